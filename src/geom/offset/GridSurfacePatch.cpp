// The patches of the rounding engine: the strip along a rounded edge between two rails, built
// from the network of the rails and their cross segments (the curves' own knots kept), and the
// patches that close a rounded corner, built from two rails and the round segments between
// their rays (the curves made compatible first).

#include "base/BRay.h"
#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/IntrArr.h"
#include "base/Vec3.h"
#include "geom/loop/OIso.h"
#include "geom/offset/EdgRef.h"
#include "geom/offset/RoundOpt.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/GridSurface.h"
#include "geom/surface/NurbsSurface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>

namespace {

// A segment kind the segments know: line, B-spline or NURBS.
bool IsKnownKind(int kind) {
    return kind >= e_SegLine && kind <= e_SegNurbs;
}

// The geometric tolerance of the network patch: 1e-10, 1e-5 for float.
template <class T>
constexpr T PatchTol() {
    if constexpr (std::is_same_v<T, float>)
        return T(1e-5);
    else
        return T(1e-10);
}

// A rail that can carry a patch: at least two distinct control points and a finite length
// above the tolerance.
template <class T>
bool IsRail(BaseSegment<T> const& s) {
    if (s.TpCount() < 2) return false;
    T const len = s.CalcLengthRaw();
    return std::isfinite(len) && len > PatchTol<T>();
}

// Sizes the scratch point grid to nU x nV, keeping its storage.
template <class T>
void SizeIsoGrid(DynamicGrid<Vec3<T>>& g, int nU, int nV) {
    ReAllocGridMemU(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU);
    ReAllocGridMemV(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nV);
    g.m_count_u = nU;
    g.m_count_v = nV;
}

// Whether a segment of the containers is rational.
template <class T>
bool HasRational(Container<BaseSegment<T>> const& c) {
    for (int i = 0; i < c.Length(); ++i)
        if (c[i] != nullptr && c[i]->SegType() == e_SegNurbs) return true;
    return false;
}

// A new empty surface of the kind that fits the segments: NURBS when rational, else Bezier.
template <class T>
GridSurface<T>* NewPatchSurface(Points<T> const& store, bool rational) {
    if (rational) return NewNurbsSurface(store, nullptr);
    return NewBezierSurface(store, nullptr);
}

// Moves the segments of src (left with empty slots) into the emptied scratch container.
template <class T>
Container<BaseSegment<T>>& MoveToScratch(Container<BaseSegment<T>>& scratch,
                                         Container<BaseSegment<T>>& src) {
    scratch.ReAllocNull(src.Length());
    for (int i = 0; i < src.Length(); ++i) {
        scratch[i] = src[i];
        src[i] = nullptr;
    }
    return scratch;
}

// A ray that leaves a rail: finite and with a direction.
template <class T>
bool IsUsableRay(BRay<T> const& r) {
    Vec3<T> const& o = r.origin;
    Vec3<T> const& d = r.direction;
    return std::isfinite(o.x) && std::isfinite(o.y) && std::isfinite(o.z) && std::isfinite(d.x) &&
           std::isfinite(d.y) && std::isfinite(d.z) && d.LengthSq() > T(0);
}

// The angle between two unit directions as the arc cosine of their clamped cosine (pi when
// one of them is zero).
template <class T>
T CornAngle(Vec3<T> const& a, Vec3<T> const& b) {
    return std::acos(Vec3<T>::AngleCos(a, b));
}

// Two corner angles closer than this (radians) are a tie. An angle has no unit, so the
// tolerance needs no scale: it stays far above the noise of directions taken from points 1e6 m
// out (a step of 1e-10 m over a radius of 1 mm is 1e-7) and far below any angle a user means to
// differ.
constexpr double c_tri_patch_angle_tie = 1e-6;

} // namespace

