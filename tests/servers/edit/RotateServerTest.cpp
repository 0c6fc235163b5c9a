// The rotate tool server driven end to end through the stand-in host: an angle clicked or
// dragged with snapping in the top and the perspective view turns the selected box, NURBS curve
// and NURBS surface exactly about the axis through the centre along the work plane's normal,
// with their surfaces, tags and vertex-map values, and leaves the unselected geometry alone;
// four quarter turns give every point back; rows of turned copies in both spacings; rebuilds,
// accept, keep-and-continue, cancel and a second edit; an axis without a length; the panel.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include "options/ModifyOpt.h"
#include "servers/edit/RotateServer.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/CsCloned.h"

namespace {

std::string RotActivate() {
    return "activate RotTool\n";
}

} // namespace

TEST(RotateServer, AnAngleClickedInEachViewTurnsTheSelectionExactly) {
    SrvVec const c{4, 0, 4};
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        XformSegFull(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        // The centre, the first arm along x, the end of the sweep along z: a quarter turn.
        ASSERT_TRUE(h.Run(RotActivate() + XformArm(view.name, c) +
                          ArchClicks(view.name, {{4, 0, 5}}) + "accept\n"));
        XformExpectScene(h, {XformTurn(c, XformDeg(90))});
        EXPECT_EQ(XformTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(RotateServer, ATypedAngleTurnsAsTheClickedOneAndADraggedArmTurnsFurther) {
    SrvVec const c{4, 0, 4};
    ServerHost h;
    XformSegFull(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    // Typed after the two arms' first clicks: anticlockwise from the first arm, as clicked.
    ASSERT_TRUE(h.Run(RotActivate() + XformArm("top", c) + "set \"Angle\" \"90deg\"\n"));
    XformExpectScene(h, {XformTurn(c, XformDeg(90))});
    // The end of the sweep placed, then dragged on to the opposite side: a half turn.
    ASSERT_TRUE(h.Run(ArchClicks("top", {{4, 0, 5}}) + "drag top " + SrvAt({4, 0, 5}) + " to " +
                      SrvAt({3, 0, 4}) + " steps 5\naccept\n"));
    XformExpectScene(h, {XformTurn(c, XformDeg(180))});
}

TEST(RotateServer, FourQuarterTurnsGiveEveryPointBack) {
    SrvVec const c{0.5, 0, 0.5};
    ServerHost h;
    XformSegFull(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    auto const tags = XformTags(h);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(
            h.Run(RotActivate() + XformArm("top", c) + "set \"Angle\" \"90deg\"\naccept\n"));
        XformExpectScene(h, {XformTurn(c, XformDeg(90 * k))});
    }
    XformExpectScene(h, {&XformIdentity});
    EXPECT_EQ(XformTags(h), tags);
}

TEST(RotateServer, RowsOfTurnedCopiesInBothSpacings) {
    SrvVec const c{4, 0, 4};
    struct Case {
        int mode;
        int count;
        std::vector<double> degrees; // the selection's own place first
    } const cases[] = {
        {0, 4, {0, 90, 180, 270, 360}}, {1, 4, {0, 22.5, 45, 67.5, 90}}, {0, 1, {0, 90}}};
    for (Case const& k : cases) {
        SCOPED_TRACE(k.mode * 10 + k.count);
        ServerHost h;
        XformSegFull(k.mode);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        ASSERT_TRUE(h.Run(RotActivate() + XformArm("top", c) +
                          "set \"Cloned <ShiftKey>\" 1\nset \"Clone Count\" " +
                          std::to_string(k.count) + "\nset \"Angle\" \"90deg\"\naccept\n"));
        std::vector<XformMap> maps;
        for (double d : k.degrees) maps.push_back(XformTurn(c, XformDeg(d)));
        XformExpectScene(h, maps);
        EXPECT_EQ(XformTags(h), tags);
    }
}

TEST(RotateServer, RebuildsReplaceTheTurnAndCancelKeepAndASecondEditWork) {
    SrvVec const c{4, 0, 4};
    ServerHost h;
    XformSegFull(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // Each typed angle rebuilds the edit from the selection as read: only the last counts.
    ASSERT_TRUE(h.Run(RotActivate() + XformArm("top", c) +
                      "set \"Angle\" \"30deg\"\nset \"Angle\" \"-45deg\"\n"));
    XformExpectScene(h, {XformTurn(c, XformDeg(-45))});
    // A cancelled edit leaves the mesh exactly as it was, copies and all.
    ASSERT_TRUE(h.Run("set \"Cloned <ShiftKey>\" 1\nset \"Clone Count\" 2\n"));
    XformExpectScene(h, {&XformIdentity, XformTurn(c, XformDeg(-45)), XformTurn(c, XformDeg(-90))});
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // Unlike the move tool, the rotate tool keeps cloning from one run to the next: off again
    // by hand, a turn in place kept by accept.
    ASSERT_TRUE(h.Run(RotActivate() + XformArm("top", c) +
                      "set \"Cloned <ShiftKey>\" 0\nset \"Angle\" \"90deg\"\naccept\n"));
    XformExpectScene(h, {XformTurn(c, XformDeg(90))});
    // A second edit turns the turned selection on; a press with the alternate button keeps it
    // and the same angle builds again into a new edit.
    ASSERT_TRUE(h.Run(RotActivate() + XformArm("top", c) + "set \"Angle\" \"90deg\"\n"));
    XformExpectScene(h, {XformTurn(c, XformDeg(180))});
    ASSERT_TRUE(h.Run("click top " + SrvAt({4, 0, 5}) + " alternate\n"));
    XformExpectScene(h, {XformTurn(c, XformDeg(270))});
    ASSERT_TRUE(h.Run("accept\n"));
    XformExpectScene(h, {XformTurn(c, XformDeg(270))});
}

TEST(RotateServer, NoCentreNoAngleOrNoAxisBuildsNothing) {
    XformExpectNoTurn<st_RotData>(RotActivate(), "Nothing is turned: the \"Angle\" is 0.");
}

TEST(RotateServer, PanelValues) {
    ServerHost h;
    XformSegFull(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RotTool\n"));
    void* inst = h.host.Tool().Record().instance;
    ASSERT_NE(inst, nullptr);
    st_RotData& d = *static_cast<st_RotData*>(inst);
    // Not cloning: no count and no mode.
    for (unsigned long id : {e_RotCtlCount, e_RotCtlMode}) EXPECT_EQ(GetRot(inst, id), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetRot(inst, e_RotCtlCloned)), 0);
    double a = XformDeg(30);
    EXPECT_EQ(SetRot(inst, e_RotCtlAngle, &a), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRot(inst, e_RotCtlAngle)), XformDeg(30));
    EXPECT_DOUBLE_EQ(d.tool->Angle(), XformDeg(30));
    // An angle is stored as typed, negative too; not finite, not taken.
    a = -XformDeg(400);
    EXPECT_EQ(SetRot(inst, e_RotCtlAngle, &a), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(d.tool->Angle(), -XformDeg(400));
    a = std::nan("");
    SetRot(inst, e_RotCtlAngle, &a);
    EXPECT_DOUBLE_EQ(d.tool->Angle(), -XformDeg(400));
    int on = 1;
    EXPECT_EQ(SetRot(inst, e_RotCtlCloned, &on), VH_XPSET_REFRESH);
    ASSERT_NE(GetRot(inst, e_RotCtlCount), nullptr);
    XformExpectInts(inst, &GetRot, &SetRot,
                    XformCloneCases(e_RotCtlCloned, e_RotCtlCount, e_RotCtlMode));
    XformExpectInts(inst, &GetRot, &SetRot, {{e_RotCtlShowAngle, 0, 0}, {e_RotCtlShowAngle, 7, 1}});
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_RotShowAng)), 1);
    EXPECT_EQ(SetRot(inst, 0x8000, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetRot(inst, 0x8099, &on), VH_XPSET_IGNORED);
    // End keeps cloning and its count.
    int three = 3;
    SetRot(inst, e_RotCtlCount, &three);
    EndRot(inst, 0);
    EXPECT_EQ(*static_cast<int*>(GetRot(inst, e_RotCtlCloned)), 1);
    EXPECT_EQ(d.tool->CloneC()->TagC(CsCloned::e_Count).Int(), 3);
}
