/*
 * Finds what an event hits in a NURBS model and turns hits into picks. The SnapNurbs constructor
 * first narrows the elements by their boxes to m_near, then runs EventSnapNurbs over that list,
 * possibly on several workers, and collects the candidates in m_cands, which the search owns.
 * NearClipping may then thin and reorder them before ExportGPick hands out copies. CalcAllPicks
 * and CalcCtrlPicks stand apart from this path: they build picks from the model they are given,
 * the second by growing existing candidates to loops and connected faces.
 */
#include "scene/SnapNurbs.h"

#include "base/TrEval.h"
#include "geom/elem/Element.h"
#include "geom/elem/Event.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/PointsSnap.h"
#include "geom/elem/PolPick.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/BEvent.h"
#include "scene/WrapSnapBuff.h"

#include <cmath>

namespace {

// The kinds of picks, as bits of the snap mask.
constexpr unsigned c_snapNurbsElemKinds = 0x1318; // whole elements
// The sum of 0x2000 for curve segments, 0x40 for surface edges and 0x400 for polygon edges;
// CalcAllPicks tests these bits one by one.
constexpr unsigned c_snapNurbsEdgKinds = 0x2440;  // curve segments, surface and polygon edges
constexpr unsigned c_snapNurbsPntKinds = 0x18880; // points of any kind
constexpr unsigned c_snapNurbsFaceKinds = 0x318;  // surfaces, polygons and quads as faces
// From here on the bits are element kinds as Flag() gives them, not pick kinds. The two sets
// overlap in value, so 0x8 means one thing in a snap mask and another in an element flag.
constexpr unsigned c_snapNurbsCurves = 0x3;       // element kinds: curves
constexpr unsigned c_snapNurbsPolys = 0x1C;       // triangles, quads, polygon islands
constexpr unsigned c_snapNurbsSurfs = 0xE0;       // flat, Bezier and NURBS surfaces
constexpr double c_snapNurbsRightAngle = 1.5707963267948966;

// The container takes over the pointer itself, so item must not stay owned elsewhere. Callers that
// pass a derived pick name P explicitly, because deduction from both arguments would conflict.
template <class P>
void SnapNurbsAppend(Container<P>& out, P* item) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, item, 64);
}

// The element kinds that the face and loop searches of a Ctrl-selection may enter.
unsigned SnapNurbsCtrlFilter(unsigned mask) {
    // Translates pick bits into element bits: a mask of 0x108 gives 0xE0 | 0x1C = 0xFC. A mask
    // with none of the four bits gives 0.
    unsigned f = 0;
    if ((mask & 0x8) != 0) f |= 0xE0;
    if ((mask & 0x10) != 0) f |= 0xC0;
    if ((mask & 0x100) != 0) f |= 0x1C;
    if ((mask & 0x200) != 0) f |= 0x8;
    return f;
}

// The running edge number of an edge (the element's offset plus the edges of the loops before
// its loop plus its index), or -1 when the edge lies outside the element or the arrays.
template <class T>
int SnapNurbsFlatEdg(Nurbs<T> const& model, DynamicArray<int> const& first, int total,
                     EdgTopo const& e) {
    if (e.m_elem < 0 || e.m_elem >= model.m_elems.Length() || e.m_elem >= first.Length()) return -1;
    Element<T> const* el = model.m_elems[e.m_elem];
    if (el == nullptr || e.m_ih < 0 || e.m_ih >= el->IhCount()) return -1;
    if (e.m_edg < 0 || e.m_edg >= el->EdgCount(e.m_ih)) return -1;
    // With an offset of 10 and loops of 4 and 3 edges, edge 2 of loop 1 gets 10 + 2 + 4 = 16. The
    // checks above must come first, since they keep the array accesses and the loop counts in
    // range.
    int k = first[e.m_elem] + e.m_edg;
    for (int l = 0; l < e.m_ih; ++l) k += el->EdgCount(l);
    return k >= 0 && k < total ? k : -1;
}

