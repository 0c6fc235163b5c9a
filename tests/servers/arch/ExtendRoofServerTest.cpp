// The extend roof tool server driven end to end through the stand-in host: selected roof faces,
// after a click in the top or the perspective view, replaced by a closed roof plate of the
// thickness, pushed out by the overhang; faces that are no roof stay; the alternate button;
// reads only after a change; cancel and a second edit; each activation starting from the
// defaults; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/ExtendRoofServer.h"

#include <numbers>

namespace {

// A roof face 4 along x rising 2 over 2 (45 degrees, 2 sqrt 2 up the slope), turned up.
std::vector<SrvVec> const c_extend_roof_face{{0, 0, 0}, {0, 2, 2}, {4, 2, 2}, {4, 0, 0}};

void ExtendRoofSetUp(ServerHost& h, std::vector<SrvVec> const& face) {
    ASSERT_TRUE(SaveOptions(options, g_opt));
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, face);
    h.SelectAll();
}

} // namespace

TEST(ExtendRoofServer, ARoofFaceBecomesAClosedPlatePushedOutAllRound) {
    double const slope = 2 * std::sqrt(2.0);
    struct Case {
        double extend, thick;
        int reduce;
    } const cases[] = {{0.0, 0.1, 0}, {0.5, 0.1, 0}, {0.5, 0.2, 1}};
    for (SrvView const& v : c_srv_views)
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(v.name) + " " + std::to_string(c.extend) + " " +
                         std::to_string(c.reduce));
            ServerHost h;
            ExtendRoofSetUp(h, c_extend_roof_face);
            ASSERT_TRUE(h.Run("activate ExtendRoof\n" + c_srv_calibrate + "click " +
                              std::string(v.name) + " 300 300\nset \"Extend\" " +
                              std::to_string(c.extend) + "\nset \"Thickness\" " +
                              std::to_string(c.thick) + "\nset \"Reduce\" " +
                              std::to_string(c.reduce) + "\naccept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            // The face is gone, the plate stands in its place.
            for (SrvPolygon const& f : faces) EXPECT_NE(f.corners, c_extend_roof_face);
            EXPECT_TRUE(ArchClosed(faces));
            EXPECT_NEAR(std::fabs(ArchVolume(faces)),
                        (4 + 2 * c.extend) * (slope + 2 * c.extend) * c.thick, 1e-9);
            EXPECT_TRUE(c.reduce == 0 || faces.size() == 6u) << faces.size();
            // The eave reaches out along the slope: extend / sqrt 2 below the ground.
            ArchBox const box = ArchBounds(h.Points());
            EXPECT_NEAR(box.lo[0], -c.extend, 1e-9);
            EXPECT_NEAR(box.hi[0], 4 + c.extend, 1e-9);
            EXPECT_NEAR(box.lo[1], -c.extend / std::sqrt(2.0), 1e-9);
            EXPECT_TRUE(h.FreePoints().empty());
            EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
        }
}

TEST(ExtendRoofServer, FacesThatAreNoRoofStayAndNothingIsBuiltBeforeTheClick) {
    // A flat face and one turned down are no roof: nothing is built, the faces stay.
    std::vector<SrvVec> const flat{{0, 1, 0}, {0, 1, 2}, {2, 1, 2}, {2, 1, 0}};
    std::vector<SrvVec> down = c_extend_roof_face;
    std::reverse(down.begin(), down.end());
    for (auto const& face : {flat, down}) {
        ServerHost h;
        ExtendRoofSetUp(h, face);
        ASSERT_TRUE(h.Run("activate ExtendRoof\nset \"Thickness\" 0.1\n"));
        ASSERT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1u);
        ASSERT_TRUE(h.Run("click top 300 300\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_EQ(faces[0].corners, face);
        EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
    }
}

TEST(ExtendRoofServer, TheAlternateButtonCancelAndASecondEdit) {
    ServerHost h;
    ExtendRoofSetUp(h, c_extend_roof_face);
    ASSERT_TRUE(h.Run("activate ExtendRoof\nclick top 300 300\nset \"Extend\" 0\n"));
    std::vector<SrvPolygon> const plate = h.Polygons(VH_TYPE_FACE);
    ASSERT_TRUE(ArchClosed(plate));
    // The alternate button keeps the plate; the new edit finds no roof face selected, and its
    // cancel leaves the plate.
    ASSERT_TRUE(h.Run("click top 300 300 alternate\ncancel\n"));
    EXPECT_NEAR(std::fabs(ArchVolume(h.Polygons(VH_TYPE_FACE))), 4 * 2 * std::sqrt(2.0) * 0.1,
                1e-9);
    // Cancel drops the plate and brings the face back.
    ServerHost g;
    ExtendRoofSetUp(g, c_extend_roof_face);
    ASSERT_TRUE(g.Run("activate ExtendRoof\nclick top 300 300\nset \"Extend\" 0\ncancel\n"));
    std::vector<SrvPolygon> faces = g.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].corners, c_extend_roof_face);
    // A second edit in the perspective view builds the plate after all; the values set before
    // are kept while the tool stays active.
    ASSERT_TRUE(g.Run(c_srv_calibrate + "click perspective 300 300\naccept\n"));
    faces = g.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(std::fabs(ArchVolume(faces)), 4 * 2 * std::sqrt(2.0) * 0.1, 1e-9);
}

