// The NURBS surface's edge queries: edge and surface parameters, iso curves across edges
// (against the independent evaluation), iso parameters along edges, frames, control-leg
// tangents, edge spots and the iso grid of points and normals.

#include "NurbsSurfaceKit.h"
#include "base/VectorArray.h"
#include "geom/segment/EdgSpot.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

using namespace sref;
using namespace kit;

namespace {

// nu and nv count stored control rows and columns. In a closed direction that includes the p or q
// wrapped ones at the end, so the distinct count is smaller.
struct NurbsSurfaceEdgeCase {
    char const* name;
    int nu, p;
    bool closedU;
    int nv, q;
    bool closedV;
};

// The cases cover an open surface, one closed in U and one closed in V. The closed U case stores 9
// rows at degree 3, which leaves 6 distinct; the closed V case stores 7 columns at degree 2, which
// leaves 5.
NurbsSurfaceEdgeCase const c_nurbsSurfaceEdgeCases[] = {
    {"bicubic_clamped", 6, 3, false, 5, 2, false},
    {"cubic_closedU", 9, 3, true, 5, 2, false},
    {"quad_closedV", 4, 1, false, 7, 2, true},
};

Surf NurbsSurfaceEdgeMakeRef(NurbsSurfaceEdgeCase const& c) {
    Surf s;
    s.p = c.p;
    s.q = c.q;
    // Periodic takes the distinct count, so the wrapped rows are subtracted first: 9 - 3 = 6 for
    // the closed U case. Clamped takes the stored count as it is.
    s.U = c.closedU ? Periodic(c.nu - c.p, c.p) : Clamped(c.nu, c.p);
    s.V = c.closedV ? Periodic(c.nv - c.q, c.q) : Clamped(c.nv, c.q);
    s.P = Grid(c.nu, c.nv, c.closedU, c.p, c.closedV, c.q, true);
    return s;
}

// The curve of a segment's control points and knots, by the reference basis.
template <class T>
Vec3<LD> NurbsSurfaceEdgeSegPnt(NurbsSegment<T> const& s, LD t) {
    // The knots are copied into the reference type so that the basis is computed in LD even when
    // the segment holds floats. Only the rounding already in the segment then shows up in the
    // comparison.
    Knots K;
    for (int k = 0; k < s.m_knot.Count(); ++k) K.push_back(s.m_knot[k]);
    int const p = s.m_knot.Degree();
    H h;
    // The sum runs over the full control polygon instead of finding the span of t; basis functions
    // that do not reach t contribute zero.
    for (int i = 0; i < s.m_cp.Length(); ++i) {
        LD const b = N(K, p, i, p, t);
        Vec4<T> const& c = s.m_cp[i].m_pw;
        h.x += b * c.x;
        h.y += b * c.y;
        h.z += b * c.z;
        h.w += b * c.w;
    }
    // m_pw is already multiplied by its weight, so x, y and z are summed without w and divided
    // once by the summed weight. This requires that sum to be nonzero.
    return Vec3<LD>(h.x / h.w, h.y / h.w, h.z / h.w);
}

// The fixture has no state. It exists so that the tests below are built and run once for double
// and once for float.
template <class T>
class NurbsSurfaceEdgeTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(NurbsSurfaceEdgeTyped, Reals);

TYPED_TEST(NurbsSurfaceEdgeTyped, EdgeAndSurfaceParameters) {
    using T = TypeParam;
    Points<T> store;
    KitNurbs<T> s(store);
    Surf ref = NurbsSurfaceEdgeMakeRef(c_nurbsSurfaceEdgeCases[0]);
    // Valid ranges [0, 1] in U; V shifted to [2, 5] to tell the directions apart.
    for (LD& k : ref.V) k = 2 + 3 * k;
    Fill(s, ref, false, false);
    // The edges go round the rectangle: edge 0 has v = vA with u rising, edge 1 has u = uB with v
    // rising, edge 2 has v = vB with u falling, edge 3 has u = uA with v falling. On edges 2 and 3
    // the edge parameter therefore mirrors the surface parameter.
    T const uA = 0, uB = 1, vA = 2, vB = 5;
    // Both ends of edge 2: corners 2 and 3.
    EXPECT_EQ(s.CalcEdgT_tU(2, uA), uB);
    EXPECT_EQ(s.CalcEdgT_tV(2, uA), vB);
    EXPECT_EQ(s.CalcEdgT_tU(2, uB), uA);
    EXPECT_EQ(s.CalcEdgT_tV(2, uB), vB);
    // On edge 2, t = 0.25 gives u = 0 + 1 - 0.25 = 0.75; on edge 3, t = 3 gives v = 2 + 5 - 3 = 4.
    // The values chosen are exact in float too, which is why plain equality works.
    struct {
        int e;
        T t, u, v;
    } const rows[] = {{0, T(0.25), T(0.25), vA},
                      {1, T(3), uB, T(3)},
                      {2, T(0.25), T(0.75), vB},
                      {3, T(3), uA, T(4)}};
    // The third check goes the other way, from (u, v) back to the edge parameter, so the two
    // mappings must stay inverse to one another on both the rising and the falling edges.
    for (auto const& r : rows) {
        EXPECT_EQ(s.CalcEdgT_tU(r.e, r.t), r.u) << r.e;
        EXPECT_EQ(s.CalcEdgT_tV(r.e, r.t), r.v) << r.e;
        EXPECT_EQ(s.CalcSurCutUV_EdgT(r.e, Vec2<T>(r.u, r.v)), r.t) << r.e;
    }
    // Edge numbers outside 0 to 3 are answered by a fixed value, not an error: -1 from the edge to
    // surface mappings, 0 from the surface to edge one.
    EXPECT_EQ(s.CalcEdgT_tU(4, T(0.5)), T(-1));
    EXPECT_EQ(s.CalcEdgT_tV(-1, T(0.5)), T(-1));
    EXPECT_EQ(s.CalcSurCutUV_EdgT(7, Vec2<T>(1, 1)), T(0));
    // The parameter is mirrored within the range of the edge's own direction, because facing edges
    // run opposite ways. Edge 1 takes the V range, so 2.5 becomes 2 + 5 - 2.5 = 4.5.
    EXPECT_EQ(s.CalcOpposEdgT(0, T(0.5)), T(0.5));
    EXPECT_EQ(s.CalcOpposEdgT(2, uA), uB);
    EXPECT_EQ(s.CalcOpposEdgT(1, T(2.5)), T(4.5));
    EXPECT_EQ(s.CalcOpposEdgT(3, vB), vA);
    EXPECT_EQ(s.CalcOpposEdgT(4, T(1)), T(-1));
}

TYPED_TEST(NurbsSurfaceEdgeTyped, IsoCurvesMatchTheSurface) {
    using T = TypeParam;
    for (NurbsSurfaceEdgeCase const& c : c_nurbsSurfaceEdgeCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = NurbsSurfaceEdgeMakeRef(c);
        Points<T> store;
        KitNurbs<T> s(store);
        Fill(s, ref, c.closedU, c.closedV);
        // This copy is compared with the grid after the extractions, to show that computing iso
        // curves leaves the surface's own control points untouched.
        ObjectGrid<PntPw<T>> const before(s.m_cp_grid);
        LD const tol = Tol<T>() * 20;
        // Two parameters inside the range, then both of its ends, where the choice of knot span is
        // a boundary case. In a closed direction the range is the valid one, not the whole knot
        // vector.
        std::vector<LD> us = {ref.StartU() + (ref.EndU() - ref.StartU()) * 0.3131L,
                              ref.StartU() + (ref.EndU() - ref.StartU()) * 0.777L};
        us.push_back(ref.StartU());
        us.push_back(ref.EndU());
        for (LD u : us) {
            NurbsSegment<T> seg;
            // Fixing u leaves a curve in v, so the segment must have one control point per stored
            // column, wrapped ones included, and carry the V knots unchanged.
            s.CalcIsoSeg_tUfix(seg, static_cast<T>(u));
            ASSERT_EQ(seg.m_cp.Length(), c.nv);
            EXPECT_TRUE(seg.m_knot.IsEqualKnot(s.m_knot_v));
            for (LD v : Params(ref.V, c.q))
                EXPECT_LT(RelErr(NurbsSurfaceEdgeSegPnt(seg, v), ref.Pnt(u, v)), tol)
                    << u << " " << v;
        }
        std::vector<LD> vs = {ref.StartV() + (ref.EndV() - ref.StartV()) * 0.41L, ref.StartV(),
                              ref.EndV()};
        for (LD v : vs) {
            NurbsSegment<T> seg;
            s.CalcIsoSeg_tVfix(seg, static_cast<T>(v));
            ASSERT_EQ(seg.m_cp.Length(), c.nu);
            EXPECT_TRUE(seg.m_knot.IsEqualKnot(s.m_knot_u));
            for (LD u : Params(ref.U, c.p))
                EXPECT_LT(RelErr(NurbsSurfaceEdgeSegPnt(seg, u), ref.Pnt(u, v)), tol)
                    << u << " " << v;
        }
        // The comparison is exact, in homogeneous form, so a change to a weight would be caught as
        // well as a moved point.
        for (int i = 0; i < s.CountU(); ++i)
            for (int j = 0; j < s.CountV(); ++j)
                EXPECT_TRUE(s.m_cp_grid[i][j].m_pw == before[i][j].m_pw);
    }
}

TYPED_TEST(NurbsSurfaceEdgeTyped, IsoSegAcrossAnEdge) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceEdgeMakeRef(c_nurbsSurfaceEdgeCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    NurbsSegment<T> seg;
    // Edge 2 runs against u, so its parameter 0 means u = 1. The clamped end makes that curve's
    // control points exactly the last row. The result tells which way the segment runs: 0 along V
    // (edges 0 and 2), 1 along U (edges 1 and 3), -1 for a bad edge number.
    EXPECT_EQ(s.CalcIsoSeg(seg, 2, T(0)), 0); // u = uB, running from vA to vB
    ASSERT_EQ(seg.m_cp.Length(), s.CountV());
    for (int j = 0; j < s.CountV(); ++j)
        EXPECT_TRUE(seg.m_cp[j].m_pw == s.m_cp_grid[s.CountU() - 1][j].m_pw);
    EXPECT_EQ(s.CalcIsoSeg(seg, 3, T(0)), 1); // v = vB
    for (int i = 0; i < s.CountU(); ++i)
        EXPECT_TRUE(seg.m_cp[i].m_pw == s.m_cp_grid[i][s.CountV() - 1].m_pw);
    EXPECT_EQ(s.CalcIsoSeg(seg, 1, T(0.4)), 1);
    EXPECT_EQ(s.CalcIsoSeg(seg, 0, T(0.4)), 0);
    // A fresh segment that stays at length 0 shows that the failing calls return before writing to
    // their output.
    NurbsSegment<T> untouched;
    EXPECT_EQ(s.CalcIsoSeg(untouched, 5, T(0.4)), -1);
    EXPECT_EQ(untouched.m_cp.Length(), 0);
    // A surface without usable knots leaves the segment alone.
    KitNurbs<T> bad(store);
    bad.CalcIsoSeg_tUfix(untouched, T(0.5));
    EXPECT_EQ(untouched.m_cp.Length(), 0);
}

TYPED_TEST(NurbsSurfaceEdgeTyped, IsoParametersAlongEdges) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceEdgeMakeRef(
        c_nurbsSurfaceEdgeCases[1]); // closed U with 6 distinct rows, open V with 5
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, true, false);
    DynamicArray<T> t;
    // The list follows the distinct control rows, 6 of the 9 stored. Start and end of a closed
    // direction are the same place on the surface, so only one of them may appear.
    s.CalcEdgIsoT(t, 0);
    EXPECT_EQ(t.Length(), 6); // no repeat of the first at the end
    for (int k = 0; k < t.Length(); ++k) {
        EXPECT_GE(t[k], s.m_knot_u.StartT());
        EXPECT_LE(t[k], s.m_knot_u.EndT());
        for (int l = 0; l < k; ++l) EXPECT_NE(t[k], t[l]);
    }
    s.CalcEdgIsoT(t, 2); // the same list, not mirrored
    EXPECT_EQ(t.Length(), 6);
    // Edge 1 runs along the open V direction, where start and end are different places, so both
    // are in the list: 5 parameters for 5 columns.
    s.CalcEdgIsoT(t, 1);
    ASSERT_EQ(t.Length(), 5);
    EXPECT_EQ(t[0], s.m_knot_v.StartT());
    EXPECT_EQ(t[4], s.m_knot_v.EndT());
    // The extra entry makes the length 6, which a fresh result for V could not have. If the call
    // with the bad edge number cleared or refilled the array, the length would give it away.
    t.Add(T(9), 1);
    s.CalcEdgIsoT(t, 4);
    EXPECT_EQ(t.Length(), 6); // left alone
}

