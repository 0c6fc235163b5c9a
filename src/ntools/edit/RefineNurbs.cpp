/*
 * Refines the edges of a model by inserting and removing knots on copies of its elements. The work
 * is described by flat lists of edges, parameters and knot indexes, with groups that hold one run
 * in each list; the edges of a group share its parameters. Alloc fills the groups if there are
 * none, computes parameters where the mode asks for it, checks the runs, copies each named element
 * once, refines the copies edge by edge and then welds the rows. Edge entries index the input's
 * elements, so m_elem_map has to translate them before an output element is touched.
 */
#include "ntools/edit/RefineNurbs.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/MemBlock.h"
#include "base/Sort.h"
#include "geom/curve/BaseCurve.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/LinearSurface.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"
#include "ntools/edit/VaultObj.h"
#include "options/RefineOpt.h"

static_assert(RefineDataCell<double>::c_skey == 0xbd0db45a1a8d6ab7ull);
static_assert(RefineDataCell<float>::c_skey == 0x38ec778d49590791ull);
static_assert(RefineNurbs<double>::c_skey == 0x153188bc2d8fcf03ull);
static_assert(RefineNurbs<float>::c_skey == 0x90d04b6b7e5ba225ull);

namespace {

template <class T>
bool IsRefPolygon(Element<T> const& e) {
    e_Elem const t = e.Type();
    return t == e_ElemTriangle || t == e_ElemQuad || t == e_ElemPolIsland;
}

template <class T>
bool IsRefCurve(Element<T> const& e) {
    return (e.Flag() & (ElemFlag(static_cast<e_Elem>(0)) | f_ElemCurve)) != 0;
}

template <class T>
bool IsRefGrid(Element<T> const& e) {
    return e.Type() == e_ElemBezierSurface || e.Type() == e_ElemNurbsSurface;
}

// Whether a user running along e runs against its element's stored direction.
template <class T>
bool IsRunAgainst(Element<T> const& elem, SurfEtp const& e) {
    return !(e.m_orient == e_CwAcw(e_CwAcw::c_undecided)) && elem.IsOrient() &&
           !(e.m_orient == elem.Orient());
}

// An empty run may start at -1, the value AllocAdaptiveKnotT writes for no parameters. With 5
// entries a run of 2 may start at 3 but not at 4; comparing with length - count avoids the
// overflow that start + count could give on bad data.
bool IsRunValid(Interval const& r, int length) {
    if (r.count == 0) return r.start >= -1 && r.start <= length;
    return r.count > 0 && r.start >= 0 && r.start <= length - r.count;
}

// Sorted parameters strictly inside (a, b), each distinct from the one before it.
template <class T>
void KeepInnerDistinct(DynamicArray<T>& p, T a, T b) {
    if (p.Length() > 1) SortArray<T>(&p[0], 0, p.Length() - 1);
    // The tolerance scales with the range. On (0, 1) the list 0.5, 0, 0.25, 0.5, 1 ends as 0.25,
    // 0.5: both ends go, and a repeat is measured against the last value kept.
    T const eps = (b - a) * T(1e-9);
    int k = 0;
    for (int i = 0; i < p.Length(); ++i) {
        T const t = p[i];
        if (!(t > a + eps) || !(t < b - eps)) continue;
        if (k > 0 && !(t - p[k - 1] > eps)) continue;
        p[k++] = t;
    }
    p.m_length = k;
}

} // namespace

// ---- RefineDataCell ---------------------------------------------------------------------------

template <class T>
RefineDataCell<T>::~RefineDataCell() = default;

