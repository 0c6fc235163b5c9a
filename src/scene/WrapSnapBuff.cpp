/*
 * Connects a scene node's geometry to snapping through two kinds of buffer. The object buffer
 * reads polygons from the node's own object or from one it holds itself, while the NURBS buffer
 * works on a private copy that its Snap brings up to date before searching. Snap hands candidates
 * to the event; the query methods later take a pick back, look its index up again and give null,
 * false or nothing added when it does not fit. Centres and polygon frames go to world through the
 * frame the pick carries, if it has one. A separate parallel task gathers the elements under the
 * cursor in one list per worker and joins the lists at the end.
 */
#include "scene/WrapSnapBuff.h"

#include "base/TrEval.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/Surface.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadElem.h"
#include "mesh/polys/WrapPick.h"
#include "scene/SceneOpt.h"
#include "scene/SnapNurbs.h"
#include "scene/Viewport.h"
#include "scene/Wrap.h"
#include "scene/WrapFocusBuff.h"

namespace {

// The polygon of a polygon pick in the snap object; null when the pick is of another kind or
// its index lies outside the polygons.
Pol const* SnapBuffPickPol(WrapObj const* obj, WrapPick const& pick) {
    GeomPick<double> const* g = pick.GPick();
    if (obj == nullptr || g == nullptr || !g->IsPolPick()) return nullptr;
    Polys const* ps = obj->WrapPolysC();
    int const i = g->ItemI();
    if (ps == nullptr || i < 0 || i >= ps->m_pols.Length()) return nullptr;
    return ps->m_pols[i];
}

// k counts the polygon's corners, and m_polPnt turns it into an index of the point store. Nothing
// is checked here, so callers keep k between 0 and the corner count less one.
Vec3<double> SnapBuffPntPos(Pol const& pol, int k) {
    return pol.m_points->m_pnts[pol.m_polPnt[k]].m_pos;
}

// The polygon's outline, its points taken from cs to world: the viewport's polygon where the
// viewport is the scene's, else its edges as lines.
void SnapBuffDrawPol(BaseViewport<double>& vp, Pol const& pol, CSys<double> const& cs, e_Col c) {
    if (auto* scene_vp = dynamic_cast<Viewport*>(&vp))
        scene_vp->DRAW_POLYGON(pol, cs, c);
    else
        DrawPolOutline(vp, pol, cs, c);
}

// The element of a pick in a model; null when there is none.
Element<double> const* SnapBuffPickElem(Nurbs<double> const* model, WrapPick const& pick) {
    // Unlike SnapBuffPickPol, this accepts a pick of whatever kind; only the item index has to fit
    // the model.
    GeomPick<double> const* g = pick.GPick();
    if (model == nullptr || g == nullptr) return nullptr;
    int const i = g->ItemI();
    if (i < 0 || i >= model->m_elems.Length()) return nullptr;
    return model->m_elems[i];
}

} // namespace

// ---- Object nodes ------------------------------------------------------------------------------

GObjSnapBuff::GObjSnapBuff(Wrap& w) : WrapSnapBuff(w) {}

GObjSnapBuff::~GObjSnapBuff() {
    m_ownObj.ResetObj();
    m_ownElem.ResetObj();
}

bool GObjSnapBuff::IsWrapGObj() const {
    if (!m_wrap->IsValid() || !m_wrap->IsObjKind()) return false;
    WrapObj const* obj = m_wrap->WrapGObjC();
    return obj != nullptr && obj->IsBuild() && !obj->IsLastModifierLive();
}

// The choice is made anew at each call, so the same buffer can answer from the node's object now
// and from m_ownObj once a last modifier is live. A pointer obtained earlier may therefore not be
// the one in use later.
WrapObj const* GObjSnapBuff::GObjC() const {
    return IsWrapGObj() ? m_wrap->WrapGObjC() : m_ownObj.m_obj;
}

