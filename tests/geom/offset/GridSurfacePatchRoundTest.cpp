// The patches that close a rounded corner (GridSurface<T>::RoundTriPatch,
// RoundQuadPatch and RoundQuadPatchIsoU): built on the corner of a cube whose
// three edges are rounded, with the boundary sections made by the round options
// themselves, as the rounding engine makes them. Checked by sampling: every
// boundary section lies on an edge of the patch and that edge on it (no gap to
// the neighbouring surfaces), the corner where a triangle collapses, the choice
// of rails, the kind of the result, and the inputs that give no surface.

#include "base/BRay.h"
#include "base/Container.h"
#include "base/Interval.h"
#include "base/IntrArr.h"
#include "geom/elem/Points.h"
#include "geom/offset/EdgRef.h"
#include "geom/offset/RoundOpt.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/GridSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

template <class T>
using V3 = Vec3<T>;

template <class T>
class GridSurfacePatchRoundTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GridSurfacePatchRoundTyped, Reals);

// Distances measured against polylines of 2000 pieces (their sag stays below
// 1e-6).
template <class T>
T GridSurfacePatchRoundTol() {
    return std::is_same_v<T, float> ? T(5e-4) : T(1e-5);
}

// A side whose neighbouring surface leaves it along a fixed direction: the
// rounded edge's fillet, which meets the corner region along the edge's axis.
template <class T>
class AxisRef : public SegRef<T> {
public:
    V3<T> m_out;
    AxisRef(BaseSegment<T> const* s, e_FwdRev d, V3<T> const& out) : SegRef<T>(s, d), m_out(out) {}
    SegRef<T>* Clone() const override { return new AxisRef(*this); }
    SegRef<T>* CloneRev() const override {
        auto* r = new AxisRef(*this);
        r->Dir = SegRef<T>::FlipDir(this->Dir);
        return r;
    }
    BRay<T> CalcPerpOut(int i) const override {
        int const k = this->Dir == e_Rev ? this->Seg->Count() - 1 - i : i;
        V3<T> p;
        this->Seg->CalcPnt(p, this->Seg->Calc5IsoT(k));
        return BRay<T>(p, m_out);
    }
    bool IsSurfEdg() const override { return true; }
};

template <class T>
std::vector<V3<T>> SegSamples(BaseSegment<T> const& s, e_FwdRev dir, int n) {
    std::vector<V3<T>> out;
    for (int i = 0; i <= n; ++i) {
        T f = T(i) / T(n);
        if (dir == e_Rev) f = T(1) - f;
        V3<T> p;
        s.CalcPnt(p, s.StartT() + f * (s.EndT() - s.StartT()));
        out.push_back(p);
    }
    return out;
}

// Edge e of the surface (anticlockwise), n + 1 samples.
template <class T>
std::vector<V3<T>> EdgeSamples(GridSurface<T> const& s, int e, int n) {
    BKnot<T> const& ku = s.m_knot_u;
    BKnot<T> const& kv = s.m_knot_v;
    T const u0 = ku[ku.m_p], u1 = ku[ku.m_length - 1 - ku.m_p];
    T const v0 = kv[kv.m_p], v1 = kv[kv.m_length - 1 - kv.m_p];
    std::vector<V3<T>> out;
    for (int i = 0; i <= n; ++i) {
        T const f = T(i) / T(n);
        T u = u0, v = v0;
        switch (e) {
        case 0:
            u = u0 + f * (u1 - u0);
            v = v0;
            break;
        case 1:
            u = u1;
            v = v0 + f * (v1 - v0);
            break;
        case 2:
            u = u1 - f * (u1 - u0);
            v = v1;
            break;
        default:
            u = u0;
            v = v1 - f * (v1 - v0);
            break;
        }
        V3<T> p;
        s.CalcPnt(p, u, v);
        out.push_back(p);
    }
    return out;
}

template <class T>
T DistToPolyline(V3<T> const& p, std::vector<V3<T>> const& poly) {
    T best = std::numeric_limits<T>::max();
    for (size_t i = 0; i + 1 < poly.size(); ++i) {
        V3<T> const d = poly[i + 1] - poly[i];
        T const dd = d.Dot(d);
        T t = dd > T(0) ? (p - poly[i]).Dot(d) / dd : T(0);
        t = std::clamp(t, T(0), T(1));
        best = std::min(best, (p - (poly[i] + d * t)).Length());
    }
    return best;
}