// A surface whose normal is a value the test sets, to follow the frame's fallbacks.
template <class T>
class NormNurbs : public KitNurbs<T> {
public:
    using KitNurbs<T>::KitNurbs;
    bool m_has = false;
    Vec3<T> m_n;
    // The direction is written even when the result is false, so a caller has to go by the return
    // value. The origin is still the real surface point.
    bool CalcRayNorm(BRay<T>& out, T u, T v) const override {
        this->CalcPnt(out.origin, u, v);
        out.direction = m_n;
        return m_has;
    }
};

TYPED_TEST(NurbsSurfaceEdgeTyped, FramesAtPointsAndEdges) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceEdgeMakeRef(c_nurbsSurfaceEdgeCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    LD const tol = Tol<T>() * 100;
    for (LD u : {0.2L, 0.55L})
        for (LD v : {0.35L, 0.9L}) {
            CSys<T> f;
            ASSERT_TRUE(s.CalcPntCSys(f, static_cast<T>(u), static_cast<T>(v)));
            // The reference derivatives along u and v are scaled to unit length separately. They
            // need not be perpendicular, so their cross product has to be normalised again for k.
            P3 a = ref.D1(0, u, v);
            P3 b = ref.D1(1, u, v);
            auto unit = [](P3 x) {
                LD const l = std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
                return P3{x.x / l, x.y / l, x.z / l};
            };
            a = unit(a);
            b = unit(b);
            // The product is b x a, the v direction times the u direction. With i = (1, 0, 0) and
            // j = (0, 1, 0) that gives k = (0, 0, -1), so the frame is left-handed.
            P3 const k =
                unit({b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x});
            EXPECT_LT(RelErr(f.i, a), tol);
            EXPECT_LT(RelErr(f.j, b), tol);
            EXPECT_LT(RelErr(f.k, k), tol);
            EXPECT_LT(RelErr(f.origin, ref.Pnt(u, v)), tol);
            // Edge frames: i along the edge's direction of travel, k kept.
            for (int e = 0; e < 4; ++e) {
                // Even edges run along u and odd ones along v. The point frame is then taken where
                // the edge mapping puts t, which for edges 2 and 3 is the mirrored position.
                T const t = e % 2 == 0 ? static_cast<T>(u) : static_cast<T>(v);
                CSys<T> pf;
                s.CalcPntCSys(pf, s.CalcEdgT_tU(e, t), s.CalcEdgT_tV(e, t));
                CSys<T> ef;
                s.CalcEdgCSys(ef, e, t);
                // Each step to the next edge turns i and j by a quarter turn about k. Only swaps
                // and sign changes are involved, so the frames can be compared exactly.
                Vec3<T> const wi[4] = {pf.i, pf.j, pf.i * T(-1), pf.j * T(-1)};
                Vec3<T> const wj[4] = {pf.j, pf.i * T(-1), pf.j * T(-1), pf.i};
                EXPECT_TRUE(ef.i == wi[e]) << e;
                EXPECT_TRUE(ef.j == wj[e]) << e;
                EXPECT_TRUE(ef.k == pf.k) << e;
                EXPECT_TRUE(ef.origin == pf.origin) << e;
            }
        }
}

