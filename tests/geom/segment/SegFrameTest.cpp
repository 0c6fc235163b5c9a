// Frames and small queries of segments: tangent rays at named ends, perpendiculars and offsets
// in local frames, parameter clamping, arc centres, chain plane normals, edge spots, pick moves
// and control-point comparisons.

#include "SegRef.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/CwAcw.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/Points.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/EdgSpot.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

template <class T>
constexpr bool SegFrameIsD = std::is_same_v<T, double>;

template <class T>
T SegFrameEps() {
    return SegFrameIsD<T> ? T(1e-12) : T(2e-5);
}

template <class T>
void SegFrameExpectVec(Vec3<T> const& got, Vec3<T> const& want, T tol, char const* what) {
    EXPECT_NEAR(got.x, want.x, tol) << what;
    EXPECT_NEAR(got.y, want.y, tol) << what;
    EXPECT_NEAR(got.z, want.z, tol) << what;
}

// A curved test segment: a rational cubic in space on [0, 4].
template <class T>
NurbsSegment<T> Wave() {
    std::vector<std::array<double, 3>> pts = {{0, 0, 0}, {1, 2, 1}, {3, 3, -1},
                                              {4, 0, 2}, {6, 1, 0}, {7, -1, 1}};
    return NurbsSegment<T>(MakePw<T>(MakeHom(pts, {1, 2, 0.5, 1.5, 1, 1})),
                           MakeKnot<T>({0, 0, 0, 0, 1, 2, 4, 4, 4, 4}, 3), -1, e_SegIdTag);
}

// The unit tangent at t from the independent evaluation.
template <class T>
Vec3<T> RefTan(RefCurve const& c, T t) {
    auto const d = c.Derivs(t, 1);
    LD const n = std::sqrt(d[1][0] * d[1][0] + d[1][1] * d[1][1] + d[1][2] * d[1][2]);
    return Vec3<T>(T(d[1][0] / n), T(d[1][1] / n), T(d[1][2] / n));
}

template <class T>
Vec3<T> RefPnt(RefCurve const& c, T t) {
    auto const p = c.Pnt(t);
    return Vec3<T>(T(p[0]), T(p[1]), T(p[2]));
}

template <class T>
RefCurve WaveRef() {
    std::vector<std::array<double, 3>> pts = {{0, 0, 0}, {1, 2, 1}, {3, 3, -1},
                                              {4, 0, 2}, {6, 1, 0}, {7, -1, 1}};
    return MakeRefT<T>({0, 0, 0, 0, 1, 2, 4, 4, 4, 4}, 3, MakeHom(pts, {1, 2, 0.5, 1.5, 1, 1}));
}

// A right-handed orthonormal frame turned about z by 30 degrees and tilted, away from the origin.
template <class T>
CSys<T> Frame() {
    Vec3<T> const i = Vec3<T>(T(std::cos(0.5)), T(std::sin(0.5)), T(0.3)).Unit();
    Vec3<T> const k0(T(-0.2), T(0.1), T(1));
    Vec3<T> const j = k0.Cross(i).Unit();
    Vec3<T> const k = i.Cross(j);
    return CSys<T>(i, j, k, Vec3<T>(T(1), T(-2), T(0.5)));
}

template <class T>
Vec3<T> ToLocal(CSys<T> const& f, Vec3<T> const& p) {
    Vec3<T> const d = p - f.origin;
    return Vec3<T>(f.i.Dot(d), f.j.Dot(d), f.k.Dot(d));
}

template <class T>
class SegFrameTest : public ::testing::Test {};
TYPED_TEST_SUITE(SegFrameTest, RealTypes);

// ---- Tangent rays
// --------------------------------------------------------------------------------

