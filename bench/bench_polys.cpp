// The polygon set against the in-memory mesh exchange interface of the tests: reading and
// writing 1e5 polygons (a grid of quads), the point incidences and edge neighbours of a
// 1e5-quad grid, and joining 1e4 quads whose corners are duplicated (each quad with points of
// its own, as after an explode) back into one welded grid; and the closed-volume test of a
// double fan (a bipyramid of 1 000 and 4 000 sides: two apexes each used by every triangle on
// its side); and the crack repair of long point lists whose spikes go pass by pass.

#include "../tests/support/MemElements.h"

#include "mesh/polys/Pol.h"
#include "mesh/polys/PolCrack.h"
#include "mesh/polys/Polys.h"
#include "scene/Wrap.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kSide = 317;     // 317 x 317 = 100489 quads
constexpr int kJoinSide = 100; // 100 x 100 = 1e4 quads

// A host mesh of side x side quads over (side + 1)^2 shared vertices.
void FillHostGrid(MemElements& e, int side) {
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) e.AddVertex(Vec3<double>(x, y, 0.01 * ((x * y) % 7)));
    int const row = side + 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int const a = y * row + x;
            e.AddPolygon(MemElements::e_Face, {a, a + 1, a + row + 1, a + row});
        }
}

// A set of side x side quads over shared new points.
void FillGrid(Polys& p, int side) {
    int const row = side + 1;
    for (int y = 0; y <= side; ++y)
        for (int x = 0; x <= side; ++x) p.m_pnts.AddPoint(Vec3<double>(x, y, 0), row * row);
    p.m_pols.ReAllocMem(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int const a = y * row + x;
            int const q[] = {a, a + 1, a + row + 1, a + row};
            p.AddPol(q, 4, side * side);
        }
}

// A set of side x side quads, each over four points of its own.
void FillExploded(Polys& p, int side) {
    p.m_pols.ReAllocMem(side * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            int const a = p.m_pnts.AddPoint(Vec3<double>(x, y, 0), 4 * side * side);
            p.m_pnts.AddPoint(Vec3<double>(x + 1, y, 0), 4 * side * side);
            p.m_pnts.AddPoint(Vec3<double>(x + 1, y + 1, 0), 4 * side * side);
            p.m_pnts.AddPoint(Vec3<double>(x, y + 1, 0), 4 * side * side);
            int const q[] = {a, a + 1, a + 2, a + 3};
            p.AddPol(q, 4, side * side);
        }
}

void BM_ReadPolys(benchmark::State& state) {
    MemElements e;
    FillHostGrid(e, kSide);
    e.Load();
    long long pols = 0;
    for (auto _ : state) {
        Polys p(e, true, false, false);
        pols = p.m_pols.Length();
        benchmark::DoNotOptimize(p.m_pnts.Length());
    }
    state.counters["polygons"] = static_cast<double>(pols);
    state.SetItemsProcessed(state.iterations() * pols);
}

void BM_WritePolys(benchmark::State& state) {
    long long pols = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<MemElements>();
        auto p = std::make_unique<Polys>(*e);
        FillGrid(*p, kSide);
        pols = p->m_pols.Length();
        Wrap wrap;
        state.ResumeTiming();
        e->BuildBegin(wrap);
        e->WritePolys(p->m_pols, p->m_maps, nullptr);
        e->BuildEnd();
        benchmark::DoNotOptimize(e->LivePolygonCount());
        state.PauseTiming();
        p.reset();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["polygons"] = static_cast<double>(pols);
    state.SetItemsProcessed(state.iterations() * pols);
}

// The point incidences of every corner, then for every edge the polygon on its other side.
void BM_GridTopology(benchmark::State& state) {
    MemElements e;
    Polys p(e);
    FillGrid(p, kSide);
    long long inner = 0;
    for (auto _ : state) {
        p.ResetTopo();
        p.m_polTopo.AllocPntPolI();
        inner = 0;
        for (int i = 0; i < p.m_pols.Length(); ++i)
            for (int k = 0; k < 4; ++k)
                if (p.m_polTopo.PolEdgIncidPol(PE{i, k}) != -1) ++inner;
        benchmark::DoNotOptimize(inner);
    }
    state.counters["polygons"] = static_cast<double>(p.m_pols.Length());
    state.counters["inner_edge_uses"] = static_cast<double>(inner);
    state.SetItemsProcessed(state.iterations() * p.m_pols.Length());
}

