// What the host shows of a NURBS tool's result wherever the scene lies and whatever its size,
// through the stand-in host: a terrain patch dragged over a box, moved 1e4 and 1e5 m out and
// scaled by 500, its display (the faces of the surfaces' render meshes and the lines, as the OBJ
// file holds them) moved back against the one at the origin. The host takes the display's
// points in single precision; this scene's points, and those of its tessellation, are ones it
// holds exactly, so whatever differs was lost by the module: the tessellation once evaluated in
// float, and lost a float step (8 mm at 1e5 m) many times over.

#include "NurbsServerTestKit.h"

#include <cmath>
#include <fstream>
#include <sstream>

namespace {

struct DpPlace {
    char const* name;
    SrvVec move;
    double scale;
};

DpPlace const c_dp_places[] = {{"at (1e4, 0, 1e4)", {1e4, 0, 1e4}, 1},
                               {"at (1e5, 0, -1e5)", {1e5, 0, -1e5}, 1},
                               {"at (1e5, 0, 0)", {1e5, 0, 0}, 1},
                               {"at 500", {0, 0, 0}, 500}};
DpPlace const c_dp_origin{"at the origin", {0, 0, 0}, 1};

SrvVec DpPlaced(DpPlace const& at, SrvVec const& p) {
    return {p[0] * at.scale + at.move[0], p[1] * at.scale + at.move[1],
            p[2] * at.scale + at.move[2]};
}

// The display as saved: the faces' area and the lines' length, moved back and brought to 1 m.
struct DpShown {
    std::size_t faces = 0, lines = 0;
    double area = 0, length = 0;
};

DpShown DpSaved(ServerHost& h, DpPlace const& at) {
    EXPECT_TRUE(h.Run("save shown\n"));
    std::ifstream in(h.out.Path() + "/shown.obj");
    std::vector<SrvVec> v;
    DpShown out;
    for (std::string line; std::getline(in, line);) {
        std::istringstream s(line);
        std::string kind;
        s >> kind;
        if (kind == "v") {
            SrvVec p;
            s >> p[0] >> p[1] >> p[2];
            for (int k = 0; k < 3; ++k) p[k] = (p[k] - at.move[k]) / at.scale;
            v.push_back(p);
        } else if (kind == "f" || kind == "l") {
            std::vector<SrvVec> c;
            for (std::size_t i; s >> i;) c.push_back(v.at(i - 1));
            if (kind == "f") {
                SrvVec const n = SrvNewell(c);
                out.area += std::hypot(n[0], n[1], n[2]) / 2;
                ++out.faces;
            } else {
                for (std::size_t k = 1; k < c.size(); ++k) out.length += SrvDist(c[k - 1], c[k]);
                ++out.lines;
            }
        }
    }
    return out;
}

void DpExpectSame(DpShown const& a, DpShown const& origin) {
    EXPECT_EQ(a.faces, origin.faces);
    EXPECT_EQ(a.lines, origin.lines);
    ASSERT_GT(origin.area, 0);
    EXPECT_NEAR(a.area, origin.area, 1e-6 * origin.area);
    EXPECT_NEAR(a.length, origin.length, 1e-6 * std::max(origin.length, 1.0));
}

// The terrain patch at its start values dragged over the unit box in the top view.
DpShown DpTerrain(DpPlace const& at) {
    ServerHost h;
    EXPECT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<SrvVec> pts;
    for (SrvVec const& p : c_srv_box_points) pts.push_back(DpPlaced(at, p));
    h.AddMesh(pts, c_srv_box_faces);
    h.SelectAll();
    EXPECT_TRUE(h.Run("activate \"Terrain Patch\"\ndrag top " +
                      SrvAt(DpPlaced(at, {-0.75, 0, -0.5})) + " to " +
                      SrvAt(DpPlaced(at, {1.5, 0, 1.25})) + " steps 4\naccept\n"));
    return DpSaved(h, at);
}

} // namespace

TEST(DisplayPlaced, TheTerrainPatchShowsTheSameWhereverTheBoxLiesAndWhateverItsSize) {
    DpShown const origin = DpTerrain(c_dp_origin);
    ASSERT_GT(origin.faces, 6u) << "the box and the terrain's render mesh";
    for (DpPlace const& at : c_dp_places) {
        SCOPED_TRACE(at.name);
        DpExpectSame(DpTerrain(at), origin);
    }
}
