#include "host/LwElements.h"

#include "base/ObjectArray.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/NurbsSegment.h"
#include "host/LwGlobal.h"
#include "host/LwPol.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// The three NURBS texts of one polygon, read through the view's operation.
struct NurbsTexts {
    LWChunkString nurb, knots, weights;

    bool Read(st_MeshEditOp* op, st_GCorePolygon* pol) {
        MeshEditOpLwPol reader(op);
        return LwPol::ReadPolTag(nurb, reader, pol, 0, 0, VH_TAG_NURB, VH_TAG_NURB_CHAIN) &&
               LwPol::ReadPolTag(knots, reader, pol, 0, 0, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN) &&
               LwPol::ReadPolTag(weights, reader, pol, 0, 0, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN);
    }
};

// Legacy curves store a zero weight; a segment needs a positive one.
constexpr double c_legacyZeroWeight = 0.0001;

// Maps a stored degree code onto 0 to 3; the knot vector then lowers it to fit the points.
e_p DegreeOfCode(int code) {
    return e_p(((code % 4) + 4) % 4);
}

} // namespace

// One segment of a curve or loop record: its control-point count from "NURB", degree and knots
// from "NKNT", one weight per point from "NWGT", the points from the polygon's vertices from
// *next on. Null on any unreadable number, too few vertices, or a degree not below the point
// count (such a record cannot be evaluated).
static NurbsSegment<double>* ReadSegment(LwElements const& view, Points<double>& pnts, int elem,
                                         DynamicArray<int>& remap, NurbsTexts& t, int& next) {
    DynamicArray<int> const& verts = *view.m_elemPnts[elem];
    int m = 0, code = 0;
    if (!t.nurb.ChunkReadInt(m) || !t.knots.ChunkReadInt(code)) return nullptr;
    if (m < 1 || m > verts.Length() - next) return nullptr;
    BKnot<double> knot;
    e_p const p = knot.AllocEmpty(DegreeOfCode(code), false, m);
    if (int(p) >= m) return nullptr;
    for (int i = 0; i < knot.Length(); ++i)
        if (!t.knots.ChunkReadDouble(knot[i])) return nullptr;
    ObjectArray<PntPw<double>> cps;
    for (int i = 0; i < m; ++i) {
        double w = 0.0;
        if (!t.weights.ChunkReadDouble(w)) return nullptr;
        // A weight that is not positive and finite has no point to evaluate.
        if (!(w > 0.0) || !std::isfinite(w)) return nullptr;
        int const v = verts[next++];
        if (remap[v] == -1) remap[v] = pnts.AddElemPoint(view.m_inPnts[v], v, verts.Length());
        PntPw<double>& cp = cps.AddEmptyM(m);
        cp.AllocCpPnt(pnts.m_pnts[remap[v]].m_pos, remap[v]);
        cp.ChangeWeight(w);
    }
    return new NurbsSegment<double>(cps, knot, -1, e_SegIdTag);
}

// Reads count segments into the curve; false (the curve partly filled) on a failing segment.
static bool ReadSegments(LwElements const& view, Points<double>& pnts, int elem,
                         DynamicArray<int>& remap, NurbsTexts& t, int& next, int count,
                         NurbsCurve<double>& into) {
    for (int s = 0; s < count; ++s) {
        NurbsSegment<double>* seg = ReadSegment(view, pnts, elem, remap, t, next);
        if (!seg) return false;
        into.MoveSegBB(seg, count);
    }
    into.RefreshClosed();
    return true;
}

Cur* LwElements::AcquireNCur2(Points<double>& pnts, int elem, DynamicArray<int>& remap) const {
    if (elem < 0 || elem >= ElemCount() || !HasEdit()) return nullptr;
    if (m_elemPnts[elem]->Length() < 2) return nullptr;
    NurbsTexts t;
    if (!t.Read(m_op, m_polIds[elem])) return nullptr;
    int count = 0;
    if (!t.nurb.ChunkReadInt(count) || count == 0) return nullptr;
    auto cur = std::make_unique<Cur>(pnts, SketchColor(elem), elem);
    int next = 0;
    if (count > 0 && !ReadSegments(*this, pnts, elem, remap, t, next, count, *cur)) return nullptr;
    cur->RefreshClosed();
    return cur.release();
}

