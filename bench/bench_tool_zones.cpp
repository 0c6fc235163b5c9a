// Select-all on an edit tool: every segment of a NURBS model of n one-segment curves becomes a
// segment zone, and a second select-all (everything already selected) clears them again. One
// iteration is the pair, so the tool ends each iteration as it began. The figure is the pick
// export of the whole model, the distribution of the picks into zones (which asks the zones
// whether they hold each pick) and the zones' creation and removal.

#include "cell/RegisterAllCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "tool/EditTool.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// One segment zone per picked curve segment.
class BenchZonesTool : public EditTool {
public:
    explicit BenchZonesTool(Nurbs<double>& m) : EditTool(m) {}
    f_SnapMask PickMask() const override { return f_SnapMask(f_PickCurSeg); }
    int AddPickToZones(int obj, GeomPick<double> const& p, e_Bool&, int) override {
        if (!p.IsEdgI()) return -1;
        return AddZone(obj, new SegZone(*this, obj, p));
    }
};

// n curves from (k, 0, 0) to (k + 0.5, 1, 0).
std::unique_ptr<Nurbs<double>> BenchZonesModel(int n) {
    auto m = std::make_unique<Nurbs<double>>();
    for (int k = 0; k < n; ++k) {
        DynamicArray<int> idx;
        idx.Add(m->m_points.AddPoint(Vec3<double>(k, 0, 0), n), 2);
        idx.Add(m->m_points.AddPoint(Vec3<double>(k + 0.5, 1, 0), n), 2);
        auto* c = new NurbsCurve<double>(m->m_points, idx, false);
        c->m_elem_i = m->m_elems.Length();
        c->RefreshBox();
        m->m_elems.m_items = MoveItemToCont<Element<double>>(m->m_elems.m_items, m->m_elems.m_count,
                                                             m->m_elems.m_capacity, c, n);
    }
    return m;
}

void BM_SelectAllZones(benchmark::State& state) {
    static bool registered = false;
    if (!registered) {
        registered = true;
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterEditToolCells();
    }
    int const n = static_cast<int>(state.range(0));
    std::unique_ptr<Nurbs<double>> m = BenchZonesModel(n);
    BenchZonesTool tool(*m);
    for (auto _ : state) {
        tool.ProcessingAll();
        if (tool.ZonesC(0).Length() != n) state.SkipWithError("select-all missed elements");
        tool.ProcessingAll();
        if (tool.ZonesC(0).Length() != 0) state.SkipWithError("second select-all kept zones");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SelectAllZones)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
