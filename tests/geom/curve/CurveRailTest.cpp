// Rail frames, end directions, corner angles, the fitted 2-D box and the plane frame of a
// curve, checked against direct computation on curves built from segments.

#include "NurbsCurveKit.h"

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/CSys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

template <class T>
using V3 = Vec3<T>;

template <class T>
T CurveRailTol() {
    return std::is_same_v<T, double> ? T(1e-9) : T(2e-4);
}

template <class T>
void ExpectVec(V3<T> const& a, V3<T> const& b, T tol, char const* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

template <class T>
bool IsZeroVec(V3<T> const& v) {
    return v.x == T(0) && v.y == T(0) && v.z == T(0);
}

// Unit, mutually perpendicular axes with i x j = -k (the module's left-handed frames).
template <class T>
void ExpectLeftOrthonormal(CSys<T> const& f, T tol) {
    EXPECT_NEAR(f.i.Length(), T(1), tol);
    EXPECT_NEAR(f.j.Length(), T(1), tol);
    EXPECT_NEAR(f.k.Length(), T(1), tol);
    EXPECT_NEAR(f.i.Dot(f.j), T(0), tol);
    EXPECT_NEAR(f.i.Dot(f.k), T(0), tol);
    EXPECT_NEAR(f.j.Dot(f.k), T(0), tol);
    ExpectVec(f.i.Cross(f.j), -f.k, tol, "i x j = -k");
}

// The mitre vector written out: unit(a + b) / cos(angle(a, b) / 2).
template <class T>
V3<T> Mitre(V3<T> const& a, V3<T> const& b) {
    double const c = (double(a.Dot(b))) / (double(a.Length()) * double(b.Length()));
    double const half = std::acos(std::clamp(c, -1.0, 1.0)) / 2;
    V3<T> u = (a + b).Unit();
    return u * T(1.0 / std::cos(half));
}

// Unit tangent by central differences of the segment's points (clamped to its domain).
template <class T>
V3<T> FdTan(BaseSegment<T> const& s, T t) {
    T const t0 = s.StartT(), t1 = s.EndT();
    T const h = (t1 - t0) * (std::is_same_v<T, double> ? T(1e-6) : T(1e-3));
    T const a = std::max(t0, t - h), b = std::min(t1, t + h);
    V3<T> pa, pb;
    s.CalcPnt(pa, a);
    s.CalcPnt(pb, b);
    return (pb - pa).Unit();
}

template <class T>
T AngleBetween(V3<T> const& a, V3<T> const& b) {
    return std::acos(V3<T>::AngleCos(a, b));
}

template <class T>
struct RailKit : CurveKit<T> {
    RailKit() : CurveKit<T>(0) {}
    int P(double x, double y, double z) {
        return this->store.AddPoint(V3<T>(T(x), T(y), T(z)), 16);
    }
    // An open or closed polyline of lines through the given points.
    std::unique_ptr<NurbsCurve<T>> Poly(std::vector<V3<T>> const& pts, bool closed) {
        std::vector<int> idx;
        for (V3<T> const& p : pts) idx.push_back(this->store.AddPoint(p, 16));
        std::vector<BaseSegment<T>*> segs;
        for (size_t k = 0; k + 1 < idx.size(); ++k) segs.push_back(this->Line(idx[k], idx[k + 1]));
        if (closed) segs.push_back(this->Line(idx.back(), idx.front()));
        return this->Curve(segs, closed);
    }
};

template <class T>
class CurveRailTest : public ::testing::Test {};
TYPED_TEST_SUITE(CurveRailTest, CurveRealTypes);

// ---- Rail frames -------------------------------------------------------------------------------

TYPED_TEST(CurveRailTest, SingleLineGivesTwoFramesAtItsEnds) {
    using T = TypeParam;
    for (unsigned int samples : {0u, 1u, 5u}) {
        RailKit<T> kit;
        int const a = kit.P(1, 2, 3), b = kit.P(4, 6, 3);
        auto c = kit.Curve({kit.Line(a, b)}, false);
        DynamicArray<CSys<T>> frames;
        c->CalcRailCSys(frames, false, e_PAxisPosZ, samples);
        ASSERT_EQ(frames.Length(), 2) << samples;
        ExpectVec(frames[0].origin, V3<T>(1, 2, 3), CurveRailTol<T>(), "start");
        ExpectVec(frames[1].origin, V3<T>(4, 6, 3), CurveRailTol<T>(), "end");
        for (int q = 0; q < 2; ++q) {
            ExpectVec(frames[q].k, V3<T>(T(-0.6), T(-0.8), 0), CurveRailTol<T>(), "k points back");
            ExpectVec(frames[q].j, V3<T>(0, 0, 1), CurveRailTol<T>(), "j up");
            ExpectLeftOrthonormal(frames[q], CurveRailTol<T>());
        }
    }
}

// The plane table: normal n and reference direction r per view plane. A line running along n
// (k = -n) without the upright flag is oriented from r: i = unit(k x r), j = unit(i x k); with
// the upright flag it gets j = n and zero i and k; a line against n (k = +n) gets zero i, j.
TYPED_TEST(CurveRailTest, PlaneTableAlongTheNormal) {
    using T = TypeParam;
    struct Row {
        e_PAxis p;
        V3<T> n, r;
    };
    std::vector<Row> const rows = {
        {e_PAxisPosX, V3<T>(1, 0, 0), V3<T>(0, 0, 1)},
        {e_PAxisPosY, V3<T>(0, 1, 0), V3<T>(1, 0, 0)},
        {e_PAxisPosZ, V3<T>(0, 0, 1), V3<T>(-1, 0, 0)},
        {static_cast<e_PAxis>(3), V3<T>(-1, 0, 0), V3<T>(0, 0, -1)},
        {static_cast<e_PAxis>(4), V3<T>(0, -1, 0), V3<T>(1, 0, 0)},
        {static_cast<e_PAxis>(5), V3<T>(0, 0, -1), V3<T>(1, 0, 0)},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.p));
        RailKit<T> kit;
        int const o = kit.P(0, 0, 0);
        int const up = kit.store.AddPoint(row.n * T(2), 16);
        int const down = kit.store.AddPoint(row.n * T(-2), 16);
        {
            auto c = kit.Curve({kit.Line(o, up)}, false); // along n: k = -n
            DynamicArray<CSys<T>> f;
            c->CalcRailCSys(f, false, row.p, 0);
            ASSERT_EQ(f.Length(), 2);
            V3<T> const k = -row.n;
            V3<T> const i = k.Cross(row.r).Unit();
            V3<T> const j = i.Cross(k).Unit();
            for (int q = 0; q < 2; ++q) {
                ExpectVec(f[q].i, i, CurveRailTol<T>(), "i from r");
                ExpectVec(f[q].j, j, CurveRailTol<T>(), "j from r");
                ExpectVec(f[q].k, k, CurveRailTol<T>(), "k");
            }
            DynamicArray<CSys<T>> u;
            c->CalcRailCSys(u, true, row.p, 0);
            ASSERT_EQ(u.Length(), 2);
            for (int q = 0; q < 2; ++q) {
                EXPECT_TRUE(IsZeroVec(u[q].i));
                EXPECT_TRUE(IsZeroVec(u[q].k));
                ExpectVec(u[q].j, row.n, CurveRailTol<T>(), "upright j = n");
            }
        }
        {
            auto c = kit.Curve({kit.Line(o, down)}, false); // against n: k = +n
            DynamicArray<CSys<T>> u;
            c->CalcRailCSys(u, true, row.p, 0);
            ASSERT_EQ(u.Length(), 2);
            for (int q = 0; q < 2; ++q) {
                EXPECT_TRUE(IsZeroVec(u[q].i));
                EXPECT_TRUE(IsZeroVec(u[q].j));
                ExpectVec(u[q].k, row.n, CurveRailTol<T>(), "k kept");
            }
        }
        {
            // Across the normal, upright: j = n.
            V3<T> const across = row.r.Cross(row.n); // perpendicular to n
            int const side = kit.store.AddPoint(across * T(3) + row.n, 16);
            int const base = kit.store.AddPoint(row.n, 16);
            auto c = kit.Curve({kit.Line(base, side)}, false);
            DynamicArray<CSys<T>> u;
            c->CalcRailCSys(u, true, row.p, 0);
            ASSERT_EQ(u.Length(), 2);
            for (int q = 0; q < 2; ++q) {
                ExpectVec(u[q].j, row.n, CurveRailTol<T>(), "upright j");
                ExpectVec(u[q].k, -across, CurveRailTol<T>(), "k back");
                ExpectLeftOrthonormal(u[q], CurveRailTol<T>());
            }
        }
    }
}

