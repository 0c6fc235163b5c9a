// The Reduce tool driven end to end through the stand-in host, from a table of its own (the
// module's lists no record for it): coplanar selected faces side by side become one face of
// the same area, a face at an angle stays, the straight-on points of the outline go, and a
// polyline's collinear lines become one; its panel keeps its angle at 0 or above and saves at
// once.

#include "NurbsServerTestKit.h"

#include "module/ServerTable.h"
#include "options/OptLeg.h"
#include "servers/nurbs/ReduceServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

st_HostServerTag g_reduce_tags[] = {
    {"Reduce", VH_SERVER_USER_NAME}, {"VEMRO2020_Detail", VH_SERVER_GROUP}, {"", 0}};
st_HostServer g_reduce_servers[] = {
    {VH_CLASS_TOOL, "MENU_VEMRO2023_Reduce", &Activate_w_Reduce, g_reduce_tags},
    {nullptr, nullptr, nullptr, nullptr}};

st_HostModuleDescriptor const* ReduceDescriptor() {
    static st_HostModuleDescriptor d = [] {
        st_HostModuleDescriptor r = _mod_descrip;
        r.serverTable = g_reduce_servers;
        return r;
    }();
    return &d;
}

// Two unit squares side by side on the ground and a wall square standing on the far edge of
// the second; the squares share their middle edge and points, as a modeller's faces do.
void RedAddScene(ServerHost& h) {
    SimMesh& m = h.Mesh();
    int const obj = h.Object();
    SrvVec const p[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 0, 1},
                        {1, 0, 1}, {0, 0, 1}, {2, 1, 0}, {2, 1, 1}};
    std::vector<HostPointId> id;
    for (SrvVec const& q : p) id.push_back(m.NewPoint(obj, 0, q.data()));
    m.NewPolygon(obj, 0, VH_TYPE_FACE, {id[0], id[5], id[4], id[1]}, nullptr);
    m.NewPolygon(obj, 0, VH_TYPE_FACE, {id[1], id[4], id[3], id[2]}, nullptr);
    m.NewPolygon(obj, 0, VH_TYPE_FACE, {id[2], id[3], id[7], id[6]}, nullptr);
}

double RedFaceArea(SrvPolygon const& f) {
    // Newell's normal: its length is twice the area of a planar polygon.
    double n[3] = {0, 0, 0};
    for (std::size_t i = 0; i < f.corners.size(); ++i) {
        SrvVec const& a = f.corners[i];
        SrvVec const& b = f.corners[(i + 1) % f.corners.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]) / 2;
}

bool RedOnGround(SrvPolygon const& f) {
    for (SrvVec const& c : f.corners)
        if (std::fabs(c[1]) > 1e-12) return false;
    return true;
}

} // namespace

TEST(ReduceServer, MergesCoplanarSelectedFacesAndKeepsTheOthers) {
    ServerHost h(ReduceDescriptor());
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RedAddScene(h);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate Reduce\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 2u);
    int ground = 0;
    for (SrvPolygon const& f : faces) {
        if (RedOnGround(f)) {
            ++ground;
            // One 2 x 1 rectangle: the points in the middle of its long sides are gone.
            EXPECT_EQ(f.corners.size(), 4u);
            EXPECT_NEAR(RedFaceArea(f), 2.0, 1e-12);
        } else {
            EXPECT_EQ(f.corners.size(), 4u);
            EXPECT_NEAR(RedFaceArea(f), 1.0, 1e-12);
            for (SrvVec const& c : f.corners) EXPECT_NEAR(c[0], 2.0, 1e-12);
        }
    }
    EXPECT_EQ(ground, 1);
    EXPECT_TRUE(h.FreePoints().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(ReduceServer, WithReduceSurfacesOffOrNothingSelectedTheFacesStay) {
    for (bool select : {false, true}) {
        ServerHost h(ReduceDescriptor());
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        RedAddScene(h);
        if (select) h.SelectAll();
        std::string const off =
            select ? "set \"Reduce Surfaces\" 0\nset \"Reduce Points\" 0\n" : "";
        ASSERT_TRUE(h.Run("activate Reduce\n" + off + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 3u) << select;
        for (SrvPolygon const& f : faces) {
            EXPECT_EQ(f.corners.size(), 4u);
            EXPECT_NEAR(RedFaceArea(f), 1.0, 1e-12);
        }
    }
}

TEST(ReduceServer, MergesTheCollinearLinesOfACurve) {
    ServerHost h(ReduceDescriptor());
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 2}});
    ASSERT_TRUE(h.Run("activate Reduce\naccept\n"));
    std::vector<SrvCurve> const cs = h.Curves();
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0].segments, 2);
    EXPECT_NEAR(cs[0].length, 5.0, 1e-9);
    EXPECT_NEAR(SrvDist(cs[0].start, {0, 0, 0}), 0.0, 1e-12);
    EXPECT_NEAR(SrvDist(cs[0].end, {3, 0, 2}), 0.0, 1e-12);
}

