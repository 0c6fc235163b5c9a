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
}