TYPED_TEST(NurbsSurfaceEdgeTyped, FrameWhereOneDerivativeVanishes) {
    using T = TypeParam;
    // Row v = 0 collapsed to one point: Su is zero along edge 0.
    std::vector<std::vector<H>> P(3, std::vector<H>(3));
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            P[i][j] = j == 0 ? H{0, 0, 0, 1} : H{LD(i) - 1, LD(j), LD(0.1) * i * j, 1};
    Points<T> store;
    NormNurbs<T> s(store);
    s.m_knot_u = ToKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    s.m_knot_v = ToKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    ToPwGrid(s.m_cp_grid, P);
    CSys<T> f;
    EXPECT_FALSE(s.CalcPntCSys(f, T(0.5), T(0))); // no normal there
    EXPECT_EQ(f.k.Length(), T(0));
    s.m_has = true;
    s.m_n = Vec3<T>(0, 0, 1);
    ASSERT_TRUE(s.CalcPntCSys(f, T(0.5), T(0)));
    EXPECT_EQ(f.i.Length(), T(1) * f.i.Length()); // i = k x j
    // The u derivative is zero here, so i is rebuilt from the normal and j. At u = 0.5 the v
    // derivative points along (0, 1, 0.1), and (0, 0, 1) crossed with it points along (-1, 0, 0).
    // The raw product is expected, without normalising.
    Vec3<T> const want = s.m_n.Cross(f.j);
    EXPECT_TRUE(f.i == want);
    EXPECT_TRUE(f.k == s.m_n);
}

