#pragma once

// Kits for the tests that run the stand-in host on scripts and read its output back: temporary
// folders, the `simhost` program run with its output captured, and the polygons of a loaded
// object as corner positions.

#include "SimMesh.h"
#include "SimNewell.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using HostVec = std::array<double, 3>;

// A fresh, empty folder of this test process under the system's temporary folder.
inline std::filesystem::path HostTempDir(std::string const& name) {
    namespace fs = std::filesystem;
    fs::path const dir =
        fs::temp_directory_path() / ("simhost_test_" + std::to_string(::getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::string HostReadAll(std::filesystem::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The corner positions of a polygon.
inline std::vector<HostVec> HostCorners(SimMesh const& mesh, SimPolygon const& p) {
    std::vector<HostVec> corners;
    for (HostPointId id : p.points) {
        SimPoint const* q = mesh.FindPoint(id);
        corners.push_back({q->info.position[0], q->info.position[1], q->info.position[2]});
    }
    return corners;
}

// The live polygons of one type of an object, each as its corner positions, in creation order.
inline std::vector<std::vector<HostVec>> HostPolygons(SimMesh const& mesh, int object,
                                                      HostId type) {
    std::vector<std::vector<HostVec>> out;
    mesh.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object == object && p.info.typeId == type) out.push_back(HostCorners(mesh, p));
    });
    return out;
}

// The same, by the name of each polygon's surface ("" for none).
inline std::map<std::string, std::vector<std::vector<HostVec>>>
HostPolygonsBySurface(SimMesh const& mesh, int object, HostId type) {
    std::map<std::string, std::vector<std::vector<HostVec>>> out;
    auto const& surfaces = mesh.Object(object).surfaces;
    mesh.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != object || p.info.typeId != type) return;
        std::string const name = p.surface >= 0 && std::size_t(p.surface) < surfaces.size()
                                     ? surfaces[std::size_t(p.surface)]->name
                                     : std::string();
        out[name].push_back(HostCorners(mesh, p));
    });
    return out;
}

// The live FACE polygons of an object.
inline std::vector<std::vector<HostVec>> HostFaces(SimMesh const& mesh, int object) {
    return HostPolygons(mesh, object, VH_TYPE_FACE);
}

// Area vector of a planar polygon (Newell): its length is the area, its direction the normal.
inline HostVec HostAreaVector(std::vector<HostVec> const& c) {
    HostVec n = SimNewell(c);
    for (double& v : n) v *= 0.5;
    return n;
}

inline double HostDistance(HostVec const& a, HostVec const& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// The length of a polyline's control points (a shared joint adds nothing).
inline double HostPolyLength(std::vector<HostVec> const& c) {
    double l = 0;
    for (std::size_t i = 1; i < c.size(); ++i) l += HostDistance(c[i - 1], c[i]);
    return l;
}

// Runs the simhost program with the arguments; its standard output and error go to output.
// With a home folder given, the program runs with HOME set to it (the module keeps its options
// files there); with a temporary folder given, with TMPDIR set to it. Answers its exit status
// (-1 when it did not exit).
inline int HostRunProgram(std::string const& arguments, std::string& output,
                          std::string const& home = {}, std::string const& tmp = {}) {
    namespace fs = std::filesystem;
    fs::path const log = HostTempDir("program") / "output.txt";
    std::string const env = (home.empty() ? std::string() : "HOME=\"" + home + "\" ") +
                            (tmp.empty() ? std::string() : "TMPDIR=\"" + tmp + "\" ");
    std::string const command =
        env + "\"" + SIMHOST_PATH + "\" " + arguments + " > \"" + log.string() + "\" 2>&1";
    int const status = std::system(command.c_str());
    output = HostReadAll(log);
    fs::remove_all(log.parent_path());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
