// Feeds arbitrary tag sets of "CUR2" and "WSUR" polygons to the two polygon types and to the
// host mesh view's conversions, through the stand-in host. Properties that hold for every
// input:
//  - nothing crashes; what is drawn starts with a move and every drawn point is finite;
//  - a described render mesh has 3 or 4 vertices per polygon, every index inside its points
//    and every control index inside the polygon's vertices;
//  - a redraw after a mesh test without a change draws the same; after a control point moved,
//    the mesh test leaves a cache that draws what a fresh instance draws;
//  - the view's conversion answers an element whose segments or grid take no more control
//    points than the polygon has vertices, or nothing.
//
// Input: a flags byte, a vertex count byte, then the tag texts separated by zero bytes:
// "NURB", "NKNT", "NWGT" and "CHCK" in that order; a text the input does not reach is a
// missing tag. Flags: bit 0 a surface polygon; bit 1 "CHCK" is the vertex count (else the
// fourth text, when given); bit 2 a control point moves between two redraws; bits 4 to 7 the
// display division. The vertices lie on a flat spiral. The seeds in fuzz/corpus_nurbspol are
// written by fuzz/make_nurbs_pol_corpus.py.

#include "host/LwElements.h"
#include "host/NurbCurveType.h"
#include "host/NurbSurfaceType.h"
#include "host/NurbsPolRead.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Surf.h"
#include "options/OptLeg.h"

#include "FuzzCheck.h"

#include "SimEdit.h"
#include "SimMesh.h"
#include "SimPolygonHandlers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

struct NurbsPolInput {
    bool surface = false;
    bool checkIsCount = false;
    bool move = false;
    int div = 16;
    int verts = 0;
    std::vector<std::string> texts; // present tags in order NURB, NKNT, NWGT, CHCK
};

NurbsPolInput Parse(std::uint8_t const* data, std::size_t size) {
    NurbsPolInput in;
    in.surface = data[0] & 1u;
    in.checkIsCount = data[0] & 2u;
    in.move = data[0] & 4u;
    in.div = data[0] >> 4;
    in.verts = size > 1 ? data[1] : 0;
    std::string cur;
    for (std::size_t k = 2; k < size; ++k) {
        if (data[k] == 0) {
            in.texts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(char(data[k]));
        }
    }
    if (size > 2) in.texts.push_back(cur);
    return in;
}

void Write(SimMesh& mesh, HostPolygonId pol, NurbsPolInput const& in) {
    SimEdit edit(mesh);
    st_MeshEditOp* op = edit.Op();
    HostId const ids[3] = {VH_TAG_NURB, VH_TAG_NKNT, VH_TAG_NWGT};
    unsigned const chains[3] = {VH_TAG_NURB_CHAIN, VH_TAG_NKNT_CHAIN, VH_TAG_NWGT_CHAIN};
    for (std::size_t t = 0; t < 3 && t < in.texts.size(); ++t)
        LwPol::WritePolTag(op, pol, ids[t], chains[t], DynamicString<char>(in.texts[t].c_str()));
    if (in.checkIsCount) {
        LWChunkString c;
        c.ChunkWriteInt(in.verts);
        op->writeTag(op->editState, pol, VH_TAG_CHCK, c.Str());
    } else if (in.texts.size() > 3) {
        op->writeTag(op->editState, pol, VH_TAG_CHCK, in.texts[3].c_str());
    }
    edit.Commit();
}

bool Finite(std::array<float, 3> const& p) {
    return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]);
}

// What one handler instance shows of the polygon: the wire, then the render mesh (checked).
struct Shown {
    SimWire wire;
    int points = 0;
    int polygons = 0;
};

