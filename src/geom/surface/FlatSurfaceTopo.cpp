// The topological view of a flat surface: loops, edges and control points, their numbering and
// iteration across the loops, edge parameters and tangents, the normal and the reference ray,
// the linearity and quad tests, degenerate loops and the 2-D points of one loop. Most questions
// select a loop curve and one of its segments and hand the question on; what is added here is
// the numbering over several loops and the handling of the orientation.
//
// The iterators step over loops without edges and segments without points rather than
// naming a position there: a record from a damaged model or an empty surface must not make a
// walk read past a loop. The point accessors answer "no stored point" for a loop index the
// surface does not have, because the model walks every element it holds from its first
// position, a surface without loops included.

#include "geom/surface/FlatSurface.h"

#include "geom/elem/GeomPick.h"

namespace {

// The loop curve at ih; null for an index the surface does not have.
template <class T>
BaseCurve<T> const* LoopAt(Container<BaseCurve<T>> const& loops, int ih) {
    if (ih < 0 || ih >= loops.Length()) return nullptr;
    return loops[ih];
}

template <class T>
int LoopEdgCount(Container<BaseCurve<T>> const& loops, int ih) {
    BaseCurve<T> const* const loop = LoopAt(loops, ih);
    return loop != nullptr ? loop->SegCount() : 0;
}

// The detached reference answered for a record that names no loop.
template <class T>
PntPos<T> const& NoLoopPntC() {
    static PntPos<T> const s_none{};
    return s_none;
}

// One forward step over the points of all loops. bound(loop, edge) is the number of point
// positions edge `edge` of loop curve `loop` contributes. Positions with nothing to visit are
// passed over; every pass moves on by one edge or one loop, so the step ends.
template <class T, class Bound>
bool StepPntFwd(Container<BaseCurve<T>> const& loops, PntTopo& t, Bound const& bound) {
    int const nl = loops.Length();
    if (t.m_ih < 0 || t.m_ih >= nl) {
        t.m_ih = 0;
        t.m_edg = 0;
        t.m_pt = 0;
        return false;
    }
    ++t.m_pt;
    for (;;) {
        BaseCurve<T> const* const loop = loops[t.m_ih];
        int const ne = loop != nullptr ? loop->SegCount() : 0;
        if (t.m_edg >= 0 && t.m_edg < ne && t.m_pt < bound(*loop, t.m_edg)) return true;
        t.m_pt = 0;
        if (t.m_edg >= 0 && t.m_edg + 1 < ne) {
            ++t.m_edg;
            continue;
        }
        t.m_edg = 0;
        if (++t.m_ih >= nl) {
            t.m_ih = 0;
            return false;
        }
    }
}

// The loop at or before ih (wrapping past loop 0 to the last) that has edges; wrapped tells
// whether the search passed below loop 0. -1 when no loop has edges.
template <class T>
int PrevLoopWithEdg(Container<BaseCurve<T>> const& loops, int ih, bool& wrapped) {
    int const nl = loops.Length();
    for (int k = 0; k <= nl; ++k) {
        if (ih < 0) {
            ih = nl - 1;
            wrapped = true;
        }
        if (LoopEdgCount(loops, ih) > 0) return ih;
        --ih;
    }
    return -1;
}

// The segment at t, or null where the record names none.
template <class T>
BaseSegment<T> const* SegAt(Container<BaseCurve<T>> const& loops, int ih, int edg) {
    BaseCurve<T> const* const loop = LoopAt(loops, ih);
    if (loop == nullptr || edg < 0 || edg >= loop->SegCount()) return nullptr;
    return loop->Seg()[edg];
}

} // namespace

// ---- Counts and access
// ---------------------------------------------------------------------------

template <class T>
int FlatSurface<T>::EdgCount(int ih) const {
    return LoopEdgCount(m_loops, ih);
}

template <class T>
BaseSegment<T> const* FlatSurface<T>::EdgSeg(EdgTopo const& e) const {
    return m_loops[e.m_ih]->Seg()[e.m_edg];
}

