// The bounding-box pre-test of NURBS snapping over 1e6 element boxes, on the calling thread
// alone and on one worker per hardware thread, in an axis view (boxes) and in perspective
// (bounding spheres). The hits of both runs are compared once before timing.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include "base/TrEval.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Triangle.h"
#include "mesh/polys/BEvent.h"
#include "scene/WrapSnapBuff.h"

namespace {

constexpr int c_bench_boxes = 1000000;

// An event looking down -z at (x, y).
class BenchSnapEvent : public BEvent {
public:
    Vec2<double> m_vpt;
    BRay<double> m_ray;
    e_PAxis m_axis = static_cast<e_PAxis>(2);

    e_PAxis PAxis() const override { return m_axis; }
    BaseViewport<double> const* VptC() const override { return nullptr; }
    Vec2<double> const& EventVpt() const override { return m_vpt; }
    BRay<double> const& EventRay() const override { return m_ray; }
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
    bool IsIntersectInPersp(BBubble<double> const& b, BBox<double> const*,
                            double r) const override {
        double const dx = b.centre.x - m_vpt.x;
        double const dy = b.centre.y - m_vpt.y;
        return dx * dx + dy * dy <= (b.radius + r) * (b.radius + r);
    }
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask, WrapPick*, Vec3<double> const&,
                    Vec3<double> const&) override {
        return false;
    }
};

// 1e6 triangles over one three-point store, their boxes laid along x on a 1000 by 1000 grid
// of unit cells, each box half a cell wide; bubbles set for both kinds of view.
struct BenchSnapModel {
    Nurbs<double> model;
    BenchSnapModel() {
        int const a = model.m_points.AddPoint(Vec3<double>(0, 0, 0), 3);
        int const b = model.m_points.AddPoint(Vec3<double>(1, 0, 0), 3);
        int const c = model.m_points.AddPoint(Vec3<double>(0, 1, 0), 3);
        model.m_elems.ReAllocMem(c_bench_boxes);
        for (int j = 0; j < c_bench_boxes; ++j) {
            auto* t = new Triangle<double>(model.m_points, nullptr, Vec3<int>(a, b, c));
            double const x = j % 1000;
            double const y = j / 1000;
            t->m_box.Set2Pnt(Vec3<double>(x, y, 0), Vec3<double>(x + 0.5, y + 0.5, 0.1));
            t->m_bubble.SetBox(t->m_box, static_cast<e_PAxis>(6));
            model.m_elems.m_items[model.m_elems.m_count++] = t;
        }
    }
    static BenchSnapModel& Get() {
        static BenchSnapModel m;
        return m;
    }
};

std::vector<int> BenchSnapHits(int workers, e_PAxis axis) {
    BenchSnapEvent ev;
    ev.m_axis = axis;
    ev.m_vpt = Vec2<double>(500.3, 500.3);
    BBSnapNurbs<double> task(BenchSnapModel::Get().model.m_elems, ev, 0.5);
    task.Run(workers);
    std::vector<int> v(task.m_result.m_buffer, task.m_result.m_buffer + task.m_result.Length());
    std::sort(v.begin(), v.end());
    return v;
}

void BM_WrapSnapPreTest(benchmark::State& state) {
    int const workers = static_cast<int>(state.range(0));
    auto const axis = static_cast<e_PAxis>(state.range(1));
    BenchSnapModel& m = BenchSnapModel::Get();
    static bool checked = false;
    if (!checked) {
        checked = true;
        for (int a : {2, 6}) {
            std::vector<int> const one = BenchSnapHits(1, static_cast<e_PAxis>(a));
            std::vector<int> const all = BenchSnapHits(-1, static_cast<e_PAxis>(a));
            std::printf("axis %d: %zu hits with 1 thread, %zu with all threads: %s\n", a,
                        one.size(), all.size(), one == all ? "equal" : "DIFFERENT");
        }
    }
    BenchSnapEvent ev;
    ev.m_axis = axis;
    ev.m_vpt = Vec2<double>(500.3, 500.3);
    int hits = 0;
    for (auto _ : state) {
        BBSnapNurbs<double> task(m.model.m_elems, ev, 0.5);
        // -1: the routine's own choice, one worker per hardware thread at this size.
        task.Run(workers == 0 ? -1 : workers);
        hits = task.m_result.Length();
        benchmark::DoNotOptimize(task.m_result.m_buffer);
    }
    state.SetItemsProcessed(state.iterations() * c_bench_boxes);
    state.counters["workers"] = g_tr_cnt;
    state.counters["hits"] = hits;
}

} // namespace

// Arguments: worker count (1, or 0 for all hardware threads), view axis (2 axis view, 6
// perspective).
BENCHMARK(BM_WrapSnapPreTest)
    ->Args({1, 2})
    ->Args({0, 2})
    ->Args({1, 6})
    ->Args({0, 6})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
