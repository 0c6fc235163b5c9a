// The NURBS creation tools' build, the work of one frame while the user drags: each tool's
// construction turned into its element and combined by the boolean "Add" with an object of
// many curves (a grid of host-linked circles; the new element crosses a few of them), and with
// the boolean off. Goal: within one 16 ms frame.

#include "CreateToolKit.h"
#include "cell/EnumICell.h"
#include "options/RectObjOpt.h"

#include <benchmark/benchmark.h>

namespace {

char s_host_token = 0;

// An object of n by n circles of radius 0.4 on a unit grid about the origin.
Nurbs<double>* CircleGrid(int n) {
    auto* m = new Nurbs<double>();
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            CSys<double> const at(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1),
                                  V3(c - n / 2.0, r - n / 2.0, 0));
            int const i = m->AddCircle(ec_TCirMode(), 0.4, 0, 0, true, &at, nullptr);
            m->m_elems[i]->m_elem_i = i;
            m->m_elems[i]->m_host_pol = reinterpret_cast<st_GCorePolygon*>(&s_host_token);
            m->m_elems[i]->RefreshBox();
        }
    m->AllocPntTopo();
    return m;
}

struct ToolCase {
    unsigned long long key;
    V3 clicks[3];
    int count;
};

ToolCase const c_cases[] = {
    {LineNTool::c_skey, {V3(0.1, 0.1, 0), V3(2.3, 1.7, 0), V3()}, 2},
    {ArcNTool::c_skey, {V3(0.1, 0.1, 0), V3(2.3, 0.1, 0), V3(1.2, 0.9, 0)}, 3},
    {CircleNTool::c_skey, {V3(0.1, 0.1, 0), V3(1.3, 0.1, 0), V3()}, 2},
    {RectNTool::c_skey, {V3(0.1, 0.1, 0), V3(2.3, 1.7, 0), V3()}, 2},
    {PointNTool::c_skey, {V3(0.3, 0.2, 0), V3(), V3()}, 1},
};

void BM_CreateToolBuild(benchmark::State& state) {
    ToolCase const& tc = c_cases[state.range(0)];
    int const grid = static_cast<int>(state.range(1));
    CKitDriver d;
    d.Up();
    d.SetOpt(Opt::e_BoolMode, static_cast<int>(state.range(2)));
    d.SetSetOpt(Opt::e_Rect, RectObjOpt::e_Mode, 1);
    d.m_scene->AddC(CircleGrid(grid), true);
    d.Make(tc.key);
    for (int k = 0; k < tc.count; ++k) d.Click(tc.clicks[k]);
    for (auto _ : state) d.m_tool->Build();
    state.SetLabel(d.m_tool->ChoiceName());
    d.Down();
}
BENCHMARK(BM_CreateToolBuild)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {10, 40}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