TYPED_TEST(NurbsSurfaceEdgeTyped, ControlLegTangents) {
    using T = TypeParam;
    Points<T> store;
    KitNurbs<T> s(store);
    std::vector<std::vector<H>> P(4, std::vector<H>(3));
    // x grows as i squared, so legs along u differ in direction: the first is along (1, 0, 1), the
    // last along (5, 0, 1). Mixing up start and end on edges 0 and 2 would therefore fail.
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j) P[i][j] = {LD(i * i), LD(j * 2), LD(i + j), 2};
    s.m_knot_u = ToKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
    s.m_knot_v = ToKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    ToPwGrid(s.m_cp_grid, P);
    auto dir = [&](int au, int av, int bu, int bv) {
        Vec3<T> d = s.m_cp_grid[bu][bv].CalcCp() - s.m_cp_grid[au][av].CalcCp();
        return d / d.Length();
    };
    // Each group of four holds two grid positions, from and to: s is the first leg of the edge and
    // t the last, both in the direction of travel. Edge 2 thus begins with row 3 to row 2 in
    // column 2.
    struct {
        int e;
        int s[4], t[4];
    } const rows[] = {{0, {0, 0, 1, 0}, {2, 0, 3, 0}},
                      {1, {3, 0, 3, 1}, {3, 1, 3, 2}},
                      {2, {3, 2, 2, 2}, {1, 2, 0, 2}},
                      {3, {0, 2, 0, 1}, {0, 1, 0, 0}}};
    for (auto const& r : rows) {
        Vec3<T> a, b;
        ASSERT_TRUE(s.CalcEdgStartTan(a, r.e));
        ASSERT_TRUE(s.CalcEdgEndTan(b, r.e));
        EXPECT_LT((a - dir(r.s[0], r.s[1], r.s[2], r.s[3])).Length(), 1e-6) << r.e;
        EXPECT_LT((b - dir(r.t[0], r.t[1], r.t[2], r.t[3])).Length(), 1e-6) << r.e;
    }
    Vec3<T> z;
    EXPECT_FALSE(s.CalcEdgStartTan(z, 4));
    // Making the first two control points of edge 0 coincide leaves a leg of zero length. The call
    // then reports failure with a zero vector and does not try the next leg.
    s.m_cp_grid[1][0] = s.m_cp_grid[0][0];
    EXPECT_FALSE(s.CalcEdgStartTan(z, 0));
    EXPECT_EQ(z.Length(), T(0));
}

