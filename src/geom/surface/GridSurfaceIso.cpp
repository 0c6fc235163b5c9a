// Iso lines of the grid surface: the iso lists (one parameter per distinct control point, where
// its basis function peaks), the iso points with their normals and edge tangents, the control
// polygons of grid lines, the exact iso curves (read off a copy with kinks at the iso
// parameters), the sharp corners of the control polygon, and the per-thread scratch buffers
// the grid-surface operations share.

#include "base/ArrayCompare.h"
#include "base/DynamicGrid.h"
#include "base/ObjectArray.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/GridSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// Whether a knot vector has a valid range to build iso parameters from.
template <class T>
bool HasIsoRange(BKnot<T> const& k) {
    return k.m_p >= 0 && k.Count() >= 2 * k.m_p + 2;
}

// i brought into 0 .. n - 1 (n > 0), also for negative i.
int Wrap(int i, int n) {
    return ((i % n) + n) % n;
}

// The parameter of a grid index on an iso list: an overlap row stands for the row it repeats
// (modulo the distinct count); false when the list holds no entry for it.
template <class T>
bool IsoAt(T& out, KnotIso<T> const& iso, int i, int distinct) {
    if (distinct < 1 || iso.Length() < 1) return false;
    int const j = Wrap(i, distinct);
    if (j >= iso.Length()) return false;
    out = iso[j];
    return true;
}

// Shared by the iso-curve searches: the grid line of the kinked copy k that lies on the iso
// curve at parameter t of one direction (alongU: t is a V parameter and the curve runs along
// U), as a new segment; null when the copy holds no run of p + 1 knots from t on.
template <class T>
BaseSegment<T>* KinkLineSeg(GridSurface<T> const& k, T t, bool alongU) {
    BKnot<T> const& knot = alongU ? k.m_knot_v : k.m_knot_u;
    Interval const run = knot.FindChunkEqualItem(t, knot.Degree() + 1, 0);
    if (run.start < 0) return nullptr;
    int const count = alongU ? k.CountV() : k.CountU();
    int const line = std::min(run.start, count - 1);
    return alongU ? k.CalcCpSegU(line) : k.CalcCpSegV(line);
}

// A copy of s in which every parameter of tu (U) and tv (V) is a knot of full multiplicity,
// with the seam of a closed direction moved onto its first kink; null when it cannot be made.
template <class T>
GridSurface<T>* KinkedCopy(GridSurface<T> const& s, DynamicArray<T> const& tu,
                           DynamicArray<T> const& tv) {
    if (!HasIsoRange(s.m_knot_u) || !HasIsoRange(s.m_knot_v)) return nullptr;
    DynamicArray<T> ku;
    DynamicArray<T> kv;
    s.m_knot_u.CalcKinksKnots(ku, tu);
    s.m_knot_v.CalcKinksKnots(kv, tv);
    GridSurface<T>* k = s.CloneInsertKnot(&ku, &kv);
    if (k == nullptr) return nullptr;
    if (s.m_closed_u) {
        Interval const run = ArrayFindChunkEqualItem(k->m_knot_u, k->DegU() + 1, 0);
        if (run.start > 0) k->ShiftClosedU(run.start);
    }
    if (s.m_closed_v) {
        Interval const run = ArrayFindChunkEqualItem(k->m_knot_v, k->DegV() + 1, 0);
        if (run.start > 0) k->ShiftClosedV(run.start);
    }
    return k;
}

// Whether two positions agree on all three axes within tol.
template <class T>
bool IsNear(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    return std::abs(a.x - b.x) <= tol && std::abs(a.y - b.y) <= tol && std::abs(a.z - b.z) <= tol;
}

// The unit direction from a to b; zero when they coincide.
template <class T>
Vec3<T> UnitLeg(Vec3<T> const& a, Vec3<T> const& b) {
    Vec3<T> d = b - a;
    T const len = d.Length();
    if (!(len > T(0))) return Vec3<T>(T(0), T(0), T(0));
    return d / len;
}

} // namespace

