// The clone-to-surface tool server driven end to end through the stand-in host: faces picked with
// a click in the top and the perspective view get the count of copies of the selected box, each
// standing on a picked face, seeded by the module's generator so that a seed gives the same
// scatter; a count per square unit; library shapes as instances that delete on collision;
// nothing before a pick; host code 3 drops the picks; rebuilds, cancel, a second edit; End
// leaves the work plane; and the panel.

#include "PlacedSceneKit.h"
#include "ServerHostKit.h"

#include "CloneToTestKit.h"
#include "ConvertTestKit.h"

#include "base/DynamicGrid.h"
#include "base/Rand.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/NSurf.h"
#include "objects/clone/SurfaceClone.h"
#include "servers/edit/CloneToSurfaceServer.h"

#include <algorithm>
#include <cmath>

namespace {

std::string SurActivate(char const* view) {
    return CloneToStart("CloneToSurface", view);
}

// The ground, 6 by 6 on the plane y = 0 from (4, 0, 0), unselected, and the selected cube. A
// face is picked by a click on its edge (in an axis view the snapping engine picks a face's
// edges, not its inside), here at (7, 0, 0); in the perspective view by a click inside it.
void SurScene(ServerHost& h) {
    h.AddMesh(c_xform_cube, c_xform_cube_faces);
    h.SelectAll();
    h.AddMesh({{4, 0, 0}, {4, 0, 6}, {10, 0, 6}, {10, 0, 0}}, {{0, 1, 2, 3}});
}

// The copies: after the source's six faces and the ground, six faces a copy.
std::vector<std::vector<SrvVec>> SurCopiesOnGround(ServerHost& h) {
    std::vector<std::vector<SrvVec>> out;
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    for (std::size_t k = 7; k + 6 <= faces.size(); k += 6) {
        std::vector<SrvVec> pts;
        for (std::size_t f = k; f < k + 6; ++f)
            pts.insert(pts.end(), faces[f].corners.begin(), faces[f].corners.end());
        out.push_back(pts);
    }
    return out;
}

} // namespace