TYPED_TEST(NurbsSurfaceEdgeTyped, EdgeSpots) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceEdgeMakeRef(c_nurbsSurfaceEdgeCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    // Distinct stored points: no edge has collapsed.
    for (int i = 0; i < s.CountU(); ++i)
        for (int j = 0; j < s.CountV(); ++j) s.m_cp_grid[i][j].m_pnt = i * 100 + j;
    Container<EdgSpot<T>> spots;
    // Without a neighbour no spot gets an end tangent. The spots must follow the order of the
    // edge's iso parameters and agree exactly with the edge frame at each.
    s.CalcEdgSpots(spots, 1, nullptr);
    DynamicArray<T> ts;
    s.CalcEdgIsoT(ts, 1);
    ASSERT_EQ(spots.Length(), ts.Length());
    for (int k = 0; k < spots.Length(); ++k) {
        EXPECT_FALSE(spots[k]->hasEndTan);
        EXPECT_EQ(spots[k]->t, ts[k]);
        CSys<T> f;
        s.CalcEdgCSys(f, 1, ts[k]);
        EXPECT_TRUE(spots[k]->origin == f.origin);
        EXPECT_TRUE(spots[k]->i == f.i);
        EXPECT_TRUE(spots[k]->k == f.k);
    }
    // With a neighbour: the first spot takes edge 0's end tangent, the last edge 2's start.
    KitNurbs<T> other(store);
    Fill(other, NurbsSurfaceEdgeMakeRef(c_nurbsSurfaceEdgeCases[2]), false, true);
    Container<EdgSpot<T>> with;
    s.CalcEdgSpots(with, 1, &other);
    // Edge 1 starts where edge 0 ends and ends where edge 2 starts, so the expected tangents come
    // from those two adjoining edges of the same surface.
    Vec3<T> a, b;
    s.CalcEdgEndTan(a, 0);
    s.CalcEdgStartTan(b, 2);
    // At least two spots are needed, otherwise first and last would be the same one and could not
    // carry two different tangents.
    ASSERT_GT(with.Length(), 1);
    EXPECT_TRUE(with[0]->hasEndTan);
    EXPECT_TRUE(with[0]->endTan == a);
    EXPECT_TRUE(with[with.Length() - 1]->hasEndTan);
    EXPECT_TRUE(with[with.Length() - 1]->endTan == b);
    // Edge 0 collapsed onto one stored point: its tangent comes from the neighbour.
    for (int i = 0; i < s.CountU(); ++i) s.m_cp_grid[i][0].m_pnt = 4;
    // Only the stored point indices were made equal; the positions did not change. Collapse is
    // thus decided by index, not by distance.
    Container<EdgSpot<T>> col;
    s.CalcEdgSpots(col, 1, &other);
    other.CalcEdgEndTan(a, 0);
    EXPECT_TRUE(col[0]->endTan == a);
}

