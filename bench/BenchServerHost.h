#pragma once

// The stand-in host with the module attached, for timing tool servers one Build at a time as
// the host makes it: the options files in a home folder of the benchmark's own, a primary
// layer that may hold a large grid of points, a tool started through its activation, clicks
// and drags at world positions, and the build after a change (one point of the grid moved, so
// that the change check fires and the layers are read again).
//
// The host globals are process-wide: one host at a time.

#include "module/ServerTable.h"

#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimHistory.h"
#include "SimMesh.h"
#include "SimModule.h"
#include "SimTool.h"
#include "SimView.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

// Points per row of the large layer: it holds side * side points.
inline constexpr int c_bench_server_side = 1000;

struct BenchServerHost {
    std::filesystem::path home;
    SimMesh mesh;
    SimGlobals globals{mesh};
    SimModule module;
    SimHistory history{mesh};
    SimViews views;
    std::unique_ptr<SimTool> tool;
    HostPointId moved = nullptr; // the first point of the grid

    explicit BenchServerHost(std::string const& homeName) {
        // A folder of this run's own: two runs at once must not share, and so remove, a home.
        std::string folder =
            (std::filesystem::temp_directory_path() / (homeName + "-XXXXXX")).string();
        if (mkdtemp(folder.data()) == nullptr)
            throw std::filesystem::filesystem_error(
                "no home folder for the benchmark", folder,
                std::error_code(errno, std::generic_category()));
        home = folder;
        setenv("HOME", home.c_str(), 1);
        globals.Install();
        module.Attach(&_mod_descrip);
    }
    ~BenchServerHost() {
        tool.reset();
        module.Unload();
        std::filesystem::remove_all(home);
    }
    BenchServerHost(BenchServerHost const&) = delete;
    BenchServerHost& operator=(BenchServerHost const&) = delete;

    // side * side points 1 cm apart below the ground plane, in the primary layer.
    void AddPointGrid(int side) {
        int const obj = mesh.CurrentObject();
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                double const p[3] = {0.01 * i - 5.0, -1.0, 0.01 * j - 5.0};
                HostPointId const id = mesh.NewPoint(obj, 0, p);
                if (moved == nullptr) moved = id;
            }
    }
    // Starts the tool (the one before ends).
    void Activate(HostActivateFunc* activate) {
        tool.reset();
        tool = std::make_unique<SimTool>(history, views);
        tool->Activate(activate, &SimGlobals::Access);
    }
    void Click(SimViewKind k, SimVec3 const& p) {
        SimView& v = views.Get(k);
        double px = 0, py = 0;
        v.WorldToPixel(p, px, py);
        tool->Down(v, px, py);
        tool->Up(px, py);
    }
    void Drag(SimViewKind k, SimVec3 const& a, SimVec3 const& b) {
        SimView& v = views.Get(k);
        double ax = 0, ay = 0, bx = 0, by = 0;
        v.WorldToPixel(a, ax, ay);
        v.WorldToPixel(b, bx, by);
        tool->Down(v, ax, ay);
        tool->Drag((ax + bx) / 2, (ay + by) / 2);
        tool->Drag(bx, by);
        tool->Up(bx, by);
    }
    // One build as the host makes it: what the last build wrote is undone first.
    void Build() {
        SimEdit* e = tool->CurrentEdit();
        if (e == nullptr) return;
        e->BeginBuild();
        tool->Record().build(tool->Record().instance, e->Op());
    }
    // The live polygons: what the last build left, for a check of the figures.
    long long Polygons() {
        long long n = 0;
        mesh.ForEachPolygon([&n](SimPolygon const&) { ++n; });
        return n;
    }
};

// The build of an edit in which nothing changed, timed over a host with the large grid.
inline void BenchServerBuildUnchanged(benchmark::State& state, BenchServerHost& h) {
    h.Build();
    for (auto _ : state) h.Build();
    state.SetItemsProcessed(state.iterations() * c_bench_server_side * c_bench_server_side);
}

// The build after a change: a point of the grid moved back and forth, so that the change check
// fires and the layers are read again before each build.
inline void BenchServerBuildReread(benchmark::State& state, BenchServerHost& h) {
    SimPoint* p = h.mesh.LivePoint(h.moved);
    double step = 1e-6;
    for (auto _ : state) {
        p->info.position[0] += step;
        step = -step;
        h.Build();
    }
    state.SetItemsProcessed(state.iterations() * c_bench_server_side * c_bench_server_side);
}
