// The automatic roof round courtyards (footprints with holes): every edge of the outline and of
// each hole rises into the footprint, the bottom keeps the holes, and the shell is closed with
// the volume under the heights the skeleton gives. The orthogonal footprints here have an
// independent oracle (RoofKit.h): the roof over a point stands tan(angle) times its L-infinity
// distance to the nearest edge of any loop. Each case also runs turned, moved and started at
// another corner of every loop; the grid search of the wavefront gives the full search's
// skeleton with holes too.

#include "RoofKit.h"

#include "objects/roof/AutoRoofWavefront.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

using namespace roofkit;

namespace {

constexpr double kYardPi4 = std::numbers::pi / 4.0;

// A rectangle as a hole: clockwise.
Loop Yard(double x0, double y0, double x1, double y1) {
    return Reversed({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

struct YardCase {
    std::string name;
    Loop outline;            // anticlockwise
    std::vector<Loop> yards; // clockwise
    double volume = -1.0;    // at 45 degrees, when worked out by hand; else the oracle's
    double top = -1.0;       // the highest point at 45 degrees, when worked out by hand
};

std::vector<YardCase> YardCases() {
    std::vector<YardCase> c;
    // The ring between the squares 10 and 4 at height h is the ring between 10 - 2h and 4 + 2h
    // up to the ridge at h = 1.5: the integral of (10 - 2h)^2 - (4 + 2h)^2 = 84 - 56 h.
    c.push_back({"square courtyard", Rect(10, 10), {Yard(3, 3, 7, 7)}, 84 * 1.5 - 28 * 2.25, 1.5});
    c.push_back({"off-centre courtyard", Rect(10, 10), {Yard(2, 5, 5, 7)}, -1, 2.5});
    c.push_back({"rectangular courtyard", Rect(12, 8), {Yard(3, 3, 9, 5)}, -1, 1.5});
    c.push_back({"two courtyards", Rect(12, 6), {Yard(2, 2, 4, 4), Yard(7, 2, 10, 4)}, -1, 1.5});
    c.push_back({"L with a courtyard",
                 {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},
                 {Yard(1, 1, 3, 3)},
                 -1,
                 -1});
    // Half a unit from the left edge: that strip closes first, the courtyard's corners reach
    // the outline's wavefront and join the two cycles, and the rest splits later.
    c.push_back({"courtyard near the edge", Rect(10, 10), {Yard(0.5, 2, 3, 8)}, -1, -1});
    c.push_back({"L-shaped courtyard",
                 Rect(10, 10),
                 {Reversed({{2, 2}, {8, 2}, {8, 4}, {4, 4}, {4, 8}, {2, 8}})},
                 -1,
                 -1});
    // A courtyard like a C round a block of the inside joined to the rest by a neck one unit
    // wide: the neck closes first and cuts the courtyard's cycle into the courtyard and an
    // island round the block.
    c.push_back({"C-shaped courtyard round a block",
                 Rect(14, 14),
                 {Reversed({{2, 2},
                            {12, 2},
                            {12, 6.5},
                            {10, 6.5},
                            {10, 4},
                            {5, 4},
                            {5, 10},
                            {10, 10},
                            {10, 7.5},
                            {12, 7.5},
                            {12, 12},
                            {2, 12}})},
                 -1,
                 -1});
    return c;
}

std::vector<Placing> const c_yardPlacings{
    {},
    {0.7, {123.0, -45.0}, 1},
    {std::numbers::pi / 2, {-3.0, 8.0}, 2},
    {2.5, {0.25, 1000.0}, 3},
};

// The oracle: the L-infinity distance to the nearest edge of any loop, in the case's frame.
double YardDepth(YardCase const& c, V2 p) {
    double d = OrthoDepth(c.outline, p);
    for (Loop const& y : c.yards) d = std::min(d, OrthoDepth(y, p));
    return d;
}

bool InsideFootprint(YardCase const& c, V2 p) {
    if (!InsideLoop(c.outline, p)) return false;
    for (Loop const& y : c.yards)
        if (InsideLoop(y, p)) return false;
    return true;
}

// The volume under the oracle's roof by the midpoint rule on a fine grid.
double OracleVolume(YardCase const& c, int cells) {
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (V2 const& p : c.outline) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    double const hx = (x1 - x0) / cells, hy = (y1 - y0) / cells;
    double v = 0.0;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            V2 const p{x0 + (i + 0.5) * hx, y0 + (j + 0.5) * hy};
            if (InsideFootprint(c, p)) v += YardDepth(c, p);
        }
    return v * hx * hy;
}

double FootprintArea(YardCase const& c) {
    double a = SignedArea(c.outline);
    for (Loop const& y : c.yards) a += SignedArea(y); // clockwise: negative
    return a;
}

} // namespace

TEST(AutoRoofCourtyard, TheRoofGoesRoundEveryCourtyardClosedAtTheOraclesHeights) {
    for (YardCase const& c : YardCases()) {
        double const oracle = c.volume >= 0.0 ? c.volume : OracleVolume(c, 600);
        for (size_t pi = 0; pi < c_yardPlacings.size(); ++pi) {
            Placing const& at = c_yardPlacings[pi];
            SCOPED_TRACE(c.name + ", placing " + std::to_string(pi));
            RoofRun run;
            std::vector<Loop> yards;
            for (Loop const& y : c.yards) yards.push_back(at.Put(y));
            run.AddFootprint(at.Put(c.outline), yards);
            run.Build(kYardPi4, 100000, 1e-6);
            run.polys.FSurfToPolys();
            std::vector<Face> const faces = Faces(run);
            std::vector<Face> roofs, bottoms;
            for (Face const& f : faces) (FacesUp(f) ? roofs : bottoms).push_back(f);
            // One face per edge of every loop (none of these has coplanar neighbours).
            size_t edges = c.outline.size();
            for (Loop const& y : c.yards) edges += y.size();
            EXPECT_EQ(roofs.size(), edges);
            // The bottom keeps the courtyards, facing down.
            ASSERT_EQ(bottoms.size(), 1u);
            EXPECT_NEAR(std::fabs(ProjectedArea(bottoms[0])), FootprintArea(c), 1e-9);
            double roofArea = 0.0;
            double top = 0.0;
            for (Face const& f : roofs) {
                roofArea += std::fabs(ProjectedArea(f));
                // Every face rises at the slope, every corner stands at the oracle's height.
                EXPECT_NEAR(std::acos(std::fabs(f.normal.z)), kYardPi4, 1e-9);
                for (V3 const& p : f.pts) {
                    top = std::max(top, p.z);
                    EXPECT_NEAR(p.z, YardDepth(c, at.From({p.x, p.y})), 1e-9);
                }
            }
            EXPECT_NEAR(roofArea, FootprintArea(c), 1e-9);
            if (c.top >= 0.0) {
                EXPECT_NEAR(top, c.top, 1e-9);
            }
            // Closed, every edge used once each way, and the volume the oracle gives.
            int bad = 0;
            EXPECT_TRUE(IsClosedSurface(faces, &bad)) << bad << " edges";
            double const v = EnclosedVolume(faces);
            EXPECT_NEAR(std::fabs(v), oracle, c.volume >= 0.0 ? 1e-6 : 2e-3 * oracle);
        }
    }
}

TEST(AutoRoofCourtyard, AllFacesFaceOutwardsOfTheEnclosedVolume) {
    // The volume's sign is the same as that of a roof without courtyards: the courtyard's faces
    // turn the same way out of the solid as the outline's.
    RoofRun plain;
    plain.AddFootprint(Rect(10, 10));
    plain.Build(kYardPi4, 10000, 1e-6);
    plain.polys.FSurfToPolys();
    RoofRun yard;
    yard.AddFootprint(Rect(10, 10), {Yard(3, 3, 7, 7)});
    yard.Build(kYardPi4, 10000, 1e-6);
    yard.polys.FSurfToPolys();
    double const a = EnclosedVolume(Faces(plain));
    double const b = EnclosedVolume(Faces(yard));
    EXPECT_NEAR(std::fabs(a), 1000.0 / 6.0, 1e-9);
    EXPECT_NEAR(std::fabs(b), 63.0, 1e-9);
    EXPECT_GT(a * b, 0.0);
}

TEST(AutoRoofCourtyard, ACourtyardRoofThatDoesNotCloseIsLeftOutWhole) {
    // Too few events for the ring: neither the roof nor the bottom of that footprint is kept,
    // and it is counted; a footprint without holes beside it keeps what closed.
    RoofRun run;
    run.AddFootprint(Rect(10, 10), {Yard(3, 3, 7, 7)});
    Loop far = Rect(2, 1);
    for (V2& p : far) p.x += 20.0;
    run.AddFootprint(far);
    int refused = 0;
    run.steps = AllocAutoRoofPolys(run.polys, kYardPi4, 3, 1e-6, run.cs, &refused);
    EXPECT_EQ(refused, 1);
    run.polys.FSurfToPolys();
    for (Face const& f : Faces(run))
        for (V3 const& p : f.pts) EXPECT_GE(p.x, 20.0 - 1e-9);
    // Courtyards no roof can go round (crossing the outline, outside it, of no area) are
    // refused alike: nothing is written for them.
    struct Bad {
        char const* name;
        Loop yard;
    } const bads[] = {
        {"crossing the outline", Yard(8, 3, 12, 7)},
        {"outside the outline", Yard(12, 3, 14, 7)},
        {"of no area", Reversed({{3, 3}, {5, 3}, {4, 3}})},
    };
    for (Bad const& b : bads) {
        SCOPED_TRACE(b.name);
        RoofRun bad;
        bad.AddFootprint(Rect(10, 10), {b.yard});
        int left = 0;
        AllocAutoRoofPolys(bad.polys, kYardPi4, 10000, 1e-6, bad.cs, &left);
        EXPECT_EQ(left, 1);
        EXPECT_EQ(bad.polys.m_pols.Length() + bad.polys.m_surfs.Length(), 0);
    }
}

namespace {

// A jittered polygon round the origin with jittered holes on a ring inside it.
struct WaveYards {
    std::string name;
    std::vector<V2> corners;
    std::vector<int> ends;
};

WaveYards JitteredWithYards(int n, int holes, int holeCorners, unsigned seed) {
    WaveYards w;
    w.name = std::to_string(n) + " corners, " + std::to_string(holes) + " holes";
    w.corners = JitteredPolygon(n, 10.0, 0.05, seed);
    w.ends.push_back(n);
    for (int h = 0; h < holes; ++h) {
        double const a = 2.0 * M_PI * h / holes;
        V2 const at{5.5 * std::cos(a), 5.5 * std::sin(a)};
        Loop hole = Reversed(JitteredPolygon(holeCorners, 1.6, 0.3, seed * 31 + h));
        for (V2 const& p : hole) w.corners.push_back({p.x + at.x, p.y + at.y});
        w.ends.push_back(static_cast<int>(w.corners.size()));
    }
    return w;
}

} // namespace

TEST(AutoRoofCourtyard, GridSearchGivesTheFullSearchsSkeletonWithHoles) {
    std::vector<WaveYards> cases;
    for (unsigned seed = 1; seed <= 4; ++seed)
        cases.push_back(JitteredWithYards(60 * int(seed), int(seed) + 1, 9 + 4 * int(seed), seed));
    for (WaveYards const& c : cases) {
        SCOPED_TRACE(c.name);
        int const n = static_cast<int>(c.corners.size());
        double const tol = 20.0 / 10000.0;
        RoofWaveSkeleton grid, full;
        RoofWavefront(c.corners, c.ends, 20 * n + 100, tol, grid, c_roofWaveGrid);
        RoofWavefront(c.corners, c.ends, 20 * n + 100, tol, full, c_roofWaveFull);
        EXPECT_EQ(grid.steps, full.steps);
        ASSERT_EQ(grid.nodes.size(), full.nodes.size());
        int moved = 0;
        for (size_t k = 0; k < full.nodes.size(); ++k) {
            RoofWaveNode const& a = grid.nodes[k];
            RoofWaveNode const& b = full.nodes[k];
            moved += std::fabs(a.pos.x - b.pos.x) > 1e-10 || std::fabs(a.pos.y - b.pos.y) > 1e-10 ||
                     std::fabs(a.time - b.time) > 1e-10;
        }
        EXPECT_EQ(moved, 0);
        int closed = 0;
        for (int j = 0; j < n; ++j) {
            EXPECT_EQ(grid.faceSegs[j], full.faceSegs[j]) << "face " << j;
            std::vector<int> chain;
            closed += full.FaceChain(j, chain);
        }
        EXPECT_EQ(closed, n);
        // No node stands higher than the largest circle inside the outline allows.
        for (RoofWaveNode const& q : full.nodes) EXPECT_LT(q.time, 10.5);
    }
}

TEST(AutoRoofCourtyard, JitteredFootprintsWithCourtyardsGiveClosedRoofs) {
    for (unsigned seed = 1; seed <= 4; ++seed) {
        WaveYards const w =
            JitteredWithYards(40 * int(seed), int(seed), 8 + 3 * int(seed), seed + 50);
        SCOPED_TRACE(w.name);
        RoofRun run;
        std::vector<Loop> loops;
        for (size_t k = 0, from = 0; k < w.ends.size(); from = size_t(w.ends[k]), ++k)
            loops.push_back(Loop(w.corners.begin() + long(from), w.corners.begin() + w.ends[k]));
        run.AddFootprint(loops[0], std::vector<Loop>(loops.begin() + 1, loops.end()));
        int refused = 0;
        AllocAutoRoofPolys(run.polys, kYardPi4, 100000, 1e-6, run.cs, &refused);
        EXPECT_EQ(refused, 0);
        run.polys.FSurfToPolys();
        std::vector<Face> const faces = Faces(run);
        EXPECT_TRUE(IsClosedSurface(faces));
        // Positive, and below the footprint's area times the radius of the outline.
        double area = SignedArea(loops[0]);
        for (size_t k = 1; k < loops.size(); ++k) area += SignedArea(loops[k]);
        EXPECT_GT(std::fabs(EnclosedVolume(faces)), 0.0);
        EXPECT_LT(std::fabs(EnclosedVolume(faces)), area * 10.5);
    }
}

namespace {

// A random orthogonal footprint (seeded) with up to four rectangular courtyards on its grid, or
// half a unit off it, each at least gap from the outline and from the others: courtyards one
// unit from the walls all round, whose strips close at one time, are common among them.
YardCase RandomYards(unsigned seed) {
    YardCase c;
    c.name = "random orthogonal, seed " + std::to_string(seed);
    c.outline = RandomOrthogonal(20 + int(seed % 40), seed);
    std::mt19937 rng(seed * 7 + 1);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (V2 const& p : c.outline) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    bool const offGrid = seed % 3 == 0;
    double const gap = offGrid ? 0.5 : 1.0;
    std::uniform_int_distribution<int> ux{int(x0), int(x1)}, uy{int(y0), int(y1)}, side{1, 3};
    std::vector<std::array<double, 4>> rects;
    for (int tries = 0; tries < 200 && rects.size() < 4; ++tries) {
        double const a = ux(rng) + (offGrid ? 0.5 : 0.0), b = uy(rng) + (offGrid ? 0.5 : 0.0);
        std::array<double, 4> const r{a, b, a + side(rng), b + side(rng)};
        bool ok = true;
        for (double x = r[0]; x <= r[2] && ok; x += 0.5)
            for (double y = r[1]; y <= r[3] && ok; y += 0.5)
                ok = InsideLoop(c.outline, {x, y}) && OrthoDepth(c.outline, {x, y}) >= gap;
        for (auto const& o : rects)
            ok = ok && (r[0] >= o[2] + gap || o[0] >= r[2] + gap || r[1] >= o[3] + gap ||
                        o[1] >= r[3] + gap);
        if (!ok) continue;
        rects.push_back(r);
        c.yards.push_back(Yard(r[0], r[1], r[2], r[3]));
    }
    return c;
}

} // namespace

TEST(AutoRoofCourtyard, RandomOrthogonalFootprintsWithCourtyardsMatchTheOracle) {
    int built = 0;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        YardCase const c = RandomYards(seed);
        if (c.yards.empty()) continue;
        SCOPED_TRACE(c.name);
        RoofRun run;
        run.AddFootprint(c.outline, c.yards);
        int refused = 0;
        AllocAutoRoofPolys(run.polys, kYardPi4, 100000, 1e-6, run.cs, &refused);
        ASSERT_EQ(refused, 0);
        run.polys.FSurfToPolys();
        std::vector<Face> const faces = Faces(run);
        EXPECT_TRUE(IsClosedSurface(faces));
        double area = 0.0;
        for (Face const& f : faces) {
            if (FacesUp(f)) area += std::fabs(ProjectedArea(f));
            for (V3 const& p : f.pts) EXPECT_NEAR(p.z, YardDepth(c, {p.x, p.y}), 1e-9);
        }
        EXPECT_NEAR(area, FootprintArea(c), 1e-9);
        ++built;
    }
    EXPECT_GT(built, 150);
}
