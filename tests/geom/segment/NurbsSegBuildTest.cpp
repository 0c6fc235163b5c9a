// The NURBS builders: exact arcs, circles, ellipses, rounded polylines, point lists, fits and
// the unification of chains. Every curve is checked against an independent evaluation of the
// rational quadratic (Bernstein form) or against the geometry it must follow.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using V3 = Vec3<double>;
using NSeg = NurbsSegment<double>;
using Chain = Container<BaseSegment<double>>;
constexpr double kPi = std::numbers::pi;

// The rational quadratic Bezier of three control points, evaluated from its own definition.
template <class T>
Vec3<long double> Quad(NurbsSegment<T> const& s, long double t) {
    long double const b[3] = {(1 - t) * (1 - t), 2 * t * (1 - t), t * t};
    long double x = 0, y = 0, z = 0, w = 0;
    for (int i = 0; i < 3; ++i) {
        Vec4<T> const p = s.m_cp[i].m_pw;
        x += b[i] * p.x;
        y += b[i] * p.y;
        z += b[i] * p.z;
        w += b[i] * p.w;
    }
    return Vec3<long double>(x / w, y / w, z / w);
}

V3 NurbsSegBuildCp(BaseSegment<double> const& s, int i) {
    return s.PC(i).CalcCp();
}

void ExpectNear3(V3 const& a, V3 const& b, double tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

void NurbsSegBuildExpectDetached(BaseSegment<double> const& s) {
    for (int i = 0; i < s.Count(); ++i) {
        EXPECT_EQ(s.PC(i).m_refresh, -1);
        EXPECT_EQ(s.PC(i).m_pnt, -1);
        EXPECT_EQ(s.PC(i).m_uv, (Interval{-1, 0}));
    }
}

// Checks one arc piece: three control points, knots (0,0,0,1,1,1), end weights 1, middle
// weight cos(half sweep), every point at distance r from the centre (in the XY plane at z=0),
// and the segment's own evaluation equal to the independent one.
void ExpectArcPiece(NSeg const& s, V3 const& centre, double r, double halfSweep) {
    ASSERT_EQ(s.Count(), 3);
    ASSERT_EQ(s.Degree(), 2);
    std::vector<double> const knots = {0, 0, 0, 1, 1, 1};
    ASSERT_EQ(s.m_knot.Length(), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.m_knot[i], knots[i]);
    EXPECT_EQ(s.Weight(0), 1.0);
    EXPECT_EQ(s.Weight(2), 1.0);
    EXPECT_NEAR(s.Weight(1), std::cos(halfSweep), 1e-14);
    EXPECT_FALSE(s.m_closed);
    for (int k = 0; k <= 16; ++k) {
        double const t = k / 16.0;
        V3 p;
        s.CalcPnt(p, t);
        Vec3<long double> const q = Quad(s, t);
        EXPECT_NEAR(p.x, static_cast<double>(q.x), 1e-12);
        EXPECT_NEAR(p.y, static_cast<double>(q.y), 1e-12);
        EXPECT_NEAR(p.Dist(centre), r, 1e-12 * (r > 1 ? r : 1)) << "t=" << t;
    }
}

// The signed angle swept by an arc piece, from its end points (counter-clockwise positive),
// taken in the direction of travel of its middle.
double PieceSweep(NSeg const& s) {
    V3 a, m, b;
    s.CalcPnt(a, 0);
    s.CalcPnt(m, 0.5);
    s.CalcPnt(b, 1);
    double const h1 = std::atan2(a.x * m.y - a.y * m.x, a.x * m.x + a.y * m.y);
    double const h2 = std::atan2(m.x * b.y - m.y * b.x, m.x * b.x + m.y * b.y);
    return h1 + h2;
}

// Appends a segment the chain owns from now on.
void Push(Chain& c, BaseSegment<double>* s) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, s, 4);
}

NSeg const& N(Chain const& c, int i) {
    return *static_cast<NSeg const*>(c[i]);
}

// Unit tangent at the start (fwd = false) or end of a segment.
V3 EndTan(BaseSegment<double> const& s, bool end) {
    V3 t;
    s.CalcTan(t, end ? s.EndT() : s.StartT());
    return t;
}

} // namespace

// ---- AllocArc -----------------------------------------------------------------------------------

TEST(NurbsSegBuild, AllocArcQuarterCircle) {
    NSeg s;
    s.m_id = 7;
    s.m_closed = false;
    ASSERT_TRUE(s.AllocArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), 4, -1, 9));
    ExpectArcPiece(s, V3(0, 0, 0), 1.0, kPi / 4);
    EXPECT_NEAR(s.Weight(1), 0.7071067811865476, 2e-16);
    V3 mid;
    s.CalcPnt(mid, 0.5);
    ExpectNear3(mid, V3(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-15);
    // Stored indexes as given; the weighted middle point is stored homogeneously.
    EXPECT_EQ(s.Pnt(0), 4);
    EXPECT_EQ(s.Pnt(1), -1);
    EXPECT_EQ(s.Pnt(2), 9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(s.m_cp[i].m_refresh, -1);
        EXPECT_EQ(s.m_cp[i].m_uv, (Interval{-1, 0}));
    }
    double const w = s.Weight(1);
    EXPECT_DOUBLE_EQ(s.m_cp[1].m_pw.x, w);
    EXPECT_DOUBLE_EQ(s.m_cp[1].m_pw.y, w);
    // Id and closed flag untouched; the box holds the three control points.
    EXPECT_EQ(s.m_id, 7);
    EXPECT_TRUE(s.m_box.valid);
    ExpectNear3(s.m_box.min, V3(0, 0, 0), 0);
    ExpectNear3(s.m_box.max, V3(1, 1, 0), 0);
}

