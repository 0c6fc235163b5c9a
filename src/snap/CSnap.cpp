// The engine object, its node, the pre-selection of elements near the event and the near
// tests of curves, polygons and closed volumes. The surface near test is in CSnapSurf.cpp.

#include "snap/CSnap.h"

#include "base/BBtree.h"
#include "base/BRay.h"
#include "base/Line.h"
#include "base/TrEval.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/elem/BaseViewport.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "options/SnapOptions.h"
#include "scene/Scene.h"

#include <cmath>

namespace {

// Perspective pre-selection: the element's bubble lies within the threshold carried to its
// centre.
bool CSnapBubbleNear(BEvent const& event, double pix, BBubble<double> const& b) {
    // In perspective a pixel covers more length the farther away it is, so the threshold is taken
    // at the bubble's own centre. The ray's distance less the radius is the gap to the bubble,
    // negative when the ray passes through it. With a distance of 5, a radius of 4 and a threshold
    // of 1.5, the gap of 1 is within reach.
    double const thresh = event.CalcSnapThreshPersp(pix, b.centre);
    return thresh >= event.EventRay().Dist(b.centre) - b.radius;
}

// Orthographic pre-selection: the box and the event box, both widened by f, overlap in the two
// view-plane coordinates. An empty box is never near.
bool CSnapBoxNear(BBox<double> const& box, Vec3<double> const& e, int axis, double f) {
    if (!box.valid) return false;
    // The two coordinates that span the view plane; depth along the axis plays no part.
    int const cs[2] = {s_xpaxis[axis], s_ypaxis[axis]};
    for (int c : cs) {
        // Both boxes are widened, so the reach is 2f and touching counts as near. For a box from
        // 10 to 20 and f = 1, an event at 8 is near (9 is not above 9) and one at 7.9 is not.
        if (box.min[c] - f > e[c] + f) return false;
        if (e[c] - f - f > box.max[c]) return false;
    }
    return true;
}

bool CSnapIsPersp(BEvent const& event) {
    // Axes 0 to 5 are the orthographic views; a value outside them is taken as perspective.
    int const a = event.PAxis();
    return a < 0 || a > 5;
}

// The polygon pre-test as a parallel-for task: a large polygon set is tested by all hardware
// threads, each on its own part; the parts, in order, keep the list ascending.
class CSnapPolNearTask {
public:
    // Up to this many polygons are tested on the calling thread alone.
    static constexpr int c_serial_max = 19999;

    // The task only borrows the polygons, the event and the result list, so they must outlive the
    // evaluation.
    Container<Pol> const* m_pols;
    BEvent const* m_event;
    double m_pix = 0.0;
    bool m_persp = false;
    int m_axis = 0;
    double m_f = 0.0;
    Vec3<double> m_e;
    DynamicArray<int>* m_result;
    // One list for each worker, so that no two threads add to the same one.
    std::vector<DynamicArray<int>> m_parts;

    int TrItemCnt() const { return m_pols->Length(); }
    int TrThreshold() const { return c_serial_max + 1; }
    void TrPrepare(int workers) { m_parts.assign(size_t(workers), DynamicArray<int>()); }
    void EvalTR(Interval iv) {
        // A negative g_trI marks a run without a worker number, which adds straight to the result.
        DynamicArray<int>& out = g_trI < 0 ? *m_result : m_parts[size_t(g_trI)];
        Container<Pol> const& pp = *m_pols;
        for (int p = iv.start; p < iv.start + iv.count; ++p) {
            Pol const* pol = pp[p];
            if (pol == nullptr) continue;
            bool const near = m_persp ? CSnapBubbleNear(*m_event, m_pix, pol->m_bubble)
                                      : CSnapBoxNear(pol->m_box, m_e, m_axis, m_f);
            if (near) out.Add(p, 64);
        }
    }
    void EndTR() {
        // An undivided run has already filled the result, so only a divided one has parts to join.
        if (g_tr_cnt < 2) return;
        for (DynamicArray<int> const& part : m_parts) m_result->AddArray(part);
    }
};

} // namespace

// ---- The engine's node
// ---------------------------------------------------------------------------

SnapWrap::SnapWrap(Scene* scene, GObj& engine) {
    m_scene = scene;
    m_kind = e_WrapGObj;
    // The node holds a slave reference to the engine and not a plain pointer, and the two
    // accessors below get the object back through it.
    m_engine = *engine.ThisSLC();
}

