// The clone-to-array tool server driven end to end through the stand-in host: a box placed with
// the array tool in the top and the perspective view is filled with copies of the selected box,
// NURBS curve and NURBS surface at the grid points, with their surfaces, tags and vertex-map
// values, the source and the unselected face untouched; the first click's sizes from the counts;
// bound spacing and gaps; seeded jitter that repeats; library shapes as polygons and as shape
// instances with self-collision; rebuilds, cancel, keep-and-continue and a second edit; and the
// shared panel blocks of the clone-to servers with the array's own controls.

#include "ServerHostKit.h"

#include "CloneToTestKit.h"

#include "base/Rand.h"
#include "objects/clone/ArrayClone.h"
#include "servers/edit/CloneToArrayServer.h"
#include "tool/construct/ArrayTool.h"

#include <array>
#include <cmath>
#include <set>

namespace {

std::string ArrActivate() {
    return "activate CloneToArray\n";
}

// The array's counts, the source seen from the top (x, z on the work plane, y up), then the frame
// placed by a click at origin in the view (the perspective view calibrated first, in a use of the
// tool of its own: its clicks place a frame too, whose sizes would stay).
std::string ArrPlace(char const* view, SrvVec const& origin, int nx, int ny, int nz) {
    std::string const calibrate = std::string(view) == "perspective"
                                      ? ArrActivate() + c_srv_calibrate + "cancel\n"
                                      : std::string();
    return calibrate + ArrActivate() + "set \"Source Viewport\" 1\nset \"Count X\" " +
           std::to_string(nx) + "\nset \"Count Y\" " + std::to_string(ny) + "\nset \"Count Z\" " +
           std::to_string(nz) + "\n" + ArchClicks(view, {origin});
}

ArrayTool& ArrTool(ServerHost& h) {
    return *static_cast<ArrayTool*>(CloneToData(h.host.Tool().Record().instance).cstool);
}

// The copy at grid point (i, j, k) of steps (sx, sy, sz) from the frame at origin: the source's
// pivot (the centre of its box on the work plane, its lowest height) onto the grid point. The
// array's X is the world x, its Y the world z, its depth the world y.
XformMap ArrAt(SrvVec const& origin, double dx, double dz, double dy) {
    SrvVec const pivot = CloneToScenePivot();
    return [=](SrvVec const& p) {
        return SrvVec{p[0] + origin[0] + dx - pivot[0], p[1] + origin[1] + dy - pivot[1],
                      p[2] + origin[2] + dz - pivot[2]};
    };
}

} // namespace