TYPED_TEST(SegFrameTest, TangentAtNamedPositions) {
    using T = TypeParam;
    LineSegment<T> const line(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    NurbsSegment<T> const nline(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    for (BaseSegment<T> const* s :
         {static_cast<BaseSegment<T> const*>(&line), static_cast<BaseSegment<T> const*>(&nline)}) {
        struct Row {
            int pos;
            Vec3<T> origin;
            Vec3<T> dir;
        };
        Row const rows[] = {
            {0, {0, 0, 0}, {1, 0, 0}},   {1, {0, 0, 0}, {1, 0, 0}}, {2, {0, 0, 0}, {-1, 0, 0}},
            {3, {0.5, 0, 0}, {1, 0, 0}}, {4, {1, 0, 0}, {1, 0, 0}}, {5, {1, 0, 0}, {-1, 0, 0}},
            {6, {1, 0, 0}, {1, 0, 0}},
        };
        for (Row const& r : rows) {
            BRay<T> ray(Vec3<T>(9, 9, 9), Vec3<T>(9, 9, 9));
            s->CalcTan(ray, static_cast<e_TanPos>(r.pos));
            SegFrameExpectVec(ray.origin, r.origin, SegFrameEps<T>(), "origin");
            SegFrameExpectVec(ray.direction, r.dir, SegFrameEps<T>(), "direction");
        }
        for (int bad : {7, -1, 100}) {
            BRay<T> ray(Vec3<T>(9, 8, 7), Vec3<T>(6, 5, 4));
            s->CalcTan(ray, static_cast<e_TanPos>(bad));
            EXPECT_EQ(ray.origin.x, T(9));
            EXPECT_EQ(ray.direction.z, T(4));
        }
    }
    // On a curve: the unit tangent at StartT, MidT and EndT.
    NurbsSegment<T> const wave = Wave<T>();
    RefCurve const ref = WaveRef<T>();
    BaseSegment<T> const& b = wave;
    BRay<T> ray;
    b.CalcTan(ray, e_TanMid);
    SegFrameExpectVec(ray.origin, RefPnt(ref, T(2)), SegFrameEps<T>() * 10, "mid origin");
    SegFrameExpectVec(ray.direction, RefTan(ref, T(2)), SegFrameEps<T>() * 10, "mid direction");
    b.CalcTan(ray, e_TanEndRev);
    SegFrameExpectVec(ray.origin, RefPnt(ref, T(4)), SegFrameEps<T>() * 10, "end origin");
    SegFrameExpectVec(ray.direction, -RefTan(ref, T(4)), SegFrameEps<T>() * 10, "end reversed");
    b.CalcTan(ray, e_TanStartRev);
    SegFrameExpectVec(ray.direction, -RefTan(ref, T(0)), SegFrameEps<T>() * 10, "start reversed");
    // Called on the NURBS kind itself the named position is not taken for a parameter.
    wave.CalcTan(ray, e_TanEndRev);
    SegFrameExpectVec(ray.origin, RefPnt(ref, T(4)), SegFrameEps<T>() * 10, "kind: end origin");
    SegFrameExpectVec(ray.direction, -RefTan(ref, T(4)), SegFrameEps<T>() * 10,
                      "kind: end reversed");
}

// ---- Perpendiculars and frames
// --------------------------------------------------------------------

TYPED_TEST(SegFrameTest, PerpendicularIsTangentCrossNormal) {
    using T = TypeParam;
    NurbsSegment<T> const wave = Wave<T>();
    RefCurve const ref = WaveRef<T>();
    Vec3<T> const n(T(0.2), T(-0.3), T(1));
    for (T t : {T(0), T(0.7), T(2.5), T(4)}) {
        Vec3<T> const want = RefTan(ref, t).Cross(n).Unit();
        for (int side : {0, 1, -1}) {
            BRay<T> ray;
            wave.CalcPerp(ray, t, n, e_CwAcw(side));
            SegFrameExpectVec(ray.origin, RefPnt(ref, t), SegFrameEps<T>() * 10, "origin");
            SegFrameExpectVec(ray.direction, side == 0 ? -want : want, SegFrameEps<T>() * 10,
                              "direction");
        }
    }
}

TYPED_TEST(SegFrameTest, PerpendicularInTheXYPlane) {
    using T = TypeParam;
    // A line leaving the XY plane: tangent (1, 0, 1)/sqrt 2.
    LineSegment<T> const line(Vec3<T>(0, 0, 0), Vec3<T>(2, 0, 2));
    BaseSegment<T> const& b = line;
    T const h = T(std::sqrt(0.5));
    Vec3<T> tan;
    BRay<T> ray;
    b.CalcPerpTanCS(ray, tan, T(0.5), e_CwAcw(0), nullptr);
    SegFrameExpectVec(ray.origin, Vec3<T>(1, 0, 1), SegFrameEps<T>(), "origin");
    SegFrameExpectVec(tan, Vec3<T>(h, 0, h), SegFrameEps<T>(), "tangent");
    SegFrameExpectVec(ray.direction, Vec3<T>(0, -h, 0), SegFrameEps<T>(), "clockwise, not unit");
    b.CalcPerpTanCS(ray, tan, T(0.5), e_CwAcw(1), nullptr);
    SegFrameExpectVec(ray.direction, Vec3<T>(0, h, 0), SegFrameEps<T>(), "anticlockwise");
    ray.direction = Vec3<T>(5, 6, 7);
    b.CalcPerpTanCS(ray, tan, T(0.5), e_CwAcw(-1), nullptr);
    SegFrameExpectVec(ray.direction, Vec3<T>(5, 6, 7), T(0), "undecided keeps the caller's");

    // In a frame: origin and tangent converted, the perpendicular normalised.
    NurbsSegment<T> const wave = Wave<T>();
    RefCurve const ref = WaveRef<T>();
    CSys<T> const f = Frame<T>();
    for (T t : {T(0.3), T(3.1)}) {
        Vec3<T> const lt = ToLocal(f, f.origin + RefTan(ref, t));
        Vec3<T> const lp = ToLocal(f, RefPnt(ref, t));
        for (int side : {0, 1}) {
            wave.CalcPerpTanCS(ray, tan, t, e_CwAcw(side), &f);
            SegFrameExpectVec(ray.origin, lp, SegFrameEps<T>() * 20, "frame origin");
            SegFrameExpectVec(tan, lt, SegFrameEps<T>() * 20, "frame tangent");
            Vec3<T> const want =
                (side == 0 ? Vec3<T>(lt.y, -lt.x, 0) : Vec3<T>(-lt.y, lt.x, 0)).Unit();
            SegFrameExpectVec(ray.direction, want, SegFrameEps<T>() * 20, "frame perpendicular");
            // Offsets: the ray form moves the origin and carries the tangent, the point form
            // gives the same point.
            T const dist = T(1.75);
            BRay<T> off;
            wave.CalcPerpOffsetCS(off, t, dist, e_CwAcw(side), &f);
            SegFrameExpectVec(off.origin, lp + want * dist, SegFrameEps<T>() * 50, "offset origin");
            SegFrameExpectVec(off.direction, lt, SegFrameEps<T>() * 20, "offset direction");
            Vec3<T> q;
            wave.CalcPerpOffsetCS(q, t, dist, e_CwAcw(side), &f);
            SegFrameExpectVec(q, off.origin, SegFrameEps<T>() * 10, "offset point");
        }
        // Without a frame the point form works in world coordinates.
        Vec3<T> q;
        wave.CalcPerpOffsetCS(q, t, T(2), e_CwAcw(1), nullptr);
        Vec3<T> const wt = RefTan(ref, t);
        SegFrameExpectVec(q, RefPnt(ref, t) + Vec3<T>(-wt.y, wt.x, 0) * T(2), SegFrameEps<T>() * 50,
                          "world");
        // An undecided side moves the point nowhere.
        wave.CalcPerpOffsetCS(q, t, T(2), e_CwAcw(-1), nullptr);
        SegFrameExpectVec(q, RefPnt(ref, t), SegFrameEps<T>() * 20, "undecided");
        // Points in a frame.
        Vec3<T> p;
        wave.CalcPntCS(p, t, &f);
        SegFrameExpectVec(p, lp, SegFrameEps<T>() * 20, "CalcPntCS frame");
        wave.CalcPntCS(p, t, nullptr);
        SegFrameExpectVec(p, RefPnt(ref, t), SegFrameEps<T>() * 10, "CalcPntCS world");
    }
}

// ---- Parameters
// ------------------------------------------------------------------------------------

TYPED_TEST(SegFrameTest, LimitAndValidParameters) {
    using T = TypeParam;
    NurbsSegment<T> const wave = Wave<T>();
    LineSegment<T> const line(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    std::vector<std::array<double, 3>> pts = {{3, 0, 0},  {1, 2, 0},   {-2, 2, 0},
                                              {-3, 0, 0}, {-1, -3, 0}, {2, -2, 0}};
    for (int j = 0; j < 3; ++j) pts.push_back(pts[j]);
    std::vector<double> u;
    for (int i = 0; i < 13; ++i) u.push_back(i - 3.0);
    NurbsSegment<T> const closed(MakePw<T>(MakeHom(pts, {})), MakeKnot<T>(u, 3), -1, e_SegIdTag);
    ASSERT_TRUE(closed.m_closed);
    struct Row {
        BaseSegment<T> const* s;
        T t, limit, valid;
    };
    Row const rows[] = {
        {&wave, T(-1), T(0), T(0)},      {&wave, T(5), T(4), T(4)},
        {&wave, T(2.5), T(2.5), T(2.5)}, {&line, T(-0.5), T(0), T(0)},
        {&line, T(1.5), T(1), T(1)},     {&line, T(0.25), T(0.25), T(0.25)},
        {&closed, T(-1), T(0), T(5)},    {&closed, T(7.5), T(6), T(1.5)},
        {&closed, T(3), T(3), T(3)},
    };
    for (Row const& r : rows) {
        EXPECT_EQ(r.s->CalcLimitT(r.t), r.limit) << double(r.t);
        EXPECT_NEAR(r.s->CalcValidT(r.t), r.valid, SegFrameEps<T>()) << double(r.t);
    }
    // An empty NURBS segment has no knot range to read: it clamps to its (zero) range.
    NurbsSegment<T> const empty;
    EXPECT_EQ(empty.CalcValidT(T(3)), T(0));
}

// ---- Centres
// -----------------------------------------------------------------------------------------

TYPED_TEST(SegFrameTest, ArcCentreFromStoredPoints) {
    using T = TypeParam;
    // A 90 degree arc of radius 2 about c in a tilted plane: control points c + r·e1,
    // c + r·(e1 + e2), c + r·e2 with weights 1, cos 45°, 1.
    CSys<T> const f = Frame<T>();
    Vec3<T> const c(T(1), T(2), T(-1));
    T const r = T(2);
    Vec3<T> const pos[3] = {c + f.i * r, c + (f.i + f.j) * r, c + f.j * r};
    Points<T> store;
    store.AddPoint(Vec3<T>(T(50), T(50), T(50)), 4); // a point not used, so indexes differ
    int idx[3];
    for (int k = 0; k < 3; ++k) idx[k] = store.AddPoint(pos[k], 4);
    ObjectArray<PntPw<T>> pw;
    pw.ReAlloc(3);
    T const w[3] = {T(1), T(std::sqrt(0.5)), T(1)};
    for (int k = 0; k < 3; ++k) {
        pw[k].m_pw = Vec4<T>(pos[k].x * w[k], pos[k].y * w[k], pos[k].z * w[k], w[k]);
        pw[k].m_pnt = idx[k];
    }
    NurbsSegment<T> const arc(pw, MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2), -1, e_SegIdTag);
    T const tol = SegFrameIsD<T> ? T(1e-9) : T(1e-4);
    ASSERT_TRUE(arc.IsArc(tol));
    Vec3<T> out(T(0), T(0), T(0));
    arc.CalcCenter(out, store, tol);
    SegFrameExpectVec(out, c, SegFrameIsD<T> ? T(1e-10) : T(1e-4), "arc centre");
    // A reference without a stored point: the centre stays unknown.
    NurbsSegment<T> detached(pw, MakeKnot<T>({0, 0, 0, 1, 1, 1}, 2), -1, e_SegIdTag);
    detached.m_cp[1].m_pnt = 77;
    out = Vec3<T>(T(3), T(3), T(3));
    detached.CalcCenter(out, store, tol);
    SegFrameExpectVec(out, Vec3<T>(3, 3, 3), T(0), "unknown centre");
}

TYPED_TEST(SegFrameTest, NonArcCentreIsTheBoxCentre) {
    using T = TypeParam;
    Points<T> store;
    LineSegment<T> const line(Vec3<T>(1, 2, 3), Vec3<T>(5, -2, 4));
    Vec3<T> out;
    line.CalcCenter(out, store, T(1e-6));
    SegFrameExpectVec(out, Vec3<T>(3, 0, 3.5), SegFrameEps<T>(), "line midpoint");
    NurbsSegment<T> wave = Wave<T>();
    wave.RefreshBox();
    wave.CalcCenter(out, store, T(1e-6));
    SegFrameExpectVec(out, (wave.m_box.min + wave.m_box.max) * T(0.5), SegFrameEps<T>(),
                      "box centre");
    // The control points are (0..7, -1..3, -1..2).
    SegFrameExpectVec(out, Vec3<T>(3.5, 1, 0.5), SegFrameEps<T>(), "box centre value");
}

// ---- Plane normals of chains
// ---------------------------------------------------------------------

// Appends a segment the chain then owns.
template <class T>
void SegFramePush(Container<BaseSegment<T>>& c, BaseSegment<T>* s) {
    int const n = c.Length();
    c.ReAllocNull(n + 1);
    c.Replace(s, n);
}

template <class T>
BaseSegment<T>* Poly(std::vector<std::array<double, 3>> const& pts) {
    // A degree-1 NURBS polyline through the points.
    std::vector<double> u = {0};
    for (size_t i = 0; i < pts.size(); ++i) u.push_back(double(i));
    u.push_back(double(pts.size() - 1));
    return new NurbsSegment<T>(MakePw<T>(MakeHom(pts, {})), MakeKnot<T>(u, 1), -1, e_SegIdTag);
}

TYPED_TEST(SegFrameTest, SurfaceNormalOfChains) {
    using T = TypeParam;
    CSys<T> const f = Frame<T>();
    auto toWorld = [&](double x, double y) {
        Vec3<T> const p = f.origin + f.i * T(x) + f.j * T(y);
        return std::array<double, 3>{double(p.x), double(p.y), double(p.z)};
    };
    T const tol = SegFrameIsD<T> ? T(1e-12) : T(2e-6);
    // A closed anticlockwise triangle of three lines in the frame's XY plane: normal k.
    {
        Container<BaseSegment<T>> chain;
        auto a = toWorld(0, 0), b = toWorld(3, 0), c = toWorld(0, 2);
        SegFramePush(chain, Poly<T>({a, b}));
        SegFramePush(chain, Poly<T>({b, c}));
        SegFramePush(chain, Poly<T>({c, a}));
        Vec3<T> n;
        ASSERT_TRUE(BaseSegment<T>::CalcSurfNorm(n, chain));
        SegFrameExpectVec(n, f.k, tol, "triangle chain");
    }
    // One closed periodic cubic, anticlockwise in the frame's plane: normal k.
    {
        std::vector<std::array<double, 3>> pts = {toWorld(3, 0),  toWorld(1, 2),   toWorld(-2, 2),
                                                  toWorld(-3, 0), toWorld(-1, -3), toWorld(2, -2)};
        for (int j = 0; j < 3; ++j) pts.push_back(pts[j]);
        std::vector<double> u;
        for (int i = 0; i < 13; ++i) u.push_back(i - 3.0);
        Container<BaseSegment<T>> chain;
        SegFramePush(chain, static_cast<BaseSegment<T>*>(new NurbsSegment<T>(
                                MakePw<T>(MakeHom(pts, {})), MakeKnot<T>(u, 3), -1, e_SegIdTag)));
        ASSERT_TRUE(chain[0]->m_closed);
        Vec3<T> n;
        ASSERT_TRUE(BaseSegment<T>::CalcSurfNorm(n, chain));
        SegFrameExpectVec(n, f.k, tol * 10, "closed cubic");
    }
    // One open straight segment: no plane, out unchanged.
    {
        Container<BaseSegment<T>> chain;
        SegFramePush(chain, Poly<T>({{0, 0, 0}, {1, 1, 0}, {3, 3, 0}}));
        Vec3<T> n(7, 7, 7);
        EXPECT_FALSE(BaseSegment<T>::CalcSurfNorm(n, chain));
        SegFrameExpectVec(n, Vec3<T>(7, 7, 7), T(0), "straight");
    }
    // Straight on at the first point (B, P0, A in a line) moves on to the next pair.
    {
        Container<BaseSegment<T>> chain;
        SegFramePush(chain, Poly<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {-2, 0, 0}}));
        Vec3<T> n;
        ASSERT_TRUE(BaseSegment<T>::CalcSurfNorm(n, chain));
        SegFrameExpectVec(n, Vec3<T>(0, 0, 1), tol, "straight pair skipped");
    }
    // Turning back at the first point (B and A on the same side of P0, or B on P0) gives no
    // plane from that pair either; the next pair gives it.
    for (double bx : {2.0, 0.0}) {
        Container<BaseSegment<T>> chain;
        SegFramePush(chain, Poly<T>({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {bx, 0, 0}, {-2, -1, 0}}));
        Vec3<T> n;
        ASSERT_TRUE(BaseSegment<T>::CalcSurfNorm(n, chain)) << bx;
        // B = (2, 0, 0): the pair with A = (1, 1, 0) gives -z. B on P0: every pair of that B is
        // skipped, and the next B = (1, 1, 0) with A = (1, 0, 0) gives +z.
        SegFrameExpectVec(n, Vec3<T>(0, 0, bx == 2.0 ? -1 : 1), tol, "reversal skipped");
    }
    // Empty chain and a last segment with fewer than two points.
    {
        Container<BaseSegment<T>> chain;
        Vec3<T> n(1, 2, 3);
        EXPECT_FALSE(BaseSegment<T>::CalcSurfNorm(n, chain));
        SegFramePush(chain, static_cast<BaseSegment<T>*>(new NurbsSegment<T>()));
        EXPECT_FALSE(BaseSegment<T>::CalcSurfNorm(n, chain));
        SegFrameExpectVec(n, Vec3<T>(1, 2, 3), T(0), "unchanged");
    }
}