template <class T>
GridSurface<T>*
GridSurface<T>::CreateEdgPatch(Points<T> const& store, BaseSegment<T> const& a,
                               BaseSegment<T> const& b,
                               IntrArr<BaseSegment<T>, Container<BaseSegment<T>>> const& cross) {
    Container<BaseSegment<T>> const& crossCont = cross.m_array;
    Interval const& intr = cross.m_intr;
    int const n = a.TpCount();
    if (n < 1 || intr.count != n || intr.start < 0 || intr.start > crossCont.Length() - n)
        return nullptr;
    if (a.Count() != b.Count() || b.TpCount() != n) return nullptr;
    if (!IsRail(a) || !IsRail(b)) return nullptr;
    BaseSegment<T> const* first = crossCont[intr.start];
    if (first == nullptr) return nullptr;
    int const k = first->TpCount();
    if (k < 2 || k > 4) return nullptr;

    // The common kind: the richest among rails and cross segments, a B-spline at least. Every
    // cross segment must have the first one's distinct count: its iso points fill one row.
    int kind = std::max<int>(e_SegBSpline, std::max<int>(a.SegType(), b.SegType()));
    if (!IsKnownKind(a.SegType()) || !IsKnownKind(b.SegType())) return nullptr;
    for (int j = 0; j < n; ++j) {
        BaseSegment<T> const* c = crossCont[intr.start + j];
        if (c == nullptr || c->TpCount() != k || !IsKnownKind(c->SegType())) return nullptr;
        kind = std::max<int>(kind, c->SegType());
    }
    e_SegType const common = static_cast<e_SegType>(kind);

    // The inputs are copied before the scratch containers are emptied: they may be segments
    // an earlier call left there. V segments: the cross segments in interval order; U
    // segments: the rails at both ends.
    Container<BaseSegment<T>> vs;
    vs.ReAllocNull(n);
    for (int j = 0; j < n; ++j) {
        vs[j] = BaseSegment<T>::Clone(*crossCont[intr.start + j], common, e_Fwd);
        if (vs[j] == nullptr) return nullptr;
    }
    Container<BaseSegment<T>> us;
    us.ReAllocNull(k);
    us[0] = BaseSegment<T>::Clone(a, common, e_Fwd);
    us[k - 1] = BaseSegment<T>::Clone(b, common, e_Fwd);
    if (us[0] == nullptr || us[k - 1] == nullptr) return nullptr;
    Container<BaseSegment<T>>& segV = MoveToScratch(SegVBuffM_Reset(), vs);
    Container<BaseSegment<T>>& segU = MoveToScratch(SegUBuffM_Reset(), us);

    // Row j of the grid: the k iso points of V segment j.
    DynamicGrid<Vec3<T>>& iso = IsoBuffM_Reset();
    SizeIsoGrid(iso, n, k);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < k; ++i) segV[j]->CalcPnt(iso[j][i], segV[j]->Calc5IsoT(i));

    // Inner U segments: copies of the nearer rail moved through the inner iso points of the
    // cross segments.
    if (k > 2) {
        GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>> const col1{iso, 1};
        segU[1] = OIso<T>::TransferSegIso(*segU[0], col1, nullptr);
        if (segU[1] == nullptr) return nullptr;
    }
    if (k == 4) {
        GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>> const col2{iso, 2};
        segU[2] = OIso<T>::TransferSegIso(*segU[k - 1], col2, nullptr);
        if (segU[2] == nullptr) return nullptr;
    }

    GridSurface<T>* out = NewPatchSurface(store, HasRational(segU) || HasRational(segV));
    if (out == nullptr) return nullptr;
    if (!out->AllocPatchIso(segU, segV, iso)) {
        delete out;
        return nullptr;
    }
    return out;
}

template GridSurface<double>* GridSurface<double>::CreateEdgPatch(
    Points<double> const&, BaseSegment<double> const&, BaseSegment<double> const&,
    IntrArr<BaseSegment<double>, Container<BaseSegment<double>>> const&);
