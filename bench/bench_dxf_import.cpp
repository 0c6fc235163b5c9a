// Importing a DXF drawing of 10 000, 100 000 and 1 000 000 entities on four layers: a mix of
// lines, arcs, circles, closed polylines with bulges, cubic splines with knots and 3D faces, a
// sixth of them through inserts of a small block. Timed: dxflib reading the file into the
// receiver and the build of every entity into its layer's working object (the host writes are
// not part of it). The drawing is written once per size into a temporary file.

#include "host/LwElements.h"
#include "library/dxf/CdxfBObj.h"
#include "library/dxf/DxfImport.h"
#include "objbase/GObj.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Writes a synthetic drawing as DXF text, then times reading it back and building its layers.
// DxfBenchDrawing sends the whole file through the two DxfBenchPair overloads, one group code and
// one value at a time, and hands the path to BM_DxfImport, which loops over read and build and
// then deletes the file. Whole doubles such as 4.0 print as 4 in the stream's default format, so
// counts and flags can share the overload used for coordinates.
void DxfBenchPair(std::ofstream& f, int code, double v) {
    f << code << "\n" << v << "\n";
}
void DxfBenchPair(std::ofstream& f, int code, char const* v) {
    f << code << "\n" << v << "\n";
}

// Tables and blocks go out ahead of the entities, so the layers and block B are defined before an
// entity names them. The stream closes on return, which flushes the text before the caller opens
// the file.
std::filesystem::path DxfBenchDrawing(int n) {
    std::filesystem::path const p =
        std::filesystem::temp_directory_path() /
        ("vemro_bench_dxf_" + std::to_string(::getpid()) + "_" + std::to_string(n) + ".dxf");
    // The name holds the process id and n, so a file found here is reused as it stands, with no
    // check of its content.
    if (std::filesystem::exists(p)) return p;
    std::ofstream f(p);
    char const* layers[] = {"0", "WALLS", "CURVES", "FACES"};
    DxfBenchPair(f, 0, "SECTION");
    DxfBenchPair(f, 2, "TABLES");
    DxfBenchPair(f, 0, "TABLE");
    DxfBenchPair(f, 2, "LAYER");
    for (int l = 0; l < 4; ++l) {
        DxfBenchPair(f, 0, "LAYER");
        DxfBenchPair(f, 2, layers[l]);
        DxfBenchPair(f, 70, 0.0);
        DxfBenchPair(f, 62, double(l + 1));
    }
    DxfBenchPair(f, 0, "ENDTAB");
    DxfBenchPair(f, 0, "ENDSEC");
    DxfBenchPair(f, 0, "SECTION");
    DxfBenchPair(f, 2, "BLOCKS");
    DxfBenchPair(f, 0, "BLOCK");
    DxfBenchPair(f, 2, "B");
    DxfBenchPair(f, 0, "LINE");
    DxfBenchPair(f, 8, "WALLS");
    // The last digit of the code doubles as the coordinate: 10, 20, 30 give 0 and 11, 21, 31 give
    // 1, a line from (0,0,0) to (1,1,1).
    for (int c : {10, 20, 30, 11, 21, 31}) DxfBenchPair(f, c, double(c % 10));
    DxfBenchPair(f, 0, "ENDBLK");
    DxfBenchPair(f, 0, "ENDSEC");
    DxfBenchPair(f, 0, "SECTION");
    DxfBenchPair(f, 2, "ENTITIES");
    for (int i = 0; i < n; ++i) {
        double const x = i % 1000;
        // The integer division comes before the cast and makes rows of 1000: entity 12345 lands at
        // x = 345, y = 12.
        double const y = double(i / 1000);
        // Layer and kind cycle with even periods 4 and 6, so a kind meets at most two layers:
        // lines (i = 0, 6, 12) fall on "0" and CURVES.
        char const* layer = layers[i % 4];
        switch (i % 6) {
        case 0:
            DxfBenchPair(f, 0, "LINE");
            DxfBenchPair(f, 8, layer);
            DxfBenchPair(f, 10, x);
            DxfBenchPair(f, 20, y);
            DxfBenchPair(f, 30, 0.0);
            DxfBenchPair(f, 11, x + 0.5);
            DxfBenchPair(f, 21, y + 0.5);
            DxfBenchPair(f, 31, 0.0);
            break;
        case 1:
            // Remainders 1 and 7 modulo 12 reach this case, so arcs and circles alternate.
            DxfBenchPair(f, 0, i % 12 == 1 ? "ARC" : "CIRCLE");
            DxfBenchPair(f, 8, layer);
            DxfBenchPair(f, 10, x);
            DxfBenchPair(f, 20, y);
            DxfBenchPair(f, 30, 0.0);
            DxfBenchPair(f, 40, 0.4);
            DxfBenchPair(f, 50, 10.0);
            DxfBenchPair(f, 51, 250.0);
            break;
        case 2:
            DxfBenchPair(f, 0, "LWPOLYLINE");
            DxfBenchPair(f, 8, layer);
            DxfBenchPair(f, 90, 4.0);
            DxfBenchPair(f, 70, 1.0);
            for (int k = 0; k < 4; ++k) {
                DxfBenchPair(f, 10, x + (k == 1 || k == 2 ? 0.5 : 0));
                DxfBenchPair(f, 20, y + (k >= 2 ? 0.5 : 0));
                // A bulge belongs to the vertex just written, so this bends the side from corner 1
                // to corner 2. It is the tangent of a quarter of the arc's angle: 0.3 gives about
                // 67 degrees.
                if (k == 1) DxfBenchPair(f, 42, 0.3);
            }
            break;
        case 3: {
            DxfBenchPair(f, 0, "SPLINE");
            DxfBenchPair(f, 8, layer);
            DxfBenchPair(f, 70, 8.0);
            DxfBenchPair(f, 71, 3.0);
            // The counts must agree with the loops below: 5 control points of degree 3 need 5 + 3
            // + 1 = 9 knots. The fourfold end knots make the curve start and end on its outer
            // control points.
            DxfBenchPair(f, 72, 9.0);
            DxfBenchPair(f, 73, 5.0);
            for (double k : {0.0, 0.0, 0.0, 0.0, 0.5, 1.0, 1.0, 1.0, 1.0}) DxfBenchPair(f, 40, k);
            for (int k = 0; k < 5; ++k) {
                DxfBenchPair(f, 10, x + 0.1 * k);
                DxfBenchPair(f, 20, y + 0.1 * (k % 2));
                DxfBenchPair(f, 30, 0.0);
            }
            break;
        }
        case 4:
            DxfBenchPair(f, 0, "3DFACE");
            DxfBenchPair(f, 8, layer);
            for (int k = 0; k < 4; ++k) {
                DxfBenchPair(f, 10 + k, x + (k == 1 || k == 2 ? 0.5 : 0));
                DxfBenchPair(f, 20 + k, y + (k >= 2 ? 0.5 : 0));
                DxfBenchPair(f, 30 + k, 0.0);
            }
            break;
        default:
            DxfBenchPair(f, 0, "INSERT");
            DxfBenchPair(f, 8, layer);
            DxfBenchPair(f, 2, "B");
            DxfBenchPair(f, 10, x);
            DxfBenchPair(f, 20, y);
            DxfBenchPair(f, 30, 0.0);
            DxfBenchPair(f, 50, 30.0);
            break;
        }
    }
    DxfBenchPair(f, 0, "ENDSEC");
    DxfBenchPair(f, 0, "EOF");
    return p;
}

void BM_DxfImport(benchmark::State& state) {
    int const n = static_cast<int>(state.range(0));
    std::filesystem::path const file = DxfBenchDrawing(n);
    for (auto _ : state) {
        // New objects in each iteration keep one import's entities out of the next; their
        // construction and destruction are timed too. The build takes what the read left in rec,
        // so the read must come first.
        LwElements elems;
        CdxfBObj rec(elems);
        if (!DxfReadFile(file.c_str(), rec)) state.SkipWithError("unreadable drawing");
        Container<GObj> groups;
        DxfBuildGroups(rec, elems, groups);
        benchmark::DoNotOptimize(groups.Length());
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Removed only after the loop, as each iteration reads the file again; a later call for this
    // size writes it anew.
    std::filesystem::remove(file);
}
BENCHMARK(BM_DxfImport)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
