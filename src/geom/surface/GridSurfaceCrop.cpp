// Grid surfaces made from a grid surface without a change of shape: clones with kinks, crops
// to parameter ranges, the pieces between kinks, the division into a grid of pieces that share
// their points along the cuts, and the frozen grid of evaluated points. The representation
// work itself (knot insertion, closed shift, sub-grid copy) is the concrete kind's.

#include "base/ObjectGrid.h"
#include "base/SObject.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/PRef.h"
#include "geom/surface/GridSurface.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Divisions beyond these are refused: each piece and each frozen point costs memory, and a
// count from a damaged record must not exhaust it.
constexpr unsigned c_max_div = 4096;
constexpr int c_max_freeze_div = 4096;

template <class T>
constexpr T c_cut_tol = sizeof(T) == 8 ? T(1e-10) : T(1e-5);

// Whether a knot vector has a degree and describes count control lines.
template <class T>
bool FitsCount(BKnot<T> const& k, int count) {
    return k.m_p >= 0 && k.Count() == count + k.m_p + 1 && count >= k.m_p + 1;
}

// The first index whose knot is not below t (bisection over the ascending vector); the run of
// knots equal to t starting there and its length. False for NaN or when t is not a knot.
template <class T>
bool FindRun(BKnot<T> const& k, T t, int& lo, int& len) {
    if (!(t == t)) return false;
    int a = 0;
    int b = k.Count();
    while (a < b) {
        int const m = a + (b - a) / 2;
        if (k[m] < t)
            a = m + 1;
        else
            b = m;
    }
    if (a >= k.Count() || k[a] != t) return false;
    int e = a;
    while (e < k.Count() && k[e] == t) ++e;
    lo = a;
    len = e - a;
    return true;
}

// The start index of every group of p + 1 equal consecutive knots (a run of 2(p + 1) equal
// knots makes two groups).
template <class T>
void ListKinkGroups(DynamicArray<int>& out, BKnot<T> const& k) {
    out.Reset();
    int const p = k.m_p;
    int const K = k.Count();
    if (p < 0 || K < 1) return;
    int run = 1;
    for (int j = 1; j <= K; ++j) {
        if (run == p + 1) {
            out.Add(j - run, 8);
            run = 0;
        }
        if (j == K) break;
        if (run > 0 && k[j] == k[j - 1])
            ++run;
        else
            run = 1;
    }
}

// One direction of a piece: first knot index (= first control line) and the end line (the
// piece holds lines first .. end - 1 and knots first .. end + p).
struct DirPiece {
    int first = 0;
    int end = 0;
};

template <class T>
bool IsDirPieceValid(BKnot<T> const& k, int count, DirPiece const& d) {
    int const p = k.m_p;
    return d.first >= 0 && d.end - d.first >= p + 1 && d.end <= count && d.end + p < k.Count();
}

template <class T>
void CopyKnotPiece(BKnot<T>& out, BKnot<T> const& k, DirPiece const& d) {
    int const n = d.end + k.m_p - d.first + 1;
    out.Reset();
    out.ReAlloc(n);
    for (int j = 0; j < n; ++j) out[j] = k[d.first + j];
    out.m_p = k.m_p;
}

// A new surface of src's kind holding the sub-grid of the two direction pieces; null when
// either piece does not fit src or the kind makes no surface.
template <class T>
GridSurface<T>* MakePiece(GridSurface<T> const& src, DirPiece const& du, DirPiece const& dv) {
    if (!IsDirPieceValid(src.m_knot_u, src.CountU(), du) ||
        !IsDirPieceValid(src.m_knot_v, src.CountV(), dv))
        return nullptr;
    GridSurface<T>* s = src.CloneEmptyGSur();
    if (s == nullptr) return nullptr;
    s->CopyElem(src, false);
    CopyKnotPiece(s->m_knot_u, src.m_knot_u, du);
    CopyKnotPiece(s->m_knot_v, src.m_knot_v, dv);
    s->AllocPIntr(src, Interval{du.first, du.end - du.first},
                  Interval{dv.first, dv.end - dv.first});
    if (s->CountU() != du.end - du.first || s->CountV() != dv.end - dv.first) {
        delete s;
        return nullptr;
    }
    s->RefreshBox();
    s->RefreshClosed();
    return s;
}