Shown Show(SimPolygonHandlers& h, HostPolygonId pol, int verts) {
    Shown s;
    s.wire = h.DrawWire(pol);
    if (!s.wire.strokes.empty()) Require(s.wire.strokes[0].move);
    for (SimWire::Stroke const& k : s.wire.strokes) Require(Finite(k.position));
    void* result = nullptr;
    st_LWGPolMeshInfo const m = h.RenderMesh(pol, &result);
    s.points = m.pointCount;
    s.polygons = m.polygonCount;
    if (m.polygonCount == 0) {
        Require(result == nullptr && m.pointCount == 0 && m.indices == nullptr);
        return s;
    }
    Require(m.verticesPerPolygon == 3 || m.verticesPerPolygon == 4);
    Require(result == m.controlWeights);
    for (int i = 0; i < m.polygonCount * m.verticesPerPolygon; ++i)
        Require(m.indices[i] >= 0 && m.indices[i] < m.pointCount);
    for (int i = 0; i < m.pointCount * m.controlsPerPoint; ++i)
        Require(m.controlIndices[i] >= 0 && m.controlIndices[i] < verts);
    for (int i = 0; i < 3 * m.pointCount; ++i) Require(std::isfinite(m.positions[i]));
    return s;
}

bool Same(Shown const& a, Shown const& b) {
    if (a.points != b.points || a.polygons != b.polygons) return false;
    if (a.wire.strokes.size() != b.wire.strokes.size()) return false;
    for (std::size_t k = 0; k < a.wire.strokes.size(); ++k)
        if (a.wire.strokes[k].move != b.wire.strokes[k].move ||
            a.wire.strokes[k].position != b.wire.strokes[k].position)
            return false;
    return true;
}

void Activate(SimPolygonHandlers& h) {
    Require(h.Activate(Activate_w_NurbCurveType2, nullptr) == VH_ACTIVATE_OK);
    Require(h.Activate(Activate_w_NurbSurfaceType, nullptr) == VH_ACTIVATE_OK);
}

void CheckView(SimMesh& mesh, int verts) {
    SimEdit edit(mesh);
    LwElements view;
    view.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    if (view.ElemCount() != 1) return;
    Points<double> pnts;
    DynamicArray<int> remap(view.InPntCount());
    for (int i = 0; i < remap.Length(); ++i) remap[i] = -1;
    if (view.IsNurbsCurve2(0)) {
        std::unique_ptr<Cur> cur(view.AcquireNCur2(pnts, 0, remap));
        if (cur) {
            int cps = 0;
            for (int s = 0; s < cur->SegCount(); ++s) cps += cur->Seg()[s]->Count();
            Require(cps <= verts);
        }
    } else {
        std::unique_ptr<Surf> surf(view.AcquireSurf(pnts, 0, remap));
    }
    Require(pnts.Length() <= verts);
    edit.Revert();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size < 1) return 0;
    NurbsPolInput const in = Parse(data, size);
    if (options.m_obj == nullptr) options.m_obj = new OptLeg;
    options.m_obj->SetNurbsDiv(in.div);

    SimMesh mesh;
    std::vector<HostPointId> pts;
    for (int i = 0; i < in.verts; ++i) {
        double const r = 1.0 + 0.25 * i;
        double const p[3] = {r * std::cos(0.7 * i), r * std::sin(0.7 * i), 0.0};
        pts.push_back(mesh.NewPoint(0, 0, p));
    }
    HostPolygonId pol =
        mesh.NewPolygon(0, 0, in.surface ? VH_TYPE_WSUR : VH_TYPE_CUR2, pts, nullptr);
    Write(mesh, pol, in);

    {
        SimPolygonHandlers h(mesh);
        Activate(h);
        Shown const first = Show(h, pol, in.verts);
        Require(h.MeshValid(pol) == 1);
        Require(Same(Show(h, pol, in.verts), first));
        if (in.move && in.verts > 0) {
            double* q = mesh.FindPoint(pts[std::size_t(in.verts / 2)])->info.position;
            q[2] += 0.5;
            Require(h.MeshValid(pol) == 1);
            Shown const moved = Show(h, pol, in.verts);
            SimPolygonHandlers fresh(mesh);
            Activate(fresh);
            Require(Same(Show(fresh, pol, in.verts), moved));
        }
    }
    CheckView(mesh, in.verts);
    options.ResetObj();
    return 0;
}
