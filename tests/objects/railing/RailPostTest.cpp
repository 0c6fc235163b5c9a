/*
 * Checks the arc-length positions and pivots that RailingObj computes for posts and sub-posts,
 * without building polygons. The tests lay a path with RailTestPath, set options, call
 * CalcPostSeg, CalcPostCorn, CalcPostRail or CalcSubPost, and compare the filled arrays with
 * values worked out by hand from short paths. Posts come back as one flat position array with a
 * matching pivot array, while sub-posts come back as one position array per range but still share
 * a single flat pivot array.
 */
#include "MemElements.h"
#include "RailingTestKit.h"

#include "base/DynamicArray.h"
#include "objects/railing/RailingObj.h"

#include <cmath>
#include <vector>

namespace {

using Chain = Container<BaseSegment<double>>;
// Up is +z, so the paths drawn at z = 0 are flat and only the rising path of the step test has a
// height for the posts to deal with.
Vec3<double> const c_up(0.0, 0.0, 1.0);

class RailPostTest : public RailingRegistry {};

// The two pointers span exactly Length() values, so an array of length 0 becomes an empty vector.
std::vector<double> Values(DynamicArray<double> const& a) {
    return std::vector<double>(a.m_buffer, a.m_buffer + a.Length());
}

void ExpectNear(std::vector<double> const& got, std::vector<double> const& want, char const* what) {
    // A failed ASSERT leaves just this helper, not the calling test, so callers that index further
    // must check the lengths themselves.
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << what << " " << i;
}

TEST_F(RailPostTest, SegmentEndsOnAClosedSquareMitreEveryCorner) {
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    Chain square;
    RailTestPath(square, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    DynamicArray<double> pos;
    DynamicArray<RailPostPivot> piv;
    obj.CalcPostSeg(pos, piv, opt, c_up, square, true);
    // Five positions but four pivots: arc length 4 closes the loop at the corner already held by
    // position 0, and no second post is put there.
    ExpectNear(Values(pos), {0, 1, 2, 3, 4}, "positions");
    ASSERT_EQ(piv.Length(), 4);
    Vec3<double> const corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int k = 0; k < 4; ++k) {
        RailPostPivot const& p = piv[k];
        EXPECT_LT((p.pos - corners[k]).Length(), 1e-12) << k;
        // The foot runs along the corner's bisector, long enough to reach both offset sides.
        EXPECT_NEAR(p.legDir.Length(), std::sqrt(2.0), 1e-9) << k;
        Vec3<double> const centre(0.5, 0.5, 0.0);
        Vec3<double> const inward = (centre - p.pos) * (1.0 / (centre - p.pos).Length());
        // For the corner (0,0,0), inward is (0.707, 0.707, 0). With a foot of length sqrt(2), a
        // dot product of sqrt(2) is reached only by (1, 1, 0), so this fixes the direction too:
        // towards the centre, not away from it.
        EXPECT_NEAR(p.legDir.Dot(inward), std::sqrt(2.0), 1e-9) << k;
        EXPECT_NEAR(p.perp.Length(), 1.0, 1e-12);
        // On a flat path the step position falls together with the post itself.
        EXPECT_LT((p.stepPos - p.pos).Length(), 1e-12);
    }
}

TEST_F(RailPostTest, PostPlacementsOnOpenAndClosedPaths) {
    struct Case {
        char const* name;
        // Picks the method under test below: 0 is CalcPostSeg, 1 CalcPostCorn, 2 CalcPostRail.
        int place;
        std::vector<Vec3<double>> pts;
        bool closed;
        // On a closed path with posts this list is one longer than posts, as it also ends with the
        // full length. The closed corner case has sides 1+1+2+2+2 = 8, giving 0, 2, 4, 6, 8 for
        // four posts; arc length 1 is the straight joint and is left out.
        std::vector<double> positions;
        std::vector<Vec3<double>> posts;
    };
    Case const cases[] = {
        {"segment ends, open",
         0,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}},
         false,
         {0, 1, 2, 3},
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}},
        {"corner ends skip the straight joint",
         1,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}},
         false,
         {0, 2, 3},
         {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}}},
        {"corner ends, closed",
         1,
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
         true,
         {0, 2, 4, 6, 8},
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}},
        {"rail ends, open",
         2,
         {{0, 0, 0}, {1, 0, 0}, {1, 2, 0}},
         false,
         {0, 3},
         {{0, 0, 0}, {1, 2, 0}}},
        {"rail ends, closed: none", 2, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, true, {}, {}},
    };
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    for (Case const& c : cases) {
        Chain path;
        RailTestPath(path, c.pts, c.closed);
        DynamicArray<double> pos;
        DynamicArray<RailPostPivot> piv;
        if (c.place == 0) obj.CalcPostSeg(pos, piv, opt, c_up, path, c.closed);
        if (c.place == 1) obj.CalcPostCorn(pos, piv, opt, c_up, path, c.closed);
        if (c.place == 2) obj.CalcPostRail(pos, piv, opt, c_up, path, c.closed);
        ExpectNear(Values(pos), c.positions, c.name);
        // Stops the test before the loop below could index past c.posts.
        ASSERT_EQ(piv.Length(), static_cast<int>(c.posts.size())) << c.name;
        for (int k = 0; k < piv.Length(); ++k)
            EXPECT_LT((piv[k].pos - c.posts[k]).Length(), 1e-12) << c.name << " " << k;
    }
    // An empty path gives nothing.
    Chain empty;
    DynamicArray<double> pos;
    DynamicArray<RailPostPivot> piv;
    obj.CalcPostCorn(pos, piv, opt, c_up, empty, false);
    EXPECT_EQ(pos.Length() + piv.Length(), 0);
}