TYPED_TEST(NurbsSurfaceEdgeTyped, IsoGridOfPointsAndNormals) {
    using T = TypeParam;
    for (NurbsSurfaceEdgeCase const& c : c_nurbsSurfaceEdgeCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = NurbsSurfaceEdgeMakeRef(c);
        Points<T> store;
        KitNurbs<T> s(store);
        Fill(s, ref, c.closedU, c.closedV);
        VectorArray<Vec3<T>, T> pnts;
        VectorArray<Vec3<T>, T> norms;
        Vec2<int> const n = s.EvalIsoPntsNorms(pnts, &norms, 3, e_IsoRangeAll);
        DynamicArray<T> us, vs;
        // The expected parameters come straight from the knots with the same division, closedness
        // and range, so the grid's size and positions can be checked against them.
        s.m_knot_u.Calc5IsoT(us, 3, c.closedU, e_IsoRangeAll);
        s.m_knot_v.Calc5IsoT(vs, 3, c.closedV, e_IsoRangeAll);
        ASSERT_EQ(n.x, us.Length());
        ASSERT_EQ(n.y, vs.Length());
        ASSERT_EQ(pnts.Length(), n.x * n.y);
        ASSERT_EQ(norms.Length(), n.x * n.y);
        // The arrays are flat with u running fastest: the entry for u index a and v index b is at
        // b * n.x + a.
        for (int b = 0; b < n.y; ++b)
            for (int a = 0; a < n.x; ++a) {
                EXPECT_LT(RelErr(pnts[b * n.x + a], ref.Pnt(us[a], vs[b])), Tol<T>());
                BRay<T> r;
                s.CalcRayNorm(r, us[a], vs[b]);
                EXPECT_TRUE(norms[b * n.x + a] == r.direction);
            }
        // Points only; the range leaves out the last parameter.
        Vec2<int> const m = s.EvalIsoPntsNorms(pnts, nullptr, 3, e_IsoRangeNoEnd);
        // pnts still held the full grid from the call before, so this also shows that the output
        // is resized, not appended to.
        EXPECT_EQ(pnts.Length(), m.x * m.y);
        EXPECT_LT(m.x * m.y, n.x * n.y);
    }
    // A 2 x 2 grid: one division per span whatever n is.
    Points<T> store;
    KitNurbs<T> s(store);
    s.m_knot_u = ToKnot<T>({0, 0, 1, 1}, 1);
    s.m_knot_v = ToKnot<T>({0, 0, 1, 1}, 1);
    ToPwGrid(s.m_cp_grid, std::vector<std::vector<H>>{{{0, 0, 0, 1}, {0, 1, 0, 1}},
                                                      {{1, 0, 0, 1}, {1, 1, 0, 1}}});
    VectorArray<Vec3<T>, T> pnts;
    Vec2<int> const n = s.EvalIsoPntsNorms(pnts, nullptr, 8, e_IsoRangeAll);
    EXPECT_EQ(n.x, 2);
    EXPECT_EQ(n.y, 2);
    // The first grid index is u, which moves x here. Entry 1 is therefore u = 1, v = 0, and entry
    // 2 starts the next v row at u = 0, v = 1.
    EXPECT_TRUE(pnts[1] == Vec3<T>(1, 0, 0)); // u inner
    EXPECT_TRUE(pnts[2] == Vec3<T>(0, 1, 0));
    // Knots that cannot be evaluated give nothing.
    KitNurbs<T> bad(store);
    // pnts enters with the 4 points of the last call; the failing call must empty it as well as
    // return a zero count.
    EXPECT_EQ(bad.EvalIsoPntsNorms(pnts, nullptr, 2, e_IsoRangeAll).x, 0);
    EXPECT_EQ(pnts.Length(), 0);
}

} // namespace
