/*
 * Builds the tree that holds the options of the tools, loads and resets it, and answers for single
 * values in it. One constant table drives this: a row gives a tag's name, kind and initial number
 * and, where the cell needs one, a factory or class key. The row number is the tag's index in the
 * tree. The constructor allocates the tags before it sets the two library types, which need them.
 * Resets work tag by tag through TagDefault, or on the whole tree by reading in the stream of a
 * newly built one.
 */
#include "options/Opt.h"

#include "base/MemBlock.h"
#include "cell/EnumICell.h"
#include "cell/ValueCells.h"
#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/CircObjOpt.h"
#include "options/CircToolSize.h"
#include "options/CutUtilOpt.h"
#include "options/CutUtilShaOpt.h"
#include "options/DivEdgOpt.h"
#include "options/ExplodeOpt.h"
#include "options/ExtrudeOpt.h"
#include "options/FlatPatchOpt.h"
#include "options/FreezeOpt.h"
#include "options/JoinOpt.h"
#include "options/LineObjOpt.h"
#include "options/ModifyOpt.h"
#include "options/OCurOpt.h"
#include "options/OEdgOpt.h"
#include "options/OptSetTags.h"
#include "options/OptStatSets.h"
#include "options/OptTagTable.h"
#include "options/OptimizeOpt.h"
#include "options/PatchOpt.h"
#include "options/PolObjOpt.h"
#include "options/PopupRectToolSize.h"
#include "options/PrimOpt.h"
#include "options/ProfileObjOpt.h"
#include "options/QuadUVOpt.h"
#include "options/QuadsPatchOpt.h"
#include "options/RCornOpt.h"
#include "options/REdgOpt.h"
#include "options/RandUVOpt.h"
#include "options/RectObjOpt.h"
#include "options/RectUVOpt.h"
#include "options/RefineOpt.h"
#include "options/RoadOpt.h"
#include "options/RoundObjOpt.h"
#include "options/SnapOpt.h"
#include "options/SoftOpt.h"
#include "options/TerPatchOpt.h"
#include "options/TopologyOpt.h"
#include "options/UVUtilOpt.h"
#include "options/VaultOpt.h"
#include "sys/SysIO.h"

#include <cstring>
#include <iterator>