// Numbers the edges of the refinable elements in one sequence: base holds an element's first
// number, or -1 when it is left out. A surface with 4 edges, a polygon and another surface get the
// bases 0, -1 and 4. The done flags use these numbers, so that an edge already taken into a row
// does not start another.
template <class T>
void RefineDataCell<T>::AllocAllEtp(Nurbs<T> const& model) {
    int const n = model.m_elems.Length();
    DynamicArray<int> base(n);
    int count = 0;
    for (int i = 0; i < n; ++i) {
        base[i] = -1;
        Element<T> const* e = model.m_elems[i];
        if (!e || IsRefPolygon(*e)) continue;
        if (IsRefCurve(*e)) {
            auto const* c = dynamic_cast<BaseCurve<T> const*>(e);
            if (!c || c->IsPolyLine()) continue;
        }
        base[i] = count;
        count += e->CalcElemEdgCount();
    }
    DynamicArray<bool> done(count);
    for (int k = 0; k < count; ++k) done[k] = false;
    // The running position of an edge among its element's edges.
    auto edgePos = [&](SurfEtp const& s) {
        // An edge of a later loop comes after the edges of the loops before it: edge 2 of loop 1,
        // after a first loop of 4 edges, is base + 6.
        Element<T> const& e = *model.m_elems[s.m_elem];
        int pos = base[s.m_elem];
        for (int h = 0; h < s.m_ih; ++h) pos += e.EdgCount(h);
        return pos + s.m_edg;
    };
    DynamicArray<SurfEtp> row;
    for (int i = 0; i < n; ++i) {
        if (base[i] < 0) continue;
        Element<T> const& e = *model.m_elems[i];
        int p = base[i];
        for (int h = 0; h < e.IhCount(); ++h)
            for (int j = 0; j < e.EdgCount(h); ++j, ++p) {
                if (done[p]) continue;
                SurfEtp s;
                s.m_elem = i;
                s.m_ih = h;
                s.m_edg = j;
                s.m_orient = e_CwAcw(e_CwAcw::c_undecided);
                // A curve edge is not followed into a row: it forms a group alone, with its
                // orientation undecided so that its parameters are not mirrored.
                if (IsRefCurve(e)) {
                    done[p] = true;
                    RefineEdg g;
                    g.m_edgs = Interval{m_edgs.Length(), 1};
                    m_edgs.Add(s, 16);
                    m_grps.Add(g, 16);
                    continue;
                }
                s.m_orient = e_CwAcw(1);
                model.CalcSurEtpRow(row, s);
                if (row.Length() == 0) row.Add(s, 1);
                // The row's other edges are crossed off, or each of them would start the same row
                // again. Members whose element has no numbers stay in the row but have nothing to
                // mark.
                for (int r = 0; r < row.Length(); ++r) {
                    SurfEtp const& re = row[r];
                    if (re.m_elem >= 0 && re.m_elem < n && base[re.m_elem] >= 0) {
                        int const q = edgePos(re);
                        if (q >= 0 && q < count) done[q] = true;
                    }
                }
                done[p] = true;
                RefineEdg g;
                g.m_edgs = Interval{m_edgs.Length(), row.Length()};
                m_grps.Add(g, 16);
                for (int r = 0; r < row.Length(); ++r) m_edgs.Add(row[r], 16);
            }
    }
}

template <class T>
void RefineDataCell<T>::AllocSelEtp(Nurbs<T> const& /*model*/, DynamicArray<SurfEtp> const& edges) {
    for (int k = 0; k < edges.Length(); ++k) {
        SurfEtp s = edges[k];
        s.m_ih = 0;
        s.m_orient = e_CwAcw(e_CwAcw::c_undecided);
        RefineEdg g;
        g.m_edgs = Interval{m_edgs.Length(), 1};
        m_edgs.Add(s, 16);
        m_grps.Add(g, 16);
    }
}

