#include "geom/elem/IhToLwPolFnc.h"

#include "BridgeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <vector>

namespace {

using bridge_test::Shape;
using bridge_test::Wrapped;

template <class F>
class IhToLwPolFncTest : public ::testing::Test {};
using IhToLwPolFncForms = ::testing::Types<bridge_test::FormD, bridge_test::FormF>;
TYPED_TEST_SUITE(IhToLwPolFncTest, IhToLwPolFncForms);

Shape SquareWithHole() {
    return Shape{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {3, 3}, {3, 7}, {7, 7}, {7, 3}},
                 {{0, 1, 2, 3}, {4, 5, 6, 7}}};
}

TYPED_TEST(IhToLwPolFncTest, NoHolesGivesTheOutline) {
    using F = TypeParam;
    Shape const s{{{0, 0}, {4, 0}, {4, 3}, {1, 5}}, {{0, 1, 2, 3}}};
    for (bool align : {false, true}) {
        Wrapped<F> w(s);
        // A reference pointing away would flip the list if it were aligned: it is not.
        w.wrap.normal = Vec3<typename F::Real>(0, 0, -1);
        DynamicArray<int> out;
        ASSERT_TRUE(w.Bridge(out, align));
        EXPECT_EQ(bridge_test::Vec(out), (std::vector<int>{0, 1, 2, 3}));
    }
}

TYPED_TEST(IhToLwPolFncTest, OneHole) {
    using F = TypeParam;
    Wrapped<F> w(SquareWithHole());
    DynamicArray<int> out;
    ASSERT_TRUE(w.Bridge(out, false));
    EXPECT_EQ(bridge_test::Vec(out), (std::vector<int>{0, 1, 2, 3, 0, 4, 5, 6, 7, 4}));
    bridge_test::ExpectSoundBridging(SquareWithHole(), out);
}

TYPED_TEST(IhToLwPolFncTest, BridgeFromLaterOutlineVertex) {
    using F = TypeParam;
    // The hole lies near outline vertex 2: bridged from w = 2 to hole vertex e = 2, the list
    // is outline 0 .. w, hole e .. e - 1, hole e, outline w .. last.
    Shape const s{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {7, 7}, {7, 9}, {9, 9}, {9, 7}},
                  {{0, 1, 2, 3}, {4, 5, 6, 7}}};
    Wrapped<F> w(s);
    DynamicArray<int> out;
    ASSERT_TRUE(w.Bridge(out, false));
    EXPECT_EQ(bridge_test::Vec(out), (std::vector<int>{0, 1, 2, 6, 7, 4, 5, 6, 2, 3}));
    bridge_test::ExpectSoundBridging(s, out);
}

TYPED_TEST(IhToLwPolFncTest, TwoHolesWithBridgeBetweenHoles) {
    using F = TypeParam;
    Shape const s{{{0, 0},
                   {20, 0},
                   {20, 10},
                   {0, 10},
                   {2, 4},
                   {2, 6},
                   {4, 6},
                   {4, 4},
                   {8, 4},
                   {8, 6},
                   {10, 6},
                   {10, 4}},
                  {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}};
    Wrapped<F> w(s);
    DynamicArray<int> out;
    ASSERT_TRUE(w.Bridge(out, false));
    // outline 0..3, 0; hole 0: 0,1,2,3; hole 1: 0,1,2,3,0; hole 0: 3,0.
    EXPECT_EQ(bridge_test::Vec(out),
              (std::vector<int>{0, 1, 2, 3, 0, 4, 5, 6, 7, 8, 9, 10, 11, 8, 7, 4}));
    bridge_test::ExpectSoundBridging(s, out);
}

TYPED_TEST(IhToLwPolFncTest, HoleTouchingTheOutline) {
    using F = TypeParam;
    // A triangular hole through outline point 0: a bridge of length 0, no extra items.
    Shape const s{{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 2}, {2, 5}}, {{0, 1, 2, 3}, {0, 4, 5}}};
    Wrapped<F> w(s);
    DynamicArray<int> out;
    ASSERT_TRUE(w.Bridge(out, false));
    EXPECT_EQ(bridge_test::Vec(out), (std::vector<int>{0, 1, 2, 3, 0, 4, 5}));
    bridge_test::ExpectSoundBridging(s, out);
}