// The larger of the two one-sided distances between sampled curves.
template <class T>
T Hausdorff(std::vector<V3<T>> const& a, std::vector<V3<T>> const& denseA,
            std::vector<V3<T>> const& b, std::vector<V3<T>> const& denseB) {
    T worst = 0;
    for (auto const& p : a) worst = std::max(worst, DistToPolyline(p, denseB));
    for (auto const& p : b) worst = std::max(worst, DistToPolyline(p, denseA));
    return worst;
}

// The number of the surface edge that coincides with the side, -1 when none
// does.
template <class T>
int MatchingEdge(GridSurface<T> const& s, SegRef<T> const& side) {
    std::vector<V3<T>> const sideFew = SegSamples(*side.Seg, side.Dir, 24);
    std::vector<V3<T>> const sideDense = SegSamples(*side.Seg, side.Dir, 2000);
    for (int e = 0; e < 4; ++e) {
        std::vector<V3<T>> const few = EdgeSamples(s, e, 24);
        std::vector<V3<T>> const dense = EdgeSamples(s, e, 2000);
        if (Hausdorff(few, dense, sideFew, sideDense) < GridSurfacePatchRoundTol<T>()) return e;
    }
    return -1;
}

// Whether edge e of the surface has shrunk to the point p.
template <class T>
bool EdgeIsPoint(GridSurface<T> const& s, int e, V3<T> const& p) {
    for (auto const& q : EdgeSamples(s, e, 24))
        if ((q - p).Length() > GridSurfacePatchRoundTol<T>()) return false;
    return true;
}

// The corner of the cube x, y, z <= 0 at the origin with its three edges
// rounded by radius r: the three sections where the edge rounds end at the
// corner, each in the plane one radius in from a face, made by the round
// options between the rays that run along the faces towards the sharp edge.
// Side 0 ends where side 1 starts, and so on around the corner.
template <class T>
struct CubeCorner {
    T r = T(0.75);
    RoundOpt opt;
    std::unique_ptr<BaseSegment<T>> seg[3];
    V3<T> start[3];
    V3<T> out[3];

    CubeCorner(int mode, e_SegType kind, e_SegType kindOfSide2) {
        opt.m_mode = mode;
        V3<T> const X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
        // The section at x = -r from face y = 0 to face z = 0, and its two cyclic
        // shifts.
        V3<T> const p[3] = {V3<T>(-r, 0, -r), V3<T>(-r, -r, 0), V3<T>(0, -r, -r)};
        V3<T> const towardsFrom[3] = {Z, X, Y};
        V3<T> const towardsTo[3] = {Y, Z, X};
        V3<T> const axis[3] = {X, Y, Z};
        for (int i = 0; i < 3; ++i) {
            BRay<T> const a(p[i], towardsFrom[i]);
            BRay<T> const b(p[(i + 1) % 3], towardsTo[i]);
            seg[i].reset(opt.CalcRoundSeg(a, b, i == 2 ? kindOfSide2 : kind));
            start[i] = p[i];
            out[i] = axis[i];
        }
    }

    bool Ok() const { return seg[0] && seg[1] && seg[2]; }
    AxisRef<T> Ref(int i) const { return AxisRef<T>(seg[i].get(), e_Fwd, out[i]); }
};

