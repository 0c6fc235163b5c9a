#pragma once

// The curve the curve-offset benchmarks run on: one open curve of n line segments, a gentle
// wave 10 long in the ground plane, with every segment as a picked edge; the cell registry
// their operations need; and the loop that times an edit operation as its tool runs it.

#include <benchmark/benchmark.h>

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "ntools/edit/EditNurbs.h"
#include "options/OptionSetCells.h"

#include <cmath>

struct BenchWaveCurve {
    Nurbs<double> model;
    DynamicArray<SurfEtp> edges;

    explicit BenchWaveCurve(int n) {
        DynamicArray<int> idx;
        for (int k = 0; k <= n; ++k) {
            double const x = 10.0 * k / n;
            idx.Add(model.m_points.AddPoint(Vec3<double>(x, 0, 0.3 * std::sin(3.0 * x)), n + 1),
                    n + 1);
        }
        auto* c = new NurbsCurve<double>(model.m_points, idx, false);
        c->m_elem_i = 0;
        c->RefreshBox();
        model.m_elems.ReAllocNull(1);
        model.m_elems[0] = c;
        model.AllocPntTopo();
        for (int k = 0; k < n; ++k) {
            SurfEtp s;
            s.m_elem = 0;
            s.m_ih = 0;
            s.m_edg = k;
            s.m_orient = e_CwAcw::c_undecided;
            edges.Add(s, n);
        }
    }
};

struct BenchEditRegistry {
    BenchEditRegistry() {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
    }
    ~BenchEditRegistry() { Cell::FreeCellTable(); }
    BenchEditRegistry(BenchEditRegistry const&) = delete;
    BenchEditRegistry& operator=(BenchEditRegistry const&) = delete;
};

// Times the edit operation Op as its tool runs it, once per iteration: made fresh, given the
// tolerance, the selection, the model and the options, then built. Returns the element count
// of the last build.
template <class Op, class Sel, class Options>
int BenchEditOp(benchmark::State& state, Sel& sel, Nurbs<double>& model, Options& opt) {
    int elems = 0;
    for (auto _ : state) {
        Op op;
        op.m_tolerance = static_cast<double>(1e-5f);
        op.Processing(sel);
        op.Processing(model);
        op.Processing(opt);
        op.Alloc();
        elems = op.m_elems.Length();
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
    return elems;
}