TEST(NurbsSegBuild, AllocArcFloat) {
    NurbsSegment<float> s;
    ASSERT_TRUE(
        s.AllocArc(Vec3<float>(1, 0, 0), Vec3<float>(1, 1, 0), Vec3<float>(0, 1, 0), -1, -1, -1));
    EXPECT_NEAR(s.Weight(1), 0.70710678f, 1e-6f);
    for (int k = 0; k <= 8; ++k) {
        Vec3<float> p;
        s.CalcPnt(p, k / 8.0f);
        EXPECT_NEAR(p.Length(), 1.0f, 2e-6f);
    }
}

// Arcs of many sweeps on circles placed anywhere in space: S and E on the circle, C where the
// end tangents meet. Every evaluated point must lie on the circle and in its plane.
TEST(NurbsSegBuild, AllocArcExactInSpace) {
    struct Case {
        double sweep, r;
        V3 centre, u, v;
    };
    V3 const u1 = V3(1, 2, 2).Unit();
    V3 const v1 = V3(2, 1, -2).Unit(); // perpendicular to u1
    std::vector<Case> const cases = {
        {0.01, 1, V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)},
        {kPi / 6, 3, V3(5, -2, 1), V3(1, 0, 0), V3(0, 1, 0)},
        {kPi / 2, 0.25, V3(-1, 4, 2), u1, v1},
        {2.0, 7.5, V3(100, 200, -300), u1, v1},
        {kPi * 0.95, 1e3, V3(1, 1, 1), v1, u1},
    };
    for (Case const& c : cases) {
        V3 const s = c.centre + c.u * c.r;
        V3 const e = c.centre + (c.u * std::cos(c.sweep) + c.v * std::sin(c.sweep)) * c.r;
        V3 const bis = (c.u * std::cos(c.sweep / 2) + c.v * std::sin(c.sweep / 2));
        V3 const corner = c.centre + bis * (c.r / std::cos(c.sweep / 2));
        NSeg seg;
        ASSERT_TRUE(seg.AllocArc(s, corner, e, -1, -1, -1)) << c.sweep;
        EXPECT_NEAR(seg.Weight(1), std::cos(c.sweep / 2), 1e-12);
        V3 const n = c.u.Cross(c.v);
        for (int k = 0; k <= 20; ++k) {
            V3 p;
            seg.CalcPnt(p, k / 20.0);
            EXPECT_NEAR(p.Dist(c.centre), c.r, 1e-12 * c.r + 1e-12) << c.sweep << " " << k;
            EXPECT_NEAR((p - c.centre).Dot(n), 0, 1e-9 * c.r);
        }
        // The start tangent runs towards the corner, the end tangent away from it.
        ExpectNear3(EndTan(seg, false), (corner - s).Unit(), 1e-12);
        ExpectNear3(EndTan(seg, true), (e - corner).Unit(), 1e-12);
    }
}

TEST(NurbsSegBuild, AllocArcDegenerateInput) {
    // Coincident points and corners at or behind a right angle have no arc: false, unchanged.
    struct Case {
        V3 s, c, e;
    };
    std::vector<Case> const bad = {
        {V3(1, 1, 0), V3(1, 1, 0), V3(0, 1, 0)},  // s on the corner
        {V3(1, 1, 0), V3(2, 3, 0), V3(1, 1, 0)},  // s on e
        {V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0)},  // right angle at s
        {V3(0, 0, 0), V3(-1, 0, 0), V3(1, 0, 0)}, // s between c and e: weight -1
        {V3(0, 0, 0), V3(-1, 1, 0), V3(1, 0, 0)},
    };
    for (Case const& c : bad) {
        NSeg seg;
        ASSERT_TRUE(seg.AllocArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), 3, 4, 5));
        EXPECT_FALSE(seg.AllocArc(c.s, c.c, c.e, -1, -1, -1));
        ASSERT_EQ(seg.Count(), 3);
        EXPECT_EQ(seg.Pnt(0), 3);
        ExpectNear3(NurbsSegBuildCp(seg, 1), V3(1, 1, 0), 0);
        EXPECT_EQ(NSeg::CreateArc(c.s, c.c, c.e), nullptr);
    }
    // Three points in a line with the corner between: the straight piece, finite everywhere.
    NSeg line;
    ASSERT_TRUE(line.AllocArc(V3(0, 0, 0), V3(1, 0, 0), V3(3, 0, 0), -1, -1, -1));
    EXPECT_EQ(line.Weight(1), 1.0);
    for (int k = 0; k <= 10; ++k) {
        V3 p;
        line.CalcPnt(p, k / 10.0);
        EXPECT_TRUE(std::isfinite(p.x));
        EXPECT_EQ(p.y, 0.0);
    }
}

TEST(NurbsSegBuild, CreateArc) {
    NSeg* s = NSeg::CreateArc(V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0));
    ASSERT_NE(s, nullptr);
    ExpectArcPiece(*s, V3(0, 0, 0), 2.0, kPi / 4);
    NurbsSegBuildExpectDetached(*s);
    delete s;
}

// ---- ArcCS, CircleCS, EllipseCS
// ------------------------------------------------------------------

