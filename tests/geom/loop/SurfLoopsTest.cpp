// Regions of curve networks: which loops become outer boundaries and which holes, the flat
// surfaces made from them (loops, holes, normal and orientation) and the closed loop curves.

#include "geom/loop/SurfLoops.h"

#include "LoopsTestNet.h"
#include "base/CSys.h"
#include "geom/surface/FlatSurface.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

template <class T>
class SurfLoopsTest : public ::testing::Test {};
TYPED_TEST_SUITE(SurfLoopsTest, LoopRealTypes);

// A closed square polyline curve (x0, y0)-(x0 + s, y0 + s), anticlockwise.
template <class T>
std::vector<int> ClosedSquare(LoopsTestNet<T>& n, double x0, double y0, double s) {
    int const a = n.P(x0, y0);
    int const b = n.P(x0 + s, y0);
    int const c = n.P(x0 + s, y0 + s);
    int const d = n.P(x0, y0 + s);
    n.Poly({a, b, c, d}, true);
    return {a, b, c, d};
}

template <class T>
std::unique_ptr<SurfLoops<T>> Regions(LoopsTestNet<T>& n, bool evenOdd,
                                      e_LoopsMode mode = e_LoopsModeRegion,
                                      CSys<T> const* cs = nullptr) {
    n.Topo();
    return std::make_unique<SurfLoops<T>>(n.E(), nullptr, cs, evenOdd, mode, T(1e-5));
}

// Signed area of a loop copy's 2-D points (positive anticlockwise).
template <class T>
double Area(SurfLoops<T> const& s, Loop<T> const& l) {
    double a = 0;
    Interval const r = l.posIntr;
    for (int k = 0; k < r.count; ++k) {
        Vec2<T> const& p = s.finder.pos2d[r.start + k];
        Vec2<T> const& q = s.finder.pos2d[r.start + (k + 1) % r.count];
        a += double(p.x) * double(q.y) - double(q.x) * double(p.y);
    }
    return a / 2;
}

// The signed loop areas of every region, each region's list in its loop order.
template <class T>
std::vector<std::vector<double>> RegionAreas(SurfLoops<T> const& s) {
    std::vector<std::vector<double>> out;
    for (int r = 0; r < s.surfIntr.Length(); ++r) {
        std::vector<double> one;
        Interval const iv = s.surfIntr[r];
        for (int k = 0; k < iv.count; ++k) one.push_back(Area(s, s.surfLoops[iv.start + k]));
        out.push_back(one);
    }
    std::sort(out.begin(), out.end());
    return out;
}

template <class T>
void ExpectAreas(SurfLoops<T> const& s, std::vector<std::vector<double>> want) {
    std::sort(want.begin(), want.end());
    auto const got = RegionAreas(s);
    ASSERT_EQ(got.size(), want.size());
    for (size_t r = 0; r < got.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << r;
        for (size_t k = 0; k < got[r].size(); ++k) EXPECT_NEAR(got[r][k], want[r][k], 1e-3) << r;
    }
}

// The control points of a curve, one per joint (the first of every segment) and the inner ones.
template <class T>
std::vector<Vec3<T>> CurvePoints(BaseCurve<T> const& c) {
    std::vector<Vec3<T>> out;
    Container<BaseSegment<T>> const& segs = c.Seg();
    for (int k = 0; k < segs.Length(); ++k)
        for (int i = 0; i + 1 < segs[k]->Count(); ++i) out.push_back(segs[k]->PC(i).CalcCp());
    return out;
}

// Signed area of a curve's control polygon about axis n.
template <class T>
double CurveArea(BaseCurve<T> const& c, Vec3<T> const& n) {
    auto const p = CurvePoints(c);
    Vec3<double> sum(0, 0, 0);
    for (size_t k = 0; k < p.size(); ++k) {
        Vec3<T> const& a = p[k];
        Vec3<T> const& b = p[(k + 1) % p.size()];
        sum = sum + Vec3<double>(double(a.y) * b.z - double(a.z) * b.y,
                                 double(a.z) * b.x - double(a.x) * b.z,
                                 double(a.x) * b.y - double(a.y) * b.x);
    }
    return (sum.x * n.x + sum.y * n.y + sum.z * n.z) / 2;
}

