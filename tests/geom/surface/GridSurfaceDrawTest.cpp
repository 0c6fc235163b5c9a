// Drawing of grid surfaces through a recording viewport: control net (no line across a seam),
// iso points, iso curves piece by piece (the wrapping interval of a closed direction), edges
// with their labels, normal whiskers at the Greville parameters, control legs across an edge,
// the boundary and edge control polygons as the edge segments draw them, and surfaces without
// grid or iso lists, which draw nothing.

#include "GridSurfaceIsoKit.h"
#include "RecordingViewport.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/SegDraw.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using namespace sref;
using namespace isokit;

namespace {

// Runs the tests below twice, once with T as double and once as float, which is why tolerances are
// computed from T. A typical test builds a surface, draws it into a fresh recording viewport and
// then compares the recorded calls with points evaluated on an independent reference surface in
// LD.
template <class T>
class GridSurfaceDrawTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GridSurfaceDrawTyped, Reals);

// The test surface with the grid surface's own edge and knot drawings (the iso kit answers
// them neutrally).
template <class T>
class DrawNurbs : public IsoNurbs<T> {
public:
    explicit DrawNurbs(Points<T> const& store) : IsoNurbs<T>(store) {}
    void DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                 CSys<T> const* cs) const override {
        // The qualified name calls the grid surface's version directly. A plain DrawEdg here would
        // call this override again and recurse without end.
        GridSurface<T>::DrawEdg(vpt, e, col, label, cs);
    }
    void DrawKnot(BaseViewport<T>& vpt, KnotTopo<T> const& k, e_KnotDraw const& mode,
                  unsigned int len, e_Col col, CSys<T> const* cs) const override {
        // Qualified for the same reason as in DrawEdg. Note that mode comes before len here, the
        // order the tests use when they pass a label mode and then a tick length in pixels.
        GridSurface<T>::DrawKnot(vpt, k, mode, len, col, cs);
    }
};

// A reference surface and the surface under test, both made from one Case, so that a test can draw
// s and check the result against ref. Members are initialised in declaration order, and s takes
// store in its initialiser, so store must stay declared above s.
template <class T>
struct Built {
    Surf ref;
    Points<T> store;
    DrawNurbs<T> s{store};
    explicit Built(Case const& c) : ref(MakeRef(c)) {
        // Fill alone gives a surface that can draw its control net but no iso curves or edges, as
        // the last part of SurfaceWithoutGridOrIsoListsDrawsNothing shows. The two Alloc calls
        // after it complete the surface for the other tests.
        Fill(s, ref, c.closedU, c.closedV);
        s.AllocIso(1);
        s.AllocEdg();
    }
};

// The numbers are the point count and degree in U with the closed flag, then the same for V. In a
// closed direction the count includes as many overlap points as the degree, so c_closed_u has 9 -
// 3 = 6 distinct rows and c_closed_v has 7 - 2 = 5 distinct columns. Tests subtract this overlap
// before they compute an expected count.
Case const c_open{"bicubic_clamped", 6, 3, false, 5, 2, false};
Case const c_closed_u{"cubic_closedU", 9, 3, true, 5, 2, false};
Case const c_closed_v{"quad_closedV", 4, 1, false, 7, 2, true};
Case const c_4x5{"grid_4x5", 4, 3, false, 5, 2, false};