// Only the point incidences (the part every topology query needs first).
void BM_GridPntIncidences(benchmark::State& state) {
    MemElements e;
    Polys p(e);
    FillGrid(p, kSide);
    for (auto _ : state) {
        p.ResetTopo();
        p.m_polTopo.AllocPntPolI();
        benchmark::DoNotOptimize(p.m_polTopo.m_pntPolI.Length());
    }
    state.SetItemsProcessed(state.iterations() * p.m_pols.Length());
}

// state.range(0): the side of the quad grid (the default run is 100: 1e4 quads; 50 shows how
// the time grows with the count).
void BM_Join(benchmark::State& state) {
    int const side = static_cast<int>(state.range(0));
    long long changed = 0;
    long long pnts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto e = std::make_unique<MemElements>();
        auto p = std::make_unique<Polys>(*e);
        FillExploded(*p, side);
        state.ResumeTiming();
        changed = p->Join(1.5873015873015873e-6);
        state.PauseTiming();
        // The welded points in use (the store keeps the points that fell out of use).
        std::vector<char> used(p->m_pnts.Length(), 0);
        pnts = 0;
        for (int i = 0; i < p->m_pols.Length(); ++i)
            for (int k = 0; p->m_pols[i] != nullptr && k < p->m_pols[i]->Length(); ++k) {
                int const j = p->m_pols[i]->m_polPnt[k];
                if (j >= 0 && j < static_cast<int>(used.size()) && !used[j]) {
                    used[j] = 1;
                    ++pnts;
                }
            }
        p.reset();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["polygons"] = static_cast<double>(side * side);
    state.counters["changed"] = static_cast<double>(changed);
    state.counters["points_in_use"] = static_cast<double>(pnts);
    state.SetItemsProcessed(state.iterations() * side * side);
}

// A closed bipyramid about the z axis: a ring of n points and two apexes, 2n triangles.
void FillBipyramid(Polys& p, int n) {
    for (int i = 0; i < n; ++i) {
        double const t = 6.283185307179586 * i / n;
        p.m_pnts.AddPoint(Vec3<double>(std::cos(t), std::sin(t), 0), n + 2);
    }
    int const top = p.m_pnts.AddPoint(Vec3<double>(0, 0, 1), n + 2);
    int const bottom = p.m_pnts.AddPoint(Vec3<double>(0, 0, -1), n + 2);
    for (int i = 0; i < n; ++i) {
        int const j = (i + 1) % n;
        int const up[] = {i, j, top};
        int const down[] = {j, i, bottom};
        p.AddPol(up, 3, 2 * n);
        p.AddPol(down, 3, 2 * n);
    }
}

// state.range(0): the number of sides.
void BM_FanIsVolume(benchmark::State& state) {
    MemElements e;
    Polys p(e);
    FillBipyramid(p, static_cast<int>(state.range(0)));
    p.m_polTopo.AllocPntPolI();
    bool closed = false;
    for (auto _ : state) {
        closed = p.IsPolVolumeObj();
        benchmark::DoNotOptimize(closed);
    }
    if (!closed) state.SkipWithError("the closed bipyramid was found open");
    state.counters["polygons"] = static_cast<double>(p.m_pols.Length());
}

} // namespace

// Crack repair of one point list of state.range(0) entries winding round three points with
// one step out of phase (each pass of the spike repair moves the defect on by a few entries,
// so the whole chain goes pass by pass), and of a ring with a spike at every corner.
void TimeCrack(benchmark::State& state, bool winding) {
    int const n = static_cast<int>(state.range(0));
    DynamicArray<int> in(n, ReserveMem{});
    if (winding) {
        for (int k = 0; k + 2 < n; ++k) in.Add(k % 3, n);
        in.Add(0, n);
        in.Add(1, n);
    } else {
        for (int k = 0; k + 2 < n; k += 3) {
            in.Add(2 * k, n);
            in.Add(2 * k + 1, n);
            in.Add(2 * k, n);
        }
    }
    int repairs = 0;
    int left = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DynamicArray<int> list(in);
        DynamicArray<int> removed;
        state.ResumeTiming();
        repairs = FixPolygonCrack<int>(&removed, list);
        left = list.Length();
        benchmark::DoNotOptimize(removed.m_buffer);
    }
    state.counters["entries"] = in.Length();
    state.counters["repairs"] = repairs;
    state.counters["left"] = left;
}

void BM_CrackWinding(benchmark::State& state) {
    TimeCrack(state, true);
}
void BM_CrackSpikeRing(benchmark::State& state) {
    TimeCrack(state, false);
}
BENCHMARK(BM_CrackWinding)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrackSpikeRing)->Arg(3000)->Arg(30000)->Arg(300000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReadPolys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePolys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridTopology)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridPntIncidences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Join)->Arg(kJoinSide / 2)->Arg(kJoinSide)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FanIsVolume)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
