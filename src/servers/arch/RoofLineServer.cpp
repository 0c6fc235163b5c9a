#include "servers/arch/RoofLineServer.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "objects/roof/Roof.h"
#include "objects/roof/RoofOpt.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "snap/CSnap.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <cmath>

namespace {

ServerToolFuncs s_roof_line_tool{{&DoneRoofLine, &DrawRoofLine, &HelpRoofLine, &DirtyRoofLine,
                                  &CountRoofLine, &HandleRoofLine, nullptr, &AdjustRoofLine,
                                  &DownRoofLine, nullptr, nullptr, &EventRoofLine, &PanelRoofLine},
                                 &TestRoofLine,
                                 &BuildRoofLine,
                                 &EndRoofLine};

// The chain display flags of the line roof: show distance, angle, weight and point index.
constexpr std::size_t c_roof_line_flags_offset = 1984;

// The side buttons (row 2, value buttons bound to the chain's side).
struct RoofLineSideButton {
    int position;
    int value;
    char const* label;
};
constexpr RoofLineSideButton c_roof_line_side_buttons[] = {{1, NetTool::e_SideLeft, "left"},
                                                           {2, NetTool::e_SideRight, "right"},
                                                           {3, NetTool::e_SideCentre, "cent"}};

constexpr auto& RoofLineData = ServerCalls<st_RoofLineData>::Data;

// A band edge offset past the end of a segment by the bends at its ends would turn back, and
// the roof's faces fold over one another: refused, as the wall's width is.
constexpr char const* c_roof_line_too_wide =
    "The roof is wider than a bend of its chain allows (\"Width\" must leave the roof's inner "
    "edge some length along every segment): its slopes would fold over each other; nothing is "
    "built.";

// Below this length, relative to the outline's longest segment, two of its points are one.
double RoofLineSmall(NetTool::Pts3 const& p) {
    double longest = 0;
    for (int i = 1; i < p.Length(); ++i) longest = std::max(longest, p[i].Dist(p[i - 1]));
    return 1e-9 * longest;
}

// Why the outline (closed: its last point back on its first) gives a roof with a face of no
// area or turned inside out: a segment of no length (a corner of no area), a point standing
// off the roof's plane (the band is laid out across k from segments that then climb, and its
// faces fold through one another), or a segment that turns straight back along the one before
// it (the outline folds onto itself). The plane is the roof's frame, null for points not in the
// world's coordinates (the chain's own). Null for a sound outline.
char const* RoofLineUnsound(NetTool::Pts3 const& p, bool closed, CSys<double> const* plane) {
    int const n = p.Length();
    double const small = RoofLineSmall(p);
    for (int i = 1; i < n; ++i)
        if (p[i].Dist(p[i - 1]) <= small)
            return "Two points of the roof's outline are one: a corner of no area.";
    Vec3<double> const up = plane != nullptr ? plane->k.Unit() : Vec3<double>(0, 0, 0);
    for (int i = 0; i < n && plane != nullptr; ++i)
        if (!(std::fabs((p[i] - plane->origin).Dot(up)) <= small))
            return "A point of the roof's outline stands off its work plane: the roof would fold "
                   "through itself.";
    // The corners between segments: each inner one, and, closed, the one at the first point.
    int const corners = closed && n > 3 ? n - 1 : n - 2;
    for (int i = 1; i <= corners; ++i) {
        Vec3<double> const a = p[i] - p[i - 1];
        Vec3<double> const b = (i + 1 < n ? p[i + 1] : p[1]) - p[i];
        if (a.Dot(b) < 0 && a.Cross(b).Length() <= 1e-9 * a.Length() * b.Length())
            return "The roof's outline turns straight back onto itself: a face of no area.";
    }
    return nullptr;
}

} // namespace

bool RoofLineOutline(NetTool const& t, NetTool::Pts3& pnts) {
    if (!t.ExportChain(pnts, nullptr, nullptr, nullptr) || pnts.Length() < 2) return false;
    if (t.IsLocked()) {
        Vec3<double> const first = pnts[0];
        pnts.Add(first, 1);
    }
    return true;
}

char const* RoofLineChainUnsound(NetTool const& t) {
    // The outline leaves out a point that stands on the one before it, so a chain point typed
    // onto its neighbour is found among the chain's own points: the chain would go on with two
    // points in one.
    NetTool::Pts3 own;
    for (int i = 0; i < t.PntCount(); ++i) own.Add(t.PntP(i)->Pos(), 8);
    if (char const* why = RoofLineUnsound(own, false, nullptr)) return why;
    NetTool::Pts3 pnts;
    if (!RoofLineOutline(t, pnts)) return nullptr;
    if (char const* why = RoofLineUnsound(pnts, t.IsLocked(), &t.WorkCSys())) return why;
    // Measured as finely as the outline's points are told apart, not at the view's
    // threshold: a segment shorter than that is still one the roof is built along.
    if (RoofLineTurned(pnts, t.TagC(NetTool::e_Side).Int(), t.WidthVal(), t.WorkCSys(),
                       RoofLineSmall(pnts)) > 0)
        return "A segment of the roof's outline would be shorter than what the roof's width "
               "takes from it at its bends: the roof's slopes would fold over each other.";
    return nullptr;
}