template <class T>
P3 RefCp(Surf const& ref, int i, int j) {
    // The reference grid stores homogeneous points, so the coordinates are divided by the weight
    // to get the place where the control point is drawn.
    H const& h = ref.P[i][j];
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

// One tolerance for the whole file, a hundred times the reference tolerance of T. It is used as
// the limit for RelErr and, cast to T, as a limit on plain distances.
template <class T>
LD GridSurfaceDrawTol() {
    return sref::Tol<T>() * 100;
}

// The grid position of a control point among the distinct ones, or (-1, -1).
template <class T>
std::pair<int, int> FindCp(Surf const& ref, int nU, int nV, Vec3<T> const& p) {
    // The first match in grid order wins, so the result is unique only while distinct control
    // points lie further apart than the tolerance. Callers pass the distinct counts nU and nV.
    // With the full counts, an overlap row of a closed surface would be searched as well.
    for (int i = 0; i < nU; ++i)
        for (int j = 0; j < nV; ++j)
            if (RelErr(p, RefCp<T>(ref, i, j)) < GridSurfaceDrawTol<T>()) return {i, j};
    return {-1, -1};
}

// Checks the control net in three ways: the number of calls, the points in grid order, and the
// lines as an unordered set of neighbour pairs. Apart from the very first line, the order in which
// lines are drawn is left open.
TYPED_TEST(GridSurfaceDrawTyped, ControlNetUsesDistinctPointsAndNeverCrossesTheSeam) {
    using T = TypeParam;
    for (Case const& c : {c_open, c_closed_u, c_closed_v}) {
        SCOPED_TRACE(c.name);
        Built<T> b(c);
        int const nU = c.closedU ? c.nu - c.p : c.nu;
        int const nV = c.closedV ? c.nv - c.q : c.nv;
        RecordingViewport<T> vpt;
        b.s.DrawCp(vpt, e_BrushMedium, e_ColTool, nullptr);
        auto const pnts = vpt.CallsOf(RecordingViewport<T>::Pnt);
        auto const lines = vpt.CallsOf(RecordingViewport<T>::Line);
        ASSERT_EQ(static_cast<int>(pnts.size()), nU * nV);
        // Each of the nU rows has nV - 1 steps along V, and each of the nV columns has nU - 1
        // steps along U. For c_open this gives 6 * 4 + 5 * 5 = 49 lines, and for c_closed_v 4 * 4
        // + 5 * 3 = 31. A net closed across the seam would have more.
        ASSERT_EQ(static_cast<int>(lines.size()), nU * (nV - 1) + nV * (nU - 1));
        // Points in grid order, V fastest, each drawn once.
        for (int i = 0; i < nU; ++i)
            for (int j = 0; j < nV; ++j) {
                auto const& call = pnts[i * nV + j];
                EXPECT_LT(RelErr(call.a, RefCp<T>(b.ref, i, j)), GridSurfaceDrawTol<T>());
                EXPECT_EQ(call.size, e_BrushMedium);
                EXPECT_EQ(call.col, e_ColTool);
            }
        // Every line joins grid neighbours (one step in one direction, never across the seam);
        // each pair once.
        std::set<std::pair<std::pair<int, int>, std::pair<int, int>>> seen;
        for (auto const& l : lines) {
            auto const a = FindCp(b.ref, nU, nV, l.a);
            auto const e = FindCp(b.ref, nU, nV, l.b);
            // An end that matches no control point must stop the test here, because the steps
            // computed below mean nothing for the position (-1, -1).
            ASSERT_NE(a.first, -1);
            ASSERT_NE(e.first, -1);
            int const du = std::abs(a.first - e.first);
            int const dv = std::abs(a.second - e.second);
            // Exactly one index may change, and by one. A line across the U seam of c_closed_u
            // would join rows 0 and 5, giving du = 5, and a diagonal would give 2.
            EXPECT_EQ(du + dv, 1) << a.first << "," << a.second << " - " << e.first << ","
                                  << e.second;
            // Ordering the two ends by min and max makes a line equal to its reverse, so a pair
            // drawn again in the other direction is also caught. The second member of the insert
            // result is false when the pair was already there.
            EXPECT_TRUE(seen.insert({std::min(a, e), std::max(a, e)}).second);
            EXPECT_EQ(l.col, e_ColTool);
        }
        // The first pass walks along V: (0,0)-(0,1) comes first.
        EXPECT_EQ(FindCp(b.ref, nU, nV, lines[0].a), std::make_pair(0, 0));
        EXPECT_EQ(FindCp(b.ref, nU, nV, lines[0].b), std::make_pair(0, 1));
    }
}

// The parameters come from the surface's own iso lists, while the expected positions come from the
// reference evaluation at those parameters. In a closed direction there is one iso parameter per
// distinct control row, so no overlap rows appear in the count.
TYPED_TEST(GridSurfaceDrawTyped, IsoPointsAreSurfacePointsAtTheIsoParameters) {
    using T = TypeParam;
    for (Case const& c : {c_open, c_closed_u, c_closed_v}) {
        SCOPED_TRACE(c.name);
        Built<T> b(c);
        int const nU = c.closedU ? c.nu - c.p : c.nu;
        int const nV = c.closedV ? c.nv - c.q : c.nv;
        RecordingViewport<T> vpt;
        b.s.DrawIso(vpt, e_BrushSmall, e_ColHelper, nullptr);
        ASSERT_EQ(static_cast<int>(vpt.m_calls.size()), nU * nV);
        for (int i = 0; i < nU; ++i)
            for (int j = 0; j < nV; ++j) {
                auto const& call = vpt.m_calls[i * nV + j];
                EXPECT_EQ(call.kind, RecordingViewport<T>::Pnt);
                EXPECT_EQ(call.size, e_BrushSmall);
                EXPECT_LT(RelErr(call.a, b.ref.Pnt(b.s.m_iso_u[i], b.s.m_iso_v[j])),
                          GridSurfaceDrawTol<T>());
            }
    }
}

// The parameters of the pieces of an iso curve as the drawing divides it, by hand: every
// interval from iso[b] to the next entry (the next of the last is the first), its start one
// period earlier when it lies above its end (the interval wraps), in d steps brought back into
// the range (clamped, or wrapped by one period when closed).
inline std::vector<LD> Pieces(std::vector<LD> const& iso, LD a, LD e, bool closed, int d) {
    // Each interval adds d + 1 entries, its start and then d steps, so the end of one interval is
    // repeated as the start of the next. Callers must allow for this when they index the result.
    // An empty list gives no intervals in either case.
    std::vector<LD> t;
    int const L = static_cast<int>(iso.size());
    int const c = closed ? L : L - 1;
    for (int k = 0; k < c; ++k) {
        LD r0 = iso[k];
        LD const r1 = iso[(k + 1) % L];
        // For example, take the closed range 0 to 1, the list 0.1, 0.4, 0.8 and d = 2. The last
        // interval runs from 0.8 to 0.1, so r0 becomes -0.2. Its steps are -0.05, which is wrapped
        // to 0.95, and 0.1. The entries added are 0.8, 0.95 and 0.1.
        if (r0 > r1) r0 -= e - a;
        // The start is stored as listed and not as the shifted r0, which may lie outside the
        // range.
        t.push_back(iso[k]);
        for (int s = 1; s <= d; ++s) {
            LD x = r0 + s * (r1 - r0) / d;
            if (x < a) x = closed ? e - (a - x) : a;
            if (x > e) x = closed ? a + (x - e) : e;
            t.push_back(x);
        }
    }
    return t;
}

template <class T>
std::vector<LD> ToLD(KnotIso<T> const& iso) {
    std::vector<LD> r;
    // Widens the entries to LD, so that Pieces can do its steps in the precision of the reference
    // surface.
    for (int k = 0; k < iso.m_length; ++k) r.push_back(iso[k]);
    return r;
}

// Draws each iso curve in both directions and compares every line with the pieces worked out by
// Pieces. Both division counts matter: with d = 1 an interval is a single line between iso
// parameters, while d = 4 also tests the steps inside it and their wrapping.
TYPED_TEST(GridSurfaceDrawTyped, IsoCurveDrawsNurbsDivLinesPerIntervalAndTheWrap) {
    using T = TypeParam;
    for (Case const& c : {c_open, c_closed_u, c_closed_v}) {
        for (int d : {1, 4}) {
            SCOPED_TRACE(std::string(c.name) + " div " + std::to_string(d));
            Built<T> b(c);
            // Along U at every V iso parameter, then along V at every U iso parameter.
            for (int dir = 0; dir < 2; ++dir) {
                // run holds the parameters the curve passes through, and fix holds the constant
                // parameter of each curve. DrawSegU therefore takes an index into the V list, and
                // DrawSegV an index into the U list.
                KnotIso<T> const& run = dir == 0 ? b.s.m_iso_u : b.s.m_iso_v;
                KnotIso<T> const& fix = dir == 0 ? b.s.m_iso_v : b.s.m_iso_u;
                bool const closed = dir == 0 ? c.closedU : c.closedV;
                LD const a = dir == 0 ? b.ref.StartU() : b.ref.StartV();
                LD const e = dir == 0 ? b.ref.EndU() : b.ref.EndV();
                std::vector<LD> const t = Pieces(ToLD(run), a, e, closed, d);
                // A closed direction has one interval more than an open one with the same list,
                // the one from the last entry back to the first.
                int const intervals = closed ? run.m_length : run.m_length - 1;
                for (int k = 0; k < fix.m_length; ++k) {
                    RecordingViewport<T> vpt;
                    vpt.m_nurbsDiv = d;
                    if (dir == 0)
                        b.s.DrawSegU(vpt, k, e_ColTool, nullptr, nullptr);
                    else
                        b.s.DrawSegV(vpt, k, e_ColTool, nullptr, nullptr);
                    ASSERT_EQ(static_cast<int>(vpt.m_calls.size()), intervals * d);
                    for (int q = 0; q < intervals; ++q)
                        for (int s = 0; s < d; ++s) {
                            auto const& call = vpt.m_calls[q * d + s];
                            ASSERT_EQ(call.kind, RecordingViewport<T>::Line);
                            // Calls are numbered with d per interval but parameters with d + 1, so
                            // the two indexes drift apart by one per interval. With d = 4, the
                            // first line of the second interval is call 4 and runs from t[5] to
                            // t[6], skipping t[4], the end of the first interval.
                            LD const t0 = t[q * (d + 1) + s];
                            LD const t1 = t[q * (d + 1) + s + 1];
                            P3 const p0 = dir == 0 ? b.ref.Pnt(t0, fix[k]) : b.ref.Pnt(fix[k], t0);
                            P3 const p1 = dir == 0 ? b.ref.Pnt(t1, fix[k]) : b.ref.Pnt(fix[k], t1);
                            EXPECT_LT(RelErr(call.a, p0), GridSurfaceDrawTol<T>());
                            EXPECT_LT(RelErr(call.b, p1), GridSurfaceDrawTol<T>());
                        }
                    // The lines form one chain; on a closed direction it ends where it began.
                    for (std::size_t q = 1; q < vpt.m_calls.size(); ++q)
                        EXPECT_LT((vpt.m_calls[q].a - vpt.m_calls[q - 1].b).Length(),
                                  T(GridSurfaceDrawTol<T>() * 10));
                    if (closed) {
                        EXPECT_LT((vpt.m_calls.back().b - vpt.m_calls.front().a).Length(),
                                  T(GridSurfaceDrawTol<T>() * 10));
                    }
                }
            }
        }
    }
}

// Covers the two ways a curve drawing must come out empty: a division count of zero or less with a
// valid index, and an index just outside the list with the viewport's default division count.
TYPED_TEST(GridSurfaceDrawTyped, IsoCurveWithoutDivisionsOrOutsideTheListDrawsNothing) {
    using T = TypeParam;
    Built<T> b(c_closed_u);
    for (int d : {0, -3}) {
        RecordingViewport<T> vpt;
        vpt.m_nurbsDiv = d;
        b.s.DrawSegU(vpt, 0, e_ColTool, nullptr, nullptr);
        b.s.DrawSegV(vpt, 0, e_ColTool, nullptr, nullptr);
        b.s.DrawIso(vpt, e_ColTool);
        EXPECT_TRUE(vpt.m_calls.empty());
    }
    RecordingViewport<T> vpt;
    b.s.DrawSegU(vpt, -1, e_ColTool, "x", nullptr);
    // The limits are crossed on purpose: DrawSegU is bounded by the length of the V list and
    // DrawSegV by that of the U list. A label is passed as well, so a label drawn without its
    // curve would also be noticed.
    b.s.DrawSegU(vpt, b.s.m_iso_v.m_length, e_ColTool, "x", nullptr);
    b.s.DrawSegV(vpt, -1, e_ColTool, "x", nullptr);
    b.s.DrawSegV(vpt, b.s.m_iso_u.m_length, e_ColTool, "x", nullptr);
    EXPECT_TRUE(vpt.m_calls.empty());
}

// Builds the expected recording by drawing the curves one at a time in the required order. The
// ends are then compared exactly and call by call, so the same lines in a different order would
// fail.
TYPED_TEST(GridSurfaceDrawTyped, AllIsoCurvesAreTheURunningThenTheVRunningOnes) {
    using T = TypeParam;
    Built<T> b(c_closed_v);
    RecordingViewport<T> all;
    all.m_nurbsDiv = 3;
    b.s.DrawIso(all, e_ColProfile);
    RecordingViewport<T> one;
    one.m_nurbsDiv = 3;
    for (int j = 0; j < b.s.m_iso_v.m_length; ++j)
        b.s.DrawSegU(one, j, e_ColProfile, nullptr, nullptr);
    for (int i = 0; i < b.s.m_iso_u.m_length; ++i)
        b.s.DrawSegV(one, i, e_ColProfile, nullptr, nullptr);
    ASSERT_EQ(all.m_calls.size(), one.m_calls.size());
    ASSERT_FALSE(all.m_calls.empty());
    for (std::size_t k = 0; k < all.m_calls.size(); ++k) {
        EXPECT_EQ(all.m_calls[k].a, one.m_calls[k].a);
        EXPECT_EQ(all.m_calls[k].b, one.m_calls[k].b);
        EXPECT_EQ(all.m_calls[k].col, e_ColProfile);
    }
}

// Which iso curve each edge value draws: (true: along U at isoV[k]; false: along V at
// isoU[k]), k given from the front (>= 0) or the back (-1 the last).
struct EdgeCase {
    int edge;
    bool alongU;
    int k;
};

TYPED_TEST(GridSurfaceDrawTyped, EdgeDrawsTheIsoCurveAtTheFirstOrLastIsoParameter) {
    using T = TypeParam;
    Built<T> b(c_open);
    // Edges 0 and 2 run along U at the first and last V parameter, edges 1 and 3 along V at the
    // last and first U parameter. The other values test the fallback: the even ones 4, -2 and 6
    // are expected to draw like edge 0, the odd ones 5, 7 and -1 like edge 3.
    EdgeCase const cases[] = {{0, true, 0},   {1, false, -1}, {2, true, -1}, {3, false, 0},
                              {4, true, 0},   {-2, true, 0},  {5, false, 0}, {7, false, 0},
                              {-1, false, 0}, {6, true, 0}};
    for (EdgeCase const& ec : cases) {
        SCOPED_TRACE(ec.edge);
        RecordingViewport<T> edg;
        b.s.DrawEdg(edg, EdgTopo{0, 0, ec.edge}, e_ColLabel, nullptr, nullptr);
        RecordingViewport<T> seg;
        if (ec.alongU) {
            // Turns a negative k into an index from the back, so -1 becomes the length minus one.
            int const k = ec.k >= 0 ? ec.k : b.s.m_iso_v.m_length + ec.k;
            b.s.DrawSegU(seg, k, e_ColLabel, nullptr, nullptr);
        } else {
            int const k = ec.k >= 0 ? ec.k : b.s.m_iso_u.m_length + ec.k;
            b.s.DrawSegV(seg, k, e_ColLabel, nullptr, nullptr);
        }
        ASSERT_FALSE(edg.m_calls.empty());
        ASSERT_EQ(edg.m_calls.size(), seg.m_calls.size());
        for (std::size_t q = 0; q < edg.m_calls.size(); ++q) {
            EXPECT_EQ(edg.m_calls[q].a, seg.m_calls[q].a);
            EXPECT_EQ(edg.m_calls[q].b, seg.m_calls[q].b);
        }
    }
    // On an open surface the edge curves are the boundary: edge 2 lies at v = vB.
    RecordingViewport<T> vpt;
    b.s.DrawEdg(vpt, EdgTopo{0, 0, 2}, e_ColTool, nullptr, nullptr);
    std::vector<LD> const t =
        Pieces(ToLD(b.s.m_iso_u), b.ref.StartU(), b.ref.EndU(), false, vpt.m_nurbsDiv);
    // On an open direction there are L - 1 intervals for L iso parameters. The drawing makes d
    // lines in each, while Pieces lists d + 1 parameters, so the two sizes differ by L - 1.
    ASSERT_EQ(vpt.m_calls.size() + b.s.m_iso_u.m_length - 1, t.size());
    for (std::size_t q = 0; q < vpt.m_calls.size(); ++q)
        EXPECT_LT(RelErr(vpt.m_calls[q].a, b.ref.Pnt(t[q + q / vpt.m_nurbsDiv], b.ref.EndV())),
                  GridSurfaceDrawTol<T>());
}

TYPED_TEST(GridSurfaceDrawTyped, EdgeLabelStandsTwentyPixelsBesideTheCurveMiddle) {
    using T = TypeParam;
    Built<T> b(c_open);
    // The label belongs to the middle of the parameter range, which need not be the middle of the
    // curve by length.
    LD const um = (b.ref.StartU() + b.ref.EndU()) / 2;
    LD const vB = b.ref.EndV();
    P3 const mid = b.ref.Pnt(um, vB);
    P3 const du = b.ref.D1(0, um, vB);

    // Before the first refresh (no view axis) the label stands on the curve's middle.
    {
        RecordingViewport<T> vpt;
        b.s.DrawEdg(vpt, EdgTopo{0, 0, 2}, e_ColLabel, "edge", nullptr);
        auto const texts = vpt.CallsOf(RecordingViewport<T>::Text);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "edge");
        EXPECT_EQ(texts[0].col, e_ColLabel);
        EXPECT_LT(RelErr(texts[0].a, mid), GridSurfaceDrawTol<T>());
        // The label comes after the curve.
        EXPECT_EQ(vpt.m_calls.back().kind, RecordingViewport<T>::Text);
    }
    // In the top view (axis 2: z flattened) it stands 20 pixels beside the flattened curve, at
    // a right angle to the flattened U derivative.
    {
        RecordingViewport<T> vpt;
        vpt.m_axis = static_cast<e_PAxis>(2);
        vpt.m_pixSize = T(0.01);
        b.s.DrawEdg(vpt, EdgTopo{0, 0, 2}, e_ColLabel, "edge", nullptr);
        auto const texts = vpt.CallsOf(RecordingViewport<T>::Text);
        ASSERT_EQ(texts.size(), 1u);
        Vec3<T> const off = texts[0].a - Vec3<T>(T(mid.x), T(mid.y), T(0));
        // With a pixel size of 0.01, 20 pixels are 0.2 model units. The distance and the right
        // angle are checked, but not the side, so a label on either side of the curve passes.
        EXPECT_NEAR(off.Length(), 0.2, 1e-4);
        EXPECT_NEAR(off.z, 0.0, 1e-6);
        LD const dl = std::sqrt(du.x * du.x + du.y * du.y);
        EXPECT_NEAR((off.x * du.x + off.y * du.y) / dl, 0.0, 1e-4);
    }
    // Without a label: no text.
    {
        RecordingViewport<T> vpt;
        b.s.DrawEdg(vpt, EdgTopo{0, 0, 1}, e_ColLabel, nullptr, nullptr);
        EXPECT_TRUE(vpt.CallsOf(RecordingViewport<T>::Text).empty());
    }
}

