// The module's example scripts run as a user runs them: the simhost program with the built
// module (in a settings folder of its own, which simhost makes for each run), writing OBJ, the
// full text form and one SVG picture per view. The text form is read back and the geometry
// checked for what the script meant to make; every example runs twice to the same bytes, and
// its pictures are rendered (rsvg-convert) and checked on their pixels.

#include "FaceSolid.h"
#include "SimMeshText.h"
#include "SimProgramKit.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The examples that write into their shape library run with a copy of examples/library made in
// the folder given, so that no run changes the source tree: the simhost arguments that name it
// ("" for the others, which read the library where it is).
std::string ExampleLibraryArgs(std::string const& name, fs::path const& copy) {
    if (name != "library-shape" && name != "profile-sweep") return "";
    fs::copy(fs::path(VEMRO_EXAMPLES_DIR) / "library", copy, fs::copy_options::recursive);
    return "--library \"" + copy.string() + "\" ";
}

// One example run: its output folder and the object it saved, read back from the text form.
struct ExampleRun {
    fs::path out;
    fs::path home;
    fs::path library; // the copy of the library the run writes into, if it does
    SimMesh mesh;
    int object = -1;
    std::string output; // what simhost printed

    // Runs examples/NAME.sim; false (with the failure reported) when simhost or the read-back
    // fails. Every output file must be there.
    bool Run(std::string const& name) {
        out = HostTempDir("example_" + name);
        // The home folder stays empty: simhost gives the module a settings folder of its own.
        home = HostTempDir("example_home_" + name);
        library = HostTempDir("example_library_" + name) / "library";
        int const status =
            HostRunProgram("--module \"" + std::string(VEMRO_MODULE_PATH) + "\" --out \"" +
                               out.string() + "\" " + ExampleLibraryArgs(name, library) + "\"" +
                               VEMRO_EXAMPLES_DIR + "/" + name + ".sim\"",
                           output, home.string());
        EXPECT_EQ(status, 0) << output;
        EXPECT_TRUE(fs::is_empty(home)) << "the run wrote into the user's home folder";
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
        fs::remove_all(library.parent_path());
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

// A picture as rsvg-convert renders it: 8-bit RGB(A) pixels, read from its PNG with zlib.
struct ExamplePicture {
    int width = 0, height = 0, channels = 0;
    std::vector<std::uint8_t> pixels;

    std::array<int, 3> At(int x, int y) const {
        std::size_t const i =
            (std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(channels);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
};

std::uint32_t ExampleBigEndian(std::string const& s, std::size_t at) {
    return std::uint32_t(std::uint8_t(s[at])) << 24 | std::uint32_t(std::uint8_t(s[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(s[at + 2])) << 8 | std::uint32_t(std::uint8_t(s[at + 3]));
}

// Renders the SVG with rsvg-convert and reads the PNG (non-interlaced, 8 bits a channel, as
// rsvg-convert writes it); false with why otherwise.
bool ExampleRender(fs::path const& svg, ExamplePicture& pic, std::string& why) {
    fs::path const png = svg.string() + ".png";
    std::string const command =
        "rsvg-convert -o \"" + png.string() + "\" \"" + svg.string() + "\" 2>&1";
    if (std::system(command.c_str()) != 0) {
        why = "rsvg-convert failed on " + svg.string() + " (is librsvg2-bin installed?)";
        return false;
    }
    std::string const file = HostReadAll(png);
    fs::remove(png);
    if (file.size() < 8 || file.compare(1, 3, "PNG") != 0) return why = "not a PNG", false;
    std::string idat;
    int depth = 0, colour = 0, interlace = 0;
    for (std::size_t at = 8; at + 8 <= file.size();) {
        std::uint32_t const length = ExampleBigEndian(file, at);
        std::string const type = file.substr(at + 4, 4);
        if (at + 12 + length > file.size()) return why = "a cut PNG chunk", false;
        if (type == "IHDR") {
            pic.width = int(ExampleBigEndian(file, at + 8));
            pic.height = int(ExampleBigEndian(file, at + 12));
            depth = std::uint8_t(file[at + 16]);
            colour = std::uint8_t(file[at + 17]);
            interlace = std::uint8_t(file[at + 20]);
        } else if (type == "IDAT") {
            idat += file.substr(at + 8, length);
        }
        at += 12 + length;
    }
    pic.channels = colour == 6 ? 4 : colour == 2 ? 3 : 0;
    if (depth != 8 || pic.channels == 0 || interlace != 0 || pic.width <= 0 || pic.height <= 0)
        return why = "a PNG form this reader does not take", false;
    std::size_t const stride = std::size_t(pic.width) * std::size_t(pic.channels);
    std::vector<std::uint8_t> raw((stride + 1) * std::size_t(pic.height));
    uLongf size = uLongf(raw.size());
    if (uncompress(raw.data(), &size, reinterpret_cast<Bytef const*>(idat.data()),
                   uLong(idat.size())) != Z_OK ||
        size != raw.size())
        return why = "the PNG's data does not inflate", false;
    pic.pixels.assign(stride * std::size_t(pic.height), 0);
    std::size_t const bpp = std::size_t(pic.channels);
    for (std::size_t y = 0; y < std::size_t(pic.height); ++y) {
        std::uint8_t const filter = raw[y * (stride + 1)];
        std::uint8_t const* in = &raw[y * (stride + 1) + 1];
        std::uint8_t* row = &pic.pixels[y * stride];
        std::uint8_t const* up = y ? &pic.pixels[(y - 1) * stride] : nullptr;
        for (std::size_t x = 0; x < stride; ++x) {
            int const a = x >= bpp ? row[x - bpp] : 0;
            int const b = up ? up[x] : 0;
            int const c = up && x >= bpp ? up[x - bpp] : 0;
            int predict = 0;
            switch (filter) {
            case 1:
                predict = a;
                break;
            case 2:
                predict = b;
                break;
            case 3:
                predict = (a + b) / 2;
                break;
            case 4: {
                int const p = a + b - c;
                int const pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predict = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default:
                break;
            }
            row[x] = std::uint8_t(in[x] + predict);
        }
    }
    return true;
}

// What every example's picture must show: the whole object inside the picture (a band along
// the edges, but for the view's name and the scale bar, stays white) and nothing of the tool's
// blue drawing after the accept; the filled faces (pixels of a shade between the edges' dark
// grey and white) are counted for the caller.
// Answers the count of shaded pixels (a flat face seen edge-on has none).
int ExpectPicture(fs::path const& svg) {
    SCOPED_TRACE(svg.filename().string());
    ExamplePicture pic;
    std::string why;
    EXPECT_TRUE(ExampleRender(svg, pic, why)) << why;
    EXPECT_EQ(pic.width, 800);
    EXPECT_EQ(pic.height, 600);
    if (pic.width != 800 || pic.height != 600) return 0;
    constexpr int c_band = 14;
    int edge = 0, shaded = 0, drawn = 0, tool = 0;
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) {
            bool const label = (x < 120 && y < 24) || (x < 180 && y >= pic.height - 40);
            if (label) continue;
            auto const [r, g, b] = pic.At(x, y);
            bool const white = r > 250 && g > 250 && b > 250;
            if (white) continue;
            ++drawn;
            if (x < c_band || y < c_band || x >= pic.width - c_band || y >= pic.height - c_band)
                ++edge;
            int const light = (r + g + b) / 3;
            if (light > 90 && light < 245) ++shaded;
            if (std::hypot(r - 31, g - 95, b - 208) < 40) ++tool;
        }
    EXPECT_EQ(edge, 0) << "the object reaches the picture's edge";
    EXPECT_GT(drawn, 200) << "the picture is empty";
    EXPECT_EQ(tool, 0) << "the tool's drawing is shown after the accept";
    return shaded;
}

// The vertices, faces and lines of an OBJ, by group.
struct ExampleObj {
    std::vector<HostVec> vertices;
    std::map<std::string, std::vector<std::vector<int>>> faces, lines; // zero-based vertices

    explicit ExampleObj(std::string const& text) {
        std::istringstream in(text);
        std::string group;
        for (std::string line; std::getline(in, line);) {
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "v") {
                HostVec v{};
                words >> v[0] >> v[1] >> v[2];
                vertices.push_back(v);
            } else if (key == "g") {
                std::getline(words >> std::ws, group);
            } else if (key == "f" || key == "l") {
                std::vector<int> idx;
                for (int i = 0; words >> i;) idx.push_back(i - 1);
                (key == "f" ? faces : lines)[group].push_back(idx);
            }
        }
    }
    std::size_t Count(std::map<std::string, std::vector<std::vector<int>>> const& m) const {
        std::size_t n = 0;
        for (auto const& [g, list] : m) n += list.size();
        return n;
    }
};

// The distance, in the ground plane (x, z), from a point to a flat face given by its corners
// in order: 0 inside (a winding number other than 0) or on its outline, else the distance to
// the nearest of its edges.
double ExampleGroundDistance(HostVec const& p, std::vector<HostVec> const& face) {
    int winding = 0;
    double nearest = 1e300;
    for (std::size_t k = 0; k < face.size(); ++k) {
        HostVec const& a = face[k];
        HostVec const& b = face[(k + 1) % face.size()];
        double const ex = b[0] - a[0], ez = b[2] - a[2];
        double const px = p[0] - a[0], pz = p[2] - a[2];
        double const cross = ex * pz - ez * px;
        if (a[2] <= p[2] && b[2] > p[2] && cross > 0) ++winding;
        if (a[2] > p[2] && b[2] <= p[2] && cross < 0) --winding;
        double const len2 = ex * ex + ez * ez;
        double const t = len2 > 0 ? std::clamp((px * ex + pz * ez) / len2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(px - t * ex, pz - t * ez));
    }
    return winding != 0 ? 0.0 : nearest;
}

} // namespace

TEST(Examples, EveryExampleRunsTwiceToTheSameFilesAndShowsItsObject) {
    struct Case {
        char const* name;
        bool testPlugin;
        bool faces;
    } const cases[] = {
        {"add-quad", true, true},           {"draw-lines", false, false},
        {"snap-curves", false, false},      {"primitives", false, true},
        {"wall-window-door", false, true},  {"roof-on-walls", false, true},
        {"stair-railing", false, true},     {"garden-house", false, true},
        {"box-spiral", false, true},        {"join-divide", false, false},
        {"wall-window-array", false, true}, {"curves-to-surfaces", false, true},
        {"library-shape", false, false},    {"patch-network", false, false},
        {"terrain-patch", false, false},    {"refine-minimize-freeze", false, false},
        {"round-box", false, true},         {"profile-sweep", false, true},
        {"road-arc", false, false},         {"round-corners", false, false},
        {"knife-box", false, true},
    };
    // Every example of the folder is in the table.
    std::size_t scripts = 0;
    for (auto const& e : fs::directory_iterator(VEMRO_EXAMPLES_DIR)) {
        if (e.path().extension() != ".sim") continue;
        ++scripts;
        std::string const stem = e.path().stem().string();
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                                [&](Case const& c) { return stem == c.name; }))
            << stem << " is not checked";
    }
    EXPECT_EQ(scripts, std::size(cases));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::path const first = HostTempDir(std::string("twice_a_") + c.name);
        fs::path const second = HostTempDir(std::string("twice_b_") + c.name);
        std::string const module = c.testPlugin ? SIM_TEST_PLUGIN_PATH : VEMRO_MODULE_PATH;
        for (fs::path const& out : {first, second}) {
            std::string output;
            fs::path const library = HostTempDir(std::string("twice_library_") + c.name);
            EXPECT_EQ(HostRunProgram("--module \"" + module + "\" --out \"" + out.string() + "\" " +
                                         ExampleLibraryArgs(c.name, library / "library") + "\"" +
                                         VEMRO_EXAMPLES_DIR + "/" + c.name + ".sim\"",
                                     output),
                      0)
                << output;
            fs::remove_all(library);
            // A clean run: no error and no warning.
            EXPECT_EQ(output.find("error"), std::string::npos) << output;
            EXPECT_EQ(output.find("warning"), std::string::npos) << output;
        }
        std::size_t files = 0;
        for (auto const& e : fs::directory_iterator(first)) {
            ++files;
            fs::path const other = second / e.path().filename();
            ASSERT_TRUE(fs::exists(other)) << other;
            EXPECT_TRUE(HostReadAll(e.path()) == HostReadAll(other))
                << e.path().filename() << " differs between two runs";
        }
        EXPECT_EQ(files, 6u);
        int shaded = 0, perspective = 0;
        for (char const* view : {"top", "front", "right", "perspective"}) {
            int const n = ExpectPicture(first / (std::string(c.name) + "-" + view + ".svg"));
            shaded += n;
            if (std::string_view(view) == "perspective") perspective = n;
        }
        if (c.faces) {
            EXPECT_GT(shaded, 10000) << "the faces are not filled";
            EXPECT_GT(perspective, 1000) << "the faces are not filled in the perspective view";
        }
        fs::remove_all(first);
        fs::remove_all(second);
    }
}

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
    // The OBJ holds the three curves as lines through the points the display draws: the
    // polylines' own corners, in the curves' group.
    ExampleObj const obj(HostReadAll(run.out / "draw-lines.obj"));
    auto const lines = obj.lines.find("layer1 Nurbs\\20Curve");
    ASSERT_NE(lines, obj.lines.end()) << HostReadAll(run.out / "draw-lines.obj");
    ASSERT_EQ(lines->second.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
        std::vector<int> const& line = lines->second[c];
        ASSERT_GE(line.size(), 2u);
        // Its ends are the curve's, and every sample lies on the curve's polyline.
        EXPECT_LT(HostDistance(obj.vertices[std::size_t(line.front())], curves[c].front()), 1e-6);
        EXPECT_LT(HostDistance(obj.vertices[std::size_t(line.back())], curves[c].back()), 1e-6);
        for (int i : line) {
            HostVec const& q = obj.vertices[std::size_t(i)];
            double nearest = 1e9;
            for (std::size_t k = 1; k < curves[c].size(); ++k) {
                HostVec const& a = curves[c][k - 1];
                HostVec const& b = curves[c][k];
                double const len = HostDistance(a, b);
                double t = 0;
                if (len > 0)
                    t = std::clamp(((q[0] - a[0]) * (b[0] - a[0]) + (q[1] - a[1]) * (b[1] - a[1]) +
                                    (q[2] - a[2]) * (b[2] - a[2])) /
                                       (len * len),
                                   0.0, 1.0);
                nearest = std::min(
                    nearest, HostDistance(q, {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]),
                                              a[2] + t * (b[2] - a[2])}));
            }
            EXPECT_LT(nearest, 1e-6);
        }
    }
    EXPECT_EQ(obj.Count(obj.faces), 0u);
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