TYPED_TEST(CurveRailTest, PolylineInPlaneTransportedAndUpright) {
    using T = TypeParam;
    RailKit<T> kit;
    std::vector<V3<T>> const pts = {V3<T>(0, 0, 0), V3<T>(2, 0, 0), V3<T>(3, T(1.5), 0),
                                    V3<T>(T(2.5), 3, 0)};
    auto c = kit.Poly(pts, false);
    DynamicArray<CSys<T>> tr, up;
    c->CalcRailCSys(tr, false, e_PAxisPosZ, 0);
    c->CalcRailCSys(up, true, e_PAxisPosZ, 0);
    ASSERT_EQ(tr.Length(), 4);
    ASSERT_EQ(up.Length(), 4);
    V3<T> const z(0, 0, 1);
    std::vector<V3<T>> legK; // k of each leg: minus its direction
    for (size_t s = 0; s + 1 < pts.size(); ++s) legK.push_back((pts[s] - pts[s + 1]).Unit());
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        ExpectVec(tr[q].origin, pts[q], CurveRailTol<T>(), "origin");
        ExpectVec(tr[q].j, z, CurveRailTol<T>(), "j = +Z");
        V3<T> ek, ei;
        if (q == 0 || q == 3) {
            ek = legK[q == 0 ? 0 : 2];
            ei = ek.Cross(z).Unit();
            ExpectLeftOrthonormal(tr[q], CurveRailTol<T>());
        } else {
            V3<T> const ia = legK[q - 1].Cross(z).Unit(), ib = legK[q].Cross(z).Unit();
            ek = Mitre(legK[q - 1], legK[q]);
            ei = Mitre(ia, ib);
        }
        ExpectVec(tr[q].k, ek, CurveRailTol<T>() * 10, "k");
        ExpectVec(tr[q].i, ei, CurveRailTol<T>() * 10, "i");
        // The upright flag gives the same axes without the transport.
        ExpectVec(up[q].i, tr[q].i, CurveRailTol<T>() * 10, "upright i");
        ExpectVec(up[q].j, tr[q].j, CurveRailTol<T>() * 10, "upright j");
        ExpectVec(up[q].k, tr[q].k, CurveRailTol<T>() * 10, "upright k");
        ExpectVec(up[q].origin, tr[q].origin, CurveRailTol<T>(), "upright origin");
    }
}