// The Greville average of control point i of an open vector.
inline LD Greville(Knots const& U, int p, int i) {
    LD s = 0;
    // Averages the p knots that follow knot i. For p = 3 and the knots 0, 0, 0, 0, 1, 2 and so on,
    // point 0 gives 0 and point 1 gives (0 + 0 + 1) / 3. A clamped vector therefore puts the first
    // point at the start of the range.
    for (int k = 1; k <= p; ++k) s += U[i + k];
    return s / p;
}

TYPED_TEST(GridSurfaceDrawTyped, NormalWhiskersStandAtTheGrevilleParameters) {
    using T = TypeParam;
    Built<T> b(c_open);
    RecordingViewport<T> vpt;
    vpt.m_pixSize = T(0.05);
    b.s.DrawNorm(vpt, 30, e_ColGuide);
    // One whisker per control point, here 6 * 5 = 30, in grid order with V fastest.
    ASSERT_EQ(static_cast<int>(vpt.m_calls.size()), c_open.nu * c_open.nv);
    bool differs = false;
    for (int i = 0; i < c_open.nu; ++i)
        for (int j = 0; j < c_open.nv; ++j) {
            auto const& call = vpt.m_calls[i * c_open.nv + j];
            ASSERT_EQ(call.kind, RecordingViewport<T>::Line);
            LD const u = Greville(b.ref.U, b.ref.p, i);
            LD const v = Greville(b.ref.V, b.ref.q, j);
            EXPECT_LT(RelErr(call.a, b.ref.Pnt(u, v)), GridSurfaceDrawTol<T>());
            // Guards the meaning of the test. If the Greville and iso parameters gave the same
            // points throughout, whiskers drawn at the wrong set of parameters would pass
            // unnoticed.
            if (RelErr(call.a, b.ref.Pnt(b.s.m_iso_u[i], b.s.m_iso_v[j])) > GridSurfaceDrawTol<T>())
                differs = true;
            // 30 pixels long, along the normal (S_v x S_u).
            Vec3<T> const w = call.b - call.a;
            // The length is 30 pixels of 0.05, so 1.5. Since the projection on the unit normal
            // below must also be 1.5, the whisker has to be parallel to the normal, and its sign
            // fixes the order of the cross product: S_u x S_v would give -1.5.
            EXPECT_NEAR(w.Length(), 1.5, 1e-3);
            P3 const su = b.ref.D1(0, u, v);
            P3 const sv = b.ref.D1(1, u, v);
            Vec3<T> const n = Vec3<T>(T(sv.y * su.z - sv.z * su.y), T(sv.z * su.x - sv.x * su.z),
                                      T(sv.x * su.y - sv.y * su.x))
                                  .Unit();
            EXPECT_NEAR(w.Dot(n), 1.5, 1e-3);
        }
    // The whiskers are not at the iso points away from the ends.
    EXPECT_TRUE(differs);
}

