/*
 * Runs the circle tool as a server: activation makes the tool and links it to the options, drawing
 * shows its helpers, and each build writes one closed curve into the primary layer through the
 * automatic curve boolean. A build makes the curve in the tool's own frame, moves it into the
 * world and then lets the boolean write it. The crossings found there stay in circ_cuts, from
 * which the next drawing shows them.
 */
#include "servers/draw/CircleServer.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/curs/Curs.h"
#include "objbase/GObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/CircObjOpt.h"
#include "options/Opt.h"
#include "scene/Ucs.h"
#include "tool/construct/CircTool.h"

VectorArray<Vec3<double>, double> circ_cuts;

namespace {

// The entries are matched by position, so a callback this tool lacks needs its nullptr to keep the
// later ones in their places.
ServerToolFuncs s_circle_tool{{&DoneCircle, &DrawCircle, &HelpCircle, &DirtyCircle, &CountCircle,
                               &HandleCircle, nullptr, &AdjustCircle, &DownCircle, nullptr, nullptr,
                               &EventCircle, &PanelCircle},
                              &TestCircle,
                              &BuildCircle,
                              &EndCircle};

constexpr auto& CircleData = ServerCalls<st_CircleData>::Data;

} // namespace

int Activate_w_Circle(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_CircleData> d(version, global, local, s_circle_tool);
    if (!d) return d.result;
    AutoBoolCurToolMake(d.record);
    CircTool* t = d->tool = new CircTool();
    if (Tag* mode = ServerOptSetTag(Opt::e_Circ, CircObjOpt::e_Mode)) t->IniMode(*mode, false);
    if (Tag* fix = ServerOptTag(Opt::e_Fix)) t->IniFix(*fix);
    // Comes after the tool has its mode and fix options, since the boolean is given the tool
    // itself.
    d->autobool.InitializeFromOptions(t, d->work);
    return ServerToolReady(*t, d->codes);
}

void DoneCircle(void* inst) {
    AutoBoolCurToolDone(static_cast<st_CircleData*>(inst));
}

void DrawCircle(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_CircleData>(inst, access, [](st_CircleData& d, LwViewport& vp) {
        int const* showDim = ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_ShowDim));
        d.tool->DrawHelpers(vp, showDim != nullptr && *showDim != 0);
        // Crossings are left out until the tool is phased, though circ_cuts may still hold those
        // of an earlier build.
        if (d.tool->IsPhased()) DrawPrimCur_boolean_helpers(circ_cuts, *d.fresh, vp, d.autobool);
    });
}

char const* BuildCircle(void* inst, st_MeshEditOp* op) {
    st_CircleData& d = CircleData(inst);
    double tol = 0;
    // Every early return from here on still goes through ServerBuildEnd, which hands the host its
    // result.
    if (!AutoBoolCurBuildBegin(d, circ_cuts, op, tol)) return ServerBuildEnd(d.codes);
    CircTool& t = *d.tool;
    t.Refresh();
    CSys<double> frame;
    if (!t.CalcToolRCSys(frame)) return ServerBuildEnd(d.codes);

    int const sketch = ServerPrimSketch();
    // Stays -1 when no curve is made: the tool is not phased or a needed radius is not above 0. In
    // elliptic mode, radii 1 and 0 pass the outer test but fail the inner one, so nothing is
    // added; in the other modes "Radius B" is not looked at.
    int added = -1;
    if (t.IsPhased() && t.RadiusA() > 0) {
        if (t.Mode() == CircTool::e_ModeElps) {
            if (t.RadiusB() > 0) added = d.fresh->AddEllipse(t.RadiusA(), t.RadiusB(), sketch, 1);
        } else {
            added = d.fresh->AddCircle(t.RadiusA(), sketch, 1);
        }
    }
    if (added == -1) {
        // An unphased tool has simply not been drawn yet, so the message is kept for a phased one
        // whose size is the cause.
        if (t.IsPhased())
            d.autobool.SayNothingToDo(
                "The circle is too small to be drawn: its \"Radius A\" (or \"Radius B\") is 0 or "
                "next to it. Nothing is built; raise it.");
        return ServerBuildEnd(d.codes);
    }
    // The curve was made in tool coordinates. Its index limits the move to this one curve, and the
    // boolean below needs it in world coordinates.
    d.fresh->TransfCurve(frame, added);

    // Opened after the size checks, so a build without a curve leaves the primary layer alone.
    d.primary->BuildBegin(*lw_wrap.m_obj);
    t.Refresh();
    CSys<double> const plane = ServerWorkPlane(t, frame);
    d.autobool.Write(*d.work, *d.primary, *d.existing, *d.fresh, frame, plane,
                     d.autobool.IsAreaPol(), tol, circ_cuts);
    return ServerBuildEnd(d.codes);
}

// The host's keep flag is ignored: the tool ends the same way whether its result is kept or
// dropped.
void EndCircle(void* inst, int /*keep*/) {
    st_CircleData& d = CircleData(inst);
    d.autobool.Ended();
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
