// Writes the seed corpus of the single-cell fuzzer: for every value, container, array,
// parameter, enumeration, tag path and point cell, the stored form of a new cell of the class,
// and of a few cells holding data. Usage: value_make_corpus <folder>

#include "SeedFile.h"
#include "ValueCellFuzz.h"

#include "base/MemBlock.h"
#include "cell/ContainerCells.h"
#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/PointCell.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Every class that reads its own stored form, except the tagged cells of the tag-stream fuzzer.
constexpr unsigned long long c_keys[] = {
    DblCell::c_skey,
    FloatCell::c_skey,
    IntCell::c_skey,
    BoolCell::c_skey,
    U64Cell::c_skey,
    IdxCell::c_skey,
    StringCell::c_skey,
    PathCell::c_skey,
    Vec2DCell::c_skey,
    Vec2FCell::c_skey,
    Vec2ICell::c_skey,
    Vec3DCell::c_skey,
    Vec4DCell::c_skey,
    RayDCell::c_skey,
    CSysDCell::c_skey,
    FltBox2::c_skey,
    FlagsCell::c_skey,
    DArElemICell::c_skey,
    DArPntICell::c_skey,
    DArEtpCell::c_skey,
    DArSEtpCell::c_skey,
    EtpsCell::c_skey,
    DArPtCell::c_skey,
    DAV3DCell::c_skey,
    ContVec2DCell::c_skey,
    ContVec2FCell::c_skey,
    ContVec3DCell::c_skey,
    ContVec4DCell::c_skey,
    ClassContCell::c_skey,
    StringContCell::c_skey,
    DblParamCell::c_skey,
    FltParamCell::c_skey,
    IntParamCell::c_skey,
    DistCell::c_skey,
    AngleCell::c_skey,
    e_MouseSelect::c_skey,
    ec_2D3D::c_skey,
    ec_AddLibType::c_skey,
    ec_AlignTo::c_skey,
    ec_Attach::c_skey,
    ec_Cage9::c_skey,
    ec_CollType::c_skey,
    ec_Corn4::c_skey,
    ec_CutMode::c_skey,
    ec_DUC::c_skey,
    ec_DistUnits::c_skey,
    ec_DivEdgMode::c_skey,
    ec_DivPivEdg::c_skey,
    ec_DragCtrl::c_skey,
    ec_DragRefine::c_skey,
    ec_Edg4::c_skey,
    ec_EngraverPrim::c_skey,
    ec_ExplCurTo::c_skey,
    ec_ExplFrom::c_skey,
    ec_FreezeMode::c_skey,
    ec_HV::c_skey,
    ec_LRC::c_skey,
    ec_LibType::c_skey,
    ec_LineType::c_skey,
    ec_MergeThresh::c_skey,
    ec_NetMode::c_skey,
    ec_OSide::c_skey,
    ec_ParamMapItemType::c_skey,
    ec_PntBoolMode::c_skey,
    ec_PolysType::c_skey,
    ec_PresetPath::c_skey,
    ec_ProfEndMode::c_skey,
    ec_ProfHndPlace::c_skey,
    ec_ProfPrim::c_skey,
    ec_RadAngMode::c_skey,
    ec_RandUvMode::c_skey,
    ec_RefMode::c_skey,
    ec_RefToolMode::c_skey,
    ec_RoadGeomType::c_skey,
    ec_RoundLimit::c_skey,
    ec_RoundMode::c_skey,
    ec_ScaleType::c_skey,
    ec_SegFull::c_skey,
    ec_SelMode::c_skey,
    ec_SingleAll::c_skey,
    ec_Slope::c_skey,
    ec_SnapAngle::c_skey,
    ec_SurfGroup::c_skey,
    ec_TAngleMode::c_skey,
    ec_TArcMode::c_skey,
    ec_TCirMode::c_skey,
    ec_TQuadMode::c_skey,
    ec_TRectMode::c_skey,
    ec_TVecMode::c_skey,
    ec_TerProjMode::c_skey,
    ec_Top::c_skey,
    ec_TopoSelMode::c_skey,
    ec_UV::c_skey,
    ec_UVRectMode::c_skey,
    ec_UcsMode::c_skey,
    ec_UtilMode::c_skey,
    ec_UvMode::c_skey,
    ec_ValAdjust::c_skey,
    ec_ValRange::c_skey,
    ec_ValType::c_skey,
    ec_WrapExportType::c_skey,
    TagPathCell::c_skey,
    Vec3DIoCell::c_skey,
};

