// The instance manager driven end to end through the stand-in host: selected shape instances
// turned by quarter turns and flipped within their boxes (four turns and two flips giving them
// back), their shape swapped for another of the library with the column's sizes, an empty
// folder, other pivot counts and selections without instances leaving them as they are, a shape
// outside the libraries keeping the chosen library type, and the panel.

#include "ServerHostKit.h"

#include "LibInstTestKit.h"

#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "servers/frame/LibServerKit.h"
#include "servers/edit/InstManagerServer.h"

namespace {

struct InstLib {
    LibShapeRoot root;

    InstLib() {
        root.lib.Write("ShapeLibFurniture/F/chair.s3d", LibInstBox({1, 1, 1}));
        root.lib.Write("ShapeLibFurniture/F/table.s3d", LibInstBox({3, 2, 4}));
        root.lib.Write("ShapeLibColumn/C/pillar.s3d", LibInstBox({0.5, 3, 0.25}));
        root.lib.Write("ShapeLibColumn/C/post.s3d", LibInstBox({0.25, 2, 0.5}));
    }
};

LibInst InstChair(SrvVec origin, SrvVec size = {2, 1, 1}) {
    LibInst in;
    in.file = "chair.s3d";
    in.origin = origin;
    in.size = size;
    return in;
}

void InstExpectSame(LibInst const& got, LibInst const& want) {
    EXPECT_EQ(got.type, want.type);
    EXPECT_EQ(got.folder, want.folder);
    EXPECT_EQ(got.file, want.file);
    LibInstExpectNear(got.origin, want.origin);
    LibInstExpectNear(got.i, want.i);
    LibInstExpectNear(got.j, want.j);
    LibInstExpectNear(got.k, want.k);
    LibInstExpectNear(got.size, want.size);
}

std::string InstPress(char const* button, int times) {
    std::string s;
    for (int k = 0; k < times; ++k) s += "button \"" + std::string(button) + "\"\n";
    return s;
}

} // namespace