TYPED_TEST(GridSurfaceDrawTyped, NormalWhiskersOnAClosedDirectionSkipTheOverlap) {
    using T = TypeParam;
    Built<T> b(c_closed_u);
    RecordingViewport<T> vpt;
    b.s.DrawNorm(vpt, 10, e_ColGuide);
    // The count is (9 - 3) * 5 = 30. The pairwise check that follows is needed too, because a
    // drawing could reach the right count and still repeat a row.
    EXPECT_EQ(static_cast<int>(vpt.m_calls.size()), (c_closed_u.nu - c_closed_u.p) * c_closed_u.nv);
    // No two whiskers start at the same place: no overlap row repeats a distinct one.
    for (std::size_t a = 0; a < vpt.m_calls.size(); ++a)
        for (std::size_t e = a + 1; e < vpt.m_calls.size(); ++e)
            EXPECT_GT((vpt.m_calls[a].a - vpt.m_calls[e].a).Length(), T(1e-3));
}

// Control legs: the first leg of each edge of a 4 x 5 grid and the count.
struct LegCase {
    int edge;
    int count;
    // Grid indexes of the first leg, from P on the edge to Q one grid line further in.
    int pu, pv, qu, qv; // first leg
    // Together with the first leg this fixes the running direction of the edge. Edge 2, for
    // example, starts at row 3 and ends at row 0.
    int lu, lv;         // P of the last leg
};