// Three corners: the first two bend about the Y axis (their axes 90 degrees from the normal),
// the third about Z. The third scores 0 and fixes the frames: the last frame (not mitred) has
// j = +Z, and the transport reaches every frame.
TYPED_TEST(CurveRailTest, MostLevelCornerWins) {
    using T = TypeParam;
    RailKit<T> kit;
    std::vector<V3<T>> const pts = {V3<T>(0, 0, 0), V3<T>(2, 0, 0), V3<T>(3, 0, 1), V3<T>(5, 0, 1),
                                    V3<T>(5, 2, 1)};
    auto c = kit.Poly(pts, false);
    DynamicArray<CSys<T>> f;
    c->CalcRailCSys(f, false, e_PAxisPosZ, 0);
    ASSERT_EQ(f.Length(), 5);
    V3<T> const kEnd = (pts[3] - pts[4]).Unit();
    ExpectVec(f[4].j, V3<T>(0, 0, 1), CurveRailTol<T>(), "last j");
    ExpectVec(f[4].i, kEnd.Cross(V3<T>(0, 0, 1)).Unit(), CurveRailTol<T>(), "last i");
    ExpectLeftOrthonormal(f[4], CurveRailTol<T>());
    ExpectLeftOrthonormal(f[0], CurveRailTol<T>() * 10);
    ExpectVec(f[0].k, (pts[0] - pts[1]).Unit(), CurveRailTol<T>(), "first k");
    // The legs before the winning corner run in the XZ plane: their frames were reached by
    // the backward transport from a frame with j = +Z, so their i stays +-Y.
    EXPECT_NEAR(std::abs(f[0].i.y), T(1), CurveRailTol<T>() * 10);
    for (int q = 0; q < 5; ++q) EXPECT_FALSE(IsZeroVec(f[q].i)) << q;
}

