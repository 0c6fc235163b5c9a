// Ear clipping of planar polygons: a concave polygon of 1000 vertices, a random star of 100000,
// polygons with holes bridged into one list first (the bridging is timed on its own: about
// 100000 vertices with 100 wavy holes, and 10000 with 100 square holes), and the corpus of hard
// polygons of the tests. Positions in double, items as point indexes.

#include "base/CSys.h"
#include "base/Container.h"
#include "geom/elem/Polygon2D.h"
#include "geom/elem/IhToLwPolFnc.h"
#include "geom/elem/Points.h"
#include "geom/elem/TripleLwPolygon.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Poly = Polygon2D<Points<double>, double>;
using Wrap = Pol2DIHWrap<double, Points<double>>;

// A closed wavy ring of n points around (cx, cy): radius r with a ripple of the given depth
// (concave corners everywhere), anticlockwise or clockwise.
void AddRing(Points<double>& store, DynamicArray<int>& idx, double cx, double cy, double r,
             double depth, int n, bool acw) {
    for (int k = 0; k < n; ++k) {
        double const a = (acw ? 1.0 : -1.0) * 2 * std::numbers::pi * k / n;
        double const rr = r * (1.0 + depth * std::sin(37.0 * a) * std::cos(5.0 * a));
        idx.Add(store.AddPoint(Vec3<double>(cx + rr * std::cos(a), cy + rr * std::sin(a), 0.0), n),
                n);
    }
}

// The polygon with holes: an outline of outlineVerts points and a grid of side x side holes
// of holeVerts points each, projected in the XY plane.
struct HoledPolygon {
    Points<double> store;
    std::vector<std::unique_ptr<DynamicArray<int>>> idx;
    std::unique_ptr<Poly> outline;
    Container<Poly> holes;
    Wrap wrap;

    HoledPolygon(int outlineVerts, int side, int holeVerts) {
        CSys<double> const frame(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                 Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0));
        double const half = 10.0 * side / 2;
        idx.push_back(std::make_unique<DynamicArray<int>>());
        AddRing(store, *idx.back(), 0, 0, half * 1.6, 0.02, outlineVerts, true);
        outline = std::make_unique<Poly>(store, *idx.back(), false, false, false, &frame, false);
        holes.ReAllocNull(side * side);
        for (int i = 0; i < side; ++i)
            for (int j = 0; j < side; ++j) {
                idx.push_back(std::make_unique<DynamicArray<int>>());
                AddRing(store, *idx.back(), -half + 10.0 * i + 5, -half + 10.0 * j + 5, 3.0, 0.15,
                        holeVerts, false);
                holes[i * side + j] =
                    new Poly(store, *idx.back(), false, false, false, &frame, false);
            }
        wrap.pnts = &store;
        wrap.outline = outline.get();
        wrap.holes = &holes;
        wrap.normal = Vec3<double>(0, 0, 1);
    }
};

void Positions(DynamicArray<Vec2<double>>& pos, Points<double> const& store,
               DynamicArray<int> const& list) {
    pos.Reset();
    pos.ReAllocMem(list.Length());
    for (int k = 0; k < list.Length(); ++k) {
        Vec3<double> const& p = store.m_pnts[list[k]].m_pos;
        pos.AddFast(Vec2<double>(p.x, p.y));
    }
}

void BM_EarClip1000(benchmark::State& state) {
    Points<double> store;
    DynamicArray<int> list;
    AddRing(store, list, 0, 0, 100, 0.2, 1000, true);
    DynamicArray<Vec2<double>> pos;
    Positions(pos, store, list);
    DynamicArray<Vec3<int>> tris;
    for (auto _ : state) {
        tris.Reset();
        TripleLwPolygon<double, int>(tris, nullptr, pos, list, e_CwAcw(1));
        benchmark::DoNotOptimize(tris.m_buffer);
    }
    state.counters["triangles"] = tris.Length();
    state.SetItemsProcessed(state.iterations() * list.Length());
}

// 4000 outline points and 100 holes of 960: 100000 vertices.
constexpr int kOutline = 4000;
constexpr int kSide = 10;
constexpr int kHoleVerts = 960;

// Times the bridging of a polygon with holes.
void TimeBridging(benchmark::State& state, Wrap const& wrap) {
    DynamicArray<int> list;
    for (auto _ : state) {
        list.Reset();
        bool const ok = IhToLwPolFnc<double, int, Wrap>(list, wrap, false, 1e-10);
        if (!ok) state.SkipWithError("bridging failed");
        benchmark::DoNotOptimize(list.m_buffer);
    }
    state.counters["items"] = list.Length();
}

// Times the ear clipping of a polygon with holes, bridged once beforehand.
void TimeClippingBridged(benchmark::State& state, Points<double> const& store, Wrap const& wrap) {
    DynamicArray<int> list;
    if (!IhToLwPolFnc<double, int, Wrap>(list, wrap, false, 1e-10)) {
        state.SkipWithError("bridging failed");
        return;
    }
    DynamicArray<Vec2<double>> pos;
    Positions(pos, store, list);
    DynamicArray<Vec3<int>> tris;
    for (auto _ : state) {
        tris.Reset();
        TripleLwPolygon<double, int>(tris, nullptr, pos, list, e_CwAcw(1));
        benchmark::DoNotOptimize(tris.m_buffer);
    }
    // A complete cut has items - 2 triangles.
    state.counters["items"] = list.Length();
    state.counters["triangles"] = tris.Length();
    state.SetItemsProcessed(state.iterations() * list.Length());
}

