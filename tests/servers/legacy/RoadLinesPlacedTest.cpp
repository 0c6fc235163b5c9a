// The road lines tool on the same loop wherever it lies and whatever its size, through the
// stand-in host: a 2 by 2 loop with dashes of 1 and gaps of 1 along its 8 m takes three dashes
// (the fourth would end exactly at the loop's end), moved 1e4 and 1e5 m out, turned 30 degrees
// about a tilted axis, both, and scaled by 0.005 and 500 with every length typed scaled alike.
// The path's length summed from its segments rounds differently out there, and once laid a
// fourth dash. Dots and dash-dots, and a double line, as well: every mark in the loop's plane
// however it is turned, each outlined in the same pieces whatever its size.

#include "LegacyTestKit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// A pattern of the tool, its lengths as typed at 1 m (scaled where the loop is), and the marks
// it paints round the 8 m loop at the origin.
struct RlLines {
    char const* name;
    char const* entries; // each length written as {v}, typed as v times the loop's scale
    std::size_t marks;
};

// Dashes of 1 with gaps of 1: three (the fourth would end at the loop's end); with a solid
// second line 0.2 beside them: its two outlines more; dots of 0.13 every 0.26 from 0.13: 30;
// dash-dots of period 1.65 from 0.26: five dots and four dashes (the fifth would end past the
// loop's end), two dashes round a corner, interpolating curves outlined in pieces.
RlLines const c_rl_lines[] = {
    {"dash",
     "set \"Line 1\" \"dash\"\nset \"Width\" {0.13}\nset \"Length\" {1}\n"
     "set \"Dash Space\" {1}\n",
     3},
    {"double",
     "set \"Mode\" 1\nset \"Line 1\" \"dash\"\nset \"Width\" {0.13}\nset \"Length\" {1}\n"
     "set \"Dash Space\" {1}\nset \"Line 2\" \"solid\"\nset \"Lines Space\" {0.2}\n",
     5},
    {"dot", "set \"Line 1\" \"dot\"\nset \"Width\" {0.13}\nset \"DotSpace\" {0.13}\n", 30},
    {"dash-dot",
     "set \"Line 1\" \"dash-dot\"\nset \"Width\" {0.13}\nset \"Length\" {1}\n"
     "set \"Dash-Dot Space\" {0.26}\n",
     9},
};

struct RlOutline {
    double length;       // along its samples, at the size of the loop at 1 m
    std::size_t corners; // its points as the module writes them
    bool closed;
    auto operator<=>(RlOutline const&) const = default;
};

struct RlResult {
    std::vector<RlOutline> outlines; // sorted
    double offPlane = 0;             // the farthest any point lies from the loop's plane, at 1 m
};

RlResult RlRunPlaced(RlPlace const& at, RlLines const& lines) {
    ServerHost h;
    EXPECT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<SrvVec> loop;
    for (SrvVec const& p : std::vector<SrvVec>{{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}})
        loop.push_back(RlPlaced(at, p));
    h.AddPolyLine(loop, true);
    h.SelectAll();
    std::string entries;
    for (char const* c = lines.entries; *c != '\0'; ++c) {
        if (*c != '{') {
            entries += *c;
            continue;
        }
        char* end = nullptr;
        entries += std::to_string(std::strtod(c + 1, &end) * at.scale);
        c = end;
    }
    // The values are typed one by one, and a build between them may find no mark that fits;
    // the last build, with them all, paints without a word.
    EXPECT_TRUE(h.Run("activate RoadLines\n" + entries));
    std::size_t const told = h.host.Reports().size();
    EXPECT_TRUE(h.Run("accept\n"));
    for (std::size_t k = told; k < h.host.Reports().size(); ++k)
        ADD_FAILURE() << h.host.Reports()[k];
    // The loop's plane: through its first corner, across the loop's normal placed.
    SrvVec const o = RlPlaced(at, {0, 0, 0});
    SrvVec up = RlPlaced(at, {0, 1, 0});
    for (int i = 0; i < 3; ++i) up[i] = (up[i] - o[i]) / at.scale;
    auto off = [&](SrvVec const& p) {
        double d = 0;
        for (int i = 0; i < 3; ++i) d += (p[i] - loop[0][i]) * up[i];
        return std::fabs(d) / at.scale;
    };
    RlResult r;
    std::vector<SrvCurve> const curves = h.Curves(16);
    std::vector<SrvPolygon> const polygons = h.Polygons(VH_TYPE_CUR2);
    EXPECT_EQ(curves.size(), polygons.size());
    for (std::size_t k = 0; k < curves.size() && k < polygons.size(); ++k) {
        r.outlines.push_back(
            {curves[k].length / at.scale, polygons[k].corners.size(), curves[k].closed});
        for (SrvVec const& p : curves[k].samples) r.offPlane = std::max(r.offPlane, off(p));
        for (SrvVec const& p : polygons[k].corners) r.offPlane = std::max(r.offPlane, off(p));
    }
    std::sort(r.outlines.begin(), r.outlines.end());
    return r;
}

} // namespace

TEST(RoadLinesPlaced, TheSameLinesWhereverTheLoopLiesAndWhateverItsSize) {
    for (RlLines const& lines : c_rl_lines) {
        SCOPED_TRACE(lines.name);
        RlResult const origin = RlRunPlaced(c_rl_places[0], lines);
        ASSERT_EQ(origin.outlines.size(), lines.marks);
        // A straight dash is 1 long and a dot as long as the paint is wide: their outlines go
        // round 2 (1 + 0.13) and 4 times 0.13. A mark across a corner is not straight: the dot
        // from 1.95 and, of the dash-dots, the dot from 1.91 and the dashes from 3.95 and 5.6.
        std::size_t dashes = 0, dots = 0;
        for (RlOutline const& o : origin.outlines) {
            EXPECT_TRUE(o.closed);
            dashes += std::fabs(o.length - 2.26) < 1e-6;
            dots += std::fabs(o.length - 0.52) < 1e-6;
        }
        std::string const name = lines.name;
        EXPECT_EQ(dashes, name == "dash" || name == "double" ? 3u : name == "dash-dot" ? 2u : 0u);
        EXPECT_EQ(dots, name == "dot" ? 29u : name == "dash-dot" ? 4u : 0u);
        for (RlPlace const& at : c_rl_places) {
            SCOPED_TRACE(at.name);
            RlResult const r = RlRunPlaced(at, lines);
            // Every mark lies in the loop's plane, turned as well: outlined as seen along the
            // axis nearest the loop's normal, its sides left the plane (by 0.03 turned 30
            // degrees) and a double line's lay off its sides.
            EXPECT_LT(r.offPlane, 1e-9);
            ASSERT_EQ(r.outlines.size(), origin.outlines.size());
            for (std::size_t k = 0; k < r.outlines.size(); ++k) {
                SCOPED_TRACE(k);
                EXPECT_TRUE(r.outlines[k].closed);
                // The same pieces: the dash round the corner was outlined in fewer pieces at
                // 0.005 and in more at 500, and rounded off its curve.
                EXPECT_EQ(r.outlines[k].corners, origin.outlines[k].corners);
                EXPECT_NEAR(r.outlines[k].length, origin.outlines[k].length,
                            1e-6 * origin.outlines[k].length);
            }
        }
    }
}