TEST(InstManagerServer, AQuarterTurnTurnsTheInstanceWithinItsBox) {
    ServerHost h;
    InstLib lib;
    lib.root.Use();
    LibInstArchType(6);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInstWrite(h, {InstChair({1, 0, 1})});
    ASSERT_TRUE(h.Run("activate InstManager\n" + InstPress("Rotate 90", 1) + "accept\n"));
    std::vector<LibInst> const got = LibInstRead(h);
    ASSERT_EQ(got.size(), 1u);
    // i becomes the old j, j the negated old i, the sides exchanged, the origin moved along the
    // old i by the old width.
    LibInst want = InstChair({3, 0, 1}, {1, 2, 1});
    want.i = {0, 0, 1};
    want.j = {-1, 0, 0};
    InstExpectSame(got[0], want);
    EXPECT_EQ(h.Polygons(VH_TYPE_SHP3).size(), 1u);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(InstManagerServer, FourTurnsAndTwoFlipsGiveTheInstancesBack) {
    struct Case {
        char const* name;
        std::string presses;
    } const cases[] = {{"four turns", InstPress("Rotate 90", 4)},
                       {"two horizontal flips", InstPress("Flip Horizontal", 2)},
                       {"two vertical flips", InstPress("Flip Vertical", 2)}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        InstLib lib;
        lib.root.Use();
        LibInstArchType(6);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        std::vector<LibInst> const before{InstChair({1, 0, 1}), InstChair({-4, 0, 2}, {1, 1, 3})};
        LibInstWrite(h, before);
        ASSERT_TRUE(h.Run("activate InstManager\n" + c.presses + "accept\n"));
        std::vector<LibInst> const got = LibInstRead(h);
        ASSERT_EQ(got.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) InstExpectSame(got[k], before[k]);
    }
}

TEST(InstManagerServer, FlipsMirrorWithinTheBox) {
    ServerHost h;
    InstLib lib;
    lib.root.Use();
    LibInstArchType(6);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInstWrite(h, {InstChair({1, 0, 1}, {2, 3, 1})});
    ASSERT_TRUE(h.Run("activate InstManager\n" + InstPress("Flip Horizontal", 1) +
                      InstPress("Flip Vertical", 1) + "accept\n"));
    std::vector<LibInst> const got = LibInstRead(h);
    ASSERT_EQ(got.size(), 1u);
    // Each flip moves the origin to the far side and turns its axis round: the box stays.
    LibInst want = InstChair({3, 0, 4}, {2, 3, 1});
    want.i = {-1, 0, 0};
    want.j = {0, 0, -1};
    InstExpectSame(got[0], want);
}

TEST(InstManagerServer, TheChosenShapeReplacesTheInstancesShape) {
    ServerHost h;
    InstLib lib;
    lib.root.Use();
    LibInstArchType(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibInst post;
    post.type = 6;
    post.folder = "C";
    post.file = "post.s3d";
    post.size = {2, 5, 7};
    LibInstWrite(h, {post});
    // The library follows the first instance: the column library, its shape current.
    ASSERT_TRUE(h.Run("activate InstManager\n"));
    EXPECT_EQ(options.m_obj->Int32(976), 3);
    ASSERT_NE(PopFnc_preset_F(nullptr, 0), nullptr);
    std::string const first = PopFnc_preset_F(nullptr, 0);
    int const pillar = first.find("pillar") != std::string::npos ? 0 : 1;
    ASSERT_TRUE(h.Run("set \"Shape\" " + std::to_string(pillar) + "\naccept\n"));
    std::vector<LibInst> const got = LibInstRead(h);
    ASSERT_EQ(got.size(), 1u);
    // A column takes the shape's own width and depth; its height stays.
    LibInst want = post;
    want.file = "pillar.s3d";
    want.size = {0.5, 5, 0.25};
    InstExpectSame(got[0], want);
}

TEST(InstManagerServer, WhatCannotBeChosenLeavesTheInstancesAsTheyAre) {
    struct Case {
        char const* name;
        int pivots;    // of the instance (the shapes have none)
        bool emptyLib; // the instance's folder holds no shape
    } const cases[] = {{"another pivot count", 2, false}, {"an empty folder", 0, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        LibShapeRoot root;
        if (!c.emptyLib) root.lib.Write("ShapeLibFurniture/F/table.s3d", LibInstBox({3, 2, 4}));
        std::filesystem::create_directories(root.lib.root / "ShapeLibFurniture" / "F");
        root.Use();
        LibInstArchType(6);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        LibInst in = InstChair({1, 0, 1});
        in.file = "table.s3d";
        in.pivots = c.pivots;
        LibInstWrite(h, {in});
        ASSERT_TRUE(h.Run("activate InstManager\n" + InstPress("Rotate 90", 1) + "accept\n"));
        std::vector<LibInst> const got = LibInstRead(h);
        ASSERT_EQ(got.size(), 1u);
        if (c.emptyLib) {
            // Nothing to place: the instance is not even turned.
            InstExpectSame(got[0], in);
        } else {
            // Turned, but its own shape kept.
            EXPECT_EQ(got[0].file, "table.s3d");
            EXPECT_EQ(got[0].pivots, 2);
            LibInstExpectNear(got[0].i, {0, 0, 1});
        }
    }
}

TEST(InstManagerServer, AShapeOutsideTheLibrariesKeepsTheChosenType) {
    InstLib lib;
    {
        ServerHost h;
        lib.root.Use();
        LibInstArchType(6);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        LibInst gone = InstChair({0, 0, 0});
        gone.type = 3;
        gone.file = "missing.s3d";
        LibInstWrite(h, {gone});
        ASSERT_TRUE(h.Run("activate InstManager\naccept\n"));
        // Still one of the seven types: the furniture chosen before.
        EXPECT_EQ(options.m_obj->Int32(976), 6);
    }
    ServerHost g;
    lib.root.Use();
    ASSERT_TRUE(g.Run("new\nlayers 1\n"));
    g.AddPolygon(VH_TYPE_FACE, {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    g.SelectAll();
    // No instances selected: nothing is removed or written.
    ASSERT_TRUE(g.Run("activate InstManager\n" + InstPress("Rotate 90", 1) + "accept\n"));
    EXPECT_EQ(g.Polygons().size(), 1u);
    EXPECT_TRUE(LibInstRead(g).empty());
}

TEST(InstManagerServer, ThePanel) {
    ServerHost h;
    InstLib lib;
    lib.root.Use();
    LibInstArchType(6);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_InstManager(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct Case {
        unsigned long id;
        int value, want;
    } const cases[] = {{e_InstManagerCtlType, 9, 2}, {e_InstManagerCtlType, -1, 6},
                       {c_server_lib_rows, 0, 1},    {c_server_lib_rows, 3, 3},
                       {c_server_lib_shape, 1, 1},   {c_server_lib_shape, 5, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.value);
        int v = c.value;
        EXPECT_EQ(SetInstManager(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetInstManager(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetInstManager(inst, c.id)), c.want);
    }
    EXPECT_EQ(GetInstManager(inst, e_InstManagerCtlRotate), nullptr);
    int one = 1;
    EXPECT_EQ(SetInstManager(inst, e_InstManagerCtlRotate, &one), VH_XPSET_IGNORED);
    // The Set of the type changed the library: the furniture folder's two shapes.
    auto* d = static_cast<st_InstManagerData*>(inst);
    EXPECT_EQ(d->lib->CurLibType(), 9);
    EXPECT_EQ(d->lib->files.Length(), 2);
    r.callbacks->done(inst);
}

TEST(InstManagerServer, TheTransformRule) {
    CSys<double> cs(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0),
                    Vec3<double>(0, 0, 0));
    Vec3<double> size(2, 1, 1);
    InstManagerTransform(cs, size, 1, 0, 0);
    LibInstExpectNear(LibInstS(cs.i), {0, 0, 1});
    LibInstExpectNear(LibInstS(cs.j), {-1, 0, 0});
    LibInstExpectNear(LibInstS(size), {1, 2, 1});
    LibInstExpectNear(LibInstS(cs.origin), {2, 0, 0});
}