TEST(ExtendRoofServer, ReadsOnlyAfterAChangeAndEachActivationStartsFromTheDefaults) {
    // The object's own defaults: an overhang of 0.5, a thickness of 0.1, reduced.
    double const slope = 2 * std::sqrt(2.0);
    ServerHost h;
    ExtendRoofSetUp(h, c_extend_roof_face);
    ASSERT_TRUE(h.Run("activate ExtendRoof\nclick top 300 300\n"));
    EXPECT_NEAR(std::fabs(ArchVolume(h.Polygons(VH_TYPE_FACE))), 5 * (slope + 1) * 0.1, 1e-9);
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("set \"Extend\" 0.25\nset \"Thickness\" 0.2\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 2u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    EXPECT_NEAR(std::fabs(ArchVolume(h.Polygons(VH_TYPE_FACE))), 4.5 * (slope + 0.5) * 0.2, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    // A new activation is back at the defaults.
    ASSERT_TRUE(h.Run("activate ExtendRoof\nclick top 300 300\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_NEAR(std::fabs(ArchVolume(faces)), 5 * (slope + 1) * 0.1, 1e-9);
    ArchBox const box = ArchBounds(h.Points());
    EXPECT_NEAR(box.lo[0], -0.5, 1e-9);
    EXPECT_NEAR(box.hi[0], 4.5, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(ExtendRoofServer, PanelValues) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_ExtendRoof(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetExtendRoof(inst, e_ExtendRoofCtlExtend)), 0.5);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetExtendRoof(inst, e_ExtendRoofCtlThickness)), 0.1);
    EXPECT_EQ(*static_cast<int*>(GetExtendRoof(inst, e_ExtendRoofCtlReduce)), 1);
    // A negative thickness is stored as typed (the slab grows below the faces); a negative
    // overhang is refused and the stored one kept (the edge strips would fold over the slab).
    double v = -0.3;
    EXPECT_EQ(SetExtendRoof(inst, e_ExtendRoofCtlThickness, &v), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetExtendRoof(inst, e_ExtendRoofCtlThickness)), -0.3);
    SetExtendRoof(inst, e_ExtendRoofCtlExtend, &v);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetExtendRoof(inst, e_ExtendRoofCtlExtend)), 0.5);
    struct IntCase {
        unsigned long id;
        int value, want;
    } const ints[] = {{e_CtlViewport, 7, 1},
                      {e_CtlViewport, -7, 5},
                      {e_CtlViewport, 3, 3},
                      {e_ExtendRoofCtlReduce, 0, 0},
                      {e_ExtendRoofCtlReduce, 4, 1}};
    for (IntCase const& c : ints) {
        int v = c.value;
        EXPECT_EQ(SetExtendRoof(inst, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(*static_cast<int*>(GetExtendRoof(inst, c.id)), c.want);
    }
    int on = 1;
    EXPECT_EQ(SetExtendRoof(inst, 0x8099, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(GetExtendRoof(inst, 0x8099), nullptr);
    r.callbacks->done(r.instance);
}
