#include "geom/curve/CutCurve.h"

#include "base/BBox.h"
#include "base/BoxCandidates.h"
#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "cell/Index.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/elem/Points.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

// ---- What differs between the two kinds of cut list ----------------------------------------

// The segment cut edge answers for its segment through the cut edge interface; the legacy
// cut list is read through its segment.
template <class T, class E>
static T ListStartT(E const& e) {
    if constexpr (std::is_same_v<E, SegCutEdg<T>>) {
        return e.StartT();
    } else {
        return e.seg->StartT();
    }
}

template <class T, class E>
static T ListEndT(E const& e) {
    if constexpr (std::is_same_v<E, SegCutEdg<T>>) {
        return e.EndT();
    } else {
        return e.seg->EndT();
    }
}

template <class T, class E>
static bool ListClosed(E const& e) {
    if constexpr (std::is_same_v<E, SegCutEdg<T>>) {
        return e.IsClosed();
    } else {
        return e.seg->m_closed;
    }
}

// The list exists, has cuts, and its last cut lies exactly at its end parameter.
template <class T, class E>
static bool LastCutAtEnd(E const* e) {
    return e != nullptr && e->cuts.Length() > 0 &&
           e->cuts[e->cuts.Length() - 1]->t == ListEndT<T>(*e);
}

// The list exists, has cuts, and its first cut lies exactly at its start parameter.
template <class T, class E>
static bool FirstCutAtStart(E const* e) {
    return e != nullptr && e->cuts.Length() > 0 && e->cuts[0]->t == ListStartT<T>(*e);
}

// Whether two boxes lie apart by more than tol in one of the view-plane coordinates of axis
// (0 to 5), or in one of the three coordinates for the perspective axes. The comparisons are
// strict: boxes that touch within tol overlap.
// Whether every control point of the piece is one new point of a cut: a piece between two
// cuts that share their new point (crossings the cutter merged) has no length. A curve that
// has no length of its own is no such piece.
template <class T>
static bool IsPointPiece(BaseSegment<T> const& piece) {
    if (piece.Count() <= 0 || piece.PC(0).m_refresh != 3 || piece.PC(0).m_pnt < 0) return false;
    for (int i = 1; i < piece.Count(); ++i)
        if (!piece.PC(i).IsSamePnt(piece.PC(0))) return false;
    return true;
}

template <class T>
static bool BoxesApart(BBox<T> const& A, BBox<T> const& B, e_PAxis axis, T tol) {
    auto apart = [&](int c) { return B.min[c] - tol > A.max[c] || A.min[c] - tol > B.max[c]; };
    if (IsOrthoPAxis(axis)) return apart(s_xpaxis[axis]) || apart(s_ypaxis[axis]);
    return apart(0) || apart(1) || apart(2);
}

// Below this many segments on either curve every pair of segments is tried.
constexpr int c_cutTreeMin = 8;

// ---- CutCurve ---------------------------------------------------------------------------------

template <class T, class E, class C, class N>
CutCurve<T, E, C, N>::CutCurve(BaseCurve<T> const& c) : curve(&c) {
    int const n = c.SegCount();
    if (n > 0) slots.ReAllocNull(n);
}

template <class T, class E, class C, class N>
CutCurve<T, E, C, N>::~CutCurve() = default;

template <class T, class E, class C, class N>
E* CutCurve<T, E, C, N>::CutSegDefer(int i) {
    int const n = slots.Length();
    if (i < 0 || i >= n) return nullptr;
    if (slots[i] != nullptr) return slots[i];
    // The curve may not lose segments while its cut state lives; a shorter chain gets no list.
    if (i >= curve->SegCount() || curve->Seg()[i] == nullptr) return nullptr;
    bool const closed = curve->m_closed;
    E* const prev = (i > 0 || closed) ? slots[(i - 1 + n) % n] : nullptr;
    E* const next = (closed || i < n - 1) ? slots[(i + 1) % n] : nullptr;
    BaseSegment<T> const* seg = curve->Seg()[i];
    E* e = nullptr;
    if constexpr (c_legacy) {
        e = new E(*seg, prev, next);
    } else {
        // The cut edge reads its segment only; the curve is never changed through it.
        e = new E(const_cast<BaseSegment<T>*>(seg), prev, next);
    }
    slots[i] = e;
    if (prev != nullptr) prev->next = e;
    if (next != nullptr) next->prev = e;
    return e;
}

