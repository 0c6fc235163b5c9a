// The flat trimmed surface as an element: construction, copies, comparison, the refresh
// operations, the element record and the model reader's factory. The topology (edges, points,
// iteration) is in FlatSurfaceTopo.cpp, the edits and conversions in FlatSurfaceEdit.cpp.

#include "geom/surface/FlatSurface.h"

#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/LinearSurface.h"
#include "geom/elem/Nurbs.h"
#include "geom/segment/LineSegment.h"

namespace {

// The least size of one loop in a record: its type code, the curve's material index and its
// segment count. A count of loops that the bytes left cannot hold is refused before anything
// is reserved for it.
constexpr unsigned long long c_min_loop_bytes = 12;

template <class T>
Element<T>* NewFlatSurface(Points<T> const& store) {
    return new FlatSurface<T>(store);
}

// The closed curve of straight segments along loop ih of a straight-edged surface, its
// control points copies of the surface's corner references (stored points shared).
template <class T>
NurbsCurve<T>* LinearLoopCurve(Points<T> const& store, LinearSurface<T> const& src, int ih) {
    auto* const cur = new NurbsCurve<T>(store);
    int const n = src.EdgCount(ih);
    for (int e = 0; e < n; ++e) {
        PntTopo a;
        src.CalcPT(a, src.m_elem_i, ih, e, 0);
        PntTopo b = a;
        b.m_pt = 1;
        cur->MoveSegBB(new LineSegment<T>(src.PC(a), src.PC(b)), n);
    }
    cur->m_closed = true;
    cur->RefreshBox();
    return cur;
}

} // namespace

// ---- Construction and copying ------------------------------------------------------------------

template <class T>
FlatSurface<T>::FlatSurface(Points<T> const& store) : Surface<T>(store) {}

template <class T>
FlatSurface<T>::FlatSurface(Points<T> const& store, st_GCorePolygon* host, BaseCurve<T>* outer,
                            e_CwAcw const& orient)
    : Surface<T>(store), m_orientation(orient) {
    this->m_host_pol = host;
    AddLoop(outer, 1);
    RefreshBox();
}

template <class T>
FlatSurface<T>::FlatSurface(Points<T> const& store, st_GCorePolygon* host,
                            Container<Container<BaseSegment<T>>>& loops, e_CwAcw const& orient)
    : Surface<T>(store), m_orientation(orient) {
    this->m_host_pol = host;
    int const n = loops.Length();
    for (int l = 0; l < n; ++l) {
        Container<BaseSegment<T>>* const segs = loops[l];
        if (segs == nullptr) continue;
        AddLoop(new NurbsCurve<T>(store, *segs, true), n);
        // The curve took the segments over and left null slots behind.
        segs->Reset();
    }
    RefreshBox();
}

template <class T>
FlatSurface<T>::FlatSurface(Points<T> const& store, LinearSurface<T> const& src)
    : Surface<T>(store), m_orientation(src.Orient()) {
    int const n = src.IhCount();
    for (int ih = 0; ih < n; ++ih) AddLoop(LinearLoopCurve(store, src, ih), n);
    RefreshBox();
}

template <class T>
FlatSurface<T>::~FlatSurface() = default;

template <class T>
void FlatSurface<T>::AddLoop(BaseCurve<T>* loop, int step) {
    if (loop == nullptr) return;
    m_loops.m_items = MoveItemToCont(m_loops.m_items, m_loops.m_count, m_loops.m_capacity, loop,
                                     step > 0 ? step : 1);
}

template <class T>
void FlatSurface<T>::CopyFSur(FlatSurface const& src) {
    m_orientation = src.m_orientation;
    // Counted first: src may be this surface.
    int const n = src.m_loops.Length();
    for (int l = 0; l < n; ++l) {
        BaseCurve<T> const* const loop = src.m_loops[l];
        if (loop == nullptr) continue;
        Element<T>* const copy = loop->Clone(*this->m_points);
        auto* const cur = dynamic_cast<BaseCurve<T>*>(copy);
        if (cur == nullptr) {
            delete copy;
            continue;
        }
        AddLoop(cur, n);
    }
}

template <class T>
Element<T>* FlatSurface<T>::Clone(Points<T> const& store) const {
    auto* const out = new FlatSurface(store);
    out->CopyElem(*this, true);
    out->CopyFSur(*this);
    return out;
}

template <class T>
void FlatSurface<T>::Copy(Element<T> const& src) {
    this->CopyElem(src, true);
    if (auto const* const flat = dynamic_cast<FlatSurface const*>(&src)) CopyFSur(*flat);
}

