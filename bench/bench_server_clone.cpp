// The clone-to-surface tool server through the stand-in host: one Build that scatters n library
// cubes as shape instances over a picked ground face, each tested for collision with the copies
// kept before it (bubbles that delete on touching), for n from 1 250 to 10 000. The ground grows
// with n (16 square units a copy), so that about the same share of copies collides at every n
// and the figure shows how the build grows in the copies; the goal is n log n (the collision
// index is a sorted grid of the kept copies' bounds).

#include "BenchServerHost.h"

#include "base/Rand.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/edit/CloneToSurfaceServer.h"

#include <cmath>
#include <fstream>
#include <vector>

namespace {

// The unit cube as a 3D library shape (normalised, one material, no UV map).
char const* const c_bench_clone_cube =
    "shape library 3D version 4\n1\n-1\n1 1 1\n0 1\n5\n"
    "0 0 0\n1 0 0\n1 0 1\n0 0 1\n0 0 0\n6\n8\n"
    "0 0 0\n1 0 0\n1 1 0\n0 1 0\n0 0 1\n1 0 1\n1 1 1\n0 1 1\n"
    "-1\n4\n0\n3\n2\n1\n-1\n4\n4\n5\n6\n7\n-1\n4\n0\n1\n5\n4\n"
    "-1\n4\n2\n3\n7\n6\n-1\n4\n1\n2\n6\n5\n-1\n4\n0\n4\n7\n3\n"
    "0\n1\n4 cube\n0.5 0.5 0.5\n0\n-1\n0\n-1\n0\n-1\n0\n-1\n0\n-1\n"
    "0\n-1\n0\n0\n0\n0\n0\n";

struct BenchCloneHost : BenchServerHost {
    explicit BenchCloneHost(int copies) : BenchServerHost("bench_server_clone_home") {
        std::filesystem::path const lib = home / "lib";
        std::filesystem::create_directories(lib / "ShapeLib3D" / "F");
        std::ofstream(lib / "ShapeLib3D" / "F" / "cube.s3d") << c_bench_clone_cube;
        GlobalOpt& g = g_opt.m_obj->Global();
        if (int* t = static_cast<Tag&>(g.TagM(GlobalOpt::e_PresetPathType)).IntM()) *t = 1;
        g.SetPresetPath(lib.c_str());
        SaveOptions(options, g_opt);
        // The ground: a square of 16 square units a copy on the plane y = 0.
        double const half = 2.0 * std::sqrt(double(copies));
        int const obj = mesh.CurrentObject();
        std::vector<HostPointId> ids;
        for (auto [x, z] : {std::pair{-half, -half}, {-half, half}, {half, half}, {half, -half}}) {
            double const p[3] = {x, 0.0, z};
            ids.push_back(mesh.NewPoint(obj, 0, p));
        }
        mesh.NewPolygon(obj, 0, VH_TYPE_FACE, ids, "Default");
        Activate(&Activate_CloneToSurface);
        void* inst = tool->Record().instance;
        auto set = [inst](unsigned long id, int v) { SetCloneToSurface(inst, id, &v); };
        set(e_CloneToCtlSource, 1);
        set(e_CloneToCtlLibType, 2);
        set(e_CloneToCtlInstances, 1);
        set(e_CloneToCtlCollision, 1);
        set(e_CloneToCtlSelf, 1);
        set(e_CloneSurCtlCount, copies);
        // The ground read, then picked by its edge (an axis view picks a face's edges).
        Build();
        Click(SimViewKind::Top, {0.0, 0.0, -half});
    }
};

void BM_CloneToSurfaceCollision(benchmark::State& state) {
    int const n = int(state.range(0));
    BenchCloneHost h(n);
    long long kept = 0;
    for (auto _ : state) {
        Rand::m_lcr_value = 1;
        h.Build();
        state.PauseTiming();
        kept = 0;
        h.mesh.ForEachPolygon(
            [&kept](SimPolygon const& p) { kept += p.info.typeId == VH_TYPE_SHP3; });
        state.ResumeTiming();
    }
    state.counters["kept"] = double(kept);
    state.SetComplexityN(n);
}

} // namespace

BENCHMARK(BM_CloneToSurfaceCollision)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
