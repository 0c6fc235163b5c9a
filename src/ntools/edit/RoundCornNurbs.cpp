/*
 * Rebuilds curves and flat faces with their selected corners rounded. AllocRound splits the corner
 * selection into groups of one loop each; RoundLoop::Alloc turns a group into linked corners with
 * their cuts, and CalcRoundCur follows the links to assemble the new curve. The corners of all
 * loops share one container, so the links are container indices, not positions in a loop. All
 * corners are built and limited before a curve is assembled, since a trimmed edge needs the final
 * cuts at both ends.
 */
#include "ntools/edit/RoundCornNurbs.h"

#include "cell/EnumICell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Element.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/surface/FlatSurface.h"
#include "ntools/edit/VaultObj.h"
#include "options/OptSetTags.h"
#include "options/RCornOpt.h"
#include "options/RoundOptCell.h"

#include <limits>

namespace {

// A run of consecutive loop edges to copy whole: first edge (modulo the edge count) and count.
struct EdgRun {
    // The default run stands for nothing to copy, as when two corners share an edge. The start
    // counts in the comparison, so a run matches only the same stretch of edges.
    int start = -1;
    int count = 0;
    bool operator==(EdgRun const&) const = default;
};

template <class T>
bool IsCurveElem(Element<T> const& e) {
    return e.Type() == e_ElemCurve || static_cast<int>(e.Type()) == 0;
}

template <class T>
bool IsFaceElem(Element<T> const& e) {
    // Relies on the order of the element enumeration: a kind inserted between these two values
    // would be taken for a flat face too.
    int const t = static_cast<int>(e.Type());
    return t >= e_ElemTriangle && t <= e_ElemFlatSurface;
}

// The edge of loop ih of the source as a segment that keeps naming the source's points.
template <class T>
BaseSegment<T>* CopyEdg(Element<T> const& src, int elem, int ih, int edg) {
    BaseSegment<T>* s = src.CalcEtpSeg(EdgTopo{elem, ih, edg});
    if (s != nullptr) s->DirtyPnt();
    return s;
}

// Loop ih of the source as a closed curve over points.
template <class T>
NurbsCurve<T>* CopyLoopCur(Points<T> const& points, Element<T> const& src, int elem, int ih) {
    auto* cur = new NurbsCurve<T>(points);
    int const n = src.EdgCount(ih);
    for (int e = 0; e < n; ++e)
        if (BaseSegment<T>* s = CopyEdg(src, elem, ih, e)) cur->MoveSegBB(s, n);
    cur->m_closed = true;
    cur->RefreshBox();
    return cur;
}

// The replacement keeps the source's material and sketch colour.
template <class T>
void KeepLook(Element<T>& out, Element<T> const& src) {
    out.m_mat = src.m_mat;
    out.m_sketch_col = src.m_sketch_col;
}

} // namespace

// ---- RoundLoop ---------------------------------------------------------------------------------

template <class T>
void RoundLoop<T>::Alloc(Container<RCorn<T>>& corners, Container<BaseSegment<T>>& segs,
                         Nurbs<T> const& model, Pt0ParamSel<T> const& sel, Interval const& group,
                         RoundOpt const& opt, T tol) {
    if (group.count <= 0) return;
    PntTopo const& head = sel.m_recs[group.start].m_pt;
    m_elem = head.m_elem;
    m_ih = head.m_ih;
    Element<T> const* e = model.m_elems[m_elem];
    m_closed = e->IsIhClosedLocked();
    int last = -1;
    for (int r = group.start; r < group.start + group.count; ++r) {
        auto* c = new RCorn<T>(segs);
        corners.m_items =
            MoveItemToCont(corners.m_items, corners.m_count, corners.m_capacity, c, 4);
        c->CornI = corners.Length() - 1;
        if (last < 0) {
            m_first = c->CornI;
            // A lone corner of a closed loop is its own neighbour on both sides. Later corners are
            // spliced in between the last one and the first, so the ring stays closed after each
            // step.
            if (m_closed) c->PrevI = c->NextI = c->CornI;
        } else if (m_closed) {
            RCorn<T>& p = *corners[last];
            c->PrevI = last;
            c->NextI = p.NextI;
            corners[p.NextI]->PrevI = c->CornI;
            p.NextI = c->CornI;
        } else if (corners[last]->NextI < 0 && c->PrevI < 0) {
            corners[last]->NextI = c->CornI;
            c->PrevI = last;
        }
        last = c->CornI;
        c->AllocSeg(corners, model, sel.m_recs[r].m_pt);
        c->AllocCutsMode(opt.Mode(), sel.m_recs[r].m_value, tol);
    }
    // Corners that cut the same edge are limited against each other.
    int c = m_first;
    // Visits each linked pair once. In a closed loop the final pair is the last corner with the
    // first; an open chain ends at the corner without a successor.
    for (int steps = 0; c >= 0 && steps < group.count; ++steps) {
        RCorn<T>& a = *corners[c];
        if (a.NextI < 0) break;
        RCorn<T>& b = *corners[a.NextI];
        if (a.SegOut >= 0 && a.SegOut == b.SegIn) RCorn<T>::AllocLimitsMode(opt.Limits(), a, b);
        c = a.NextI;
        if (c == m_first) break;
    }
}

