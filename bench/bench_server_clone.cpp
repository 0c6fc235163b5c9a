// The clone-to-surface tool server through the stand-in host: one Build that scatters n library
// cubes as shape instances over a picked ground face, each tested for collision with the copies
// kept before it (bubbles that delete on touching), for n from 1 250 to 10 000. The ground grows
// with n (16 square units a copy), so that about the same share of copies collides at every n
// and the figure shows how the build grows in the copies; the goal is n log n (the collision
// index is a sorted grid of the kept copies' bounds).
//
// And the build over a picked NURBS patch of s by s spans (20, 40, 80: the last past the build
// budget at the source's division of 16, refused before it is sampled) with "Area Cut" off,
// its sampling cache dropped first, as after a change of the patch, so that the picked surface is
// sampled again: the goal is linear in
// the triangles the sampling makes (s squared).
//
// And n copies of a 1D library shape as curves onto a ground face, n from 10 000 to 80 000: the
// goal is linear in the copies (each copy measures only its own curves).

#include "BenchServerHost.h"

#include "base/DynamicGrid.h"
#include "base/Rand.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwElements.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"
#include "objects/clone/SurfaceClone.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/edit/CloneToSurfaceServer.h"

#include <array>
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

// A library of the host's own holding one shape, type/F/file, made the options' preset path.
void BenchCloneLibrary(BenchServerHost const& h, char const* type, char const* file,
                       char const* text) {
    std::filesystem::path const lib = h.home / "lib";
    std::filesystem::create_directories(lib / type / "F");
    std::ofstream(lib / type / "F" / file) << text;
    GlobalOpt& g = g_opt.m_obj->Global();
    if (int* t = static_cast<Tag&>(g.TagM(GlobalOpt::e_PresetPathType)).IntM()) *t = 1;
    g.SetPresetPath(lib.c_str());
    SaveOptions(options, g_opt);
}

// A ground face of 6 by 6 on the plane y = 0, over x 4 .. 10 and z 0 .. 6, picked from the top
// view at (7, 0, 0).
void BenchCloneGround(SimMesh& mesh) {
    int const obj = mesh.CurrentObject();
    std::vector<HostPointId> ids;
    for (auto [x, z] : {std::pair{4.0, 0.0}, {4.0, 6.0}, {10.0, 6.0}, {10.0, 0.0}}) {
        double const p[3] = {x, 0.0, z};
        ids.push_back(mesh.NewPoint(obj, 0, p));
    }
    mesh.NewPolygon(obj, 0, VH_TYPE_FACE, ids, "Default");
}

