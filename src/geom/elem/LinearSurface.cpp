/*
 * Derives edge geometry, drawing, point walks, snapping and ray hits for straight-edged faces from
 * their corners, which it reads through PC, IhCount and EdgCount. Snapping tries corners, then
 * edges, then the face, and goes on to the next stage only when the one before found nothing. A
 * ray hit is decided in 2D by the kind's own trace function and then computed in 3D from the
 * corners. The static helpers near the end touch only the corner arrays they are given, and their
 * import and export must keep the same field order.
 */
#include "geom/elem/LinearSurface.h"

#include "base/Line.h"
#include "base/MemBlock.h"
#include "base/Range.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Event.h"
#include "geom/elem/MergePnts.h"
#include "geom/elem/Points.h"
#include "geom/elem/PolPick.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/LineSegment.h"

#include <limits>

namespace {

// Angle tolerance of the face normal, in radians.
template <class T>
constexpr T c_norm_tol = T(0.001);

// The no-value marker of picks: the largest finite value of the real type.
template <class T>
constexpr T c_no_value = std::numeric_limits<T>::max();

// Marks a pick's position as unset. The marker is a finite number, so a test for infinity or NaN
// does not catch it; compare with the largest value of the type instead.
template <class T>
Vec3<T> NoPos() {
    return Vec3<T>(c_no_value<T>, c_no_value<T>, c_no_value<T>);
}

// The record of point pt of edge edg of loop ih.
inline PntTopo At(int ih, int edg, int pt) {
    PntTopo t;
    t.m_elem = -1;
    t.m_ih = ih;
    t.m_edg = edg;
    t.m_pt = pt;
    return t;
}

} // namespace

// Only the loop and edge of the record count: its element index is replaced by -1. Both corners
// are read anew on each call, so the length follows corners that have moved.
template <class T>
T LinearSurface<T>::CalcLSurEdgLength(EdgTopo const& e) const {
    PntTopo t;
    t.m_elem = -1;
    t.m_ih = e.m_ih;
    t.m_edg = e.m_edg;
    t.m_pt = 0;
    Vec3<T> const a = this->PC(t).CalcCp();
    t.m_pt = 1;
    Vec3<T> const b = this->PC(t).CalcCp();
    return a.Dist(b);
}

template <class T>
void LinearSurface<T>::DrawEdgDots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int n,
                                   e_DashDot style, e_Col col, CSys<T> const* cs) const {
    // Only the two known styles draw; the ends are not computed for any other.
    if (style != 0 && style != 1) return;
    PntTopo t;
    this->CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    Vec3<T> a = this->PC(t).CalcCp();
    Vec3<T> b = this->EtpEndP(e).CalcCp();
    if (cs != nullptr) {
        // The untransformed ends are copied first, so that the conversion does not read a vector
        // it is writing.
        Vec3<T> const wa = a;
        Vec3<T> const wb = b;
        cs->CalcPntCsToWorld(a, wa);
        cs->CalcPntCsToWorld(b, wb);
    }
    int const spacing = static_cast<int>(n);
    if (style == 0)
        vpt.DRAW_LINE_DASH(a, b, spacing, spacing, col);
    else
        vpt.DRAW_LINE_DOT(a, b, spacing, static_cast<e_BrushSize>(0), col);
}

// ---- Walks -----------------------------------------------------------------------------------

// A point record is an edge record with a point index: the vertex walks step its loop and
// edge fields exactly as the kind's edge walks do.
template <class T>
bool LinearSurface<T>::IterElemP(PntTopo& t) const {
    return this->IterElemEdgFwd(t);
}

// True means the walk moved on to point 1. From point 1 it resets to 0 and returns false, which
// tells the caller to step the edge.
template <class T>
bool LinearSurface<T>::IterEdgPnt(PntTopo& t) const {
    if (t.m_pt == 0) {
        t.m_pt = 1;
        return true;
    }
    t.m_pt = 0;
    return false;
}

