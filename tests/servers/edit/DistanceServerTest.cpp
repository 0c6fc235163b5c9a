// The distance and angle measuring tools driven end to end through the stand-in host: points
// clicked with snapping in the top and the perspective view give the dimension polygon of the
// measurement ('WDIM' on "Dimension", its points in order, 'COLR' and 'UNIT' as the options
// say), one standing for the current measurement and kept by the alternate button; the
// distance panel's offset, flip, total over the selected dimensions and unit choice; no
// dimension without permanent dimension or a measurement.

#include "ServerHostKit.h"

#include "ArchTestKit.h"

#include "SimTool.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/edit/DistanceServer.h"
#include "servers/edit/MeasureServerKit.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/VectorTool.h"

#include <numbers>

namespace {

// A legacy block field written into the options files, as the tools read them at activation.
void DimLeg(std::size_t offset, int value) {
    options.m_obj->SetInt32(offset, value);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

std::string DimTag(SrvPolygon const& p, HostId tag) {
    for (auto const& t : p.tags)
        if (t.first == tag) return t.second;
    return "<none>";
}

bool DimHasTag(SrvPolygon const& p, HostId tag) {
    for (auto const& t : p.tags)
        if (t.first == tag) return true;
    return false;
}

void DimExpectCorners(SrvPolygon const& p, std::vector<SrvVec> const& want) {
    ASSERT_EQ(p.corners.size(), want.size());
    for (std::size_t k = 0; k < want.size(); ++k)
        EXPECT_LT(SrvDist(p.corners[k], want[k]), 1e-9) << k;
}

} // namespace

TEST(DistanceServer, TwoClickedPointsGiveTheirDimensionInEachView) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate DistanceTool\n" + c_srv_calibrate +
                          ArchClicks(view.name, {{1, 0, 1}, {4, 0, 5}})));
        std::vector<SrvPolygon> dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), 1u);
        DimExpectCorners(dims[0], {{1, 0, 1}, {4, 0, 5}});
        EXPECT_EQ(dims[0].surface, "Dimension");
        EXPECT_EQ(DimTag(dims[0], VH_TAG_COLR), "Brown");
        EXPECT_EQ(DimTag(dims[0], VH_TAG_UNIT), "0");
        void* inst = h.host.Tool().Record().instance;
        ASSERT_NE(GetDistance(inst, e_DistanceCtlDist), nullptr);
        EXPECT_NEAR(*static_cast<double*>(GetDistance(inst, e_DistanceCtlDist)), 5, 1e-9);
        // The alternate button keeps it; after a reset the next measurement is a second one.
        ASSERT_TRUE(h.Run("click " + std::string(view.name) + " " + SrvAt({6, 0, 0}) +
                          " alternate\nkey escape\n" +
                          ArchClicks(view.name, {{0, 0, 0}, {0, 0, 2}}) + "accept\n"));
        dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), 2u);
        double lengths = 0;
        for (SrvPolygon const& p : dims) lengths += SrvDist(p.corners[0], p.corners[1]);
        EXPECT_NEAR(lengths, 5 + 2, 1e-9);
    }
}

TEST(DistanceServer, PanelOffsetFlipTotalAndUnit) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // Two selected distance dimensions of lengths 2 and 3, and an unselected one.
    h.AddPolygon(VH_TYPE_WDIM, {{0, 0, 10}, {2, 0, 10}});
    h.AddPolygon(VH_TYPE_WDIM, {{0, 0, 12}, {0, 0, 15}});
    h.SelectAll();
    h.AddPolygon(VH_TYPE_WDIM, {{0, 0, 20}, {9, 0, 20}});
    ASSERT_TRUE(h.Run("activate DistanceTool\n"));
    void* inst = h.host.Tool().Record().instance;
    auto& d = *static_cast<st_DistanceData*>(inst);
    EXPECT_EQ(GetDistance(inst, e_DistanceCtlOffset), nullptr);
    ASSERT_TRUE(h.Run(ArchClicks("top", {{1, 0, 1}, {2, 0, 1}})));
    double const* total = static_cast<double*>(GetDistance(inst, e_DistanceCtlTotal));
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(*total, 6, 1e-9);
    ASSERT_TRUE(h.Run("set \"Total Distance\" 10\n"));
    EXPECT_NEAR(d.tool->Dist(), 5, 1e-9);
    std::vector<SrvPolygon> dims;
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_WDIM))
        if (p.corners[0][2] < 5) dims.push_back(p);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_NEAR(SrvDist(dims[0].corners[0], dims[0].corners[1]), 5, 1e-9);
    // Below the selected total the distance is 0, and nothing is written for it.
    ASSERT_TRUE(h.Run("set \"Total Distance\" 4\n"));
    EXPECT_EQ(d.tool->Dist(), 0);
    EXPECT_EQ(h.Polygons(VH_TYPE_WDIM).size(), 3u);
    ASSERT_TRUE(h.Run("set \"Distance\" 2\n"));
    double const* off = static_cast<double*>(GetDistance(inst, e_DistanceCtlOffset));
    ASSERT_NE(off, nullptr);
    SrvVec const before{off[0], off[1], off[2]};
    EXPECT_NEAR(std::hypot(before[0], before[1], before[2]), 2, 1e-9);
    // "flip side" exchanges the points: the offset turns, the distance stays.
    ASSERT_TRUE(h.Run("button \"flip side\"\n"));
    off = static_cast<double*>(GetDistance(inst, e_DistanceCtlOffset));
    ASSERT_NE(off, nullptr);
    EXPECT_LT(SrvDist({off[0], off[1], off[2]}, {-before[0], -before[1], -before[2]}), 1e-9);
    EXPECT_NEAR(d.tool->Dist(), 2, 1e-9);
    // A typed offset moves the second point from the first.
    double typed[3] = {0, 0, 3};
    EXPECT_EQ(SetDistance(inst, e_DistanceCtlOffset, typed), VH_XPSET_REFRESH);
    EXPECT_NEAR(d.tool->Dist(), 3, 1e-9);
    // "dimension unit" shows the global unit system: its two names are the automatic modes, and
    // a typed value wraps into all 13 modes the formatter knows.
    struct Case {
        int value, want;
    } const units[] = {{1, 1}, {0, 0}, {14, 1}, {-1, 12}, {11, 11}};
    for (Case const& c : units) {
        int v = c.value;
        EXPECT_EQ(SetDistance(inst, e_DistanceCtlUnit, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetDistance(inst, e_DistanceCtlUnit), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetDistance(inst, e_DistanceCtlUnit)), c.want);
        EXPECT_EQ(g_opt.m_obj->Global().UnitsSystem(), c.want);
    }
    int english = 1;
    EXPECT_EQ(SetDistance(inst, e_DistanceCtlUnit, &english), VH_XPSET_REFRESH);
    ASSERT_TRUE(h.Run("set \"Distance\" 1\n"));
    for (SrvPolygon const& p : h.Polygons(VH_TYPE_WDIM))
        if (p.corners[0][2] < 5) {
            EXPECT_EQ(DimTag(p, VH_TAG_UNIT), "1");
        }
    EXPECT_EQ(SetDistance(inst, 0x80ff, &english), VH_XPSET_IGNORED);
}

