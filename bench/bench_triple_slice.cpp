// The triangulation and quad-slicing operations on whole models: 100 000 polygons with holes
// (a concave 12-corner outline with a square hole and a triangular one whose tip lies on an
// outline edge) cut into triangles, and 10 000 vertical gable faces with a window sliced on the
// corner grid. Compare the first with the kernel's ear clipping alone (bench_earclip).

#include "geom/elem/Nurbs.h"
#include "geom/elem/PolygonIsland.h"
#include "ntools/edit/SliceQuadNurbs.h"
#include "ntools/edit/TripleNurbs.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace {

using Loop2 = std::vector<std::pair<double, double>>;

void AddElem(Nurbs<double>& m, Element<double>* e) {
    int const i = m.m_elems.Length();
    e->m_elem_i = i;
    m.m_elems.ReAllocNull(i + 1);
    m.m_elems[i] = e;
}

// A polygon whose loops are drawn at (x, y) + q in the XY plane (wall) or in the XY plane of
// a vertical wall at z = y0 (up being +Y).
void AddPolygon(Nurbs<double>& m, std::vector<Loop2> const& loops, double x, double y, double z,
                int grow) {
    Points<double>& st = m.m_points;
    Container<Container<PRef<double>>> refs;
    ObjectArray<PntPos<double>> outline;
    for (size_t l = 0; l < loops.size(); ++l) {
        auto* c = new Container<PRef<double>>();
        for (auto const& q : loops[l]) {
            Vec3<double> const p(x + q.first, y + q.second, z);
            int const id = st.AddPoint(p, grow);
            auto* r = new PntPos<double>();
            r->AllocCpPnt(p, id);
            c->m_items = MoveItemToCont(c->m_items, c->m_count, c->m_capacity,
                                        static_cast<PRef<double>*>(r), 16);
            if (l == 0) outline.AddEmptyM(16).AllocCpPnt(p, id);
        }
        refs.m_items = MoveItemToCont(refs.m_items, refs.m_count, refs.m_capacity, c, 4);
    }
    e_CwAcw const orient = PolygonIsland<double>(st, outline).Orient();
    AddElem(m, new PolygonIsland<double>(st, nullptr, refs, orient));
}

// n holed polygons side by side.
void HoledFaces(Nurbs<double>& m, int n) {
    std::vector<Loop2> const face = {
        {{0, 0},
         {10, 0},
         {10, 6},
         {8, 6},
         {8, 3},
         {6, 3},
         {6, 6},
         {4, 6},
         {4, 8},
         {2, 8},
         {2, 6},
         {0, 6}},
        {{1, 1}, {1, 2}, {2, 2}, {2, 1}},
        {{6.5, 1}, {7, 3}, {7.5, 1}}, // its tip on the notch's bottom edge
    };
    m.m_points.ReAllocMem(n * 20);
    for (int i = 0; i < n; ++i) AddPolygon(m, face, 12.0 * (i % 300), 10.0 * (i / 300), 0, n * 20);
}

// n vertical gables with a window, in rows along X.
void GableWalls(Nurbs<double>& m, int n) {
    std::vector<Loop2> const wall = {
        {{0, 0}, {6, 0}, {6, 4}, {3, 6}, {0, 4}},
        {{2, 1}, {2, 3}, {4, 3}, {4, 1}},
    };
    m.m_points.ReAllocMem(n * 9);
    for (int i = 0; i < n; ++i) AddPolygon(m, wall, 7.0 * (i % 100), 0, 3.0 * (i / 100), n * 9);
}

// One run of operation Op over a model of n faces made by fill; `what` names the output count.
template <class Op>
void RunOp(benchmark::State& state, void (*fill)(Nurbs<double>&, int), char const* what) {
    int const n = static_cast<int>(state.range(0));
    Nurbs<double> m;
    fill(m, n);
    m.AllocPntTopo();
    long long made = 0;
    for (auto _ : state) {
        Op op;
        op.Processing(m);
        op.Alloc();
        made = op.m_elems.Length();
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
    state.counters["faces/s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
    state.counters[what] = static_cast<double>(made);
}

void BM_TriangulateHoledFaces(benchmark::State& state) {
    RunOp<TripleNurbs<double>>(state, &HoledFaces, "triangles");
}

void BM_SliceGableWalls(benchmark::State& state) {
    RunOp<SliceQuadNurbs<double>>(state, &GableWalls, "pieces");
}

} // namespace

BENCHMARK(BM_TriangulateHoledFaces)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SliceGableWalls)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
