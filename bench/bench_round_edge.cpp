// The round-edge computation on a box array: 167 separate cubes (1 002 flat faces, 2 004 edges,
// 1 336 corners), every edge rounded with a fillet of a fifth of the cube size; and, for
// comparison, a single cube. Then the whole round-edge operation as the Round Edge tool runs it
// (the selection with one value per edge, the computation, the output carried into the
// operation's model): the 12 edges of one cube and the 1 008 edges of 84 cubes.

#include "BenchWaveCurve.h"

#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/FlatSurface.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/RoundEdgNurbs.h"
#include "ntools/edit/RoundEdgRun.h"
#include "options/OptionSetCells.h"
#include "options/REdgOpt.h"
#include "options/RoundOptCell.h"

#include <benchmark/benchmark.h>

#include <set>
#include <utility>

namespace {

// A model of `cubes` unit-10 cubes in a row along x, 5 apart; each face a flat surface over one
// closed polyline, anticlockwise seen from outside (orientation 0 in the face's own frame).
void BoxArray(Nurbs<double>& model, int cubes) {
    for (int c = 0; c < cubes; ++c) {
        double const x = 15.0 * c;
        int const base = model.m_points.Length();
        double const s = 10.0;
        Vec3<double> const p[8] = {{x, 0, 0}, {x + s, 0, 0}, {x + s, s, 0}, {x, s, 0},
                                   {x, 0, s}, {x + s, 0, s}, {x + s, s, s}, {x, s, s}};
        for (Vec3<double> const& q : p) model.m_points.AddPoint(q, 8 * cubes);
        int const faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                 {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
        for (auto const& f : faces) {
            DynamicArray<int> ids;
            for (int i : f) ids.Add(base + i, 4);
            auto* curve = new NurbsCurve<double>(model.m_points, ids, true);
            auto* face = new FlatSurface<double>(model.m_points, nullptr, curve, e_CwAcw(0));
            face->m_elem_i = model.m_elems.Length();
            model.m_elems.m_items = MoveItemToCont(model.m_elems.m_items, model.m_elems.m_count,
                                                   model.m_elems.m_capacity,
                                                   static_cast<Element<double>*>(face), 6 * cubes);
        }
    }
    model.AllocPntTopo();
}

// Every element edge once, by its two stored points.
void AllEdges(DynamicArray<EdgTopo>& out, Nurbs<double> const& model) {
    std::set<std::pair<int, int>> seen;
    for (int f = 0; f < model.m_elems.Length(); ++f) {
        Element<double> const& e = *model.m_elems[f];
        for (int k = 0; k < e.EdgCount(0); ++k) {
            EdgTopo const t{f, 0, k};
            DynamicArray<int> pts;
            e.CalcEdgPnt(pts, t);
            int a = pts[0], b = pts[pts.Length() - 1];
            if (b < a) std::swap(a, b);
            if (seen.insert({a, b}).second) out.Add(t, 64);
        }
    }
}

void BM_RoundEdgeBoxArray(benchmark::State& state) {
    int const cubes = static_cast<int>(state.range(0));
    Nurbs<double> model;
    BoxArray(model, cubes);
    RoundEdgRun<double> op;
    op.Model = &model;
    AllEdges(op.SelEdg, model);
    op.Opt.m_mode = RoundOpt::c_mode_fillet;
    op.Opt.m_val = 2.0;
    int out = 0;
    for (auto _ : state) {
        bool const ok = op.AllocRound();
        benchmark::DoNotOptimize(ok);
        out = op.Out.Length();
    }
    state.counters["faces"] = static_cast<double>(model.m_elems.Length());
    state.counters["edges"] = static_cast<double>(op.SelEdg.Length());
    state.counters["out"] = static_cast<double>(out);
    state.counters["edgePatches"] = static_cast<double>(op.Last.edgePatches);
    state.counters["cornPatches"] = static_cast<double>(op.Last.cornPatches);
}

void BM_RoundEdgNurbsBoxArray(benchmark::State& state) {
    Cell::AllocCellTable();
    RegisterKernelCells();
    RegisterOptionSetCells();
    RegisterEditNurbsCells();
    {
        int const cubes = static_cast<int>(state.range(0));
        Nurbs<double> model;
        BoxArray(model, cubes);
        DynamicArray<EdgTopo> edges;
        AllEdges(edges, model);
        DynamicArray<SurfEtp> sel;
        for (int k = 0; k < edges.Length(); ++k) {
            SurfEtp s;
            static_cast<EdgTopo&>(s) = edges[k];
            s.m_orient = e_CwAcw::c_undecided;
            sel.Add(s, edges.Length());
        }
        EtpParamSel<double> params;
        params.AllocEtp(model, sel, 2.0);
        REdgOpt opt;
        OptSetSetInt(*opt.RoundM(), RoundOptCell::e_Mode, RoundOpt::c_mode_fillet);
        int const out = BenchEditOp<RoundEdgNurbs<double>>(state, params, model, opt);
        state.counters["edges"] = static_cast<double>(edges.Length());
        state.counters["out"] = static_cast<double>(out);
    }
    Cell::FreeCellTable();
}

} // namespace

BENCHMARK(BM_RoundEdgeBoxArray)->Arg(1)->Arg(167)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RoundEdgNurbsBoxArray)->Arg(1)->Arg(84)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
