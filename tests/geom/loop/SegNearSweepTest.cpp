// The sweep for the pairs of segments that come near each other (SegNearPairs) against testing
// every pair, on outlines that do not cross themselves: the corpus polygons, an axis-aligned
// comb (many ends on one vertical line, segments along both axes), outlines whose joints were
// computed apart, pinched at a shared vertex and with a slot narrower than the reach. Every
// pair within reach must be found, none much farther; outlines that cross or touch themselves
// elsewhere must be refused, since the sweep's order does not hold beyond such a point.

#include "OffsetCorpus.h"

#include "geom/loop/LineRingTrim.h"
#include "geom/loop/SegNearSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace offset_corpus;

std::vector<SegNearLine> NearSweepRing(std::vector<P2> const& pts) {
    std::vector<SegNearLine> lines;
    for (size_t k = 0; k < pts.size(); ++k) {
        P2 const& p = pts[k];
        P2 const& q = pts[(k + 1) % pts.size()];
        lines.push_back(SegNearLine{p.x, p.y, q.x, q.y});
    }
    return lines;
}

double NearSweepDist(SegNearLine const& a, SegNearLine const& b) {
    return RingSegDist(RingPnt{a.x0, a.y0}, RingPnt{a.x1, a.y1}, RingPnt{b.x0, b.y0},
                       RingPnt{b.x1, b.y1});
}

using NearSweepFind = bool (*)(std::vector<SegNearLine> const&, double,
                               std::vector<std::pair<int, int>>&);

// The sweep's pairs against every pair: all within reach found (crossing pairs among them, at
// no distance), ascending and once each, none farther than the squares and stabs it looks in
// can hold.
void ExpectNearPairs(std::vector<SegNearLine> const& lines, double reach,
                     NearSweepFind find = SegNearPairs) {
    std::vector<std::pair<int, int>> got;
    ASSERT_TRUE(find(lines, reach, got));
    for (size_t k = 1; k < got.size(); ++k) ASSERT_LT(got[k - 1], got[k]);
    std::vector<char> found(lines.size() * lines.size(), 0);
    for (auto const& [i, j] : got) {
        ASSERT_LT(i, j);
        ASSERT_LT(static_cast<size_t>(j), lines.size());
        found[static_cast<size_t>(i) * lines.size() + static_cast<size_t>(j)] = 1;
        EXPECT_LE(NearSweepDist(lines[static_cast<size_t>(i)], lines[static_cast<size_t>(j)]),
                  2.3 * reach + 1e-12)
            << i << " " << j;
    }
    int missed = 0;
    for (size_t i = 0; i < lines.size(); ++i)
        for (size_t j = i + 1; j < lines.size(); ++j)
            if (NearSweepDist(lines[i], lines[j]) <= reach && !found[i * lines.size() + j]) {
                if (++missed <= 5) ADD_FAILURE() << "missed " << i << " " << j;
            }
    EXPECT_EQ(missed, 0);
}

// The ring through the meeting points of the offsets of the polygon's consecutive edges by
// dist: the mitred ring of a spiky star crosses itself many times over.
std::vector<SegNearLine> NearSweepMitred(std::vector<P2> const& pts, double dist) {
    size_t const n = pts.size();
    std::vector<P2> a(n), b(n), v(n);
    for (size_t k = 0; k < n; ++k) {
        P2 const s = pts[k], e = pts[(k + 1) % n];
        double const dx = e.x - s.x, dy = e.y - s.y, l = std::hypot(dx, dy);
        a[k] = {s.x + dy / l * dist, s.y - dx / l * dist};
        b[k] = {e.x + dy / l * dist, e.y - dx / l * dist};
    }
    for (size_t k = 0; k < n; ++k) {
        size_t const j = (k + n - 1) % n;
        double u = 1;
        double w = 0;
        RingMeet(RingPnt{a[j].x, a[j].y}, RingPnt{b[j].x, b[j].y}, RingPnt{a[k].x, a[k].y},
                 RingPnt{b[k].x, b[k].y}, u, w);
        v[k] = {a[j].x + u * (b[j].x - a[j].x), a[j].y + u * (b[j].y - a[j].y)};
    }
    return NearSweepRing(v);
}

} // namespace

