// The measuring, polygon and edit commands at scale: "Make Triple" on 1e5 concave faces with a
// hole bridged in, run through the stand-in host (compare bench_earclip's own triangulation of
// 1e5 polygons with holes); the area and volume of a closed 1e6-quad torus, the measure alone
// (goal: one pass, under 100 ms; beside it the same torus open, its faces in random order, and
// unwelded faces) and the whole command with its read; connecting the free ends of n open lines
// (goal: n log n, under 200 ms for 1e5 ends). Beside the measure, its anchors: a plain loop over
// the triangles of the same faces, and the host's read with that loop. The Volume tool's click on
// the torus (goal: within 2 times the measure; the mark's corners hashed beside it, to compare
// two builds; beside it the first click after a read, against the measure's own first run after
// a read, and that read, the host alone storing the same mark through the same calls, the flat
// copy of the read the tool makes once per read, and the tool's own walk over the object (beside
// it the polygon set's) and split of its faces alone), and Fix Polygons on it with every 16th
// quad naming a corner twice: the repair alone beside a plain pass that drops repeated corners
// (goal: within 10 times it) and the whole command beside the host's read and that pass, and
// the command on grids of about 1e5 and 1e6 quads that each name a corner twice (every face
// rewritten over the points it removes). The ratios are printed after the timings.

#include "BenchRatio.h"
#include "BenchServerHost.h"

#include "module/ServerTable.h"

#include "base/PairObj.h"
#include "host/LwElements.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/PolysFlat.h"
#include "objbase/GObj.h"
#include "servers/edit/AreaServer.h"
#include "servers/edit/FixServer.h"
#include "servers/edit/MeasureCommands.h"
#include "servers/edit/MeasureServerKit.h"

#include "SimEdit.h"
#include "SimHost.h"
#include "SimMesh.h"
#include "SimScript.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

// A host of the benchmark's own, its options in a folder of its own.
std::unique_ptr<SimHost> BenchMeasureHost(benchmark::State& state) {
    std::filesystem::path const home = std::filesystem::temp_directory_path() / "bench_measure";
    std::filesystem::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    SimHostSettings settings;
    settings.logCalls = false;
    auto sim = std::make_unique<SimHost>(settings);
    if (!sim->Attach(&_mod_descrip) || !sim->Run(SimReadScript("new\nlayers 1\n"))) {
        state.SkipWithError(sim->Error().c_str());
        return nullptr;
    }
    return sim;
}