TYPED_TEST(GridSurfaceDrawTyped, ControlLegsRunFromTheEdgeToTheNextGridLineInside) {
    using T = TypeParam;
    Built<T> b(c_4x5);
    LegCase const cases[] = {
        {0, 4, 0, 0, 0, 1, 3, 0}, {1, 5, 3, 0, 2, 0, 3, 4}, {2, 4, 3, 4, 3, 3, 0, 4},
        {3, 5, 0, 4, 1, 4, 0, 0}, {7, 5, 0, 4, 1, 4, 0, 0}, {-4, 4, 0, 0, 0, 1, 3, 0},
    };
    for (LegCase const& lc : cases) {
        SCOPED_TRACE(lc.edge);
        RecordingViewport<T> with;
        b.s.DrawEdgTan(with, EdgTopo{0, 0, lc.edge}, true, e_ColPressed);
        // With points switched on, a leg makes three calls in a fixed order: point P, point Q,
        // then the line from P to Q. The line of leg k is thus call 3 * k + 2, and the last of 4
        // legs is call 11.
        ASSERT_EQ(static_cast<int>(with.m_calls.size()), 3 * lc.count);
        EXPECT_EQ(with.m_calls[0].kind, RecordingViewport<T>::Pnt);
        EXPECT_EQ(with.m_calls[0].size, e_BrushSmall);
        EXPECT_EQ(with.m_calls[1].kind, RecordingViewport<T>::Pnt);
        EXPECT_EQ(with.m_calls[2].kind, RecordingViewport<T>::Line);
        EXPECT_LT(RelErr(with.m_calls[0].a, RefCp<T>(b.ref, lc.pu, lc.pv)),
                  GridSurfaceDrawTol<T>());
        EXPECT_LT(RelErr(with.m_calls[1].a, RefCp<T>(b.ref, lc.qu, lc.qv)),
                  GridSurfaceDrawTol<T>());
        EXPECT_LT(RelErr(with.m_calls[2].a, RefCp<T>(b.ref, lc.pu, lc.pv)),
                  GridSurfaceDrawTol<T>());
        EXPECT_LT(RelErr(with.m_calls[2].b, RefCp<T>(b.ref, lc.qu, lc.qv)),
                  GridSurfaceDrawTol<T>());
        EXPECT_LT(RelErr(with.m_calls[3 * lc.count - 1].a, RefCp<T>(b.ref, lc.lu, lc.lv)),
                  GridSurfaceDrawTol<T>());
        RecordingViewport<T> without;
        b.s.DrawEdgTan(without, EdgTopo{0, 0, lc.edge}, false, e_ColPressed);
        ASSERT_EQ(static_cast<int>(without.m_calls.size()), lc.count);
        for (int k = 0; k < lc.count; ++k) {
            EXPECT_EQ(without.m_calls[k].kind, RecordingViewport<T>::Line);
            // Switching the points off must leave the lines exactly as they were, so these are
            // compared without a tolerance.
            EXPECT_EQ(without.m_calls[k].a, with.m_calls[3 * k + 2].a);
            EXPECT_EQ(without.m_calls[k].b, with.m_calls[3 * k + 2].b);
        }
    }
}

TYPED_TEST(GridSurfaceDrawTyped, ControlLegsOfAClosedDirectionUseTheDistinctRows) {
    using T = TypeParam;
    Built<T> b(c_closed_u);
    int const nU = c_closed_u.nu - c_closed_u.p;
    RecordingViewport<T> vpt;
    b.s.DrawEdgTan(vpt, EdgTopo{0, 0, 2}, false, e_ColTool);
    ASSERT_EQ(static_cast<int>(vpt.m_calls.size()), nU);
    // Edge 2 runs backwards in U, so its first leg stands on the last distinct row, 6 - 1 = 5, and
    // not on row 8 of the full grid. V is open here, so the leg goes from column 4 to column 3.
    EXPECT_LT(RelErr(vpt.m_calls[0].a, RefCp<T>(b.ref, nU - 1, c_closed_u.nv - 1)),
              GridSurfaceDrawTol<T>());
    EXPECT_LT(RelErr(vpt.m_calls[0].b, RefCp<T>(b.ref, nU - 1, c_closed_u.nv - 2)),
              GridSurfaceDrawTol<T>());
}

// The calls of a viewport as comparable tuples.
template <class T>
void GridSurfaceDrawExpectSameCalls(RecordingViewport<T> const& a, RecordingViewport<T> const& b) {
    // The sizes must agree before the loop, which indexes both lists by the length of a. A failed
    // ASSERT leaves this helper but not the calling test, which goes on with its next case.
    // Coordinates are compared exactly, because both recordings are expected to come from the same
    // drawing code.
    ASSERT_EQ(a.m_calls.size(), b.m_calls.size());
    for (std::size_t k = 0; k < a.m_calls.size(); ++k) {
        EXPECT_EQ(a.m_calls[k].kind, b.m_calls[k].kind);
        EXPECT_EQ(a.m_calls[k].a, b.m_calls[k].a);
        EXPECT_EQ(a.m_calls[k].b, b.m_calls[k].b);
        EXPECT_EQ(a.m_calls[k].size, b.m_calls[k].size);
        EXPECT_EQ(a.m_calls[k].col, b.m_calls[k].col);
    }
}

TYPED_TEST(GridSurfaceDrawTyped, BoundaryIsEveryEdgeSegmentDrawnInTurnWithTheFrame) {
    using T = TypeParam;
    // The axes are turned by a quarter about Z and the offset is not zero, so a drawing that
    // ignored the frame would not match the expected calls.
    CSys<T> const frame(Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(-1), T(0), T(0)),
                        Vec3<T>(T(0), T(0), T(1)), Vec3<T>(T(2), T(3), T(4)));
    for (Case const& c : {c_open, c_closed_u}) {
        SCOPED_TRACE(c.name);
        Built<T> b(c);
        ASSERT_EQ(b.s.m_edge_segs.Length(), 4);
        for (CSys<T> const* cs : {static_cast<CSys<T> const*>(nullptr), &frame}) {
            RecordingViewport<T> got;
            b.s.Draw(got, e_ColTool, cs);
            RecordingViewport<T> want;
            for (int e = 0; e < 4; ++e)
                if (b.s.m_edge_segs[e] != nullptr)
                    b.s.m_edge_segs[e]->Draw(want, e_ColTool, nullptr, cs);
            ASSERT_FALSE(want.m_calls.empty());
            GridSurfaceDrawExpectSameCalls(got, want);
        }
    }
}