TEST(NurbsSegBuild, ArcCSRadiusSweep) {
    struct Case {
        double r, sweep;
        int pieces;
    };
    std::vector<Case> const cases = {
        {1, 3 * kPi / 2, 2}, {1, -kPi / 2, 1},   {2, kPi, 2},       {2.5, 0.3, 1},
        {1.5, 5 * kPi, 6},   {3, -1.9 * kPi, 2}, {0.5, 2 * kPi, 3}, {10, -kPi, 2},
    };
    for (Case const& c : cases) {
        Chain chain;
        NSeg::ArcCS(chain, c.r, c.sweep);
        ASSERT_EQ(chain.Length(), c.pieces) << c.sweep;
        double total = 0;
        for (int j = 0; j < chain.Length(); ++j) {
            NSeg const& s = N(chain, j);
            ExpectArcPiece(s, V3(0, 0, 0), c.r, std::abs(c.sweep) / c.pieces / 2);
            NurbsSegBuildExpectDetached(s);
            EXPECT_EQ(s.m_id, -1);
            double const sw = PieceSweep(s);
            EXPECT_NEAR(sw, c.sweep / c.pieces, 1e-12);
            total += sw;
            if (j > 0)
                ExpectNear3(NurbsSegBuildCp(s, 0), NurbsSegBuildCp(N(chain, j - 1), 2), 1e-12);
        }
        EXPECT_NEAR(total, c.sweep, 1e-11);
        ExpectNear3(NurbsSegBuildCp(N(chain, 0), 0), V3(c.r, 0, 0), 0);
        ExpectNear3(NurbsSegBuildCp(N(chain, chain.Length() - 1), 2),
                    V3(c.r * std::cos(c.sweep), c.r * std::sin(c.sweep), 0), 1e-15 * c.r);
    }
    // The documented cases.
    Chain a;
    NSeg::ArcCS(a, 1, 3 * kPi / 2);
    EXPECT_NEAR(N(a, 0).Weight(1), std::cos(3 * kPi / 8), 1e-15);
    Chain b;
    NSeg::ArcCS(b, 1, -kPi / 2);
    ExpectNear3(NurbsSegBuildCp(N(b, 0), 2), V3(0, -1, 0), 1e-16);
}

