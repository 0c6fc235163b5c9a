// The whole-outline polygon normal of the mesh model: the area-weighted (Newell) normal,
// whatever corner the chain starts at, against hand-computed facings and against the
// first-corner normal of convex polygons; and the first-corner normal turned to that facing.

#include "mesh/polys/PolNormal.h"

#include "base/Line.h"
#include "base/VectorArray.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/Points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

using V3 = Vec3<double>;

struct Chain {
    Points<double> pts;
    DynamicArray<int> idx;
    explicit Chain(std::vector<V3> const& p) {
        for (V3 const& q : p) idx.Add(pts.AddPoint(q, 8), 8);
    }
    // The chain started at entry r (same cyclic order).
    DynamicArray<int> From(int r) const {
        DynamicArray<int> a;
        int const n = idx.Length();
        for (int k = 0; k < n; ++k) a.Add(idx[(k + r) % n], n);
        return a;
    }
};

void ExpectUnit(V3 const& n, V3 const& want, double eps) {
    EXPECT_NEAR(n.x, want.x, eps);
    EXPECT_NEAR(n.y, want.y, eps);
    EXPECT_NEAR(n.z, want.z, eps);
}

TEST(PolNormal, ConcavePolygonFacesTheSameWayFromEveryStart) {
    // An L anticlockwise seen from +z; entry 0 is its reflex corner, where the first-corner
    // normal points down.
    Chain c({V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0), V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)});
    V3 corner;
    ASSERT_TRUE(CalcSurfNormFnc(c.pts, c.idx, corner, 0.001));
    EXPECT_LT(corner.z, 0.0) << "the kit's reflex start is not reflex";
    for (int r = 0; r < c.idx.Length(); ++r) {
        V3 n(9, 9, 9);
        ASSERT_TRUE(PolNormal(c.pts, c.From(r), n)) << r;
        ExpectUnit(n, V3(0, 0, 1), 1e-15);
    }
    // Reversed: faces down.
    DynamicArray<int> rev = c.idx;
    rev.Reverse();
    V3 n;
    ASSERT_TRUE(PolNormal(c.pts, rev, n));
    ExpectUnit(n, V3(0, 0, -1), 1e-15);
}

TEST(PolNormal, AgreesWithTheFirstCornerOnConvexPolygons) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int trial = 0; trial < 200; ++trial) {
        // A convex polygon: points on an ellipse in a random plane, random count and place.
        V3 const o(u(rng) * 100, u(rng) * 100, u(rng) * 100);
        V3 a(u(rng), u(rng), u(rng));
        V3 b(u(rng), u(rng), u(rng));
        if (a.Cross(b).Length() < 0.1) continue;
        int const n = 3 + trial % 9;
        std::vector<V3> p;
        for (int k = 0; k < n; ++k) {
            double const t = 2.0 * std::numbers::pi * (k + 0.3 * (u(rng) + 1.0) / 2.0) / n;
            p.push_back(o + a * std::cos(t) * 3.0 + b * std::sin(t));
        }
        Chain c(p);
        V3 want, got;
        if (!CalcSurfNormFnc(c.pts, c.idx, want, 0.001)) continue;
        ASSERT_TRUE(PolNormal(c.pts, c.idx, got)) << trial;
        EXPECT_NEAR(got.Dot(want), 1.0, 1e-12) << trial;
        EXPECT_NEAR(got.Length(), 1.0, 1e-14) << trial;
    }
}

