// The grid of cubes minus cylinders, side by side with CGAL's corefinement (Polygon Mesh
// Processing, exact predicates and inexact constructions): ours reads the cubes as a volume set
// and subtracts one tool holding every cylinder; CGAL subtracts one mesh of all cylinders from
// one mesh of all cubes (its faces cut into triangles). Each prints the volume it made against
// the exact one, and the end prints ours over CGAL's time per grid (the goal is at most 1 at
// 256 and 1 024 cubes) and both growth exponents over the cube count.
//
// Built only when CGAL is found.

#include "../BenchBoxGridPolys.h"
#include "../BenchRatio.h"

#include "mesh/boolean/CVolumes.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;
using V3 = Vec3<double>;

constexpr int kSides[] = {2, 4, 8, 16, 32};

// The solids as a triangle mesh: every face fanned from its first corner.
Mesh ToMesh(BenchSolids const& s) {
    Mesh m;
    std::vector<Mesh::Vertex_index> v;
    for (size_t k = 0; k < s.xyz.size(); k += 3)
        v.push_back(m.add_vertex(Kernel::Point_3(s.xyz[k], s.xyz[k + 1], s.xyz[k + 2])));
    for (auto const& f : s.faces)
        for (size_t k = 1; k + 1 < f.size(); ++k) m.add_face(v[f[0]], v[f[k]], v[f[k + 1]]);
    return m;
}

void BM_CgalCubeGridMinusCylinders(benchmark::State& state) {
    int const side = static_cast<int>(state.range(0));
    BenchSolids cubes, cylinders;
    BenchBoxGrid(cubes, cylinders, side);
    Mesh const a0 = ToMesh(cubes);
    Mesh const b0 = ToMesh(cylinders);
    double volume = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Mesh a = a0;
        Mesh b = b0;
        Mesh out;
        state.ResumeTiming();
        bool const ok = PMP::corefine_and_compute_difference(a, b, out);
        state.PauseTiming();
        if (!ok) state.SkipWithError("corefinement failed");
        volume = PMP::volume(out);
        state.ResumeTiming();
    }
    state.counters["cubes"] = side * side;
    state.counters["volumeError"] = std::abs(volume - BenchBoxGridVolume(side));
}

// Twice the signed volume of the tetrahedra from the origin over a polygon's fan, times 3.
double FanVolume6(std::vector<V3> const& p) {
    double v = 0;
    for (size_t k = 1; k + 1 < p.size(); ++k) v += p[0].Dot(p[k].Cross(p[k + 1]));
    return v;
}

void BM_OursCubeGridMinusCylinders(benchmark::State& state) {
    int const side = static_cast<int>(state.range(0));
    BenchSolids cubes, cylinders;
    BenchBoxGrid(cubes, cylinders, side);
    MemElements host;
    BenchLoadCubes(cubes, host);
    MemElements toolHost;
    Polys tool{toolHost};
    BenchLoadTool(cylinders, tool);
    double volume = 0;
    for (auto _ : state) {
        auto vol = std::make_unique<CVolumes>(host, true, false);
        MemElements resultHost;
        Polys result{resultHost};
        DynamicArray<int> touched;
        BooleanRT_UV(*vol, result, &touched, tool, nullptr, e_RTBoolSub, 1e-9);
        state.PauseTiming();
        // The cubes' faces that were not replaced, and the result.
        std::set<int> gone(touched.m_buffer, touched.m_buffer + touched.Length());
        double v6 = 0;
        for (size_t j = 0; j < cubes.faces.size(); ++j) {
            if (gone.count(int(j))) continue;
            std::vector<V3> p;
            for (int i : cubes.faces[j])
                p.push_back(V3(cubes.xyz[3 * i], cubes.xyz[3 * i + 1], cubes.xyz[3 * i + 2]));
            v6 += FanVolume6(p);
        }
        for (int i = 0; i < result.m_pols.Length(); ++i) {
            Pol const* q = result.m_pols[i];
            if (q == nullptr) continue;
            std::vector<V3> p;
            for (int k = 0; k < q->m_polPnt.Length(); ++k)
                p.push_back(result.m_pnts.m_pnts[q->m_polPnt[k]].m_pos);
            v6 += FanVolume6(p);
        }
        volume = v6 / 6;
        vol.reset();
        state.ResumeTiming();
    }
    state.counters["cubes"] = side * side;
    state.counters["volumeError"] = std::abs(volume - BenchBoxGridVolume(side));
}

void Sides(benchmark::internal::Benchmark* b) {
    for (int s : kSides) b->Arg(s);
    b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OursCubeGridMinusCylinders)->Apply(Sides);
BENCHMARK(BM_CgalCubeGridMinusCylinders)->Apply(Sides);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        std::string const ours = "BM_OursCubeGridMinusCylinders/";
        std::string const cgal = "BM_CgalCubeGridMinusCylinders/";
        for (int s : kSides) {
            std::string const n = std::to_string(s);
            double const r = times.RealRatio(ours + n, cgal + n);
            if (r > 0.0)
                std::printf("%d cubes: ours / CGAL %.2f%s\n", s * s, r,
                            s * s >= 256 ? " (goal at most 1)" : "");
        }
        std::string const from = std::to_string(kSides[1]);
        std::string const to = std::to_string(kSides[4]);
        double const cubes = double(kSides[4]) * kSides[4] / (double(kSides[1]) * kSides[1]);
        for (std::string const& name : {ours, cgal}) {
            double const r = times.RealRatio(name + to, name + from);
            if (r > 0.0)
                std::printf("%s: time growth exponent over the cube count: %.2f\n", name.c_str(),
                            std::log(r) / std::log(cubes));
        }
    });
}