// n selected faces in the ground plane, each a notched square with a square hole bridged into
// its outline (13 corners over 11 points): concave, with a hole.
void BenchConcaveHoles(SimMesh& m, int n) {
    int const obj = m.CurrentObject();
    static double const outline[][2] = {{0, 0}, {0, 4}, {2, 4}, {2, 3},
                                        {3, 3}, {3, 4}, {4, 4}, {4, 0}};
    static double const hole[][2] = {{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    int const side = int(std::ceil(std::sqrt(double(n))));
    for (int f = 0; f < n; ++f) {
        double const ox = 5.0 * (f % side);
        double const oz = 5.0 * (f / side);
        std::vector<HostPointId> o, h;
        for (auto const& p : outline) {
            double const q[3] = {ox + p[0], 0, oz + p[1]};
            o.push_back(m.NewPoint(obj, 0, q));
        }
        for (auto const& p : hole) {
            double const q[3] = {ox + p[0], 0, oz + p[1]};
            h.push_back(m.NewPoint(obj, 0, q));
        }
        // The outline, back to its start, into the hole the other way round, back out.
        std::vector<HostPointId> c = o;
        c.push_back(o[0]);
        c.push_back(h[0]);
        c.push_back(h[1]);
        c.push_back(h[2]);
        c.push_back(h[3]);
        c.push_back(h[0]);
        HostPolygonId pol = m.NewPolygon(obj, 0, VH_TYPE_FACE, c, "Default");
        (void)pol;
    }
    m.ForEachPolygon([&](SimPolygon& p) { m.Select(p, true); });
}

void BM_MakeTripleConcaveHoles(benchmark::State& state) {
    int const n = int(state.range(0));
    SimScript const run = SimReadScript("activate MakeTriple\n");
    long long pieces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto sim = BenchMeasureHost(state);
        if (!sim) break;
        BenchConcaveHoles(sim->Mesh(), n);
        state.ResumeTiming();
        if (!sim->Run(run)) {
            state.SkipWithError(sim->Error().c_str());
            break;
        }
        state.PauseTiming();
        pieces = 0;
        sim->Mesh().ForEachPolygon([&pieces](SimPolygon const&) { ++pieces; });
        sim.reset();
        state.ResumeTiming();
    }
    state.counters["triangles"] = double(pieces);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MakeTripleConcaveHoles)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// How the torus's quads come: all in rows, the last ring left out (a tube with two free rims),
// or all in random order.
enum class BenchTorusKind { Closed = 0, Open = 1, Shuffled = 2 };

// A torus of nu x nv quads (major radius 3, minor 1), selected. With repeatEvery > 0, every
// repeatEvery-th quad names its second corner twice in a row, as faces read from some files do.
void BenchTorus(SimMesh& m, int nu, int nv, BenchTorusKind kind = BenchTorusKind::Closed,
                int repeatEvery = 0) {
    int const obj = m.CurrentObject();
    std::vector<HostPointId> ids;
    ids.reserve(std::size_t(nu) * std::size_t(nv));
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            double const u = 2 * std::numbers::pi * i / nu;
            double const v = 2 * std::numbers::pi * j / nv;
            double const q[3] = {(3 + std::cos(v)) * std::cos(u), std::sin(v),
                                 (3 + std::cos(v)) * std::sin(u)};
            ids.push_back(m.NewPoint(obj, 0, q));
        }
    auto at = [&](int i, int j) { return ids[std::size_t((i % nu) * nv + (j % nv))]; };
    std::vector<int> order;
    for (int q = 0; q < (kind == BenchTorusKind::Open ? nu - 1 : nu) * nv; ++q) order.push_back(q);
    if (kind == BenchTorusKind::Shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(7));
    for (int q : order) {
        int const i = q / nv, j = q % nv;
        if (repeatEvery > 0 && q % repeatEvery == 0)
            m.NewPolygon(obj, 0, VH_TYPE_FACE,
                         {at(i, j), at(i + 1, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)},
                         "Default");
        else
            m.NewPolygon(obj, 0, VH_TYPE_FACE,
                         {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)}, "Default");
    }
    m.ForEachPolygon([&](SimPolygon& p) { m.Select(p, true); });
}

// n unit squares in the ground plane that share no point, selected: every edge is free.
void BenchSoup(SimMesh& m, int n) {
    int const obj = m.CurrentObject();
    int const side = int(std::ceil(std::sqrt(double(n))));
    for (int f = 0; f < n; ++f) {
        double const x = 2.0 * (f % side), z = 2.0 * (f / side);
        double const q[4][3] = {{x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z + 1}, {x + 1, 0, z}};
        std::vector<HostPointId> c;
        for (auto const& p : q) c.push_back(m.NewPoint(obj, 0, p));
        m.NewPolygon(obj, 0, VH_TYPE_FACE, c, "Default");
    }
    m.ForEachPolygon([&](SimPolygon& p) { m.Select(p, true); });
}

// The closed torus in a host of the benchmark's own (every repeatEvery-th quad naming a corner
// twice, see BenchTorus), its selected faces read once as the commands read them; no host when
// it could not start (the state then holds the error).
struct BenchReadTorus {
    std::unique_ptr<SimHost> sim;
    std::unique_ptr<SimEdit> edit;
    LwElements r;

    explicit BenchReadTorus(benchmark::State& state, int repeatEvery = 0)
        : sim(BenchMeasureHost(state)) {
        if (!sim) return;
        BenchTorus(sim->Mesh(), 1000, 1000, BenchTorusKind::Closed, repeatEvery);
        edit = std::make_unique<SimEdit>(sim->Mesh());
        r.AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, edit->Op());
    }
};

// The measure alone over the selected faces of the host's mesh, read once.
void BenchMeasureSelection(benchmark::State& state, SimHost& sim) {
    SimEdit edit(sim.Mesh());
    LwElements r;
    r.AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, edit.Op());
    MeasureAreaVolume m;
    for (auto _ : state) {
        m = MeasureFaces(r);
        benchmark::DoNotOptimize(m);
    }
    state.counters["area"] = m.area;
    state.counters["volume"] = m.volume;
    state.counters["closed"] = m.closed ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * r.ElemCount());
}

