// The curve's answers to the element topology interface: one loop, one edge per segment, one
// edge point per control point, and the pairing of the two references that hold a joint.

#include "geom/curve/BaseCurve.h"

// ---- Point access ------------------------------------------------------------------------------

namespace {

// Whether the record names a control point of the chain. The model's point walks visit the
// first position of every element, an empty curve included; such a record answers "no stored
// point" rather than reading past the chain.
template <class T>
bool IsCurPos(Container<BaseSegment<T>> const& segs, PntTopo const& t) {
    if (t.m_edg < 0 || t.m_edg >= segs.Length()) return false;
    BaseSegment<T> const* const s = segs[t.m_edg];
    return s != nullptr && t.m_pt >= 0 && t.m_pt < s->Count();
}

// The detached reference answered for a record that names no control point.
template <class T>
PntPos<T> const& NoCurPntC() {
    static PntPos<T> const s_none{};
    return s_none;
}

} // namespace

template <class T>
int BaseCurve<T>::Pnt(PntTopo const& t) const {
    if (!IsCurPos(Seg(), t)) return -1;
    return Seg()[t.m_edg]->Pnt(t.m_pt);
}

template <class T>
PRef<T> const& BaseCurve<T>::PC(PntTopo const& t) const {
    if (!IsCurPos(Seg(), t)) return NoCurPntC<T>();
    return Seg()[t.m_edg]->PC(t.m_pt);
}

template <class T>
PRef<T>& BaseCurve<T>::PM(PntTopo const& t) {
    if (!IsCurPos(Seg(), t)) {
        // Emptied on every hand-out, so that nothing written into it carries over.
        thread_local PntPos<T> s_none;
        s_none = PntPos<T>();
        return s_none;
    }
    return SegM()[t.m_edg]->PM(t.m_pt);
}

namespace {

// The pair of a position: i segment, k point, n segments, s the segment. Shared by the const
// and the mutable form; R is PRef<T> const or PRef<T>, S the matching segment type.
template <class T, class R, class S, class Cur>
ShaPRef<T, R> CurShaP(Cur& cur, int i, int k) {
    ShaPRef<T, R> out;
    int const n = cur.SegCount();
    // A record naming no control point answers none: the model reader walks every element it
    // reads, an empty curve or a damaged one included.
    if (i < 0 || i >= n) return out;
    auto& segs = cur.SegM();
    S* const s = segs[i];
    if (s == nullptr || k < 0 || k >= s->Count()) return out;
    if (cur.IsClosedRaw()) {
        auto const tp = s->TpSPM(k);
        out.m_p = tp.first;
        out.m_twin = tp.second;
        return out;
    }
    bool const closed = cur.m_closed;
    if (k == 0 && (i > 0 || closed)) {
        S* const prev = segs[(i + n - 1) % n];
        out.m_p = &s->PM(0);
        if (prev != nullptr && prev->Count() > 0) out.m_twin = &prev->PM(prev->Count() - 1);
        return out;
    }
    if (k == s->Count() - 1 && (closed || i < n - 1)) {
        S* const next = segs[(i + 1) % n];
        out.m_p = &s->PM(k);
        if (next != nullptr && next->Count() > 0) out.m_twin = &next->PM(0);
        return out;
    }
    out.m_p = &s->PM(k);
    return out;
}

} // namespace

template <class T>
ShaPRef<T, PRef<T> const> BaseCurve<T>::ShaPC(PntTopo const& t) const {
    // The mutable accessors hand out the same references the const ones do; nothing is
    // written through them here.
    BaseCurve& self = const_cast<BaseCurve&>(*this);
    ShaPRef<T> const m = CurShaP<T, PRef<T>, BaseSegment<T>>(self, t.m_edg, t.m_pt);
    return {m.m_p, m.m_twin};
}

template <class T>
ShaPRef<T> BaseCurve<T>::ShaPM(PntTopo const& t) {
    return CurShaP<T, PRef<T>, BaseSegment<T>>(*this, t.m_edg, t.m_pt);
}