template <class T, class E, class C, class N>
void CutCurve<T, E, C, N>::CutCurveBB(N& holder, CutCurve& other, e_PAxis axis, T tol) {
    if (axis < 0 || axis > 7) return;
    if (BoxesApart(curve->m_box, other.curve->m_box, axis, tol)) return;
    int const n = slots.Length() < curve->SegCount() ? slots.Length() : curve->SegCount();
    int const m = other.slots.Length() < other.curve->SegCount() ? other.slots.Length()
                                                                 : other.curve->SegCount();
    if (n <= 0) return;
    bool const sameCurve = curve == other.curve;
    Container<BaseSegment<T>> const& segs = curve->Seg();
    Container<BaseSegment<T>> const& otherSegs = other.curve->Seg();
    auto cutPair = [&](int j, int k) {
        E* const e = CutSegDefer(j);
        E* const f = other.CutSegDefer(k);
        if (e == nullptr || f == nullptr) return;
        e->IntersectSeg(holder, *f, sameCurve, axis, tol);
        ReduceDupliciteStartEndCuts(j);
        other.ReduceDupliciteStartEndCuts(k);
    };
    if constexpr (std::is_same_v<T, double>) {
        if (std::min(n, m) > c_cutTreeMin) {
            // Long curves (a curve cut against itself above all): the segments of other that
            // may meet each segment come from a box tree, ascending, so that the pairs are cut
            // in the order of the loop over every pair below.
            BoxCandidates const candidates = BoxCandidates::OfItems(otherSegs, m);
            std::vector<int> near;
            for (int j = 0; j < n; ++j) {
                BaseSegment<T> const* a = segs[j];
                if (a == nullptr) continue;
                candidates.NearInView(near, a->m_box, axis, tol);
                for (int k : near)
                    if (!BoxesApart(a->m_box, otherSegs[k]->m_box, axis, tol)) cutPair(j, k);
            }
            return;
        }
    }
    for (int j = 0; j < n; ++j) {
        BaseSegment<T> const* a = segs[j];
        if (a == nullptr) continue;
        for (int k = 0; k < m; ++k) {
            BaseSegment<T> const* b = otherSegs[k];
            if (b == nullptr || BoxesApart(a->m_box, b->m_box, axis, tol)) continue;
            cutPair(j, k);
        }
    }
}

template <class T, class E, class C, class N>
bool CutCurve<T, E, C, N>::ReduceDupliciteStartEndCuts(int i) {
    int const n = slots.Length();
    if (i < 0 || i >= n || slots[i] == nullptr) return false;
    E& e = *slots[i];
    int const count = e.cuts.Length();
    if (count <= 0 || ListClosed<T>(e)) return false;
    bool const closed = curve->m_closed;
    if (e.cuts[0]->t == ListStartT<T>(e)) {
        if (i <= 0 && !closed) {
            DeleteItemInCont(e.cuts.m_items, e.cuts.m_count, 0);
            return true;
        }
        if (LastCutAtEnd<T>(static_cast<E const*>(slots[(i - 1 + n) % n]))) {
            DeleteItemInCont(e.cuts.m_items, e.cuts.m_count, 0);
            return true;
        }
    }
    int const last = e.cuts.Length() - 1;
    if (e.cuts[last]->t == ListEndT<T>(e)) {
        if (!closed && i >= n - 1) {
            DeleteItemInCont(e.cuts.m_items, e.cuts.m_count, last);
            return true;
        }
        if (FirstCutAtStart<T>(static_cast<E const*>(slots[(i + 1) % n]))) {
            DeleteItemInCont(e.cuts.m_items, e.cuts.m_count, last);
            return true;
        }
    }
    return false;
}