// ---- Iso lists ------------------------------------------------------------------------------

template <class T>
void GridSurface<T>::AllocIso(int n) {
    // A direction without a valid range has no iso parameters.
    if (HasIsoRange(m_knot_u)) m_iso_u.Alloc(m_knot_u, n, m_closed_u, e_IsoRangeOpenEnd);
    if (HasIsoRange(m_knot_v)) m_iso_v.Alloc(m_knot_v, n, m_closed_v, e_IsoRangeOpenEnd);
}

template <class T>
void GridSurface<T>::QuantizeIso() {
    if (HasIsoRange(m_knot_u))
        m_iso_u.QuantizeIso(m_knot_u, m_closed_u, T(1e-4) * (m_knot_u.EndT() - m_knot_u.StartT()));
    if (HasIsoRange(m_knot_v))
        m_iso_v.QuantizeIso(m_knot_v, m_closed_v, T(1e-4) * (m_knot_v.EndT() - m_knot_v.StartT()));
}

// ---- Iso points, normals and edge tangents --------------------------------------------------

template <class T>
void GridSurface<T>::CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const {
    T a;
    T b;
    if (!IsoAt(a, m_iso_u, t.m_u, DistinctCountU()) || !IsoAt(b, m_iso_v, t.m_v, DistinctCountV()))
        return;
    CalcPnt(out, a, b);
}

template <class T>
bool GridSurface<T>::CalcIsoNorm(Vec3<T>& out, PntTopo const& t) const {
    T a;
    T b;
    if (!IsoAt(a, m_iso_u, t.m_u, DistinctCountU()) || !IsoAt(b, m_iso_v, t.m_v, DistinctCountV()))
        return false;
    BRay<T> ray;
    bool const ok = CalcRayNorm(ray, a, b);
    out = ray.direction;
    return ok;
}

template <class T>
bool GridSurface<T>::CalcEdgIsoNorm(BRay<T>& out, PntTopo const& t) const {
    // An edge point of a closed direction's edge may sit in an overlap row, which has no entry
    // of its own in the iso list: it takes the row it repeats, as the iso point does.
    T a;
    T b;
    if (!IsoAt(a, m_iso_u, t.m_u, DistinctCountU()) || !IsoAt(b, m_iso_v, t.m_v, DistinctCountV()))
        return false;
    return CalcRayNorm(out, a, b);
}

template <class T>
bool GridSurface<T>::CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const {
    if (IsEdgNone(t)) return false;
    T a;
    T b;
    if (!IsoAt(a, m_iso_u, t.m_u, DistinctCountU()) || !IsoAt(b, m_iso_v, t.m_v, DistinctCountV()))
        return false;
    BRay<T> su;
    BRay<T> sv;
    CalcDer(su, sv, a, b);
    switch (t.m_edg) {
    case e_AcwEdgBottom:
        out = su;
        break;
    case e_AcwEdgRight:
        out = sv;
        break;
    case e_AcwEdgTop:
        out.origin = su.origin;
        out.direction = -su.direction;
        break;
    case e_AcwEdgLeft:
        out.origin = sv.origin;
        out.direction = -sv.direction;
        break;
    default:
        break;
    }
    return true;
}

template <class T>
void GridSurface<T>::CalcIsoFP(DynamicArray<SurFoot<T, Vec3<T>>>& out) const {
    int const nu = m_iso_u.Length();
    int const nv = m_iso_v.Length();
    out.Reset();
    out.ReAllocMem(nu * nv);
    for (int k = 0; k < nv; ++k)
        for (int j = 0; j < nu; ++j) {
            SurFoot<T, Vec3<T>> f;
            f.m_u = m_iso_u[j];
            f.m_v = m_iso_v[k];
            f.m_dist = std::numeric_limits<T>::max();
            CalcPnt(f.m_pnt, f.m_u, f.m_v);
            out.Add(f, nu * nv);
        }
}

