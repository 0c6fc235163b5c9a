#include "geom/offset/GOSur.h"

#include "base/ArrayCompare.h"
#include "base/Sort.h"
#include "base/VectorArray.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/loop/OIso.h"
#include "geom/offset/OEdge.h"
#include "geom/segment/GrpNewPntCnt.h"
#include "geom/surface/GridSurface.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

template <class T>
using CutOf = SegCut<T, Vec3<T>>;

// Appends an owned item to a container.
template <class X>
void Append(Container<X>& c, X* item, int step) {
    if (item == nullptr) return;
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}

// One empty cut list per line.
template <class T>
void AllocLists(Container<ObjectArray<CutOf<T>>>& lists, int n) {
    lists.Reset();
    if (n > 0) lists.AllocNew(n);
}

// Every list of more than one cut sorted by ascending parameter.
template <class T>
void SortLists(Container<ObjectArray<CutOf<T>>>& lists) {
    for (int i = 0; i < lists.Length(); ++i)
        if (lists[i] != nullptr && lists[i]->Length() > 1)
            SortArray(&(*lists[i])[0], 0, lists[i]->Length() - 1);
}

// A cut {t, point, stored point} with kind and offset unset.
template <class T>
CutOf<T> MakeCut(T t, Vec3<T> const& p, int newPnt) {
    CutOf<T> c;
    c.t = t;
    c.pos = p;
    c.newPnt = newPnt;
    return c;
}

// Two opposite edges' cuts spread over the iso lines of one direction.
template <class T>
void SpreadCuts(NewPntCnt& cnt, Container<ObjectArray<CutOf<T>>>& lists,
                Container<BaseSegment<T>>& isos, ObjectArray<CutOf<T>> const& A,
                ObjectArray<CutOf<T>> const& B, e_FwdRev dirA, e_FwdRev dirB) {
    int const count = A.Length();
    if (count == 0 || B.Length() != count) return;
    int const m = lists.Length();
    // Lists and lines must pair up, one list per line.
    if (m < 1 || isos.Length() != m) return;
    for (int i = 0; i < m; ++i)
        if (lists[i] == nullptr || isos[i] == nullptr) return;
    BaseSegment<T> const& first = *isos[0];
    BaseSegment<T> const& last = *isos[m - 1];
    for (int a = 0; a < count; ++a) {
        bool held = false;
        if (A[a].newPnt >= 0)
            for (int k = 0; k < lists[0]->Length() && !held; ++k)
                held = (*lists[0])[k].newPnt == A[a].newPnt;
        if (held) continue;
        int const b = dirA == dirB ? a : count - 1 - a;
        T tA = A[a].t;
        if (dirA == e_Rev) tA = first.EndT() - (tA - first.StartT());
        T tB = B[b].t;
        if (dirB == e_Rev) tB = last.EndT() - (tB - last.StartT());
        lists[0]->AddEmptyM(8) = MakeCut(tA, A[a].pos, A[a].newPnt);
        lists[m - 1]->AddEmptyM(8) = MakeCut(tB, B[b].pos, B[b].newPnt);
        for (int j = 1; j + 1 < m; ++j) {
            T const t = tA + T(j) * (tB - tA) / T(m - 1);
            Vec3<T> p;
            isos[j]->CalcPnt(p, t);
            lists[j]->AddEmptyM(8) = MakeCut(t, p, cnt.Next());
        }
    }
}

// The span of the k-th cuts of the lists and their points; false when a list lacks one.
template <class T>
bool CutColumn(VectorArray<Vec3<T>, T>& pts, Range<T>& span,
               Container<ObjectArray<CutOf<T>>> const& lists, int k) {
    pts.Reset();
    span = Range<T>(std::numeric_limits<T>::max(), -std::numeric_limits<T>::max());
    for (int i = 0; i < lists.Length(); ++i) {
        if (lists[i] == nullptr || k >= lists[i]->Length()) return false;
        CutOf<T> const& c = (*lists[i])[k];
        pts.Add(c.pos, lists.Length());
        if (c.t < span.min) span.min = c.t;
        if (c.t > span.max) span.max = c.t;
    }
    return true;
}

