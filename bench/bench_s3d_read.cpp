// Reading a solid library shape: a ".s3d" file holding a grid of quads with 1e4, 1e5 and 1e6
// points (with two materials, a UV map and fixed intervals), loaded into a fresh shape each
// time. The files are written once per size into a temporary library.

#include "../tests/support/MemElements.h"

#include "library/Shape3D.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/UVMap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string s_s3dBenchRoot;

void S3dBenchRemoveRoot() {
    std::error_code ec;
    std::filesystem::remove_all(s_s3dBenchRoot, ec);
}

std::filesystem::path S3dBenchRoot() {
    if (s_s3dBenchRoot.empty()) {
        std::filesystem::path const r = std::filesystem::temp_directory_path() /
                                        ("vemro_s3d_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(r / "ShapeLib3D");
        s_s3dBenchRoot = r.string();
        std::atexit(&S3dBenchRemoveRoot);
    }
    return s_s3dBenchRoot;
}

// The file of a side x side grid of points (side - 1)^2 quads; written on first use.
std::string S3dBenchFile(int side) {
    std::string const name = "grid" + std::to_string(side) + ".s3d";
    std::filesystem::path const path = S3dBenchRoot() / "ShapeLib3D" / name;
    if (std::filesystem::exists(path)) return name;
    MemElements elems;
    int const wood = elems.AddMatNameUniq("Wood", Vec3<double>(0.5, 0.3, 0.1), 2);
    int const glass = elems.AddMatNameUniq("Glass", Vec3<double>(0.8, 0.9, 1.0), 2);
    Shape3D s(elems, e_LibType3D);
    int const n = side * side;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            s.polys.m_pnts.AddPoint(Vec3<double>(double(x) / (side - 1), double(y) / (side - 1),
                                                 0.01 * std::sin(0.1 * x * y)),
                                    n);
    int const quads = (side - 1) * (side - 1);
    auto* map = new UVMap<Polys, Pol, double>(DynamicString<char>("uv"), 0);
    for (int q = 0; q < n; ++q)
        map->m_uv.Add(
            Vec2<double>(s.polys.m_pnts.m_pnts[q].m_pos.x, s.polys.m_pnts.m_pnts[q].m_pos.y), n);
    for (int y = 0; y + 1 < side; ++y)
        for (int x = 0; x + 1 < side; ++x) {
            int const a = y * side + x;
            int const idx[4] = {a, a + 1, a + side + 1, a + side};
            s.polys.AddPol(idx, 4, quads);
            s.polys.m_pols[s.polys.m_pols.Length() - 1]->m_matI = (x + y) % 2 ? wood : glass;
            DynamicArray<int>& uv = map->m_uvPol.AddEmptyM(quads);
            for (int k : idx) uv.Add(k, 4);
        }
    LibAppendOwned(s.polys.m_maps, map, 1);
    s.fixedIntervals[0].Add(Range<double>(0.0, 0.1), 2);
    s.fixedIntervals[0].Add(Range<double>(0.9, 1.0), 2);
    if (!s.SaveFile(path.c_str())) return std::string();
    return name;
}

void BM_S3dRead(benchmark::State& state) {
    int const side = int(state.range(0));
    std::string const file = S3dBenchFile(side);
    std::string const root = S3dBenchRoot().string();
    if (file.empty()) {
        state.SkipWithError("the shape file could not be written");
        return;
    }
    for (auto _ : state) {
        MemElements elems;
        Shape3D s(elems, e_LibType3D);
        bool const ok = s.LoadFile(root.c_str(), "", file.c_str());
        if (!ok || s.polys.m_pnts.Length() != side * side) {
            state.SkipWithError("the shape did not load");
            return;
        }
        benchmark::DoNotOptimize(s.polys.m_pols.Length());
    }
    state.counters["points"] = double(side) * side;
    state.SetItemsProcessed(state.iterations() * side * side);
}

} // namespace

// 1e4, 1e5 and 1e6 points.
BENCHMARK(BM_S3dRead)->Arg(100)->Arg(317)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
