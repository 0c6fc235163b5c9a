// The rectangle roof tool server driven end to end through the stand-in host: rectangles dragged
// in the top and the perspective view built as gabled, hipped and one-sided roofs, closed and of
// the volume their slopes give; slopes at the ends of their range; rebuilds, cancel and a second
// edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/RectObjOpt.h"
#include "servers/arch/RoofRectServer.h"

#include <numbers>

namespace {

struct RoofSettings {
    int type = 0;
    double side = std::numbers::pi / 4;
    int unify = 0;
};

// Stores option values before the tool is activated (the activation reads the options files).
void RoofOptions(RoofSettings const& s) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_Type))) *v = s.type;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_SideSlope)))
        *v = s.side;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_CustFrontBack))) *v = 0;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_Unify))) *v = s.unify;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Mode))) *v = 1; // corner
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The rectangle dragged in every test: corners (-1, 0, 0.5) and (1, 0, 1.5), 2 along x by 1.
SrvVec const c_from{-1, 0, 0.5};
SrvVec const c_to{1, 0, 1.5};
std::string const c_drag_top = "drag top " + SrvAt(c_from) + " to " + SrvAt(c_to) + "\n";

} // namespace

TEST(RoofRectServer, EachRoofTypeIsAClosedSolidOfTheVolumeItsSlopeGives) {
    // Over a by b with the ridge along the long side a and side slope s: the gabled roof rises
    // h = b/2 tan s and is a prism (a b h / 2); the hipped one, its ends as steep, loses to each
    // end a wedge and is (b h / 2)(a - b) + b^2 h / 3; the one-sided roof rises b tan s over
    // the whole span (a b h / 2 with h = b tan s).
    double const a = 2, b = 1, h = b / 2;
    struct Case {
        int type;
        double volume, rise;
    } const cases[] = {{0, a * b * h / 2, h},
                       {1, (b * h / 2) * (a - b) + b * b * h / 3, h},
                       {2, a * b * (2 * h) / 2, 2 * h}};
    for (SrvView const& v : c_srv_views)
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(v.name) + " type " + std::to_string(c.type));
            ServerHost h2;
            RoofSettings s;
            s.type = c.type;
            RoofOptions(s);
            ASSERT_TRUE(h2.Run("new\nlayers 1\nactivate RoofRectangleTool\n" + c_srv_calibrate +
                               "drag " + std::string(v.name) + " " + SrvAt(c_from) + " to " +
                               SrvAt(c_to) + " steps 4\naccept\n"));
            std::vector<SrvPolygon> const faces = h2.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(faces.empty());
            EXPECT_TRUE(ArchClosed(faces));
            EXPECT_NEAR(ArchVolume(faces), c.volume, 1e-9);
            ArchBox const box = ArchBounds(h2.Points());
            EXPECT_NEAR(box.lo[0], -1, 1e-9);
            EXPECT_NEAR(box.hi[0], 1, 1e-9);
            EXPECT_NEAR(box.lo[2], 0.5, 1e-9);
            EXPECT_NEAR(box.hi[2], 1.5, 1e-9);
            EXPECT_NEAR(box.lo[1], 0, 1e-9);
            EXPECT_NEAR(box.hi[1], c.rise, 1e-9);
            EXPECT_TRUE(h2.host.Reports().empty());
        }
}

