// Direct questions of the tools: which curve, surface, polygon or closed object lies under the
// cursor, which geometry a selection mask asks for, the best snap as an event pick, the
// direction of the snapped curve or edge and a length rounded to the grid.

#include "snap/CSnap.h"

#include "geom/elem/BaseViewport.h"
#include "geom/elem/Points.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/WrapPick.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "options/SnapOptions.h"
#include "scene/Scene.h"
#include "scene/Ucs.h"
#include "snap/PolObjPick.h"

#include <climits>
#include <cmath>

namespace {

// A mask bit left unset turns its near test off entirely, so features the caller did not ask for
// cannot become candidates.
e_SnapStore PickStore(bool on) {
    return on ? e_SnapStoreIt : e_SnapSkip;
}

// Counterpart of PickStore for the second pass of PickGeom, which works on candidates the first
// pass has already stored.
e_SnapStore PickMark(bool on) {
    return on ? e_SnapMark : e_SnapSkip;
}

// The view of PickGeom counts as perspective by the viewport's axis (the event's without one).
bool PickIsPersp(BEvent const& event) {
    BaseViewport<double> const* vp = event.VptC();
    int const a = vp != nullptr ? int(vp->PAxis()) : int(event.PAxis());
    return a == 6 || a == 7;
}

// The corner of the automatic work plane: the "Corner" of the snap option set in the options
// tree; left down without a tree or with a value that names no corner.
int PickUcsCorner() {
    if (g_opt.m_obj == nullptr) return 0;
    SnapOpt const* so = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
    if (so == nullptr) return 0;
    int const c = so->IntAt(SnapOpt::e_Corner);
    return c >= 0 && c <= 3 ? c : 0;
}

} // namespace

// Only curve points are stored; control points are skipped. The results of the single near tests
// are ignored because the answer comes from the snap result after every near curve has been tried.
bool CSnap::PickCurve(BEvent const& event) {
    m_res.Reset();
    AllocBH(event, true, false, false);
    for (int i = 0; i < m_nearCurs.Length(); ++i) IsCurveNear(event, i, e_SnapSkip, e_SnapStoreIt);
    m_res.SetSnapComment("");
    return m_res.IsCurSnap();
}

// Control points, edges and iso-curves are skipped, so only a hit on a surface interior can answer
// the question.
bool CSnap::PickSurf(BEvent const& event) {
    m_res.Reset();
    AllocBH(event, false, false, true);
    for (int i = 0; i < m_nearSurfs.Length(); ++i)
        IsSurfNear(event, i, e_SnapSkip, e_SnapSkip, e_SnapSkip, e_SnapStoreIt);
    m_res.SetSnapComment("");
    return m_res.IsSurfSnap();
}

bool CSnap::PickPolygon(BEvent const& event) {
    m_res.Reset();
    AllocBH(event, false, true, false);
    for (int i = 0; i < m_nearPols.Length(); ++i)
        IsPolNear(event, i, e_SnapSkip, e_SnapSkip, e_SnapStoreIt);
    m_res.SetSnapComment("");
    return m_res.IsPolSnap();
}

