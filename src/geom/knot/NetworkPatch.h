#pragma once

// Network patches: the surface through two families of crossing curves (a Gordon surface),
// built on control points as the loft across the U curves plus the loft across the V curves
// minus the tensor-product interpolant of their intersection points, after the three surfaces
// have been brought to common degrees and knot vectors. With two curves in each family this is
// the bilinearly blended Coons patch of four boundary curves.
//
// The U curves run in U and follow each other in V; the V curves run in V and follow each other
// in U. Within a family all curves share degree, knot vector and control-point count; the
// first curve's knot vector stands for all. The intersection grid Q has one row per V curve and
// one column per U curve. A direction is closed when its curves' knot vector is periodic
// (first value differs from the value at the index of the degree).
//
// Two forms: the refinement form accepts any two compatible families (it estimates the cross
// parameters and merges degrees and knots); the iso form handles networks whose curves lie at
// the iso parameters of the other family's control points and keeps the curves' knots.
//
// Curves: a Container of segments as geom/knot/SegFamily.h reads them; tying takes a curve's
// control point over with PRef<T>::Copy. The forms on Vec4<T> (with PntPw<T> control grids, for
// NURBS surfaces) combine homogeneous coordinates and weights; the forms on Vec3<T> (PntPos<T>
// grids, for Bezier surfaces) combine the three coordinates the references hold, which for a
// weighted reference are its weighted coordinates.
//
// Networks the combination cannot serve are refused, never indexed past their arrays: a
// family with fewer than two curves, a null curve, curves of one family that differ in degree,
// knot count or control-point count, a knot vector that cannot carry interpolation, an
// intersection grid not sized n_V x n_U, and for the iso form counts that do not match
// (n_U = topological control points of the V curves, n_V = those of the U curves). Singular
// cross interpolations (coincident curves, repeated intersection points) are failures too.

#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NurbsPnt.h"
#include "geom/knot/PRef.h"
#include "geom/knot/SegFamily.h"

// ---- The combination on grids (compiled once in NetworkPatch.cpp) ----------------------------
//
// AU: m_U x n_U, AU[i][k] = topological control point i of U curve k; AV: n_V x m_V,
// AV[k][i] = topological control point i of V curve k; KU, KV: the curves' knot vectors.

// The refinement form: S the combined control grid with knots KUo and KVo; tol the distance
// within which a curve knot is snapped onto a knot of the cross interpolation (no snapping for
// a tolerance that is not positive). In each direction the three surfaces are raised to the
// highest degree among them, which is the curves' degree except where degree-1 curves meet a
// cross knot vector of the averaging rule's default degree, and then refined to the union of
// their knots; the three grids must then agree in size and knots. False, with S, KUo and KVo
// unchanged, when a loft or the point surface cannot be interpolated or the three surfaces cannot
// be brought to one grid (a periodic knot vector whose degree would have to be raised, or knot
// vectors over different ranges).
template <class T, class V>
bool PatchRefineNet(DynamicGrid<V>& S, BKnot<T>& KUo, BKnot<T>& KVo, BKnot<T> const& KU,
                    BKnot<T> const& KV, DynamicGrid<V> const& AU, DynamicGrid<V> const& AV,
                    DynamicGrid<Vec3<T>> const& Q, T tol);

// The iso form: S on the knots KU and KV. False, with S unchanged, when the counts do not match
// or an interpolation fails.
template <class T, class V>
bool PatchIsoNet(DynamicGrid<V>& S, BKnot<T> const& KU, BKnot<T> const& KV,
                 DynamicGrid<V> const& AU, DynamicGrid<V> const& AV, DynamicGrid<Vec3<T>> const& Q);

// ---- Tying the border to the curves -------------------------------------------------------------

namespace network_patch_detail {

// Column (or row) `line` of the grid takes the curve's control points that name a stored point:
// all of them when the line has as many entries as the curve has control points, otherwise
// (corners) only the first and the last.
template <class P, class Seg>
void TieLine(ObjectGrid<P>& grid, Seg const& s, bool column, int line) {
    int const n = column ? grid.m_count_u : grid.m_count_v;
    int const c = s.Count();
    if (n < 1 || c < 1) return;
    auto tie = [&](int i, int k) {
        if (s.Pnt(k) >= 0) (column ? grid[i][line] : grid[line][i]).Copy(s.PC(k));
    };
    if (n == c) {
        for (int i = 0; i < n; ++i) tie(i, i);
        return;
    }
    tie(0, 0);
    tie(n - 1, c - 1);
}

template <class T, class P, class Seg>
void TieBorders(ObjectGrid<P>& grid, BKnot<T> const& KU, BKnot<T> const& KV,
                Container<Seg> const& segU, Container<Seg> const& segV) {
    if (grid.m_count_u < 1 || grid.m_count_v < 1) return;
    if (KV[0] == KV[KV.m_p]) {
        TieLine(grid, *segU[0], true, 0);
        TieLine(grid, *segU[segU.Length() - 1], true, grid.m_count_v - 1);
    }
    if (KU[0] == KU[KU.m_p]) {
        TieLine(grid, *segV[0], false, 0);
        TieLine(grid, *segV[segV.Length() - 1], false, grid.m_count_u - 1);
    }
}

} // namespace network_patch_detail