// The boundaries of the pieces of one direction from its kink groups: the whole direction
// when fewer than two groups.
template <class T>
void PiecesOfGroups(DynamicArray<DirPiece>& out, DynamicArray<int> const& groups, BKnot<T> const& k,
                    int count) {
    out.Reset();
    if (groups.Length() < 2) {
        out.Add(DirPiece{0, count}, 1);
        return;
    }
    for (int a = 0; a + 1 < groups.Length(); ++a) out.Add(DirPiece{groups[a], groups[a + 1]}, 8);
    (void)k;
}

// The parameters of a closed direction mapped into [start, end) by whole periods; an open
// direction's stay. Sorted, duplicates and NaN dropped.
template <class T>
void MapKinkParams(DynamicArray<T>& out, DynamicArray<T> const& in, BKnot<T> const& k,
                   bool closed) {
    out.Reset();
    T const a = k.StartT();
    T const period = k.EndT() - a;
    for (int j = 0; j < in.Length(); ++j) {
        T t = in[j];
        if (!(t == t) || std::isinf(static_cast<double>(t))) continue;
        if (closed && period > T(0)) {
            t -= std::floor((t - a) / period) * period;
            if (t >= a + period) t -= period;
            if (t < a) t = a;
        }
        out.Add(t, 8);
    }
    std::sort(out.m_buffer, out.m_buffer + out.Length());
    int w = 0;
    for (int j = 0; j < out.Length(); ++j)
        if (w == 0 || out[j] != out[w - 1]) out[w++] = out[j];
    out.ReAlloc(w);
}

// Index of the first knot of the first group of p + 1 equal knots; -1 when none.
template <class T>
int FirstKinkGroup(BKnot<T> const& k) {
    DynamicArray<int> g;
    ListKinkGroups(g, k);
    return g.Length() > 0 ? g[0] : -1;
}

// The cropped piece of one direction: [min, max] must both be kinks of k.
template <class T>
bool CropDir(DirPiece& out, BKnot<T> const& k, int count, bool closed, Range<T> const* r) {
    out = DirPiece{0, count};
    if (r == nullptr || !(r->max > r->min)) return true;
    T lo = r->min;
    T hi = r->max;
    if (closed) {
        // A closed direction's range may be given one period away from its knots.
        T const a = k.StartT();
        T const period = k.EndT() - a;
        if (!(period > T(0)) || hi - lo > period * (T(1) + c_cut_tol<T>)) return false;
        if (lo < a || lo >= k.EndT()) {
            T const shift = std::floor((lo - a) / period) * period;
            lo -= shift;
            hi -= shift;
        }
    }
    int const p = k.m_p;
    int lo1 = 0, c1 = 0, lo2 = 0, c2 = 0;
    if (!FindRun(k, lo, lo1, c1) || !FindRun(k, hi, lo2, c2)) return false;
    if (c1 < p + 1 || c2 < p + 1) return false;
    out.first = c1 > p + 1 ? lo1 + (c1 - (p + 1)) : lo1;
    out.end = lo2;
    return IsDirPieceValid(k, count, out);
}