template <class T, class E, class C, class N>
bool CutCurve<T, E, C, N>::AddFootCutThresh(C const& rec, int i, T thresh) {
    E* const e = CutSegDefer(i);
    if (e == nullptr) return false;
    if constexpr (c_legacy) {
        // A legacy record enters a list only with a position.
        if (rec.pos.m_obj == nullptr) return false;
    }
    e->AddFootCutThresh(rec, thresh);
    return ReduceDupliciteStartEndCuts(i);
}

template <class T, class E, class C, class N>
void CutCurve<T, E, C, N>::DivideNew(Points<T> const& store, Container<BaseCurve<T>>& out,
                                     f_CutCurFlag flags, T /*tol*/) {
    int const n = slots.Length() < curve->SegCount() ? slots.Length() : curve->SegCount();
    bool const closed = curve->m_closed;
    bool const split = (flags & f_CutCurSplit) != 0;
    bool const tag = (flags & f_CutCurTag) != 0;
    // Only the curves appended here are pieces of this curve.
    int const first = out.Length();
    if (n <= 0) return;

    bool joinCut = false;
    if (closed) {
        joinCut = LastCutAtEnd<T>(static_cast<E const*>(slots[n - 1])) ||
                  FirstCutAtStart<T>(static_cast<E const*>(slots[0]));
    }

    Container<BaseSegment<T>> pieces;
    bool startNew = true;
    // The legacy division cuts a periodic segment only at its cuts, so that its pieces already
    // run through the segment's start: nothing is left to join there.
    bool wrapped = false;
    for (int j = 0; j < n; ++j) {
        BaseSegment<T> const* seg = curve->Seg()[j];
        E* const e = CutSegDefer(j);
        if (seg == nullptr || e == nullptr) continue;
        if (split) {
            if ((j > 0 || closed) && LastCutAtEnd<T>(static_cast<E const*>(slots[(j - 1 + n) % n])))
                startNew = true;
            else if (FirstCutAtStart<T>(static_cast<E const*>(e)))
                startNew = true;
        }
        pieces.Reset();
        if constexpr (c_legacy) {
            if (n == 1 && seg->m_closed && e->cuts.Length() > 0) wrapped = true;
            seg->DivideLegacy(pieces, e->cuts, static_cast<e_SegDivLeg>(0));
        } else {
            seg->DivideCutsNew(pieces, *e, static_cast<e_SegDivMode>(0));
        }
        for (int k = 0; k < pieces.Length(); ++k) {
            BaseSegment<T>* const piece = pieces[k];
            if (piece == nullptr) continue;
            pieces[k] = nullptr;
            if (tag) piece->m_id = j;
            // A segment whose division failed leaves no curve to continue: start one.
            if (startNew || out.Length() == first) {
                NurbsCurve<T>* const c = new NurbsCurve<T>(store);
                c->m_host_pol = curve->m_host_pol;
                out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity,
                                             static_cast<BaseCurve<T>*>(c), 4);
                startNew = false;
            }
            piece->DirtyNonRemapPnt();
            out[out.Length() - 1]->MoveSegBB(piece, n);
            if (split) startNew = true;
        }
        startNew = false;
    }

    int m = out.Length() - first;
    if (m <= 0) return;
    // Once the pieces share their cut points: a piece whose points are all one stored point
    // (between two cuts the cutter merged into one) has no length and is left out, and so is a
    // curve left without pieces.
    auto dropPointPieces = [&out, first] {
        for (int b = out.Length() - 1; b >= first; --b) {
            Container<BaseSegment<T>>& segs = out[b]->SegM();
            for (int k = segs.Length() - 1; k >= 0; --k)
                if (segs[k] != nullptr && IsPointPiece(*segs[k]))
                    DeleteItemInCont(segs.m_items, segs.m_count, k);
            if (segs.Length() == 0) DeleteItemInCont(out.m_items, out.m_count, b);
        }
    };

    // Joint pass: the pieces on both sides of a cut share the cut's new stored point, also where
    // the cut was recorded on one side of a segment joint only.
    for (int b = 0; b < m; ++b) {
        if (b == m - 1 && !closed) break;
        BaseCurve<T>& cb = *out[first + b];
        BaseCurve<T>& cn = *out[first + (b + 1) % m];
        if (cb.SegCount() <= 0 || cn.SegCount() <= 0 || cn.SegM()[0] == nullptr) continue;
        PRef<T>& P = cb.LastPM();
        BaseSegment<T>& qs = *cn.SegM()[0];
        if (qs.Count() <= 0) continue;
        PRef<T>& Q = qs.PM(0);
        bool const pNew = P.m_refresh == 3;
        bool const qNew = Q.m_refresh == 3;
        if (pNew && !qNew) {
            if (P.m_pnt >= 0) Q.Copy(P);
        } else if (qNew && !pNew && Q.m_pnt >= 0) {
            P.Copy(Q);
        }
    }

    if (!closed) {
        dropPointPieces();
        return;
    }

    // Closing merge: the piece after the last cut runs on through the curve's start to the
    // first cut.
    if (m >= 2 && !joinCut && !wrapped) {
        BaseCurve<T>* const head = out[first];
        BaseCurve<T>* const tail = out[first + m - 1];
        Container<BaseSegment<T>>& hs = head->SegM();
        for (int k = 0; k < hs.Length(); ++k) {
            BaseSegment<T>* const s = hs[k];
            if (s == nullptr) continue;
            hs[k] = nullptr;
            tail->MoveSegBB(s, hs.Length());
        }
        delete head;
        out[first] = tail;
        out[first + m - 1] = nullptr;
        DeleteItemInCont(out.m_items, out.m_count, first + m - 1);
        --m;
    }
    if (m == 1) out[first]->RefreshClosed();
    dropPointPieces();
}