TEST(CloneToSurfaceServer, APickedFaceInEachViewGetsTheCountOfCopiesStandingOnIt) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        SurScene(h);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        // Nothing before a face is picked.
        ASSERT_TRUE(h.Run(SurActivate(view.name) + "set \"Count\" 8\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        Rand::m_lcr_value = 5;
        // In the perspective view a click inside the face picks it.
        SrvVec const at = view.kind == SimViewKind::Top ? SrvVec{7, 0, 0} : SrvVec{7, 0, 3};
        ASSERT_TRUE(h.Run(ArchClicks(view.name, {at}) + "accept\n"));
        auto const copies = SurCopiesOnGround(h);
        ASSERT_EQ(copies.size(), 8u);
        for (auto const& c : copies) {
            ArchBox const b = ArchBounds(c);
            // An upright unit cube, its pivot (the middle of its base) on the ground.
            EXPECT_NEAR(b.lo[1], 0, 1e-9);
            EXPECT_NEAR(b.hi[1], 1, 1e-9);
            double const x = (b.lo[0] + b.hi[0]) / 2, z = (b.lo[2] + b.hi[2]) / 2;
            EXPECT_GE(x, 4 - 1e-9);
            EXPECT_LE(x, 10 + 1e-9);
            EXPECT_GE(z, 0 - 1e-9);
            EXPECT_LE(z, 6 + 1e-9);
        }
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_NEAR(std::fabs(ArchVolume(std::vector<SrvPolygon>(faces.begin() + 7, faces.end()))),
                    8, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

// A count typed with digits too many, by itself or per square unit, asks for more than a
// million copies: nothing is copied and the user is told once a run; the count lowered copies
// again in the same edit.
TEST(CloneToSurfaceServer, MoreThanAMillionCopiesCopyNothingAndSaySoOnce) {
    for (char const* mode : {"0", "1"}) {
        SCOPED_TRACE(mode);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        SurScene(h);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run(SurActivate("top") + "set \"Count Mode\" " + mode +
                          "\nset \"Count\" 2000000000\n" + ArchClicks("top", {{7, 0, 0}}) +
                          "set \"Count\" 2000000000\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
        ASSERT_TRUE(h.Run("set \"Count Mode\" 0\nset \"Count\" 8\naccept\n"));
        EXPECT_EQ(SurCopiesOnGround(h).size(), 8u);
        EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
    }
}

// Within the million copies, a count per square unit over the 36 of the ground can still ask for
// more than one build writes: 5000 a unit are 180 000 cubes of 8 points and 6 faces. Nothing is
// copied, the user is told once with the product's controls named, and 2 a unit then copies 72
// upright unit cubes onto the ground.
TEST(CloneToSurfaceServer, CopiesPastTheBuildBudgetCopyNothingAndSaySoOnce) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SurScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    std::string const told = "The product of \"Count\", the picked area and the size of the source "
                             "is too large";
    ASSERT_TRUE(h.Run(SurActivate("top") + "set \"Count Mode\" 1\nset \"Count\" 2\n" +
                      ArchClicks("top", {{7, 0, 0}}) + "set \"Count\" 5000\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, told.c_str()), 1);
    EXPECT_EQ(XformTold(h, c_xform_too_many), 0);
    ASSERT_TRUE(h.Run("set \"Count\" 2\naccept\n"));
    auto const copies = SurCopiesOnGround(h);
    ASSERT_EQ(copies.size(), 72u);
    for (auto const& c : copies) {
        ArchBox const b = ArchBounds(c);
        EXPECT_NEAR(b.lo[1], 0, 1e-9);
        EXPECT_NEAR(b.hi[1], 1, 1e-9);
    }
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_NEAR(std::fabs(ArchVolume(std::vector<SrvPolygon>(faces.begin() + 7, faces.end()))), 72,
                1e-9);
    EXPECT_EQ(XformTold(h, told.c_str()), 1);
}

namespace {

// A cubic NURBS grid of n by n control points over x 4 .. 10, z 0 .. 6, rippled a little in
// height (so that it is no flat face: the surface lies within y 0 .. 0.02), written unselected:
// n - 3 spans each way. At 80 points, 77 spans, its area slab frozen at the source's division
// of 16 a span would be some three million points.
void SurFineGrid(ServerHost& h, int n = 80) {
    ConvWritePolys(h, [n](Polys& ps) {
        DynamicGrid<int> g;
        AllocGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, n, n);
        for (int u = 0; u < n; ++u)
            for (int v = 0; v < n; ++v)
                g.m_rows[u][v] = ps.m_pnts.AddPoint(
                    Vec3<double>(4 + 6.0 * u / (n - 1), 0.02 * ((u + v) % 2), 6.0 * v / (n - 1)),
                    n * n);
        auto* ns = new NSurf(ps.m_pnts);
        ns->Nurbs().AllocGrid(g, nullptr);
        ns->ReAllocEdgSeg();
        ns->RefreshBoxRecur();
        ps.m_surfs.m_items = MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count,
                                            ps.m_surfs.m_capacity, static_cast<Surf*>(ns), 1);
    });
}

// The unit normal of a face from its corners.
SrvVec SurFaceNormal(SrvPolygon const& f) {
    SrvVec const n = SrvNewell(f.corners);
    double const l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    return l > 0 ? SrvVec{n[0] / l, n[1] / l, n[2] / l} : n;
}

// A refused build: the scene as it was, the pick kept, told once; and again so after a new
// count has built it again.
void SurExpectRefusedOnce(ServerHost& h, st_CloneToData const& d, std::string const& before,
                          std::string const& told) {
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, told.c_str()), 1);
    ASSERT_TRUE(h.Run("set \"Count\" 4\n"));
    EXPECT_TRUE(d.clone->IsAreaPick());
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, told.c_str()), 1);
    EXPECT_EQ(h.host.Reports().size(), 1u);
}

} // namespace

// With "Area Cut" on, the copies are cut to a slab over the picked surfaces; over a surface of
// many spans the slab alone is past the build budget (the count comes from the spans, before
// anything is frozen or sampled). Nothing is copied and the user is told once naming the
// product, however often it is built again; the scene is left as it was and the pick is kept.
TEST(CloneToSurfaceServer, AnAreaCutToASurfaceOfManySpansPastTheBudgetCopiesNothingAndSaysSoOnce) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_xform_cube, c_xform_cube_faces);
    h.SelectAll();
    SurFineGrid(h);
    // "Area Cut" as the user left it on (it shows only once a surface is picked).
    *ServerTagInt(ServerOptTag(Opt::e_CloneBoolean)) = 1;
    ASSERT_TRUE(SaveOptions(options, g_opt));
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    std::string const told = "The product of the spans of the picked surfaces and the source's "
                             "NURBS division is too large";
    ASSERT_TRUE(h.Run(SurActivate("perspective") + "set \"Count\" 8\n" +
                      ArchClicks("perspective", {{7, 0.01, 3}})));
    auto* d = static_cast<st_CloneToData*>(h.host.Tool().Record().instance);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->clone, nullptr);
    EXPECT_TRUE(d->clone->IsAreaPick());
    SurExpectRefusedOnce(h, *d, before, told);
}