WrapObj* GObjSnapBuff::GObjDefer() {
    return IsWrapGObj() ? m_wrap->WrapGObjM() : m_ownObj.m_obj;
}

bool GObjSnapBuff::IsSnapGObj() const {
    return IsWrapGObj() || m_ownObj.m_obj != nullptr;
}

BaseSegment<double>* GObjSnapBuff::CalcEdgSeg(WrapPick const& pick) const {
    GeomPick<double> const* g = pick.GPick();
    // The pick must carry a frame here: without one the result is null, whereas CalcCent and
    // CalcPolCSys then leave their result untransformed.
    if (pick.m_cs.m_obj == nullptr || g == nullptr || !g->IsPolEdgI()) return nullptr;
    Pol const* pol = SnapBuffPickPol(GObjC(), pick);
    int const n = pol != nullptr ? pol->m_polPnt.Length() : 0;
    int const e = g->EdgI();
    if (n == 0 || e < 0 || e >= n) return nullptr;
    Vec3<double> a, b;
    pick.m_cs.m_obj->CalcPntCsToWorld(a, SnapBuffPntPos(*pol, e));
    // Edge e runs from corner e to the next, and the remainder closes the outline: edge 3 of a
    // quad joins corners 3 and 0.
    pick.m_cs.m_obj->CalcPntCsToWorld(b, SnapBuffPntPos(*pol, (e + 1) % n));
    return new LineSegment<double>(a, b);
}

bool GObjSnapBuff::CalcCent(Vec3<double>& out, WrapPick const& pick) const {
    Pol const* pol = SnapBuffPickPol(GObjC(), pick);
    if (pol == nullptr || pol->m_polPnt.Length() == 0) return false;
    pol->CalculatePolCenter(out);
    // The source is passed as a temporary copy, so its coordinates stay whole while out is being
    // written.
    if (pick.m_cs.m_obj != nullptr) pick.m_cs.m_obj->CalcPntCsToWorld(out, Vec3<double>(out));
    return true;
}

bool GObjSnapBuff::CalcPolCSys(CSys<double>& out, WrapPick const& pick) const {
    Pol const* pol = SnapBuffPickPol(GObjC(), pick);
    int const n = pol != nullptr ? pol->m_polPnt.Length() : 0;
    if (n < 3) return false;
    // The frame is built from corner 0 and its two neighbours, the next corner and the last one:
    // 0, 1 and 3 for a quad, 0, 1 and 2 for a triangle. Fewer than three corners give no frame.
    out.AllocPol(SnapBuffPntPos(*pol, 0), SnapBuffPntPos(*pol, 1), SnapBuffPntPos(*pol, n - 1));
    if (pick.m_cs.m_obj != nullptr) pick.m_cs.m_obj->CalcCSysCsToWorld(out);
    return true;
}

// Appends to out without clearing it, and gives the points as stored, without the pick's frame.
bool GObjSnapBuff::CalcPolPntPos(VectorArray<Vec3<double>, double>& out,
                                 WrapPick const& pick) const {
    Pol const* pol = SnapBuffPickPol(GObjC(), pick);
    if (pol == nullptr) return false;
    for (int k = 0; k < pol->m_polPnt.Length(); ++k) out.Add(SnapBuffPntPos(*pol, k), 8);
    return true;
}

namespace {

// The object's polygon set with its point-to-polygon incidence built for the store as it is.
Polys* SnapBuffTopoPolys(WrapObj* obj) {
    Polys* ps = obj != nullptr ? obj->WrapPolysM() : nullptr;
    if (ps == nullptr) return nullptr;
    // The incidence table has one entry per point, so a length that differs from the point count
    // means it was never built or belongs to another point set. The old table is dropped before
    // the new one is made.
    if (ps->m_polTopo.m_pntPolI.Length() != ps->m_pnts.Length()) {
        ps->m_polTopo.Reset();
        ps->m_polTopo.AllocPntPolI();
    }
    return ps;
}

} // namespace