// Whether a candidate faces the viewer: no normal, or a normal more than a right angle away
// from the event ray's direction.
template <class T>
bool SnapNurbsIsFront(Vec3<T> const& n, Vec3<T> const& dir) {
    // A zero normal has no side to judge, so the candidate counts as front.
    if (n.x == T(0) && n.y == T(0) && n.z == T(0)) return true;
    double const dot = double(n.x) * dir.x + double(n.y) * dir.y + double(n.z) * dir.z;
    double const cx = double(n.y) * dir.z - double(n.z) * dir.y;
    double const cy = double(n.z) * dir.x - double(n.x) * dir.z;
    double const cz = double(n.x) * dir.y - double(n.y) * dir.x;
    // Taking the angle from the cross and dot products spares normalizing either vector. Normal
    // (0,0,1) against direction (0,0,-1) gives pi, which is front; a normal square to the ray
    // gives exactly the right angle and is not.
    return std::atan2(std::sqrt(cx * cx + cy * cy + cz * cz), dot) > c_snapNurbsRightAngle;
}

} // namespace

// ---- Per-element task ------------------------------------------------------------------------

template <class T>
int EventSnapNurbs<T>::TrItemCnt() const {
    // The work items are positions in m_near, not element indices; EvalTR translates them.
    return m_snap->m_near.Length();
}

template <class T>
void EventSnapNurbs<T>::TrPrepare(int workers) {
    Container<Container<EventPick<T>>>& lists = m_snap->m_workerCnd;
    lists.Reset();
    // With fewer than two workers the lists stay empty, and EvalTR then writes straight into
    // m_cands.
    if (workers >= 2) lists.ReAlloc(workers);
}

template <class T>
void EventSnapNurbs<T>::EvalTR(Interval iv) {
    SnapNurbs<T>& s = *m_snap;
    // The worker's index selects its own list, so that parallel workers do not append to the same
    // container.
    int const w = g_trI;
    Container<EventPick<T>>& out =
        w >= 0 && w < s.m_workerCnd.Length() ? *s.m_workerCnd[w] : s.m_cands;
    Event<T> const& ev = *s.m_geomEvent;
    Container<Element<T>> const& elems = s.m_model->m_elems;
    int const mode = ev.MouseSelectMode();
    int const end = iv.start + iv.count;
    for (int k = iv.start; k < end; ++k) {
        // The model's element index, not the position k, is passed on below, so that the picks
        // name the right element.
        int const j = s.m_near[k];
        if (j < 0 || j >= elems.Length() || elems[j] == nullptr) continue;
        Element<T> const& e = *elems[j];
        // Rectangle and lasso selection test against a region and need no threshold; the remaining
        // modes search within m_thresh of the event.
        if (mode == 1)
            e.CalcSnapRect(out, ev, s.m_mask, j);
        else if (mode == 2)
            e.CalcSnapLasso(out, ev, s.m_mask, j);
        else
            e.CalcSnap(out, ev, s.m_mask, j, s.m_thresh);
    }
}

template <class T>
void EventSnapNurbs<T>::EndTR() {
    Container<Container<EventPick<T>>>& lists = m_snap->m_workerCnd;
    // Without worker lists the candidates are already in m_cands and there is nothing to join.
    if (lists.Length() < 2) return;
    Container<EventPick<T>>& all = m_snap->m_cands;
    for (int w = 0; w < lists.Length(); ++w) {
        Container<EventPick<T>>& part = *lists[w];
        // The candidates change owner: the worker's list forgets them before it is deleted.
        for (int k = 0; k < part.Length(); ++k) SnapNurbsAppend(all, part[k]);
        part.m_count = 0;
    }
    lists.Reset();
}

// ---- The search ------------------------------------------------------------------------------