template <class T>
BaseSegment<T>* RoundLoop<T>::CalcTrimSeg(RCorn<T> const* before, RCorn<T> const* after,
                                          BaseSegment<T> const& seg) {
    T start = seg.StartT();
    T end = seg.EndT();
    if (before != nullptr && RCorn<T>::IsSet(before->CutOut)) start = before->EffOut().t;
    if (after != nullptr && RCorn<T>::IsSet(after->CutIn)) end = after->EffIn().t;
    // Written as a negation so that a NaN parameter also gives null. On a segment from 0 to 1,
    // cuts at 0.3 and 0.7 leave the middle piece, cuts meeting at 0.5 leave nothing.
    if (!(end > start)) return nullptr;
    return seg.CloneCrop(start, end, -1, -1);
}

// Each corner appends, in loop order, the untouched edges before it, its trimmed in edge, its
// round, its trimmed out edge and the untouched edges after it. Neighbouring corners see the same
// stretch from both sides, so the prev and first variables remember what is already in the curve.
template <class T>
NurbsCurve<T>* RoundLoop<T>::CalcRoundCur(RoundOpt const& opt, Points<T> const& points,
                                          Element<T> const& source,
                                          Container<RCorn<T>> const& corners) const {
    int const n = source.EdgCount(m_ih);
    if (n <= 0 || m_first < 0) return nullptr;
    auto* cur = new NurbsCurve<T>(points);
    cur->m_closed = m_closed;
    int const step = 2 * n;
    auto add = [&](BaseSegment<T>* s, int tag) {
        if (s == nullptr) return;
        // Rounds carry their corner's index as id, edge pieces -1, which tells the two apart in
        // the finished curve.
        s->m_id = tag;
        cur->MoveSegBB(s, step);
    };
    auto copyRun = [&](EdgRun const& run) {
        for (int k = 0; k < run.count; ++k)
            add(CopyEdg(source, m_elem, m_ih, (run.start + k) % n), -1);
    };
    auto corner = [&](int i) -> RCorn<T> const* {
        return i >= 0 && i < corners.Length() ? corners[i] : nullptr;
    };

    int prevOut = -1;
    EdgRun prevAfter;
    int firstIn = -1;
    EdgRun firstBefore;
    int c = m_first;
    // Every corner once: the walk stops at the list's end or back at the first corner.
    for (int guard = 0; c >= 0 && guard < corners.Length(); ++guard) {
        RCorn<T> const& C = *corners[c];
        RCorn<T> const* prev = corner(C.PrevI);
        RCorn<T> const* next = corner(C.NextI);
        int const i = C.EtpIn.m_edg;
        int const o = C.EtpOut.m_edg;

        EdgRun before;
        if (prev == nullptr) {
            before = {0, i};
        } else {
            int const p = prev->EtpOut.m_edg;
            // The modulo handles the wrap past edge n - 1. With four edges and a lone corner
            // between edges 0 and 1, i is 0 and p is 1, giving {2, 2}: edges 2 and 3.
            if (p != i) before = {(p + 1) % n, (n - 1 + i - p) % n};
        }
        EdgRun after;
        if (next == nullptr) {
            after = {(o + 1) % n, n - 1 - o};
        } else {
            int const q = next->EtpIn.m_edg;
            // No modulo on the count: at the last corner of a closed loop the next in edge can
            // have a lower index, as with o 1 and q 0, which gives -2. Nothing is copied then,
            // because the first corner's before run has covered that stretch.
            if (q != o) after = {(o + 1) % n, q - o - 1};
        }

        // With six edges and corners at edges 0/1 and 3/4, the first corner copies edge 2 as its
        // after run {2, 1}; the second gets the same run as before and skips it.
        if (!(before == prevAfter) && before.count > 0) copyRun(before);
        // If the previous corner goes out on this edge, it has already added the piece, trimmed at
        // both cuts.
        if (prevOut != i && C.SegInC() != nullptr) {
            RCorn<T> const* b = prev != nullptr && prev->EtpOut.m_edg == i ? prev : nullptr;
            add(CalcTrimSeg(b, &C, *C.SegInC()), -1);
        }
        // A fillet is the exact circular arc (a rational segment); a B-spline would only
        // approximate the radius.
        if (RCorn<T>::IsSet(C.CutIn) && RCorn<T>::IsSet(C.CutOut))
            add(C.CalcRoundSeg(opt,
                               opt.Mode() == RoundOpt::c_mode_fillet ? e_SegNurbs : e_SegBSpline),
                C.CornI);
        // In a closed loop the last out edge can be the first corner's in edge, which went in at
        // the start of the walk.
        if (firstIn != o && C.SegOutC() != nullptr) {
            RCorn<T> const* a = next != nullptr && next->EtpIn.m_edg == o ? next : nullptr;
            add(CalcTrimSeg(&C, a, *C.SegOutC()), -1);
        }
        // With six edges and corners at 5/0 and 1/2, the last after run {3, 2} equals the first
        // corner's before run. A lone corner at 3/0 of four edges gets {1, 2} on both sides; the
        // comparison with before catches that, as firstBefore is not set yet.
        if (!(after == firstBefore) && !(after == before) && after.count > 0) copyRun(after);

        if (firstIn < 0) firstIn = i;
        if (firstBefore.count == 0) firstBefore = before;
        prevAfter = after;
        prevOut = o;

        c = C.NextI;
        if (c == m_first) break;
    }
    if (cur->SegCount() == 0) {
        delete cur;
        return nullptr;
    }
    cur->RefreshBox();
    return cur;
}