// Every joint of a curve names one stored point and one position, the last segment ending on
// the first one's start.
template <class T>
void ExpectWelded(BaseCurve<T> const& c) {
    Container<BaseSegment<T>> const& segs = c.Seg();
    int const n = segs.Length();
    ASSERT_GT(n, 0);
    for (int k = 0; k < n; ++k) {
        BaseSegment<T> const& a = *segs[k];
        BaseSegment<T> const& b = *segs[(k + 1) % n];
        PRef<T> const& e = a.PC(a.Count() - 1);
        PRef<T> const& s = b.PC(0);
        EXPECT_EQ(e.m_pnt, s.m_pnt) << k;
        EXPECT_EQ(e.m_refresh, s.m_refresh) << k;
        EXPECT_TRUE(e.CalcCp() == s.CalcCp()) << k;
    }
    EXPECT_TRUE(c.m_closed);
}

template <class T>
CSys<T> Frame() {
    return CSys<T>(Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(0), T(0), T(1)),
                   Vec3<T>(T(0), T(0), T(0)));
}

} // namespace

TYPED_TEST(SurfLoopsTest, EmptyNetworkMakesNoRegion) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    auto s = Regions(n, true);
    EXPECT_EQ(s->SurfCount(), 0);
    EXPECT_EQ(s->surfLoops.Length(), 0);
    EXPECT_EQ(s->template CalcFlatSur<>(n.m.m_points, false, 0), nullptr);
    // An open chain alone bounds nothing.
    LoopsTestNet<T> o;
    o.Poly({o.P(0, 0), o.P(1, 0), o.P(2, 1)});
    auto so = Regions(o, false);
    EXPECT_EQ(so->SurfCount(), 0);
}

TYPED_TEST(SurfLoopsTest, NestedSquaresByRule) {
    using T = TypeParam;
    struct Case {
        int squares;  // nested squares of sizes 10, 6, 2 (the first `squares` of them)
        bool evenOdd; // the fill rule
        std::vector<std::vector<double>> want;
    };
    std::vector<Case> const cases = {
        {2, true, {{100, -36}}},      {2, false, {{100, -36}, {36}}},
        {3, true, {{100, -36}, {4}}}, {3, false, {{100, -36}, {36, -4}, {4}}},
        {1, true, {{100}}},
    };
    for (Case const& c : cases) {
        LoopsTestNet<T> n;
        double const sizes[3] = {10, 6, 2};
        for (int q = 0; q < c.squares; ++q)
            ClosedSquare(n, (10 - sizes[q]) / 2, (10 - sizes[q]) / 2, sizes[q]);
        auto s = Regions(n, c.evenOdd);
        SCOPED_TRACE(testing::Message() << c.squares << " squares, evenOdd " << c.evenOdd);
        ExpectAreas(*s, c.want);
        // Every clockwise loop is a hole of at most one region; outer loops anticlockwise.
        for (int r = 0; r < s->SurfCount(); ++r) {
            Interval const iv = s->surfIntr[r];
            EXPECT_EQ(s->surfLoops[iv.start].orient.m_value, 1);
            for (int k = 1; k < iv.count; ++k)
                EXPECT_EQ(s->surfLoops[iv.start + k].orient.m_value, 0);
        }
    }
}

TYPED_TEST(SurfLoopsTest, OutlinesOrderedOuterFirst) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    // Listed innermost first, so the finder's list starts with the inner outlines.
    ClosedSquare(n, 4, 4, 2);
    ClosedSquare(n, 2, 2, 6);
    ClosedSquare(n, 0, 0, 10);
    ClosedSquare(n, 20, 0, 3); // apart from the others
    auto s = Regions(n, true);
    DynamicArray<int> const& cw = s->finder.cwLoops;
    ASSERT_EQ(cw.Length(), 4);
    // Wherever an outline contains another, the container comes first.
    for (int a = 0; a < cw.Length(); ++a)
        for (int b = a + 1; b < cw.Length(); ++b) {
            double const sa = -Area(*s, s->finder.loops[cw[a]]);
            double const sb = -Area(*s, s->finder.loops[cw[b]]);
            Loop<T> const& la = s->finder.loops[cw[a]];
            Loop<T> const& lb = s->finder.loops[cw[b]];
            bool const overlap = la.IsLoopBoxOverlap(lb, T(1e-5));
            if (overlap) {
                EXPECT_GT(sa, sb) << a << " " << b;
            }
        }
    ExpectAreas(*s, {{100, -36}, {4}, {9}});
}