// Arc-length fractions of the curve v = vFix (alongU) or u = uFix: the parameters at which the
// curve has covered k / n of its length, k = 1 .. n - 1; false when the curve has no length.
template <class T>
bool EqualLengthParams(DynamicArray<T>& out, GridSurface<T> const& s, bool alongU, T fixed, int n) {
    out.Reset();
    BKnot<T> const& k = alongU ? s.m_knot_u : s.m_knot_v;
    T const a = k.StartT();
    T const b = k.EndT();
    int const spans = std::max(1, k.SpanCount());
    int const M = std::min(4096, 32 * spans);
    DynamicArray<T> len(M + 1);
    Vec3<T> prev;
    s.CalcPnt(prev, alongU ? a : fixed, alongU ? fixed : a);
    len[0] = T(0);
    for (int j = 1; j <= M; ++j) {
        T const t = a + (b - a) * static_cast<T>(j) / static_cast<T>(M);
        Vec3<T> q;
        s.CalcPnt(q, alongU ? t : fixed, alongU ? fixed : t);
        len[j] = len[j - 1] + (q - prev).Length();
        prev = q;
    }
    T const total = len[M];
    if (!(total > T(0))) return false;
    int j = 0;
    for (int c = 1; c < n; ++c) {
        T const target = total * static_cast<T>(c) / static_cast<T>(n);
        while (j < M - 1 && len[j + 1] < target) ++j;
        T const seg = len[j + 1] - len[j];
        T const f = seg > T(0) ? (target - len[j]) / seg : T(0);
        T const t0 = a + (b - a) * static_cast<T>(j) / static_cast<T>(M);
        T const t1 = a + (b - a) * static_cast<T>(j + 1) / static_cast<T>(M);
        out.Add(t0 + (t1 - t0) * f, 8);
    }
    return true;
}

// The iso cut parameters of one direction divided into n: where both boundary curves across
// the other direction reach equal fractions of their lengths (their mean), uniform in the
// parameter when neither has a length. A closed direction is also cut at its seam.
template <class T>
void DivisionCuts(DynamicArray<T>& out, GridSurface<T> const& s, bool alongU, int n) {
    out.Reset();
    if (n <= 1) return;
    BKnot<T> const& k = alongU ? s.m_knot_u : s.m_knot_v;
    BKnot<T> const& o = alongU ? s.m_knot_v : s.m_knot_u;
    bool const closed = alongU ? s.m_closed_u : s.m_closed_v;
    DynamicArray<T> p0, p1;
    bool const h0 = EqualLengthParams(p0, s, alongU, o.StartT(), n);
    bool const h1 = EqualLengthParams(p1, s, alongU, o.EndT(), n);
    T const a = k.StartT();
    T const b = k.EndT();
    if (closed) out.Add(a, 8);
    for (int c = 1; c < n; ++c) {
        T t;
        if (h0 && h1)
            t = (p0[c - 1] + p1[c - 1]) * T(0.5);
        else if (h0)
            t = p0[c - 1];
        else if (h1)
            t = p1[c - 1];
        else
            t = a + (b - a) * static_cast<T>(c) / static_cast<T>(n);
        out.Add(t, 8);
    }
}

// The groups of k that lie at one of the cut values (compared within a tolerance of the
// range, and one period either way for a closed source direction), with the ends of k.
template <class T>
void CutGroups(DynamicArray<int>& out, BKnot<T> const& k, DynamicArray<T> const& cuts, T period) {
    DynamicArray<int> all;
    ListKinkGroups(all, k);
    out.Reset();
    int const last = k.Count() - 1 - k.m_p;
    T const tol = c_cut_tol<T> * std::max(T(1), std::fabs(k.EndT() - k.StartT()));
    for (int j = 0; j < all.Length(); ++j) {
        int const g = all[j];
        bool keep = g == 0 || g == last;
        T const v = k[g];
        for (int c = 0; !keep && c < cuts.Length(); ++c)
            for (int m = -1; m <= 1 && !keep; ++m)
                if (std::fabs(v - (cuts[c] + static_cast<T>(m) * period)) <= tol) keep = true;
        if (keep) out.Add(g, 8);
    }
}

} // namespace

// ---- Kinks and crops ----------------------------------------------------------------------------