TEST(Examples, JoinDivide) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("join-divide"));
    std::vector<std::vector<HostVec>> const curves =
        HostPolygons(run.mesh, run.object, VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 1u) << "the outline and the arc are one curve";
    std::vector<HostVec> const& c = curves[0];
    // Nine line pieces of two control points, then the arc's three rational quadratic pieces,
    // each piece starting where the one before ends, the last ending at the first's start.
    ASSERT_EQ(c.size(), 9u * 2 + 3 * 3);
    std::vector<std::pair<HostVec, HostVec>> pieces;
    for (std::size_t k = 0; k < 18; k += 2) pieces.emplace_back(c[k], c[k + 1]);
    for (std::size_t k = 18; k < 27; k += 3) pieces.emplace_back(c[k], c[k + 2]);
    ASSERT_EQ(pieces.size(), 12u);
    for (std::size_t k = 0; k < 12; ++k)
        EXPECT_LT(HostDistance(pieces[k].second, pieces[(k + 1) % 12].first), 1e-12) << k;
    // The outline's sides in thirds: 4/3 along the long sides, 2/3 along the short one.
    for (std::size_t k = 0; k < 9; ++k) {
        double const side = (k / 3) == 1 ? 2.0 : 4.0;
        EXPECT_NEAR(HostDistance(pieces[k].first, pieces[k].second), side / 3, 1e-9) << k;
    }
    // The arc's thirds: equal arcs of one circle have equal chords.
    double const chord = HostDistance(pieces[9].first, pieces[9].second);
    EXPECT_GT(chord, 0.5);
    for (std::size_t k = 10; k < 12; ++k)
        EXPECT_NEAR(HostDistance(pieces[k].first, pieces[k].second), chord, 1e-9 * chord) << k;
    EXPECT_LT(HostDistance(pieces[9].first, {0, 0, 2}), 1e-12);
    EXPECT_LT(HostDistance(pieces[11].second, {0, 0, 0}), 1e-12);
    for (HostVec const& p : c) {
        EXPECT_NEAR(p[1], 0.0, 1e-12);
        EXPECT_LE(p[0], 4.0 + 1e-12);
    }
}

