// The radial clone tool server driven end to end through the stand-in host: an angle clicked or
// dragged with snapping in the top and the perspective view leaves the selected box, NURBS curve
// and NURBS surface in place and writes copies turned exactly about the axis through the centre
// along the work plane's normal, in 3D rising along it (a helix), with their surfaces, tags and
// vertex-map values, the unselected geometry left alone; both spacings; the count, depth type
// and depth kept in the "RadialClone" options; rebuilds, accept, keep-and-continue, cancel and a
// second edit; an angle of 0 and an axis without a length; the panel.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include "objects/clone/RadialClone.h"
#include "options/ModifyOpt.h"
#include "servers/edit/RadialCloneServer.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/CsCloned.h"

namespace {

// The turns (and rises) of the copies, the selection's own place first.
std::vector<XformMap> RadialMaps(SrvVec const& c, std::vector<double> const& degrees,
                                 std::vector<double> const& rises = {}) {
    std::vector<XformMap> maps;
    for (std::size_t k = 0; k < degrees.size(); ++k)
        maps.push_back(XformTurn(c, XformDeg(degrees[k]), k < rises.size() ? rises[k] : 0.0));
    return maps;
}

// The "RadialClone" options the tool binds: count, depth type and depth.
void RadialOptions(int count, int depthType, double depth) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_Count)))
        *v = count;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_DepthType)))
        *v = depthType;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_Depth)))
        *v = depth;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

std::string RadialActivate() {
    return "activate RadialClone\n";
}

} // namespace

TEST(RadialCloneServer, AnAngleClickedInEachViewWritesTurnedCopies) {
    SrvVec const c{4, 0, 4};
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        XformSegFull(0);
        RadialOptions(3, 0, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        // The centre, the first arm along x, the end of the sweep along z: a quarter turn.
        ASSERT_TRUE(h.Run(RadialActivate() + XformArm(view.name, c) +
                          ArchClicks(view.name, {{4, 0, 5}}) + "accept\n"));
        XformExpectScene(h, RadialMaps(c, {0, 90, 180, 270}));
        EXPECT_EQ(XformTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(RadialCloneServer, CopiesInBothSpacingsFlatOrRisingAlongTheAxis) {
    SrvVec const c{4, 0, 4};
    struct Case {
        int mode, count, depthType;
        double depth;
        std::vector<double> degrees, rises; // the selection's own place first
    } const cases[] = {
        {0, 3, 0, 0, {0, 90, 180, 270}, {}},
        {1, 3, 0, 0, {0, 30, 60, 90}, {}},
        {1, 4, 1, 1, {0, 22.5, 45, 67.5, 90}, {0, 0.25, 0.5, 0.75, 1}},
        {0, 2, 1, -1.5, {0, 90, 180}, {0, -1.5, -3}},
        // In 2D a depth set before is ignored.
        {0, 2, 0, 2, {0, 90, 180}, {}},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.mode * 100 + k.count * 10 + k.depthType);
        ServerHost h;
        XformSegFull(k.mode);
        RadialOptions(k.count, k.depthType, k.depth);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        ASSERT_TRUE(
            h.Run(RadialActivate() + XformArm("top", c) + "set \"Angle\" \"90deg\"\naccept\n"));
        XformExpectScene(h, RadialMaps(c, k.degrees, k.rises));
        EXPECT_EQ(XformTags(h), tags);
    }
}

TEST(RadialCloneServer, ADraggedSweepTurnsFurtherAndRebuildsReplaceTheCopies) {
    SrvVec const c{4, 0, 4};
    ServerHost h;
    XformSegFull(0);
    RadialOptions(1, 0, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // The end of the sweep placed, then dragged on to the opposite side: a half turn.
    ASSERT_TRUE(h.Run(RadialActivate() + XformArm("top", c) + ArchClicks("top", {{4, 0, 5}}) +
                      "drag top " + SrvAt({4, 0, 5}) + " to " + SrvAt({3, 0, 4}) + " steps 5\n"));
    XformExpectScene(h, RadialMaps(c, {0, 180}));
    // Typed values rebuild the copies from the selection as read: only the last counts.
    ASSERT_TRUE(
        h.Run("set \"Angle\" \"30deg\"\nset \"Clone Count\" 2\nset \"\" 1\nset \"Depth\" 2\n"));
    XformExpectScene(h, RadialMaps(c, {0, 30, 60}, {0, 2, 4}));
    // A cancelled edit leaves the mesh exactly as it was; so does a cancelled drag.
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_TRUE(h.Run(RadialActivate() + XformArm("top", c) + ArchClicks("top", {{4, 0, 5}}) +
                      "drag top " + SrvAt({4, 0, 5}) + " to " + SrvAt({3, 0, 4}) +
                      " steps 3\ncancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // The count, the depth type and the depth typed before are the options', kept for the next
    // run.
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_Count)), 2);
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_DepthType)), 1);
    EXPECT_EQ(*ServerTagDouble(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_Depth)), 2.0);
    ASSERT_TRUE(h.Run(RadialActivate() + XformArm("top", c) +
                      "set \"\" 0\nset \"Clone Count\" 1\nset \"Angle\" \"90deg\"\naccept\n"));
    XformExpectScene(h, RadialMaps(c, {0, 90}));
    // A second edit copies what is selected then (the source and its copy, selected by hand); a
    // press with the alternate button keeps it and builds the same copies into a new edit.
    XformSelectScene(h);
    ASSERT_TRUE(h.Run(RadialActivate() + XformArm("top", c) + "set \"Angle\" \"180deg\"\n"));
    XformExpectScene(h, RadialMaps(c, {0, 90, 180, 270}));
    ASSERT_TRUE(h.Run("click top " + SrvAt({3, 0, 4}) + " alternate\n"));
    XformExpectScene(h, RadialMaps(c, {0, 90, 180, 270, 180, 270}));
    ASSERT_TRUE(h.Run("accept\n"));
    XformExpectScene(h, RadialMaps(c, {0, 90, 180, 270, 180, 270}));
}