// The number of joints of the probed curve at which the probe line (direction d in the view
// coordinates a and b) only touches the curve: both segments at the joint leave it towards the
// same side of the line. The two cuts of such a joint are one cut on the line, which would
// count as a crossing. A neighbour along the line, or one whose side cannot be told, makes the
// joint count as a crossing.
template <class T, class E>
static int ProbeGrazes(Container<E> const& slots, BaseCurve<T> const& curve, Vec3<T> const& d,
                       int a, int b) {
    int const n = slots.Length() < curve.SegCount() ? slots.Length() : curve.SegCount();
    auto side = [&](Vec3<T> const& v, Vec3<T> const& from) {
        T const s = d[a] * (v[b] - from[b]) - d[b] * (v[a] - from[a]);
        return (s > T(0)) - (s < T(0));
    };
    int grazes = 0;
    for (int j = 0; j < n; ++j) {
        E const* const e = slots[j];
        if (e == nullptr || e->seg == nullptr || ListClosed<T>(*e)) continue;
        for (int k = 0; k < e->cuts.Length(); ++k) {
            auto const* cut = e->cuts[k];
            if (cut == nullptr) continue;
            BaseSegment<T> const* before = nullptr;
            BaseSegment<T> const* after = nullptr;
            if (cut->t == ListEndT<T>(*e)) {
                if (j == n - 1 && !curve.m_closed) continue;
                before = e->seg;
                after = curve.Seg()[(j + 1) % n];
            } else if (cut->t == ListStartT<T>(*e)) {
                if (j == 0 && !curve.m_closed) continue;
                before = curve.Seg()[(j - 1 + n) % n];
                after = e->seg;
            } else {
                continue;
            }
            if (before == nullptr || after == nullptr || before->Count() < 2 || after->Count() < 2)
                continue;
            // The joint, and the control points next to it on either side.
            Vec3<T> joint;
            Vec3<T> pa;
            Vec3<T> pb;
            after->CalcCp(joint, 0);
            before->CalcCp(pa, before->Count() - 2);
            after->CalcCp(pb, 1);
            int const sa = side(pa, joint);
            if (sa != 0 && sa == side(pb, joint)) ++grazes;
        }
    }
    return grazes;
}