TYPED_TEST(IhToLwPolFncTest, HolesTouchingEachOther) {
    using F = TypeParam;
    // Two square holes sharing the corner point 8 = (5, 5).
    Shape const s{{{0, 0},
                   {10, 0},
                   {10, 10},
                   {0, 10},
                   {2, 2},
                   {2, 5},
                   {5, 2},
                   {8, 5},
                   {5, 5},
                   {5, 8},
                   {8, 8}},
                  {{0, 1, 2, 3}, {4, 5, 8, 6}, {8, 9, 10, 7}}};
    Wrapped<F> w(s);
    DynamicArray<int> out;
    ASSERT_TRUE(w.Bridge(out, false));
    bridge_test::ExpectSoundBridging(s, out);
}

TYPED_TEST(IhToLwPolFncTest, ManyHolesAreAllBridged) {
    using F = TypeParam;
    for (int seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(seed);
        Shape const s = bridge_test::GridOfHoles(seed, 5, 4);
        Wrapped<F> w(s);
        DynamicArray<int> out;
        ASSERT_TRUE(w.Bridge(out, false));
        bridge_test::ExpectSoundBridging(s, out);
        // Called again (the records are reused), the same list comes out.
        DynamicArray<int> again;
        ASSERT_TRUE(w.Bridge(again, false));
        EXPECT_EQ(bridge_test::Vec(again), bridge_test::Vec(out));
    }
}

// The same holes at every size down to cells of the least length the module takes (holes a
// tenth to four tenths of it across): the same bridges as at size 1, with a tolerance of the
// same share of the size. Edges that short have cross products far below 1e-10, which must not
// make crossing edges parallel. (A polygon is projected into a frame at its own first point,
// so its 2-D coordinates are of its size wherever it lies.)
TEST(IhToLwPolFnc, ManyHolesAreBridgedAlikeAtEverySize) {
    for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
        Shape const s = bridge_test::GridOfHoles(seed, 5, 4);
        Wrapped<bridge_test::FormD> w(s);
        DynamicArray<int> want;
        ASSERT_TRUE(w.Bridge(want, false, 1e-10));
        bridge_test::ExpectSoundBridging(s, want);
        for (double const size : {1e-6, 5e-6, 1e-4, 500.0}) {
            SCOPED_TRACE(::testing::Message() << seed << ": " << size);
            Shape t = s;
            for (auto& p : t.pts) p = {p.first * size, p.second * size};
            Wrapped<bridge_test::FormD> v(t);
            DynamicArray<int> out;
            ASSERT_TRUE(v.Bridge(out, false, 1e-10 * size));
            EXPECT_EQ(bridge_test::Vec(out), bridge_test::Vec(want));
            // Sound on the shape at size 1, which has the same crossings.
            bridge_test::ExpectSoundBridging(s, out);
        }
    }
}

TYPED_TEST(IhToLwPolFncTest, AlignmentFollowsTheNormal) {
    using F = TypeParam;
    using T = typename F::Real;
    for (double nz : {1.0, -1.0}) {
        Wrapped<F> w(SquareWithHole());
        w.wrap.normal = Vec3<T>(T(0), T(0), T(nz));
        DynamicArray<int> out;
        ASSERT_TRUE(w.Bridge(out, true));
        bridge_test::ExpectSoundBridging(SquareWithHole(), out, nz < 0);
        if (nz > 0)
            EXPECT_EQ(bridge_test::Vec(out), (std::vector<int>{0, 1, 2, 3, 0, 4, 5, 6, 7, 4}));
        else
            EXPECT_EQ(bridge_test::Vec(out), (std::vector<int>{0, 4, 7, 6, 5, 4, 0, 3, 2, 1}));
    }
}

TYPED_TEST(IhToLwPolFncTest, UnreadableSourcesFail) {
    using F = TypeParam;
    using T = typename F::Real;
    using W = Pol2DIHWrap<T, typename F::Store>;
    DynamicArray<int> out;
    W none;
    EXPECT_FALSE((IhToLwPolFnc<T, int, W>(out, none, false, T(1e-5))));
    EXPECT_EQ(out.Length(), 0);

    // A hole whose index list was lost (a copied Polygon2D carries none).
    Wrapped<F> w(SquareWithHole());
    w.DetachHoleIndexes(0);
    EXPECT_FALSE(w.Bridge(out, false));
    EXPECT_EQ(out.Length(), 0);

    // Aligning needs the point store, and point indexes inside it.
    Wrapped<F> v(SquareWithHole());
    v.wrap.pnts = nullptr;
    EXPECT_FALSE(v.Bridge(out, true));
    out.Reset();
    Wrapped<F> u(SquareWithHole());
    u.ShrinkStore(5);
    EXPECT_FALSE(u.Bridge(out, true));
    out.Reset();
    EXPECT_TRUE(u.Bridge(out, false)); // bridging itself reads no stored point
}