template <class T>
int BaseCurve<T>::CalcPRefCount() const {
    Container<BaseSegment<T>> const& segs = Seg();
    int count = 0;
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k] != nullptr) count += segs[k]->Count();
    return count;
}

// ---- Edge queries ------------------------------------------------------------------------------

template <class T>
int BaseCurve<T>::EdgPntCount(EdgTopo const& e) const {
    return Seg()[e.m_edg]->Count();
}

template <class T>
int BaseCurve<T>::EdgPntTpCount(EdgTopo const& e) const {
    return Seg()[e.m_edg]->TpCount();
}

template <class T>
int BaseCurve<T>::EdgDegree(EdgTopo const& e) const {
    return Seg()[e.m_edg]->Degree();
}

template <class T>
BaseSegment<T> const* BaseCurve<T>::EdgSeg(PntTopo const& t) const {
    return Seg()[t.m_edg];
}

template <class T>
BaseSegment<T> const* BaseCurve<T>::EdgSeg(EdgTopo const& e) const {
    return Seg()[e.m_edg];
}

template <class T>
BaseSegment<T>* BaseCurve<T>::EdgSegM(EdgTopo const& e) {
    return SegM()[e.m_edg];
}

template <class T>
bool BaseCurve<T>::IsEdgKnot(EdgTopo const& e) const {
    return !Seg()[e.m_edg]->IsLSEG();
}

template <class T>
bool BaseCurve<T>::IsEdgClosed(EdgTopo const& e) const {
    return Seg()[e.m_edg]->m_closed;
}

template <class T>
bool BaseCurve<T>::IsEdgClosedLocked(EdgTopo const& e) const {
    BaseSegment<T> const* const s = Seg()[e.m_edg];
    return s->IsLocked() || s->m_closed;
}

template <class T>
bool BaseCurve<T>::IsPtOverlap(PntTopo const& t) const {
    return t.m_pt >= Seg()[t.m_edg]->TpCount();
}

// ---- Iterators ---------------------------------------------------------------------------------

template <class T>
bool BaseCurve<T>::IterEdgPnt(PntTopo& t) const {
    if (++t.m_pt < Seg()[t.m_edg]->Count()) return true;
    t.m_pt = 0;
    return false;
}

template <class T>
bool BaseCurve<T>::IterEdgPntRev(PntTopo& t) const {
    if (t.m_pt > 0) {
        --t.m_pt;
        return true;
    }
    t.m_pt = Seg()[t.m_edg]->Count() - 1;
    return false;
}

template <class T>
bool BaseCurve<T>::IterTpEdgPnt(PntTopo& t) const {
    if (++t.m_pt < Seg()[t.m_edg]->TpCount()) return true;
    t.m_pt = 0;
    return false;
}

namespace {

// One forward step over the points of all segments; count(s, edg) gives the number of points
// segment edg contributes. A curve without segments has no next point.
template <class T, class Count>
bool IterAllFwd(Container<BaseSegment<T>> const& segs, PntTopo& t, Count const& count) {
    int const n = segs.Length();
    if (n <= 0) return false;
    if (++t.m_pt < count(*segs[t.m_edg], t.m_edg)) return true;
    t.m_pt = 0;
    if (++t.m_edg < n) return true;
    t.m_edg = 0;
    return false;
}

} // namespace

template <class T>
bool BaseCurve<T>::IterElemP(PntTopo& t) const {
    return IterAllFwd<T>(Seg(), t, [](BaseSegment<T> const& s, int) { return s.Count(); });
}

template <class T>
bool BaseCurve<T>::IterElemEdgPnt(PntTopo& t) const {
    return IterElemP(t);
}

template <class T>
bool BaseCurve<T>::IterElemTpEdgPnt(PntTopo& t) const {
    return IterAllFwd<T>(Seg(), t, [](BaseSegment<T> const& s, int) { return s.TpCount(); });
}

