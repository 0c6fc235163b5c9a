// The grid, ruler, projection and constraint snaps of the snap result.

#include "geom/elem/GeomPick.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "mesh/polys/BEvent.h"
#include "objbase/GObj.h"
#include "options/SnapOptions.h"
#include "scene/Constr.h"
#include "scene/Ucs.h"
#include "snap/SnapGrid.h"
#include "snap/SnapRes.h"

#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/Line.h"

#include <cmath>
#include <limits>

namespace {

// The frame in which projection rays run when there is no work plane: i = +X, j = +Z, k = +Y.
CSys<double> const s_snap_ground_frame{Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1),
                                       Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 0)};

// The foot of p on the infinite line of a ray.
Vec3<double> SnapResGridFoot(BRay<double> const& ray, Vec3<double> const& p) {
    // The value from ProjPntToLineNorm is a multiple of the direction, so it may be negative or
    // beyond the drawn part; the foot is not clamped to the ray's origin.
    return ray.origin + ray.direction * ProjPntToLineNorm(p, ray.origin, ray.direction);
}

// The piece of a ray's line from the foot of c minus r to the foot of c plus r.
void SnapResGridPiece(Vec3<double>& a, Vec3<double>& b, BRay<double> const& line,
                      Vec3<double> const& c, double r) {
    // The unit direction makes r a world length. For the X axis as line, c = (3, 4, 0) and r = 2,
    // the foot is (3, 0, 0) and the piece runs from (1, 0, 0) to (5, 0, 0).
    Vec3<double> const d = line.direction.Unit();
    Vec3<double> const f = SnapResGridFoot(BRay<double>(line.origin, d), c);
    a = f - d * r;
    b = f + d * r;
}

// The nearest of the points to p (3-D distance, the first on ties); false for none.
bool SnapResGridNearest(Vec3<double>& out, DynamicArray<Vec3<double>> const& pts,
                        Vec3<double> const& p) {
    int best = -1;
    double bestD = 0.0;
    for (int k = 0; k < pts.Length(); ++k) {
        double const d = pts[k].DistSq(p);
        // The index test accepts the first point whatever its distance; the strict comparison then
        // keeps the earlier point on a tie.
        if (best < 0 || d < bestD) {
            best = k;
            bestD = d;
        }
    }
    // An empty list leaves out untouched, so callers must look at the result before using it.
    if (best < 0) return false;
    out = pts[best];
    return true;
}

} // namespace

// Null means no work plane. CutAxis and CalculateProjRays then fall back to the ground frame,
// while the grid code dereferences the result only after IsGridOn has shown that ucs is set.
CSys<double> const* SnapRes::WorkFrame() const {
    return ucs != nullptr ? &ucs->m_cs : nullptr;
}

int SnapRes::CutAxis(BEvent const& event) const {
    CSys<double> const* cs = WorkFrame();
    return SnapGrid::CutAxis(event.PAxis(), cs != nullptr ? cs->k : s_snap_ground_frame.k);
}

// A true result guarantees that ucs is not null, which the callers rely on when they write
// *WorkFrame().
bool SnapRes::IsGridOn() const {
    return onWorkplane && ucs != nullptr && snapOpts.snap_grid_mode == 2 &&
           SnapGrid::IsStep(snapOpts.snap_grid_value);
}

void SnapRes::InitializeWorkplane(BEvent const& event, Ucs const* workUcs, bool isOnWorkplane,
                                  Constr const* constraint) {
    // The plane must be stored before CalcRay below, because WorkFrame reads it from this member.
    ucs = workUcs;
    onWorkplane = isOnWorkplane;
    constr = constraint;
    // Both go before the early return, so an event without a constraint cannot keep the previous
    // one's pivot or ray.
    pivot.reset();
    constrRay.reset();
    if (constr == nullptr) return;
    if (constr->IsPivot()) pivot = std::make_unique<Vec3<double>>(constr->Pivot());
    // A placeholder for CalcRay to fill; it becomes constrRay only when the call succeeds, so a
    // null constrRay means there is no ray to follow.
    BRay<double> ray(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0));
    if (constr->CalcRay(ray, event.EventRay(), event.IsCtrl(), WorkFrame()))
        constrRay = std::make_unique<BRay<double>>(ray);
}