WrapObj const* SnapWrap::WrapGObjC() const {
    // The cast gives null when the reference holds no object, so callers must test the answer.
    return dynamic_cast<GObj const*>(m_engine.GetObj());
}

WrapObj* SnapWrap::WrapGObjM() {
    return dynamic_cast<GObj*>(m_engine.GetObj());
}

// ---- The engine
// ----------------------------------------------------------------------------------

CSnap::CSnap(Elements& elems, SNAP_OPTIONS& opts, Scene* scene) : Snap(elems), m_res(opts) {
    m_wrap.m_obj = new SnapWrap(scene, *this);
}

CSnap::~CSnap() {
    // Lets go of the node, which refers back to this engine, before the members are destroyed.
    m_wrap.ResetObj();
}

SSlave<Wrap> CSnap::WrapSL() const {
    SSlave<Wrap> out;
    // Without a node the returned reference stays empty.
    if (m_wrap.m_obj != nullptr) out = *m_wrap.m_obj;
    return out;
}

void CSnap::FreeSnapObj() {
    m_res.projPnts.clear();
    m_res.Reset();
    ResetGeom();
}

double CSnap::OrthoThresh(BEvent const& event) const {
    // The snap reach as a length: with 0.01 units a pixel and 8 snap pixels it is 0.08.
    return event.PixSize() * double(m_res.snapOpts.snap_pixels);
}

// ---- Pre-selection
// -------------------------------------------------------------------------------

void CSnap::AllocBH(BEvent const& event, bool curs, bool pols, bool surfs) {
    // The lists work in pairs by position: entry i of m_nearSegs belongs to entry i of m_nearCurs,
    // and entry i of m_nearEdgs to entry i of m_nearSurfs. They are emptied together, so that
    // nothing of an earlier event stays, even for kinds not asked for in this call.
    m_nearCurs.Reset();
    m_nearPols.Reset();
    m_nearSurfs.Reset();
    m_nearSegs.clear();
    m_nearEdgs.clear();
    double const pix = double(m_res.snapOpts.snap_pixels);
    bool const persp = CSnapIsPersp(event);
    int const axis = event.PAxis();
    double const f = OrthoThresh(event);
    Vec3<double> const& e = event.EventPnt();
    // A value outside the axes 0 to 5, used to mark bubbles made for the perspective test.
    e_PAxis const axP = static_cast<e_PAxis>(6);

    if (curs) {
        Container<Cur>& cc = m_curs.m_curs;
        for (int c = 0; c < cc.Length(); ++c) {
            Cur* cur = cc[c];
            if (cur == nullptr) continue;
            bool near;
            if (persp) {
                // The bubble is cached with the axis it was made for, and is remade only when that
                // is another one.
                if (cur->m_bubble.axis != axP) cur->RefreshBubble(axP);
                near = CSnapBubbleNear(event, pix, cur->m_bubble);
            } else {
                near = CSnapBoxNear(cur->m_box, e, axis, f);
            }
            // Segments are looked at only for a curve that is itself near.
            if (!near) continue;
            DynamicArray<int> segs;
            Container<BaseSegment<double>>& ss = cur->SegM();
            for (int s = 0; s < ss.Length(); ++s) {
                BaseSegment<double>* seg = ss[s];
                if (seg == nullptr) continue;
                bool segNear;
                if (persp) {
                    if (seg->m_bubble.axis != axP) seg->m_bubble.SetBox(seg->m_box, axP);
                    segNear = CSnapBubbleNear(event, pix, seg->m_bubble);
                } else {
                    segNear = CSnapBoxNear(seg->m_box, e, axis, f);
                }
                if (segNear) segs.Add(s, 4);
            }
            // The curve is added even if none of its segments is near; both additions must stay
            // together or the positions in the two lists drift apart.
            m_nearCurs.Add(c, 16);
            m_nearSegs.push_back(std::move(segs));
        }
    }

    if (pols) {
        CSnapPolNearTask task;
        task.m_pols = &m_polys.m_pols;
        task.m_event = &event;
        task.m_pix = pix;
        task.m_persp = persp;
        task.m_axis = axis;
        task.m_f = f;
        task.m_e = e;
        task.m_result = &m_nearPols;
        // Fills m_nearPols, which the loop below walks, so the evaluation has to come first.
        TrEvalClass(task, -1);
        // The planar forms are built here, on the calling thread, for the few near ones.
        for (int k = 0; k < m_nearPols.Length(); ++k) {
            // The task skips null polygons, so the indexes listed here can be used without a test.
            Pol* pol = m_polys.m_pols[m_nearPols[k]];
            if (pol->m_pol2d.m_obj == nullptr) pol->Alloc2d();
        }
    }

    if (surfs) {
        Container<Surf>& sc = m_polys.m_surfs;
        for (int s = 0; s < sc.Length(); ++s) {
            Surf* surf = sc[s];
            if (surf == nullptr) continue;
            bool const near = persp ? CSnapBubbleNear(event, pix, surf->BubbleDEFER(axP))
                                    : CSnapBoxNear(surf->Box(), e, axis, f);
            if (!near) continue;
            int const nIh = surf->IhCount();
            // One list for each loop, left empty where no edge is near, so that a loop's number
            // can be used directly as the index. A negative count is taken as none.
            std::vector<DynamicArray<int>> loops(size_t(nIh > 0 ? nIh : 0));
            for (int ih = 0; ih < nIh; ++ih) {
                Container<BaseSegment<double>> const& edges = (*surf)[ih];
                for (int k = 0; k < edges.Length(); ++k) {
                    // Null edges and those that fail IsEdgOuterNotSing are never candidates,
                    // however near they are.
                    if (edges[k] == nullptr || !surf->IsEdgOuterNotSing(ih, k)) continue;
                    bool const edgNear =
                        persp ? CSnapBubbleNear(event, pix, surf->BubbleDEFER(ih, k, axP))
                              : CSnapBoxNear(edges[k]->m_box, e, axis, f);
                    if (edgNear) loops[size_t(ih)].Add(k, 4);
                }
            }
            // As with the curves, a near surface is listed even when none of its edges is, and the
            // two lists grow in step.
            m_nearSurfs.Add(s, 16);
            m_nearEdgs.push_back(std::move(loops));
        }
    }
}