TEST(NurbsSegBuild, ArcCSRadiusSweepDegenerate) {
    for (double sweep : {0.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        Chain c;
        NSeg::ArcCS(c, 1.0, sweep);
        EXPECT_EQ(c.Length(), 0) << sweep;
    }
    Chain z;
    NSeg::ArcCS(z, 0.0, kPi);
    EXPECT_EQ(z.Length(), 0);
}

TEST(NurbsSegBuild, ArcCSDirections) {
    struct Case {
        V3 v1, v2;
        int pieces;
        double a0, sweep;
    };
    std::vector<Case> const cases = {
        {V3(2, 0, 0), V3(0, 1, 0), 1, 0, kPi / 2},
        {V3(1, 0, 0), V3(0, -1, 0), 3, 0, 3 * kPi / 2},
        {V3(0, 1, 0), V3(0, -3, 0), 2, kPi / 2, kPi},
        {V3(1, -1, 0), V3(1, 1, 0), 1, 7 * kPi / 4, kPi / 2},
        {V3(3, 0, 0), V3(1, 0, 0), 4, 0, 2 * kPi}, // same direction: full circle
        {V3(1, 1, 0), V3(2, 2, 0), 4, kPi / 4, 2 * kPi},
        {V3(-1, 0, 0), V3(1, 0.1, 0), 3, kPi, kPi + std::atan(0.1)},
    };
    for (Case const& c : cases) {
        Chain chain;
        NSeg::ArcCS(chain, c.v1, c.v2);
        ASSERT_EQ(chain.Length(), c.pieces);
        double const r = c.v1.Length();
        double total = 0;
        for (int j = 0; j < chain.Length(); ++j) {
            NSeg const& s = N(chain, j);
            ExpectArcPiece(s, V3(0, 0, 0), r, c.sweep / c.pieces / 2);
            total += PieceSweep(s);
            EXPECT_LE(PieceSweep(s), kPi / 2 + 1e-12);
            if (j > 0)
                ExpectNear3(NurbsSegBuildCp(s, 0), NurbsSegBuildCp(N(chain, j - 1), 2), 1e-12);
        }
        EXPECT_NEAR(total, c.sweep, 1e-11);
        ExpectNear3(NurbsSegBuildCp(N(chain, 0), 0), V3(r * std::cos(c.a0), r * std::sin(c.a0), 0),
                    1e-14);
    }
    // Radius from the full length; the start in the direction of the XY part.
    Chain z;
    NSeg::ArcCS(z, V3(3, 0, 4), V3(0, 1, 0));
    ASSERT_EQ(z.Length(), 1);
    ExpectNear3(NurbsSegBuildCp(N(z, 0), 0), V3(5, 0, 0), 1e-15);
    ExpectNear3(NurbsSegBuildCp(N(z, 0), 2), V3(0, 5, 0), 1e-15);
}

TEST(NurbsSegBuild, ArcCSDirectionsDegenerate) {
    struct Case {
        V3 v1, v2;
    };
    std::vector<Case> const cases = {
        {V3(0, 0, 5), V3(1, 0, 0)},     // V1 without XY part
        {V3(1, 0, 0), V3(0, 0, 1)},     // V2 without XY part
        {V3(0, 0, 0), V3(1, 0, 0)},     // zero V1
        {V3(3e8, 0, 0), V3(0, 1, 0)},   // radius above 2e8
        {V3(1e-11, 0, 1), V3(0, 1, 0)}, // XY part below 1e-10
        // Directions that are not numbers (a damaged drawing): no angle, no arc.
        {V3(1, 0, 0), V3(std::nan(""), 1, 0)},
        {V3(1, 0, 0), V3(std::numeric_limits<double>::infinity(), 1, 0)},
        {V3(1, std::nan(""), 0), V3(0, 1, 0)},
    };
    for (Case const& c : cases) {
        Chain chain;
        NSeg::ArcCS(chain, c.v1, c.v2);
        EXPECT_EQ(chain.Length(), 0);
    }
}

TEST(NurbsSegBuild, CircleCS) {
    for (double r : {2.0, 0.001, 350.0, -1.5}) {
        Chain chain;
        NSeg::CircleCS(chain, r);
        ASSERT_EQ(chain.Length(), 4);
        ExpectNear3(NurbsSegBuildCp(N(chain, 0), 0), V3(0, -r, 0), 0);
        double total = 0;
        for (int j = 0; j < 4; ++j) {
            ExpectArcPiece(N(chain, j), V3(0, 0, 0), std::abs(r), kPi / 4);
            NurbsSegBuildExpectDetached(N(chain, j));
            ExpectNear3(NurbsSegBuildCp(N(chain, j), 0), NurbsSegBuildCp(N(chain, (j + 3) % 4), 2),
                        0);
            total += PieceSweep(N(chain, j));
            // Quarter circles join smoothly.
            ExpectNear3(EndTan(N(chain, j), false), EndTan(N(chain, (j + 3) % 4), true), 1e-12);
        }
        EXPECT_NEAR(total, 2 * kPi, 1e-12); // anticlockwise, once around
    }
    Chain none;
    NSeg::CircleCS(none, 0.0);
    EXPECT_EQ(none.Length(), 0);
}

TEST(NurbsSegBuild, EllipseCS) {
    Chain chain;
    Push(chain, new NSeg(V3(9, 9, 9), V3(8, 8, 8)));
    NSeg::EllipseCS(chain, 2, 1);
    ASSERT_EQ(chain.Length(), 5);
    V3 const ends[4] = {V3(0, -1, 0), V3(2, 0, 0), V3(0, 1, 0), V3(-2, 0, 0)};
    for (int j = 0; j < 4; ++j) {
        NSeg const& s = N(chain, j + 1);
        ExpectNear3(NurbsSegBuildCp(s, 0), ends[j], 1e-15);
        ExpectNear3(NurbsSegBuildCp(s, 2), ends[(j + 1) % 4], 1e-15);
        EXPECT_NEAR(s.Weight(1), std::cos(kPi / 4), 1e-15);
        for (int k = 0; k <= 16; ++k) {
            V3 p;
            s.CalcPnt(p, k / 16.0);
            EXPECT_NEAR(p.x * p.x / 4 + p.y * p.y, 1.0, 1e-12);
        }
        EXPECT_TRUE(s.m_box.valid);
        EXPECT_NEAR(s.m_box.max.y - s.m_box.min.y, 1.0, 1e-15);
    }
    for (auto ab : {std::pair{0.0, 1.0}, std::pair{1.0, -1.0}, std::pair{-2.0, 1.0}}) {
        Chain c;
        NSeg::EllipseCS(c, ab.first, ab.second);
        EXPECT_EQ(c.Length(), 0);
    }
}

// ---- Lines and pipes
// ---------------------------------------------------------------------------------

TEST(NurbsSegBuild, CreateTanLine) {
    NSeg* s = NSeg::CreateTanLine(V3(1, 2, 3), V3(0, 2, 0), 1.5);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Count(), 2);
    ExpectNear3(NurbsSegBuildCp(*s, 0), V3(1, 2, 3), 0);
    ExpectNear3(NurbsSegBuildCp(*s, 1), V3(1, 5, 3), 0); // dir is not normalised
    EXPECT_EQ(s->Weight(0), 1.0);
    EXPECT_EQ(s->Weight(1), 1.0);
    NurbsSegBuildExpectDetached(*s);
    delete s;
}

namespace {

// Consecutive segments share positions and tangents (fillets meet their lines smoothly).
void ExpectSmoothChain(Chain const& c, bool closed, double tol) {
    int const n = c.Length();
    for (int j = closed ? 0 : 1; j < n; ++j) {
        BaseSegment<double> const& a = *c[(j + n - 1) % n];
        BaseSegment<double> const& b = *c[j];
        ExpectNear3(NurbsSegBuildCp(a, a.Count() - 1), NurbsSegBuildCp(b, 0), tol);
        ExpectNear3(EndTan(a, true), EndTan(b, false), 1e-12);
    }
}

DynamicArray<V3> Pts(std::vector<V3> const& v) {
    DynamicArray<V3> a;
    for (V3 const& p : v) a.Add(p, 4);
    return a;
}

DynamicArray<double> Vals(std::vector<double> const& v) {
    DynamicArray<double> a;
    for (double x : v) a.Add(x, 4);
    return a;
}

} // namespace