TEST(CloneToArrayServer, AGridPlacedInEachViewCopiesTheSelectionToEveryGridPoint) {
    SrvVec const o{4, 0, 4};
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        // 3 x 2 x 1 at spacing 5: six copies, their boxes the source's moved by multiples of 5.
        ASSERT_TRUE(h.Run(ArrPlace(view.name, o, 3, 2, 1) +
                          "set \"Size X\" 10\nset \"Size Y\" 5\naccept\n"));
        std::vector<XformMap> maps{&XformIdentity};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) maps.push_back(ArrAt(o, 5.0 * i, 5.0 * j, 0));
        XformExpectScene(h, maps);
        EXPECT_EQ(XformTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(CloneToArrayServer, TheFirstClickSizesTheArrayFromTheCountsAndTheSource) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A source 2 wide (x), 2 deep (z) and 1 high (y).
    h.AddMesh(
        {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, {0, 1, 0}, {2, 1, 0}, {2, 1, 2}, {0, 1, 2}},
        {{0, 1, 2, 3}, {4, 7, 6, 5}, {0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}});
    h.SelectAll();
    ASSERT_TRUE(h.Run(ArrPlace("top", {10, 0, 10}, 3, 3, 1)));
    ArrayTool& t = ArrTool(h);
    EXPECT_DOUBLE_EQ(t.SizeX(), 6);
    EXPECT_DOUBLE_EQ(t.SizeY(), 6);
    EXPECT_DOUBLE_EQ(t.Depth(), 1);
    // Pivot spacing: three copies over 6, steps of 3, nine copies besides the source.
    ASSERT_TRUE(h.Run("accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 60u);
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(std::fabs(ArchVolume(faces)), 40.0, 1e-9);
    ArchBox const b = ArchBounds(h.Points());
    // The pivot (the box's centre on the plane) at 10 and 16 on both axes.
    EXPECT_NEAR(b.hi[0], 17, 1e-12);
    EXPECT_NEAR(b.hi[2], 17, 1e-12);
    EXPECT_NEAR(b.lo[0], 0, 1e-12);
}

TEST(CloneToArrayServer, BoundSpacingPlacesBoxesEndToEndAndGapsFitTheSize) {
    SrvVec const o{4, 0, 4};
    struct Case {
        char const* name;
        std::string settings;
        int copiesX;
        double step;   // between the copies' boxes along x
        double scaleX; // each copy's length along x over the source's
        double size, sizeAfter;
    } const cases[] = {
        // Count decides: three unit boxes over 7, gaps of 2.
        {"counts", "set \"Priority\" 0\n", 3, 3, 1, 7, 7},
        // Gaps decide: whole copies (box 1, gap 1, step 2) nearest to 6; the size fits them.
        {"gaps", "set \"Priority\" 1\nset \"Clone Scaling\" 0\nset \"Gap X\" 1\n", 4, 2, 1, 6, 7},
        // Gaps with scaling: the four copies scaled to fill 6 with gaps of 1: 0.75 each.
        {"gaps scaled", "set \"Priority\" 1\nset \"Clone Scaling\" 1\nset \"Gap X\" 1\n", 4, 1.75,
         0.75, 6, 6},
        // A gap as long as the size: two copies rounded up would be scaled to nothing, so one
        // copy fills the size.
        {"gap of the size", "set \"Priority\" 1\nset \"Clone Scaling\" 1\nset \"Gap X\" 3\n", 1, 0,
         3, 3, 3},
        // A gap that takes back more than the whole copy steps nowhere: one unscaled copy.
        {"gap back past the copy",
         "set \"Priority\" 1\nset \"Clone Scaling\" 1\nset \"Gap X\" -1.5\n", 1, 0, 1, 3, 3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        h.SelectAll();
        ASSERT_TRUE(h.Run(ArrPlace("top", o, 3, 1, 1) + "set \"Spacing\" 1\n" + c.settings +
                          "set \"Size X\" " + std::to_string(c.size) + "\naccept\n"));
        EXPECT_NEAR(ArrTool(h).SizeX(), c.sizeAfter, 1e-12);
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 6u * (1 + c.copiesX));
        std::vector<double> lows;
        for (std::size_t k = 6; k < faces.size(); k += 6) {
            std::vector<SrvPolygon> const copy(faces.begin() + long(k),
                                               faces.begin() + long(k) + 6);
            std::vector<SrvVec> pts;
            for (SrvPolygon const& f : copy)
                pts.insert(pts.end(), f.corners.begin(), f.corners.end());
            ArchBox const b = ArchBounds(pts);
            EXPECT_NEAR(b.hi[0] - b.lo[0], c.scaleX, 1e-12);
            // Placed by the box's minimum on every axis.
            EXPECT_NEAR(b.lo[2], o[2], 1e-12);
            EXPECT_NEAR(b.lo[1], o[1], 1e-12);
            lows.push_back(b.lo[0]);
        }
        std::sort(lows.begin(), lows.end());
        for (std::size_t k = 0; k < lows.size(); ++k)
            EXPECT_NEAR(lows[k], o[0] + double(k) * c.step, 1e-12);
    }
}

TEST(CloneToArrayServer, SeededJitterGivesTheSameCopiesAndStaysInItsRange) {
    SrvVec const o{4, 0, 4};
    auto run = [&](std::uint64_t seed) {
        ServerHost h;
        EXPECT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        h.SelectAll();
        EXPECT_TRUE(h.Run(ArrPlace("top", o, 4, 3, 1) +
                          "set \"Size X\" 12\nset \"Size Y\" 8\nset \"Random\" 1\n"
                          "set \"Pos\" 0.5 0.25 0\nset \"Scale#2\" 0.2\n"));
        Rand::m_lcr_value = seed;
        EXPECT_TRUE(h.Run("set \"Rotate\" 0\naccept\n"));
        return h.Polygons(VH_TYPE_FACE);
    };
    std::vector<SrvPolygon> const a = run(77);
    std::vector<SrvPolygon> const b = run(77);
    std::vector<SrvPolygon> const c = run(78);
    ASSERT_EQ(a.size(), 6u * 13);
    ASSERT_EQ(b.size(), a.size());
    bool differs = false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].corners, b[k].corners);
        if (a[k].corners != c[k].corners) differs = true;
    }
    EXPECT_TRUE(differs);
    // Each copy: a cube scaled by 0.8 to 1.2, its pivot within 0.5 of its grid point along x and
    // 0.25 along z, not raised.
    for (std::size_t k = 6; k < a.size(); k += 6) {
        std::vector<SrvVec> pts;
        for (std::size_t f = k; f < k + 6; ++f)
            pts.insert(pts.end(), a[f].corners.begin(), a[f].corners.end());
        ArchBox const box = ArchBounds(pts);
        double const s = box.hi[0] - box.lo[0];
        EXPECT_GE(s, 0.8 - 1e-12);
        EXPECT_LE(s, 1.2 + 1e-12);
        EXPECT_NEAR(box.hi[1] - box.lo[1], s, 1e-12);
        EXPECT_NEAR(box.lo[1], 0, 1e-12);
        double const px = (box.lo[0] + box.hi[0]) / 2 - o[0];
        double const pz = (box.lo[2] + box.hi[2]) / 2 - o[2];
        EXPECT_LE(std::fabs(px - 4 * std::round(px / 4)), 0.5 + 1e-9);
        EXPECT_LE(std::fabs(pz - 4 * std::round(pz / 4)), 0.25 + 1e-9);
    }
}