TYPED_TEST(IhToLwPolFncTest, HoleThatCannotBeBridgedFails) {
    using F = TypeParam;
    using T = typename F::Real;
    // With a touching distance larger than the whole polygon, every candidate after the first
    // bridge touches that bridge: the second hole gets none.
    Shape const s{{{0, 0},
                   {100, 0},
                   {100, 100},
                   {0, 100},
                   {50, 50},
                   {50, 52},
                   {52, 52},
                   {52, 50},
                   {53, 50},
                   {53, 52},
                   {55, 52},
                   {55, 50}},
                  {{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9, 10, 11}}};
    Wrapped<F> w(s);
    DynamicArray<int> out;
    EXPECT_FALSE(w.Bridge(out, true, T(1000)));
    EXPECT_LT(out.Length(), 12 + 4); // a partial list
    // With the usual tolerance both holes are bridged.
    out.Reset();
    ASSERT_TRUE(w.Bridge(out, false));
    bridge_test::ExpectSoundBridging(s, out);
}

// ---- The crossing test and the record operations ------------------------------------------------

TYPED_TEST(IhToLwPolFncTest, CrossingTest) {
    using F = TypeParam;
    using T = typename F::Real;
    using W = Pol2DIHWrap<T, typename F::Store>;
    Wrapped<F> w(SquareWithHole());
    DynamicArray<HConnect<T>> list(1);
    list[0].Reset();
    auto const P = [](double x, double y) { return Vec2<T>(T(x), T(y)); };
    auto const test = [&](int a, int b, Vec2<T> p0, Vec2<T> p1, double tol) {
        return IhToLwPol_IsEdgeABIntersectPolFnc<T, int, W>(w.wrap, list, a, b, p0, p1, p0.Dist(p1),
                                                            T(tol));
    };
    // (10,10) to (3,3) runs through the hole's corner (7,7).
    EXPECT_TRUE(test(2, 4, P(10, 10), P(3, 3), 1e-5));
    // (10,10) to (7,7) meets the edges only at its own end.
    EXPECT_FALSE(test(2, 6, P(10, 10), P(7, 7), 1e-5));
    // Passing 0.0006 beside the hole's right side (between two points that are no vertices):
    // within a tolerance of 0.01 of its top and bottom edges, not within 1e-5.
    EXPECT_TRUE(test(-6, -5, P(7.0006, 9), P(7.0006, 1), 1e-2));
    EXPECT_FALSE(test(-6, -5, P(7.0006, 9), P(7.0006, 1), 1e-5));
    // Through the hole: a hit whatever the tolerance.
    EXPECT_TRUE(test(-6, -5, P(5, 9), P(5, 1), 0));
    // An existing bridge blocks a crossing candidate, whatever its ends.
    list[0].length = T(5);
    list[0].endA = IhPntI{0, 1}; // (10, 0)
    list[0].endB = IhPntI{1, 3}; // (7, 3)
    EXPECT_TRUE(test(0, 6, P(0, 0), P(10, 4), 1e-5));
    EXPECT_FALSE(test(0, 6, P(0, 0), P(10, -4), 1e-5));
}

TEST(HConnect, NearestHoleByBoundingCircle) {
    using R = HConnect<double>;
    DynamicArray<R> list(4);
    for (int i = 0; i < 4; ++i) {
        list[i].Reset();
        list[i].radius = 1;
    }
    list[0].centre = Vec2<double>(10, 0);
    list[1].centre = Vec2<double>(5, 0);
    list[2].centre = Vec2<double>(0, 5); // ties with 1
    list[3].centre = Vec2<double>(20, 0);
    Vec2<double> const o(0, 0);
    EXPECT_EQ(R::FindNearestUncheckedHoleBB(list, 0, o), 1); // tie: lowest index
    EXPECT_EQ(R::FindNearestUncheckedHoleBB(list, 2, o), 2); // loop 2 = hole 1 skipped
    list[1].flags |= R::c_tried;
    EXPECT_EQ(R::FindNearestUncheckedHoleBB(list, 0, o), 2);
    list[2].length = 4; // lower bound 4 is not below the bridge length
    EXPECT_EQ(R::FindNearestUncheckedHoleBB(list, 0, o), 0);
    list[2].length = 4.5; // now it is
    EXPECT_EQ(R::FindNearestUncheckedHoleBB(list, 0, o), 2);
    list[2].flags |= R::c_expanded; // expanded holes with a bridge are never re-bridged
    EXPECT_EQ(R::FindNearestUncheckedHoleBB(list, 0, o), 0);
    for (int i = 0; i < 4; ++i) list[i].flags |= R::c_tried;
    EXPECT_EQ(R::FindNearestUncheckedHoleBB(list, 0, o), -1);
    DynamicArray<R> empty;
    EXPECT_EQ(R::FindNearestUncheckedHoleBB(empty, 0, o), -1);
}