// ---- RoundCornNurbs ----------------------------------------------------------------------------

template <class T>
RoundCornNurbs<T>::~RoundCornNurbs() {
    m_segs.Reset();
    m_corners.Reset();
    m_loops.Reset();
    m_sel.m_recs.Reset();
}

template <class T>
SSlave<Cell> RoundCornNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == Pt0ParamSel<T>::c_skey) {
        m_sel.Copy(message);
        return SSlave<Cell>();
    }
    if (message.CellSKey() == RCornOpt::c_skey) {
        if (auto const* o = dynamic_cast<RCornOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EditNurbs<T>::Processing(message);
}

// Serves the round-edge operation as well. The value and the blend scale are passed on as stored;
// only mode and limits go through a range.
RoundOpt RoundOptOf(RoundOptCell const* c) {
    RoundOpt r;
    if (c != nullptr) {
        r.m_mode = OptSetIndex(*c, RoundOptCell::e_Mode, 3, RoundOpt::c_mode_blend);
        r.m_val = c->Val();
        r.m_blend_scale = c->BlendScale();
        r.m_limits = OptSetIndex(*c, RoundOptCell::e_Limits, 2, RoundOpt::c_limit_weighted);
    }
    return r;
}

template <class T>
RoundOpt RoundCornNurbs<T>::RoundOf(RCornOpt const& opt) {
    return RoundOptOf(opt.RoundC());
}

template <class T>
void RoundCornNurbs<T>::Alloc() {
    AllocRound();
}

template <class T>
bool RoundCornNurbs<T>::AllocRound() {
    RCornOpt const* o = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    // Old results are dropped ahead of the checks, so a call that returns false leaves no corners
    // for Draw and no elements marked for replacement.
    m_segs.Reset();
    m_corners.Reset();
    m_loops.Reset();
    this->m_edit_elems.Reset();
    // A selection from a stream or another model names no edge of this one: nothing is read
    // through it.
    if (o == nullptr || in == nullptr || !m_sel.IsValid(*in)) return false;
    RoundOpt const opt = RoundOf(*o);
    T const tol = static_cast<T>(this->m_tolerance);
    int const nRec = m_sel.m_recs.Length();

    m_loops.ReAllocMem(m_sel.CalcElemIhCnt());
    m_corners.ReAllocMem(nRec);
    m_segs.ReAllocMem(3 * nRec);
    Interval g;
    // The loops of one face must follow one another: the edit list compares only with its last
    // entry, and the face is finished as soon as the next loop names another element.
    for (int start = 0; m_sel.CalcElemIhIntr(g, start); start = g.start + g.count) {
        Element<T> const& e = *in->m_elems[m_sel.m_recs[g.start].m_pt.m_elem];
        // Only curves and flat faces have corners to round.
        if (!IsCurveElem(e) && !IsFaceElem(e)) continue;
        RoundLoop<T>& loop = m_loops.AddEmptyM(4);
        loop.Alloc(m_corners, m_segs, *in, m_sel, g, opt, tol);
        int const nEdit = this->m_edit_elems.Length();
        if (nEdit == 0 || this->m_edit_elems[nEdit - 1] != loop.m_elem)
            this->m_edit_elems.Add(loop.m_elem, 4);
    }

    // One counter serves all curves, so new points are numbered on across the loops.
    NewPntCnt cnt(0);
    FlatSurface<T>* surf = nullptr; // the output surface of the face being rebuilt
    int surfSrc = -1;
    for (int l = 0; l < m_loops.Length(); ++l) {
        RoundLoop<T> const& loop = m_loops[l];
        Element<T> const& s = *in->m_elems[loop.m_elem];
        NurbsCurve<T>* cur = loop.CalcRoundCur(opt, this->m_points, s, m_corners);
        if (cur != nullptr) {
            cur->m_closed = loop.m_closed;
            BaseSegment<T>::AllocNewPntCur(cnt, cur->SegM(), loop.m_closed);
        }
        if (IsCurveElem(s)) {
            if (cur != nullptr) {
                KeepLook(*cur, s);
                this->AddOutElem(cur, m_loops.Length());
            } else {
                // Nothing replaces the curve: it stays as it was rather than being lost.
                this->KeepEditElem(loop.m_elem);
            }
            continue;
        }
        if (surf == nullptr || surfSrc != loop.m_elem) {
            surf = new FlatSurface<T>(this->m_points);
            surfSrc = loop.m_elem;
            KeepLook(*surf, s);
            if (s.IsOrient()) surf->m_orientation = s.Orient();
            this->AddOutElem(surf, m_loops.Length());
        }
        int const nIh = s.IhCount();
        // Loops keep their source index, so gaps are filled with copies first. In a face of four
        // loops with corners on 1 and 2, loop 0 is copied here and loop 3 after the last rebuilt
        // one.
        for (int k = surf->IhCount(); k < loop.m_ih; ++k)
            surf->AddLoop(CopyLoopCur(this->m_points, s, loop.m_elem, k), nIh);
        // A loop that could not be rounded is copied as it was, so the face keeps its shape.
        if (cur == nullptr) cur = CopyLoopCur(this->m_points, s, loop.m_elem, loop.m_ih);
        surf->AddLoop(cur, nIh);
        bool const lastOfFace = l + 1 == m_loops.Length() || m_loops[l + 1].m_elem != loop.m_elem;
        if (!lastOfFace) continue;
        for (int k = surf->IhCount(); k < nIh; ++k)
            surf->AddLoop(CopyLoopCur(this->m_points, s, loop.m_elem, k), nIh);
        surf->RefreshBox();
        // Once the face has all its loops it can take the source's side.
        Vec3<T> nrm;
        auto const* face = dynamic_cast<Surface<T> const*>(&s);
        if (surf->IhCount() == nIh && face != nullptr && face->CalcSurfNorm(nrm))
            surf->AlignNorm(nrm);
    }
    // Both passes work on the whole output, so they wait until every loop and copy is in place.
    this->RemapPntUv(f_RemapFlag(1));
    FlatSurface<T>::CloneReplaceToLSur(this->m_elems);
    return true;
}

// The mode is read from the options held now, while the corners are those of the last AllocRound.
template <class T>
void RoundCornNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    RCornOpt const* o = m_opt.GetObj();
    if (o == nullptr) return;
    ec_RoundMode mode;
    mode.IntM() = RoundOf(*o).Mode();
    for (int i = 0; i < m_corners.Length(); ++i)
        if (m_corners[i] != nullptr) m_corners[i]->Draw(vpt, mode, cs);
}

// Missing options or input are passed as null. The qualified Nurbs call clones the output model
// alone instead of dispatching to the operation's own Clone.
template <class T>
VaultObj* RoundCornNurbs<T>::Vault() const {
    RCornOpt const* opt = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr,
                        m_sel.Clone(), nullptr, in ? in->Clone() : nullptr,
                        this->Nurbs<T>::Clone());
}

void RegisterRoundCornNurbsCells() {
    RegisterCellClass<RoundCornNurbs<double>>();
    RegisterCellClass<RoundCornNurbs<float>>();
}

// The template members are defined in this file alone, so these instantiations supply them to all
// other users, as the header's extern declarations expect. Another number type would need its own
// lines here.
template struct RoundLoop<double>;
template struct RoundLoop<float>;
template class RoundCornNurbs<double>;
template class RoundCornNurbs<float>;
