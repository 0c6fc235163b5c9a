// Rail frames and the profile sweep.

#include "objects/prim/CRail.h"

#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/prim/PrimBuild.h"

#include <cmath>
#include <numbers>

namespace {

// One degree: turns below it count as straight, axes within it as parallel.
constexpr double c_railDeg = std::numbers::pi / 180;

// The vectors that settle how the profile stands: up is what j should lean towards, and cross
// takes its place on a straight rail that runs along up itself.
struct RailRef {
    Vec3<double> up, cross;
    int upAxis; // the coordinate the planar flag flattens
};

bool RailReference(e_PAxis axis, RailRef& r) {
    switch (axis) {
    case e_PAxisPosX:
        r = {{1, 0, 0}, {0, 0, 1}, 0};
        return true;
    case e_PAxisPosY:
        r = {{0, 1, 0}, {1, 0, 0}, 1};
        return true;
    case e_PAxisPosZ:
        r = {{0, 0, 1}, {-1, 0, 0}, 2};
        return true;
    case e_PAxisNegX:
        r = {{-1, 0, 0}, {0, 0, -1}, 0};
        return true;
    case e_PAxisNegY:
        r = {{0, -1, 0}, {1, 0, 0}, 1};
        return true;
    case e_PAxisNegZ:
        r = {{0, 0, -1}, {1, 0, 0}, 2};
        return true;
    default:
        // A value outside the six axes still sets upAxis to 2, so the flattening in AllocCoordSys
        // has a valid coordinate to clear even though no axes can be seeded.
        r = {{0, 0, 0}, {0, 0, 0}, 2};
        return false;
    }
}

Vec3<double> RailTan(BaseSegment<double> const& seg, double t) {
    Vec3<double> out(0, 0, 0);
    seg.CalcTan(out, t);
    return out.Unit();
}

// A zero i marks a frame that has no axes yet. AllocCoordSys zeroes i and j for this reason, and
// the carry passes rely on it.
bool RailHasAxes(CSys<double> const& f) {
    return f.i.LengthSq() > 0;
}

// Carries the axes of from onto to: to keeps its origin and is re-aimed to first, then to its
// own former k. A turn within the aligning's tolerance is still made, by the least rotation:
// a rail divided finely turns by less at each corner, and a ring left square to the corner
// before lags more at each, until the profile's side runs back along a short piece and the
// sweep folds.
void RailCarry(CSys<double> const& from, CSys<double>& to, Vec3<double> const& first) {
    // Saved first, because the aligning works on to.k and the frame must finish with exactly this
    // direction.
    Vec3<double> const k = to.k;
    to.i = from.i;
    to.j = from.j;
    to.k = from.k;
    to.AlignK_upJ_LEG(first, c_railDeg);
    to.AlignK_upJ_LEG(k, c_railDeg);
    // Takes out what is left of j along k, so the ring is truly square to its corner. If less than
    // half of the squared length remains, j has swung more than 45 degrees off, and the result of
    // the aligning is kept as it is.
    Vec3<double> const j = to.j - k * to.j.Dot(k);
    if (!(j.LengthSq() > 0.5)) return;
    to.j = j.Unit();
    // The order k x j gives a right-handed frame here because AllocCoordSys has reversed k for the
    // carrying. With j = (0,1,0) and a reversed k = (0,0,-1), i becomes (1,0,0), and i x j is the
    // forward k once the sign is restored.
    to.i = k.Cross(to.j).Unit();
    to.k = k;
}

// Linear sizes and angles over the rail points a .. b (indexes taken modulo n).
void RailSpan(DynamicArray<Vec2<double>>& dims, DynamicArray<double>& angles, int a, int b, int n) {
    // Neighbouring points have nothing between them to fill.
    int const len = b - a + 1;
    if (len <= 2) return;
    Vec2<double> const d0 = dims[a % n], d1 = dims[b % n];
    double const a0 = angles[a % n], a1 = angles[b % n];
    for (int p = a + 1; p < b; ++p) {
        // The share goes by the number of points, not by length along the rail. With n = 4, a = 3
        // and b = 5, the one point filled is p = 4, stored at index 0 with t = 0.5.
        double const t = static_cast<double>(p - a) / (b - a);
        dims[p % n] = Vec2<double>(d0.x + (d1.x - d0.x) * t, d0.y + (d1.y - d0.y) * t);
        angles[p % n] = a0 + (a1 - a0) * t;
    }
}

// Signed area by the shoelace sum, positive for a counter-clockwise profile: the unit square from
// (0,0) through (1,0) gives 1. The last point is joined to the first even if the profile is swept
// open, so such a profile has a winding too.
double RailProfileArea(VectorArray<Vec2<double>, double> const& pts) {
    double a = 0;
    int const m = pts.Length();
    for (int k = 0; k < m; ++k) {
        Vec2<double> const& p = pts[k];
        Vec2<double> const& q = pts[(k + 1) % m];
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2;
}

} // namespace

void CRail::AllocCoordSys(Cur const& rail, e_PAxis axis, bool planar) {
    closed = rail.m_closed ? 1 : 0;
    Container<BaseSegment<double>> const& segs = rail.Seg();
    int const nSeg = rail.SegCount();
    int const n = closed ? nSeg : nSeg + 1;
    frames.ReAlloc(n < 0 ? 0 : n);
    mitres.ReAlloc(n < 0 ? 0 : n);
    if (nSeg <= 0) return;
    RailRef ref;
    bool const hasRef = RailReference(axis, ref);
    DynamicArray<Vec3<double>> outs(n), ins(n);
    // Drops the tangent into the plane across the up axis and makes it a unit vector again.
    // Without planar the tangents pass through unchanged.
    auto flatten = [&](Vec3<double>& v) {
        if (!planar) return;
        v[ref.upAxis] = 0;
        v = v.Unit();
    };
    for (int s = 0; s < nSeg; ++s) {
        BaseSegment<double> const& seg = *segs[s];
        CSys<double>& f = frames[s];
        seg.CalcPnt(f.origin, seg.StartT());
        Vec3<double> out = RailTan(seg, seg.StartT());
        // The first point of an open rail has no incoming segment. Taking in equal to out makes it
        // count as straight, which gives it a zero mitre.
        Vec3<double> in = out;
        if (s > 0 || closed) {
            BaseSegment<double> const& prev = *segs[(s - 1 + nSeg) % nSeg];
            in = RailTan(prev, prev.EndT());
        }
        flatten(out);
        flatten(in);
        outs[s] = out;
        ins[s] = in;
        f.k = (out + in).Unit();
        // The angle between the two legs of the corner, so pi means straight on. For in = (1,0,0)
        // and out = (0,1,0) it is 90 degrees, and the mitre is (-1,1,0) made unit and lengthened
        // by 1 / sin 45, about 1.414. On a straight run out - in has no usable direction, hence
        // the zero vector.
        double const theta = out.Angle(in * -1.0);
        if (theta > std::numbers::pi - c_railDeg && theta < std::numbers::pi + c_railDeg)
            mitres[s] = Vec3<double>(0, 0, 0);
        else
            mitres[s] = (out - in).Unit() / std::sin(theta / 2);
    }
    if (!closed) {
        BaseSegment<double> const& last = *segs[nSeg - 1];
        CSys<double>& f = frames[n - 1];
        last.CalcPnt(f.origin, last.EndT());
        BRay<double> end;
        rail.CalcEndTan(end);
        // This direction does not go through flatten; in the planar case the loop below squares k
        // against U instead.
        f.k = end.direction.Unit();
        mitres[n - 1] = Vec3<double>(0, 0, 0);
        outs[n - 1] = ins[n - 1] = f.k;
    }
    if (n < 2) return;
    for (int p = 0; p < n; ++p) frames[p].i = frames[p].j = Vec3<double>(0, 0, 0);
    // With i and j left at zero, ExtrudeShapePnts would put each ring's points onto the rail point
    // itself.
    if (!hasRef) return;
    Vec3<double> const& U = ref.up;
    if (planar) {
        for (int p = 0; p < n; ++p) {
            CSys<double>& f = frames[p];
            // Too close to U, the cross product has no steady direction. Such a frame stays
            // without axes and is filled from a neighbour by the carry passes.
            if (!(f.k.Angle(U) > c_railDeg)) continue;
            f.j = U;
            f.i = f.j.Cross(f.k).Unit();
            f.k = f.i.Cross(f.j).Unit();
        }
    } else {
        // The seed: the corner whose turn axis lies nearest the up vector, else frame 0.
        int best = -1;
        double bestAngle = std::numbers::pi;
        Vec3<double> bestC(0, 0, 0);
        for (int p = 0; p < n; ++p) {
            // The axis of a turn this slight would be mostly rounding noise, so it can't serve as
            // the seed.
            if (!(ins[p].Angle(outs[p]) > c_railDeg)) continue;
            Vec3<double> c = outs[p].Cross(ins[p]).Unit();
            // The sign of a turn axis depends on whether the rail bends left or right. Flipping it
            // towards U lets both bends compete alike: in = (1,0,0), out = (0,1,0) gives (0,0,-1),
            // which for U = +Z becomes (0,0,1) at angle 0.
            if (Vec3<double>::AngleCos(c, U) < 0) c = c * -1.0;
            double const a = c.Angle(U);
            if (a >= 0 && a < bestAngle) {
                bestAngle = a;
                best = p;
                bestC = c;
            }
        }
        if (best >= 0) {
            CSys<double>& f = frames[best];
            // k is the bisector and lies in the plane of the turn, so j comes out along the turn
            // axis and i lies in that plane.
            f.i = bestC.Cross(f.k).Unit();
            f.j = f.k.Cross(f.i).Unit();
        } else {
            CSys<double>& f = frames[0];
            double const a = f.k.Angle(U);
            bool const alongUp = a <= c_railDeg || a >= std::numbers::pi - c_railDeg;
            // A straight rail along U takes the cross reference instead. For axis +Y and k =
            // (0,1,0), cross is (1,0,0), so i = (0,0,1) and j = (1,0,0).
            f.i = (alongUp ? ref.cross : U).Cross(f.k).Unit();
            f.j = f.k.Cross(f.i).Unit();
        }
    }
    // The carrying is done with k reversed, which is why the directions handed to RailCarry are
    // negated too. The loop at the end restores k; these three steps must stay together.
    for (int p = 0; p < n; ++p) frames[p].k = frames[p].k * -1.0;
    for (int p = 0; p + 1 < n; ++p) {
        CSys<double>& a = frames[p];
        CSys<double>& b = frames[p + 1];
        // Neighbours whose i differ by more than 90 degrees would wring the profile between them,
        // so the later one loses its axes and the next line carries them over afresh. In the
        // planar case i turns with k, so a sharp bend in the rail can cause this.
        if (RailHasAxes(a) && RailHasAxes(b) && a.i.Angle(b.i) > std::numbers::pi / 2)
            b.i = b.j = Vec3<double>(0, 0, 0);
        if (!RailHasAxes(b) && RailHasAxes(a)) RailCarry(a, b, outs[p] * -1.0);
    }
    // Walks back to fill the frames that lie before the seed, which the forward pass could not
    // reach. The piece shared by q and q - 1 arrives at q, hence ins here where the forward pass
    // uses outs.
    for (int q = n - 1; q >= 1; --q) {
        CSys<double>& a = frames[q];
        CSys<double>& b = frames[q - 1];
        if (RailHasAxes(a) && RailHasAxes(b) && a.i.Angle(b.i) > std::numbers::pi / 2)
            b.i = b.j = Vec3<double>(0, 0, 0);
        if (!RailHasAxes(b) && RailHasAxes(a)) RailCarry(a, b, ins[q] * -1.0);
    }
    for (int p = 0; p < n; ++p) frames[p].k = frames[p].k * -1.0;
}

// Takes its count from frames, so AllocCoordSys must have run before it.
void CRail::SetDimAll(Vec2<double> const& size) {
    int const n = frames.Length();
    dims.ReAlloc(n);
    angles.ReAlloc(n);
    for (int p = 0; p < n; ++p) {
        dims[p] = size;
        angles[p] = 0;
    }
}

void CRail::SetDimAngleFromHnd(int mode, VectorArray<Vec3<double>, double> const& pos,
                               VectorArray<Vec2<double>, double> const& sizes,
                               DynamicArray<double> const& handleAngles, int const* idx,
                               int count) {
    if (count <= 0 || idx == nullptr) return;
    DynamicArray<int> list;
    // A handle counts only if its index is valid in all three arrays; others are dropped silently.
    auto usable = [&](int h) {
        return h >= 0 && h < pos.Length() && h < sizes.Length() && h < handleAngles.Length();
    };
    if (mode == 1) {
        if (usable(idx[0])) list.Add(idx[0], 2);
        if (count > 1 && closed == 0 && usable(idx[count - 1])) list.Add(idx[count - 1], 2);
    } else {
        for (int k = 0; k < count; ++k)
            if (usable(idx[k])) list.Add(idx[k], count);
    }
    // Leaves dims and angles untouched when no handle is usable.
    if (list.Length() == 0) return;
    int const n = frames.Length();
    // Points no handle reaches keep the first handle's values rather than undefined ones.
    dims.ReAlloc(n);
    angles.ReAlloc(n);
    for (int p = 0; p < n; ++p) {
        dims[p] = sizes[list[0]];
        angles[p] = handleAngles[list[0]];
    }
    if (list.Length() == 1) return;
    // Rail points and handles are walked together, and h moves on only after a match. The handles
    // must therefore be listed in rail order, and one that lies on no rail point keeps those after
    // it from being matched.
    int h = 0, first = -1, last = -1;
    for (int p = 0; p < n && h < list.Length(); ++p) {
        Vec3<double> const& o = frames[p].origin;
        Vec3<double> const& q = pos[list[h]];
        if (std::fabs(o.x - q.x) > 1e-10 || std::fabs(o.y - q.y) > 1e-10 ||
            std::fabs(o.z - q.z) > 1e-10)
            continue;
        dims[p] = sizes[list[h]];
        angles[p] = handleAngles[list[h]];
        // Fills the points since the previous match. Sizes 1 and 3 at points 0 and 4 give 1.5, 2
        // and 2.5 between them.
        if (last >= 0) RailSpan(dims, angles, last, p, n);
        if (first < 0) first = p;
        last = p;
        ++h;
    }
    // The span across the seam of a closed rail, with the first match counted one lap later. For n
    // = 8 and matches at 1 and 6 it runs from 6 to 9 and fills points 7 and 0. It needs two
    // different matched points.
    if (closed != 0 && first >= 0 && last > first) RailSpan(dims, angles, last, first + n, n);
}

void CRail::ExtrudeShapePnts(Polys& ps, DynamicGrid<int>& grid,
                             DynamicArray<PlanarUVCS<double>>& capFrames,
                             VectorArray<Vec2<double>, double> const& profile, bool closeProfile,
                             Vec2<double> const& pivot, bool caps, bool smooth) const {
    int const n = frames.Length();
    int const m = profile.Length();
    if (n == 0 || dims.Length() != n || m == 0) return;
    int const rows = n + closed;
    int const cols = m + (closeProfile ? 1 : 0);
    PrimGrid(grid, rows, cols);
    for (int j = 0; j < n; ++j) {
        CSys<double> const& f = frames[j];
        Vec3<double> const& mit = mitres[j];
        double const mLen = mit.Length();
        Vec3<double> const mUnit = mit.Unit();
        double const ca = std::cos(angles[j]), sa = std::sin(angles[j]);
        for (int k = 0; k < m; ++k) {
            // The pivot is taken off before scaling, so it lands on the rail point whatever the
            // size. With pivot (0.5,0.5) and size (2,4), profile point (1,1) becomes (1,2), and a
            // turn of 90 degrees makes it (-2,1) along i and j.
            double const bx = (profile[k].x - pivot.x) * dims[j].x;
            double const by = (profile[k].y - pivot.y) * dims[j].y;
            Vec3<double> p = f.origin + f.i * (bx * ca - by * sa) + f.j * (bx * sa + by * ca);
            if (mLen > 0) {
                // Splits the offset into its part along the mitre and the rest, and lengthens just
                // the former. The mitre is square to k, so the ring stays in its plane.
                Vec3<double> const foot = f.origin + mUnit * (p - f.origin).Dot(mUnit);
                p = f.origin + (p - foot) + (foot - f.origin) * mLen;
            }
            grid[j][k] = ps.m_pnts.AddPoint(p, n * m);
        }
        // Repeats the index instead of adding a point, so the faces on both sides of the seam
        // share it.
        if (closeProfile) grid[j][m] = grid[j][0];
    }
    // Must follow the point loop, since it copies the finished first row, its repeated column
    // included.
    if (closed != 0)
        for (int k = 0; k < cols; ++k) grid[n][k] = grid[0][k];
    int const face = smooth ? e_PrimFaceSide : e_PrimFaceFlat;
    bool const acw = RailProfileArea(profile) > 0;
    for (int j = 1; j < rows; ++j)
        for (int k = 0; k + 1 < cols; ++k) {
            int const a = grid[j - 1][k], b = grid[j - 1][k + 1], c = grid[j][k + 1],
                      d = grid[j][k];
            // For a counter-clockwise profile, the edge a to b crossed with k points away from the
            // rail. A clockwise one swaps b and d, which reverses the order while a stays first.
            int const q[4] = {a, acw ? b : d, c, acw ? d : b};
            PrimAddPol(ps, q, 4, face, rows * cols + 2);
        }
    if (!caps || closed != 0 || !closeProfile) return;
    capFrames.ReAlloc(2);
    for (int e = 0; e < 2; ++e) {
        int const row = e == 0 ? 0 : n - 1;
        CSys<double> const& f = frames[row];
        // Passing m leaves out the repeated closing index, which would otherwise appear twice in
        // the cap.
        int const pol = PrimAddPol(ps, grid[row], m, e_PrimFaceFlat, 2);
        capFrames[e] = PlanarUVCS<double>();
        if (pol < 0) return;
        ps.AlignPolygonUV(pol, e == 0 ? f.k * -1.0 : f.k);
        Vec3<double> const iu = f.i.Unit(), ju = f.j.Unit();
        PlanarUVCS<double>& cf = capFrames[e];
        cf.m_polI = pol;
        // The frame's three members are points, not directions. For size (2,4) they lie at
        // (-1,-2), (1,-2) and (-1,2) along i and j, so the rectangle is centred on the rail point.
        cf.m_origin = f.origin - iu * (dims[row].x / 2) - ju * (dims[row].y / 2);
        cf.m_u = cf.m_origin + iu * dims[row].x;
        cf.m_v = cf.m_origin + ju * dims[row].y;
    }
}
