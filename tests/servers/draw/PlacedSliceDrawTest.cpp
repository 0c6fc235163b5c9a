// The curve tools' slice with polygons on a box placed far from the origin, turned off every
// axis and scaled, through the stand-in host: a circle, a rectangle and a 2D library shape
// dragged across the selected box cut its faces along their outline, and each result, moved
// back, is the result at the origin: the box stays one closed shell of its area and volume, and
// the slice's corners lie where the drag put them.
//
// Where the drag ends is the host's to say: with the "LW" grid mode the tool takes the host's
// grid-snapped position for the cursor. The host's grid lies on the world's lines, so a drag
// ending midway between two of them ends where the host rounds it (0.25 goes to 0.3, but
// -99999.75 to -99999.8), and in the perspective view, which has no grid, where the cursor is.

#include "LibShapeKit.h"
#include "PlacedSceneKit.h"
#include "SolidCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// A tool of the slice, its panel's choices before the drag, and the corners of its outline in
// the dragged rectangle as parts (u, v) of its sides (none for the circle).
struct PlSliceTool {
    char const* name;
    char const* server;
    char const* prelude;
    bool library;
    std::vector<std::array<double, 2>> corners;
};

std::vector<PlSliceTool> const c_plslice_tools = {
    {"circle", "CircleTool", "", false, {}},
    {"rectangle",
     "RectangleTool",
     "set \"Primitive\" 0\n",
     false,
     {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
    // The frame: an outline on the rectangle's border and a hole of its middle half.
    {"2D library shape",
     "RectangleTool",
     "set \"Primitive\" 2\n",
     true,
     {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}}},
};

// The drag from a grid node of the box's bottom to another (ends on the host's grid wherever
// the scene lies), and to a point midway between two grid lines.
SrvVec const c_plslice_from{-0.3, 0, -0.2};
SrvVec const c_plslice_to{0.3, 0, 0.3};
SrvVec const c_plslice_to_midway{0.3, 0, 0.25};

struct PlSliceResult {
    std::vector<SrvPolygon> faces; // moved back
    std::size_t polygons = 0;      // of every type
    bool closed = false;           // as written, before they are moved back
    SrvVec end{};                  // where the host put the drag's end, moved back
    int missed = 0;                // the warnings that the curve slices none of the polygons
};

// The end of a drag in the top view as the host gives it to the tool: the point's pixel, that
// pixel's point on the view plane, moved to the view's grid. A turned scene is dragged in the
// perspective view, which has no grid: the point itself, on the work plane.
SrvVec PlSliceHostEnd(ServerHost& h, Placer const& at, SrvVec const& to) {
    if (at.Turned()) return to;
    SimView const& top = h.host.Views().Get(SimViewKind::Top);
    SrvVec const placed = at.Place(to);
    double px = 0, py = 0;
    EXPECT_TRUE(top.WorldToPixel({placed[0], placed[1], placed[2]}, px, py));
    SimVec3 const snapped = top.Snap(top.PixelToWorld(px, py));
    return at.Back({snapped[0], snapped[1], snapped[2]});
}

// The box placed and selected, the tool dragged across its bottom with its boolean slicing and
// its freeze error scaled with the scene, the centre typed (at, placed, when given) and
// accepted.
PlSliceResult PlSliceRun(PlSliceTool const& tool, PlacedAt const& p, SrvVec const& to,
                         SrvVec const* centre = nullptr) {
    Placer const at(p);
    ServerHost h;
    std::unique_ptr<LibShapeRoot> lib;
    if (tool.library) {
        lib = std::make_unique<LibShapeRoot>();
        lib->Put("ShapeLib2D", "frame.s2d", LibShape2D(c_lib_frame));
        lib->Use();
    }
    PlSliceResult out;
    if (!h.Run("new\nlayers 1\n")) return out;
    h.AddBox();
    h.SelectAll();
    PlacedMoveScene(h, at);
    PlacedViews(h, at, false);
    PlacedWorkPlane(at, false);
    std::string script = "activate " + std::string(tool.server) + "\n";
    if (at.Turned()) script += c_srv_calibrate;
    script += std::string(tool.prelude) + "set \"Boolean Mode\" 1\n";
    if (!h.Run(script)) return out;
    // The plain rectangle turns into polygons as it is, and shows no freeze error.
    SimPanelValue const freeze = h.host.ShownValue("max freeze error");
    if (double const* err = std::get_if<double>(&freeze); err != nullptr) {
        char typed[64];
        std::snprintf(typed, sizeof typed, "%.17g", *err * at.Scale());
        if (!h.Run("set \"max freeze error\" " + std::string(typed) + "\n")) return out;
    }
    char const* view = at.Turned() ? "perspective" : "top";
    if (!h.Run("drag " + std::string(view) + " " + PlacedAtText(at.Place(c_plslice_from)) + " to " +
               PlacedAtText(at.Place(to)) + " steps 4\n"))
        return out;
    if (centre != nullptr) {
        // Typed twice: the same miss is told once.
        std::string const typed = PlacedAtText(at.Place(*centre)).substr(3);
        if (!h.Run("set \"Center\" " + typed + "\nset \"Center\" " + typed + "\n")) return out;
    }
    if (!h.Run("accept\n")) return out;
    for (std::string const& r : h.host.Reports())
        out.missed += r.find("warning: Nothing to do / The new curve slices none of the selected "
                             "polygons") != std::string::npos;
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    out.polygons = h.Polygons().size();
    out.closed = SrvClosed(faces);
    out.faces = PlacedBack(faces, at);
    out.end = PlSliceHostEnd(h, at, to);
    return out;
}

bool PlSliceHasCorner(std::vector<SrvPolygon> const& faces, SrvVec const& p) {
    for (SrvPolygon const& f : faces)
        for (SrvVec const& c : f.corners)
            if (SrvDist(c, p) < 1e-9) return true;
    return false;
}

// What a slice must be, whatever the placement: faces only, one closed shell with the box's
// area and volume, more faces than the box's six, and the outline's corners, on the bottom and
// the top, in the rectangle the drag spans (the circle: its corners inside the box on the circle
// about the press through the drag's end, the end among them).
void PlSliceExpect(PlSliceTool const& tool, PlSliceResult const& r) {
    EXPECT_EQ(r.polygons, r.faces.size());
    EXPECT_GT(r.faces.size(), 6u);
    EXPECT_TRUE(r.closed);
    EXPECT_NEAR(PlacedArea(r.faces), 6.0, 1e-9);
    EXPECT_NEAR(SrvVolume(r.faces), 1.0, 1e-9);
    SrvVec const& a = c_plslice_from;
    SrvVec const& b = r.end;
    for (double y : {0.0, 1.0}) {
        SCOPED_TRACE(y);
        if (tool.corners.empty()) {
            SrvVec const centre{a[0], y, a[2]};
            double const radius = std::hypot(b[0] - a[0], b[2] - a[2]);
            EXPECT_TRUE(PlSliceHasCorner(r.faces, {b[0], y, b[2]}));
            int inside = 0;
            for (SrvPolygon const& f : r.faces)
                for (SrvVec const& c : f.corners)
                    if (std::fabs(c[1] - y) < 1e-9 && std::fabs(c[0]) < 0.5 - 1e-9 &&
                        std::fabs(c[2]) < 0.5 - 1e-9) {
                        ++inside;
                        EXPECT_NEAR(SrvDist(c, centre), radius, 1e-9);
                    }
            EXPECT_GT(inside, 4);
            continue;
        }
        for (auto const& uv : tool.corners) {
            SrvVec const c{a[0] + uv[0] * (b[0] - a[0]), y, a[2] + uv[1] * (b[2] - a[2])};
            EXPECT_TRUE(PlSliceHasCorner(r.faces, c)) << c[0] << " " << c[1] << " " << c[2];
        }
    }
}

} // namespace