TYPED_TEST(GridSurfacePatchRoundTyped, RoundRowsStartAndEndOnTheRays) {
    using T = TypeParam;
    // Rays that meet at right angles one unit from their origins.
    BRay<T> const a(V3<T>(1, 0, 0), V3<T>(0, 1, 0));
    BRay<T> const b(V3<T>(0, 1, 0), V3<T>(1, 0, 0));
    for (int mode : {RoundOpt::c_mode_fillet, RoundOpt::c_mode_chamfer}) {
        RoundOpt opt;
        opt.m_mode = mode;
        std::unique_ptr<BaseSegment<T>> s(opt.CalcRoundSeg(a, b, e_SegBSpline));
        ASSERT_NE(s, nullptr) << mode;
        V3<T> p, q;
        s->CalcPnt(p, s->StartT());
        s->CalcPnt(q, s->EndT());
        EXPECT_LT((p - a.origin).Length(), GridSurfacePatchRoundTol<T>());
        EXPECT_LT((q - b.origin).Length(), GridSurfacePatchRoundTol<T>());
    }
    // The chamfer is the straight line between the origins; the rational fillet the quarter
    // circle about the origin of the axes, through the corner's bisector at its middle.
    RoundOpt cham;
    cham.m_mode = RoundOpt::c_mode_chamfer;
    std::unique_ptr<BaseSegment<T>> line(cham.CalcRoundSeg(a, b, e_SegBSpline));
    ASSERT_NE(line, nullptr);
    RoundOpt fil;
    fil.m_mode = RoundOpt::c_mode_fillet;
    std::unique_ptr<BaseSegment<T>> arc(fil.CalcRoundSeg(a, b, e_SegNurbs));
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->SegType(), e_SegNurbs);
    for (int i = 0; i <= 8; ++i) {
        T const f = T(i) / T(8);
        V3<T> p;
        line->CalcPnt(p, line->StartT() + f * (line->EndT() - line->StartT()));
        EXPECT_LT((p - (a.origin + (b.origin - a.origin) * f)).Length(),
                  GridSurfacePatchRoundTol<T>());
        arc->CalcPnt(p, arc->StartT() + f * (arc->EndT() - arc->StartT()));
        EXPECT_NEAR(p.Length(), T(1), GridSurfacePatchRoundTol<T>());
        EXPECT_NEAR(p.z, T(0), GridSurfacePatchRoundTol<T>());
    }
    V3<T> m;
    arc->CalcPnt(m, arc->MidT());
    EXPECT_NEAR(m.x, m.y, GridSurfacePatchRoundTol<T>());
    // One ray twice: both legs have no length, there is no corner to round.
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_chamfer;
    BRay<T> const c(V3<T>(0, 0, 0), V3<T>(1, 0, 0));
    std::unique_ptr<BaseSegment<T>> none(opt.CalcRoundSeg(c, c, e_SegBSpline));
    EXPECT_EQ(none, nullptr);
}

TYPED_TEST(GridSurfacePatchRoundTyped, TriPatchClosesACubeCornerOfThreeRoundedEdges) {
    using T = TypeParam;
    for (int mode : {RoundOpt::c_mode_fillet, RoundOpt::c_mode_chamfer}) {
        Points<T> store;
        CubeCorner<T> cc(mode, e_SegBSpline, e_SegBSpline);
        ASSERT_TRUE(cc.Ok());
        AxisRef<T> const r0 = cc.Ref(0), r1 = cc.Ref(1), r2 = cc.Ref(2);
        std::unique_ptr<GridSurface<T>> s(GridSurface<T>::RoundTriPatch(store, r0, r1, r2, cc.opt));
        ASSERT_NE(s, nullptr) << "mode " << mode;
        EXPECT_EQ(s->Type(), e_ElemBezierSurface);
        // Three equal angles: the corner of sides 0 and 1 collapses; the other
        // three edges lie on the three sides.
        int const e0 = MatchingEdge(*s, r0);
        int const e1 = MatchingEdge(*s, r1);
        int const e2 = MatchingEdge(*s, r2);
        EXPECT_GE(e0, 0);
        EXPECT_GE(e1, 0);
        EXPECT_GE(e2, 0);
        EXPECT_NE(e0, e1);
        EXPECT_NE(e1, e2);
        EXPECT_NE(e0, e2);
        int collapsed = -1;
        for (int e = 0; e < 4; ++e)
            if (e != e0 && e != e1 && e != e2) collapsed = e;
        ASSERT_GE(collapsed, 0);
        EXPECT_TRUE(EdgeIsPoint(*s, collapsed, cc.start[1]));
        // The collapsed section is the last U row: every control point on the
        // corner.
        Container<BaseSegment<T>> const& segU = GridSurface<T>::SegUBuffM();
        BaseSegment<T> const& last = *segU[segU.Length() - 1];
        for (int i = 0; i < last.Count(); ++i) {
            V3<T> p;
            last.CalcCp(p, i);
            EXPECT_LT((p - cc.start[1]).Length(), GridSurfacePatchRoundTol<T>());
        }
    }
}

