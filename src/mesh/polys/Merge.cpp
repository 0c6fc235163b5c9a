/*
 * Welds control points by comparing the positions of the stored points they name, not their cached
 * positions. The grid functions loop over pairs and end in PntIToPw, while NSurToSeg ends in
 * PntIToSegPntI; both rely on Coincide for the index and distance checks. Changes take effect at
 * once, so later pairs in the same loop see the new references.
 */
#include "mesh/polys/Merge.h"

#include "base/DynamicArray.h"
#include "base/ObjectGrid.h"
#include "geom/elem/Points.h"
#include "geom/knot/PRef.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"

#include <cmath>

namespace {

// The two stored points differ by less than tol on each axis; false for an index outside the
// store (such a reference cannot be welded).
template <class T>
bool Coincide(Points<T> const& store, int a, int b, T tol) {
    if (a < 0 || b < 0 || a >= store.Length() || b >= store.Length()) return false;
    Vec3<T> const& p = store.m_pnts[a].m_pos;
    Vec3<T> const& q = store.m_pnts[b].m_pos;
    // The comparison is strict, so a tol of 0 welds nothing, not even equal positions.
    return std::fabs(p.x - q.x) < tol && std::fabs(p.y - q.y) < tol && std::fabs(p.z - q.z) < tol;
}

} // namespace

template <class T>
int Merge<T>::PntIToPw(Points<T> const& store, int p, PntPw<T>& b, T tol) {
    // A detached control point (index -1) fails in Coincide and stays detached.
    if (b.m_pnt == p || !Coincide(store, p, b.m_pnt, tol)) return 0;
    T const w = b.m_pw.w;
    Vec3<T> const& pos = store.m_pnts[p].m_pos;
    // The cached position is homogeneous: position (2, 0, 1) with w 0.5 is cached as (1, 0, 0.5,
    // 0.5).
    b.m_pw = Vec4<T>(pos.x * w, pos.y * w, pos.z * w, w);
    b.m_pnt = p;
    b.m_refresh = -1;
    b.m_uv = Interval{-1, 0};
    return 1;
}

template <class T>
int Merge<T>::PwToPw(Points<T> const& store, PntPw<T> const& a, PntPw<T>& b, T tol) {
    return PntIToPw(store, a.m_pnt, b, tol);
}

// Welding does not chain. With tol 1 and a row at x = 0, 0.8 and 1.6, the second cell moves to 0,
// after which the third is 1.6 from both and stays; the result is 1.
template <class T>
int Merge<T>::GPwSelf(Points<T> const& store, ObjectGrid<PntPw<T>>& grid, T tol) {
    int n = 0;
    int const nU = grid.CountU();
    int const nV = grid.CountV();
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v)
            for (int s = 0; s < nU; ++s)
                for (int t = 0; t < nV; ++t)
                    if (s != u || t != v) n += PwToPw(store, grid[u][v], grid[s][t], tol);
    return n;
}

template <class T>
int Merge<T>::GPwToGPw(Points<T> const& store, ObjectGrid<PntPw<T>> const& a,
                       ObjectGrid<PntPw<T>>& b, T tol) {
    if (&a == &b) return 0;
    int n = 0;
    for (int u = 0; u < a.CountU(); ++u)
        for (int v = 0; v < a.CountV(); ++v)
            for (int s = 0; s < b.CountU(); ++s)
                for (int t = 0; t < b.CountV(); ++t) n += PwToPw(store, a[u][v], b[s][t], tol);
    return n;
}

template <class T>
int Merge<T>::DAiToGPw(Points<T> const& store, DynamicArray<int> const& pnts,
                       ObjectGrid<PntPw<T>>& grid, T tol) {
    int n = 0;
    for (int k = 0; k < pnts.Length(); ++k)
        for (int s = 0; s < grid.CountU(); ++s)
            for (int t = 0; t < grid.CountV(); ++t) n += PntIToPw(store, pnts[k], grid[s][t], tol);
    return n;
}

template <class T>
int Merge<T>::SegToGPw(Points<T> const& store, BaseSegment<T> const& seg,
                       ObjectGrid<PntPw<T>>& grid, T tol) {
    int n = 0;
    for (int k = 0; k < seg.Count(); ++k)
        for (int s = 0; s < grid.CountU(); ++s)
            for (int t = 0; t < grid.CountV(); ++t)
                n += PntIToPw(store, seg.Pnt(k), grid[s][t], tol);
    return n;
}

template <class T>
int Merge<T>::NSurToSeg(Points<T> const& store, NurbsSurface<T> const& surf, BaseSegment<T>& seg,
                        T tol) {
    int n = 0;
    for (int u = 0; u < surf.CountU(); ++u)
        for (int v = 0; v < surf.CountV(); ++v)
            for (int k = 0; k < seg.Count(); ++k)
                n += PntIToSegPntI(store, surf.m_cp_grid[u][v].m_pnt, seg, k, tol);
    return n;
}

template <class T>
int Merge<T>::PntIToSegPntI(Points<T> const& store, int p, BaseSegment<T>& seg, int k, T tol) {
    if (k < 0 || k >= seg.Count()) return 0;
    int const q = seg.Pnt(k);
    if (q == p || !Coincide(store, p, q, tol)) return 0;
    seg.PM(k).m_pnt = p;
    // The index must be set first, because the reload is given only k.
    seg.RefreshP(store, k);
    return 1;
}

// The template bodies live here, so another T needs its own instantiation line.
template class Merge<double>;
