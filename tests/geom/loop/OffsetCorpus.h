#pragma once

// The offset corpus (tests/data/offset_corpus.txt): hard closed polygons with the exact area
// and loop count of their mitered offsets, and the placements every case is also run in
// (turned, moved, started at another vertex). Plain C++ only, so that the tests of the offset
// engine, of the curve-set offset and the offset benchmark read the same cases.
//
// A case starts with 'case NAME'. Its polygon is either a 'loop' line of x y pairs or one
// generator line:
//   zigzag M PITCH HEIGHT WIDTH   a band whose lower and upper sides are zig-zags of M points
//                                 each (teeth PITCH apart, HEIGHT high), WIDTH apart
//   star N R AMP LOBES            N points at radius R (1 + AMP sin(LOBES a)), a = 2 pi k / N
//   spiky N SEED                  N points at angles a = 2 pi k / N and radii 0.5 + u, u drawn
//                                 in [0, 1) from std::mt19937 seeded with SEED (its 32-bit
//                                 outputs over 2^32, in point order)
// followed by 'offset D AREA LOOPS' lines: offsetting the anticlockwise polygon by D (positive
// outward) gives LOOPS closed loops enclosing AREA in all.

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace offset_corpus {

struct P2 {
    double x = 0;
    double y = 0;
};

struct Expected {
    double dist = 0;
    double area = 0;
    int loops = 0;
};

struct Case {
    std::string name;
    std::vector<P2> pts; // anticlockwise
    std::vector<Expected> offsets;
};

inline std::vector<P2> ZigZag(int m, double pitch, double height, double width) {
    std::vector<P2> p;
    for (int i = 0; i < m; ++i) p.push_back({i * pitch, (i % 2) * height});
    for (int i = m - 1; i >= 0; --i) p.push_back({i * pitch, width + (i % 2) * height});
    return p;
}

inline std::vector<P2> Star(int n, double r, double amp, int lobes) {
    std::vector<P2> p;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n;
        double const rr = r * (1 + amp * std::sin(lobes * a));
        p.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    return p;
}

inline std::vector<P2> Spiky(int n, unsigned seed) {
    std::mt19937 gen(seed);
    std::vector<P2> p;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n;
        double const rr = 0.5 + static_cast<double>(gen()) / 4294967296.0;
        p.push_back({rr * std::cos(a), rr * std::sin(a)});
    }
    return p;
}

// The cases of the corpus file; an unreadable file gives none.
inline std::vector<Case> Read(std::string const& path) {
    std::vector<Case> out;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string key;
        if (!(s >> key) || key[0] == '#') continue;
        if (key == "case") {
            out.emplace_back();
            s >> out.back().name;
            continue;
        }
        if (out.empty()) continue;
        Case& c = out.back();
        if (key == "loop") {
            P2 p;
            while (s >> p.x >> p.y) c.pts.push_back(p);
        } else if (key == "zigzag") {
            int m = 0;
            double pitch = 0, height = 0, width = 0;
            s >> m >> pitch >> height >> width;
            c.pts = ZigZag(m, pitch, height, width);
        } else if (key == "star") {
            int n = 0, lobes = 0;
            double r = 0, amp = 0;
            s >> n >> r >> amp >> lobes;
            c.pts = Star(n, r, amp, lobes);
        } else if (key == "spiky") {
            int n = 0;
            unsigned seed = 0;
            s >> n >> seed;
            c.pts = Spiky(n, seed);
        } else if (key == "offset") {
            Expected e;
            s >> e.dist >> e.area >> e.loops;
            c.offsets.push_back(e);
        }
    }
    return out;
}

// A placement of a case: turned by angle about the origin, then moved by (dx, dy), the ring
// started at vertex start.
struct Placement {
    char const* name;
    double angle;
    double dx;
    double dy;
    int start; // taken modulo the vertex count
};

inline std::vector<Placement> Placements() {
    return {{"as stored", 0, 0, 0, 0},
            {"turned", 0.7, 0, 0, 0},
            {"moved", 0, 123.25, -47.5, 0},
            {"started elsewhere", 0, 0, 0, 377},
            {"all three", -2.1, -15.5, 8.75, 5}};
}

inline std::vector<P2> Place(std::vector<P2> const& pts, Placement const& pl) {
    std::vector<P2> out;
    size_t const n = pts.size();
    if (n == 0) return out;
    double const c = std::cos(pl.angle);
    double const s = std::sin(pl.angle);
    for (size_t k = 0; k < n; ++k) {
        P2 const& p = pts[(k + static_cast<size_t>(pl.start)) % n];
        out.push_back({c * p.x - s * p.y + pl.dx, s * p.x + c * p.y + pl.dy});
    }
    return out;
}

// Signed area (anticlockwise positive), summed about the first point so that a far-moved
// ring loses no digits.
inline double Area(std::vector<P2> const& p) {
    double a = 0;
    for (size_t k = 1; k + 1 < p.size(); ++k)
        a += (p[k].x - p[0].x) * (p[k + 1].y - p[0].y) - (p[k + 1].x - p[0].x) * (p[k].y - p[0].y);
    return 0.5 * a;
}

// The number of proper crossings between the edges of the rings (each ring closed), neighbours
// of one ring meeting at their shared corner not counted: 0 for loops free of self-crossings and
// of crossings with each other. A sweep along x over the edges' extents.
inline int CountCrossings(std::vector<std::vector<P2>> const& rings) {
    struct Edge {
        P2 a;
        P2 b;
        int ring;
        int index;
        int count;
    };
    std::vector<Edge> edges;
    for (size_t r = 0; r < rings.size(); ++r) {
        int const n = static_cast<int>(rings[r].size());
        for (int k = 0; k < n; ++k)
            edges.push_back({rings[r][k], rings[r][(k + 1) % n], static_cast<int>(r), k, n});
    }
    auto lo = [](Edge const& e) { return std::min(e.a.x, e.b.x); };
    auto hi = [](Edge const& e) { return std::max(e.a.x, e.b.x); };
    std::sort(edges.begin(), edges.end(),
              [&](Edge const& u, Edge const& v) { return lo(u) < lo(v); });
    auto orient = [](P2 const& a, P2 const& b, P2 const& c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    int crossings = 0;
    std::vector<size_t> active;
    for (size_t i = 0; i < edges.size(); ++i) {
        Edge const& e = edges[i];
        size_t keep = 0;
        for (size_t j : active)
            if (hi(edges[j]) >= lo(e)) active[keep++] = j;
        active.resize(keep);
        for (size_t j : active) {
            Edge const& f = edges[j];
            if (e.ring == f.ring &&
                ((e.index + 1) % e.count == f.index || (f.index + 1) % f.count == e.index))
                continue;
            double const d1 = orient(e.a, e.b, f.a);
            double const d2 = orient(e.a, e.b, f.b);
            double const d3 = orient(f.a, f.b, e.a);
            double const d4 = orient(f.a, f.b, e.b);
            if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) &&
                ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
                ++crossings;
        }
        active.push_back(i);
    }
    return crossings;
}

} // namespace offset_corpus
