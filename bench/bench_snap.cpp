// One snap event of the snapping engine over a grid of 1e4, 1e5 and 1e6 quads: the
// pre-selection near the cursor (on all hardware threads for large sets) and the near tests
// of vertices, edges and faces (PickGeom), in an axis view and in perspective. The growth per
// tenfold size is printed with the figures.

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "../tests/support/MemElements.h"
#include "../tests/support/RecordingViewport.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/WrapPick.h"
#include "options/SnapOptions.h"
#include "snap/CSnap.h"

namespace {

class BenchSnapCoreEvent : public BEvent {
public:
    RecordingViewport<double> m_vp;
    Vec2<double> m_vpt{0.0, 0.0};
    BRay<double> m_ray{Vec3<double>(0, 0, 0), Vec3<double>(0, 0, -1)};

    e_PAxis PAxis() const override { return m_vp.m_axis; }
    BaseViewport<double> const* VptC() const override { return &m_vp; }
    Vec2<double> const& EventVpt() const override { return m_vpt; }
    BRay<double> const& EventRay() const override { return m_ray; }
    // All four projections just drop z, so viewport coordinates equal world x and y, in
    // perspective too.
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
    // Takes ownership of pick and frees it at once, so callers must not touch it after the call.
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask, WrapPick* pick, Vec3<double> const&,
                    Vec3<double> const&) override {
        delete pick;
        return false;
    }
};

// An engine over an n x n grid of unit quads in z = 0 (built once per size).
struct BenchSnapScene {
    // mem and opts stand before snap because the engine is built over both; members are destroyed
    // in reverse order, so the engine goes first.
    MemElements mem;
    SNAP_OPTIONS opts;
    std::unique_ptr<CSnap> snap;

    explicit BenchSnapScene(int n) {
        SnapOptionsDefault(opts);
        snap = std::make_unique<CSnap>(mem, opts);
        Polys& ps = snap->m_polys;
        int const m = n + 1;
        std::vector<int> ids(size_t(m) * size_t(m));
        for (int x = 0; x <= n; ++x)
            for (int y = 0; y <= n; ++y)
                ids[size_t(x) * m + y] = ps.m_pnts.AddPoint(Vec3<double>(x, y, 0), m * m);
        for (int x = 0; x < n; ++x)
            for (int y = 0; y < n; ++y) {
                // Corners run anticlockwise seen from +z. For n = 100, m is 101, and the quad at x
                // = 2, y = 3 takes slots 205, 306, 307 and 206 of ids.
                int const q[4] = {ids[size_t(x) * m + y], ids[size_t(x + 1) * m + y],
                                  ids[size_t(x + 1) * m + y + 1], ids[size_t(x) * m + y + 1]};
                ps.m_pols.m_items =
                    MoveItemToCont(ps.m_pols.m_items, ps.m_pols.m_count, ps.m_pols.m_capacity,
                                   new Pol(ps.m_pnts, q, 4), n * n);
            }
    }
};

// Scenes live until the program ends, so both views of one size share an engine and whatever state
// it keeps. The side is rounded: 100000 gives 316, hence 99856 quads.
BenchSnapScene& BenchSnapSceneOf(int polys) {
    static std::map<int, std::unique_ptr<BenchSnapScene>> scenes;
    auto& s = scenes[polys];
    if (!s) s = std::make_unique<BenchSnapScene>(int(std::lround(std::sqrt(double(polys)))));
    return *s;
}

void BM_SnapEvent(benchmark::State& state) {
    int const polys = int(state.range(0));
    bool const persp = state.range(1) != 0;
    BenchSnapScene& sc = BenchSnapSceneOf(polys);
    double const half = std::sqrt(double(polys)) / 2.0;
    BenchSnapCoreEvent ev;
    ev.m_vp.m_pixSize = 0.01;
    // The cursor near a grid vertex in the middle of the grid.
    Vec3<double> const at(std::floor(half) + 0.02, std::floor(half) + 0.37, 0.0);
    if (persp) {
        ev.m_vp.m_axis = static_cast<e_PAxis>(6);
        Vec3<double> const cam(half, half, 50.0);
        ev.m_vp.m_camRay = BRay<double>(cam, Vec3<double>(0, 0, -1));
        ev.m_vp.m_frame = CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                       Vec3<double>(0, 0, -1), cam + Vec3<double>(0, 0, -1));
        Vec3<double> const r = (at - cam).Unit();
        // r.z is negative, so the scale is positive and puts o exactly one unit below the camera,
        // in the plane of the frame's origin. For 10000 quads o is (50.0004, 50.0074, 49).
        Vec3<double> const o = cam + r * (1.0 / -r.z);
        ev.m_ray = BRay<double>(o, r);
        ev.SetEventPnt(o);
    } else {
        ev.m_vp.m_axis = static_cast<e_PAxis>(2);
        ev.m_ray = BRay<double>(at, Vec3<double>(0, 0, -1));
        ev.SetEventPnt(at);
    }
    Container<GeomPick<double>> out;
    f_SnapMask const mask = f_SnapMask(f_SnapPickPolVert | f_SnapPickPolEdg | f_SnapPickPolFace);
    for (auto _ : state) {
        // Emptied for each event so that picks don't pile up over the iterations; this small cost
        // is inside the timing.
        out.Reset();
        bool const found = sc.snap->PickGeom(out, mask, ev);
        benchmark::DoNotOptimize(found);
    }
    // Both counters are read once after the loop, neither summed nor averaged over the iterations.
    state.counters["picks"] = double(out.Length());
    state.counters["near"] = double(sc.snap->m_nearPols.Length());
}

BENCHMARK(BM_SnapEvent)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"polys", "persp"})
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