namespace {

// These small functions return a new cell as a base pointer, which gives them one signature that
// fits the factory column of the table. This one serves both "LmbSel" and "RmbSel", which differ
// in their initial number, 0 and 2.
Cell* OptMakee_MouseSelect() {
    return new e_MouseSelect();
}
Cell* OptMakeec_PntBoolMode() {
    return new ec_PntBoolMode();
}
// Used by the tag "ElemPolInst"; tag names and class names often differ, so search the table for
// the factory rather than for the class.
Cell* OptMakeec_PolInst() {
    return new ec_PolInst();
}
Cell* OptMakeec_PolysType() {
    return new ec_PolysType();
}
Cell* OptMakeec_SegFull() {
    return new ec_SegFull();
}
// Creates the cell of "FurnitureMode", whose row asks for the initial number 1 instead of 0.
Cell* OptMakeec_TRectMode() {
    return new ec_TRectMode();
}
Cell* OptMakeec_UtilMode() {
    return new ec_UtilMode();
}
Cell* OptMakeArcObjOpt() {
    return new ArcObjOpt();
}
Cell* OptMakeArcToolSize() {
    return new ArcToolSize();
}
Cell* OptMakeCircObjOpt() {
    return new CircObjOpt();
}
Cell* OptMakeCircToolSize() {
    return new CircToolSize();
}
Cell* OptMakeCutUtilOpt() {
    return new CutUtilOpt();
}
Cell* OptMakeCutUtilShaOpt() {
    return new CutUtilShaOpt();
}
Cell* OptMakeDivEdgOpt() {
    return new DivEdgOpt();
}
Cell* OptMakeExplodeOpt() {
    return new ExplodeOpt();
}
Cell* OptMakeExtrudeOpt() {
    return new ExtrudeOpt();
}
Cell* OptMakeFlatPatchOpt() {
    return new FlatPatchOpt();
}
Cell* OptMakeFreezeOpt() {
    return new FreezeOpt();
}
Cell* OptMakeJoinOpt() {
    return new JoinOpt();
}
// The set comes back with its tags in place, because the constructor of LineObjOpt allocates them.
Cell* OptMakeLineObjOpt() {
    return new LineObjOpt();
}
Cell* OptMakeModifyOpt() {
    return new ModifyOpt();
}
Cell* OptMakeOCurOpt() {
    return new OCurOpt();
}
Cell* OptMakeOEdgOpt() {
    return new OEdgOpt();
}
// The class behind the tag "ReduceEdg".
Cell* OptMakeOptimizeOpt() {
    return new OptimizeOpt();
}
Cell* OptMakePatchOpt() {
    return new PatchOpt();
}
Cell* OptMakePolObjOpt() {
    return new PolObjOpt();
}
Cell* OptMakePopupRectToolSize() {
    return new PopupRectToolSize();
}
Cell* OptMakePrimOpt() {
    return new PrimOpt();
}
Cell* OptMakeProfileObjOpt() {
    return new ProfileObjOpt();
}
Cell* OptMakeQuadUVOpt() {
    return new QuadUVOpt();
}
Cell* OptMakeQuadsPatchOpt() {
    return new QuadsPatchOpt();
}
Cell* OptMakeRCornOpt() {
    return new RCornOpt();
}
Cell* OptMakeREdgOpt() {
    return new REdgOpt();
}
Cell* OptMakeRandUVOpt() {
    return new RandUVOpt();
}
Cell* OptMakeRectObjOpt() {
    return new RectObjOpt();
}
Cell* OptMakeRectUVOpt() {
    return new RectUVOpt();
}
Cell* OptMakeRefineOpt() {
    return new RefineOpt();
}
Cell* OptMakeRoadOpt() {
    return new RoadOpt();
}
Cell* OptMakeRoundObjOpt() {
    return new RoundObjOpt();
}
Cell* OptMakeSoftOpt() {
    return new SoftOpt();
}
Cell* OptMakeTerPatchOpt() {
    return new TerPatchOpt();
}
Cell* OptMakeTopologyOpt() {
    return new TopologyOpt();
}
Cell* OptMakeUVUtilOpt() {
    return new UVUtilOpt();
}
Cell* OptMakeVaultOpt() {
    return new VaultOpt();
}
// Three tags use this factory, for Boolean, pick and window parenting, and each gets a set of its
// own.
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

// The order of the rows is part of the data: the enumerators index this table and the tree alike,
// and the full reset reads a stream back by position. Set and Enum rows carry a factory, ByKey
// rows name their class by key and leave the factory null, and the number kinds have neither. One
// key may serve several rows, as "UVOpt" does for "PrimUV", "WallUV", "FloorUV" and "RoofUV". A
// new row needs an enumerator at the same position.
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
    {"RectSize", e_OptKind::Set, 0.0, &OptMakePopupRectToolSize, nullptr, true},
    {"ArcSize", e_OptKind::Set, 0.0, &OptMakeArcToolSize, nullptr, true},
    {"CircSize", e_OptKind::Set, 0.0, &OptMakeCircToolSize, nullptr, true},
    {"Prim", e_OptKind::Set, 0.0, &OptMakePrimOpt, nullptr, true},
    {"BoolOpt", e_OptKind::ByKey, 0.0, nullptr, "BoolObjOpt", true},
    {"PrimUV", e_OptKind::ByKey, 0.0, nullptr, "UVOpt", true},
    {"Line", e_OptKind::Set, 0.0, &OptMakeLineObjOpt, nullptr, true},
    {"Rect", e_OptKind::Set, 0.0, &OptMakeRectObjOpt, nullptr, true},
    {"Arc", e_OptKind::Set, 0.0, &OptMakeArcObjOpt, nullptr, true},
    {"Circ", e_OptKind::Set, 0.0, &OptMakeCircObjOpt, nullptr, true},
    {"Pol", e_OptKind::Set, 0.0, &OptMakePolObjOpt, nullptr, true},
    {"Box", e_OptKind::ByKey, 0.0, nullptr, "BoxObjOpt", true},
    {"Cyl", e_OptKind::ByKey, 0.0, nullptr, "CylObjOpt", true},
    {"Sph", e_OptKind::ByKey, 0.0, nullptr, "SphObjOpt", true},
    {"Arcsec", e_OptKind::ByKey, 0.0, nullptr, "ArcsecObjOpt", true},
    {"Pipe", e_OptKind::ByKey, 0.0, nullptr, "PipeObjOpt", true},
    {"PipeRadius", e_OptKind::Dbl, 0.2, nullptr, nullptr, true},
    {"UtilUV", e_OptKind::Set, 0.0, &OptMakeUVUtilOpt, nullptr, true},
    {"RectUV", e_OptKind::Set, 0.0, &OptMakeRectUVOpt, nullptr, true},
    {"QuadUV", e_OptKind::Set, 0.0, &OptMakeQuadUVOpt, nullptr, true},
    {"RandUV", e_OptKind::Set, 0.0, &OptMakeRandUVOpt, nullptr, true},
    {"UtilMode", e_OptKind::Enum, 0.0, &OptMakeec_UtilMode, nullptr, false},
    {"Modify", e_OptKind::Set, 0.0, &OptMakeModifyOpt, nullptr, false},
    {"CutSha", e_OptKind::Set, 0.0, &OptMakeCutUtilShaOpt, nullptr, true},
    {"Cut", e_OptKind::Set, 0.0, &OptMakeCutUtilOpt, nullptr, true},
    {"ModifySegFull", e_OptKind::Enum, 0.0, &OptMakeec_SegFull, nullptr, false},
    {"ArrayCloneCountX", e_OptKind::Int, 2.0, nullptr, nullptr, false},
    {"ArrayCloneCountY", e_OptKind::Int, 2.0, nullptr, nullptr, false},
    {"ArrayCloneCountZ", e_OptKind::Int, 0.0, nullptr, nullptr, false},
    {"ArrayCloneShowDist", e_OptKind::Int, 0.0, nullptr, nullptr, false},
    {"CloneBoolean", e_OptKind::Int, 0.0, nullptr, nullptr, true, true},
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
    {"Join", e_OptKind::Set, 0.0, &OptMakeJoinOpt, nullptr, false},
    {"Explode", e_OptKind::Set, 0.0, &OptMakeExplodeOpt, nullptr, false},
    {"Refine", e_OptKind::Set, 0.0, &OptMakeRefineOpt, nullptr, true},
    {"DivEdg", e_OptKind::Set, 0.0, &OptMakeDivEdgOpt, nullptr, true},
    {"ReduceEdg", e_OptKind::Set, 0.0, &OptMakeOptimizeOpt, nullptr, true},
    {"Freeze", e_OptKind::Set, 0.0, &OptMakeFreezeOpt, nullptr, true},
    {"Patch", e_OptKind::Set, 0.0, &OptMakePatchOpt, nullptr, true},
    {"FlatPatch", e_OptKind::Set, 0.0, &OptMakeFlatPatchOpt, nullptr, true},
    {"TerPatch", e_OptKind::Set, 0.0, &OptMakeTerPatchOpt, nullptr, true},
    {"SoftEdg", e_OptKind::Set, 0.0, &OptMakeSoftOpt, nullptr, true},
    {"QuadPatch", e_OptKind::Set, 0.0, &OptMakeQuadsPatchOpt, nullptr, true},
    {"OffsetCur", e_OptKind::Set, 0.0, &OptMakeOCurOpt, nullptr, true},
    {"OffsetEdg", e_OptKind::Set, 0.0, &OptMakeOEdgOpt, nullptr, true},
    {"RoundCorn", e_OptKind::Set, 0.0, &OptMakeRCornOpt, nullptr, true},
    {"RoundEdg", e_OptKind::Set, 0.0, &OptMakeREdgOpt, nullptr, true},
    {"Round", e_OptKind::Set, 0.0, &OptMakeRoundObjOpt, nullptr, true},
    {"Profile", e_OptKind::Set, 0.0, &OptMakeProfileObjOpt, nullptr, true},
    {"Extrude", e_OptKind::Set, 0.0, &OptMakeExtrudeOpt, nullptr, true},
    {"ProfileAlign", e_OptKind::Int, 0.0, nullptr, nullptr, true},
    {"Topology", e_OptKind::Set, 0.0, &OptMakeTopologyOpt, nullptr, false},
    {"Vault", e_OptKind::Set, 0.0, &OptMakeVaultOpt, nullptr, false},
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
    {"Road", e_OptKind::Set, 0.0, &OptMakeRoadOpt, nullptr, true},
    {"FurnitureMode", e_OptKind::Enum, 1.0, &OptMakeec_TRectMode, nullptr, true},
    {"AddLib", e_OptKind::ByKey, 0.0, nullptr, "AddLibView", true},
};
// The loops and range checks below use c_tag_count as the length of the table, so a mismatch would
// read past its end or leave out rows. Order is not covered by this check.
static_assert(std::size(c_opt_tags) == Opt::c_tag_count);

