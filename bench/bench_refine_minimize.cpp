// Refining and minimizing a cubic curve of n spans (n = 100, 1 000, 10 000) and a bicubic
// NURBS surface of n x 10 spans, row by row, and freezing a 100 x 100-span surface at 8
// divisions. The goal: time growing linearly in the spans (exponent at most 1.2 from 100 to
// 10 000 spans). Minimizing works on the refined model, so it removes what refining added.

#include "BenchRatio.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/FreezeNurbs.h"
#include "ntools/edit/OptimizeNurbs.h"
#include "ntools/edit/RefineNurbs.h"
#include "options/FreezeOpt.h"
#include "options/OptimizeOpt.h"
#include "options/OptionSetCells.h"
#include "options/RefineOpt.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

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
        m.m_elems[i]->AllocIso(1);
        m.m_elems[i]->QuantizeIso();
    }
}

void ClampedKnots(BKnot<double>& k, int n, int p) {
    k.ReAlloc(n + p + 1);
    for (int i = 0; i < n + p + 1; ++i) k[i] = std::min(std::max(i - p, 0), n - p);
    k.m_p = static_cast<e_p>(p);
}

// One cubic segment of n spans, waving in the plane.
void WaveCurve(Nurbs<double>& m, int spans) {
    ObjectArray<PntPw<double>> cps;
    for (int i = 0; i < spans + 3; ++i) {
        Vec3<double> const p(i, std::sin(i * 0.9) * 2, 0);
        cps.AddEmptyM(spans + 3).AllocCpPnt(p, m.m_points.AddPoint(p, spans + 3));
    }
    BKnot<double> k;
    ClampedKnots(k, spans + 3, 3);
    AddElem(m, new NurbsCurve<double>(m.m_points,
                                      new BSplineSegment<double>(cps, k, -1, e_SegIdTag), false));
}

// A bicubic surface of su x sv spans, waving in both directions.
void WaveSurface(Nurbs<double>& m, int su, int sv) {
    auto* s = new NurbsSurface<double>(m.m_points, nullptr);
    auto& g = s->m_cp_grid;
    int const nu = su + 3, nv = sv + 3;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
    for (int u = 0; u < nu; ++u)
        for (int v = 0; v < nv; ++v) {
            Vec3<double> const p(u, v, std::sin(u * 0.9) + std::cos(v * 0.7));
            g[u][v].AllocCpPnt(p, m.m_points.AddPoint(p, nu * nv));
        }
    ClampedKnots(s->m_knot_u, nu, 3);
    ClampedKnots(s->m_knot_v, nv, 3);
    s->RefreshClosed();
    s->AllocEdg();
    s->RefreshBox();
    AddElem(m, s);
}

struct Opts {
    RefineOpt refine{ec_RefMode(1), 0.2617993877991494, 0.5};
    OptimizeOpt optimize;
    FreezeOpt freeze;
    Opts() {
        OptSetSetInt(freeze, FreezeOpt::e_Mode, 0);
        OptSetSetInt(freeze, FreezeOpt::e_Div, 8);
    }
};

template <class Make>
void RefineRun(benchmark::State& state, Make make) {
    Opts o;
    Nurbs<double> m;
    make(m, static_cast<int>(state.range(0)));
    Prepare(m);
    for (auto _ : state) {
        RefineNurbs<double> op(m, o.refine, 1e-5);
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
}

template <class Make>
void MinimizeRun(benchmark::State& state, Make make) {
    Opts o;
    Nurbs<double> m;
    make(m, static_cast<int>(state.range(0)));
    Prepare(m);
    RefineNurbs<double> refined(m, o.refine, 1e-5);
    Prepare(refined);
    for (auto _ : state) {
        OptimizeNurbs<double> op(refined, o.optimize, 1e-5);
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
}

void BM_RefineCurve(benchmark::State& state) {
    RefineRun(state, &WaveCurve);
}
void BM_MinimizeCurve(benchmark::State& state) {
    MinimizeRun(state, &WaveCurve);
}
void BM_RefineSurface(benchmark::State& state) {
    RefineRun(state, [](Nurbs<double>& m, int n) { WaveSurface(m, n, 10); });
}
void BM_MinimizeSurface(benchmark::State& state) {
    MinimizeRun(state, [](Nurbs<double>& m, int n) { WaveSurface(m, n, 10); });
}
void BM_RefineSurface100x100(benchmark::State& state) {
    RefineRun(state, [](Nurbs<double>& m, int) { WaveSurface(m, 100, 100); });
}
void BM_MinimizeSurface100x100(benchmark::State& state) {
    MinimizeRun(state, [](Nurbs<double>& m, int) { WaveSurface(m, 100, 100); });
}
void BM_FreezeSurface100x100(benchmark::State& state) {
    Opts o;
    Nurbs<double> m;
    WaveSurface(m, 100, 100);
    Prepare(m);
    for (auto _ : state) {
        FreezeNurbs<double> op;
        op.m_tolerance = 1e-5;
        op.Processing(m);
        op.Processing(o.freeze);
        op.Alloc();
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
}

BENCHMARK(BM_RefineCurve)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimizeCurve)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefineSurface)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimizeSurface)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefineSurface100x100)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimizeSurface100x100)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FreezeSurface100x100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    Cell::AllocCellTable();
    RegisterKernelCells();
    RegisterOptionSetCells();
    RegisterEditNurbsCells();
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        for (char const* name :
             {"BM_RefineCurve", "BM_MinimizeCurve", "BM_RefineSurface", "BM_MinimizeSurface"}) {
            std::string const n = name;
            double const r = times.RealRatio(n + "/10000", n + "/100");
            if (r > 0)
                std::printf("%s growth exponent over 1e2..1e4 spans: %.2f (goal <= 1.2)\n", name,
                            std::log10(r) / 2.0);
        }
    });
}
