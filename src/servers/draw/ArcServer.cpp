#include "servers/draw/ArcServer.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "geom/segment/BaseSegment.h"
#include "host/LwElements.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "objbase/GObj.h"
#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "scene/Ucs.h"
#include "tool/construct/ArcTool.h"

#include <cmath>
#include <numbers>

VectorArray<Vec3<double>, double> arc_cuts;

namespace {

ServerToolFuncs s_arc_tool{{&DoneArc, &DrawArc, &HelpArc, &DirtyArc, &CountArc, &HandleArc, nullptr,
                            &AdjustArc, &DownArc, nullptr, nullptr, &EventArc, &PanelArc},
                           &TestArc,
                           &BuildArc,
                           &EndArc};

constexpr auto& ArcData = ServerCalls<st_ArcData>::Data;

// Links the tool's tag both ways with the "Arc" set's tag.
void ArcLinkOpt(ArcTool& t, int toolTag, int optTag) {
    if (Tag* o = ServerOptSetTag(Opt::e_Arc, optTag))
        static_cast<Tag&>(t.TagM(toolTag)).ConnectOptRecur(*o);
}

// The one curve of the build in the tool frame: a spiral, a helix or the plain arc; -1 when the
// builder makes nothing (radius or sweep too small).
int ArcAddCurve(Curs& fresh, ArcTool const& t, int sketch) {
    double const r = t.Radius();
    double const a = t.Angle();
    bool const deep = t.DepthType() == 1;
    if (t.SizeC() != nullptr && t.SizeC()->TagC(ArcToolSize::e_Spiral).Int() != 0)
        return fresh.AddSpiral(r, r * ArcCircSizeDbl(t.SizeC(), ArcToolSize::e_RadiusEnd), a,
                               deep ? t.Depth() : 0.0, sketch, 1);
    if (deep && t.Depth() != 0.0) return fresh.AddSpiral(r, r, a, t.Depth(), sketch, 1);
    return fresh.AddArc(r, a, sketch, 1);
}

// Three points nearly on one line (a click constrained along a line through the other two) give
// a circle of any size; one reaching beyond the longest length the module builds with is no arc
// a user meant.
constexpr char const* c_arc_far =
    "The arc would reach beyond 1e+06 m (points so nearly on one line give a circle of any "
    "size): nothing is built.";

bool ArcWithinRange(Curs const& fresh) {
    for (int i = 0; i < fresh.m_pnts.Length(); ++i)
        if (!ServerWithinRange(fresh.m_pnts.m_pnts[i].m_pos)) return false;
    return true;
}

// An arc too short to draw (a radius or an angle of 0, or next to it) has nothing to slice or
// write.
constexpr char const* c_arc_no_length =
    "The arc has no length: its \"Radius\" or its \"Angle\" is 0 or next to it. Nothing is "
    "built; raise it.";

// An arc of one radius in its plane swept past a whole turn runs over its own start: the faces a
// slice by it would cut fold over each other and turn inside out. A spiral that changes its
// radius, or one that rises, does not.
constexpr char const* c_arc_wound =
    "An arc swept past a whole turn runs over itself, and the faces it slices would fold: "
    "nothing is sliced. Lower \"Angle\" to a whole turn or less (360 degrees), or raise a "
    "negative one to -360 degrees or more.";

bool ArcWindsOverItself(ArcTool const& t) {
    if (!(std::fabs(t.Angle()) > 2.0 * std::numbers::pi * (1.0 + 1e-9))) return false;
    if (t.DepthType() == 1 && t.Depth() != 0.0) return false;
    bool const spiral = t.SizeC() != nullptr && t.SizeC()->TagC(ArcToolSize::e_Spiral).Int() != 0;
    return !spiral || ArcCircSizeDbl(t.SizeC(), ArcToolSize::e_RadiusEnd) == 1.0;
}

// Closes curve i of the set into a sector: a line from its end to the centre, one back to its
// start, and the end welded to the start.
void ArcCloseSector(Curs& fresh, int i, Vec3<double> const& centre) {
    Cur* cur = fresh.m_curs[i];
    if (cur == nullptr || cur->SegCount() == 0 || cur->Seg()[0] == nullptr) return;
    BaseSegment<double> const& first = *cur->Seg()[0];
    Vec3<double> start;
    first.CalcPnt(start, first.StartT());
    fresh.AddLineSeg(i, centre, 1);
    fresh.AddLineSeg(i, start, 1);
    cur->LockCurve();
}

} // namespace