// The old pick is dropped and the axis recorded before anything is tested, so both change even
// when the answer is false. The frame and the new pick are written only after a normal has been
// found, which keeps the frame intact on each early return.
bool CSnap::PickUcs(Ucs& ucs, BEvent const& event) {
    ucs.m_pick.ResetObj();
    ucs.m_pAxis = int(event.PAxis());
    Container<GeomPick<double>> picks;
    // The picks container only satisfies the signature; the position and pick used below come from
    // the best candidate that this call leaves in m_res.
    if (!PickGeom(picks, f_SnapMask(f_SnapPickPolFace | f_SnapPickSurf), event)) return false;
    SnapPnt const* b = m_res.Best();
    if (b == nullptr || !b->pick) return false;
    GeomPick<double> const& pk = *b->pick;
    BaseViewport<double> const* vp = event.VptC();
    // Without a viewport the world axes stand in for the view, so the up direction used below is
    // (0, 1, 0).
    CSys<double> const view = vp != nullptr
                                  ? vp->RCSysC()
                                  : CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                                 Vec3<double>(0, 0, 1), Vec3<double>(0, 0, 0));
    Vec3<double> n(0.0, 0.0, 0.0);
    Vec3<double> o = b->pos;
    // A pick on a closed volume is turned away here because its item index counts polygons of that
    // volume; used on m_polys it would address an unrelated polygon.
    if (pk.IsPolPick() && !pk.IsPolObjPick()) {
        int const p = pk.ItemI();
        if (p < 0 || p >= m_polys.m_pols.Length() || m_polys.m_pols[p] == nullptr) return false;
        Pol const& pol = *m_polys.m_pols[p];
        if (pol.m_points == nullptr || !CalcSurfNormFnc(*pol.m_points, pol.m_polPnt, n, 0.001))
            return false;
        ucs.m_pick.m_obj = new WrapPick(pk, WrapSL());
        // Without a valid pick on the engine's node the candidate itself is the origin.
        if (!ucs.CalcPolPickCorner(o, PickUcsCorner(), view)) o = b->pos;
    } else if (pk.IsESurfPick()) {
        int const s = pk.ItemI();
        if (s < 0 || s >= m_polys.m_surfs.Length() || m_polys.m_surfs[s] == nullptr) return false;
        Surf const& surf = *m_polys.m_surfs[s];
        if (!surf.CalcNorm(n)) return false;
        ucs.m_pick.m_obj = new WrapPick(pk, WrapSL());
        // The origin moves to the first control point of the first edge of the first loop, so it
        // doesn't depend on where the cursor hit the surface. A surface without such an edge keeps
        // the candidate position.
        if (surf.IhCount() > 0 && surf.EdgCount(0) > 0 && surf[0][0] != nullptr &&
            surf[0][0]->Count() > 0)
            o = surf[0][0]->PC(0).CalcCp();
    } else {
        return false;
    }
    // The coordinate axis nearest the view's up direction, with its sign.
    Vec3<double> const& up = view.j;
    // The comparison is strict, so equal components favour the lower index. An up direction of
    // (0.1, -0.9, 0.4) selects index 1 and gives r = (0, -1, 0).
    int a = 0;
    for (int c = 1; c < 3; ++c)
        if (std::fabs(up[c]) > std::fabs(up[a])) a = c;
    Vec3<double> r(0.0, 0.0, 0.0);
    r[a] = up[a] > 0.0 ? 1.0 : -1.0;
    double const ang = n.Angle(r);
    // A reference parallel or opposite to the normal fixes no direction within the plane. Within
    // 0.001 radians of either case the components are rotated to another axis: with n and r both
    // (0, 0, 1), r becomes (1, 0, 0).
    if (ang < 0.001 || ang > 3.1405926535897932) r = Vec3<double>(r.z, r.x, r.y);
    ucs.m_cs.AllocK(o, n, r);
    ucs.Dirty();
    return true;
}

// No pre-selection is needed, since the volume test goes through every closed volume and not
// through a near list.
bool CSnap::PickObject(BEvent const& event) {
    m_res.Reset();
    return IsVolObjNear(event);
}

