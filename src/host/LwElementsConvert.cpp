#include "host/LwElements.h"

#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "base/WrapIndex.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LwGlobal.h"
#include "host/LwPol.h"
#include "host/NurbsPolRead.h"
#include "host/ShapePolygonType.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Legacy curves store a zero weight; a segment needs a positive one.
constexpr double c_legacyZeroWeight = 0.0001;

// Maps a stored degree code onto 0 to 3; the knot vector then lowers it to fit the points.
e_p DegreeOfCode(int code) {
    return e_p(WrapIndex(code, 4));
}

} // namespace

// One segment of a curve or loop record: its control-point count from "NURB", degree and knots
// from "NKNT", one weight per point from "NWGT", the points from the polygon's vertices from
// *next on. Null on any unreadable number, too few vertices, a degree not below the point
// count or knots that cannot be evaluated.
static NurbsSegment<double>* ReadSegment(LwElements const& view, Points<double>& pnts, int elem,
                                         DynamicArray<int>& remap, NurbsPolTexts& t, int& next) {
    DynamicArray<int> const& verts = *view.m_elemPnts[elem];
    int m = 0, code = 0;
    if (!t.nurb.ChunkReadInt(m) || !t.knots.ChunkReadInt(code)) return nullptr;
    if (m < 1 || m > verts.Length() - next) return nullptr;
    BKnot<double> knot;
    e_p const p = knot.AllocEmpty(DegreeOfCode(code), false, m);
    if (int(p) >= m) return nullptr;
    for (int i = 0; i < knot.Length(); ++i)
        if (!t.knots.ChunkReadDouble(knot[i])) return nullptr;
    if (!IsEvaluableKnot(knot)) return nullptr;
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
                         DynamicArray<int>& remap, NurbsPolTexts& t, int& next, int count,
                         NurbsCurve<double>& into) {
    // Every segment takes a vertex at least: a larger count cannot be read, and it must not
    // size the curve's segment list either.
    if (count > view.m_elemPnts[elem]->Length() - next) return false;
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
    NurbsPolTexts t;
    if (!t.Read(MeshEditOpLwPol(m_op), m_polIds[elem])) return nullptr;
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
    NurbsPolTexts t;
    if (!t.Read(MeshEditOpLwPol(m_op), m_polIds[elem])) return nullptr;
    int const verts = m_elemPnts[elem]->Length();
    if (ReadChck(MeshEditOpLwPol(m_op), m_polIds[elem], verts) == e_ChckState::c_disagrees)
        return nullptr;
    int kind = 0;
    if (!t.nurb.ChunkReadInt(kind)) return nullptr;
    if (kind != 1) return AcquireNSurf(pnts, elem, remap, t.nurb, t.knots, t.weights);
    auto surf = std::make_unique<FSurf>(pnts);
    surf->elemI = elem;
    surf->sketchColor = SketchColor(elem);
    surf->matI = -1;
    int loops = 0;
    if (!t.nurb.ChunkReadInt(loops)) return nullptr;
    // Every loop takes a field of "NURB" at least: a larger count cannot be read, and it must
    // not size the loop list either.
    if (loops > t.nurb.CharCount()) return nullptr;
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

// Degree code and knots of a grid direction of n control points. The vector lowers a degree
// that n points cannot carry.
static bool ReadGridKnot(BKnot<double>& knot, LWChunkString& text, int n) {
    int code = 0;
    if (!text.ChunkReadInt(code)) return false;
    e_p const p = knot.AllocEmpty(DegreeOfCode(code), false, n);
    if (int(p) >= n) return false;
    for (int i = 0; i < knot.Length(); ++i)
        if (!text.ChunkReadDouble(knot[i])) return false;
    return IsEvaluableKnot(knot);
}

Surf* LwElements::AcquireNSurf(Points<double>& pnts, int elem, DynamicArray<int>& remap,
                               LWChunkString& nurb, LWChunkString& knots,
                               LWChunkString& weights) const {
    DynamicArray<int> const& verts = *m_elemPnts[elem];
    int rows = 0, cols = 0;
    if (!nurb.ChunkReadInt(rows) || !nurb.ChunkReadInt(cols)) return nullptr;
    // Checked before the grid is sized by them.
    if (rows < 1 || cols < 1 || (long long)rows * cols > verts.Length()) return nullptr;
    auto surf = std::make_unique<NSurf>(pnts);
    surf->elemI = elem;
    surf->sketchColor = SketchColor(elem);
    surf->matI = -1;
    NurbsSurface<double>& s = surf->Nurbs();
    if (!ReadGridKnot(s.m_knot_u, knots, rows) || !ReadGridKnot(s.m_knot_v, knots, cols))
        return nullptr;
    ObjectGrid<PntPw<double>>& g = s.m_cp_grid;
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, rows, cols);
    int next = 0;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            double w = 0.0;
            if (!weights.ChunkReadDouble(w)) return nullptr;
            // A weight that is not positive and finite has no point to evaluate.
            if (!(w > 0.0) || !std::isfinite(w)) return nullptr;
            int const v = verts[next++];
            if (remap[v] == -1) remap[v] = pnts.AddElemPoint(m_inPnts[v], v, verts.Length());
            PntPw<double>& cp = g[r][c];
            cp.AllocCpPnt(pnts.m_pnts[remap[v]].m_pos, remap[v]);
            cp.ChangeWeight(w);
        }
    s.RefreshBox();
    s.RefreshClosed();
    s.AllocEdg();
    return surf.release();
}

