/*
 * Builds stairs in four kinds, each shaped by its own construction tool: a point chain, a
 * rectangle, an arc or an angle. The tool and the step options are tags of the object, reached by
 * index, so the constructors append them in a fixed order, base class first, before they link tool
 * and steps. RebuildCycle decides whether the tool's depth or the step height rules, clears the
 * geometry and calls AllocStair. The kinds' Alloc methods check the tool, lay out a Stair from
 * NewBuilder and hand it to FinishBuild, which converts it to polygons and curves and sets the
 * material. A build that fails returns false before FinishBuild has added anything to the object.
 */
#include "objects/stair/StairObj.h"

#include "base/WrapIndex.h"
#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Surf.h"
#include "objbase/ObjCells.h"
#include "objbase/UVOpt.h"
#include "objects/railing/RailingObj.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StepsOpt.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PopupRectToolSize.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/Viewport.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/ArcTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The built-in material of the stairs.
constexpr char const* c_stairMatName = "stair";
Vec3<double> const c_stairMatColor(0.796875, 0.76171875, 0.63671875);
// Coplanar neighbours merged by "Reduce" within this angle.
constexpr double kStairReduceTol = 0.001;
// All legacy tags of the stair objects come from this data version.
constexpr double c_stairLegacyVer = 5.5103;
constexpr double c_stairHeightTarget = 2018.1;
// Arc angles the arc stair accepts lie strictly between these magnitudes.
constexpr double kArcMin = 0.001;
// About 6.2822, so a full turn of 6.2832 is refused while 6.28 still builds.
constexpr double kArcMax = 2.0 * std::numbers::pi - 0.001;

// A missing tag or one holding another class of cell reads as false, so callers need no check of
// their own.
bool StairBool(HCell const& owner, int i) {
    BoolCell const* b = ObjTagCell<BoolCell>(owner, i);
    return b != nullptr && b->Val();
}

// Does nothing when the tag holds no BoolCell. It writes through ValM without marking the tag by a
// call of its own, unlike StairResetInt, which goes through IntDirt.
void StairSetBool(HCell& owner, int i, bool v) {
    if (BoolCell* b = ObjTagCell<BoolCell>(owner, i)) b->ValM() = v;
}

// An index past the end and a tag without plain data both read as 0, which the callers take as
// "option off".
int StairInt(HCell const& owner, int i) {
    return i < owner.TagCount() && owner.TagC(i).IsData() ? owner.TagC(i).Int() : 0;
}

// Sets a plain value tag back to value and marks it changed.
void StairResetInt(HCell& owner, int i, int value) {
    // The bound is tested first because TagM is called with this index right after; an object with
    // fewer tags is left unchanged.
    if (i >= owner.TagCount()) return;
    if (int* p = owner.TagM(i).IntDirt()) *p = value;
}

// The kinds' legacy rows: "Pan" (dropped) and "Height" (into the tool's depth); the rectangle
// also drops "OrientHV".
constexpr s_LegacyPathStep c_lineHeightPath[] = {{LineStairObj::c_skey, "NetT"},
                                                 {NetTool::c_skey, "Depth"}};
// Each step pairs the key of a class with the name of a tag in it, so the path runs from the stair
// through its tool tag to the tool's depth. Renaming either tag in AllocTags would break it.
constexpr s_LegacyPathStep c_rectHeightPath[] = {{RectStairObj::c_skey, "RecT"},
                                                 {RectTool::c_skey, "Depth"}};
constexpr s_LegacyPathStep c_arcHeightPath[] = {{ArcStairObj::c_skey, "ArcT"},
                                                {ArcTool::c_skey, "Depth"}};
constexpr s_LegacyPathStep c_spiralHeightPath[] = {{SpiralStairObj::c_skey, "AngT"},
                                                   {AngleTool::c_skey, "Depth"}};

// The last two fields are the path and its number of steps, which must equal the length of the
// path array, here 2. Dropped rows carry a null path and 0.
constexpr s_LegacyTagDesc c_lineLegacy[] = {
    {"Pan", ObjPanel::c_skey, c_stairLegacyVer, 0.0, nullptr, 0},
    {"Height", DistCell::c_skey, c_stairLegacyVer, c_stairHeightTarget, c_lineHeightPath, 2}};
