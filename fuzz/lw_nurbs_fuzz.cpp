// Feeds arbitrary tag sets of one NURBS curve ("CUR2") or surface ("WSUR") polygon to the host
// NURBS model's reader. Properties that hold for every input:
//  - reading never crashes, and a valid curve polygon scanned after the fuzzed one always reads
//    back whole (a damaged text never reaches into its neighbour's);
//  - every element read can be evaluated: each segment's and grid direction's degree is below
//    its control-point count, and every weight is positive;
//  - whatever was read writes back through the model writer and reads again as the same kinds
//    with the same segment and grid counts.
//
// Input: a type byte (bit 0: WSUR, else CUR2; bit 1 drops the "CHCK" tag), a vertex-count byte,
// a byte d (vertex i uses point i mod d, so that loops can close on a shared point; 0: every
// vertex its own point), then the "NURB", "NKNT", "NWGT" and "CHCK" texts separated by zero
// bytes. The seeds in fuzz/corpus_lwnurbs are written by hand (fuzz/make_lw_nurbs_seeds.py).

#include "host/LwNurbs.h"

#include "FuzzCheck.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"

#include "SimEdit.h"
#include "SimMesh.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> SplitTexts(std::uint8_t const* data, std::size_t size) {
    std::vector<std::string> out(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            if (out.size() == 4) break;
            out.emplace_back();
            continue;
        }
        out.back().push_back(char(data[i]));
    }
    return out;
}

void CheckSegment(BaseSegment<double> const* seg) {
    Require(seg != nullptr);
    Require(seg->Degree() >= 0 && seg->Degree() < seg->Count());
    for (int i = 0; i < seg->Count(); ++i) Require(seg->Weight(i) > 0.0);
}

void CheckCurve(BaseCurve<double> const& c) {
    Require(c.SegCount() > 0);
    for (int s = 0; s < c.SegCount(); ++s) CheckSegment(c.Seg()[s]);
}

// Kind, then segment counts (curves and flat loops) or grid counts.
std::vector<int> Shape(Element<double> const& e) {
    std::vector<int> out{int(e.Type())};
    if (auto const* c = dynamic_cast<NurbsCurve<double> const*>(&e)) {
        CheckCurve(*c);
        out.push_back(c->SegCount());
    } else if (auto const* f = dynamic_cast<FlatSurface<double> const*>(&e)) {
        for (int l = 0; l < f->m_loops.Length(); ++l) {
            CheckCurve(*f->m_loops[l]);
            out.push_back(f->m_loops[l]->SegCount());
        }
    } else if (auto const* g = dynamic_cast<GridSurface<double> const*>(&e)) {
        Require(g->DegU() < g->CountU() && g->DegV() < g->CountV());
        for (int u = 0; u < g->CountU(); ++u)
            for (int v = 0; v < g->CountV(); ++v) Require(g->GridPC(u, v).Weight() > 0.0);
        out.push_back(g->CountU());
        out.push_back(g->CountV());
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 3) return 0;
    bool const surface = (data[0] & 1u) != 0;
    bool const dropCheck = (data[0] & 2u) != 0;
    int const vertices = data[1] % 64;
    int const distinct = data[2] % 64 == 0 ? vertices : data[2] % 64;
    std::vector<std::string> texts = SplitTexts(data + 3, size - 3);
    texts.resize(4);

    SimMesh mesh;
    std::vector<HostPointId> own;
    for (int i = 0; i < distinct; ++i) {
        // Around a circle, so that loops are planar and turn one way.
        double const a = 6.283185307179586 * i / distinct;
        double const p[3] = {4.0 * std::cos(a), 4.0 * std::sin(a), 0.0};
        own.push_back(mesh.NewPoint(0, 0, p));
    }
    std::vector<HostPointId> pts;
    for (int i = 0; i < vertices; ++i) pts.push_back(own[std::size_t(i % distinct)]);
    SimPolygon* fuzzed = mesh.FindPolygon(
        mesh.NewPolygon(0, 0, surface ? VH_TYPE_WSUR : VH_TYPE_CUR2, pts, nullptr));
    HostId const tags[4] = {VH_TAG_NURB, VH_TAG_NKNT, VH_TAG_NWGT, VH_TAG_CHCK};
    for (int t = 0; t < 4; ++t)
        if (!(t == 3 && dropCheck))
            SimMesh::SetTag(*fuzzed, tags[t], texts[std::size_t(t)].c_str());

    // The neighbour: a quadratic on three points, knots 0 0 0 1 1 1, weights 1.
    std::vector<HostPointId> next;
    for (int i = 0; i < 3; ++i) {
        double const p[3] = {double(i), 10.0 + i % 2, 0};
        next.push_back(mesh.NewPoint(0, 0, p));
    }
    SimPolygon* good = mesh.FindPolygon(mesh.NewPolygon(0, 0, VH_TYPE_CUR2, next, nullptr));
    SimMesh::SetTag(*good, VH_TAG_NURB, "AC");
    SimMesh::SetTag(*good, VH_TAG_NKNT, "B   !!!");
    SimMesh::SetTag(*good, VH_TAG_NWGT, "!!!");

    std::vector<std::vector<int>> shapes;
    {
        SimEdit edit(mesh);
        LwNurbs model(edit.Op(), nullptr, VH_LAYERS_PRIMARY, false);
        Require(model.m_elems.Length() >= 1 && model.m_elems.Length() <= 2);
        auto const* last =
            dynamic_cast<NurbsCurve<double> const*>(model.m_elems[model.m_elems.Length() - 1]);
        Require(last != nullptr && last->m_host_pol == good->info.id && last->SegCount() == 1 &&
                last->Seg()[0]->Count() == 3 && last->Seg()[0]->Degree() == 2);
        for (int k = 0; k < model.m_elems.Length(); ++k) shapes.push_back(Shape(*model.m_elems[k]));
        // Written back as new polygons beside the old ones.
        model.ClearPlatf();
        LwNurbs::Write(edit.Op(), model);
        edit.Commit();
    }
    SimEdit edit(mesh);
    LwNurbs again(edit.Op(), nullptr, VH_LAYERS_PRIMARY, false);
    // A fuzzed element may leave vertices unused and so be too small to write (a curve of one
    // point); the neighbour always writes.
    int const n = int(shapes.size());
    int const written = again.m_elems.Length() - n;
    Require(written == n || (n == 2 && written == 1));
    for (int k = 0; k < written; ++k)
        Require(Shape(*again.m_elems[n + k]) == shapes[std::size_t(n - written + k)]);
    return 0;
}
