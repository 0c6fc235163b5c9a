// The material picker driven end to end through the stand-in host on three separate squares on
// the ground, clicked on their edges in the top view: in pick mode a click takes the clicked
// square's surface name, which the pop-up and the label show; in apply mode every square
// clicked gets it, and keeps it after the tool ends; a click beside the squares picks nothing,
// and apply without a picked name changes nothing.

#include "LegacyTestKit.h"

#include "servers/legacy/MaterialServer.h"

namespace {

// Squares on the ground at x = 0, 2 and 4, of the surfaces given.
void MtSquares(ServerHost& h, std::vector<char const*> const& surfaces) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        double const x = 2.0 * double(i);
        std::vector<SrvVec> const c = {{x, 0, 0}, {x, 0, 1}, {x + 1, 0, 1}, {x + 1, 0, 0}};
        std::vector<HostPointId> ids;
        for (SrvVec const& p : c) ids.push_back(h.Mesh().NewPoint(h.Object(), 0, p.data()));
        h.Mesh().NewPolygon(h.Object(), 0, VH_TYPE_FACE, ids, surfaces[i]);
    }
}

// The surface names of the squares, in order along x.
std::vector<std::string> MtSurfaces(ServerHost& h) {
    std::vector<std::pair<double, std::string>> by;
    for (SrvPolygon const& f : LegFaces(h)) by.push_back({f.corners[0][0], f.surface});
    std::sort(by.begin(), by.end());
    std::vector<std::string> out;
    for (auto const& b : by) out.push_back(b.second);
    return out;
}

// A click on the near edge of square i.
std::string MtClick(int i) {
    return "click top " + SrvAt({2.0 * i + 0.5, 0, 0}) + "\n";
}

// A row of n unit squares on the ground from x = -3, each sharing its side with the next, of
// the surface "Default"; and a square of "Red" apart from them at x = 4.
void MtRow(ServerHost& h, int n) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<HostPointId> near, far;
    for (int i = 0; i <= n; ++i) {
        SrvVec const a = {-3.0 + i, 0, 0}, b = {-3.0 + i, 0, 1};
        near.push_back(h.Mesh().NewPoint(h.Object(), 0, a.data()));
        far.push_back(h.Mesh().NewPoint(h.Object(), 0, b.data()));
    }
    for (int i = 0; i < n; ++i)
        h.Mesh().NewPolygon(h.Object(), 0, VH_TYPE_FACE, {near[i], far[i], far[i + 1], near[i + 1]},
                            "Default");
    std::vector<HostPointId> red;
    for (SrvVec const& p : std::vector<SrvVec>{{4, 0, 0}, {4, 0, 1}, {5, 0, 1}, {5, 0, 0}})
        red.push_back(h.Mesh().NewPoint(h.Object(), 0, p.data()));
    h.Mesh().NewPolygon(h.Object(), 0, VH_TYPE_FACE, red, "Red");
}

} // namespace

