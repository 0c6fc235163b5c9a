// Cap hole through the tool's build: flat, bent and saddle-shaped holes of 3 to 500 edges, the
// planar joins, the maximum angle, and closed meshes.

#include "LegacyFixture.h"

#include "mesh/legacy/CapHole.h"
#include "mesh/legacy/HoleLoops.h"

#include <algorithm>
#include <functional>
#include <numbers>
#include <string>

namespace {

// Turns degrees into radians, the unit of the tool's angle options: 10 * c_deg is about 0.1745.
constexpr double c_deg = std::numbers::pi / 180;

// A tube of n segments around the z axis, radius 1, closed at the bottom (z = 0) and open at
// the top, whose rim height is top(theta).
void Tube(MeshBuilder& b, int n, std::function<double(double)> const& top) {
    // Offset of the tube's first point, so the indices also hold when the builder already has
    // points. The bottom ring takes o to o + n - 1 and the rim o + n to o + 2n - 1.
    int const o = int(b.pts.size());
    for (int i = 0; i < n; ++i) {
        double const t = 2 * std::numbers::pi * i / n;
        b.Point({std::cos(t), std::sin(t), 0});
    }
    for (int i = 0; i < n; ++i) {
        double const t = 2 * std::numbers::pi * i / n;
        b.Point({std::cos(t), std::sin(t), top(t)});
    }
    for (int i = 0; i < n; ++i) {
        int const j = (i + 1) % n;
        // Counter-clockwise seen from outside. The modulo closes the ring: for n = 3 and o = 0 the
        // last wall is 2, 0, 3, 5.
        b.Face({o + i, o + j, o + n + j, o + n + i});
    }
    std::vector<int> bottom;
    // Runs backwards so that the bottom faces down and crosses each shared edge against the
    // direction of the wall. In all the tube has n walls and one bottom, n + 1 faces.
    for (int i = n - 1; i >= 0; --i) bottom.push_back(o + i);
    b.Face(bottom);
}

// One cap-hole build in its own edit, committed.
struct CapRun {
    st_CAPHOLETOOLDATA tool{};
    std::vector<std::string> messages;
    int found = 0;
    // The reset fills in the tool's defaults, so a test changes tool.opt after construction and
    // before Build. The destructor ends the tool even when a failed ASSERT leaves the test early.
    CapRun() { resetCapHoleTool(&tool); }
    ~CapRun() { CapHoleEnd(&tool); }
    int Build(SimMesh& m) {
        SimEdit e(m);
        LwLegacyMeshEdit bridge(e.Op());
        found = CapHoleBuild(&tool, &bridge);
        // Copied into strings of its own, so the tests read the messages without going back to the
        // tool's array.
        messages.assign(tool.messages, tool.messages + tool.messageCount);
        e.Commit();
        // The edit and the bridge are locals that end with this function, so the global is cleared
        // and cannot lead later code to them.
        editm = nullptr;
        return found;
    }
};

// Area of a regular n-gon in the unit circle, which is the tube's real cross-section: 2 for n = 4
// and about 2.598 for n = 6, not pi.
double PolygonArea(int n) {
    return 0.5 * n * std::sin(2 * std::numbers::pi / n);
}

TEST(CapHole, ClosedMeshSaysNoMoreHoles) {
    SimMesh m;
    MeshBuilder b(m);
    Box(b, {1, 2, 3});
    CapRun r;
    EXPECT_EQ(r.Build(m), 0);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], "No more holes!");
    EXPECT_EQ(LiveCount(m), 6);
}

TEST(CapHole, CappedBoxIsClosedWithTheBoxVolume) {
    for (int open = 0; open < 6; ++open) {
        SimMesh m;
        MeshBuilder b(m);
        Box(b, {2, 3, 5}, {open});
        CapRun r;
        ASSERT_EQ(r.Build(m), 1) << open;
        EXPECT_EQ(LiveCount(m), 6) << "a flat square hole is one polygon";
        EXPECT_TRUE(IsClosedConsistently(m)) << open;
        EXPECT_NEAR(Volume(m), 30.0, 1e-9) << open;
        // A new tool with no memory of the first run, so finding nothing depends on the mesh
        // alone.
        CapRun again;
        EXPECT_EQ(again.Build(m), 0);
        EXPECT_EQ(again.messages.back(), "No more holes!");
    }
}