// A seed: the selector, the class key, then what the cell writes.
bool Save(std::string const& folder, std::string const& name, unsigned char selector,
          Cell const& cell) {
    // The key is asked of the cell itself, so the stored key and the exported data always belong
    // to the same class. Selector and key are written raw, which puts the key directly after the
    // first byte in the machine's own byte order.
    MemBlock stream(1024);
    MemBlockW writer(stream);
    unsigned long long const key = cell.CellSKey();
    writer.WriteNextRaw(&selector, 1);
    writer.WriteNextRaw(&key, sizeof(key));
    // A cell that cannot be exported makes the seed fail before any file is written, so no seed
    // holds just a header.
    if (!cell.Export(writer)) return false;
    return WriteStreamFile(folder, name.c_str(), stream);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    std::string const folder = argv[1];
    // Has to run before the loop, which makes its cells by looking up their class keys.
    StartValueFuzzRegistry();
    bool ok = true;

    // Each cell lives for one pass only and is exported just as its class creates it. A key that
    // yields no cell is skipped without counting as a failure, so the folder may hold fewer new_
    // files than there are keys.
    for (unsigned long long key : c_keys) {
        std::unique_ptr<Cell> const cell(Cell::CreateBySKey(key));
        if (cell == nullptr) continue; // a class never made by key
        // Save stands left of && so that one failed seed does not stop the later ones, while ok
        // still remembers the failure for the exit code.
        ok = Save(folder, std::string("new_") + cell->CellName(), ValueFuzzSelector(0, 0), *cell) &&
             ok;
    }

    // Cells holding data, in small stream blocks.
    StringCell text;
    // Mixes a two-byte UTF-8 character with a space and double quotes, so the byte length differs
    // from the number of characters. The space also ends the hex escape before it.
    text.Ini(DynamicString<char>("caf\xC3\xA9 \"q\""));
    ok = Save(folder, "data_StringCell", ValueFuzzSelector(0, 1), text) && ok;
    Vec3DCell point;
    // The value 1e300 is far beyond the range of a float, so it survives only if the coordinate is
    // kept in double width.
    point.Ini(Vec3<double>(1.5, -2.0, 1e300));
    ok = Save(folder, "data_Vec3DCell", ValueFuzzSelector(0, 2), point) && ok;
    DArElemICell elems;
    // The negative entry between two positive ones puts a signed value in the middle of the array.
    for (int i : {3, -1, 7}) elems.ValM().Add(i, 3);
    // The selector's first argument is 2 here and 0 in the other seeds. The cell is exported in
    // the same way as they are, so only the selector byte asks for a different reading.
    ok = Save(folder, "data_DArElemICell_2018", ValueFuzzSelector(2, 3), elems) && ok;
    // The first number lies between the other two, and all three differ, so a mix-up of their
    // order would show.
    DblParamCell param(2.5, -1.0, 10.0);
    ok = Save(folder, "data_DblParamCell", ValueFuzzSelector(0, 2), param) && ok;
    TagPathCell path;
    TagPath p;
    // AddStep can be chained, so both steps go into the same path; the second has index -1 where
    // the first has 2.
    p.AddStep(TagPathCell::c_skey, 2, DblCell::c_skey, "Size").AddStep(0, -1, 0, "");
    // The string form is set on the same object as the steps, so one seed carries both.
    p.SetStringPath("Set", TagPathCell::c_skey, "Size", DblCell::c_skey);
    path.Ini(p);
    ok = Save(folder, "data_TagPathCell", ValueFuzzSelector(0, 1), path) && ok;
    Vec3DIoCell io;
    io.m_point = Vec3<double>(4.0, 5.0, 6.0);
    // Adds a tagged child beside the point, so the stored form has more to carry than the three
    // coordinates.
    io.AddTag("Radius", new DblCell(0.5));
    ok = Save(folder, "data_Vec3DIoCell", ValueFuzzSelector(0, 0), io) && ok;

    Cell::FreeCellTable();
    if (!ok) std::fprintf(stderr, "could not write the corpus to %s\n", folder.c_str());
    return ok ? 0 : 1;
}
