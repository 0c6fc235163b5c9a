// The array clone tool server driven end to end through the stand-in host: the array's frame
// clicked with snapping in the top and the perspective view, its sizes typed or dragged, and
// every build writes the copies of the selected box, NURBS curve and NURBS surface at every
// place of the grid but the source's own, exact, with their surfaces, tags and vertex-map
// values, the unselected geometry left alone; both spacings, the depth switched by the Z count,
// the sizes the first click takes from the selection; rebuilds, accept, keep-and-continue,
// cancel (of a drag too) and a second edit; the panel.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include "servers/edit/ArrayCloneServer.h"
#include "tool/construct/ArrayTool.h"

#include <limits>
#include <map>
#include <set>

namespace {

// The counts the tool reads from the options.
void ArrayCounts(int x, int y, int z) {
    for (auto const& [tag, n] :
         {std::pair{Opt::e_ArrayCloneCountX, x}, std::pair{Opt::e_ArrayCloneCountY, y},
          std::pair{Opt::e_ArrayCloneCountZ, z}})
        if (int* v = ServerTagInt(ServerOptTag(tag))) *v = n;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The places of the grid, the source's own first: i steps along x, j along z (the work plane's
// second axis), k along y (its normal).
std::vector<XformMap> ArrayMaps(Vec3<int> const& counts, SrvVec const& step) {
    std::vector<XformMap> maps;
    for (int i = 0; i <= counts.x; ++i)
        for (int j = 0; j <= counts.y; ++j)
            for (int k = 0; k <= counts.z; ++k) {
                SrvVec const d{i * step[0], k * step[2], j * step[1]};
                maps.push_back([d](SrvVec const& p) {
                    return SrvVec{p[0] + d[0], p[1] + d[1], p[2] + d[2]};
                });
            }
    return maps;
}

st_ArrayCloneData& ArrayData(ServerHost& h) {
    return *static_cast<st_ArrayCloneData*>(h.host.Tool().Record().instance);
}

// The tool started and the array's frame clicked at the source's corner.
std::string ArrayPlace(char const* view) {
    return "activate ArrayClone\n" + c_srv_calibrate + ArchClicks(view, {{0, 0, 0}});
}

// The bounding box of the points of the polygons of a surface, as the host holds them.
std::pair<SrvVec, SrvVec> ArrayBox(std::vector<SrvPolygon> const& polys) {
    SrvVec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (SrvPolygon const& p : polys)
        for (SrvVec const& c : p.corners)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], c[k]);
                hi[k] = std::max(hi[k], c[k]);
            }
    return {lo, hi};
}

} // namespace