constexpr s_LegacyTagDesc c_rectLegacy[] = {
    {"Pan", ObjPanel::c_skey, c_stairLegacyVer, 0.0, nullptr, 0},
    {"OrientHV", ec_HV::c_skey, c_stairLegacyVer, 0.0, nullptr, 0},
    {"Height", DistCell::c_skey, c_stairLegacyVer, c_stairHeightTarget, c_rectHeightPath, 2}};
constexpr s_LegacyTagDesc c_arcLegacy[] = {
    {"Pan", ObjPanel::c_skey, c_stairLegacyVer, 0.0, nullptr, 0},
    {"Height", DistCell::c_skey, c_stairLegacyVer, c_stairHeightTarget, c_arcHeightPath, 2}};
constexpr s_LegacyTagDesc c_spiralLegacy[] = {
    {"Pan", ObjPanel::c_skey, c_stairLegacyVer, 0.0, nullptr, 0},
    {"Height", DistCell::c_skey, c_stairLegacyVer, c_stairHeightTarget, c_spiralHeightPath, 2}};

} // namespace

// Each kind has its own table because the height moves into a differently named tool tag, for
// example "NetT" here and "RecT" for the rectangle.
LegacyTagTable const LineStairObj::s_legacy{nullptr, c_lineLegacy};
LegacyTagTable const RectStairObj::s_legacy{nullptr, c_rectLegacy};
LegacyTagTable const ArcStairObj::s_legacy{nullptr, c_arcLegacy};
LegacyTagTable const SpiralStairObj::s_legacy{nullptr, c_spiralLegacy};

// ---- StairObj ----------------------------------------------------------------------------------

StairObj::StairObj(Elements* elems) : ObjOwnElems(elems), GObj(ObjOwnElems::Sink(elems)) {
    StairObj::AllocTags();
}

StairObj::~StairObj() = default;

// Both tests look at the current count, so a repeated call adds nothing twice. "Steps" is added
// only when its index is the next free one; otherwise the later indices would no longer fit the
// enum.
void StairObj::AllocTags() {
    if (TagCount() < 2) GObj::AllocTags();
    if (TagCount() == e_TagSteps) AddTag("Steps", StepsOpt::Create());
}

void StairObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagSteps);
    UVDefault();
    MaterialsDefault();
}

StepsOpt* StairObj::StepsM() {
    return ObjTagCell<StepsOpt>(*this, e_TagSteps);
}

StepsOpt const* StairObj::StepsC() const {
    return ObjTagCell<StepsOpt>(*this, e_TagSteps);
}

// Ties the step options to the tool and to the global options. The tool pointer is set before the
// early returns, so the steps know their tool even when there is no global option tree.
void StairObj::IniObj() {
    GObj::IniObj();
    StepsOpt* const mine = StepsM();
    if (mine == nullptr) return;
    mine->m_tool = ToolM();
    Opt* const tree = g_opt.m_obj;
    if (tree == nullptr || tree->TagCount() <= Opt::e_Steps) return;
    HCell* const global = ObjTagCell<HCell>(*tree, Opt::e_Steps);
    if (global == nullptr) return;
    // Tags are paired by name, not by index, so the two sets may differ in order and length. A tag
    // without a namesake keeps its own value, and differing value classes are never connected.
    for (int i = 0; i < mine->TagCount(); ++i) {
        BTag& tag = mine->TagM(i);
        if (!tag.IsTag()) continue;
        for (int j = 0; j < global->TagCount(); ++j) {
            BTag& theirs = global->TagM(j);
            if (!theirs.IsTag() || std::strcmp(theirs.m_name.Str(), tag.m_name.Str()) != 0)
                continue;
            // The first tag of the name decides, whether or not its value class agrees.
            if (tag.Get() != nullptr && theirs.Get() != nullptr &&
                tag.Get()->CellSKey() == theirs.Get()->CellSKey())
                static_cast<Tag&>(tag).ConnectOptRecur(static_cast<Tag&>(theirs));
            break;
        }
    }
}

