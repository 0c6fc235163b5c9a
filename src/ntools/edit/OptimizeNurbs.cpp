/*
 * Reduces the selected curves, flat faces and grid surfaces by taking out points and knots that
 * the tolerances allow to go. AllocReduce makes one optimiser per curve, grid or group of nearly
 * coplanar faces; curves and faces are reduced while their optimiser is constructed. Grids wait,
 * because a knot can only leave a whole row of adjoining surfaces at once, so AllocGridRows picks
 * the knots and AllocOptGSur applies them. Welding then joins the separately rebuilt neighbours
 * before the outputs are handed over. The optimisers share the point flags, m_grp and m_opt_of of
 * the operation.
 */
#include "ntools/edit/OptimizeNurbs.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cell/ContainerCells.h"
#include "geom/curve/BaseCurve.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/LinearSurface.h"
#include "geom/knot/KnotReduce.h"
#include "geom/loop/SurfLoops.h"
#include "geom/segment/SegKnotDev.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"
#include "ntools/edit/VaultObj.h"
#include "options/OptimizeOpt.h"

static_assert(OptimizeNurbs<double>::c_skey == 0x400364ba041bd460ull);
static_assert(OptimizeNurbs<float>::c_skey == 0xc5e2a76d57cfb946ull);

namespace {

// Masks over Element::Flag(). AllocReduce tests them in this order to choose the optimiser, and an
// element that matches none of them is left as it is. AllocFSurGrp uses the flat mask to decide
// which neighbours may join a group.
constexpr unsigned c_optCurve = 1u | 2u;
constexpr unsigned c_optFlat = 4u | 8u | 16u | 32u;
constexpr unsigned c_optGrid = 64u | 128u;

template <class T>
T NormalAngle(Vec3<T> const& a, Vec3<T> const& b) {
    // Dividing by both lengths means the normals need not be unit vectors. The clamp is needed
    // because rounding can push the cosine of parallel normals just above 1, where acos gives NaN.
    T const c = a.Dot(b) / (a.Length() * b.Length());
    return std::acos(std::clamp(c, T(-1), T(1)));
}

// The point where a grid edge's parameter is smallest.
template <class T>
Vec3<T> GridEdgStart(GridSurface<T> const& g, int edg) {
    T const u0 = g.m_knot_u.StartT(), u1 = g.m_knot_u.EndT();
    T const v0 = g.m_knot_v.StartT(), v1 = g.m_knot_v.EndT();
    Vec3<T> p;
    // Folds any edge number into 0 to 3, negative ones too: -1 becomes 3. Edges 0 and 2 run along
    // u at the start and end of v; edges 1 and 3 run along v at the end and start of u. The point
    // follows the rising parameter, not the way round the boundary.
    switch ((edg % 4 + 4) % 4) {
    case 0:
        g.CalcPnt(p, u0, v0);
        break;
    case 1:
        g.CalcPnt(p, u1, v0);
        break;
    case 2:
        g.CalcPnt(p, u0, v1);
        break;
    default:
        g.CalcPnt(p, u0, v0);
        break;
    }
    return p;
}

// Counterpart of GridEdgStart: the point where the edge's parameter is largest. For edge 2 that is
// the end of u at the end of v, so the two functions give both ends of the edge in parameter
// order.
template <class T>
Vec3<T> GridEdgEnd(GridSurface<T> const& g, int edg) {
    T const u1 = g.m_knot_u.EndT();
    T const v0 = g.m_knot_v.StartT(), v1 = g.m_knot_v.EndT();
    Vec3<T> p;
    switch ((edg % 4 + 4) % 4) {
    case 0:
        g.CalcPnt(p, u1, v0);
        break;
    case 1:
        g.CalcPnt(p, u1, v1);
        break;
    case 2:
        g.CalcPnt(p, u1, v1);
        break;
    default:
        g.CalcPnt(p, g.m_knot_u.StartT(), v1);
        break;
    }
    return p;
}

} // namespace

// ---- Element optimisers -----------------------------------------------------------------------

template <class T>
MinElem<T>::MinElem(OptimizeNurbs<T>& op, int src) : ShaElem<T>(op.m_sha_edgs, 0), m_op(op) {
    // The first source is the seed. A flat optimiser appends the other faces of its group behind
    // it, and AllocReduce takes the orientation and the fallback element index from this entry.
    m_src.Add(src, 1);
}

template <class T>
MinElem<T>::~MinElem() {
    // Deletes only an output that was not handed out, since WriteOutElem sets the pointer to null.
    delete m_out;
}

template <class T>
Element<T>* MinElem<T>::WriteOutElem(int) {
    // Ownership passes to the caller, so a second call returns null. AllocReduce reads null as
    // "nothing to replace".
    Element<T>* e = m_out;
    m_out = nullptr;
    return e;
}

template <class T>
void MinElem<T>::AllocNonRemovableUnSelEdgPnt(int src) {
    // Marks the points of the untouched edges as points to keep, so that reducing the selected
    // edges cannot take away a point that an unselected edge uses.
    Nurbs<T> const& in = *m_op.InNurbs();
    Element<T> const& e = *in.m_elems[src];
    DynamicArray<ShaEtpI> const* table = src < m_op.m_etps.Length() ? m_op.m_etps[src] : nullptr;
    if (!table) return;
    // The table is one flat list over all loops, so pos runs on from loop to loop. With an outer
    // loop of 4 edges, edge 1 of the next loop is entry 5.
    int pos = 0;
    for (int h = 0; h < e.IhCount(); ++h)
        for (int k = 0; k < e.EdgCount(h); ++k, ++pos) {
            if (pos >= table->Length() || (*table)[pos].m_aux1 != c_etp_untouched) continue;
            PntTopo t;
            e.CalcPT(t, src, h, k, 0);
            do {
                int const p = e.PC(t).m_pnt;
                // The flag is added to those already set, because neighbouring elements share
                // points and each optimiser writes to the same array.
                if (p >= 0 && p < m_op.m_pnt_flags.Length())
                    m_op.m_pnt_flags[p] = static_cast<f_RemPnt>(m_op.m_pnt_flags[p] | f_RemPntKeep);
            } while (e.IterEdgPnt(t));
        }
}

