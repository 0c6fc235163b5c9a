/*
 * Answers the host's calls for curve polygons. The create function fills a record of handler
 * callbacks, and the host works an instance through them: the mesh test empties a stale polyline,
 * and the display call takes the points from GetMesh and sends them to the pen. GetMesh fills a
 * table entry through DrawMesh, which reads the polygon into a curve, samples it and stores a
 * check value beside the points. IsValid folds that value straight from the record without
 * building a curve, so the two ways of summing must stay in step.
 */
#include "host/NurbCurveType.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "geom/segment/NurbsSegment.h"
#include "host/LwGlobal.h"
#include "host/NurbsPolRead.h"
#include "host/PolygonTypeServer.h"

#include <cstring>

// ---- Reading ------------------------------------------------------------------------------------

template <class T>
bool ScanPolygonNCUR2(NurbsCurve<T>& curve, st_GCorePolygon* pol, st_LWPolygonTypeAccess* access) {
    NurbsPolVerts const verts(access, pol);
    // Too few vertices end the read before the tags are looked at, and the curve keeps what it
    // held.
    if (verts.Count() < 2) return false;
    TypeAccessLWPol const reader(access);
    NurbsPolTexts t;
    if (!t.Read(reader, pol)) return false;
    int count = 0;
    if (!t.nurb.ChunkReadInt(count)) return false;
    if (count == 0) {
        curve.Reset();
        return false;
    }
    if (count < 0) return true;
    // Running position for the segment reader, starting at the polygon's first segment.
    int next = 0;
    return ReadNurbsPolSegments(curve, t, verts, next, count, e_NurbsDegRule::c_curve);
}

// The template body lives in this source file, so other units can link only to the widths
// instanced here; DrawMesh uses the double one.
template bool ScanPolygonNCUR2<float>(NurbsCurve<float>&, st_GCorePolygon*,
                                      st_LWPolygonTypeAccess*);
template bool ScanPolygonNCUR2<double>(NurbsCurve<double>&, st_GCorePolygon*,
                                       st_LWPolygonTypeAccess*);

// ---- Instance -----------------------------------------------------------------------------------

void st_NurbCurveInstance2::DrawMesh(VectorArray<Vec3<float>, float>& out, unsigned& check,
                                     st_LWPolygonTypeAccess* access, st_GCorePolygon* pol) {
    out.Reset();
    check = 0;
    // Sampled in double and rounded once to the host's single precision: far from the origin
    // a float step is millimetres, and sampling in float added many of them.
    Points<double> store;
    // The curve is built over store, which is declared first and therefore outlives it.
    NurbsCurve<double> curve(store);
    // A curve that does not read is left without segments: nothing is drawn and the check
    // stays 0.
    ScanPolygonNCUR2(curve, pol, access);
    VectorArray<Vec3<double>, double> wide;
    BaseSegment<double>::Calc5IsoDivPoints(wide, curve.Seg(), NurbsDisplayDiv(), false, true);
    // Sized before the loop, which writes by index; without sampled points out stays empty.
    out.ReAlloc(wide.Length());
    for (int k = 0; k < wide.Length(); ++k)
        out[k] = Vec3<float>(float(wide[k].x), float(wide[k].y), float(wide[k].z));
    // The check folds the float points the host holds: widened exactly, they fold the same.
    curve.WangSumF32_Pw(check);
}

VectorArray<Vec3<float>, float> const&
st_NurbCurveInstance2::GetMesh(st_LWPolygonTypeAccess* access, st_GCorePolygon* pol) {
    Key const key{pol};
    if (NurbsCurvePolygonDesc* d = m_table.Find(key)) {
        // No points means emptied by the mesh test or nothing to show. The entry is refilled in
        // place, so a polygon that reads as nothing is read again on each call.
        if (d->m_pnts.Length() == 0) DrawMesh(d->m_pnts, d->m_check, access, pol);
        return d->m_pnts;
    }
    auto* pair = new Table::PairType{};
    pair->key = key;
    // Once taken, the pair belongs to the table and is filled through the pointer kept here; when
    // refused, it is still this method's to delete.
    if (!m_table.Move(pair, c_insertHint)) {
        // The table only refuses without slots; the polygon is still drawn, uncached.
        delete pair;
        unsigned check = 0;
        // m_none is shared by all refused polygons: the next refusal overwrites the points behind
        // this reference.
        DrawMesh(m_none, check, access, pol);
        return m_none;
    }
    m_count = m_table.Count();
    DrawMesh(pair->value.m_pnts, pair->value.m_check, access, pol);
    return pair->value.m_pnts;
}