template <class T>
bool LinearSurface<T>::IterEdgPntRev(PntTopo& t) const {
    if (t.m_pt == 1) {
        t.m_pt = 0;
        return true;
    }
    t.m_pt = 1;
    return false;
}

// The failed point step has already put the point index back to 0, so the edge step lands on the
// next edge's first point. A loop of 3 edges gives (0,0), (0,1), (1,0), (1,1), (2,0), (2,1), as
// edge and point.
template <class T>
bool LinearSurface<T>::IterElemEdgPnt(PntTopo& t) const {
    if (IterEdgPnt(t)) return true;
    return IterElemP(t);
}

// The point index is already 1 when the edge steps back, so the previous edge is entered at its
// far end. A full reverse walk therefore starts at point 1 of the last edge.
template <class T>
bool LinearSurface<T>::IterElemEdgPntRev(PntTopo& t) const {
    if (IterEdgPntRev(t)) return true;
    return this->IterElemEdgRev(t);
}

// ---- Edge queries ----------------------------------------------------------------------------

template <class T>
void LinearSurface<T>::CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const {
    out = this->PC(t).CalcCp();
}

// The first end is held by reference while the record moves on to point 1, so a kind's PC must not
// return a scratch object that its next call overwrites. The new segment is not kept here; whoever
// receives it owns it.
template <class T>
BaseSegment<T>* LinearSurface<T>::CalcEtpSeg(EdgTopo const& e) const {
    PntTopo t;
    this->CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    PRef<T> const& a = this->PC(t);
    t.m_pt = 1;
    return new LineSegment<T>(a, this->PC(t));
}

template <class T>
BaseSegment<T>* LinearSurface<T>::CalcSEtpSeg(SurfEtp const& e) const {
    PntTopo t;
    this->CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    PRef<T> const& a = this->PC(t);
    t.m_pt = 1;
    PRef<T> const& b = this->PC(t);
    if (e.m_orient == this->Orient()) return new LineSegment<T>(a, b);
    return new LineSegment<T>(b, a);
}

// A pick made by CalcElemPick has edge -1 and gives null here, so the result must be tested before
// use.
template <class T>
BaseSegment<T>* LinearSurface<T>::CalcEtpSeg(GeomPick<T> const& pick) const {
    // A face or whole-element pick names no edge; edge -1 would wrap round to the last edge.
    if (pick.EdgI() < 0) return nullptr;
    return CalcEtpSeg(EdgTopo{pick.ItemI(), pick.Ih(), pick.EdgI()});
}

// Parameter 0 is the edge's point 0 and parameter 1 its point 1, the same scale as the edge
// parameter that snapping stores in its picks.
template <class T>
Range<T> LinearSurface<T>::CalcEdgRangeT(EdgTopo const&) const {
    return Range<T>(T(0), T(1));
}

template <class T>
void LinearSurface<T>::CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const {
    PntTopo t;
    this->CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    Vec3<T> const a = this->PC(t).CalcCp();
    t.m_pt = 1;
    out.AlocEdgeTan(a, this->PC(t).CalcCp(), pos);
}

// The direction comes from a copy of the record set to points 0 and 1 in turn, so it is the same
// at both ends; only the origin depends on the record's own point index. When the ends coincide
// the direction is the zero vector, and the result is still true.
template <class T>
bool LinearSurface<T>::CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const {
    PntTopo s = t;
    s.m_pt = 0;
    Vec3<T> const a = this->PC(s).CalcCp();
    s.m_pt = 1;
    Vec3<T> d = this->PC(s).CalcCp() - a;
    d.Normalize();
    out.origin = this->PC(t).CalcCp();
    out.direction = d;
    return true;
}

template <class T>
GeomPick<T>* LinearSurface<T>::CalcElemPick(int item) const {
    return new PolPick<T>(item, -1, -1, -1, c_no_value<T>, NoPos<T>());
}

