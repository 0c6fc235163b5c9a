// Booleans: subtracting a cylinder of 2 000 polygons (500 sides in two rows, two fans of 500
// triangles) from a box whose faces are grids of 41 x 41 quads (10 086 polygons), the same
// against boxes of 45, 90 and 179 quads a side (12 150, 48 600 and 192 246 polygons; the
// growth exponent of the time over the polygon count is printed at the end), and the real-time
// boolean of one box added to a set of 1 000 cube volumes that it partly overlaps, and a grid
// of 4 to 1 024 cubes minus as many cylinders (one tool of many parts; the set read and the
// boolean timed; the growth exponent over the cube count is printed, the goal is at most 1.1).

#include "BenchBoxGridPolys.h"
#include "BenchRatio.h"

#include "../tests/support/MemElements.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/polys/Polys.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <tuple>
#include <vector>

namespace {

using V3 = Vec3<double>;

// The faces of the box [0, size]^3 as grids of m x m quads, outward, over shared host vertices.
void AddGridBox(MemElements& host, V3 o, double size, int m) {
    std::map<std::tuple<int, int, int>, int> at;
    auto vert = [&](int i, int j, int k) {
        auto key = std::make_tuple(i, j, k);
        auto it = at.find(key);
        if (it != at.end()) return it->second;
        int const v = host.AddVertex(o + V3(i, j, k) * (size / m));
        at.emplace(key, v);
        return v;
    };
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side) {
            int const u = (a + 1) % 3;
            int const w = (a + 2) % 3;
            for (int p = 0; p < m; ++p)
                for (int q = 0; q < m; ++q) {
                    int c[4][3];
                    int const uv[4][2] = {{p, q}, {p + 1, q}, {p + 1, q + 1}, {p, q + 1}};
                    for (int r = 0; r < 4; ++r) {
                        c[r][a] = side * m;
                        c[r][u] = uv[r][0];
                        c[r][w] = uv[r][1];
                    }
                    std::vector<int> f;
                    for (int r = 0; r < 4; ++r) f.push_back(vert(c[r][0], c[r][1], c[r][2]));
                    if (side == 0) f = {f[0], f[3], f[2], f[1]};
                    host.AddPolygon(MemElements::e_Face, f);
                }
        }
}

void AddPolOf(Polys& s, std::vector<int> const& idx) {
    DynamicArray<int> a;
    for (int i : idx) a.Add(i, 4);
    s.AddPol(a, 1024);
}

// A closed cylinder about the z axis through (cx, cy), outward faces.
void AddCylinder(Polys& s, double cx, double cy, double r, double z0, double z1, int n) {
    int const rows = 2;
    std::vector<std::vector<int>> ring(rows + 1);
    for (int k = 0; k <= rows; ++k) {
        double const z = z0 + (z1 - z0) * k / rows;
        for (int i = 0; i < n; ++i) {
            double const t = 2.0 * std::numbers::pi * i / n;
            ring[k].push_back(
                s.m_pnts.AddPoint(V3(cx + r * std::cos(t), cy + r * std::sin(t), z), 4096));
        }
    }
    for (int k = 0; k < rows; ++k)
        for (int i = 0; i < n; ++i)
            AddPolOf(s,
                     {ring[k][i], ring[k][(i + 1) % n], ring[k + 1][(i + 1) % n], ring[k + 1][i]});
    int const bottom = s.m_pnts.AddPoint(V3(cx, cy, z0), 4096);
    int const top = s.m_pnts.AddPoint(V3(cx, cy, z1), 4096);
    for (int i = 0; i < n; ++i) {
        AddPolOf(s, {bottom, ring[0][(i + 1) % n], ring[0][i]});
        AddPolOf(s, {top, ring[rows][i], ring[rows][(i + 1) % n]});
    }
}

// Times one real-time boolean of tool against the volume set read from host; the set (unless
// withSet) and the result are built and freed outside the timing. Returns the result's polygon
// count.
int TimeRT(benchmark::State& state, MemElements& host, Polys const& tool, e_RTBOOL mode,
           bool withSet = false) {
    int resultPols = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (withSet) state.ResumeTiming();
        auto vol = std::make_unique<CVolumes>(host, true, false);
        MemElements resultHost;
        Polys result{resultHost};
        DynamicArray<int> touched;
        if (!withSet) state.ResumeTiming();
        BooleanRT_UV(*vol, result, &touched, tool, nullptr, mode, 1e-9);
        resultPols = result.m_pols.Length();
        state.PauseTiming();
        vol.reset();
        state.ResumeTiming();
    }
    return resultPols;
}

void BM_SubtractCylinderFromBoxGrid(benchmark::State& state) {
    MemElements host;
    AddGridBox(host, V3(0, 0, 0), 1.0, 41);
    host.Load();
    MemElements toolHost;
    Polys tool{toolHost};
    AddCylinder(tool, 0.5, 0.5, 0.3, -0.5, 1.5, 500);
    int const resultPols = TimeRT(state, host, tool, e_RTBoolSub);
    state.counters["toolPolygons"] = tool.m_pols.Length();
    state.counters["resultPolygons"] = resultPols;
}
BENCHMARK(BM_SubtractCylinderFromBoxGrid)->Unit(benchmark::kMillisecond)->Iterations(3);