TYPED_TEST(GridSurfacePatchRoundTyped, TriPatchCollapsesTheSharpestCorner) {
    using T = TypeParam;
    // A flat triangle in z = 0 of straight sides: right angle at (0, 0), 60
    // degrees at (1, 0) and 30 degrees at (0, sqrt 3).
    V3<T> const A(0, 0, 0), B(1, 0, 0), C(0, T(std::sqrt(3.0)), 0);
    LineSegment<T> const ab(A, B), bc(B, C), ca(C, A);
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_chamfer;
    V3<T> const up(0, 0, 1);
    // Rotating the sides moves the sharpest corner to each of the three places.
    BaseSegment<T> const* sides[3] = {&ab, &bc, &ca};
    V3<T> const sharp = C; // where bc ends and ca starts
    for (int shift = 0; shift < 3; ++shift) {
        AxisRef<T> const q0(sides[(shift + 0) % 3], e_Fwd, up);
        AxisRef<T> const q1(sides[(shift + 1) % 3], e_Fwd, up);
        AxisRef<T> const q2(sides[(shift + 2) % 3], e_Fwd, up);
        Points<T> store;
        std::unique_ptr<GridSurface<T>> s(GridSurface<T>::RoundTriPatch(store, q0, q1, q2, opt));
        ASSERT_NE(s, nullptr) << shift;
        // Two-point rails: no round rows; the last U row is the collapsed section.
        Container<BaseSegment<T>> const& segU = GridSurface<T>::SegUBuffM();
        ASSERT_EQ(segU.Length(), 2);
        V3<T> p;
        for (int i = 0; i < segU[1]->Count(); ++i) {
            segU[1]->CalcCp(p, i);
            EXPECT_LT((p - sharp).Length(), GridSurfacePatchRoundTol<T>()) << shift;
        }
        // The first U row is the side opposite: from A to B, the side ab.
        segU[0]->CalcPnt(p, segU[0]->StartT());
        V3<T> q;
        segU[0]->CalcPnt(q, segU[0]->EndT());
        EXPECT_LT(
            std::min((p - A).Length() + (q - B).Length(), (p - B).Length() + (q - A).Length()),
            GridSurfacePatchRoundTol<T>());
        EXPECT_GE(MatchingEdge(*s, q0), 0);
        EXPECT_GE(MatchingEdge(*s, q1), 0);
        EXPECT_GE(MatchingEdge(*s, q2), 0);
    }
}

// A loop of four sides for the four-sided patch: the cube corner's sections at
// x = -r and y = -r, the one at z = -r cut in two halves by the round options
// between the rays at the half-way point.
template <class T>
struct QuadCorner {
    CubeCorner<T> cc;
    std::unique_ptr<BaseSegment<T>> half[2];
    V3<T> mid;
    QuadCorner(int mode, e_SegType kind) : cc(mode, kind, kind) {
        T const r = cc.r;
        cc.seg[2]->CalcPnt(mid, cc.seg[2]->MidT());
        V3<T> const s(0, -r, -r), e(-r, 0, -r);
        if (mode == RoundOpt::c_mode_chamfer) {
            // The chamfer's halves are straight.
            half[0] = std::make_unique<LineSegment<T>>(s, mid);
            half[1] = std::make_unique<LineSegment<T>>(mid, e);
            return;
        }
        // The fillet's halves: rounds between the side's end rays and its tangent
        // at the middle.
        BRay<T> tan;
        cc.seg[2]->CalcTan(tan, cc.seg[2]->MidT());
        half[0].reset(cc.opt.CalcRoundSeg(BRay<T>(s, V3<T>(0, 1, 0)), tan, kind));
        half[1].reset(cc.opt.CalcRoundSeg(tan, BRay<T>(e, V3<T>(1, 0, 0)), kind));
    }
    bool Ok() const { return cc.Ok() && half[0] && half[1]; }
};