// ---- Shape instances ----------------------------------------------------------------------------

Vec4<double> const* LwElements::acquireShpInstCornAngles(int elem) const {
    static Vec4<double> corn_angles;
    return ReadShpCornAngles(TagText(elem, VH_TAG_SCOR), corn_angles) ? &corn_angles : nullptr;
}

e_LibType LwElements::acquireShpInstLibType(int elem) const {
    e_LibType type = e_LibTypeNone;
    // Without a type the instance cannot name a library shape.
    return ReadShpLibType(TagText(elem, VH_TAG_SLIB), type) ? type : e_LibTypeNone;
}

void LwElements::acquireShpCollType(ShpInst& inst, int elem) const {
    char const* text = TagText(elem, VH_TAG_SCOT);
    int a = 0;
    double f = 1.0;
    if (!text || std::sscanf(text, "%d %lf", &a, &f) != 2) return;
    inst.collType.IntM() = WrapIndex(a, 4);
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
        // Appended, never merged by text: the index just handed out is this material's, even
        // when two surfaces read the same (a name the host holds with a NUL in it).
        m_materials.m_items =
            MoveItemToCont(m_materials.m_items, m_materials.m_count, m_materials.m_capacity,
                           new CMaterial(name ? name : "", color), 8);
    }
}

// ---- Host curves and dimensions -----------------------------------------------------------------

void LwElements::CalculateLWCurvePnt(Vec3<double>& out, Vec3<double> const* four, double t) {
    Vec3<double> const& a = four[0];
    Vec3<double> const& b = four[1];
    Vec3<double> const& c = four[2];
    Vec3<double> const& d = four[3];
    // Each tangent blends the two chords beside its point, each weighted by the other's
    // length; where both have no length there is no direction to blend.
    auto tangent = [](Vec3<double> const& before, Vec3<double> const& after) {
        double const lb = before.Length();
        double const la = after.Length();
        double const sum = lb + la;
        if (!(sum > 0.0)) return Vec3<double>(0.0, 0.0, 0.0);
        return (after * lb + before * la) / sum;
    };
    Vec3<double> const tb = tangent(b - a, c - b);
    Vec3<double> const tc = tangent(c - b, d - c);
    double const t2 = t * t;
    double const t3 = t2 * t;
    double const h00 = 2.0 * t3 - 3.0 * t2 + 1.0;
    double const h01 = 3.0 * t2 - 2.0 * t3;
    double const h10 = t3 - 2.0 * t2 + t;
    double const h11 = t3 - t2;
    out = b * h00 + c * h01 + tb * h10 + tc * h11;
}