template <class T>
BaseSegment<T> const* FlatSurface<T>::EdgSeg(PntTopo const& t) const {
    return m_loops[t.m_ih]->Seg()[t.m_edg];
}

template <class T>
BaseSegment<T>* FlatSurface<T>::EdgSegM(EdgTopo const& e) {
    return m_loops[e.m_ih]->SegM()[e.m_edg];
}

template <class T>
int FlatSurface<T>::EdgDegree(EdgTopo const& e) const {
    return EdgSeg(e)->Degree();
}

template <class T>
int FlatSurface<T>::EdgPntCount(EdgTopo const& e) const {
    return EdgSeg(e)->Count();
}

template <class T>
int FlatSurface<T>::EdgPntTpCount(EdgTopo const& e) const {
    return EdgSeg(e)->TpCount();
}

template <class T>
int FlatSurface<T>::Pnt(PntTopo const& t) const {
    BaseCurve<T> const* const loop = LoopAt(m_loops, t.m_ih);
    return loop != nullptr ? loop->Pnt(t) : -1;
}

template <class T>
PRef<T> const& FlatSurface<T>::PC(PntTopo const& t) const {
    BaseCurve<T> const* const loop = LoopAt(m_loops, t.m_ih);
    return loop != nullptr ? loop->PC(t) : NoLoopPntC<T>();
}

template <class T>
PRef<T>& FlatSurface<T>::PM(PntTopo const& t) {
    if (LoopAt(m_loops, t.m_ih) == nullptr) {
        // Emptied on every hand-out, so that nothing written into it carries over.
        thread_local PntPos<T> s_none;
        s_none = PntPos<T>();
        return s_none;
    }
    return m_loops[t.m_ih]->PM(t);
}

template <class T>
ShaPRef<T, PRef<T> const> FlatSurface<T>::ShaPC(PntTopo const& t) const {
    BaseCurve<T> const* const loop = LoopAt(m_loops, t.m_ih);
    if (loop == nullptr) return {};
    return loop->ShaPC(t);
}

template <class T>
ShaPRef<T> FlatSurface<T>::ShaPM(PntTopo const& t) {
    if (LoopAt(m_loops, t.m_ih) == nullptr) return {};
    return m_loops[t.m_ih]->ShaPM(t);
}

template <class T>
int FlatSurface<T>::CalcPRefCount() const {
    int count = 0;
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) count += m_loops[l]->CalcPRefCount();
    return count;
}

template <class T>
bool FlatSurface<T>::IsPtOverlap(PntTopo const& t) const {
    return t.m_pt >= EdgSeg(t)->TpCount();
}

template <class T>
bool FlatSurface<T>::IsEdgClosed(EdgTopo const& e) const {
    return EdgSeg(e)->m_closed;
}

template <class T>
bool FlatSurface<T>::IsEdgClosedLocked(EdgTopo const& e) const {
    BaseSegment<T> const* const s = EdgSeg(e);
    return s->IsLocked() || s->m_closed;
}

template <class T>
bool FlatSurface<T>::IsEdgKnot(EdgTopo const& e) const {
    return !EdgSeg(e)->IsLSEG();
}

template <class T>
bool FlatSurface<T>::IsValidShaP() const {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr && !m_loops[l]->IsValidShaP()) return false;
    return true;
}

template <class T>
void FlatSurface<T>::FixShaP() {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) m_loops[l]->FixShaP();
}

// ---- Iterators ---------------------------------------------------------------------------------

template <class T>
bool FlatSurface<T>::IterElemP(PntTopo& t) const {
    return StepPntFwd<T>(m_loops, t,
                         [](BaseCurve<T> const& c, int edg) { return c.Seg()[edg]->Count(); });
}

template <class T>
bool FlatSurface<T>::IterElemEdgPnt(PntTopo& t) const {
    return IterElemP(t);
}