bool SnapRes::CalculateGridEvent(Vec3<double>& p) const {
    CSys<double> const* cs = WorkFrame();
    if (cs == nullptr) return false;
    p = SnapGrid::GridNode(*cs, p, snapOpts.snap_grid_value);
    return true;
}

void SnapRes::CalculateProjRays(BEvent const& event, GObj const& obj) {
    // Clearing comes before the option test, so switching snapping or projection off also removes
    // the rays of the last event.
    projRays.clear();
    if (snapOpts.snap == 0 || snapOpts.snap_proj == 0) return;
    CSys<double> const* cs = WorkFrame();
    CSys<double> const& frame = cs != nullptr ? *cs : s_snap_ground_frame;
    int const axis = event.PAxis();
    std::vector<std::unique_ptr<ProjRay<double>>> rays;
    DynamicArray<Vec3<double>> dirs;
    for (auto const& pp : projPnts) {
        if (pp == nullptr) continue;
        Vec3<double> const& p = pp->pos;
        // Axis rays need only a position, so a projection point without a pick still gets these
        // two; tangent and perpendicular rays need the geometry behind the pick.
        if (snapOpts.snap_proj_ortho != 0) {
            rays.push_back(std::make_unique<ProjRay<double>>(BRay<double>(p, frame.i), 2));
            rays.push_back(std::make_unique<ProjRay<double>>(BRay<double>(p, frame.j), 2));
        }
        if ((snapOpts.snap_proj_tan != 0 || snapOpts.snap_proj_perp != 0) && pp->pick != nullptr) {
            dirs.Reset();
            SnapGrid::PickDirections(dirs, obj, *pp->pick, p, axis);
            if (snapOpts.snap_proj_tan != 0)
                for (int k = 0; k < dirs.Length(); ++k)
                    rays.push_back(std::make_unique<ProjRay<double>>(BRay<double>(p, dirs[k]), 0));
            if (snapOpts.snap_proj_perp != 0)
                for (int k = 0; k < dirs.Length(); ++k) {
                    // Crossing with the plane normal turns the tangent a quarter turn within the
                    // plane: in the ground frame (1, 0, 0) x (0, 1, 0) gives (0, 0, 1).
                    Vec3<double> d = dirs[k].Cross(frame.k);
                    // The cross product is shorter than its inputs when the tangent leans out of
                    // the plane, so its length is restored to one.
                    d.Normalize();
                    rays.push_back(std::make_unique<ProjRay<double>>(BRay<double>(p, d), 1));
                }
        }
    }
    Vec3<double> const& e = event.EventPnt();
    for (auto& ray : rays) {
        // The ray is judged by its point closest to the event point. The test mode asks
        // AddSnapPoint about reach without adding a candidate.
        int const r = AddSnapPoint(event, SnapResGridFoot(*ray, e), e_SnapTest, nullptr);
        // Both a candidate index and c_snap_not_stored mean within reach; only c_snap_out_of_reach
        // drops the ray.
        if (r >= 0 || r == c_snap_not_stored) projRays.push_back(std::move(ray));
    }
}