// Dragged from grid node to grid node, each tool slices the placed box as at the origin: the
// same faces with the same corners, moved back.
TEST(PlacedSliceDraw, ASliceOfThePlacedBoxIsTheSliceAtTheOrigin) {
    for (PlSliceTool const& tool : c_plslice_tools) {
        SCOPED_TRACE(tool.name);
        std::vector<SrvPolygon> origin;
        for (PlacedAt const& p : c_placed_ways) {
            SCOPED_TRACE(p.name);
            PlSliceResult const r = PlSliceRun(tool, p, c_plslice_to);
            EXPECT_LT(SrvDist(r.end, c_plslice_to), 1e-9);
            PlSliceExpect(tool, r);
            if (origin.empty()) {
                origin = r.faces;
                continue;
            }
            ASSERT_EQ(r.faces.size(), origin.size());
            for (SrvPolygon const& f : origin)
                for (SrvVec const& c : f.corners)
                    EXPECT_TRUE(PlSliceHasCorner(r.faces, c))
                        << "no corner at " << c[0] << " " << c[1] << " " << c[2];
        }
    }
}

// Dragged to a point midway between two grid lines, each tool slices where the host put the
// drag's end, rounded to its grid or, in the perspective view, not: the slice is sound
// wherever that is.
TEST(PlacedSliceDraw, ADragEndingBetweenGridLinesSlicesWhereTheHostPutsItsEnd) {
    for (PlSliceTool const& tool : c_plslice_tools) {
        SCOPED_TRACE(tool.name);
        for (PlacedAt const& p : c_placed_ways) {
            SCOPED_TRACE(p.name);
            PlSliceResult const r = PlSliceRun(tool, p, c_plslice_to_midway);
            // On a grid line next to the point, or at the point itself.
            EXPECT_NEAR(r.end[0], 0.3, 1e-9);
            EXPECT_NEAR(std::fabs(r.end[2] - 0.25), Placer(p).Turned() ? 0 : 0.05, 1e-9);
            PlSliceExpect(tool, r);
        }
    }
}

// The circle's centre typed off the box, wherever it lies and however large: the circle slices
// none of its faces, which is told once, and the box is kept as it was, its six faces one closed
// shell of its area and volume.
TEST(PlacedSliceDraw, ACurveTypedOffThePlacedBoxIsToldOnceAndTheBoxKept) {
    SrvVec const off{3, 0, 3};
    for (PlSliceTool const& tool : c_plslice_tools) {
        if (!tool.corners.empty()) continue;
        SCOPED_TRACE(tool.name);
        for (PlacedAt const& p : c_placed_ways) {
            SCOPED_TRACE(p.name);
            PlSliceResult const r = PlSliceRun(tool, p, c_plslice_to, &off);
            EXPECT_EQ(r.missed, 1);
            EXPECT_EQ(r.polygons, 6u);
            EXPECT_EQ(r.faces.size(), 6u);
            EXPECT_TRUE(r.closed);
            EXPECT_NEAR(PlacedArea(r.faces), 6.0, 1e-9);
            EXPECT_NEAR(SrvVolume(r.faces), 1.0, 1e-9);
        }
    }
}