template <class T>
GridSurface<T>* GridSurface<T>::CloneInsertKinks(DynamicArray<T> const& u,
                                                 DynamicArray<T> const& v) const {
    if (!FitsCount(m_knot_u, CountU()) || !FitsCount(m_knot_v, CountV())) return nullptr;
    thread_local DynamicArray<T> s_params;
    thread_local DynamicArray<T> s_ku;
    thread_local DynamicArray<T> s_kv;
    MapKinkParams(s_params, u, m_knot_u, m_closed_u);
    m_knot_u.CalcKinksKnots(s_ku, s_params);
    MapKinkParams(s_params, v, m_knot_v, m_closed_v);
    m_knot_v.CalcKinksKnots(s_kv, s_params);
    GridSurface<T>* c = CloneInsertKnot(&s_ku, &s_kv);
    s_ku.Reset();
    s_kv.Reset();
    s_params.Reset();
    if (c == nullptr) return nullptr;
    // A closed direction restarts at its first kink, so that a range across the seam becomes
    // one stretch of knots.
    if (m_closed_u) {
        int const g = FirstKinkGroup(c->m_knot_u);
        if (g > 0) c->ShiftClosedU(g);
    }
    if (m_closed_v) {
        int const g = FirstKinkGroup(c->m_knot_v);
        if (g > 0) c->ShiftClosedV(g);
    }
    return c;
}

template <class T>
GridSurface<T>* GridSurface<T>::CloneCrop(Range<T> const* u, Range<T> const* v) const {
    DynamicArray<T> ku, kv;
    if (u != nullptr && u->max > u->min) {
        ku.Add(u->min, 2);
        ku.Add(u->max, 2);
    }
    if (v != nullptr && v->max > v->min) {
        kv.Add(v->min, 2);
        kv.Add(v->max, 2);
    }
    std::unique_ptr<GridSurface<T>> kinked(CloneInsertKinks(ku, kv));
    if (!kinked) return nullptr;
    return kinked->CloneCropKinks(u, v);
}

template <class T>
GridSurface<T>* GridSurface<T>::CloneCropKinks(Range<T> const* u, Range<T> const* v) const {
    if (!FitsCount(m_knot_u, CountU()) || !FitsCount(m_knot_v, CountV())) return nullptr;
    DirPiece du, dv;
    if (!CropDir(du, m_knot_u, CountU(), m_closed_u, u)) return nullptr;
    if (!CropDir(dv, m_knot_v, CountV(), m_closed_v, v)) return nullptr;
    return MakePiece(*this, du, dv);
}

template <class T>
int GridSurface<T>::CloneExplodeKinks(ObjectGrid<SObject<GridSurface<T>>>& out) const {
    if (!FitsCount(m_knot_u, CountU()) || !FitsCount(m_knot_v, CountV())) return 0;
    // A closed direction with kinks is read from a copy that starts at its first kink, so
    // that the pieces cover it whole.
    GridSurface<T> const* src = this;
    std::unique_ptr<GridSurface<T>> shifted;
    int const gu = m_closed_u ? FirstKinkGroup(m_knot_u) : -1;
    int const gv = m_closed_v ? FirstKinkGroup(m_knot_v) : -1;
    if (gu > 0 || gv > 0) {
        shifted.reset(static_cast<GridSurface<T>*>(this->Clone(*this->m_points)));
        if (!shifted) return 0;
        if (gu > 0) shifted->ShiftClosedU(gu);
        if (gv > 0) shifted->ShiftClosedV(gv);
        src = shifted.get();
    }
    DynamicArray<int> groupsU, groupsV;
    ListKinkGroups(groupsU, src->m_knot_u);
    ListKinkGroups(groupsV, src->m_knot_v);
    if (groupsU.Length() < 2 && groupsV.Length() < 2) return 0;
    DynamicArray<DirPiece> pu, pv;
    PiecesOfGroups(pu, groupsU, src->m_knot_u, src->CountU());
    PiecesOfGroups(pv, groupsV, src->m_knot_v, src->CountV());
    // Every piece is made before the output is touched: a failure leaves it alone.
    Container<GridSurface<T>> made;
    made.ReAllocNull(pu.Length() * pv.Length());
    for (int a = 0; a < pu.Length(); ++a)
        for (int b = 0; b < pv.Length(); ++b) {
            GridSurface<T>* s = MakePiece(*src, pu[a], pv[b]);
            if (s == nullptr) return 0;
            made[a * pv.Length() + b] = s;
        }
    AllocObjGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v,
                    pu.Length(), pv.Length());
    for (int a = 0; a < pu.Length(); ++a)
        for (int b = 0; b < pv.Length(); ++b) {
            out[a][b].m_obj = made[a * pv.Length() + b];
            made[a * pv.Length() + b] = nullptr;
        }
    return pu.Length() * pv.Length();
}

