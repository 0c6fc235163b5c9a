// Feeds arbitrary bytes to the ".nurbs" file reader as the whole contents of a file, with the
// element kinds of the curve and surface libraries. Every read must end with a result and the
// gate closed, never reserving more than the bytes hold. A file that loads must give a valid
// model whose file, saved and loaded again, gives the same bytes (the round trip that lets a
// file written by one build load in another). The sanitizers watch for leaks, out-of-bounds
// access and undefined behaviour.

#include "ChunkFileFuzz.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "host/NurbsFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const started = [] {
        if (!StartChunkFuzzRegistry()) return false;
        RegisterKernelCells();
        return RegisterNurbsCurveElem() && RegisterNurbsSurfaceElem() &&
               RegisterBezierSurfaceElem() && RegisterFlatSurfaceElem();
    }();
    Require(started);
    FuzzMemGate in;
    in.m_bytes.assign(reinterpret_cast<char const*>(data), size);
    Nurbs<double> model;
    e_CellFile const r = LoadNurbsFile(in, model);
    Require(!in.IsOpenGate());
    if (r != e_CellFile::Ok) return 0;

    FuzzMemGate out;
    Require(out.SaveCell(model));
    FuzzMemGate again;
    again.m_bytes = out.m_bytes;
    Nurbs<double> back;
    Require(LoadNurbsFile(again, back) == e_CellFile::Ok);
    FuzzMemGate twice;
    Require(twice.SaveCell(back));
    Require(twice.m_bytes == out.m_bytes);
    return 0;
}