TEST(NurbsSegBuild, PipeOpenL) {
    DynamicArray<V3> const pts = Pts({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0)});
    Chain c;
    ASSERT_TRUE(NSeg::Pipe(c, pts, Vals({0, 2, 0}), false, 1e-6));
    ASSERT_EQ(c.Length(), 3);
    ASSERT_EQ(c[0]->Count(), 2);
    ExpectNear3(NurbsSegBuildCp(*c[0], 0), V3(0, 0, 0), 1e-15);
    ExpectNear3(NurbsSegBuildCp(*c[0], 1), V3(8, 0, 0), 1e-15);
    NSeg const& arc = N(c, 1);
    ExpectNear3(NurbsSegBuildCp(arc, 0), V3(8, 0, 0), 1e-15);
    ExpectNear3(NurbsSegBuildCp(arc, 1), V3(10, 0, 0), 1e-15);
    ExpectNear3(NurbsSegBuildCp(arc, 2), V3(10, 2, 0), 1e-15);
    ExpectArcPiece(arc, V3(8, 2, 0), 2.0, kPi / 4);
    ASSERT_EQ(c[2]->Count(), 2);
    ExpectNear3(NurbsSegBuildCp(*c[2], 0), V3(10, 2, 0), 1e-15);
    ExpectNear3(NurbsSegBuildCp(*c[2], 1), V3(10, 10, 0), 1e-15);
    ExpectSmoothChain(c, false, 1e-15);
    for (int j = 0; j < 3; ++j) NurbsSegBuildExpectDetached(*c[j]);
}

TEST(NurbsSegBuild, PipeRadiusTooLarge) {
    DynamicArray<V3> const pts = Pts({V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0)});
    Chain c;
    ASSERT_TRUE(NSeg::Pipe(c, pts, Vals({0, 20, 0}), false, 1e-6));
    ASSERT_EQ(c.Length(), 1);
    NSeg const& arc = N(c, 0);
    ExpectNear3(NurbsSegBuildCp(arc, 0), V3(0, 0, 0), 1e-14);
    ExpectNear3(NurbsSegBuildCp(arc, 1), V3(10, 0, 0), 1e-14);
    ExpectNear3(NurbsSegBuildCp(arc, 2), V3(10, 10, 0), 1e-14);
    ExpectArcPiece(arc, V3(0, 10, 0), 10.0, kPi / 4);
}

TEST(NurbsSegBuild, PipeClosedAndSpatial) {
    struct Case {
        std::vector<V3> pts;
        std::vector<double> radii;
        int segs;
    };
    std::vector<Case> const cases = {
        // Square with rounded corners: four lines, four arcs, the closing corner included.
        {{V3(0, 0, 0), V3(10, 0, 0), V3(10, 10, 0), V3(0, 10, 0)}, {1, 1, 1, 1}, 8},
        // Triangle with different radii.
        {{V3(0, 0, 0), V3(12, 0, 0), V3(3, 9, 0)}, {1, 0.5, 2}, 6},
        // A non-planar closed polyline.
        {{V3(0, 0, 0), V3(10, 0, 2), V3(10, 10, 0), V3(0, 10, 3)}, {1.5, 1, 2, 0.5}, 8},
    };
    for (Case const& cs : cases) {
        Chain c;
        ASSERT_TRUE(NSeg::Pipe(c, Pts(cs.pts), Vals(cs.radii), true, 1e-6));
        ASSERT_EQ(c.Length(), cs.segs);
        ExpectSmoothChain(c, true, 1e-12);
        // Every arc is the fillet of its corner's radius: its points lie at that distance from
        // the fillet centre, found from the corner along the bisector.
        int arc = 0;
        for (int j = 0; j < c.Length(); ++j) {
            if (c[j]->Count() != 3) continue;
            NSeg const& a = N(c, j);
            int const corner = (arc + 1) % static_cast<int>(cs.pts.size());
            ++arc;
            V3 const C = cs.pts[corner];
            double const R = cs.radii[corner];
            V3 const d =
                ((NurbsSegBuildCp(a, 0) - C).Unit() + (NurbsSegBuildCp(a, 2) - C).Unit()).Unit();
            double const half =
                std::acos(V3::AngleCos(NurbsSegBuildCp(a, 0) - C, NurbsSegBuildCp(a, 2) - C)) / 2;
            V3 const centre = C + d * (R / std::sin(half));
            for (int k = 0; k <= 8; ++k) {
                V3 p;
                a.CalcPnt(p, k / 8.0);
                EXPECT_NEAR(p.Dist(centre), R, 1e-12 * 10);
            }
        }
    }
}

