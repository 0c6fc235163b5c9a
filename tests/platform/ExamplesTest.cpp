// The module's example scripts run as a user runs them: the simhost program with the built
// module, in a home folder of their own (so no stored options of an earlier run change them),
// writing OBJ, the full text form and one SVG picture per view. The text form is read back and
// the geometry checked for what the script meant to make.

#include "FaceSolid.h"
#include "SimMeshText.h"
#include "SimProgramKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One example run: its output folder and the object it saved, read back from the text form.
struct ExampleRun {
    fs::path out;
    fs::path home;
    SimMesh mesh;
    int object = -1;

    // Runs examples/NAME.sim; false (with the failure reported) when simhost or the read-back
    // fails. Every output file must be there.
    bool Run(std::string const& name) {
        out = HostTempDir("example_" + name);
        home = HostTempDir("example_home_" + name);
        std::string output;
        int const status =
            HostRunProgram("--module \"" + std::string(VEMRO_MODULE_PATH) + "\" --out \"" +
                               out.string() + "\" \"" + VEMRO_EXAMPLES_DIR + "/" + name + ".sim\"",
                           output, home.string());
        EXPECT_EQ(status, 0) << output;
        if (status != 0) return false;
        for (std::string const ext :
             {".obj", ".txt", "-top.svg", "-front.svg", "-right.svg", "-perspective.svg"})
            EXPECT_TRUE(fs::exists(out / (name + ext))) << name << ext;
        SimLoadResult const r = SimLoadText(mesh, HostReadAll(out / (name + ".txt")));
        EXPECT_TRUE(r.ok) << r.message;
        object = r.object;
        return r.ok;
    }
    ~ExampleRun() {
        fs::remove_all(out);
        fs::remove_all(home);
    }

    // The faces whose centre (the mean of their corners) satisfies the test.
    std::vector<std::vector<HostVec>>
    Faces(std::function<bool(HostVec const&)> const& where) const {
        std::vector<std::vector<HostVec>> out;
        for (auto& f : HostFaces(mesh, object)) {
            HostVec c{0, 0, 0};
            for (HostVec const& p : f)
                for (int k = 0; k < 3; ++k) c[k] += p[k] / double(f.size());
            if (!f.empty() && where(c)) out.push_back(f);
        }
        return out;
    }
};

std::vector<HostVec> const& ExampleCorners(std::vector<HostVec> const& f) {
    return f;
}

double ExampleVolume(std::vector<std::vector<HostVec>> const& faces) {
    return FacesVolume(faces, ExampleCorners);
}

bool ExampleClosed(std::vector<std::vector<HostVec>> const& faces) {
    return FacesClosed(faces, ExampleCorners);
}

} // namespace

TEST(Examples, DrawLines) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("draw-lines"));
    std::vector<std::vector<HostVec>> const curves =
        HostPolygons(run.mesh, run.object, VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 3u);
    // The open polyline of two segments.
    EXPECT_NEAR(HostPolyLength(curves[0]), 3.5, 1e-9);
    EXPECT_GT(HostDistance(curves[0].front(), curves[0].back()), 1.0);
    // The second one was clicked beside the first one's ends and snapped exactly onto them.
    EXPECT_LT(HostDistance(curves[1].front(), curves[0].back()), 1e-9);
    EXPECT_LT(HostDistance(curves[1].back(), curves[0].front()), 1e-9);
    EXPECT_NEAR(HostPolyLength(curves[1]), 3.5, 1e-9);
    // The triangle is closed: its control points end where they start.
    EXPECT_LT(HostDistance(curves[2].front(), curves[2].back()), 1e-12);
    EXPECT_NEAR(HostPolyLength(curves[2]), 1.5 + std::hypot(1.5, 1.0) + 1.0, 1e-9);
    // Every point lies in the ground plane.
    for (auto const& c : curves)
        for (HostVec const& p : c) EXPECT_NEAR(p[1], 0.0, 1e-9);
}