TEST(Examples, RefineMinimizeFreeze) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("refine-minimize-freeze"));
    std::vector<std::vector<HostVec>> const curves =
        HostPolygons(run.mesh, run.object, VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 1u);
    std::vector<HostVec> const& c = curves[0];
    // A polyline of two-point pieces, each starting where the one before ends, from one end of
    // the arc to the other, every point on the circle through the three clicked points.
    ASSERT_GE(c.size(), 2u * 8);
    ASSERT_EQ(c.size() % 2, 0u);
    for (std::size_t k = 2; k < c.size(); k += 2) EXPECT_LT(HostDistance(c[k - 1], c[k]), 1e-12);
    EXPECT_LT(HostDistance(c.front(), {2, 0, 0}), 1e-9);
    EXPECT_LT(HostDistance(c.back(), {-2, 0, 0}), 1e-9);
    for (HostVec const& p : c) {
        EXPECT_NEAR(p[1], 0.0, 1e-12);
        EXPECT_NEAR(std::hypot(p[0], p[2]), 2.0, 1e-9);
    }
}

TEST(Examples, PatchNetwork) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("patch-network"));
    EXPECT_EQ(HostPolygons(run.mesh, run.object, VH_TYPE_CUR2).size(), 4u) << "the curves stay";
    std::vector<std::vector<HostVec>> const patches =
        HostPolygons(run.mesh, run.object, VH_TYPE_WSUR);
    ASSERT_EQ(patches.size(), 1u);
    // The network's corners are the patch's: its control net holds all four, and it lies in
    // the rectangle's plane.
    for (HostVec const& corner :
         {HostVec{0, 0, 0}, HostVec{4, 0, 0}, HostVec{4, 0, 3}, HostVec{0, 0, 3}}) {
        double nearest = 1e300;
        for (HostVec const& p : patches[0]) nearest = std::min(nearest, HostDistance(p, corner));
        EXPECT_LT(nearest, 1e-9);
    }
    for (HostVec const& p : patches[0]) EXPECT_NEAR(p[1], 0.0, 1e-9);
    // The patch as the host shows it (its faces in the OBJ, the only faces there) fills the
    // rectangle: its faces, all facing one way, add up to the rectangle's area, and it runs
    // along every side, through each side's midpoint. A patch whose U curves run against each
    // other is a bow-tie of no area that misses the midpoints of the sides between them.
    ExampleObj const obj(HostReadAll(run.out / "patch-network.obj"));
    std::vector<std::vector<HostVec>> faces;
    for (auto const& [group, list] : obj.faces)
        for (std::vector<int> const& f : list) {
            std::vector<HostVec> corners;
            for (int i : f) {
                ASSERT_GE(i, 0);
                ASSERT_LT(std::size_t(i), obj.vertices.size());
                corners.push_back(obj.vertices[std::size_t(i)]);
                EXPECT_NEAR(corners.back()[1], 0.0, 1e-9) << "in the rectangle's plane";
            }
            faces.push_back(corners);
        }
    ASSERT_FALSE(faces.empty());
    double facing = 0, unsigned_area = 0;
    for (std::vector<HostVec> const& f : faces) {
        HostVec const a = HostAreaVector(f);
        facing += a[1];
        unsigned_area += std::hypot(a[0], a[1], a[2]);
    }
    EXPECT_NEAR(std::fabs(facing), 12.0, 1e-9);
    EXPECT_NEAR(unsigned_area, 12.0, 1e-9) << "no face folds back over another";
    for (HostVec const& mid :
         {HostVec{2, 0, 0}, HostVec{4, 0, 1.5}, HostVec{2, 0, 3}, HostVec{0, 0, 1.5}}) {
        double nearest = 1e300;
        for (std::vector<HostVec> const& f : faces)
            nearest = std::min(nearest, ExampleGroundDistance(mid, f));
        EXPECT_LT(nearest, 1e-9) << mid[0] << " " << mid[2];
    }
}