// ---- Element clones -----------------------------------------------------------------------------

template <class T>
Element<T>* GridSurface<T>::CloneDelEdg(Points<T> const& store, DynamicArray<bool> const&,
                                        MergePnts<T> const*) const {
    return this->Clone(store);
}

template <class T>
Container<Element<T>>* GridSurface<T>::CloneDivDirtyPnt(
    Points<T> const& store, NewPntCnt& cnt, Container<Container<BaseSegment<T>>>&,
    DynamicArray<ShaEtpI> const&, DynamicArray<unsigned int> const& divs) const {
    if (divs.Length() < 4) return nullptr;
    for (int e = 0; e < 4; ++e)
        if (divs[e] == 0 || divs[e] > c_max_div) return nullptr;
    if (!FitsCount(m_knot_u, CountU()) || !FitsCount(m_knot_v, CountV())) return nullptr;
    int const nU = static_cast<int>(std::max(divs[0], divs[2]));
    int const nV = static_cast<int>(std::max(divs[1], divs[3]));
    bool const divU = nU > 1 && !m_closed_v;
    bool const divV = nV > 1 && !m_closed_u;

    DynamicArray<T> cutsU, cutsV;
    if (divU) DivisionCuts(cutsU, *this, true, nU);
    if (divV) DivisionCuts(cutsV, *this, false, nV);
    std::unique_ptr<GridSurface<T>> K(CloneInsertKinks(cutsU, cutsV));
    if (!K) return nullptr;
    int const KU = K->CountU();
    int const KV = K->CountV();

    // The pieces' boundaries: the ends and the cuts (not other kinks of the source).
    DynamicArray<int> gU, gV;
    DynamicArray<DirPiece> pu, pv;
    if (divU) {
        CutGroups(gU, K->m_knot_u, cutsU, m_knot_u.EndT() - m_knot_u.StartT());
        PiecesOfGroups(pu, gU, K->m_knot_u, KU);
    } else {
        pu.Add(DirPiece{0, KU}, 1);
    }
    if (divV) {
        CutGroups(gV, K->m_knot_v, cutsV, m_knot_v.EndT() - m_knot_v.StartT());
        PiecesOfGroups(pv, gV, K->m_knot_v, KV);
    } else {
        pv.Add(DirPiece{0, KV}, 1);
    }

    // Points: stored ones are unchanged source points; a collapsed edge keeps its one point.
    K->DirtyPnt();
    for (int e = 0; e < 4; ++e) {
        auto const edge = static_cast<e_AcwEdg4>(e);
        if (!IsPGridEdgSingularFnc(*this, edge)) continue;
        PntPw<T> pole;
        pole.Copy(EdgUvPC(edge, 0, 0));
        pole.m_refresh = pole.m_pnt >= 0 ? 0 : pole.m_refresh;
        for (int i = 0, n = (e % 2 == 0) ? KU : KV; i < n; ++i) {
            int gu = 0, gv = 0;
            GridEdgPntToUV(gu, gv, *K, edge, i);
            PRef<T>& r = K->GridPM(gu, gv);
            // Index, state and UV entries only: the blended weight keeps the shape.
            r.PRef<T>::Copy(pole);
        }
    }

    // Each control line of K stands for one point line: the last line before a cut is the
    // first line after it, and an undivided closed direction's overlap lines are the lines
    // they repeat.
    auto canon = [](DynamicArray<DirPiece> const& pieces, int count, int p, bool closed, int i) {
        for (int a = 0; a + 1 < pieces.Length(); ++a)
            if (i == pieces[a].end - 1 && pieces[a + 1].first == pieces[a].end) return i + 1;
        if (closed && pieces.Length() == 1 && i >= count - p) return i - (count - p);
        // A divided closed direction restarts at a cut: its last line closes onto its first.
        int const last = pieces.Length() - 1;
        if (closed && last > 0 && i == pieces[last].end - 1) return pieces[0].first;
        return i;
    };
    bool const closedU = K->m_closed_u;
    bool const closedV = K->m_closed_v;
    DynamicArray<int> mapU(KU), mapV(KV);
    for (int i = 0; i < KU; ++i) mapU[i] = canon(pu, KU, K->DegU(), closedU, i);
    for (int i = 0; i < KV; ++i) mapV[i] = canon(pv, KV, K->DegV(), closedV, i);
    // A stored point anywhere in a group names the group's point; other groups take new ones.
    for (int a = 0; a < KU; ++a)
        for (int b = 0; b < KV; ++b) {
            PRef<T>& rep = K->GridPM(mapU[a], mapV[b]);
            PRef<T> const& r = K->GridPC(a, b);
            if (&rep != &r && rep.m_pnt < 0 && r.m_pnt >= 0) rep.PRef<T>::Copy(r);
        }
    for (int a = 0; a < KU; ++a)
        for (int b = 0; b < KV; ++b) {
            if (mapU[a] != a || mapV[b] != b) continue;
            PRef<T>& r = K->GridPM(a, b);
            if (r.m_pnt >= 0) continue;
            r.m_pnt = cnt.Next();
            r.m_refresh = 3;
        }
    for (int a = 0; a < KU; ++a)
        for (int b = 0; b < KV; ++b) {
            PRef<T>& r = K->GridPM(a, b);
            PRef<T> const& rep = K->GridPC(mapU[a], mapV[b]);
            if (&rep != &r && (r.m_pnt < 0 || r.m_refresh == 3)) r.PRef<T>::Copy(rep);
        }

    auto* out = new Container<Element<T>>();
    for (int a = 0; a < pu.Length(); ++a)
        for (int b = 0; b < pv.Length(); ++b) {
            GridSurface<T>* s = MakePiece(*K, pu[a], pv[b]);
            if (s == nullptr) {
                delete out;
                return nullptr;
            }
            if (s->m_points != &store) {
                Element<T>* moved = s->Clone(store);
                delete s;
                if (moved == nullptr) {
                    delete out;
                    return nullptr;
                }
                s = static_cast<GridSurface<T>*>(moved);
            }
            if (out->Length() == out->Capacity()) out->ReAllocMem(out->Capacity() + 16);
            out->ReAllocNull(out->Length() + 1);
            (*out)[out->Length() - 1] = s;
        }
    return out;
}

