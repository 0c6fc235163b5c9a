// The wavefront's search of the edge a reflex corner reaches through the grid of cells against
// the full search of its polygon: on outlines with many reflex corners both give the same
// skeleton, node for node and segment for segment.

#include "RoofKit.h"

#include "objects/roof/AutoRoofWavefront.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace roofkit;

namespace {

// A star of n points: radii drawn from [lo, hi] (seeded), every other corner reflex or more.
Loop WaveStar(int n, double lo, double hi, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> r(lo, hi);
    Loop l;
    for (int k = 0; k < n; ++k) {
        double const a = 2.0 * M_PI * k / n;
        double const rk = k % 2 == 0 ? r(rng) : 0.5 * r(rng);
        l.push_back({rk * std::cos(a), rk * std::sin(a)});
    }
    return l;
}

// The loop turned by a, moved by (dx, dy) and started at corner s.
Loop WavePlaced(Loop const& l, double a, double dx, double dy, size_t s) {
    Loop out;
    for (size_t k = 0; k < l.size(); ++k) {
        V2 const& p = l[(k + s) % l.size()];
        out.push_back({std::cos(a) * p.x - std::sin(a) * p.y + dx,
                       std::sin(a) * p.x + std::cos(a) * p.y + dy});
    }
    return out;
}

int WaveReflexCorners(Loop const& l) {
    int n = 0;
    size_t const m = l.size();
    for (size_t k = 0; k < m; ++k) {
        V2 const& a = l[(k + m - 1) % m];
        V2 const& b = l[k];
        V2 const& c = l[(k + 1) % m];
        n += (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x) < 0.0;
    }
    return n;
}

struct WaveCase {
    std::string name;
    Loop outline;
};

std::vector<WaveCase> WaveCases() {
    std::vector<WaveCase> cases;
    for (unsigned seed = 1; seed <= 6; ++seed) {
        int const n = 40 + 70 * int(seed);
        cases.push_back(
            {"jittered " + std::to_string(n) + " by 5%", JitteredPolygon(n, 10.0, 0.05, seed)});
        cases.push_back({"jittered " + std::to_string(n) + " by 30%",
                         JitteredPolygon(n, 10.0, 0.3, seed + 100)});
        cases.push_back({"star " + std::to_string(n), WaveStar(n, 2.0, 6.0, seed + 200)});
    }
    cases.push_back({"jittered 2000 by 5%", JitteredPolygon(2000, 10.0, 0.05, 7)});
    cases.push_back({"random orthogonal 200", RandomOrthogonal(200, 9)});
    cases.push_back({"comb", Comb(30, 2.0, 1.0)});
    std::vector<WaveCase> placed;
    for (WaveCase const& c : cases)
        placed.push_back({c.name + ", turned, moved, from another corner",
                          WavePlaced(c.outline, 0.7, 123.0, -45.0, c.outline.size() / 3)});
    cases.insert(cases.end(), placed.begin(), placed.end());
    return cases;
}

} // namespace

TEST(AutoRoofWavefront, GridSearchGivesTheFullSearchsSkeleton) {
    for (WaveCase const& c : WaveCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(WaveReflexCorners(c.outline), int(c.outline.size()) / 5);
        int const n = static_cast<int>(c.outline.size());
        double const tol = ScaleOf(c.outline) / 10000.0;
        RoofWaveSkeleton grid, full;
        RoofWavefront(c.outline, 20 * n + 100, tol, grid, c_roofWaveGrid);
        RoofWavefront(c.outline, 20 * n + 100, tol, full, c_roofWaveFull);

        EXPECT_EQ(grid.steps, full.steps);
        ASSERT_EQ(grid.nodes.size(), full.nodes.size());
        double const scale = ScaleOf(c.outline);
        int moved = 0;
        for (size_t k = 0; k < full.nodes.size(); ++k) {
            RoofWaveNode const& a = grid.nodes[k];
            RoofWaveNode const& b = full.nodes[k];
            moved += std::fabs(a.pos.x - b.pos.x) > 1e-12 * scale ||
                     std::fabs(a.pos.y - b.pos.y) > 1e-12 * scale ||
                     std::fabs(a.time - b.time) > 1e-12 * scale;
        }
        EXPECT_EQ(moved, 0);
        ASSERT_EQ(grid.faceSegs.size(), full.faceSegs.size());
        int closed = 0;
        for (size_t j = 0; j < full.faceSegs.size(); ++j) {
            EXPECT_EQ(grid.faceSegs[j], full.faceSegs[j]) << "face " << j;
            std::vector<int> chain;
            closed += full.FaceChain(static_cast<int>(j), chain);
        }
        // A skeleton worth comparing: every face closed.
        EXPECT_EQ(closed, n);
    }
}