void GObjSnapBuff::CalcPntIncidPolys(DynamicArray<int>& out, WrapPick const& pick) {
    GeomPick<double> const* g = pick.GPick();
    if (g == nullptr || !g->IsPolPick() || !g->IsEdgPntI()) return;
    // The writable object is needed because the incidence table may have to be built in it.
    WrapObj* obj = GObjDefer();
    Pol const* pol = SnapBuffPickPol(obj, pick);
    int const n = pol != nullptr ? pol->m_polPnt.Length() : 0;
    if (n == 0) return;
    // The polygon pick keeps its point along the edge in its own field.
    auto const* pp = dynamic_cast<PolPick<double> const*>(g);
    int const along = pp != nullptr ? pp->m_edgPnt : g->EdgPntI();
    // Turns edge and offset into a corner, wrapping both ways. On a quad, edge 3 with offset 1
    // gives corner 0. The second remainder is for negative sums, since % keeps the sign: -1 % 4 is
    // -1, and adding 4 gives corner 3.
    int const k = ((g->EdgI() + along) % n + n) % n;
    Polys* ps = SnapBuffTopoPolys(obj);
    int const p = pol->m_polPnt[k];
    // The point index is held against the store before it is used to look into the incidence
    // table, which has the same length.
    if (ps == nullptr || p < 0 || p >= ps->m_pnts.Length()) return;
    ps->m_polTopo.PntIncidPolys(p, out);
}

void GObjSnapBuff::CalcEdgIncidPolys(DynamicArray<int>& out, WrapPick const& pick) {
    GeomPick<double> const* g = pick.GPick();
    if (g == nullptr || !g->IsPolPick() || !g->IsEdgI()) return;
    WrapObj* obj = GObjDefer();
    Pol const* pol = SnapBuffPickPol(obj, pick);
    if (pol == nullptr || g->EdgI() < 0 || g->EdgI() >= pol->m_polPnt.Length()) return;
    Polys* ps = SnapBuffTopoPolys(obj);
    if (ps == nullptr) return;
    // The lookup fills a list of its own and its finds are then appended, so out keeps what the
    // caller put there first, such as the pick's own polygon in WrapPick::CalcSharedPol.
    DynamicArray<int> found;
    ps->m_polTopo.PolEdgIncidPolys(PE{g->ItemI(), g->EdgI()}, found);
    for (int j = 0; j < found.Length(); ++j) out.Add(found[j], 4);
}

void GObjSnapBuff::Snap(BEvent& event, SSlave<Hnd> const& hnd, f_SnapMask mask) {
    // The pivot is offered first and does not depend on there being an object to snap on.
    m_wrap->CalcPivotSnap(event, hnd, mask);
    if (WrapObj* obj = GObjDefer()) obj->WrapSnap(event, hnd, SSlave<Wrap>(*m_wrap), mask);
}

// Draws only the object held in m_ownObj, never the node's own; with m_ownObj empty nothing is
// drawn.
void GObjSnapBuff::DrawSnapStat(BaseViewport<double>& vp) const {
    WrapObj const* own = m_ownObj.m_obj;
    Polys const* ps = own != nullptr ? own->WrapPolysC() : nullptr;
    if (ps == nullptr) return;
    CSys<double> const& cs = Wrap::AxisSwapCSys();
    for (int j = 0; j < ps->m_pols.Length(); ++j)
        if (Pol const* pol = ps->m_pols[j]) SnapBuffDrawPol(vp, *pol, cs, e_ColLabel);
    auto* scene_vp = dynamic_cast<Viewport*>(&vp);
    BBox<double> box;
    Elements const* el = ps->m_elems;
    // The material names need pixel positions, so they are left out in a viewport that is not the
    // scene's, as well as for a set without elements or a node without a box.
    if (scene_vp == nullptr || el == nullptr || !m_wrap->CalcBoxWorld(box)) return;
    BBox2D<double> pix;
    scene_vp->CalcBoxPix(pix, box);
    if (!pix.valid) return;
    Vec2<double> at((pix.min.x + pix.max.x) * 0.5, pix.min.y);
    for (int j = 0; j < el->m_materials.Length(); ++j) {
        if (CMaterial const* m = el->m_materials[j])
            scene_vp->DRAW_TEXT_PIX(at, m->Name().Str(), e_ColLabel, 3);
        // The line advances for a null material too, which leaves a gap: of three materials with
        // the second null, the names stand at y and y + 20.
        at.y += 10.0;
    }
}