TEST(NurbsSegBuild, PipeZeroRadiusAndEdgeCases) {
    // Zero radius: the lines meet at the corner and no arc is made.
    Chain a;
    ASSERT_TRUE(
        NSeg::Pipe(a, Pts({V3(0, 0, 0), V3(5, 0, 0), V3(5, 5, 0)}), Vals({0, 0, 0}), false, 1e-6));
    ASSERT_EQ(a.Length(), 2);
    ExpectNear3(NurbsSegBuildCp(*a[0], 1), V3(5, 0, 0), 0);
    ExpectNear3(NurbsSegBuildCp(*a[1], 0), V3(5, 0, 0), 0);
    // Radii missing for some points count as 0; negative radii too.
    Chain b;
    ASSERT_TRUE(NSeg::Pipe(b, Pts({V3(0, 0, 0), V3(5, 0, 0), V3(5, 5, 0), V3(0, 5, 0)}),
                           Vals({0, -3}), false, 1e-6));
    EXPECT_EQ(b.Length(), 3);
    // A fold-back corner cannot be rounded: straight lines, nothing non-finite.
    Chain f;
    ASSERT_TRUE(
        NSeg::Pipe(f, Pts({V3(0, 0, 0), V3(5, 0, 0), V3(1, 0, 0)}), Vals({0, 1, 0}), false, 1e-6));
    ASSERT_EQ(f.Length(), 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < f[j]->Count(); ++i)
            EXPECT_TRUE(std::isfinite(NurbsSegBuildCp(*f[j], i).x));
    // Straight-on corner: no arc, lines end to end.
    Chain s;
    ASSERT_TRUE(
        NSeg::Pipe(s, Pts({V3(0, 0, 0), V3(5, 0, 0), V3(9, 0, 0)}), Vals({0, 1, 0}), false, 1e-6));
    EXPECT_EQ(s.Length(), 2);
    // Too few points: false and nothing appended; an earlier item is kept in all cases.
    Chain e;
    Push(e, new NSeg(V3(0, 0, 0), V3(1, 0, 0)));
    EXPECT_FALSE(NSeg::Pipe(e, Pts({V3(0, 0, 0)}), Vals({1}), false, 1e-6));
    EXPECT_FALSE(NSeg::Pipe(e, Pts({V3(0, 0, 0), V3(1, 0, 0)}), Vals({1, 1}), true, 1e-6));
    EXPECT_EQ(e.Length(), 1);
    ASSERT_TRUE(NSeg::Pipe(e, Pts({V3(1, 0, 0), V3(3, 0, 0)}), Vals({}), false, 1e-6));
    EXPECT_EQ(e.Length(), 2);
    // A short edge between two large fillets collapses to one point where both arcs meet.
    Chain z;
    ASSERT_TRUE(NSeg::Pipe(z, Pts({V3(0, 0, 0), V3(10, 0, 0), V3(10, 1, 0), V3(0, 1, 0)}),
                           Vals({0, 2, 2, 0}), false, 1e-6));
    ASSERT_EQ(z.Length(), 4); // line, arc, arc, line
    ExpectNear3(NurbsSegBuildCp(*z[1], 2), V3(10, 0.5, 0), 1e-14);
    ExpectNear3(NurbsSegBuildCp(*z[2], 0), V3(10, 0.5, 0), 1e-14);
}

// ---- Point lists
// ---------------------------------------------------------------------------------

TEST(NurbsSegBuild, AllocSegAndCurve) {
    DynamicArray<V3> const pts =
        Pts({V3(0, 0, 0), V3(1, 2, 0), V3(3, 3, 1), V3(5, 1, 0), V3(6, -1, 2)});
    DynamicArray<double> const w = Vals({1, 2, -1, 0.5, 0});
    NSeg s;
    s.AllocSeg(pts, &w, 3, false);
    ASSERT_EQ(s.Count(), 5);
    EXPECT_EQ(s.Degree(), 3);
    EXPECT_FALSE(s.m_closed);
    std::vector<double> const knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    ASSERT_EQ(s.m_knot.Length(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(s.m_knot[i], knots[i]);
    std::vector<double> const wexp = {1, 2, 1, 0.5, 1}; // non-positive weights count as 1
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(s.Weight(i), wexp[i]);
        ExpectNear3(NurbsSegBuildCp(s, i), pts[i], 1e-15);
        EXPECT_DOUBLE_EQ(s.m_cp[i].m_pw.x, pts[i].x * wexp[i]);
    }
    NurbsSegBuildExpectDetached(s);
    EXPECT_TRUE(s.m_box.valid);
    ExpectNear3(s.m_box.min, V3(0, -1, 0), 0);
    ExpectNear3(s.m_box.max, V3(6, 3, 2), 0);

    // Closed: p overlap points repeat the first ones, uniform periodic knots.
    NSeg c;
    c.AllocSeg(pts, nullptr, 3, true);
    EXPECT_TRUE(c.m_closed);
    ASSERT_EQ(c.Count(), 8);
    for (int j = 0; j < 3; ++j) ExpectNear3(NurbsSegBuildCp(c, 5 + j), pts[j], 0);
    EXPECT_DOUBLE_EQ(c.StartT(), 0.0);
    EXPECT_DOUBLE_EQ(c.EndT(), 1.0);
    V3 a, b;
    c.CalcPnt(a, 0.0);
    c.CalcPnt(b, 1.0);
    ExpectNear3(a, b, 1e-12);

    // Degree lowered to fit: three points give degree (3 + 3) mod 4 = 2.
    NSeg d;
    d.AllocSeg(Pts({V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0)}), nullptr, 3, false);
    EXPECT_EQ(d.Degree(), 2);
    // Too few points leave the segment as it was.
    d.AllocSeg(Pts({V3(0, 0, 0)}), nullptr, 3, false);
    EXPECT_EQ(d.Count(), 3);

    Chain chain;
    NSeg::Curve(chain, pts, w, 2, false);
    ASSERT_EQ(chain.Length(), 1);
    EXPECT_EQ(N(chain, 0).Degree(), 2);
    EXPECT_EQ(N(chain, 0).Weight(1), 2.0);
    NSeg::Curve(chain, Pts({V3(0, 0, 0)}), w, 2, false);
    EXPECT_EQ(chain.Length(), 1);
}