TYPED_TEST(IhToLwPolFncTest, WalkOrderAndConnectedPoints) {
    using F = TypeParam;
    using T = typename F::Real;
    using R = HConnect<T>;
    Wrapped<F> w(bridge_test::GridOfHoles(7, 2, 2));
    DynamicArray<R> list(3);
    for (int i = 0; i < 3; ++i) list[i].Reset();
    list[0].length = 1;
    list[0].endA = IhPntI{0, 2};
    list[0].endB = IhPntI{1, 0};
    list[1].length = 1;
    list[1].endA = IhPntI{0, 0};
    list[1].endB = IhPntI{2, 1};
    // From outline vertex 1: vertex 2 comes first, vertex 1 itself would come last.
    EXPECT_EQ(R::FindNext(list, IhPntI{0, 1}, w.wrap), 0);
    // From vertex 2 the next is vertex 0 (wrapping), before 2 itself.
    EXPECT_EQ(R::FindNext(list, IhPntI{0, 2}, w.wrap), 1);
    list[0].flags |= R::c_walkedOnce; // its current end is now B on loop 1
    EXPECT_EQ(R::FindNext(list, IhPntI{0, 1}, w.wrap), 1);
    EXPECT_EQ(R::FindNext(list, IhPntI{1, 3}, w.wrap), 0);
    list[0].flags |= R::c_walkedTwice;
    EXPECT_EQ(R::FindNext(list, IhPntI{1, 3}, w.wrap), -1);
    // Connected points by point index; record 2 has no bridge.
    int const pA = (*w.wrap.outline->indexes)[2];
    EXPECT_TRUE(
        (R::template IsConnectedPnt<Pol2DIHWrap<T, typename F::Store>, int>(list, pA, w.wrap)));
    int const pFree = (*w.wrap.outline->indexes)[3];
    EXPECT_FALSE(
        (R::template IsConnectedPnt<Pol2DIHWrap<T, typename F::Store>, int>(list, pFree, w.wrap)));
    EXPECT_FALSE(list[0].IsSingular(w.wrap));
}

// ---- The search against the plain scans -----------------------------------------------------

