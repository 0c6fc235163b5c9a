#pragma once

// What the tests of refused typed values share, through the stand-in host: a value typed into a
// tool's panel on a small scene that would give a result of no area, nothing at all or points
// that are not finite is refused with one error naming its control; what the tool had built
// stays as it was (nothing of no area and nothing not finite is written, the selected input is
// still there), and a sound value typed right after it builds again, checked by its meaning.
// Include after ServerHostKit.h.

#include "FaceSolid.h"
#include "ServerHostKit.h"

#include "SimMeshText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

// One refused value.
struct RefusedCase {
    char const* tool;                       // for the trace
    std::function<void(ServerHost&)> scene; // the input, selected (null: an empty scene)
    std::string start;   // what the user does before typing: activate, clicks, other values
    std::string control; // the control's label as a script names it
    std::string value;   // the value typed
    std::string told;    // what the error must hold: the control's name and its rule
    // Refused by the build, since the scene decides (a round larger than its faces): nothing
    // of the tool is written. Otherwise refused as it is typed: the tool keeps its value.
    bool atBuild = false;
    std::string sound;                      // a sound value typed right after it
    std::function<void(ServerHost&)> built; // checks what the sound value builds, accepted
    // A value beyond its row's range is brought to the range's end before the build refuses
    // it: the warning that says so, naming the control (empty: the value lies within).
    std::string ended = {};
};

// Whether the polygon has no area: fewer than three corners, or all on one line (to the
// rounding of its coordinates).
inline bool RefusedFaceFlat(SrvPolygon const& f) {
    std::size_t const n = f.corners.size();
    if (n < 3) return true;
    double longest = 0;
    for (std::size_t i = 0; i < n; ++i)
        longest = std::max(longest, SrvDist(f.corners[i], f.corners[(i + 1) % n]));
    SrvVec const nv = SrvNewell(f.corners);
    return std::hypot(nv[0], nv[1], nv[2]) / 2 <= 1e-12 * longest * longest;
}

// Every point of the current object is finite and no face is without area.
inline void RefusedExpectSound(ServerHost& h) {
    for (SrvVec const& p : h.Points())
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]));
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) EXPECT_FALSE(RefusedFaceFlat(f));
}

// How many of the reports from the first'th on are errors holding text.
inline int RefusedTold(ServerHost& h, std::size_t first, std::string const& text) {
    int n = 0;
    std::vector<std::string> const& r = h.host.Reports();
    for (std::size_t i = first; i < r.size(); ++i)
        if (r[i].find("error:") != std::string::npos && r[i].find(text) != std::string::npos) ++n;
    return n;
}

// How many of the reports from the first'th on are warnings holding every one of the texts.
// Every report but a value brought into its range must be a warning: a build that does nothing
// says why, and refuses nothing.
inline int RefusedWarned(ServerHost& h, std::size_t first, std::vector<std::string> const& texts) {
    int n = 0;
    std::vector<std::string> const& r = h.host.Reports();
    for (std::size_t i = first; i < r.size(); ++i) {
        if (r[i].find("Value out of range!") != std::string::npos) continue;
        EXPECT_NE(r[i].find("warning: "), std::string::npos) << r[i];
        n += std::all_of(texts.begin(), texts.end(),
                         [&](std::string const& t) { return r[i].find(t) != std::string::npos; });
    }
    return n;
}

inline void RefusedExpect(RefusedCase const& c) {
    SCOPED_TRACE(std::string(c.tool) + ": \"" + c.control + "\" " + c.value);
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    if (c.scene) c.scene(h);
    std::string const scene = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(c.start));
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    std::size_t const reported = h.host.Reports().size();
    ASSERT_TRUE(h.Run("set \"" + c.control + "\" " + c.value + "\n"));
    EXPECT_EQ(RefusedTold(h, reported, c.told), 1);
    if (!c.ended.empty()) {
        int warned = 0;
        std::vector<std::string> const& r = h.host.Reports();
        for (std::size_t i = reported; i < r.size(); ++i)
            warned += r[i].find("warning: Value out of range! / " + c.ended) != std::string::npos;
        EXPECT_EQ(warned, 1);
    }
    EXPECT_EQ(h.host.Reports().size(), reported + (c.ended.empty() ? 1 : 2));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), c.atBuild ? scene : before);
    RefusedExpectSound(h);
    ASSERT_TRUE(h.Run("set \"" + c.control + "\" " + c.sound + "\naccept\n"));
    EXPECT_NE(SimDumpText(h.Mesh(), h.Object()), scene);
    RefusedExpectSound(h);
    if (c.built) c.built(h);
}

// A value refused by the build before anything is written, for a tool whose builder registers
// its materials first: told once as an error holding c.told, the points and polygons of the
// scene as they were (the materials aside: names, not geometry; RefusedExpect compares the
// whole text form), and the sound value typed next builds, told no more.
inline void RefusedExpectUnbuilt(RefusedCase const& c) {
    SCOPED_TRACE(std::string(c.tool) + ": \"" + c.control + "\" " + c.value);
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    if (c.scene) c.scene(h);
    std::vector<SrvVec> const points = h.Points();
    std::size_t const polygons = h.Polygons(VH_TYPE_FACE).size() + h.Polygons(VH_TYPE_WSUR).size();
    ASSERT_TRUE(h.Run(c.start));
    std::size_t const reported = h.host.Reports().size();
    ASSERT_TRUE(h.Run("set \"" + c.control + "\" " + c.value + "\n"));
    EXPECT_EQ(RefusedTold(h, reported, c.told), 1);
    EXPECT_EQ(h.Points(), points);
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size() + h.Polygons(VH_TYPE_WSUR).size(), polygons);
    ASSERT_TRUE(h.Run("set \"" + c.control + "\" " + c.sound + "\naccept\n"));
    EXPECT_EQ(RefusedTold(h, reported, c.told), 1);
    RefusedExpectSound(h);
    if (c.built) c.built(h);
}

// A closed solid of the volume, within tol.
inline void RefusedExpectSolid(ServerHost& h, double volume, double tol) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(FacesClosed(
        faces, [](SrvPolygon const& f) -> auto& { return f.corners; }));
    EXPECT_NEAR(FacesVolume(
                    faces, [](SrvPolygon const& f) -> auto& { return f.corners; }),
                volume, tol);
}

// The summed area of the faces.
inline double RefusedFacesArea(ServerHost& h) {
    double a = 0;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) {
        SrvVec const n = SrvNewell(f.corners);
        a += std::hypot(n[0], n[1], n[2]) / 2;
    }
    return a;
}

// The area of the n-gon inscribed in the ellipse of semi-axes a and b, a corner on the first.
inline double RefusedNgonArea(int n, double a, double b) {
    return 0.5 * n * a * b * std::sin(2 * std::numbers::pi / n);
}
