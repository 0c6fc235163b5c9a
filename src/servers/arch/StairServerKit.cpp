#include "servers/arch/StairServerKit.h"

#include "servers/arch/ArchServerKit.h"

#include "base/BuildBudget.h"
#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/NurbsPolRead.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StepsOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/construct/CsTool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

char const* const c_stair_type_names[4] = {"box", "slab", "steps", nullptr};
char const* const c_stair_rail_names[5] = {"None", "Curve", "Surface", "Preset", nullptr};
char const* const c_stair_beam_names[4] = {"None", "Curve", "Surface", nullptr};
char const* const c_stair_platf_names[5] = {"none", "corner", "even", "odd", nullptr};

namespace {

// The legacy block's division count shared by the stair, fillet and legacy freeze tools.
constexpr std::size_t c_stair_off_sides = 1400;
constexpr int c_stair_sides_min = c_stair_row_sides.lo;
constexpr int c_stair_sides_max = c_stair_row_sides.hi;
// The view axes a ground axis names.
constexpr int c_stair_axis_count = 6;

// The panel's copy of the legacy block's count.
int s_stair_sides = 8;

Tag* StairSetTag(int set, int tag) {
    return ServerOptSetTag(set, tag);
}

} // namespace

// ---- Options ------------------------------------------------------------------------------------

Tag* StairStepsOptTag() {
    return ServerOptTag(Opt::e_Steps);
}

StepsOpt* StairSteps() {
    Tag* t = StairStepsOptTag();
    Cell* v = t != nullptr ? t->GetM() : nullptr;
    return v != nullptr && v->CellSKey() == StepsOpt::c_skey ? static_cast<StepsOpt*>(v) : nullptr;
}

Tag* StairStepsTag(int tag) {
    return StairSetTag(Opt::e_Steps, tag);
}

Tag* StairStairsTag(int tag) {
    return StairSetTag(Opt::e_Stairs, tag);
}

int StairStairsInt(int tag) {
    Tag* t = StairStairsTag(tag);
    if (t == nullptr || !t->IsData()) return 0;
    Cell const* v = t->Get();
    if (v->IsInherited(BoolCell::c_skey)) return static_cast<BoolCell const*>(v)->Val() ? 1 : 0;
    return t->Int();
}

RailingOpt const& StairRailing() {
    static PopupRailingObjOpt const fallback;
    Tag* t = ServerOptTag(Opt::e_Railing);
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    return v != nullptr && v->IsInherited(RailingOpt::c_skey) ? *static_cast<RailingOpt const*>(v)
                                                              : fallback;
}

int StairSidesPerSeg() {
    OptLeg const* leg = options.m_obj;
    int const v = leg != nullptr ? leg->Int32(c_stair_off_sides) : c_stair_sides_min;
    return std::clamp(v, c_stair_sides_min, c_stair_sides_max);
}

int StairGroundAxis() {
    int const* v = ServerTagInt(ArchPortAxisTag());
    // The stored value may name any of eight view axes; a frame is made on one of six.
    return ServerWrapChoice(v != nullptr ? *v : 1, c_stair_axis_count);
}

bool StairIs2d() {
    StepsOpt const* s = StairSteps();
    return s != nullptr && Stair::IsTool2d(*s);
}

bool StairPolygons() {
    Opt const* o = g_opt.m_obj;
    return o == nullptr || int(o->Number(Opt::e_PolygonsNurbs)) == 0;
}

int StairRailDiv() {
    // Whether the stair is frozen is the writing tool's to say; the finer of the two divisions
    // it may be written at is what its preset railing's count need not exceed.
    return StairPolygons() ? std::min(StairSidesPerSeg(), NurbsDisplayDiv()) : NurbsDisplayDiv();
}

// ---- Models, activation, end --------------------------------------------------------------------

void StairConnectDepth(CsTool& tool) {
    if (Tag* o = StairStairsTag(StairsOpt::e_HeightType))
        static_cast<Tag&>(tool.TagM(CsTool::e_DepthType)).ConnectOptRecur(*o);
    if (Tag* o = StairStairsTag(StairsOpt::e_Height))
        static_cast<Tag&>(tool.TagM(CsTool::e_Depth)).ConnectOptRecur(*o);
}

void StairStepSnap(CsTool& tool, int x, int y) {
    Tag* snap = StairStairsTag(StairsOpt::e_Snap);
    Tag* depth = StairStepsTag(StepsOpt::e_StepDepth);
    if (snap != nullptr && depth != nullptr) tool.SetStepSnap(*snap, *depth, Vec2<int>(x, y));
}