// After the base drawing, traces the stair's stored curves as polylines in the object's frame.
// Without a frame only the base part is drawn.
void StairObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    GObj::Draw(vp, cs);
    CSys<double> frame;
    if (!CalcObjRCSys(frame)) return;
    // At least one division per span, so a viewport reporting 0 or less still yields points.
    int const div = vp.NurbsDiv() < 1 ? 1 : vp.NurbsDiv();
    for (int c = 0; c < m_curs.CurCount(); ++c) {
        Cur const* cur = m_curs.m_curs[c];
        if (cur == nullptr) continue;
        DynamicArray<Vec3<double>> pts;
        for (int k = 0; k < cur->Seg().Length(); ++k)
            if (cur->Seg()[k] != nullptr) cur->Seg()[k]->CalcSpanDivPoints(pts, div, false);
        // CalcSpanDivPoints collects an open run of points, so a closed curve needs its first
        // point again at the end: points A, B, C are drawn as A, B, C, A.
        if (cur->m_closed && pts.Length() > 1) pts.Add(pts[0], 1);
        RailingObj::DrawPolyLine(vp, frame, pts, 2);
    }
}

// Polygons and surfaces go out before the base class writes its tags. An object without an element
// store skips them and still writes the rest.
void StairObj::Write() {
    if (m_elems != nullptr) {
        m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
        m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    }
    GObj::Write();
}

void StairObj::LinkSteps(CsTool& tool) {
    if (StepsOpt* steps = StepsM()) steps->m_tool = tool;
}

// Reads back the flag that RebuildCycle stored, and so is meaningful only after the cycle has set
// it for the current build.
bool StairObj::ForceHeight(int tag) const {
    return StairBool(*this, tag);
}

// The flag is taken from the depth tag before the first Refresh and kept in the object, since the
// Alloc methods ask for it only later through ForceHeight. If the user edits the depth, true is
// stored; if only the width changed, depth is clean, false is stored and the step height rules. A
// missing tool or depth tag also gives false. ResetGeom must precede AllocStair because
// FinishBuild appends to the curves and polygons.
void StairObj::RebuildCycle(int forceTag) {
    if (!IsDirty()) return;
    // A depth the user just changed forces the stair's height; otherwise the step height
    // drives it.
    auto* tool = dynamic_cast<CsTool*>(ToolM());
    Tag* depth = tool != nullptr ? tool->DepthTag() : nullptr;
    StairSetBool(*this, forceTag, depth != nullptr && depth->IsDirty());
    StairObj::Refresh();
    ResetGeom();
    AllocStair();
    StairObj::Refresh();
}

// Returns null when the object has no usable "Steps" tag, and callers then give up the build. The
// builder receives the object's own tag, not a fresh set of options, and takes over the UV
// settings before any layout is made.
std::unique_ptr<Stair> StairObj::NewBuilder() {
    if (TagCount() <= e_TagSteps || !TagM(e_TagSteps).IsTag()) return nullptr;
    auto builder = std::make_unique<Stair>(*m_elems, static_cast<Tag&>(TagM(e_TagSteps)));
    if (UVOpt* mine = UVOptM())
        if (UVOpt* theirs = builder->UVOptM()) theirs->Copy(*mine);
    return builder;
}