void BM_BridgeHoles100000(benchmark::State& state) {
    HoledPolygon const poly(kOutline, kSide, kHoleVerts);
    TimeBridging(state, poly.wrap);
}

void BM_EarClip100000Holes(benchmark::State& state) {
    HoledPolygon const poly(kOutline, kSide, kHoleVerts);
    TimeClippingBridged(state, poly.store, poly.wrap);
}

// A star of n points at random radii between 0.2 and 1 around the origin, anticlockwise.
void BM_EarClipRandomStar(benchmark::State& state) {
    int const n = int(state.range(0));
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> r(0.2, 1.0);
    DynamicArray<Vec2<double>> pos;
    DynamicArray<int> list;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n, rr = r(rng);
        pos.Add(Vec2<double>(rr * std::cos(a), rr * std::sin(a)), n);
        list.Add(k, n);
    }
    DynamicArray<Vec3<int>> tris;
    for (auto _ : state) {
        tris.Reset();
        TripleLwPolygon<double, int>(tris, nullptr, pos, list, e_CwAcw(1));
        benchmark::DoNotOptimize(tris.m_buffer);
    }
    state.counters["triangles"] = tris.Length();
}

// A square outline of 9600 points around 10 x 10 square holes of 4 points each (10000 in all).
struct SquareHoles {
    Points<double> store;
    std::vector<std::unique_ptr<DynamicArray<int>>> idx;
    std::unique_ptr<Poly> outline;
    Container<Poly> holes;
    Wrap wrap;

    SquareHoles() {
        CSys<double> const frame(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                 Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0));
        auto loop = [&](std::vector<Vec3<double>> const& pts) {
            idx.push_back(std::make_unique<DynamicArray<int>>());
            for (auto const& p : pts) idx.back()->Add(store.AddPoint(p, 1024), 1024);
            return new Poly(store, *idx.back(), false, false, false, &frame, false);
        };
        std::vector<Vec3<double>> ring;
        double const side = 100.0;
        int const perSide = 2400;
        double const cx[4] = {0, side, side, 0}, cy[4] = {0, 0, side, side};
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < perSide; ++k) {
                double const t = double(k) / perSide;
                int const d = (c + 1) % 4;
                ring.push_back(
                    Vec3<double>(cx[c] + t * (cx[d] - cx[c]), cy[c] + t * (cy[d] - cy[c]), 0));
            }
        outline.reset(loop(ring));
        holes.ReAllocNull(100);
        for (int i = 0; i < 10; ++i)
            for (int j = 0; j < 10; ++j) {
                double const x = 10.0 * i + 3, y = 10.0 * j + 3;
                holes[i * 10 + j] =
                    loop({Vec3<double>(x, y, 0), Vec3<double>(x, y + 4, 0),
                          Vec3<double>(x + 4, y + 4, 0), Vec3<double>(x + 4, y, 0)});
            }
        wrap.pnts = &store;
        wrap.outline = outline.get();
        wrap.holes = &holes;
        wrap.normal = Vec3<double>(0, 0, 1);
    }
};

void BM_BridgeSquareHoles10000(benchmark::State& state) {
    SquareHoles const poly;
    TimeBridging(state, poly.wrap);
}

void BM_EarClipSquareHoles10000(benchmark::State& state) {
    SquareHoles const poly;
    TimeClippingBridged(state, poly.store, poly.wrap);
}

// The single rings of the tests' corpus, each cut as it stands (the cases with holes need the
// test's bridging fixture and are left to the tests).
void BM_EarClipCorpus(benchmark::State& state) {
    struct Ring {
        DynamicArray<Vec2<double>> pos;
        DynamicArray<int> items;
        bool acw = true;
    };
    std::vector<Ring> rings;
    std::ifstream in(std::string(VEMRO_TEST_DATA_DIR) + "/triangulation_corpus.txt");
    std::string line;
    int loops = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string head;
        if (!(words >> head)) continue;
        if (head == "case") {
            if (loops > 1) rings.pop_back();
            loops = 0;
        } else if (head == "loop" && loops++ == 0) {
            Ring& r = rings.emplace_back();
            std::map<std::pair<double, double>, int> ids;
            double x = 0, y = 0, area = 0;
            while (words >> x >> y) {
                auto const [it, fresh] = ids.try_emplace({x, y}, int(ids.size()));
                r.pos.Add(Vec2<double>(x, y), 64);
                r.items.Add(it->second, 64);
            }
            for (int k = 0; k < r.pos.Length(); ++k)
                area += r.pos[k].Cross(r.pos[(k + 1) % r.pos.Length()]);
            r.acw = area > 0;
        }
    }
    if (loops > 1) rings.pop_back();
    DynamicArray<Vec3<int>> tris;
    for (auto _ : state) {
        for (Ring const& r : rings) {
            tris.Reset();
            TripleLwPolygon<double, int>(tris, nullptr, r.pos, r.items,
                                         e_CwAcw(r.acw ? e_CwAcw::c_acw : e_CwAcw::c_cw));
            benchmark::DoNotOptimize(tris.m_buffer);
        }
    }
    state.counters["rings"] = double(rings.size());
}

} // namespace

BENCHMARK(BM_EarClipRandomStar)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BridgeSquareHoles10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarClipSquareHoles10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarClipCorpus)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EarClip1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BridgeHoles100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EarClip100000Holes)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
