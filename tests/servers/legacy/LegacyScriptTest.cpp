// The older selection-editing tools driven as a user's simhost script drives them: the geometry
// drawn with a tool or loaded from a file, the whole layer selected by the host's command, the
// tool started, its value typed and the result accepted, in a strict host that fails on any
// error the module reports. The selection a user makes most often is everything (the one face
// or line there is): it must reach the tool's zones as a partial one does, so that the typed
// value builds the slab, the offset line and the rounded box the tests of each tool expect.

#include "LegacyTestKit.h"

#include <fstream>
#include <numbers>

namespace {

// A unit cube from (0 0 0) to (1 1 1), its faces wound outwards, as a user's OBJ file.
constexpr char const* c_script_box_obj = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                         "v 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                                         "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\n"
                                         "f 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";

// The box written into the test's own folder; the script loads it by its full path.
std::string ScriptBoxFile(ServerHost& h) {
    std::string const path = h.out.Path() + "/box.obj";
    std::ofstream(path) << c_script_box_obj;
    return path;
}

// A 2 by 2 face drawn by the box tool in the top view, or the same face read from a file.
std::string ScriptFace(ServerHost& h, bool loaded) {
    if (!loaded) return "activate BoxTool\ndrag top at -1 0 -1 to at 1 0 1 steps 4\naccept\n";
    std::string const path = h.out.Path() + "/face.obj";
    std::ofstream(path) << "v -1 0 -1\nv -1 0 1\nv 1 0 1\nv 1 0 -1\nf 1 2 3 4\n";
    return "load \"" + path + "\"\n";
}

} // namespace

TEST(LegacyScript, ExtrudeTypedOnTheWholeSelectionBuildsTheSlab) {
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "loaded" : "drawn");
        ServerHost h(&_mod_descrip, true);
        ASSERT_TRUE(h.Run("new\nlayers 1\n" + ScriptFace(h, loaded) +
                          "command SEL_POLYGON ALL\nactivate Extrude\nset Thickness 1\n"
                          "set Offset 0.5\naccept\n"));
        std::vector<SrvPolygon> const slab = LegFaces(h);
        ASSERT_EQ(slab.size(), 6u);
        EXPECT_TRUE(LegClosed(slab));
        // The 2 by 2 face raised half a unit: 2 cubic units, on the side the sign picks.
        EXPECT_NEAR(std::abs(LegVolume(slab)), 2.0, 1e-9);
        double hi = -1e9;
        for (SrvPolygon const& f : slab)
            for (SrvVec const& p : f.corners) hi = std::max(hi, p[1]);
        EXPECT_NEAR(hi, 0.5, 1e-12);
    }
}

TEST(LegacyScript, OffsetLegacyTypedOnTheWholeSelectionOffsetsTheLine) {
    ServerHost h(&_mod_descrip, true);
    std::vector<SrvVec> const line = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}};
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate LineTool\nclick top at 0 0 0\nclick top at 1 0 0\n"
                      "click top at 1 0 1\naccept\ncommand SEL_POLYGON ALL\n"
                      "activate \"Offset legacy\"\nset \"Offset <shift>\" 0.3\naccept\n"));
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 2u);
    int offsets = 0;
    for (SrvCurve const& c : curves) {
        double lo = 1e9, hi = 0;
        for (SrvVec const& p : c.samples) {
            double const e = LegPolylineDist(p, line);
            lo = std::min(lo, e);
            hi = std::max(hi, e);
        }
        if (hi < 1e-9) continue; // the drawn line, kept
        ++offsets;
        // At the distance but at the mitred outer corner, which lies sqrt 2 times as far.
        EXPECT_NEAR(lo, 0.3, 1e-6);
        EXPECT_LT(hi, 0.3 * std::sqrt(2.0) + 1e-6);
    }
    EXPECT_EQ(offsets, 1);
}

TEST(LegacyScript, RoundLegacyTypedOnTheWholeSelectionRoundsEveryEdgeOfTheBox) {
    double const r = 0.1;
    ServerHost h(&_mod_descrip, true);
    ASSERT_TRUE(h.Run("new\nlayers 1\nload \"" + ScriptBoxFile(h) +
                      "\"\ncommand SEL_POLYGON ALL\nactivate RoundTool\n"
                      "set \"Radius-Distance <shift>\" 0.1\naccept\n"));
    std::vector<SrvPolygon> const faces = LegFaces(h);
    ASSERT_GT(faces.size(), 6u);
    // Each of the six sides is left as its square pulled back by the radius from every edge,
    // and every corner of the rounds along the twelve edges lies at the radius from the edge's
    // axis (the edge moved in by r along both of its faces' normals).
    int sides = 0, onRound = 0;
    for (SrvPolygon const& f : faces) {
        for (int axis = 0; axis < 3; ++axis) {
            bool const flat = std::all_of(f.corners.begin(), f.corners.end(), [&](SrvVec const& p) {
                return p[axis] == f.corners[0][axis];
            });
            if (!flat || (f.corners[0][axis] != 0 && f.corners[0][axis] != 1)) continue;
            ++sides;
            EXPECT_NEAR(LegArea(f), (1 - 2 * r) * (1 - 2 * r), 1e-12);
        }
        for (SrvVec const& p : f.corners) {
            // Near one edge only (away from the corners), the point's distance from that edge's
            // axis.
            int near = 0;
            double d2 = 0;
            for (int c = 0; c < 3; ++c) {
                double const out = p[c] < r ? r - p[c] : p[c] > 1 - r ? p[c] - (1 - r) : 0;
                if (out > 0) ++near;
                d2 += out * out;
            }
            if (near != 2) continue;
            ++onRound;
            EXPECT_NEAR(std::sqrt(d2), r, 1e-3 * r); // the round is a polynomial arc
        }
    }
    EXPECT_EQ(sides, 6);
    EXPECT_GT(onRound, 12 * 2 * 8);
    // The eight corners where three rounds meet close the solid, facing out as the rounds do:
    // the cube shrunk by r and grown again by a ball of r (a^3 + 6 a^2 r + 3 pi a r^2 +
    // 4/3 pi r^3, a = 1 - 2r), less the little the chords of the tessellation cut inside it.
    EXPECT_TRUE(LegClosed(faces));
    double const a = 1 - 2 * r;
    double const rounded = a * a * a + 6 * a * a * r + 3 * std::numbers::pi * a * r * r +
                           4.0 / 3 * std::numbers::pi * r * r * r;
    double const v = LegVolume(faces);
    EXPECT_LT(v, rounded);
    EXPECT_GT(v, rounded - 0.02 * (1 - rounded));
}