TYPED_TEST(CurveRailTest, ClosedCurveGivesSeamOnce) {
    using T = TypeParam;
    RailKit<T> kit;
    std::vector<V3<T>> const tri = {V3<T>(0, 0, 0), V3<T>(4, 0, 0), V3<T>(1, 3, 0)};
    auto closed = kit.Poly(tri, true);
    auto open = kit.Poly(tri, true);
    open->m_closed = false;
    DynamicArray<CSys<T>> fc, fo;
    fc.Add(CSys<T>(), 1); // the list is appended to, not cleared
    closed->CalcRailCSys(fc, false, e_PAxisPosZ, 0);
    open->CalcRailCSys(fo, false, e_PAxisPosZ, 0);
    ASSERT_EQ(fc.Length(), 1 + 3);
    ASSERT_EQ(fo.Length(), 4);
    EXPECT_TRUE(CSys<T>::IsEqual(fc[0], CSys<T>()));
    // The seam frame is the mitre of the closing leg and the first leg.
    V3<T> const kLast = (tri[2] - tri[0]).Unit(), kFirst = (tri[0] - tri[1]).Unit();
    ExpectVec(fc[1].origin, tri[0], CurveRailTol<T>(), "seam origin");
    ExpectVec(fc[1].k, Mitre(kLast, kFirst), CurveRailTol<T>() * 10, "seam k");
    ExpectVec(fc[1].j, V3<T>(0, 0, 1), CurveRailTol<T>(), "seam j");
    // Open: the first and last frames are the plain leg frames at the same point.
    ExpectVec(fo[0].k, kFirst, CurveRailTol<T>(), "open first k");
    ExpectVec(fo[3].k, kLast, CurveRailTol<T>(), "open last k");
    ExpectVec(fo[3].origin, tri[0], CurveRailTol<T>(), "open last origin");

    // The same count rule with curved segments: sum of (frames - 1), one more when open.
    RailKit<T> nk;
    int const a = nk.P(0, 0, 0), b = nk.P(1, 1, 0), d = nk.P(3, 1, 0), e = nk.P(4, 0, 0),
              g = nk.P(3, -2, 0), h = nk.P(1, -2, 0);
    std::vector<int> const s0 = {a, b, d, e}, s1 = {e, g, h, a};
    for (bool cl : {true, false}) {
        auto cv = nk.Curve({nk.BSpline(s0, 3), nk.BSpline(s1, 2)}, cl);
        int expect = 0;
        for (int s = 0; s < 2; ++s) {
            DynamicArray<T> ts;
            cv->Seg()[s]->CalcNewtonIsoDivT(ts, 3, false);
            expect += ts.Length() - 1;
        }
        DynamicArray<CSys<T>> fr;
        cv->CalcRailCSys(fr, false, e_PAxisPosZ, 3);
        EXPECT_EQ(fr.Length(), expect + (cl ? 0 : 1)) << cl;
        for (int q = 0; q < fr.Length(); ++q)
            ExpectVec(fr[q].j.Unit(), V3<T>(0, 0, 1), CurveRailTol<T>() * 10, "j");
    }
}