TYPED_TEST(SurfLoopsTest, SharedEdgeAndTJunctions) {
    using T = TypeParam;
    {
        // Two squares sharing an edge: side by side, neither a hole of the other.
        LoopsTestNet<T> n;
        int const a = n.P(0, 0), b = n.P(1, 0), c = n.P(1, 1), d = n.P(0, 1);
        int const e = n.P(2, 0), f = n.P(2, 1);
        n.Poly({a, b, c, d, a});
        n.Poly({b, e, f, c});
        for (bool eo : {true, false}) {
            auto s = Regions(n, eo);
            ExpectAreas(*s, {{1}, {1}});
        }
    }
    {
        // A square with a divider meeting two edges in T-junctions and a dangling spur:
        // two regions; the spur is no part of any loop.
        LoopsTestNet<T> n;
        int const a = n.P(0, 0), m = n.P(2, 0), b = n.P(4, 0), c = n.P(4, 2), q = n.P(2, 2);
        int const d = n.P(0, 2), spur = n.P(3, 1);
        n.Poly({a, m, b, c, q, d, a});
        n.Poly({m, q});
        n.Poly({m, spur});
        auto s = Regions(n, true);
        ExpectAreas(*s, {{4}, {4}});
        for (int r = 0; r < s->SurfCount(); ++r) {
            std::unique_ptr<FlatSurface<T>> sur(s->template CalcFlatSur<>(n.m.m_points, false, r));
            ASSERT_NE(sur, nullptr);
            ASSERT_EQ(sur->m_loops.Length(), 1);
            EXPECT_EQ(sur->m_loops[0]->Seg().Length(), 4);
            ExpectWelded(*sur->m_loops[0]);
        }
    }
    {
        // An island touching its hole's outline at one point stays inside the region's hole.
        LoopsTestNet<T> n;
        ClosedSquare(n, 0, 0, 10);
        auto in = ClosedSquare(n, 2, 2, 6);
        int const x = n.P(5, 3), y = n.P(5, 5);
        n.Poly({in[0], x, y, in[0]});
        auto s = Regions(n, false);
        ASSERT_GE(s->SurfCount(), 2);
        // The outer square keeps one hole: the middle outline.
        bool found = false;
        for (int r = 0; r < s->SurfCount(); ++r) {
            Interval const iv = s->surfIntr[r];
            if (std::abs(Area(*s, s->surfLoops[iv.start]) - 100) < 1e-3) {
                found = true;
                EXPECT_EQ(iv.count, 2);
                EXPECT_NEAR(Area(*s, s->surfLoops[iv.start + 1]), -36, 1e-3);
            }
        }
        EXPECT_TRUE(found);
    }
}

TYPED_TEST(SurfLoopsTest, FlatSurfaceHolesNormalAndOrientation) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    ClosedSquare(n, 0, 0, 10);
    ClosedSquare(n, 3, 3, 4);
    CSys<T> const up = Frame<T>();
    for (bool withCs : {true, false}) {
        auto s = Regions(n, true, e_LoopsModeRegion, withCs ? &up : nullptr);
        ASSERT_EQ(s->SurfCount(), 1);
        for (bool dirty : {false, true}) {
            std::unique_ptr<FlatSurface<T>> sur(s->template CalcFlatSur<>(n.m.m_points, dirty, 0));
            ASSERT_NE(sur, nullptr);
            ASSERT_EQ(sur->m_loops.Length(), 2);
            Vec3<T> norm;
            ASSERT_TRUE(sur->CalcSurfNorm(norm));
            T const z = withCs ? T(1) : T(-1);
            EXPECT_NEAR(double(norm.z), double(z), 1e-5);
            // The outer loop winds anticlockwise about the normal, the hole against it.
            EXPECT_NEAR(CurveArea(*sur->m_loops[0], norm), 100, 1e-3);
            EXPECT_NEAR(CurveArea(*sur->m_loops[1], norm), -16, 1e-3);
            // Orientation: the outer loop's winding in the frame's plane (world XY without).
            EXPECT_EQ(sur->m_orientation.m_value, withCs ? 1 : 0);
            for (int l = 0; l < 2; ++l) ExpectWelded(*sur->m_loops[l]);
            EXPECT_TRUE(sur->m_box.valid);
            EXPECT_NEAR(double(sur->m_box.max.x), 10, 1e-5);
            // With dirtyPnt every linked control point is marked for new storage.
            PRef<T> const& p0 = sur->m_loops[0]->Seg()[0]->PC(0);
            EXPECT_GE(p0.m_pnt, 0);
            EXPECT_EQ(p0.m_refresh, dirty ? 0 : -1);
        }
        EXPECT_EQ(s->template CalcFlatSur<>(n.m.m_points, false, 1), nullptr);
        EXPECT_EQ(s->template CalcFlatSur<>(n.m.m_points, false, -1), nullptr);
    }
}

