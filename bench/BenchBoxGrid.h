#pragma once

// The grid of boxes minus cylinders of the solid boolean benchmarks: side x side unit cubes two
// units apart, each with a polygonal cylinder standing through its middle, as plain point and
// face lists so that our boolean and other libraries read the same input. Faces run
// anticlockwise seen from outside.

#include <cmath>
#include <numbers>
#include <vector>

struct BenchSolids {
    std::vector<double> xyz;             // x, y, z of every point
    std::vector<std::vector<int>> faces; // point indexes, anticlockwise from outside

    int Point(double x, double y, double z) {
        xyz.insert(xyz.end(), {x, y, z});
        return int(xyz.size() / 3) - 1;
    }
};

// Sides of each cylinder; its radius, 0.3, and its ends half a unit beyond the cube's faces.
inline constexpr int c_bench_cylinder_sides = 32;

inline void BenchAddCube(BenchSolids& s, double x0, double y0) {
    int p[8];
    for (int c = 0; c < 8; ++c)
        p[c] = s.Point(x0 + ((c & 1) ? 1.0 : 0.0), y0 + ((c & 2) ? 1.0 : 0.0), (c & 4) ? 1.0 : 0.0);
    s.faces.push_back({p[0], p[2], p[3], p[1]});
    s.faces.push_back({p[4], p[5], p[7], p[6]});
    s.faces.push_back({p[0], p[1], p[5], p[4]});
    s.faces.push_back({p[2], p[6], p[7], p[3]});
    s.faces.push_back({p[0], p[4], p[6], p[2]});
    s.faces.push_back({p[1], p[3], p[7], p[5]});
}

inline void BenchAddCylinder(BenchSolids& s, double cx, double cy) {
    int const n = c_bench_cylinder_sides;
    double const r = 0.3;
    std::vector<int> lo, hi;
    for (int i = 0; i < n; ++i) {
        double const t = 2.0 * std::numbers::pi * i / n;
        lo.push_back(s.Point(cx + r * std::cos(t), cy + r * std::sin(t), -0.5));
        hi.push_back(s.Point(cx + r * std::cos(t), cy + r * std::sin(t), 1.5));
    }
    for (int i = 0; i < n; ++i) s.faces.push_back({lo[i], lo[(i + 1) % n], hi[(i + 1) % n], hi[i]});
    std::vector<int> bottom(lo.rbegin(), lo.rend());
    s.faces.push_back(bottom);
    s.faces.push_back(hi);
}

// side x side cubes and as many cylinders, each cylinder through the middle of its cube.
inline void BenchBoxGrid(BenchSolids& cubes, BenchSolids& cylinders, int side) {
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j) {
            BenchAddCube(cubes, 2.0 * i, 2.0 * j);
            BenchAddCylinder(cylinders, 2.0 * i + 0.5, 2.0 * j + 0.5);
        }
}

// The volume the difference encloses: the cubes less the cylinders' prisms inside them.
inline double BenchBoxGridVolume(int side) {
    int const n = c_bench_cylinder_sides;
    double const prism = 0.5 * n * 0.3 * 0.3 * std::sin(2.0 * std::numbers::pi / n);
    return side * side * (1.0 - prism);
}