template <class T>
bool FlatSurface<T>::IterElemTpEdgPnt(PntTopo& t) const {
    return StepPntFwd<T>(m_loops, t,
                         [](BaseCurve<T> const& c, int edg) { return c.Seg()[edg]->TpCount(); });
}

template <class T>
bool FlatSurface<T>::IterElemLpEdgPnt(PntTopo& t) const {
    // The end point of an open edge starts the next edge; a loop whose last segment is closed
    // also gives that segment's last distinct point.
    return StepPntFwd<T>(m_loops, t, [](BaseCurve<T> const& c, int edg) {
        Container<BaseSegment<T>> const& segs = c.Seg();
        int const closed = segs[segs.Length() - 1]->m_closed ? 1 : 0;
        return segs[edg]->TpCount() + closed - 1;
    });
}

template <class T>
bool FlatSurface<T>::IterElemShaP(PntTopo& t) const {
    return IterElemLpEdgPnt(t);
}

template <class T>
bool FlatSurface<T>::IterElemUV(PntTopo& t) const {
    return IterElemLpEdgPnt(t);
}

template <class T>
bool FlatSurface<T>::IterElemEdgPntRev(PntTopo& t) const {
    if (t.m_pt > 0) {
        --t.m_pt;
        return true;
    }
    bool wrapped = false;
    int ih = t.m_ih;
    int edg = t.m_edg - 1;
    if (edg < 0 || edg >= EdgCount(ih)) {
        ih = PrevLoopWithEdg(m_loops, ih - 1, wrapped);
        if (ih < 0) {
            t.m_ih = 0;
            t.m_edg = 0;
            t.m_pt = 0;
            return false;
        }
        edg = EdgCount(ih) - 1;
    }
    t.m_ih = ih;
    t.m_edg = edg;
    t.m_pt = m_loops[ih]->Seg()[edg]->Count() - 1;
    if (t.m_pt < 0) t.m_pt = 0;
    return !wrapped;
}

template <class T>
bool FlatSurface<T>::IterEdgPnt(PntTopo& t) const {
    if (++t.m_pt < EdgSeg(t)->Count()) return true;
    t.m_pt = 0;
    return false;
}

template <class T>
bool FlatSurface<T>::IterTpEdgPnt(PntTopo& t) const {
    if (++t.m_pt < EdgSeg(t)->TpCount()) return true;
    t.m_pt = 0;
    return false;
}

template <class T>
bool FlatSurface<T>::IterEdgPntRev(PntTopo& t) const {
    if (t.m_pt > 0) {
        --t.m_pt;
        return true;
    }
    t.m_pt = EdgSeg(t)->Count() - 1;
    return false;
}

template <class T>
bool FlatSurface<T>::IterElemEdgFwd(EdgTopo& e) const {
    int const nl = m_loops.Length();
    if (e.m_ih >= 0 && e.m_ih < nl && e.m_edg >= 0 && e.m_edg + 1 < EdgCount(e.m_ih)) {
        ++e.m_edg;
        return true;
    }
    e.m_edg = 0;
    for (int ih = e.m_ih + 1; ih >= 1 && ih < nl; ++ih) {
        if (EdgCount(ih) > 0) {
            e.m_ih = ih;
            return true;
        }
    }
    e.m_ih = 0;
    return false;
}

template <class T>
bool FlatSurface<T>::IterElemEdgRev(EdgTopo& e) const {
    if (e.m_edg > 0 && e.m_edg <= EdgCount(e.m_ih)) {
        --e.m_edg;
        return true;
    }
    bool wrapped = false;
    int const ih = PrevLoopWithEdg(m_loops, e.m_ih - 1, wrapped);
    if (ih < 0) {
        e.m_ih = 0;
        e.m_edg = 0;
        return false;
    }
    e.m_ih = ih;
    e.m_edg = EdgCount(ih) - 1;
    return !wrapped;
}

template <class T>
bool FlatSurface<T>::IterIhEdgFwd(EdgTopo& e) const {
    if (++e.m_edg < EdgCount(e.m_ih)) return true;
    e.m_edg = 0;
    return false;
}