TEST(ReduceServer, PanelStoresTheAngleAtZeroOrAboveAndSavesAtOnce) {
    ServerHost h(ReduceDescriptor());
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Reduce\n"));
    OptLeg const* leg = options.m_obj;
    ASSERT_NE(leg, nullptr);
    EXPECT_DOUBLE_EQ(leg->Double(1360), 0.01);
    ASSERT_TRUE(h.Run("set \"Angle Threshold\" -5\n"));
    EXPECT_DOUBLE_EQ(leg->Double(1360), 0.0);
    ASSERT_TRUE(h.Run("set \"Reduce Points\" 0\n"));
    EXPECT_EQ(leg->Int32(1372), 0);
    // Saved before any build: the options files in the settings folder hold the change.
    std::size_t files = 0;
    for (auto const& e : std::filesystem::recursive_directory_iterator(h.home.Path()))
        if (e.is_regular_file() && e.path().filename().string().rfind("options", 0) == 0) ++files;
    EXPECT_GE(files, 1u);
    EXPECT_EQ(GetReduce(nullptr, e_ReduceCtlAngle), nullptr);
    int v = 1;
    EXPECT_EQ(SetReduce(nullptr, e_ReduceCtlPoints, &v), VH_XPSET_IGNORED);
}

// On an empty layer, faces and a curve, whatever the user does with the tool (presses, drags,
// keeps, drops and takes it up again) ends without an error or a host asked to rebuild for
// ever; the empty layer is told about once.
TEST(ReduceServer, WalksEveryStateWithoutRebuildingForEver) {
    for (int scene = 0; scene < 3; ++scene) {
        SCOPED_TRACE(scene);
        ServerHost h(ReduceDescriptor());
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        if (scene == 1) {
            RedAddScene(h);
            h.SelectAll();
        }
        if (scene == 2) h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        ASSERT_TRUE(h.Run("activate Reduce\n" + NurbsClick("top", {0.5, 0, 0.5}) +
                          "drag top at 0.2 0 0.2 to at 1.8 0 1.8\naccept\n" +
                          NurbsClick("top", {1, 0, 0}) + "cancel\nactivate Reduce\naccept\n"));
        int told = 0;
        for (std::string const& r : h.host.Reports()) {
            EXPECT_EQ(r.find("error"), std::string::npos) << r;
            EXPECT_EQ(r.find("rebuild cap"), std::string::npos) << r;
            if (r.find("Nothing to reduce") != std::string::npos) ++told;
        }
        // Told once per activation on the empty layer.
        EXPECT_EQ(told, scene == 0 ? 2 : 0);
        if (scene == 1) {
            EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 2u);
        }
        if (scene == 2) {
            ASSERT_EQ(h.Curves().size(), 1u);
            EXPECT_EQ(h.Curves()[0].segments, 1);
        }
        EXPECT_TRUE(h.FreePoints().empty());
    }
}