template <class T>
CurOptimElem<T>::CurOptimElem(OptimizeNurbs<T>& op, int src) : MinElem<T>(op, src) {
    // The keep flags must be set before the reduction below, which gets them through m_pnt_flags.
    this->AllocNonRemovableUnSelEdgPnt(src);
    Element<T> const& e = *op.InNurbs()->m_elems[src];
    auto const* c = dynamic_cast<BaseCurve<T> const*>(&e);
    if (c)
        this->m_out = c->CloneReduceDirtyPnt(op.m_points, op.m_pnt_flags, this->m_knots,
                                             op.CornAngle(), op.KnotTol());
    // A curve always has an output, reduced or not.
    if (!this->m_out) this->m_out = e.CloneDirtyPnt(op.m_points);
    // Takes the source's element data over, for the reduced curve as well as for the plain copy.
    // Since either one is an output, a curve with an optimiser is replaced even when nothing could
    // be removed.
    if (this->m_out) this->m_out->CopyElem(e, false);
}

template <class T>
void CurOptimElem<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    Nurbs<T> const* in = this->m_op.InNurbs();
    if (!in) return;
    Element<T> const& e = *in->m_elems[this->m_src[0]];
    // The knots are drawn on the input curve, because the output no longer has them.
    for (int k = 0; k < this->m_knots.Length(); ++k)
        e.DrawKnot(vpt, this->m_knots[k], static_cast<e_KnotDraw>(-1), 4, static_cast<e_Col>(6),
                   cs);
}

template <class T>
FSurOptimElem<T>::FSurOptimElem(OptimizeNurbs<T>& op, int src) : MinElem<T>(op, src) {
    // The steps build on each other: the flags limit what the reduction may remove, the group
    // decides which faces are merged, and AllocFSur merges and reduces them.
    this->AllocNonRemovableUnSelEdgPnt(src);
    AllocNonRemovableCornPnt(src);
    AllocFSurGrp(src, op.CornAngle());
    AllocFSur(op.CornAngle(), op.KnotTol());
}

template <class T>
FSurOptimElem<T>::~FSurOptimElem() {
    delete m_merged;
}

template <class T>
void FSurOptimElem<T>::AllocNonRemovableCornPnt(int src) {
    Nurbs<T> const& in = *this->m_op.InNurbs();
    Element<T> const& e = *in.m_elems[src];
    PntTopo t;
    t.m_elem = src;
    do {
        PRef<T> const& r = e.PC(t);
        // Only a reference in state 0 with an index inside the flag array can be used to look up
        // the point's flags. The continue goes on to the loop condition, so the iteration still
        // advances.
        if (r.m_refresh != 0 || r.m_pnt < 0 || r.m_pnt >= this->m_op.m_pnt_flags.Length()) continue;
        Vec2<int> grp;
        unsigned const groups = in.m_points.CalcIncidGrpCntMax3(grp, this->m_op.m_grp, r.m_pnt);
        // A corner where faces of three groups meet stays, or the groups would part there; so
        // does one of two groups on an open edge, where nothing else holds the groups' outlines
        // together.
        if (groups >= 3 || (groups == 2 && IsOnOpenEdg(in, r.m_pnt)))
            this->m_op.m_pnt_flags[r.m_pnt] =
                static_cast<f_RemPnt>(this->m_op.m_pnt_flags[r.m_pnt] | f_RemPntKeep);
    } while (e.IterElemP(t));
}

template <class T>
bool FSurOptimElem<T>::IsOnOpenEdg(Nurbs<T> const& in, int pnt) {
    // Walks the uses of the point, a start and count into the shared topology list, and asks at
    // each surface edge for the edge it is joined to. The first edge without a partner decides. An
    // unknown point or one without recorded uses counts as not open.
    if (pnt < 0 || pnt >= in.m_points.Length()) return false;
    Interval const r = in.m_points.m_pnts[pnt].m_topo;
    if (r.count <= 0 || r.start < 0) return false;
    int const end = std::min(r.start + r.count, in.m_points.m_topo.Length());
    for (int k = r.start; k < end; ++k) {
        PntTopo const& u = in.m_points.m_topo[k];
        if (u.m_elem < 0 || u.m_elem >= in.m_elems.Length() || !in.m_elems[u.m_elem]) continue;
        Element<T> const& ue = *in.m_elems[u.m_elem];
        auto const* su = dynamic_cast<Surface<T> const*>(&ue);
        // Curves have no adjoining surface, so they would make every point they touch look open.
        if ((ue.Flag() & c_optCurve) != 0 || !su) continue;
        if (u.m_ih < 0 || u.m_ih >= su->IhCount() || u.m_edg < 0 || u.m_edg >= su->EdgCount(u.m_ih))
            continue;
        SurfEtp s;
        s.m_elem = u.m_elem;
        s.m_ih = u.m_ih;
        s.m_edg = u.m_edg;
        s.m_orient = su->Orient();
        SurfEtp o;
        if (!su->CalcIncidSEtp(o, in.m_elems, s)) return true;
    }
    return false;
}