template <class T>
bool FlatSurface<T>::IterIhEdgRev(EdgTopo& e) const {
    if (e.m_edg > 0) {
        --e.m_edg;
        return true;
    }
    int const n = EdgCount(e.m_ih);
    e.m_edg = n > 0 ? n - 1 : 0;
    return false;
}

// ---- Edge parameters and tangents --------------------------------------------------------------

template <class T>
void FlatSurface<T>::CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const {
    m_loops[t.m_ih]->CalcIsoPnt(out, t);
}

template <class T>
T FlatSurface<T>::CalcEdgIsoT(PntTopo const& t) const {
    return m_loops[t.m_ih]->CalcEdgIsoT(t);
}

template <class T>
Range<T> FlatSurface<T>::CalcEdgRangeT(EdgTopo const& e) const {
    BaseSegment<T> const* const s = EdgSeg(e);
    return Range<T>(s->StartT(), s->EndT());
}

template <class T>
BaseSegment<T>* FlatSurface<T>::CalcEtpSeg(EdgTopo const& e) const {
    return EdgSeg(e)->Clone();
}

template <class T>
BaseSegment<T>* FlatSurface<T>::CalcEtpSeg(GeomPick<T> const& pick) const {
    // A pick is kept across rebuilds of the model: one that names no edge here gives none.
    BaseSegment<T> const* const s = SegAt(m_loops, pick.Ih(), pick.EdgI());
    return s != nullptr ? s->Clone() : nullptr;
}

namespace {

// Whether an edge reference reads its edge along the stored direction: its orientation is the
// surface's, or not given (-1), as everywhere in the element model.
template <class T>
bool IsFlatEdgFwd(FlatSurface<T> const& s, SurfEtp const& e) {
    return e.m_orient == e_CwAcw::c_undecided || e.m_orient == s.Orient();
}

} // namespace

template <class T>
BaseSegment<T>* FlatSurface<T>::CalcSEtpSeg(SurfEtp const& e) const {
    BaseSegment<T>* const out = EdgSeg(e)->Clone();
    if (out != nullptr && !IsFlatEdgFwd(*this, e)) out->Reverse();
    return out;
}

template <class T>
void FlatSurface<T>::CalcEdgTan(BRay<T>& out, SurfEtp const& e, T t) const {
    BaseSegment<T> const* const s = EdgSeg(e);
    if (IsFlatEdgFwd(*this, e)) {
        s->CalcTan(out, t);
        return;
    }
    s->CalcTan(out, s->EndT() - (t - s->StartT()));
    out.direction = out.direction * T(-1);
}

template <class T>
void FlatSurface<T>::CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const {
    EdgSeg(e)->CalcTan(out, pos);
}

template <class T>
bool FlatSurface<T>::CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const {
    EdgSeg(t)->CalcTan(out, CalcEdgIsoT(t));
    return true;
}

template <class T>
bool FlatSurface<T>::CalcElemEdgErr(DynamicArray<bool>& flags) const {
    Element<T>::CalcElemEdgErr(flags);
    int const total = this->CalcElemEdgCount();
    int first = 0;
    for (int l = 0; l < m_loops.Length(); ++l) {
        int const n = EdgCount(l);
        // The edges not flagged yet (all of them while the array is still empty).
        int left = 0;
        int last = -1;
        int prev = -1;
        for (int e = 0; e < n; ++e) {
            int const f = first + e;
            if (flags.Length() > f && flags[f]) continue;
            ++left;
            prev = last;
            last = e;
        }
        bool bad = false;
        if (left == 0) {
            bad = true;
        } else if (left == 1) {
            // A single open edge encloses nothing.
            bad = !IsEdgClosedLocked(EdgTopo{this->m_elem_i, l, last});
        } else if (left == 2) {
            // Two straight edges run along each other and enclose nothing.
            BaseSegment<T> const* const a = m_loops[l]->Seg()[prev];
            BaseSegment<T> const* const b = m_loops[l]->Seg()[last];
            bad = a->Count() == 2 && b->Count() == 2;
        }
        if (bad) {
            // Created (or, when handed in too short, extended) with one entry per edge.
            for (int k = flags.Length(); k < total; ++k) flags.Add(false, total);
            for (int e = 0; e < n; ++e) flags[first + e] = true;
        }
        first += n;
    }
    return flags.Length() > 0;
}

