// The mirror tool server driven end to end through the stand-in host: a line clicked or dragged
// with snapping in the top and the perspective view mirrors the selected box, NURBS curve and
// NURBS surface exactly about the plane through the line and the work plane's normal, with
// their surfaces, tags and vertex-map values, beside the selection or in its place, and leaves
// the unselected geometry alone; the faces are turned so that the box keeps a positive volume,
// and twice gives every point back; rebuilds, accept, keep-and-continue, cancel and a second
// edit; a line that defines no plane; the panel.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include "options/ModifyOpt.h"
#include "scene/Hnd.h"
#include "servers/edit/MirrorServer.h"
#include "tool/construct/VectorTool.h"

namespace {

// The mirror about the vertical plane (it holds the work plane's normal, y) through the ground
// line from a to b.
XformMap MirrorAbout(SrvVec const& a, SrvVec const& b) {
    return [a, b](SrvVec const& p) {
        // The plane's normal in the ground plane: the line's direction turned a quarter.
        double const nx = b[2] - a[2], nz = -(b[0] - a[0]);
        double const t = ((p[0] - a[0]) * nx + (p[2] - a[2]) * nz) / (nx * nx + nz * nz);
        return SrvVec{p[0] - 2 * t * nx, p[1], p[2] - 2 * t * nz};
    };
}

void MirrorCloned(int on) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_MirrorClone))) *v = on;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

std::string MirrorLine(char const* view, SrvVec const& a, SrvVec const& b) {
    return "activate MirrorTool\n" + c_srv_calibrate + ArchClicks(view, {a, b});
}

int MirrorToldNoPlane(ServerHost& h) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find("defines no plane") != std::string::npos) ++n;
    return n;
}

} // namespace

TEST(MirrorServer, ALineClickedInEachViewMirrorsBesideOrInPlaceOfTheSelection) {
    struct Case {
        SrvVec a, b;
        int cloned;
    } const cases[] = {{{4, 0, 3}, {5, 0, 3}, 1},
                       {{4, 0, 3}, {5, 0, 3}, 0},
                       {{4, 0, 1}, {5, 0, 2}, 1},
                       {{-2, 0, 1}, {-2, 0, 3}, 0}};
    for (SrvView const& view : c_srv_views)
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(view.name) + " " + std::to_string(c.a[0]) + " cloned " +
                         std::to_string(c.cloned));
            ServerHost h;
            MirrorCloned(c.cloned);
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            XformScene(h);
            auto const tags = XformTags(h);
            ASSERT_TRUE(h.Run(MirrorLine(view.name, c.a, c.b) + "accept\n"));
            std::vector<XformMap> maps{MirrorAbout(c.a, c.b)};
            if (c.cloned != 0) maps.push_back(&XformIdentity);
            // The image's faces are turned: the box's volume stays positive.
            XformExpectScene(h, maps, 1.0, XformOrder::Set);
            EXPECT_EQ(XformTags(h)[VH_TYPE_CUR2], tags.at(VH_TYPE_CUR2));
            EXPECT_TRUE(h.host.Reports().empty());
        }
}

TEST(MirrorServer, TwiceGivesEveryPointBackWithTheFacesAsTheyWere) {
    ServerHost h;
    MirrorCloned(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::vector<std::vector<SrvVec>> faces;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
        if (p.surface == "Brick") faces.push_back(p.corners);
    SrvVec const a{3, 0, 3}, b{4, 0, 4};
    ASSERT_TRUE(h.Run(MirrorLine("top", a, b) + "accept\n"));
    XformExpectScene(h, {MirrorAbout(a, b)}, 1.0, XformOrder::Set);
    XformSelectScene(h);
    ASSERT_TRUE(h.Run(MirrorLine("top", a, b) + "accept\n"));
    XformExpectScene(h, {&XformIdentity}, 1.0, XformOrder::Set);
    // Each image reversed the faces once: twice gives every face its own winding again.
    std::vector<std::vector<SrvVec>> back;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_FACE))
        if (p.surface == "Brick") back.push_back(p.corners);
    ASSERT_EQ(back.size(), faces.size());
    for (std::vector<SrvVec> const& f : faces) {
        bool found = false;
        for (std::vector<SrvVec> const& g : back)
            if (!found && g.size() == f.size())
                for (std::size_t s = 0; s < g.size() && !found; ++s) {
                    bool same = true;
                    for (std::size_t i = 0; i < f.size() && same; ++i)
                        same = XformNear(g[(s + i) % g.size()], f[i]);
                    found = same;
                }
        EXPECT_TRUE(found);
    }
}