// ---- Control polygons of grid lines ---------------------------------------------------------

template <class T>
BaseSegment<T>* GridSurface<T>::CalcCpSegU(int j) const {
    int const nu = CountU();
    // The segment takes the U knot vector: it must describe exactly this many points.
    if (j < 0 || j >= CountV() || nu < 2 || m_knot_u.m_p < 0 || m_knot_u.CpCount() != nu)
        return nullptr;
    ObjectArray<PntPw<T>> pnts;
    pnts.ReAlloc(nu);
    for (int i = 0; i < nu; ++i) Pw(pnts[i], GP{i, j});
    return CreateBNSegFnc(pnts, m_knot_u, j, e_SegIdTag);
}

template <class T>
BaseSegment<T>* GridSurface<T>::CalcCpSegV(int i) const {
    int const nv = CountV();
    if (i < 0 || i >= CountU() || nv < 2 || m_knot_v.m_p < 0 || m_knot_v.CpCount() != nv)
        return nullptr;
    ObjectArray<PntPw<T>> pnts;
    pnts.ReAlloc(nv);
    for (int j = 0; j < nv; ++j) Pw(pnts[j], GP{i, j});
    return CreateBNSegFnc(pnts, m_knot_v, i, e_SegIdTag);
}

// ---- Exact iso curves -----------------------------------------------------------------------

template <class T>
BaseSegment<T>* GridSurface<T>::CalcIsoSeg(int side, int k, e_FwdRev dir) const {
    // Local lists: the calls stay independent of each other, also across threads.
    DynamicArray<T> tu;
    DynamicArray<T> tv;
    int const nu = m_iso_u.Length();
    int const nv = m_iso_v.Length();
    switch (side) {
    case e_AcwEdgBottom:
        if (nu < 1) return nullptr;
        tu.Add(m_iso_u[Wrap(k, nu)], 1);
        break;
    case e_AcwEdgRight:
        if (nv < 1) return nullptr;
        tv.Add(m_iso_v[Wrap(k, nv)], 1);
        break;
    case e_AcwEdgTop:
        if (nu < 1) return nullptr;
        tu.Add(m_iso_u[Wrap(CountU() - 1 - k, nu)], 1);
        break;
    case e_AcwEdgLeft:
        if (nv < 1) return nullptr;
        tv.Add(m_iso_v[Wrap(CountV() - 1 - k, nv)], 1);
        break;
    default:
        return nullptr;
    }
    GridSurface<T>* kinked = KinkedCopy(*this, tu, tv);
    if (kinked == nullptr) return nullptr;
    BaseSegment<T>* seg = nullptr;
    if (tv.Length() == 1)
        seg = KinkLineSeg(*kinked, tv[0], true);
    else if (tu.Length() == 1)
        seg = KinkLineSeg(*kinked, tu[0], false);
    delete kinked;
    if (seg == nullptr) return nullptr;
    // Forward: start on the edge and run into the surface.
    bool const rev = dir != e_Fwd;
    bool const flip = (side == e_AcwEdgBottom || side == e_AcwEdgLeft) ? rev : !rev;
    if (flip) seg->Reverse();
    return seg;
}

template <class T>
void GridSurface<T>::CalcIsoSegU(Container<BaseSegment<T>>& out) const {
    int const nv = m_iso_v.Length();
    if (nv < 1) return;
    DynamicArray<T> none;
    GridSurface<T>* kinked = KinkedCopy(*this, none, m_iso_v);
    if (kinked == nullptr) return;
    for (int j = 0; j < nv; ++j) {
        BaseSegment<T>* seg = KinkLineSeg(*kinked, m_iso_v[j], true);
        if (seg != nullptr)
            out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg, nv);
    }
    delete kinked;
}