// state.range(0): the kind of torus (see BenchTorusKind).
void BM_AreaVolumeMeasure1e6(benchmark::State& state) {
    auto sim = BenchMeasureHost(state);
    if (!sim) return;
    BenchTorus(sim->Mesh(), 1000, 1000, BenchTorusKind(state.range(0)));
    BenchMeasureSelection(state, *sim);
}
BENCHMARK(BM_AreaVolumeMeasure1e6)
    ->ArgName("kind")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond);

// The closed test's worst case: 2.5e5 faces that share no point (1e6 points, as the torus),
// as a mesh read from a file of unwelded faces arrives; every edge has one face.
void BM_AreaVolumeMeasureUnwelded(benchmark::State& state) {
    auto sim = BenchMeasureHost(state);
    if (!sim) return;
    BenchSoup(sim->Mesh(), 250000);
    BenchMeasureSelection(state, *sim);
}
BENCHMARK(BM_AreaVolumeMeasureUnwelded)->Unit(benchmark::kMillisecond);

void BM_AreaVolumeCommand1e6(benchmark::State& state) {
    auto sim = BenchMeasureHost(state);
    if (!sim) return;
    BenchTorus(sim->Mesh(), 1000, 1000);
    SimScript const run = SimReadScript("activate AreaVolume\n");
    for (auto _ : state)
        if (!sim->Run(run)) {
            state.SkipWithError(sim->Error().c_str());
            break;
        }
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AreaVolumeCommand1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor of the measure: a plain loop over the triangles of the same read faces (each face
// a fan from its first corner), summing their areas and the volumes under them, with no check
// of closedness and no care for warped faces. The goal is the measure within 3 times it.
void BM_AreaVolumePlainLoop1e6(benchmark::State& state) {
    BenchReadTorus read(state);
    if (!read.sim) return;
    LwElements const& r = read.r;
    MeasureAreaVolume m;
    for (auto _ : state) {
        m = MeasureAreaVolume{};
        for (int e = 0; e < r.ElemCount(); ++e) {
            DynamicArray<int> const* idx = r.m_elemPnts[e];
            if (idx == nullptr || idx->Length() < 3) continue;
            Vec3<double> const& p0 = r.m_inPnts[(*idx)[0]];
            for (int k = 1; k + 1 < idx->Length(); ++k) {
                Vec3<double> const& p1 = r.m_inPnts[(*idx)[k]];
                Vec3<double> const& p2 = r.m_inPnts[(*idx)[k + 1]];
                m.area += (p1 - p0).Cross(p2 - p0).Length() / 2;
                m.volume += (p0.x * p1.y - p0.y * p1.x + p1.x * p2.y - p1.y * p2.x + p2.x * p0.y -
                             p2.y * p0.x) *
                            (p0.z + p1.z + p2.z) / 6;
            }
        }
        benchmark::DoNotOptimize(m);
    }
    state.counters["area"] = m.area;
    state.counters["volume"] = m.volume;
    state.SetItemsProcessed(state.iterations() * r.ElemCount());
}
BENCHMARK(BM_AreaVolumePlainLoop1e6)->Unit(benchmark::kMillisecond);

// The anchor of the command: the host's own faces read through the host interface as the
// command reads them, then the plain loop over their triangles.
void BM_AreaVolumeReadAndLoop1e6(benchmark::State& state) {
    auto sim = BenchMeasureHost(state);
    if (!sim) return;
    BenchTorus(sim->Mesh(), 1000, 1000);
    double area = 0;
    for (auto _ : state) {
        SimEdit edit(sim->Mesh());
        LwElements r;
        r.AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, edit.Op());
        area = 0;
        for (int e = 0; e < r.ElemCount(); ++e) {
            DynamicArray<int> const* idx = r.m_elemPnts[e];
            if (idx == nullptr || idx->Length() < 3) continue;
            Vec3<double> const& p0 = r.m_inPnts[(*idx)[0]];
            for (int k = 1; k + 1 < idx->Length(); ++k)
                area +=
                    (r.m_inPnts[(*idx)[k]] - p0).Cross(r.m_inPnts[(*idx)[k + 1]] - p0).Length() / 2;
        }
        benchmark::DoNotOptimize(area);
    }
    state.counters["area"] = area;
}
BENCHMARK(BM_AreaVolumeReadAndLoop1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The minor page faults of the process so far: each is a fresh page of memory touched (a large
// page counts one), where the time a fresh page costs varies with the machine's state.
long BenchMinorFaults() {
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt;
}

// The process's resident memory in megabytes (0 where the system does not tell): across a step
// that gives nothing back, what grows is the fresh memory it touched, in pages of any size.
double BenchResidentMb() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) return 0;
    unsigned long size = 0, resident = 0;
    int const read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    return read == 2 ? double(resident) * double(sysconf(_SC_PAGESIZE)) / double(1 << 20) : 0;
}

// Counts the faults and the resident growth of the timed steps of a benchmark, per iteration.
struct BenchFreshMemory {
    long faults = 0;
    double mb = 0;
    long faultsAt = 0;
    double mbAt = 0;

    void Begin() {
        faultsAt = BenchMinorFaults();
        mbAt = BenchResidentMb();
    }
    void End() {
        faults += BenchMinorFaults() - faultsAt;
        mb += BenchResidentMb() - mbAt;
    }
    void Report(benchmark::State& state) const {
        double const n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
        state.counters["minor_faults"] = double(faults) / n;
        state.counters["fresh_mb"] = mb / n;
    }
};

// The closed torus of 1e6 quads in a host with the Volume tool active and the torus read, the
// top view set so that a click at c_volume_click lands inside the first quad of the row at the
// top of the tube, where it is (not on the grid).
SimVec3 const c_volume_click{2.9985, 1, 0.0047};

void BenchVolumeTorusMesh(BenchServerHost& h) {
    BenchTorus(h.mesh, 1000, 1000);
    SimView& top = h.views.Get(SimViewKind::Top);
    top.SetCenter({3, 0, 0});
    top.SetPixelSize(1e-5);
    top.SetGridStep(0);
}

// The tool started: its activation's build reads the torus.
void BenchVolumeRead(BenchServerHost& h) {
    h.Activate(&Activate_w_VolumeTool);
    h.Build();
}

void BenchVolumeTorus(BenchServerHost& h) {
    BenchVolumeTorusMesh(h);
    BenchVolumeRead(h);
}

// The mark a click left in the host: their count, their corners, and the corners' positions in
// their order hashed (FNV-1a over the bits), to compare two builds.
struct BenchVolumeMark {
    double marks = 0;
    double corners = 0;
    std::uint64_t hash = 14695981039346656037ull;

    explicit BenchVolumeMark(SimMesh const& mesh) {
        mesh.ForEachPolygon([&](SimPolygon const& p) {
            if (p.info.typeId != VH_TYPE_WDIM) return;
            ++marks;
            corners += double(p.points.size());
            for (HostPointId q : p.points)
                if (SimPoint const* pt = mesh.FindPoint(q))
                    for (double x : pt->info.position) {
                        std::uint64_t bits;
                        std::memcpy(&bits, &x, sizeof bits);
                        hash = (hash ^ bits) * 1099511628211ull;
                    }
        });
    }

    // Sets the counters, or says why the click gave no single mark.
    void Report(benchmark::State& state, BenchServerHost const& h) const {
        if (marks != 1) {
            std::string why = "the click left no single mark";
            for (SimMessage const& m : h.globals.messages) why += ": " + m.text;
            state.SkipWithError(why.c_str());
        }
        state.counters["mark_corners"] = corners;
        state.counters["mark_hash"] = double(hash & 0xffffffffu); // the low 32 bits
        state.SetItemsProcessed(state.iterations() * 1000000);
    }
};

// The Volume tool's click on the same closed torus, in the top view: the face under the click
// found, the object reached from it through shared points, its faces split into triangles, its
// closedness checked and the mark over the triangles written, in the build the host makes after
// the press. The torus is read at the activation's build; one click is made before the timing,
// so that the timed ones are a user's later clicks, as the measure's runs are later runs over
// memory already in use; after each click the mark is undone by a build of nothing, outside
// the timing. The goal is the click within 2 times the measure of the torus. The first click
// after a read is timed apart (BM_VolumeToolFirstClick1e6).
void BM_VolumeToolClick1e6(benchmark::State& state) {
    BenchServerHost h("bench_measure_volume");
    BenchVolumeTorus(h);
    h.Click(SimViewKind::Top, c_volume_click);
    h.Build();
    BenchVolumeMark mark(h.mesh);
    for (auto _ : state) {
        h.Click(SimViewKind::Top, c_volume_click);
        state.PauseTiming();
        mark = BenchVolumeMark(h.mesh);
        h.Build();
        state.ResumeTiming();
    }
    mark.Report(state, h);
}
BENCHMARK(BM_VolumeToolClick1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// Times step(h) on a host of its own each time, made by prepare(h) outside the timing, and
// after(h) outside it too; the fresh memory of the steps counted (BenchFreshMemory). The last
// host is kept for the caller's report.
template <class Prepare, class Step, class After>
std::unique_ptr<BenchServerHost> BenchOnFreshHosts(benchmark::State& state, char const* home,
                                                   Prepare prepare, Step step, After after) {
    std::unique_ptr<BenchServerHost> h;
    BenchFreshMemory fresh;
    for (auto _ : state) {
        state.PauseTiming();
        h.reset();
        h = std::make_unique<BenchServerHost>(home);
        prepare(*h);
        fresh.Begin();
        state.ResumeTiming();
        step(*h);
        state.PauseTiming();
        fresh.End();
        after(*h);
        state.ResumeTiming();
    }
    fresh.Report(state);
    return h;
}

// The first click after the activation's read, on a host of its own each time (made and read
// outside the timing): the tool's and the host's room for a mark of this size is fresh memory.
void BM_VolumeToolFirstClick1e6(benchmark::State& state) {
    BenchVolumeMark mark(SimMesh{});
    std::unique_ptr<BenchServerHost> const h = BenchOnFreshHosts(
        state, "bench_measure_volume_first", BenchVolumeTorus,
        [](BenchServerHost& x) { x.Click(SimViewKind::Top, c_volume_click); },
        [&mark](BenchServerHost& x) { mark = BenchVolumeMark(x.mesh); });
    if (h) mark.Report(state, *h);
}
BENCHMARK(BM_VolumeToolFirstClick1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The anchor of that first click on equal terms: the AreaVolume measure's first run over the
// same torus on a host of its own each time, right after its read (the torus made and read
// outside the timing), its room for a torus of this size fresh memory as the click's is.
void BM_AreaVolumeFirstMeasure1e6(benchmark::State& state) {
    std::unique_ptr<SimEdit> edit;
    std::unique_ptr<LwElements> read;
    MeasureAreaVolume m;
    BenchOnFreshHosts(
        state, "bench_measure_first",
        [&](BenchServerHost& x) {
            read.reset();
            edit.reset();
            BenchTorus(x.mesh, 1000, 1000);
            edit = std::make_unique<SimEdit>(x.mesh);
            read = std::make_unique<LwElements>();
            read->AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, edit->Op());
        },
        [&](BenchServerHost&) {
            m = MeasureFaces(*read);
            benchmark::DoNotOptimize(m);
        },
        [&](BenchServerHost&) {
            // The read is of this host: dropped before the host is.
            read.reset();
            edit.reset();
        });
    state.counters["volume"] = m.volume;
    state.counters["closed"] = m.closed ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_AreaVolumeFirstMeasure1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The read before that first click: the tool started on a host of its own each time (the torus
// made outside the timing), its activation's build reading the torus's faces and making the
// flat copy the tool walks.
void BM_VolumeToolRead1e6(benchmark::State& state) {
    BenchOnFreshHosts(state, "bench_measure_volume_read", BenchVolumeTorusMesh, BenchVolumeRead,
                      [](BenchServerHost&) {});
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_VolumeToolRead1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The host's part of the click: the tool's mark (its corners as the click gives them, taken once
// before the timing) written into a new edit of the same host through the same calls, one
// dimension polygon with its tags; the edit is dropped outside the timing.
void BM_VolumeToolMarkHost1e6(benchmark::State& state) {
    BenchServerHost h("bench_measure_volume_host");
    BenchVolumeTorus(h);
    h.Click(SimViewKind::Top, c_volume_click);
    std::vector<HostPointId> corners;
    h.mesh.ForEachPolygon([&](SimPolygon const& p) {
        if (p.info.typeId == VH_TYPE_WDIM) corners.assign(p.points.begin(), p.points.end());
    });
    h.Build();
    h.tool.reset();
    if (corners.empty()) {
        state.SkipWithError("the click left no mark");
        return;
    }
    for (auto _ : state) {
        auto edit = std::make_unique<SimEdit>(h.mesh);
        edit->BeginBuild();
        HostPolygonId const mark =
            MeasureWriteDim(edit->Op(), corners.data(), int(corners.size()), 5, 0, VH_TAG_WVOL);
        benchmark::DoNotOptimize(mark);
        state.PauseTiming();
        edit.reset();
        state.ResumeTiming();
    }
    state.counters["mark_corners"] = double(corners.size());
    state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_VolumeToolMarkHost1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The module's own parts of the click over the torus as the tool reads it: the flat copy of the
// read that the tool makes once per read, the walk over the object from the clicked quad over
// that copy (its order is the mark's; beside it the polygon set's own walk), and the faces of the
// walk's list split into the mark's triangles with the closed test as the tool makes it over a
// walk (the torus's quads, whose sides the copy found shared, need no seam).
struct BenchWalkTorus {
    BenchReadTorus read;
    std::unique_ptr<GObj> obj;
    PolysFlat flat;
    DynamicArray<int> list;

    explicit BenchWalkTorus(benchmark::State& state) : read(state) {
        if (!read.sim) return;
        obj = std::make_unique<GObj>(read.r);
        obj->AllocObjectTopo(false);
        flat.Build(obj->m_polys);
        flat.Connected(list, 0);
    }
};

void BM_VolumeToolFlatCopy1e6(benchmark::State& state) {
    BenchWalkTorus t(state);
    if (!t.obj) return;
    for (auto _ : state) {
        PolysFlat flat(t.obj->m_polys);
        benchmark::DoNotOptimize(flat.PolCount());
    }
    state.SetItemsProcessed(state.iterations() * t.flat.PolCount());
}
BENCHMARK(BM_VolumeToolFlatCopy1e6)->Unit(benchmark::kMillisecond);

void BM_VolumeToolWalk1e6(benchmark::State& state) {
    BenchWalkTorus t(state);
    if (!t.obj) return;
    for (auto _ : state) {
        DynamicArray<int> list;
        t.flat.Connected(list, 0);
        benchmark::DoNotOptimize(list.Length());
    }
    state.counters["reached"] = t.list.Length();
    state.SetItemsProcessed(state.iterations() * t.list.Length());
}
BENCHMARK(BM_VolumeToolWalk1e6)->Unit(benchmark::kMillisecond);

void BM_PolysConnectedWalk1e6(benchmark::State& state) {
    BenchWalkTorus t(state);
    if (!t.obj) return;
    for (auto _ : state) {
        DynamicArray<int> list;
        t.obj->m_polys.CalculateConnected_slow(list, nullptr, 0);
        benchmark::DoNotOptimize(list.Length());
    }
    state.SetItemsProcessed(state.iterations() * t.list.Length());
}
BENCHMARK(BM_PolysConnectedWalk1e6)->Unit(benchmark::kMillisecond);

void BM_VolumeToolTriangles1e6(benchmark::State& state) {
    BenchWalkTorus t(state);
    if (!t.obj) return;
    std::vector<int> corners;
    bool closed = false;
    for (auto _ : state) {
        closed = AreaTriangles(t.obj->m_polys, t.flat, t.list, corners, true, true);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["closed"] = closed ? 1 : 0;
    state.counters["corners"] = double(corners.size());
    state.SetItemsProcessed(state.iterations() * t.list.Length());
}
BENCHMARK(BM_VolumeToolTriangles1e6)->Unit(benchmark::kMillisecond);

// The faces to fix: the torus with every 16th quad naming a corner twice in a row.
constexpr int c_bench_fix_repeat = 16;

// The anchor of Fix Polygons: a plain pass over the read faces that copies each one's corners,
// dropping a corner that repeats the one before it (and a last corner that repeats the first).
int BenchDropRepeated(LwElements const& r, std::vector<int>& out) {
    int dropped = 0;
    out.clear();
    for (int e = 0; e < r.ElemCount(); ++e) {
        DynamicArray<int> const* idx = r.m_elemPnts[e];
        if (idx == nullptr || idx->Length() == 0) continue;
        std::size_t const first = out.size();
        for (int k = 0; k < idx->Length(); ++k) {
            int const p = (*idx)[k];
            if (out.size() > first && out.back() == p) {
                ++dropped;
                continue;
            }
            out.push_back(p);
        }
        if (out.size() > first + 1 && out.back() == out[first]) {
            out.pop_back();
            ++dropped;
        }
    }
    return dropped;
}

// The repair alone over the read faces, as the command makes it: the polygons taken from the
// faces, then every check and fix. Against it the plain pass over the same faces; the goal is
// the repair within 10 times it.
void BM_FixPolygonsRepair1e6(benchmark::State& state) {
    BenchReadTorus read(state, c_bench_fix_repeat);
    if (!read.sim) return;
    LwElements& r = read.r;
    Polys::st_FIXPOLYS c;
    int fixed = 0;
    for (auto _ : state) {
        GObj obj(r);
        DynamicArray<int> bad, done;
        FixPolygonsRepair(obj, bad, done, c);
        fixed = done.Length();
        benchmark::DoNotOptimize(fixed);
    }
    state.counters["fixed"] = fixed;
    state.counters["redundant"] = c.nRedundantPnt;
    state.SetItemsProcessed(state.iterations() * r.ElemCount());
}
BENCHMARK(BM_FixPolygonsRepair1e6)->Unit(benchmark::kMillisecond);

void BM_FixPolygonsPlainPass1e6(benchmark::State& state) {
    BenchReadTorus read(state, c_bench_fix_repeat);
    if (!read.sim) return;
    LwElements& r = read.r;
    std::vector<int> out;
    int dropped = 0;
    for (auto _ : state) {
        dropped = BenchDropRepeated(r, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["dropped"] = dropped;
    state.SetItemsProcessed(state.iterations() * r.ElemCount());
}
BENCHMARK(BM_FixPolygonsPlainPass1e6)->Unit(benchmark::kMillisecond);

// The Fix Polygons command through the host on a fresh side x side torus each time, its
// problem faces every repeat-th one: the read, the repair and the fixed faces written back.
void BenchFixPolygonsCommand(benchmark::State& state, int side, int repeat) {
    SimScript const run = SimReadScript("activate FixPolygons\n");
    for (auto _ : state) {
        state.PauseTiming();
        auto sim = BenchMeasureHost(state);
        if (!sim) break;
        BenchTorus(sim->Mesh(), side, side, BenchTorusKind::Closed, repeat);
        state.ResumeTiming();
        if (!sim->Run(run)) {
            state.SkipWithError(sim->Error().c_str());
            break;
        }
        state.PauseTiming();
        sim.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}

// The whole command through the host, on a fresh torus each time: the read, the repair and the
// fixed faces written back. Against it the host's read and the plain pass.
void BM_FixPolygonsCommand1e6(benchmark::State& state) {
    BenchFixPolygonsCommand(state, 1000, c_bench_fix_repeat);
}
BENCHMARK(BM_FixPolygonsCommand1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// The command on a grid of side x side quads that each name a corner twice (about 1e5 and 1e6
// faces): every face is rewritten, and every point it removes is one the rewritten faces use
// again, so the build's end checks every written corner against the removed points.
void BM_FixPolygonsCommandEveryFace(benchmark::State& state) {
    BenchFixPolygonsCommand(state, int(state.range(0)), 1);
}
BENCHMARK(BM_FixPolygonsCommandEveryFace)
    ->ArgName("side")
    ->Arg(316)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_FixPolygonsReadAndPass1e6(benchmark::State& state) {
    auto sim = BenchMeasureHost(state);
    if (!sim) return;
    BenchTorus(sim->Mesh(), 1000, 1000, BenchTorusKind::Closed, c_bench_fix_repeat);
    std::vector<int> out;
    for (auto _ : state) {
        SimEdit edit(sim->Mesh());
        LwElements r;
        r.AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, edit.Op());
        benchmark::DoNotOptimize(BenchDropRepeated(r, out));
    }
}
BENCHMARK(BM_FixPolygonsReadAndPass1e6)->Unit(benchmark::kMillisecond)->Iterations(3);

// n / 2 open lines of length 0.5 at random in a square of side 100: n free ends.
void BenchLines(Curs& curs, int ends) {
    std::mt19937 gen(42);
    std::uniform_real_distribution<double> at(0, 100), turn(0, 2 * std::numbers::pi);
    for (int k = 0; k < ends / 2; ++k) {
        Vec3<double> const a(at(gen), 0, at(gen));
        double const t = turn(gen);
        curs.AddLine(a, a + Vec3<double>(0.5 * std::cos(t), 0, 0.5 * std::sin(t)), -1, ends / 2);
    }
}

void BM_ConnectCurveEnds(benchmark::State& state) {
    int const ends = int(state.range(0));
    long long added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto curs = std::make_unique<Curs>();
        BenchLines(*curs, ends);
        DynamicArray<int> lines;
        state.ResumeTiming();
        curs->ConnectCurs(lines, -1, 1.0 / 630000.0);
        state.PauseTiming();
        added = lines.Length();
        curs.reset();
        state.ResumeTiming();
    }
    state.counters["lines_added"] = double(added);
    state.SetComplexityN(ends);
}
BENCHMARK(BM_ConnectCurveEnds)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The free-end search alone, the first step of the connection.
void BM_FreeCurveEnds(benchmark::State& state) {
    int const ends = int(state.range(0));
    Curs curs;
    BenchLines(curs, ends);
    for (auto _ : state) {
        Container<PairObj<BRay<double>, CurPick<double>>> free;
        curs.CalculateUnconnectedEnds(free, 1.0 / 630000.0);
        benchmark::DoNotOptimize(free.Length());
    }
    state.SetComplexityN(ends);
}
BENCHMARK(BM_FreeCurveEnds)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        // Each ratio by CPU time: the run, its anchor, what they are, and the goal (0 none).
        struct Ratio {
            char const* run;
            char const* anchor;
            char const* what;
            double goal;
        };
        static Ratio const ratios[] = {
            {"BM_AreaVolumeMeasure1e6/kind:0", "BM_AreaVolumePlainLoop1e6",
             "AreaVolume measure / plain loop over the triangles", 3},
            {"BM_AreaVolumeCommand1e6/iterations:3", "BM_AreaVolumeReadAndLoop1e6/iterations:3",
             "AreaVolume command / host read and plain loop", 0},
            {"BM_VolumeToolClick1e6/iterations:3", "BM_AreaVolumeMeasure1e6/kind:0",
             "Volume tool click / AreaVolume measure", 2},
            {"BM_VolumeToolFirstClick1e6/iterations:3", "BM_AreaVolumeMeasure1e6/kind:0",
             "Volume tool first click after a read / AreaVolume measure", 0},
            {"BM_VolumeToolFirstClick1e6/iterations:3", "BM_AreaVolumeFirstMeasure1e6/iterations:3",
             "Volume tool first click after a read / AreaVolume first measure after a read", 0},
            {"BM_VolumeToolRead1e6/iterations:3", "BM_AreaVolumeMeasure1e6/kind:0",
             "Volume tool read before the first click / AreaVolume measure", 0},
            {"BM_VolumeToolMarkHost1e6/iterations:3", "BM_AreaVolumeMeasure1e6/kind:0",
             "the host storing the Volume tool's mark / AreaVolume measure", 0},
            {"BM_FixPolygonsRepair1e6", "BM_FixPolygonsPlainPass1e6",
             "Fix Polygons repair / plain pass dropping repeated corners", 10},
            {"BM_FixPolygonsCommand1e6/iterations:3", "BM_FixPolygonsReadAndPass1e6/iterations:3",
             "Fix Polygons command / host read and plain pass", 0},
        };
        for (Ratio const& r : ratios) {
            double const x = times.CpuRatio(r.run, r.anchor);
            if (!(x > 0)) continue;
            if (r.goal > 0)
                std::printf("%s, 1e6 quads: %.2f (goal <= %g)\n", r.what, x, r.goal);
            else
                std::printf("%s, 1e6 quads: %.2f\n", r.what, x);
        }
        // What of the click is not the host's storing of the mark, against the same measure.
        BenchTime const* click = times.Find("BM_VolumeToolClick1e6/iterations:3");
        BenchTime const* host = times.Find("BM_VolumeToolMarkHost1e6/iterations:3");
        BenchTime const* measure = times.Find("BM_AreaVolumeMeasure1e6/kind:0");
        if (click && host && measure && measure->cpu > 0)
            std::printf("Volume tool click less the host storing its mark / AreaVolume measure, "
                        "1e6 quads: %.2f\n",
                        (click->cpu - host->cpu) / measure->cpu);
    });
}