// Works out the knots to insert for each group afresh. Earlier parameters and the knots listed for
// removal are both cleared first, so a list of removals does not survive this call. A group gets
// one shared list, measured along its first edge: from the turning of a segment or, over a row
// with surfaces, from the corners of their control polygons.
template <class T>
void RefineDataCell<T>::AllocAdaptiveKnotT(Nurbs<T> const& model, T angle, T ratio, T /*tol*/) {
    m_params.Reset();
    m_knots.Reset();
    for (int g = 0; g < m_grps.Length(); ++g) {
        m_grps[g].m_params = Interval{-1, 0};
        m_grps[g].m_knots = Interval{-1, 0};
    }
    DynamicArray<T> P;
    DynamicArray<int> I;
    DynamicArray<T> conv;
    for (int g = 0; g < m_grps.Length(); ++g) {
        Interval const r = m_grps[g].m_edgs;
        int const n = r.count;
        if (n == 0 || !IsEdgValid(model, r.start)) continue;
        SurfEtp const& e0 = m_edgs[r.start];
        Element<T> const& el0 = *model.m_elems[e0.m_elem];
        if (el0.EdgPntCount(e0) == 2) continue;
        bool const e1grid = n >= 2 && IsEdgValid(model, r.start + 1) &&
                            IsRefGrid(*model.m_elems[m_edgs[r.start + 1].m_elem]);
        // One or two edges with no grid surface follow the segment itself; three or more, or a
        // grid among two, go by the row. A lone edge of a grid surface takes neither branch and
        // gets no parameters.
        bool const segPath = (n == 1 && !IsRefGrid(el0)) || (n == 2 && !IsRefGrid(el0) && !e1grid);
        P.Reset();
        if (segPath) {
            BaseSegment<T> const* s = el0.EdgSeg(e0);
            if (!s || !s->CalcRefineInsert(P, angle, T(0)) || P.Length() == 0) continue;
            // The parameters stay where the tangent has turned by equal steps: pulling them
            // towards even spacing would make the pieces turn unequally, and can make some
            // turn by more than the angle asked for. The ratio is for rows, whose knots come
            // from the corners of control polygons rather than from the turn itself.
            KeepInnerDistinct(P, s->StartT(), s->EndT());
            // Stored parameters run in the edge's direction, and RefineFSurEdg turns them back
            // through IsRunAgainst. On a segment from 0 to 2 that is run backwards, 0.5 is stored
            // as 1.5.
            if (IsRunAgainst(el0, e0))
                for (int k = 0; k < P.Length(); ++k) P[k] = s->EndT() - (P[k] - s->StartT());
        } else if (n >= 2) {
            std::unique_ptr<BaseSegment<T>> const s0(el0.CalcSEtpSeg(e0));
            if (!s0 || !s0->Knot()) continue;
            BKnot<T> const& k0 = *s0->Knot();
            int const spans = std::max(1, k0.Count() - 2 * k0.Degree() - 1);
            std::unique_ptr<BaseSegment<T>> c;
            // The parameters the corners asked for, before the ratio pulls them.
            DynamicArray<T> found;
            // The passes are bounded: a corner that no knot can flatten would keep the row
            // from ever settling, and every pass at most doubles the knots.
            for (int pass = 0; pass < RefineNurbs<T>::c_max_row_passes; ++pass) {
                I.Reset();
                for (int k = 0; k < n; ++k) {
                    int const ek = r.start + k;
                    if (!IsEdgValid(model, ek)) continue;
                    SurfEtp const& e = m_edgs[ek];
                    // A row can list two sides of one surface in succession; measuring the first
                    // is enough.
                    if (k > 0 && m_edgs[ek - 1].m_elem == e.m_elem) continue;
                    auto const* G = dynamic_cast<GridSurface<T> const*>(model.m_elems[e.m_elem]);
                    if (!G) continue;
                    // A direction of degree 1 is its own control polygon: its corners are
                    // creases that no knot flattens.
                    int const deg = e.m_edg % 2 == 0 ? G->DegU() : G->DegV();
                    if (deg <= 1) continue;
                    std::unique_ptr<GridSurface<T>> Gk;
                    // Corners are measured on the surface as it would be with the knots found so
                    // far. The clone starts from the untouched G on each pass, because P is the
                    // complete list and not an addition.
                    if (P.Length() > 0) {
                        e_UV const dir = G->ConvertEtpToSurT(conv, e, P);
                        Gk.reset(G->CloneInsertKnot(dir == e_U ? &conv : nullptr,
                                                    dir == e_V ? &conv : nullptr));
                    }
                    (Gk ? Gk.get() : G)->CalcCpMaxAngleIsoI(I, e, angle);
                }
                if (I.Length() == 0) break;
                BaseSegment<T> const& cs = c ? *c : *s0;
                BKnot<T> const* ck = cs.Knot();
                if (!ck) break;
                int const before = found.Length();
                for (int k = 0; k < I.Length(); ++k)
                    found.Add(ck->Iter5IsoT(I[k], cs.m_closed), 16);
                KeepInnerDistinct(found, s0->StartT(), s0->EndT());
                if (found.Length() == before) break;
                // The ratio pulls what the corners asked for, each knot once.
                // Pulling the pulled knots again on every pass would move every knot of the
                // row whenever one corner anywhere asked for one more, and the moved knots
                // would raise new corners far from it.
                P = found;
                k0.CalcUniformRangeRefineT(P, ratio);
                KeepInnerDistinct(P, s0->StartT(), s0->EndT());
                // The limit grows with the row's spans. P is already set at this point, so the
                // list that exceeds the limit is still the one stored.
                if (P.Length() > RefineNurbs<T>::c_max_row_knots_per_span * spans) break;
                c.reset(s0->CloneInsertKnot(P));
                if (!c) break;
            }
        }
        if (P.Length() == 0) continue;
        m_grps[g].m_params = Interval{m_params.Length(), P.Length()};
        for (int k = 0; k < P.Length(); ++k) m_params.Add(P[k], P.Length());
    }
}

template <class T>
void RefineDataCell<T>::AllocMem(int groups, int edges, int params, int knots) {
    m_grps.Reset();
    m_edgs.Reset();
    m_params.Reset();
    m_knots.Reset();
    m_grps.ReAllocMem(groups > 0 ? groups : 0);
    m_edgs.ReAllocMem(edges > 0 ? edges : 0);
    m_params.ReAllocMem(params > 0 ? params : 0);
    m_knots.ReAllocMem(knots > 0 ? knots : 0);
}