template <class T>
SnapNurbs<T>::SnapNurbs(Nurbs<T> const& model, BEvent const& event, f_SnapMask mask, bool storePnts,
                        double pix, int workers)
    : m_model(&model), m_event(&event), m_mask(mask), m_thresh(T(0)) {
    m_geomEvent = event.GeomEventC();
    // Without a geometry event the search ends with no candidates and a zero threshold.
    if (m_geomEvent == nullptr) return;
    // Turns the pixel radius into a model distance: a pixel size of 0.5 and a radius of 8 give 4.
    m_thresh = m_geomEvent->PixSize() * T(pix);
    if (model.m_elems.Length() > 0) {
        BBSnapNurbs<T> pre(model.m_elems, event, m_thresh);
        pre.Run(workers);
        // Must be set before the task runs, because the task takes its item count and its elements
        // from m_near.
        m_near = pre.m_result;
        EventSnapNurbs<T> task(*this);
        TrEvalClass(task, workers);
    }
    // Searches the model's own point list, which belongs to no element, so this also works for a
    // model without elements.
    if (storePnts && (static_cast<unsigned>(mask) & c_snapNurbsPntKinds) != 0)
        CalcSnapPntNoElem(model.m_points, m_cands, *m_geomEvent);
}

template <class T>
SnapNurbs<T>::~SnapNurbs() = default;

// Appends clones, so the caller's picks do not depend on this search's lifetime. They follow the
// order of m_cands, which after a clipping by nearest or depth starts with the front candidate.
template <class T>
void SnapNurbs<T>::ExportGPick(Container<GeomPick<T>>& out) const {
    for (int j = 0; j < m_cands.Length(); ++j) {
        EventPick<T> const* c = m_cands[j];
        if (c == nullptr || c->GPick() == nullptr) continue;
        SnapNurbsAppend(out, c->GPick()->Clone());
    }
}

// Looks for the nearest candidate that faces the viewer. If there is none, the list is emptied; in
// modes other than the two tested below it is left as it was. The event is read again here, so it
// must still exist after construction.
template <class T>
void SnapNurbs<T>::NearClipping(e_SnapClippingMode mode, T tol) {
    Vec3<T> const dir = m_event->EventRay().direction;
    int best = -1;
    for (int j = 0; j < m_cands.Length(); ++j) {
        EventPick<T> const* c = m_cands[j];
        if (c == nullptr || !SnapNurbsIsFront(c->m_norm, dir)) continue;
        // The strict comparison keeps the earlier candidate when two are equally near.
        if (best < 0 || c->m_camDist < m_cands[best]->m_camDist) best = j;
    }
    if (best < 0) {
        m_cands.Reset();
        return;
    }
    if (mode != e_SnapClipNearest && mode != e_SnapClipNearDepth) return;
    // The kept candidates move to a new list in their new order; the rest die with the old one.
    Container<EventPick<T>> kept;
    EventPick<T>* front = m_cands[best];
    // The emptied slot keeps Reset from deleting the moved candidate and makes the depth loop skip
    // it.
    m_cands[best] = nullptr;
    SnapNurbsAppend(kept, front);
    if (mode == e_SnapClipNearDepth) {
        for (int j = 0; j < m_cands.Length(); ++j) {
            EventPick<T>* c = m_cands[j];
            // With the front at 10 and a tolerance of 0.5, a candidate at 10.4 stays and one at
            // 10.6 goes. Facing is not tested again, and the negated form also drops a distance
            // that is not a number.
            if (c == nullptr || !(std::abs(c->m_camDist - front->m_camDist) <= tol)) continue;
            m_cands[j] = nullptr;
            SnapNurbsAppend(kept, c);
        }
    }
    m_cands.Reset();
    for (int j = 0; j < kept.Length(); ++j) SnapNurbsAppend(m_cands, kept[j]);
    // The candidates belong to m_cands now, so kept must forget them before its destructor runs.
    kept.m_count = 0;
}

// ---- Whole sets of picks ---------------------------------------------------------------------

