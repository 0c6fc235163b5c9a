// Select-all on an edit tool: every segment of a NURBS model of n one-segment curves becomes a
// segment zone, and a second select-all (everything already selected) clears them again. One
// iteration is the pair, so the tool ends each iteration as it began. The figure is the pick
// export of the whole model, the distribution of the picks into zones (which asks the zones
// whether they hold each pick) and the zones' creation and removal.
//
// Surface zones: a drag of the pick-surface tool (grouping on) over a row of n four-sided
// surfaces, each touching the one before, so that every pick joins the one growing zone. The
// figure is the join of each pick to the zones (the connection test against the zone's picks).
//
// A whole drag: the same row picked one surface per mouse event, as a drag delivers them, each
// pick going through the tool's distribution (is it held already, which zone takes it). The
// figure is the drag of n picks into the one zone; it grows with n when each pick costs what
// its own surface costs.

#include "../tests/mesh/polys/NSurfKit.h"
#include "../tests/objbase/CurveMemElements.h"
#include "cell/RegisterAllCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/SurPick.h"
#include "options/SnapOptions.h"
#include "snap/CSnap.h"
#include "tool/EditTool.h"
#include "tool/SegTool.h"
#include "tool/Zone.h"

#include <benchmark/benchmark.h>

#include <cstring>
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

// The cell classes the edit tools create, registered once for every benchmark of the program.
void BenchZonesRegister() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterEditToolCells();
}

void BM_SelectAllZones(benchmark::State& state) {
    BenchZonesRegister();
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

// A snapping engine whose surface set is a row of n unit squares along x with their topology.
struct BenchSurfRow {
    CurveMemElements mem;
    SNAP_OPTIONS opts;
    std::unique_ptr<CSnap> snap;

    explicit BenchSurfRow(int n) {
        std::memset(&opts, 0, sizeof(opts));
        SnapOptionsDefault(opts);
        mem.AddCurve({{0, -5, 0}, {1, -5, 0}}, false);
        mem.Load();
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
        Polys& ps = snap->m_polys;
        DynamicGrid<int> const pts = nsk::AddGridPoints(ps.m_pnts, n + 1, 2);
        for (int x = 0; x < n; ++x) {
            DynamicGrid<int> const ids =
                nsk::Ids({{pts[x][0], pts[x][1]}, {pts[x + 1][0], pts[x + 1][1]}});
            ZoneContAdd(ps.m_surfs, static_cast<Surf*>(nsk::MakeNSurf(ps.m_pnts, ids)));
        }
        ps.m_surfTopo.Reset();
        ps.m_surfTopo.AllocPntSurfI();
        ps.m_surfTopo.AllocEdges();
    }
};

// Whether the tool holds one zone, of all n surfaces of the row.
bool BenchOneZoneOfAll(PickSurfTool const& tool, int n) {
    return tool.ZoneListCount() > 0 && tool.ZonesC(0).Length() == 1 &&
           static_cast<SurfZone const*>(tool.ZonesC(0)[0])->PickCount() == n;
}

void BM_SurfZoneJoin(benchmark::State& state) {
    BenchZonesRegister();
    int const n = static_cast<int>(state.range(0));
    BenchSurfRow row(n);
    for (auto _ : state) {
        PickSurfTool tool(*row.snap);
        *tool.TagM(PickSurfTool::c_tag_pick_mode).IntDirt() = 0;
        e_Bool flag = -1;
        for (int i = 0; i < n; ++i)
            tool.AddPickToZones(0, ESurPick<double>(i, -1, -1, -1, 0.0), flag, 1);
        if (!BenchOneZoneOfAll(tool, n))
            state.SkipWithError("the row did not make one zone of every surface");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SurfZoneJoin)->Arg(256)->Arg(1024)->Arg(4096)->Unit(benchmark::kMillisecond);

void BM_SurfZoneDrag(benchmark::State& state) {
    BenchZonesRegister();
    int const n = static_cast<int>(state.range(0));
    BenchSurfRow row(n);
    ObjectArray<Interval> ranges;
    ranges.Alloc(1);
    ranges.m_buffer[0] = Interval{0, 1};
    for (auto _ : state) {
        PickSurfTool tool(*row.snap);
        *tool.TagM(PickSurfTool::c_tag_pick_mode).IntDirt() = 0;
        tool.SetPickMode(EditTool::e_PickUndecided);
        for (int i = 0; i < n; ++i) {
            Container<GeomPick<double>> picks;
            ZoneContAdd<GeomPick<double>>(picks, new ESurPick<double>(i, -1, -1, -1, 0.0));
            tool.ProcessingPicksToZones(picks, ranges, 0, true);
        }
        if (!BenchOneZoneOfAll(tool, n))
            state.SkipWithError("the drag did not make one zone of every surface");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SurfZoneDrag)->Arg(1024)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