struct Shape {
    char const* name;
    std::function<double(double)> top;
    // They also bound the volume: a capped tube must hold more than area * lo and less than area *
    // hi, unless the two are equal and the volume is exact.
    double lo, hi; // bounds of the rim height
};

std::vector<Shape> Shapes() {
    return {
        {"flat", [](double) { return 1.0; }, 1.0, 1.0},
        {"bent", [](double t) { return 1.0 + 0.4 * std::cos(t) * std::cos(t); }, 1.0, 1.4},
        {"saddle", [](double t) { return 1.0 + 0.3 * std::cos(2 * t); }, 0.7, 1.3},
    };
}

TEST(CapHole, ClosesFlatBentAndSaddleHolesOf3To500Edges) {
    // Type 0 leaves the cap as triangles and type 1 joins them where they are flat enough. A flat
    // rim gives one polygon with either type.
    for (int type : {0, 1})
        for (auto const& s : Shapes())
            for (int n : {3, 4, 6, 17, 64, 500}) {
                if (type == 1 && n > 64) continue; // the joins are checked on the smaller holes
                SimMesh m;
                MeshBuilder b(m);
                Tube(b, n, s.top);
                int const before = LiveCount(m);
                CapRun r;
                r.tool.opt.polygonsType = type;
                ASSERT_EQ(r.Build(m), 1) << s.name << " " << n;
                std::string const what = std::string(s.name) + " n=" + std::to_string(n) +
                                         " type " + std::to_string(type);
                EXPECT_TRUE(IsClosedConsistently(m)) << what;
                double const area = PolygonArea(n);
                double const v = Volume(m);
                if (s.lo == s.hi) {
                    EXPECT_NEAR(v, area * s.lo, 1e-9) << what;
                    EXPECT_EQ(LiveCount(m), before + 1) << what;
                } else {
                    EXPECT_GT(v, area * s.lo) << what;
                    EXPECT_LT(v, area * s.hi) << what;
                    if (type == 0) {
                        // Filling a rim of n points without adding any takes n - 2 triangles: 1
                        // for n = 3 and 498 for n = 500.
                        EXPECT_EQ(LiveCount(m), before + n - 2) << what << ": a triangulation";
                    } else {
                        // Joining can only lower the number of faces, so the triangle count is the
                        // upper limit here.
                        EXPECT_LE(LiveCount(m), before + n - 2) << what;
                    }
                }
                CapRun again;
                EXPECT_EQ(again.Build(m), 0) << what;
            }
}

TEST(CapHole, PlanarJoinsTrianglesWithinTheTolerance) {
    // A hexagonal rim at z = 1 with one point raised by 0.2: not planar within 10 degrees, but
    // neighbouring triangles of its cap lie within 10 degrees of each other and join.
    auto const rim = [](double t) { return t < 1e-9 ? 1.2 : 1.0; };
    SimMesh tm, pm;
    MeshBuilder tb(tm), pb(pm);
    Tube(tb, 6, rim);
    Tube(pb, 6, rim);
    CapRun tr, pr;
    tr.tool.opt.polygonsType = 0;
    pr.tool.opt.polygonsType = 1;
    tr.tool.opt.maxNonPlanarity = pr.tool.opt.maxNonPlanarity = 10 * c_deg;
    tr.Build(tm);
    pr.Build(pm);
    // Six walls and the bottom make 7, and the hexagonal rim takes 6 - 2 = 4 triangles.
    EXPECT_EQ(LiveCount(tm), 7 + 4);
    EXPECT_LT(LiveCount(pm), LiveCount(tm));
    EXPECT_TRUE(IsClosedConsistently(tm));
    EXPECT_TRUE(IsClosedConsistently(pm));
    // Joined polygons are nearly flat: the enclosed volume stays close, and within the rim's
    // bounds.
    EXPECT_NEAR(Volume(tm), Volume(pm), 0.02 * Volume(tm));
    EXPECT_GT(Volume(pm), PolygonArea(6) * 1.0);
    EXPECT_LT(Volume(pm), PolygonArea(6) * 1.2);
    bool joined = false;
    // Looks for a cap face of four or five points. The size limit leaves out the hexagonal bottom,
    // and the height test leaves out the walls, whose first point lies at z = 0, while cap points
    // lie at 1 or above.
    for (auto const& f : LiveFaces(pm)) joined |= f.size() >= 4 && f.size() < 6 && f[0][2] > 0.5;
    EXPECT_TRUE(joined);
}

