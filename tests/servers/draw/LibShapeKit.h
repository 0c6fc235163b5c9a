#pragma once

// Library shapes for the drawing servers' library primitives: poly-line profiles written as
// ".s1d" and ".s2d" text (version 2: one straight segment per edge), ".s3d" solids through the
// shape fixture, all in a temporary library root that the options' preset path is pointed at.

#include "ServerHostKit.h"

#include "S3dFixture.h"

#include "cell/Tag.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"

#include <array>
#include <string>
#include <vector>

using LibPolyline = std::vector<std::array<double, 2>>;

// The straight segments of a poly-line, as a profile file lists them (closed: back to the
// start).
inline std::string LibSegments(LibPolyline const& pts, bool closed) {
    std::size_t const n = closed ? pts.size() : pts.size() - 1;
    std::string t = std::to_string(n) + "\n";
    char buf[128];
    for (std::size_t i = 0; i < n; ++i) {
        auto const& a = pts[i];
        auto const& b = pts[(i + 1) % pts.size()];
        std::snprintf(buf, sizeof buf, "2\n%f %f 0 1\n%f %f 0 1\n", a[0], a[1], b[0], b[1]);
        t += buf;
    }
    return t;
}

// A 2D shape of closed poly-lines in the unit square (the first the outline, the others holes).
inline std::string LibShape2D(std::vector<LibPolyline> const& loops) {
    std::string t = "shape library 2D version 2\n0\n1 1 0\n" + std::to_string(loops.size()) + "\n";
    for (LibPolyline const& l : loops) t += "-1\n" + LibSegments(l, true);
    return t;
}

// An aligned 1D shape: one open poly-line from the origin to (1, 0).
inline std::string LibShape1D(LibPolyline const& line) {
    return "shape library 1D version 2\n0\n1 1 0\n-1\n" + LibSegments(line, false);
}

// The library root, made the options' preset path by Use.
struct LibShapeRoot {
    S3dFixtureLibrary lib{"drawlib"};

    // Writes a shape file into folder "F" of the type folder ("ShapeLib1D", "ShapeLib2D",
    // "ShapeLib3D").
    void Put(std::string const& typeFolder, std::string const& file,
             std::string const& text) const {
        lib.Write(typeFolder + "/F/" + file, text);
    }
    void Use() const {
        GlobalOpt& g = g_opt.m_obj->Global();
        if (int* t = ServerTagInt(static_cast<Tag*>(&g.TagM(GlobalOpt::e_PresetPathType)))) *t = 1;
        g.SetPresetPath(lib.Root().c_str());
        ASSERT_TRUE(SaveOptions(options, g_opt));
    }
};

// The unit triangle and the unit square with a centred square hole (area 0.75).
inline LibPolyline const c_lib_triangle{{0, 0}, {1, 0}, {0, 1}};
inline std::vector<LibPolyline> const c_lib_frame{
    {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0.25, 0.25}, {0.75, 0.25}, {0.75, 0.75}, {0.25, 0.75}}};