// With "Area Cut" off the picked surfaces are sampled alone: frozen at the source's division of
// 16 a span, two triangles a cell. A patch of 20 spans each way (some 200 000 triangles) gets
// the count of copies standing on it; one of 77 (some three million) is past the build budget,
// counted from its spans before anything is frozen: nothing is copied, the user is told once
// naming the product however often it is built again, the scene is left as it was and the
// pick is kept. No control of the panel sets the division, so the text asks for fewer picks.
TEST(CloneToSurfaceServer, APatchOfManySpansIsSampledWithinTheBudgetAndRefusedPastIt) {
    struct Case {
        int spans;
        bool refused;
    };
    std::string const told = "The product of the spans of the picked surfaces and the source's "
                             "NURBS division is too large: the build would write more than "
                             "2000000 points or faces. Nothing is built. Pick fewer surfaces, or "
                             "surfaces of fewer spans.";
    for (Case const c : {Case{20, false}, Case{77, true}}) {
        SCOPED_TRACE(c.spans);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        h.SelectAll();
        SurFineGrid(h, c.spans + 3);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        std::size_t const faces0 = h.Polygons(VH_TYPE_FACE).size();
        Rand::m_lcr_value = 7;
        ASSERT_TRUE(h.Run(SurActivate("perspective") + "set \"Count\" 8\n" +
                          ArchClicks("perspective", {{7, 0.01, 3}})));
        auto* d = static_cast<st_CloneToData*>(h.host.Tool().Record().instance);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->clone, nullptr);
        EXPECT_TRUE(d->clone->IsAreaPick());
        if (c.refused) {
            SurExpectRefusedOnce(h, *d, before, told);
            continue;
        }
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), faces0 + 8 * 6);
        for (std::size_t k = faces0; k < faces.size(); k += 6) {
            std::vector<SrvPolygon> const copy(faces.begin() + long(k),
                                               faces.begin() + long(k + 6));
            // A unit cube, whole.
            EXPECT_NEAR(ArchVolume(copy), 1, 1e-9);
            SrvVec centre{0, 0, 0};
            for (SrvPolygon const& f : copy)
                for (SrvVec const& p : f.corners)
                    for (int a = 0; a < 3; ++a) centre[a] += p[a] / 24.0;
            // Its top along the surface's normal, nearly up over the gentle ripple, and the
            // middle of its base (its pivot) a point of the frozen surface: within the control
            // points' heights and the patch.
            SrvVec up{0, -1, 0};
            for (SrvPolygon const& f : copy)
                if (SrvVec const n = SurFaceNormal(f); n[1] > up[1]) up = n;
            EXPECT_GT(up[1], 0.9);
            SrvVec const base{centre[0] - 0.5 * up[0], centre[1] - 0.5 * up[1],
                              centre[2] - 0.5 * up[2]};
            EXPECT_GE(base[1], -1e-9);
            EXPECT_LE(base[1], 0.02 + 1e-9);
            EXPECT_GE(base[0], 4 - 1e-9);
            EXPECT_LE(base[0], 10 + 1e-9);
            EXPECT_GE(base[2], -1e-9);
            EXPECT_LE(base[2], 6 + 1e-9);
        }
    }
}

TEST(CloneToSurfaceServer, OneSeedGivesOneScatterAndACountPerSquareUnit) {
    auto run = [](std::uint64_t seed, std::string const& settings) {
        ServerHost h;
        EXPECT_TRUE(h.Run("new\nlayers 1\n"));
        SurScene(h);
        EXPECT_TRUE(h.Run(SurActivate("top") + settings));
        Rand::m_lcr_value = seed;
        EXPECT_TRUE(h.Run(ArchClicks("top", {{7, 0, 0}}) + "accept\n"));
        return SurCopiesOnGround(h);
    };
    auto const a = run(11, "set \"Count\" 12\n");
    auto const b = run(11, "set \"Count\" 12\n");
    auto const c = run(12, "set \"Count\" 12\n");
    ASSERT_EQ(a.size(), 12u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // One a square unit over the 36 of the ground.
    EXPECT_EQ(run(3, "set \"Count Mode\" 1\nset \"Count\" 1\n").size(), 36u);
}

TEST(CloneToSurfaceServer, LibraryInstancesThatCollideAreDeleted) {
    ServerHost h;
    CloneToLibrary lib;
    lib.PutCube("cube.s3d");
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{20, 0, 0}, {20, 0, 4}, {24, 0, 4}, {24, 0, 0}}, {{0, 1, 2, 3}});
    Rand::m_lcr_value = 21;
    ASSERT_TRUE(h.Run(SurActivate("top") +
                      "set \"Source\" 1\nset \"Lib Type\" 2\nset \"Instances\" 1\n"
                      "set \"Count\" 200\n" +
                      ArchClicks("top", {{22, 0, 0}})));
    std::size_t const all = h.Polygons(VH_TYPE_SHP3).size();
    EXPECT_EQ(all, 200u);
    // Boxes that delete on touching their kind: unit cubes on a 4 by 4 face, at most 16 stay.
    ASSERT_TRUE(h.Run("set \"Collision\" 2\nset \"Self\" 1\naccept\n"));
    std::size_t const kept = h.Polygons(VH_TYPE_SHP3).size();
    EXPECT_GE(kept, 4u);
    EXPECT_LE(kept, 16u + 9u);
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).size() == 1u);
}