// DrawEdgCp must give the same calls as DrawCp of the matching edge segment, with brush and colour
// passed through. The large brush and the gesture colour make a fixed default in between easy to
// notice.
TYPED_TEST(GridSurfaceDrawTyped, EdgeControlPolygonIsTheEdgeSegmentsOwn) {
    using T = TypeParam;
    Built<T> b(c_open);
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        RecordingViewport<T> got;
        b.s.DrawEdgCp(got, EdgTopo{0, 0, e}, e_BrushLarge, e_ColGesture);
        RecordingViewport<T> want;
        b.s.m_edge_segs[e]->DrawCp(want, e_BrushLarge, e_ColGesture, nullptr);
        ASSERT_FALSE(want.m_calls.empty());
        GridSurfaceDrawExpectSameCalls(got, want);
    }
}

TYPED_TEST(GridSurfaceDrawTyped, SurfaceWithoutGridOrIsoListsDrawsNothing) {
    using T = TypeParam;
    Points<T> store;
    // This surface is never filled, so the calls below run without a grid, knots, iso lists or
    // edge segments. They share one viewport, and the single check at the end covers them
    // together. The loops go one step past the valid edges 0 to 3 and the knot kinds -1 to 1.
    DrawNurbs<T> bare(store);
    RecordingViewport<T> vpt;
    bare.Draw(vpt, e_ColTool, nullptr);
    bare.DrawCp(vpt, e_BrushSmall, e_ColTool, nullptr);
    bare.DrawIso(vpt, e_BrushSmall, e_ColTool, nullptr);
    bare.DrawIso(vpt, e_ColTool);
    for (int e = -1; e < 5; ++e) {
        bare.DrawEdg(vpt, EdgTopo{0, 0, e}, e_ColTool, "x", nullptr);
        bare.DrawEdgCp(vpt, EdgTopo{0, 0, e}, e_BrushSmall, e_ColTool);
        bare.DrawEdgTan(vpt, EdgTopo{0, 0, e}, true, e_ColTool);
        bare.DrawEdgKnots(vpt, EdgTopo{0, 0, e}, 5, e_ColTool, nullptr);
        bare.DrawEdgKnotsVal(vpt, EdgTopo{0, 0, e}, 5, e_ColTool, nullptr);
    }
    for (int kind = -1; kind < 3; ++kind) {
        KnotTopo<T> k;
        k.m_elem = 0;
        k.m_edg = 0;
        k.m_aux = kind;
        k.m_knot = 0;
        k.m_t = T(0.5);
        bare.DrawKnot(vpt, k, e_KnotDrawVal, 5, e_ColTool, nullptr);
    }
    bare.DrawNorm(vpt, 5, e_ColTool);
    bare.DrawSegU(vpt, 0, e_ColTool, "x", nullptr);
    bare.DrawSegV(vpt, 0, e_ColTool, "x", nullptr);
    EXPECT_TRUE(vpt.m_calls.empty());

    // A grid whose iso lists were never built: the control net only.
    Surf const ref = MakeRef(c_open);
    DrawNurbs<T> noIso(store);
    // Here the grid is filled, but neither AllocIso nor AllocEdg is called. The iso and edge
    // drawings must stay empty, and so must Draw, which takes the boundary from the edge segments.
    Fill(noIso, ref, false, false);
    RecordingViewport<T> iso;
    noIso.DrawIso(iso, e_BrushSmall, e_ColTool, nullptr);
    noIso.DrawIso(iso, e_ColTool);
    for (int e = 0; e < 4; ++e) noIso.DrawEdg(iso, EdgTopo{0, 0, e}, e_ColTool, "x", nullptr);
    noIso.Draw(iso, e_ColTool, nullptr);
    EXPECT_TRUE(iso.m_calls.empty());
    noIso.DrawCp(iso, e_BrushSmall, e_ColTool, nullptr);
    EXPECT_EQ(static_cast<int>(iso.CallsOf(RecordingViewport<T>::Pnt).size()),
              c_open.nu * c_open.nv);
}

} // namespace

