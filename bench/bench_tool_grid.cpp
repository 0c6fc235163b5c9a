// Drawing the work-plane grid (step 0.25): the general grid of a perspective view onto a large
// plane, which the 200-step clamp keeps to 202 columns and 202 rows (the point under the view's
// centre lies half a step off a node), and the axis-view grid of a view box with the same node
// count. The viewport's primitives only count, so the figure is the grid walk and the frame
// mapping.

#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"
#include "sys/VirtualGate.h"

#include <benchmark/benchmark.h>

namespace {

class BenchGridViewport : public Viewport {
public:
    long m_lines = 0;
    long m_pnts = 0;
    double m_sum = 0.0;

    void DRAW_LINE(Vec3<double> const& a, Vec3<double> const& b, e_Col) override {
        ++m_lines;
        m_sum += a.x + b.y;
    }
    void DRAW_PNT(Vec3<double> const& p, e_BrushSize, e_Col) override {
        ++m_pnts;
        m_sum += p.x + p.y;
    }
    void DRAW_TEXT(Vec3<double> const&, char const*, e_Col) override {}
    int NurbsDiv() const override { return 8; }
    int WghtDigits() const override { return 2; }
    int KnotDigits() const override { return 2; }
    bool IsBox() const override { return true; }
};

CSys<double> BenchGridTop(Vec3<double> const& origin) {
    return CSys<double>{Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        origin};
}

// An options tree with the grid step 0.25 (exact in binary, so the rounding of the grid range
// is exact too), made once.
void BenchGridOptions() {
    static bool done = false;
    if (done) return;
    done = true;
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterGateCells();
    RegisterOptionSetCells();
    g_opt.m_obj = new Opt();
    SnapOpt* const snap = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
    if (snap != nullptr)
        static_cast<DblCell*>(snap->TagM(SnapOpt::e_GridUnit).GetDirt())->Ini(0.25);
}

// The eye looks down on z = 0 from 10 up; the point under the view's centre is (0.125, 0.125),
// half a step off the nodes.
void BenchPerspective(BenchGridViewport& vp) {
    vp.m_axis = static_cast<e_PAxis>(6);
    vp.m_pixSize = 0.001;
    vp.m_camRay = BRay<double>(Vec3<double>(0.125, 0.125, 10), Vec3<double>(0, 0, -1));
    vp.m_frame = BenchGridTop(Vec3<double>(0.125, 0.125, 9));
    vp.m_box.Set2Pnt(Vec2<double>(-100, -50), Vec2<double>(100, 50));
}

// Draws the grid once per iteration and checks that it had 202 by 202 nodes.
template <class Draw>
void BenchGridRun(benchmark::State& state, BenchGridViewport& vp, Draw const& draw) {
    for (auto _ : state) {
        vp.m_lines = vp.m_pnts = 0;
        draw();
        benchmark::DoNotOptimize(vp.m_sum);
    }
    if (vp.m_pnts + vp.m_lines != 202L * 202L + 1)
        state.SkipWithError("the grid is not 202 by 202 nodes");
    state.counters["nodes"] = double(vp.m_pnts + vp.m_lines - 1);
    state.SetItemsProcessed(state.iterations() * 202 * 202);
}

void BM_UcsGrid202(benchmark::State& state) {
    BenchGridOptions();
    BenchGridViewport vp;
    BenchPerspective(vp);
    Ucs ucs;
    ucs.m_cs = BenchGridTop(Vec3<double>(0, 0, 0));
    BenchGridRun(state, vp, [&] { vp.DRAW_UCS_GRID(ucs, Vec2<int>(3, -7)); });
}
BENCHMARK(BM_UcsGrid202)->Unit(benchmark::kMicrosecond);

void BM_OrthoGrid202(benchmark::State& state) {
    BenchGridOptions();
    BenchGridViewport vp;
    vp.m_axis = e_PAxisPosZ;
    vp.m_pixSize = 0.01;
    vp.m_frame = BenchGridTop(Vec3<double>(0, 0, 0));
    // Columns and rows -100 to 101.
    vp.m_box.Set2Pnt(Vec2<double>(-25.0, -25.0), Vec2<double>(25.25, 25.25));
    Ucs ucs;
    ucs.m_cs = BenchGridTop(Vec3<double>(0, 0, 0));
    BenchGridRun(state, vp, [&] { vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(3, -7)); });
}
BENCHMARK(BM_OrthoGrid202)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