// A smooth 3-D rail: origins on the curve at the iso division parameters, k against the
// finite-difference tangent, orthonormal frames, the first frame from the plane normal and
// no twist: j turns from frame to frame by no more than the tangent does.
TYPED_TEST(CurveRailTest, SmoothRailHasNoTwist) {
    using T = TypeParam;
    RailKit<T> kit;
    std::vector<int> idx;
    for (int q = 0; q < 8; ++q) {
        double const a = 0.6 * q;
        idx.push_back(kit.P(3 * std::cos(a), 3 * std::sin(a), 0.8 * a));
    }
    auto c = kit.Curve({kit.BSpline(idx, 3)}, false);
    BaseSegment<T> const& seg = *c->Seg()[0];
    for (unsigned int samples : {1u, 4u}) {
        SCOPED_TRACE(samples);
        DynamicArray<T> ts;
        seg.CalcNewtonIsoDivT(ts, static_cast<int>(samples), false);
        DynamicArray<CSys<T>> f;
        c->CalcRailCSys(f, false, e_PAxisPosZ, samples);
        ASSERT_EQ(f.Length(), ts.Length());
        T const fdTol = std::is_same_v<T, double> ? T(1e-5) : T(5e-3);
        for (int q = 0; q < f.Length(); ++q) {
            V3<T> p;
            seg.CalcPnt(p, ts[q]);
            ExpectVec(f[q].origin, p, CurveRailTol<T>(), "origin on the curve");
            ExpectVec(f[q].k, -FdTan(seg, ts[q]), fdTol, "k back along the curve");
            ExpectLeftOrthonormal(f[q], std::is_same_v<T, double> ? T(1e-9) : T(1e-3));
        }
        V3<T> const n(0, 0, 1);
        V3<T> const i0 = f[0].k.Cross(n).Unit();
        ExpectVec(f[0].i, i0, CurveRailTol<T>(), "first i");
        ExpectVec(f[0].j, i0.Cross(f[0].k).Unit(), CurveRailTol<T>(), "first j");
        for (int q = 0; q + 1 < f.Length(); ++q) {
            T const turnK = AngleBetween(f[q].k, f[q + 1].k);
            T const turnJ = AngleBetween(f[q].j, f[q + 1].j);
            EXPECT_LE(turnJ, turnK + (std::is_same_v<T, double> ? T(1e-7) : T(2e-3))) << q;
        }
    }
}

// A planar smooth rail lying across the normal keeps j = n all along.
TYPED_TEST(CurveRailTest, PlanarSmoothRailKeepsJUp) {
    using T = TypeParam;
    RailKit<T> kit;
    std::vector<int> idx = {kit.P(0, 0, 0), kit.P(2, 1, 0), kit.P(3, 3, 0), kit.P(5, 3, 0),
                            kit.P(6, 0, 0)};
    auto c = kit.Curve({kit.Nurbs(idx, 3, false)}, false);
    DynamicArray<CSys<T>> f;
    c->CalcRailCSys(f, false, e_PAxisPosZ, 0);
    ASSERT_GT(f.Length(), 2);
    for (int q = 0; q < f.Length(); ++q) {
        ExpectVec(f[q].j, V3<T>(0, 0, 1), CurveRailTol<T>() * 10, "j");
        ExpectLeftOrthonormal(f[q], CurveRailTol<T>() * 10);
    }
}

// Automatic sample count: one step per iso interval under 30 degrees of control-polygon
// turn, two from 30 to under 60, seven for a reversal; a given count for curved segments.
TYPED_TEST(CurveRailTest, AutomaticSampleCount) {
    using T = TypeParam;
    struct Case {
        double turnDeg;
        unsigned int samples;
        int m;
    };
    std::vector<Case> const cases = {{20, 0, 1}, {29, 0, 1},  {31, 0, 2}, {45, 0, 2}, {59, 0, 2},
                                     {61, 0, 3}, {180, 0, 7}, {20, 5, 5}, {120, 2, 2}};
    for (Case const& cs : cases) {
        SCOPED_TRACE(cs.turnDeg);
        RailKit<T> kit;
        double const a = cs.turnDeg * std::numbers::pi / 180;
        int const p0 = kit.P(0, 0, 0), p1 = kit.P(2, 0, 0);
        int const p2 = kit.P(2 + 2 * std::cos(a), 2 * std::sin(a), 0);
        auto c = kit.Curve({kit.BSpline({p0, p1, p2}, 2)}, false);
        DynamicArray<T> ts;
        c->Seg()[0]->CalcNewtonIsoDivT(ts, cs.m, false);
        DynamicArray<CSys<T>> f;
        c->CalcRailCSys(f, false, e_PAxisPosZ, cs.samples);
        EXPECT_EQ(f.Length(), ts.Length());
        DynamicArray<T> more;
        c->Seg()[0]->CalcNewtonIsoDivT(more, cs.m + 1, false);
        EXPECT_NE(more.Length(), ts.Length()); // the count tells the step number apart
    }
}