TEST(CloneToArrayServer, LibraryShapesArePlacedAsPolygonsOrAsInstancesWithSelfCollision) {
    struct Case {
        char const* name;
        std::string settings;
        std::size_t faces, instances;
    } const cases[] = {
        {"polygons", "", 6 * 4, 0},
        {"instances", "set \"Instances\" 1\n", 0, 4},
        // Unit cubes one unit apart on a 0.5 grid: with boxes that delete on touching, only
        // every other copy along each axis stays.
        {"collision",
         "set \"Instances\" 1\nset \"Collision\" 2\nset \"Self\" 1\nset \"Size X\" 1.5\n"
         "set \"Size Y\" 1.5\n",
         0, 4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        CloneToLibrary lib;
        lib.PutCube("cube.s3d");
        lib.Use();
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        int const n = std::string(c.name) == "collision" ? 4 : 2;
        ASSERT_TRUE(h.Run(ArrActivate() + "set \"Source\" 1\nset \"Lib Type\" 2\nset \"Count X\" " +
                          std::to_string(n) + "\nset \"Count Y\" " + std::to_string(n) +
                          "\nset \"Count Z\" 1\n" + ArchClicks("top", {{0, 0, 0}}) +
                          "set \"Size X\" 4\nset \"Size Y\" 4\n" + c.settings + "accept\n"));
        EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), c.faces);
        EXPECT_EQ(h.Polygons(VH_TYPE_SHP3).size(), c.instances);
        if (c.faces > 0) {
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            EXPECT_TRUE(ArchClosed(faces));
            EXPECT_NEAR(std::fabs(ArchVolume(faces)), 4.0, 1e-9);
        }
    }
}