Cur* LwElements::AcquireNCurlegacy(Points<double>& pnts, int elem, DynamicArray<int>& remap) const {
    if (elem < 0 || elem >= ElemCount() || !HasEdit()) return nullptr;
    auto* cur = new Cur(pnts, SketchColor(elem), elem);
    void* map = m_op->chooseMap
                    ? m_op->chooseMap(m_op->editState, nullptr, VH_VMAP_WGHT, "NURBS Weight")
                    : nullptr;
    DynamicArray<int> const& verts = *m_elemPnts[elem];
    int const n = verts.Length();
    DynamicArray<int> segPnts;
    DynamicArray<double> segWeights;
    // A point without a weight keeps the one before it (0 before the first, raised below).
    float weight = 0.0f;
    for (int b = 0; b < n; ++b) {
        int const v = verts[b];
        float value = 0.0f;
        if (map && m_op->readMapValue && m_op->readMapValue(m_op->editState, m_pntIds[v], &value))
            weight = value;
        if (remap[v] == -1) remap[v] = pnts.AddElemPoint(m_inPnts[v], v, n);
        segPnts.Add(remap[v], n);
        segWeights.Add(double(weight), n);
        // A negative weight ends a segment; so does the last vertex.
        bool const ends = weight < 0.0f || b == n - 1;
        if (!ends || segPnts.Length() < 2) continue;
        for (int i = 0; i < segWeights.Length(); ++i) {
            double const w = std::fabs(segWeights[i]);
            segWeights[i] = w == 0.0 ? c_legacyZeroWeight : w;
        }
        cur->AddCurSeg(segPnts, &segWeights, e_p3, false, 4);
        segPnts.Reset();
        segWeights.Reset();
        // The ending vertex also starts the next segment.
        if (b != n - 1) --b;
    }
    return cur;
}

Surf* LwElements::AcquireSurf(Points<double>& pnts, int elem, DynamicArray<int>& remap) {
    if (elem < 0 || elem >= ElemCount() || !HasEdit()) return nullptr;
    NurbsTexts t;
    if (!t.Read(m_op, m_polIds[elem])) return nullptr;
    int const verts = m_elemPnts[elem]->Length();
    if (char const* chck = m_op->readTag(m_op->editState, m_polIds[elem], VH_TAG_CHCK)) {
        LWChunkString c(chck);
        int n = 0;
        if (!c.ChunkReadInt(n) || n != verts) return nullptr;
    }
    int kind = 0;
    if (!t.nurb.ChunkReadInt(kind)) return nullptr;
    // Grid surfaces reach the tools through the layer's NURBS model; the view converts flat ones.
    if (kind != 1) return nullptr;
    auto surf = std::make_unique<FSurf>(pnts);
    surf->elemI = elem;
    surf->sketchColor = SketchColor(elem);
    surf->matI = -1;
    int loops = 0;
    if (!t.nurb.ChunkReadInt(loops)) return nullptr;
    int next = 0;
    for (int l = 0; l < loops; ++l) {
        int segs = 0;
        if (!t.nurb.ChunkReadInt(segs)) return nullptr;
        NurbsCurve<double>* loop = surf->AddEmptyCurM(loops);
        if (segs > 0 && !ReadSegments(*this, pnts, elem, remap, t, next, segs, *loop))
            return nullptr;
    }
    return surf.release();
}

// ---- Shape instances ----------------------------------------------------------------------------

Vec4<double> const* LwElements::acquireShpInstCornAngles(int elem) const {
    static Vec4<double> corn_angles;
    char const* text = TagText(elem, VH_TAG_SCOR);
    if (!text) return nullptr;
    double a[4] = {0, 0, 0, 0};
    if (std::sscanf(text, "%lf %lf %lf %lf", &a[0], &a[1], &a[2], &a[3]) != 4) return nullptr;
    corn_angles = Vec4<double>(a[0], a[1], a[2], a[3]);
    return &corn_angles;
}

e_LibType LwElements::acquireShpInstLibType(int elem) const {
    char const* text = TagText(elem, VH_TAG_SLIB);
    int n = 0;
    // Without a type the instance cannot name a library shape.
    if (!text || std::sscanf(text, "%d", &n) != 1) return e_LibTypeNone;
    return e_LibType(((n % 11) + 11) % 11);
}

void LwElements::acquireShpCollType(ShpInst& inst, int elem) const {
    char const* text = TagText(elem, VH_TAG_SCOT);
    int a = 0;
    double f = 1.0;
    if (!text || std::sscanf(text, "%d %lf", &a, &f) != 2) return;
    inst.collType.IntM() = ((a % 4) + 4) % 4;
    inst.collScale = f;
}

ShpInst* LwElements::acquireShpInst(int elem) {
    if (elem < 0 || elem >= ElemCount() || !HasEdit()) return nullptr;
    Vec4<double> const* corn = acquireShpInstCornAngles(elem);
    Vec4<double> const angles = corn ? *corn : Vec4<double>(0, 0, 0, 0);
    e_LibType const type = acquireShpInstLibType(elem);
    char const* dir = TagText(elem, VH_TAG_SDIR);
    char const* part = TagText(elem, VH_TAG_PART);
    auto* inst = new ShpInst(m_inPnts, *m_elemPnts[elem], elem, corn ? &angles : nullptr, type,
                             dir ? dir : "", part ? part : "");
    acquireShpCollType(*inst, elem);
    return inst;
}

