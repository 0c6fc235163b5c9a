// Feeds arbitrary bytes to the geometry-model record reader (Nurbs<T>::Import) of both real
// widths, with the element kinds of the element library, the curve kind and the flat, NURBS and
// Bezier surface kinds. Every read must end
// cleanly, with a result, and never stand past the data. A successful read must give a model that
// writes a record which reads back (at the current version) into a model writing the same bytes,
// whose copy writes them too, and whose point topology and edge queries run over it. The sanitizers
// watch for leaks, out-of-bounds access and undefined behaviour; a hang shows as a timeout.

#include "FuzzCheck.h"
#include "NurbsRecordFuzz.h"

#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

template <class T>
void Run(std::uint8_t const* data, std::size_t size, double version, unsigned long long block) {
    MemBlock stream(block);
    MemBlockW writer(stream);
    writer.WriteNextRaw(data, size);
    Nurbs<T> m;
    MemBlockR reader(stream);
    bool const ok = m.Import(reader, version);
    Require(reader.GetPos() <= stream.DataSize());
    if (!ok) return;

    FuzzBytes const first = ExportedBytes(m);
    Nurbs<T> back;
    RequireReadsBack(first, back, Nurbs<T>::c_data_ver);
    Nurbs<T> const copy(back);
    Require(ExportedBytes(copy) == first);

    // The read model answers the queries without leaving its store.
    (void)m.IsValid();
    m.AllocPntTopo();
    (void)m.CalcAllEtpCount();
    DynamicArray<SurfEtp> edges;
    m.CalcSEtp(edges);
    for (int k = 0; k < edges.Length() && k < 64; ++k) {
        (void)m.IsOpenEdg(edges[k].m_elem, edges[k].m_ih, edges[k].m_edg);
        SurfEtp out;
        (void)m.CalcEdgIncidSEtp(out, edges[k]);
    }
    m.BoxDefer();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    static bool const s_curves = RegisterNurbsCurveElem();
    static bool const s_surfaces =
        RegisterNurbsSurfaceElem() && RegisterBezierSurfaceElem() && RegisterFlatSurfaceElem();
    (void)s_curves;
    (void)s_surfaces;
    if (size < 1) return 0;
    unsigned char const selector = data[0];
    double const version = c_nurbs_fuzz_versions[(selector >> 1) & 3];
    unsigned long long const block = c_nurbs_fuzz_blocks[(selector >> 3) & 3];
    if ((selector & 1) != 0)
        Run<float>(data + 1, size - 1, version, block);
    else
        Run<double>(data + 1, size - 1, version, block);
    return 0;
}