// The bridging as the plain scans do it: every record, every hole vertex and every loop edge
// looked at for every candidate, through the record operations. Kept as the reference that
// the indexed search must match bridge for bridge.
template <class T, class P>
bool ReferenceBridging(DynamicArray<int>& out, Pol2DIHWrap<T, P> const& w, T tol) {
    using W = Pol2DIHWrap<T, P>;
    using R = HConnect<T>;
    auto const loop = [&](int l) -> Polygon2D<P, T> const& {
        return l == 0 ? *w.outline : *(*w.holes)[l - 1];
    };
    auto const count = [&](int l) { return loop(l).points.Length(); };
    auto const pnt = [&](int l, int k) { return (*loop(l).indexes)[k]; };
    auto const pos = [&](int l, int k) { return loop(l).points[k]; };
    int const holes = w.holes->Length();
    DynamicArray<R> list(holes);
    int total = count(0);
    for (int i = 0; i < holes; ++i) {
        R& rec = list[i];
        rec.Reset();
        T const big = std::numeric_limits<T>::max();
        Vec2<T> lo(big, big), hi(-big, -big);
        total += count(i + 1);
        for (int k = 0; k < count(i + 1); ++k) {
            Vec2<T> const p = pos(i + 1, k);
            lo = Vec2<T>(std::min(lo.x, p.x), std::min(lo.y, p.y));
            hi = Vec2<T>(std::max(hi.x, p.x), std::max(hi.y, p.y));
        }
        rec.centre = Vec2<T>((hi.x + lo.x) / T(2), (hi.y + lo.y) / T(2));
        T const dx = rec.centre.x - lo.x, dy = rec.centre.y - lo.y;
        rec.radius = std::sqrt(dx * dx + dy * dy);
    }
    auto const bridgeFrom = [&](int sl, int k) {
        int const start = pnt(sl, k);
        if (R::template IsConnectedPnt<W, int>(list, start, w)) return;
        Vec2<T> const p0 = pos(sl, k);
        for (int j = 0; j < holes; ++j) list[j].flags &= ~R::c_tried;
        for (;;) {
            int const d = R::FindNearestUncheckedHoleBB(list, sl, p0);
            if (d < 0) return;
            list[d].flags |= R::c_tried;
            int const hl = d + 1;
            if (count(hl) == 0) continue;
            int e = 0;
            T dist = p0.Dist(pos(hl, 0));
            for (int v = 1; v < count(hl); ++v)
                if (p0.Dist(pos(hl, v)) < dist) {
                    dist = p0.Dist(pos(hl, v));
                    e = v;
                }
            if (list[d].HasBridge() && !(dist < list[d].length)) continue;
            int const end = pnt(hl, e);
            if (R::template IsConnectedPnt<W, int>(list, end, w)) continue;
            if (IhToLwPol_IsEdgeABIntersectPolFnc<T, int, W>(w, list, start, end, p0, pos(hl, e),
                                                             dist, tol))
                continue;
            list[d].length = dist;
            list[d].endA = IhPntI{sl, k};
            list[d].endB = IhPntI{hl, e};
            return;
        }
    };
    for (int k = 0; k < count(0); ++k) bridgeFrom(0, k);
    for (int rep = 0; rep < holes; ++rep) {
        int m = -1;
        for (int j = 0; j < holes && m < 0; ++j)
            if (list[j].HasBridge() && (list[j].flags & R::c_expanded) == 0) m = j;
        if (m < 0) break;
        list[m].flags |= R::c_expanded;
        for (int c = 0; c < count(m + 1); ++c) bridgeFrom(m + 1, c);
    }
    // The walk.
    IhPntI place{0, 0};
    bool outlineStopMet = false;
    for (int s = 0; s < 2 * holes; ++s) {
        int const r = R::FindNext(list, place, w);
        if (r < 0) return false;
        R& rec = list[r];
        bool const back = (rec.flags & R::c_walkedOnce) != 0;
        int const stop = back ? rec.endB.position : rec.endA.position;
        IhPntI const next = back ? rec.endA : rec.endB;
        rec.flags |= back ? R::c_walkedTwice : R::c_walkedOnce;
        bool emit = true;
        if (place.loop == 0 && stop == place.position) {
            emit = !outlineStopMet;
            outlineStopMet = true;
        }
        if (emit) {
            int k = place.position;
            do {
                out.Add(pnt(place.loop, k), total);
                k = (k + 1) % count(place.loop);
            } while (k != stop);
            if (!rec.IsSingular(w)) out.Add(pnt(place.loop, stop), total);
        }
        place = next;
    }
    for (int k = place.position; k < count(0); ++k) {
        if (out.Length() > 0 && pnt(0, k) == out[0]) break;
        out.Add(pnt(0, k), total);
    }
    return true;
}

