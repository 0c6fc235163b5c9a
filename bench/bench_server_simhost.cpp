// simhost's own cost: the stand-in host running a script of 1 000 drag steps of the wall tool
// (a wall chain's last point dragged along), timed as a whole and beside the time the tool's
// own callbacks take (adjust, test, build, dirty and draw; the mesh edits a build makes count
// as the tool's). The host's share, "host_per_tool", is the rest of the time per step over the
// tool's time per step; it is to stay under a tenth.

#include "module/ServerTable.h"

#include "SimHost.h"
#include "SimScript.h"
#include "SimTool.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int c_dragSteps = 1000;

void BM_SimHostWallDragSteps(benchmark::State& state) {
    // The module's options in a folder of the benchmark's own, as simhost gives every run.
    std::filesystem::path const home =
        std::filesystem::temp_directory_path() / "bench_simhost_wall";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    // The wall's chain is started untimed; the drag is the timed step.
    SimScript const start = SimReadScript("new\n"
                                          "activate WallTool\n"
                                          "set \"Width\" 0.2\n"
                                          "set \"Height\" 2.5\n"
                                          "click top at 0 0 0\n"
                                          "click top at 4 0 0\n");
    SimScript const script =
        SimReadScript("drag top at 4 0 0 to at 4 0 4 steps " + std::to_string(c_dragSteps) + "\n");
    double host = 0, tool = 0;
    long builds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // As simhost runs a script without --trace: no record of the calls.
        SimHostSettings settings;
        settings.logCalls = false;
        auto sim = std::make_unique<SimHost>(settings);
        if (!sim->Attach(&_mod_descrip)) {
            state.SkipWithError(sim->Error().c_str());
            break;
        }
        if (!sim->Run(start)) {
            state.SkipWithError(sim->Error().c_str());
            break;
        }
        auto const moduleBefore = sim->Tool().moduleTime;
        int const buildsBefore = sim->Tool().builds;
        state.ResumeTiming();
        auto const begin = std::chrono::steady_clock::now();
        bool const ok = sim->Run(script);
        double const total =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        double const module =
            std::chrono::duration<double>(sim->Tool().moduleTime - moduleBefore).count();
        host += total - module;
        builds += sim->Tool().builds - buildsBefore;
        tool += module;
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError(sim->Error().c_str());
            break;
        }
        sim.reset();
        state.ResumeTiming();
    }
    double const runs = double(state.iterations());
    state.counters["step_us"] = 1e6 * (host + tool) / runs / c_dragSteps;
    state.counters["tool_us"] = 1e6 * tool / runs / c_dragSteps;
    state.counters["host_per_tool"] = tool > 0 ? host / tool : 0;
    state.counters["builds"] = double(builds) / runs;
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_SimHostWallDragSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