// The cut curves of one direction: from the cut columns of lists, each a copy of the line of
// the other direction nearest to the column, bent through the column's points. When the lists
// do not all hold as many cuts, the spans are kept (unset) without curves, so that the output
// step finds the mismatch and makes no patch.
template <class T>
void BuildCutCurves(Container<BaseSegment<T>>& curves, DynamicArray<Range<T>>& spans,
                    Container<ObjectArray<CutOf<T>>> const& lists,
                    Container<BaseSegment<T>> const& templates, DynamicArray<T> const& nearIso,
                    DynamicArray<T> const& pointIso) {
    curves.Reset();
    spans.Reset();
    if (lists.Length() == 0 || lists[0] == nullptr) return;
    int n = lists[0]->Length();
    bool equal = true;
    for (int i = 1; i < lists.Length(); ++i) {
        int const c = lists[i] != nullptr ? lists[i]->Length() : 0;
        if (c != n) equal = false;
        if (c > n) n = c;
    }
    Range<T> const unset(std::numeric_limits<T>::max(), -std::numeric_limits<T>::max());
    for (int k = 0; k < n; ++k) spans.Add(unset, n);
    if (!equal || n == 0) return;
    curves.ReAllocMem(n);
    VectorArray<Vec3<T>, T> pts;
    for (int k = 0; k < n; ++k) {
        Range<T> span;
        if (!CutColumn(pts, span, lists, k)) return;
        spans[k] = span;
        int const c = ArrayFindNearest(nearIso, (span.min + span.max) / T(2));
        if (c < 0 || c >= templates.Length() || templates[c] == nullptr) return;
        BaseSegment<T>* const seg = OIso<T>::TransferSegIso(*templates[c], pts, &pointIso);
        if (seg == nullptr) return;
        Append(curves, seg, n);
    }
}

