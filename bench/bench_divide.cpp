// Division of 1 000 edges into 10 pieces each, by count, on the whole model: 1 000 curved
// (cubic) curve edges in 100 curves of 10 segments, a 20 x 25 grid of quads (1 045 distinct
// edges, the inner ones shared by two quads and divided once for both), and a 22 x 22 grid of
// bilinear patches (1 012 distinct edges, whose sides are welded into common points).

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/surface/BezierSurface.h"
#include "ntools/edit/DivEdgNurbs.h"
#include "options/DivEdgOpt.h"
#include "options/OptionSetCells.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void AddElem(Nurbs<double>& m, Element<double>* e) {
    int const i = m.m_elems.Length();
    e->m_elem_i = i;
    m.m_elems.ReAllocNull(i + 1);
    m.m_elems[i] = e;
}

void Prepare(Nurbs<double>& m) {
    m.AllocPntTopo();
    for (int i = 0; i < m.m_elems.Length(); ++i) {
        m.m_elems[i]->QuantizeIso();
        m.m_elems[i]->AllocLength();
    }
}

// 100 curves of 10 cubic segments, joined at shared points.
void CubicCurves(Nurbs<double>& m) {
    for (int c = 0; c < 100; ++c) {
        Container<BaseSegment<double>> segs;
        int prev = m.m_points.AddPoint(Vec3<double>(0, 2.0 * c, 0), 4096);
        for (int s = 0; s < 10; ++s) {
            ObjectArray<PntPw<double>> cps;
            int ids[4] = {prev, 0, 0, 0};
            for (int k = 1; k < 4; ++k) {
                double const x = s + k / 3.0;
                ids[k] =
                    m.m_points.AddPoint(Vec3<double>(x, 2.0 * c + 0.4 * std::sin(x + c), 0), 4096);
            }
            for (int id : ids) cps.AddEmptyM(4).AllocCpPnt(m.m_points.m_pnts[id].m_pos, id);
            BKnot<double> k;
            k.ReAlloc(8);
            for (int i = 0; i < 8; ++i) k[i] = i < 4 ? 0.0 : 1.0;
            k.m_p = static_cast<e_p>(3);
            segs.m_items = MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity,
                                          static_cast<BaseSegment<double>*>(
                                              new BSplineSegment<double>(cps, k, -1, e_SegIdTag)),
                                          10);
            prev = ids[3];
        }
        AddElem(m, new NurbsCurve<double>(m.m_points, segs, false));
    }
    Prepare(m);
}

// A grid of nu x nv quads over shared points.
void QuadGrid(Nurbs<double>& m, int nu, int nv) {
    for (int v = 0; v <= nv; ++v)
        for (int u = 0; u <= nu; ++u) m.m_points.AddPoint(Vec3<double>(u, v, 0), 4096);
    auto at = [&](int u, int v) { return v * (nu + 1) + u; };
    for (int v = 0; v < nv; ++v)
        for (int u = 0; u < nu; ++u) {
            auto* q =
                new Quad<double>(m.m_points, nullptr,
                                 Vec4<int>(at(u, v), at(u + 1, v), at(u + 1, v + 1), at(u, v + 1)));
            q->RefreshBox();
            AddElem(m, q);
        }
    Prepare(m);
}

// A grid of n x n bilinear patches over shared points, gently curved in z.
void PatchGrid(Nurbs<double>& m, int n) {
    for (int v = 0; v <= n; ++v)
        for (int u = 0; u <= n; ++u)
            m.m_points.AddPoint(Vec3<double>(u, v, 0.1 * std::sin(0.3 * u + 0.2 * v)), 4096);
    auto at = [&](int u, int v) { return v * (n + 1) + u; };
    for (int v = 0; v < n; ++v)
        for (int u = 0; u < n; ++u) {
            auto* s = new BezierSurface<double>(m.m_points, nullptr);
            auto& g = s->m_cp_grid;
            AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2,
                            2);
            for (int a = 0; a < 2; ++a)
                for (int b = 0; b < 2; ++b) {
                    int const id = at(u + a, v + b);
                    g[a][b].AllocCpPnt(m.m_points.m_pnts[id].m_pos, id);
                }
            for (BKnot<double>* k : {&s->m_knot_u, &s->m_knot_v}) {
                k->ReAlloc(4);
                for (int i = 0; i < 4; ++i) (*k)[i] = i < 2 ? 0.0 : 1.0;
                k->m_p = static_cast<e_p>(1);
            }
            s->RefreshClosed();
            s->AllocEdg();
            s->RefreshBox();
            AddElem(m, s);
        }
    Prepare(m);
}

struct DivBench {
    DivBench() {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
        OptSetSetInt(opt, DivEdgOpt::e_Mode, 0);
        OptSetSetInt(opt, DivEdgOpt::e_Count, 10);
    }
    ~DivBench() { Cell::FreeCellTable(); }
    DivEdgOpt opt;
};

// Divides the whole model built by make into 10 pieces an edge, once per iteration.
void DivideRun(benchmark::State& state, void (*make)(Nurbs<double>&), char const* label) {
    DivBench b;
    Nurbs<double> m;
    make(m);
    for (auto _ : state) {
        DivEdgNurbs<double> op(m, b.opt, 1e-5);
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
    state.SetLabel(label);
}

void BM_DivideCurveEdges(benchmark::State& state) {
    DivideRun(state, &CubicCurves, "1000 cubic edges into 10");
}

void BM_DivideQuadEdges(benchmark::State& state) {
    DivideRun(
        state, [](Nurbs<double>& m) { QuadGrid(m, 20, 25); }, "500 quads, 1045 edges into 10");
}

void BM_DividePatchEdges(benchmark::State& state) {
    DivideRun(
        state, [](Nurbs<double>& m) { PatchGrid(m, 22); }, "484 patches, 1012 edges into 10");
}

} // namespace

BENCHMARK(BM_DivideCurveEdges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DivideQuadEdges)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DividePatchEdges)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