TEST(PolNormal, CollinearFirstCornerStillHasANormal) {
    // A square (anticlockwise seen from +z) with a point in the middle of its last edge listed
    // first: the first corner is straight and gives no normal; the polygon does.
    Chain c({V3(0, 0.5, 0), V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    V3 corner;
    EXPECT_FALSE(CalcSurfNormFnc(c.pts, c.idx, corner, 0.001));
    V3 n;
    ASSERT_TRUE(PolNormal(c.pts, c.idx, n));
    ExpectUnit(n, V3(0, 0, 1), 1e-15);
}

TEST(PolNormal, BridgedHoleAndFarAwayOrTinyPolygons) {
    // A square outline with a square hole bridged in (the hole runs opposite): the facing of
    // the outline.
    Chain h({V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0), V3(0, 0, 0), V3(1, 1, 0),
             V3(1, 3, 0), V3(3, 3, 0), V3(3, 1, 0), V3(1, 1, 0)});
    V3 n;
    ASSERT_TRUE(PolNormal(h.pts, h.idx, n));
    ExpectUnit(n, V3(0, 0, 1), 1e-15);
    // Far from the origin and tiny: the tolerance follows the polygon's size.
    for (double scale : {1e-6, 1.0, 1e4})
        for (double off : {0.0, 1e6}) {
            Chain c({V3(off, off, off), V3(off, off + scale, off), V3(off, off, off + scale)});
            ASSERT_TRUE(PolNormal(c.pts, c.idx, n)) << scale << " " << off;
            ExpectUnit(n, V3(1, 0, 0), 1e-9);
        }
}

TEST(PolNormal, NoAreaNoNormal) {
    V3 n(5, 5, 5);
    Chain line({V3(0, 0, 0), V3(1, 1, 1), V3(3, 3, 3), V3(2, 2, 2)});
    EXPECT_FALSE(PolNormal(line.pts, line.idx, n));
    ExpectUnit(n, V3(0, 0, 0), 0.0);
    Chain point({V3(1, 2, 3), V3(1, 2, 3), V3(1, 2, 3)});
    n = V3(5, 5, 5);
    EXPECT_FALSE(PolNormal(point.pts, point.idx, n));
    ExpectUnit(n, V3(0, 0, 0), 0.0);
    // A bow tie: its two halves cancel.
    Chain bow({V3(0, 0, 0), V3(1, 1, 0), V3(1, 0, 0), V3(0, 1, 0)});
    n = V3(5, 5, 5);
    EXPECT_FALSE(PolNormal(bow.pts, bow.idx, n));
    // Two indexes, none, and indexes outside the store.
    Chain sq({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    DynamicArray<int> two;
    two.Add(0, 2);
    two.Add(1, 2);
    EXPECT_FALSE(PolNormal(sq.pts, two, n));
    EXPECT_FALSE(PolNormal(sq.pts, DynamicArray<int>(), n));
    for (int bad : {-1, 3, 1000}) {
        DynamicArray<int> b = sq.idx;
        b[1] = bad;
        n = V3(5, 5, 5);
        EXPECT_FALSE(PolNormal(sq.pts, b, n)) << bad;
        ExpectUnit(n, V3(0, 0, 0), 0.0);
    }
}

TEST(PolFacingNormal, TurnsOnlyAReflexFirstCorner) {
    // The L of above, from every start: the reflex start is turned to +z, the others are the
    // first-corner normal bit for bit.
    Chain c({V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0), V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)});
    for (int r = 0; r < c.idx.Length(); ++r) {
        DynamicArray<int> const a = c.From(r);
        V3 corner, n;
        ASSERT_TRUE(CalcSurfNormFnc(c.pts, a, corner, 0.001)) << r;
        ASSERT_TRUE(PolFacingNormal(c.pts, a, n, 0.001)) << r;
        ExpectUnit(n, V3(0, 0, 1), 1e-15);
        if (corner.z > 0.0) {
            EXPECT_EQ(n.x, corner.x) << r;
            EXPECT_EQ(n.y, corner.y) << r;
            EXPECT_EQ(n.z, corner.z) << r;
        }
    }
    // A slightly warped convex quad: the first-corner normal, exactly.
    Chain w({V3(0, 0, 0), V3(1, 0, 0.01), V3(1, 1, 0), V3(0, 1, 0.02)});
    V3 corner, n;
    ASSERT_TRUE(CalcSurfNormFnc(w.pts, w.idx, corner, 0.001));
    ASSERT_TRUE(PolFacingNormal(w.pts, w.idx, n, 0.001));
    EXPECT_EQ(n.x, corner.x);
    EXPECT_EQ(n.y, corner.y);
    EXPECT_EQ(n.z, corner.z);
}

TEST(PolFacingNormal, NoFirstCornerNoNormalAndBadIndexes) {
    // A straight first corner gives none, as CalcSurfNormFnc does.
    Chain c({V3(0, 0.5, 0), V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)});
    V3 n;
    EXPECT_FALSE(PolFacingNormal(c.pts, c.idx, n, 0.001));
    Chain sq({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    DynamicArray<int> two;
    two.Add(0, 2);
    two.Add(1, 2);
    n = V3(5, 5, 5);
    EXPECT_FALSE(PolFacingNormal(sq.pts, two, n, 0.001));
    ExpectUnit(n, V3(0, 0, 0), 0.0);
    for (int bad : {-1, 3, 1000})
        for (int at : {0, 1, 2}) {
            DynamicArray<int> b = sq.idx;
            b[at] = bad;
            n = V3(5, 5, 5);
            EXPECT_FALSE(PolFacingNormal(sq.pts, b, n, 0.001)) << bad << " " << at;
            ExpectUnit(n, V3(0, 0, 0), 0.0);
        }
}

TEST(PolNormal, PositionArrayGivesTheSameNormal) {
    Chain c({V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0), V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)});
    VectorArray<V3, double> pos;
    for (int k = 0; k < c.pts.Length(); ++k) pos.Add(c.pts.m_pnts[k].m_pos, 8);
    for (int r = 0; r < c.idx.Length(); ++r) {
        V3 a, b;
        ASSERT_TRUE(PolNormal(c.pts, c.From(r), a));
        ASSERT_TRUE(PolNormal(pos, c.From(r), b));
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.z, b.z);
    }
    DynamicArray<int> bad = c.idx;
    bad[2] = 6;
    V3 n(5, 5, 5);
    EXPECT_FALSE(PolNormal(pos, bad, n));
    ExpectUnit(n, V3(0, 0, 0), 0.0);

    // Float positions (display tessellations) give the same normal, rounded to float.
    VectorArray<Vec3<float>, float> posF;
    for (int k = 0; k < pos.Length(); ++k)
        posF.Add(Vec3<float>(float(pos[k].x), float(pos[k].y), float(pos[k].z)), 8);
    for (int r = 0; r < c.idx.Length(); ++r) {
        V3 a;
        Vec3<float> f;
        ASSERT_TRUE(PolNormal(pos, c.From(r), a));
        ASSERT_TRUE(PolNormal(posF, c.From(r), f));
        EXPECT_EQ(f.x, float(a.x));
        EXPECT_EQ(f.y, float(a.y));
        EXPECT_EQ(f.z, float(a.z));
    }
    Vec3<float> none(5, 5, 5);
    EXPECT_FALSE(PolNormal(posF, bad, none));
    EXPECT_EQ(none, Vec3<float>(0, 0, 0));
}