// state.range(0): quads along a side of the box.
void SubtractCylinderFromBoxGridSized(benchmark::State& state, bool withSet) {
    int const side = static_cast<int>(state.range(0));
    MemElements host;
    AddGridBox(host, V3(0, 0, 0), 1.0, side);
    host.Load();
    MemElements toolHost;
    Polys tool{toolHost};
    AddCylinder(tool, 0.5, 0.5, 0.3, -0.5, 1.5, 500);
    int const resultPols = TimeRT(state, host, tool, e_RTBoolSub, withSet);
    state.counters["boxPolygons"] = 6.0 * side * side;
    state.counters["resultPolygons"] = resultPols;
}

// The boolean alone, as when the tool moves over a volume set read once.
void BM_SubtractCylinderFromBoxGridSized(benchmark::State& state) {
    SubtractCylinderFromBoxGridSized(state, false);
}
// Reading the volume set (its objects and their trees) and the boolean.
void BM_ReadSetAndSubtractCylinderSized(benchmark::State& state) {
    SubtractCylinderFromBoxGridSized(state, true);
}
constexpr int kGridSides[] = {45, 90, 179};
BENCHMARK(BM_SubtractCylinderFromBoxGridSized)
    ->Arg(kGridSides[0])
    ->Arg(kGridSides[1])
    ->Arg(kGridSides[2])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_ReadSetAndSubtractCylinderSized)
    ->Arg(kGridSides[0])
    ->Arg(kGridSides[1])
    ->Arg(kGridSides[2])
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_BoxAgainst1000Volumes(benchmark::State& state) {
    MemElements host;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            for (int k = 0; k < 10; ++k) AddGridBox(host, V3(2.0 * i, 2.0 * j, 2.0 * k), 1.0, 1);
    host.Load();
    MemElements toolHost;
    Polys tool{toolHost};
    for (int k = 0; k < 8; ++k)
        tool.m_pnts.AddPoint(V3((k & 1) ? 3.5 : 0.5, (k & 2) ? 3.5 : 0.5, (k & 4) ? 1.5 : 0.5), 8);
    for (auto const& f : std::vector<std::vector<int>>{
             {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}})
        AddPolOf(tool, f);
    int const resultPols = TimeRT(state, host, tool, e_RTBoolAdd);
    state.counters["resultPolygons"] = resultPols;
}
BENCHMARK(BM_BoxAgainst1000Volumes)->Unit(benchmark::kMillisecond)->Iterations(3);

// A grid of state.range(0) x state.range(0) cubes, each a volume of the set, minus one tool
// holding a cylinder through every cube. Reading the set and the boolean are timed.
void BM_CubeGridMinusCylinders(benchmark::State& state) {
    int const side = static_cast<int>(state.range(0));
    BenchSolids cubes, cylinders;
    BenchBoxGrid(cubes, cylinders, side);
    MemElements host;
    BenchLoadCubes(cubes, host);
    MemElements toolHost;
    Polys tool{toolHost};
    BenchLoadTool(cylinders, tool);
    int const resultPols = TimeRT(state, host, tool, e_RTBoolSub, true);
    state.counters["cubes"] = side * side;
    state.counters["resultPolygons"] = resultPols;
}
constexpr int kCubeGridSides[] = {2, 4, 8, 16, 32};
BENCHMARK(BM_CubeGridMinusCylinders)
    ->Arg(kCubeGridSides[0])
    ->Arg(kCubeGridSides[1])
    ->Arg(kCubeGridSides[2])
    ->Arg(kCubeGridSides[3])
    ->Arg(kCubeGridSides[4])
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        for (char const* bench :
             {"BM_SubtractCylinderFromBoxGridSized", "BM_ReadSetAndSubtractCylinderSized"}) {
            std::string const name = bench;
            std::string const small = name + "/" + std::to_string(kGridSides[0]);
            std::string const large = name + "/" + std::to_string(kGridSides[2]);
            double const r = times.RealRatio(large + "/iterations:1", small + "/iterations:1");
            double const side = static_cast<double>(kGridSides[2]) / kGridSides[0];
            // The polygon count grows with the square of the side.
            if (r > 0.0)
                std::printf("%s: time growth exponent over the polygon count: %.2f\n", bench,
                            std::log(r) / std::log(side * side));
        }
        // From 16 to 1 024 cubes (the smallest grids are too quick to tell).
        std::string const grid = "BM_CubeGridMinusCylinders/";
        std::string const from = grid + std::to_string(kCubeGridSides[1]);
        std::string const to = grid + std::to_string(kCubeGridSides[4]);
        double const r = times.RealRatio(to, from);
        double const cubes = double(kCubeGridSides[4]) / kCubeGridSides[1];
        if (r > 0.0)
            std::printf("cube grid minus cylinders: time growth exponent over the cube count: "
                        "%.2f (goal at most 1.1)\n",
                        std::log(r) / std::log(cubes * cubes));
    });
}
