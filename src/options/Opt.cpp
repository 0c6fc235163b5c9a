#include "options/Opt.h"

#include "base/MemBlock.h"
#include "cell/EnumICell.h"
#include "cell/ValueCells.h"
#include "options/OptStatSets.h"
#include "options/OptTagTable.h"
#include "options/SnapOpt.h"
#include "scene/sys/SysIO.h"

#include <cstring>
#include <iterator>

namespace {

Cell* OptMakee_MouseSelect() {
    return new e_MouseSelect();
}
Cell* OptMakeec_PntBoolMode() {
    return new ec_PntBoolMode();
}
Cell* OptMakeec_PolInst() {
    return new ec_PolInst();
}
Cell* OptMakeec_PolysType() {
    return new ec_PolysType();
}
Cell* OptMakeec_SegFull() {
    return new ec_SegFull();
}
Cell* OptMakeec_TRectMode() {
    return new ec_TRectMode();
}
Cell* OptMakeec_UtilMode() {
    return new ec_UtilMode();
}
Cell* OptMakeAutoParentOpt() {
    return new AutoParentOpt();
}
Cell* OptMakeGlobalOpt() {
    return new GlobalOpt();
}
Cell* OptMakeNurbsDataOpt() {
    return new NurbsDataOpt();
}
Cell* OptMakeSnapOpt() {
    return new SnapOpt();
}
Cell* OptMakeStatOpt() {
    return new StatOpt();
}

constexpr s_OptTagDef c_opt_tags[] = {
    {"Global", e_OptKind::Set, 0.0, &OptMakeGlobalOpt, nullptr, false},
    {"SnapData", e_OptKind::Set, 0.0, &OptMakeSnapOpt, nullptr, false},
    {"Stat", e_OptKind::Set, 0.0, &OptMakeStatOpt, nullptr, false},
    {"BoolAutoParent", e_OptKind::Set, 0.0, &OptMakeAutoParentOpt, nullptr, false},
    {"PickAutoParent", e_OptKind::Set, 0.0, &OptMakeAutoParentOpt, nullptr, false},
    {"WindowAutoParent", e_OptKind::Set, 0.0, &OptMakeAutoParentOpt, nullptr, false},
    {"NurbsObj", e_OptKind::Set, 0.0, &OptMakeNurbsDataOpt, nullptr, false},
    {"PntBoolMode", e_OptKind::Enum, 0.0, &OptMakeec_PntBoolMode, nullptr, false},
    {"BoolMode", e_OptKind::ByKey, 0.0, nullptr, "ec_BoolMode", false},
    {"PolygonsNurbs", e_OptKind::Enum, 0.0, &OptMakeec_PolysType, nullptr, true},
    {"FreezeErr", e_OptKind::Dist, 0.05, nullptr, nullptr, true},
    {"SketchColor", e_OptKind::Int, 12.0, nullptr, nullptr, false},
    {"AutoLock", e_OptKind::Int, 1.0, nullptr, nullptr, false},
    {"Fix", e_OptKind::Int, 0.0, nullptr, nullptr, true},
    {"RectSize", e_OptKind::ByKey, 0.0, nullptr, "PopupRectToolSize", true},
    {"ArcSize", e_OptKind::ByKey, 0.0, nullptr, "ArcToolSize", true},
    {"CircSize", e_OptKind::ByKey, 0.0, nullptr, "CircToolSize", true},
    {"Prim", e_OptKind::ByKey, 0.0, nullptr, "PrimOpt", true},
    {"BoolOpt", e_OptKind::ByKey, 0.0, nullptr, "BoolObjOpt", true},
    {"PrimUV", e_OptKind::ByKey, 0.0, nullptr, "UVOpt", true},
    {"Line", e_OptKind::ByKey, 0.0, nullptr, "LineObjOpt", true},
    {"Rect", e_OptKind::ByKey, 0.0, nullptr, "RectObjOpt", true},
    {"Arc", e_OptKind::ByKey, 0.0, nullptr, "ArcObjOpt", true},
    {"Circ", e_OptKind::ByKey, 0.0, nullptr, "CircObjOpt", true},
    {"Pol", e_OptKind::ByKey, 0.0, nullptr, "PolObjOpt", true},
    {"Box", e_OptKind::ByKey, 0.0, nullptr, "BoxObjOpt", true},
    {"Cyl", e_OptKind::ByKey, 0.0, nullptr, "CylObjOpt", true},
    {"Sph", e_OptKind::ByKey, 0.0, nullptr, "SphObjOpt", true},
    {"Arcsec", e_OptKind::ByKey, 0.0, nullptr, "ArcsecObjOpt", true},
    {"Pipe", e_OptKind::ByKey, 0.0, nullptr, "PipeObjOpt", true},
    {"PipeRadius", e_OptKind::Dbl, 0.2, nullptr, nullptr, true},
    {"UtilUV", e_OptKind::ByKey, 0.0, nullptr, "UVUtilOpt", true},
    {"RectUV", e_OptKind::ByKey, 0.0, nullptr, "RectUVOpt", true},
    {"QuadUV", e_OptKind::ByKey, 0.0, nullptr, "QuadUVOpt", true},
    {"RandUV", e_OptKind::ByKey, 0.0, nullptr, "RandUVOpt", true},
    {"UtilMode", e_OptKind::Enum, 0.0, &OptMakeec_UtilMode, nullptr, false},
    {"Modify", e_OptKind::ByKey, 0.0, nullptr, "ModifyOpt", false},
    {"CutSha", e_OptKind::ByKey, 0.0, nullptr, "CutUtilShaOpt", true},
    {"Cut", e_OptKind::ByKey, 0.0, nullptr, "CutUtilOpt", true},
    {"ModifySegFull", e_OptKind::Enum, 0.0, &OptMakeec_SegFull, nullptr, false},
    {"ArrayCloneCountX", e_OptKind::Int, 2.0, nullptr, nullptr, false},
    {"ArrayCloneCountY", e_OptKind::Int, 2.0, nullptr, nullptr, false},
    {"ArrayCloneCountZ", e_OptKind::Int, 0.0, nullptr, nullptr, false},
    {"ArrayCloneShowDist", e_OptKind::Int, 0.0, nullptr, nullptr, false},
    {"CloneBoolean", e_OptKind::Int, 0.0, nullptr, nullptr, true},
    {"CloneSrc", e_OptKind::ByKey, 0.0, nullptr, "CloneSrcOpt", true},
    {"CloneLibOpt", e_OptKind::ByKey, 0.0, nullptr, "LibOpt", true},
    {"CloneRail", e_OptKind::ByKey, 0.0, nullptr, "CloneRailOpt", true},
    {"CloneRand", e_OptKind::ByKey, 0.0, nullptr, "CloneRandOpt", true},
    {"CloneColl", e_OptKind::ByKey, 0.0, nullptr, "CloneCollOpt", true},
    {"VectorCloneCount", e_OptKind::Int, 2.0, nullptr, nullptr, true},
    {"PointClone", e_OptKind::ByKey, 0.0, nullptr, "PointCloneOpt", true},
    {"LineClone", e_OptKind::ByKey, 0.0, nullptr, "LineCloneOpt", true},
    {"ArrayClone", e_OptKind::ByKey, 0.0, nullptr, "ArrayCloneOpt", true},
    {"RadialClone", e_OptKind::ByKey, 0.0, nullptr, "RadialCloneOpt", true},
    {"SurfaceClone", e_OptKind::ByKey, 0.0, nullptr, "SurfaceCloneOpt", true},
    {"LmbSel", e_OptKind::Enum, 0.0, &OptMakee_MouseSelect, nullptr, false},
    {"RmbSel", e_OptKind::Enum, 2.0, &OptMakee_MouseSelect, nullptr, false},
    {"Join", e_OptKind::ByKey, 0.0, nullptr, "JoinOpt", false},
    {"Explode", e_OptKind::ByKey, 0.0, nullptr, "ExplodeOpt", false},
    {"Refine", e_OptKind::ByKey, 0.0, nullptr, "RefineOpt", true},
    {"DivEdg", e_OptKind::ByKey, 0.0, nullptr, "DivEdgOpt", true},
    {"ReduceEdg", e_OptKind::ByKey, 0.0, nullptr, "OptimizeOpt", true},
    {"Freeze", e_OptKind::ByKey, 0.0, nullptr, "FreezeOpt", true},
    {"Patch", e_OptKind::ByKey, 0.0, nullptr, "PatchOpt", true},
    {"FlatPatch", e_OptKind::ByKey, 0.0, nullptr, "FlatPatchOpt", true},
    {"TerPatch", e_OptKind::ByKey, 0.0, nullptr, "TerPatchOpt", true},
    {"SoftEdg", e_OptKind::ByKey, 0.0, nullptr, "SoftOpt", true},
    {"QuadPatch", e_OptKind::ByKey, 0.0, nullptr, "QuadsPatchOpt", true},
    {"OffsetCur", e_OptKind::ByKey, 0.0, nullptr, "OCurOpt", true},
    {"OffsetEdg", e_OptKind::ByKey, 0.0, nullptr, "OEdgOpt", true},
    {"RoundCorn", e_OptKind::ByKey, 0.0, nullptr, "RCornOpt", true},
    {"RoundEdg", e_OptKind::ByKey, 0.0, nullptr, "REdgOpt", true},
    {"Round", e_OptKind::ByKey, 0.0, nullptr, "RoundObjOpt", true},
    {"Profile", e_OptKind::ByKey, 0.0, nullptr, "ProfileObjOpt", true},
    {"Extrude", e_OptKind::ByKey, 0.0, nullptr, "ExtrudeOpt", true},
    {"ProfileAlign", e_OptKind::Int, 0.0, nullptr, nullptr, true},
    {"Topology", e_OptKind::ByKey, 0.0, nullptr, "TopologyOpt", false},
    {"Vault", e_OptKind::ByKey, 0.0, nullptr, "VaultOpt", false},
    {"Wall", e_OptKind::ByKey, 0.0, nullptr, "WallObjOpt", true},
    {"WallUV", e_OptKind::ByKey, 0.0, nullptr, "UVOpt", true},
    {"Floor", e_OptKind::ByKey, 0.0, nullptr, "FloorObjOpt", true},
    {"FloorUV", e_OptKind::ByKey, 0.0, nullptr, "UVOpt", true},
    {"Window", e_OptKind::ByKey, 0.0, nullptr, "WindowObjOpt", true},
    {"WinDoor", e_OptKind::ByKey, 0.0, nullptr, "WinDoorObjOpt", true},
    {"ElemPolInst", e_OptKind::Enum, 0.0, &OptMakeec_PolInst, nullptr, true},
    {"ElementLOpt", e_OptKind::ByKey, 0.0, nullptr, "LibOpt", true},
    {"Roof", e_OptKind::ByKey, 0.0, nullptr, "RoofOpt", true},
    {"RoofUV", e_OptKind::ByKey, 0.0, nullptr, "UVOpt", true},
    {"AutoRoof", e_OptKind::ByKey, 0.0, nullptr, "AutoRoofObjOpt", true},
    {"ExtendRoof", e_OptKind::ByKey, 0.0, nullptr, "ExtendRoofObjOpt", true},
    {"LineRoof", e_OptKind::ByKey, 0.0, nullptr, "LineRoofObjOpt", true},
    {"NGonRoof", e_OptKind::ByKey, 0.0, nullptr, "NGonRoofObjOpt", true},
    {"RectRoof", e_OptKind::ByKey, 0.0, nullptr, "RectRoofObjOpt", true},
    {"ShinglesLibOpt", e_OptKind::ByKey, 0.0, nullptr, "LibOpt", true},
    {"Railing", e_OptKind::ByKey, 0.0, nullptr, "PopupRailingObjOpt", true},
    {"LineRailing", e_OptKind::ByKey, 0.0, nullptr, "LineRailingOpt", true},
    {"StairRailing", e_OptKind::ByKey, 0.0, nullptr, "StairRailingOpt", true},
    {"Fence", e_OptKind::ByKey, 0.0, nullptr, "FenceObjOpt", true},
    {"Stairs", e_OptKind::ByKey, 0.0, nullptr, "StairsOpt", true},
    {"Steps", e_OptKind::ByKey, 0.0, nullptr, "StepsOpt", true},
    {"Road", e_OptKind::ByKey, 0.0, nullptr, "RoadOpt", true},
    {"FurnitureMode", e_OptKind::Enum, 1.0, &OptMakeec_TRectMode, nullptr, true},
    {"AddLib", e_OptKind::ByKey, 0.0, nullptr, "AddLibView", true},
};
static_assert(std::size(c_opt_tags) == Opt::c_tag_count);

// The library type of a library choice: its tag "LType".
void OptSetLibType(Cell* value, int type) {
    if (value == nullptr || !value->IsInherited(HCell::c_skey)) return;
    HCell& set = *static_cast<HCell*>(value);
    int const i = set.FindTag("LType");
    if (i >= 0) OptSetTagNumber(set.TagM(i), type);
}

} // namespace