// Made before an entry is followed: k may be a neighbour's index past the end of the list, and
// edges that came from outside may name an element, loop or edge this model does not have.
template <class T>
bool RefineDataCell<T>::IsEdgValid(Nurbs<T> const& model, int k) const {
    if (k < 0 || k >= m_edgs.Length()) return false;
    SurfEtp const& s = m_edgs[k];
    if (s.m_elem < 0 || s.m_elem >= model.m_elems.Length() || !model.m_elems[s.m_elem])
        return false;
    Element<T> const& e = *model.m_elems[s.m_elem];
    return s.m_ih >= 0 && s.m_ih < e.IhCount() && s.m_edg >= 0 && s.m_edg < e.EdgCount(s.m_ih);
}

template <class T>
bool RefineDataCell<T>::IsRunsValid() const {
    for (int g = 0; g < m_grps.Length(); ++g) {
        RefineEdg const& r = m_grps[g];
        if (!IsRunValid(r.m_edgs, m_edgs.Length()) || !IsRunValid(r.m_params, m_params.Length()) ||
            !IsRunValid(r.m_knots, m_knots.Length()))
            return false;
    }
    return true;
}

template <class T>
void RefineDataCell<T>::Draw(Container<Element<T>> const& elems, BaseViewport<T>& vpt,
                             e_KnotDraw const& mode, CSys<T> const* cs) const {
    for (int g = 0; g < m_grps.Length(); ++g) {
        RefineEdg const& grp = m_grps[g];
        for (int k = 0; k < grp.m_edgs.count; ++k) {
            SurfEtp const& s = m_edgs[grp.m_edgs.start + k];
            if (s.m_elem < 0 || s.m_elem >= elems.Length() || !elems[s.m_elem]) continue;
            Element<T> const& e = *elems[s.m_elem];
            if (s.m_ih < 0 || s.m_ih >= e.IhCount() || s.m_edg < 0 || s.m_edg >= e.EdgCount(s.m_ih))
                continue;
            Range<T> const range = e.CalcEdgRangeT(s);
            // A parameter is drawn as stored when the edge runs with its element, otherwise
            // mirrored in the edge's range: on 0 to 2, 0.5 is drawn at 1.5.
            bool const asIs = IsRefCurve(e) || e.Orient() == s.m_orient;
            for (int q = 0; q < grp.m_params.count; ++q) {
                T const t = m_params[grp.m_params.start + q];
                KnotTopo<T> knot;
                static_cast<EdgTopo&>(knot) = s;
                knot.m_t = asIs ? t : range.max - (t - range.min);
                e.DrawKnot(vpt, knot, mode, IsRefGrid(e) ? 6u : 4u, static_cast<e_Col>(2), cs);
            }
        }
    }
}

template <class T>
void RefineDataCell<T>::Copy(Cell const& other) {
    auto const* src = dynamic_cast<RefineDataCell const*>(&other);
    if (!src || src == this) return;
    m_grps = src->m_grps;
    m_edgs = src->m_edgs;
    m_params = src->m_params;
    m_knots = src->m_knots;
}

template <class T>
bool RefineDataCell<T>::Import(MemBlockR& reader, double version) {
    if (version > c_data_ver) return false;
    // The lists are read in the order in which Export writes them; the two must change together.
    if (!m_grps.Import(reader, version) || !m_edgs.Import(reader, version) ||
        !m_params.Import(reader, version) || !m_knots.Import(reader, version))
        return false;
    // Runs that leave their arrays would be read past the end by every user.
    if (IsRunsValid()) return true;
    // Only the groups hold runs, so without them nothing can lead out of the other lists.
    m_grps.Reset();
    return false;
}

template <class T>
bool RefineDataCell<T>::Export(MemBlockW& writer) const {
    return m_grps.Export(writer) && m_edgs.Export(writer) && m_params.Export(writer) &&
           m_knots.Export(writer);
}

// ---- RefineNurbs ------------------------------------------------------------------------------

template <class T>
RefineNurbs<T>::RefineNurbs(Nurbs<T> const& in, RefineOpt const& opt, T tol)
    : EditNurbs<T>(in), m_opt(opt) {
    this->m_tolerance = tol;
    Alloc();
}

template <class T>
RefineNurbs<T>::~RefineNurbs() = default;

// Takes over a refinement description or new options, told apart by the key of the incoming cell,
// and answers with an empty slave. Nothing is recomputed here: the output follows only when Alloc
// runs next. Other cells go to the base class.
template <class T>
SSlave<Cell> RefineNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == RefineDataCell<T>::c_skey) {
        m_data.Copy(message);
        return SSlave<Cell>();
    }
    if (message.CellSKey() == RefineOpt::c_skey) {
        if (auto const* o = dynamic_cast<RefineOpt const*>(&message)) m_opt = *o;
        return SSlave<Cell>();
    }
    return EditNurbs<T>::Processing(message);
}