TEST(CapHole, MaximumAngleBelowTheFoldLeavesTheHoleOpen) {
    SimMesh m;
    MeshBuilder b(m);
    Tube(b, 8, [](double t) { return 1.0 + 0.3 * std::cos(2 * t); });
    CapRun r;
    r.tool.opt.maxAngle = 10 * c_deg; // the walls stand at about 90 degrees to any cap
    r.Build(m);
    // Eight walls and the bottom: no cap face was added.
    EXPECT_EQ(LiveCount(m), 9);
    EXPECT_FALSE(IsClosedConsistently(m));
}

TEST(CapHole, CapHoleOffWritesNothingAndAutoSurfaceTakesTheNeighbours) {
    {
        SimMesh m;
        MeshBuilder b(m);
        Box(b, {1, 1, 1}, {1});
        CapRun r;
        r.tool.opt.capHole = 0;
        r.Build(m);
        EXPECT_EQ(LiveCount(m), 5);
    }
    for (int autoSurface : {1, 0}) {
        SimMesh mm;
        MeshBuilder bb(mm);
        Box(bb, {1, 1, 1}, {1});
        // All five faces get the surface, so whichever neighbours the cap takes its surface from,
        // the answer is Brick. That makes 6 with the option on and 5 with it off.
        for (HostPolygonId p : bb.pols)
            mm.SetSurface(*mm.LivePolygon(p), mm.SurfaceIndex(0, "Brick", true));
        CapRun r;
        r.tool.opt.autoSurface = autoSurface;
        r.Build(mm);
        int bricks = 0;
        mm.ForEachPolygon(
            [&](SimPolygon const& p) { bricks += std::string(mm.SurfaceName(p)) == "Brick"; });
        EXPECT_EQ(bricks, autoSurface ? 6 : 5) << autoSurface;
    }
}

TEST(CapHole, OtherSettingsStillCloseASaddle) {
    struct Case {
        char const* name;
        int n;
        // A plain function pointer is enough because the lambdas below capture nothing. It runs
        // after the tool's reset, so its setting stays in force for the build.
        void (*set)(st_CAPHOLEOPT&);
    };
    std::vector<Case> const cases = {
        {"preferred angle MAX", 24, [](st_CAPHOLEOPT& o) { o.preferredAngle = 1; }},
        // The first complete result is written even when the time is up at once.
        {"no time", 40, [](st_CAPHOLEOPT& o) { o.timeLimit = 0; }},
    };
    for (auto const& c : cases) {
        SimMesh m;
        MeshBuilder b(m);
        Tube(b, c.n, [](double t) { return 1.0 + 0.3 * std::cos(2 * t); });
        CapRun r;
        r.tool.opt.polygonsType = 0;
        c.set(r.tool.opt);
        ASSERT_EQ(r.Build(m), 1) << c.name;
        EXPECT_TRUE(IsClosedConsistently(m)) << c.name;
        // The tube has n + 1 faces and the cap n - 2 triangles: 25 + 22 = 47 for n = 24 and 41 +
        // 38 = 79 for n = 40.
        EXPECT_EQ(LiveCount(m), c.n + 1 + c.n - 2) << c.name;
    }
}

} // namespace