TEST(MaterialServer, APickedNameIsAppliedToEveryClickedPolygon) {
    ServerHost h;
    MtSquares(h, {"Red", "Default", "Default"});
    ASSERT_TRUE(h.Run("activate Material\n"));
    void* inst = LegInstance(h);
    // It starts in pick mode with an empty pop-up.
    EXPECT_EQ(LegInt(GetMaterial(inst, e_MaterialCtlMode)), e_MaterialPick);
    EXPECT_EQ(GetMaterial(inst, e_MaterialCtlName), nullptr);
    EXPECT_EQ(get_matpick_surfcount(inst), 0);

    ASSERT_TRUE(h.Run(MtClick(0)));
    EXPECT_EQ(LegInt(GetMaterial(inst, e_MaterialCtlName)), 0);
    ASSERT_EQ(get_matpick_surfcount(inst), 1);
    EXPECT_STREQ(get_matpick_surfname(inst, 0), "Red");
    EXPECT_EQ(get_matpick_surfname(inst, 1), nullptr);
    // A later click in pick mode takes the name of the polygon clicked last.
    ASSERT_TRUE(h.Run(MtClick(1)));
    EXPECT_STREQ(get_matpick_surfname(inst, 0), "Default");
    ASSERT_TRUE(h.Run(MtClick(0)));
    EXPECT_STREQ(get_matpick_surfname(inst, 0), "Red");

    ASSERT_TRUE(h.Run("set Mode 1\n" + MtClick(1) + MtClick(2)));
    EXPECT_EQ(LegInt(GetMaterial(inst, e_MaterialCtlMode)), e_MaterialApply);
    EXPECT_EQ(MtSurfaces(h), (std::vector<std::string>{"Red", "Red", "Red"}));
    // The picked name survives the change of mode.
    EXPECT_STREQ(get_matpick_surfname(inst, 0), "Red");
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_EQ(MtSurfaces(h), (std::vector<std::string>{"Red", "Red", "Red"}));
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(MaterialServer, NoPickedNameChangesNothing) {
    ServerHost h;
    MtSquares(h, {"Red", "Default", "Default"});
    ASSERT_TRUE(h.Run("activate Material\nclick top at 1.5 0 3\n"));
    void* inst = LegInstance(h);
    EXPECT_EQ(get_matpick_surfcount(inst), 0);
    EXPECT_EQ(GetMaterial(inst, e_MaterialCtlName), nullptr);
    ASSERT_TRUE(h.Run("set Mode 1\n" + MtClick(1) + "accept\n"));
    EXPECT_EQ(MtSurfaces(h), (std::vector<std::string>{"Red", "Default", "Default"}));
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(MaterialServer, SettingTheModeItHasKeepsTheClicks) {
    ServerHost h;
    MtSquares(h, {"Red", "Default"});
    ASSERT_TRUE(h.Run("activate Material\n" + MtClick(0)));
    void* inst = LegInstance(h);
    int v = e_MaterialPick;
    EXPECT_EQ(SetMaterial(inst, e_MaterialCtlMode, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetMaterial(inst, e_MaterialCtlMode)), e_MaterialPick);
    // The pop-up is only shown; it takes no value.
    EXPECT_EQ(SetMaterial(inst, e_MaterialCtlName, &v), VH_XPSET_IGNORED);
    EXPECT_EQ(MaterialLabel(e_MaterialPick, "Red"), "Picked: Red");
    EXPECT_EQ(MaterialLabel(e_MaterialApply, "Red"), "Apply: Red");
    EXPECT_EQ(MaterialLabel(e_MaterialApply, std::string(300, 'x')).size(), 7u + 128u);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

// A drag in apply mode along the near edges of a row of squares gives every square it crosses
// the picked name, one pick per mouse event joining the one zone; a drag that starts on a
// square already given it takes it back from the squares it crosses.
TEST(MaterialServer, ADragAcrossARowAppliesTheNameAndADragBackTakesItBack) {
    ServerHost h;
    MtRow(h, 6);
    ASSERT_TRUE(h.Run("activate Material\nclick top " + SrvAt({4.5, 0, 0}) + "\nset Mode 1\n"));
    void* inst = LegInstance(h);
    ASSERT_EQ(get_matpick_surfcount(inst), 1);
    EXPECT_STREQ(get_matpick_surfname(inst, 0), "Red");
    ASSERT_TRUE(
        h.Run("drag top " + SrvAt({-2.5, 0, 0}) + " to " + SrvAt({2.5, 0, 0}) + " steps 24\n"));
    std::vector<std::string> const red(7, "Red");
    EXPECT_EQ(MtSurfaces(h), red);
    ASSERT_TRUE(h.Run("drag top " + SrvAt({2.5, 0, 0}) + " to " + SrvAt({0.5, 0, 0}) +
                      " steps 8\naccept\n"));
    EXPECT_EQ(MtSurfaces(h), (std::vector<std::string>{"Red", "Red", "Red", "Default", "Default",
                                                       "Default", "Red"}));
    EXPECT_TRUE(h.host.Reports().empty());
}
