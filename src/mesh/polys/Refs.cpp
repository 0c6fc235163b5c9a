/*
 * Collects shifted copies of element point lists over one growing position array, then writes them
 * all to the element sink. AddRefs may be called repeatedly, and TransfCStoWORLD moves everything
 * held so far, so the order of the two decides which copies are moved. Writing goes through a
 * flattened form of the references and creates vertices first, elements second and point maps
 * last, since each step uses the results of the one before.
 */
#include "mesh/polys/Refs.h"

#include "base/CSys.h"
#include "mesh/polys/Elements.h"

Refs::Refs(Elements& e, VectorArray<Vec3<double>, double> const& pos,
           Container<DynamicArray<int>> const& elemLists)
    : m_elems(&e) {
    AddRefs(pos, elemLists);
}

Interval Refs::AddRefs(VectorArray<Vec3<double>, double> const& pos,
                       Container<DynamicArray<int>> const& elemLists) {
    // Both lengths are read before anything is appended. With 8 positions already held, entry 3 of
    // a list becomes index 11, which is where this copy's point 3 lands.
    int const n = m_refPnts.Length();
    int const r = m_refs.Length();
    m_refPnts.AddArray(pos);
    for (int j = 0; j < elemLists.Length(); ++j) {
        Ref* ref = new Ref(&m_refPnts, j);
        DynamicArray<int> const* list = elemLists[j];
        // A null list still gives a reference, with element j and no points, so that references
        // stay aligned with element numbers.
        if (list != nullptr) {
            ref->m_pnts.ReAllocMem(list->Length());
            for (int k = 0; k < list->Length(); ++k) ref->m_pnts.Add((*list)[k] + n, 1);
        }
        m_refs.m_items = MoveItemToCont(m_refs.m_items, m_refs.m_count, m_refs.m_capacity, ref, 1);
    }
    return Interval{r, elemLists.Length()};
}

void Refs::TransfCStoWORLD(CSys<double> const& cs) {
    for (int i = 0; i < m_refPnts.Length(); ++i) {
        // Copied first because the call writes its result into the same slot it would otherwise be
        // reading.
        Vec3<double> const p = m_refPnts[i];
        cs.CalcPntCsToWorld(m_refPnts[i], p);
    }
}

// The points are counted first so that room for every AddFast is reserved beforehand. Lists of 4
// points, a null reference and 3 points give starts 0, 4, 4, 7: reference m owns the range from
// m_starts[m] up to, not including, m_starts[m + 1].
FlatRefs::FlatRefs(Refs const& refs) {
    int const n = refs.m_refs.Length();
    m_elems.ReAllocMem(n);
    m_null.ReAllocMem(n);
    m_starts.ReAllocMem(n + 1);
    int total = 0;
    for (int m = 0; m < n; ++m)
        if (Ref const* ref = refs.m_refs[m]) total += ref->m_pnts.Length();
    m_pnts.ReAllocMem(total);
    for (int m = 0; m < n; ++m) {
        Ref const* ref = refs.m_refs[m];
        m_starts.AddFast(m_pnts.Length());
        m_elems.AddFast(ref != nullptr ? ref->m_elem : -1);
        m_null.AddFast(ref == nullptr);
        if (ref != nullptr)
            for (int k = 0; k < ref->m_pnts.Length(); ++k) m_pnts.AddFast(ref->m_pnts[k]);
    }
    // The closing entry gives the last reference an end, so Write needs no special case for it.
    m_starts.AddFast(m_pnts.Length());
}

void Refs::Write() {
    Write(FlatRefs(*this));
}

void Refs::Write(FlatRefs const& flat) {
    if (m_elems == nullptr) return;
    int const nPnts = m_refPnts.Length();
    DynamicArray<st_GCoreVertex*> vertices(nPnts, ReserveMem{});
    // Each position becomes a vertex even if no reference uses it, which keeps vertices[p] matched
    // to position p.
    for (int i = 0; i < nPnts; ++i) vertices.Add(m_elems->WritePnt(m_refPnts[i]), nPnts);
    int const nRefs = flat.m_elems.Length();
    DynamicArray<st_GCorePolygon*> polygons(nRefs, ReserveMem{});
    DynamicArray<st_GCoreVertex*> list;
    for (int m = 0; m < nRefs; ++m) {
        if (flat.m_null[m]) {
            // The null placeholder keeps polygons[m] matched to reference m when the point maps
            // are written.
            polygons.Add(nullptr, nRefs);
            continue;
        }
        list.Reset();
        int const begin = flat.m_starts[m];
        int const end = flat.m_starts[m + 1];
        // An index outside the positions names no vertex: such a reference is written over
        // the vertices it does name.
        for (int k = begin; k < end; ++k) {
            int const p = flat.m_pnts[k];
            if (p >= 0 && p < nPnts) list.Add(vertices[p], end - begin);
        }
        polygons.Add(m_elems->WriteElem(flat.m_elems[m], list), nRefs);
    }
    if (nRefs > 0) m_elems->WriteOldPntMaps(vertices, polygons);
}