Opt::Opt() {
    AllocTags();
    SetLibTypes();
}

Opt::~Opt() = default;

void Opt::AllocTags() {
    OptAllocTags(*this, c_opt_tags, c_tag_count);
}

void Opt::SetLibTypes() {
    OptSetLibType(TagValue(e_ElementLOpt), c_element_lib_type);
    OptSetLibType(TagValue(e_ShinglesLibOpt), c_shingles_lib_type);
}

void Opt::DefaultTags() {
    OptDefaultTags(*this, c_opt_tags, c_tag_count);
    SetLibTypes();
}

bool Opt::Import(MemBlockR& in, double version) {
    if (!HCell::Import(in, version)) return false;
    m_loaded = true;
    return true;
}

SSlave<Cell> Opt::Processing(Cell const& cell) {
    if (cell.CellSKey() == Opt_SetPresetPathUser::c_skey)
        Global().SetUserPresetPath();
    else if (cell.CellSKey() == Opt_SetDefault::c_skey)
        SetDefaultOpt();
    return SSlave<Cell>();
}

GlobalOpt& Opt::Global() {
    return *TagAs<GlobalOpt>(e_Global);
}
GlobalOpt const& Opt::Global() const {
    return *TagAs<GlobalOpt>(e_Global);
}

double Opt::Number(int i) const {
    return i >= 0 && i < TagCount() ? OptTagNumber(TagC(i)) : 0.0;
}

void Opt::FreezeErrFix(double size) {
    if (TagCount() <= e_FreezeErr) return;
    double const low = size / 10.0;
    if (Number(e_FreezeErr) < low) OptSetTagNumber(TagM(e_FreezeErr), low);
}

void Opt::SetDefaultOpt() {
    Opt fresh;
    MemBlock stream(1024);
    MemBlockW out(stream);
    if (!fresh.Export(out)) return;
    MemBlockR in(stream);
    // Both trees have the same layout: the current data version matches the tags by position.
    // The loaded flag says whether stored options were ever taken; a reset is not one.
    bool const loaded = m_loaded;
    HCell::Import(in, c_cell_data_version);
    m_loaded = loaded;
    Dirty();
    Global().RefreshPluginPresetPath();
    if (SysIO* const io = SysIOAccess()) io->MessageInfo("Default options loaded!", nullptr);
}

bool ResetOptionsAsked(Opt& tree) {
    SysIO* const io = SysIOAccess();
    if (io == nullptr || io->MessageOkCancel("Reset Options to default?", nullptr) == 0)
        return false;
    tree.SetDefaultOpt();
    return true;
}