int RoofLineFlag(int flag) {
    OptLeg const* leg = options.m_obj;
    if (leg == nullptr || flag < 0 || flag >= c_roofLineFlagCount) return 0;
    return leg->Int32(c_roof_line_flags_offset + 4 * std::size_t(flag));
}

void RoofLineSetFlag(int flag, int value) {
    OptLeg* leg = options.m_obj;
    if (leg == nullptr || flag < 0 || flag >= c_roofLineFlagCount) return;
    leg->SetInt32(c_roof_line_flags_offset + 4 * std::size_t(flag), value != 0 ? 1 : 0);
}

int Activate_w_RoofLineTool(int version, HostGlobalFunc* global, void* local,
                            void* /*serverData*/) {
    ServerToolRecord<st_RoofLineData> d(version, global, local, s_roof_line_tool);
    if (!d) return d.result;
    ArchMakeModels(d->primary, d->snapMesh, d->work, d->snap);
    NetTool* t = d->tool = new NetTool();
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Line, LineObjOpt::e_LineType))) *v = 0;
    t->IniMode(NetTool::e_ModeWorkPlane);
    Tag* side = ServerOptSetTag(Opt::e_LineRoof, LineRoofObjOpt::e_Side);
    if (side != nullptr) t->SetSide(*side);
    if (Tag* width = ServerOptSetTag(Opt::e_LineRoof, LineRoofObjOpt::e_Width)) t->SetWidth(*width);
    ArchAddRoofButtons(*t);
    if (side != nullptr)
        for (RoofLineSideButton const& b : c_roof_line_side_buttons)
            t->AddBToolButton(2, b.position, e_ButSize25, e_ButValue, b.value, b.label, *side);
    return ServerToolReady(*t, d->codes);
}

void DoneRoofLine(void* inst) {
    ArchDone<st_RoofLineData>(inst);
}

void DrawRoofLine(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_RoofLineData>(inst, access, [](st_RoofLineData& d, LwViewport& vp) {
        LwEvent const* ev = ServerEvent();
        bool const adjust = ev != nullptr && ev->IsShift();
        d.tool->DrawHelpers(
            vp, adjust, RoofLineFlag(e_RoofLineShowDist) != 0, RoofLineFlag(e_RoofLineShowAng) != 0,
            RoofLineFlag(e_RoofLineShowWeight) != 0, RoofLineFlag(e_RoofLineShowId) != 0, true);
    });
}

char const* BuildRoofLine(void* inst, st_MeshEditOp* op) {
    st_RoofLineData& d = RoofLineData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op))
        ServerReadCurveOrder(*d.primary, *d.snapMesh, *d.snap, *d.work, false, op);
    NetTool& t = *d.tool;
    RoofOpt* opt = ArchRoofOpt();
    NetTool::Pts3 pnts;
    if (op == nullptr || op->editState == nullptr || opt == nullptr || !RoofLineOutline(t, pnts) ||
        !ArchRoofSlopeTaken(opt->Dbl(RoofOpt::e_SideSlope), d.warned))
        return ServerBuildEnd(d.codes);
    Roof roof(*d.primary);
    // A chain value typed to make the outline so is refused as it is typed (RoofLineSetOwn); what
    // is left is a chain drawn so, which no typed value is to blame for.
    if (char const* why = RoofLineUnsound(pnts, t.IsLocked(), &t.WorkCSys())) {
        ServerJudgeResult((std::string(why) + " Nothing is built.").c_str(), false, false);
        return ServerBuildEnd(d.codes);
    }
    d.primary->BuildBegin(*lw_wrap.m_obj);
    double const tol = ServerViewThresh();
    int const sketch = ServerPrimSketch();
    st_UV_OPTIONS uv;
    ArchUVOptions(c_arch_uv_roof, uv);
    CSys<double> const plane = t.WorkCSys();
    roof.AllocLineRoofUV(*opt, pnts, t.TagC(NetTool::e_Side).Int(), t.WidthVal(), sketch, plane,
                         RoofLineSmall(pnts), get_active_UVmap_name(), uv);
    if (roof.m_turned > 0) {
        ServerErrorOnce(d.tooWide, c_roof_line_too_wide);
        return ServerBuildEnd(d.codes);
    }
    roof.Draw(true, e_RTBOOL(ArchRoofBoolMode()), 1.0, 1, d.work, plane, false, tol, nullptr);
    return ServerBuildEnd(d.codes);
}

void EndRoofLine(void* inst, int /*keep*/) {
    st_RoofLineData& d = RoofLineData(inst);
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
    d.warned = 0;
    d.tooWide = 0;
}