// One buffer per thread, emptied on each call, so a reference from an earlier call loses its
// content. A caller must have finished with its parameters before the next edge is refined.
template <class T>
DynamicArray<T>& RefineNurbs<T>::KnotBuffM_Reset() {
    thread_local DynamicArray<T> buff;
    buff.Reset();
    return buff;
}

// Translates knot indexes of the unrefined vector into indexes of the refined one by looking for
// the equal value from the front. Take 0 0 0 0 1 2 3 3 3 3 with 0.5 inserted: index 4, value 1,
// becomes 5. With reverse, index 4 first turns into 10 - 1 - 4 = 5, value 2, and becomes 6. An
// index without a match becomes -1, which KeepRemovableKnots drops. The result lives in a shared
// buffer and lasts until the next call.
template <class T>
DynamicArray<int>& RefineNurbs<T>::ReAllocKnotIBuff(IntrArr<int, DynamicArray<int>> const& knots,
                                                    BKnot<T> const& refined,
                                                    BKnot<T> const& unrefined, bool reverse) {
    thread_local DynamicArray<int> buff;
    buff.Reset();
    int const m = unrefined.Count();
    for (int k = 0; k < knots.Length(); ++k) {
        int i = knots[k];
        if (reverse) i = m - 1 - i;
        int found = -1;
        if (i >= 0 && i < m)
            for (int j = 0; j < refined.Count() && found < 0; ++j)
                if (refined[j] == unrefined[i]) found = j;
        buff.Add(found, knots.Length());
    }
    if (buff.Length() > 1) SortArray<int>(&buff[0], 0, buff.Length() - 1);
    return buff;
}

namespace {

// The interior knot indexes of a list, each once, ascending: the ends of an open vector and
// indexes that name no knot are no knots to remove.
template <class T>
void KeepRemovableKnots(DynamicArray<int>& list, BKnot<T> const& k, bool closed) {
    int const p = k.Degree();
    // An open vector of 10 knots and degree 3 gives 4 to 5, its two inner knots. A closed one may
    // lose index 3 as well, the knot where its range starts.
    int const lo = closed ? p : p + 1;
    int const hi = k.Count() - p - 2;
    if (list.Length() > 1) SortArray<int>(&list[0], 0, list.Length() - 1);
    int n = 0;
    for (int i = 0; i < list.Length(); ++i) {
        int const v = list[i];
        if (v < lo || v > hi || (n > 0 && list[n - 1] == v)) continue;
        list[n++] = v;
    }
    list.m_length = n;
}

} // namespace

// Swaps the segment in the slot for a refined clone. Insertion comes first and removal works on
// its result, so one group can do both. When neither yields a segment the slot keeps its pointer;
// otherwise the old segment is deleted, and pointers to it held elsewhere are dead.
template <class T>
void RefineNurbs<T>::RefineSegSlot(BaseSegment<T>*& slot, bool reverse,
                                   IntrArr<T, DynamicArray<T>> const& params,
                                   IntrArr<int, DynamicArray<int>> const& knots) {
    BaseSegment<T>* const s = slot;
    if (!s) return;
    std::unique_ptr<BaseSegment<T>> ins;
    if (params.Length() > 0) {
        std::unique_ptr<BaseSegment<T>> elev;
        // A straight segment is raised to degree 3 first, so that the new points can bend it
        // smoothly; the raised clone is discarded when no knot falls inside the range.
        if (s->IsLSEG()) elev.reset(s->CloneDegElevate(3));
        BaseSegment<T> const& base = elev ? *elev : *s;
        DynamicArray<T>& K = base.CalcKnotInsert(KnotBuffM_Reset(), params, reverse);
        KeepInnerDistinct(K, base.StartT(), base.EndT());
        if (K.Length() > 0) ins.reset(base.CloneInsertKnot(K));
    }
    std::unique_ptr<BaseSegment<T>> rem;
    BaseSegment<T> const& src = ins ? *ins : *s;
    if (knots.Length() > 0 && src.Knot() && s->Knot()) {
        DynamicArray<int>& J = ReAllocKnotIBuff(knots, *src.Knot(), *s->Knot(), reverse);
        KeepRemovableKnots(J, *src.Knot(), src.m_closed);
        if (J.Length() > 0) rem.reset(src.CloneRemoveKnots(J));
    }
    BaseSegment<T>* result = rem ? rem.release() : ins ? ins.release() : nullptr;
    if (!result) return;
    result->CopySeg(*s);
    slot = result;
    delete s;
}

template <class T>
void RefineNurbs<T>::RefineCurSeg(SurfEtp const& e, IntrArr<T, DynamicArray<T>> const& params,
                                  IntrArr<int, DynamicArray<int>> const& knots) {
    if (e.m_elem < 0 || e.m_elem >= this->m_elems.Length()) return;
    auto* c = dynamic_cast<NurbsCurve<T>*>(this->m_elems[e.m_elem]);
    if (!c || e.m_edg < 0 || e.m_edg >= c->SegM().Length()) return;
    RefineSegSlot(c->SegM()[e.m_edg], false, params, knots);
}

