#include "geom/curve/NurbsCurve.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/segment/LineSegment.h"

namespace {

// Smallest number of bytes a segment entry takes in a record: its type code. Bounds how far a
// damaged segment count may grow the pointer array before the entries are read.
constexpr unsigned long long c_min_seg_bytes = sizeof(int);

template <class T>
Element<T>* NewCurve(Points<T> const& store) {
    return new NurbsCurve<T>(store);
}

} // namespace

// ---- Construction and destruction --------------------------------------------------------------

template <class T>
NurbsCurve<T>::NurbsCurve(Points<T> const& store) : BaseCurve<T>(store) {}

template <class T>
NurbsCurve<T>::NurbsCurve(Points<T> const& store, BaseSegment<T>* seg, bool closed)
    : BaseCurve<T>(store) {
    if (seg != nullptr) MoveSegBB(seg, 1);
    this->m_closed = closed;
}

template <class T>
NurbsCurve<T>::NurbsCurve(Points<T> const& store, Container<BaseSegment<T>>& segs, bool closed)
    : BaseCurve<T>(store) {
    MoveSegsBB(segs, closed);
}

template <class T>
NurbsCurve<T>::NurbsCurve(Points<T> const& store, DynamicArray<int> const& pnts, bool closed)
    : BaseCurve<T>(store) {
    // The polyline over stored points: each line refers to its two stored points and caches
    // their positions, so consecutive lines share their joint.
    int const n = pnts.Length();
    if (n >= 2) {
        int const lines = closed ? n : n - 1;
        m_segs.ReAllocMem(lines);
        for (int k = 0; k < lines; ++k)
            m_segs.m_items = MoveItemToCont(
                m_segs.m_items, m_segs.m_count, m_segs.m_capacity,
                static_cast<BaseSegment<T>*>(new LineSegment<T>(store, pnts[k], pnts[(k + 1) % n])),
                lines);
    }
    this->m_closed = closed;
    this->RefreshBox();
}

template <class T>
NurbsCurve<T>::~NurbsCurve() = default;

// ---- Segment container -------------------------------------------------------------------------

template <class T>
int NurbsCurve<T>::MoveSegBB(BaseSegment<T>* seg, int step) {
    if (seg != nullptr) this->AddBox(seg->m_box);
    m_segs.m_items =
        MoveItemToCont(m_segs.m_items, m_segs.m_count, m_segs.m_capacity, seg, step > 0 ? step : 1);
    return m_segs.Length() - 1;
}

template <class T>
void NurbsCurve<T>::MoveSegsBB(Container<BaseSegment<T>>& src, bool closed) {
    int const n = src.Length();
    if (&src != &m_segs) {
        for (int k = 0; k < n; ++k) {
            BaseSegment<T>* const seg = src.m_items[k];
            src.m_items[k] = nullptr;
            m_segs.m_items =
                MoveItemToCont(m_segs.m_items, m_segs.m_count, m_segs.m_capacity, seg, n);
        }
    }
    this->m_closed = closed;
    this->RefreshBox();
}

// ---- Whole-curve state -------------------------------------------------------------------------

template <class T>
void NurbsCurve<T>::Copy(Element<T> const& src) {
    // Only a curve can be copied into a curve; anything else leaves this one as it is.
    BaseCurve<T> const* const cur = dynamic_cast<BaseCurve<T> const*>(&src);
    if (cur == nullptr || cur == this) return;
    this->CopyElem(src, true);
    this->m_closed = cur->m_closed;
    Container<BaseSegment<T>> const& from = cur->Seg();
    int const n = from.Length();
    for (int k = 0; k < n; ++k) {
        BaseSegment<T> const* const seg = from[k];
        m_segs.m_items = MoveItemToCont(m_segs.m_items, m_segs.m_count, m_segs.m_capacity,
                                        seg != nullptr ? seg->Clone() : nullptr, n);
    }
}

template <class T>
void NurbsCurve<T>::Reset() {
    Element<T>::Reset();
    m_segs.Reset();
}