void StairLinkTool(CsTool& tool) {
    if (StepsOpt* s = StairSteps()) s->m_tool = tool;
}

void StairEnd(CSnap* snap, LwElements* primary, CsTool* tool, st_ServerCodes& c) {
    ServerEndCurveOrder(nullptr, snap, nullptr, primary, tool, c);
}

// ---- Build --------------------------------------------------------------------------------------

bool StairBuildBegin(LwElements& primary, st_MeshEditOp* op) {
    if (op == nullptr || op->editState == nullptr) return false;
    if (primary.CheckDirty(op)) return true;
    primary.m_op = op;
    return false;
}

void StairReadLayers(LwElements& primary, CSnap& snap, st_MeshEditOp* op) {
    primary.AddLwMesh(0, 0, ServerSnapLayer(), op);
    snap.AllocObjectTopo(false);
}

bool StairDepthActive(CsTool const& tool) {
    // A height typed before the clicks is the height the stair is drawn to.
    if (tool.m_depthKept) return true;
    Hnd const* depth = tool.m_depthHnd.m_obj;
    return depth != nullptr && tool.m_hnd.GetObj() == depth;
}

namespace {

// Whether a shown value changed (NaN stays NaN: there was nothing to show, nor is there now).
bool StairShownChanged(double before, double after) {
    return before != after && !(std::isnan(before) && std::isnan(after));
}

// Refreshes the option tags linked to tag, so that they take its value now.
void StairRefreshLinkedOptions(Tag& tag) {
    if (tag.LinkCount() == 0) return;
    Synapser& links = tag.LinksM();
    for (int i = 0; i < links.Count(); ++i) {
        Cell* const cell = links.m_links[i] != nullptr ? links.m_links[i]->GetObj() : nullptr;
        if (cell == nullptr || cell->CellSKey() != Tag::c_skey) continue;
        Tag& opt = static_cast<Tag&>(*cell);
        if (opt.IsOptTag()) opt.Refresh();
    }
}

} // namespace

StairShown StairShownNow(Tag const* height) {
    Cell const* v = height != nullptr ? height->Get() : nullptr;
    StepsOpt const* s = StairSteps();
    return {v != nullptr && v->IsInherited(DblCell::c_skey) ? static_cast<DblCell const*>(v)->Val()
                                                            : std::nan(""),
            s != nullptr ? s->Dbl(StepsOpt::e_StepHeight) : std::nan("")};
}

void StairShowBuilt(Tag& height, StairShown const& before, st_XPanelFuncs* xpanf, void* panel) {
    StairRefreshLinkedOptions(height);
    StairShown const after = StairShownNow(&height);
    if (!StairShownChanged(before.height, after.height) &&
        !StairShownChanged(before.stepHeight, after.stepHeight))
        return;
    if (xpanf != nullptr && xpanf->refresh != nullptr && panel != nullptr)
        xpanf->refresh(static_cast<XPanelId>(panel));
}

bool StairHeightSound(bool force, Tag& height, int& warned) {
    if (StairIs2d()) return true;
    StairShown const now = StairShownNow(&height);
    // A kept total of 0 leaves the steps at their own height, as the build does.
    double const h = force && now.height != 0.0 ? now.height : now.stepHeight;
    return ArchHeightSound(
        h, "A stair of step height 0, or higher than 1e12, has no sound shape: nothing is built.",
        warned);
}

bool StairStepsTooFine(Stair const& stair, double tol, int& warned) {
    if (!stair.StepsTooFine) return false;
    StepsOpt const* steps = StairSteps();
    double const depth = steps != nullptr ? steps->Dbl(StepsOpt::e_StepDepth) : 0.0;
    char why[96];
    if (depth < tol)
        std::snprintf(why, sizeof why, "is finer than the build's tolerance of %g m", tol);
    else
        std::snprintf(why, sizeof why, "cuts a flight into more than %g steps", c_stair_max_steps);
    char text[320];
    std::snprintf(text, sizeof text,
                  "Step Depth (aprox) %g m %s: nothing is built. Make \"Step Depth (aprox)\" "
                  "larger.",
                  depth, why);
    ServerErrorOnce(warned, text);
    return true;
}

