// The n-gon roof tool server driven end to end through the stand-in host: circles dragged in the
// top and the perspective view built as pointed roofs over regular polygons, closed, with their
// apex at the slope over the radius and every face rising at the slope from its eave (a corner or
// an edge towards the first direction); the ellipse; "Unify" with a selected solid; reads only
// after a change; rebuilds, cancel and a second edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "objects/prim/PrimOpt.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/RoofCircleServer.h"
#include "tool/construct/CircTool.h"

#include <numbers>

namespace {

struct RoofCircleSettings {
    double slope = std::numbers::pi / 4;
    int mode = CircTool::e_ModeRadius;
    int tipEdge = 0;
    int sides = 4;
    int unify = 0;
};

// Stores option values before the tool is activated (the activation reads the options files).
void RoofCircleOptions(RoofCircleSettings const& s) {
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_SideSlope)))
        *v = s.slope;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_Unify))) *v = s.unify;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_NGonRoof, NGonRoofObjOpt::e_Mode)))
        *v = s.mode;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_NGonRoof, NGonRoofObjOpt::e_TipEdge)))
        *v = s.tipEdge;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_NGonRoof, NGonRoofObjOpt::e_Sides)))
        *v = s.sides;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The circle of most tests: centre (0, 0, 1), radius 1 along x, on the ground plane.
SrvVec const c_roof_circle_centre{0, 0, 1};
SrvVec const c_roof_circle_rim{1, 0, 1};

std::string RoofCircleDrag(std::string const& view, SrvVec const& from, SrvVec const& to) {
    return "drag " + view + " " + SrvAt(from) + " to " + SrvAt(to) + " steps 4\n";
}

// The area of the regular n-gon with its corners on the circle of radius r.
double RoofCircleNgonArea(int n, double r) {
    return 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n);
}

} // namespace

TEST(RoofCircleServer, APolygonDraggedInEachViewBecomesAClosedPointedRoof) {
    // Over the n-gon of radius r at slope s the apex stands r tan s over the centre: a pyramid of
    // a third of the base area times that height. With "Edge" the corners move out to
    // r / cos(pi / n) so that every edge touches the circle; each face rises at atan(h / r) from
    // its eave then, at the slope itself only when the corners are at r ... / cos.
    double const s = std::numbers::pi / 4;
    struct Case {
        int sides, tipEdge;
    } const cases[] = {{4, 0}, {6, 0}, {4, 1}, {8, 1}};
    for (SrvView const& v : c_srv_views)
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(v.name) + " sides " + std::to_string(c.sides) + " edge " +
                         std::to_string(c.tipEdge));
            ServerHost h;
            RoofCircleSettings st;
            st.sides = c.sides;
            st.tipEdge = c.tipEdge;
            RoofCircleOptions(st);
            ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofCircleTool\n" + c_srv_calibrate +
                              RoofCircleDrag(v.name, c_roof_circle_centre, c_roof_circle_rim) +
                              "accept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_EQ(int(faces.size()), c.sides + 1);
            EXPECT_TRUE(ArchClosed(faces));
            double const corner = c.tipEdge != 0 ? 1 / std::cos(std::numbers::pi / c.sides) : 1;
            double const rise = std::tan(s);
            EXPECT_NEAR(ArchVolume(faces), RoofCircleNgonArea(c.sides, corner) * rise / 3, 1e-9);
            ArchBox const box = ArchBounds(h.Points());
            EXPECT_NEAR(box.lo[1], 0, 1e-9);
            EXPECT_NEAR(box.hi[1], rise, 1e-9);
            // A corner lies on the first direction (+x), or the middle of an edge does.
            EXPECT_NEAR(box.hi[0], c.tipEdge != 0 ? 1 : corner, 1e-9);
            int base = 0;
            for (SrvPolygon const& f : faces) {
                if (ArchSlope(f) < 1e-9) {
                    ++base;
                    continue;
                }
                // Each face rises from its eave on the ground to the apex over the centre; its
                // slope is that of the apex over the eave's distance from the centre.
                EXPECT_NEAR(ArchHeights(f).first, 0, 1e-9);
                EXPECT_NEAR(ArchHeights(f).second, rise, 1e-9);
                double const apothem = corner * std::cos(std::numbers::pi / c.sides);
                EXPECT_NEAR(ArchSlope(f), std::atan(rise / apothem), 1e-9);
                for (SrvVec const& p : f.corners)
                    if (p[1] > 1e-9) {
                        EXPECT_NEAR(p[0], 0, 1e-9);
                        EXPECT_NEAR(p[2], 1, 1e-9);
                    }
            }
            EXPECT_EQ(base, 1);
            EXPECT_TRUE(h.FreePoints().empty());
            EXPECT_TRUE(h.host.Reports().empty());
        }
}

TEST(RoofCircleServer, AnEllipseTakesBothRadiiAndTheApexStandsOverTheFirst) {
    // Radius A 2 along x by the drag, radius B 0.5 typed into the panel: the octagon on the
    // ellipse is the circle's octagon squeezed across by rb / ra, its apex at ra tan s.
    ServerHost h;
    RoofCircleSettings st;
    st.mode = CircTool::e_ModeElps;
    st.sides = 8;
    RoofCircleOptions(st);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofCircleTool\n" +
                      RoofCircleDrag("top", c_roof_circle_centre, {2, 0, 1}) +
                      "set \"Radius B\" 0.5\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 9u);
    EXPECT_TRUE(ArchClosed(faces));
    ArchBox const box = ArchBounds(h.Points());
    EXPECT_NEAR(box.lo[0], -2, 1e-9);
    EXPECT_NEAR(box.hi[0], 2, 1e-9);
    EXPECT_NEAR(box.lo[2], 0.5, 1e-9);
    EXPECT_NEAR(box.hi[2], 1.5, 1e-9);
    EXPECT_NEAR(box.hi[1], 2, 1e-9);
    EXPECT_NEAR(ArchVolume(faces), RoofCircleNgonArea(8, 2) * 0.25 * 2 / 3, 1e-9);
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 9u);
}