template <class T>
bool BaseCurve<T>::IterElemLpEdgPnt(PntTopo& t) const {
    // Each stored point of the chain once: the end of every segment but the last of an open
    // curve is the next one's start, and a closed curve's closing joint is its first point.
    int const last = SegCount() - 1;
    bool const open = !m_closed;
    return IterAllFwd<T>(Seg(), t, [last, open](BaseSegment<T> const& s, int edg) {
        return s.LoopCount(open && edg == last);
    });
}

template <class T>
bool BaseCurve<T>::IterElemEdgPntRev(PntTopo& t) const {
    Container<BaseSegment<T>> const& segs = Seg();
    int const n = segs.Length();
    if (n <= 0) return false;
    int const oldPt = t.m_pt--;
    if (oldPt > 0) return true;
    int const oldEdg = t.m_edg--;
    if (t.m_edg < 0) t.m_edg = n - 1;
    t.m_pt = segs[t.m_edg]->Count() - 1;
    return oldEdg > 0;
}

template <class T>
bool BaseCurve<T>::IterElemEdgFwd(EdgTopo& e) const {
    if (++e.m_edg < SegCount()) return true;
    e.m_edg = 0;
    return false;
}

template <class T>
bool BaseCurve<T>::IterElemEdgRev(EdgTopo& e) const {
    if (e.m_edg > 0) {
        --e.m_edg;
        return true;
    }
    e.m_edg = SegCount() - 1;
    return false;
}

#define VEMRO_CURVE_TOPO_INST(T)                                                                   \
    template int BaseCurve<T>::Pnt(PntTopo const&) const;                                          \
    template PRef<T> const& BaseCurve<T>::PC(PntTopo const&) const;                                \
    template PRef<T>& BaseCurve<T>::PM(PntTopo const&);                                            \
    template ShaPRef<T, PRef<T> const> BaseCurve<T>::ShaPC(PntTopo const&) const;                  \
    template ShaPRef<T> BaseCurve<T>::ShaPM(PntTopo const&);                                       \
    template int BaseCurve<T>::CalcPRefCount() const;                                              \
    template int BaseCurve<T>::EdgPntCount(EdgTopo const&) const;                                  \
    template int BaseCurve<T>::EdgPntTpCount(EdgTopo const&) const;                                \
    template int BaseCurve<T>::EdgDegree(EdgTopo const&) const;                                    \
    template BaseSegment<T> const* BaseCurve<T>::EdgSeg(PntTopo const&) const;                     \
    template BaseSegment<T> const* BaseCurve<T>::EdgSeg(EdgTopo const&) const;                     \
    template BaseSegment<T>* BaseCurve<T>::EdgSegM(EdgTopo const&);                                \
    template bool BaseCurve<T>::IsEdgKnot(EdgTopo const&) const;                                   \
    template bool BaseCurve<T>::IsEdgClosed(EdgTopo const&) const;                                 \
    template bool BaseCurve<T>::IsEdgClosedLocked(EdgTopo const&) const;                           \
    template bool BaseCurve<T>::IsPtOverlap(PntTopo const&) const;                                 \
    template bool BaseCurve<T>::IterEdgPnt(PntTopo&) const;                                        \
    template bool BaseCurve<T>::IterEdgPntRev(PntTopo&) const;                                     \
    template bool BaseCurve<T>::IterTpEdgPnt(PntTopo&) const;                                      \
    template bool BaseCurve<T>::IterElemP(PntTopo&) const;                                         \
    template bool BaseCurve<T>::IterElemEdgPnt(PntTopo&) const;                                    \
    template bool BaseCurve<T>::IterElemTpEdgPnt(PntTopo&) const;                                  \
    template bool BaseCurve<T>::IterElemLpEdgPnt(PntTopo&) const;                                  \
    template bool BaseCurve<T>::IterElemEdgPntRev(PntTopo&) const;                                 \
    template bool BaseCurve<T>::IterElemEdgFwd(EdgTopo&) const;                                    \
    template bool BaseCurve<T>::IterElemEdgRev(EdgTopo&) const;

VEMRO_CURVE_TOPO_INST(double)
VEMRO_CURVE_TOPO_INST(float)

#undef VEMRO_CURVE_TOPO_INST