// Lines that do not cross give the pairs of the plain sweep; lines that cross each other
// (the mitred rings of spiky stars, whose lines cross tens of thousands of times, and
// segments strewn at random) give every pair that crosses or comes within reach.
TEST(SegNearSweep, CrossingSweepFindsEveryCrossingAndNearPair) {
    for (double const reach : {1e-9, 1e-3}) {
        SCOPED_TRACE(reach);
        std::vector<SegNearLine> const plain =
            NearSweepRing(Place(Spiky(1000, 5), Placements()[1]));
        std::vector<std::pair<int, int>> near;
        std::vector<std::pair<int, int>> crossing;
        ASSERT_TRUE(SegNearPairs(plain, reach, near));
        ASSERT_TRUE(SegNearOrCrossingPairs(plain, reach, crossing));
        EXPECT_EQ(crossing, near);
        for (int const n : {50, 200, 1000}) {
            for (double const dist : {-0.02, 0.02}) {
                SCOPED_TRACE(std::to_string(n) + " by " + std::to_string(dist));
                std::vector<SegNearLine> const ring = NearSweepMitred(Spiky(n, 5), dist);
                ExpectNearPairs(ring, reach, SegNearOrCrossingPairs);
            }
        }
        std::mt19937 rng(29);
        std::uniform_real_distribution<double> coord(-1, 1);
        std::vector<SegNearLine> strewn;
        for (int k = 0; k < 400; ++k)
            strewn.push_back(SegNearLine{coord(rng), coord(rng), coord(rng), coord(rng)});
        ExpectNearPairs(strewn, reach, SegNearOrCrossingPairs);
    }
    // The lines cross often enough for the count to show the crossings were found.
    std::vector<std::pair<int, int>> got;
    ASSERT_TRUE(SegNearOrCrossingPairs(NearSweepMitred(Spiky(1000, 5), -0.02), 1e-9, got));
    EXPECT_GT(got.size(), 40000u);
}