void GObjSnapBuff::DrawPick(BaseViewport<double>& vp, GeomPick<double> const& pick) const {
    WrapObj const* own = m_ownObj.m_obj;
    Polys const* ps = own != nullptr ? own->WrapPolysC() : nullptr;
    if (ps == nullptr || !pick.IsPolPick()) return;
    int const i = pick.ItemI();
    if (i < 0 || i >= ps->m_pols.Length() || ps->m_pols[i] == nullptr) return;
    SnapBuffDrawPol(vp, *ps->m_pols[i], Wrap::AxisSwapCSys(), e_ColLabel);
}

// ---- NURBS nodes -------------------------------------------------------------------------------

NurbsSnapBuff::NurbsSnapBuff(Wrap& w) : WrapSnapBuff(w) {}

// Defined here, where Nurbs is a complete type; the header only declares it.
NurbsSnapBuff::~NurbsSnapBuff() = default;

void NurbsSnapBuff::ReplaceCopy(Nurbs<double> const* model, int stamp) {
    m_snapCopy.ResetObj();
    // The stamp is stored even when there is no model. That does not block a later attempt,
    // because RefreshSnapNurbs skips its work only when a copy is present as well.
    m_stamp = stamp;
    if (model == nullptr) return;
    m_snapCopy.m_obj =
        new Nurbs<double>(*model, m_wrap->GetPlatfObjCSys(), e_ClonePFree, e_ClonePntFree);
    ++m_copies;
    Container<Element<double>>& elems = m_snapCopy.m_obj->m_elems;
    for (int j = 0; j < elems.Length(); ++j)
        if (Element<double>* e = elems[j]) {
            // Box and bubble are computed on the placed copy, since a box aligned to the axes of
            // one frame does not carry over to another. The hit tests in BBSnapNurbs read both.
            e->RefreshBox();
            e->RefreshBubble(static_cast<e_PAxis>(6));
        }
}

// Tries the sources in order: the model being edited in a NURBS focus buffer, then the node's own
// NURBS cache, then a conversion of the platform object for kinds 1 to 4. The copy is remade only
// if it is missing or the source's counter has moved; for other kinds it stays as it is.
void NurbsSnapBuff::RefreshSnapNurbs() {
    WrapFocusBuff const* fb = m_wrap->FocusBuffM();
    // The key comparison is what makes the static_cast below valid. A focus buffer without a model
    // falls through to the node's own data.
    if (fb != nullptr && fb->CellSKey() == WrapNurbsBuff::c_skey) {
        NurbsCache<double> const* c = static_cast<WrapNurbsBuff const*>(fb)->DownCacheC();
        if (c != nullptr && c->ModelC() != nullptr) {
            if (m_snapCopy.m_obj != nullptr && c->m_stamp == m_stamp) return;
            ReplaceCopy(c->ModelC(), c->m_stamp);
            return;
        }
    }
    int const kind = m_wrap->Kind();
    if (kind == e_WrapNObj && m_wrap->IsValid()) {
        int const cnt = m_wrap->DirtyDataCnt();
        if (m_snapCopy.m_obj != nullptr && cnt == m_stamp) return;
        // If the cache yields no model, an existing copy is kept and only the stamp moves on, so
        // the read is not repeated until the counter changes again. With no copy at all, it is
        // tried at each call.
        NurbsCache<double> const* c = m_wrap->ReadNurbsCacheDefer();
        if (c != nullptr && c->ModelC() != nullptr)
            ReplaceCopy(c->ModelC(), cnt);
        else
            m_stamp = cnt;
        return;
    }
    if (kind >= 1 && kind <= 4) {
        // While a focus buffer exists, a copy already made is kept whatever the counter says.
        if (m_snapCopy.m_obj != nullptr && fb != nullptr) return;
        int const cnt = m_wrap->DirtyDataCnt();
        if (m_snapCopy.m_obj != nullptr && cnt == m_stamp) return;
        CSys<double> const cs = m_wrap->GetPlatfObjCSys();
        // ReplaceCopy makes its own copy, so the converted model is needed only until the end of
        // this block.
        SObject<Nurbs<double>> model;
        model.m_obj = m_wrap->CalcNurbsFromPlatfObj(&cs);
        ReplaceCopy(model.m_obj, cnt);
    }
}

