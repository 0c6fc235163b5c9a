/*
 * A build reads the selected curves, samples or re-interpolates them by the chosen mode, removes
 * the sources it converts and writes the new elements into the primary model. Host curves are
 * walked in the primary model itself, while NURBS curves come from the work model's list, so a
 * mode that takes both kinds runs two passes. The samples used for host curves, and for NURBS
 * curves that are sampled, also go into draw_cur_points, which Build empties and fills and Draw
 * shows. The record holds no conversion request, so a build with an edit converts whenever the
 * mode is a known one.
 */
#include "servers/edit/CurveConvertServer.h"

#include "geom/segment/BaseSegment.h"
#include "host/LwBuild.h"
#include "host/LwScene.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"

#include <algorithm>
#include <memory>

// One list for the whole module, not one per instance: a build or End of one instance replaces
// what another would draw.
VectorArray<Vec3<double>, double> draw_cur_points;

namespace {

ServerToolFuncs s_curve_convert_tool = {
    {&DoneCurveToLWCurve, &DrawCurveToLWCurve, &HelpCurveToLWCurve, &DirtyCurveToLWCurve, nullptr,
     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &PanelCurveToLWCurve},
    &TestCurveToLWCurve,
    &BuildCurveToLWCurve,
    &EndCurveToLWCurve};

using Samples = VectorArray<Vec3<double>, double>;

constexpr auto& CurveConvertData = ServerCalls<st_CurveConvert>::Data;

// Appends without emptying, so the points of several curves add up during one build. The reset is
// left to Build and End.
void CurveConvertShow(Samples const& samples) {
    for (int i = 0; i < samples.Length(); ++i) draw_cur_points.Add(samples[i], 64);
}

// The samples of a NURBS curve, n per span; a closed curve does not repeat its first point when
// closed is asked for.
void CurveConvertSample(Samples& out, Cur const& cur, int n, bool closed) {
    out.Reset();
    BaseSegment<double>::Calc5IsoDivPoints(out, cur.Seg(), n, closed, true);
}

// A new curve of out through the points (open or closed), in the sketch colour.
void CurveConvertAppendInterp(Curs& out, Samples const& points, bool closed, int sketch) {
    // The curve is made over the point list of out, so the two belong together and must be written
    // together.
    auto cur = std::make_unique<Cur>(out.m_pnts, sketch, -1);
    cur->AllocInterp(points, closed, false);
    // Without segments there is nothing to keep, and the unique pointer frees the curve.
    if (cur->SegCount() == 0) return;
    BaseSegment<double>::RefreshNoPntCur(out.m_pnts, cur->SegM(), closed);
    cur->RefreshBoxRecur();
    // The release hands the curve over to the list, which holds it from here on.
    out.m_curs.m_items = MoveItemToCont(out.m_curs.m_items, out.m_curs.m_count,
                                        out.m_curs.m_capacity, cur.release(), 8);
}

// The samples of every host curve of more than one point, each curve removed.
template <class F>
void CurveConvertEachHostCurve(LwElements& m, int n, F&& take) {
    Samples samples;
    for (int e = 0; e < m.ElemCount(); ++e) {
        // Elements that are not host curves, and those of a single point, stay in place untouched.
        if (!m.IsLWCurve(e) || m.PolPntCount(e) <= 1) continue;
        int const sketch = m.SketchColor(e); // read while the curve is there
        samples.Reset();
        // The samples are taken before the curve is removed, since they are calculated from it.
        // One buffer serves all curves, so take must use or copy the samples before it returns.
        m.CalculateLWCurvePoints(samples, e, n);
        m.Remove(e);
        take(samples, sketch);
        CurveConvertShow(samples);
    }
}

// A chain of two-point polygons between consecutive points, closed by one more when asked.
void CurveConvertChain(LwElements& m, Samples const& points, bool closed) {
    st_MeshEditOp* op = m.m_op;
    if (op == nullptr || op->editState == nullptr || op->newFace == nullptr) return;
    DynamicArray<st_GCoreVertex*> ids;
    for (int i = 0; i < points.Length(); ++i) ids.Add(m.WritePnt(points[i]), points.Length());
    int const n = ids.Length();
    // Four points make 4 edges when closed, the last from point 3 back to point (3 + 1) % 4 = 0,
    // and 3 edges when open. Two points make a single edge even when closed, as a second would
    // only double the first. With no points the count is -1 and the loop does not run.
    int const edges = closed && n > 2 ? n : n - 1;
    for (int i = 0; i < edges; ++i) {
        st_GCoreVertex* pair[2] = {ids[i], ids[(i + 1) % n]};
        // An edge is left out when either of its points could not be made; the rest of the chain
        // is still written.
        if (pair[0] != nullptr && pair[1] != nullptr) LwBuild::NewFace(op, nullptr, 2, pair);
    }
}

void CurveConvertToNurbs(LwElements& m, Curs& curs, int n) {
    Curs out;
    CurveConvertEachHostCurve(m, n, [&](Samples const& s, int sketch) {
        CurveConvertAppendInterp(out, s, false, sketch);
    });
    // The second pass takes the polylines among the NURBS curves. Their corners themselves are
    // interpolated, so the division count has no effect on them and they add no points to the
    // display.
    Samples corners;
    for (int i = 0; i < curs.CurCount(); ++i) {
        Cur const* c = curs.m_curs[i];
        if (c == nullptr || c->SegCount() == 0 || !c->IsPolyLine()) continue;
        corners.Reset();
        BaseSegment<double>::ExportChainCp(corners, c->Seg(), c->m_closed);
        CurveConvertAppendInterp(out, corners, c->m_closed, c->m_sketch);
        m.Remove(c->m_srcElem);
    }
    // Both passes gather into one list, which is written once at the end with the points its
    // curves share.
    m.WriteCurs(out.m_curs, out.m_pnts, nullptr);
}

void CurveConvertToHostCurves(LwElements& m, Curs& curs, int n) {
    Samples samples;
    for (int i = 0; i < curs.CurCount(); ++i) {
        Cur const* c = curs.m_curs[i];
        if (c == nullptr || c->SegCount() == 0) continue;
        m.Remove(c->m_srcElem);
        // Sampled as open even when the curve is closed, so the first point is repeated at the end
        // and the host curve returns to its start.
        CurveConvertSample(samples, *c, n, false);
        if (st_GCorePolygon* pol = m.DrawLWCur(samples)) m.drawSketchColor(pol, c->m_sketch);
        CurveConvertShow(samples);
    }
}

void CurveConvertToChains(LwElements& m, Curs& curs, int n) {
    CurveConvertEachHostCurve(
        m, n, [&](Samples const& s, int /*sketch*/) { CurveConvertChain(m, s, false); });
    Samples samples;
    for (int i = 0; i < curs.CurCount(); ++i) {
        Cur const* c = curs.m_curs[i];
        if (c == nullptr || c->SegCount() == 0) continue;
        m.Remove(c->m_srcElem);
        // Here a closed curve leaves out the repeated point, because the chain adds the closing
        // edge itself. Repeating it would give an edge of no length.
        CurveConvertSample(samples, *c, n, c->m_closed);
        CurveConvertChain(m, samples, c->m_closed);
        CurveConvertShow(samples);
    }
}

} // namespace