TYPED_TEST(GridSurfacePatchRoundTyped, QuadPatchClosesAgainstItsFourSides) {
    using T = TypeParam;
    for (int mode : {RoundOpt::c_mode_fillet, RoundOpt::c_mode_chamfer}) {
        QuadCorner<T> qc(mode, e_SegBSpline);
        ASSERT_TRUE(qc.Ok());
        V3<T> const Z(0, 0, 1);
        AxisRef<T> const sx = qc.cc.Ref(0), sy = qc.cc.Ref(1);
        AxisRef<T> const z0(qc.half[0].get(), e_Fwd, Z), z1(qc.half[1].get(), e_Fwd, Z);
        // Two orders around the corner: the longest side first (rails from sides 0
        // and 2) and second (rails from sides 1 and 3).
        AxisRef<T> const* orders[2][4] = {{&sx, &sy, &z0, &z1}, {&z1, &sx, &sy, &z0}};
        for (auto const& o : orders) {
            Points<T> store;
            std::unique_ptr<GridSurface<T>> s(
                GridSurface<T>::RoundQuadPatch(store, *o[0], *o[1], *o[2], *o[3], qc.cc.opt));
            ASSERT_NE(s, nullptr) << "mode " << mode;
            EXPECT_EQ(s->Type(), e_ElemBezierSurface);
            int seen = 0;
            for (int i = 0; i < 4; ++i) {
                int const e = MatchingEdge(*s, *o[i]);
                EXPECT_GE(e, 0) << "side " << i << " mode " << mode;
                if (e >= 0) seen |= 1 << e;
            }
            EXPECT_EQ(seen, 15);
        }
    }
}

TYPED_TEST(GridSurfacePatchRoundTyped, QuadPatchOfEqualSidesTakesSideZeroAsTheLongest) {
    using T = TypeParam;
    // A unit square in z = 0, anticlockwise; straight sides of equal length.
    V3<T> const P[4] = {V3<T>(0, 0, 0), V3<T>(1, 0, 0), V3<T>(1, 1, 0), V3<T>(0, 1, 0)};
    LineSegment<T> const s0(P[0], P[1]), s1(P[1], P[2]), s2(P[2], P[3]), s3(P[3], P[0]);
    V3<T> const up(0, 0, 1);
    AxisRef<T> const q0(&s0, e_Fwd, up), q1(&s1, e_Fwd, up), q2(&s2, e_Fwd, up), q3(&s3, e_Fwd, up);
    RoundOpt opt;
    Points<T> store;
    std::unique_ptr<GridSurface<T>> s(GridSurface<T>::RoundQuadPatch(store, q0, q1, q2, q3, opt));
    ASSERT_NE(s, nullptr);
    // All sides are lines: the common kind stays a line, and the patch is a
    // Bezier surface.
    EXPECT_EQ(s->Type(), e_ElemBezierSurface);
    // The rails are side 0 reversed and side 2; the end sections side 1 and side
    // 3 reversed.
    Container<BaseSegment<T>> const& segV = GridSurface<T>::SegVBuffM();
    Container<BaseSegment<T>> const& segU = GridSurface<T>::SegUBuffM();
    ASSERT_EQ(segV.Length(), 2);
    ASSERT_EQ(segU.Length(), 2);
    auto ends = [](BaseSegment<T> const& g, V3<T>& a, V3<T>& b) {
        g.CalcPnt(a, g.StartT());
        g.CalcPnt(b, g.EndT());
    };
    V3<T> a, b;
    ends(*segV[0], a, b);
    EXPECT_LT((a - P[1]).Length() + (b - P[0]).Length(), GridSurfacePatchRoundTol<T>());
    ends(*segV[1], a, b);
    EXPECT_LT((a - P[2]).Length() + (b - P[3]).Length(), GridSurfacePatchRoundTol<T>());
    ends(*segU[0], a, b);
    EXPECT_LT((a - P[1]).Length() + (b - P[2]).Length(), GridSurfacePatchRoundTol<T>());
    ends(*segU[1], a, b);
    EXPECT_LT((a - P[0]).Length() + (b - P[3]).Length(), GridSurfacePatchRoundTol<T>());
    // The patch closes against the square's four sides.
    for (AxisRef<T> const* q : {&q0, &q1, &q2, &q3}) EXPECT_GE(MatchingEdge(*s, *q), 0);
}