// The stream blocks of the reset's copy of a fresh tree.
constexpr unsigned long long c_opt_reset_block = 1024;

// The library type of a library choice: its tag "LType".
void OptSetLibType(Cell* value, int type) {
    // The check has to come before the static_cast, which is valid only for a cell derived from
    // HCell. A null or a cell of another class is left as it is.
    if (value == nullptr || !value->IsInherited(HCell::c_skey)) return;
    HCell& set = *static_cast<HCell*>(value);
    // The tag is looked up by name, so this does not depend on its position in the library set. A
    // set without it stays unchanged, and index 0 counts as found.
    int const i = set.FindTag("LType");
    if (i >= 0) OptSetTagNumber(set.TagM(i), type);
}

} // namespace

// The types are written into cells that the first call creates. In the other order SetLibTypes
// would find no library choices to write to.
Opt::Opt() {
    AllocTags();
    SetLibTypes();
}

Opt::~Opt() = default;

// Also the step by which a tree built only to be copied, as in SetDefaultOpt, gets its full set of
// rows.
void Opt::AllocTags() {
    OptAllocTags(*this, c_opt_tags, c_tag_count);
}

// Both tags are created from the same class key, "LibOpt", so their rows cannot tell an element
// library from a shingles library. The type written here is what separates them.
void Opt::SetLibTypes() {
    OptSetLibType(TagValue(e_ElementLOpt), c_element_lib_type);
    OptSetLibType(TagValue(e_ShinglesLibOpt), c_shingles_lib_type);
}

