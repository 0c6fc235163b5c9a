// The host NURBS model reading a layer of 100 000 NURBS curve polygons, and one of 100 000
// NURBS surface polygons (flat trimmed squares and rational 3 x 3 grids, half each), from the
// stand-in host: the whole read (scans, tag texts, element evaluation and compaction) with the
// elements evaluated on one thread and on every hardware thread.

#include "host/LwNurbs.h"

#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"

#include "SimEdit.h"
#include "SimMesh.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

namespace {

// Both the size of each layer and the count ReadLayer expects back, so a change here alters the
// written model and the check together.
constexpr int c_polygons = 100000;

// The index is taken from the length before the append, so the first element gets 0 and m_elem_i
// matches its place in the container.
void BenchAdd(Nurbs<double>& model, Element<double>* e) {
    Container<Element<double>>& c = model.m_elems;
    e->m_elem_i = c.Length();
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, e, c_polygons);
}

// The returned index is what callers use to look the point up in m_points. The curves alone add 25
// 000 * (4 + 5 + 6 + 7) = 550 000 points, so the 400 000 passed here is not an upper limit.
int BenchPnt(Nurbs<double>& model, double x, double y, double z) {
    return model.m_points.AddPoint(Vec3<double>(x, y, z), 4 * c_polygons);
}

// Cubic curves of 4 to 7 control points; every third one rational.
void MakeCurves(Nurbs<double>& model) {
    Points<double>& st = model.m_points;
    for (int k = 0; k < c_polygons; ++k) {
        int const n = 4 + k % 4;
        ObjectArray<PntPw<double>> cps;
        for (int i = 0; i < n; ++i) {
            // Integer division lays the curves out in rows of 1000: k = 2345 starts at x = 345, y
            // = 2. The largest curve rises only 0.6 in y, so it stays below the next row.
            int const s = BenchPnt(model, k % 1000, k / 1000 + 0.1 * i, 0.01 * i * i);
            PntPw<double>& cp = cps.AddEmptyM(n);
            // The control point takes both the position and the index, so the point has to be in
            // the store first.
            cp.AllocCpPnt(st.m_pnts[s].m_pos, s);
            if (k % 3 == 0 && i == 1) cp.ChangeWeight(1.5);
        }
        BKnot<double> knot;
        knot.AllocDefKnot(e_p3, false, n);
        // This is the same k % 3 test that sets the weight above: only curves with a weighted
        // point become a NurbsSegment. The cast gives both branches of the conditional a common
        // pointer type.
        BaseSegment<double>* seg = k % 3 == 0
                                       ? static_cast<BaseSegment<double>*>(
                                             new NurbsSegment<double>(cps, knot, -1, e_SegIdTag))
                                       : new BSplineSegment<double>(cps, knot, -1, e_SegIdTag);
        BenchAdd(model, new NurbsCurve<double>(st, seg, false));
    }
}

// Flat squares with a square hole, and rational 3 x 3 grids of degree 2.
void MakeSurfaces(Nurbs<double>& model) {
    Points<double>& st = model.m_points;
    for (int k = 0; k < c_polygons; ++k) {
        // Cells are 4 apart and the widest shape is 3, which leaves a gap of 1. For k = 2345 the
        // corner is x = 1380, y = 8.
        double const x = 4.0 * (k % 1000);
        double const y = 4.0 * (k / 1000);
        if (k % 2 == 0) {
            DynamicArray<int> outer;
            DynamicArray<int> hole;
            // The corners run counter-clockwise, in agreement with the c_acw passed to the
            // FlatSurface below.
            for (auto [dx, dy] : {std::pair{0, 0}, {3, 0}, {3, 3}, {0, 3}})
                outer.Add(BenchPnt(model, x + dx, y + dy, 0), 4);
            // The hole runs clockwise, opposite to the outer loop.
            for (auto [dx, dy] : {std::pair{1, 1}, {1, 2}, {2, 2}, {2, 1}})
                hole.Add(BenchPnt(model, x + dx, y + dy, 0), 4);
            auto* f = new FlatSurface<double>(st, nullptr, new NurbsCurve<double>(st, outer, true),
                                              e_CwAcw(e_CwAcw::c_acw));
            f->AddLoop(new NurbsCurve<double>(st, hole, true), 2);
            BenchAdd(model, f);
        } else {
            auto* s = new NurbsSurface<double>(st, nullptr);
            auto& g = s->m_cp_grid;
            // The grid needs its 3 x 3 size before g[u][v] is indexed below.
            AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 3,
                            3);
            for (int u = 0; u < 3; ++u)
                for (int v = 0; v < 3; ++v) {
                    // Only the middle point is lifted to z = 1, and it alone gets weight 2, which
                    // makes the patch both curved and rational.
                    int const i = BenchPnt(model, x + u, y + v, u == 1 && v == 1 ? 1.0 : 0.0);
                    g[u][v].AllocCpPnt(st.m_pnts[i].m_pos, i);
                    if (u == 1 && v == 1) g[u][v].ChangeWeight(2.0);
                }
            // Three control points at degree 2 give a single span in each direction.
            s->m_knot_u.AllocDefKnot(e_p2, false, 3);
            s->m_knot_v.AllocDefKnot(e_p2, false, 3);
            // Closedness and box are refreshed last, once the control points and both knots are
            // filled in.
            s->RefreshClosed();
            s->RefreshBox();
            BenchAdd(model, s);
        }
    }
}

// One mesh per layer kind, written once through the model writer.
SimMesh& Layer(bool surfaces) {
    // The meshes outlive the call, so all runs of one layer kind read the same mesh and only the
    // first pays for building it.
    static std::unique_ptr<SimMesh> s_meshes[2];
    std::unique_ptr<SimMesh>& mesh = s_meshes[surfaces ? 1 : 0];
    if (!mesh) {
        mesh = std::make_unique<SimMesh>();
        Nurbs<double> model;
        if (surfaces)
            MakeSurfaces(model);
        else
            MakeCurves(model);
        SimEdit edit(*mesh);
        // The model is local and gone after this block; what the benchmark reads is the mesh as
        // committed here.
        LwNurbs::Write(edit.Op(), model);
        edit.Commit();
    }
    return *mesh;
}

void ReadLayer(benchmark::State& state, bool surfaces) {
    // Fetching the mesh and opening the edit before the loop keeps both out of the measured time.
    SimMesh& mesh = Layer(surfaces);
    SimEdit edit(mesh);
    // An argument of 0 stands for the hardware thread count; the workers counter below reports the
    // number actually passed.
    int const workers =
        state.range(0) > 0 ? int(state.range(0)) : int(std::thread::hardware_concurrency());
    for (auto _ : state) {
        // The constructor does the reading, so a new model is built, and destroyed, in each
        // iteration.
        LwNurbs model(edit.Op(), nullptr, VH_LAYERS_PRIMARY, false, workers);
        benchmark::DoNotOptimize(model.m_elems.Length());
        if (model.m_elems.Length() != c_polygons) state.SkipWithError("elements missing");
    }
    state.counters["workers"] = workers;
    state.counters["polygons"] = c_polygons;
}

void BM_LwNurbsReadCur2(benchmark::State& state) {
    ReadLayer(state, false);
}
// The fixed five iterations replace the library's own choice of count, so every worker setting
// does the same amount of work.
BENCHMARK(BM_LwNurbsReadCur2)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_LwNurbsReadWsur(benchmark::State& state) {
    ReadLayer(state, true);
}
BENCHMARK(BM_LwNurbsReadWsur)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

BENCHMARK_MAIN();