// A wavy outline around a grid of cells, most holding a hole: a star of 3 to 60 vertices at
// random radii (3 to starVerts + 2), or (snapped) a small polygon on whole coordinates, where
// equal distances to several vertices and equal bounds of several holes are common.
Shape RandomHoledPolygon(unsigned seed, bool snapped, int starVerts = 58) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Shape s;
    int const nx = 2 + int(u(rng) * 4), ny = 2 + int(u(rng) * 3);
    double const cell = 20.0;
    auto add = [&s](double x, double y) {
        s.pts.push_back({x, y});
        return int(s.pts.size()) - 1;
    };
    std::vector<int> outline;
    int const sideVerts = 4 + int(u(rng) * 24);
    double const W = nx * cell, H = ny * cell;
    double const cx[4] = {0, W, W, 0}, cy[4] = {0, 0, H, H};
    for (int c = 0; c < 4; ++c) {
        int const d = (c + 1) % 4;
        for (int k = 0; k < sideVerts; ++k) {
            double const t = double(k) / sideVerts;
            double const wob = snapped ? 0.0 : (u(rng) - 0.5) * 2.0;
            double x = cx[c] + t * (cx[d] - cx[c]), y = cy[c] + t * (cy[d] - cy[c]);
            (c % 2 == 0 ? y : x) += wob;
            if (snapped) {
                x = std::round(x);
                y = std::round(y);
            }
            outline.push_back(add(x, y));
        }
    }
    s.loops.push_back(outline);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            if (u(rng) < 0.15) continue;
            double const mx = i * cell + 10 + std::round((u(rng) - 0.5) * 6);
            double const my = j * cell + 10 + std::round((u(rng) - 0.5) * 6);
            std::vector<int> hole;
            if (snapped) {
                int const r = 2 + int(u(rng) * 4);
                // An octagon or a square on whole coordinates, clockwise.
                bool const oct = u(rng) < 0.5;
                int const ox[8] = {-r, -r, 0, r, r, r, 0, -r};
                int const oy[8] = {0, r, r, r, 0, -r, -r, -r};
                for (int k = 0; k < 8; ++k)
                    if (oct || k % 2 == 1) hole.push_back(add(mx + ox[k], my + oy[k]));
            } else {
                int const n = 3 + int(u(rng) * starVerts);
                double const a0 = u(rng) * 2 * std::numbers::pi;
                for (int k = 0; k < n; ++k) {
                    double const a = a0 - 2 * std::numbers::pi * k / n;
                    double const r = 3.0 + 5.0 * u(rng);
                    hole.push_back(add(mx + r * std::cos(a), my + r * std::sin(a)));
                }
            }
            s.loops.push_back(hole);
        }
    return s;
}

TYPED_TEST(IhToLwPolFncTest, IndexedSearchGivesThePlainScansBridges) {
    using F = TypeParam;
    using T = typename F::Real;
    int compared = 0;
    for (unsigned seed = 1; seed <= 80; ++seed) {
        for (bool snapped : {false, true}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << (snapped ? ", snapped" : ""));
            Shape const s = RandomHoledPolygon(seed, snapped);
            Wrapped<F> w(s);
            DynamicArray<int> want;
            bool const ok = ReferenceBridging<T>(want, w.wrap, T(sizeof(T) == 4 ? 1e-5 : 1e-10));
            DynamicArray<int> got;
            bool const done = w.Bridge(got, false);
            if (!ok) continue;
            ASSERT_TRUE(done);
            EXPECT_EQ(bridge_test::Vec(got), bridge_test::Vec(want));
            if (!snapped) bridge_test::ExpectSoundBridging(s, got);
            ++compared;
        }
    }
    EXPECT_GE(compared, 140); // nearly every polygon is bridged by the plain rules
}

// Stars of up to a few hundred vertices, whose nearest vertices the search finds through its
// trees, starting from the vertex the previous start found; and one call after another on
// different polygons, so that nothing the search keeps from its last candidates leaks into the
// next call.
TYPED_TEST(IhToLwPolFncTest, LargeHolesGetThePlainScansBridgesCallAfterCall) {
    using F = TypeParam;
    using T = typename F::Real;
    T const tol = T(sizeof(T) == 4 ? 1e-5 : 1e-10);
    std::vector<std::vector<int>> first;
    int compared = 0;
    for (int round = 0; round < 2; ++round)
        for (unsigned seed = 101; seed <= 104; ++seed) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", round " << round);
            Shape const s = RandomHoledPolygon(seed, false, 240);
            Wrapped<F> w(s);
            DynamicArray<int> got;
            bool const done = w.Bridge(got, false);
            if (round == 1) {
                EXPECT_EQ(bridge_test::Vec(got), first[seed - 101]);
                continue;
            }
            first.push_back(bridge_test::Vec(got));
            DynamicArray<int> want;
            if (!ReferenceBridging<T>(want, w.wrap, tol)) continue;
            ASSERT_TRUE(done);
            EXPECT_EQ(bridge_test::Vec(got), bridge_test::Vec(want));
            bridge_test::ExpectSoundBridging(s, got);
            ++compared;
        }
    EXPECT_GE(compared, 3);
}

