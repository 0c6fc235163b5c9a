// What the bends of a polyline chain allow an offset of it: an L of two legs 2 long, a closed
// square, an S-bend and a bent rail out of any plane, each against the offset at which its
// inner side is left no length, checked against the mitre's tan(turn / 2), and the same chain
// moved, turned, reversed and with a point doubled.

#include "geom/loop/ChainBends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using ChainPts = VectorArray<Vec3<double>, double>;

ChainPts ChainOf(std::vector<Vec3<double>> const& pts) {
    ChainPts out;
    for (Vec3<double> const& p : pts) out.Add(p, static_cast<int>(pts.size()));
    return out;
}

Vec3<double> const c_up(0, 0, 1);
constexpr double c_tol = 1e-9;

struct BendCase {
    char const* name;
    std::vector<Vec3<double>> pts;
    bool closed;
    ChainSides sides;
    double dist;
    int turned;
};

// The L (0,0)-(2,0)-(2,2) turns left by a right angle: the inner offset loses dist on each
// leg, so a leg of 2 is used up at 2; the outer side never. A closed square of side 2 loses
// dist at both ends of every leg. An S-bend (left, then right) takes from the left at one end
// of its middle leg and gives it back at the other.
std::vector<BendCase> const c_bend_cases = {
    {"L centred within", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, ChainSides::Both, 1.99, 0},
    {"L centred at its leg", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, ChainSides::Both, 2.0, 2},
    {"L centred past", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, ChainSides::Both, 2.5, 2},
    {"L inside", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, ChainSides::Left, 3, 2},
    {"L outside", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, ChainSides::Right, 50, 0},
    {"L short first leg", {{1, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, ChainSides::Both, 1.5, 1},
    {"square within",
     {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}},
     true,
     ChainSides::Both,
     0.99,
     0},
    {"square at half", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true, ChainSides::Both, 1, 4},
    {"square by its repeated end",
     {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 0}},
     false,
     ChainSides::Both,
     1,
     4},
    {"square outside", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}}, true, ChainSides::Right, 9, 0},
    {"S-bend", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {4, 1, 0}}, false, ChainSides::Both, 1.5, 0},
    {"U-bend", {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}}, false, ChainSides::Both, 0.6, 1},
    {"doubled point", {{0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false, ChainSides::Both, 2, 2},
    {"straight", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false, ChainSides::Both, 1e6, 0},
    {"one point", {{0, 0, 0}, {0, 0, 0}}, false, ChainSides::Both, 1, 0},
};

// Turned into another frame (a rotation about an oblique axis) and moved: the same count, the
// up direction turned with it.
Vec3<double> ChainTurn(Vec3<double> const& p) {
    double const c = std::cos(0.7), s = std::sin(0.7);
    Vec3<double> const q(c * p.x - s * p.z, p.y, s * p.x + c * p.z);
    double const c2 = std::cos(-1.1), s2 = std::sin(-1.1);
    return Vec3<double>(q.x, c2 * q.y - s2 * q.z, s2 * q.y + c2 * q.z) + Vec3<double>(5, -3, 7);
}

} // namespace

TEST(ChainBends, AnOffsetIsRefusedWhereTheBendsLeaveItsSideNoLength) {
    for (BendCase const& c : c_bend_cases) {
        SCOPED_TRACE(c.name);
        ChainPts const pts = ChainOf(c.pts);
        EXPECT_EQ(ChainBendsTurned(pts, c.closed, c.dist, c.sides, c_up, c_tol), c.turned);
        // Moved and turned, with up turned alike.
        std::vector<Vec3<double>> moved;
        for (Vec3<double> const& p : c.pts) moved.push_back(ChainTurn(p));
        Vec3<double> const up = ChainTurn(c_up) - ChainTurn(Vec3<double>(0, 0, 0));
        EXPECT_EQ(ChainBendsTurned(ChainOf(moved), c.closed, c.dist, c.sides, up, c_tol), c.turned);
        // Walked the other way: left and right change places.
        std::vector<Vec3<double>> back(c.pts.rbegin(), c.pts.rend());
        ChainSides const other = c.sides == ChainSides::Left    ? ChainSides::Right
                                 : c.sides == ChainSides::Right ? ChainSides::Left
                                                                : ChainSides::Both;
        EXPECT_EQ(ChainBendsTurned(ChainOf(back), c.closed, c.dist, other, c_up, c_tol), c.turned);
    }
}

TEST(ChainBends, TheBoundOfABendIsTheMitresTangentOfHalfItsTurn) {
    // Two legs of 1 meeting at the turn a: a centred offset is bound at 1 / tan(a / 2).
    for (double const deg : {10.0, 45.0, 90.0, 135.0, 170.0}) {
        SCOPED_TRACE(deg);
        double const a = deg * std::numbers::pi / 180;
        ChainPts const pts = ChainOf({{-1, 0, 0}, {0, 0, 0}, {std::cos(a), std::sin(a), 0}});
        double const bound = 1 / std::tan(a / 2);
        EXPECT_EQ(ChainBendsTurned(pts, false, bound * (1 - 1e-6), ChainSides::Both, c_up, c_tol),
                  0);
        EXPECT_EQ(ChainBendsTurned(pts, false, bound * (1 + 1e-6), ChainSides::Both, c_up, c_tol),
                  2);
    }
}

TEST(ChainBends, ARailOutOfAnyPlaneIsBoundByItsRoundSection) {
    // Up x, across y, up z: the middle leg of 1 is bent a right angle at each end, in two
    // planes; the pulls (1 each, at right angles) leave a round section of radius r the room
    // 1 - r sqrt 2.
    ChainPts const pts = ChainOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}});
    double const bound = 1 / std::sqrt(2.0);
    Vec3<double> const none(0, 0, 0);
    EXPECT_EQ(ChainBendsTurned(pts, false, bound * 0.999, ChainSides::Both, none, c_tol), 0);
    EXPECT_EQ(ChainBendsTurned(pts, false, bound * 1.001, ChainSides::Both, none, c_tol), 1);
    EXPECT_EQ(ChainBendsTurned(pts, false, 1.001, ChainSides::Both, none, c_tol), 3);
}