TEST(Examples, Primitives) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("primitives"));
    // The boxes: 2 x 2 x 2 less its overlap of 1 x 2 x 1 with the second box, an L of 6 under
    // eight faces; nothing of the second box is left outside the first.
    auto const boxes = run.Faces([](HostVec const& p) { return p[0] < 4; });
    EXPECT_EQ(boxes.size(), 8u);
    EXPECT_TRUE(ExampleClosed(boxes));
    EXPECT_NEAR(ExampleVolume(boxes), 6.0, 1e-9);
    for (auto const& f : boxes)
        for (HostVec const& p : f) {
            EXPECT_LE(p[0], 2.0 + 1e-12);
            EXPECT_LE(p[2], 2.0 + 1e-12);
        }
    // The cylinder: the 16-sided prism of radius 1, 1.5 deep.
    auto const cylinder = run.Faces([](HostVec const& p) { return p[0] > 4 && p[0] < 7.5; });
    EXPECT_EQ(cylinder.size(), 18u);
    EXPECT_TRUE(ExampleClosed(cylinder));
    double const ngon = 0.5 * 16 * std::sin(2 * std::numbers::pi / 16);
    EXPECT_NEAR(ExampleVolume(cylinder), ngon * 1.5, 1e-9);
    // The sphere of radius 1 about (9, 0, 1): four bands a quarter meridian.
    auto const sphere = run.Faces([](HostVec const& p) { return p[0] > 7.5; });
    EXPECT_EQ(sphere.size(), 16u * 8u);
    EXPECT_TRUE(ExampleClosed(sphere));
    EXPECT_NEAR(ExampleVolume(sphere), LatLongSphereVolume(4, 1, 1, 1), 1e-9);
    for (auto const& f : sphere)
        for (HostVec const& p : f) EXPECT_NEAR(HostDistance(p, {9, 0, 1}), 1.0, 1e-9);
}

TEST(Examples, SnapCurves) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("snap-curves"));
    std::vector<std::vector<HostVec>> const curves =
        HostPolygons(run.mesh, run.object, VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 3u);
    // The line.
    std::vector<HostVec> const& line = curves[0];
    ASSERT_EQ(line.size(), 2u);
    EXPECT_LT(HostDistance(line.front(), {0, 0, 0}), 1e-12);
    EXPECT_LT(HostDistance(line.back(), {3, 0, 0}), 1e-12);
    // The rectangle: dragged from beside the line's end, one corner lies exactly on it; the
    // opposite corner is where the drag ended, the others complete the 2 by 2 square.
    std::vector<HostVec> const& rect = curves[1];
    for (HostVec const corner :
         {HostVec{3, 0, 0}, HostVec{5, 0, 0}, HostVec{5, 0, 2}, HostVec{3, 0, 2}}) {
        double nearest = 1e9;
        for (HostVec const& p : rect) nearest = std::min(nearest, HostDistance(p, corner));
        EXPECT_LT(nearest, 1e-12) << corner[0] << " " << corner[2];
    }
    EXPECT_LT(HostDistance(rect.front(), rect.back()), 1e-12) << "closed";
    // The arc: a rational quadratic from the rectangle's far corner to the line's start, both
    // clicked beside them; its middle control point is where the end tangents meet, as far
    // from either end (a circular arc), on the side of the point clicked on it.
    std::vector<HostVec> const& arc = curves[2];
    ASSERT_EQ(arc.size(), 3u);
    EXPECT_LT(HostDistance(arc[0], {5, 0, 2}), 1e-12);
    EXPECT_LT(HostDistance(arc[2], {0, 0, 0}), 1e-12);
    EXPECT_NEAR(HostDistance(arc[1], arc[0]), HostDistance(arc[1], arc[2]), 1e-9);
    EXPECT_GT(arc[1][2] - 0.4 * arc[1][0], 2.0 - 0.4 * 5.0) << "bulges away from the chord";
    for (auto const& c : curves)
        for (HostVec const& p : c) EXPECT_NEAR(p[1], 0.0, 1e-12);
}

TEST(Examples, RoofOnWalls) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("roof-on-walls"));
    double const h = 2.5;
    // The roof's faces lie at or above the walls' top, with at most four corners each (the
    // walls' top is one face with its hole bridged in); the others are the walls'.
    std::vector<std::vector<HostVec>> roofFaces, wallFaces;
    for (auto const& f : HostFaces(run.mesh, run.object)) {
        bool above = f.size() <= 4;
        for (HostVec const& p : f) above = above && p[1] > h - 1e-9;
        (above ? roofFaces : wallFaces).push_back(f);
    }
    // The walls: a closed ring 0.2 wide round the 4 by 4 square, 2.5 high.
    EXPECT_TRUE(ExampleClosed(wallFaces));
    EXPECT_NEAR(ExampleVolume(wallFaces), (4.2 * 4.2 - 3.8 * 3.8) * h, 1e-9);
    // The hipped roof over the outer corners: a pyramid whose sides rise at 30 degrees from
    // the walls' top to an apex over the middle.
    ASSERT_EQ(roofFaces.size(), 5u);
    EXPECT_TRUE(ExampleClosed(roofFaces));
    double const rise = 2.1 * std::tan(std::numbers::pi / 6);
    EXPECT_NEAR(ExampleVolume(roofFaces), 4.2 * 4.2 * rise / 3, 1e-9);
    double top = 0;
    for (auto const& f : roofFaces)
        for (HostVec const& p : f) top = std::max(top, p[1]);
    EXPECT_NEAR(top, h + rise, 1e-9);
}

