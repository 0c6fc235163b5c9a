// The feedback drawing of the snap result: projection points, the constraint ray, ruler
// marks, the snapped point with its comment and the projection rays that produced it.

#include "geom/elem/GeomPick.h"
#include "geom/segment/BaseSegment.h"
#include "objbase/GObj.h"
#include "options/SnapOptions.h"
#include "scene/Viewport.h"
#include "snap/SnapGrid.h"
#include "snap/SnapRes.h"

#include <cmath>

namespace {

// The texts of the projection ray kinds.
char const* const s_snap_ray_kind[3] = {"tan", "perp", "ortho"};

// Compares each coordinate by itself, so the tolerance is a box and not a sphere: with tol 1 an
// offset of (1, 1, 1) still counts as near.
bool SnapDrawNear(Vec3<double> const& a, Vec3<double> const& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol &&
           std::fabs(a.z - b.z) <= tol;
}

} // namespace

// Projection points and the constraint ray are drawn even when nothing was snapped; everything
// after them needs a best point.
void SnapRes::Draw(Viewport& vp, GObj const& obj) const {
    e_Col const col = e_ColTool;
    if (snapOpts.snap != 0 && snapOpts.snap_proj != 0)
        for (auto const& p : projPnts)
            if (p != nullptr) vp.DRAW_CROSS(p->pos, 4, vp.RCSysC(), col);
    if (constrRay != nullptr)
        vp.DRAW_HAXIS(constrRay->origin, constrRay->origin + constrRay->direction.Unit(), col);
    SnapPnt const* b = Best();
    if (b == nullptr) return;
    if (IsGeomRulerSnap()) DrawRuler(vp, obj, *b);
    vp.DRAW_TEXT_UP(b->pos, 10, comment, col);
    vp.DRAW_PNT(b->pos, e_BrushDot, col);
    // The snapped point lists the rays that produced it by index into projRays; an index without a
    // ray is skipped.
    for (int k = 0; k < b->idx.Length(); ++k) {
        int const i = b->idx[k];
        if (i < 0 || i >= int(projRays.size()) || projRays[i] == nullptr) continue;
        ProjRay<double> const& ray = *projRays[i];
        vp.DRAW_AXIS(ray.origin, ray.origin + ray.direction, e_ColHelper);
        vp.DRAW_CROSS(ray.origin, 8, vp.RCSysC(), col);
        // Only kinds 0 to 2 have a text; the test keeps other values from reading past the table.
        if (ray.kind >= 0 && ray.kind <= 2)
            vp.DRAW_TEXT_UP(ray.origin, 10, s_snap_ray_kind[ray.kind], col);
    }
}

// Mode 1 marks the equal divisions of the picked segment, mode 0 shows the length from the ruler
// origin to the snapped point. The segment is a private copy that is freed on return.
void SnapRes::DrawRuler(Viewport& vp, GObj const& obj, SnapPnt const& b) const {
    e_Col const col = e_ColTool;
    if (b.pick == nullptr) return;
    GeomPick<double> const& pick = *b.pick;
    std::unique_ptr<BaseSegment<double>> seg = SnapGrid::PickSegment(obj, pick);
    if (seg == nullptr) return;
    if (snapOpts.snap_ruler_mode == 1) {
        int const n = snapOpts.snap_ruler_rel;
        if (n < 1) return;
        double const len = seg->CalcLength();
        // Both ends are included, so n = 4 draws 5 marks. Polygon edges are divided by parameter,
        // other segments by length.
        for (int k = 0; k <= n; ++k) {
            double const t = pick.IsPolPick()
                                 ? seg->StartT() + (seg->EndT() - seg->StartT()) * k / n
                                 : seg->CalcLengthT(len * k / n);
            Vec3<double> p;
            seg->CalcPnt(p, t);
            vp.DRAW_PNT(p, e_BrushDot, col);
        }
        return;
    }
    if (snapOpts.snap_ruler_mode != 0 || !pick.IsEdgT()) return;
    double const t = pick.EdgT();
    double const t0 = seg->StartT();
    double const t1 = seg->EndT();
    // The cut gives two pieces only strictly inside the segment.
    if (!(t > t0 && t < t1)) return;
    Vec3<double> s0;
    Vec3<double> s1;
    seg->CalcPnt(s0, t0);
    seg->CalcPnt(s1, t1);
    double const tol = vp.Thresh();
    double const len = seg->CalcLength();
    double const at = seg->CalcLength(t);
    double from = 0.0;
    double to = 0.0;
    // The ruler origin must be an end of this segment. On a segment 10 long, snapped at length 3,
    // an origin at the start shows 3 and one at the end shows 10 - 3 = 7. If both ends match, the
    // start is taken.
    if (SnapDrawNear(s0, rulerOrigin, tol)) {
        vp.DRAW_NSEG(*seg, t0, t, col);
        from = 0.0;
        to = at;
    } else if (SnapDrawNear(s1, rulerOrigin, tol)) {
        vp.DRAW_NSEG(*seg, t, t1, col);
        from = at;
        to = len;
    } else {
        return;
    }
    // The label sits halfway by length, not by parameter: for the piece from 3 to 10 that is
    // length 6.5.
    Vec3<double> mid;
    seg->CalcPnt(mid, seg->CalcLengthT(0.5 * (from + to)));
    vp.DRAW_DISTANCE(mid, to - from);
}
