#include "mesh/polys/BEvent.h"

#include <cmath>

namespace {

// The world frame: the frame of a view along -Z, used when the event has no viewport.
CSys<double> const& BEventWorldFrame() {
    static CSys<double> const cs(Vec3<double>(1.0, 0.0, 0.0), Vec3<double>(0.0, 1.0, 0.0),
                                 Vec3<double>(0.0, 0.0, 1.0), Vec3<double>(0.0, 0.0, 0.0));
    return cs;
}

// The label of a candidate by the first kind bit that matches; null for none.
char const* BEventPickLabel(unsigned kind) {
    // The first match wins, so the order of the rows is the priority, and it does not follow bit
    // value: kind 0x300000 holds both the perp and tan bits and is labelled "perp", though the tan
    // bit is higher.
    struct Label {
        unsigned mask;
        char const* text;
    };
    static constexpr Label c_labels[] = {
        {0x400000u, "int"}, {0x100000u, "perp"}, {0x200000u, "tan"},
        {0x80000u, "rul"},  {0x20000u, "pivot"}, {0x40000u, "cent"},
        {0x18880u, "pnt"},  {0x2440u, "edg"},    {0x100u, "pol"},
    };
    for (Label const& l : c_labels)
        if ((kind & l.mask) != 0) return l.text;
    return nullptr;
}

// Whether the two in-view coordinates (by the axis tables) of p lie in the rectangle widened by r.
bool BEventInViewBox(Vec3<double> const& p, int axis, Vec2<double> const& lo,
                     Vec2<double> const& hi, double r) {
    // These are raw world coordinates, without the axis signs or the frame origin that
    // CalcOrthoPntVpt applies, so lo and hi must be raw too. Both borders count as inside.
    double const x = p[s_xpaxis[axis]];
    double const y = p[s_ypaxis[axis]];
    return lo.x - r <= x && x <= hi.x + r && lo.y - r <= y && y <= hi.y + r;
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------

BEvent::BEvent() = default;

// The copy names itself as master instead of taking over src's. The candidates are held by
// unique_ptr and are not carried over, so snapping has to be done afresh on the copy.
BEvent::BEvent(BEvent const& src)
    : Event<double>(src), m_phase(src.m_phase), m_flags(src.m_flags), m_eventRay(src.m_eventRay),
      m_eventVpt(src.m_eventVpt), m_downVpt(src.m_downVpt), m_master(this), m_vpt(src.m_vpt),
      m_vptBase(src.m_vptBase) {}

BEvent::~BEvent() {
    // Candidates first: nothing may still name the chosen one.
    m_chosen = nullptr;
    m_cands.clear();
}

// ---- View queries ----------------------------------------------------------------------------

BaseViewport<double> const* BEvent::VptC() const {
    // The raw base pointer is given out only while m_vpt still names an object; otherwise callers
    // get null and use their own fallback.
    return m_vpt.GetObj() != nullptr ? m_vptBase : nullptr;
}

Vec3<double> BEvent::CamPnt() const {
    if (BaseViewport<double> const* vp = VptC()) return vp->CamRay().origin;
    // No viewport, no camera: stand far back along the cursor's ray, so that distances from
    // the camera still order points by depth and a depth ratio stays near 1.
    Vec3<double> d = EventRay().direction;
    // A ray without direction cannot be followed back, so its origin stands in for the camera.
    if (!d.Normalize()) return EventRay().origin;
    return EventRay().origin - d * c_no_vpt_cam_dist;
}

e_PAxis BEvent::PAxis() const {
    if (BaseViewport<double> const* vp = VptC()) return vp->PAxis();
    return static_cast<e_PAxis>(c_axis_persp);
}

double BEvent::PixSize() const {
    if (BaseViewport<double> const* vp = VptC()) return vp->PixSize();
    return c_no_vpt_pix_size;
}

double BEvent::ViewThresh() const {
    if (BaseViewport<double> const* vp = VptC()) return vp->Thresh();
    return c_no_vpt_thresh;
}

CSys<double> const& BEvent::VptFrame() const {
    if (BaseViewport<double> const* vp = VptC()) return vp->RCSysC();
    return BEventWorldFrame();
}

// ---- Projections -----------------------------------------------------------------------------

void BEvent::CalcPntVpt(Vec2<double>& out, Vec3<double> const& p) const {
    BaseViewport<double> const* vp = VptC();
    int const axis = vp != nullptr ? int(vp->PAxis()) : c_axis_persp;
    if (axis == c_axis_persp)
        CalcPerspPntVpt(out, p);
    else if (axis == c_axis_iso)
        CalcIsoPntVpt(out, p);
    else
        CalcOrthoPntVpt(out, p, PAxis());
}

void BEvent::CalcPerspPntVpt(Vec2<double>& out, Vec3<double> const& p) const {
    // Follows the ray from the camera through p to the plane through the frame origin across k.
    // With the camera 10 above that plane and p 5 above it, den is -5 and the numerator -10, so t
    // = 2 and cam + d * 2 lies on the plane.
    CSys<double> const& f = VptFrame();
    Vec3<double> const cam = CamPnt();
    Vec3<double> const d = p - cam;
    double const den = d.Dot(f.k);
    double const t = den != 0.0 ? (f.origin - cam).Dot(f.k) / den : 0.0;
    // A tiny den can overflow the quotient even when it is not zero, hence the finite test as
    // well.
    if (den == 0.0 || !std::isfinite(t)) {
        // The ray toward p runs along the view plane: no crossing to express.
        CalcIsoPntVpt(out, p);
        return;
    }
    f.CalcPntWorldToCs(out, cam + d * t);
}

void BEvent::CalcIsoPntVpt(Vec2<double>& out, Vec3<double> const& p) const {
    VptFrame().CalcPntWorldToCs(out, p);
}

void BEvent::CalcOrthoPntVpt(Vec2<double>& out, Vec3<double> const& p, e_PAxis axis) const {
    int const a = int(axis);
    if (!IsOrthoPAxis(a)) {
        CalcIsoPntVpt(out, p);
        return;
    }
    // Only the frame's origin is used here; the axes come from the tables. With sign -1, a
    // coordinate of 7 and an origin of 2, the result is -5.
    Vec3<double> const& o = VptFrame().origin;
    out.x = double(s_xpsign[a]) * (p[s_xpaxis[a]] - o[s_xpaxis[a]]);
    out.y = double(s_ypsign[a]) * (p[s_ypaxis[a]] - o[s_ypaxis[a]]);
}

// ---- Hit tests ---------------------------------------------------------------------------------

bool BEvent::IsIntersectInOrtho(BBox<double> const& box, double r) const {
    if (!box.valid) return false;
    int const axis = int(PAxis());
    // r widens the box for a click only; the region selections below pass 0. A lasso is tested by
    // its bounding box, not by its outline.
    if (!IsOrthoPAxis(axis)) {
        // No axis tables for this view: the viewport rectangle of the box's corners.
        BBox2D<double> vb;
        // The three bits of c choose min or max per axis, so c = 5 is max x, min y, max z, and the
        // eight values visit each corner once.
        for (int c = 0; c < 8; ++c) {
            Vec3<double> const p((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                                 (c & 4) ? box.max.z : box.min.z);
            Vec2<double> v;
            CalcPntVpt(v, p);
            vb.AddPnt(v);
        }
        if (MouseSelectMode() != e_SelectClick)
            return EventBoxVpt().valid && EventBoxVpt().IsBoxOverlap(vb, 0.0);
        Vec2<double> const& e = EventVpt();
        return vb.min.x - r <= e.x && e.x <= vb.max.x + r && vb.min.y - r <= e.y &&
               e.y <= vb.max.y + r;
    }
    int const xa = s_xpaxis[axis];
    int const ya = s_ypaxis[axis];
    // In an axis view the depth of the ray origin does not matter: its two in-view coordinates are
    // the cursor position.
    if (MouseSelectMode() == e_SelectClick)
        return BEventInViewBox(EventRay().origin, axis, Vec2<double>(box.min[xa], box.min[ya]),
                               Vec2<double>(box.max[xa], box.max[ya]), r);
    if (MouseSelectMode() == e_SelectRect || MouseSelectMode() == e_SelectLasso)
        return m_eventBox.valid && m_eventBox.IsBoxOverlap(box, xa, ya, 0.0);
    return false;
}

bool BEvent::IsIntersectBox2D(BBox2D<double> const& box, double r) const {
    // What box must hold depends on the view: viewport coordinates in perspective and iso views,
    // raw world coordinates of the two in-view axes in an orthographic one.
    int const axis = int(PAxis());
    if (!IsOrthoPAxis(axis)) {
        Vec2<double> const& e = EventVpt();
        return box.min.x - r <= e.x && e.x <= box.max.x + r && box.min.y - r <= e.y &&
               e.y <= box.max.y + r;
    }
    return BEventInViewBox(EventRay().origin, axis, box.min, box.max, r);
}

bool BEvent::IsIntersectInPersp(BBubble<double> const& bubble, BBox<double> const* box,
                                double r) const {
    // Region selection uses only the box and ignores the bubble, so a null or invalid box is a
    // miss; a click uses only the bubble.
    if (MouseSelectMode() != e_SelectClick) {
        if (!m_eventBox.valid || box == nullptr || !box->valid || !EventBoxVpt().valid)
            return false;
        BBox2D<double> vb;
        if (BaseViewport<double> const* vp = VptC()) {
            vb = vp->CalcBoxVpt(*box);
        } else {
            for (int c = 0; c < 8; ++c) {
                Vec3<double> const p((c & 1) ? box->max.x : box->min.x,
                                     (c & 2) ? box->max.y : box->min.y,
                                     (c & 4) ? box->max.z : box->min.z);
                Vec2<double> v;
                CalcPntVpt(v, p);
                vb.AddPnt(v);
            }
            vb.valid = true;
        }
        return vb.valid && vb.IsBoxOverlap(EventBoxVpt(), r);
    }
    Vec3<double> foot;
    // foot is the point of the ray nearest to the centre, so comparing squared lengths settles a
    // direct hit without a square root.
    EventRay().ProjPntToRayNorm(foot, bubble.centre);
    Vec3<double> const off = foot - bubble.centre;
    double const dsq = off.LengthSq();
    if (dsq <= bubble.radiusSq) return true;
    // Past this point the ray misses the bubble, and only the slack r can still make it a hit.
    if (!(r > 0.0) || !(bubble.radius > 0.0)) return false;
    double const d = std::sqrt(dsq);
    // Scales the offset to the radius, giving the surface point that faces the ray: with radius 2
    // and d = 5 the factor is 0.4.
    Vec3<double> const near = bubble.centre + off * (bubble.radius / d);
    int const axis = int(PAxis());
    Vec2<double> v;
    if (axis == c_axis_persp)
        CalcPerspPntVpt(v, near);
    else if (axis == c_axis_iso)
        CalcIsoPntVpt(v, near);
    else
        return false;
    // The slack is measured in viewport coordinates, so r means the same on screen at any depth.
    // Orthographic views have returned false already and accept direct hits only.
    return v.Dist(EventVpt()) <= r;
}

double BEvent::CalcSnapThreshPersp(double n, Vec3<double> const& p) const {
    // Scales n pixels by the depth of p relative to the ray origin. With a pixel size of 0.5, n =
    // 8, the origin 10 from the camera and p 30 away, the threshold is 4 * 3 = 12. A zero d0 gives
    // no ratio, so the unscaled size is returned.
    double const base = PixSize() * n;
    Vec3<double> const cam = CamPnt();
    double const d0 = EventRay().origin.Dist(cam);
    if (!(d0 > 0.0)) return base;
    return base * (p.Dist(cam) / d0);
}

// ---- Refresh and drawing
// -------------------------------------------------------------------------

void BEvent::RefreshdSystem() {
    // Drag reads the anchor stored by Down, so a press must be refreshed before its drags. The
    // event's ray and viewport point must already be current, as they are only read here.
    switch (m_phase) {
    case e_PhaseDown:
        m_downVpt = m_eventVpt;
        m_downRay = m_eventRay;
        // Both boxes start as a single point at the press, which gives the lasso branch a valid
        // box to grow from. Down leaves the snap candidates alone, unlike the other two phases.
        m_eventBox.Set2Pnt(m_eventRay.origin, m_eventRay.origin);
        m_eventBoxVpt.Set2Pnt(m_eventVpt, m_eventVpt);
        m_lasso.Reset();
        m_lasso.Add(m_eventVpt, c_lasso_step);
        return;
    case e_PhaseUp:
        // Region hit tests need these boxes to be valid, so they have to be made before the
        // release is refreshed.
        m_eventBox.valid = false;
        m_eventBoxVpt.valid = false;
        m_lasso.Reset();
        ResetSnap();
        return;
    case e_PhaseDrag:
        // The lasso box only grows during a drag, while the rectangle is rebuilt from the anchor
        // each time and can shrink again.
        if (m_mouseSelect == e_SelectLasso) {
            m_lasso.Add(m_eventVpt, c_lasso_step);
            m_eventBox.AddPnt(m_eventRay.origin);
            m_eventBoxVpt.AddPnt(m_eventVpt);
        } else if (m_mouseSelect == e_SelectRect) {
            m_eventBox.Set2Pnt(m_eventRay.origin, m_downRay.origin);
            m_eventBoxVpt.Set2Pnt(m_eventVpt, m_downVpt);
        }
        // Candidates were measured against the previous cursor position, so they are dropped and
        // must be collected again.
        ResetSnap();
        return;
    default:
        return;
    }
}

void BEvent::Draw(BaseViewport<double>& vp) const {
    BaseViewport<double> const* own = VptC();
    // The selection outline appears only in viewports with the event's own axis; guide rays,
    // marked points and the chosen pick are drawn in whichever viewport is passed.
    if (own != nullptr && own->PAxis() == vp.PAxis() && Phase() == e_PhaseDrag) {
        if (MouseSelectMode() == e_SelectRect) {
            Vec2<double> const a = DownVpt();
            Vec2<double> const c = EventVpt();
            Vec2<double> const b(c.x, a.y);
            Vec2<double> const d(a.x, c.y);
            vp.DRAW_LINE_DASH_VPT(a, b, 8, 4, e_ColGesture);
            vp.DRAW_LINE_DASH_VPT(b, c, 8, 4, e_ColGesture);
            vp.DRAW_LINE_DASH_VPT(c, d, 8, 4, e_ColGesture);
            vp.DRAW_LINE_DASH_VPT(d, a, 8, 4, e_ColGesture);
        } else if (MouseSelectMode() == e_SelectLasso && m_lasso.Length() > 0) {
            for (int k = 1; k < m_lasso.Length(); ++k)
                vp.DRAW_LINE_VPT(m_lasso[k - 1], m_lasso[k], e_ColGesture);
            // The dashed line closes the lasso from its last point back to the first.
            vp.DRAW_LINE_DASH_VPT(m_lasso[0], m_lasso[m_lasso.Length() - 1], 8, 4, e_ColGesture);
        }
    }
    for (BRay<double> const& r : m_guideRays) {
        Vec2<double> a;
        Vec2<double> b;
        vp.CalcHalfAxisPix(a, b, r);
        vp.DRAW_LINE_DASH_PIX(a, b, 10, 10, e_ColGuide);
    }
    for (Vec3<double> const& p : m_marked) vp.DRAW_PNT(p, e_BrushSmall, e_ColGuide);
    if (m_chosen != nullptr) m_chosen->Draw(vp);
}

// ---- Snap candidates
// -----------------------------------------------------------------------------

void BEvent::ResetSnap() {
    // m_chosen points into m_cands, so it is cleared before the list frees its target.
    m_chosen = nullptr;
    m_cands.clear();
    for (auto& r : m_snapRay) r.reset();
    m_snapCs.reset();
    m_gridI[0] = 0;
    m_gridI[1] = 0;
    m_marked.clear();
    m_guideRays.clear();
}

bool BEvent::IsPerspUcsLimited(SSlave<Hnd> const& hnd) const {
    int const axis = int(PAxis());
    // Orthographic views are exempt from the plane limit, as are null handles and a hook that is
    // not set.
    if (axis != c_axis_persp && axis != c_axis_iso) return false;
    Hnd const* h = hnd.GetObj();
    if (h == nullptr || s_csHndPlane == nullptr) return false;
    bool isCs = false;
    s_csHndPlane(*h, isCs);
    return isCs;
}

bool BEvent::AddSnapPnt(SSlave<Hnd> const& hnd, f_SnapMask kind, WrapPick* pick,
                        Vec3<double> const& pnt, Vec3<double> const& norm) {
    // Ownership is taken at once, so each early return below also frees the pick; the caller must
    // not use it after the call, whatever the result.
    std::unique_ptr<WrapPick> owned(pick);
    BaseViewport<double> const* vp = VptC();
    double const tol = vp != nullptr ? vp->SnapSize() : PixSize() * 8.0;
    if (IsPerspUcsLimited(hnd)) {
        bool isCs = false;
        CSys<double> const* plane = s_csHndPlane(*hnd.GetObj(), isCs);
        // A handle whose work plane is gone has no plane to keep its points on.
        if (plane != nullptr) {
            // For a unit k this is the plain distance from the plane; otherwise it is counted in
            // lengths of k, so a distance of 6 with k of length 2 gives 12 / 4 = 3. A zero k gives
            // 0 and lets the point pass.
            double const zz = plane->k.Dot(plane->k);
            double const h = zz == 0.0 ? 0.0 : std::fabs((pnt - plane->origin).Dot(plane->k)) / zz;
            if (h > ViewThresh()) return false;
        }
    }
    Vec2<double> v;
    CalcPntVpt(v, pnt);
    double const d = v.Dist(EventVpt());
    // Written as a negation so that a NaN distance is rejected too.
    if (!(d <= tol)) return false;
    // Camera and cursor distances are taken from the point as given, before it may be moved onto
    // the snap frame, so ranking is not affected by that move.
    double const camDist = pnt.Dist(CamPnt());
    Vec3<double> stored = pnt;
    if (m_snapCs) {
        CSys<double> const& f = *m_snapCs;
        double const zz = f.k.Dot(f.k);
        double const h = zz == 0.0 ? 0.0 : std::fabs((pnt - f.origin).Dot(f.k)) / zz;
        if (h > ViewThresh()) {
            // Along the view direction onto the frame's plane; a view along the plane keeps it.
            BRay<double> const line(pnt, EventRay().direction);
            Vec3<double> hit;
            if (line.IntersectRayPlane(hit, f.origin, f.k)) stored = hit;
        }
    }
    m_cands.push_back(
        std::make_unique<WrapEventPick>(kind, stored, norm, d, camDist, tol, owned.release()));
    return true;
}

void BEvent::AddCand(WrapEventPick* cand) {
    // Takes ownership and ignores null. No tolerance or plane test is made here, unlike in
    // AddSnapPnt.
    if (cand != nullptr) m_cands.push_back(std::unique_ptr<WrapEventPick>(cand));
}

int BEvent::CalcBestI() const {
    int const n = int(m_cands.size());
    if (n == 0) return -1;
    int best = 0;
    for (int j = 1; j < n; ++j) {
        WrapEventPick const& b = *m_cands[size_t(best)];
        WrapEventPick const& c = *m_cands[size_t(j)];
        unsigned const kb = static_cast<unsigned>(b.m_kind);
        unsigned const kc = static_cast<unsigned>(c.m_kind);
        // Depth counts only while the current best has a kind below 0x800000. Depths closer than
        // the candidate's tolerance count as equal and the higher kind wins: with a best at 100
        // and tolerance 5, a higher kind at 103 replaces it, but at 110 it does not. Beyond the
        // tolerance the nearer one wins.
        if (b.m_camDist != c.m_camDist && kb < 0x800000u) {
            if (c.m_tol > std::fabs(b.m_camDist - c.m_camDist)) {
                if (kc > kb) best = j;
            } else if (c.m_camDist < b.m_camDist) {
                best = j;
            }
        } else if (kb != kc) {
            // At equal depth, or with a best of 0x800000 and above, the kind decides first and
            // then the distance to the cursor. A full tie keeps the candidate added earlier.
            if (kc > kb) best = j;
        } else if (c.m_vptDist < b.m_vptDist) {
            best = j;
        }
    }
    return best;
}

WrapEventPick const* BEvent::CalcBestEPick() const {
    int const i = CalcBestI();
    // The pointer belongs to the list and is valid until the candidates are cleared.
    return i < 0 ? nullptr : m_cands[size_t(i)].get();
}

void BEvent::AllocSnapOut() {
    int const i = CalcBestI();
    if (i < 0) return;
    WrapEventPick const& b = *m_cands[size_t(i)];
    // The candidates are allocated one by one, so adding more later does not move the chosen one,
    // but the choice is not revised until this runs again.
    m_chosen = &b;
    if ((static_cast<unsigned>(b.m_kind) & 0x4u) == 0) {
        m_gridI[0] = 0;
        m_gridI[1] = 0;
        return;
    }
    // The indices are crossed: ray 1 governs m_gridI[1] and ray 2 governs m_gridI[0]. An index is
    // kept when the point lies on its ray within the tolerance, or when that ray is not set.
    if (m_snapRay[1] && m_snapRay[1]->Dist(b.m_pnt) > c_grid_line_tol) m_gridI[1] = 0;
    if (m_snapRay[2] && m_snapRay[2]->Dist(b.m_pnt) > c_grid_line_tol) m_gridI[0] = 0;
}

WrapEventPick const* BEvent::ChosenPick() const {
    return m_chosen;
}

int BEvent::ExportWrapPicks(Container<GeomPick<double>>& out, SSlave<Wrap> const& wrap) const {
    out.Reset();
    for (auto const& c : m_cands) {
        WrapPick const* wp = c->WPickC();
        if (!c->IsPick() || wp == nullptr || !wp->IsEqualWrap(wrap) || wp->GPick() == nullptr)
            continue;
        // Clones are handed out because the originals belong to candidates that the next snap
        // reset destroys.
        out.m_items = MoveItemToCont<GeomPick<double>>(out.m_items, out.m_count, out.m_capacity,
                                                       wp->GPick()->Clone(), c_cand_step);
    }
    return out.Length();
}

// ---- Drawing a candidate
// -------------------------------------------------------------------------

void WrapEventPick::Draw(BaseViewport<double>& vp) const {
    char const* label = BEventPickLabel(static_cast<unsigned>(m_kind));
    // Kinds without a label draw nothing at all, not even a mark at the point.
    if (label == nullptr) return;
    Vec2<double> const pix = vp.CalcPntWorldToPix(m_pnt);
    // Whole pixels keep the text from landing between pixels: (100.7, 50.9) becomes (100, 44),
    // with y lowered by 6.
    Vec2<double> const at(std::trunc(pix.x), std::trunc(pix.y) - 6.0);
    vp.DRAW_TEXT_PIX(at, label, e_ColLabel, static_cast<e_Cage9>(4));
}