TEST(ArrayCloneServer, AThreeByTwoArrayInEachViewGivesSixPlacesFiveApart) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        XformSegFull(0);
        ArrayCounts(2, 1, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        ASSERT_TRUE(
            h.Run(ArrayPlace(view.name) + "set \"Offset X\" 5\nset \"Offset Y\" 5\naccept\n"));
        XformExpectScene(h, ArrayMaps({2, 1, 0}, {5, 5, 0}));
        EXPECT_EQ(XformTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
        // Six boxes: the faces of the cube's copies grouped by the place of the grid they lie
        // in, each group's bounding box the source's (the unit cube) moved by multiples of 5.
        std::vector<SrvPolygon> cube;
        for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
            if (p.surface == "Brick") cube.push_back(p);
        ASSERT_EQ(cube.size(), 36u);
        std::map<std::pair<int, int>, std::vector<SrvPolygon>> groups;
        for (SrvPolygon const& f : cube)
            groups[{int(std::floor(f.corners[0][0] / 5 + 0.1)),
                    int(std::floor(f.corners[0][2] / 5 + 0.1))}]
                .push_back(f);
        std::set<std::pair<int, int>> places;
        for (auto const& [at, faces] : groups) {
            auto const [lo, hi] = ArrayBox(faces);
            EXPECT_EQ(faces.size(), 6u);
            for (int k = 0; k < 3; ++k) {
                double const off = k == 0 ? 5.0 * at.first : k == 2 ? 5.0 * at.second : 0.0;
                EXPECT_NEAR(lo[k], off, 1e-12);
                EXPECT_NEAR(hi[k], off + 1.0, 1e-12);
            }
            places.insert(at);
        }
        EXPECT_EQ(places,
                  (std::set<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
    }
}

TEST(ArrayCloneServer, BothSpacingsAndCountsOfZero) {
    struct Case {
        int mode;
        Vec3<int> counts;
        SrvVec spacing, step; // typed X, Y, Z; the step each copy takes along X, Y, Z
    } const cases[] = {
        {0, {2, 2, 0}, {5, 5, 0}, {5, 5, 0}},
        {1, {4, 0, 0}, {10, 0, 0}, {2.5, 0, 0}},
        {1, {2, 1, 0}, {6, 3, 0}, {3, 3, 0}},
        {0, {1, 0, 2}, {2, 0, 1.5}, {2, 0, 1.5}},
        {1, {0, 0, 2}, {0, 0, 3}, {0, 0, 1.5}},
        // A negative size lays the copies out the other way.
        {0, {2, 0, 0}, {-4, 0, 0}, {-4, 0, 0}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode * 1000 + c.counts.x * 100 + c.counts.y * 10 + c.counts.z);
        ServerHost h;
        XformSegFull(c.mode);
        ArrayCounts(c.counts.x, c.counts.y, c.counts.z);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        ASSERT_TRUE(h.Run(ArrayPlace("top") + "set \"Offset X\" " + std::to_string(c.spacing[0]) +
                          "\nset \"Offset Y\" " + std::to_string(c.spacing[1]) +
                          "\nset \"Offset Z\" " + std::to_string(c.spacing[2]) + "\naccept\n"));
        XformExpectScene(h, ArrayMaps(c.counts, c.step));
    }
    // No count: nothing is written.
    ServerHost h;
    XformSegFull(0);
    ArrayCounts(0, 0, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(ArrayPlace("top") + "set \"Offset X\" 5\naccept\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
}

TEST(ArrayCloneServer, TheFirstClickSizesTheArrayFromTheSelection) {
    ServerHost h;
    XformSegFull(0);
    ArrayCounts(1, 1, 1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    // The selection spans 1 along x, 2 along z (the curve) and 2 along y (the surface).
    ASSERT_TRUE(h.Run(ArrayPlace("top")));
    ArrayTool const& t = *ArrayData(h).tool;
    EXPECT_DOUBLE_EQ(t.SizeX(), 1.5);
    EXPECT_DOUBLE_EQ(t.SizeY(), 3.0);
    EXPECT_DOUBLE_EQ(t.Depth(), 3.0);
    XformExpectScene(h, ArrayMaps({1, 1, 1}, {1.5, 3, 3}));
    ASSERT_TRUE(h.Run("cancel\n"));
    // A size set before the click keeps its value.
    ASSERT_TRUE(h.Run("activate ArrayClone\nset \"Offset X\" 4\nset \"Offset Z\" -2\n" +
                      c_srv_calibrate + ArchClicks("top", {{0, 0, 0}})));
    ArrayTool const& u = *ArrayData(h).tool;
    EXPECT_DOUBLE_EQ(u.SizeX(), 4.0);
    EXPECT_DOUBLE_EQ(u.SizeY(), 3.0);
    EXPECT_DOUBLE_EQ(u.Depth(), -2.0);
    XformExpectScene(h, ArrayMaps({1, 1, 1}, {4, 3, -2}));
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(ArrayCloneServer, RebuildsReplaceTheCopiesAndCancelKeepAndASecondEditWork) {
    ServerHost h;
    XformSegFull(0);
    ArrayCounts(1, 0, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // Each typed value rebuilds the copies from the selection as read first.
    ASSERT_TRUE(h.Run(ArrayPlace("top") + "set \"Offset X\" 3\nset \"Offset X\" 5\n"));
    XformExpectScene(h, ArrayMaps({1, 0, 0}, {5, 0, 0}));
    // Count Z from 0 to 1 switches the depth on at the next build.
    ASSERT_TRUE(h.Run("set \"Offset Z\" 2\n"));
    XformExpectScene(h, ArrayMaps({1, 0, 0}, {5, 0, 2}));
    ASSERT_TRUE(h.Run("set \"Clone Count Z\" 1\n"));
    XformExpectScene(h, ArrayMaps({1, 0, 1}, {5, 0, 2}));
    // The X size handle dragged on: the copies follow the snapped handle.
    ASSERT_TRUE(h.Run("set \"Clone Count Z\" 0\ndrag top " + SrvAt({5, 0, 0}) + " to " +
                      SrvAt({7, 0, 0}) + " steps 4\n"));
    EXPECT_NEAR(ArrayData(h).tool->SizeX(), 7.0, 1e-9);
    XformExpectScene(h, ArrayMaps({1, 0, 0}, {ArrayData(h).tool->SizeX(), 0, 0}));
    // A cancelled edit leaves the mesh exactly as it was; so does a cancelled drag.
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_TRUE(h.Run(ArrayPlace("top") + "set \"Offset X\" 5\ndrag top " + SrvAt({5, 0, 0}) +
                      " to " + SrvAt({8, 0, 0}) + " steps 3\ncancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // Kept by accept; a second edit copies what is selected then (source and copy, selected by
    // hand); a press with the alternate button keeps it and builds the same copies into a new
    // edit, from the selection read first, not from the copies just written.
    ASSERT_TRUE(h.Run(ArrayPlace("top") + "set \"Offset X\" 3\naccept\n"));
    XformExpectScene(h, ArrayMaps({1, 0, 0}, {3, 0, 0}));
    XformSelectScene(h);
    ASSERT_TRUE(h.Run(ArrayPlace("top") + "set \"Offset X\" 3\nset \"Offset Y\" 4\n"
                                          "set \"Clone Count Y\" 1\nset \"Clone Count X\" 0\n"));
    XformExpectScene(h, ArrayMaps({1, 1, 0}, {3, 4, 0}));
    ASSERT_TRUE(h.Run("click top " + SrvAt({0, 0, 9}) + " alternate\n"));
    auto maps = ArrayMaps({1, 1, 0}, {3, 4, 0});
    for (SrvVec const d : {SrvVec{0, 0, 4}, SrvVec{3, 0, 4}})
        maps.push_back([d](SrvVec const& p) {
            return SrvVec{p[0] + d[0], p[1] + d[1], p[2] + d[2]};
        });
    XformExpectScene(h, maps);
    ASSERT_TRUE(h.Run("accept\n"));
    XformExpectScene(h, maps);
}

TEST(ArrayCloneServer, PanelValues) {
    ServerHost h;
    XformSegFull(0);
    ArrayCounts(2, 2, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArrayClone\n"));
    void* inst = h.host.Tool().Record().instance;
    ASSERT_NE(inst, nullptr);
    st_ArrayCloneData& d = *static_cast<st_ArrayCloneData*>(inst);
    // The counts are the options': none below 0.
    XformExpectInts(inst, &GetArrayClone, &SetArrayClone,
                    {{e_ArrayCloneCtlCountY, -3, 0},
                     {e_ArrayCloneCtlCountX, 4, 4},
                     {e_ArrayCloneCtlCountZ, 1, 1},
                     {e_ArrayCloneCtlMode, -1, 1},
                     {e_ArrayCloneCtlMode, 4, 0},
                     {e_ArrayCloneCtlShowDist, 5, 1}});
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_ArrayCloneCountX)), 4);
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_ArrayCloneCountY)), 0);
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_ArrayCloneCountZ)), 1);
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_ArrayCloneShowDist)), 1);
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_ModifySegFull)), 0);
    // The offsets are the tool's sizes and depth, stored as typed, negative too; not finite,
    // not taken.
    for (auto const& [id, value] :
         {std::pair{e_ArrayCloneCtlOffsetX, -2.5}, std::pair{e_ArrayCloneCtlOffsetY, 7.0},
          std::pair{e_ArrayCloneCtlOffsetZ, -0.5}}) {
        double v = value;
        EXPECT_EQ(SetArrayClone(inst, id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetArrayClone(inst, id), nullptr);
        EXPECT_DOUBLE_EQ(*static_cast<double*>(GetArrayClone(inst, id)), value);
        v = std::nan("");
        SetArrayClone(inst, id, &v);
        EXPECT_DOUBLE_EQ(*static_cast<double*>(GetArrayClone(inst, id)), value);
    }
    EXPECT_DOUBLE_EQ(d.tool->SizeX(), -2.5);
    EXPECT_DOUBLE_EQ(d.tool->SizeY(), 7.0);
    EXPECT_DOUBLE_EQ(d.tool->Depth(), -0.5);
    int on = 1;
    EXPECT_EQ(SetArrayClone(inst, 0x8000, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetArrayClone(inst, 0x8016, &on), VH_XPSET_IGNORED);
}

// Counts stored or typed with digits too many ask for more than a million copies: they still
// load, nothing is copied and the user is told once a run; counts lowered on the panel copy
// again in the same edit.
TEST(ArrayCloneServer, MoreThanAMillionCopiesCopyNothingAndSaySoOnce) {
    int const most = std::numeric_limits<int>::max();
    Vec3<int> const cases[] = {{2000000000, 0, 0}, {1000, 1000, 0}, {most, most, most}};
    for (Vec3<int> const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.z));
        ServerHost h;
        XformSegFull(0);
        ArrayCounts(c.x, c.y, c.z);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run(ArrayPlace("top") + "set \"Offset X\" 5\nset \"Offset Y\" 5\n"));
        EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_ArrayCloneCountX)), c.x);
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
        // The message names the counts to lower, as the panel shows them.
        EXPECT_EQ(XformTold(h, "nothing is copied. Lower \"Clone Count X\", \"Clone Count Y\" "
                               "or \"Clone Count Z\"."),
                  1);
        // Lowered axis by axis; each step rebuilds, the told run says nothing more.
        ASSERT_TRUE(h.Run("set \"Clone Count X\" 0\nset \"Clone Count Y\" 0\n"
                          "set \"Clone Count Z\" 0\nset \"Clone Count X\" 2\n"
                          "set \"Clone Count Y\" 1\naccept\n"));
        XformExpectScene(h, ArrayMaps({2, 1, 0}, {5, 5, 0}));
        EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
    }
}