TYPED_TEST(GridSurfacePatchRoundTyped, OneRationalSideMakesANurbsCornerPatch) {
    using T = TypeParam;
    for (int mode : {RoundOpt::c_mode_fillet, RoundOpt::c_mode_chamfer}) {
        Points<T> store;
        CubeCorner<T> cc(mode, e_SegBSpline, e_SegNurbs);
        ASSERT_TRUE(cc.Ok());
        ASSERT_EQ(cc.seg[2]->SegType(), e_SegNurbs);
        AxisRef<T> const r0 = cc.Ref(0), r1 = cc.Ref(1), r2 = cc.Ref(2);
        std::unique_ptr<GridSurface<T>> s(GridSurface<T>::RoundTriPatch(store, r0, r1, r2, cc.opt));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Type(), e_ElemNurbsSurface);
        EXPECT_GE(MatchingEdge(*s, r0), 0);
        EXPECT_GE(MatchingEdge(*s, r1), 0);
        EXPECT_GE(MatchingEdge(*s, r2), 0);
    }
}

TYPED_TEST(GridSurfacePatchRoundTyped, EdgeStripAndCornerPatchShareTheirSection) {
    using T = TypeParam;
    // The rounded edge along x (faces y = 0 and z = 0) from x = -3 to the corner
    // section at x = -r: rails on both faces, cross sections made by the round
    // options at the rails' iso points; its last section is the corner patch's
    // side 0.
    Points<T> store;
    CubeCorner<T> cc(RoundOpt::c_mode_fillet, e_SegBSpline, e_SegBSpline);
    ASSERT_TRUE(cc.Ok());
    T const r = cc.r;
    DynamicArray<V3<T>> pa, pb;
    for (int i = 0; i < 3; ++i) {
        T const x = T(-3) + (T(3) - r) * T(i) / T(2);
        pa.Add(V3<T>(x, 0, -r), 4);
        pb.Add(V3<T>(x, -r, 0), 4);
    }
    BSplineSegment<T> const railA(pa, e_p2, false), railB(pb, e_p2, false);
    Container<BaseSegment<T>> cross;
    cross.ReAllocNull(3);
    for (int j = 0; j < 3; ++j) {
        V3<T> p, q;
        railA.CalcPnt(p, railA.Calc5IsoT(j));
        railB.CalcPnt(q, railB.Calc5IsoT(j));
        cross[j] = cc.opt.CalcRoundSeg(BRay<T>(p, V3<T>(0, 0, 1)), BRay<T>(q, V3<T>(0, 1, 0)),
                                       e_SegBSpline);
        ASSERT_NE(cross[j], nullptr);
    }
    Interval const all{0, 3};
    std::unique_ptr<GridSurface<T>> strip(GridSurface<T>::CreateEdgPatch(
        store, railA, railB, IntrArr<BaseSegment<T>, Container<BaseSegment<T>>>{cross, all}));
    ASSERT_NE(strip, nullptr);
    AxisRef<T> const r0 = cc.Ref(0), r1 = cc.Ref(1), r2 = cc.Ref(2);
    std::unique_ptr<GridSurface<T>> corner(
        GridSurface<T>::RoundTriPatch(store, r0, r1, r2, cc.opt));
    ASSERT_NE(corner, nullptr);
    // The strip's edge 1 (its last section) and the corner's edge on side 0 are
    // one curve.
    int const e = MatchingEdge(*corner, r0);
    ASSERT_GE(e, 0);
    std::vector<V3<T>> const a = EdgeSamples(*strip, 1, 24), ad = EdgeSamples(*strip, 1, 2000);
    std::vector<V3<T>> const b = EdgeSamples(*corner, e, 24), bd = EdgeSamples(*corner, e, 2000);
    EXPECT_LT(Hausdorff(a, ad, b, bd), GridSurfacePatchRoundTol<T>());
}