template <class T>
void RefineNurbs<T>::RefineFSurEdg(SurfEtp const& e, IntrArr<T, DynamicArray<T>> const& params,
                                   IntrArr<int, DynamicArray<int>> const& knots) {
    if (e.m_elem < 0 || e.m_elem >= this->m_elems.Length()) return;
    auto* f = dynamic_cast<FlatSurface<T>*>(this->m_elems[e.m_elem]);
    if (!f || e.m_ih < 0 || e.m_ih >= f->m_loops.Length() || !f->m_loops[e.m_ih]) return;
    Container<BaseSegment<T>>& segs = f->m_loops[e.m_ih]->SegM();
    if (e.m_edg < 0 || e.m_edg >= segs.Length()) return;
    // The parameters follow the running direction of the edge, so an edge that runs against the
    // surface gets them mirrored before insertion.
    RefineSegSlot(segs[e.m_edg], IsRunAgainst<T>(*f, e), params, knots);
}

// A knot inserted through one edge runs across the whole grid surface, so this refines a direction
// and not just an edge. Parameters and knot indexes are converted from the edge to the surface,
// then inserted and removed on clones. The last clone takes the surface's place under the same
// index, which keeps m_elem_map valid.
template <class T>
void RefineNurbs<T>::RefineGSurEdg(SurfEtp const& e, IntrArr<T, DynamicArray<T>> const& params,
                                   IntrArr<int, DynamicArray<int>> const& knots) {
    int const o = e.m_elem;
    if (o < 0 || o >= this->m_elems.Length() || o >= m_dir_done.Length()) return;
    auto* G = dynamic_cast<GridSurface<T>*>(this->m_elems[o]);
    if (!G) return;
    // Even edges stand for U and odd ones for V. When a row names two opposite sides, say 0 and 2,
    // the bit keeps the second from inserting the same knots again.
    unsigned char const bit = e.m_edg % 2 == 0 ? 1 : 2;
    if (m_dir_done[o] & bit) return;
    std::unique_ptr<GridSurface<T>> ins;
    e_UV dir = bit == 1 ? e_U : e_V;
    if (params.Length() > 0) {
        DynamicArray<T>& K = KnotBuffM_Reset();
        dir = G->ConvertEtpToSurT(K, e, params);
        BKnot<T> const& gk = dir == e_U ? G->m_knot_u : G->m_knot_v;
        std::unique_ptr<GridSurface<T>> elev;
        // Knots inserted into a degree-1 direction add only corners: it becomes cubic first.
        if (gk.Degree() == 1)
            elev.reset(dir == e_U ? G->CloneDegElevateU(3) : G->CloneDegElevateV(3));
        GridSurface<T> const& base = elev ? *elev : *G;
        BKnot<T> const& bk = dir == e_U ? base.m_knot_u : base.m_knot_v;
        int const p = bk.Degree();
        // The ends of the vector's range: indexes 3 and 6 for 10 knots of degree 3. The count test
        // keeps both indexes inside the vector and in order.
        if (p >= 0 && bk.Count() >= 2 * p + 2) KeepInnerDistinct(K, bk[p], bk[bk.Count() - p - 1]);
        // Unlike a segment, a surface raised to degree 3 is kept even when no knot is left to
        // insert.
        if (K.Length() > 0)
            ins.reset(base.CloneInsertKnot(dir == e_U ? &K : nullptr, dir == e_V ? &K : nullptr));
        else if (elev)
            ins = std::move(elev);
    }
    std::unique_ptr<GridSurface<T>> rem;
    if (knots.Length() > 0) {
        thread_local DynamicArray<int> J;
        J.Reset();
        dir = G->ConvertEtpToSurKnotI(J, e, knots);
        BKnot<T> const& gk = dir == e_U ? G->m_knot_u : G->m_knot_v;
        GridSurface<T> const& src = ins ? *ins : *G;
        BKnot<T> const& sk = dir == e_U ? src.m_knot_u : src.m_knot_v;
        for (int k = 0; k < J.Length(); ++k) {
            int const i = J[k];
            int found = -1;
            if (i >= 0 && i < gk.Count())
                for (int j = 0; j < sk.Count() && found < 0; ++j)
                    if (sk[j] == gk[i]) found = j;
            J[k] = found;
        }
        KeepRemovableKnots(J, sk, dir == e_U ? src.m_closed_u : src.m_closed_v);
        if (J.Length() > 0) rem.reset(src.CloneRemoveKnots(dir, J));
    }
    GridSurface<T>* result = rem ? rem.release() : ins ? ins.release() : nullptr;
    // Marked even when nothing came out, so the first group to reach a direction settles it for
    // this run.
    m_dir_done[o] |= bit;
    if (!result) return;
    result->CopyElem(*G, false);
    this->m_elems[o] = result;
    delete G;
}