TEST(DistanceServer, NoDimensionWithoutPermanentOrAMeasurementAndNoColourForMinusOne) {
    ServerHost h;
    DimLeg(MeasureLeg::c_dist_perm, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate DistanceTool\n" +
                      ArchClicks("top", {{1, 0, 1}, {3, 0, 1}}) + "accept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WDIM).empty());
    ASSERT_TRUE(h.Run("set \"permanent dimension\" 1\nclick top " + SrvAt({1, 0, 1}) + "\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WDIM).empty()); // one point only
    DimLeg(MeasureLeg::c_sketch, -1);
    ASSERT_TRUE(h.Run("activate DistanceTool\n" + ArchClicks("top", {{1, 0, 1}, {3, 0, 1}})));
    std::vector<SrvPolygon> const dims = h.Polygons(VH_TYPE_WDIM);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_FALSE(DimHasTag(dims[0], VH_TAG_COLR));
    EXPECT_EQ(DimTag(dims[0], VH_TAG_UNIT), "0");
}

TEST(AngleServer, ThreeClicksGiveTheArmsAndCentreInEachView) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        DimLeg(MeasureLeg::c_sketch, 9);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate AngleTool\n" + c_srv_calibrate +
                          ArchClicks(view.name, {{1, 0, 1}, {3, 0, 1}, {1, 0, 4}})));
        void* inst = h.host.Tool().Record().instance;
        auto& d = *static_cast<st_AngleData*>(inst);
        EXPECT_NEAR(std::fabs(d.tool->Angle()), std::numbers::pi / 2, 1e-9);
        std::vector<SrvPolygon> dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0].surface, "Dimension");
        ASSERT_EQ(dims[0].corners.size(), 3u);
        EXPECT_LT(SrvDist(dims[0].corners[1], {1, 0, 1}), 1e-9);
        EXPECT_LT(SrvDist(dims[0].corners[0], {3, 0, 1}), 1e-9);
        // The second arm's handle lies on the arm through the third click.
        SrvVec const e = dims[0].corners[2];
        EXPECT_NEAR(e[0], 1, 1e-9);
        EXPECT_GT(e[2], 1);
        EXPECT_EQ(DimTag(dims[0], VH_TAG_COLR), "Red");
        EXPECT_FALSE(DimHasTag(dims[0], VH_TAG_UNIT));
        // A typed angle rebuilds the dimension.
        ASSERT_TRUE(h.Run("set \"Angle\" 1.0471975511965976\naccept\n"));
        dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), 1u);
        SrvVec const a{dims[0].corners[0][0] - 1, 0, dims[0].corners[0][2] - 1};
        SrvVec const b{dims[0].corners[2][0] - 1, 0, dims[0].corners[2][2] - 1};
        double const cosine =
            (a[0] * b[0] + a[2] * b[2]) / (std::hypot(a[0], a[2]) * std::hypot(b[0], b[2]));
        EXPECT_NEAR(cosine, 0.5, 1e-9);
    }
}

TEST(AngleServer, NoDimensionBeforeTheAngleIsPlacedOrWithoutPermanent) {
    ServerHost h;
    ASSERT_TRUE(
        h.Run("new\nlayers 1\nactivate AngleTool\n" + ArchClicks("top", {{1, 0, 1}, {3, 0, 1}})));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WDIM).empty());
    ASSERT_TRUE(h.Run("key escape\nset \"permanent dimension\" 0\n" +
                      ArchClicks("top", {{1, 0, 1}, {3, 0, 1}, {1, 0, 4}}) + "accept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WDIM).empty());
    EXPECT_EQ(options.m_obj->Int32(MeasureLeg::c_angle_perm), 0);
}