// Expects a builder whose outline is already laid out by one of its Alloc calls. Returns false
// when tags are missing or a budget is exceeded, in each case before the object's curves, polygons
// or materials are touched.
bool StairObj::FinishBuild(Stair& builder, CsTool& tool, bool forceHeight, e_CwAcw acw,
                           double tol) {
    StepsOpt* const steps = StepsM();
    Tag* const depth = tool.DepthTag();
    if (steps == nullptr || depth == nullptr) return false;
    // The preset tag may be absent or hold another class; the default-built options then stand in,
    // as BuildStair needs a railing option in either case.
    RailingOpt const* rail = ObjTagCell<RailingOpt>(*steps, StepsOpt::e_RailPreset);
    PopupRailingObjOpt fallback;
    // Must be set before BuildStair, which makes the railing. The same clamped division count is
    // used below for the curved faces, so both are divided alike.
    builder.RailDiv = OptLeg::ClampDivisions(steps->Int(StepsOpt::e_SidesPerSeg));
    builder.BuildStair(forceHeight, *depth, acw, rail != nullptr ? *rail : fallback, tol);
    // A preset railing counted past the budget was not built: the stair takes over nothing.
    if (builder.RailOverBudget) return false;
    Polys& ps = builder.m_polys;
    // Everything leaves as plain polygons: flat NURBS faces become flat faces, straight flat
    // faces polygons, the rest is frozen at the steps' resolution with shared edges.
    ps.NSurfToFSurf(tol);
    // Runs after NSurfToFSurf so that faces which have just become flat are converted here too,
    // leaving only the others for SurfToPolys.
    ps.FSurfToPolys();
    for (int s = 0; s < ps.m_surfs.Length(); ++s)
        if (Surf* surf = ps.m_surfs[s]) surf->ReAllocEdgSeg();
    // The conversions above have changed the set of faces and their edge segments, so the topology
    // is dropped and built again from what is left. SurfToPolys relies on it to divide shared
    // edges once.
    ps.ResetTopo();
    ps.m_surfTopo.AllocPntSurfI();
    ps.m_surfTopo.AllocEdges();
    // Past the budget the stair takes over nothing: not its flat parts without the curved ones.
    if (!ps.SurfToPolys(OptLeg::ClampDivisions(steps->Int(StepsOpt::e_SidesPerSeg)))) return false;
    ps.ResetNurbs();
    // Reducing happens on the builder's polygons, before they join the object's, and after
    // freezing, so that flat neighbours from both sources can merge.
    if (steps->Int(StepsOpt::e_Reduce) != 0) ps.ReducePolysUV(true, true, kStairReduceTol);
    // From here on no path returns false, so the object receives curves and polygons together or
    // neither.
    m_curs.AddCurs(m_curs.m_pnts, builder.m_curs);
    m_polys.AddPolysNurbsUV(ps, true, false, false);
    // The material: the custom one when it has a name, else the built-in "stair".
    if (m_elems == nullptr) return true;
    // Emptied on each build, so that repeated rebuilds don't pile up materials.
    m_elems->m_materials.Reset();
    Cell* const matCell = steps->TagCount() > StepsOpt::e_StairMat
                              ? steps->TagM(StepsOpt::e_StairMat).GetM()
                              : nullptr;
    // The class is checked first because the static_cast has no check of its own; a cell of
    // another class counts as no material.
    BMaterial* const mat = matCell != nullptr && matCell->IsInherited(BMaterial::c_skey)
                               ? static_cast<BMaterial*>(matCell)
                               : nullptr;
    // With the option at 0 the stored material is reset and the method ends without SetMaterial,
    // so the polygons keep the indices they came with.
    if (steps->Int(StepsOpt::e_CustMat) == 0) {
        if (mat != nullptr) mat->Reset();
        return true;
    }
    int index = -1;
    if (mat != nullptr && !mat->Name().IsEmpty()) {
        CMaterial named(mat->Name().Str(), mat->m_color);
        index = m_elems->AddMatUniq(named, 4);
    } else {
        index = m_elems->AddMatNameUniq(c_stairMatName, c_stairMatColor, 4);
    }
    // One index for the whole object: it covers the polygons just added, railing included.
    m_polys.SetMaterial(index);
    return true;
}

// ---- Shared by the kinds ------------------------------------------------------------------------

namespace {

// The tool's frame in its own coordinates: the arc and the spiral start on the tool's X axis
// and turn by its signed angle about its Z axis, where the tool draws them.
CSys<double> StairToolOwnFrame() {
    return CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(0, 0, 0)};
}

// The tools' guides need the scene's event: only an object placed in a scene draws them.
BEvent const* StairSceneEvent(Scene* scene) {
    // Null without a scene, which the caller must allow for before it reads the event's flags.
    return scene != nullptr ? scene->FocusC().EventC() : nullptr;
}

} // namespace

// ---- LineStairObj ------------------------------------------------------------------------------

LineStairObj::LineStairObj(Elements* elems) : StairToolObj<NetTool, 4>(elems) {
    LineStairObj::AllocTags();
    // The steps know the tool that drives them, and the chain tool's side and width are the
    // object's own settings.
    LinkStepsToTool();
    if (NetTool* t = NetM()) {
        t->SetSide(static_cast<Tag&>(TagM(e_TagChainSide)));
        t->SetWidth(static_cast<Tag&>(TagM(e_TagChainWidth)));
    }
}

LineStairObj::~LineStairObj() = default;