struct BenchCloneHost : BenchServerHost {
    explicit BenchCloneHost(int copies) : BenchServerHost("bench_server_clone_home") {
        BenchCloneLibrary(*this, "ShapeLib3D", "cube.s3d", c_bench_clone_cube);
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

// The same ground with n instances kept from a first edit, and a second edit of n more that
// deletes those touching the kept ones ("Scene" collision, bubbles).
struct BenchCloneSceneHost : BenchCloneHost {
    explicit BenchCloneSceneHost(int copies) : BenchCloneHost(copies) {
        tool->Accept();
        void* inst = tool->Record().instance;
        auto set = [inst](unsigned long id, int v) { SetCloneToSurface(inst, id, &v); };
        set(e_CloneToCtlSelf, 0);
        set(e_CloneToCtlScene, 1);
        double const half = 2.0 * std::sqrt(double(copies));
        Build();
        Click(SimViewKind::Top, {0.0, 0.0, -half});
    }
};

// The builds of a collision host from the seed, counting the instances each keeps.
template <class Host>
void BenchCloneKept(benchmark::State& state, unsigned seed) {
    int const n = int(state.range(0));
    Host h(n);
    long long kept = 0;
    for (auto _ : state) {
        Rand::m_lcr_value = seed;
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

void BM_CloneToSurfaceSceneCollision(benchmark::State& state) {
    BenchCloneKept<BenchCloneSceneHost>(state, 2);
}

void BM_CloneToSurfaceCollision(benchmark::State& state) {
    BenchCloneKept<BenchCloneHost>(state, 1);
}

// A unit cube at the origin, selected: the source of the copies.
void BenchCloneSelectedCube(SimMesh& mesh) {
    int const obj = mesh.CurrentObject();
    std::vector<HostPointId> cube;
    for (int k = 0; k < 8; ++k) {
        double const p[3] = {double(k & 1), double((k >> 1) & 1), double((k >> 2) & 1)};
        cube.push_back(mesh.NewPoint(obj, 0, p));
    }
    for (auto const& f : {std::array{0, 2, 3, 1}, std::array{4, 5, 7, 6}, std::array{0, 1, 5, 4},
                          std::array{2, 6, 7, 3}, std::array{0, 4, 6, 2}, std::array{1, 3, 7, 5}}) {
        HostPolygonId const id = mesh.NewPolygon(
            obj, 0, VH_TYPE_FACE, {cube[f[0]], cube[f[1]], cube[f[2]], cube[f[3]]}, "Default");
        mesh.Select(*mesh.LivePolygon(id), true);
    }
}

// The scene: a cubic NURBS patch of spans by spans over x 4 .. 10, z 0 .. 6, its control points
// rippled by 0.02 in height (no flat face), picked in the perspective view; the source a selected
// unit cube, copied 16 times.
struct BenchCloneSpansHost : BenchServerHost {
    explicit BenchCloneSpansHost(int spans) : BenchServerHost("bench_server_clone_spans_home") {
        BenchCloneSelectedCube(mesh);
        SimEdit edit(mesh);
        LwElements w;
        w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        w.BuildBegin();
        Polys ps(w);
        int const n = spans + 3;
        DynamicGrid<int> grid;
        AllocGridFnc(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                     grid.m_capacity_v, n, n);
        for (int u = 0; u < n; ++u)
            for (int v = 0; v < n; ++v)
                grid.m_rows[u][v] = ps.m_pnts.AddPoint(
                    Vec3<double>(4 + 6.0 * u / (n - 1), 0.02 * ((u + v) % 2), 6.0 * v / (n - 1)),
                    n * n);
        auto* ns = new NSurf(ps.m_pnts);
        ns->Nurbs().AllocGrid(grid, nullptr);
        ns->ReAllocEdgSeg();
        ns->RefreshBoxRecur();
        ps.m_surfs.m_items = MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count,
                                            ps.m_surfs.m_capacity, static_cast<Surf*>(ns), 1);
        w.WriteSurfaces(ps.m_surfs, ps.m_pnts);
        w.BuildEnd();
        edit.Commit();
        Activate(&Activate_CloneToSurface);
        void* inst = tool->Record().instance;
        int count = 16;
        SetCloneToSurface(inst, e_CloneSurCtlCount, &count);
        Build();
        Click(SimViewKind::Perspective, {7.0, 0.01, 3.0});
    }
};

void BM_CloneToSurfaceSpans(benchmark::State& state) {
    int const spans = int(state.range(0));
    BenchCloneSpansHost h(spans);
    auto* clone = dynamic_cast<SurfaceCloneObj*>(CloneToData(h.tool->Record().instance).clone);
    for (auto _ : state) {
        Rand::m_lcr_value = 1;
        // As after a change of the patch: the sampling cache built again.
        if (clone != nullptr) clone->ResetCache();
        h.Build();
    }
    state.counters["faces"] = double(h.Polygons());
    state.SetComplexityN(spans * spans);
}

// The scene: a unit cube, selected (the source), and a ground face of 6 by 6 picked from the top
// view; the build copies the cube n times onto it.
struct BenchCloneCopiesHost : BenchServerHost {
    explicit BenchCloneCopiesHost(int copies) : BenchServerHost("bench_server_clone_copies_home") {
        BenchCloneSelectedCube(mesh);
        BenchCloneGround(mesh);
        Activate(&Activate_CloneToSurface);
        void* inst = tool->Record().instance;
        int n = copies;
        SetCloneToSurface(inst, e_CloneSurCtlCount, &n);
        Build();
        Click(SimViewKind::Top, {7.0, 0.0, 0.0});
    }
};

// The builds of a host of n copies from one seed, counting the polygons the last one left.
template <class Host>
void BenchCloneCopies(benchmark::State& state, char const* counter) {
    int const n = int(state.range(0));
    Host h(n);
    for (auto _ : state) {
        Rand::m_lcr_value = 1;
        h.Build();
    }
    state.counters[counter] = double(h.Polygons());
    state.SetComplexityN(n);
}

void BM_CloneToSurfaceCopies(benchmark::State& state) {
    BenchCloneCopies<BenchCloneCopiesHost>(state, "faces");
}

// The ground face of 6 by 6 picked from the top view, and n copies of a 1D library shape (a bent
// line of two segments) as curves: the goal is linear in the copies.
struct BenchCloneCurvesHost : BenchServerHost {
    explicit BenchCloneCurvesHost(int copies) : BenchServerHost("bench_server_clone_curves_home") {
        BenchCloneLibrary(*this, "ShapeLib1D", "bend.s1d",
                          "shape library 1D version 2\n0\n1 1 0\n-1\n2\n2\n0 0 0 1\n"
                          "0.5 0.25 0 1\n2\n0.5 0.25 0 1\n1 0 0 1\n");
        BenchCloneGround(mesh);
        Activate(&Activate_CloneToSurface);
        void* inst = tool->Record().instance;
        auto set = [inst](unsigned long id, int v) { SetCloneToSurface(inst, id, &v); };
        set(e_CloneToCtlSource, 1);
        set(e_CloneToCtlLibType, 0);
        set(e_CloneSurCtlCount, copies);
        Build();
        Click(SimViewKind::Top, {7.0, 0.0, 0.0});
    }
};

void BM_CloneToSurfaceCurves(benchmark::State& state) {
    BenchCloneCopies<BenchCloneCurvesHost>(state, "curves");
}

} // namespace

BENCHMARK(BM_CloneToSurfaceCopies)
    ->RangeMultiplier(2)
    ->Range(10000, 80000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CloneToSurfaceCurves)
    ->RangeMultiplier(2)
    ->Range(10000, 80000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CloneToSurfaceSpans)
    ->Arg(20)
    ->Arg(40)
    ->Arg(80)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CloneToSurfaceSceneCollision)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_CloneToSurfaceCollision)
    ->RangeMultiplier(2)
    ->Range(1250, 10000)
    ->Complexity(benchmark::oNLogN)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