template <class T>
GeomPick<T>* LinearSurface<T>::CalcElemEdgPick(EdgTopo const& e) const {
    return new PolPick<T>(e.m_elem, e.m_ih, e.m_edg, 0, c_no_value<T>, NoPos<T>());
}

// ---- Drawing ---------------------------------------------------------------------------------

template <class T>
void LinearSurface<T>::Draw(BaseViewport<T>& vpt, e_Col col, CSys<T> const* cs) const {
    for (int ih = 0; ih < this->IhCount(); ++ih) {
        for (int e = 0; e < this->EdgCount(ih); ++e) {
            Vec3<T> a = this->PC(At(ih, e, 0)).CalcCp();
            Vec3<T> b = this->PC(At(ih, e, 1)).CalcCp();
            if (cs != nullptr) {
                cs->CalcPntCsToWorld(a, Vec3<T>(a));
                cs->CalcPntCsToWorld(b, Vec3<T>(b));
            }
            vpt.DRAW_LINE(a, b, col);
        }
    }
}

template <class T>
void LinearSurface<T>::DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                               CSys<T> const* cs) const {
    PntTopo t;
    this->CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    Vec3<T> a = this->PC(t).CalcCp();
    t.m_pt = 1;
    Vec3<T> b = this->PC(t).CalcCp();
    // Drawn where Draw draws the edge: with a frame, both ends carried to world.
    if (cs != nullptr) {
        cs->CalcPntCsToWorld(a, Vec3<T>(a));
        cs->CalcPntCsToWorld(b, Vec3<T>(b));
    }
    vpt.DRAW_LINE(a, b, col);
    if (label == nullptr) return;
    BRay<T> ray;
    ray.origin = (a + b) * T(0.5);
    // A zero-length edge gives the zero direction.
    ray.direction = b - a;
    ray.direction.Normalize();
    Vec3<T> at;
    vpt.CalcEdgSidePos(at, ray, 20);
    vpt.DRAW_TEXT(at, label, col);
}

// ---- Face normal and direction ---------------------------------------------------------------

template <class T>
bool LinearSurface<T>::CalcSurfNorm(Vec3<T>& n) const {
    // Only corners 0, 1 and the last of loop 0 take part; holes and the other corners have no
    // influence. For the outline (0,0,0), (1,0,0), (1,1,0), (0,1,0) the two sides are (1,0,0) and
    // (0,1,0), so the normal is (0,0,1). Reversing the corner order turns it round.
    if (this->IhCount() < 1) return false;
    int const last = this->EdgCount(0) - 1;
    if (last < 2) return false;
    return CalcSurfNormFnc(n, this->PC(At(0, 0, 0)).CalcCp(), this->PC(At(0, 1, 0)).CalcCp(),
                           this->PC(At(0, last, 0)).CalcCp(), c_norm_tol<T>);
}

template <class T>
bool LinearSurface<T>::CalcSurfRayI(BRay<T>& r) const {
    if (this->IhCount() < 1 || this->EdgCount(0) < 2) return false;
    Vec3<T> const a = this->PC(At(0, 0, 0)).CalcCp();
    Vec3<T> const b = this->PC(At(0, 1, 0)).CalcCp();
    if (a == b) return false;
    // From here on r has been written, even if the result turns out false, so a caller may use it
    // only after true.
    r.AllocLineNorm(a, b);
    // Ends too close for a unit direction give no ray either.
    return !(r.direction == Vec3<T>(T(0), T(0), T(0)));
}

// ---- Snapping --------------------------------------------------------------------------------