// Tries the crossing of the picked element with the constraint first, then the grid. The infinite
// lines are cut down to pieces just large enough to span the element, and the crossing nearest the
// candidate wins.
bool SnapRes::SetNearConstGridSnap(GObj const& obj, BEvent const& event) {
    SnapPnt* b = CandM(best);
    bool const grid = IsGridOn();
    if (b == nullptr || !onWorkplane || (constrRay == nullptr && !grid)) return false;
    int const pAxis = event.PAxis();
    int const axis = CutAxis(event);
    double const tol = event.ViewThresh();

    std::vector<std::unique_ptr<BaseSegment<double>>> segs;
    // Without a pick the list stays empty, and the pieces are centred on the candidate itself.
    if (b->pick != nullptr) SnapGrid::PickElementSegments(segs, obj, *b->pick);
    Vec3<double> c = b->pos;
    double r = 0.0;
    if (!segs.empty()) {
        BBox<double> box;
        bool first = true;
        DynamicArray<Vec3<double>> pts;
        for (auto const& s : segs) {
            pts.Reset();
            s->CalcSpanDivPoints(pts, 4, false);
            for (int k = 0; k < pts.Length(); ++k) {
                // The first sample sets both corners, so the box never includes whatever it held
                // before.
                if (first)
                    box.Set2Pnt(pts[k], pts[k]);
                else
                    box.AddPnt(pts[k]);
                first = false;
            }
        }
        BBubble<double> bubble;
        bubble.SetBox(box, IsOrthoPAxis(pAxis) ? static_cast<e_PAxis>(pAxis) : e_PAxisNone);
        c = bubble.centre;
        r = bubble.radius;
    }
    // The pieces must reach past the cursor even when the element is a single point.
    r = std::max(r, Reach(event));

    // onSeg collects the crossings as points of the element being cut, onLine as points of the
    // cutting line. The choice of list decides which of the two the candidate ends up on.
    DynamicArray<Vec3<double>> onSeg;
    DynamicArray<Vec3<double>> onLine;
    Vec3<double> win;
    bool found = false;
    Vec3<double> ca;
    Vec3<double> cb;
    if (constrRay != nullptr) {
        SnapResGridPiece(ca, cb, *constrRay, c, r);
        for (auto const& s : segs) SnapGrid::CutLineSeg(onSeg, onLine, ca, cb, *s, axis, tol);
        // The point on the constraint, where the element crosses it.
        found = SnapResGridNearest(win, onLine, b->pos);
    }
    // The grid is a fallback here: a crossing of element and constraint wins over it.
    if (!found && grid) {
        CSys<double> const& cs = *WorkFrame();
        // The node comes from the event point, not from the candidate, so the grid lines follow
        // the cursor.
        Vec3<double> const g = SnapGrid::GridNode(cs, event.EventPnt(), snapOpts.snap_grid_value);
        Vec3<double> ia;
        Vec3<double> ib;
        Vec3<double> ja;
        Vec3<double> jb;
        SnapResGridPiece(ia, ib, BRay<double>(g, cs.i), c, r);
        SnapResGridPiece(ja, jb, BRay<double>(g, cs.j), c, r);
        // The constraint cut may have left points in onSeg, which would otherwise compete with the
        // grid crossings.
        onSeg.Reset();
        onLine.Reset();
        GeomPick<double> const* pick = b->pick.get();
        bool const onEdge =
            pick != nullptr && (pick->IsCurSegT() || pick->IsPolEdgT() || pick->IsSurfEdgT());
        if (constrRay != nullptr) {
            // The constraint piece takes the element's place as the thing being cut, so the points
            // in onSeg lie on the constraint.
            LineSegment<double> const piece(ca, cb);
            SnapGrid::CutLineSeg(onSeg, onLine, ia, ib, piece, axis, tol);
            SnapGrid::CutLineSeg(onSeg, onLine, ja, jb, piece, axis, tol);
            found = SnapResGridNearest(win, onSeg, b->pos);
        } else if (segs.empty() || !onEdge) {
            // With no edge to stay on, the candidate goes straight to the grid node.
            win = g;
            found = true;
        } else {
            for (auto const& s : segs) {
                SnapGrid::CutLineSeg(onSeg, onLine, ia, ib, *s, axis, tol);
                SnapGrid::CutLineSeg(onSeg, onLine, ja, jb, *s, axis, tol);
            }
            found = SnapResGridNearest(win, onSeg, b->pos);
        }
    }
    if (!found) return false;
    SnapGrid::MovePos(b->pos, win, pAxis);
    return true;
}