namespace {

template <class T>
Vec3<T> ToVec(P3 const& p) {
    return Vec3<T>(T(p.x), T(p.y), T(p.z));
}

template <class T>
Vec3<T> UnitOf(P3 const& p) {
    return ToVec<T>(p).Unit();
}

inline std::string Label(LD v, int digits, bool plus) {
    char buf[64];
    // The label shows the absolute value, so a minus sign never appears, and the plus form only
    // puts a sign in front. With two digits, 0.3 gives "0.30" or "+0.30", and -0.5 gives "0.50".
    std::snprintf(buf, sizeof buf, plus ? "+%.*f" : "%.*f", digits, double(std::fabs(v)));
    return buf;
}

template <class T>
KnotTopo<T> Knot(int kind, int edge, int index, T value) {
    KnotTopo<T> k;
    k.m_elem = 0;
    k.m_ih = 0;
    k.m_edg = edge;
    // The kind selects how the other fields are read: 0 is a U knot, 1 a V knot, and -1 a knot on
    // the edge given in m_edg. For a U or V knot, a negative index means that the value in m_t is
    // used instead.
    k.m_aux = kind;
    k.m_knot = index;
    k.m_t = value;
    return k;
}

// A knot mark: the ticks where the knot's iso line meets the boundary, pointing inward along
// it, and the labels 20 pixels from the boundary.
struct KnotCase {
    int kind;   // 0 a U knot, 1 a V knot
    int index;  // knot index, or -1 for the value
    LD value;   // used with index -1
    int mode;   // label mode
    int labels; // labels expected
};

// A knot's iso line meets the boundary in two places, A and B, so each case expects two ticks,
// whatever the label mode. Modes 0 and 1 add a label at both places, mode 1 with a plus sign. The
// modes -1 and 7 draw the ticks without labels.
TYPED_TEST(GridSurfaceDrawTyped, KnotMarkTicksTheBoundaryAlongTheKnotsIsoLine) {
    using T = TypeParam;
    Built<T> b(c_open);
    KnotCase const cases[] = {
        {1, 3, 0, 0, 2},      {1, -1, 0.3L, 0, 2}, {1, 2, 0, 1, 2}, {0, 4, 0, 0, 2},
        {0, -1, 0.61L, 1, 2}, {0, 5, 0, -1, 0},    {1, 3, 0, 7, 0},
    };
    for (KnotCase const& kc : cases) {
        SCOPED_TRACE(std::to_string(kc.kind) + " " + std::to_string(kc.index) + " " +
                     std::to_string(kc.mode));
        RecordingViewport<T> vpt;
        vpt.m_pixSize = T(0.01);
        KnotTopo<T> const k = Knot<T>(kc.kind, 0, kc.index, T(kc.value));
        b.s.DrawKnot(vpt, k, static_cast<e_KnotDraw>(kc.mode), 12, e_ColTool, nullptr);
        Knots const& K = kc.kind == 1 ? b.ref.V : b.ref.U;
        // A value given directly is first rounded to T, because the surface receives it in that
        // form. Comparing with the unrounded 0.3L would add the float rounding error to the check.
        LD const x = kc.index >= 0 ? K[kc.index] : LD(T(kc.value));
        // A on the start edge of the other direction, B on its end edge.
        LD const aU = kc.kind == 1 ? b.ref.StartU() : x;
        LD const aV = kc.kind == 1 ? x : b.ref.StartV();
        LD const bU = kc.kind == 1 ? b.ref.EndU() : x;
        LD const bV = kc.kind == 1 ? x : b.ref.EndV();
        // The line of a V knot runs along U, so its direction is the U derivative, and the other
        // way round for a U knot.
        int const dir = kc.kind == 1 ? 0 : 1;
        Vec3<T> const aO = ToVec<T>(b.ref.Pnt(aU, aV));
        Vec3<T> const bO = ToVec<T>(b.ref.Pnt(bU, bV));
        Vec3<T> const aD = UnitOf<T>(b.ref.D1(dir, aU, aV));
        Vec3<T> const bD = UnitOf<T>(b.ref.D1(dir, bU, bV));
        auto const lines = vpt.CallsOf(RecordingViewport<T>::Line);
        auto const texts = vpt.CallsOf(RecordingViewport<T>::Text);
        ASSERT_EQ(lines.size(), 2u);
        ASSERT_EQ(static_cast<int>(texts.size()), kc.labels);
        T const tol = T(GridSurfaceDrawTol<T>());
        EXPECT_LT((lines[0].a - aO).Length(), tol);
        EXPECT_LT((lines[0].b - (aO + aD * T(0.12))).Length(), tol);
        EXPECT_LT((lines[1].a - bO).Length(), tol);
        // The derivative points towards growing parameters, which is into the surface at A but out
        // of it at B, hence the minus. The tick is 12 pixels of 0.01 long, so 0.12, and the labels
        // stand at 20 pixels, so 0.2.
        EXPECT_LT((lines[1].b - (bO - bD * T(0.12))).Length(), tol);
        if (kc.labels == 2) {
            EXPECT_LT((texts[0].a - (aO + aD * T(0.2))).Length(), tol);
            EXPECT_LT((texts[1].a - (bO - bD * T(0.2))).Length(), tol);
            std::string const want = Label(x, vpt.m_wghtDigits, kc.mode == 1);
            EXPECT_EQ(texts[0].text, want);
            EXPECT_EQ(texts[1].text, want);
        }
    }
}

TYPED_TEST(GridSurfaceDrawTyped, KnotMarkOnAnEdgePointsAcrossItIntoTheSurface) {
    using T = TypeParam;
    Built<T> b(c_open);
    LD const uA = b.ref.StartU(), uB = b.ref.EndU(), vA = b.ref.StartV(), vB = b.ref.EndV();
    struct EdgeKnot {
        int edge;
        LD t;
    };
    // Edge parameter t in the edge's running direction and where it lies on the surface.
    EdgeKnot const cases[] = {{0, 0.4L}, {1, 0.7L}, {2, 0.25L}, {3, 0.8L}};
    for (EdgeKnot const& ek : cases) {
        SCOPED_TRACE(ek.edge);
        LD u = 0, v = 0;
        int dir = 0;
        LD sign = 1;
        // Edges 2 and 3 run against their parameter, so t is mirrored within the range. On a range
        // from 0 to 1, t = 0.25 on edge 2 lies at u = 0.75. The sign turns the derivative across
        // the edge inward: positive on edges 0 and 3, negative on edges 1 and 2.
        switch (ek.edge) {
        case 0:
            u = ek.t, v = vA, dir = 1, sign = 1;
            break;
        case 1:
            u = uB, v = ek.t, dir = 0, sign = -1;
            break;
        case 2:
            u = uB - (ek.t - uA), v = vB, dir = 1, sign = -1;
            break;
        default:
            u = uA, v = vB - (ek.t - vA), dir = 0, sign = 1;
            break;
        }
        RecordingViewport<T> vpt;
        vpt.m_pixSize = T(0.02);
        b.s.DrawKnot(vpt, Knot<T>(-1, ek.edge, 2, T(ek.t)), e_KnotDrawValPlus, 10, e_ColHelper,
                     nullptr);
        // An edge knot touches the boundary at one place, so there is one tick and one label. At a
        // pixel size of 0.02, the tick of 10 pixels is 0.2 long and the label stands 20 pixels, so
        // 0.4, from the boundary.
        ASSERT_EQ(vpt.m_calls.size(), 2u);
        Vec3<T> const o = ToVec<T>(b.ref.Pnt(u, v));
        Vec3<T> const d = UnitOf<T>(b.ref.D1(dir, u, v)) * T(sign);
        T const tol = T(GridSurfaceDrawTol<T>());
        EXPECT_EQ(vpt.m_calls[0].kind, RecordingViewport<T>::Line);
        EXPECT_LT((vpt.m_calls[0].a - o).Length(), tol);
        EXPECT_LT((vpt.m_calls[0].b - (o + d * T(0.2))).Length(), tol);
        EXPECT_EQ(vpt.m_calls[1].kind, RecordingViewport<T>::Text);
        EXPECT_LT((vpt.m_calls[1].a - (o + d * T(0.4))).Length(), tol);
        // The edge knot's label is its value (the knot index is not used).
        EXPECT_EQ(vpt.m_calls[1].text, Label(LD(T(ek.t)), vpt.m_wghtDigits, true));
    }
    // No edge, another kind, or an edge outside 0 to 3: nothing.
    RecordingViewport<T> vpt;
    b.s.DrawKnot(vpt, Knot<T>(-1, -1, 0, T(0.5)), e_KnotDrawVal, 10, e_ColTool, nullptr);
    b.s.DrawKnot(vpt, Knot<T>(-1, 4, 0, T(0.5)), e_KnotDrawVal, 10, e_ColTool, nullptr);
    b.s.DrawKnot(vpt, Knot<T>(2, 0, 3, T(0.5)), e_KnotDrawVal, 10, e_ColTool, nullptr);
    b.s.DrawKnot(vpt, Knot<T>(-2, 0, 3, T(0.5)), e_KnotDrawVal, 10, e_ColTool, nullptr);
    EXPECT_TRUE(vpt.m_calls.empty());
}

// Checks a tick or label place of an edge knot: it starts on the boundary point of the knot,
// and its direction lies across the edge (at a right angle to the edge's tangent, in the
// tangent plane) pointing into the surface.
template <class T>
void ExpectInward(Surf const& ref, int edge, LD t, Vec3<T> const& o, Vec3<T> const& w, T len) {
    LD const uA = ref.StartU(), uB = ref.EndU(), vA = ref.StartV(), vB = ref.EndV();
    LD u = 0, v = 0;
    // The same mapping from edge parameter to surface parameters as in the test above, with edges
    // 2 and 3 mirrored.
    switch (edge) {
    case 0:
        u = t, v = vA;
        break;
    case 1:
        u = uB, v = t;
        break;
    case 2:
        u = uB - (t - uA), v = vB;
        break;
    default:
        u = uA, v = vB - (t - vA);
        break;
    }
    T const tol = T(GridSurfaceDrawTol<T>());
    EXPECT_LT((o - ToVec<T>(ref.Pnt(u, v))).Length(), tol);
    EXPECT_NEAR(w.Length(), len, tol * 10);
    // Even edges run along U and odd ones along V. Being perpendicular to both the edge tangent
    // and the surface normal leaves w a single line in the tangent plane. The sign check against
    // the other derivative then picks the inward side. Only the sign is used, as the two
    // derivatives need not be at a right angle.
    Vec3<T> const su = UnitOf<T>(ref.D1(0, u, v));
    Vec3<T> const sv = UnitOf<T>(ref.D1(1, u, v));
    Vec3<T> const along = edge % 2 == 0 ? su : sv;
    Vec3<T> const across = edge % 2 == 0 ? sv : su;
    Vec3<T> const n = su.Cross(sv).Unit();
    EXPECT_NEAR(w.Dot(along), 0.0, 1e-3);
    EXPECT_NEAR(w.Dot(n), 0.0, 1e-3);
    T const into = (edge == 0 || edge == 3) ? T(1) : T(-1);
    EXPECT_GT(w.Dot(across) * into, T(0));
}

TYPED_TEST(GridSurfaceDrawTyped, EdgeKnotTicksStandAtEveryKnotOfTheEdgeAndPointInward) {
    using T = TypeParam;
    Built<T> b(c_open);
    for (int e = 0; e < 4; ++e) {
        SCOPED_TRACE(e);
        BaseSegment<T> const* seg = b.s.m_edge_segs[e];
        ASSERT_NE(seg, nullptr);
        BKnot<T> const& K = *seg->Knot();
        int const p = K.m_p;
        int const m = K.Count();
        RecordingViewport<T> vpt;
        vpt.m_pixSize = T(0.01);
        b.s.DrawEdgKnots(vpt, EdgTopo{0, 0, e}, 15, e_ColGuide, nullptr);
        // The valid range covers the indexes p to m - 1 - p, which makes m - 2 * p knots. With 10
        // knots of degree 3 these are the indexes 3 to 6, so 4 ticks.
        ASSERT_EQ(static_cast<int>(vpt.m_calls.size()), m - 2 * p);
        for (int i = p; i <= m - 1 - p; ++i) {
            auto const& call = vpt.m_calls[i - p];
            EXPECT_EQ(call.kind, RecordingViewport<T>::Line);
            EXPECT_EQ(call.col, e_ColGuide);
            ExpectInward<T>(b.ref, e, K[i], call.a, call.b - call.a, T(0.15));
        }
        // The values, 30 pixels inward, every knot labelled on an open edge.
        RecordingViewport<T> val;
        val.m_pixSize = T(0.01);
        b.s.DrawEdgKnotsVal(val, EdgTopo{0, 0, e}, 30, e_ColLabel, nullptr);
        ASSERT_EQ(static_cast<int>(val.m_calls.size()), m - 2 * p);
        for (int i = p; i <= m - 1 - p; ++i) {
            auto const& call = val.m_calls[i - p];
            EXPECT_EQ(call.kind, RecordingViewport<T>::Text);
            EXPECT_EQ(call.text, Label(K[i], val.m_wghtDigits, false));
            // A text call records only its own place, so the boundary point is taken from the tick
            // of the same knot in the first recording. This needs both drawings to go through the
            // knots in the same order.
            ExpectInward<T>(b.ref, e, K[i], vpt.m_calls[i - p].a, call.a - vpt.m_calls[i - p].a,
                            T(0.3));
        }
    }
}

TYPED_TEST(GridSurfaceDrawTyped, ClosedEdgeLabelsItsRepeatedLastKnotOnce) {
    using T = TypeParam;
    Built<T> b(c_closed_u);
    BaseSegment<T> const* seg = b.s.m_edge_segs[0];
    ASSERT_NE(seg, nullptr);
    ASSERT_TRUE(seg->m_closed);
    BKnot<T> const& K = *seg->Knot();
    int const p = K.m_p;
    int const m = K.Count();
    int const valid = m - 2 * p; // knots of the valid range, the last repeating the first
    RecordingViewport<T> ticks;
    b.s.DrawEdgKnots(ticks, EdgTopo{0, 0, 0}, 10, e_ColTool, nullptr);
    EXPECT_EQ(static_cast<int>(ticks.m_calls.size()), valid);
    RecordingViewport<T> val;
    b.s.DrawEdgKnotsVal(val, EdgTopo{0, 0, 0}, 10, e_ColTool, nullptr);
    // Ticks are drawn for the repeated knot as well, but a second label would land on top of the
    // first with a different value. For example, 13 knots of degree 3 have 13 - 6 = 7 in the valid
    // range, giving 7 ticks and 6 labels, and the one left out is the last.
    ASSERT_EQ(static_cast<int>(val.m_calls.size()), valid - 1);
    for (int k = 0; k < valid - 1; ++k)
        EXPECT_EQ(val.m_calls[k].text, Label(K[p + k], val.m_wghtDigits, false));
}

} // namespace