// "Scene" collision set to "Del": a copy whose collision box meets one of the scene's instances
// (unit cubes kept from an edit before, as boxes) is deleted, and only such a copy. The same
// seed scatters the same copies with "Scene" at "None" and at "Del"; the second keeps exactly
// those of the first whose box keeps apart from every instance kept before.
TEST(CloneToSurfaceServer, LibraryInstancesMeetingTheScenesInstancesAreDeleted) {
    ServerHost h;
    CloneToLibrary lib;
    lib.PutCube("cube.s3d");
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{20, 0, 0}, {20, 0, 4}, {24, 0, 4}, {24, 0, 0}}, {{0, 1, 2, 3}});
    std::string const settings = "set \"Source\" 1\nset \"Lib Type\" 2\nset \"Instances\" 1\n"
                                 "set \"Collision\" 2\nset \"Self\" 0\nset \"Scene\" 0\n";
    Rand::m_lcr_value = 5;
    ASSERT_TRUE(h.Run(SurActivate("top") + settings + "set \"Count\" 6\n" +
                      ArchClicks("top", {{22, 0, 0}}) + "accept\n"));
    // The middle of each instance's box: its corners are its frame's origin and the ends of its
    // three axes scaled by its size. Every copy stands unturned on the face.
    auto origins = [&h] {
        std::vector<SrvVec> out;
        for (SrvPolygon const& p : h.Polygons(VH_TYPE_SHP3)) {
            SrvVec m = p.corners.at(0);
            for (int c = 1; c <= 3; ++c)
                for (int a = 0; a < 3; ++a) m[a] += (p.corners.at(c)[a] - p.corners[0][a]) / 2;
            out.push_back(m);
        }
        return out;
    };
    std::vector<SrvVec> const kept = origins();
    ASSERT_EQ(kept.size(), 6u);
    auto fresh = [&kept](std::vector<SrvVec> const& all) {
        std::vector<SrvVec> out;
        for (SrvVec const& o : all)
            if (std::find(kept.begin(), kept.end(), o) == kept.end()) out.push_back(o);
        return out;
    };
    ASSERT_TRUE(h.Run(SurActivate("top") + settings + ArchClicks("top", {{22, 0, 0}})));
    Rand::m_lcr_value = 21;
    ASSERT_TRUE(h.Run("set \"Count\" 100\n"));
    std::vector<SrvVec> const all = fresh(origins());
    ASSERT_EQ(all.size(), 100u);
    Rand::m_lcr_value = 21;
    ASSERT_TRUE(h.Run("set \"Scene\" 1\n"));
    std::vector<SrvVec> const left = fresh(origins());
    std::vector<SrvVec> apart;
    for (SrvVec const& o : all) {
        bool meets = false;
        for (SrvVec const& k : kept)
            meets = meets || (std::fabs(o[0] - k[0]) <= 1 && std::fabs(o[1] - k[1]) <= 1 &&
                              std::fabs(o[2] - k[2]) <= 1);
        if (!meets) apart.push_back(o);
    }
    EXPECT_LT(apart.size(), all.size());
    EXPECT_GT(apart.size(), 0u);
    EXPECT_EQ(left, apart);
}