// Picks are appended to out, which is not emptied first.
bool CSnap::PickGeom(Container<GeomPick<double>>& out, f_SnapMask mask, BEvent const& event) {
    m_res.Reset();
    // All three lists are filled whatever the mask says, because in perspective views surfaces and
    // polygons can hide candidates of another kind, such as a curve behind a face.
    AllocBH(event, true, true, true);
    bool const persp = PickIsPersp(event);
    auto has = [mask](unsigned bits) { return (unsigned(mask) & bits) != 0; };

    if (has(f_SnapPickCurCp | f_SnapPickCurSeg | f_SnapPickCur)) {
        e_SnapStore const ctrl = PickStore(has(f_SnapPickCurCp));
        e_SnapStore const curve = PickStore(has(f_SnapPickCurSeg | f_SnapPickCur));
        for (int i = 0; i < m_nearCurs.Length(); ++i) IsCurveNear(event, i, ctrl, curve);
    }
    if (has(f_SnapPickSurfCp | f_SnapPickSurfEdg | f_SnapPickSurfIso | f_SnapPickSurf)) {
        e_SnapStore const ctrl = PickStore(has(f_SnapPickSurfCp));
        // Asking for surfaces in an orthographic view stores their edges as well as their
        // interiors: a mask of f_SnapPickSurf alone sets both edge and inner there, but only inner
        // in perspective. Polygon faces follow the same rule below.
        e_SnapStore const edge =
            PickStore(has(f_SnapPickSurfEdg) || (has(f_SnapPickSurf) && !persp));
        e_SnapStore const iso = PickStore(has(f_SnapPickSurfIso));
        e_SnapStore const inner = PickStore(has(f_SnapPickSurf));
        for (int i = 0; i < m_nearSurfs.Length(); ++i) IsSurfNear(event, i, ctrl, edge, iso, inner);
    }
    if (has(f_SnapPickPolVert | f_SnapPickPolEdg | f_SnapPickPolFace)) {
        e_SnapStore const vert = PickStore(has(f_SnapPickPolVert));
        e_SnapStore const edge =
            PickStore(has(f_SnapPickPolEdg) || (has(f_SnapPickPolFace) && !persp));
        e_SnapStore const face = PickStore(has(f_SnapPickPolFace));
        for (int i = 0; i < m_nearPols.Length(); ++i) IsPolNear(event, i, vert, edge, face);
    }
    // This pass has to follow all the storing loops, as it can only hide candidates that already
    // exist. It ignores the mask for interiors and faces, so they hide even when they were not
    // asked for.
    if (persp) {
        // Whatever lies behind a nearer surface or face is hidden.
        for (int i = 0; i < m_nearSurfs.Length(); ++i)
            IsSurfNear(event, i, e_SnapSkip, PickMark(has(f_SnapPickSurfEdg)), e_SnapSkip,
                       e_SnapMark);
        for (int i = 0; i < m_nearPols.Length(); ++i)
            IsPolNear(event, i, e_SnapSkip, PickMark(has(f_SnapPickPolEdg)), e_SnapMark);
    }
    for (auto const& c : m_res.cands) {
        if ((c->flags & f_SnapPntHidden) != 0 || !c->pick) continue;
        // The caller receives clones, because the candidates themselves are lost at the next
        // reset.
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, c->pick->Clone(), 8);
    }
    m_res.SetSnapComment("");
    // True says that candidates were stored, not that out received one: hidden candidates and
    // those without a pick count here too.
    return !m_res.cands.empty();
}

bool CSnap::SnapLength(double& out, double length) {
    // Set first so that each false return below hands back the length unchanged.
    out = length;
    SNAP_OPTIONS const& o = m_res.snapOpts;
    if (!m_res.onWorkplane || o.snap_grid_mode != 2) return false;
    double const g = o.snap_grid_value;
    // A stored grid step may be anything: without a positive finite step there is no grid.
    if (!(g > 0.0) || !std::isfinite(g) || !std::isfinite(length)) return false;
    double const h = g / 2.0;
    // Rounds to the nearest multiple, with halves going away from zero. For g = 0.5, a length of
    // 1.3 gives floor(3.1) = 3 and so 1.5; -1.3 gives ceil(-3.1) = -3 and so -1.5.
    double const q = length > 0.0 ? std::floor((length + h) / g) : std::ceil((length - h) / g);
    // The multiple is a 32-bit count; a length beyond it is left as it is.
    if (!(q >= double(INT_MIN) && q <= double(INT_MAX))) return false;
    int const k = int(q);
    double const d = double(k) * g;
    // Floating-point division can land one multiple off; a remainder beyond half a step moves the
    // result by one step.
    if (length - d > h)
        out = d + g;
    else if (length - d < -h)
        out = d - g;
    else
        out = d;
    return true;
}