void LwElements::CalculateLWCurvePoints(VectorArray<Vec3<double>, double>& out, int elem,
                                        int steps) const {
    if (elem < 0 || elem >= ElemCount()) return;
    DynamicArray<int> const& verts = *m_elemPnts[elem];
    int const n = verts.Length();
    if (n < 2) return;
    if (n == 2) {
        out.Add(m_inPnts[verts[0]], 2);
        out.Add(m_inPnts[verts[1]], 2);
        return;
    }
    if (steps < 1) steps = 1;
    // The point list extended by one point before the first and one after the last, so that
    // every span has four points around it.
    VectorArray<Vec3<double>, double> ext(n + 2);
    for (int i = 0; i < n; ++i) ext[i + 1] = m_inPnts[verts[i]];
    ext[0] = ext[3] + (ext[1] - ext[2]) * 3.0;
    ext[n + 1] = ext[n - 2] + (ext[n] - ext[n - 1]) * 3.0;
    int const total = (n - 1) * steps + 1;
    for (int i = 0; i + 1 < n; ++i) {
        out.Add(ext[i + 1], total);
        for (int k = 1; k < steps; ++k) {
            Vec3<double> p;
            CalculateLWCurvePnt(p, &ext[i], double(k) / double(steps));
            out.Add(p, total);
        }
    }
    out.Add(ext[n], total);
}

bool LwElements::isDimensionAssignedOnPolygons(DynamicArray<int>& polys, st_MeshEditOp* op,
                                               unsigned tagId) const {
    if (!op) op = m_op;
    if (polys.Length() == 0 || !op || !op->editState || !op->readTag) return false;
    int const first = polys[0];
    if (first < 0 || first >= ElemCount() || m_elemPnts[first]->Length() == 0) return false;
    int const p0 = (*m_elemPnts[first])[0];
    if (p0 < 0 || p0 >= m_pntElems.Length()) return false;
    // Made for the first dimension there is to judge: most calls (a tool's click on a face or
    // object not yet marked) meet none, and a list of a million polygons costs more than the
    // rest of the test.
    std::vector<bool> listed;
    DynamicArray<int> const& around = *m_pntElems[p0];
    for (int c = 0; c < around.Length(); ++c) {
        int const e = around[c];
        if (!IsType(e, VH_TYPE_WDIM) || !op->readTag(op->editState, m_polIds[e], tagId)) continue;
        if (listed.empty()) {
            listed.assign(std::size_t(ElemCount()), false);
            for (int k = 0; k < polys.Length(); ++k)
                if (polys[k] >= 0 && polys[k] < ElemCount()) listed[std::size_t(polys[k])] = true;
        }
        DynamicArray<int> const& pts = *m_elemPnts[e];
        bool all = true;
        for (int k = 0; k < pts.Length() && all; ++k) {
            DynamicArray<int> const& users = *m_pntElems[pts[k]];
            bool used = false;
            for (int u = 0; u < users.Length() && !used; ++u) used = listed[std::size_t(users[u])];
            all = used;
        }
        if (all) return true;
    }
    return false;
}

double LwElements::CalculateTotalDistance() const {
    double total = 0.0;
    for (int j = 0; j < ElemCount(); ++j) {
        if (!IsType(j, VH_TYPE_WDIM) || m_elemPnts[j]->Length() != 2 || !IsElemSel(j)) continue;
        DynamicArray<int> const& pts = *m_elemPnts[j];
        total += (m_inPnts[pts[1]] - m_inPnts[pts[0]]).Length();
    }
    return total;
}
