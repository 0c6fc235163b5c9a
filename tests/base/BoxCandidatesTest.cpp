/*
 * Checks BoxCandidates against a brute-force reference. Random boxes, some damaged or switched
 * off, go into one index, and each query's list must equal what CandEvery gets by trying every box
 * in turn, order included. A second test pins the distance limit with hand-made boxes.
 */
#include "base/BoxCandidates.h"
#include "base/Vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using CandBox = BBox<double>;

// Takes the corners as given, without sorting them, so a caller can also build an inverted box.
CandBox CandMake(double x0, double y0, double z0, double x1, double y1, double z1) {
    CandBox b;
    b.min = Vec3<double>(x0, y0, z0);
    b.max = Vec3<double>(x1, y1, z1);
    b.valid = true;
    return b;
}

// Both comparisons are strict, so a gap of exactly tol does not separate. A NaN corner makes its
// comparison false and so never separates either.
bool CandApart(CandBox const& a, CandBox const& b, int c, double tol) {
    return a.min[c] - tol > b.max[c] || b.min[c] - tol > a.max[c];
}

bool CandOrdered(CandBox const& b) {
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(b.min[a]) || !std::isfinite(b.max[a]) || b.min[a] > b.max[a])
            return false;
    return true;
}

// What every box tried in order gives: the boxes taking part that no compared coordinate
// keeps apart, and every box that takes part without finite, ordered corners.
std::vector<int> CandEvery(std::vector<CandBox> const& boxes, std::vector<char> const& has,
                           CandBox const& q, std::vector<int> const& coords, double tol) {
    std::vector<int> out;
    for (int k = 0; k < int(boxes.size()); ++k) {
        // A box beyond the end of has counts as switched off, so has may be shorter than boxes.
        if (k >= int(has.size()) || has[std::size_t(k)] == 0) continue;
        bool apart = false;
        for (int c : coords) apart = apart || CandApart(boxes[std::size_t(k)], q, c, tol);
        // CandOrdered looks at all three coordinates even when coords names two: a box inverted in
        // z alone is offered to every x-y query.
        if (!apart || !CandOrdered(boxes[std::size_t(k)])) out.push_back(k);
    }
    return out;
}

TEST(BoxCandidates, OffersTheBoxesNearAQueryInAscendingOrder) {
    std::mt19937 rng(42);
    std::uniform_real_distribution<double> u(-50.0, 50.0);
    std::uniform_real_distribution<double> size(0.0, 6.0);
    std::uniform_int_distribution<int> odd(0, 19);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    for (int n : {0, 1, 3, 40, 700}) {
        std::vector<CandBox> boxes;
        std::vector<char> has;
        for (int k = 0; k < n; ++k) {
            // z spans only a tenth of the x and y range, so the query's slab from -1 to 1 still
            // meets a fair share of the boxes.
            double const x = u(rng), y = u(rng), z = 0.1 * u(rng);
            CandBox b = CandMake(x, y, z, x + size(rng), y + size(rng), z + 0.1 * size(rng));
            switch (odd(rng)) {
            case 0:
                b = CandBox();
                break; // never set: inverted
            case 1:
                b.min.x = nan;
                break; // damaged
            case 2:
                b.max.y = inf;
                break; // unbounded
            case 3:
                b.max = b.min;
                break; // a point
            case 4:
                std::swap(b.min.z, b.max.z);
                break;
            default:
                break;
            }
            boxes.push_back(b);
            has.push_back(odd(rng) == 7 ? 0 : 1);
        }
        // Integer division: 40 flags become 20 + 13 = 33, and a single flag becomes none, which
        // leaves that box out.
        has.resize(has.size() / 2 + has.size() / 3); // later boxes take no part
        BoxCandidates const near(boxes, has);
        for (int t = 0; t < 60; ++t) {
            double const x = u(rng), y = u(rng);
            CandBox q = CandMake(x, y, -1, x + 2 * size(rng), y + size(rng), 1);
            // The query itself may be inverted or hold a NaN; the reference then simply follows
            // the comparisons in CandApart.
            if (t == 5) q = CandBox();
            if (t == 6) q.max.x = nan;
            // A negative tolerance demands overlap: at -0.25 the boxes must share at least 0.25
            // along each compared coordinate.
            for (double tol : {0.0, 0.5, -0.25, 3.0}) {
                SCOPED_TRACE(std::to_string(n) + " boxes, query " + std::to_string(t));
                // The leftover -7 shows that a query replaces the list's contents instead of
                // appending to them.
                std::vector<int> got{-7};
                near.Near2D(got, q, 0, 1, tol);
                EXPECT_EQ(got, CandEvery(boxes, has, q, {0, 1}, tol));
                near.Near2D(got, q, 2, 0, tol);
                EXPECT_EQ(got, CandEvery(boxes, has, q, {2, 0}, tol));
                near.Near(got, q, tol);
                EXPECT_EQ(got, CandEvery(boxes, has, q, {0, 1, 2}, tol));
                // A view compares the two coordinates it shows, perspective all three.
                for (int axis = 0; axis < 6; ++axis) {
                    near.NearInView(got, q, axis, tol);
                    EXPECT_EQ(got, CandEvery(boxes, has, q, {s_xpaxis[axis], s_ypaxis[axis]}, tol));
                }
                near.NearInView(got, q, 6, tol);
                EXPECT_EQ(got, CandEvery(boxes, has, q, {0, 1, 2}, tol));
            }
        }
    }
}

TEST(BoxCandidates, TouchingBoxesWithinTheDistanceAreOffered) {
    std::vector<CandBox> boxes{CandMake(0, 0, 0, 1, 1, 0), CandMake(1.5, 0, 0, 2, 1, 0),
                               CandMake(3, 3, 0, 4, 4, 0)};
    BoxCandidates const near(boxes, {1, 1, 1});
    std::vector<int> got;
    // For the second box 1.5 - 0.5 = 1.0 is not above the query's 1, so it stays; with 0.49 the
    // result is 1.01 and it drops out.
    near.Near2D(got, CandMake(1, 0, 0, 1, 1, 0), 0, 1, 0.5); // 0.5 from the second exactly
    EXPECT_EQ(got, (std::vector<int>{0, 1}));
    near.Near2D(got, CandMake(1, 0, 0, 1, 1, 0), 0, 1, 0.49);
    EXPECT_EQ(got, (std::vector<int>{0}));
    // got still holds 0 from the query before, so a query that finds nothing must empty it.
    near.Near2D(got, CandMake(10, 10, 0, 11, 11, 0), 0, 1, 1.0);
    EXPECT_TRUE(got.empty());
}

} // namespace