template <class T>
void LinearSurface<T>::CalcLSurSnap(Container<EventPick<T>>& picks, Event<T> const& ev,
                                    f_SnapMask mask, int item, T radius, Vec2<T>* vpt, int step,
                                    FaceTest inFace, void const* ctx) const {
    // The normal is needed up front because each candidate of the three stages carries it.
    Vec3<T> n;
    if (!CalcSurfNorm(n)) return;
    int const loops = this->IhCount();
    // The viewport points are laid out loop after loop, and both the corner stage and inFace rely
    // on this order. With an outline of 4 corners and a hole of 3, corner 1 of the hole is at
    // index 5.
    int np = 0;
    for (int ih = 0; ih < loops; ++ih)
        for (int e = 0; e < this->EdgCount(ih); ++e, ++np)
            ev.CalcPntVpt(vpt[np], this->PC(At(ih, e, 0)).CalcCp());
    Vec2<T> const evp = ev.EventVpt();
    T const r2 = radius * radius;
    // Adding an item can move the array when it grows, so the returned pointer has to be stored
    // back.
    auto add = [&picks, step](EventPick<T>* p) {
        picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity, p, step);
    };
    int added = 0;
    if ((mask & f_SnapPolVertex) != 0) {
        // j advances in the loop header, so corners skipped for distance are counted too and j
        // stays in step with vpt.
        int j = 0;
        for (int ih = 0; ih < loops; ++ih) {
            for (int e = 0; e < this->EdgCount(ih); ++e, ++j) {
                if (vpt[j].DistSq(evp) > r2) continue;
                // A corner pick names the corner by its running number, in loop 0.
                auto* pick = new PolPick<T>(item, 0, j, 0, c_no_value<T>, NoPos<T>());
                add(ev.CalcGeomEventPick(pick, f_SnapPolVertex, this->PC(At(ih, e, 0)).CalcCp(),
                                         vpt[j], n));
                ++added;
            }
        }
    }
    // Near a corner the adjoining edges are usually within the radius as well; skipping this stage
    // after a corner was found lets the corner win.
    if (added == 0 && (mask & f_SnapPolEdge) != 0) {
        BRay<T> const& ray = ev.EventRay();
        for (int ih = 0; ih < loops; ++ih) {
            for (int e = 0; e < this->EdgCount(ih); ++e) {
                Vec3<T> const a = this->PC(At(ih, e, 0)).CalcCp();
                Vec3<T> const b = this->PC(At(ih, e, 1)).CalcCp();
                T t = ray.ProjectRayToEdge(a, b);
                // The projection works on the edge's infinite line, so the clamp keeps the
                // candidate on the edge: 1.3 becomes 1, the end b. The no-value parameter of an
                // edge running along the ray also becomes 1.
                t = t < T(0) ? T(0) : (t > T(1) ? T(1) : t);
                Vec3<T> const q = a + (b - a) * t;
                Vec2<T> qv;
                // Closeness is judged in the viewport, not in space, so the clamped point has to
                // be projected again.
                ev.CalcPntVpt(qv, q);
                if (qv.DistSq(evp) > r2) continue;
                auto* pick = new PolPick<T>(item, ih, e, -1, t, NoPos<T>());
                add(ev.CalcGeomEventPick(pick, f_SnapPolEdge, q, qv, n));
                ++added;
            }
        }
    }
    if (added != 0 || (mask & this->ElemSNapMask()) == 0) return;
    if (!inFace(*this, vpt, evp, ctx)) return;
    Vec3<T> hit;
    // Without a meeting point, as for a ray parallel to the face, there is no face candidate even
    // though inFace said yes.
    if (!ev.EventRay().IntersectRayPlane(hit, this->PC(At(0, 0, 0)).CalcCp(), n)) return;
    Vec2<T> hv;
    ev.CalcPntVpt(hv, hit);
    // Unlike the corner and edge picks, this one stores a real position, because no loop, edge or
    // parameter says where on the face it lies.
    auto* pick = new PolPick<T>(item, -1, -1, -1, c_no_value<T>, hit);
    add(ev.CalcGeomEventPick(pick, f_SnapPolygon, hit, hv, n));
}

// ---- Ray hits --------------------------------------------------------------------------------