TEST(CloneToSurfaceServer, Code3DropsThePicksAndEndLeavesTheWorkPlane) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SurScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(SurActivate("top") + "set \"Count\" 3\n" + ArchClicks("top", {{7, 0, 0}})));
    EXPECT_EQ(SurCopiesOnGround(h).size(), 3u);
    void* inst = h.host.Tool().Record().instance;
    EventSpray(inst, 3);
    EXPECT_EQ(TestSpray(inst), VH_TEST_REBUILD);
    ASSERT_TRUE(h.Run("set \"Count\" 4\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
}

TEST(CloneToSurfaceServer, ThePanelsBlocksAndItsOwnControls) {
    CloneToPanelHost p("CloneToSurface");
    void* inst = p.inst;
    ASSERT_NE(inst, nullptr);
    CloneToExpectSharedBlocks(inst, &GetCloneToSurface, &SetCloneToSurface, false, true);
    XformExpectInts(inst, &GetCloneToSurface, &SetCloneToSurface,
                    {{e_CloneSurCtlCountMode, 3, 1},
                     {e_CloneSurCtlCount, -4, 1},
                     {e_CloneSurCtlRandRot, 9, 1}});
    // No pick: no area, no "Area Cut".
    EXPECT_EQ(GetCloneToSurface(inst, e_CloneSurCtlAreaCut), nullptr);
    EXPECT_EQ(SetCloneToSurface(inst, e_CloneToCtlRandom, nullptr), VH_XPSET_IGNORED);
}

namespace {

// Where the copies come from: the selected cube, or a unit cube of the library written as faces.
struct SurSource {
    char const* name;
    char const* settings;
};
constexpr SurSource c_sur_sources[] = {
    {"the selected cube", ""},
    {"a cube of the library", "set \"Source\" 1\nset \"Lib Type\" 2\n"},
};

} // namespace

// One seed scatters the same eight copies over the ground wherever it lies and whatever its size:
// each a unit cube standing on the ground within it, and, moved back, where the copy at the origin
// stands. The press that picks the ground lies on its edge in the top view (the grid takes it
// there), inside it in the perspective view a turned scene is clicked in. The selected cube is
// measured in the fixed frame of the view "Source Viewport" names: turned, its box is another, and
// so are its copies; only their count is the origin's.
TEST(CloneToSurfaceServer, OneSeedScattersTheSameCopiesWhereverTheGroundLiesAndWhateverItsSize) {
    // A millionth of the ground's reach from the origin.
    double const tol = 1e-6 * 10;
    for (SurSource const& src : c_sur_sources) {
        std::vector<std::vector<SrvVec>> origin;
        for (PlacedAt const& p : c_placed_ways) {
            SCOPED_TRACE(std::string(src.name) + ", " + p.name);
            Placer const at(p);
            ServerHost h;
            LibShapeRoot lib;
            S3dFixtureShape cube = S3dFixtureCube();
            cube.dim = {at.Scale(), at.Scale(), at.Scale()};
            lib.Put("ShapeLib3D", "cube.s3d", S3dFixtureText(cube));
            lib.Use();
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            SurScene(h);
            PlacedMoveScene(h, at);
            PlacedViews(h, at, false);
            PlacedWorkPlane(at, false);
            ASSERT_TRUE(h.Run(SurActivate("top") + src.settings + "set \"Count\" 8\n" +
                              (at.Turned() ? c_srv_calibrate : "")));
            Rand::m_lcr_value = 11;
            ASSERT_TRUE(h.Run(PlacedClicks(at, {{7, 0, 0.04}}, false, true) + "accept\n"));
            std::vector<std::vector<SrvVec>> copies = SurCopiesOnGround(h);
            EXPECT_EQ(copies.size(), 8u);
            for (std::vector<SrvVec>& c : copies)
                for (SrvVec& q : c) q = at.Back(q);
            if (at.Turned() && *src.settings == '\0') continue;
            for (std::vector<SrvVec> const& c : copies) {
                ArchBox const b = ArchBounds(c);
                EXPECT_NEAR(b.lo[1], 0, tol);
                EXPECT_NEAR(b.hi[1], 1, tol);
                for (int a : {0, 2}) EXPECT_NEAR(b.hi[a] - b.lo[a], 1, tol);
                double const x = (b.lo[0] + b.hi[0]) / 2, z = (b.lo[2] + b.hi[2]) / 2;
                EXPECT_GE(x, 4 - tol);
                EXPECT_LE(x, 10 + tol);
                EXPECT_GE(z, 0 - tol);
                EXPECT_LE(z, 6 + tol);
            }
            if (origin.empty()) {
                origin = copies;
                continue;
            }
            ASSERT_EQ(copies.size(), origin.size());
            for (std::size_t k = 0; k < copies.size(); ++k) {
                ASSERT_EQ(copies[k].size(), origin[k].size());
                for (std::size_t q = 0; q < copies[k].size(); ++q)
                    for (int a = 0; a < 3; ++a)
                        EXPECT_NEAR(copies[k][q][a], origin[k][q][a], tol)
                            << "copy " << k << ", corner " << q;
            }
        }
    }
}
