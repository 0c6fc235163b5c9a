// The extrude-along-a-vector tool driven end to end through the stand-in host: a selected face
// swept along a vector drawn in the front view becomes a closed solid of its area times the
// vector's length, the unselected face staying as it was; a selected open polyline becomes its
// walls, as long as the curve and as high as the vector; before the vector has its second end
// nothing is written; the panel's folds and hidden values.

#include "LegacyTestKit.h"

#include "servers/legacy/ExtrudeToolServer.h"

namespace {

void EtScene(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A 2 by 1 face facing down, and a face far away that stays unselected.
    h.AddMesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}}, {{0, 1, 2, 3}});
    h.AddMesh({{10, 0, 0}, {11, 0, 0}, {11, 0, 1}, {10, 0, 1}}, {{0, 1, 2, 3}});
    LegSelect(h, [](std::vector<SrvVec> const& c) { return c[0][0] < 5; });
}

std::vector<SrvPolygon> EtNear(ServerHost& h) {
    std::vector<SrvPolygon> out;
    for (SrvPolygon const& f : LegFaces(h))
        if (f.corners[0][0] < 5) out.push_back(f);
    return out;
}

} // namespace

TEST(ExtrudeToolServer, ASelectedFaceSweptAlongTheVectorBecomesAClosedSolid) {
    for (double len : {0.5, 1.0}) {
        SCOPED_TRACE(len);
        ServerHost h;
        EtScene(h);
        ASSERT_TRUE(h.Run("activate ExtrudeTool\nset \"Geometry Type\" 0\nclick front at 1 0 0\n"));
        // One end only: nothing yet.
        EXPECT_EQ(EtNear(h).size(), 1u);
        ASSERT_TRUE(h.Run("click front at 1 " + std::to_string(len) + " 0\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const solid = EtNear(h);
        EXPECT_EQ(solid.size(), 6u);
        EXPECT_TRUE(LegClosed(solid));
        EXPECT_NEAR(std::abs(LegVolume(solid)), 2 * len, 1e-9);
        double hi = -1;
        for (SrvPolygon const& f : solid)
            for (SrvVec const& p : f.corners) hi = std::max(hi, p[1]);
        EXPECT_NEAR(hi, len, 1e-9);
        // The other face is untouched.
        EXPECT_EQ(LegFaces(h).size(), 7u);
        ASSERT_TRUE(h.Run("accept\n"));
    }
}

TEST(ExtrudeToolServer, AnOpenPolylineBecomesItsWalls) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {3, 0, 0}, {3, 0, 2}});
    h.AddPolyLine({{10, 0, 0}, {12, 0, 0}});
    LegSelect(h, [](std::vector<SrvVec> const& c) { return c[0][0] < 5; });
    ASSERT_TRUE(h.Run("activate ExtrudeTool\nset \"Geometry Type\" 0\nclick front at 1 0 0\n"
                      "click front at 1 0.5 0\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    double area = 0;
    for (SrvPolygon const& f : LegFaces(h)) {
        for (SrvVec const& p : f.corners) {
            EXPECT_GE(p[1], -1e-12);
            EXPECT_LE(p[1], 0.5 + 1e-12);
        }
        area += LegArea(f);
    }
    // The walls along the curve's 5 units, 0.5 high.
    EXPECT_NEAR(area, 5 * 0.5, 1e-9);
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(ExtrudeToolServer, ThePanelFoldsItsValuesAndHidesWhatDoesNotApply) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ExtrudeTool\n"));
    void* inst = LegInstance(h);
    int v = 3;
    ASSERT_EQ(SetExtrude(inst, e_CtlGeometryType, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetExtrude(inst, e_CtlGeometryType)), 1);
    EXPECT_EQ(GetExtrude(inst, e_CtlFreezeErr), nullptr);
    v = 0;
    ASSERT_EQ(SetExtrude(inst, e_CtlGeometryType, &v), VH_XPSET_REFRESH);
    EXPECT_NE(GetExtrude(inst, e_CtlFreezeErr), nullptr);
    int off = 0, on = 1;
    // Real-World Size and the sizes do not apply without a UV map: not taken.
    ASSERT_EQ(SetExtrude(inst, e_CtlMakeUV, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetExtrude(inst, e_CtlRealWorld), nullptr);
    EXPECT_EQ(SetExtrude(inst, e_CtlRealWorld, &on), VH_XPSET_IGNORED);
    ASSERT_EQ(SetExtrude(inst, e_CtlMakeUV, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetExtrude(inst, e_CtlRealWorld)), 0);
    ASSERT_EQ(SetExtrude(inst, e_CtlRealWorld, &on), VH_XPSET_REFRESH);
    double u = -2;
    ASSERT_EQ(SetExtrude(inst, e_CtlUSize, &u), VH_XPSET_REFRESH);
    EXPECT_EQ(u, 0.0);
    EXPECT_EQ(LegDouble(GetExtrude(inst, e_CtlUSize)), 0.0);
    // An offset of no length, which extrudes nothing, is refused, the offset kept, and said.
    double const kept = LegDouble(GetExtrude(inst, e_ExtrudeToolCtlDist));
    double d = -1;
    ASSERT_EQ(SetExtrude(inst, e_ExtrudeToolCtlDist, &d), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetExtrude(inst, e_ExtrudeToolCtlDist)), kept);
    EXPECT_EQ(SetExtrude(inst, 0x8777, &on), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("error: Offset must be at least 1e-05: -1 is not taken."),
              std::string::npos);
}

// A 2 by 2 face on the ground with the vector drawn in the front view along the ground: the
// sweep would lie in the face's own plane (walls of no height, a copy on the face). Refused,
// naming the path, once for the edit however it is dragged; the face stays as it was, and a
// vector drawn off the plane builds the box.
TEST(ExtrudeToolServer, APathInTheFacesPlaneIsRefusedAndTheFaceKept) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, {{0, 1, 2, 3}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate ExtrudeTool\nset \"Geometry Type\" 0\nclick front at 0 0 0\n"
                      "click front at 1 0 0\nmove front at 1.5 0 0\n"));
    int told = 0;
    for (std::string const& r : h.host.Reports())
        told += r.find("error: Build Error! / The path runs in the plane of a selected face") !=
                std::string::npos;
    EXPECT_EQ(told, 1);
    std::vector<SrvPolygon> faces = LegFaces(h);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(LegArea(faces[0]), 4, 1e-12);
    for (SrvVec const& p : faces[0].corners) EXPECT_EQ(p[1], 0);
    ASSERT_TRUE(h.Run("cancel\nactivate ExtrudeTool\nset \"Geometry Type\" 0\n"
                      "click front at 1 0 0\nclick front at 1 0.5 0\naccept\n"));
    faces = LegFaces(h);
    EXPECT_EQ(faces.size(), 6u);
    EXPECT_TRUE(LegClosed(faces));
    EXPECT_NEAR(std::abs(LegVolume(faces)), 2, 1e-9);
}