template <class T>
void FSurOptimElem<T>::AllocFSurGrp(int src, T angle) {
    OptimizeNurbs<T>& op = this->m_op;
    Nurbs<T> const& in = *op.InNurbs();
    op.m_grp[src] = src;
    // The list of sources is also the work queue: faces added below are visited by the same loop,
    // which reads the length afresh on each turn. After the loop it holds the whole group, seed
    // first.
    DynamicArray<int>& queue = this->m_src;
    // Every member is held to the seed's plane as well as to its neighbour's: a strip of faces
    // each turning a little less than the angle from the last would otherwise flood into one
    // "flat" face however far it bends.
    Vec3<T> n0;
    auto const* seed = dynamic_cast<Surface<T> const*>(in.m_elems[src]);
    // Without a normal there is nothing to measure angles against, so the seed stays a group of
    // its own.
    if (!seed || !seed->CalcSurfNorm(n0)) return;
    for (int q = 0; q < queue.Length(); ++q) {
        int const e = queue[q];
        auto const* se = dynamic_cast<Surface<T> const*>(in.m_elems[e]);
        DynamicArray<ShaEtpI> const* table = e < op.m_etps.Length() ? op.m_etps[e] : nullptr;
        Vec3<T> ne;
        if (!se || !table || !se->CalcSurfNorm(ne)) continue;
        int pos = 0;
        for (int h = 0; h < se->IhCount(); ++h)
            for (int k = 0; k < se->EdgCount(h); ++k, ++pos) {
                // The group does not spread over an edge without a shared-edge entry.
                if (pos >= table->Length() || (*table)[pos].m_sha < 0) continue;
                SurfEtp s;
                s.m_elem = e;
                s.m_ih = h;
                s.m_edg = k;
                s.m_orient = se->Orient();
                SurfEtp o;
                if (!se->CalcIncidSEtp(o, in.m_elems, s)) continue;
                int const d = o.m_elem;
                // A face belongs to one group only. The mark is set as soon as a face is queued,
                // so a face reached over two edges is not added twice.
                if (d < 0 || d >= in.m_elems.Length() || d == e || op.m_grp[d] != -1) continue;
                // Only faces with an edge table can join, so the group does not spread into
                // elements that are not being worked on.
                if (d >= op.m_etps.Length() || !op.m_etps[d]) continue;
                if ((in.m_elems[d]->Flag() & c_optFlat) == 0) continue;
                auto const* sd = static_cast<Surface<T> const*>(in.m_elems[d]);
                Vec3<T> nd;
                // With a limit of 1 degree and faces that each turn by 0.6, the second face joins,
                // but the third is 1.2 from the seed and is refused. CornAngle() gives 0 when
                // corner removal is off, and since no angle is below 0 each face then stays alone.
                if (!sd->CalcSurfNorm(nd) || !(NormalAngle(ne, nd) < angle) ||
                    !(NormalAngle(n0, nd) < angle))
                    continue;
                op.m_grp[d] = src;
                queue.Add(d, 8);
            }
    }
}

template <class T>
void FSurOptimElem<T>::AllocFSur(T angle, T knotTol) {
    // Works in two stages: m_merged is the outline of the whole group with all its points, and
    // m_out is the reduced copy of it. Each early return leaves m_out null, and then the source
    // faces stay unchanged.
    OptimizeNurbs<T>& op = this->m_op;
    Nurbs<T> const& in = *op.InNurbs();
    int const seed = this->m_src[0];
    Element<T> const& se = *in.m_elems[seed];
    if (this->m_src.Length() == 1) {
        // A face alone is rebuilt from its own loops.
        if (auto const* f = dynamic_cast<FlatSurface<T> const*>(&se))
            m_merged = static_cast<FlatSurface<T>*>(f->CloneDirtyPnt(op.m_points));
        else if (auto const* lin = dynamic_cast<LinearSurface<T> const*>(&se)) {
            // A linear face is turned into a flat surface first, so that both kinds go through the
            // same reduction. WriteOutElem turns the result back where it can.
            m_merged = new FlatSurface<T>(op.m_points, *lin);
            m_merged->DirtyPnt();
        }
    } else {
        auto const* ss = dynamic_cast<Surface<T> const*>(&se);
        CSys<T> frame;
        if (!ss || !ss->CalcSurfRCSys(frame)) return;
        // Collects the edges that do not lead to another face of the same group. Two quads that
        // share an edge have 8 edges, 2 of them inner, which leaves 6 for the outline.
        DynamicArray<EdgTopo> boundary;
        for (int m = 0; m < this->m_src.Length(); ++m) {
            int const e = this->m_src[m];
            auto const* sm = static_cast<Surface<T> const*>(in.m_elems[e]);
            for (int h = 0; h < sm->IhCount(); ++h)
                for (int k = 0; k < sm->EdgCount(h); ++k) {
                    SurfEtp s;
                    s.m_elem = e;
                    s.m_ih = h;
                    s.m_edg = k;
                    s.m_orient = sm->Orient();
                    SurfEtp o;
                    bool const inner = sm->CalcIncidSEtp(o, in.m_elems, s) && o.m_elem >= 0 &&
                                       o.m_elem < op.m_grp.Length() &&
                                       op.m_grp[o.m_elem] == op.m_grp[e];
                    if (!inner) boundary.Add(EdgTopo{e, h, k}, 16);
                }
        }
        SurfLoops<T> loops(in.m_elems, &boundary, &frame, false, e_LoopsModeRegion, op.m_tolerance);
        // The group must give exactly one region; otherwise a single face could not stand for all
        // its sources.
        if (loops.SurfCount() != 1) return;
        m_merged = loops.template CalcFlatSur<NurbsCurve<T>, FlatSurface<T>>(op.m_points, true, 0);
        if (!m_merged) return;
    }
    if (!m_merged) return;
    m_merged->CopyElem(se, false);
    // m_merged is kept after the reduction because Draw shows the removed knots on it, where they
    // still exist.
    this->m_out =
        m_merged->CloneReduceDirtyPnt(op.m_points, op.m_pnt_flags, this->m_knots, angle, knotTol);
    if (this->m_out) this->m_out->CopyElem(se, false);
}

