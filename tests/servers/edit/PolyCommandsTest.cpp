// The polygon conversion commands run once each through the stand-in host on concave faces with
// holes (bridged into the outline), collinear corners and holes touching the outline: the
// pieces cover each face exactly (their areas add up to the face's, none turned over or empty),
// triangles, quads and convex pieces as asked; "Surf To Curvs" gives one curve run per edge;
// a second foreground layer refuses them all.

#include "ServerHostKit.h"

#include "CmdTestKit.h"

#include "servers/edit/PolyCommands.h"

#include <algorithm>
#include <functional>

namespace {

struct PolyFace {
    char const* name;
    std::vector<SrvVec> corners; // in the ground plane y = 0; repeated positions are one point
    double area;
};

// In the ground plane, turned so that the normal points up (+y).
std::vector<PolyFace> const c_poly_faces = {
    {"L with collinear corners",
     {{0, 0, 0}, {0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {2, 0, 1}, {1, 0, 1}, {1, 0, 0}},
     3},
    {"square with a square hole bridged in",
     {{0, 0, 0},
      {0, 0, 4},
      {4, 0, 4},
      {4, 0, 0},
      {0, 0, 0},
      {1, 0, 1},
      {2, 0, 1},
      {2, 0, 2},
      {1, 0, 2},
      {1, 0, 1}},
     15},
    {"square with a triangle hole touching the outline",
     {{0, 0, 0}, {0, 0, 4}, {4, 0, 4}, {4, 0, 0}, {2, 0, 0}, {3, 0, 1}, {1, 0, 1}, {2, 0, 0}},
     15},
    {"comb",
     {{0, 0, 0},
      {0, 0, 3},
      {1, 0, 3},
      {1, 0, 1},
      {2, 0, 1},
      {2, 0, 3},
      {3, 0, 3},
      {3, 0, 1},
      {4, 0, 1},
      {4, 0, 3},
      {5, 0, 3},
      {5, 0, 0}},
     11},
};

// Adds the face over shared points (equal positions one point) to the current object.
void PolyAddFace(ServerHost& h, std::vector<SrvVec> const& corners) {
    std::vector<SrvVec> pts;
    std::vector<int> face;
    for (SrvVec const& c : corners) {
        auto const at = std::find(pts.begin(), pts.end(), c);
        face.push_back(int(at - pts.begin()));
        if (at == pts.end()) pts.push_back(c);
    }
    h.AddMesh(pts, {face});
}

// The faces after the command: they cover the face given, none turned over, each as asked.
void PolyExpectCover(ServerHost& h, double area, std::size_t maxCorners, bool convex) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    double sum = 0;
    for (SrvPolygon const& f : faces) {
        SrvVec const n = SrvNewell(f.corners);
        EXPECT_GT(n[1], 1e-12) << "a piece turned over or empty";
        EXPECT_LT(std::fabs(n[0]) + std::fabs(n[2]), 1e-12);
        EXPECT_LE(f.corners.size(), maxCorners);
        EXPECT_GE(f.corners.size(), 3u);
        for (std::size_t k = 0; k < f.corners.size(); ++k)
            EXPECT_NE(f.corners[k], f.corners[(k + 1) % f.corners.size()]) << "repeated point";
        if (convex) {
            EXPECT_TRUE(SrvConvex(f.corners, n));
        }
        sum += n[1] / 2;
    }
    EXPECT_NEAR(sum, area, 1e-12);
    EXPECT_TRUE(h.FreePoints().empty());
}

} // namespace

TEST(PolyCommands, PiecesCoverConcaveFacesWithHolesExactly) {
    struct Command {
        char const* server;
        std::size_t maxCorners;
        bool convex;
    } const commands[] = {{"MakeTriple", 3, true}, {"MakeQuad", 4, true}, {"MakeConvex", 99, true}};
    for (Command const& c : commands)
        for (PolyFace const& f : c_poly_faces) {
            SCOPED_TRACE(std::string(c.server) + ": " + f.name);
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            PolyAddFace(h, f.corners);
            h.SelectAll();
            ASSERT_TRUE(h.Run(std::string("activate ") + c.server + "\n"));
            PolyExpectCover(h, f.area, c.maxCorners, c.convex);
        }
}

TEST(PolyCommands, PieceCountsOfTheSimpleCases) {
    auto const ngon = [](int n) {
        std::vector<SrvVec> c;
        for (int k = 0; k < n; ++k) {
            double const a = -2 * 3.141592653589793 * k / n;
            c.push_back({std::cos(a), 0, std::sin(a)});
        }
        return c;
    };
    struct Case {
        char const* server;
        std::vector<SrvVec> face;
        std::size_t pieces;
    } const cases[] = {
        {"MakeTriple", ngon(5), 3},
        {"MakeTriple", ngon(3), 1},
        {"MakeQuad", ngon(6), 2},
        {"MakeConvex", c_poly_faces[0].corners, 2},
        {"MakeConvex", ngon(7), 1},
        // A repeated point is merged before the split: a square with its corner twice.
        {"MakeTriple", {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 1}, {1, 0, 0}}, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " " + std::to_string(c.face.size()));
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolygon(VH_TYPE_FACE, c.face);
        h.SelectAll();
        double const area = SrvNewell(c.face)[1] / 2;
        ASSERT_TRUE(h.Run(std::string("activate ") + c.server + "\n"));
        EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), c.pieces);
        PolyExpectCover(h, area, c.face.size(), true);
    }
    // A triangle is written back with the same points.
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, ngon(3));
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate MakeTriple\n"));
    ASSERT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1u);
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE)[0].corners, ngon(3));
}

TEST(PolyCommands, SurfToCurvsGivesEachEdgeOnce) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1}},
              {{0, 3, 4, 1}, {1, 4, 5, 2}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate SurfaceToEdges\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_FALSE(curves.empty());
    double length = 0;
    int segments = 0;
    for (SrvCurve const& c : curves) {
        length += c.length;
        segments += c.segments;
    }
    EXPECT_NEAR(length, 7, 1e-9);
    EXPECT_EQ(segments, 7);
    EXPECT_LT(curves.size(), 7u); // joined into chains
}

TEST(PolyCommands, ASecondForegroundLayerOrNoSelectionChangesNothing) {
    for (char const* server : {"MakeTriple", "MakeQuad", "MakeConvex", "SurfaceToEdges"}) {
        SCOPED_TRACE(server);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        PolyAddFace(h, c_poly_faces[0].corners);
        h.SelectAll();
        CmdExpectOneLayer(h, server);
        // Nothing selected: nothing changes either.
        h.Mesh().ForEachPolygon([&](SimPolygon& p) { h.Mesh().Select(p, false); });
        std::string const unselected = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run(std::string("activate ") + server + "\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), unselected);
    }
    EXPECT_EQ(Activate_w_MakeConvex(4, nullptr, nullptr, nullptr), VH_ACTIVATE_WRONG_VERSION);
}