TEST(RadialCloneServer, NoCentreNoAngleOrNoAxisBuildsNothing) {
    XformExpectNoTurn<st_RadialCloneData>(RadialActivate(),
                                          "Nothing is copied: the \"Angle\" is 0.");
}

TEST(RadialCloneServer, PanelValues) {
    ServerHost h;
    XformSegFull(0);
    RadialOptions(3, 0, 0.5);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RadialClone\n"));
    void* inst = h.host.Tool().Record().instance;
    ASSERT_NE(inst, nullptr);
    st_RadialCloneData& d = *static_cast<st_RadialCloneData*>(inst);
    // The tool always clones: the count (the option's) and the mode always show; in 2D no depth.
    EXPECT_TRUE(d.tool->CloneC()->IsCloning());
    ASSERT_NE(GetRadialClone(inst, e_RadialCloneCtlCount), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetRadialClone(inst, e_RadialCloneCtlCount)), 3);
    ASSERT_NE(GetRadialClone(inst, e_RadialCloneCtlMode), nullptr);
    EXPECT_EQ(GetRadialClone(inst, e_RadialCloneCtlDepth), nullptr);
    XformExpectInts(inst, &GetRadialClone, &SetRadialClone,
                    {{e_RadialCloneCtlDepthType, 3, 1},
                     {e_RadialCloneCtlDepthType, -2, 0},
                     {e_RadialCloneCtlDepthType, 1, 1},
                     {e_RadialCloneCtlMode, -1, 1},
                     {e_RadialCloneCtlMode, 2, 0},
                     {e_RadialCloneCtlCount, -4, 1},
                     {e_RadialCloneCtlCount, 6, 6},
                     {e_RadialCloneCtlShowAngle, 9, 1},
                     {e_RadialCloneCtlShowAngle, 0, 0}});
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_Count)), 6);
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_DepthType)), 1);
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_RotShowAng)), 0);
    // In 3D the depth shows, the option's; it is stored as typed, negative too (the side the
    // copies rise to).
    ASSERT_NE(GetRadialClone(inst, e_RadialCloneCtlDepth), nullptr);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRadialClone(inst, e_RadialCloneCtlDepth)), 0.5);
    double depth = -2;
    EXPECT_EQ(SetRadialClone(inst, e_RadialCloneCtlDepth, &depth), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(d.tool->Depth(), -2);
    EXPECT_DOUBLE_EQ(*ServerTagDouble(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_Depth)),
                     -2);
    double a = XformDeg(45);
    EXPECT_EQ(SetRadialClone(inst, e_RadialCloneCtlAngle, &a), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(d.tool->Angle(), XformDeg(45));
    // No switch for cloning: its id is not served.
    int on = 0;
    EXPECT_EQ(SetRadialClone(inst, 0x8004, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetRadialClone(inst, 0x8000, &on), VH_XPSET_IGNORED);
    // End leaves the clone module as it is.
    EndRadialClone(inst, 0);
    EXPECT_TRUE(d.tool->CloneC()->IsCloning());
    EXPECT_EQ(d.tool->CloneC()->TagC(CsCloned::e_Count).Int(), 6);
}

// A count stored or typed with digits too many asks for more than a million copies: it still
// loads, nothing is copied and the user is told once a run; a count lowered on the panel copies
// again in the same edit.
TEST(RadialCloneServer, MoreThanAMillionCopiesCopyNothingAndSaySoOnce) {
    SrvVec const c{4, 0, 4};
    ServerHost h;
    XformSegFull(0);
    RadialOptions(2000000000, 0, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(RadialActivate() + XformArm("top", c) +
                      "set \"Angle\" \"90deg\"\nset \"Angle\" \"90deg\"\n"));
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_Count)),
              2000000000);
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
    ASSERT_TRUE(h.Run("set \"Clone Count\" 3\naccept\n"));
    XformExpectScene(h, RadialMaps(c, {0, 90, 180, 270}));
    EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
}