// ---- Edge spots
// ----------------------------------------------------------------------------------

TYPED_TEST(SegFrameTest, EdgeSpotsAtNewtonIsoParameters) {
    using T = TypeParam;
    NurbsSegment<T> const wave = Wave<T>();
    RefCurve const ref = WaveRef<T>();
    Vec3<T> const norm(T(0.1), T(0.2), T(1));
    Container<EdgSpot<T>> spots;
    spots.AddEmpty(1);
    spots[0]->t = T(42);
    wave.CalcEdgSpots(spots, norm);
    DynamicArray<T> ts;
    wave.CalcNewtonIsoDivT(ts, 1, false);
    ASSERT_EQ(spots.Length(), 1 + ts.Length());
    EXPECT_EQ(spots[0]->t, T(42));
    ASSERT_EQ(ts.Length(), wave.Count());
    for (int k = 0; k < ts.Length(); ++k) {
        EdgSpot<T> const& s = *spots[k + 1];
        SegFrameExpectVec(s.origin, RefPnt(ref, ts[k]), SegFrameEps<T>() * 20, "origin");
        SegFrameExpectVec(s.i, RefTan(ref, ts[k]), SegFrameEps<T>() * 20, "tangent");
        SegFrameExpectVec(s.k, norm, T(0), "normal");
        SegFrameExpectVec(s.j, RefTan(ref, ts[k]).Cross(norm).Unit(), SegFrameEps<T>() * 20,
                          "side");
        EXPECT_FALSE(s.hasEndTan);
        EXPECT_FALSE(s.hasProj);
        EXPECT_EQ(s.t, T(0));
    }
}