TYPED_TEST(GridSurfacePatchRoundTyped, InputsThatDoNotFitGiveNoSurface) {
    using T = TypeParam;
    Points<T> store;
    CubeCorner<T> cc(RoundOpt::c_mode_fillet, e_SegBSpline, e_SegBSpline);
    ASSERT_TRUE(cc.Ok());
    AxisRef<T> const r0 = cc.Ref(0), r1 = cc.Ref(1), r2 = cc.Ref(2);
    auto tri = [&](SegRef<T> const& a, SegRef<T> const& b, SegRef<T> const& c) {
        std::unique_ptr<GridSurface<T>> s(GridSurface<T>::RoundTriPatch(store, a, b, c, cc.opt));
        return s != nullptr;
    };
    ASSERT_TRUE(tri(r0, r1, r2));

    // A reference without a segment, in any place.
    AxisRef<T> const empty(nullptr, e_Fwd, V3<T>(1, 0, 0));
    EXPECT_FALSE(tri(empty, r1, r2));
    EXPECT_FALSE(tri(r0, empty, r2));
    EXPECT_FALSE(tri(r0, r1, empty));
    std::unique_ptr<GridSurface<T>> q(
        GridSurface<T>::RoundQuadPatch(store, r0, r1, r2, empty, cc.opt));
    EXPECT_EQ(q, nullptr);

    // Plain curves as rails have no rays to round between.
    SegRef<T> const p0(cc.seg[0].get(), e_Fwd), p1(cc.seg[1].get(), e_Fwd);
    ASSERT_GT(cc.seg[0]->TpCount(), 2);
    EXPECT_FALSE(tri(p0, p1, r2));

    // Rails that differ in count.
    DynamicArray<V3<T>> five;
    for (int i = 0; i < 5; ++i) five.Add(V3<T>(-cc.r, T(-0.1) * T(i), T(0)), 5);
    BSplineSegment<T> const longer(five, e_p3, false);
    std::unique_ptr<GridSurface<T>> m(GridSurface<T>::RoundQuadPatchIsoU(
        store, r2, r2, r1, AxisRef<T>(&longer, e_Fwd, V3<T>(1, 0, 0)), cc.opt));
    EXPECT_EQ(m, nullptr);

    // A degenerate rail: every control point on one position.
    std::unique_ptr<BaseSegment<T>> dot(cc.seg[0]->CloneSingular(cc.start[0], -1));
    AxisRef<T> const d(dot.get(), e_Fwd, V3<T>(1, 0, 0));
    std::unique_ptr<GridSurface<T>> g(
        GridSurface<T>::RoundQuadPatchIsoU(store, r2, r2, d, r1, cc.opt));
    EXPECT_EQ(g, nullptr);

    // A round mode that makes no segment.
    RoundOpt bad;
    bad.m_mode = 7;
    std::unique_ptr<GridSurface<T>> b(GridSurface<T>::RoundTriPatch(store, r0, r1, r2, bad));
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(store.Length(), 0);
}

// The U rows an earlier call left in the scratch container can be the sides of the next patch.
TYPED_TEST(GridSurfacePatchRoundTyped, SidesFromTheScratchRowsOfAnEarlierCall) {
    using T = TypeParam;
    Points<T> store;
    CubeCorner<T> cc(RoundOpt::c_mode_fillet, e_SegBSpline, e_SegBSpline);
    ASSERT_TRUE(cc.Ok());
    AxisRef<T> const r0 = cc.Ref(0), r1 = cc.Ref(1), r2 = cc.Ref(2);
    std::unique_ptr<GridSurface<T>> s(GridSurface<T>::RoundTriPatch(store, r0, r1, r2, cc.opt));
    ASSERT_NE(s, nullptr);
    // The end section (side 2) is the first U row; use it again, with the sides 0 and 1.
    Container<BaseSegment<T>> const& segU = GridSurface<T>::SegUBuffM();
    ASSERT_GE(segU.Length(), 2);
    AxisRef<T> const again(segU[0], e_Fwd, V3<T>(0, 0, 1));
    std::unique_ptr<GridSurface<T>> t(GridSurface<T>::RoundTriPatch(store, r0, r1, again, cc.opt));
    ASSERT_NE(t, nullptr);
    EXPECT_GE(MatchingEdge(*t, r0), 0);
    EXPECT_GE(MatchingEdge(*t, r1), 0);
    EXPECT_GE(MatchingEdge(*t, r2), 0);
}