BaseSegment<double>* NurbsSnapBuff::CalcEdgSeg(WrapPick const& pick) const {
    Element<double> const* e = SnapBuffPickElem(m_snapCopy.m_obj, pick);
    return e != nullptr ? e->CalcEtpSeg(*pick.GPick()) : nullptr;
}

bool NurbsSnapBuff::CalcCent(Vec3<double>& out, WrapPick const& pick) const {
    Element<double> const* e = SnapBuffPickElem(m_snapCopy.m_obj, pick);
    if (e == nullptr) return false;
    e->CalcMid(out);
    if (pick.m_cs.m_obj != nullptr) pick.m_cs.m_obj->CalcPntCsToWorld(out, Vec3<double>(out));
    return true;
}

bool NurbsSnapBuff::CalcPolCSys(CSys<double>& out, WrapPick const& pick) const {
    Element<double> const* e = SnapBuffPickElem(m_snapCopy.m_obj, pick);
    if (e == nullptr) return false;
    int const type = e->Type();
    // Only types 2 to 7 are treated as surfaces; the cast below relies on this test.
    if (type < 2 || type > 7) return false;
    if (!static_cast<Surface<double> const*>(e)->CalcSurfRCSys(out)) return false;
    if (pick.m_cs.m_obj != nullptr) pick.m_cs.m_obj->CalcCSysCsToWorld(out);
    return true;
}

bool NurbsSnapBuff::CalcPolPntPos(VectorArray<Vec3<double>, double>& out,
                                  WrapPick const& pick) const {
    Element<double> const* e = SnapBuffPickElem(m_snapCopy.m_obj, pick);
    if (e == nullptr) return false;
    PntTopo t;
    t.m_elem = pick.GPick()->ItemI();
    // The first point is read before the iterator steps, so an element gives at least one point.
    // Like the object buffer's version, this appends to out and applies no frame.
    do {
        Vec3<double> p;
        e->PC(t).CalcCp(p);
        out.Add(p, 8);
    } while (e->IterElemShaP(t));
    return true;
}

void DrawNurbsEdgDots(BaseViewport<double>& vp, Nurbs<double> const* model, int spacing, e_Col col,
                      CSys<double> const* cs) {
    if (model == nullptr) return;
    for (int j = 0; j < model->m_elems.Length(); ++j) {
        Element<double> const* e = model->m_elems[j];
        if (e == nullptr) continue;
        EdgTopo t;
        t.m_elem = j;
        // The walk goes element by element, so an edge where two elements meet is drawn once for
        // each of them.
        do {
            e->DrawEdgDots(vp, t, spacing, static_cast<e_DashDot>(1), col, cs);
        } while (e->IterElemEdgFwd(t));
    }
}

void NurbsSnapBuff::DrawSnapStat(BaseViewport<double>& vp) const {
    DrawNurbsEdgDots(vp, m_snapCopy.m_obj, 10, e_ColLabel, nullptr);
}