bool StairBeyondRange(Stair const& stair, bool force, Tag const& height, char const* heightLabel,
                      int& warned) {
    if (!stair.Frame) return false;
    // What the height lifts beyond the range: a point whose foot across the stair's up axis (on
    // the plane through the origin) lies within it. A stair laid along input that lies beyond
    // the range across that axis (edges a thousand kilometres long) is that input's, not its
    // height's.
    Vec3<double> const up = stair.Frame->k.Unit();
    double reach = 0.0;
    auto farther = [&](Vec3<double> const& p) {
        if (!ServerWithinRange(p - up * p.Dot(up))) return;
        double const r = ServerReach(p);
        if (!(r <= reach)) reach = r; // a NaN stays
    };
    for (int i = 0; i < stair.m_polys.m_pnts.Length(); ++i)
        farther(stair.m_polys.m_pnts.m_pnts[i].m_pos);
    for (int i = 0; i < stair.m_curs.m_pnts.Length(); ++i)
        farther(stair.m_curs.m_pnts.m_pnts[i].m_pos);
    if (reach <= c_typedLengthMax) return false; // a NaN is beyond
    // The height the build kept is the one it wrote back; the steps give it unless a total is
    // kept.
    StairShown const now = StairShownNow(&height);
    bool const bySteps = !force || now.height == 0.0;
    char const* const label = bySteps ? "Step Height" : heightLabel;
    double const value = bySteps ? now.stepHeight : now.height;
    char text[400];
    std::snprintf(text, sizeof text,
                  "\"%s\" at %g m gives a stair %g m high, which would reach %g m from the origin, "
                  "beyond %g m: nothing is built. Make \"%s\" %s.",
                  label, value, std::fabs(now.height), reach, c_typedLengthMax, label,
                  value < 0 ? "nearer 0" : "smaller");
    ServerErrorOnce(warned, text);
    return true;
}

bool StairBuildShown(Stair& stair, bool force, Tag& height, e_CwAcw acw, double tol, int& warned,
                     st_XPanelFuncs* xpanf, void* panel) {
    if (!StairHeightSound(force, height, warned)) return false;
    StairShown const before = StairShownNow(&height);
    stair.SidesPerSeg = StairSidesPerSeg();
    stair.RailDiv = StairRailDiv();
    stair.CurvedWallSurfaces = !StairPolygons();
    stair.BuildStair(force, height, acw, StairRailing(), tol);
    StairShowBuilt(height, before, xpanf, panel);
    return !StairStepsTooFine(stair, tol, warned) &&
           !StairBeyondRange(stair, force, height, "Height", warned);
}

bool StairWrite(Stair& stair, LwElements& primary, StairWriteForm const& form, int& warned) {
    if (lw_wrap.m_obj == nullptr) return false;
    // A preset railing a negative extension left without a rail is not written, as a railing
    // tool writes no such railing; nor is the stair, which would stand without it.
    if (!ArchRailingUncropped(stair.RailCropped)) return false;
    Polys& ps = stair.m_polys;
    bool const frozen = form.freeze && StairPolygons();
    static std::string const frozenRefusal =
        BuildBudgetRefusal({"Sides per Seg"}, {"the spans of the stair's and railing's surfaces"});
    // A preset railing counted past the budget was not built: the stair is refused as one
    // whose count is past it.
    bool const railOver = stair.RailOverBudget;
    if (frozen && railOver) {
        ServerErrorOnce(warned, frozenRefusal.c_str());
        return false;
    }
    // Written as surfaces, the stair is shown at the host's NURBS display division, as a railing
    // tool's railing is: the parts the railing options repeat along each rail segment (a
    // thousand sub-posts a segment) are held to the same budget as that tool holds them.
    auto const shown = [&] {
        return BuildSum(stair.m_curs.m_pnts.Length(), ps.FrozenCount(NurbsDisplayDiv()));
    };
    if (!frozen && (railOver || BuildOverBudget(shown()))) {
        static std::string const refusal = BuildBudgetRefusal(
            {"Railing"}, {"the parts of the railing options along the stair's rail segments",
                          c_server_nurbs_division});
        ServerErrorOnce(warned, refusal.c_str());
        return false;
    }
    if (form.nsurfToFSurf) ps.NSurfToFSurf(ServerViewThresh());
    ps.FSurfToPolys();
    if (frozen) {
        for (int s = 0; s < ps.m_surfs.Length(); ++s)
            if (Surf* surf = ps.m_surfs[s]) surf->ReAllocEdgSeg();
        ps.m_surfTopo.AllocPntSurfI();
        ps.m_surfTopo.AllocEdges();
        // The freeze counts itself before it allocates: its refusal is the stair's.
        if (!ps.SurfToPolys(StairSidesPerSeg())) {
            ServerErrorOnce(warned, frozenRefusal.c_str());
            return false;
        }
        ps.ResetNurbs();
        if (form.shrink) {
            ps.ShrinkNull();
            ps.ResetTopo();
        }
    }
    primary.BuildBegin(*lw_wrap.m_obj);
    Curs& cs = stair.m_curs;
    auto curves = [&] {
        if (form.refreshCurs) cs.RefreshNoPnt(false);
        primary.WriteCurs(cs.m_curs, cs.m_pnts, nullptr);
    };
    if (form.cursFirst) curves();
    StepsOpt const* steps = StairSteps();
    if (steps != nullptr && steps->Int(StepsOpt::e_Reduce) != 0)
        ps.ReducePolysUV(true, true, form.reduceTol);
    primary.WritePolys(ps.m_pols, ps.m_maps, nullptr);
    primary.WriteSurfaces(ps.m_surfs, ps.m_pnts);
    if (!form.cursFirst) curves();
    return true;
}

