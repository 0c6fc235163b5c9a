// The element tool server driven end to end through the stand-in host: library shapes written
// into a temporary library folder, placed by one click (a one-point element, unstretched, its
// pivot on the point) or two (a two-point element stretched between them) in the top and the
// perspective view, as polygons or as one shape instance; nothing from an empty library;
// rebuilds, cancel and a second edit; and its panel values.

#include "PlacedSceneKit.h"
#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "S3dFixture.h"

#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/arch/ElementServer.h"
#include "sys/SysIO.h"

namespace {

// The element library "F" below a temporary root, made the options' preset path.
struct ElementLibrary {
    S3dFixtureLibrary lib{"element"};

    void Put(char const* file, S3dFixtureShape const& s) const {
        lib.Write(std::string("ShapeLibElement/F/") + file, S3dFixtureText(s));
    }
    // The index of a shape of the folder as the library lists them (in the system's order).
    int Index(char const* file) const {
        Container<WFILE> files;
        SysIO::ScanFiles(files, (lib.Root() + "/ShapeLibElement/F").c_str(), "*.s3d", true);
        for (int k = 0; k < files.Length(); ++k)
            if (files[k] != nullptr && std::string(files[k]->name) == file) return k;
        return -1;
    }
    void Use(int instances = 0) const {
        GlobalOpt& g = g_opt.m_obj->Global();
        if (int* t = ServerTagInt(static_cast<Tag*>(&g.TagM(GlobalOpt::e_PresetPathType)))) *t = 1;
        g.SetPresetPath(lib.Root().c_str());
        options.m_obj->SetInt32(2040, instances);
        ASSERT_TRUE(SaveOptions(options, g_opt));
    }
};

// A box 0.5 wide, 2 high and 0.3 deep whose pivot is the middle of its bottom.
S3dFixtureShape ElementPost() {
    S3dFixtureShape s = S3dFixtureCube();
    s.dim = {0.5, 0.3, 2.0};
    s.pivots = {{0.5, 0.5, 0}};
    return s;
}

std::vector<SrvPolygon> ElementFaces(ServerHost& h) {
    return h.Polygons(VH_TYPE_FACE);
}

// A beam 1 long and 0.2 by 0.2 across whose two pivots are the middles of its two ends.
S3dFixtureShape ElementBeam(double scale = 1) {
    S3dFixtureShape s = S3dFixtureCube();
    s.dim = {scale, 0.2 * scale, 0.2 * scale};
    s.pivots = {{0, 0.5, 0.5}, {1, 0.5, 0.5}};
    return s;
}

// How a two-point shape comes to be placed after a one-point shape left the tool in its
// one-point mode: what follows the post's click, and whether that click is the beam's first point
// (the shape changed while placing) or the beam takes two clicks of its own.
struct ElementAfterOnePoint {
    char const* name;
    char const* then;
    bool fromPost;
    bool postKept;
};
constexpr ElementAfterOnePoint c_element_after_one_point[] = {
    {"the post's click dropped", "key escape\n", false, false},
    {"the post kept", "accept\n", false, true},
    {"the shape changed while placing", "", true, false},
};

} // namespace

TEST(ElementServer, AOnePointElementStandsUnstretchedOnTheClickedPoint) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        ElementLibrary lib;
        lib.Put("post.s3d", ElementPost());
        lib.Use();
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ElementTool\n" + c_srv_calibrate +
                          ArchClicks(v.name, {{1, 0, 2}}) + "accept\n"));
        std::vector<SrvPolygon> const faces = ElementFaces(h);
        ASSERT_EQ(faces.size(), 6u);
        EXPECT_TRUE(ArchClosed(faces));
        // The fixture's boxes face outwards in a right-handed frame; the host's frame is
        // left-handed, so a shape placed as it was made gives a negative volume here.
        EXPECT_NEAR(ArchVolume(faces), -0.5 * 0.3 * 2.0, 1e-9);
        // Up the work plane's normal (y) by its height; its width along x, its depth along z.
        ArchBox const b = ArchBounds(h.Points());
        EXPECT_NEAR(b.lo[0], 0.75, 1e-9);
        EXPECT_NEAR(b.hi[0], 1.25, 1e-9);
        EXPECT_NEAR(b.lo[1], 0, 1e-9);
        EXPECT_NEAR(b.hi[1], 2, 1e-9);
        EXPECT_NEAR(b.hi[2] - b.lo[2], 0.3, 1e-9);
        EXPECT_NEAR(b.lo[2] + b.hi[2], 4, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(ElementServer, AsAShapeInstanceTheElementIsOneInstancePolygon) {
    ServerHost h;
    ElementLibrary lib;
    lib.Put("post.s3d", ElementPost());
    lib.Use(1);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ElementTool\n" + ArchClicks("top", {{1, 0, 2}}) +
                      "accept\n"));
    EXPECT_TRUE(ElementFaces(h).empty());
    EXPECT_EQ(h.Polygons(VH_TYPE_SHP3).size(), 1u);
}