TEST(Examples, TerrainPatch) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("terrain-patch"));
    std::vector<std::vector<HostVec>> const patches =
        HostPolygons(run.mesh, run.object, VH_TYPE_WSUR);
    ASSERT_EQ(patches.size(), 1u);
    ASSERT_EQ(patches[0].size(), 16u) << "a 4 by 4 control grid";
    // The grid spans the points' box seen from the top; its corners lie on the height field's
    // corners (a Bezier patch passes through its corner points).
    auto height = [](double x, double z) {
        return 1 + 0.2 * x + 0.1 * z + 0.05 * x * z - 0.03 * x * x;
    };
    int corners = 0;
    for (HostVec const& p : patches[0]) {
        EXPECT_GE(p[0], -1e-9);
        EXPECT_LE(p[0], 4 + 1e-9);
        bool const atCorner = (std::abs(p[0]) < 1e-9 || std::abs(p[0] - 4) < 1e-9) &&
                              (std::abs(p[2]) < 1e-9 || std::abs(p[2] - 4) < 1e-9);
        if (!atCorner) continue;
        ++corners;
        EXPECT_NEAR(p[1], height(p[0], p[2]), 1e-3);
    }
    EXPECT_EQ(corners, 4);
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
    // The OBJ holds the steps' faces and, beside them, the rails' display tessellation: faces
    // in the band of the railing on both sides, whose area is the bands': 3 along x by 0.9
    // upright on each side.
    ExampleObj const obj(HostReadAll(run.out / "stair-railing.obj"));
    EXPECT_GT(obj.Count(obj.faces), steps.size());
    double const railArea = 2 * 3 * 0.9;
    double objRailArea = 0;
    std::size_t railFaces = 0;
    for (auto const& [group, faces] : obj.faces)
        for (auto const& f : faces) {
            std::vector<HostVec> corners;
            for (int i : f) corners.push_back(obj.vertices[std::size_t(i)]);
            bool side = true;
            for (HostVec const& p : corners)
                side = side && (std::fabs(p[2]) < 1e-6 || std::fabs(p[2] - w) < 1e-6) &&
                       p[1] > h + p[0] * h / d - 1e-6;
            if (!side) continue;
            ++railFaces;
            HostVec const a = HostAreaVector(corners);
            objRailArea += std::hypot(a[0], a[1], a[2]);
        }
    EXPECT_GE(railFaces, rails.size());
    EXPECT_NEAR(objRailArea, railArea, 1e-4 * railArea);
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

TEST(Examples, LibraryShape) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("library-shape"));
    // The shape was stored in the run's own library copy, under the folder and name typed.
    EXPECT_TRUE(fs::exists(run.library / "ShapeLib2D" / "Plans" / "ell.s2d"));
    std::vector<std::vector<HostVec>> const curves =
        HostPolygons(run.mesh, run.object, VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 4u);
    // The drawn outline and hole, and the shape placed again into the rectangle from (6, 4) to
    // (14, 0): the same outline and hole at twice the size, corner for corner.
    std::vector<HostVec> const outline{{0, 0, 0}, {4, 0, 0}, {4, 0, 1},
                                       {1, 0, 1}, {1, 0, 2}, {0, 0, 2}};
    std::vector<HostVec> const hole{{0.2, 0, 0.2}, {0.8, 0, 0.2}, {0.8, 0, 0.8}, {0.2, 0, 0.8}};
    auto const placed = [](std::vector<HostVec> const& pts) {
        std::vector<HostVec> out;
        for (HostVec const& p : pts) out.push_back({6 + 2 * p[0], 0, 2 * p[2]});
        return out;
    };
    auto const corners = [](std::vector<HostVec> const& c) {
        // A closed curve's control points run through each corner twice (one segment each).
        std::vector<HostVec> out;
        for (HostVec const& p : c)
            if (out.empty() || HostDistance(out.back(), p) > 1e-9) out.push_back(p);
        if (out.size() > 1 && HostDistance(out.front(), out.back()) < 1e-9) out.pop_back();
        return out;
    };
    std::vector<std::vector<HostVec>> const want{outline, hole, placed(outline), placed(hole)};
    for (std::size_t k = 0; k < want.size(); ++k) {
        SCOPED_TRACE(k);
        std::vector<HostVec> const got = corners(curves[k]);
        ASSERT_EQ(got.size(), want[k].size());
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_LT(HostDistance(got[i], want[k][i]), 1e-9) << i;
    }
}

