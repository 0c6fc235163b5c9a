// The clone objects' rebuilds:
// - the array clone's grid of one rebuild: a 10 x 10 x 10 array, its 1000 copy frames laid out
//   and each jittered (three shifts, a turn and a size draw), as the clone object does per copy;
// - the array clone object's whole rebuild of a 10 x 10 x 10 array of a scene source (a box of
//   eight points and six faces), jittered, with the reference copies moved to world; one
//   rebuild should stay within one frame (16 ms);
// - the self-collision test of 1e3, 1e4 and 1e5 random clones (boxes, bubbles and cylinders
//   scattered at a density where about a third collide) through the object's collision index,
//   and, for comparison up to 1e4, the plain test of every held instance.

#include "base/CSys.h"
#include "base/Rand.h"
#include "cell/Cell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/SinkElements.h"
#include "objects/clone/ArrayClone.h"
#include "objects/clone/CloneColl.h"
#include "objects/clone/CloneJitter.h"
#include "objects/clone/CloneOpt.h"
#include "tool/construct/ArrayTool.h"
#include "tool/construct/ConstructCells.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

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

void BM_ArrayCloneObjRebuild10x10x10(benchmark::State& state) {
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterConstructToolCells();
    RegisterArrayToolCells();
    RegisterCloneOptCells();
    {
        SinkElements src;
        for (int k = 0; k < 8; ++k)
            src.m_inPnts.Add(Vec3<double>(k & 1 ? 2 : 0, k & 2 ? 1 : 0, k & 4 ? 0.5 : 0), 8);
        int const faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                 {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
        for (auto const& f : faces) {
            DynamicArray<int>& list = src.m_elemPnts.AddEmptyM(6);
            for (int v : f) list.Add(v, 4);
        }
        ArrayCloneObj obj(src, nullptr);
        obj.IniObj();
        CSys<double> const frame(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1),
                                 Vec3<double>(0, 1, 0), Vec3<double>(3, 0, 4));
        obj.SyncPlatfRCSys(frame, e_SyncNodeSet);
        ArrayCloneOpt& d = *obj.DataM();
        for (int tag : {ArrayCloneOpt::e_CountX, ArrayCloneOpt::e_CountY, ArrayCloneOpt::e_CountZ})
            *d.TagM(tag).IntDirt() = 10;
        ArrayTool& t = *obj.ArrM();
        static_cast<DistCell*>(t.TagM(ArrayTool::e_SizeX).GetDirt())->ValM() = 30;
        static_cast<DistCell*>(t.TagM(ArrayTool::e_SizeY).GetDirt())->ValM() = 30;
        t.DepthDirtSynap()->ValM() = 30;
        CloneRandOpt& rand = *obj.RandM();
        *rand.TagM(CloneRandOpt::e_Enabled).IntDirt() = 1;
        static_cast<Vec3DCell*>(rand.TagM(CloneRandOpt::e_Pos).GetDirt())->ValM() =
            Vec3<double>(0.1, 0.1, 0);
        static_cast<DblCell*>(rand.TagM(CloneRandOpt::e_Rot).GetDirt())->ValM() = 0.3;
        static_cast<DblCell*>(rand.TagM(CloneRandOpt::e_Scale).GetDirt())->ValM() = 0.2;
        Rand::m_lcr_value = 1;
        for (auto _ : state) {
            obj.ResetGeom();
            obj.Dirty();
            obj.Refresh();
            obj.AllocClone(nullptr, 1e-6);
            CSys<double> cs;
            if (obj.CalcObjRCSys(cs)) obj.TransfCopiesToWorld(cs);
            benchmark::DoNotOptimize(obj.m_refs.m_refPnts.Length());
        }
        if (obj.m_refs.m_refPnts.Length() != 8000) state.SkipWithError("not 1000 copies");
        state.SetItemsProcessed(state.iterations() * 1000);
    }
    Cell::FreeCellTable();
}
BENCHMARK(BM_ArrayCloneObjRebuild10x10x10)->Unit(benchmark::kMillisecond);

// n random instances in a cube sized for about one neighbour per instance.
std::vector<ShpInst> CloneBenchInsts(int n) {
    std::mt19937 g(12345);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    double const side = std::cbrt(static_cast<double>(n)) * 1.6;
    std::vector<ShpInst> out;
    out.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        double const a = u(g) * 6.283185307179586;
        CSys<double> cs(Vec3<double>(std::cos(a), std::sin(a), 0),
                        Vec3<double>(-std::sin(a), std::cos(a), 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(u(g) * side, u(g) * side, u(g) * side));
        ShpInst inst(cs, Vec3<double>(1, 1, 1), nullptr, nullptr, e_LibType3D, "d", "p");
        inst.collType.IntM() = 1 + k % 3;
        out.push_back(inst);
    }
    return out;
}

void BM_CloneSelfCollision(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    bool const indexed = state.range(1) != 0;
    std::vector<ShpInst> const insts = CloneBenchInsts(n);
    int kept = 0;
    for (auto _ : state) {
        Container<ShpInst> held;
        CloneCollIndex index;
        for (ShpInst const& inst : insts) {
            bool hit = false;
            if (indexed) {
                hit = index.Collides(inst, held);
            } else {
                for (int k = 0; k < held.Length() && !hit; ++k) hit = inst.CalcCollision(*held[k]);
            }
            if (hit) continue;
            auto* copy = new ShpInst(inst);
            held.m_items = MoveItemToCont(held.m_items, held.m_count, held.m_capacity, copy, n);
            if (indexed) index.Add(*copy);
        }
        kept = held.Length();
    }
    state.counters["kept"] = kept;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CloneSelfCollision)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