TYPED_TEST(SurfLoopsTest, LoopCurvesFollowEdgesExactly) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    // A region bounded by a curved NURBS edge and two lines; the curve runs against the loop.
    int const a = n.P(0, 0), b = n.P(4, 0), c = n.P(4, 4), k1 = n.P(3, 3), k2 = n.P(1, 3);
    n.Curve({{a, b}});
    n.Curve({{b, c}});
    n.Curve({{a, k2, k1, c}});
    auto s = Regions(n, true);
    ASSERT_EQ(s->SurfCount(), 1);
    Loop<T> const& outer = s->surfLoops[0];
    std::unique_ptr<NurbsCurve<T>> cur(s->CalcLoopCur(n.m.m_points, false, outer));
    ASSERT_NE(cur, nullptr);
    ASSERT_EQ(cur->Seg().Length(), outer.branchIntr.count);
    ExpectWelded(*cur);
    // Each segment runs like its branch copy: from its start stored point to its end one.
    for (int i = 0; i < outer.branchIntr.count; ++i) {
        Branch<T> const& br = s->finder.loopBranches[outer.branchIntr.start + i];
        BaseSegment<T> const& seg = *cur->Seg()[i];
        EXPECT_EQ(seg.PC(0).m_pnt, br.startPnt) << i;
        EXPECT_EQ(seg.PC(seg.Count() - 1).m_pnt, br.endPnt) << i;
        // The shape is the source edge's: its midpoint matches the source's at the mirrored
        // parameter when reversed.
        BaseSegment<T> const* src = n.E()[br.edge.m_elem]->EdgSeg(br.edge);
        Vec3<T> pm, ps;
        seg.CalcPnt(pm, seg.MidT());
        src->CalcPnt(ps, src->MidT());
        EXPECT_NEAR(double(pm.Dist(ps)), 0, 1e-4) << i;
    }
    EXPECT_GT(CurveArea(*cur, Vec3<T>(T(0), T(0), T(1))), 0);
}

TYPED_TEST(SurfLoopsTest, OpenLoopCurveRunsOutAndBack) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    int const a = n.P(0, 0), b = n.P(2, 0), c = n.P(3, 2);
    n.Poly({a, b});
    n.Poly({b, c});
    auto s = Regions(n, true, e_LoopsModeOpen);
    EXPECT_EQ(s->SurfCount(), 0);
    ASSERT_EQ(s->finder.openLoops.Length(), 1);
    Loop<T> const& l = s->finder.loops[s->finder.openLoops[0]];
    std::unique_ptr<NurbsCurve<T>> cur(s->CalcLoopCur(n.m.m_points, false, l));
    ASSERT_NE(cur, nullptr);
    ASSERT_EQ(cur->Seg().Length(), 4);
    ExpectWelded(*cur);
    // Out along the chain and back: the stored points visited are a mirror sequence.
    std::vector<int> pts;
    for (int k = 0; k < 4; ++k) pts.push_back(cur->Seg()[k]->PC(0).m_pnt);
    pts.push_back(cur->Seg()[3]->PC(cur->Seg()[3]->Count() - 1).m_pnt);
    EXPECT_EQ(pts.front(), pts.back());
    EXPECT_EQ(pts[1], pts[3]);
    EXPECT_EQ(pts[1], b);
    EXPECT_TRUE(pts[0] == a || pts[0] == c);
    // An empty loop record gives an empty curve.
    Loop<T> none;
    std::unique_ptr<NurbsCurve<T>> empty(s->CalcLoopCur(n.m.m_points, false, none));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->Seg().Length(), 0);
}

TYPED_TEST(SurfLoopsTest, ClosedOneSegmentCurveRegion) {
    using T = TypeParam;
    LoopsTestNet<T> n;
    n.ClosedCurve({n.P(0, 0), n.P(4, 0), n.P(4, 4), n.P(0, 4)});
    n.ClosedCurve({n.P(1.5, 1.5), n.P(2.5, 1.5), n.P(2.5, 2.5), n.P(1.5, 2.5)});
    auto s = Regions(n, true);
    ASSERT_EQ(s->SurfCount(), 1);
    EXPECT_EQ(s->surfIntr[0].count, 2);
    std::unique_ptr<FlatSurface<T>> sur(s->template CalcFlatSur<>(n.m.m_points, false, 0));
    ASSERT_NE(sur, nullptr);
    ASSERT_EQ(sur->m_loops.Length(), 2);
    for (int l = 0; l < 2; ++l) {
        ASSERT_EQ(sur->m_loops[l]->Seg().Length(), 1);
        EXPECT_TRUE(sur->m_loops[l]->m_closed);
    }
}