template <class T>
bool LinearSurface<T>::IterateLSurRay(SurFoot<T, Vec3<T>>& foot, BRay<T> const& ray, T tol,
                                      Vec2<T>* q, int n, RayTrace trace) const {
    BBubble<T> const& bub = this->m_bubble;
    if (tol < ray.Dist(bub.centre) - bub.radius) return false;
    CSys<T> frame;
    if (!this->CalcProjCSys(frame, ray)) return false;
    // q must have room for n points, and n must not exceed the corner count of loop 0, the only
    // loop read.
    for (int k = 0; k < n; ++k) frame.CalcPntWorldToCs(q[k], this->PC(At(0, k, 0)).CalcCp());
    int const where = trace(q, tol);
    if (where < -1) return false;
    Vec3<T> p;
    if (where >= 0) {
        Vec3<T> const a = this->PC(At(0, where, 0)).CalcCp();
        Vec3<T> const b = this->PC(At(0, where, 1)).CalcCp();
        // Since s is not clamped, a ray passing just outside a corner but within tolerance can
        // give a point slightly beyond that end of the edge.
        T s = ray.ProjectRayToEdge(a, b);
        // An edge running along the ray has no nearest point of its own; its end nearer to the
        // ray's origin stands for it instead of a point at the no-value parameter.
        if (s == c_no_value<T>) s = ray.origin.DistSq(a) <= ray.origin.DistSq(b) ? T(0) : T(1);
        p = a + (b - a) * s;
    } else {
        Vec3<T> nrm;
        if (!CalcSurfNorm(nrm) || !ray.IntersectRayPlane(p, this->PC(At(0, 0, 0)).CalcCp(), nrm))
            return false;
    }
    // The foot is written only once the hit is certain, so a false result leaves the caller's
    // earlier values in place. The distance has no sign and does not tell on which side of the
    // origin the point lies.
    foot.m_pnt = p;
    foot.m_dist = ray.origin.Dist(p);
    return true;
}

// ---- Edge steps ------------------------------------------------------------------------------

template <class T>
bool LinearSurface<T>::StepLSurEdgFwd(EdgTopo& e, int n) {
    // With 4 edges, edge 2 goes to 3 with true and edge 3 goes to 0 with false. An empty loop
    // gives edge 0 and false.
    if (e.m_edg < n - 1) {
        ++e.m_edg;
        return true;
    }
    e.m_edg = 0;
    return false;
}

template <class T>
bool LinearSurface<T>::StepLSurEdgRev(EdgTopo& e, int n) {
    // With 4 edges, edge 1 goes to 0 with true and edge 0 goes to 3 with false.
    if (e.m_edg > 0) {
        --e.m_edg;
        return true;
    }
    e.m_edg = n > 0 ? n - 1 : 0;
    return false;
}

// ---- Corner arrays ---------------------------------------------------------------------------

template <class T>
void LinearSurface<T>::ClearLSurPos(PntPos<T>* p, int n) {
    for (int k = 0; k < n; ++k) p[k].AllocCp(Vec3<T>(T(0), T(0), T(0)));
}

template <class T>
void LinearSurface<T>::AllocLSurPos(Points<T> const& store, int const* ids, PntPos<T>* p, int n) {
    for (int k = 0; k < n; ++k) {
        // An index outside the store leaves the corner without a stored point rather than
        // reading past the point list.
        if (ids[k] >= 0 && ids[k] < store.Length())
            p[k].AllocCpPnt(store.m_pnts[ids[k]].m_pos, ids[k]);
    }
}

template <class T>
PntPos<T> LinearSurface<T>::DirtyLSurPos(PntPos<T> const& c) {
    PntPos<T> out = c;
    // A corner without a stored point keeps its refresh state, since the store holds nothing to
    // refresh it from.
    if (out.m_pnt >= 0) out.m_refresh = 0;
    return out;
}