char const* LwElements::TagText(int elem, HostId tag) const {
    if (elem < 0 || elem >= m_polIds.Length() || !HasEdit() || !m_op->readTag) return nullptr;
    return m_op->readTag(m_op->editState, m_polIds[elem], tag);
}

// ---- UV maps and materials ----------------------------------------------------------------------

void LwElements::ReadUv(Polys& polys) {
    polys.m_maps.Reset();
    if (polys.m_pols.Length() == 0 || !HasEdit()) return;
    auto* scene = LwGlobal<st_HostSceneObjects>(VH_GLOBAL_SCENE_OBJECTS);
    if (!scene || !scene->mapCount || !m_op->chooseMap || !m_op->readMapValue ||
        !m_op->readPolygonMapValue)
        return;
    HostEditState const st = m_op->editState;
    Points<double> const& store = polys.m_pnts;
    int const maps = scene->mapCount(0);
    for (int m = 0; m < maps; ++m) {
        char const* name = scene->mapName(0, m);
        if (!name || !*name || scene->mapType(m) != VH_VMAP_TXUV) continue;
        if (!m_op->chooseMap(st, nullptr, VH_VMAP_TXUV, name)) continue;
        // Values and UV polygons gather here first: a map without any value is not added.
        VectorArray<Vec2<double>, double> values;
        Container<DynamicArray<int>> uvPols;
        DynamicArray<int> pntUv(store.Length());
        float uv[2];
        for (int i = 0; i < store.Length(); ++i) {
            pntUv[i] = -1;
            int const host = store.m_pnts[i].m_tag;
            if (host < 0 || host >= m_pntIds.Length()) continue;
            if (m_op->readMapValue(st, m_pntIds[host], uv))
                pntUv[i] = values.Add(Vec2<double>(uv[0], uv[1]), 16);
        }
        for (int j = 0; j < polys.m_pols.Length(); ++j) {
            DynamicArray<int>& uvPol = uvPols.AddEmptyM(polys.m_pols.Length());
            Pol const* pol = polys.m_pols[j];
            if (!pol) continue;
            bool const hosted = pol->m_elemI >= 0 && pol->m_elemI < m_polIds.Length();
            for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
                int const p = pol->m_polPnt[k];
                bool const stored = p >= 0 && p < store.Length();
                int idx = stored ? pntUv[p] : -1;
                int const host = stored ? store.m_pnts[p].m_tag : -1;
                if (hosted && host >= 0 && host < m_pntIds.Length() &&
                    m_op->readPolygonMapValue(st, m_pntIds[host], m_polIds[pol->m_elemI], uv))
                    idx = values.Add(Vec2<double>(uv[0], uv[1]), 16);
                uvPol.Add(idx, pol->m_polPnt.Length());
            }
        }
        if (values.Length() == 0) continue;
        UVMap<Polys, Pol, double>& map =
            *polys.m_maps[polys.m_maps.AddEmptyMap(name, uvPols.Length())];
        map.m_uv.AddArray(values);
        for (int j = 0; j < uvPols.Length(); ++j) *map.m_uvPol[j] = *uvPols[j];
    }
}

void LwElements::ReadMat(DynamicArray<int>& materials, DynamicArray<int>& second) {
    m_materials.Reset();
    materials.Reset();
    second.Reset();
    auto* funcs = LwGlobal<st_HostSurfaces>(VH_GLOBAL_SURFACES);
    auto* query = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    char const* object = query && query->currentObject ? query->currentObject() : nullptr;
    DynamicArray<char const*> names;
    Vec3<double> color(0.0, 0.0, 0.0); // kept from the previous surface when one is not found
    for (int j = 0; j < ElemCount(); ++j) {
        char const* name = j < m_polSurf.Length() ? m_polSurf[j] : nullptr;
        int found = -1;
        for (int k = 0; k < names.Length(); ++k)
            if (names[k] == name) found = k;
        second.Add(-1, ElemCount());
        if (found >= 0) {
            materials.Add(found, ElemCount());
            continue;
        }
        materials.Add(names.Add(name, 8), ElemCount());
        HostSurfaceId* list = funcs && funcs->surfacesNamed
                                  ? funcs->surfacesNamed(name ? name : "", object)
                                  : nullptr;
        if (list && list[0] && funcs->channelValues)
            if (double const* c = funcs->channelValues(list[0], "BaseColor"))
                color = Vec3<double>(c[0], c[1], c[2]);
        AddMatNameUniq(name ? name : "", color, 8);
    }
}