// The base leaves three tags, so "NetT" gets index 3, "ForceHeight" 4 and so on. The order of the
// AddTag calls must match the enum, and a count other than e_TagNetT means the tags are already
// there or cannot be placed.
void LineStairObj::AllocTags() {
    if (TagCount() < 3) StairObj::AllocTags();
    if (TagCount() != e_TagNetT) return;
    AddTag("NetT", NetTool::Create());
    AddTag("ForceHeight", new BoolCell(false));
    AddTag("ChainSide", new ec_LRC(2));
    AddTag("ChainWidth", new DistCell(0.3));
    AddTag("ShowDist", new IntCell(0));
    AddTag("ShowAng", new IntCell(0));
    AddTag("Pan", NumPanel::Create());
}

// Works from the last tag back to the base class's. "ForceHeight" is left out, as RebuildCycle
// writes it anew before it builds.
void LineStairObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    StairResetInt(*this, e_TagShowAng, 0);
    StairResetInt(*this, e_TagShowDist, 0);
    // Ini sets the value, and the tag is then marked by hand; the integer tags get this through
    // IntDirt.
    if (DistCell* w = ObjTagCell<DistCell>(*this, e_TagChainWidth)) {
        w->Ini(0.3);
        TagM(e_TagChainWidth).Dirty();
    }
    StairResetInt(*this, e_TagChainSide, 2);
    ObjResetTagSet(*this, e_TagNetT);
    StairObj::DefaultTags();
}

// Carries out the two commands of the chain, removing the last point or closing it. Other cells
// are ignored, and the empty result is the same in each case.
SSlave<Cell> LineStairObj::Processing(Cell const& cell) {
    NetTool* t = NetM();
    if (t != nullptr) {
        if (cell.CellSKey() == LineStairObj_DeleteLast::c_skey)
            t->DeletePnt();
        else if (cell.CellSKey() == LineStairObj_Close::c_skey)
            t->Close();
    }
    return SSlave<Cell>();
}

// Translates the chain's side into the tool's coordinates, where the stair is built. A mirrored
// frame swaps left and right: with i = (1,0,0), j = (0,1,0), k = (0,0,-1) the triple product is
// -1, so side 0 becomes 1 and 1 becomes 0. Side 2 has no mirror partner and stays.
int LineStairToolSide(int side, CSys<double> const& toolFrame) {
    int const s = WrapIndex(side, 3);
    if (s == 2) return s;
    bool const leftHanded = toolFrame.i.Cross(toolFrame.j).Dot(toolFrame.k) < 0.0;
    return leftHanded ? 1 - s : s;
}

// Needs a phased tool and at least two exported points; otherwise no builder is created.
bool LineStairObj::AllocLineStair() {
    NetTool* t = NetM();
    if (t == nullptr || !t->IsPhased()) return false;
    double const tol = t->CalcThresh();
    NetTool::Pts3 pts;
    if (!t->ExportChainCS(pts, nullptr, nullptr, nullptr) || pts.Length() < 2) return false;
    // A locked chain returns to its start: four corner points become five, giving four segments
    // instead of three. This follows the length test, so the repeated point cannot make a single
    // point pass as a chain.
    if (t->IsLocked()) pts.Add(Vec3<double>(pts[0]), 1);
    std::unique_ptr<Stair> builder = NewBuilder();
    if (!builder) return false;
    // The stair is built in the tool's coordinates and shown through its frame; the side is
    // the one the host tool builds in the world.
    CSys<double> frame;
    t->CalcToolRCSys(frame);
    int const side = LineStairToolSide(
        t->TagC(NetTool::e_Side).IsData() ? t->TagC(NetTool::e_Side).Int() : 2, frame);
    // Stays 0 when the width tag is empty or holds something other than a number cell.
    double width = 0.0;
    if (Cell const* w = t->TagC(NetTool::e_Width).Get();
        w != nullptr && w->IsInherited(DblCell::c_skey))
        width = static_cast<DblCell const*>(w)->Val();
    if (!builder->AllocChain(pts, side, width, t->Depth(), nullptr, tol)) return false;
    return FinishBuild(*builder, *t, ForceHeight(e_TagForceHeight), e_CwAcw(0), tol);
}

void LineStairObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    StairObj::Draw(vp, cs);
    NetTool* t = NetM();
    // The chain's guides need a full Viewport; with another kind of viewport, or outside a scene,
    // only the stair itself is drawn.
    auto* view = dynamic_cast<Viewport*>(&vp);
    Scene* scene = m_scene.GetObj();
    if (t == nullptr || view == nullptr || scene == nullptr) return;
    BEvent const* ev = StairSceneEvent(scene);
    t->DrawHelpers(*view, ev != nullptr && (ev->m_flags & 1) != 0,
                   StairInt(*this, e_TagShowDist) != 0, StairInt(*this, e_TagShowAng) != 0, false,
                   false, true);
}

// ---- RectStairObj ------------------------------------------------------------------------------

RectStairObj::RectStairObj(Elements* elems) : StairToolObj<RectTool, 5>(elems) {
    RectStairObj::AllocTags();
    LinkStepsToTool();
    if (RectTool* t = RectM()) t->SetSize(static_cast<Tag&>(TagM(e_TagSize)));
}

RectStairObj::~RectStairObj() {
    // The tool refers to the object's size tag. This body runs before the base classes are
    // destroyed, so the link is undone while both tool and tag still exist.
    if (RectTool* t = RectM()) t->ReleaseSize();
}

void RectStairObj::AllocTags() {
    if (TagCount() < 3) StairObj::AllocTags();
    if (TagCount() != e_TagRecT) return;
    AddTag("RecT", RectTool::Create());
    AddTag("Size", PopupRectToolSize::Create());
    AddTag("ForceHeight", new BoolCell(false));
    AddTag("ShowDim", new IntCell(0));
    AddTag("Pan", NumPanel::Create());
}

void RectStairObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    StairResetInt(*this, e_TagShowDim, 0);
    ObjResetTagSet(*this, e_TagSize);
    ObjResetTagSet(*this, e_TagRecT);
    StairObj::DefaultTags();
}

// The IniObj call names GObj explicitly, so the option linking in StairObj::IniObj does not run
// here. It comes before the checks and takes effect even when the rectangle turns out too small to
// build.
bool RectStairObj::AllocRectStair() {
    // The rectangle kind takes part in the rebuild protocol from its first build on.
    GObj::IniObj();
    RectTool* t = RectM();
    if (t == nullptr) return false;
    double const tol = t->CalcThresh();
    // Written as a negated "greater than" so that a NaN size is refused along with sizes at or
    // below the tolerance.
    if (!(t->SizeX() > tol) || !(t->SizeY() > tol)) return false;
    if (!t->IsPhased()) return false;
    std::unique_ptr<Stair> builder = NewBuilder();
    if (!builder) return false;
    // The oriented sizes are passed on while the test above uses the plain ones, so the direction
    // in which the rectangle was drawn reaches the builder.
    builder->AllocRectangle(t->Mode(), StairInt(*t, CsTool::e_OrientHV), t->SizeOrientX(),
                            t->SizeOrientY(), t->Depth(), nullptr);
    return FinishBuild(*builder, *t, ForceHeight(e_TagForceHeight), e_CwAcw(0), tol);
}

void RectStairObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    StairObj::Draw(vp, cs);
    RectTool* t = RectM();
    if (t == nullptr) return;
    // The guides depend on the "ShowDim" option; the rectangle's outline is drawn in either case.
    t->DrawHelpers(vp, StairInt(*this, e_TagShowDim) != 0);
    t->DrawRect(vp, static_cast<e_Col>(7), false);
}

// ---- ArcStairObj -------------------------------------------------------------------------------

ArcStairObj::ArcStairObj(Elements* elems) : StairToolObj<ArcTool, 4>(elems) {
    ArcStairObj::AllocTags();
    LinkStepsToTool();
}

ArcStairObj::~ArcStairObj() = default;

void ArcStairObj::AllocTags() {
    if (TagCount() < 3) StairObj::AllocTags();
    if (TagCount() != e_TagArcT) return;
    AddTag("ArcT", ArcTool::Create());
    AddTag("ForceHeight", new BoolCell(false));
    AddTag("ShowDim", new IntCell(0));
    AddTag("ShowAng", new IntCell(0));
    AddTag("Pan", NumPanel::Create());
}

void ArcStairObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    StairResetInt(*this, e_TagShowAng, 0);
    StairResetInt(*this, e_TagShowDim, 0);
    ObjResetTagSet(*this, e_TagArcT);
    StairObj::DefaultTags();
}

bool ArcStairObj::AllocArcStair() {
    ArcTool* t = ArcM();
    // The arc tool's own test takes the magnitude of the angle, so that arcs drawn clockwise
    // build as well.
    if (t == nullptr || !t->IsValidArc()) return false;
    double const a = t->Angle();
    // The negated form also turns away NaN, for which both comparisons are false.
    if (!(std::fabs(a) > kArcMin && std::fabs(a) < kArcMax)) return false;
    double const tol = t->CalcThresh();
    std::unique_ptr<Stair> builder = NewBuilder();
    if (!builder) return false;
    CSys<double> const own = StairToolOwnFrame();
    builder->AllocArc(t->Radius(), a, t->Depth(), &own, tol);
    return FinishBuild(*builder, *t, ForceHeight(e_TagForceHeight), e_CwAcw(a > 0 ? 0 : 1), tol);
}

void ArcStairObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    StairObj::Draw(vp, cs);
    ArcTool* t = ArcM();
    if (t == nullptr) return;
    t->DrawHelpers(vp, StairInt(*this, e_TagShowDim) != 0, StairInt(*this, e_TagShowAng) != 0);
    t->DrawArc(vp, static_cast<e_Col>(7), false);
}

// ---- SpiralStairObj ----------------------------------------------------------------------------

SpiralStairObj::SpiralStairObj(Elements* elems) : StairToolObj<AngleTool, 4>(elems) {
    SpiralStairObj::AllocTags();
    LinkStepsToTool();
}

SpiralStairObj::~SpiralStairObj() = default;

void SpiralStairObj::AllocTags() {
    if (TagCount() < 3) StairObj::AllocTags();
    if (TagCount() != e_TagAngT) return;
    AddTag("AngT", AngleTool::Create());
    AddTag("ForceHeight", new BoolCell(false));
    AddTag("ShowDim", new IntCell(0));
    AddTag("ShowAng", new IntCell(0));
    AddTag("Pan", NumPanel::Create());
}

void SpiralStairObj::DefaultTags() {
    ObjResetTagSet(*this, e_TagPan);
    StairResetInt(*this, e_TagShowAng, 0);
    StairResetInt(*this, e_TagShowDim, 0);
    ObjResetTagSet(*this, e_TagAngT);
    StairObj::DefaultTags();
}

// Unlike the arc, a spiral may turn more than once, so only an angle of exactly 0 is refused and 4
// pi, two full turns, goes through.
bool SpiralStairObj::AllocSpiralStair() {
    AngleTool* t = AngleM();
    if (t == nullptr) return false;
    double const tol = t->CalcThresh();
    if (!t->IsPhased()) return false;
    double const a = t->Angle();
    if (a == 0.0) return false;
    std::unique_ptr<Stair> builder = NewBuilder();
    if (!builder) return false;
    double const r = t->Radius();
    CSys<double> const own = StairToolOwnFrame();
    // The second radius is a multiple of the first: a radius of 2 with a scale of 0.5 passes 2 and
    // 1, and a scale of 1 keeps them equal. The angle goes in with its sign, from which the next
    // line takes the turning direction.
    builder->AllocSpiral(r, t->Scale() * r, a, t->Depth(), &own, tol);
    return FinishBuild(*builder, *t, ForceHeight(e_TagForceHeight), e_CwAcw(a > 0 ? 0 : 1), tol);
}

void SpiralStairObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    StairObj::Draw(vp, cs);
    if (AngleTool* t = AngleM())
        t->DrawHelpers(vp, StairInt(*this, e_TagShowDim) != 0, StairInt(*this, e_TagShowAng) != 0);
}

// Besides the stair classes this registers the two command cells that LineStairObj::Processing
// recognises by their keys.
void RegisterStairObjCells() {
    RegisterCellClass<StairObj>();
    RegisterCellClass<LineStairObj>();
    RegisterCellClass<RectStairObj>();
    RegisterCellClass<ArcStairObj>();
    RegisterCellClass<SpiralStairObj>();
    RegisterCellClass<LineStairObj_Close>();
    RegisterCellClass<LineStairObj_DeleteLast>();
}