TEST(Examples, StairRailing) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("stair-railing"));
    // Ten box steps of 0.3 by 0.15 over a width of 1, each a block from the ground to its
    // tread: closed, and of the volume of those blocks.
    auto const steps = HostFaces(run.mesh, run.object);
    EXPECT_TRUE(ExampleClosed(steps));
    double const w = 1.0, d = 0.3, h = 0.15;
    EXPECT_NEAR(ExampleVolume(steps), w * d * h * 10 * 11 / 2.0, 1e-9);
    double top = 0;
    for (auto const& f : steps)
        for (HostVec const& p : f) top = std::max(top, p[1]);
    EXPECT_NEAR(top, 10 * h, 1e-9);
    // The railing: a band of surfaces on each side of the stair along its nosing line (from
    // the first step's tread up at the stair's slope), from that line to 0.9 above it.
    auto const rails = HostPolygons(run.mesh, run.object, VH_TYPE_WSUR);
    ASSERT_FALSE(rails.empty());
    int left = 0, right = 0;
    for (auto const& r : rails)
        for (HostVec const& p : r) {
            EXPECT_GE(p[0], -1e-9);
            EXPECT_LE(p[0], 3 + 1e-9);
            double const above = p[1] - (h + p[0] * h / d);
            EXPECT_TRUE(std::fabs(above) < 1e-9 || std::fabs(above - 0.9) < 1e-9) << above;
            if (std::fabs(p[2]) < 1e-9) ++left;
            if (std::fabs(p[2] - w) < 1e-9) ++right;
        }
    EXPECT_EQ(left + right, int(4 * rails.size()));
    EXPECT_EQ(left, right);
}

TEST(Examples, WallWindowDoor) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("wall-window-door"));
    auto bySurface = HostPolygonsBySurface(run.mesh, run.object, VH_TYPE_FACE);
    // The openings on the wall's front face (z = 0), x and y ranges: the window, the door.
    struct Opening {
        double x0, x1, y0, y1;
    } const openings[] = {{-2, -1, 1, 2.2}, {0.5, 1.4, 0, 2.1}};
    double const depth = 0.3, height = 3;
    // The wall: 6 along x, then 4 along z, on the left of its chain (a mitred outer corner),
    // closed, with both openings drilled through its whole depth.
    auto const& wall = bySurface["Default"];
    EXPECT_TRUE(ExampleClosed(wall));
    double const plan = 6 * depth + (4 - depth) * depth;
    double cut = 0;
    for (Opening const& o : openings) cut += (o.x1 - o.x0) * (o.y1 - o.y0) * depth;
    EXPECT_NEAR(ExampleVolume(wall), plan * height - cut, 1e-9);
    for (auto const& f : wall)
        for (HostVec const& p : f)
            for (Opening const& o : openings)
                EXPECT_FALSE(p[0] > o.x0 + 1e-9 && p[0] < o.x1 - 1e-9 && p[1] > o.y0 + 1e-9 &&
                             p[1] < o.y1 - 1e-9 && p[2] < depth - 1e-9)
                    << "a wall point inside an opening";
    // The frames and the glass: closed solids standing in the openings, within the wall.
    for (char const* part : {"frame", "glass"}) {
        SCOPED_TRACE(part);
        auto const& faces = bySurface[part];
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ExampleClosed(faces));
        EXPECT_GT(ExampleVolume(faces), 0.0);
        int in[2] = {0, 0};
        for (auto const& f : faces)
            for (HostVec const& p : f) {
                EXPECT_GE(p[2], -1e-9);
                EXPECT_LE(p[2], depth + 1e-9);
                for (int k = 0; k < 2; ++k)
                    if (p[0] >= openings[k].x0 - 1e-9 && p[0] <= openings[k].x1 + 1e-9 &&
                        p[1] >= openings[k].y0 - 1e-9 && p[1] <= openings[k].y1 + 1e-9)
                        ++in[k];
            }
        // Every point stands in one of the openings, and each opening holds its part.
        int total = 0;
        for (auto const& f : faces) total += int(f.size());
        EXPECT_EQ(in[0] + in[1], total);
        EXPECT_GT(in[0], 0);
        EXPECT_GT(in[1], 0);
    }
}
