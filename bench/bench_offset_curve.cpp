// The offset-curve operation on one open curve of n line segments (a gentle wave in the
// ground plane, offset by 0.05 in the top view, every segment picked): 100, 1 000 and 10 000
// segments, with the growth exponent over them (goal at most 1.2), and the offset engine alone
// on the same chain (the loops, the offset and its export), so that the operation's own share
// shows beside the engine's.

#include "BenchRatio.h"
#include "BenchWaveCurve.h"

#include "cell/EnumICell.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/loop/Loops.h"
#include "geom/loop/OLoops.h"
#include "geom/loop/OSegJoint.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/OffsetCurNurbs.h"
#include "options/OCurOpt.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr double c_dist = 0.05;

struct OcBench : BenchWaveCurve {
    EtpParamSel<double> sel;
    OCurOpt opt;

    explicit OcBench(int n) : BenchWaveCurve(n) { sel.AllocEtp(model, edges, c_dist); }
};

void BM_OffsetCurNurbs(benchmark::State& state) {
    BenchEditRegistry reg;
    OcBench b(static_cast<int>(state.range(0)));
    int const curves = BenchEditOp<OffsetCurNurbs<double>>(state, b.sel, b.model, b.opt);
    state.SetLabel(std::to_string(curves) + " curve(s)");
}
BENCHMARK(BM_OffsetCurNurbs)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_OffsetEngineChain(benchmark::State& state) {
    BenchEditRegistry reg;
    OcBench b(static_cast<int>(state.range(0)));
    CSys<double> const cs = OffsetCurNurbs<double>::ViewFrame(1);
    DArIntrDAr<double> dists;
    for (int k = 0; k < b.sel.m_intrs.Length(); ++k)
        dists.m_intervals.Add(Interval{b.sel.m_intrs[k].m_start, b.sel.m_intrs[k].m_count},
                              b.sel.m_intrs.Length());
    dists.m_values = b.sel.m_values;
    ec_OSide side;
    side.IntM() = 0;
    for (auto _ : state) {
        Loops<double> loops(b.model.m_elems);
        loops.AllocBranchBPFlat(&cs, &b.edges);
        loops.AllocLoops(e_LoopsModeOpen);
        loops.AllocIhFlat(&cs);
        OLoops<double> eng;
        eng.AllocFromLoops(loops, dists, side, true, 1e-5, cs);
        eng.DivideInvOSeg(true, 1e-5);
        NewPntCnt cnt;
        eng.ConnectOSeg(cnt, e_OSegExtendMoveLSeg, 1e-5);
        Container<Element<double>> out;
        eng.ExportCursOut(b.model.m_points, out, false, true);
        benchmark::DoNotOptimize(out.m_items);
    }
}
BENCHMARK(BM_OffsetEngineChain)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        auto exponent = [&](char const* name, char const* goal) {
            std::string const n = name;
            double const r = times.RealRatio(n + "/10000", n + "/100");
            if (r > 0)
                std::printf("%s growth exponent over 1e2..1e4 segments: %.2f%s\n", name,
                            std::log10(r) / 2.0, goal);
        };
        exponent("BM_OffsetCurNurbs", " (goal <= 1.2)");
        exponent("BM_OffsetEngineChain", "");
        double const r = times.RealRatio("BM_OffsetCurNurbs/1000", "BM_OffsetEngineChain/1000");
        if (r > 0) std::printf("operation / engine at 1000 segments: %.2f\n", r);
    });
}