// ---- Picks
// -----------------------------------------------------------------------------------------

TYPED_TEST(SegFrameTest, PickMovesToEnds) {
    using T = TypeParam;
    NurbsSegment<T> const wave = Wave<T>(); // six points, MidT 2
    int const last = wave.Count() - 1;
    struct Flip {
        int in, out;
    };
    for (Flip r : {Flip{0, last}, Flip{3, 0}, Flip{last, 0}, Flip{-1, 0}}) {
        CurPick<T> pick(1, 2, r.in, T(1));
        wave.CalcPickFlipEnd(pick);
        EXPECT_EQ(pick.EdgPntI(), r.out) << r.in;
    }
    struct Align {
        bool hasT;
        T t;
        int out;
    };
    for (Align r : {Align{false, T(0), 0}, Align{true, T(1.9), 0}, Align{true, T(2), last},
                    Align{true, T(3.5), last}}) {
        CurPick<T> pick(1, 2, 3, c_pick_unset<T>);
        if (r.hasT) pick.SetEdgT(r.t);
        wave.CalcPickAlignToEnd(pick);
        EXPECT_EQ(pick.EdgPntI(), r.out) << double(r.t);
    }
}

// ---- Control-point comparisons -----------------------------------------------------------------

TYPED_TEST(SegFrameTest, ControlPointComparison) {
    using T = TypeParam;
    using B = BaseSegment<T>;
    T const tol = T(0.25);
    // Two points: each coordinate strictly closer than the tolerance.
    NurbsSegment<T> const a2(Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0));
    NurbsSegment<T> const b2(Vec3<T>(0.25, 0, 0), Vec3<T>(1, 0, 0));
    NurbsSegment<T> const c2(Vec3<T>(0.125, 0, 0), Vec3<T>(1, -0.125, 0));
    LineSegment<T> const r2(Vec3<T>(1, 0, 0), Vec3<T>(0, 0, 0.125));
    EXPECT_FALSE(B::IsEqualCpFwd(a2, b2, tol));
    EXPECT_TRUE(B::IsEqualCpFwd(a2, c2, tol));
    EXPECT_FALSE(B::IsEqualCpFwd(a2, r2, tol));
    EXPECT_TRUE(B::IsEqualCpRev(a2, r2, tol));
    EXPECT_TRUE(B::IsEqualCpRev(r2, a2, tol));
    // More points: homogeneous components, a difference equal to the tolerance passes.
    std::vector<std::array<double, 3>> p = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}};
    std::vector<std::array<double, 3>> q = {{0.25, 0, 0}, {1, 1.25, 0}, {2, 0, 0.75}};
    std::vector<double> const knots = {0, 0, 0, 1, 1, 1};
    NurbsSegment<T> const a3(MakePw<T>(MakeHom(p, {})), MakeKnot<T>(knots, 2), -1, e_SegIdTag);
    NurbsSegment<T> const b3(MakePw<T>(MakeHom(q, {})), MakeKnot<T>(knots, 2), -1, e_SegIdTag);
    EXPECT_TRUE(B::IsEqualCpFwd(a3, b3, tol));
    EXPECT_FALSE(B::IsEqualCpFwd(a3, b3, T(0.2)));
    std::vector<std::array<double, 3>> rq = {q[2], q[1], q[0]};
    NurbsSegment<T> const r3(MakePw<T>(MakeHom(rq, {})), MakeKnot<T>({0, 0, 0, 2, 2, 2}, 2), -1,
                             e_SegIdTag);
    EXPECT_TRUE(B::IsEqualCpRev(a3, r3, tol)); // knot vectors are not compared
    EXPECT_FALSE(B::IsEqualCpFwd(a3, r3, tol));
    // Weights count: the same positions with weight 2 differ in every homogeneous component.
    NurbsSegment<T> const w3(MakePw<T>(MakeHom(p, {1, 2, 1})), MakeKnot<T>(knots, 2), -1,
                             e_SegIdTag);
    EXPECT_FALSE(B::IsEqualCpFwd(a3, w3, tol));
    // A B-spline segment compares its points with weight 1.
    std::unique_ptr<B> bs(
        CreateBNSegFnc(MakePw<T>(MakeHom(p, {})), MakeKnot<T>(knots, 2), -1, e_SegIdTag));
    ASSERT_TRUE(bs->IsBSEG());
    EXPECT_TRUE(B::IsEqualCpFwd(a3, *bs, T(0)));
    // Different counts, empty segments, NaN.
    EXPECT_FALSE(B::IsEqualCpFwd(a2, a3, tol));
    NurbsSegment<T> const e1, e2;
    EXPECT_TRUE(B::IsEqualCpFwd(e1, e2, tol));
    EXPECT_TRUE(B::IsEqualCpRev(e1, e2, tol));
    NurbsSegment<T> nan3(MakePw<T>(MakeHom(p, {})), MakeKnot<T>(knots, 2), -1, e_SegIdTag);
    nan3.m_cp[1].m_pw.y = std::numeric_limits<T>::quiet_NaN();
    EXPECT_FALSE(B::IsEqualCpFwd(a3, nan3, tol));
}