WrapEventPick* CSnap::CloneBestEPick() const {
    SnapPnt const* b = m_res.Best();
    if (b == nullptr || !b->pick) return nullptr;
    GeomPick<double> const& pk = *b->pick;
    Vec3<double> norm(0.0, 0.0, 0.0);
    f_SnapMask kind = f_SnapNone;
    // Tested before the plain polygon case so that the normal is asked of the picked volume and
    // not of m_polys. The normal stays zero when the volume index is out of range or no normal can
    // be calculated.
    if (pk.IsPolObjPick()) {
        kind = f_SnapPolygon;
        int const o = static_cast<PolObjPick<double> const&>(pk).m_obj;
        if (o >= 0 && o < m_volumes.objects.Length() && m_volumes.objects[o] != nullptr &&
            !m_volumes.objects[o]->objectNormal(norm, pk))
            norm = Vec3<double>(0.0, 0.0, 0.0);
    } else if (pk.IsPolPick()) {
        kind = f_SnapPolygon;
        if (!m_polys.objectNormal(norm, pk)) norm = Vec3<double>(0.0, 0.0, 0.0);
    } else if (pk.IsCurPick()) {
        // Curve and surface picks carry a zero normal.
        kind = f_SnapCurve;
    } else if (pk.IsESurfPick()) {
        kind = f_SnapSurface;
    }
    return new WrapEventPick(kind, b->pos, norm, 0.0, 0.0, 0.0, new WrapPick(pk, WrapSL()));
}

bool CSnap::GetGeomSnapNorm(Vec3<double>& out) const {
    SnapPnt const* b = m_res.Best();
    if (b == nullptr || !b->pick) return false;
    GeomPick<double> const& pk = *b->pick;
    if (m_res.IsCurSegSnap()) {
        int const c = pk.ItemI();
        int const s = pk.EdgI();
        if (c < 0 || c >= m_curs.m_curs.Length() || m_curs.m_curs[c] == nullptr) return false;
        Container<BaseSegment<double>> const& ss = m_curs.m_curs[c]->Seg();
        if (s < 0 || s >= ss.Length() || ss[s] == nullptr) return false;
        ss[s]->CalcTan(out, pk.EdgT());
        return true;
    }
    if (m_res.IsPolEdgSnap()) {
        // Item and edge indexes refer to the engine's own polygons unless the pick names a closed
        // volume, whose polygons then replace them.
        Polys const* ps = &m_polys;
        if (pk.IsPolObjPick()) {
            int const o = static_cast<PolObjPick<double> const&>(pk).m_obj;
            if (o < 0 || o >= m_volumes.objects.Length() || m_volumes.objects[o] == nullptr)
                return false;
            ps = m_volumes.objects[o];
        }
        int const p = pk.ItemI();
        if (p < 0 || p >= ps->m_pols.Length() || ps->m_pols[p] == nullptr) return false;
        Pol const& pol = *ps->m_pols[p];
        int const n = pol.m_polPnt.Length();
        int const e = pk.EdgI();
        if (n < 2 || e < 0 || e >= n || pol.m_points == nullptr) return false;
        auto const& pts = pol.m_points->m_pnts;
        // Edge e joins vertices e and e + 1, wrapping at the end: edge 3 of a quad ends at vertex
        // 0. The direction runs from the end vertex back to the start, so an edge from (0, 0, 0)
        // to (2, 0, 0) yields (-1, 0, 0).
        Vec3<double> const d = pts[pol.m_polPnt[e]].m_pos - pts[pol.m_polPnt[(e + 1) % n]].m_pos;
        out = d.Unit();
        return true;
    }
    return false;
}

// The engine keeps no event of its own; it is looked up through the wrap's scene on each call.
BEvent const* CSnap::EventC() const {
    if (m_wrap.m_obj == nullptr || m_wrap.m_obj->m_scene == nullptr) return nullptr;
    return m_wrap.m_obj->m_scene->FocusC().EventC();
}

BEvent* CSnap::EventM() {
    if (m_wrap.m_obj == nullptr || m_wrap.m_obj->m_scene == nullptr) return nullptr;
    return m_wrap.m_obj->m_scene->FocusM().EventM();
}