void SnapRes::SetNearRulerSnap(GObj const& obj, BEvent const& event) {
    SnapPnt const* b = CandM(best);
    if (b == nullptr) return;
    // A copy is needed because the loop also moves the best candidate, and later candidates must
    // still compare with where it was.
    Vec3<double> const bestPos = b->pos;
    int const pAxis = event.PAxis();
    int const mode = snapOpts.snap_ruler_mode;
    for (auto& cand : cands) {
        if (cand == nullptr || cand->pick == nullptr) continue;
        GeomPick<double>& pick = *cand->pick;
        if (!pick.IsEdgT()) continue;
        std::unique_ptr<BaseSegment<double>> seg = SnapGrid::PickSegment(obj, pick);
        if (seg == nullptr) continue;
        double const t = pick.EdgT();
        double nt = t;
        if (mode == 0) {
            if (!SnapGrid::IsStep(snapOpts.snap_ruler_abs)) continue;
            Vec3<double> s0;
            Vec3<double> s1;
            seg->CalcPnt(s0, seg->StartT());
            seg->CalcPnt(s1, seg->EndT());
            bool fromEnd = false;
            // An end that already coincides with the ruler origin in this view stays the zero
            // point, so the measurement does not jump to the other end as the cursor passes the
            // middle.
            if (SnapGrid::IsSameInView(s0, rulerOrigin, pAxis)) {
                fromEnd = false;
            } else if (SnapGrid::IsSameInView(s1, rulerOrigin, pAxis)) {
                fromEnd = true;
            } else {
                // Otherwise the end nearer the best candidate is taken, the far end of the segment
                // on a tie: distances 3 to s0 and 5 to s1 compare 25 <= 9, so the start is used.
                fromEnd = s1.DistSq(bestPos) <= s0.DistSq(bestPos);
                // The new origin is kept in the member, so the remaining candidates in this loop
                // and later calls measure from it.
                rulerOrigin = fromEnd ? s1 : s0;
            }
            nt = SnapGrid::RulerAbsT(*seg, t, fromEnd, snapOpts.snap_ruler_abs);
        } else if (mode == 1) {
            int const n = snapOpts.snap_ruler_rel;
            // A division count below 1 leaves the candidate unmoved and without the ruler flag.
            if (n < 1) continue;
            nt = pick.IsPolPick() ? SnapGrid::RulerRelEdgeT(t, n)
                                  : SnapGrid::RulerRelSegT(*seg, t, n);
        } else {
            continue;
        }
        Vec3<double> np;
        seg->CalcPnt(np, nt);
        // The pick's parameter moves together with the position, so both keep naming the same spot
        // on the edge.
        pick.SetEdgT(nt);
        SnapGrid::MovePos(cand->pos, np, pAxis);
        cand->flags |= f_SnapPntRuler;
    }
}

bool SnapRes::SetProjRulerSnap(BRay<double> const& ray, BEvent const& event) {
    // Only the absolute ruler, mode 0, applies along a projection ray, which has no two ends to
    // divide.
    if (snapOpts.snap == 0 || snapOpts.snap_ruler == 0 || snapOpts.snap_ruler_mode != 0)
        return false;
    SnapPnt* b = CandM(best);
    if (b == nullptr) return false;
    Vec3<double> np;
    if (!SnapGrid::ProjRulerPos(np, ray, b->pos, event.PAxis(), snapOpts.snap_ruler_abs))
        return false;
    b->flags |= f_SnapPntRuler;
    b->pos = np;
    return true;
}

bool SnapRes::SetProjConstGridSnap(BRay<double> const& ray, BEvent const& event) {
    SnapPnt* b = CandM(best);
    bool const grid = IsGridOn();
    if (b == nullptr || !onWorkplane || (constrRay == nullptr && !grid)) return false;
    int const axis = CutAxis(event);
    // A constraint ray decides alone: if it does not cross the projection ray, the call fails
    // without trying the grid.
    if (constrRay != nullptr) {
        Vec3<double> p;
        if (!SnapGrid::CrossLines(p, *constrRay, ray, axis, SnapGrid::c_parallel_eps)) return false;
        b->pos = p;
        return true;
    }
    // Reaching this point without a constraint ray means the grid is on, so the frame exists.
    CSys<double> const& cs = *WorkFrame();
    Vec3<double> const& e = event.EventPnt();
    Vec3<double> const g = SnapGrid::GridNode(cs, e, snapOpts.snap_grid_value);
    Vec3<double> p;
    if (!SnapGrid::ProjGridPos(p, ray, g, cs, e, axis)) return false;
    SnapGrid::MovePos(b->pos, p, event.PAxis());
    return true;
}

void SnapRes::CalculateConstraintEvent(BEvent& event) const {
    if (constrRay == nullptr) return;
    // The point on the constraint is found first, because the grid step takes it as its starting
    // point.
    Vec3<double> p = SnapGrid::ConstraintPoint(*constrRay, event.EventRay(), event.EventPnt());
    if (IsGridOn())
        p = SnapGrid::ConstraintGridPoint(*constrRay, p, *WorkFrame(), snapOpts.snap_grid_value,
                                          CutAxis(event));
    // The event itself is changed, so code that reads its point afterwards works from the
    // constrained position.
    event.SetEventPnt(p);
}