TEST(RoofRectServer, AVerticalSlopeBuildsNothingAndSaysSoUntilARoofSlopeIsTyped) {
    ServerHost h;
    RoofSettings s;
    s.side = std::numbers::pi / 2;
    RoofOptions(s);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofRectangleTool\n" + c_drag_top));
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("Roof Error!"), std::string::npos);
    EXPECT_NE(h.host.Reports()[0].find("below 90 degrees"), std::string::npos);
    // A slope a roof can have, typed in the same edit, builds the gabled roof of its volume.
    ASSERT_TRUE(h.Run("set \"Side Slope\" 0.78539816339744828\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), 2 * 1 * 0.5 / 2, 1e-9);
    EXPECT_EQ(h.host.Reports().size(), 1u);
}

TEST(RoofRectServer, RebuildsReplaceTheRoofAndCancelAndASecondEditWork) {
    ServerHost h;
    RoofOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofRectangleTool\n" + c_drag_top));
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), 0.5, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(c_drag_top + "accept\ndrag top " + SrvAt({-3, 0, -2}) + " to " +
                      SrvAt({-2, 0, 0}) + "\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(ArchClosed(faces));
    // The second rectangle is 1 along x by 2 along z; the ridge keeps to the rectangle's x side,
    // so the roof spans 2 and rises 1: a prism of 1 * 2 * 1 / 2.
    EXPECT_NEAR(ArchVolume(faces), 0.5 + 1.0, 1e-9);
}

TEST(RoofRectServer, PanelValues) {
    ServerHost h;
    RoofOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofRectangleTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_RoofRectangleTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct IntCase {
        unsigned long id;
        int value;
        int want;
    } const ints[] = {
        {e_RoofCtlType, -1, 2}, {e_RoofCtlType, 4, 1}, {e_RoofRectCtlBaseMode, -1, 2}};
    for (IntCase const& c : ints) {
        int v = c.value;
        EXPECT_EQ(SetRoofRectangle(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetRoofRectangle(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetRoofRectangle(inst, c.id)), c.want);
    }
    // Slopes are kept within 0 .. pi/2; a side slope of 0 or less is refused and stays.
    struct SlopeCase {
        double value, want;
    } const slopes[] = {{10.0, std::numbers::pi / 2}, {-1.0, std::numbers::pi / 2}, {0.3, 0.3}};
    for (SlopeCase const& c : slopes) {
        double v = c.value;
        EXPECT_EQ(SetRoofRectangle(inst, e_RoofCtlSideSlope, &v), VH_XPSET_REFRESH);
        EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRoofRectangle(inst, e_RoofCtlSideSlope)), c.want);
    }
    // The end slopes show only for a roof with custom ends.
    int gabled = 0, hipped = 1, on = 1;
    SetRoofRectangle(inst, e_RoofCtlType, &gabled);
    EXPECT_EQ(GetRoofRectangle(inst, e_RoofCtlCustFrontBack), nullptr);
    SetRoofRectangle(inst, e_RoofCtlType, &hipped);
    EXPECT_EQ(SetRoofRectangle(inst, e_RoofCtlCustFrontBack, &on), VH_XPSET_REFRESH);
    EXPECT_NE(GetRoofRectangle(inst, e_RoofCtlFrontSlope), nullptr);
    // "Size Preset" reads -1; a negative width is stored unchanged.
    EXPECT_EQ(*static_cast<int*>(GetRoofRectangle(inst, e_CtlSizePreset)), -1);
    double w = -2.5;
    EXPECT_EQ(SetRoofRectangle(inst, e_RoofRectCtlWidth, &w), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRoofRectangle(inst, e_RoofRectCtlWidth)), -2.5);
    EXPECT_EQ(SetRoofRectangle(inst, 0x8099, &on), VH_XPSET_IGNORED);
    r.callbacks->done(r.instance);
}

// A second drag before the accept, away from the first roof's handles, draws a second roof;
// the first stays as it was built.
TEST(RoofRectServer, ASecondDragAwayFromTheHandlesDrawsASecondRoofAndKeepsTheFirst) {
    ServerHost h;
    RoofOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofRectangleTool\n" + c_drag_top));
    std::vector<SrvPolygon> const first = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(first.size(), 5u);
    ASSERT_TRUE(
        h.Run("drag top " + SrvAt({3, 0, -2.5}) + " to " + SrvAt({5, 0, -1.5}) + "\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 10u);
    std::vector<SrvPolygon> const one(faces.begin(), faces.begin() + 5);
    std::vector<SrvPolygon> const two(faces.begin() + 5, faces.end());
    for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(one[i].corners, first[i].corners);
    EXPECT_TRUE(ArchClosed(two));
    EXPECT_NEAR(ArchVolume(two), 0.5, 1e-9);
}
