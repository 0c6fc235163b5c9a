// The road operation along one open curve of n line segments (a gentle wave in the ground
// plane, 0.2 wide, every segment picked, seen in the top view): the outline as curves, the
// outline with two lanes and side lanes, and the outline filled as a surface; 100, 1 000 and
// 10 000 segments, with the growth exponent over them. The outline alone is one offset-curve
// operation on both sides (bench_offset_curve), so the figures compare with that one's.

#include "BenchRatio.h"
#include "BenchWaveCurve.h"

#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/RoadNurbs.h"
#include "options/OptSetTags.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"

#include <cmath>
#include <cstdio>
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
    int elems = 0;
    for (auto _ : state) {
        RoadNurbs<double> op;
        op.m_tolerance = static_cast<double>(1e-5f);
        op.Processing(b.sel);
        op.Processing(b.model);
        op.Processing(opt);
        op.Alloc();
        elems = op.m_elems.Length();
        benchmark::DoNotOptimize(op.m_elems.m_items);
    }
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
        for (char const* name : {"BM_Road/outline", "BM_Road/lanes", "BM_Road/surface"}) {
            std::string const n = name;
            double const r = times.RealRatio(n + "/10000", n + "/100");
            if (r > 0)
                std::printf("%s growth exponent over 1e2..1e4 segments: %.2f\n", name,
                            std::log10(r) / 2.0);
        }
    });
}