// A face's chain is found whatever the order and direction of its segments, for faces of few
// segments and of many (the chain marks what it took on the stack up to a size, on the heap
// beyond); a face with a segment missing has no chain.
TEST(AutoRoofWavefront, FaceChainFollowsSegmentsOfAnyNumber) {
    struct ChainCase {
        int inner; // nodes between the edge's end and its start
        bool gap;  // one segment left out
    };
    for (ChainCase const c :
         {ChainCase{8, false}, ChainCase{62, false}, ChainCase{63, false}, ChainCase{64, false},
          ChainCase{199, false}, ChainCase{8, true}, ChainCase{63, true}, ChainCase{199, true}}) {
        SCOPED_TRACE(std::to_string(c.inner) + (c.gap ? " inner nodes, a gap" : " inner nodes"));
        // A triangle's face 0 runs from corner 1 through the inner nodes 3, 4, ... to corner 0.
        RoofWaveSkeleton s;
        s.nodes.resize(3 + c.inner);
        s.faceSegs.resize(3);
        std::vector<int> want{1};
        for (int k = 0; k < c.inner; ++k) want.push_back(3 + k);
        want.push_back(0);
        std::vector<std::pair<int, int>> segs;
        for (size_t k = 0; k + 1 < want.size(); ++k)
            segs.push_back(k % 3 == 0 ? std::pair{want[k + 1], want[k]}
                                      : std::pair{want[k], want[k + 1]});
        if (c.gap) segs.erase(segs.begin() + static_cast<long>(segs.size() / 2));
        std::mt19937 rng(5);
        std::shuffle(segs.begin(), segs.end(), rng);
        s.faceSegs[0] = segs;
        std::vector<int> chain;
        EXPECT_EQ(s.FaceChain(0, chain), !c.gap);
        if (!c.gap) {
            EXPECT_EQ(chain, want);
        }
    }
}

// The working arrays a thread keeps between calls carry nothing from one call into the next: an
// outline's skeleton is the same before and after calls on other outlines (larger, with
// courtyards, by the full search, stopped early), node for node and segment for segment.
TEST(AutoRoofWavefront, SkeletonDoesNotDependOnEarlierCalls) {
    Loop const small = JitteredPolygon(300, 10.0, 0.3, 3);
    double const tol = ScaleOf(small) / 10000.0;
    RoofWaveSkeleton first;
    RoofWavefront(small, 20 * 300 + 100, tol, first);

    Loop corners = JitteredPolygon(1500, 10.0, 0.05, 4);
    std::vector<int> ends{static_cast<int>(corners.size())};
    for (int k = 0; k < 4; ++k) {
        Loop yard = Reversed(JitteredPolygon(20, 1.0, 0.2, 30 + k));
        double const a = 2.0 * M_PI * k / 4;
        for (V2& p : yard) corners.push_back({p.x + 5.0 * std::cos(a), p.y + 5.0 * std::sin(a)});
        ends.push_back(static_cast<int>(corners.size()));
    }
    RoofWaveSkeleton other;
    RoofWavefront(corners, ends, 20 * static_cast<int>(corners.size()) + 100, tol, other);
    EXPECT_GT(other.steps, 1500);
    RoofWavefront(WaveStar(120, 2.0, 6.0, 9), 20 * 120 + 100, tol, other, c_roofWaveFull);
    RoofWavefront(small, 40, tol, other);
    EXPECT_EQ(other.steps, 40);

    RoofWaveSkeleton again;
    RoofWavefront(small, 20 * 300 + 100, tol, again);
    EXPECT_EQ(again.steps, first.steps);
    ASSERT_EQ(again.nodes.size(), first.nodes.size());
    for (size_t k = 0; k < first.nodes.size(); ++k) {
        EXPECT_EQ(again.nodes[k].pos, first.nodes[k].pos) << "node " << k;
        EXPECT_EQ(again.nodes[k].time, first.nodes[k].time) << "node " << k;
    }
    EXPECT_EQ(again.faceSegs, first.faceSegs);
    int closed = 0;
    std::vector<int> chain;
    for (int j = 0; j < 300; ++j) closed += again.FaceChain(j, chain);
    EXPECT_EQ(closed, 300);
}