// ---- Curve near test
// -----------------------------------------------------------------------------

bool CSnap::IsCurveNear(BEvent const& event, int i, e_SnapStore ctrl, e_SnapStore curve) {
    // The argument i is a position in the near list made by AllocBH, not a curve's index; AllocBH
    // must therefore have run for this event. The size of both paired lists is checked.
    if (i < 0 || i >= m_nearCurs.Length() || size_t(i) >= m_nearSegs.size()) return false;
    int const c = m_nearCurs[i];
    Cur* cur = m_curs.m_curs[c];
    if (cur == nullptr) return false;
    Container<BaseSegment<double>>& ss = cur->SegM();
    DynamicArray<int> const& near = m_nearSegs[size_t(i)];
    bool const persp = CSnapIsPersp(event);
    int const axis = event.PAxis();
    double const pix = double(m_res.snapOpts.snap_pixels);
    double const f = OrthoThresh(event);
    e_PAxis const axP = static_cast<e_PAxis>(6);
    bool any = false;
    for (int n = 0; n < near.Length(); ++n) {
        int const s = near[n];
        BaseSegment<double>* seg = ss[s];
        if (seg == nullptr) continue;
        // Control points go first: if one of them is within reach, the curve itself is not tried
        // for this segment.
        if (ctrl != e_SnapSkip && seg->Count() > 0) {
            bool hit = false;
            int const cnt = seg->Count();
            int const tp = seg->TpCount();
            for (int k = 0; k < tp; ++k) {
                Vec3<double> const p = seg->PC(k).CalcCp();
                int const r = m_res.AddSnapPoint(event, p, ctrl, nullptr);
                // The answer has three cases: out of reach, another negative value for a point
                // that was reached but has no entry to fill, and an index of the entry that takes
                // the geometry.
                if (r == c_snap_out_of_reach) continue;
                hit = true;
                if (r < 0) continue;
                double t = c_pick_unset<double>;
                // Only the ends of an open segment get a parameter from their control point. With
                // 4 control points, k = 0 takes the start and k = 3 the end, while 1 and 2 keep
                // the unset value, as do all points of a closed segment.
                if (!seg->m_closed) {
                    if (k == 0)
                        t = seg->StartT();
                    else if (k == cnt - 1)
                        t = seg->EndT();
                }
                m_res.SetGeomSnapCur(r, c, s, k, t);
            }
            if (hit) {
                any = true;
                continue;
            }
        }
        if (curve == e_SnapSkip) continue;
        SegCutLeg<double> cut;
        if (persp) {
            // The threshold below is read at the bubble's centre, so the bubble has to be up to
            // date first.
            if (seg->m_bubble.axis != axP) seg->m_bubble.SetBox(seg->m_box, axP);
            seg->IterateRayLeg(cut, event.EventRay(),
                               event.CalcSnapThreshPersp(pix, seg->m_bubble.centre), 0.0);
        } else {
            seg->IteratePntAxis(cut, event.EventPnt(), static_cast<e_PAxis>(axis), f, 0.0);
        }
        // No position means that the search found no point of the segment to offer.
        if (cut.pos.m_obj == nullptr) continue;
        int const r = m_res.AddSnapPoint(event, *cut.pos.m_obj, curve, nullptr);
        if (r == c_snap_out_of_reach) continue;
        any = true;
        // A control index of -1 tells a snap on the curve from one on a control point.
        if (r >= 0) m_res.SetGeomSnapCur(r, c, s, -1, cut.t);
    }
    return any;
}