// A 1D library shape is copied as curves: every copy the same bent line, at its own grid point.
// Each copy measures only its own curves, so copies are cheap however many came before.
TEST(CloneToArrayServer, A1DLibraryShapeIsCopiedAsTheSameCurveAtEveryGridPoint) {
    ServerHost h;
    CloneToLibrary lib;
    lib.root.Put("ShapeLib1D", "bend.s1d", LibShape1D({{0, 0}, {0.5, 0.25}, {1, 0}}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ASSERT_TRUE(h.Run(ArrActivate() +
                      "set \"Source\" 1\nset \"Lib Type\" 0\nset \"Count X\" 3\n"
                      "set \"Count Y\" 2\nset \"Count Z\" 1\n" +
                      ArchClicks("top", {{0, 0, 0}}) +
                      "set \"Size X\" 6\nset \"Size Y\" 4\naccept\n"));
    std::vector<SrvPolygon> curves;
    for (SrvPolygon const& p : h.Polygons())
        if (p.type != VH_TYPE_FACE) curves.push_back(p);
    ASSERT_EQ(curves.size(), 6u);
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    std::set<std::array<long long, 3>> starts;
    for (SrvPolygon const& c : curves) {
        SCOPED_TRACE(::testing::PrintToString(c.corners.front()));
        ASSERT_EQ(c.corners.size(), curves[0].corners.size());
        // The same shape: each corner the first copy's, moved by the same vector.
        for (std::size_t k = 0; k < c.corners.size(); ++k)
            for (int a = 0; a < 3; ++a)
                EXPECT_NEAR(c.corners[k][a] - c.corners[0][a],
                            curves[0].corners[k][a] - curves[0].corners[0][a], 1e-9);
        EXPECT_GT(SrvDist(c.corners.back(), c.corners.front()), 0.1);
        auto q = [](double v) { return std::llround(v * 1e6); };
        starts.insert({q(c.corners[0][0]), q(c.corners[0][1]), q(c.corners[0][2])});
    }
    EXPECT_EQ(starts.size(), 6u) << "one copy at each grid point";
}

TEST(CloneToArrayServer, RebuildsReplaceTheArrayAndCancelKeepAndASecondEditWork) {
    SrvVec const o{4, 0, 4};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // Each typed size rebuilds the array from the source as read: only the last counts.
    ASSERT_TRUE(h.Run(ArrPlace("top", o, 2, 1, 1) + "set \"Size X\" 3\nset \"Size X\" 6\n"));
    XformExpectScene(h, {&XformIdentity, ArrAt(o, 0, 0, 0), ArrAt(o, 6, 0, 0)});
    // A cancelled edit leaves the mesh exactly as it was.
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // A second edit from the same selection; a press with the alternate button keeps the array
    // built and the next build drops a new one where the frame is placed again.
    ASSERT_TRUE(h.Run(ArrPlace("top", o, 2, 1, 1) + "set \"Size X\" 6\n"));
    XformExpectScene(h, {&XformIdentity, ArrAt(o, 0, 0, 0), ArrAt(o, 6, 0, 0)});
    ASSERT_TRUE(h.Run("click top " + SrvAt({4, 0, 20}) + " alternate\n"));
    ASSERT_TRUE(h.Run("accept\n"));
    int bricks = 0;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) bricks += f.surface == "Brick" ? 1 : 0;
    EXPECT_GE(bricks, 6 * 5);
    // Nothing selected: nothing to copy.
    ServerHost empty;
    ASSERT_TRUE(empty.Run("new\nlayers 1\n"));
    empty.AddMesh(c_xform_cube, c_xform_cube_faces);
    std::string const none = SimDumpText(empty.Mesh(), empty.Object());
    ASSERT_TRUE(empty.Run(ArrPlace("top", o, 3, 2, 1) + "set \"Size X\" 10\naccept\n"));
    EXPECT_EQ(SimDumpText(empty.Mesh(), empty.Object()), none);
}

TEST(CloneToArrayServer, ThePanelsSharedBlocksAndTheArraysOwnControls) {
    CloneToPanelHost p("CloneToArray");
    ServerHost& h = p.h;
    void* inst = p.inst;
    ASSERT_NE(inst, nullptr);
    CloneToExpectSharedBlocks(inst, &GetCloneToArray, &SetCloneToArray, true, true);
    // The array's own: "Priority" only with bound spacing; with gaps deciding the counts hide
    // and the gaps and scaling show; the pivot hides on every axis with bound spacing.
    int v = 0;
    SetCloneToArray(inst, e_CloneArrCtlSpacing, &v);
    EXPECT_EQ(GetCloneToArray(inst, e_CloneArrCtlPriority), nullptr);
    EXPECT_NE(GetCloneToArray(inst, e_CloneArrCtlCountX), nullptr);
    EXPECT_NE(GetCloneToArray(inst, e_CloneToCtlPivotZ), nullptr);
    EXPECT_EQ(GetCloneToArray(inst, e_CloneArrCtlGapX), nullptr);
    XformExpectInts(inst, &GetCloneToArray, &SetCloneToArray,
                    {{e_CloneArrCtlSpacing, 3, 1}, {e_CloneArrCtlPriority, -1, 1}});
    for (unsigned long id : std::initializer_list<unsigned long>{
             e_CloneArrCtlCountX, e_CloneArrCtlCountY, e_CloneArrCtlCountZ, e_CloneToCtlPivotX,
             e_CloneToCtlPivotY, e_CloneToCtlPivotZ})
        EXPECT_EQ(GetCloneToArray(inst, id), nullptr) << id;
    for (unsigned long id :
         {e_CloneArrCtlGapX, e_CloneArrCtlGapY, e_CloneArrCtlGapZ, e_CloneArrCtlScaling})
        EXPECT_NE(GetCloneToArray(inst, id), nullptr) << id;
    v = 0;
    SetCloneToArray(inst, e_CloneArrCtlPriority, &v);
    XformExpectInts(
        inst, &GetCloneToArray, &SetCloneToArray,
        {{e_CloneArrCtlCountX, 0, 1}, {e_CloneArrCtlCountY, 4, 4}, {e_CloneArrCtlZipper, 5, 1}});
    // The sizes are the tool's, lengths by their rule.
    double x = 7.5;
    EXPECT_EQ(SetCloneToArray(inst, e_CloneArrCtlSizeX, &x), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(ArrTool(h).SizeX(), 7.5);
    x = -2;
    SetCloneToArray(inst, e_CloneArrCtlSizeZ, &x);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetCloneToArray(inst, e_CloneArrCtlSizeZ)), 0);
    // Every value persists with the options: the next activation finds them.
    ASSERT_TRUE(h.Run("accept\n" + ArrActivate()));
    inst = h.host.Tool().Record().instance;
    EXPECT_EQ(*static_cast<int*>(GetCloneToArray(inst, e_CloneArrCtlCountY)), 4);
    EXPECT_EQ(*static_cast<int*>(GetCloneToArray(inst, e_CloneArrCtlSpacing)), 1);
    EXPECT_EQ(SetCloneToArray(inst, 0x8099, &v), VH_XPSET_IGNORED);
}

