#pragma once

// BezierSurface<T>: the non-rational tensor-product surface element (type 6). The grid surface
// whose control grid holds unweighted references (PntPos<T>: the stored point's position);
// entry [u][v] is the control point at grid position (u, v), u along U. Every weight reads as
// 1. The grid surface part holds the closed flags, knot vectors, iso lists and edge segments;
// degrees up to 3 in each direction, closed directions included, as for the NURBS surface.
//
// Invariants kept by every builder: each direction's knot vector has count + degree + 1 knots;
// a closed direction stores its degree overlap rows after the distinct ones, copies of the rows
// they repeat; closedU is knotU[0] != knotU[degU] (and likewise V).
//
// Record (after the int32 type code 6 in the model record; T is 8 bytes in a double model and
// 4 in a float one):
//   element header (int32 material, int32 sketch colour from data version 2018.494 on),
//   int32 nU, int32 nV,
//   nU x nV entries, row u outer and column v inner: int32 stored point index,
//   int32 UV range first, int32 UV range count (no weight),
//   U knot vector, V knot vector (int32 degree, int32 count, the knots as T).
// Cached positions and closed flags are derived on import.
//
// The model reader makes Bezier surfaces through the factory that RegisterBezierSurfaceElem
// plugs into Nurbs<T>; call it once at start-up, before models are read.
//
// Instanced for double and float (BezierSurface.cpp).

#include "base/StaticArray.h"
#include "geom/surface/CpGridSurface.h"

template <class T>
class BezierSurface : public CpGridSurface<T, PntPos<T>, BezierSurface<T>> {
    using Base = CpGridSurface<T, PntPos<T>, BezierSurface<T>>;

public:
    using Base::CountU;
    using Base::CountV;
    using Base::m_cp_grid;

    BezierSurface(Points<T> const& store, st_GCorePolygon* host);
    explicit BezierSurface(Points<T> const& store);
    ~BezierSurface() override;

    e_Elem Type() const override { return e_ElemBezierSurface; }
    f_Elem Flag() const override { return f_ElemBezierSurface; }
    // The grid surface's normal where (u, v) lies exactly on a collapsed edge; elsewhere the
    // unit normal b x a at (u, v) (a, b the unit tangents along U and V; a zero tangent counts
    // as the zero vector) with the point as origin; false where |b x a| <= 1e-10 (the ray then
    // holds the point and the unnormalised product).
    bool CalcRayNorm(BRay<T>& out, T u, T v) const override;
    // The entry's cached position (the store is not read; detached entries too).
    void Cp(Vec3<T>& out, GP const& gp) const override { out = m_cp_grid[gp.m_u][gp.m_v].m_cp; }
    // A copy of the entry with the homogeneous position (x, y, z, 1).
    void Pw(PntPw<T>& out, GP const& gp) const override { out.Copy(m_cp_grid[gp.m_u][gp.m_v]); }
    T Weight(GP const&) const override { return T(1); }

    // ---- Builders ---------------------------------------------------------------------------

    // Closed flags, degrees and default knots from a grid of stored point indices (a closed
    // direction repeats its first row or column), then the grid from the indices and the box.
    // Indices outside the store leave an empty grid.
    void AllocGrid(DynamicGrid<int> const& ids) { this->AllocIdGrid(ids, nullptr); }
    // The same shape from a grid of indices into the map's source store: each entry names the
    // map's target copy of its source point (copied on first use) and a fresh copy of the
    // matching UV range of uvs (same shape as ids, required) in the target's UV entries; the
    // cached positions come from the target store, which must be this surface's store. A
    // missing or misshapen uvs, or an index the map cannot take, leaves an empty grid.
    void AllocGrid(Remap<T>& remap, DynamicGrid<int> const& ids, DynamicGrid<Interval> const* uvs);
    // Bilinear 2 x 2 patch over the corners of a quad: [0][0] = q0, [0][1] = q1, [1][1] = q2,
    // [1][0] = q3 (copies), degree 1 both ways on open default knots.
    void AllocFromQuad(StaticArray<PntPos<T>, 4, 4> const& q);
    // AllocFromQuad over the first control points of segments 0 to 3; fewer than four
    // segments (or a segment without points) leave an empty grid.
    void AllocFromCur(Container<BaseSegment<T>> const& segs);
};

extern template class BezierSurface<double>;
extern template class BezierSurface<float>;

// A new empty Bezier surface on a store (caller owns it).
template <class T>
BezierSurface<T>* NewBezierSurface(Points<T> const& store, st_GCorePolygon* host);
extern template BezierSurface<double>* NewBezierSurface(Points<double> const&, st_GCorePolygon*);
extern template BezierSurface<float>* NewBezierSurface(Points<float> const&, st_GCorePolygon*);

// Plugs the Bezier surface kind (type 6) into the model reader of both widths; true when the
// slots were empty or held this factory already.
bool RegisterBezierSurfaceElem();