// ---- Freezing -----------------------------------------------------------------------------------

template <class T>
long double GridSurface<T>::CalcFreezeCount(int n) const {
    if (!FitsCount(m_knot_u, CountU()) || !FitsCount(m_knot_v, CountV())) return 0;
    if (n < 1) n = 1;
    if (n > c_max_freeze_div) return 0;
    return m_knot_u.CalcIsoCount(CountU() < 3 ? 1 : n, m_closed_u, e_IsoRangeOpenEnd) *
           m_knot_v.CalcIsoCount(CountV() < 3 ? 1 : n, m_closed_v, e_IsoRangeOpenEnd);
}

template <class T>
void GridSurface<T>::CalcFreezeGrid(ObjectGrid<PntPos<T>>& out, int n) const {
    AllocObjGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v, 0,
                    0);
    if (!FitsCount(m_knot_u, CountU()) || !FitsCount(m_knot_v, CountV())) return;
    if (n < 1) n = 1;
    if (n > c_max_freeze_div) return;
    DynamicArray<T>& us = KnotTUBuffM_Reset();
    DynamicArray<T>& vs = KnotTVBuffM_Reset();
    m_knot_u.Calc5IsoT(us, CountU() < 3 ? 1 : n, m_closed_u, e_IsoRangeOpenEnd);
    m_knot_v.Calc5IsoT(vs, CountV() < 3 ? 1 : n, m_closed_v, e_IsoRangeOpenEnd);
    int const cu = us.Length();
    int const cv = vs.Length();
    AllocObjGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v,
                    cu, cv);
    for (int a = 0; a < cu; ++a)
        for (int b = 0; b < cv; ++b) {
            Vec3<T> p;
            CalcPnt(p, us[a], vs[b]);
            out[a][b].AllocCp(p);
        }
    us.Reset();
    vs.Reset();
    if (cu < 1 || cv < 1) return;
    if (!m_closed_u && !m_closed_v) {
        for (int c = 0; c < 4; ++c) {
            auto const corn = static_cast<e_AcwCorn4>(c);
            PRef<T> const* src = CornPC(corn);
            PntPos<T>* dst = out.CornM(corn);
            if (src == nullptr || dst == nullptr) continue;
            dst->m_pnt = src->m_pnt;
            dst->m_uv = src->m_uv;
            if (src->m_pnt >= 0) dst->m_refresh = 0;
        }
    }
    for (int e = 0; e < 4; ++e) {
        auto const edge = static_cast<e_AcwEdg4>(e);
        if (!IsPGridEdgSingularFnc(*this, edge)) continue;
        PRef<T> const& pole = EdgUvPC(edge, 0, 0);
        int const len = (e % 2 == 0) ? cu : cv;
        for (int i = 0; i < len; ++i) {
            Vec2<int> const g = GridAcwEdgPntI(out, edge, i);
            PntPos<T>& r = out[g.x][g.y];
            r.Copy(pole);
            if (pole.m_pnt >= 0) r.m_refresh = 0;
        }
    }
}