template <class T>
Element<T>* FSurOptimElem<T>::WriteOutElem(int i) {
    // A face with only straight edges is written as a linear surface. That is a new element, so
    // m_out stays with the optimiser and is deleted with it; in the other case m_out itself is
    // handed over.
    auto const* f = dynamic_cast<FlatSurface<T> const*>(this->m_out);
    if (f && f->IsLinear()) {
        if (Element<T>* lin = f->CloneToLSur()) {
            lin->CopyElem(*f, false);
            return lin;
        }
    }
    return MinElem<T>::WriteOutElem(i);
}

template <class T>
void FSurOptimElem<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    if (!m_merged) return;
    for (int k = 0; k < this->m_knots.Length(); ++k)
        m_merged->DrawKnot(vpt, this->m_knots[k], static_cast<e_KnotDraw>(0), 10,
                           static_cast<e_Col>(6), cs);
}

template <class T>
GSurOptimElem<T>::GSurOptimElem(OptimizeNurbs<T>& op, int src) : MinElem<T>(op, src) {
    this->AllocNonRemovableUnSelEdgPnt(src);
    Element<T> const& e = *op.InNurbs()->m_elems[src];
    // Only prepares a working copy. Which knots can go depends on the other surfaces of the row,
    // so there is no output until AllocGridRows has filled the lists and AllocOptGSur has run. If
    // the copy fails, m_grid stays null and rows through this surface are not reduced.
    m_grid = dynamic_cast<GridSurface<T>*>(e.Clone(op.m_points));
    if (!m_grid) return;
    m_grid->CopyElem(e, false);
    m_grid->AllocEdg();
    m_grid->AllocIso(1);
    m_grid->QuantizeIso();
}

template <class T>
GSurOptimElem<T>::~GSurOptimElem() {
    delete m_grid;
}

template <class T>
void GSurOptimElem<T>::AllocOptGSur() {
    if (!m_grid) return;
    std::unique_ptr<GridSurface<T>> r;
    // The v removal works on the result of the u removal when there is one. That does not disturb
    // m_rem_v, since taking out u knots leaves the v knot indexes as they are. A removal that
    // returns null keeps the state before it.
    if (m_rem_u.Length() > 0) r.reset(m_grid->CloneRemoveKnots(e_U, m_rem_u));
    if (m_rem_v.Length() > 0) {
        GridSurface<T>* v = (r ? r.get() : m_grid)->CloneRemoveKnots(e_V, m_rem_v);
        if (v) r.reset(v);
    }
    GridSurface<T> const& src = r ? *r : *m_grid;
    // An output is made even when both lists are empty, so a grid with an optimiser is replaced by
    // a copy at least.
    this->m_out = src.CloneDirtyPnt(this->m_op.m_points);
    if (!this->m_out) return;
    this->m_out->CopyElem(*m_grid, false);
    this->m_out->AllocEdg();
    this->m_out->AllocIso(1);
}

template <class T>
void GSurOptimElem<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    if (!m_grid) return;
    for (int d = 0; d < 2; ++d) {
        DynamicArray<int> const& list = d == 0 ? m_rem_u : m_rem_v;
        for (int k = 0; k < list.Length(); ++k) {
            // m_aux carries the direction, 0 for u and 1 for v. The record is drawn on m_grid, the
            // unreduced copy, because the indexes count its knots.
            KnotTopo<T> rec;
            rec.m_elem = this->m_src[0];
            rec.m_ih = -1;
            rec.m_edg = -1;
            rec.m_aux = d;
            rec.m_knot = list[k];
            m_grid->DrawKnot(vpt, rec, static_cast<e_KnotDraw>(0), 6, static_cast<e_Col>(6), cs);
        }
    }
}

// ---- The operation ----------------------------------------------------------------------------

template <class T>
OptimizeNurbs<T>::OptimizeNurbs(Nurbs<T> const& in, OptimizeOpt const& opt, T tol)
    : EtpNurbs<T>(in, DynamicArray<SurfEtp>(), false), m_opt(opt) {
    // The base starts with an empty selection, so the tolerance and the selection must be set
    // before Alloc reads them. Called from a constructor, Alloc is the one of this class, even if
    // a derived class overrides it.
    this->m_tolerance = tol;
    this->AllocSEtp();
    Alloc();
}

template <class T>
OptimizeNurbs<T>::OptimizeNurbs(Nurbs<T> const& in, DArElemICell const& elems,
                                OptimizeOpt const& opt, T tol)
    : EtpNurbs<T>(in, DynamicArray<SurfEtp>(), false), m_opt(opt) {
    this->m_tolerance = tol;
    this->ImportSelElemI(elems);
    Alloc();
}

template <class T>
OptimizeNurbs<T>::OptimizeNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges,
                                OptimizeOpt const& opt, T tol)
    : EtpNurbs<T>(in, DynamicArray<SurfEtp>(), false), m_opt(opt) {
    this->m_tolerance = tol;
    this->m_sel = edges;
    Alloc();
}

template <class T>
OptimizeNurbs<T>::~OptimizeNurbs() = default;