// Lines that meet other than crossing inside both or at an end they share are refused, as
// they are by the plain sweep: a vertex on another edge, an edge doubling back along another.
TEST(SegNearSweep, CrossingSweepRefusesLinesMeetingOtherwise) {
    std::vector<std::vector<P2>> const bad = {
        {{0, 0}, {2, 0}, {2, 1}, {1, 0}, {0, 1}},
        {{0, 0}, {2, 0}, {1, 0}, {1, 1}},
    };
    for (std::vector<P2> const& pts : bad) {
        std::vector<std::pair<int, int>> got;
        EXPECT_FALSE(SegNearOrCrossingPairs(NearSweepRing(pts), 1e-9, got));
    }
    // A bow tie only crosses: its two crossing edges are a pair.
    std::vector<std::pair<int, int>> got;
    ASSERT_TRUE(SegNearOrCrossingPairs(NearSweepRing({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), 1e-9, got));
    EXPECT_NE(std::find(got.begin(), got.end(), std::pair<int, int>(0, 2)), got.end());
}

TEST(SegNearSweep, FindsEveryNearPairOfTheCorpusOutlines) {
    std::vector<Case> const cases = Read(std::string(VEMRO_TEST_DATA_DIR) + "/offset_corpus.txt");
    int checked = 0;
    for (Case const& c : cases) {
        if (c.pts.size() > 2000) continue; // every pair is tested
        for (double const reach : {1e-9, 1e-3, 0.05}) {
            SCOPED_TRACE(c.name + " within " + std::to_string(reach));
            // Placed elsewhere and turned, so that no edge runs along an axis by chance.
            ExpectNearPairs(NearSweepRing(Place(c.pts, Placements().back())), reach);
            ExpectNearPairs(NearSweepRing(c.pts), reach);
            ++checked;
        }
    }
    EXPECT_GE(checked, 12);
}

TEST(SegNearSweep, FindsNearPairsOfAxisAlignedAndPinchedOutlines) {
    // A comb: teeth 1 wide, 0.5 apart, their tips all on x = 0 and y = 3 ... the base on y = 0.
    std::vector<P2> comb = {{0, 0}, {10, 0}};
    for (int k = 9; k >= 0; --k) {
        double const x = k * 1.0;
        comb.push_back({x + 0.75, 3});
        comb.push_back({x + 0.75, 1 + 0.1 * k});
        comb.push_back({x + 0.25, 1 + 0.1 * k});
        comb.push_back({x + 0.25, 3});
    }
    // Teeth along x instead: many ends on one vertical line.
    std::vector<P2> side;
    for (P2 const& p : comb) side.push_back({p.y, p.x});
    // Two squares meeting at one vertex, walked as one outline through it.
    std::vector<P2> const pinched = {{0, 0}, {1, 0}, {1, 1}, {2, 1},
                                     {2, 2}, {1, 2}, {1, 1}, {0, 1}};
    // A slot 1e-4 wide into a square.
    std::vector<P2> const slot = {{0, 0},      {0.5, 0}, {0.5, 0.8}, {0.5001, 0.8},
                                  {0.5001, 0}, {1, 0},   {1, 1},     {0, 1}};
    for (double const reach : {1e-9, 2e-4, 0.3}) {
        SCOPED_TRACE(reach);
        ExpectNearPairs(NearSweepRing(comb), reach);
        ExpectNearPairs(NearSweepRing(side), reach);
        ExpectNearPairs(NearSweepRing(pinched), reach);
        ExpectNearPairs(NearSweepRing(slot), reach);
    }
    std::vector<std::pair<int, int>> got;
    ASSERT_TRUE(SegNearPairs(NearSweepRing(slot), 2e-4, got));
    EXPECT_NE(std::find(got.begin(), got.end(), std::pair<int, int>(1, 3)), got.end());
}

// Segments far shorter than the reach, on a jittered lattice finer than it, with whole rows
// and columns left empty: each pair lies wholly inside the squares around the other's ends,
// so only the ends' cells find it, in every cell next to an end's (either side of zero too).
TEST(SegNearSweep, FindsShortSegmentsInEveryCellNextToAnEnd) {
    std::mt19937 rng(41);
    std::uniform_real_distribution<double> jitter(-0.1, 0.1);
    std::uniform_real_distribution<double> turn(0, 2 * std::acos(-1.0));
    for (double const reach : {1e-3, 0.25}) {
        SCOPED_TRACE(reach);
        std::vector<SegNearLine> lines;
        for (int i = -12; i <= 12; ++i) {
            for (int j = -12; j <= 12; ++j) {
                if (i % 5 == 3 || j % 7 == 2) continue;
                double const x = (0.7 * i + jitter(rng)) * reach;
                double const y = (0.7 * j + jitter(rng)) * reach;
                double const a = turn(rng);
                lines.push_back(SegNearLine{x, y, x + 0.1 * reach * std::cos(a),
                                            y + 0.1 * reach * std::sin(a)});
            }
        }
        ExpectNearPairs(lines, reach);
        ExpectNearPairs(lines, reach, SegNearOrCrossingPairs);
    }
}

TEST(SegNearSweep, TakesJointsComputedApartAsShared) {
    // Each edge starts a rounding away from where the one before ends, as the pieces of a
    // ring evaluated one by one do.
    std::vector<P2> const pts = Spiky(3000, 5);
    std::vector<SegNearLine> lines = NearSweepRing(pts);
    for (size_t k = 0; k < lines.size(); k += 2) {
        lines[k].x0 = std::nextafter(lines[k].x0, 10.0);
        lines[k].y0 = std::nextafter(lines[k].y0, -10.0);
    }
    ExpectNearPairs(lines, 1e-9);
}

TEST(SegNearSweep, RefusesOutlinesThatCrossOrTouchThemselves) {
    struct Bad {
        char const* name;
        std::vector<P2> pts;
    };
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<Bad> const bad = {
        {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
        {"doubling back along an edge", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}},
        {"a vertex on another edge", {{0, 0}, {2, 0}, {2, 1}, {1, 0}, {0, 1}}},
        {"a spike through the far side",
         {{0, 0}, {1, 0}, {1, 1}, {0.5, 1}, {0.5, -1}, {0.4, 1}, {0, 1}}},
        {"not finite", {{0, 0}, {1, 0}, {nan, 1}}},
    };
    for (Bad const& b : bad) {
        std::vector<std::pair<int, int>> got;
        EXPECT_FALSE(SegNearPairs(NearSweepRing(b.pts), 1e-9, got)) << b.name;
    }
    // A long crossing among many segments that do not: the first crossing is found wherever
    // it lies.
    std::vector<P2> pts = Spiky(2000, 7);
    std::vector<SegNearLine> lines = NearSweepRing(pts);
    lines.push_back(SegNearLine{-2, -0.01, 2, 0.013});
    std::vector<std::pair<int, int>> got;
    EXPECT_FALSE(SegNearPairs(lines, 1e-9, got));
}

namespace {

// The lines of a ring cut in two with a gap between the halves: ends that no other line
// shares, as the stretches of a ring's lines left outside the region it sweeps over are.
std::vector<SegNearLine> NearSweepStretches(std::vector<SegNearLine> const& ring) {
    std::vector<SegNearLine> out;
    for (SegNearLine const& l : ring) {
        auto at = [&l](double t) { return P2{l.x0 + t * (l.x1 - l.x0), l.y0 + t * (l.y1 - l.y0)}; };
        P2 const a = at(0.45);
        P2 const b = at(0.55);
        out.push_back(SegNearLine{l.x0, l.y0, a.x, a.y});
        out.push_back(SegNearLine{b.x, b.y, l.x1, l.y1});
    }
    return out;
}

struct NearSweepShape {
    char const* name;
    std::vector<P2> (*make)(int n);
    double dist; // of the mitred ring
};

} // namespace

// Rings of every kind the offsets meet (spiky, smooth and zig-zag), walked either way, placed
// as made and elsewhere, and their lines cut into stretches with gaps, at sizes where the sweep
// list spans many blocks: the plain sweep's pairs, and those of the crossing sweep for the
// mitred rings and their stretches, against every pair. A pair of short lines far out makes
// the ends' cells span more than the sorts' keys hold at once.
TEST(SegNearSweep, FindsEveryNearPairOfRingsAndStretchesBothWays) {
    std::vector<NearSweepShape> const shapes = {
        {"spiky", [](int n) { return Spiky(n, 5); }, -0.02},
        {"smooth", [](int n) { return Star(n, 1.0, 0.3, 5); }, 0.05},
        {"zig-zag", [](int n) { return ZigZag(n / 2, 0.2, 1, 3); }, -0.05},
    };
    for (NearSweepShape const& shape : shapes) {
        for (int const n : {200, 700}) {
            for (bool const reversed : {false, true}) {
                // The larger placed elsewhere and turned.
                for (size_t const pl : {n < 500 ? size_t(0) : Placements().size() - 1}) {
                    std::vector<P2> pts = Place(shape.make(n), Placements()[pl]);
                    if (reversed) std::reverse(pts.begin(), pts.end());
                    SCOPED_TRACE(std::string(shape.name) + " " + std::to_string(n) +
                                 (reversed ? " reversed" : "") + " placed " + std::to_string(pl));
                    std::vector<SegNearLine> const ring = NearSweepRing(pts);
                    std::vector<SegNearLine> const mitred = NearSweepMitred(pts, shape.dist);
                    for (double const reach : {1e-9, 1e-3}) {
                        SCOPED_TRACE(reach);
                        ExpectNearPairs(ring, reach);
                        ExpectNearPairs(NearSweepStretches(ring), reach);
                        ExpectNearPairs(mitred, reach, SegNearOrCrossingPairs);
                        ExpectNearPairs(NearSweepStretches(mitred), reach, SegNearOrCrossingPairs);
                    }
                    std::vector<SegNearLine> far = ring;
                    far.push_back(SegNearLine{5e3, 1, 5e3 + 1e-3, 1});
                    // Nearer than the reach, farther than the rounding the ends are joined by.
                    far.push_back(SegNearLine{5e3, 1 + 6e-10, 5e3 + 1e-3, 1 + 8e-10});
                    ExpectNearPairs(far, 1e-9);
                }
            }
        }
    }
}