TEST(NurbsSegBuild, AllocAprox) {
    // Points along a straight line, unevenly spaced: chord-length parameters make the line a
    // polynomial of the parameter, so the fit reproduces every point exactly.
    DynamicArray<V3> line;
    for (int k = 0; k <= 15; ++k) {
        double const u = (k * k) / 225.0;
        line.Add(V3(1 + 3 * u, -2 + u, 0.5 * u), 8);
    }
    NSeg s;
    s.m_closed = true;
    DynamicArray<double> params;
    ASSERT_TRUE(s.AllocAprox(params, line, 3, 6));
    EXPECT_EQ(s.Count(), 6);
    EXPECT_EQ(s.Degree(), 3);
    EXPECT_FALSE(s.m_closed);
    ASSERT_EQ(params.Length(), 16);
    NurbsSegBuildExpectDetached(s);
    for (int k = 0; k <= 15; ++k) {
        V3 p;
        s.CalcPnt(p, params[k]);
        EXPECT_LT(p.Dist(line[k]), 1e-12) << k;
    }
    ExpectNear3(NurbsSegBuildCp(s, 0), line[0], 1e-12);
    ExpectNear3(NurbsSegBuildCp(s, 5), line[15], 1e-12);
    ExpectNear3(s.m_box.min, line[0], 0); // the box of the input points
    ExpectNear3(s.m_box.max, line[15], 0);

    // A curved point set: more control points fit closer.
    DynamicArray<V3> pts;
    for (int k = 0; k <= 40; ++k) {
        double const x = k / 40.0;
        pts.Add(V3(x, x * x * x - x, 0.5 * x * x), 8);
    }
    double err[2] = {0, 0};
    int const ns[2] = {6, 12};
    for (int m = 0; m < 2; ++m) {
        NSeg f;
        ASSERT_TRUE(f.AllocAprox(params, pts, 3, ns[m]));
        EXPECT_EQ(f.Count(), ns[m]);
        for (int k = 0; k <= 40; ++k) {
            V3 p;
            f.CalcPnt(p, params[k]);
            err[m] = std::max(err[m], p.Dist(pts[k]));
        }
        ExpectNear3(NurbsSegBuildCp(f, 0), pts[0], 1e-12);
        ExpectNear3(NurbsSegBuildCp(f, ns[m] - 1), pts[40], 1e-12);
    }
    EXPECT_LT(err[0], 1e-2);
    EXPECT_LT(err[1], err[0] / 4);

    // A quarter circle fitted by a few control points stays within a small tolerance.
    DynamicArray<V3> circ;
    for (int k = 0; k <= 30; ++k) {
        double const a = kPi / 2 * k / 30;
        circ.Add(V3(std::cos(a), std::sin(a), 0), 8);
    }
    NSeg q;
    ASSERT_TRUE(q.AllocAprox(params, circ, 3, 5));
    for (int k = 0; k <= 30; ++k) {
        V3 p;
        q.CalcPnt(p, params[k]);
        EXPECT_NEAR(p.Length(), 1.0, 1e-3);
    }

    // Fewer than two points (or more control points than points) change nothing.
    NSeg u;
    u.AllocArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), -1, -1, -1);
    EXPECT_FALSE(u.AllocAprox(params, Pts({V3(0, 0, 0)}), 3, 4));
    EXPECT_FALSE(u.AllocAprox(params, Pts({V3(0, 0, 0), V3(1, 0, 0)}), 3, 4));
    EXPECT_EQ(u.Count(), 3);
    EXPECT_EQ(u.Degree(), 2);
}

// ---- Kinds and knots of a chain
// -------------------------------------------------------------------

namespace {

// The point at normalised parameter u (0 .. 1) of the segment's range.
V3 NurbsSegBuildAt(BaseSegment<double> const& s, double u) {
    V3 p;
    s.CalcPnt(p, s.StartT() + u * (s.EndT() - s.StartT()));
    return p;
}

// A cubic B-spline with knots (0,0,0,0,a,...,b,b,b,b) through the given points.
BSplineSegment<double>* Cubic(std::vector<V3> const& cp, std::vector<double> const& knots) {
    ObjectArray<PntPw<double>> refs;
    refs.ReAlloc(static_cast<int>(cp.size()));
    for (size_t i = 0; i < cp.size(); ++i) refs[static_cast<int>(i)].AllocCp(cp[i]);
    BKnot<double> k;
    for (double x : knots) k.Add(x, 4);
    k.m_p = e_p3;
    return new BSplineSegment<double>(refs, k, -1, e_SegIdTag);
}

// Snapshot of a chain's shapes at normalised parameters.
std::vector<V3> Shape(Chain const& c) {
    std::vector<V3> out;
    for (int j = 0; j < c.Length(); ++j)
        for (int k = 0; k <= 12; ++k) out.push_back(NurbsSegBuildAt(*c[j], k / 12.0));
    return out;
}

void NurbsSegBuildExpectSameShape(std::vector<V3> const& a, std::vector<V3> const& b, double tol) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) ExpectNear3(a[i], b[i], tol);
}

void ExpectOneKnotVector(Chain const& c) {
    ASSERT_GT(c.Length(), 0);
    BKnot<double> const* k0 = c[0]->Knot();
    ASSERT_NE(k0, nullptr);
    for (int j = 1; j < c.Length(); ++j) {
        ASSERT_NE(c[j]->Knot(), nullptr);
        EXPECT_TRUE(c[j]->Knot()->IsEqualKnot(*k0)) << j;
    }
}

} // namespace

TEST(NurbsSegBuild, CloneNSeg) {
    LineSegment<double> line(V3(0, 0, 0), V3(2, 1, 0));
    line.m_id = 12;
    NSeg* a = NSeg::CloneNSeg(line);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Count(), 2);
    EXPECT_EQ(a->m_id, 12);
    ExpectNear3(NurbsSegBuildCp(*a, 1), V3(2, 1, 0), 0);
    delete a;

    std::unique_ptr<BSplineSegment<double>> b(
        Cubic({V3(0, 0, 0), V3(1, 2, 0), V3(2, 2, 1), V3(4, 0, 0), V3(5, 1, 0)},
              {0, 0, 0, 0, 0.4, 1, 1, 1, 1}));
    b->m_id = 3;
    NSeg* nb = NSeg::CloneNSeg(*b);
    ASSERT_NE(nb, nullptr);
    EXPECT_EQ(nb->m_id, 3);
    for (int k = 0; k <= 10; ++k)
        ExpectNear3(NurbsSegBuildAt(*nb, k / 10.0), NurbsSegBuildAt(*b, k / 10.0), 1e-14);
    for (int i = 0; i < nb->Count(); ++i) EXPECT_EQ(nb->Weight(i), 1.0);
    delete nb;

    NSeg arc;
    arc.AllocArc(V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), 2, 3, 4);
    NSeg* na = NSeg::CloneNSeg(arc);
    ASSERT_NE(na, nullptr);
    EXPECT_TRUE(na->IsEqual(arc));
    EXPECT_EQ(na->Pnt(1), 3);
    delete na;
}