void NurbsSnapBuff::Snap(BEvent& event, SSlave<Hnd> const& hnd, f_SnapMask mask) {
    // Must come first, since it can replace or create the copy read below. Without a copy nothing
    // is offered, not even the pivot, unlike in the object buffer.
    RefreshSnapNurbs();
    Nurbs<double>* copy = m_snapCopy.m_obj;
    if (copy == nullptr) return;
    int const axis = event.PAxis();
    // In these two views the pre-test reads the bubbles, so they are refreshed for the current
    // event before the search; both views pass 6.
    if (axis == 6 || axis == 7)
        for (int j = 0; j < copy->m_elems.Length(); ++j)
            if (Element<double>* e = copy->m_elems[j]) e->RefreshBubble(static_cast<e_PAxis>(6));
    m_wrap->CalcPivotSnap(event, hnd, mask);
    SnapNurbs<double> const found(*copy, event, mask, true, SceneOpt::Cur().SnapPix());
    Container<EventPick<double>> const& cands = found.m_cands;
    SSlave<Wrap> const node(*m_wrap);
    for (int j = 0; j < cands.Length(); ++j) {
        EventPick<double> const* c = cands[j];
        if (c == nullptr || c->GPick() == nullptr) continue;
        // Each candidate is offered as a new WrapPick that ties the geometric pick to this node,
        // so the event can later ask the node about it.
        event.AddSnapPnt(hnd, c->m_kind, new WrapPick(*c->GPick(), node), c->m_pnt, c->m_norm);
    }
}

// ---- Pre-test ----------------------------------------------------------------------------------

template <class T>
int BBSnapNurbs<T>::TrItemCnt() const {
    return m_elems->Length();
}

template <class T>
void BBSnapNurbs<T>::TrPrepare(int workers) {
    m_workers = workers;
    // Clearing before resizing gives each worker an empty list; resizing alone would keep hits
    // from an earlier run. With separate lists, workers can append without a lock.
    m_workerHits.clear();
    m_workerHits.resize(static_cast<size_t>(workers > 0 ? workers : 0));
}

template <class T>
void BBSnapNurbs<T>::EvalTR(Interval iv) {
    int const w = g_trI;
    // A thread whose index has no list writes straight to m_result. That list has no lock, so only
    // one thread at a time may take this path.
    DynamicArray<int>& hits =
        w >= 0 && w < static_cast<int>(m_workerHits.size()) ? m_workerHits[w] : m_result;
    bool const persp = m_event->PAxis() > 5;
    // The end is exclusive: start 100 with count 50 tests elements 100 to 149.
    int const end = iv.start + iv.count;
    for (int j = iv.start; j < end; ++j) {
        Element<T> const* e = (*m_elems)[j];
        if (e == nullptr) continue;
        bool const hit = persp ? m_event->IsIntersectInPersp(e->m_bubble, &e->m_box, m_tol)
                               : m_event->IsIntersectInOrtho(e->m_box, m_tol);
        if (hit) hits.Add(j, 64);
    }
}

// Every worker's hits are appended, worker after worker, whatever the number of workers that
// ran: a single worker's hits (one hardware thread) are as much a part of the result as those
// of many.
template <class T>
void BBSnapNurbs<T>::EndTR() {
    for (DynamicArray<int> const& hits : m_workerHits)
        for (int j = 0; j < hits.Length(); ++j) m_result.Add(hits[j], 64);
    m_workerHits.clear();
}

template <class T>
void BBSnapNurbs<T>::Run(int workers) {
    // EndTR and the fallback in EvalTR only append, so without this reset a second run would add
    // to the first run's hits.
    m_result.Reset();
    TrEvalClass(*this, workers);
}

// The member bodies are in this file and the header declares this instantiation extern, so use
// with another T needs its own line here.
template class BBSnapNurbs<double>;