// The refinement form: grid (U rows of V control points) and its knot vectors from the U curves
// segU, the V curves segV and their intersection points Q (n_V x n_U). With tie set, border
// entries take over the curves' control points that name stored points (whole border lines
// where the counts agree, else the corners), on the sides whose cross knot vector is clamped.
// False, with all outputs unchanged, for a network refused as above or a failed combination.
template <class T, class V, class P, class Seg>
bool Patch_SegU_SegV(ObjectGrid<P>& grid, BKnot<T>& KU, BKnot<T>& KV, Container<Seg> const& segU,
                     Container<Seg> const& segV, DynamicGrid<Vec3<T>> const& Q, T tol, bool tie) {
    namespace d = network_patch_detail;
    BKnot<T> ku;
    BKnot<T> kv;
    DynamicGrid<V> AU;
    DynamicGrid<V> AV;
    if (!ReadSegFamily(ku, AU, segU, false) || !ReadSegFamily(kv, AV, segV, true)) return false;
    DynamicGrid<V> S;
    BKnot<T> kuo;
    BKnot<T> kvo;
    if (!PatchRefineNet<T, V>(S, kuo, kvo, ku, kv, AU, AV, Q, tol)) return false;
    KU = kuo;
    KV = kvo;
    SetFreeGrid(grid, S);
    if (tie) d::TieBorders(grid, KU, KV, segU, segV);
    return true;
}

// The iso form: the knot vectors are the curves' own (written as soon as the network has been
// accepted, so a failed interpolation leaves them replaced); the border lines on clamped sides
// always take over the curves' stored points. A network whose counts do not match is refused
// with all outputs unchanged.
template <class T, class V, class P, class C, class G>
bool Patch_SegU_SegV_isoQ(ObjectGrid<P>& grid, BKnot<T>& KU, BKnot<T>& KV, C& segU, C& segV, G& Q) {
    namespace d = network_patch_detail;
    BKnot<T> ku;
    BKnot<T> kv;
    DynamicGrid<V> AU;
    DynamicGrid<V> AV;
    if (!ReadSegFamily(ku, AU, segU, false) || !ReadSegFamily(kv, AV, segV, true)) return false;
    int const nU = AU.m_count_v;
    int const mU = AU.m_count_u;
    int const nV = AV.m_count_u;
    int const mV = AV.m_count_v;
    if (nU != mV || nV != mU || Q.m_count_u != nV || Q.m_count_v != nU) return false;
    KU = ku;
    KV = kv;
    DynamicGrid<V> S;
    if (!PatchIsoNet<T, V>(S, ku, kv, AU, AV, Q)) return false;
    SetFreeGrid(grid, S);
    d::TieBorders(grid, ku, kv, segU, segV);
    return true;
}

// X is `extern` here and empty in NetworkPatch.cpp.
#define VEMRO_NETWORK_PATCH_INSTANCES(X, T, V)                                                     \
    X template bool PatchRefineNet<T, V>(DynamicGrid<V>&, BKnot<T>&, BKnot<T>&, BKnot<T> const&,   \
                                         BKnot<T> const&, DynamicGrid<V> const&,                   \
                                         DynamicGrid<V> const&, DynamicGrid<Vec3<T>> const&, T);   \
    X template bool PatchIsoNet<T, V>(DynamicGrid<V>&, BKnot<T> const&, BKnot<T> const&,           \
                                      DynamicGrid<V> const&, DynamicGrid<V> const&,                \
                                      DynamicGrid<Vec3<T>> const&);

VEMRO_NETWORK_PATCH_INSTANCES(extern, double, Vec3<double>)
VEMRO_NETWORK_PATCH_INSTANCES(extern, double, Vec4<double>)
VEMRO_NETWORK_PATCH_INSTANCES(extern, float, Vec3<float>)
VEMRO_NETWORK_PATCH_INSTANCES(extern, float, Vec4<float>)