// A zero tangent at an end (doubled end control point) takes the chord direction.
TYPED_TEST(CurveRailTest, ZeroEndTangentTakesChord) {
    using T = TypeParam;
    RailKit<T> kit;
    int const a = kit.P(0, 0, 0), b = kit.P(3, 4, 0);
    auto c = kit.Curve({kit.BSpline({a, a, b}, 2)}, false);
    V3<T> tan;
    c->Seg()[0]->CalcTan(tan, c->Seg()[0]->StartT());
    ASSERT_TRUE(IsZeroVec(tan)) << "the set-up needs a zero start tangent";
    DynamicArray<CSys<T>> f;
    c->CalcRailCSys(f, false, e_PAxisPosZ, 1);
    ASSERT_GE(f.Length(), 2);
    ExpectVec(f[0].k, (f[0].origin - f[1].origin).Unit(), CurveRailTol<T>(), "chord k");
    ExpectLeftOrthonormal(f[0], CurveRailTol<T>() * 10);
}

TYPED_TEST(CurveRailTest, NothingForEmptyCurveOrPerspectivePlane) {
    using T = TypeParam;
    RailKit<T> kit;
    auto empty = kit.Curve({}, false);
    DynamicArray<CSys<T>> f;
    f.Add(CSys<T>(), 1);
    empty->CalcRailCSys(f, false, e_PAxisPosZ, 0);
    EXPECT_EQ(f.Length(), 1);
    int const a = kit.P(0, 0, 0), b = kit.P(1, 0, 0);
    auto line = kit.Curve({kit.Line(a, b)}, false);
    for (int p : {6, 7, -1, 99}) {
        line->CalcRailCSys(f, true, static_cast<e_PAxis>(p), 0);
        line->CalcRailCSys(f, false, static_cast<e_PAxis>(p), 3);
    }
    EXPECT_EQ(f.Length(), 1);
}

// ---- End directions and corner angles ------------------------------------------------------

TYPED_TEST(CurveRailTest, StartNormAndInnerRay) {
    using T = TypeParam;
    RailKit<T> kit;
    int const a = kit.P(0, 0, 0), b = kit.P(1, 0, 0);
    auto line = kit.Curve({kit.Line(a, b)}, false);
    ExpectVec(line->CalcStartNorm(), V3<T>(-1, 0, 0), CurveRailTol<T>(), "start norm");
    BRay<T> ray;
    BRay<T>& back = line->CalcEnd_InnerRay(ray);
    EXPECT_EQ(&back, &ray);
    ExpectVec(ray.origin, V3<T>(1, 0, 0), CurveRailTol<T>(), "ray origin");
    ExpectVec(ray.direction, V3<T>(-1, 0, 0), CurveRailTol<T>(), "ray direction");

    // Curved: against finite differences, on a chain of a line and a NURBS segment.
    int const p2 = kit.P(2, 1, 1), p3 = kit.P(3, 3, 0), p4 = kit.P(5, 2, -1);
    auto cv = kit.Curve({kit.Nurbs({a, p2, p3, p4}, 3, false), kit.Line(p4, b)}, false);
    T const fdTol = std::is_same_v<T, double> ? T(1e-5) : T(5e-3);
    BaseSegment<T> const& s0 = *cv->Seg()[0];
    ExpectVec(cv->CalcStartNorm(), -FdTan(s0, s0.StartT()), fdTol, "curved start norm");
    auto cv2 = kit.Curve({kit.Line(b, a), kit.Nurbs({a, p2, p3, p4}, 3, false)}, false);
    cv2->CalcEnd_InnerRay(ray);
    BaseSegment<T> const& s1 = *cv2->Seg()[1];
    ExpectVec(ray.origin, V3<T>(5, 2, -1), CurveRailTol<T>() * 10, "curved end point");
    ExpectVec(ray.direction, -FdTan(s1, s1.EndT()), fdTol, "curved inner direction");

    auto empty = kit.Curve({}, false);
    EXPECT_TRUE(IsZeroVec(empty->CalcStartNorm()));
    empty->CalcEnd_InnerRay(ray);
    EXPECT_TRUE(IsZeroVec(ray.direction));
}