// ---- Surface geometry --------------------------------------------------------------------------

template <class T>
bool FlatSurface<T>::CalcSurfNorm(Vec3<T>& n) const {
    if (m_loops.Length() <= 0 || m_loops[0] == nullptr) return false;
    return m_loops[0]->CalcSurfNorm(n);
}

template <class T>
bool FlatSurface<T>::CalcSurfRayI(BRay<T>& r) const {
    BaseSegment<T> const* const s = SegAt(m_loops, 0, 0);
    // Without an outer loop, or with a first segment of fewer than two points, there is no
    // direction to give.
    if (s == nullptr || s->Count() < 2) return false;
    Vec3<T> a;
    Vec3<T> b;
    s->CalcCp(a, 0);
    s->CalcCp(b, 1);
    Vec3<T> d = b - a;
    if (!d.Normalize()) return false;
    r.origin = a;
    r.direction = d;
    return true;
}

template <class T>
void FlatSurface<T>::FlipNorm() {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) m_loops[l]->FlipNorm();
}

template <class T>
bool FlatSurface<T>::IsLinear() const {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr && !m_loops[l]->IsPolyLine()) return false;
    return true;
}

template <class T>
bool FlatSurface<T>::IsQuad() const {
    if (m_loops.Length() != 1 || m_loops[0] == nullptr) return false;
    Container<BaseSegment<T>> const& segs = m_loops[0]->Seg();
    if (segs.Length() != 4) return false;
    for (int k = 0; k < 4; ++k)
        if (segs[k] == nullptr || segs[k]->Count() != 2) return false;
    return true;
}

template <class T>
void FlatSurface<T>::AllocIhLoopCp2dBuff(CSys<T> const* cs, int ih) const {
    DynamicArray<Vec2<T>>& buff = Surface<T>::Pnt2dBuffM_Reset();
    BaseCurve<T> const* const loop = LoopAt(m_loops, ih);
    if (loop == nullptr || loop->SegCount() <= 0) return;
    int const cap = loop->CalcPRefCount();
    buff.ReAllocMem(cap);
    int const step = cap > 0 ? cap : 1;
    PntTopo t;
    t.m_elem = -1;
    t.m_ih = ih;
    do {
        Vec3<T> const p = PC(t).CalcCp();
        Vec2<T> q(p.x, p.y);
        if (cs != nullptr) cs->CalcPntWorldToCs(q, p);
        buff.Add(q, step);
    } while (IterElemLpEdgPnt(t) && t.m_ih == ih);
}