// ---- The panel block ----------------------------------------------------------------------------

namespace {

// The step options of a shown block; null before start-up, when no control shows.
StepsOpt const* StairShownSteps() {
    StepsOpt const* s = StairSteps();
    return s != nullptr && !Stair::IsTool2d(*s) ? s : nullptr;
}

bool StairTreads(StepsOpt const& s) {
    return s.Int(StepsOpt::e_Type) == e_StepsSteps;
}

} // namespace

bool StairShownSolid(void* /*inst*/) {
    return StairShownSteps() != nullptr;
}

bool StairShownTreads(void* /*inst*/) {
    StepsOpt const* s = StairShownSteps();
    return s != nullptr && StairTreads(*s);
}

bool StairShownRailHigh(void* /*inst*/) {
    StepsOpt const* s = StairShownSteps();
    return s != nullptr && s->IsRailHigh();
}

bool StairShownRailLow(void* /*inst*/) {
    StepsOpt const* s = StairShownSteps();
    return s != nullptr && s->IsRailLow();
}

bool StairShownBeamCount(void* /*inst*/) {
    StepsOpt const* s = StairShownSteps();
    return s != nullptr && s->IsBeam();
}

bool StairShownBeamOffset(void* /*inst*/) {
    StepsOpt const* s = StairShownSteps();
    return s != nullptr && s->IsBeam() && s->Int(StepsOpt::e_BeamCount) > 1;
}

bool StairShownHeight(void* /*inst*/) {
    return !StairIs2d();
}

void StairStepHeightTaken(void* /*inst*/) {
    StepsOpt* s = StairSteps();
    if (s != nullptr && s->IsCsTool()) {
        s->ToolCastM().m_hnd = SSlave<Hnd>();
        s->ToolCastM().m_depthKept = false;
    } else
        StairStoreFlagTag(StairStairsTag(StairsOpt::e_ForceHeight), false);
    StairStoreFlagTag(StairStairsTag(StairsOpt::e_AutoHeight), false);
}

void* StairGetOwn(ServerRows rows, unsigned long id) {
    if (ServerFindRow(rows, id) == nullptr) return nullptr;
    StepsOpt const* s = StairSteps();
    if (s == nullptr) return nullptr;
    switch (id) {
    case e_CtlSidesPerSeg: {
        Opt const* o = g_opt.m_obj;
        if (Stair::IsTool2d(*s) || o == nullptr || int(o->Number(Opt::e_PolygonsNurbs)) != 0)
            return nullptr;
        s_stair_sides = StairSidesPerSeg();
        return &s_stair_sides;
    }
    case e_StairCtlRailPreset:
        if (Stair::IsTool2d(*s) || s->Int(StepsOpt::e_Rail) != e_StairRailPreset) return nullptr;
        railing_popup_index = -1;
        return &railing_popup_index;
    default:
        return nullptr;
    }
}

bool StairSetOwn(ServerRows rows, unsigned long id, void* value) {
    if (value == nullptr || ServerFindRow(rows, id) == nullptr) return false;
    int const in = *static_cast<int const*>(value);
    switch (id) {
    case e_CtlSidesPerSeg: {
        int& v = *static_cast<int*>(value);
        v = ServerFoldCount(in, c_stair_sides_min, c_stair_sides_max);
        if (OptLeg* leg = options.m_obj) leg->SetInt32(c_stair_off_sides, v);
        return true;
    }
    case e_StairCtlRailPreset:
        ArchRailingPresetChoose(in);
        return true;
    default:
        return false;
    }
}

void StairStoreFlagTag(Tag* t, bool on) {
    if (t == nullptr) return;
    Cell* v = t->GetDirt();
    if (v == nullptr) return;
    if (v->IsInherited(BoolCell::c_skey)) {
        static_cast<BoolCell*>(v)->ValM() = on;
        return;
    }
    if (int* i = t->IntM()) *i = on ? 1 : 0;
}