template <class T>
bool FlatSurface<T>::IsEqual(Element<T> const& other) const {
    auto const* const o = dynamic_cast<FlatSurface const*>(&other);
    if (o == nullptr) return false;
    if (this->m_mat != o->m_mat) return false;
    int const n = m_loops.Length();
    if (n != o->m_loops.Length()) return false;
    for (int l = 0; l < n; ++l) {
        BaseCurve<T> const* const a = m_loops[l];
        BaseCurve<T> const* const b = o->m_loops[l];
        if (a == nullptr || b == nullptr) {
            if (a != b) return false;
            continue;
        }
        if (!a->IsEqual(*b)) return false;
    }
    return true;
}

// ---- Refresh -----------------------------------------------------------------------------------

template <class T>
void FlatSurface<T>::RefreshBox() {
    BBox<T> box;
    box.SetEmpty();
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) box.AddBox(m_loops[l]->m_box);
    this->m_box = box;
}

template <class T>
void FlatSurface<T>::RefreshBoxRecur() {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) m_loops[l]->RefreshBoxRecur();
    RefreshBox();
}

template <class T>
void FlatSurface<T>::RefreshNoPnt(NewPntCnt& cnt) {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) BaseSegment<T>::AllocNewPntCur(cnt, m_loops[l]->SegM(), true);
}

template <class T>
void FlatSurface<T>::RefreshNoPnt(Points<T>& store) {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) BaseSegment<T>::RefreshNoPntCur(store, m_loops[l]->SegM(), true);
}

template <class T>
void FlatSurface<T>::RefreshOverlapP() {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) m_loops[l]->RefreshOverlapP();
}

template <class T>
void FlatSurface<T>::NormalizeKnot() {
    for (int l = 0; l < m_loops.Length(); ++l) {
        if (m_loops[l] == nullptr) continue;
        Container<BaseSegment<T>>& segs = m_loops[l]->SegM();
        for (int k = 0; k < segs.Length(); ++k)
            if (segs[k] != nullptr) segs[k]->NormalizeKnot();
    }
}

template <class T>
void FlatSurface<T>::NormalizeKnot(EdgTopo const& e) {
    EdgSegM(e)->NormalizeKnot();
}

// ---- Record ------------------------------------------------------------------------------------

template <class T>
bool FlatSurface<T>::Export(MemBlockW& writer) const {
    if (!Element<T>::Export(writer)) return false;
    if (!m_orientation.Export(writer)) return false;
    int const n = m_loops.Length();
    if (!writer.WriteNextRaw(&n, sizeof(n))) return false;
    for (int l = 0; l < n; ++l) {
        BaseCurve<T> const* const loop = m_loops[l];
        // An empty slot has no record; writing on would misplace every later loop.
        if (loop == nullptr) return false;
        int const type = loop->Type();
        if (!writer.WriteNextRaw(&type, sizeof(type))) return false;
        if (!loop->Export(writer)) return false;
    }
    return true;
}

template <class T>
bool FlatSurface<T>::Import(MemBlockR& reader, double version) {
    if (!Element<T>::Import(reader, version)) return false;
    if (version >= c_ver_orient && !m_orientation.Import(reader, version)) return false;
    int n = 0;
    if (!reader.ReadNext(n)) return false;
    if (n > 0) {
        if (static_cast<unsigned long long>(n) > reader.BytesLeft() / c_min_loop_bytes)
            return false;
        m_loops.ReAllocMem(m_loops.Length() + n);
        for (int l = 0; l < n; ++l) {
            int type = -1;
            if (!reader.ReadNext(type) || type != e_ElemCurve) return false;
            auto* const cur = new NurbsCurve<T>(*this->m_points);
            // A loop is a closed chain of at least one segment; the edge queries index the
            // loop's segments without looking at their count.
            if (!cur->Import(reader, version) || cur->Seg().Length() < 1) {
                delete cur;
                return false;
            }
            AddLoop(cur, n);
        }
    }
    RefreshBox();
    return true;
}

template <class T>
void FlatSurface<T>::Log(char const* text, int) const {
    for (int l = 0; l < m_loops.Length(); ++l) {
        if (m_loops[l] == nullptr) continue;
        Container<BaseSegment<T>> const& segs = m_loops[l]->Seg();
        for (int k = 0; k < segs.Length(); ++k)
            if (segs[k] != nullptr) segs[k]->Log(text, k);
    }
}

// Picks, snapping and drawing: FlatSurfaceSnap.cpp.

// ---- Model reader ------------------------------------------------------------------------------

bool RegisterFlatSurfaceElem() {
    auto const d = Nurbs<double>::SetElemCreate(e_ElemFlatSurface, &NewFlatSurface<double>);
    auto const f = Nurbs<float>::SetElemCreate(e_ElemFlatSurface, &NewFlatSurface<float>);
    return (d == nullptr || d == &NewFlatSurface<double>)&&(f == nullptr ||
                                                            f == &NewFlatSurface<float>);
}

template class FlatSurface<double>;
template class FlatSurface<float>;