// Walks the record in the order of ScanPolygonNCUR2, and each early exit compares the entry with
// what DrawMesh would store for such a record.
bool st_NurbCurveInstance2::IsValid(NurbsCurvePolygonDesc const& desc,
                                    st_LWPolygonTypeAccess* access, st_GCorePolygon* pol) {
    // A record that reads as no curve is shown as nothing: the entry is valid while it shows
    // nothing (a curve drawn before the record lost its vertices or segments is stale).
    bool const showsNothing = desc.m_pnts.Length() == 0 && desc.m_check == 0;
    NurbsPolVerts const verts(access, pol);
    if (verts.Count() < 2) return showsNothing;
    TypeAccessLWPol const reader(access);
    NurbsPolTexts t;
    if (!t.ReadCheckTexts(reader, pol)) return false;
    int count = 0;
    if (!t.nurb.ChunkReadInt(count)) return false;
    if (count == 0) return showsNothing;
    // DrawMesh gets a curve without segments from a negative count, so its check is 0.
    if (count < 0) return desc.m_check == 0;
    // Starts at 0 as the check in DrawMesh does; another start value would make every unchanged
    // curve look stale.
    unsigned sum = 0;
    int next = 0;
    return FoldNurbsPolSegments(sum, t, verts, next, count) && sum == desc.m_check;
}

bool st_NurbCurveInstance2::CheckAndMarkForRefresh(st_LWPolygonTypeAccess* access,
                                                   st_GCorePolygon* pol) {
    if (m_table.Count() == 0) return true;
    NurbsCurvePolygonDesc* d = m_table.Find(Key{pol});
    if (!d) return true;
    if (IsValid(*d, access, pol)) return false;
    // Only the points go. The entry and its old check stay until GetMesh finds the length 0 and
    // DrawMesh sets both anew.
    d->m_pnts.Reset();
    return true;
}

// ---- Server side --------------------------------------------------------------------------------

int Activate_w_NurbCurveType2(int version, HostGlobalFunc* global, void* local, void*) {
    return ActivatePolygonTypeServer(version, global, local,
                                     {nullptr, NurbCurveCreate, NurbCurveDestroy, NurbCurveCopy,
                                      NurbCurveLoad, NurbCurveSave, NurbCurveDescribe});
}

void* NurbCurveCreate(void*, void*, char const**) {
    // Ownership passes out as a plain pointer; NurbCurveDestroy is the counterpart that deletes
    // the record.
    auto* r = new st_HostPolygonType{};
    r->typeId = VH_TYPE_CUR2;
    r->flags = c_nurbCurveFlags;
    r->drawWire = NurbCurve_Display;
    r->renderMesh = NurbCurve_GenMesh;
    r->meshValid = NurbCurve_TstMesh;
    r->allocate = NurbCurve_Alloc;
    r->release = NurbCurve_Free;
    r->changed = NurbCurve_Update;
    return r;
}

void NurbCurveDestroy(void* record) {
    DeletePolygonTypeRecord(record);
}

char const* NurbCurveCopy(void* to, void* from) {
    return CopyPolygonTypeRecord(to, from);
}

// Nothing is loaded or saved for the type itself, since a curve is read from its polygon alone.
char const* NurbCurveLoad(void*, st_LWLoadState const*) {
    return nullptr;
}

char const* NurbCurveSave(void*, st_LWSaveState const*) {
    return nullptr;
}

char const* NurbCurveDescribe(void*) {
    return "Nurbs curve definition Plugin";
}

// ---- Handler callbacks --------------------------------------------------------------------------

void* NurbCurve_Alloc(st_LWPolygonTypeAccess*) {
    return new st_NurbCurveInstance2();
}

void NurbCurve_Free(void* instance) {
    delete static_cast<st_NurbCurveInstance2*>(instance);
}

void NurbCurve_Display(void* instance, HostPolygonId pol, st_LWPtypeWireDrawAccess const* draw,
                       st_LWPolygonTypeAccess* access) {
    auto* inst = static_cast<st_NurbCurveInstance2*>(instance);
    if (!inst || !draw || !draw->movePen || !draw->drawLine) return;
    VectorArray<Vec3<float>, float> const& pnts = inst->GetMesh(access, pol);
    for (int k = 0; k < pnts.Length(); ++k) {
        float const p[3] = {pnts[k].x, pnts[k].y, pnts[k].z};
        // The first point only places the pen, so 5 points give one move and 4 lines, and a single
        // point draws no line.
        if (k == 0)
            draw->movePen(draw->hostData, p, 0);
        else
            draw->drawLine(draw->hostData, p, 0, 0);
    }
}

void* NurbCurve_GenMesh(void*, HostPolygonId, st_LWGPolMeshInfo*, st_LWPolygonTypeAccess*) {
    return nullptr;
}

int NurbCurve_TstMesh(void* instance, HostPolygonId pol, st_LWPolygonTypeAccess* access) {
    // The answer of the check is not passed on: staleness reaches the next draw through the
    // emptied polyline, and the host gets 1 either way.
    if (auto* inst = static_cast<st_NurbCurveInstance2*>(instance))
        inst->CheckAndMarkForRefresh(access, pol);
    return 1;
}

int NurbCurve_Update(void*, int, int, st_LWPolygonTypeAccess*) {
    return 0;
}
