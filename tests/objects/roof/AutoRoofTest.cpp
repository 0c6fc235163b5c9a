// The automatic roof over footprints, checked against independent oracles: closed surfaces,
// faces rising at their slope from their eaves, heights of the skeleton against the distance to
// the outline (Euclidean to the edge lines for convex footprints, L-infinity for orthogonal
// ones), and the roof faces covering the footprint once.

#include "RoofKit.h"

#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <numbers>
#include <string>

using namespace roofkit;

namespace {

constexpr double kQuarterPi = std::numbers::pi / 4.0;

// Convex: Euclidean distance to the nearest edge line; Ortho: L-infinity distance to the
// outline; None: no height oracle (the other checks still run).
enum class Oracle { Convex, Ortho, None };

double Depth(Oracle o, Loop const& l, V2 p) {
    return o == Oracle::Convex ? ConvexDepth(l, p) : OrthoDepth(l, p);
}

// A star of n spikes about the origin with radii drawn between r0 and r1: neither convex nor
// right-angled, with reflex corners that split the wavefront anywhere.
Loop RandomStar(int n, double r0, double r1, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> radius(r0, r1);
    Loop l;
    for (int k = 0; k < n; ++k) {
        double const a = 2.0 * std::numbers::pi * k / n;
        double const r = radius(rng);
        l.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return l;
}

// Runs the roof over one footprint and checks it whole.
void BuildAndCheckRoof(Loop const& outline, Oracle oracle, double angle, int samples,
                       std::string const& label) {
    SCOPED_TRACE(label);
    RoofRun run;
    run.AddFootprint(outline);
    double const scale = ScaleOf(outline);
    run.Build(angle, 50 * static_cast<int>(outline.size()), scale / 10000.0);
    run.polys.FSurfToPolys();
    std::vector<Face> const faces = Faces(run);
    std::vector<Face> roofs;
    int bottoms = 0;
    for (Face const& f : faces) {
        if (FacesUp(f))
            roofs.push_back(f);
        else
            ++bottoms;
    }
    EXPECT_EQ(bottoms, 1);
    ASSERT_FALSE(roofs.empty());
    int bad = 0;
    EXPECT_TRUE(IsClosedSurface(faces, &bad)) << bad << " open edges";

    double const tanA = std::tan(angle);
    double const eps = 1e-7 * scale;
    double projected = 0.0;
    int wrongSlope = 0;
    int wrongHeight = 0;
    int noEave = 0;
    for (Face const& f : roofs) {
        // The face plane stands at the slope angle from the work plane.
        if (std::abs(std::acos(std::min(1.0, std::abs(f.normal.z))) - angle) > 1e-7) ++wrongSlope;
        // It rises from an eave: an edge of the face lies in the work plane.
        bool eave = false;
        for (size_t j = 0; j < f.pts.size(); ++j)
            if (std::abs(f.pts[j].z) < eps && std::abs(f.pts[(j + 1) % f.pts.size()].z) < eps)
                eave = true;
        if (!eave) ++noEave;
        // Every skeleton node stands at the oracle's height.
        for (V3 const& p : f.pts)
            if (oracle != Oracle::None &&
                std::abs(p.z - tanA * Depth(oracle, outline, {p.x, p.y})) > eps)
                ++wrongHeight;
        projected += std::abs(ProjectedArea(f));
    }
    EXPECT_EQ(wrongSlope, 0);
    EXPECT_EQ(noEave, 0);
    EXPECT_EQ(wrongHeight, 0);
    // The faces cover the footprint once: no gap, no overlap.
    EXPECT_NEAR(projected, std::abs(SignedArea(outline)), 1e-6 * scale * scale);

    // Points of the footprint: the roof above each is the oracle's height.
    std::mt19937 rng(7);
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (V2 const& p : outline) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    std::uniform_real_distribution<double> ux(x0, x1);
    std::uniform_real_distribution<double> uy(y0, y1);
    int tested = 0;
    int wrongSample = 0;
    for (int k = 0; k < 50 * samples && tested < samples; ++k) {
        V2 const p{ux(rng), uy(rng)};
        if (!InsideLoop(outline, p)) continue;
        ++tested;
        double const want = oracle != Oracle::None ? tanA * Depth(oracle, outline, p) : 0.0;
        bool found = false;
        for (Face const& f : roofs)
            if (InsideFace(f, p)) {
                found = true;
                if (oracle != Oracle::None && std::abs(PlaneHeight(f, p) - want) > 1e-6 * scale)
                    ++wrongSample;
            }
        if (!found) ++wrongSample;
    }
    EXPECT_EQ(wrongSample, 0) << "of " << tested;
}

struct FootprintCase {
    char const* name;
    Loop outline;
    Oracle oracle;
};

std::vector<FootprintCase> FootprintCases() {
    return {
        {"square", Rect(1, 1), Oracle::Ortho},
        {"rectangle", Rect(2, 1), Oracle::Ortho},
        {"long rectangle", Rect(7.5, 2), Oracle::Ortho},
        {"L", LShape(), Oracle::Ortho},
        {"T", TShape(), Oracle::Ortho},
        {"comb", Comb(4, 2.0, 1.0), Oracle::Ortho},
        {"comb, narrow gaps", Comb(5, 3.0, 0.5), Oracle::Ortho},
        {"octagon", RegularPolygon(8, 3.0), Oracle::Convex},
        {"50-gon", RegularPolygon(50, 10.0), Oracle::Convex},
        {"triangle", {{0, 0}, {5, 0}, {1, 3}}, Oracle::Convex},
        {"random orthogonal 12", RandomOrthogonal(12, 1), Oracle::Ortho},
        {"random orthogonal 20", RandomOrthogonal(20, 2), Oracle::Ortho},
        {"random orthogonal 40", RandomOrthogonal(40, 3), Oracle::Ortho},
        {"random orthogonal 60", RandomOrthogonal(60, 4), Oracle::Ortho},
    };
}

TEST(AutoRoof, FootprintsGiveClosedRoofsAtTheSkeletonHeights) {
    for (FootprintCase const& c : FootprintCases())
        BuildAndCheckRoof(c.outline, c.oracle, kQuarterPi, 40, c.name);
}

// The same roof whatever vertex the outline starts at, whichever way it runs, and at another
// slope: the cases for which the scan-order elimination converges to the skeleton.
TEST(AutoRoof, StartVertexDirectionAndSlopeDoNotChangeTheRoof) {
    struct Variant {
        char const* name;
        Loop outline;
        Oracle oracle;
        double angle;
    };
    auto shifted = [](Loop l) {
        std::rotate(l.begin(), l.begin() + 1, l.end());
        return l;
    };
    std::vector<Variant> const cases{
        {"rectangle shifted", shifted(Rect(2, 1)), Oracle::Ortho, kQuarterPi},
        {"rectangle clockwise", Reversed(Rect(2, 1)), Oracle::Ortho, kQuarterPi},
        {"rectangle at 0.5 rad", Rect(2, 1), Oracle::Ortho, 0.5},
        {"L shifted", shifted(LShape()), Oracle::Ortho, kQuarterPi},
        {"L clockwise", Reversed(LShape()), Oracle::Ortho, kQuarterPi},
        {"L at 0.5 rad", LShape(), Oracle::Ortho, 0.5},
        {"T shifted", shifted(TShape()), Oracle::Ortho, kQuarterPi},
        {"T clockwise", Reversed(TShape()), Oracle::Ortho, kQuarterPi},
        {"T at 1.1 rad", TShape(), Oracle::Ortho, 1.1},
        {"comb clockwise", Reversed(Comb(4, 2.0, 1.0)), Oracle::Ortho, kQuarterPi},
        {"comb at 0.5 rad", Comb(4, 2.0, 1.0), Oracle::Ortho, 0.5},
        {"octagon shifted", shifted(RegularPolygon(8, 3.0)), Oracle::Convex, kQuarterPi},
        {"octagon clockwise", Reversed(RegularPolygon(8, 3.0)), Oracle::Convex, kQuarterPi},
        {"50-gon at 0.3 rad", RegularPolygon(50, 10.0), Oracle::Convex, 0.3},
        {"random orthogonal 40 shifted", shifted(RandomOrthogonal(40, 3)), Oracle::Ortho,
         kQuarterPi},
        // Coplanar eave faces linked at several points, one link replacing another.
        {"comb shifted", shifted(Comb(4, 2.0, 1.0)), Oracle::Ortho, kQuarterPi},
        {"narrow comb clockwise", Reversed(Comb(5, 3.0, 0.5)), Oracle::Ortho, kQuarterPi},
        {"random orthogonal 40 at 0.5 rad", RandomOrthogonal(40, 3), Oracle::Ortho, 0.5},
        {"random orthogonal 60 clockwise", Reversed(RandomOrthogonal(60, 4)), Oracle::Ortho,
         kQuarterPi},
    };
    for (Variant const& c : cases) BuildAndCheckRoof(c.outline, c.oracle, c.angle, 10, c.name);
}

// Footprints of up to 2 000 corners: random right-angled outlines of many sizes and seeds,
// a comb of 500 teeth, and stars whose reflex corners split the wavefront at any angle.
TEST(AutoRoof, LargeFootprintsReachTheSkeleton) {
    struct Big {
        int corners;
        unsigned seed;
    };
    for (Big const b : {Big{150, 5}, Big{452, 9}, Big{1000, 1000}, Big{2000, 2000}}) {
        Loop const l = RandomOrthogonal(b.corners, b.seed);
        BuildAndCheckRoof(l, Oracle::Ortho, kQuarterPi, 20,
                          "random orthogonal " + std::to_string(l.size()));
    }
    for (unsigned seed = 10; seed < 30; ++seed) {
        Loop const l = RandomOrthogonal(20 + static_cast<int>(seed * 37) % 400, seed);
        BuildAndCheckRoof(l, Oracle::Ortho, 0.6, 5,
                          "seed " + std::to_string(seed) + ", " + std::to_string(l.size()));
    }
    Loop const comb = Comb(500, 3.0, 0.5);
    ASSERT_EQ(comb.size(), 2000u);
    BuildAndCheckRoof(comb, Oracle::Ortho, kQuarterPi, 20, "comb of 2000 corners");
    for (unsigned seed = 1; seed < 30; ++seed)
        BuildAndCheckRoof(RandomStar(5 + static_cast<int>(seed) * 3, 2.0, 10.0, seed), Oracle::None,
                          0.6, 20, "star " + std::to_string(seed));
}

// Right-angled footprints turned by an angle and moved: the heights are those of the L-infinity
// distance in the footprint's own axes. And the same footprints with every corner moved by up
// to 1e-6, so that events that met exactly now nearly meet: the roof stays closed, its faces
// at their slope, covering the footprint once.
TEST(AutoRoof, TurnedAndShakenFootprintsStayRoofs) {
    for (unsigned seed = 1; seed < 25; ++seed) {
        SCOPED_TRACE(seed);
        Loop const axes = RandomOrthogonal(30 + static_cast<int>(seed) * 7, seed);
        double const a = 0.1 + 0.07 * seed;
        double const c = std::cos(a);
        double const s = std::sin(a);
        V2 const shift{3.3, -1.7};
        Loop turned;
        for (V2 const& p : axes) turned.push_back(V2{c * p.x - s * p.y, s * p.x + c * p.y} + shift);
        RoofRun run;
        run.AddFootprint(turned);
        run.Build(kQuarterPi, 100000, ScaleOf(turned) / 10000.0);
        run.polys.FSurfToPolys();
        std::vector<Face> const faces = Faces(run);
        EXPECT_TRUE(IsClosedSurface(faces));
        int wrong = 0;
        for (Face const& f : faces)
            for (V3 const& p : f.pts) {
                V2 const d = V2{p.x, p.y} - shift;
                V2 const q{c * d.x + s * d.y, -s * d.x + c * d.y};
                if (std::abs(p.z - OrthoDepth(axes, q)) > 1e-7) ++wrong;
            }
        EXPECT_EQ(wrong, 0);

        Loop shaken = axes;
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> jitter(-1e-6, 1e-6);
        for (V2& p : shaken) p = V2{p.x + jitter(rng), p.y + jitter(rng)};
        RoofRun shook;
        shook.AddFootprint(shaken);
        shook.Build(kQuarterPi, 100000, ScaleOf(shaken) / 10000.0);
        shook.polys.FSurfToPolys();
        std::vector<Face> const shakenFaces = Faces(shook);
        EXPECT_TRUE(IsClosedSurface(shakenFaces));
        // Faces no larger than the shake (where events nearly met) have normals only as good
        // as their size allows; the slope is checked to 1e-4 rad.
        double covered = 0.0;
        int tilted = 0;
        for (Face const& f : shakenFaces) {
            if (!FacesUp(f)) continue;
            covered += std::abs(ProjectedArea(f));
            if (std::abs(std::acos(std::min(1.0, std::abs(f.normal.z))) - kQuarterPi) > 1e-4)
                ++tilted;
        }
        EXPECT_EQ(tilted, 0);
        EXPECT_NEAR(covered, std::abs(SignedArea(shaken)), 1e-6 * ScaleOf(shaken));
    }
}

// The iteration limit ends the wavefront early: the faces that closed are written, each still
// rising at its slope from its eave, and a limit above the event count builds the whole roof.
TEST(AutoRoof, IterationLimitEndsTheBuildEarly) {
    Loop const outline = RandomOrthogonal(100, 4);
    double const tol = ScaleOf(outline) / 10000.0;
    RoofRun full;
    full.AddFootprint(outline);
    full.Build(kQuarterPi, 100000, tol);
    full.polys.FSurfToPolys();
    int const events = full.steps;
    EXPECT_EQ(static_cast<int>(Faces(full).size()), static_cast<int>(outline.size()) + 1);

    RoofRun run;
    run.AddFootprint(outline);
    run.Build(kQuarterPi, events / 2, tol);
    EXPECT_EQ(run.steps, events / 2);
    run.polys.FSurfToPolys();
    int roofs = 0;
    int bottoms = 0;
    for (Face const& f : Faces(run)) {
        if (!FacesUp(f)) {
            ++bottoms;
            continue;
        }
        ++roofs;
        EXPECT_NEAR(std::acos(std::min(1.0, std::abs(f.normal.z))), kQuarterPi, 1e-7);
        for (V3 const& p : f.pts) EXPECT_NEAR(p.z, OrthoDepth(outline, {p.x, p.y}), 1e-7);
    }
    EXPECT_EQ(bottoms, 1);
    EXPECT_GT(roofs, 0);
    EXPECT_LT(roofs, static_cast<int>(outline.size()));
}

} // namespace