int Activate_w_Arc(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_ArcData> d(version, global, local, s_arc_tool);
    if (!d) return d.result;
    AutoBoolCurToolMake(d.record);
    ArcTool* t = d->tool = new ArcTool();
    if (Tag* mode = ServerOptSetTag(Opt::e_Arc, ArcObjOpt::e_Mode)) t->IniMode(*mode, false, false);
    ArcLinkOpt(*t, CsTool::e_DepthType, ArcObjOpt::e_DepthType);
    ArcLinkOpt(*t, CsTool::e_Depth, ArcObjOpt::e_Depth);
    d->autobool.InitializeFromOptions(t, d->work);
    return ServerToolReady(*t, d->codes);
}

void DoneArc(void* inst) {
    AutoBoolCurToolDone(static_cast<st_ArcData*>(inst));
}

void DrawArc(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_ArcData>(inst, access, [](st_ArcData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, ServerPrimOptInt(Opt::e_Arc, ArcObjOpt::e_ShowDim) != 0,
                            ServerPrimOptInt(Opt::e_Arc, ArcObjOpt::e_ShowAng) != 0);
        if (d.tool->IsPhased()) DrawPrimCur_boolean_helpers(arc_cuts, *d.fresh, vp, d.autobool);
    });
}

char const* BuildArc(void* inst, st_MeshEditOp* op) {
    st_ArcData& d = ArcData(inst);
    double tol = 0;
    if (!AutoBoolCurBuildBegin(d, arc_cuts, op, tol)) return ServerBuildEnd(d.codes);
    ArcTool& t = *d.tool;
    CSys<double> frame;
    if (!t.IsValidArc() || !t.CalcToolRCSys(frame)) {
        if (t.Phase() > 0 && !t.IsValidArc()) d.autobool.SayNothingToDo(c_arc_no_length);
        return ServerBuildEnd(d.codes);
    }

    d.primary->BuildBegin(*lw_wrap.m_obj);
    t.Refresh();
    // The refresh may have turned the frame (its X axis follows the start).
    if (!t.IsValidArc() || !t.CalcToolRCSys(frame)) {
        if (t.Phase() > 0 && !t.IsValidArc()) d.autobool.SayNothingToDo(c_arc_no_length);
        return ServerBuildEnd(d.codes);
    }
    if (d.autobool.MakesPolygons() && ArcWindsOverItself(t)) {
        ServerJudgeResult(c_arc_wound, false);
        return ServerBuildEnd(d.codes);
    }
    int const sketch = ServerPrimSketch();
    int const added = ArcAddCurve(*d.fresh, t, sketch);
    if (added == -1) return ServerBuildEnd(d.codes);
    d.fresh->TransfPointsCsToWorld(frame);
    if (!ArcWithinRange(*d.fresh)) {
        ServerJudgeResult(c_arc_far, false, false);
        return ServerBuildEnd(d.codes);
    }
    if (d.autobool.NeedsOutline()) {
        Hnd const* centre = t.PivotHnd();
        ArcCloseSector(*d.fresh, added, centre != nullptr ? centre->m_pos : frame.origin);
    }
    CSys<double> const plane = ServerWorkPlane(t, frame);
    d.autobool.Write(*d.work, *d.primary, *d.existing, *d.fresh, frame, plane,
                     d.autobool.IsAreaPol(), tol, arc_cuts);
    return ServerBuildEnd(d.codes);
}

void EndArc(void* inst, int /*keep*/) {
    st_ArcData& d = ArcData(inst);
    d.autobool.Ended();
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