int Activate_w_CurveConvert(int version, HostGlobalFunc* global, void* local,
                            void* /*serverData*/) {
    return ConvertBegin<st_CurveConvert>(version, global, local, s_curve_convert_tool).result;
}

void DrawCurveToLWCurve(void* inst, st_LWWireDrawAccess* access) {
    st_CurveConvert& d = CurveConvertData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.work);
    for (int i = 0; i < draw_cur_points.Length(); ++i)
        vp.DRAW_PNT(draw_cur_points[i], e_BrushSmall, e_ColTool);
    d.codes.dirty = 0;
}

void EndCurveToLWCurve(void* inst, int keep) {
    draw_cur_points.Reset();
    ConvertCalls<st_CurveConvert>::End(inst, keep);
    // Follows the shared End and leaves no redraw pending.
    CurveConvertData(inst).codes.dirty = 0;
}

char const* BuildCurveToLWCurve(void* inst, st_MeshEditOp* op) {
    st_CurveConvert& d = CurveConvertData(inst);
    // The curve list is made again only after a fresh read; otherwise the one from the last read
    // is used again.
    if (ConvertRead(*d.primary, 0, op)) d.work->m_curs.AllocCurs(*d.primary);
    // Set before the test for an edit, so that points dropped by the next line also vanish from
    // the view when nothing is converted.
    d.codes.dirty = c_server_dirty_all;
    draw_cur_points.Reset();
    if (!ConvertHasEdit(op)) return ServerBuildEnd(d.codes);
    // A stored count is bounded as a typed one is.
    int const n =
        std::clamp(ServerPrimLegInt(CurveConvertLeg::c_divisions, 1), 1, OptLeg::c_nurbs_div_max);
    Curs& curs = d.work->m_curs;
    d.primary->BuildBegin(*lw_wrap.m_obj);
    switch (ServerPrimLegInt(CurveConvertLeg::c_mode, 0)) {
    case 0:
        CurveConvertToNurbs(*d.primary, curs, n);
        break;
    case 1:
        CurveConvertToHostCurves(*d.primary, curs, n);
        break;
    case 2:
        CurveConvertToChains(*d.primary, curs, n);
        break;
    // An unknown stored mode converts nothing and removes nothing.
    default:
        break;
    }
    return ServerBuildEnd(d.codes);
}