// A square outline with many vertices along its sides around a grid of small holes (triangles
// to hexagons at random turns and sizes, some placed on whole coordinates, so that box corners
// lie on the lines of bridges and edges), sometimes turned as a whole: long runs of starts
// whose candidates to the far holes are blocked by the same bridge or edge, which the search
// passes over without testing them, down to blockers met at a glancing angle or near an end.
Shape DenseOutlineHoleGrid(unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    Shape s;
    auto add = [&s](double x, double y) {
        s.pts.push_back({x, y});
        return int(s.pts.size()) - 1;
    };
    int const nx = 3 + int(u(rng) * 4), ny = 3 + int(u(rng) * 3);
    double const cell = 6.0;
    double const W = nx * cell, H = ny * cell;
    int const perSide = 20 + int(u(rng) * 60);
    bool const whole = u(rng) < 0.4;
    std::vector<int> outline;
    double const cx[4] = {0, W, W, 0}, cy[4] = {0, 0, H, H};
    for (int c = 0; c < 4; ++c) {
        int const d = (c + 1) % 4;
        for (int k = 0; k < perSide; ++k) {
            double const t = double(k) / perSide;
            outline.push_back(add(cx[c] + t * (cx[d] - cx[c]), cy[c] + t * (cy[d] - cy[c])));
        }
    }
    s.loops.push_back(outline);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j) {
            if (u(rng) < 0.1) continue;
            double const mx = i * cell + cell / 2 + (u(rng) - 0.5);
            double const my = j * cell + cell / 2 + (u(rng) - 0.5);
            int const n = 3 + int(u(rng) * 4);
            double const a0 = u(rng) * 2 * std::numbers::pi;
            double const r = 0.8 + 1.4 * u(rng);
            std::vector<int> hole;
            for (int k = 0; k < n; ++k) {
                double const a = a0 - 2 * std::numbers::pi * k / n; // clockwise
                double x = mx + r * std::cos(a), y = my + r * std::sin(a);
                if (whole) {
                    x = std::round(x);
                    y = std::round(y);
                }
                if (!hole.empty() && s.pts[hole.back()] == std::make_pair(x, y)) continue;
                hole.push_back(add(x, y));
            }
            if (hole.size() > 2 && s.pts[hole.front()] == s.pts[hole.back()]) hole.pop_back();
            if (hole.size() > 2) s.loops.push_back(hole);
        }
    if (u(rng) < 0.5) {
        double const a = u(rng) * 2 * std::numbers::pi;
        for (auto& p : s.pts)
            p = {std::cos(a) * p.first - std::sin(a) * p.second,
                 std::sin(a) * p.first + std::cos(a) * p.second};
    }
    return s;
}

TYPED_TEST(IhToLwPolFncTest, DenseOutlinesGetThePlainScansBridges) {
    using F = TypeParam;
    using T = typename F::Real;
    int compared = 0;
    for (unsigned seed = 1; seed <= 40; ++seed)
        for (double tol : {sizeof(T) == 4 ? 1e-5 : 1e-10, 1e-3}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", tol " << tol);
            Shape const s = DenseOutlineHoleGrid(seed);
            Wrapped<F> w(s);
            DynamicArray<int> want;
            bool const ok = ReferenceBridging<T>(want, w.wrap, T(tol));
            DynamicArray<int> got;
            bool const done = w.Bridge(got, false, T(tol));
            if (!ok) continue;
            ASSERT_TRUE(done);
            EXPECT_EQ(bridge_test::Vec(got), bridge_test::Vec(want));
            ++compared;
        }
    EXPECT_GE(compared, 60);
}

// Square holes of side 2 on a grid of cells inside a square outline, touching each other at
// edges and corners wherever neighbouring cells are taken, the whole turned about the origin:
// blocks where every vertex of a hole is shared with other holes, so that the plain rules may
// find no bridge for some hole.
Shape TouchingSquareHoles(unsigned seed) {
    std::mt19937 rng(seed);
    Shape s;
    std::map<std::pair<int, int>, int> ids;
    auto const id = [&](int x, int y) {
        auto [it, fresh] = ids.try_emplace({x, y}, int(s.pts.size()));
        if (fresh) s.pts.push_back({double(x), double(y)});
        return it->second;
    };
    s.loops.push_back({id(0, 0), id(12, 0), id(12, 12), id(0, 12)});
    std::set<std::pair<int, int>> cells;
    int const holes = 4 + int(rng() % 30);
    for (int h = 0; h < holes; ++h) {
        int const x = 1 + int(rng() % 5), y = 1 + int(rng() % 5);
        if (!cells.insert({x, y}).second) continue;
        int const X = 2 * x - 1, Y = 2 * y - 1; // clockwise
        s.loops.push_back({id(X, Y), id(X, Y + 2), id(X + 2, Y + 2), id(X + 2, Y)});
    }
    double const a = double(rng() % 1000) / 1000.0 * 2 * std::numbers::pi;
    for (auto& p : s.pts)
        p = {std::cos(a) * p.first - std::sin(a) * p.second,
             std::sin(a) * p.first + std::cos(a) * p.second};
    return s;
}