TEST(Examples, WallWindowArray) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("wall-window-array"));
    auto bySurface = HostPolygonsBySurface(run.mesh, run.object, VH_TYPE_FACE);
    // The wall, 8 by 0.3 by 3, closed and whole: the clones are laid on its face, not cut in.
    auto const& wall = bySurface["Default"];
    EXPECT_TRUE(ExampleClosed(wall));
    EXPECT_NEAR(std::fabs(ExampleVolume(wall)), 8 * 0.3 * 3, 1e-9);
    // Four windows, each a frame of four bars round a pane (1 by 1.2 and 0.1 deep), centred on
    // the chain at 1.5 above the ground, 2 apart from x = -3, standing on the wall's face.
    auto const& frames = bySurface["frame"];
    auto const& glass = bySurface["glass"];
    ASSERT_EQ(frames.size(), 4u * 4 * 6);
    ASSERT_EQ(glass.size(), 4u * 6);
    // The bars meet at T-junctions, so only the panes are checked closed; the bars' volume is.
    EXPECT_TRUE(ExampleClosed(glass));
    double const bar = 2 * 0.06 * 1.2 * 0.1 + 2 * (1 - 2 * 0.06) * 0.06 * 0.1;
    EXPECT_NEAR(std::fabs(ExampleVolume(frames)), 4 * bar, 1e-9);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        double const cx = -3 + 2.0 * k;
        std::vector<std::vector<HostVec>> pane;
        for (auto const& f : glass)
            if (std::fabs(f[0][0] - cx) < 0.5) pane.push_back(f);
        ASSERT_EQ(pane.size(), 6u);
        HostVec lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
        for (auto const& f : pane)
            for (HostVec const& q : f)
                for (std::size_t a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], q[a]);
                    hi[a] = std::max(hi[a], q[a]);
                }
        EXPECT_NEAR((lo[0] + hi[0]) / 2, cx, 1e-9);
        EXPECT_NEAR((lo[1] + hi[1]) / 2, 1.5, 1e-9);
        EXPECT_NEAR(hi[0] - lo[0], 1 - 2 * 0.06, 1e-9);
        EXPECT_GE(lo[2], -0.1 - 1e-9);
        EXPECT_LE(hi[2], 1e-9);
    }
}

TEST(Examples, GardenHouse) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("garden-house"));
    auto bySurface = HostPolygonsBySurface(run.mesh, run.object, VH_TYPE_FACE);
    // Every part of the example library is placed, each a closed solid within the place the
    // script gave it.
    struct Part {
        char const* surface;
        double lo[3], hi[3]; // where its points must lie
    } const parts[] = {
        {"wood", {-3.1, 0, -4.1}, {1.1, 1.0, -1.9}}, // the fence panels along the chain
        {"post", {-3.1, 0, -4.1}, {1.1, 1.2, -1.9}}, // the posts at its points
        {"leaf", {0.45, 0, 0}, {1.45, 2.15, 0.3}},   // the door in its opening
        {"glass", {-2.1, 0.9, 0}, {-0.9, 2.3, 0.3}}, // the window's pane in its opening
        {"frame", {-2.1, 0, 0}, {1.45, 2.25, 0.3}},  // both frames
        {"seat", {1.5, 0, -1.5}, {2, 1, -1}},        // the chair on its rectangle
    };
    for (Part const& p : parts) {
        SCOPED_TRACE(p.surface);
        auto const& faces = bySurface[p.surface];
        ASSERT_FALSE(faces.empty());
        EXPECT_GT(std::fabs(ExampleVolume(faces)), 0.0);
        for (auto const& f : faces)
            for (HostVec const& q : f)
                for (std::size_t k = 0; k < 3; ++k) {
                    EXPECT_GE(q[k], p.lo[k] - 1e-6) << k;
                    EXPECT_LE(q[k], p.hi[k] + 1e-6) << k;
                }
    }
    // The three posts stand at the chain's points.
    auto const& posts = bySurface["post"];
    EXPECT_EQ(posts.size(), 18u);
    // The fence repeats its 2 long panel: 4 along x and 2 along z take three panels of five
    // boards and two rails each.
    EXPECT_EQ(bySurface["wood"].size(), 3u * 7u * 6u);
    // The wall is drilled: no wall point inside either opening.
    for (auto const& f : bySurface["Default"])
        for (HostVec const& q : f) {
            EXPECT_FALSE(q[0] > 0.5 + 1e-9 && q[0] < 1.4 - 1e-9 && q[1] < 2.1 - 1e-9 &&
                         q[2] < 0.3 - 1e-9);
            EXPECT_FALSE(q[0] > -2 + 1e-9 && q[0] < -1 - 1e-9 && q[1] > 1 + 1e-9 &&
                         q[1] < 2.2 - 1e-9 && q[2] < 0.3 - 1e-9);
        }
}

TEST(Examples, CurvesToSurfaces) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("curves-to-surfaces"));
    // The network's three regions are faces, facing up; its curves are gone.
    EXPECT_TRUE(HostPolygons(run.mesh, run.object, VH_TYPE_CUR2).empty());
    auto const faces = HostFaces(run.mesh, run.object);
    ASSERT_EQ(faces.size(), 3u);
    std::vector<double> areas;
    for (auto const& f : faces) {
        HostVec const n = HostAreaVector(f);
        EXPECT_GT(n[1], 0.0);
        EXPECT_NEAR(std::hypot(n[0], n[2]), 0.0, 1e-12);
        areas.push_back(n[1]);
    }
    std::sort(areas.begin(), areas.end());
    // The overlap of the rectangles (1 by 1), the rest of the second (2 by 1), and the first
    // less the overlap and the circle's frozen outline, every corner of which lies on it.
    EXPECT_NEAR(areas[0], 1.0, 1e-12);
    EXPECT_NEAR(areas[1], 2.0, 1e-12);
    std::vector<HostVec> ring;
    for (auto const& f : faces)
        for (HostVec const& p : f) {
            double const d = std::hypot(p[0] - 1.5, p[2] - 1.5);
            if (d > 1.0) continue;
            EXPECT_NEAR(d, 0.8, 1e-9);
            if (ring.empty() || HostDistance(ring.back(), p) > 1e-12) ring.push_back(p);
        }
    ASSERT_GE(ring.size(), 8u);
    if (HostDistance(ring.front(), ring.back()) < 1e-12) ring.pop_back();
    double const hole = std::fabs(HostAreaVector(ring)[1]);
    double const disc = std::numbers::pi * 0.64;
    EXPECT_LT(hole, disc);
    EXPECT_GT(hole, 0.98 * disc);
    EXPECT_NEAR(areas[2], 11.0 - hole, 1e-9);
    // The commands print the network's length and the faces' area in the units' digits.
    double const length = 14 + 8 + 2 * std::numbers::pi * 0.8;
    char want[64];
    std::snprintf(want, sizeof want, "info: %.2f[m]", length);
    EXPECT_NE(run.output.find(want), std::string::npos) << run.output;
    std::snprintf(want, sizeof want, "info: %.2f[m2] / ", areas[0] + areas[1] + areas[2]);
    EXPECT_NE(run.output.find(want), std::string::npos) << run.output;
}

