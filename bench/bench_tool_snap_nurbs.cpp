// A NURBS snap event (SnapNurbs) over models of 1e4, 1e5 and 1e6 triangles, on the calling
// thread alone and with the parallel-for routine's own choice (one worker per hardware thread
// once the pass is large enough):
//   Pile:  every triangle lies under the cursor, so both passes see every element and every
//          element gives a face candidate (the per-element snap dominates);
//   Field: the triangles tile a square, the cursor touches four of them (the bounding
//          pre-test dominates).
// Before timing, each model is searched once both ways and the candidate lists compared.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "base/TrEval.h"
#include "geom/elem/Event.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Triangle.h"
#include "mesh/polys/BEvent.h"
#include "scene/SnapNurbs.h"

namespace {

// The geometric side of the event: a top view of the plane z = 0, viewport = world (x, y).
class BenchSnapNurbsGeomEvent : public Event<double> {
public:
    Vec2<double> m_vpt;
    BRay<double> m_ray;
    BBox2D<double> m_box;
    DynamicArray<Vec2<double>> m_lasso;

    void CalcPntVpt(Vec2<double>& out, Vec3<double> const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    BaseViewport<double> const* VptC() const override { return nullptr; }
    Vec3<double> CamPnt() const override { return m_ray.origin; }
    e_PAxis PAxis() const override { return static_cast<e_PAxis>(5); }
    double PixSize() const override { return 0.01; }
    Vec2<double> const& EventVpt() const override { return m_vpt; }
    BBox2D<double> const& EventBoxVpt() const override { return m_box; }
    DynamicArray<Vec2<double>> const& EventLassoVpt() const override { return m_lasso; }
    BRay<double> const& EventRay() const override { return m_ray; }
    int MouseSelectMode() const override { return 0; }
};

class BenchSnapNurbsEvent : public BEvent {
public:
    BenchSnapNurbsGeomEvent m_geom;

    explicit BenchSnapNurbsEvent(Vec2<double> at) {
        m_geom.m_vpt = at;
        m_geom.m_ray = BRay<double>(Vec3<double>(at.x, at.y, 10), Vec3<double>(0, 0, -1));
    }
    e_PAxis PAxis() const override { return m_geom.PAxis(); }
    BaseViewport<double> const* VptC() const override { return nullptr; }
    Vec2<double> const& EventVpt() const override { return m_geom.m_vpt; }
    BRay<double> const& EventRay() const override { return m_geom.m_ray; }
    void CalcPerspPntVpt(Vec2<double>& out, Vec3<double> const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcIsoPntVpt(Vec2<double>& out, Vec3<double> const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcOrthoPntVpt(Vec2<double>& out, Vec3<double> const& p, e_PAxis) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcPntVpt(Vec2<double>& out, Vec3<double> const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    bool IsIntersectBox2D(BBox2D<double> const&, double) const override { return false; }
    bool IsIntersectInPersp(BBubble<double> const&, BBox<double> const*, double) const override {
        return false;
    }
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask, WrapPick*, Vec3<double> const&,
                    Vec3<double> const&) override {
        return false;
    }
    Event<double> const* GeomEventC() const override { return &m_geom; }
};

// One model at a time (the largest holds a million triangles): rebuilt when the size or the
// layout changes.
struct BenchSnapNurbsModel {
    int n = 0;
    bool pile = false;
    std::unique_ptr<Nurbs<double>> model;

    static Nurbs<double> const& Get(int n, bool pile) {
        static BenchSnapNurbsModel cur;
        if (cur.model == nullptr || cur.n != n || cur.pile != pile) {
            cur.model.reset();
            cur.model = Build(n, pile);
            cur.n = n;
            cur.pile = pile;
        }
        return *cur.model;
    }

    static std::unique_ptr<Nurbs<double>> Build(int n, bool pile) {
        auto m = std::make_unique<Nurbs<double>>();
        int const side = static_cast<int>(std::ceil(std::sqrt(double(n))));
        m->m_points.ReAllocMem(pile ? 3 : 3 * n);
        m->m_elems.ReAllocMem(n);
        int a = -1, b = -1, c = -1;
        for (int j = 0; j < n; ++j) {
            double const x = pile ? 0.0 : double(j % side);
            double const y = pile ? 0.0 : double(j / side);
            if (!pile || j == 0) {
                a = m->m_points.AddPoint(Vec3<double>(x, y, 0), 3 * n);
                b = m->m_points.AddPoint(Vec3<double>(x + 1, y, 0), 3 * n);
                c = m->m_points.AddPoint(Vec3<double>(x, y + 1, 0), 3 * n);
            }
            auto* t = new Triangle<double>(m->m_points, nullptr, Vec3<int>(a, b, c));
            t->m_elem_i = j;
            t->RefreshBox();
            m->m_elems.m_items[m->m_elems.m_count++] = t;
        }
        return m;
    }
};

// Where the cursor goes: inside the pile's triangle, or on the field's centre corner.
Vec2<double> BenchSnapNurbsAt(int n, bool pile) {
    if (pile) return Vec2<double>(0.25, 0.25);
    int const side = static_cast<int>(std::ceil(std::sqrt(double(n))));
    double const mid = double(side / 2);
    return Vec2<double>(mid + 0.001, mid + 0.001);
}

bool BenchSnapNurbsSame(SnapNurbs<double> const& a, SnapNurbs<double> const& b) {
    if (a.m_cands.Length() != b.m_cands.Length()) return false;
    for (int j = 0; j < a.m_cands.Length(); ++j)
        if (a.m_cands[j]->GPick()->ItemI() != b.m_cands[j]->GPick()->ItemI() ||
            !(a.m_cands[j]->m_pnt == b.m_cands[j]->m_pnt))
            return false;
    return true;
}

void BM_SnapNurbs(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    bool const pile = state.range(1) != 0;
    int const workers = state.range(2) == 1 ? 1 : -1;
    Nurbs<double> const& m = BenchSnapNurbsModel::Get(n, pile);
    BenchSnapNurbsEvent ev(BenchSnapNurbsAt(n, pile));
    // Compared once per model, not at every calibration run of the benchmark library.
    static int checkedN = 0;
    static bool checkedPile = false;
    if (workers == 1 && (checkedN != n || checkedPile != pile)) {
        checkedN = n;
        checkedPile = pile;
        SnapNurbs<double> const one(m, ev, f_SnapPolygon, false, 8, 1);
        SnapNurbs<double> const all(m, ev, f_SnapPolygon, false, 8, -1);
        std::printf("%s %d: %d candidates with 1 thread, %d with all threads: %s\n",
                    pile ? "pile" : "field", n, one.m_cands.Length(), all.m_cands.Length(),
                    BenchSnapNurbsSame(one, all) ? "equal" : "DIFFERENT");
    }
    int cands = 0;
    int ran = 0;
    for (auto _ : state) {
        SnapNurbs<double> const s(m, ev, f_SnapPolygon, false, 8, workers);
        cands = s.m_cands.Length();
        ran = g_tr_cnt;
        benchmark::DoNotOptimize(s.m_cands.m_items);
    }
    state.SetItemsProcessed(state.iterations() * int64_t{n});
    state.counters["workers"] = ran;
    state.counters["cands"] = cands;
}

} // namespace

// Arguments: element count, layout (1 pile, 0 field), threads (1, or 0 for the routine's
// choice).
BENCHMARK(BM_SnapNurbs)
    ->ArgsProduct({{10000, 100000, 1000000}, {1, 0}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