template <class T>
void GridSurface<T>::CalcIsoSegV(Container<BaseSegment<T>>& out) const {
    int const nu = m_iso_u.Length();
    if (nu < 1) return;
    DynamicArray<T> none;
    GridSurface<T>* kinked = KinkedCopy(*this, m_iso_u, none);
    if (kinked == nullptr) return;
    for (int i = 0; i < nu; ++i) {
        BaseSegment<T>* seg = KinkLineSeg(*kinked, m_iso_u[i], false);
        if (seg != nullptr)
            out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg, nu);
    }
    delete kinked;
}

// ---- Sharp corners of the control polygon ---------------------------------------------------

template <class T>
bool GridSurface<T>::CalcCpMaxAngleIsoI(DynamicArray<int>& out, SurfEtp const& etp, T angle) const {
    auto const a = static_cast<e_AcwEdg4>(Wrap(etp.m_edg, 4));
    bool const alongU = (a % 2) == 0;
    int const c = alongU ? CountU() : CountV();
    int const r = alongU ? CountV() : CountU();
    bool const closed = alongU ? m_closed_u : m_closed_v;
    int const q = closed ? (alongU ? DistinctCountU() : DistinctCountV()) : c - 2;
    if (q < 1 || c < 2) return false;
    T const tol = sizeof(T) == 8 ? T(1e-10) : T(1e-5);
    // Not given (-1) counts as along the edge, as everywhere else an edge reference is read.
    bool const along = etp.m_orient == this->Orient() || etp.m_orient == e_CwAcw(-1);
    bool added = false;
    // Which indexes the list holds already: a search of the list per corner would make a
    // long, kinked row quadratic in its length.
    thread_local std::vector<unsigned char> listed;
    listed.assign(static_cast<std::size_t>(c), 0);
    for (int k = 0; k < out.Length(); ++k)
        if (out[k] >= 0 && out[k] < c) listed[static_cast<std::size_t>(out[k])] = 1;
    auto addOnce = [&](int i) {
        if (i < 0 || i >= c) return out.AddUnique(i, c);
        if (listed[static_cast<std::size_t>(i)]) return false;
        listed[static_cast<std::size_t>(i)] = 1;
        out.Add(i, c);
        return true;
    };
    for (int f = 0; f < r; ++f) {
        Vec3<T> p0 = EdgUvPC(a, 0, f).CalcCp();
        Vec3<T> p1 = EdgUvPC(a, 1, f).CalcCp();
        Vec3<T> d1 = UnitLeg(p0, p1);
        for (int j = 1; j <= q; ++j) {
            // A closed direction wraps over its distinct points: with degree 1 the overlap
            // row is point 0 itself, and wrapping by the full count would pair it with itself
            // and never test the seam corner.
            int const next = closed ? (j + 1) % q : j + 1;
            Vec3<T> const p2 = EdgUvPC(a, next, f).CalcCp();
            Vec3<T> const d2 = UnitLeg(p1, p2);
            if (!IsNear(p0, p1, tol) && !IsNear(p1, p2, tol)) {
                T const cosine = std::clamp(Vec3<T>::AngleCos(d1, d2), T(-1), T(1));
                if (std::acos(cosine) > angle) added = addOnce(along ? j : c - 1 - j) || added;
            }
            p0 = p1;
            p1 = p2;
            d1 = d2;
        }
    }
    return added;
}

// ---- Per-thread scratch buffers -------------------------------------------------------------

template <class T>
DynamicGrid<Vec3<T>>& GridSurface<T>::IsoBuffM() {
    thread_local DynamicGrid<Vec3<T>> s_buff;
    return s_buff;
}

template <class T>
Container<BaseSegment<T>>& GridSurface<T>::SegUBuffM() {
    thread_local Container<BaseSegment<T>> s_buff;
    return s_buff;
}

template <class T>
Container<BaseSegment<T>>& GridSurface<T>::SegVBuffM() {
    thread_local Container<BaseSegment<T>> s_buff;
    return s_buff;
}

template <class T>
DynamicArray<T>& GridSurface<T>::KnotTUBuffM() {
    thread_local DynamicArray<T> s_buff;
    return s_buff;
}

