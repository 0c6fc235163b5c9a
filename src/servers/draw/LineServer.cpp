/*
 * Turns a clicked chain of points into one new curve and writes it through the curve boolean.
 * Activation ties the chain tool, its line-type buttons and the boolean to the same options the
 * panel edits. Each build fills the set of fresh curves according to the line type, then hands it
 * to the boolean together with the existing curves. The crossings and iso points found on the way
 * stay in two module-wide arrays, which the next draw shows.
 */
#include "servers/draw/LineServer.h"
#include "servers/frame/PrimServerKit.h"

#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "objbase/GObj.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "scene/UcsBut.h"
#include "snap/CSnap.h"
#include "tool/construct/NetTool.h"

VectorArray<Vec3<double>, double> line_cuts;
VectorArray<Vec3<double>, double> newton_iso;

namespace {

ServerToolFuncs s_line_tool{{&DoneLine, &DrawLine, &HelpLine, &DirtyLine, &CountLine, &HandleLine,
                             nullptr, &AdjustLine, &DownLine, nullptr, nullptr, &EventLine,
                             &PanelLine},
                            &TestLine,
                            &BuildLine,
                            &EndLine};

// The line-type buttons: group 2, bound to "LineType".
struct LineTypeButton {
    int position;
    int value;
    char const* label;
};
// Each entry is position, value, label: the button at position 3 stores 2, which is the panel's
// third name, "Spline".
constexpr LineTypeButton c_line_type_buttons[] = {{1, 0, "Line"}, {2, 1, "Cur"}, {3, 2, "Spl"}};
constexpr int c_line_type_button_row = 2;

constexpr auto& LineData = ServerCalls<st_LineData>::Data;

// A value of the "Line" option set; 0 without it.
int LineOpt(int tag) {
    return ServerPrimOptInt(Opt::e_Line, tag);
}

// Whether the boolean needs the new chain as an outline: add with curves, subtract, or
// intersect with polygons.
bool LineNeedsOutline(AutoBool_cur const& ab) {
    // Mode 2 needs an outline with either geometry, mode 1 only with geometry 0 and mode 3 only
    // with geometry 1. Mode 1 with geometry 1 therefore leaves an open chain open.
    int const mode = ab.CurBoolean();
    int const geometry = ab.CurPolBoolean();
    return (mode == 1 && geometry == 0) || mode == 2 || (mode == 3 && geometry == 1);
}

// The spline through the positions as one new curve of the set (its first segment taken over).
void LineAddSpline(Curs& fresh, VectorArray<Vec3<double>, double> const& pnts, bool closed,
                   bool smooth, int sketch) {
    // The spline is created over the fresh set's own points, the same ones the refresh at the end
    // works on, so its segment can move into the set without copying points.
    std::unique_ptr<NurbsCurve<double>> spl(
        NurbsCurve<double>::CreateSpl(fresh.m_pnts, pnts, closed, smooth));
    if (!spl || spl->SegCount() == 0) return;
    Container<BaseSegment<double>>& segs = spl->SegM();
    // The spline object is destroyed on return; emptying its slot keeps it from releasing the
    // segment that the new curve then owns.
    BaseSegment<double>* seg = segs.m_items[0];
    segs.m_items[0] = nullptr; // taken over by the new curve
    Cur* cur = fresh.m_curs[fresh.AddEmptyCur(sketch, -1, 1)];
    Container<BaseSegment<double>>& dst = cur->SegM();
    dst.m_items = MoveItemToCont(dst.m_items, dst.m_count, dst.m_capacity, seg, 1);
    cur->m_closed = closed;
    BaseSegment<double>::RefreshNoPntCur(fresh.m_pnts, cur->SegM(), closed);
}

// The points of a single-segment NURBS curve at its knot vector's iso parameters.
void LineIsoPoints(Curs const& fresh, bool closed) {
    // Only the first curve of the set is looked at, and only when it is a single segment with a
    // knot vector; otherwise no points are added.
    if (fresh.CurCount() == 0 || fresh.m_curs[0] == nullptr) return;
    Cur const& c = *fresh.m_curs[0];
    if (c.SegCount() != 1) return;
    BaseSegment<double> const* seg = c.Seg()[0];
    BKnot<double> const* knot = seg != nullptr ? seg->Knot() : nullptr;
    if (knot == nullptr) return;
    int const n = seg->TpCount();
    for (int j = 0; j < n; ++j) {
        Vec3<double> p;
        seg->CalcPnt(p, knot->Iter5IsoT(j, closed));
        newton_iso.Add(p, n);
    }
}

} // namespace