// simhost as a user meets it: what a failing run, an expected error, a warning and the
// settings and library folders look like.
TEST(Examples, RoundBox) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("round-box"));
    // The four side faces stay flat, each cut back by the radius 0.2 at both vertical edges;
    // the corners are round surfaces and the top and bottom flat surfaces with round corners.
    auto const faces = run.Faces([](HostVec const&) { return true; });
    ASSERT_EQ(faces.size(), 4u);
    for (auto const& f : faces) {
        ASSERT_EQ(f.size(), 4u);
        for (HostVec const& p : f) {
            bool const onX = std::abs(p[0]) < 1e-9 || std::abs(p[0] - 2) < 1e-9;
            bool const onZ = std::abs(p[2]) < 1e-9 || std::abs(p[2] - 1) < 1e-9;
            EXPECT_TRUE(onX != onZ) << "a side face reaches a corner";
            // Along the face, 0.2 in from each end (the sides are 1 and 2 long).
            double const along = onX ? p[2] : p[0];
            double const length = onX ? 1.0 : 2.0;
            EXPECT_TRUE(std::abs(along - 0.2) < 1e-9 || std::abs(along - (length - 0.2)) < 1e-9)
                << p[0] << " " << p[2];
        }
    }
    EXPECT_GE(HostPolygons(run.mesh, run.object, VH_TYPE_WSUR).size(), 3u);
}

TEST(Examples, RoadArc) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("road-arc"));
    // About the arc of radius 4: the outline at 1 to each side, the side lanes 0.2 inside it,
    // and the lane lines a third of the way across what is left (0.8 / 3 from the path).
    std::vector<double> const radii{3, 3.2, 4 - 0.8 / 3, 4 + 0.8 / 3, 4.8, 5};
    std::map<int, int> arcs; // per radius, the half circles found
    for (std::vector<HostVec> const& c : HostPolygons(run.mesh, run.object, VH_TYPE_CUR2)) {
        for (HostVec const& p : c) EXPECT_NEAR(p[1], 0.0, 1e-12) << "on the ground";
        if (c.size() == 2) {
            // A line across an open end of the road, on the path's end from 3 to 5 out.
            for (HostVec const& p : c) {
                EXPECT_NEAR(p[2], 0.0, 1e-9);
                EXPECT_TRUE(std::abs(p[0]) > 3 - 1e-9 && std::abs(p[0]) < 5 + 1e-9) << p[0];
            }
            continue;
        }
        // Rational quadratic pieces: ends on the circle, each end's control leg tangent to it.
        ASSERT_EQ(c.size() % 3, 0u);
        double const r = std::hypot(c[0][0], c[0][2]);
        auto const at = std::find_if(radii.begin(), radii.end(),
                                     [r](double q) { return std::abs(q - r) < 1e-9; });
        ASSERT_NE(at, radii.end()) << r;
        double turned = 0;
        for (std::size_t k = 0; k < c.size(); k += 3) {
            HostVec const &a = c[k], &m = c[k + 1], &b = c[k + 2];
            EXPECT_NEAR(std::hypot(a[0], a[2]), r, 1e-9);
            EXPECT_NEAR(std::hypot(b[0], b[2]), r, 1e-9);
            EXPECT_NEAR((m[0] - a[0]) * a[0] + (m[2] - a[2]) * a[2], 0.0, 1e-9);
            EXPECT_NEAR((m[0] - b[0]) * b[0] + (m[2] - b[2]) * b[2], 0.0, 1e-9);
            turned += std::acos(std::clamp((a[0] * b[0] + a[2] * b[2]) / (r * r), -1.0, 1.0));
        }
        EXPECT_NEAR(turned, std::numbers::pi, 1e-9) << "a half circle";
        ++arcs[int(at - radii.begin())];
    }
    ASSERT_EQ(arcs.size(), radii.size());
    for (auto const& [k, n] : arcs) EXPECT_EQ(n, 1) << radii[std::size_t(k)];
}

TEST(Examples, RoundCorners) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("round-corners"));
    std::vector<std::vector<HostVec>> const curves =
        HostPolygons(run.mesh, run.object, VH_TYPE_CUR2);
    ASSERT_EQ(curves.size(), 1u) << "the outline stays one curve";
    std::vector<HostVec> const& c = curves[0];
    // The pieces follow each other: each starts on the point the one before ends on.
    std::vector<std::vector<HostVec>> pieces{{c[0]}};
    for (std::size_t k = 1; k < c.size(); ++k) {
        if (HostDistance(c[k], c[k - 1]) < 1e-12) pieces.push_back({});
        pieces.back().push_back(c[k]);
    }
    ASSERT_EQ(pieces.size(), 8u);
    EXPECT_LT(HostDistance(pieces.back().back(), pieces.front().front()), 1e-12) << "closed";
    double const r = 0.5;
    int arcs = 0, sides = 0;
    for (std::vector<HostVec> const& p : pieces) {
        for (HostVec const& q : p) EXPECT_NEAR(q[1], 0.0, 1e-12);
        if (p.size() == 2) {
            // A side, shortened by the radius at both ends.
            ++sides;
            bool const alongX = std::abs(p[0][2] - p[1][2]) < 1e-12;
            double const len = HostDistance(p[0], p[1]);
            EXPECT_NEAR(len, alongX ? 4 - 2 * r : 2 - 2 * r, 1e-9);
            continue;
        }
        // A quarter circle about the corner moved in by the radius: its control polygon runs
        // through the rectangle's corner, each leg tangent to the circle at its end.
        ASSERT_EQ(p.size(), 3u);
        ++arcs;
        HostVec const& m = p[1];
        HostVec const centre{m[0] < 2 ? r : 4 - r, 0, m[2] < 1 ? r : 2 - r};
        EXPECT_TRUE((std::abs(m[0]) < 1e-9 || std::abs(m[0] - 4) < 1e-9) &&
                    (std::abs(m[2]) < 1e-9 || std::abs(m[2] - 2) < 1e-9));
        for (HostVec const& e : {p[0], p[2]}) {
            EXPECT_NEAR(HostDistance(e, centre), r, 1e-9);
            EXPECT_NEAR((m[0] - e[0]) * (e[0] - centre[0]) + (m[2] - e[2]) * (e[2] - centre[2]),
                        0.0, 1e-9);
        }
    }
    EXPECT_EQ(arcs, 4);
    EXPECT_EQ(sides, 4);
}