TEST_F(RailPostTest, SteppedPostsReachDownToTheLowerEndOfTheirSegment) {
    MemElements sink;
    RailingObj obj(sink);
    PopupRailingObjOpt opt;
    RailTestSetN(opt, RailingOpt::e_PostStep, 1);
    Chain rising;
    RailTestPath(rising, {{0, 0, 0}, {0.3, 0, 0.18}}, false);
    DynamicArray<double> pos;
    DynamicArray<RailPostPivot> piv;
    obj.CalcPostSeg(pos, piv, opt, c_up, rising, false);
    ASSERT_EQ(piv.Length(), 2);
    EXPECT_LT((piv[0].stepPos - Vec3<double>(0, 0, 0)).Length(), 1e-12);
    EXPECT_LT((piv[1].pos - Vec3<double>(0.3, 0, 0.18)).Length(), 1e-12);
    // The segment climbs 0.18 over a run of 0.3. The second post keeps its place at the top, while
    // its step position has the same x but drops to z = 0, the height of the lower end.
    EXPECT_LT((piv[1].stepPos - Vec3<double>(0.3, 0, 0.0)).Length(), 1e-12);
}

struct SubCase {
    char const* name;
    // 0 to 2 put sub-posts inside segments, corner stretches or the whole rail, leaving out the
    // range ends; 3 to 5 put them along the same ranges, ends included.
    int place;
    // 1 divides by count and 0 by distance; the cases show another value giving no ranges.
    int divide;
    int count;
    double distance;
    double drift;
    std::vector<Vec3<double>> pts;
    // An entry {{}} expects one range without sub-posts, whereas {} expects no range at all.
    std::vector<std::vector<double>> ranges;
};