int Activate_w_Line(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_LineData> d(version, global, local, s_line_tool);
    if (!d) return d.result;
    ServerPrimMakeModels(*d);
    d->existing = new Curs();
    d->fresh = new Curs();
    d->tool = new NetTool();
    d->tool->IniMode(NetTool::e_ModeFree);
    Tag* lineType = ServerOptSetTag(Opt::e_Line, LineObjOpt::e_LineType);
    // Without the option tag the tool keeps its own line type, and the buttons are left out too,
    // since they would have no value to set.
    if (lineType != nullptr) d->tool->SetLineType(*lineType);
    // The boolean receives the tool and the working object, so this must follow their creation.
    d->autobool.InitializeFromOptions(d->tool, d->work);
    if (lineType != nullptr)
        for (LineTypeButton const& b : c_line_type_buttons)
            d->tool->AddBToolButton(c_line_type_button_row, b.position, e_ButSize25, e_ButValue,
                                    b.value, b.label, *lineType);
    return ServerToolReady(*d->tool, d->codes);
}

void DoneLine(void* inst) {
    AutoBoolCurToolDone(static_cast<st_LineData*>(inst));
}

void DrawLine(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_LineData>(inst, access, [](st_LineData& d, LwViewport& vp) {
        LwEvent const* ev = ServerEvent();
        // There may be no current event, in which case the helpers are drawn as if Shift were up.
        bool const adjust = ev != nullptr && ev->IsShift();
        d.tool->DrawHelpers(vp, adjust, LineOpt(LineObjOpt::e_ShowDist) != 0,
                            LineOpt(LineObjOpt::e_ShowAng) != 0, LineOpt(LineObjOpt::e_ShowWi) != 0,
                            LineOpt(LineObjOpt::e_ShowId) != 0,
                            LineOpt(LineObjOpt::e_LineType) == NetTool::e_LineCurve);
        if (d.tool->IsPhased()) DrawPrimCur_boolean_helpers(line_cuts, *d.fresh, vp, d.autobool);
        for (int i = 0; i < newton_iso.Length(); ++i)
            vp.DRAW_PNT(newton_iso[i], e_BrushSmall, e_ColTool);
    });
}

char const* BuildLine(void* inst, st_MeshEditOp* op) {
    st_LineData& d = LineData(inst);
    double tol = 0;
    bool const edit = AutoBoolCurBuildBegin(d, line_cuts, op, tol);
    // Cleared before the early returns, so a build that stops short doesn't leave the points of an
    // earlier curve on screen.
    newton_iso.Reset();
    if (!edit || d.tool->PntCount() < 2) return ServerBuildEnd(d.codes);

    d.primary->BuildBegin(*lw_wrap.m_obj);
    NetTool::Pts3 pnts;
    DynamicArray<double> weights;
    // The exported chain is counted again, because the check above counted the tool's points and
    // not those that were exported.
    if (!d.tool->ExportChain(pnts, &weights, nullptr, nullptr) || pnts.Length() < 2)
        return ServerBuildEnd(d.codes);

    int const lineType = LineOpt(LineObjOpt::e_LineType);
    // A locked chain is closed whatever its length. The automatic closing below wants three
    // points, because two enclose no area: with a subtract, two points stay an open line and three
    // become an outline.
    bool closed = d.tool->IsLocked();
    // A boolean that needs an outline closes the chain; the closing line of a polyline is the
    // polyline's own (a first point appended again would add a segment of no length).
    if (!closed && pnts.Length() >= 3 && LineNeedsOutline(d.autobool)) closed = true;
    int const sketch = ServerPrimSketch();
    switch (lineType) {
    case NetTool::e_LinePoly:
        d.fresh->AddPolyLine(pnts, closed, sketch, 1);
        break;
    case NetTool::e_LineCurve:
        // Weights are passed only when there is exactly one per point: 4 points with 4 weights
        // pass them on, 4 points with 3 weights pass null.
        d.fresh->AddNCur2(pnts, weights.Length() == pnts.Length() ? &weights : nullptr,
                          NormDegree(LineOpt(LineObjOpt::e_Degree)), closed, sketch, 1);
        LineIsoPoints(*d.fresh, closed);
        break;
    case NetTool::e_LineSpline:
        LineAddSpline(*d.fresh, pnts, closed, LineOpt(LineObjOpt::e_SmoothEnds) != 0, sketch);
        break;
    default:
        break;
    }
    // Either source is enough: the boolean's area set to polygons, or a chain that lies on an
    // object.
    bool const onPolygon = d.autobool.IsAreaPol() || d.tool->IsOnObject();
    d.autobool.Write(*d.work, *d.primary, *d.existing, *d.fresh, d.tool->WorkCSys(),
                     d.tool->WorkCSys(), onPolygon, tol, line_cuts);
    return ServerBuildEnd(d.codes);
}

void EndLine(void* inst, int /*keep*/) {
    st_LineData& d = LineData(inst);
    // The boolean was given the tool and the working object at activation, so it is told of the
    // end before both go to the closing routine.
    d.autobool.Ended();
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