// ---- Polygon near test
// ---------------------------------------------------------------------------

bool CSnap::IsPolNear(BEvent const& event, int i, e_SnapStore vertex, e_SnapStore edge,
                      e_SnapStore face) {
    // Here too i is a position in the near list. A polygon without points or with fewer than two
    // corners has no edge to test and is never near.
    if (i < 0 || i >= m_nearPols.Length()) return false;
    int const pi = m_nearPols[i];
    Pol* pol = m_polys.m_pols[pi];
    if (pol == nullptr || pol->m_points == nullptr) return false;
    int const n = pol->m_polPnt.Length();
    if (n < 2) return false;
    auto const& pts = pol->m_points->m_pnts;
    auto pos = [&](int j) -> Vec3<double> const& { return pts[pol->m_polPnt[j]].m_pos; };
    bool const persp = CSnapIsPersp(event);

    // Vertices come before edges and edges before the face: the first kind with a point in reach
    // ends the test. Within a kind all candidates are still offered, so that the store can choose
    // among them.
    if (vertex != e_SnapSkip) {
        bool hit = false;
        for (int j = 0; j < n; ++j) {
            int const r = m_res.AddSnapPoint(event, pos(j), vertex, nullptr);
            if (r == c_snap_out_of_reach) continue;
            hit = true;
            if (r >= 0) m_res.SetGeomSnapPol(r, pi, j, c_pick_unset<double>);
        }
        if (hit) return true;
    }

    Vec3<double> const& e = event.EventPnt();
    if (edge != e_SnapSkip) {
        bool hit = false;
        BaseViewport<double> const* vp = event.VptC();
        Vec3<double> const& d = event.EventRay().direction;
        for (int j = 0; j < n; ++j) {
            Vec3<double> const& a = pos(j);
            // The remainder closes the outline: with 4 corners, edge 3 runs from corner 3 back to
            // corner 0.
            Vec3<double> const& b = pos((j + 1) % n);
            Vec3<double> pnt;
            double t = 0.0;
            if (!persp) {
                t = ProjectionPntToEdgAxis(pnt, e, a, b, static_cast<e_PAxis>(event.PAxis()));
            } else {
                // Without a viewport there is no view plane; leaving the loop keeps hit false, and
                // the face is still tried.
                if (vp == nullptr) break;
                Vec3<double> const k = vp->RCSysC().k;
                double const dk = d.Dot(k);
                // A ray parallel to the view plane moves nothing into it.
                if (!(std::fabs(dk) > 1e-12)) break;
                // Slides both ends along the ray's direction into the plane through the event
                // point with normal k. With k = (0, 0, 1), d = (0, 0, -1), e at z = 0 and a at z =
                // 5, the factor is -5 / -1 = 5 and a2 lands at z = 0.
                Vec3<double> const a2 = a + d * ((e - a).Dot(k) / dk);
                Vec3<double> const b2 = b + d * ((e - b).Dot(k) / dk);
                Vec3<double> const w = b2 - a2;
                double const ww = w.Dot(w);
                // The foot of the event point on the slid edge, as a fraction of its length. An
                // edge seen end on has no length and takes its start, which also avoids a division
                // by zero; the clamp keeps the point between the corners.
                t = ww > 0.0 ? (e - a2).Dot(w) / ww : 0.0;
                if (t < 0.0) t = 0.0;
                if (t > 1.0) t = 1.0;
                // Sliding along one direction keeps ratios, so the fraction found in the plane
                // also holds on the edge in space.
                pnt = a + (b - a) * t;
            }
            int const r = m_res.AddSnapPoint(event, pnt, edge, nullptr);
            if (r == c_snap_out_of_reach) continue;
            hit = true;
            if (r >= 0) m_res.SetGeomSnapPol(r, pi, j, t);
        }
        if (hit) return true;
    }

    // Faces are offered in perspective only; an orthographic event ends here with false unless a
    // vertex or an edge was in reach.
    if (face != e_SnapSkip && persp) {
        if (pol->m_pol2d.m_obj == nullptr) pol->Alloc2d();
        Vec3<double> hitPnt;
        if (pol->IntersectPolygonAxis(hitPnt, e, event.EventRay().direction, 1e-10)) {
            int const r = m_res.AddSnapPoint(event, hitPnt, face, nullptr);
            if (r >= 0) m_res.SetGeomSnapPol(r, pi, hitPnt);
            // Being in reach is enough for a hit, even when the store gave no entry to fill.
            if (r != c_snap_out_of_reach) return true;
        }
    }
    return false;
}

