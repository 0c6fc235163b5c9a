// The offset engine on the hard polygons of tests/data/offset_corpus.txt, each run as stored,
// turned, moved and started at another vertex: the offset must come out as the expected number
// of closed loops, enclosing the exact area of the mitered offset, free of crossings, with
// nothing left open or unclosed.

#include "OffsetCorpusRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <string>

namespace {

using namespace offset_corpus;

std::vector<Case> const& EngineCorpus() {
    static std::vector<Case> const cases =
        Read(std::string(VEMRO_TEST_DATA_DIR) + "/offset_corpus.txt");
    return cases;
}

// Above this many points a case runs in one placement only (turned, moved and started elsewhere
// at once): the engine is linear, but the sanitised build is slow, and the placements are each
// checked on the smaller cases.
constexpr size_t c_bigCase = 20000;

// The tolerances the corpus is also offset at, in one placement (turned, moved and started
// elsewhere at once): the commands offset at 1/630000. The offset must not depend on them beyond
// their effect on the area.
constexpr double c_otherTols[] = {1e-7, 1.0 / 630000.0, 1e-5};

} // namespace

TEST(OffsetCorpus, EngineGivesTheMiteredOffsetAtEveryTolerance) {
    for (Case const& c : EngineCorpus()) {
        if (c.pts.size() > c_bigCase) continue; // the benchmark prints them at every tolerance
        double const source = std::abs(Area(c.pts));
        double perimeter = 0;
        for (size_t k = 0; k < c.pts.size(); ++k) {
            P2 const& a = c.pts[k];
            P2 const& b = c.pts[(k + 1) % c.pts.size()];
            perimeter += std::hypot(b.x - a.x, b.y - a.y);
        }
        for (Expected const& e : c.offsets) {
            for (double const tol : c_otherTols) {
                SCOPED_TRACE(c.name + " by " + std::to_string(e.dist) + " at tolerance " +
                             std::to_string(tol));
                OffsetResult const r = RunEngine(Place(c.pts, Placements().back()), e.dist, tol);
                EXPECT_EQ(r.unclosed, 0);
                EXPECT_EQ(r.open, 0);
                EXPECT_EQ(r.closed, e.loops);
                // A corner moved by the tolerance moves the boundary by at most that much.
                EXPECT_NEAR(r.area, e.area, 1e-6 * e.area + 1e-10 * source + tol * perimeter);
                EXPECT_EQ(CountCrossings(r.rings), 0);
            }
        }
    }
}

// The trimming of a ring takes the region its crossing step made for it, after the trimmings of
// the rings before it: the loops come out point for point as where each trimming makes its own,
// and every region kept is taken.
TEST(OffsetCorpus, TrimmingTakesTheRegionTheCrossingStepMade) {
    struct Shape {
        char const* name;
        std::vector<P2> pts;
        double dist;
    };
    std::vector<Shape> const shapes = {
        {"spiky star 300", Spiky(300, 5), 0.02},
        {"spiky star 3000", Spiky(3000, 5), 0.02},
        {"smooth star", Star(2000, 1.0, 0.3, 5), 0.05},
        {"zig-zag", ZigZag(500, 0.2, 1, 3), 0.05},
    };
    // The spiky stars' inward offsets above a few hundred points leave nothing.
    size_t rings = 0;
    for (Shape const& sh : shapes) {
        for (double const sign : {1.0, -1.0}) {
            SCOPED_TRACE(std::string(sh.name) + " by " + std::to_string(sign * sh.dist));
            int took = -1;
            int kept = -1;
            OffsetResult const taken = RunEngine(sh.pts, sign * sh.dist, 1e-9, false, &took);
            OffsetResult const own = RunEngine(sh.pts, sign * sh.dist, 1e-9, true, &kept);
            EXPECT_GE(kept, 1);
            EXPECT_EQ(took, kept);
            ASSERT_EQ(taken.rings.size(), own.rings.size());
            rings += taken.rings.size();
            for (size_t k = 0; k < taken.rings.size(); ++k) {
                ASSERT_EQ(taken.rings[k].size(), own.rings[k].size());
                for (size_t j = 0; j < taken.rings[k].size(); ++j) {
                    EXPECT_EQ(taken.rings[k][j].x, own.rings[k][j].x);
                    EXPECT_EQ(taken.rings[k][j].y, own.rings[k][j].y);
                }
            }
            EXPECT_EQ(taken.area, own.area);
        }
    }
    EXPECT_GE(rings, 8u);
}

TEST(OffsetCorpus, EngineGivesTheMiteredOffsetOfEveryCase) {
    ASSERT_GE(EngineCorpus().size(), 8u);
    for (Case const& c : EngineCorpus()) {
        ASSERT_GE(c.pts.size(), 3u) << c.name;
        ASSERT_FALSE(c.offsets.empty()) << c.name;
        double const source = std::abs(Area(c.pts));
        for (Expected const& e : c.offsets) {
            std::vector<Placement> const all = Placements();
            for (size_t k = 0; k < all.size(); ++k) {
                if (c.pts.size() > c_bigCase && k + 1 != all.size()) continue;
                Placement const& pl = all[k];
                SCOPED_TRACE(c.name + " by " + std::to_string(e.dist) + ", " + pl.name);
                OffsetResult const r = RunEngine(Place(c.pts, pl), e.dist);
                EXPECT_EQ(r.unclosed, 0);
                EXPECT_EQ(r.open, 0);
                EXPECT_EQ(r.closed, e.loops);
                EXPECT_NEAR(r.area, e.area, 1e-6 * e.area + 1e-10 * source);
                EXPECT_EQ(CountCrossings(r.rings), 0);
            }
        }
    }
}