template <class T>
bool NurbsCurve<T>::CalcClosedLocked() const {
    int const n = m_segs.Length();
    if (n <= 0) return false;
    if (n == 1) return m_segs[0]->IsLocked() || m_segs[0]->m_closed;
    PRef<T> const& first = m_segs[0]->PC(0);
    PRef<T> const& last = this->LastP();
    return first.m_pnt >= 0 && first.m_pnt == last.m_pnt && first.m_refresh == last.m_refresh;
}

template <class T>
void NurbsCurve<T>::RefreshBoxRecur() {
    int const n = m_segs.Length();
    if (n <= 0) return;
    for (int k = 0; k < n; ++k) {
        m_segs[k]->RefreshBox();
        if (k == 0)
            this->m_box = m_segs[0]->m_box;
        else
            this->m_box.AddBox(m_segs[k]->m_box);
    }
}

// ---- Record ------------------------------------------------------------------------------------

template <class T>
bool NurbsCurve<T>::Import(MemBlockR& reader, double version) {
    if (!Element<T>::Import(reader, version)) return false;
    int n = 0;
    if (!reader.ReadNext(n)) return false;
    if (n > 0) {
        // A damaged count must not reserve more slots than the record can still hold.
        unsigned long long const fit = reader.BytesLeft() / c_min_seg_bytes;
        int const step = static_cast<unsigned long long>(n) <= fit ? n : static_cast<int>(fit) + 1;
        for (int j = 0; j < n; ++j) {
            int type = -1;
            if (!reader.ReadNext(type)) return false;
            BaseSegment<T>* const seg =
                BaseSegment<T>::CreateEmptySeg(static_cast<e_SegType>(type));
            if (seg == nullptr) return false;
            // A segment record may be empty, but a curve joins its segments end to end: one
            // without control points has no ends to join, and every end query would read
            // outside its point array.
            if (!seg->Import(reader, version) || seg->Count() < 1) {
                delete seg;
                return false;
            }
            seg->RefreshP(*this->m_points);
            seg->RefreshBox();
            seg->RefreshClosed();
            m_segs.m_items =
                MoveItemToCont(m_segs.m_items, m_segs.m_count, m_segs.m_capacity, seg, step);
        }
    }
    this->m_closed = CalcClosedLocked();
    this->RefreshBox();
    return true;
}

// ---- Topology ----------------------------------------------------------------------------------

template <class T>
bool NurbsCurve<T>::CalcPrevShaPnt(PntEdgI& out, int edg, int pnt, bool wrap) const {
    int const n = m_segs.Length();
    if (wrap && n == 1) {
        BaseSegment<T> const& s = *m_segs[0];
        if (s.m_closed) {
            int const tp = s.TpCount();
            if (tp <= 0 || pnt < tp) return false;
            out.m_edg = edg;
            out.m_pnt = pnt % tp;
            return true;
        }
        if (s.IsLocked() && pnt == s.Count() - 1) {
            out.m_edg = 0;
            out.m_pnt = 0;
            return true;
        }
        return false;
    }
    if (wrap && n >= 2 && edg == n - 1 && pnt == m_segs[n - 1]->Count() - 1) {
        out.m_edg = 0;
        out.m_pnt = 0;
        return true;
    }
    if (edg >= 1 && edg < n && pnt == 0) {
        out.m_edg = edg - 1;
        out.m_pnt = m_segs[edg - 1]->Count() - 1;
        return true;
    }
    return false;
}

// ---- Geometry services -------------------------------------------------------------------------

template <class T>
void NurbsCurve<T>::CalcPnt(Vec3<T>& out, int seg, T t) const {
    m_segs[seg]->CalcPnt(out, t);
}

template <class T>
void NurbsCurve<T>::CalcEndTan(BRay<T>& out) const {
    BaseSegment<T> const& s = *m_segs[m_segs.Length() - 1];
    s.CalcTan(out, s.EndT());
}

template <class T>
bool NurbsCurve<T>::CalcSurfNorm(Vec3<T>& out) const {
    if (m_segs.Length() <= 0) return false;
    return BaseSegment<T>::CalcSurfNorm(out, m_segs);
}