TYPED_TEST(CurveRailTest, CornerAngles) {
    using T = TypeParam;
    RailKit<T> kit;
    int const a = kit.P(0, 0, 0), b = kit.P(1, 0, 0), c = kit.P(3, 0, 0), d = kit.P(3, 2, 0);
    auto straight = kit.Curve({kit.Line(a, b), kit.Line(b, c)}, false);
    EXPECT_NEAR(straight->CalcCornAngle(0, 1), T(0), T(1e-3));
    auto right = kit.Curve({kit.Line(b, c), kit.Line(c, d)}, false);
    EXPECT_NEAR(right->CalcCornAngle(0, 1), T(std::numbers::pi / 2), CurveRailTol<T>());
    // Closed triangle: the joint of the last and the first segment.
    auto tri = kit.Curve({kit.Line(a, c), kit.Line(c, d), kit.Line(d, a)}, true);
    V3<T> const u = (V3<T>(0, 0, 0) - V3<T>(3, 2, 0)).Unit(), w(1, 0, 0);
    EXPECT_NEAR(tri->CalcCornAngle(2, 0), AngleBetween(u, w), CurveRailTol<T>());
    // A zero end tangent gives pi.
    auto zero = kit.Curve({kit.BSpline({a, b, b}, 2), kit.Line(b, c)}, false);
    EXPECT_NEAR(zero->CalcCornAngle(0, 1), T(std::numbers::pi), CurveRailTol<T>());
    // Curved joint against finite differences.
    int const e = kit.P(4, 1, 1), g = kit.P(5, 3, 0);
    auto cv = kit.Curve({kit.BSpline({a, b, e}, 2), kit.Nurbs({e, g, d}, 2, false)}, false);
    T const expect = AngleBetween(FdTan(*cv->Seg()[0], cv->Seg()[0]->EndT()),
                                  FdTan(*cv->Seg()[1], cv->Seg()[1]->StartT()));
    EXPECT_NEAR(cv->CalcCornAngle(0, 1), expect, (std::is_same_v<T, double> ? T(1e-5) : T(5e-3)));
    // Bad indexes answer pi.
    EXPECT_NEAR(cv->CalcCornAngle(-1, 0), T(std::numbers::pi), CurveRailTol<T>());
    EXPECT_NEAR(cv->CalcCornAngle(0, 2), T(std::numbers::pi), CurveRailTol<T>());
}

// ---- Plane normal and plane frame ---------------------------------------------------------------