template <class T>
SSlave<Cell> OptimizeNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == OptimizeOpt::c_skey) {
        // Only stores the options; the reduction runs when Alloc is called.
        if (auto const* o = dynamic_cast<OptimizeOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EtpNurbs<T>::Processing(message);
}

template <class T>
T OptimizeNurbs<T>::CornAngle() const {
    // Gives 0 when there are no options or corner removal is off. The default angle is one degree
    // in radians.
    OptimizeOpt const* o = m_opt.GetObj();
    if (!o || OptSetInt(*o, OptimizeOpt::e_Corn, 1) == 0) return T(0);
    return static_cast<T>(OptSetDbl(*o, OptimizeOpt::e_CornAngle, 0.017453292519943295));
}

template <class T>
T OptimizeNurbs<T>::KnotTol() const {
    // Gives 0 when there are no options or knot removal is off. The default is 1e-5 as a float
    // holds it.
    OptimizeOpt const* o = m_opt.GetObj();
    if (!o || OptSetInt(*o, OptimizeOpt::e_Knot, 1) == 0) return T(0);
    return static_cast<T>(OptSetDbl(*o, OptimizeOpt::e_KnotThresh, 9.999999747378752e-6));
}

template <class T>
void OptimizeNurbs<T>::Alloc() {
    if (!this->InNurbs()) return;
    // With no kinds in the mask nothing is recorded as replaced yet; AllocReduce adds the sources
    // itself, once it has an output for them. The searches there read the tables and the
    // shared-edge entries, so both calls have to come first.
    this->AllocEtpTopo(f_ElemNone);
    this->AllocEtpShaEdg();
    AllocReduce();
}

template <class T>
bool OptimizeNurbs<T>::AllocReduce() {
    Nurbs<T> const* in = this->InNurbs();
    if (!m_opt.GetObj() || !in) return false;
    int const n = in->m_elems.Length();
    // m_grp gives the seed of a face's flat group, and m_opt_of the position of an element's
    // optimiser in m_opts. Only the seed gets an entry in m_opt_of, so the optimiser of any other
    // face in a group is found through m_grp first.
    m_grp.ReAlloc(n);
    m_opt_of.ReAlloc(n);
    for (int i = 0; i < n; ++i) m_grp[i] = m_opt_of[i] = -1;
    m_pnt_flags.ReAlloc(in->m_points.Length());
    for (int i = 0; i < m_pnt_flags.Length(); ++i) m_pnt_flags[i] = f_RemPntNone;
    m_opts.ReAllocNull(0);
    for (int j = 0; j < n; ++j) {
        // Skips faces that an earlier seed has already taken in. As elements are visited in
        // ascending order, the seed is the member with the lowest index.
        if (m_grp[j] != -1 || !in->m_elems[j]) continue;
        if (j >= this->m_etps.Length() || !this->m_etps[j] || this->m_etps[j]->Length() == 0)
            continue;
        unsigned const f = in->m_elems[j]->Flag();
        MinElem<T>* o = nullptr;
        if (f & c_optCurve)
            o = new CurOptimElem<T>(*this, j);
        else if (f & c_optFlat)
            o = new FSurOptimElem<T>(*this, j);
        else if (f & c_optGrid)
            o = new GSurOptimElem<T>(*this, j);
        if (!o) continue;
        // Entered only after the optimiser is constructed, so no constructor can find its own
        // element here.
        m_opt_of[j] = m_opts.Length();
        m_opts.ReAllocNull(m_opts.Length() + 1);
        m_opts[m_opts.Length() - 1] = o;
    }
    // Needs all optimisers in place: a row spans several grids, and IsFlatTakingOver looks at the
    // outputs of the flat faces beside it. The knot lists it fills are then applied grid by grid.
    AllocGridRows(KnotTol());
    for (int k = 0; k < m_opts.Length(); ++k)
        if (m_opts[k]->IsGridSur()) static_cast<GSurOptimElem<T>*>(m_opts[k])->AllocOptGSur();
    // Both weld steps number their points with the same counter. They work on m_out of the
    // optimisers, so they must run before the loop below hands the outputs away.
    NewPntCnt cnt;
    WeldGridRows(cnt);
    TakeOverFlatEdgs(cnt);
    for (int k = 0; k < m_opts.Length(); ++k) {
        MinElem<T>& o = *m_opts[k];
        Element<T>* e = o.WriteOutElem(0);
        // An optimiser without output removes nothing: its sources stay as they were.
        if (!e) continue;
        if (o.IsFlatSur()) {
            Vec3<T> nrm;
            auto const* src = dynamic_cast<Surface<T> const*>(in->m_elems[o.SrcElemI(0)]);
            auto* out = dynamic_cast<Surface<T>*>(e);
            // Turns the rebuilt face to the side the seed faced, since a face made anew from an
            // outline need not keep that side.
            if (src && out && src->CalcSurfNorm(nrm)) out->AlignNorm(nrm);
        }
        if (e->m_elem_i < 0) e->m_elem_i = o.SrcElemI(0);
        this->AddOutElem(e, n);
        // All sources of the output go on the removal list: a group of three faces adds one
        // element and removes three.
        for (int s = 0; s < o.SrcElemCnt(); ++s) this->m_edit_elems.Add(o.SrcElemI(s), n);
    }
    // The edges and boxes are refreshed only after the remap, which changes the point references
    // they depend on.
    this->RemapPntUv(f_RemapUvMaps);
    for (int k = 0; k < this->m_elems.Length(); ++k) {
        this->m_elems[k]->AllocEdg();
        this->m_elems[k]->RefreshBox();
    }
    return true;
}

namespace {

// The candidate knots (ascending indexes) that every iso curve of a row can lose together:
// accepted one at a time from the last down, each against the unreduced curves, so that the
// removals together stay within the tolerance; accepted comes out descending. Every iso curve
// is reduced by local removal, a periodic one as an open one.
template <class T>
void RowRemoveKnots(std::vector<std::unique_ptr<BaseSegment<T>>> const& isos,
                    DynamicArray<int> const& cand, T tol, DynamicArray<int>& accepted) {
    // An iso curve without a usable knot vector takes no removal at all.
    for (auto const& iso : isos) {
        // Checked for all curves before any work starts, because one unusable curve means the row
        // can lose nothing.
        BKnot<T> const* k = iso->Knot();
        if (!k || k->Degree() < 0 || k->Count() <= k->Degree()) return;
    }
    std::vector<KnotReducer<T, Vec4<T>>> work;
    work.reserve(isos.size());
    DynamicArray<Vec4<T>> pw;
    for (auto const& iso : isos) {
        bool rational = false;
        pw.ReAlloc(iso->Count());
        for (int i = 0; i < iso->Count(); ++i) {
            iso->CalcPw4(pw[i], i);
            // One weight other than 1 is enough to make the reducer treat the whole curve as
            // rational.
            rational = rational || pw[i].w != T(1);
        }
        BKnot<T> const& k = *iso->Knot();
        work.emplace_back(pw.m_buffer, pw.Length(), k.m_buffer, k.Count(), k.Degree(), rational);
    }
    // Going down keeps the remaining candidates valid: after knot 8 of 3, 5, 8 is removed, indexes
    // 3 and 5 still mean the same knots.
    for (int c = cand.Length() - 1; c >= 0; --c) {
        int const idx = cand[c];
        size_t done = 0;
        bool ok = true;
        for (; done < work.size() && ok; ++done) {
            // done counts the curves that have lost the knot. If Remove fails on the second of
            // three curves, the break leaves done at 1; if the deviation is too large there, the
            // loop still counts it and done is 2. The undo loop below therefore restores exactly
            // the changed curves.
            if (!work[done].Remove(idx)) break;
            BaseSegment<T> const& iso = *isos[done];
            ok = work[done].Deviation(iso, *iso.Knot(), iso.m_closed, idx) <= tol;
        }
        // Both tests are needed: a refused Remove leaves ok true but done short, and a too large
        // deviation on the last curve leaves done complete but ok false.
        if (ok && done == work.size()) {
            accepted.Add(idx, 8);
            continue;
        }
        // The curves that lost the knot get it back (the last one too when it failed).
        for (size_t k = done; k-- > 0;) work[k].Undo();
    }
}

} // namespace

template <class T>
void OptimizeNurbs<T>::AllocGridRows(T tol) {
    Nurbs<T> const& in = *this->InNurbs();
    int const n = in.m_elems.Length();
    // Four marks per element, one for each grid edge, at j * 4 + e. Every edge of a row is marked
    // when the row is found, so the row is not worked through again from another of its surfaces.
    std::vector<unsigned char> done(static_cast<size_t>(n) * 4, 0);
    DynamicArray<SurfEtp> row;
    m_rows.clear();
    m_flat_edgs.clear();
    for (int j = 0; j < n; ++j) {
        int const oj = m_opt_of[j];
        if (oj < 0 || !m_opts[oj]->IsGridSur()) continue;
        DynamicArray<ShaEtpI> const& table = *this->m_etps[j];
        // Rows start from selected edges that have a shared-edge entry. The other surfaces come in
        // through the row and need not have their edge selected.
        for (int e = 0; e < 4 && e < table.Length(); ++e) {
            if (done[j * 4 + e] || table[e].m_aux1 != c_etp_selected || table[e].m_sha < 0)
                continue;
            SurfEtp s;
            s.m_elem = j;
            s.m_ih = 0;
            s.m_edg = e;
            s.m_orient = in.m_elems[j]->Orient();
            in.CalcSurEtpRow(row, s);
            if (row.Length() == 0) row.Add(s, 1);
            // The row's surfaces, each with the edge the row enters it by.
            std::vector<SurfEtp> surfs;
            // A flat face at an end of the row that is reduced too takes the changed edge over,
            // with the grid edge beside it; any other face would no longer meet that edge, and
            // the row keeps its knots.
            std::vector<std::pair<SurfEtp, SurfEtp>> takeovers;
            bool usable = true;
            // An unusable entry does not end the loop, because the remaining edges of the row
            // still have to be marked as done.
            for (int r = 0; r < row.Length(); ++r) {
                SurfEtp const& re = row[r];
                if (re.m_elem < 0 || re.m_elem >= n) {
                    usable = false;
                    continue;
                }
                if (re.m_edg >= 0 && re.m_edg < 4) done[re.m_elem * 4 + re.m_edg] = 1;
                int const o = m_opt_of[re.m_elem];
                bool const grid = o >= 0 && m_opts[o]->IsGridSur() &&
                                  static_cast<GSurOptimElem<T>*>(m_opts[o])->m_grid;
                // Only the first or last entry of a longer row may be a flat face, as the row
                // cannot run on through one.
                bool const end = row.Length() > 1 && (r == 0 || r == row.Length() - 1);
                if (!grid && end && IsFlatTakingOver(re.m_elem))
                    takeovers.emplace_back(row[r == 0 ? 1 : r - 1], re);
                else if (!grid)
                    usable = false;
                else if (surfs.empty() || surfs.back().m_elem != re.m_elem)
                    surfs.push_back(re);
            }
            // Looks past both ends of the row for a face that shares the end edge but is not
            // itself part of the row. With a single entry both ends are the same edge, and the
            // comparison with the first takeover keeps its neighbour from being listed twice.
            for (SurfEtp const* end : {&row[0], &row[row.Length() - 1]}) {
                SurfEtp other;
                if (!in.CalcEdgIncidSEtp(other, *end) || other.m_elem < 0 || other.m_elem >= n ||
                    (in.m_elems[other.m_elem]->Flag() & c_optGrid) != 0)
                    continue;
                if (!IsFlatTakingOver(other.m_elem))
                    usable = false;
                else if (takeovers.empty() || !takeovers[0].second.IsEqualEdg(other))
                    takeovers.emplace_back(*end, other);
            }
            if (!usable || surfs.empty()) continue;
            // Stored before it is known whether any knot can go. Each grid is cloned on its own in
            // either case, so WeldGridRows has to join the neighbours again even when nothing was
            // removed.
            m_rows.push_back(std::vector<SurfEtp>(row.m_buffer, row.m_buffer + row.Length()));
            // Whether each surface runs against the first along the row: read where the shared
            // edges start.
            std::vector<bool> rev(surfs.size(), false);
            for (size_t i = 1; i < surfs.size(); ++i) {
                auto const& a =
                    *static_cast<GSurOptimElem<T>*>(m_opts[m_opt_of[surfs[i - 1].m_elem]])->m_grid;
                auto const& b =
                    *static_cast<GSurOptimElem<T>*>(m_opts[m_opt_of[surfs[i].m_elem]])->m_grid;
                // The previous surface's exit edge lies opposite its entry edge.
                int const exitEdg = (surfs[i - 1].m_edg + 2) % 4;
                Vec3<T> const as = GridEdgStart(a, exitEdg);
                bool const same = (as - GridEdgStart(b, surfs[i].m_edg)).Length() <=
                                  (as - GridEdgEnd(b, surfs[i].m_edg)).Length();
                // Each test compares a surface only with the one before it, so the result is
                // carried along: if the second runs against the first and the third against the
                // second, the third runs with the first and the values are false, true, false.
                rev[i] = same ? rev[i - 1] : !rev[i - 1];
            }
            // Every iso curve of every surface along the row's direction, in the row's sense.
            std::vector<std::unique_ptr<BaseSegment<T>>> isos;
            bool fits = true;
            for (size_t i = 0; i < surfs.size() && fits; ++i) {
                auto const& g =
                    *static_cast<GSurOptimElem<T>*>(m_opts[m_opt_of[surfs[i].m_elem]])->m_grid;
                Container<BaseSegment<T>> c;
                // Even edges run along u and odd ones along v, so the row's knots are in that
                // direction of the surface.
                if (surfs[i].m_edg % 2 == 0)
                    g.CalcIsoSegU(c);
                else
                    g.CalcIsoSegV(c);
                for (int k = 0; k < c.Length(); ++k) {
                    if (!c[k] || !c[k]->Knot()) continue;
                    // A surface that runs the other way gives reversed curves, so that a knot
                    // index means the same place along the row in every curve.
                    BaseSegment<T>* s2 = rev[i]
                                             ? BaseSegment<T>::Clone(*c[k], c[k]->SegType(), e_Rev)
                                             : c[k]->Clone();
                    if (!s2) continue;
                    // Knots are removed by index in all curves at once, which makes sense only
                    // when the knot vectors are equally long. Otherwise the row keeps its knots.
                    if (!isos.empty() && s2->Knot()->Count() != isos[0]->Knot()->Count())
                        fits = false;
                    isos.emplace_back(s2);
                }
            }
            if (!fits || isos.empty()) continue;
            DynamicArray<int> cand;
            // The candidates come from the first curve alone. The other curves cannot add any,
            // only refuse them in RowRemoveKnots.
            isos[0]->CalcMaxRemoveKnotI(cand);
            DynamicArray<int> accepted;
            RowRemoveKnots(isos, cand, tol, accepted);
            if (accepted.Length() == 0) continue;
            // The faces beside the row need a new edge only when a knot really goes, so the
            // takeovers are recorded at this point and not earlier.
            m_flat_edgs.insert(m_flat_edgs.end(), takeovers.begin(), takeovers.end());
            // RowRemoveKnots returns the indexes from high to low; the lists are kept ascending.
            if (accepted.Length() > 1) std::reverse(&accepted[0], &accepted[0] + accepted.Length());
            for (size_t i = 0; i < surfs.size(); ++i) {
                auto* g = static_cast<GSurOptimElem<T>*>(m_opts[m_opt_of[surfs[i].m_elem]]);
                bool const u = surfs[i].m_edg % 2 == 0;
                DynamicArray<int>& list = u ? g->m_rem_u : g->m_rem_v;
                list = accepted;
                // The indexes count along the row. For a surface that runs against it they are
                // converted to its own, unreversed knot vector.
                if (rev[i])
                    (u ? g->m_grid->m_knot_u : g->m_grid->m_knot_v).CalcReverseRemKnotI(list);
            }
        }
    }
}

template <class T>
void OptimizeNurbs<T>::WeldGridRows(NewPntCnt& cnt) {
    // Welds each surface to the next one in its row. A pair within one surface has nothing to
    // join, and a pair where either side is not a grid with an output is left out.
    for (std::vector<SurfEtp> const& row : m_rows)
        for (size_t r = 1; r < row.size(); ++r) {
            SurfEtp const& a = row[r - 1];
            SurfEtp const& b = row[r];
            if (a.m_elem == b.m_elem) continue;
            int const oa = m_opt_of[a.m_elem];
            int const ob = m_opt_of[b.m_elem];
            // A flat face at the row's end is welded when it takes its edge over.
            if (oa < 0 || ob < 0 || !m_opts[oa]->IsGridSur() || !m_opts[ob]->IsGridSur() ||
                !m_opts[oa]->m_out || !m_opts[ob]->m_out)
                continue;
            Element<T>::WeldEdg(cnt, *m_opts[oa]->m_out, *m_opts[ob]->m_out, a, b);
        }
}

template <class T>
bool OptimizeNurbs<T>::IsFlatTakingOver(int elem) const {
    Nurbs<T> const& in = *this->InNurbs();
    if (elem < 0 || elem >= in.m_elems.Length() || (in.m_elems[elem]->Flag() & c_optFlat) == 0)
        return false;
    // The face may be any member of a group, so its optimiser is found through the seed. It can
    // take an edge over only if its output exists, is a FlatSurface and has a decided orientation,
    // which TakeOverFlatEdgs needs when it turns the edge round.
    int const seed = m_grp[elem];
    int const o = seed >= 0 ? m_opt_of[seed] : -1;
    return o >= 0 && m_opts[o]->IsFlatSur() &&
           dynamic_cast<FlatSurface<T> const*>(m_opts[o]->OutElem()) != nullptr &&
           !(m_opts[o]->OutElem()->Orient() == e_CwAcw(e_CwAcw::c_undecided));
}

template <class T>
void OptimizeNurbs<T>::TakeOverFlatEdgs(NewPntCnt& cnt) {
    // For each recorded pair, takes the reduced boundary curve from the grid's output, finds the
    // edge of the flat output with the same ends and puts the curve in its place. Without this the
    // face would keep the old edge and no longer match the grid.
    for (auto const& [g, f] : m_flat_edgs) {
        int const og = m_opt_of[g.m_elem];
        int const seed = m_grp[f.m_elem];
        int const of = seed >= 0 ? m_opt_of[seed] : -1;
        if (og < 0 || of < 0) continue;
        Element<T>* gout = m_opts[og]->m_out;
        auto* fout = dynamic_cast<FlatSurface<T>*>(m_opts[of]->m_out);
        if (!gout || !fout) continue;
        SurfEtp ge = g;
        // The row's record carries the orientation of the input surface; the curve is read from
        // the output, so the output's orientation is used.
        ge.m_orient = gout->Orient();
        std::unique_ptr<BaseSegment<T>> seg(gout->CalcSEtpSeg(ge));
        if (!seg) continue;
        Vec3<T> a;
        Vec3<T> b;
        seg->CalcPnt(a, seg->StartT());
        seg->CalcPnt(b, seg->EndT());
        // The face's edge between the same ends: the reduced edge keeps its end points.
        T const tol = this->m_tolerance * (T(1) + (b - a).Length());
        // A match releases seg, which makes it null and so ends both loops: one curve replaces at
        // most one edge.
        for (int h = 0; h < fout->IhCount() && seg; ++h) {
            Container<BaseSegment<T>> const& segs = fout->m_loops[h]->SegM();
            for (int k = 0; k < segs.Length() && seg; ++k) {
                if (!segs[k]) continue;
                Vec3<T> fa;
                Vec3<T> fb;
                segs[k]->CalcPnt(fa, segs[k]->StartT());
                segs[k]->CalcPnt(fb, segs[k]->EndT());
                // The tolerance grows with the distance between the ends: at 0.001 and ends 9
                // apart it is 0.001 * (1 + 9) = 0.01. The ends are compared both ways round,
                // because the face may run along the edge against the grid.
                bool const same = (fa - a).Length() <= tol && (fb - b).Length() <= tol;
                bool const rev = (fa - b).Length() <= tol && (fb - a).Length() <= tol;
                if (!same && !rev) continue;
                SurfEtp fe;
                fe.m_elem = f.m_elem;
                fe.m_ih = h;
                fe.m_edg = k;
                // For an edge that runs the other way the orientation is flipped between 0 and 1.
                fe.m_orient = same ? fout->Orient() : e_CwAcw(1 - fout->Orient().m_value);
                // The curve now belongs to the face. The points are welded only if the edge was
                // really replaced.
                if (fout->ReplaceEdg(seg.release(), fe))
                    Element<T>::WeldEdg(cnt, *gout, *fout, ge, fe);
            }
        }
    }
}

template <class T>
void OptimizeNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    OptimizeOpt const* o = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    if (!o || !in) return;
    // Removed points are shown at their input positions, as the output no longer has them. The
    // flags are indexed by input point, and the loop stops at the shorter of the two lists.
    if (OptSetInt(*o, OptimizeOpt::e_ShowRedCorn, 1) != 0)
        for (int p = 0; p < m_pnt_flags.Length() && p < in->m_points.Length(); ++p) {
            if ((m_pnt_flags[p] & f_RemPntRemoved) == 0) continue;
            Vec3<T> pos = in->m_points.m_pnts[p].m_pos;
            if (cs) {
                Vec3<T> w;
                cs->CalcPntCsToWorld(w, pos);
                pos = w;
            }
            vpt.DRAW_PNT(pos, static_cast<e_BrushSize>(3), static_cast<e_Col>(6));
        }
    if (OptSetInt(*o, OptimizeOpt::e_ShowRedKnot, 1) != 0)
        for (int k = 0; k < m_opts.Length(); ++k) m_opts[k]->Draw(vpt, cs);
}

template <class T>
VaultObj* OptimizeNurbs<T>::Vault() const {
    OptimizeOpt const* opt = m_opt.GetObj();
    // The selection is stored as a cell of its own holding a copy of the edges. It carries no
    // values along the edges, because this operation has none.
    auto* sel = new EtpsCell();
    sel->ValM() = this->m_sel;
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr, sel,
                        nullptr, in ? in->Clone() : nullptr, this->Nurbs<T>::Clone());
}

void RegisterOptimizeNurbsCells() {
    RegisterCellClass<OptimizeNurbs<double>>();
    RegisterCellClass<OptimizeNurbs<float>>();
}

// The optimiser classes derived from MinElem need no line here, since AllocReduce creates them and
// so instantiates them with OptimizeNurbs.
template class MinElem<double>;
template class MinElem<float>;
template class OptimizeNurbs<double>;
template class OptimizeNurbs<float>;
