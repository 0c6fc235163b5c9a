// The offset corpus side by side with CGAL's straight-skeleton offset (exact predicates,
// inexact constructions): per case and distance the area and loop count of CGAL's offset, of
// the offset engine and of the curve-set offset against the stored mitered figures, and the
// times of the engine and CGAL on the smooth star of 1e3 and 1e4 points.
//
// The skeleton offset agrees with the mitered offset wherever no offset edge shrinks away
// before the distance is reached; on the 1 000-point spiky star it does not (the skeleton's
// corners run on along their bisectors there), which the printed figures show.
//
// Built only when CGAL is found.

#include "../BenchRatio.h"
#include "CursOffsetCorpus.h"
#include "OffsetCorpusRun.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_2.h>
#include <CGAL/create_offset_polygons_2.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace offset_corpus;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using Polygon = CGAL::Polygon_2<Kernel>;

struct CgalFigures {
    double area = 0;
    int loops = 0;
};

// The skeleton offset of an anticlockwise polygon: outward (dist > 0) the exterior skeleton's
// offset less its outer frame, inward the interior skeleton's.
CgalFigures CgalOffset(std::vector<P2> const& pts, double dist) {
    Polygon poly;
    for (P2 const& p : pts) poly.push_back(Kernel::Point_2(p.x, p.y));
    CgalFigures f;
    double a = 0;
    if (dist > 0) {
        auto const res = CGAL::create_exterior_skeleton_and_offset_polygons_2(dist, poly);
        for (size_t k = 1; k < res.size(); ++k) {
            a += CGAL::to_double(res[k]->area());
            ++f.loops;
        }
    } else {
        auto const res = CGAL::create_interior_skeleton_and_offset_polygons_2(-dist, poly);
        for (auto const& r : res) {
            a += CGAL::to_double(r->area());
            ++f.loops;
        }
    }
    f.area = std::abs(a);
    return f;
}

std::vector<P2> CgalStar(int n) {
    return Star(n, 1.0, 0.3, 5);
}

void BM_CgalStar(benchmark::State& state) {
    std::vector<P2> const pts = CgalStar(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(CgalOffset(pts, 0.05).area);
}
BENCHMARK(BM_CgalStar)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EngineStarCgalRun(benchmark::State& state) {
    std::vector<P2> const pts = CgalStar(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RunEngine(pts, 0.05).area);
}
BENCHMARK(BM_EngineStarCgalRun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void PrintCgalCorpus() {
    std::printf(
        "\ncase                    dist      mitered area loops |  CGAL skeleton area loops |"
        "  engine area loops | OffsetCurs area loops\n");
    for (Case const& c : Read(std::string(VEMRO_TEST_DATA_DIR) + "/offset_corpus.txt")) {
        // The exterior skeleton of the big zig-zag takes CGAL minutes.
        if (c.pts.size() > 20000) continue;
        for (Expected const& e : c.offsets) {
            CgalFigures const cg = CgalOffset(c.pts, e.dist);
            OffsetResult const en = RunEngine(c.pts, e.dist);
            CursResult const cu = RunCursOffset(c.pts, e.dist);
            std::printf("%-20s %7.3f %15.9f %4d | %15.9f %4d | %15.9f %4d | %15.9f %4d\n",
                        c.name.c_str(), e.dist, e.area, e.loops, cg.area, cg.loops, en.area,
                        en.closed, cu.area, cu.closed);
            std::fflush(stdout);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](RatioReporter const& times) {
        PrintCgalCorpus();
        double const r = times.RealRatio("BM_EngineStarCgalRun/10000", "BM_CgalStar/10000");
        if (r > 0) std::printf("engine / CGAL skeleton offset at 1e4 points: %.3g\n", r);
    });
}