// ---- Volume near test
// ----------------------------------------------------------------------------

bool CSnap::IsVolObjNear(BEvent const& event) {
    double const f = OrthoThresh(event);
    bool const persp = CSnapIsPersp(event);
    BaseViewport<double> const* vp = event.VptC();
    // The perspective search below starts from the camera's origin, which only a viewport can
    // give.
    if (persp && vp == nullptr) return false;
    BRay<double> const& ray = event.EventRay();
    Vec3<double> const& e = event.EventPnt();
    int const axis = event.PAxis();
    // Has to run before the loop, which reads the objects, their trees and the volume test from
    // m_volumes.
    m_volumes.CalculateVolumes_bool();
    bool any = false;
    DynamicArray<int> near;
    for (int o = 0; o < m_volumes.objects.Length(); ++o) {
        // Only objects that pass the volume test take part, and the tree list may be shorter than
        // the object list.
        if (!m_volumes.IsObjVolume(o) || o >= m_volumes.trees.Length()) continue;
        CutEdgLeg* obj = m_volumes.objects[o];
        BBtree<Pol>* tree = m_volumes.trees[o];
        if (obj == nullptr || tree == nullptr) continue;
        // One list serves all objects, so it is emptied before each search.
        near.Reset();
        if (persp)
            tree->CalculatePerspectiveEvent(near, ray, vp->CamRay().origin, f);
        else
            tree->CalculateOrthoEvent(near, ray, axis, f);
        for (int q = 0; q < near.Length(); ++q) {
            int const pi = near[q];
            // The index comes from the tree and counts within this object's own polygons, not
            // those of m_polys.
            if (pi < 0 || pi >= obj->m_pols.Length()) continue;
            Pol* pol = obj->m_pols[pi];
            if (pol == nullptr || pol->m_points == nullptr) continue;
            if (persp) {
                // AllocBH prepares only the near polygons of m_polys, so the planar form of a
                // volume's polygon is made here when needed.
                if (pol->m_pol2d.m_obj == nullptr) pol->Alloc2d();
                Vec3<double> hit;
                if (!pol->IntersectPolygonAxis(hit, ray.origin, ray.direction, f)) continue;
                int const r = m_res.AddSnapPoint(event, hit, e_SnapStoreIt, nullptr);
                // Stricter than the polygon test: a point counts only when it got an entry and
                // SetGeomSnapObj accepted the geometry. The object's number goes along, since the
                // polygon's index means nothing without it.
                if (r >= 0 && m_res.SetGeomSnapObj(r, pi, hit, o)) any = true;
                continue;
            }
            int const n = pol->m_polPnt.Length();
            auto const& pts = pol->m_points->m_pnts;
            // In orthographic views the outline edges are offered instead of the face; the test of
            // n inside the condition skips polygons with fewer than two corners.
            for (int j = 0; j < n && n >= 2; ++j) {
                Vec3<double> const& a = pts[pol->m_polPnt[j]].m_pos;
                Vec3<double> const& b = pts[pol->m_polPnt[(j + 1) % n]].m_pos;
                Vec3<double> pnt;
                double const t = ProjectionPntToEdgAxis(pnt, e, a, b, static_cast<e_PAxis>(axis));
                int const r = m_res.AddSnapPoint(event, pnt, e_SnapStoreIt, nullptr);
                if (r >= 0 && m_res.SetGeomSnapObj(r, pi, j, t, o)) any = true;
            }
        }
    }
    return any;
}