template <class T>
Interval SnapNurbs<T>::CalcAllPicks(Container<GeomPick<T>>& out, Nurbs<T> const& model,
                                    f_SnapMask mask) {
    // New picks go behind those already in out, and the result marks the added range: 5 picks
    // before and 12 after give {5, 7}.
    int const start = out.Length();
    unsigned const m = mask;
    Container<Element<T>> const& elems = model.m_elems;
    int const n = elems.Length();
    if ((m & c_snapNurbsElemKinds) != 0)
        for (int j = 0; j < n; ++j)
            if (elems[j] != nullptr && (static_cast<unsigned>(elems[j]->ElemSNapMask()) & m) != 0)
                SnapNurbsAppend(out, elems[j]->CalcElemPick(j));
    if ((m & c_snapNurbsEdgKinds) != 0) {
        for (int j = 0; j < n; ++j) {
            Element<T> const* e = elems[j];
            // An element without edges has nothing to walk.
            if (e == nullptr || e->CalcElemEdgCount() <= 0) continue;
            unsigned const flag = e->Flag();
            // An edge pick needs both the bit in the mask and an element of the matching kind; the
            // kind also decides which pick class is made.
            bool const curve = (m & 0x2000) != 0 && (flag & c_snapNurbsCurves) != 0;
            bool const surf = (m & 0x40) != 0 && (flag & c_snapNurbsSurfs) != 0;
            bool const pol = (m & 0x400) != 0 && (flag & c_snapNurbsPolys) != 0;
            if (!curve && !surf && !pol) continue;
            EdgTopo t;
            t.m_elem = j;
            do {
                if (curve)
                    SnapNurbsAppend<GeomPick<T>>(out,
                                                 new CurPick<T>(j, t.m_edg, -1, c_pick_unset<T>));
                else if (surf) {
                    // Edges the surface reports as none get no pick, but the walk goes on past
                    // them.
                    if (!e->IsEdgNone(t))
                        SnapNurbsAppend<GeomPick<T>>(
                            out, new ESurPick<T>(j, t.m_ih, t.m_edg, -1, c_pick_unset<T>));
                } else {
                    Vec3<T> const unset(c_pick_unset<T>, c_pick_unset<T>, c_pick_unset<T>);
                    SnapNurbsAppend<GeomPick<T>>(
                        out, new PolPick<T>(j, t.m_ih, t.m_edg, 0, c_pick_unset<T>, unset));
                }
            } while (e->IterElemEdgFwd(t));
        }
    }
    if ((m & c_snapNurbsPntKinds) != 0) {
        if ((m & 0x10000) != 0)
            for (int i = 0; i < model.m_points.Length(); ++i)
                SnapNurbsAppend<GeomPick<T>>(out, new PntPick<T>(i));
        for (int j = 0; j < n; ++j) {
            Element<T> const* e = elems[j];
            // The walks below handle a point before they advance, so an element without points has
            // to be left out here.
            if (e == nullptr || e->CalcPRefCount() <= 0) continue;
            unsigned const flag = e->Flag();
            PntTopo t;
            t.m_elem = j;
            if ((m & 0x8000) != 0 && (flag & c_snapNurbsCurves) != 0) {
                do {
                    SnapNurbsAppend<GeomPick<T>>(
                        out, new CurPick<T>(j, t.m_edg, t.m_pt, c_pick_unset<T>));
                } while (e->IterElemShaP(t));
            } else if ((m & 0x800) != 0 && (flag & c_snapNurbsPolys) != 0) {
                Vec3<T> const unset(c_pick_unset<T>, c_pick_unset<T>, c_pick_unset<T>);
                do {
                    SnapNurbsAppend<GeomPick<T>>(
                        out, new PolPick<T>(j, t.m_ih, t.m_edg, t.m_pt, c_pick_unset<T>, unset));
                } while (e->IterElemLpEdgPnt(t));
            }
        }
    }
    return Interval{start, out.Length() - start};
}