// The checks of a bridged list that still hold where holes share edges (and a bridge may run
// along a shared edge): every loop's vertices are in the list as often as the loops have
// them, plus the two ends of each bridge of some length; the list encloses the shape's area;
// every step that is no loop edge is walked back once, as a bridge is.
void ExpectBridgedTouchingHoles(Shape const& s, DynamicArray<int> const& out) {
    std::map<int, int> want;
    std::multiset<std::pair<int, int>> edges;
    int holes = 0;
    for (auto const& l : s.loops) {
        for (size_t i = 0; i < l.size(); ++i) {
            ++want[l[i]];
            edges.insert({l[i], l[(i + 1) % l.size()]});
        }
        ++holes;
    }
    --holes;
    std::map<int, int> got;
    std::multiset<std::pair<int, int>> extra;
    int const n = out.Length();
    for (int k = 0; k < n; ++k) {
        ++got[out[k]];
        std::pair<int, int> const st{out[k], out[(k + 1) % n]};
        auto const it = edges.find(st);
        if (it != edges.end())
            edges.erase(it);
        else
            extra.insert(st);
    }
    EXPECT_TRUE(edges.empty()) << edges.size() << " loop edges not walked";
    int added = 0;
    for (auto const& [p, c] : got) {
        EXPECT_GE(c, want[p]) << "point " << p;
        added += c - want[p];
    }
    EXPECT_EQ(added % 2, 0);
    EXPECT_LE(added, 2 * holes);
    for (auto const& st : extra)
        EXPECT_EQ(extra.count({st.second, st.first}), 1u)
            << "step " << st.first << "-" << st.second << " is not walked back";
    double area = 0;
    for (int k = 0; k < n; ++k) {
        auto const& p = s.pts[out[k]];
        auto const& q = s.pts[out[(k + 1) % n]];
        area += (p.first * q.second - p.second * q.first) / 2;
    }
    EXPECT_NEAR(area, bridge_test::ShapeArea(s), 1e-6 * (1 + std::abs(bridge_test::ShapeArea(s))));
}

TYPED_TEST(IhToLwPolFncTest, HolesThePlainRulesCannotBridgeGetARay) {
    using F = TypeParam;
    using T = typename F::Real;
    int rays = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Shape const s = TouchingSquareHoles(seed);
        Wrapped<F> w(s);
        DynamicArray<int> want;
        bool const plain = ReferenceBridging<T>(want, w.wrap, T(sizeof(T) == 4 ? 1e-5 : 1e-10));
        DynamicArray<int> got;
        ASSERT_TRUE(w.Bridge(got, false));
        ExpectBridgedTouchingHoles(s, got);
        if (plain)
            EXPECT_EQ(bridge_test::Vec(got), bridge_test::Vec(want)); // no ray: the same bridges
        else
            ++rays;
    }
    EXPECT_GE(rays, 3);

    // The block of four by four holes of the triangulation corpus, turned by 0.7: the plain
    // rules leave the hole at (3..5, 5..7) without a bridge in double, all its corners being
    // bridge ends.
    Shape grid;
    std::map<std::pair<int, int>, int> ids;
    double const co = std::cos(0.7), si = std::sin(0.7);
    auto const id = [&](int x, int y) {
        auto [it, fresh] = ids.try_emplace({x, y}, int(grid.pts.size()));
        if (fresh) grid.pts.push_back({co * x - si * y, si * x + co * y});
        return it->second;
    };
    grid.loops.push_back({id(0, 0), id(10, 0), id(10, 10), id(0, 10)});
    for (int x = 1; x < 9; x += 2)
        for (int y = 1; y < 9; y += 2)
            grid.loops.push_back({id(x, y + 2), id(x + 2, y + 2), id(x + 2, y), id(x, y)});
    Wrapped<F> w(grid);
    DynamicArray<int> plainList;
    bool const plain = ReferenceBridging<T>(plainList, w.wrap, T(sizeof(T) == 4 ? 1e-5 : 1e-10));
    if constexpr (sizeof(T) == sizeof(double)) {
        EXPECT_FALSE(plain); // in float they find one
    }
    DynamicArray<int> out;
    ASSERT_TRUE(w.Bridge(out, false));
    ExpectBridgedTouchingHoles(grid, out);
}

} // namespace