template GridSurface<float>* GridSurface<float>::CreateEdgPatch(
    Points<float> const&, BaseSegment<float> const&, BaseSegment<float> const&,
    IntrArr<BaseSegment<float>, Container<BaseSegment<float>>> const&);

// ---- Rounded corner patches ----

template <class T>
GridSurface<T>* GridSurface<T>::RoundQuadPatchIsoU(Points<T> const& store, SegRef<T> const& end0,
                                                   SegRef<T> const& end1, SegRef<T> const& rail0,
                                                   SegRef<T> const& rail1, RoundOpt const& opt) {
    SegRef<T> const* refs[4] = {&end0, &end1, &rail0, &rail1};
    int kind = -1;
    for (SegRef<T> const* r : refs) {
        if (r->Seg == nullptr || !IsKnownKind(r->Seg->SegType())) return nullptr;
        kind = std::max<int>(kind, r->Seg->SegType());
    }
    e_SegType const common = static_cast<e_SegType>(kind);
    int const n = rail0.Seg->TpCount();
    if (n < 2 || rail1.Seg->TpCount() != n || !IsRail(*rail0.Seg) || !IsRail(*rail1.Seg))
        return nullptr;

    // U segments: the end sections at both ends, the round segments between the rails' rays in
    // between; each runs from the first rail to the second. V segments: the two rails. All are
    // made before the scratch containers are emptied: the references may name segments an
    // earlier call left there.
    Container<BaseSegment<T>> us;
    us.ReAllocNull(n);
    us[0] = BaseSegment<T>::Clone(*end0.Seg, common, end0.Dir);
    us[n - 1] = BaseSegment<T>::Clone(*end1.Seg, common, end1.Dir);
    if (us[0] == nullptr || us[n - 1] == nullptr) return nullptr;
    for (int i = 1; i + 1 < n; ++i) {
        BRay<T> const r0 = rail0.CalcPerpOut(i);
        BRay<T> const r1 = rail1.CalcPerpOut(i);
        if (!IsUsableRay(r0) || !IsUsableRay(r1)) return nullptr;
        us[i] = opt.CalcRoundSeg(r0, r1, common);
        if (us[i] == nullptr) return nullptr;
    }
    Container<BaseSegment<T>> vs;
    vs.ReAllocNull(2);
    vs[0] = BaseSegment<T>::Clone(*rail0.Seg, common, rail0.Dir);
    vs[1] = BaseSegment<T>::Clone(*rail1.Seg, common, rail1.Dir);
    if (vs[0] == nullptr || vs[1] == nullptr) return nullptr;
    Container<BaseSegment<T>>& segU = MoveToScratch(SegUBuffM_Reset(), us);
    Container<BaseSegment<T>>& segV = MoveToScratch(SegVBuffM_Reset(), vs);

    // Where the U segments cross the rails: their first and last iso points.
    DynamicGrid<Vec3<T>>& grid = IsoBuffM_Reset();
    SizeIsoGrid(grid, 2, n);
    for (int i = 0; i < n; ++i) {
        BaseSegment<T> const& s = *segU[i];
        s.CalcPnt(grid[0][i], s.Calc5IsoT(0));
        s.CalcPnt(grid[1][i], s.Calc5IsoT(s.TpCount() - 1));
    }

    GridSurface<T>* out = NewPatchSurface(store, common == e_SegNurbs);
    if (out == nullptr) return nullptr;
    if (!out->AllocPatchRefine(segU, segV, grid, PatchTol<T>(), true)) {
        delete out;
        return nullptr;
    }
    return out;
}

