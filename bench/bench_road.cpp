// The road operation along one open curve of n line segments (a gentle wave in the ground
// plane, 0.2 wide, every segment picked, seen in the top view): the outline as curves, the
// outline with two lanes and side lanes, and the outline filled as a surface; 100, 1 000 and
// 10 000 segments, with the growth exponent over them. The outline alone is one offset-curve
// operation on both sides (bench_offset_curve), so the figures compare with that one's.

#include "BenchGrowth.h"
#include "BenchWaveCurve.h"

#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/RoadNurbs.h"
#include "options/OptSetTags.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"

#include <string>

namespace {

// Half the road's width, as the server hands it over.
constexpr double c_half_width = 0.1;

struct RoadBench : BenchWaveCurve {
    RoadEtpParamSel<double> sel;

    explicit RoadBench(int n) : BenchWaveCurve(n) {
        sel.m_sel.AllocEtp(model, edges, c_half_width);
    }
};

enum RoadKind : int { e_Outline = 0, e_Lanes = 1, e_Surface = 2 };

void BM_Road(benchmark::State& state, int kind) {
    BenchEditRegistry reg;
    RoadBench b(static_cast<int>(state.range(0)));
    RoadOpt opt;
    OptSetSetInt(opt, RoadOpt::e_GeomType, kind == e_Surface ? 2 : 1);
    if (kind == e_Lanes) {
        OptSetSetInt(opt, RoadOpt::e_LanesBool, 1);
        OptSetSetInt(opt, RoadOpt::e_SLanesBool, 1);
        Container<RoadLane>& lanes = opt.LanesM()->ValM();
        for (int k = 0; k < lanes.Length(); ++k) {
            lanes[k]->m_count = 2;
            lanes[k]->m_side = 0.02;
        }
    }
    int const elems = BenchEditOp<RoadNurbs<double>>(state, b.sel, b.model, opt);
    state.SetLabel(std::to_string(elems) + " element(s)");
}
BENCHMARK_CAPTURE(BM_Road, outline, e_Outline)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Road, lanes, e_Lanes)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Road, surface, e_Surface)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        for (char const* name : {"BM_Road/outline", "BM_Road/lanes", "BM_Road/surface"})
            BenchPrintGrowth(times, name, {100, 1000, 10000}, "", "");
    });
}