TEST(MirrorServer, RebuildsReplaceTheImageAndCancelKeepAndASecondEditWork) {
    ServerHost h;
    MirrorCloned(1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    SrvVec const a{4, 0, 3};
    ASSERT_TRUE(h.Run(MirrorLine("top", a, {5, 0, 3})));
    XformExpectScene(h, {&XformIdentity, MirrorAbout(a, {5, 0, 3})}, 1.0, XformOrder::Set);
    // The end point dragged: the image of the line as it is replaces the one before.
    ASSERT_TRUE(h.Run("drag top " + SrvAt({5, 0, 3}) + " to " + SrvAt({5, 0, 5}) + " steps 4\n"));
    XformExpectScene(h, {&XformIdentity, MirrorAbout(a, {5, 0, 5})}, 1.0, XformOrder::Set);
    // "Cloned" off takes the selection away in the running edit; cancel leaves the mesh exactly
    // as it was.
    ASSERT_TRUE(h.Run("set \"Cloned\" 0\n"));
    XformExpectScene(h, {MirrorAbout(a, {5, 0, 5})}, 1.0, XformOrder::Set);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // A second edit in place of the selection, then beside it: a press with the alternate button
    // keeps the image and the same line builds it again into a new edit.
    ASSERT_TRUE(h.Run(MirrorLine("top", a, {5, 0, 3})));
    XformExpectScene(h, {MirrorAbout(a, {5, 0, 3})}, 1.0, XformOrder::Set);
    ASSERT_TRUE(h.Run("set \"Cloned\" 1\n"));
    XformExpectScene(h, {&XformIdentity, MirrorAbout(a, {5, 0, 3})}, 1.0, XformOrder::Set);
    ASSERT_TRUE(h.Run("click top " + SrvAt({5, 0, 3}) + " alternate\n"));
    XformExpectScene(h, {&XformIdentity, MirrorAbout(a, {5, 0, 3}), MirrorAbout(a, {5, 0, 3})}, 1.0,
                     XformOrder::Set);
    // The image is written unselected: with nothing selected the next mirror has nothing to
    // work on and adds nothing.
    ASSERT_TRUE(h.Run("accept\n"));
    XformExpectScene(h, {&XformIdentity, MirrorAbout(a, {5, 0, 3}), MirrorAbout(a, {5, 0, 3})}, 1.0,
                     XformOrder::Set);
}

TEST(MirrorServer, ALineThatDefinesNoPlaneMirrorsNothingAndSaysWhyOnce) {
    ServerHost h;
    MirrorCloned(1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // One click only: no line yet, and nothing to say.
    ASSERT_TRUE(h.Run("activate MirrorTool\nclick top " + SrvAt({4, 0, 3}) + "\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(MirrorToldNoPlane(h), 0);
    // The end on the start point: a line of no length.
    ASSERT_TRUE(h.Run("click top " + SrvAt({4, 0, 3}) + "\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(MirrorToldNoPlane(h), 1);
    // A line along the work plane's normal (a work plane turned up to face the line): no plane
    // either, and told once a run only.
    ASSERT_TRUE(h.Run("key escape\n" + ArchClicks("top", {{4, 0, 3}, {5, 0, 3}})));
    auto& d = *static_cast<st_MirrorData*>(h.host.Tool().Record().instance);
    EXPECT_GT(d.tool->Dist(), 0.0);
    d.tool->WorkUcsM()->m_cs.k = Vec3<double>(1, 0, 0);
    ASSERT_TRUE(h.Run("set \"Cloned\" 0\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(MirrorToldNoPlane(h), 1);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // The next run tells again.
    ASSERT_TRUE(h.Run(MirrorLine("top", {4, 0, 3}, {4, 0, 3}) + "cancel\n"));
    EXPECT_EQ(MirrorToldNoPlane(h), 2);
}

TEST(MirrorServer, PanelValues) {
    ServerHost h;
    MirrorCloned(1);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate MirrorTool\n"));
    void* inst = h.host.Tool().Record().instance;
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(*static_cast<int*>(GetMirror(inst, e_MirrorCtlCloned)), 1);
    XformExpectInts(
        inst, &GetMirror, &SetMirror,
        {{e_MirrorCtlCloned, 0, 0}, {e_MirrorCtlCloned, -3, 1}, {e_MirrorCtlCloned, 0, 0}});
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_MirrorClone)), 0);
    int one = 1;
    EXPECT_EQ(GetMirror(inst, 0x8001), nullptr);
    EXPECT_EQ(SetMirror(inst, 0x8001, &one), VH_XPSET_IGNORED);
}

// Nothing selected, or an empty layer: nothing to mirror, and the user is told why once.
TEST(MirrorServer, NothingSelectedMirrorsNothingAndSaysWhyOnce) {
    for (bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty layer" : "nothing selected");
        ServerHost h;
        MirrorCloned(1);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        if (!empty) h.AddMesh(c_xform_cube, c_xform_cube_faces);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run(MirrorLine("top", {4, 0, 3}, {5, 0, 3}) + "set \"Cloned\" 1\naccept\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        int told = 0;
        for (std::string const& r : h.host.Reports())
            if (r.find("error: ") != std::string::npos &&
                r.find("Nothing to mirror") != std::string::npos)
                ++told;
        EXPECT_EQ(told, 1);
    }
}