// The cube corner of three equal right angles moved and turned: the rounding noise of the
// sides' directions, which grows with the distance from the origin, must not choose the corner
// the patch collapses onto; it is the same corner (the start of side 1) in every placement.
TEST(GridSurfacePatchRoundPlaced, ACubeCornerCollapsesAtTheSameCornerWhereverItLies) {
    using T = double;
    struct Placement {
        V3<T> axis; // zero: no turn
        T degrees;
        V3<T> move;
    };
    std::vector<Placement> const placements{
        {V3<T>(0, 0, 0), 0, V3<T>(0, 0, 0)},       {V3<T>(0, 0, 0), 0, V3<T>(1e4, 0, 1e4)},
        {V3<T>(0, 0, 0), 0, V3<T>(1e5, 0, -1e5)},  {V3<T>(1, 2, 3), 30, V3<T>(0, 0, 0)},
        {V3<T>(1, 2, 3), 30, V3<T>(1e5, 0, -1e5)}, {V3<T>(-2, 1, 5), 73, V3<T>(3e3, -7e2, 1e4)},
    };
    for (Placement const& pl : placements) {
        // p -> R p + t, by Rodrigues' formula.
        T const len = pl.axis.Length();
        V3<T> const k = len > 0 ? pl.axis * (T(1) / len) : V3<T>(0, 0, 1);
        T const a = len > 0 ? pl.degrees * std::acos(T(-1)) / 180 : T(0);
        auto turn = [&](V3<T> const& v) {
            return v * std::cos(a) + k.Cross(v) * std::sin(a) + k * (k.Dot(v) * (1 - std::cos(a)));
        };
        auto place = [&](V3<T> const& v) { return turn(v) + pl.move; };
        for (int mode : {RoundOpt::c_mode_fillet, RoundOpt::c_mode_chamfer}) {
            SCOPED_TRACE(testing::Message()
                         << "move " << pl.move.x << " " << pl.move.y << " " << pl.move.z
                         << ", turn " << pl.degrees << ", mode " << mode);
            RoundOpt opt;
            opt.m_mode = mode;
            T const r = T(0.1);
            V3<T> const X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
            V3<T> const p[3] = {V3<T>(-r, 0, -r), V3<T>(-r, -r, 0), V3<T>(0, -r, -r)};
            V3<T> const towardsFrom[3] = {Z, X, Y};
            V3<T> const towardsTo[3] = {Y, Z, X};
            V3<T> const axis[3] = {X, Y, Z};
            std::unique_ptr<BaseSegment<T>> seg[3];
            for (int i = 0; i < 3; ++i) {
                BRay<T> const from(place(p[i]), turn(towardsFrom[i]));
                BRay<T> const to(place(p[(i + 1) % 3]), turn(towardsTo[i]));
                seg[i].reset(opt.CalcRoundSeg(from, to, e_SegBSpline));
                ASSERT_NE(seg[i], nullptr);
            }
            AxisRef<T> const r0(seg[0].get(), e_Fwd, turn(axis[0]));
            AxisRef<T> const r1(seg[1].get(), e_Fwd, turn(axis[1]));
            AxisRef<T> const r2(seg[2].get(), e_Fwd, turn(axis[2]));
            Points<T> store;
            std::unique_ptr<GridSurface<T>> s(
                GridSurface<T>::RoundTriPatch(store, r0, r1, r2, opt));
            ASSERT_NE(s, nullptr);
            int const e0 = MatchingEdge(*s, r0), e1 = MatchingEdge(*s, r1);
            int const e2 = MatchingEdge(*s, r2);
            int collapsed = -1;
            for (int e = 0; e < 4; ++e)
                if (e != e0 && e != e1 && e != e2) collapsed = e;
            ASSERT_GE(collapsed, 0);
            EXPECT_TRUE(EdgeIsPoint(*s, collapsed, place(p[1])));
        }
    }
}

} // namespace
