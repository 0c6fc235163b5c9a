#pragma once

// Small ".s3d" shape files for the shape-library and polygon-type tests: a shape described as
// plain data, its version 4 text, and a library folder in a fresh temporary directory.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

struct S3dFixtureInst {
    int type = 2;
    std::string folder;
    std::string file;
    std::array<double, 3> origin{0, 0, 0};
    std::array<double, 3> size{1, 1, 1};
    std::vector<std::array<double, 3>> points;
};

struct S3dFixtureShape {
    int volumeKind = 0;
    int subType = 0;
    std::array<double, 3> dim{1, 1, 1};
    std::array<double, 2> pattern{0, 1};
    std::vector<std::array<double, 3>> outline;
    std::vector<std::array<double, 3>> points;
    std::vector<std::vector<int>> polygons;
    std::vector<S3dFixtureInst> insts;
    std::vector<std::string> materials; // colour 0.5 0.25 0.125 each
    std::vector<int> polMats;           // per polygon; -1 when shorter
    std::array<std::vector<std::array<double, 2>>, 3> intervals;
    std::vector<std::array<double, 3>> pivots;
};

inline std::string S3dFixtureStr(std::string const& s) {
    return s.empty() ? "0 \n" : std::to_string(s.size()) + " " + s + "\n";
}

inline std::string S3dFixtureVec(std::array<double, 3> const& v) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "%lf %lf %lf\n", v[0], v[1], v[2]);
    return buf;
}

// The version 4 text of a shape (one polygon attribute per polygon, no UV maps).
inline std::string S3dFixtureText(S3dFixtureShape const& s) {
    std::string t = "shape library 3D version 4\n";
    char buf[128];
    t += std::to_string(s.volumeKind) + "\n" + std::to_string(s.subType) + "\n";
    t += S3dFixtureVec(s.dim);
    std::snprintf(buf, sizeof buf, "%lf %lf\n", s.pattern[0], s.pattern[1]);
    t += buf;
    t += std::to_string(s.outline.size()) + "\n";
    for (auto const& p : s.outline) t += S3dFixtureVec(p);
    t += std::to_string(s.polygons.size()) + "\n" + std::to_string(s.points.size()) + "\n";
    for (auto const& p : s.points) t += S3dFixtureVec(p);
    for (auto const& pol : s.polygons) {
        t += "-1\n" + std::to_string(pol.size()) + "\n";
        for (int i : pol) t += std::to_string(i) + "\n";
    }
    t += std::to_string(s.insts.size()) + "\n";
    for (auto const& in : s.insts) {
        t += std::to_string(in.type) + "\n" + S3dFixtureStr(in.folder) + S3dFixtureStr(in.file);
        t += S3dFixtureVec(in.origin) + S3dFixtureVec({1, 0, 0}) + S3dFixtureVec({0, 1, 0}) +
             S3dFixtureVec({0, 0, 1}) + S3dFixtureVec(in.size);
        t += std::to_string(in.points.size()) + "\n";
        for (auto const& p : in.points) t += S3dFixtureVec(p);
    }
    t += std::to_string(s.materials.size()) + "\n";
    for (auto const& m : s.materials) t += S3dFixtureStr(m) + "0.500000 0.250000 0.125000\n";
    for (std::size_t p = 0; p < s.polygons.size(); ++p)
        t += std::to_string(p < s.polMats.size() ? s.polMats[p] : -1) + "\n" +
             std::to_string(int(p) + 100) + "\n";
    t += "0\n";
    for (auto const& list : s.intervals) {
        t += std::to_string(list.size()) + "\n";
        for (auto const& r : list) {
            std::snprintf(buf, sizeof buf, "%lf %lf\n", r[0], r[1]);
            t += buf;
        }
    }
    t += std::to_string(s.pivots.size()) + "\n";
    for (auto const& p : s.pivots) t += S3dFixtureVec(p);
    return t;
}

// Adds the axis-aligned box [lo, hi] as six outward quads.
inline void S3dFixtureAddBox(S3dFixtureShape& s, std::array<double, 3> lo,
                             std::array<double, 3> hi) {
    int const b = int(s.points.size());
    for (int k = 0; k < 8; ++k)
        s.points.push_back({k & 1 ? hi[0] : lo[0], k & 2 ? hi[1] : lo[1], k & 4 ? hi[2] : lo[2]});
    int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto const& f : faces) s.polygons.push_back({b + f[0], b + f[1], b + f[2], b + f[3]});
}

// The unit cube as a shape.
inline S3dFixtureShape S3dFixtureCube() {
    S3dFixtureShape s;
    S3dFixtureAddBox(s, {0, 0, 0}, {1, 1, 1});
    return s;
}

// A library root in a fresh temporary folder, removed with the object.
class S3dFixtureLibrary {
public:
    explicit S3dFixtureLibrary(std::string const& tag) {
        root = std::filesystem::temp_directory_path() /
               ("vemro_s3d_" + tag + "_" + std::to_string(::getpid()) + "_" +
                std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        rootText = root.string();
    }
    ~S3dFixtureLibrary() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    S3dFixtureLibrary(S3dFixtureLibrary const&) = delete;
    S3dFixtureLibrary& operator=(S3dFixtureLibrary const&) = delete;

    // Writes text at root/relative, creating the folders.
    void Write(std::string const& relative, std::string const& text) const {
        std::filesystem::path const p = root / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }
    // The root as text; it lives as long as the library (shapes keep a pointer to it).
    std::string const& Root() const { return rootText; }

    std::filesystem::path root;
    std::string rootText;
};