TEST(Examples, ProfileSweep) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("profile-sweep"));
    EXPECT_TRUE(fs::exists(run.library / "ShapeLib2D" / "Profiles" / "square.s2d"));
    // The bar along the rail from (3, 0, 3) to (7, 0, 3): the square profile 0.2 across, capped
    // at both ends, a closed solid of 0.2 by 0.2 by 4.
    auto const bar = run.Faces([](HostVec const& c) { return c[0] > 2; });
    ASSERT_FALSE(bar.empty());
    EXPECT_NEAR(std::abs(ExampleVolume(bar)), 0.2 * 0.2 * 4, 1e-9);
    for (auto const& f : bar)
        for (HostVec const& p : f) {
            EXPECT_GE(p[0], 3 - 1e-9);
            EXPECT_LE(p[0], 7 + 1e-9);
            EXPECT_LE(std::hypot(p[1], p[2] - 3), 0.2 * std::sqrt(0.5) + 1e-9);
        }
    // The rail and the profile's square are kept.
    EXPECT_EQ(HostPolygons(run.mesh, run.object, VH_TYPE_CUR2).size(), 2u);
}

TEST(Examples, KnifeBox) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("knife-box"));
    // The halves either side of the cut at x = 0.6, each closed by its cap there (the left
    // half's facing +x, the right half's -x): together the whole box, 2 by 1 by 1.
    auto left = run.Faces([](HostVec const& c) { return c[0] < 0.6 - 1e-9; });
    auto right = run.Faces([](HostVec const& c) { return c[0] > 0.6 + 1e-9; });
    auto const caps = run.Faces([](HostVec const& c) { return std::abs(c[0] - 0.6) <= 1e-9; });
    ASSERT_EQ(caps.size(), 2u);
    for (auto const& cap : caps) {
        double nx = 0; // Newell's x: the cap's facing along x
        for (std::size_t i = 0; i < cap.size(); ++i) {
            HostVec const& a = cap[i];
            HostVec const& b = cap[(i + 1) % cap.size()];
            nx += (a[1] - b[1]) * (a[2] + b[2]);
        }
        (nx > 0 ? left : right).push_back(cap);
    }
    EXPECT_EQ(left.size() + right.size(), run.Faces([](HostVec const&) { return true; }).size());
    EXPECT_TRUE(ExampleClosed(left));
    EXPECT_TRUE(ExampleClosed(right));
    EXPECT_NEAR(std::abs(ExampleVolume(left)), 0.6, 1e-9);
    EXPECT_NEAR(std::abs(ExampleVolume(right)), 1.4, 1e-9);
    EXPECT_NEAR(std::abs(ExampleVolume(left)) + std::abs(ExampleVolume(right)), 2.0, 1e-9);
}

TEST(Examples, BoxSpiral) {
    ExampleRun run;
    ASSERT_TRUE(run.Run("box-spiral"));
    // The first box stretched to 0.6 high, twelve boxes winding up about the upright axis, 30
    // degrees and 0.6 apart, the column copied half a turn round: box k of either half has the
    // first box's corners scaled by 1.5 upwards, turned by 30 k (plus 180) degrees and raised
    // by 0.6 k.
    struct Box {
        std::vector<HostVec> corners;
    };
    std::vector<Box> boxes;
    for (int half = 0; half < 2; ++half)
        for (int k = 0; k < 12; ++k) {
            double const a = (30.0 * k + 180.0 * half) * std::numbers::pi / 180.0;
            Box b;
            for (double x : {1.0, 3.0})
                for (double y : {0.0, 0.4})
                    for (double z : {-0.5, 0.5})
                        b.corners.push_back({x * std::cos(a) - z * std::sin(a), 1.5 * (y + 0.4 * k),
                                             x * std::sin(a) + z * std::cos(a)});
            boxes.push_back(b);
        }
    auto const faces = run.Faces([](HostVec const&) { return true; });
    ASSERT_EQ(faces.size(), 6u * boxes.size());
    EXPECT_TRUE(ExampleClosed(faces));
    EXPECT_NEAR(ExampleVolume(faces), 24 * 2 * 1 * 0.4 * 1.5, 1e-9);
    // Every face lies on the corners of one box, and each box has its six faces.
    auto const near = [](HostVec const& p, HostVec const& q) { return HostDistance(p, q) < 1e-9; };
    std::vector<int> perBox(boxes.size(), 0);
    for (auto const& f : faces) {
        int owner = -1;
        for (std::size_t b = 0; b < boxes.size() && owner < 0; ++b)
            if (std::all_of(f.begin(), f.end(), [&](HostVec const& p) {
                    return std::any_of(boxes[b].corners.begin(), boxes[b].corners.end(),
                                       [&](HostVec const& c) { return near(p, c); });
                }))
                owner = int(b);
        ASSERT_GE(owner, 0) << "a face off every box";
        ++perBox[std::size_t(owner)];
    }
    for (int n : perBox) EXPECT_EQ(n, 6);
}