TYPED_TEST(CurveRailTest, PlaneNormalAndFrame) {
    using T = TypeParam;
    RailKit<T> kit;
    int const a = kit.P(1, 1, 2), b = kit.P(4, 1, 2), c = kit.P(4, 5, 2), d = kit.P(0, 3, 2);
    auto cv = kit.Curve({kit.Line(a, b), kit.BSpline({b, c, d}, 2)}, false);
    V3<T> n;
    ASSERT_TRUE(cv->CalcSurfNorm(n));
    EXPECT_NEAR(std::abs(n.z), T(1), CurveRailTol<T>());
    CSys<T> f;
    ASSERT_TRUE(cv->CalcCSys(f));
    ExpectVec(f.origin, V3<T>(1, 1, 2), CurveRailTol<T>(), "origin p0");
    ExpectVec(f.i, V3<T>(1, 0, 0), CurveRailTol<T>(), "i towards p1");
    ExpectVec(f.k, n, CurveRailTol<T>(), "k the normal");
    ExpectVec(f.j, f.i.Cross(f.k).Unit(), CurveRailTol<T>(), "j = unit(i x k)");
    ExpectLeftOrthonormal(f, CurveRailTol<T>());

    CSys<T> keep(V3<T>(1, 2, 3), V3<T>(4, 5, 6), V3<T>(7, 8, 9), V3<T>(1, 1, 1));
    CSys<T> probe = keep;
    auto empty = kit.Curve({}, false);
    EXPECT_FALSE(empty->CalcSurfNorm(n));
    EXPECT_FALSE(empty->CalcCSys(probe));
    EXPECT_TRUE(CSys<T>::IsEqual(probe, keep));
    int const e = kit.P(7, 1, 2);
    auto straight = kit.Curve({kit.Line(a, b), kit.Line(b, e)}, false);
    EXPECT_FALSE(straight->CalcCSys(probe));
    EXPECT_TRUE(CSys<T>::IsEqual(probe, keep));
    // A plane exists but the first two control points coincide: no first axis, a failure
    // that leaves the frame as it was.
    auto doubled = kit.Curve({kit.BSpline({a, a, c, d}, 2)}, false);
    ASSERT_TRUE(doubled->CalcSurfNorm(n));
    EXPECT_FALSE(doubled->CalcCSys(probe));
    EXPECT_TRUE(CSys<T>::IsEqual(probe, keep));
}

// ---- Fitted 2-D box ----------------------------------------------------------------------------

TEST(CurveRailBox, Box2DFitAgainstBruteForce) {
    RailKit<double> kit;
    std::vector<int> const idx = {kit.P(0, 0, 0), kit.P(1, 3, 1), kit.P(4, 4, -1), kit.P(6, -1, 2),
                                  kit.P(8, 2, 0)};
    int const tail = kit.P(9, 7, 3);
    CSys<double> cs;
    cs.AllocI(V3<double>(0.5, -0.25, 1), V3<double>(1, 1, 0.2), V3<double>(0, 0.3, 1));
    // Brute force: the clamped uniform degree-3 B-spline has 2 spans over [0, 1], so 8 equal
    // steps; then the line's end (open) or not (closed flag set).
    auto bruteBox = [&](NurbsCurve<double> const& c, bool withEnd) {
        std::vector<V3<double>> pts;
        for (int q = 0; q <= 8; ++q) {
            V3<double> p;
            c.Seg()[0]->CalcPnt(p, q / 8.0);
            pts.push_back(p);
        }
        if (withEnd) pts.push_back(kit.store.m_pnts[tail].m_pos);
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (V3<double> const& p : pts) {
            V3<double> const d = p - cs.origin;
            x0 = std::min(x0, cs.i.Dot(d));
            x1 = std::max(x1, cs.i.Dot(d));
            y0 = std::min(y0, cs.j.Dot(d));
            y1 = std::max(y1, cs.j.Dot(d));
        }
        return std::vector<double>{x0, y0, x1, y1};
    };
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed);
        auto c = kit.Curve({kit.BSpline(idx, 3), kit.Line(idx.back(), tail)}, closed);
        BBox2D<double> box;
        box.min = Vec2<double>(-1e9, -1e9); // replaced, not grown
        box.max = Vec2<double>(1e9, 1e9);
        BBox2D<double>& r = c->Box2DFit(box, cs);
        EXPECT_EQ(&r, &box);
        EXPECT_TRUE(box.valid);
        std::vector<double> const e = bruteBox(*c, !closed);
        EXPECT_NEAR(box.min.x, e[0], 1e-12);
        EXPECT_NEAR(box.min.y, e[1], 1e-12);
        EXPECT_NEAR(box.max.x, e[2], 1e-12);
        EXPECT_NEAR(box.max.y, e[3], 1e-12);
    }
    auto empty = kit.Curve({}, false);
    BBox2D<double> box;
    box.valid = true;
    empty->Box2DFit(box, cs);
    EXPECT_FALSE(box.valid);
}

} // namespace