// Counts typed with digits too many ask for more than a million copies (an axis alone, or the
// three together): nothing is copied and the user is told once a run; a count lowered on the
// panel copies again in the same edit.
TEST(CloneToArrayServer, MoreThanAMillionCopiesCopyNothingAndSaySoOnce) {
    SrvVec const o{10, 0, 10};
    Vec3<int> const cases[] = {{2000000000, 2, 1}, {1000001, 2, 1}, {1000, 1000, 2}};
    for (Vec3<int> const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(
            h.Run(ArrPlace("top", o, c.x, c.y, c.z) + "set \"Size X\" 10\nset \"Size Y\" 5\n"));
        EXPECT_EQ(
            CloneToInt(&GetCloneToArray, h.host.Tool().Record().instance, e_CloneArrCtlCountX),
            c.x);
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
        if (c.y != 2) continue;
        ASSERT_TRUE(h.Run("set \"Count X\" 3\naccept\n"));
        std::vector<XformMap> maps{&XformIdentity};
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 2; ++j) maps.push_back(ArrAt(o, 5.0 * i, 5.0 * j, 0));
        XformExpectScene(h, maps);
        EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
    }
}

// Within the million copies, counts whose copies of the scene's selection are past the build
// budget: nothing is copied, the user is told once naming the three counts, and 3 x 2 then copy.
TEST(CloneToArrayServer, CopiesPastTheBuildBudgetCopyNothingAndSaySoOnce) {
    SrvVec const o{10, 0, 10};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    char const* told = "The product of \"Count X\", \"Count Y\", \"Count Z\" and the size of the "
                       "source is too large";
    ASSERT_TRUE(h.Run(ArrPlace("top", o, 1000, 300, 1) + "set \"Size X\" 10\nset \"Size Y\" 5\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, told), 1);
    EXPECT_EQ(XformTold(h, c_xform_too_many), 0);
    ASSERT_TRUE(h.Run("set \"Count X\" 3\nset \"Count Y\" 2\naccept\n"));
    std::vector<XformMap> maps{&XformIdentity};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j) maps.push_back(ArrAt(o, 5.0 * i, 5.0 * j, 0));
    XformExpectScene(h, maps);
    EXPECT_EQ(XformTold(h, told), 1);
}

// Gaps that lay out no copy within the size: the copy too long for it (the size too small, or
// the source scaled up), or the copies scaled to fill it with the gap of no size. Nothing is
// copied, the scene stays as it was, and the user is told once, naming the controls with their
// values and which way to change them; a size that fits copies again in the same edit.
TEST(CloneToArrayServer, GapsThatLayOutNoCopyCopyNothingAndSayWhyOnce) {
    SrvVec const o{4, 0, 4};
    struct Case {
        char const* name;
        std::string settings;
        char const* told;
    } const cases[] = {
        {"size below half a copy", "set \"Size X\" 0.2\n",
         "Nothing is copied: a copy 1 long on X does not fit in \"Size X\" of 0.2 with a "
         "\"Gap X\" of 0. Make \"Size X\" larger, or \"Gap X\" or \"Scale#1\" smaller."},
        {"source scaled up", "set \"Size X\" 3\nset \"Scale#1\" 10\n",
         "Nothing is copied: a copy 10 long on X at a \"Scale#1\" of 1000% does not fit in \"Size "
         "X\" of 3 with a \"Gap X\" of 0. Make \"Size X\" larger, or \"Gap X\" or \"Scale#1\" "
         "smaller."},
        {"copies of no size", "set \"Gap X\" 3\nset \"Size X\" 1e-7\n",
         "Nothing is copied: scaled to fill \"Size X\" of 1e-07 with a \"Gap X\" of 3, the copies "
         "would have no size on X. Make \"Size X\" larger, or \"Gap X\" smaller."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        h.SelectAll();
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run(ArrPlace("top", o, 3, 1, 1) +
                          "set \"Random\" 0\nset \"Spacing\" 1\nset \"Priority\" 1\n"
                          "set \"Clone Scaling\" 1\n" +
                          c.settings));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        // Said once, however often the tool builds again.
        ASSERT_TRUE(h.Run("set \"Size Y\" 1\n"));
        EXPECT_EQ(XformTold(h, c.told), 1) << ::testing::PrintToString(h.host.Reports());
        EXPECT_EQ(XformTold(h, "Nothing is copied"), 1);
        // Room for two copies (and the source at its size): two copies, closed, of their volume.
        ASSERT_TRUE(h.Run("set \"Scale#1\" 1\nset \"Gap X\" 1\nset \"Size X\" 3\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 6u * 3);
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(std::fabs(ArchVolume(faces)), 1 + 2 * 1, 1e-9);
        ArchBox const b = ArchBounds(h.Points());
        EXPECT_NEAR(b.hi[0], o[0] + 3, 1e-12);
    }
}
