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
    int const n = m_refPnts.Length();
    int const r = m_refs.Length();
    m_refPnts.AddArray(pos);
    for (int j = 0; j < elemLists.Length(); ++j) {
        Ref* ref = new Ref(&m_refPnts, j);
        DynamicArray<int> const* list = elemLists[j];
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
        Vec3<double> const p = m_refPnts[i];
        cs.CalcPntCsToWorld(m_refPnts[i], p);
    }
}

void Refs::Write() {
    if (m_elems == nullptr) return;
    int const nPnts = m_refPnts.Length();
    DynamicArray<st_GCoreVertex*> vertices(nPnts, ReserveMem{});
    for (int i = 0; i < nPnts; ++i) vertices.Add(m_elems->WritePnt(m_refPnts[i]), nPnts);
    int const nRefs = m_refs.Length();
    DynamicArray<st_GCorePolygon*> polygons(nRefs, ReserveMem{});
    DynamicArray<st_GCoreVertex*> list;
    for (int m = 0; m < nRefs; ++m) {
        Ref const* ref = m_refs[m];
        list.Reset();
        if (ref != nullptr) {
            // An index outside the positions names no vertex: such a reference is written
            // over the vertices it does name.
            for (int k = 0; k < ref->m_pnts.Length(); ++k) {
                int const p = ref->m_pnts[k];
                if (p >= 0 && p < nPnts) list.Add(vertices[p], ref->m_pnts.Length());
            }
        }
        polygons.Add(ref != nullptr ? m_elems->WriteElem(ref->m_elem, list) : nullptr, nRefs);
    }
    if (nRefs > 0) m_elems->WriteOldPntMaps(vertices, polygons);
}