TYPED_TEST(SegFrameTest, EndPointsAgainstTwoPositions) {
    using T = TypeParam;
    LineSegment<T> const s(Vec3<T>(0, 0, 5), Vec3<T>(1, 0, 5));
    NurbsSegment<T> const wave = Wave<T>(); // (0,0,0) .. (7,-1,1)
    Vec3<T> const p(0, 0, 0), q(1, 0, 0);
    T const tol = T(1e-6);
    EXPECT_EQ(s.IsEqualEndCP(p, q, e_PAxisPosZ, tol), 0);
    EXPECT_EQ(s.IsEqualEndCP(q, p, e_PAxisPosZ, tol), 1);
    EXPECT_EQ(s.IsEqualEndCP(p, q, e_PAxisNegZ, tol), 0);
    EXPECT_EQ(s.IsEqualEndCP(p, q, e_PAxisNone, tol), -1);
    EXPECT_EQ(s.IsEqualEndCP(p, q, e_PAxisPersp, tol), -1);
    EXPECT_EQ(s.IsEqualEndCP(p, q, e_PAxisPosX, tol), -1); // z and y count
    EXPECT_EQ(s.IsEqualEndCP(Vec3<T>(0, 0, 5), Vec3<T>(1, 0, 5), e_PAxisNone, tol), 0);
    // Seen along +Y (x and z) the ends differ in x only.
    EXPECT_EQ(s.IsEqualEndCP(Vec3<T>(0, 9, 5), Vec3<T>(1, -9, 5), e_PAxisPosY, tol), 0);
    // Strictly below the tolerance.
    EXPECT_EQ(s.IsEqualEndCP(Vec3<T>(0.5, 0, 5), Vec3<T>(1, 0, 5), e_PAxisNone, T(0.5)), -1);
    EXPECT_EQ(s.IsEqualEndCP(Vec3<T>(0.25, 0, 5), Vec3<T>(1, 0, 5), e_PAxisNone, T(0.5)), 0);
    EXPECT_EQ(wave.IsEqualEndCP(Vec3<T>(7, -1, 1), Vec3<T>(0, 0, 0), e_PAxisNone, tol), 1);
    // Axis values that are not defined match nothing.
    EXPECT_EQ(s.IsEqualEndCP(p, q, static_cast<e_PAxis>(8), tol), -1);
    EXPECT_EQ(s.IsEqualEndCP(p, q, static_cast<e_PAxis>(-1), tol), -1);
    NurbsSegment<T> const empty;
    EXPECT_EQ(empty.IsEqualEndCP(p, q, e_PAxisNone, tol), -1);
}