TEST(Examples, SimhostSaysWhatWentWrongWithTheScriptLine) {
    fs::path const dir = HostTempDir("user");
    fs::path const out = dir / "out";
    struct Case {
        char const* what;
        char const* options;
        char const* script;
        int status;
        std::vector<char const*> says; // in this order
        std::vector<char const*> never;
    } const cases[] = {
        {"a module error ends the run at its line",
         "--library none",
         "new\nactivate FenceTool\nsave never\n",
         1,
         {"script.sim: line 2: error: Shape Library fails to initialize!"},
         {"wrote"}},
        {"an expected error lets it go on",
         "--library none",
         "new\nexpect error \"Shape Library fails\"\nactivate FenceTool\nsave done\n",
         0,
         {"line 3: expected error: Shape Library fails to initialize!", "wrote "},
         {"script.sim:"}},
        {"an expected error that does not come fails at the step",
         "",
         "new\nexpect error \"DXF import failed\"\nactivate BoxTool\nsave never\n",
         1,
         {"script.sim: line 3: error: the error \"DXF import failed\" expected by line 2 did not "
          "come"},
         {"wrote"}},
        {"an unanswered file request is an error",
         "",
         "new\nactivate DXFimport\n",
         1,
         {"script.sim: line 2: error: the file request \"DXF Import\" had no answer"},
         {}},
        {"a file that is no DXF: the module's own error",
         "",
         "new\nanswer file \"none.dxf\"\nactivate DXFimport\n",
         1,
         {"script.sim: line 3: error: DXF import failed!"},
         {}},
        {"an accept that keeps nothing warns and goes on",
         "",
         "new\nactivate BoxTool\naccept\nsave kept\n",
         0,
         {"line 3: warning: accept kept no change to the object", "wrote "},
         {"error"}},
        {"a misspelt server names the nearest",
         "",
         "new\nactivate WalTool\n",
         1,
         {"script.sim: line 2: the module has no server \"WalTool\" (the nearest is "
          "\"WallTool\")"},
         {}},
        {"a misspelt control names the nearest, its panel once",
         "",
         "new\nactivate WallTool\nset \"Widht\" 0.2\n",
         1,
         {"script.sim: line 3: panel 2: no control labelled \"Widht\" (the nearest is "
          "\"Width\")"},
         {"panel 2: panel"}},
        {"a relative file answer is taken from --out",
         "",
         "new\nactivate BoxTool\ndrag top at 0 0 0 to at 1 0 1\naccept\n"
         "answer file \"box.dxf\"\nactivate DXFexport\n",
         0,
         {},
         {"error"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(out);
        { std::ofstream(dir / "script.sim") << c.script; }
        std::string output;
        int const status = HostRunProgram("--module \"" + std::string(VEMRO_MODULE_PATH) + "\" " +
                                              c.options + " --out \"" + out.string() + "\" \"" +
                                              (dir / "script.sim").string() + "\"",
                                          output);
        EXPECT_EQ(status, c.status) << output;
        std::size_t at = 0;
        for (char const* text : c.says) {
            std::size_t const found = output.find(text, at);
            EXPECT_NE(found, std::string::npos) << text << "\n" << output;
            if (found != std::string::npos) at = found;
        }
        for (char const* text : c.never) EXPECT_EQ(output.find(text), std::string::npos) << output;
    }
    // The DXF file went into the output folder, nowhere else.
    EXPECT_TRUE(fs::exists(out / "box.dxf"));
    EXPECT_FALSE(fs::exists(dir / "box.dxf"));
    fs::remove_all(dir);
}

TEST(Examples, SimhostKeepsSettingsOnlyInTheFolderItIsGiven) {
    fs::path const dir = HostTempDir("settings");
    fs::path const tmp = dir / "tmp", kept = dir / "kept", home = dir / "home", out = dir / "out";
    fs::create_directories(tmp);
    fs::create_directories(home);
    std::string const run =
        "--module \"" + std::string(VEMRO_MODULE_PATH) + "\" --out \"" + out.string() + "\" ";
    std::string const script = "\"" + std::string(VEMRO_EXAMPLES_DIR) + "/wall-window-door.sim\"";
    std::string output;
    // A fresh settings folder under the temporary folder, gone after the run; the user's home
    // folder untouched.
    ASSERT_EQ(HostRunProgram(run + script, output, home.string(), tmp.string()), 0) << output;
    EXPECT_TRUE(fs::is_empty(tmp)) << "the temporary settings folder was left behind";
    EXPECT_TRUE(fs::is_empty(home));
    // A named one is kept, with the module's options in it.
    ASSERT_EQ(HostRunProgram(run + "--settings \"" + kept.string() + "\" " + script, output,
                             home.string(), tmp.string()),
              0)
        << output;
    std::size_t files = 0;
    for (auto const& e : fs::recursive_directory_iterator(kept)) files += e.is_regular_file();
    EXPECT_GT(files, 0u);
    EXPECT_TRUE(fs::is_empty(tmp));
    // Why every run has its own: the wall tool's side, kept from the wall example, moves the
    // roof example's walls, and its roof is not built, which the roof's accept now says.
    std::string const roof = "\"" + std::string(VEMRO_EXAMPLES_DIR) + "/roof-on-walls.sim\"";
    ASSERT_EQ(HostRunProgram(run + "--settings \"" + kept.string() + "\" " + roof, output,
                             home.string(), tmp.string()),
              0)
        << output;
    EXPECT_NE(output.find("line 35: warning: accept kept no change to the object"),
              std::string::npos)
        << output;
    std::string const carried = HostReadAll(out / "roof-on-walls.txt");
    ASSERT_EQ(HostRunProgram(run + roof, output, home.string(), tmp.string()), 0) << output;
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    EXPECT_NE(HostReadAll(out / "roof-on-walls.txt"), carried);
    // A library that is no folder is refused before the module is told of it.
    EXPECT_EQ(HostRunProgram(run + "--library \"" + (dir / "none").string() + "\" " + script,
                             output, home.string(), tmp.string()),
              1);
    EXPECT_NE(output.find("is no folder"), std::string::npos) << output;
    fs::remove_all(dir);
}

TEST(Examples, SimhostListsAToolsPanel) {
    std::string output;
    std::string const module = "--module \"" + std::string(VEMRO_MODULE_PATH) + "\" ";
    ASSERT_EQ(HostRunProgram(module + "--panel FenceTool", output), 0) << output;
    // Labels as a script names them (a repeated one with its number), kinds, values and
    // choices, the library's shapes among them.
    for (char const* line : {"MENU_VEMRO2023_FenceTool  \"Fence\"\n",
                             "  \"Shape Instances\"  iChoice  = 0  choices: 0 \"polygons\", 1 "
                             "\"instances\"\n",
                             "  \"Depth#2\"  distance  = 1.2\n",
                             "  \"Shape#1\"  iPopChoice  = 0  choices: 0 \"panel.s3d\"\n",
                             "  \"Shape#2\"  iPopChoice  = 0  choices: 0 \"post.s3d\"\n"})
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    // A least the host keeps an entry to is shown; none where the row refuses it itself (a size
    // at least 1e-5 is not hinted at 0, which would raise a typed -2 to 0 before the refusal).
    ASSERT_EQ(HostRunProgram(module + "--panel Shingles", output), 0) << output;
    EXPECT_NE(output.find("  \"preview rows\"  integer  = 2  at least 1\n"), std::string::npos)
        << output;
    ASSERT_EQ(HostRunProgram(module + "--panel WinDoorTool", output), 0) << output;
    EXPECT_NE(output.find("  \"Width\"  distance  = 1\n"), std::string::npos) << output;
    EXPECT_EQ(HostRunProgram(module + "--panel FenseTool", output), 1);
    EXPECT_NE(output.find("simhost: the module has no server \"FenseTool\" (the nearest is "
                          "\"FenceTool\")"),
              std::string::npos)
        << output;
    EXPECT_EQ(HostRunProgram(module + "--panel DXFexport", output), 1);
    EXPECT_NE(output.find("not a tool"), std::string::npos) << output;
    EXPECT_EQ(HostRunProgram(module + "--panel FenceTool --list", output), 2);
}
