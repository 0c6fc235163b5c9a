// The smart-mesh drivers as the legacy Offset and Fillet tools run them on a build: the smart
// mesh over the picked edges (AllocFromEdges) and the driver into an empty output set.
// - the 12 edges of a cube rounded (fillet and chamfer);
// - one edge of a band of 100 NURBS quads offset: the offset line crosses the whole band, so
//   every patch is divided and welded to its neighbours;
// - one edge of a band of 100 flat quads offset (the smart mesh stays local).
// Building the source set and its topology is not timed.

#include "../tests/support/MemElements.h"
#include "base/ContainerAlgo.h"
#include "base/DynamicGrid.h"
#include "cell/EnumICell.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"
#include "mesh/smesh/SMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

using V3 = Vec3<double>;

struct Model {
    MemElements elems;
    Polys polys{elems};

    void Add(Surf* s, int step) {
        polys.m_surfs.m_items = MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                               polys.m_surfs.m_capacity, s, step);
    }
    void Face(std::vector<int> const& loop, int step) {
        DynamicArray<int> a;
        for (int i : loop) a.Add(i, 8);
        auto* f = new FSurf(polys.m_pnts);
        f->AllocPolygon(a);
        f->RefreshBoxRecur();
        Add(f, step);
    }
    // A bilinear patch over four stored points given as U rows of V.
    void Patch(int a0, int a1, int b0, int b1, int step) {
        DynamicGrid<int> ids;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     2, 2);
        ids[0][0] = a0;
        ids[0][1] = a1;
        ids[1][0] = b0;
        ids[1][1] = b1;
        auto* s = new NSurf(polys.m_pnts);
        s->Nurbs().AllocGrid(ids, nullptr);
        s->Nurbs().RefreshBox();
        s->ReAllocEdgSeg();
        Add(s, step);
    }
    void Topo() {
        polys.m_surfTopo.AllocPntSurfI();
        polys.m_surfTopo.AllocEdges();
    }
    // The pick of the edge of surface surf (loop 0) between stored points a and b.
    ESurPick<double> Pick(int surf, int a, int b) const {
        Surf const& s = *polys.m_surfs[surf];
        for (int e = 0; e < s.EdgCount(0); ++e) {
            BaseSegment<double> const* g = s[0][e];
            if (g == nullptr) continue;
            int const p = g->Pnt(0);
            int const q = g->Pnt(g->Count() - 1);
            if ((p == a && q == b) || (p == b && q == a))
                return ESurPick<double>(surf, 0, e, -1, 0.5);
        }
        return ESurPick<double>(surf, 0, -1, -1, 0.5);
    }
};

// A cube of side 10; faces anticlockwise seen from outside; point (x, y, z) is x + 2y + 4z.
std::unique_ptr<Model> Cube(std::vector<ESurPick<double>>& edges) {
    auto m = std::make_unique<Model>();
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                m->polys.m_pnts.AddPoint(V3(10.0 * x, 10.0 * y, 10.0 * z), 8);
    int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto const& f : faces) m->Face({f[0], f[1], f[2], f[3]}, 6);
    m->Topo();
    // Every edge once, through the first face that holds it.
    std::vector<std::pair<int, int>> seen;
    for (int s = 0; s < 6; ++s)
        for (int e = 0; e < 4; ++e) {
            int a = faces[s][e];
            int b = faces[s][(e + 1) % 4];
            if (b < a) std::swap(a, b);
            bool dup = false;
            for (auto const& p : seen) dup = dup || (p.first == a && p.second == b);
            if (dup) continue;
            seen.emplace_back(a, b);
            edges.push_back(m->Pick(s, a, b));
        }
    return m;
}

// A band of n unit quads along x, NURBS patches or flat faces; point (x, y) is y * (n + 1) + x.
// The picked edge is the bottom edge of the middle quad.
std::unique_ptr<Model> QuadBand(int n, bool nurbs, std::vector<ESurPick<double>>& edges) {
    auto m = std::make_unique<Model>();
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= n; ++x) m->polys.m_pnts.AddPoint(V3(x, y, 0), 2 * (n + 1));
    auto P = [n](int x, int y) { return y * (n + 1) + x; };
    for (int k = 0; k < n; ++k) {
        if (nurbs)
            m->Patch(P(k, 0), P(k, 1), P(k + 1, 0), P(k + 1, 1), n);
        else
            m->Face({P(k, 0), P(k + 1, 0), P(k + 1, 1), P(k, 1)}, n);
    }
    m->Topo();
    edges.push_back(m->Pick(n / 2, P(n / 2, 0), P(n / 2 + 1, 0)));
    return m;
}

// The smart mesh over the picks, each with value v.
void Alloc(SMesh& mesh, Model& m, std::vector<ESurPick<double>> const& edges, double v) {
    mesh.polys = &m.polys;
    Container<HndParam> params;
    for (auto const& p : edges)
        params.m_items = MoveItemToCont(params.m_items, params.m_count, params.m_capacity,
                                        new HndParam(p.Clone(), v), 16);
    DynamicArray<int> replaced;
    mesh.AllocFromEdges(replaced, params);
}

// Times building the smart mesh over the picked edges (all with handle value v) and running one
// driver into a new output set; making and freeing the models stays outside the timing.
template <class Make, class Drive>
void TimeDriver(benchmark::State& state, Make make, double v, Drive drive) {
    long long surfs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<ESurPick<double>> edges;
        auto m = make(edges);
        auto out = std::make_unique<Polys>(m->elems);
        state.ResumeTiming();
        {
            SMesh mesh;
            Alloc(mesh, *m, edges, v);
            drive(mesh, *out);
            surfs = out->m_surfs.Length();
            benchmark::DoNotOptimize(surfs);
        }
        state.PauseTiming();
        out.reset();
        m.reset();
        state.ResumeTiming();
    }
    state.counters["out_surfs"] = static_cast<double>(surfs);
}

void BM_SMeshOffsetBand(benchmark::State& state) {
    bool const nurbs = state.range(0) != 0;
    int const n = 100;
    TimeDriver(
        state, [&](std::vector<ESurPick<double>>& edges) { return QuadBand(n, nurbs, edges); },
        0.25, [](SMesh& mesh, Polys& out) { mesh.Offset(out, 0, 1e-4, 1e-6); });
    state.SetLabel(nurbs ? "100 NURBS quads" : "100 flat quads");
}
BENCHMARK(BM_SMeshOffsetBand)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_SMeshRoundCube(benchmark::State& state) {
    int const mode = static_cast<int>(state.range(0));
    TimeDriver(
        state, [](std::vector<ESurPick<double>>& edges) { return Cube(edges); }, 1.5,
        [mode](SMesh& mesh, Polys& out) {
            Container<NurbsSegment<double>> rails;
            ec_RoundMode const rm(mode);
            mesh.Round(out, rm, rails, 1e-6);
        });
    state.SetLabel(mode == 0   ? "12 edges, fillet"
                   : mode == 1 ? "12 edges, chamfer"
                               : "12 edges, blend");
}
BENCHMARK(BM_SMeshRoundCube)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
