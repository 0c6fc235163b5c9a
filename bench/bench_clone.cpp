// The array clone's grid of one rebuild: a 10 x 10 x 10 array, its 1000 copy frames laid out
// and each jittered (three shifts, a turn and a size draw), as the clone object does per copy.
// One rebuild should stay well within one frame (16 ms).

#include "base/CSys.h"
#include "base/Rand.h"
#include "cell/Cell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "objects/clone/ArrayClone.h"
#include "objects/clone/CloneJitter.h"
#include "objects/clone/CloneOpt.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ArrayClone10x10x10(benchmark::State& state) {
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterCloneOptCells();
    {
        ArrayCloneOpt opt;
        static_cast<IntCell*>(opt.TagM(ArrayCloneOpt::e_CountX).GetM())->Ini(10);
        static_cast<IntCell*>(opt.TagM(ArrayCloneOpt::e_CountY).GetM())->Ini(10);
        static_cast<IntCell*>(opt.TagM(ArrayCloneOpt::e_CountZ).GetM())->Ini(10);
        static_cast<DistCell*>(opt.TagM(ArrayCloneOpt::e_DriftX).GetM())->Ini(0.5);
        CloneRandOpt rand;
        static_cast<IntCell*>(rand.TagM(CloneRandOpt::e_Enabled).GetM())->Ini(1);
        static_cast<Vec3DCell*>(rand.TagM(CloneRandOpt::e_Pos).GetM())
            ->Ini(Vec3<double>(0.1, 0.1, 0));
        static_cast<DblCell*>(rand.TagM(CloneRandOpt::e_Rot).GetM())->Ini(0.3);
        static_cast<DblCell*>(rand.TagM(CloneRandOpt::e_Scale).GetM())->Ini(0.2);
        Rand::m_lcr_value = 1;
        CloneArrayPlan plan;
        for (auto _ : state) {
            Vec3<double> size(9, 9, 9);
            CloneArrayLayout(opt, size, Vec3<double>(1, 1, 1), plan);
            double sum = 0.0;
            for (Vec3<double> const& o : plan.origins) {
                CSys<double> f;
                f.i = Vec3<double>(1, 0, 0);
                f.j = Vec3<double>(0, 1, 0);
                f.k = Vec3<double>(0, 0, 1);
                f.origin = o;
                CloneJitterFrame(rand, f);
                sum += CloneJitterScale(rand) + f.origin.x;
            }
            benchmark::DoNotOptimize(sum);
        }
        state.SetItemsProcessed(state.iterations() * 1000);
    }
    Cell::FreeCellTable();
}
BENCHMARK(BM_ArrayClone10x10x10)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