// Goes through TagDefault rather than straight to the helper, so the two library choices get their
// types back here as well. It runs from the last row down to 0.
void Opt::DefaultTags() {
    for (int i = c_tag_count - 1; i >= 0; --i) TagDefault(i);
}

// An index outside the table is ignored. Otherwise the same number picks the row and the tag,
// which is correct only while both keep one order.
void Opt::TagDefault(int i) {
    if (i < 0 || i >= c_tag_count) return;
    OptDefaultTag(*this, c_opt_tags[i], i);
    // The two library choices get their library type back after their own reset, whatever
    // that does; their folder and file are the user's and stay.
    if (i == e_ElementLOpt || i == e_ShinglesLibOpt) {
        // The index is known to be one of the two here, so a single test is enough to choose the
        // type.
        OptSetLibType(TagValue(i), i == e_ElementLOpt ? c_element_lib_type : c_shingles_lib_type);
        // The type went into a tag inside the library set; this call marks the tag of the tree
        // that holds the set.
        TagM(i).Dirty();
    }
}

// Searches the constant table and not a tree, so an index can be had before any tree exists.
int Opt::StatTagFind(char const* name) {
    return OptFindTagName(c_opt_tags, c_tag_count, name);
}

// A failed base import returns before the enumerations are mended and before the loaded flag is
// set. The flag is not cleared on that path, so a tree loaded earlier still counts as loaded.
bool Opt::Import(MemBlockR& in, double version) {
    if (!HCell::Import(in, version)) return false;
    // A damaged or foreign stream may hold any number in an enumeration; readers index tables
    // with them.
    OptMendEnums(*this);
    // Set last, so it stands only for a tree whose enumerations have been mended.
    m_loaded = true;
    return true;
}