#define GRID_SURFACE_CROP_INSTANCE(T)                                                              \
    template GridSurface<T>* GridSurface<T>::CloneInsertKinks(DynamicArray<T> const&,              \
                                                              DynamicArray<T> const&) const;       \
    template GridSurface<T>* GridSurface<T>::CloneCrop(Range<T> const*, Range<T> const*) const;    \
    template GridSurface<T>* GridSurface<T>::CloneCropKinks(Range<T> const*, Range<T> const*)      \
        const;                                                                                     \
    template int GridSurface<T>::CloneExplodeKinks(ObjectGrid<SObject<GridSurface<T>>>&) const;    \
    template void GridSurface<T>::CalcFreezeGrid(ObjectGrid<PntPos<T>>&, int) const;               \
    template long double GridSurface<T>::CalcFreezeCount(int) const;                               \
    template Element<T>* GridSurface<T>::CloneDelEdg(Points<T> const&, DynamicArray<bool> const&,  \
                                                     MergePnts<T> const*) const;                   \
    template Container<Element<T>>* GridSurface<T>::CloneDivDirtyPnt(                              \
        Points<T> const&, NewPntCnt&, Container<Container<BaseSegment<T>>>&,                       \
        DynamicArray<ShaEtpI> const&, DynamicArray<unsigned int> const&) const;

GRID_SURFACE_CROP_INSTANCE(double)
GRID_SURFACE_CROP_INSTANCE(float)