template <class T>
bool NurbsCurve<T>::CalcCSys(CSys<T>& out) const {
    if (m_segs.Length() <= 0) return false;
    Vec3<T> norm;
    if (!CalcSurfNorm(norm)) return false;
    BaseSegment<T> const& s = *m_segs[0];
    if (s.Count() < 2) return false;
    // A first segment whose first two control points coincide gives no first axis: that is a
    // failure, not a frame, and the caller's frame stays as it was.
    CSys<T> f;
    if (!f.Alloc2PntIK(s.PC(0).CalcCp(), s.PC(1).CalcCp(), norm)) return false;
    out = f;
    return true;
}

template <class T>
void NurbsCurve<T>::NormalizeKnot() {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr) m_segs[k]->NormalizeKnot();
}

template <class T>
void NurbsCurve<T>::NormalizeKnot(EdgTopo const& e) {
    m_segs[e.m_edg]->NormalizeKnot();
}

template <class T>
void NurbsCurve<T>::Reverse() {
    int const n = m_segs.Length();
    for (int i = 0; i < n / 2; ++i) std::swap(m_segs.m_items[i], m_segs.m_items[n - 1 - i]);
    for (int i = 0; i < n; ++i)
        if (m_segs[i] != nullptr) m_segs[i]->Reverse();
}

// ---- Clones and chain edits --------------------------------------------------------------------

template <class T>
Element<T>* NurbsCurve<T>::Clone(Points<T> const& store) const {
    NurbsCurve* const c = new NurbsCurve(store);
    c->Copy(*this);
    return c;
}

template <class T>
Element<T>* NurbsCurve<T>::CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                                          e_CloneP mode) const {
    NurbsCurve* const c = new NurbsCurve(store);
    int const n = m_segs.Length();
    for (int k = 0; k < n; ++k) {
        BaseSegment<T>* const seg =
            m_segs[k] != nullptr ? m_segs[k]->CloneCsToWorld(cs, mode) : nullptr;
        if (seg == nullptr) continue;
        if (c->m_segs.Length() == 0)
            c->m_box = seg->m_box;
        else
            c->m_box.AddBox(seg->m_box);
        c->m_segs.m_items =
            MoveItemToCont(c->m_segs.m_items, c->m_segs.m_count, c->m_segs.m_capacity, seg, n);
    }
    c->m_closed = this->m_closed;
    c->CopyElem(*this, false);
    return c;
}

// CloneExplPnt, CloneDelEdg, CloneDivDirtyPnt and CloneOffsetDirtyPnt: CurveClone.cpp.

template <class T>
void NurbsCurve<T>::RemapPntLegacy(Remap<T>& remap) {
    for (int k = 0; k < m_segs.Length(); ++k)
        if (m_segs[k] != nullptr) m_segs[k]->RemapPLegacy(remap);
}

template <class T>
bool NurbsCurve<T>::EditEdg(RemEdgTopo const& edit) {
    // The chain edit of the segments: the neighbour pulled over also refreshes its box, and
    // an edit naming no segment, or one already removed in this run, changes nothing.
    return BaseSegment<T>::EditEdg(m_segs, this->m_closed, edit);
}

template <class T>
void NurbsCurve<T>::ShrinkEdg() {
    int const n = m_segs.Length();
    int kept = 0;
    for (int k = 0; k < n; ++k)
        if (m_segs.m_items[k] != nullptr) m_segs.m_items[kept++] = m_segs.m_items[k];
    m_segs.m_count = kept;
}

// ---- Model reader
// --------------------------------------------------------------------------------

bool RegisterNurbsCurveElem() {
    auto const d = Nurbs<double>::SetElemCreate(e_ElemCurve, &NewCurve<double>);
    auto const f = Nurbs<float>::SetElemCreate(e_ElemCurve, &NewCurve<float>);
    return (d == nullptr || d == &NewCurve<double>)&&(f == nullptr || f == &NewCurve<float>);
}

template class NurbsCurve<double>;
template class NurbsCurve<float>;