#define VEMRO_FLAT_TOPO_INST(T)                                                                    \
    template int FlatSurface<T>::EdgCount(int) const;                                              \
    template BaseSegment<T> const* FlatSurface<T>::EdgSeg(EdgTopo const&) const;                   \
    template BaseSegment<T> const* FlatSurface<T>::EdgSeg(PntTopo const&) const;                   \
    template BaseSegment<T>* FlatSurface<T>::EdgSegM(EdgTopo const&);                              \
    template int FlatSurface<T>::EdgDegree(EdgTopo const&) const;                                  \
    template int FlatSurface<T>::EdgPntCount(EdgTopo const&) const;                                \
    template int FlatSurface<T>::EdgPntTpCount(EdgTopo const&) const;                              \
    template int FlatSurface<T>::Pnt(PntTopo const&) const;                                        \
    template PRef<T> const& FlatSurface<T>::PC(PntTopo const&) const;                              \
    template PRef<T>& FlatSurface<T>::PM(PntTopo const&);                                          \
    template ShaPRef<T, PRef<T> const> FlatSurface<T>::ShaPC(PntTopo const&) const;                \
    template ShaPRef<T> FlatSurface<T>::ShaPM(PntTopo const&);                                     \
    template int FlatSurface<T>::CalcPRefCount() const;                                            \
    template bool FlatSurface<T>::IsPtOverlap(PntTopo const&) const;                               \
    template bool FlatSurface<T>::IsEdgClosed(EdgTopo const&) const;                               \
    template bool FlatSurface<T>::IsEdgClosedLocked(EdgTopo const&) const;                         \
    template bool FlatSurface<T>::IsEdgKnot(EdgTopo const&) const;                                 \
    template bool FlatSurface<T>::IsValidShaP() const;                                             \
    template void FlatSurface<T>::FixShaP();                                                       \
    template bool FlatSurface<T>::IterElemP(PntTopo&) const;                                       \
    template bool FlatSurface<T>::IterElemEdgPnt(PntTopo&) const;                                  \
    template bool FlatSurface<T>::IterElemTpEdgPnt(PntTopo&) const;                                \
    template bool FlatSurface<T>::IterElemLpEdgPnt(PntTopo&) const;                                \
    template bool FlatSurface<T>::IterElemShaP(PntTopo&) const;                                    \
    template bool FlatSurface<T>::IterElemUV(PntTopo&) const;                                      \
    template bool FlatSurface<T>::IterElemEdgPntRev(PntTopo&) const;                               \
    template bool FlatSurface<T>::IterEdgPnt(PntTopo&) const;                                      \
    template bool FlatSurface<T>::IterTpEdgPnt(PntTopo&) const;                                    \
    template bool FlatSurface<T>::IterEdgPntRev(PntTopo&) const;                                   \
    template bool FlatSurface<T>::IterElemEdgFwd(EdgTopo&) const;                                  \
    template bool FlatSurface<T>::IterElemEdgRev(EdgTopo&) const;                                  \
    template bool FlatSurface<T>::IterIhEdgFwd(EdgTopo&) const;                                    \
    template bool FlatSurface<T>::IterIhEdgRev(EdgTopo&) const;                                    \
    template void FlatSurface<T>::CalcIsoPnt(Vec3<T>&, PntTopo const&) const;                      \
    template T FlatSurface<T>::CalcEdgIsoT(PntTopo const&) const;                                  \
    template Range<T> FlatSurface<T>::CalcEdgRangeT(EdgTopo const&) const;                         \
    template BaseSegment<T>* FlatSurface<T>::CalcEtpSeg(EdgTopo const&) const;                     \
    template BaseSegment<T>* FlatSurface<T>::CalcEtpSeg(GeomPick<T> const&) const;                 \
    template BaseSegment<T>* FlatSurface<T>::CalcSEtpSeg(SurfEtp const&) const;                    \
    template void FlatSurface<T>::CalcEdgTan(BRay<T>&, SurfEtp const&, T) const;                   \
    template void FlatSurface<T>::CalcEdgTan(BRay<T>&, EdgTopo const&, e_TanPos) const;            \
    template bool FlatSurface<T>::CalcEdgIsoTan(BRay<T>&, PntTopo const&) const;                   \
    template bool FlatSurface<T>::CalcElemEdgErr(DynamicArray<bool>&) const;                       \
    template bool FlatSurface<T>::CalcSurfNorm(Vec3<T>&) const;                                    \
    template bool FlatSurface<T>::CalcSurfRayI(BRay<T>&) const;                                    \
    template void FlatSurface<T>::FlipNorm();                                                      \
    template bool FlatSurface<T>::IsLinear() const;                                                \
    template bool FlatSurface<T>::IsQuad() const;                                                  \
    template void FlatSurface<T>::AllocIhLoopCp2dBuff(CSys<T> const*, int) const;

VEMRO_FLAT_TOPO_INST(double)
VEMRO_FLAT_TOPO_INST(float)