// The diagonal of the box of a segment's control points.
template <class T>
T SegDiagonal(BaseSegment<T> const& s) {
    int const n = s.Count();
    if (n <= 0) return T(0);
    Vec3<T> lo, hi;
    s.CalcCp(lo, 0);
    hi = lo;
    for (int i = 1; i < n; ++i) {
        Vec3<T> p;
        s.CalcCp(p, i);
        lo = Vec3<T>(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3<T>(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    return (hi - lo).Length();
}

// The cuts of e that are not in before, as indexes.
template <class T>
void NewCuts(DynamicArray<int>& out, SegCutEdg<T> const& e, std::vector<CutOf<T>*> const& before) {
    out.Reset();
    for (int k = 0; k < e.cuts.Length(); ++k) {
        bool old = false;
        for (CutOf<T>* p : before)
            if (p == e.cuts[k]) old = true;
        if (!old) out.Add(k, 4);
    }
}

template <class T>
std::vector<CutOf<T>*> Snapshot(SegCutEdg<T> const& e) {
    std::vector<CutOf<T>*> v;
    for (int k = 0; k < e.cuts.Length(); ++k) v.push_back(e.cuts[k]);
    return v;
}

// Keeps one of the new cuts of a (the lowest parameter) and the new cut of b that shares its
// stored point (else b's lowest); the other new cuts of both edges are deleted.
template <class T>
void KeepFirstNew(SegCutEdg<T>& a, DynamicArray<int> const& newA, SegCutEdg<T>& b,
                  DynamicArray<int> const& newB) {
    auto lowest = [](SegCutEdg<T> const& e, DynamicArray<int> const& idx) {
        int keep = idx.Length() > 0 ? idx[0] : -1;
        for (int k = 1; k < idx.Length(); ++k)
            if (e.cuts[idx[k]]->t < e.cuts[keep]->t) keep = idx[k];
        return keep;
    };
    int const keepA = lowest(a, newA);
    int keepB = -1;
    if (keepA >= 0)
        for (int k = 0; k < newB.Length() && keepB < 0; ++k)
            if (b.cuts[newB[k]]->newPnt == a.cuts[keepA]->newPnt) keepB = newB[k];
    if (keepB < 0) keepB = lowest(b, newB);
    DynamicArray<int> delA, delB;
    for (int k = 0; k < newA.Length(); ++k)
        if (newA[k] != keepA) delA.Add(newA[k], 4);
    for (int k = 0; k < newB.Length(); ++k)
        if (newB[k] != keepB) delB.Add(newB[k], 4);
    if (delA.Length() > 0) a.cuts.Delete(delA);
    if (delB.Length() > 0) b.cuts.Delete(delB);
}

} // namespace

template <class T>
GOSur<T>::GOSur(Surface<T> const& surf, Container<ShaEdg<T>>& edges) : OSur<T>(surf, edges) {
    AllocIsoSeg();
}

template <class T>
GOSur<T>::~GOSur() = default;

template <class T>
GridSurface<T> const* GOSur<T>::Grid() const {
    return dynamic_cast<GridSurface<T> const*>(this->m_src);
}

template <class T>
OEdge<T>* GOSur<T>::EdgeAt(int e) const {
    if (e < 0 || e >= this->m_edgs.Length() || this->m_sha_edgs == nullptr) return nullptr;
    int const s = this->m_edgs[e].m_sha;
    if (s < 0 || s >= this->m_sha_edgs->Length()) return nullptr;
    return dynamic_cast<OEdge<T>*>((*this->m_sha_edgs)[s]);
}

template <class T>
int GOSur<T>::FlagAt(int e) const {
    if (e < 0 || e >= this->m_edgs.Length()) return 0;
    return this->m_edgs[e].m_rev == 1 ? 1 : 0;
}

template <class T>
void GOSur<T>::AllocIsoSeg() {
    IsoSegU.Reset();
    IsoSegV.Reset();
    GridSurface<T> const* g = Grid();
    if (g == nullptr) return;
    g->CalcIsoSegU(IsoSegU);
    g->CalcIsoSegV(IsoSegV);
    for (Container<BaseSegment<T>>* c : {&IsoSegU, &IsoSegV})
        for (int i = 0; i < c->Length(); ++i)
            if ((*c)[i] != nullptr) (*c)[i]->DirtyPnt();
    for (Container<BaseSegment<T>>* c : {&IsoSegU, &IsoSegV})
        for (int i = 0; i < c->Length(); ++i)
            if ((*c)[i] != nullptr) (*c)[i]->AllocLength(Tol());
}

template <class T>
void GOSur<T>::AllocIsoCutsFromOffset(GrpNewPntCnt& cnt, Container<ShaEdg<T>> const& edges, T tol) {
    AllocLists<T>(IsoCutsU, IsoSegU.Length());
    AllocLists<T>(IsoCutsV, IsoSegV.Length());
    int shared = 0;
    for (int e = 0; e < this->m_edgs.Length(); ++e)
        if (this->m_edgs[e].IsSha()) ++shared;
    for (int e = 0; e < 4 && e < this->m_edgs.Length(); ++e) {
        FwdEdgI const f = this->m_edgs[e];
        if (!f.IsSha() || f.m_sha >= edges.Length()) continue;
        auto const* oe = dynamic_cast<OEdge<T> const*>(edges[f.m_sha]);
        if (oe == nullptr || oe->OffsetVal == nullptr) continue;
        Interval const run = f.m_rev == 1 ? oe->OffsetIntrNeg : oe->OffsetIntrPos;
        if (run.start < 0 || run.count == 0) continue;
        // The run must lie in the value array and hold one value per iso line crossing the
        // edge; any other run would read past its values or leave lines without a cut.
        DynamicArray<T> const& vals = *oe->OffsetVal;
        bool const even = e % 2 == 0;
        Container<BaseSegment<T>>& isos = even ? IsoSegV : IsoSegU;
        Container<CutList>& lists = even ? IsoCutsV : IsoCutsU;
        int const n = isos.Length();
        if (run.count != n || run.start > vals.Length() - run.count) continue;
        int const group = cnt.m_grp_next++;
        int const reading = e < 2 ? f.m_rev : (f.m_rev == 1 ? 0 : 1);
        for (int u = 0; u < run.count; ++u) {
            T const value = vals[run.start + (reading == 1 ? run.count - 1 - u : u)];
            int const line = e < 2 ? u : n - 1 - u;
            int const kind = (e == 0 || e == 3) ? 0 : 1;
            BaseSegment<T> const* seg = isos[line];
            CutList* list = lists[line];
            if (seg == nullptr || list == nullptr) continue;
            T const L = seg->CalcLength();
            T x = std::fabs(value);
            if (!(x == x)) x = T(0); // a NaN offset cuts nothing away
            if (x > L) x = L;
            if (x < T(0)) x = T(0);
            if (std::fabs(x) <= tol) x = T(0);
            Cut c;
            c.t = seg->CalcLengthT(kind == 0 ? x : L - x);
            seg->CalcPnt(c.pos, c.t);
            c.side = kind;
            c.dist = x;
            int const next = cnt.m_next;
            int const need = next - cnt.m_start + run.count + shared + 1;
            if (next >= cnt.m_start) {
                cnt.m_group.ReAllocMem(std::max(need, cnt.m_group.Length()));
                while (cnt.m_group.Length() <= next - cnt.m_start) cnt.m_group.Add(-1, need);
                cnt.m_group[next - cnt.m_start] = group;
            }
            c.newPnt = cnt.Next();
            list->AddEmptyM(4) = c;
        }
    }
    for (int i = 0; i < IsoCutsU.Length() && i < IsoSegU.Length(); ++i)
        if (IsoCutsU[i] != nullptr && IsoSegU[i] != nullptr)
            Cut::SortLimitOffsetCuts(*IsoCutsU[i], *IsoSegU[i], tol);
    for (int i = 0; i < IsoCutsV.Length() && i < IsoSegV.Length(); ++i)
        if (IsoCutsV[i] != nullptr && IsoSegV[i] != nullptr)
            Cut::SortLimitOffsetCuts(*IsoCutsV[i], *IsoSegV[i], tol);
}

template <class T>
void GOSur<T>::AddSharedCuts(NewPntCnt& cnt, T tol) {
    auto give = [&](CutList* list, int e, BaseSegment<T> const* line, bool negate) {
        OEdge<T>* const oe = EdgeAt(e);
        if (list == nullptr || line == nullptr || oe == nullptr) return;
        int const flag = negate ? 1 - FlagAt(e) : FlagAt(e);
        e_FwdRev const dir = flag == 1 ? e_Rev : e_Fwd;
        for (int k = 0; k < list->Length(); ++k)
            oe->AddCuts_GOSUR(cnt, (*list)[k], *line, dir, tol);
    };
    int const nu = std::min(IsoCutsU.Length(), IsoSegU.Length());
    if (nu > 0) {
        give(IsoCutsU[0], 0, IsoSegU[0], false);
        give(IsoCutsU[nu - 1], 2, IsoSegU[nu - 1], true);
    }
    int const nv = std::min(IsoCutsV.Length(), IsoSegV.Length());
    if (nv > 0) {
        give(IsoCutsV[0], 3, IsoSegV[0], true);
        give(IsoCutsV[nv - 1], 1, IsoSegV[nv - 1], false);
    }
}

template <class T>
void GOSur<T>::CalcIsoSegUCuts(NewPntCnt& cnt, Container<CutList>& lists,
                               Container<BaseSegment<T>>& isos, CutList const& cutsA,
                               CutList const& cutsB, e_FwdRev const& dirA, e_FwdRev const& dirB) {
    SpreadCuts<T>(cnt, lists, isos, cutsA, cutsB, dirA, dirB);
}

template <class T>
void GOSur<T>::CalcIsoSegVCuts(NewPntCnt& cnt, Container<CutList>& lists,
                               Container<BaseSegment<T>>& isos, CutList const& cutsA,
                               CutList const& cutsB, e_FwdRev const& dirA, e_FwdRev const& dirB) {
    SpreadCuts<T>(cnt, lists, isos, cutsA, cutsB, dirA, dirB);
}

template <class T>
bool GOSur<T>::AllocISoCutsFromOEdg(NewPntCnt& cnt, Container<ShaEdg<T>> const&) {
    // Lists the offset step did not make (a record run without offsets) are made here.
    if (IsoCutsU.Length() != IsoSegU.Length()) AllocLists<T>(IsoCutsU, IsoSegU.Length());
    if (IsoCutsV.Length() != IsoSegV.Length()) AllocLists<T>(IsoCutsV, IsoSegV.Length());
    GridSurface<T> const* g = Grid();
    // Without iso lines in both directions the surface cannot be cut at all: that is a
    // failure, not a success with nothing done.
    if (g == nullptr || IsoSegU.Length() < 2 || IsoSegV.Length() < 2) return false;
    bool const closedU = g != nullptr && g->m_closed_u;
    bool const closedV = g != nullptr && g->m_closed_v;
    auto dirOf = [](int flag) { return flag == 1 ? e_Rev : e_Fwd; };
    if (!closedV) {
        OEdge<T>* a = EdgeAt(0);
        OEdge<T>* b = EdgeAt(2);
        if (a != nullptr && b != nullptr && a->Cuts.Length() == b->Cuts.Length())
            CalcIsoSegUCuts(cnt, IsoCutsU, IsoSegU, a->Cuts, b->Cuts, dirOf(FlagAt(0)),
                            dirOf(1 - FlagAt(2)));
    }
    if (!closedU) {
        OEdge<T>* a = EdgeAt(3);
        OEdge<T>* b = EdgeAt(1);
        if (a != nullptr && b != nullptr && a->Cuts.Length() == b->Cuts.Length())
            CalcIsoSegVCuts(cnt, IsoCutsV, IsoSegV, a->Cuts, b->Cuts, dirOf(1 - FlagAt(3)),
                            dirOf(FlagAt(1)));
    }
    SortLists<T>(IsoCutsU);
    SortLists<T>(IsoCutsV);
    return true;
}

template <class T>
bool GOSur<T>::AllocISoCutsFromDivEdg(NewPntCnt& cnt, DynamicArray<unsigned> const& divs) {
    AllocLists<T>(IsoCutsU, IsoSegU.Length());
    AllocLists<T>(IsoCutsV, IsoSegV.Length());
    GridSurface<T> const* g = Grid();
    if (g == nullptr || divs.Length() < 4 || IsoSegU.Length() < 2 || IsoSegV.Length() < 2)
        return false;
    auto edgeCuts = [&](CutList& out, int e, unsigned parts) {
        BaseSegment<T>* const s = g->CalcGridEdg(static_cast<e_AcwEdg4>(e));
        if (s == nullptr) return;
        s->CalcSegLengthSubDivCut(out, static_cast<int>(parts));
        delete s;
    };
    unsigned const a = std::max(divs[0], divs[2]);
    // A division count beyond any sensible one is refused rather than spent in cut loops.
    unsigned const c_max = 4096;
    if (a >= 2 && a <= c_max && !g->m_closed_v) {
        CutList A, B;
        edgeCuts(A, 0, a);
        edgeCuts(B, 2, a);
        for (int k = 0; k < A.Length(); ++k) A[k].newPnt = cnt.Next();
        for (int k = 0; k < B.Length(); ++k) B[k].newPnt = cnt.Next();
        CalcIsoSegUCuts(cnt, IsoCutsU, IsoSegU, A, B, e_Fwd, e_Rev);
    }
    unsigned const c = std::max(divs[1], divs[3]);
    if (c >= 2 && c <= c_max && !g->m_closed_u) {
        CutList A, B;
        edgeCuts(A, 1, c);
        edgeCuts(B, 3, c);
        for (int k = 0; k < A.Length(); ++k) A[k].newPnt = cnt.Next();
        for (int k = 0; k < B.Length(); ++k) B[k].newPnt = cnt.Next();
        CalcIsoSegVCuts(cnt, IsoCutsV, IsoSegV, B, A, e_Rev, e_Fwd);
    }
    SortLists<T>(IsoCutsU);
    SortLists<T>(IsoCutsV);
    return true;
}

template <class T>
void GOSur<T>::AllocCutSeg() {
    GridSurface<T> const* g = Grid();
    if (g == nullptr) return;
    BuildCutCurves<T>(CutSegV, CutSpanU, IsoCutsU, IsoSegV, g->m_iso_u, g->m_iso_v);
    BuildCutCurves<T>(CutSegU, CutSpanV, IsoCutsV, IsoSegU, g->m_iso_v, g->m_iso_u);
}

template <class T>
bool GOSur<T>::AllocDivCutSeg(NewPntCnt& cnt, T tol) {
    Container<SegCutEdg<T>> A, B;
    for (int i = 0; i < CutSegU.Length(); ++i)
        Append(A, new SegCutEdg<T>(CutSegU[i]), CutSegU.Length());
    for (int i = 0; i < CutSegV.Length(); ++i)
        Append(B, new SegCutEdg<T>(CutSegV[i]), CutSegV.Length());
    e_PAxis const axis = static_cast<e_PAxis>(6);
    DynamicArray<int> newA, newB;
    for (int a = 0; a < A.Length(); ++a) {
        if (A[a]->seg == nullptr) continue;
        T const diag = SegDiagonal(*A[a]->seg);
        for (int b = 0; b < B.Length(); ++b) {
            if (B[b]->seg == nullptr) continue;
            T s = T(1);
            // The tolerance doubles up to the box diagonal; a tolerance of 0 or less (or a
            // diagonal that is not finite) allows no retry, and 200 doublings exceed any float.
            for (int pass = 0; pass < 200; ++pass) {
                std::vector<Cut*> const beforeA = Snapshot(*A[a]);
                std::vector<Cut*> const beforeB = Snapshot(*B[b]);
                int const n =
                    SegCutEdg<T>::IntersectSeg(cnt, *A[a], *B[b], false, axis, s * tol, tol);
                NewCuts(newA, *A[a], beforeA);
                NewCuts(newB, *B[b], beforeB);
                // Judged by the records the intersection left on both edges (it may record a
                // crossing it does not count): only the first crossing stays, the one with the
                // lowest parameter on A's curve and its partner on B's.
                if (n >= 1 || newA.Length() > 0 || newB.Length() > 0) {
                    KeepFirstNew(*A[a], newA, *B[b], newB);
                    break;
                }
                if (!(tol > T(0)) || !(diag == diag)) break;
                s *= T(2);
                if (s * tol > diag) break;
            }
        }
    }
    // One crossing per pair of curves: a crossing that the intersection found from two spans
    // is still one cut, and the division must give it one piece boundary, not a placeholder.
    for (Container<SegCutEdg<T>>* set : {&A, &B})
        for (int e = 0; e < set->Length(); ++e)
            for (int k = 0; k < (*set)[e]->cuts.Length(); ++k)
                if ((*set)[e]->cuts[k] != nullptr) (*set)[e]->cuts[k]->hits = 1;
    SegCutEdg<T>::WeldCutsShaPnt(A, B);
    if (A.Length() > 0) BaseSegment<T>::DivideGSurIsoCuts(DivCutSegU, CutSegU, A);
    if (B.Length() > 0) BaseSegment<T>::DivideGSurIsoCuts(DivCutSegV, CutSegV, B);
    // Success only when every cut curve exists and is divided at every crossing: a curve that
    // could not be built, or a pair of curves without a crossing, leaves the patch grid
    // without its boundaries.
    if (CutSegU.Length() != CutSpanV.Length() || CutSegV.Length() != CutSpanU.Length())
        return false;
    if (DivCutSegU.Length() != CutSegU.Length() || DivCutSegV.Length() != CutSegV.Length())
        return false;
    for (int i = 0; i < DivCutSegU.Length(); ++i)
        if (DivCutSegU[i] == nullptr || DivCutSegU[i]->Length() != CutSegV.Length() + 1)
            return false;
    for (int i = 0; i < DivCutSegV.Length(); ++i)
        if (DivCutSegV[i] == nullptr || DivCutSegV[i]->Length() != CutSegU.Length() + 1)
            return false;
    return true;
}

template <class T>
void GOSur<T>::Draw(BaseViewport<T>& view, CSys<T> const*) const {
    auto drawLines = [&](Container<BaseSegment<T>> const& isos, Container<CutList> const& lists) {
        for (int i = 0; i < isos.Length() && i < lists.Length(); ++i) {
            CutList const* l = lists[i];
            BaseSegment<T> const* s = isos[i];
            if (l == nullptr || s == nullptr || l->Length() == 0) break;
            Cut const& first = (*l)[0];
            Cut const& last = (*l)[l->Length() - 1];
            if (first.side == 0) {
                Range<T> const r(s->StartT(), first.t);
                s->DrawDots(view, 10, static_cast<e_DashDot>(1), static_cast<e_Col>(2), &r,
                            nullptr);
            }
            if (last.side == 1) {
                Range<T> const r(last.t, s->EndT());
                s->DrawDots(view, 10, static_cast<e_DashDot>(1), static_cast<e_Col>(2), &r,
                            nullptr);
            }
        }
    };
    drawLines(IsoSegU, IsoCutsU);
    drawLines(IsoSegV, IsoCutsV);
}

template class GOSur<double>;
template class GOSur<float>;