template <class T, class E, class C, class N>
bool CutCurve<T, E, C, N>::IsPntInsideBB(Vec3<T> const& p, e_PAxis axis, T tol) requires c_legacy {
    if (!curve->m_closed) return false;
    if (!IsOrthoPAxis(axis)) return false;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    int const a = s_xpaxis[axis];
    int const b = s_ypaxis[axis];
    BBox<T> const& A = curve->m_box;
    if (p[a] - tol > A.max[a] || p[a] < A.min[a] - tol) return false;
    if (p[b] - tol > A.max[b] || p[b] < A.min[b] - tol) return false;

    // A far point beyond the box's maximum corner.
    Vec3<T> q;
    for (int c = 0; c < 3; ++c) q[c] = A.max[c] + T(0.1) * (A.max[c] - A.min[c]);

    // The probe line p -> q as an open curve over a store of its own. Its two control points
    // refer to no stored point: the chord intersection refuses a crossing at two control
    // points with the same stored index, and indexes of the probe's store mean nothing in the
    // curve's. The tokens are declared first so that the cut lists release their references
    // before the tokens die.
    Container<Index> indexes;
    Points<T> points;
    points.AddPoint(p, 2);
    points.AddPoint(q, 2);
    LineSegment<T>* const seg = new LineSegment<T>(p, q);
    seg->RefreshBox();
    NurbsCurve<T> line(points, seg, false);
    CutCurve lineCut(line);
    // The crossings are recorded in a cut state of its own over this curve, so that the cut
    // lists of this state (which a later division reads) take no probe cuts.
    CutCurve probe(*curve);
    probe.CutCurveBB(indexes, lineCut, axis, tol);

    auto nearP = [&](Vec3<T> const* pos) {
        if (pos == nullptr) return false;
        T const da = (*pos)[a] - p[a];
        T const db = (*pos)[b] - p[b];
        return std::sqrt(da * da + db * db) < tol;
    };
    // A crossing at p itself lies at the line's start: the line's cut list snaps it there and
    // the duplicate reduction drops it, so the curve's side of the crossing tells that p lies
    // on the curve.
    for (int j = 0; j < probe.slots.Length(); ++j) {
        E const* const e = probe.slots[j];
        if (e == nullptr) continue;
        for (int k = 0; k < e->cuts.Length(); ++k)
            if (e->cuts[k] != nullptr && nearP(e->cuts[k]->pos.m_obj)) return false;
    }

    E const* const lc = lineCut.slots.Length() > 0 ? lineCut.slots[0] : nullptr;
    int const count = lc != nullptr ? lc->cuts.Length() : 0;
    if ((count - ProbeGrazes<T>(probe.slots, *curve, q - p, a, b)) % 2 == 0) return false;
    Vec3<T> const* const first = lc->cuts[0]->pos.m_obj;
    if (first == nullptr) return false;
    return !nearP(first);
}

template <class T, class E, class C, class N>
bool CutCurve<T, E, C, N>::IsCurveInsideBB(BaseCurve<T> const& c, e_PAxis axis,
                                           T tol) requires c_legacy {
    if (c.SegCount() <= 0 || c.Seg()[0] == nullptr) return false;
    BaseSegment<T> const& s = *c.Seg()[0];
    Vec3<T> p;
    s.CalcPnt(p, s.StartT());
    return IsPntInsideBB(p, axis, tol);
}

template class CutCurve<double, SegCutEdg<double>, SegCut<double, Vec3<double>>, NewPntCnt>;
template class CutCurve<float, SegCutEdg<float>, SegCut<float, Vec3<float>>, NewPntCnt>;
template class CutCurve<double, CutSegLeg<double>, SegCutLeg<double>, Container<Index>>;
template class CutCurve<float, CutSegLeg<float>, SegCutLeg<float>, Container<Index>>;