// Gives each element named by a valid edge one copy in the output and records its index, with -1
// for the rest. Polygons are copied as flat surfaces, whose loops hold segments that can take
// knots. The refining methods work on these copies and replace only them.
template <class T>
void RefineNurbs<T>::AllocCopies() {
    Nurbs<T> const& in = *this->InNurbs();
    int const n = in.m_elems.Length();
    m_elem_map.ReAlloc(n);
    for (int i = 0; i < n; ++i) m_elem_map[i] = -1;
    DynamicArray<bool> seen(n);
    for (int i = 0; i < n; ++i) seen[i] = false;
    for (int k = 0; k < m_data.m_edgs.Length(); ++k) {
        if (!m_data.IsEdgValid(in, k)) continue;
        int const i = m_data.m_edgs[k].m_elem;
        if (seen[i]) continue;
        seen[i] = true;
        Element<T> const& src = *in.m_elems[i];
        Element<T>* copy = nullptr;
        if (IsRefPolygon(src)) {
            if (auto const* lin = dynamic_cast<LinearSurface<T> const*>(&src)) {
                copy = new FlatSurface<T>(this->m_points, *lin);
                copy->CopyElem(src, false);
                copy->DirtyPnt();
            }
        } else {
            copy = src.CloneDirtyPnt(this->m_points);
        }
        // An element that cannot be copied is neither refined nor removed: it stays in the
        // host as it was.
        if (!copy) continue;
        // The length is the index the copy is about to get, so it is read before the copy is
        // added.
        m_elem_map[i] = this->m_elems.Length();
        this->MoveElemDelete(copy, i, n);
    }
}

// Joins the copies along each row, since neighbours were refined one by one. The walk remembers
// the previous edge: in a row that lists surface A twice and then B twice, only the middle pair
// lies between two elements and is welded.
template <class T>
void RefineNurbs<T>::WeldRows() {
    Nurbs<T> const& in = *this->InNurbs();
    NewPntCnt cnt;
    auto mapped = [&](int k, SurfEtp& out) {
        if (!m_data.IsEdgValid(in, k)) return false;
        out = m_data.m_edgs[k];
        out.m_elem = m_elem_map[out.m_elem];
        return out.m_elem >= 0;
    };
    for (int g = 0; g < m_data.m_grps.Length(); ++g) {
        Interval const r = m_data.m_grps[g].m_edgs;
        if (r.count <= 0) continue;
        SurfEtp prev;
        bool hasPrev = false;
        // A row that closes on itself starts with its last edge as the previous one, so the seam
        // between the last and first elements is welded too.
        if (r.count > 1 && m_data.IsEdgValid(in, r.start) &&
            m_data.IsEdgValid(in, r.start + r.count - 1) &&
            in.IsSharedEdg(m_data.m_edgs[r.start], m_data.m_edgs[r.start + r.count - 1]))
            hasPrev = mapped(r.start + r.count - 1, prev);
        for (int k = 0; k < r.count; ++k) {
            SurfEtp cur;
            if (!mapped(r.start + k, cur)) {
                // The gap breaks the chain: the edges on its two sides are not neighbours and must
                // not be welded to each other.
                hasPrev = false;
                continue;
            }
            Element<T>& ce = *this->m_elems[cur.m_elem];
            if (hasPrev && prev.m_elem != cur.m_elem)
                Element<T>::WeldEdg(cnt, *this->m_elems[prev.m_elem], ce, prev, cur);
            ce.NormalizeKnot(cur);
            prev = cur;
            hasPrev = true;
        }
    }
}