template <class T>
bool LinearSurface<T>::ImportLSurPos(MemBlockR& reader, double version, Points<T> const& store,
                                     PntPos<T>* p, int n) {
    for (int k = 0; k < n; ++k) {
        // Index first, then UV range: the order in which ExportLSurPos writes them. Positions are
        // not in the record, so the store must already hold its points, under the same numbers as
        // at export.
        int idx = -1;
        Interval uv;
        if (!reader.ReadNext(idx) || !uv.Import(reader, version)) return false;
        // A damaged record naming a point the store does not hold is refused rather than read
        // past the point list; -1 is what Export writes for a corner without a stored point.
        if (idx < -1 || idx >= store.Length()) return false;
        // The corner is changed only after both reads and the index check have passed, so it is
        // never left half written. A failure at corner 2 of 4 leaves corners 0 and 1 new, and 2
        // and 3 as they were.
        PntPos<T>& c = p[k];
        c.m_cp = idx >= 0 ? store.m_pnts[idx].m_pos : Vec3<T>(T(0), T(0), T(0));
        c.m_refresh = -1;
        c.m_pnt = idx;
        c.m_uv = uv;
    }
    return true;
}

// The position itself is not written. A corner with index -1 therefore comes back from
// ImportLSurPos at the zero position, whatever position it had.
template <class T>
bool LinearSurface<T>::ExportLSurPos(MemBlockW& writer, PntPos<T> const* p, int n) {
    for (int k = 0; k < n; ++k) {
        int const idx = p[k].m_pnt;
        if (!writer.WriteNextRaw(&idx, sizeof(idx)) || !p[k].m_uv.Export(writer)) return false;
    }
    return true;
}

// The order counts: the same corners rotated by one place generally compare as different. With n =
// 0 the result is true.
template <class T>
bool LinearSurface<T>::IsEqualLSurPos(PntPos<T> const* a, PntPos<T> const* b, int n) {
    for (int k = 0; k < n; ++k)
        if (!a[k].IsEqual(b[k])) return false;
    return true;
}

template <class T>
void LinearSurface<T>::RefreshNoPntLSur(NewPntCnt& cnt, PntPos<T>* p, int n) {
    for (int k = 0; k < n; ++k) {
        PntPos<T>& c = p[k];
        // Corners that already have a point keep it and use up no number. If the counter gives 10
        // and then 11, the indices -1, 4, -1 become 10, 4, 11.
        if (c.m_pnt != -1) continue;
        c.m_pnt = cnt.Next();
        if (c.m_pnt >= 0) c.m_refresh = 3;
    }
}

// Whole corner records are swapped, so index, UV range and refresh state travel with the position.
// Corners 0 1 2 3 become 0 3 2 1 when the first is kept, and 3 2 1 0 otherwise.
template <class T>
void LinearSurface<T>::FlipLSurPos(PntPos<T>* p, int n, bool keepFirst) {
    for (int lo = keepFirst ? 1 : 0, hi = n - 1; lo < hi; ++lo, --hi) {
        PntPos<T> const tmp = p[lo];
        p[lo] = p[hi];
        p[hi] = tmp;
    }
}

template <class T>
void LinearSurface<T>::ShiftLSurPos(PntPos<T>* p, int n) {
    if (n < 2) return;
    PntPos<T> const last = p[n - 1];
    // Runs from the end down so that each corner is read before it is overwritten; going upwards
    // would spread corner 0 over the whole array. Corners 0 1 2 3 become 3 0 1 2.
    for (int k = n - 1; k > 0; --k) p[k] = p[k - 1];
    p[0] = last;
}

template <class T>
bool LinearSurface<T>::IsLSurPosMerged(PntPos<T> const& a, PntPos<T> const& b,
                                       MergePnts<T> const* merge) {
    if (a.IsSamePnt(b)) return true;
    if (merge == nullptr || a.m_pnt < 0 || b.m_pnt < 0) return false;
    int const sa = merge->SurvivorPnt(a.m_pnt);
    // The test for a non-negative survivor keeps two points that both yield -1 from counting as
    // merged. If points 3 and 7 both go to survivor 3, the ends coincide.
    return sa >= 0 && sa == merge->SurvivorPnt(b.m_pnt);
}

// The header declares these two instances extern, so the code that uses them links against the
// ones made here.
template class LinearSurface<double>;
template class LinearSurface<float>;