// Extends a selection from its candidates: edges grow to whole curves or edge loops, faces to the
// elements connected with them. Both parts run when the mask asks for both, and results are
// appended to out.
template <class T>
void SnapNurbs<T>::CalcCtrlPicks(Container<GeomPick<T>>& out, Nurbs<T> const& model,
                                 Container<EventPick<T>> const& picks, f_SnapMask mask) {
    unsigned const m = mask;
    unsigned const filter = SnapNurbsCtrlFilter(m);
    Container<Element<T>> const& elems = model.m_elems;
    int const n = elems.Length();
    // The element of a candidate's pick, or -1 when it names none of the model's elements.
    auto elemOf = [&elems, n](EventPick<T> const* c) {
        GeomPick<T> const* g = c != nullptr ? c->GPick() : nullptr;
        int const e = g != nullptr ? g->ItemI() : -1;
        return e >= 0 && e < n && elems[e] != nullptr ? e : -1;
    };
    if ((m & c_snapNurbsEdgKinds) != 0) {
        DynamicArray<int> first;
        // CalcEtpCount gives the number of edges and fills first with the offset per element,
        // which together let one flat array of flags cover the edges of the whole model.
        int const total = model.CalcEtpCount(first);
        DynamicArray<bool> visited;
        visited.ReAlloc(total);
        for (int k = 0; k < total; ++k) visited[k] = false;
        // Marks the edge and answers true when it was not yet visited.
        auto take = [&](EdgTopo const& t) {
            int const k = SnapNurbsFlatEdg(model, first, total, t);
            if (k < 0 || visited[k]) return false;
            visited[k] = true;
            return true;
        };
        for (int c = 0; c < picks.Length(); ++c) {
            int const e = elemOf(picks[c]);
            if (e < 0) continue;
            GeomPick<T> const& g = *picks[c]->GPick();
            Element<T> const& el = *elems[e];
            if (el.CalcElemEdgCount() <= 0) continue;
            EdgTopo t;
            t.m_elem = e;
            // A curve candidate brings in the curve's segments that were not yet taken, whichever
            // segment was hit.
            if (g.IsCurPick()) {
                do {
                    if (take(t))
                        SnapNurbsAppend<GeomPick<T>>(
                            out, new CurPick<T>(e, t.m_edg, -1, c_pick_unset<T>));
                } while (el.IterElemEdgFwd(t));
            } else if (g.IsEdgI()) {
                EdgTopo const s{e, g.Ih(), g.EdgI()};
                int const k = SnapNurbsFlatEdg(model, first, total, s);
                // The start edge is tested but not marked, so CalcSurEtpLoop receives it still
                // unvisited. A second candidate on an edge already visited adds nothing.
                if (k < 0 || visited[k]) continue;
                DynamicArray<EdgTopo> loop;
                model.CalcSurEtpLoop(loop, visited, first, static_cast<f_Elem>(filter), s);
                for (int i = 0; i < loop.Length(); ++i) {
                    int const le = loop[i].m_elem;
                    if (le >= 0 && le < n && elems[le] != nullptr)
                        SnapNurbsAppend(out, elems[le]->CalcElemEdgPick(loop[i]));
                }
            } else {
                // The pick names no single edge, so the element's edges are taken as a whole, less
                // those an earlier candidate brought in.
                do {
                    if (take(t)) SnapNurbsAppend(out, el.CalcElemEdgPick(t));
                } while (el.IterElemEdgFwd(t));
            }
        }
    }
    if ((m & c_snapNurbsFaceKinds) != 0) {
        DynamicArray<bool> flags;
        flags.ReAlloc(n);
        for (int k = 0; k < n; ++k) flags[k] = false;
        DynamicArray<int> found;
        for (int c = 0; c < picks.Length(); ++c) {
            int const e = elemOf(picks[c]);
            // An element already flagged belongs to a region found from an earlier candidate, so
            // it starts no new search.
            if (e < 0 || flags[e]) continue;
            model.CalcConnected(found, flags, static_cast<f_Elem>(filter), e);
        }
        // The entries of found are element indices; the picks are made once, after the candidates
        // have shared the same flags.
        for (int i = 0; i < found.Length(); ++i)
            SnapNurbsAppend(out, elems[found[i]]->CalcElemPick(found[i]));
    }
}

// The template bodies live in this source file, so another scalar type needs its own instantiation
// here or its users will not link.
template class EventSnapNurbs<double>;
template class SnapNurbs<double>;