// The chamfer of every edge: the faces of the chamfers r wide, set back r / sqrt 2 on each side,
// meet at each corner in a triangle, facing out: the cube less twelve prisms of d^2 / 2 along
// 1 - 2d and eight corners of 5/6 d^3 each, exactly.
TEST(LegacyScript, RoundLegacyChamfersEveryEdgeOfTheWholeSelectionIntoAClosedSolid) {
    double const r = 0.1, d = r / std::sqrt(2.0);
    ServerHost h(&_mod_descrip, true);
    ASSERT_TRUE(h.Run("new\nlayers 1\nload \"" + ScriptBoxFile(h) +
                      "\"\ncommand SEL_POLYGON ALL\nactivate RoundTool\nset Mode 1\n"
                      "set \"Radius-Distance <shift>\" 0.1\naccept\n"));
    std::vector<SrvPolygon> const faces = LegFaces(h);
    EXPECT_EQ(faces.size(), 6u + 12 + 8);
    EXPECT_TRUE(LegClosed(faces));
    EXPECT_NEAR(LegVolume(faces), 1 - 12 * d * d / 2 * (1 - 2 * d) - 8 * 5.0 / 6 * d * d * d,
                1e-12);
}

// A corner where three rounds fill a hollow in: the unit cube less the cube of half its size at
// its far corner, every edge filleted. The inner corner of the notch, whose three edges all
// turn inwards, closes the solid facing out as well. Each round of an outer edge takes
// (1 - pi/4) r^2 of every unit of its length and each of the notch's three inner edges adds as
// much: 13.5 units of outer edges and 1.5 of inner ones, less what the corners take or give.
TEST(LegacyScript, RoundLegacyClosesAHollowCornerFacingOut) {
    double const h2 = 0.5;
    // The faces, each given by its corners and the side it faces.
    struct Face {
        std::vector<SrvVec> corners;
        SrvVec out;
    };
    std::vector<Face> const notched = {
        {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, {-1, 0, 0}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0}},
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 0, -1}},
        {{{1, 0, 0}, {1, 1, 0}, {1, 1, h2}, {1, h2, h2}, {1, h2, 1}, {1, 0, 1}}, {1, 0, 0}},
        {{{0, 1, 0}, {1, 1, 0}, {1, 1, h2}, {h2, 1, h2}, {h2, 1, 1}, {0, 1, 1}}, {0, 1, 0}},
        {{{0, 0, 1}, {1, 0, 1}, {1, h2, 1}, {h2, h2, 1}, {h2, 1, 1}, {0, 1, 1}}, {0, 0, 1}},
        {{{h2, h2, h2}, {h2, 1, h2}, {h2, 1, 1}, {h2, h2, 1}}, {1, 0, 0}},
        {{{h2, h2, h2}, {1, h2, h2}, {1, h2, 1}, {h2, h2, 1}}, {0, 1, 0}},
        {{{h2, h2, h2}, {1, h2, h2}, {1, 1, h2}, {h2, 1, h2}}, {0, 0, 1}},
    };
    ServerHost h(&_mod_descrip, true);
    // Written as a user's OBJ file, each face wound anticlockwise seen from the side it faces.
    std::vector<SrvVec> points;
    std::string obj, faces;
    for (Face const& f : notched) {
        std::vector<SrvVec> c = f.corners;
        SrvVec const n = SrvNewell(c);
        if (n[0] * f.out[0] + n[1] * f.out[1] + n[2] * f.out[2] < 0)
            std::reverse(c.begin(), c.end());
        faces += "f";
        for (SrvVec const& p : c) {
            auto at = std::find(points.begin(), points.end(), p);
            if (at == points.end()) {
                points.push_back(p);
                obj += "v " + std::to_string(p[0]) + " " + std::to_string(p[1]) + " " +
                       std::to_string(p[2]) + "\n";
                at = points.end() - 1;
            }
            faces += ' ';
            faces += std::to_string(at - points.begin() + 1);
        }
        faces += "\n";
    }
    std::string const path = h.out.Path() + "/notched.obj";
    std::ofstream(path) << obj << faces;
    ASSERT_TRUE(h.Run("new\nlayers 1\nload \"" + path +
                      "\"\ncommand SEL_POLYGON ALL\nactivate RoundTool\n"
                      "set \"Radius-Distance <shift>\" 0.1\naccept\n"));
    std::vector<SrvPolygon> const rounded = LegFaces(h);
    ASSERT_GT(rounded.size(), notched.size());
    EXPECT_TRUE(LegClosed(rounded));
    double const r = 0.1, round = (1 - std::numbers::pi / 4) * r * r;
    EXPECT_NEAR(LegVolume(rounded), 7.0 / 8 - (13.5 - 1.5) * round, 0.15 * 12 * round);
}