TEST(AlignReflexStart, ReversesOnlyAReflexStartFacingAway) {
    Chain c({V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0), V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)});
    VectorArray<V3, double> pos;
    for (int k = 0; k < c.pts.Length(); ++k) pos.Add(c.pts.m_pnts[k].m_pos, 8);
    struct Case {
        int start;
        double refZ;
        bool reversed;
    };
    // Entry 0 (point (1, 1)) is the reflex corner; the L faces +z.
    for (Case const& k : {Case{0, -1.0, true}, Case{0, 1.0, false}, Case{0, 0.0, false},
                          Case{1, -1.0, false}, Case{3, -1.0, false}, Case{3, 1.0, false}}) {
        for (int store = 0; store < 2; ++store) {
            SCOPED_TRACE(k.start * 100 + int(k.refZ) * 10 + store);
            DynamicArray<int> ids = c.From(k.start);
            DynamicArray<int> const before = ids;
            V3 const ref(0.3, 0.1, k.refZ);
            bool const got =
                store == 0 ? AlignReflexStart(c.pts, ids, ref) : AlignReflexStart(pos, ids, ref);
            EXPECT_EQ(got, k.reversed);
            DynamicArray<int> want = before;
            if (k.reversed) FlipPolNorm(want);
            ASSERT_EQ(ids.Length(), want.Length());
            for (int m = 0; m < ids.Length(); ++m) EXPECT_EQ(ids[m], want[m]) << m;
        }
    }
    // Too short, no area, an index outside the store: untouched.
    DynamicArray<int> two;
    two.Add(0, 2);
    two.Add(1, 2);
    EXPECT_FALSE(AlignReflexStart(c.pts, two, V3(0, 0, -1)));
    Chain line({V3(0, 0, 0), V3(1, 1, 1), V3(3, 3, 3)});
    DynamicArray<int> l = line.idx;
    EXPECT_FALSE(AlignReflexStart(line.pts, l, V3(0, 0, -1)));
    DynamicArray<int> bad = c.idx;
    bad[4] = 99;
    EXPECT_FALSE(AlignReflexStart(c.pts, bad, V3(0, 0, -1)));
    EXPECT_EQ(bad[4], 99);
}

} // namespace