TYPED_TEST(SegFrameTest, LargestDistanceFromFramePlane) {
    using T = TypeParam;
    NurbsSegment<T> const wave = Wave<T>(); // z values 0, 1, -1, 2, 0, 1
    CSys<T> const unit(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 1), Vec3<T>(0, 0, 0.5));
    EXPECT_NEAR(wave.CalcMaxCpCSysDist(unit), T(1.5), SegFrameEps<T>());
    // The distance divides by k . k, not by |k|.
    CSys<T> const twice(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 2), Vec3<T>(0, 0, 0.5));
    EXPECT_NEAR(wave.CalcMaxCpCSysDist(twice), T(0.75), SegFrameEps<T>());
    CSys<T> const none;
    EXPECT_EQ(wave.CalcMaxCpCSysDist(none), T(0));
    NurbsSegment<T> const empty;
    EXPECT_EQ(empty.CalcMaxCpCSysDist(unit), T(0));
    // A closed segment counts its distinct points only (the overlap copies are the same).
    std::vector<std::array<double, 3>> pts = {{3, 0, 1},  {1, 2, -4},  {-2, 2, 0},
                                              {-3, 0, 2}, {-1, -3, 0}, {2, -2, 0}};
    for (int j = 0; j < 3; ++j) pts.push_back(pts[j]);
    std::vector<double> u;
    for (int i = 0; i < 13; ++i) u.push_back(i - 3.0);
    NurbsSegment<T> closed(MakePw<T>(MakeHom(pts, {})), MakeKnot<T>(u, 3), -1, e_SegIdTag);
    ASSERT_EQ(closed.TpCount(), 6);
    EXPECT_NEAR(closed.CalcMaxCpCSysDist(unit), T(4.5), SegFrameEps<T>());
    // Make an overlap copy differ: it is not counted.
    closed.m_cp[7].m_pw.z = T(100);
    EXPECT_NEAR(closed.CalcMaxCpCSysDist(unit), T(4.5), SegFrameEps<T>());
}

} // namespace