template <class T>
DynamicArray<T>& GridSurface<T>::KnotTVBuffM() {
    thread_local DynamicArray<T> s_buff;
    return s_buff;
}

template <class T>
DynamicGrid<Vec3<T>>& GridSurface<T>::IsoBuffM_Reset() {
    DynamicGrid<Vec3<T>>& b = IsoBuffM();
    b.m_count_u = 0;
    b.m_count_v = 0;
    return b;
}

template <class T>
Container<BaseSegment<T>>& GridSurface<T>::SegUBuffM_Reset() {
    Container<BaseSegment<T>>& b = SegUBuffM();
    b.Reset();
    return b;
}

template <class T>
Container<BaseSegment<T>>& GridSurface<T>::SegVBuffM_Reset() {
    Container<BaseSegment<T>>& b = SegVBuffM();
    b.Reset();
    return b;
}

template <class T>
DynamicArray<T>& GridSurface<T>::KnotTUBuffM_Reset() {
    DynamicArray<T>& b = KnotTUBuffM();
    b.Reset();
    return b;
}

template <class T>
DynamicArray<T>& GridSurface<T>::KnotTVBuffM_Reset() {
    DynamicArray<T>& b = KnotTVBuffM();
    b.Reset();
    return b;
}

#define GRID_SURFACE_ISO_INSTANCE(T)                                                               \
    template void GridSurface<T>::AllocIso(int);                                                   \
    template void GridSurface<T>::QuantizeIso();                                                   \
    template void GridSurface<T>::CalcIsoPnt(Vec3<T>&, PntTopo const&) const;                      \
    template bool GridSurface<T>::CalcIsoNorm(Vec3<T>&, PntTopo const&) const;                     \
    template bool GridSurface<T>::CalcEdgIsoNorm(BRay<T>&, PntTopo const&) const;                  \
    template bool GridSurface<T>::CalcEdgIsoTan(BRay<T>&, PntTopo const&) const;                   \
    template void GridSurface<T>::CalcIsoFP(DynamicArray<SurFoot<T, Vec3<T>>>&) const;             \
    template BaseSegment<T>* GridSurface<T>::CalcCpSegU(int) const;                                \
    template BaseSegment<T>* GridSurface<T>::CalcCpSegV(int) const;                                \
    template BaseSegment<T>* GridSurface<T>::CalcIsoSeg(int, int, e_FwdRev) const;                 \
    template void GridSurface<T>::CalcIsoSegU(Container<BaseSegment<T>>&) const;                   \
    template void GridSurface<T>::CalcIsoSegV(Container<BaseSegment<T>>&) const;                   \
    template bool GridSurface<T>::CalcCpMaxAngleIsoI(DynamicArray<int>&, SurfEtp const&, T) const; \
    template DynamicGrid<Vec3<T>>& GridSurface<T>::IsoBuffM();                                     \
    template Container<BaseSegment<T>>& GridSurface<T>::SegUBuffM();                               \
    template Container<BaseSegment<T>>& GridSurface<T>::SegVBuffM();                               \
    template DynamicArray<T>& GridSurface<T>::KnotTUBuffM();                                       \
    template DynamicArray<T>& GridSurface<T>::KnotTVBuffM();                                       \
    template DynamicGrid<Vec3<T>>& GridSurface<T>::IsoBuffM_Reset();                               \
    template Container<BaseSegment<T>>& GridSurface<T>::SegUBuffM_Reset();                         \
    template Container<BaseSegment<T>>& GridSurface<T>::SegVBuffM_Reset();                         \
    template DynamicArray<T>& GridSurface<T>::KnotTUBuffM_Reset();                                 \
    template DynamicArray<T>& GridSurface<T>::KnotTVBuffM_Reset();

GRID_SURFACE_ISO_INSTANCE(double)
GRID_SURFACE_ISO_INSTANCE(float)