namespace {

TYPED_TEST(GridSurfaceDrawTyped, KnotVectorThatDoesNotFitTheGridEvaluatesNothing) {
    using T = TypeParam;
    Built<T> b(c_open);
    // A damaged surface: the U knot vector asks for one row more than the grid holds.
    BKnot<T> k = b.s.m_knot_u;
    k.Add(T(1), 1);
    // Only the knot vector is replaced. The iso lists and edge segments built earlier remain, so
    // the drawings below cannot come out empty just for lack of them and have to notice the
    // mismatch themselves.
    b.s.m_knot_u = k;
    RecordingViewport<T> vpt;
    b.s.DrawIso(vpt, e_BrushSmall, e_ColTool, nullptr);
    b.s.DrawIso(vpt, e_ColTool);
    b.s.DrawNorm(vpt, 5, e_ColTool);
    for (int e = 0; e < 4; ++e) {
        b.s.DrawEdg(vpt, EdgTopo{0, 0, e}, e_ColTool, "x", nullptr);
        b.s.DrawEdgKnots(vpt, EdgTopo{0, 0, e}, 5, e_ColTool, nullptr);
        b.s.DrawEdgKnotsVal(vpt, EdgTopo{0, 0, e}, 5, e_ColTool, nullptr);
    }
    // A V knot is used although only the U vector is damaged: placing its ticks means evaluating
    // the surface, which needs both directions.
    b.s.DrawKnot(vpt, Knot<T>(1, 0, 3, T(0)), e_KnotDrawVal, 5, e_ColTool, nullptr);
    EXPECT_TRUE(vpt.m_calls.empty());
    // The control net needs no evaluation.
    b.s.DrawCp(vpt, e_BrushSmall, e_ColTool, nullptr);
    // These are 6 * 5 = 30 points and 6 * 4 + 5 * 5 = 49 lines, the full net of c_open. The
    // viewport was still empty before this call, so the total belongs to DrawCp alone.
    EXPECT_EQ(static_cast<int>(vpt.m_calls.size()), 30 + 49);
}

} // namespace