// Commands arrive as cells and are told apart by their class key; their contents are not read. A
// cell with any other key has no effect.
SSlave<Cell> Opt::Processing(Cell const& cell) {
    if (cell.CellSKey() == Opt_SetPresetPathUser::c_skey)
        Global().SetUserPresetPath();
    else if (cell.CellSKey() == Opt_SetDefault::c_skey)
        SetDefaultOpt();
    // The same empty result is returned for a handled command and for an unknown one, so the
    // caller cannot tell them apart by it.
    return SSlave<Cell>();
}

// Dereferences the result directly, so the tag e_Global must exist and hold a GlobalOpt. The
// constructor provides for this through the "Global" row; code that replaces tags has to keep it
// so.
GlobalOpt& Opt::Global() {
    return *TagAs<GlobalOpt>(e_Global);
}
GlobalOpt const& Opt::Global() const {
    return *TagAs<GlobalOpt>(e_Global);
}

// Reads the current value and checks against the tags the tree holds, not against the table. An
// index out of range gives 0.0, which looks the same as a stored zero.
double Opt::Number(int i) const {
    return i >= 0 && i < TagCount() ? OptTagNumber(TagC(i)) : 0.0;
}

// Reads the table only, so the answer does not change with the user's settings: for e_FreezeErr it
// is 0.05 even after FreezeErrFix has raised the stored value. Set and ByKey rows give 0.0, since
// their initial values belong to their own classes.
double Opt::InitialNumber(int i) {
    return i >= 0 && i < static_cast<int>(std::size(c_opt_tags)) ? c_opt_tags[i].value : 0.0;
}

// Raises the freeze tolerance to at least a tenth of the given size and never lowers it. With the
// initial 0.05, a size of 2.0 gives a limit of 0.2, which is stored; a size of 0.3 gives 0.03, and
// 0.05 stays. If the tag is absent or its cell is not a DblCell, nothing happens.
void Opt::FreezeErrFix(double size) {
    if (TagCount() <= e_FreezeErr) return;
    Cell* const value = TagM(e_FreezeErr).GetM();
    if (value == nullptr || !value->IsInherited(DblCell::c_skey)) return;
    double const low = 0.1 * size;
    DblCell& err = *static_cast<DblCell*>(value);
    if (low > err.Val()) err.Ini(low);
}

// Unlike DefaultTags, this also returns the folder and file of the library choices to their
// initial state. The library types need no extra step, because the constructor of the fresh tree
// has set them and the stream carries them over. Building that tree does not lead back here, as
// the constructor only allocates tags and sets types.
void Opt::SetDefaultOpt() {
    // A fresh tree's stream read into this one by position: every tag takes its initial value,
    // those the sets' own resets keep on purpose included, and every cell object stays in
    // place, so tools' links, panels and the library tree keep their references.
    Opt fresh;
    MemBlock stream(c_opt_reset_block);
    MemBlockW out(stream);
    // Up to this point only the local block has been written, so a failed export leaves the user's
    // options as they were.
    if (!fresh.Export(out)) return;
    // The reader is made over the block after the export has filled it.
    MemBlockR in(stream);
    // The base import: a reset is no load of the stored options, the loaded flag stays.
    if (!HCell::Import(in, c_cell_data_version)) return;
    // Reached only when the import succeeded, so a failed reset neither marks the tree nor shows
    // the message.
    Dirty();
    // Has to follow the import, which has just overwritten the values of the Global set.
    Global().RefreshPluginPresetPath();
    // The message is optional: without a SysIO the reset is complete all the same.
    if (SysIO* const io = SysIOAccess()) io->MessageInfo("Default options loaded!", nullptr);
}

// Puts the question to the user before the reset, which SetDefaultOpt itself does not do. The
// result tells whether the reset was agreed to and run; SetDefaultOpt returns nothing, so an early
// return inside it does not show here.
bool ResetOptionsAsked(Opt& tree) {
    SysIO* const io = SysIOAccess();
    // The null test comes first, so the question is asked only when there is a SysIO to ask
    // through. With nobody to ask, the answer counts as no and the options stay.
    if (io == nullptr || io->MessageOkCancel("Reset Options to default?", nullptr) == 0)
        return false;
    tree.SetDefaultOpt();
    return true;
}