TEST(ElementServer, ATwoPointElementWaitsForItsSecondPointAndStretchesBetweenThem) {
    ServerHost h;
    ElementLibrary lib;
    // A beam whose two pivots are the middles of its two ends.
    S3dFixtureShape beam = S3dFixtureCube();
    beam.dim = {1.0, 0.2, 0.2};
    beam.pivots = {{0, 0.5, 0.5}, {1, 0.5, 0.5}};
    lib.Put("beam.s3d", beam);
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ElementTool\n" + ArchClicks("top", {{0, 0, 0}})));
    EXPECT_TRUE(ElementFaces(h).empty());
    ASSERT_TRUE(h.Run(ArchClicks("top", {{3, 0, 0}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = ElementFaces(h);
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_TRUE(ArchClosed(faces));
    ArchBox const b = ArchBounds(h.Points());
    EXPECT_NEAR(b.lo[0], 0, 1e-9);
    EXPECT_NEAR(b.hi[0], 3, 1e-9);
    EXPECT_NEAR(std::fabs(ArchVolume(faces)), 3 * 0.2 * 0.2, 1e-9);
}

TEST(ElementServer, AnEmptyLibraryPlacesNothing) {
    ServerHost h;
    ElementLibrary lib;
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ElementTool\n" + ArchClicks("top", {{1, 0, 2}}) +
                      "accept\n"));
    EXPECT_TRUE(h.Polygons().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(ElementServer, RebuildsReplaceTheElementAndCancelAndASecondEditWork) {
    ServerHost h;
    ElementLibrary lib;
    lib.Put("post.s3d", ElementPost());
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ElementTool\n" + ArchClicks("top", {{1, 0, 2}})));
    // Moving the pivot rebuilds: one element, at the new place.
    ASSERT_TRUE(h.Run("drag top " + SrvAt({1, 0, 2}) + " to " + SrvAt({2, 0, 2}) + "\n"));
    EXPECT_EQ(ElementFaces(h).size(), 6u);
    EXPECT_NEAR(ArchBounds(h.Points()).lo[0], 1.75, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(ArchClicks("top", {{1, 0, 2}}) + "accept\n" +
                      ArchClicks("top", {{-1, 0, -2}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = ElementFaces(h);
    EXPECT_EQ(faces.size(), 12u);
    EXPECT_TRUE(ArchClosed(faces));
}

TEST(ElementServer, PanelValues) {
    ServerHost h;
    ElementLibrary lib;
    lib.Put("a.s3d", ElementPost());
    lib.Put("b.s3d", ElementPost());
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_ElementTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    // "Shape Instances" is the legacy block's switch every library tool shares.
    int on = 1;
    EXPECT_EQ(SetElement(inst, c_arch_ctl_instances, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(ArchShapeInstances(), 1);
    EXPECT_EQ(*static_cast<int*>(GetElement(inst, c_arch_ctl_instances)), 1);
    int off = 0;
    SetElement(inst, c_arch_ctl_instances, &off);
    EXPECT_EQ(ArchShapeInstances(), 0);
    // A shape within the folder becomes current; one outside leaves the current one.
    int shape = 1;
    EXPECT_EQ(SetElement(inst, c_arch_lib_shape, &shape), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetElement(inst, c_arch_lib_shape)), 1);
    shape = 7;
    EXPECT_EQ(SetElement(inst, c_arch_lib_shape, &shape), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetElement(inst, c_arch_lib_shape)), 1);
    int rows = -2;
    EXPECT_EQ(SetElement(inst, c_arch_lib_rows, &rows), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetElement(inst, c_arch_lib_rows)), 1);
    // No point is set yet: the positions show nothing.
    EXPECT_EQ(GetElement(inst, e_ElementCtlStart), nullptr);
    EXPECT_EQ(GetElement(inst, e_ElementCtlEnd), nullptr);
    EXPECT_EQ(SetElement(inst, 0x8099, &on), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

TEST(ElementServer, TheAlternateButtonKeepsTheElementAndTheLayersAreReadOnlyWhenChanged) {
    ServerHost h;
    ElementLibrary lib;
    lib.Put("post.s3d", ElementPost());
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // Something in the layer: an empty model is read again at every build.
    h.AddPolygon(VH_TYPE_FACE, {{5, 0, 5}, {6, 0, 5}, {6, 0, 6}});
    ASSERT_TRUE(h.Run("activate ElementTool\n" + ArchClicks("top", {{1, 0, 2}})));
    // Builds that follow a panel change work on the models read before.
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("set \"Shape Instances\" 0\n"));
    EXPECT_FALSE(h.host.Log().Matching("tool.build").empty());
    EXPECT_TRUE(h.host.Log().Matching("pointScan").empty());
    // A press with the alternate button keeps the element (six faces beside the triangle) and
    // builds one more into a new edit; a cancel drops only the new edit.
    ASSERT_TRUE(h.Run("click top " + SrvAt({1, 0, 2}) + " alternate\n"));
    EXPECT_EQ(ElementFaces(h).size(), 1 + 12u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(ElementFaces(h).size(), 1 + 6u);
}

// A beam after a post: the tool, left in its one-point mode, turned the beam's first point into a
// vector of no length and ended the placing, so that the next click carried both points along
// and nothing was ever placed. The beam now runs from its first point to the click after it,
// centred on the line between them, wherever the scene lies and whatever its size.
TEST(ElementServer, ATwoPointElementAfterAOnePointElementStretchesBetweenItsTwoPoints) {
    SrvVec const post{1, 0, 2};
    for (ElementAfterOnePoint const& c : c_element_after_one_point)
        for (PlacedAt const& p : c_placed_ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + p.name);
            Placer const at(p);
            ServerHost h;
            ElementLibrary lib;
            S3dFixtureShape tall = ElementPost();
            for (double& d : tall.dim) d *= at.Scale();
            lib.Put("beam.s3d", ElementBeam(at.Scale()));
            lib.Put("post.s3d", tall);
            lib.Use();
            std::string const beamShape =
                "set \"Shape\" " + std::to_string(lib.Index("beam.s3d")) + "\n";
            std::string const postShape =
                "set \"Shape\" " + std::to_string(lib.Index("post.s3d")) + "\n";
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            PlacedViews(h, at, false);
            PlacedWorkPlane(at, false);
            SrvVec const from = c.fromPost ? post : SrvVec{0, 0, 0};
            SrvVec const to{from[0] + 3, 0, from[2]};
            std::string script = "activate ElementTool\n" + postShape + PlacedClicks(at, {post}) +
                                 c.then + beamShape;
            if (!c.fromPost) script += PlacedClicks(at, {from}, false, true);
            ASSERT_TRUE(h.Run(script));
            ASSERT_TRUE(h.Run(PlacedClicks(at, {to}, false, true) + "accept\n"));
            std::vector<SrvPolygon> const faces = PlacedBack(ElementFaces(h), at);
            std::vector<SrvPolygon> beam;
            for (SrvPolygon const& f : faces)
                if (std::ranges::all_of(f.corners, [&](SrvVec const& q) {
                        return SrvDistToLine(q, from, {1, 0, 0}) < 0.2;
                    }))
                    beam.push_back(f);
            EXPECT_EQ(faces.size() - beam.size(), c.postKept ? 6u : 0u);
            EXPECT_EQ(beam.size(), 6u);
            if (beam.size() != 6u) continue;
            EXPECT_TRUE(ArchClosed(beam));
            EXPECT_NEAR(std::fabs(ArchVolume(beam)), 3 * 0.2 * 0.2, 1e-6 * 0.12);
            // From the first point to the second along the line, 0.1 off it either way.
            ArchBox const b = ArchBounds(beam);
            for (int k = 0; k < 3; ++k) {
                double const half = k == 0 ? 0 : 0.1;
                EXPECT_NEAR(b.lo[k], from[std::size_t(k)] - half, 1e-6 * 4) << k;
                EXPECT_NEAR(b.hi[k], to[std::size_t(k)] + half, 1e-6 * 4) << k;
            }
        }
}
