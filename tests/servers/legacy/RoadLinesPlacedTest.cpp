// The road lines tool on the same loop wherever it lies and whatever its size, through the
// stand-in host: a 2 by 2 loop with dashes of 1 and gaps of 1 along its 8 m takes three dashes
// (the fourth would end exactly at the loop's end), moved 1e4 and 1e5 m out, turned 30 degrees
// about a tilted axis, both, and scaled by 0.005 and 500 with every length typed scaled alike.
// The path's length summed from its segments rounds differently out there, and once laid a
// fourth dash.

#include "LegacyTestKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

struct RlPlace {
    char const* name;
    SrvVec move;
    double turn; // degrees about (1, 2, 3)
    double scale;
};

RlPlace const c_rl_places[] = {{"at the origin", {0, 0, 0}, 0, 1},
                               {"at (1e4, 0, 1e4)", {1e4, 0, 1e4}, 0, 1},
                               {"at (1e5, 0, -1e5)", {1e5, 0, -1e5}, 0, 1},
                               {"turned", {0, 0, 0}, 30, 1},
                               {"turned at (1e4, 3e3, -2e4)", {1e4, 3e3, -2e4}, 30, 1},
                               {"turned at (1e5, 0, -1e5)", {1e5, 0, -1e5}, 30, 1},
                               {"at 0.005", {0, 0, 0}, 0, 0.005},
                               {"at 500", {0, 0, 0}, 0, 500}};

// p scaled, turned about (1, 2, 3) by Rodrigues' rule, then moved.
SrvVec RlPlaced(RlPlace const& at, SrvVec const& p) {
    double const a = at.turn * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    double const n = std::sqrt(14.0);
    double const k[3] = {1 / n, 2 / n, 3 / n};
    SrvVec const q{p[0] * at.scale, p[1] * at.scale, p[2] * at.scale};
    double const d = k[0] * q[0] + k[1] * q[1] + k[2] * q[2];
    SrvVec const x{k[1] * q[2] - k[2] * q[1], k[2] * q[0] - k[0] * q[2], k[0] * q[1] - k[1] * q[0]};
    SrvVec out;
    for (int i = 0; i < 3; ++i) out[i] = q[i] * c + x[i] * s + k[i] * d * (1 - c) + at.move[i];
    return out;
}

struct RlResult {
    std::size_t closed = 0;
    std::vector<double> lengths; // each outline's, at the size of the loop at 1 m, sorted
};

RlResult RlRunPlaced(RlPlace const& at, bool dbl) {
    ServerHost h;
    EXPECT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<SrvVec> loop;
    for (SrvVec const& p : std::vector<SrvVec>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}})
        loop.push_back(RlPlaced(at, p));
    h.AddPolyLine(loop, true);
    h.SelectAll();
    auto len = [&](double v) { return std::to_string(v * at.scale); };
    std::string const entries =
        std::string(dbl ? "set \"Mode\" 1\n" : "") + "set \"Line 1\" \"dash\"\nset \"Width\" " +
        len(0.13) + "\nset \"Length\" " + len(1) + "\nset \"Dash Space\" " + len(1) + "\n" +
        (dbl ? "set \"Line 2\" \"solid\"\nset \"Lines Space\" " + len(0.2) + "\n" : "");
    // The values are typed one by one, and a build between them may find no mark that fits;
    // the last build, with them all, paints without a word.
    EXPECT_TRUE(h.Run("activate RoadLines\n" + entries));
    std::size_t const told = h.host.Reports().size();
    EXPECT_TRUE(h.Run("accept\n"));
    for (std::size_t k = told; k < h.host.Reports().size(); ++k)
        ADD_FAILURE() << h.host.Reports()[k];
    RlResult r;
    for (SrvCurve const& c : h.Curves(16)) {
        r.closed += c.closed;
        r.lengths.push_back(c.length / at.scale);
    }
    std::sort(r.lengths.begin(), r.lengths.end());
    return r;
}

} // namespace

TEST(RoadLinesPlaced, TheSameLinesWhereverTheLoopLiesAndWhateverItsSize) {
    for (bool const dbl : {false, true}) {
        SCOPED_TRACE(dbl ? "double" : "single");
        RlResult const origin = RlRunPlaced(c_rl_places[0], dbl);
        // Three dashes, and in double mode the solid line's two outlines.
        ASSERT_EQ(origin.lengths.size(), dbl ? 5u : 3u);
        EXPECT_EQ(origin.closed, origin.lengths.size());
        for (RlPlace const& at : c_rl_places) {
            SCOPED_TRACE(at.name);
            RlResult const r = RlRunPlaced(at, dbl);
            ASSERT_EQ(r.lengths.size(), origin.lengths.size());
            EXPECT_EQ(r.closed, r.lengths.size());
            // The dashes' outlines are the same; the double lines are offset in the plane the
            // curves are viewed in, and a loop turned out of it has others.
            std::size_t const same = dbl && at.turn != 0 ? 3 : r.lengths.size();
            std::vector<double> mine, theirs;
            for (std::size_t k = 0; k < r.lengths.size(); ++k) {
                bool const dash = std::fabs(r.lengths[k] - 2.26) < 1e-3;
                if (same == r.lengths.size() || dash) mine.push_back(r.lengths[k]);
                if (same == r.lengths.size() || std::fabs(origin.lengths[k] - 2.26) < 1e-3)
                    theirs.push_back(origin.lengths[k]);
            }
            ASSERT_EQ(mine.size(), same);
            ASSERT_EQ(theirs.size(), same);
            for (std::size_t k = 0; k < same; ++k)
                EXPECT_NEAR(mine[k], theirs[k], 1e-6 * theirs[k]) << k;
        }
    }
}