TEST(NurbsSegBuild, UnifyToBSpline) {
    Chain c;
    Push(c, new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0)));
    c[0]->m_id = 5;
    NSeg* arc = new NSeg();
    arc->AllocArc(V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), -1, -1, -1);
    Push(c, arc);
    std::vector<V3> const before = Shape(c);
    NSeg::Unify(c, e_SegBSpline);
    ASSERT_EQ(c.Length(), 2);
    EXPECT_TRUE(c[0]->IsBSEG());
    EXPECT_TRUE(c[1]->IsNSEG());
    EXPECT_EQ(c[0]->m_id, 5);
    EXPECT_EQ(c[0]->Degree(), 2);
    EXPECT_EQ(c[1]->Degree(), 2);
    ExpectOneKnotVector(c);
    NurbsSegBuildExpectSameShape(before, Shape(c), 1e-12);
}

TEST(NurbsSegBuild, UnifyToNurbs) {
    Chain c;
    Push(c, new LineSegment<double>(V3(0, 0, 0), V3(0, -1, 0)));
    Push(c, Cubic({V3(0, -1, 0), V3(1, -2, 0), V3(2, -1, 1), V3(3, 0, 0), V3(4, 1, 0)},
                  {0, 0, 0, 0, 0.3, 1, 1, 1, 1}));
    NSeg* arc = new NSeg();
    arc->AllocArc(V3(4, 1, 0), V3(5, 2, 0), V3(6, 1, 0), -1, -1, -1);
    Push(c, arc);
    std::vector<V3> const before = Shape(c);
    NSeg::Unify(c, e_SegNurbs);
    ASSERT_EQ(c.Length(), 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(c[j]->IsNSEG()) << j;
        EXPECT_EQ(c[j]->Degree(), 3);
        EXPECT_EQ(c[j]->StartT(), 0.0);
        EXPECT_EQ(c[j]->EndT(), 1.0);
    }
    ExpectOneKnotVector(c);
    // The common vector holds the cubic's interior knot.
    bool has = false;
    for (int i = 0; i < c[0]->Knot()->Length(); ++i) has |= (*c[0]->Knot())[i] == 0.3;
    EXPECT_TRUE(has);
    NurbsSegBuildExpectSameShape(before, Shape(c), 1e-12);
}

TEST(NurbsSegBuild, UnifyKnots) {
    // The documented case: a degree-1 line and a cubic with one interior knot.
    Chain c;
    ObjectArray<PntPw<double>> refs;
    refs.ReAlloc(2);
    refs[0].AllocCp(V3(0, 0, 0));
    refs[1].AllocCp(V3(0, 3, 0));
    BKnot<double> k1;
    k1.AllocDefKnot(e_p1, false, 2);
    Push(c, new BSplineSegment<double>(refs, k1, -1, e_SegIdTag));
    Push(c, Cubic({V3(0, 3, 0), V3(1, 4, 0), V3(2, 4, 0), V3(3, 3, 0), V3(4, 0, 0)},
                  {0, 0, 0, 0, 0.5, 1, 1, 1, 1}));
    std::vector<V3> const before = Shape(c);
    bool flag = true;
    NSeg::UnifyKnots(c, flag);
    EXPECT_TRUE(flag); // not written
    std::vector<double> const want = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (int j = 0; j < 2; ++j) {
        ASSERT_EQ(c[j]->Degree(), 3);
        BKnot<double> const& k = *c[j]->Knot();
        ASSERT_EQ(k.Length(), 9);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(k[i], want[i], 1e-15);
    }
    NurbsSegBuildExpectSameShape(before, Shape(c), 1e-12);

    // Knots on other ranges are normalised, near-equal knots snapped, and the union taken.
    Chain d;
    Push(d, Cubic({V3(0, 0, 0), V3(1, 1, 0), V3(2, 1, 0), V3(3, 0, 0), V3(4, 0, 0)},
                  {0, 0, 0, 0, 1, 4, 4, 4, 4}));
    Push(d, Cubic({V3(4, 0, 0), V3(5, -1, 0), V3(6, 0, 1), V3(7, 1, 0), V3(8, 1, 1), V3(9, 0, 0)},
                  {0, 0, 0, 0, 0.25 + 1e-12, 0.75, 1, 1, 1, 1}));
    std::vector<V3> const before2 = Shape(d);
    NSeg::UnifyKnots(d, flag);
    ExpectOneKnotVector(d);
    BKnot<double> const& u = *d[0]->Knot();
    std::vector<double> const union_ = {0, 0, 0, 0, 0.25, 0.75, 1, 1, 1, 1};
    ASSERT_EQ(u.Length(), 10);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(u[i], union_[i], 1e-15);
    NurbsSegBuildExpectSameShape(before2, Shape(d), 1e-9);
}