template <class T>
void RefineNurbs<T>::Alloc() {
    Nurbs<T> const* in = this->InNurbs();
    RefineOpt const* opt = m_opt.GetObj();
    if (!in || !opt) return;
    int const mode = OptSetInt(*opt, RefineOpt::e_Mode, 1);
    T const angle = static_cast<T>(OptSetDbl(*opt, RefineOpt::e_Angle, 0.2617993877991494));
    T const ratio = static_cast<T>(OptSetDbl(*opt, RefineOpt::e_Ratio, 0.5));
    // Groups that are already there, from Processing for instance, are kept. Mode 1 recomputes
    // their parameters, and other modes use the stored parameters and knots as given. Without
    // groups the whole model is taken and parameters are computed whatever the mode.
    if (m_data.m_grps.Length() == 0) {
        m_data.AllocAllEtp(*in);
        m_data.AllocAdaptiveKnotT(*in, angle, ratio, this->m_tolerance);
    } else if (mode == 1) {
        m_data.AllocAdaptiveKnotT(*in, angle, ratio, this->m_tolerance);
    }
    // Data from outside (a stored case, another tool) may name runs past its lists.
    if (!m_data.IsRunsValid()) return;
    AllocCopies();
    int const out = this->m_elems.Length();
    m_dir_done.ReAlloc(out);
    for (int k = 0; k < out; ++k) m_dir_done[k] = 0;
    for (int g = 0; g < m_data.m_grps.Length(); ++g) {
        RefineEdg const& grp = m_data.m_grps[g];
        auto const params = m_data.GrpParams(grp);
        auto const knots = m_data.GrpKnots(grp);
        for (int k = 0; k < grp.m_edgs.count; ++k) {
            if (!m_data.IsEdgValid(*in, grp.m_edgs.start + k)) continue;
            SurfEtp e = m_data.m_edgs[grp.m_edgs.start + k];
            e.m_elem = m_elem_map[e.m_elem];
            if (e.m_elem < 0) continue;
            // Fetched anew for each edge, because refining an earlier edge may have deleted the
            // object at this index.
            Element<T> const& c = *this->m_elems[e.m_elem];
            if (IsRefGrid(c))
                RefineGSurEdg(e, params, knots);
            else if (c.Type() == e_ElemFlatSurface)
                RefineFSurEdg(e, params, knots);
            else if (dynamic_cast<NurbsCurve<T> const*>(&c))
                RefineCurSeg(e, params, knots);
        }
    }
    // Welding waits until all edges are done, because the loop above still replaces segments and
    // surfaces.
    WeldRows();
    for (int k = 0; k < this->m_elems.Length(); ++k) this->m_elems[k]->AllocIso(1);
    this->RemapPntUv(f_RemapUvMaps);
    for (int k = 0; k < this->m_elems.Length(); ++k) {
        this->m_elems[k]->AllocEdg();
        this->m_elems[k]->RefreshBox();
    }
}

// In mode 1 the stored parameters are drawn on the input elements, together with the knots these
// already have; in other modes the knots are drawn on the refined copies.
template <class T>
void RefineNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    RefineOpt const* opt = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    if (!opt || !in || OptSetInt(*opt, RefineOpt::e_ShowKnots, 1) == 0) return;
    bool const values = OptSetInt(*opt, RefineOpt::e_ShowKnotsVal, 1) != 0;
    e_KnotDraw const mode = static_cast<e_KnotDraw>(values ? 1 : -1);
    if (OptSetInt(*opt, RefineOpt::e_Mode, 1) == 1) {
        m_data.Draw(in->m_elems, vpt, mode, cs);
        for (int k = 0; k < m_data.m_edgs.Length(); ++k)
            if (m_data.IsEdgValid(*in, k))
                in->m_elems[m_data.m_edgs[k].m_elem]->DrawEdgKnots(vpt, m_data.m_edgs[k], 4,
                                                                   static_cast<e_Col>(7), cs);
        return;
    }
    for (int k = 0; k < m_data.m_edgs.Length(); ++k) {
        if (!m_data.IsEdgValid(*in, k)) continue;
        SurfEtp e = m_data.m_edgs[k];
        // An element beyond the map, which is empty before the first Alloc, or one without a copy
        // gives -1 and is not drawn.
        int const o = m_elem_map.Length() > e.m_elem ? m_elem_map[e.m_elem] : -1;
        if (o < 0 || o >= this->m_elems.Length()) continue;
        e.m_elem = o;
        this->m_elems[o]->DrawEdgKnots(vpt, e, 4, static_cast<e_Col>(2), cs);
        if (values) this->m_elems[o]->DrawEdgKnotsVal(vpt, e, 20, static_cast<e_Col>(2), cs);
    }
}

// Packs clones of the options, input and result with a copy of the refinement data; missing
// options or input are passed as null. The qualified call takes the Clone of Nurbs itself and not
// an override of it.
template <class T>
VaultObj* RefineNurbs<T>::Vault() const {
    RefineOpt const* opt = m_opt.GetObj();
    auto* data = new RefineDataCell<T>();
    data->Copy(m_data);
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr, data,
                        nullptr, in ? in->Clone() : nullptr, this->Nurbs<T>::Clone());
}

void RegisterRefineNurbsCells() {
    RegisterCellClass<RefineDataCell<double>>();
    RegisterCellClass<RefineDataCell<float>>();
    RegisterCellClass<RefineNurbs<double>>();
    RegisterCellClass<RefineNurbs<float>>();
}

template class RefineDataCell<double>;
template class RefineDataCell<float>;
template class RefineNurbs<double>;
template class RefineNurbs<float>;