TEST_F(RailPostTest, SubPostsDivideTheirRanges) {
    std::vector<Vec3<double>> const line1 = {{0, 0, 0}, {1, 0, 0}};
    // Length 3, with a straight joint at arc length 1 and the real corner at 2, so segments give
    // three ranges and corners two: 0 to 2 and 2 to 3.
    std::vector<Vec3<double>> const lTurn = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    // Inside a range, count 3 makes four gaps (0.25, 0.5, 0.75 on length 1); along it, count 3
    // makes two gaps (0, 0.5, 1), so neighbouring ranges both place one at their shared joint. An
    // absolute spacing is stretched to fit: 0.3 on length 1 gives three gaps of 1/3. Drift pulls
    // in both ends: 0.25 on the range 0 to 2 gives 0.25 and 1.75.
    SubCase const cases[] = {
        {"inside segments, relative", 0, 1, 3, 0.1, 0.0, line1, {{0.25, 0.5, 0.75}}},
        {"inside segments, count 0 acts as 1", 0, 1, 0, 0.1, 0.0, line1, {{0.5}}},
        {"along segments, relative",
         3,
         1,
         3,
         0.1,
         0.0,
         lTurn,
         {{0, 0.5, 1}, {1, 1.5, 2}, {2, 2.5, 3}}},
        {"along rail, one at the start without drift", 5, 1, 1, 0.1, 0.2, lTurn, {{0}}},
        {"along rail, count 0 acts as 2", 5, 1, 0, 0.1, 0.5, lTurn, {{0.5, 2.5}}},
        {"inside rail, absolute", 2, 0, 3, 0.3, 0.0, line1, {{1.0 / 3.0, 2.0 / 3.0}}},
        {"inside rail, absolute too wide", 2, 0, 3, 5.0, 0.0, line1, {{}}},
        {"along rail, absolute too wide", 5, 0, 3, 5.0, 0.0, line1, {{0}}},
        {"along rail, absolute", 5, 0, 3, 0.5, 0.0, line1, {{0, 0.5, 1}}},
        {"inside corners spans the straight joint", 1, 1, 1, 0.1, 0.0, lTurn, {{1}, {2.5}}},
        {"along corners with drift", 4, 1, 2, 0.1, 0.25, lTurn, {{0.25, 1.75}, {2.25, 2.75}}},
        {"absolute spacing 0 places nothing", 2, 0, 3, 0.0, 0.0, line1, {}},
        {"an unknown divide places nothing", 0, 7, 3, 0.1, 0.0, lTurn, {}},
        {"an unknown place places nothing", 9, 1, 3, 0.1, 0.0, lTurn, {}},
    };
    MemElements sink;
    RailingObj obj(sink);
    for (SubCase const& c : cases) {
        PopupRailingObjOpt opt;
        RailTestSetN(opt, RailingOpt::e_SubPostPlace, c.place);
        RailTestSetN(opt, RailingOpt::e_SubPostDivide, c.divide);
        RailTestSetN(opt, RailingOpt::e_SubPostCount, c.count);
        RailTestSet(opt, RailingOpt::e_SubPostDistance, c.distance);
        RailTestSet(opt, RailingOpt::e_SubPostStartEndDrift, c.drift);
        Chain path;
        RailTestPath(path, c.pts, false);
        Container<DynamicArray<double>> pos;
        DynamicArray<RailPostPivot> piv;
        obj.CalcSubPost(pos, piv, opt, c_up, path);
        ASSERT_EQ(pos.Length(), static_cast<int>(c.ranges.size())) << c.name;
        int total = 0;
        for (int r = 0; r < pos.Length(); ++r) {
            ExpectNear(Values(*pos[r]), c.ranges[r], c.name);
            total += pos[r]->Length();
        }
        ASSERT_EQ(piv.Length(), total) << c.name;
        // Every sub-post stands on the path at its arc length, with its foot on the path.
        int k = 0;
        // k runs on across the ranges, because the pivots lie one range after another in a single
        // array.
        for (int r = 0; r < pos.Length(); ++r)
            for (int i = 0; i < pos[r]->Length(); ++i, ++k) {
                double const s = (*pos[r])[i];
                Vec3<double> expect = s <= 1.0 ? Vec3<double>(s, 0, 0) : Vec3<double>(1, 0, 0);
                // More than two points means lTurn, which turns to +y at arc length 2: s = 2.5 is
                // expected at (2, 0.5, 0).
                if (c.pts.size() > 2)
                    expect = s <= 2.0 ? Vec3<double>(s, 0, 0) : Vec3<double>(2, s - 2.0, 0);
                EXPECT_LT((piv[k].pos - expect).Length(), 1e-9) << c.name << " " << k;
                // Sub-post feet are not lengthened for a mitre, not even for those standing on the
                // corner at arc length 2.
                EXPECT_LT((piv[k].legDir - piv[k].perp).Length(), 1e-12);
            }
    }
}

TEST_F(RailPostTest, StoredCountsAndSpacingsAreBounded) {
    struct Case {
        char const* name;
        int place;
        int divide;
        int count;
        double distance;
    };
    // The count is the largest int, so adding one to it would overflow. Dividing the length by
    // 1e-300 gives a number far beyond int, and by 4.9e-324 gives infinity. These spacings are
    // still above zero, so unlike spacing 0 they must yield a range with sub-posts.
    Case const cases[] = {
        {"huge count inside", 0, 1, 2147483647, 0.1}, {"huge count along", 3, 1, 2147483647, 0.1},
        {"tiny spacing inside", 0, 0, 3, 1e-300},     {"tiny spacing along", 3, 0, 3, 1e-300},
        {"subnormal spacing", 2, 0, 3, 4.9e-324},
    };
    MemElements sink;
    RailingObj obj(sink);
    for (Case const& c : cases) {
        PopupRailingObjOpt opt;
        RailTestSetN(opt, RailingOpt::e_SubPostPlace, c.place);
        RailTestSetN(opt, RailingOpt::e_SubPostDivide, c.divide);
        RailTestSetN(opt, RailingOpt::e_SubPostCount, c.count);
        RailTestSet(opt, RailingOpt::e_SubPostDistance, c.distance);
        Chain path;
        RailTestPath(path, {{0, 0, 0}, {1, 0, 0}}, false);
        Container<DynamicArray<double>> pos;
        DynamicArray<RailPostPivot> piv;
        obj.CalcSubPost(pos, piv, opt, c_up, path);
        ASSERT_EQ(pos.Length(), 1) << c.name;
        EXPECT_GT(piv.Length(), 0) << c.name;
        EXPECT_LE(piv.Length(), RailingObj::c_maxSubPostsPerRange) << c.name;
        // Still in order along the path and on it.
        for (int i = 1; i < pos[0]->Length(); ++i)
            EXPECT_LE((*pos[0])[i - 1], (*pos[0])[i] + 1e-12) << c.name;
        EXPECT_LE((*pos[0])[pos[0]->Length() - 1], 1.0 + 1e-9) << c.name;
    }
}

} // namespace