// Every corner of the offset keeps the distance from the source polygon: no loop of the result
// comes nearer to the source than the distance (each corner is where two offsets cross or a
// mitered corner, at the distance or farther). Offsets whose ends meet within 0.001 rad of
// parallel are welded at one point, which may lie up to d (1e-3)^2 / 8 nearer: hence 1e-6.
TEST(OffsetCorpus, EngineLoopsKeepTheirDistanceFromTheSource) {
    for (Case const& c : EngineCorpus()) {
        if (c.pts.size() > 1000) continue; // every corner against every edge
        for (Expected const& e : c.offsets) {
            SCOPED_TRACE(c.name + " by " + std::to_string(e.dist));
            OffsetResult const r = RunEngine(c.pts, e.dist);
            double const d = std::abs(e.dist);
            size_t const n = c.pts.size();
            for (std::vector<P2> const& ring : r.rings) {
                for (P2 const& p : ring) {
                    double nearest = 1e300;
                    for (size_t k = 0; k < n; ++k) {
                        P2 const& a = c.pts[k];
                        P2 const& b = c.pts[(k + 1) % n];
                        double const dx = b.x - a.x;
                        double const dy = b.y - a.y;
                        double u = ((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy);
                        u = std::clamp(u, 0.0, 1.0);
                        nearest =
                            std::min(nearest, std::hypot(a.x + u * dx - p.x, a.y + u * dy - p.y));
                    }
                    EXPECT_GT(nearest, d * (1 - 1e-6))
                        << std::setprecision(17) << nearest << " at " << p.x << " " << p.y;
                }
            }
        }
    }
}

// Where no offset edge reverses, every corner of the mitered offset is the meeting point of two
// consecutive offset lines. The dented bar's arc and the smooth star turn by less than 1e-3 rad
// per corner, where the engine once welded the offsets' ends at their midpoint: each offset
// turned a little, a long miter next to one ran off along it, and the corners that cancel in
// the area do not cancel here. Each corner of the result is checked against the exact meeting
// points (computed in double, the offsets within rounding of them).
TEST(OffsetCorpus, EngineCornersAreTheMeetingPointsOfSlightlyTurningOffsets) {
    int checked = 0;
    for (Case const& c : EngineCorpus()) {
        if (c.name != "dented_bar_200" && c.name != "smooth_star_1000") continue;
        for (Expected const& e : c.offsets) {
            for (Placement const& pl : Placements()) {
                SCOPED_TRACE(c.name + " by " + std::to_string(e.dist) + ", " + pl.name);
                std::vector<P2> const pts = Place(c.pts, pl);
                size_t const n = pts.size();
                auto line = [&](size_t k, P2& q, P2& u) {
                    P2 const& a = pts[k];
                    P2 const& b = pts[(k + 1) % n];
                    u = {b.x - a.x, b.y - a.y};
                    double const len = std::hypot(u.x, u.y);
                    q = {a.x + e.dist * u.y / len, a.y - e.dist * u.x / len};
                };
                std::vector<P2> meet;
                double scale = 0;
                for (size_t k = 0; k < n; ++k) {
                    P2 q, u, s, v;
                    line((k + n - 1) % n, q, u);
                    line(k, s, v);
                    double const t =
                        ((s.x - q.x) * v.y - (s.y - q.y) * v.x) / (u.x * v.y - u.y * v.x);
                    meet.push_back({q.x + t * u.x, q.y + t * u.y});
                    scale = std::max({scale, std::abs(meet.back().x), std::abs(meet.back().y)});
                }
                OffsetResult const r = RunEngine(pts, e.dist);
                ASSERT_EQ(r.rings.size(), 1u);
                EXPECT_EQ(r.rings[0].size(), n);
                // Every corner of the result at a meeting point, and every meeting point a
                // corner of the result.
                auto farthest = [](std::vector<P2> const& from, std::vector<P2> const& to) {
                    double worst = 0;
                    for (P2 const& p : from) {
                        double nearest = 1e300;
                        for (P2 const& q : to)
                            nearest = std::min(nearest, std::hypot(p.x - q.x, p.y - q.y));
                        worst = std::max(worst, nearest);
                    }
                    return worst;
                };
                double const worst =
                    std::max(farthest(r.rings[0], meet), farthest(meet, r.rings[0]));
                EXPECT_LT(worst, 1e-11 * (scale + std::abs(e.dist)) + 1e-9 * std::abs(e.dist))
                    << std::setprecision(17) << worst;
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 25); // 3 offsets of the bar and 2 of the star, in 5 placements each
}