template <class T>
GridSurface<T>* GridSurface<T>::RoundQuadPatch(Points<T> const& store, SegRef<T> const& r0,
                                               SegRef<T> const& r1, SegRef<T> const& r2,
                                               SegRef<T> const& r3, RoundOpt const& opt) {
    SegRef<T> const* refs[4] = {&r0, &r1, &r2, &r3};
    T len[4];
    for (int i = 0; i < 4; ++i) {
        if (refs[i]->Seg == nullptr) return nullptr;
        len[i] = refs[i]->Seg->CalcLengthRaw();
    }
    // The longest side, the earlier on ties; side 3 only when strictly longer.
    int m = 0;
    if (len[1] > len[m]) m = 1;
    if (len[2] > len[m]) m = 2;
    if (len[3] > len[m]) m = 3;

    // The pair of opposite sides that holds the longest becomes the rails.
    std::unique_ptr<SegRef<T>> revA;
    std::unique_ptr<SegRef<T>> revB;
    if (m == 1 || m == 3) {
        revA.reset(r2.CloneRev());
        revB.reset(r3.CloneRev());
        if (revA == nullptr || revB == nullptr) return nullptr;
        return RoundQuadPatchIsoU(store, r0, *revA, *revB, r1, opt);
    }
    revA.reset(r3.CloneRev());
    revB.reset(r0.CloneRev());
    if (revA == nullptr || revB == nullptr) return nullptr;
    return RoundQuadPatchIsoU(store, r1, *revA, *revB, r2, opt);
}

template <class T>
GridSurface<T>* GridSurface<T>::RoundTriPatch(Points<T> const& store, SegRef<T> const& r0,
                                              SegRef<T> const& r1, SegRef<T> const& r2,
                                              RoundOpt const& opt) {
    SegRef<T> const* refs[3] = {&r0, &r1, &r2};
    for (SegRef<T> const* r : refs)
        if (r->Seg == nullptr) return nullptr;
    // The angle at the corner where side i ends and side i + 1 starts.
    T ang[3];
    for (int i = 0; i < 3; ++i)
        ang[i] = CornAngle(refs[i]->EndInNorm(), refs[(i + 1) % 3]->StartInNorm());
    // Corners within c_tri_patch_angle_tie of each other are equally sharp and the first of
    // them is taken: on a corner of three equal angles (a box's) the rounding noise of the
    // sides' directions, which grows with the distance from the origin, must not choose, or the
    // same corner is patched one way here and another way once moved or turned.
    int c = 0;
    if (ang[1] < ang[0] - c_tri_patch_angle_tie) c = 1;
    if (ang[2] < ang[c] - c_tri_patch_angle_tie) c = 2;

    // The side opposite the sharpest corner is the first end section; the two sides that meet
    // there are the rails; the second end section collapses onto the corner.
    SegRef<T> const& end0 = *refs[(c + 2) % 3];
    SegRef<T> const& after = *refs[(c + 1) % 3];
    SegRef<T> const& before = *refs[c];
    std::unique_ptr<BaseSegment<T>> point(end0.Seg->CloneSingular(after.StartPnt(), -1));
    if (point == nullptr) return nullptr;
    SegRef<T> const end1(point.get(), e_Fwd);
    std::unique_ptr<SegRef<T>> rail0(after.CloneRev());
    if (rail0 == nullptr) return nullptr;
    return RoundQuadPatchIsoU(store, end0, end1, *rail0, before, opt);
}

#define GRID_SURFACE_ROUND_PATCH_INSTANCE(T)                                                       \
    template GridSurface<T>* GridSurface<T>::RoundQuadPatchIsoU(                                   \
        Points<T> const&, SegRef<T> const&, SegRef<T> const&, SegRef<T> const&, SegRef<T> const&,  \
        RoundOpt const&);                                                                          \
    template GridSurface<T>* GridSurface<T>::RoundQuadPatch(Points<T> const&, SegRef<T> const&,    \
                                                            SegRef<T> const&, SegRef<T> const&,    \
                                                            SegRef<T> const&, RoundOpt const&);    \
    template GridSurface<T>* GridSurface<T>::RoundTriPatch(                                        \
        Points<T> const&, SegRef<T> const&, SegRef<T> const&, SegRef<T> const&, RoundOpt const&);

GRID_SURFACE_ROUND_PATCH_INSTANCE(double)
GRID_SURFACE_ROUND_PATCH_INSTANCE(float)