TEST(RoofCircleServer, UnifyJoinsTheRoofWithTheSelectedSolid) {
    // A selected box x -0.25 .. 0.25, y -1 .. 0.25, z 0.75 .. 1.25 (0.25) reaches into the square
    // pyramid (2/3) by its top slice, which lies within the pyramid (0.5 * 0.5 * 0.25).
    for (int unify : {0, 1}) {
        SCOPED_TRACE(unify);
        ServerHost h;
        RoofCircleSettings st;
        st.unify = unify;
        RoofCircleOptions(st);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ArchAddBox(h, {-0.25, -1, 0.75}, {0.25, 0.25, 1.25});
        h.SelectAll();
        ASSERT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), 0.3125, 1e-12);
        ASSERT_TRUE(h.Run("activate RoofCircleTool\n" +
                          RoofCircleDrag("top", c_roof_circle_centre, c_roof_circle_rim) +
                          "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_TRUE(ArchClosed(faces));
        double const pyramid = 2.0 / 3.0, box = 0.3125, inside = 0.5 * 0.5 * 0.25;
        EXPECT_NEAR(ArchVolume(faces), unify != 0 ? pyramid + box - inside : pyramid + box, 1e-6);
    }
}

TEST(RoofCircleServer, ReadsOnlyAfterAChangeRebuildsCancelAndASecondEdit) {
    ServerHost h;
    RoofCircleOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{5, 0, 5}, {6, 0, 5}, {6, 0, 6}});
    ASSERT_TRUE(h.Run("activate RoofCircleTool\n" +
                      RoofCircleDrag("top", c_roof_circle_centre, c_roof_circle_rim)));
    h.host.Log().Clear();
    // Dragging the rim handle rebuilds the roof, larger, without reading the layer again.
    ASSERT_TRUE(h.Run(RoofCircleDrag("top", c_roof_circle_rim, {2, 0, 1})));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 4u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 6u); // the triangle and the roof
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 2, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1u);
    ASSERT_TRUE(h.Run(c_srv_calibrate + RoofCircleDrag("perspective", {3, 0, 0}, {3.5, 0, 0}) +
                      "accept\n"));
    faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 6u);
    EXPECT_NEAR(ArchBounds(h.Points()).hi[1], 0.5, 1e-9);
}

TEST(RoofCircleServer, PanelValues) {
    ServerHost h;
    RoofCircleOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofCircleTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_RoofCircleTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    // Before the first click the radii show no value.
    EXPECT_EQ(GetRoofCircle(inst, e_RoofCircleCtlRadiusA), nullptr);
    EXPECT_EQ(GetRoofCircle(inst, e_RoofCircleCtlRadiusB), nullptr);
    struct IntCase {
        unsigned long id;
        int value;
        int want;
    } const ints[] = {{e_RoofCircleCtlTipEdge, -1, 1}, {e_RoofCircleCtlTipEdge, 4, 0},
                      {e_RoofCircleCtlSides, 2, 3},    {e_RoofCircleCtlSides, 0, 3},
                      {e_RoofCircleCtlSides, 12, 12},  {e_RoofCircleCtlBaseMode, -9, 3},
                      {e_RoofCircleCtlBaseMode, 5, 1}, {e_RoofCircleCtlShowDim, 7, 1}};
    for (IntCase const& c : ints) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetRoofCircle(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetRoofCircle(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetRoofCircle(inst, c.id)), c.want);
    }
    // The base mode and the dimension switch are the shared options.
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_NGonRoof, NGonRoofObjOpt::e_Mode)), 1);
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_ShowDim)), 1);
    // "Slope" is the roofs' side slope, kept within 0 .. pi/2.
    double sl = 2.0;
    EXPECT_EQ(SetRoofCircle(inst, e_RoofCtlSideSlope, &sl), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRoofCircle(inst, e_RoofCtlSideSlope)),
                     std::numbers::pi / 2);
    EXPECT_DOUBLE_EQ(*ServerTagDouble(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_SideSlope)),
                     std::numbers::pi / 2);
    int on = 1;
    EXPECT_EQ(SetRoofCircle(inst, 0x8099, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetRoofCircle(inst, e_RoofCtlType, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(GetRoofCircle(inst, 0x8099), nullptr);
    r.callbacks->done(r.instance);
}

TEST(RoofCircleServer, TheCentreTypedIntoThePanelMovesTheRoof) {
    // The centre is typed in work-plane coordinates: the top view's plane runs along x and z.
    ServerHost h;
    RoofCircleOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofCircleTool\n" +
                      RoofCircleDrag("top", c_roof_circle_centre, c_roof_circle_rim) +
                      "set \"Center\" 2 -1 0\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 5u);
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), 2.0 / 3.0, 1e-9);
    ArchBox const box = ArchBounds(h.Points());
    EXPECT_NEAR(box.lo[0], 1, 1e-9);
    EXPECT_NEAR(box.hi[0], 3, 1e-9);
    EXPECT_NEAR(box.lo[2], -2, 1e-9);
    EXPECT_NEAR(box.hi[2], 0, 1e-9);
    EXPECT_NEAR(box.lo[1], 0, 1e-9);
    EXPECT_NEAR(box.hi[1], 1, 1e-9);
    ASSERT_TRUE(h.Run("accept\n"));
}
