#pragma once

// LineSegment2D<T>: the straight segment between two points of a plane, the planar counterpart
// of LineSegment<T>. Its points are not in a point store: each end is a PntP2<T> reference with
// empty reference fields, and the segment keeps the two positions itself. The point at
// parameter h is start + h·(end - start).
//
// Its main service is CalcIntersect, which decides whether two planar segments meet within a
// tolerance, counting end points that merely touch the other segment; the stair builder tests
// the edges of stair outlines against each other with it.
//
// Instanced for double only, like the planar reference and the planar closed-form foot search
// it uses.

#include "base/BBox.h"
#include "base/Vec2.h"
#include "geom/knot/PRef.h"
#include "geom/segment/BaseSegment2.h"

template <class T>
class LineSegment2D : public BaseSegment2<T> {
public:
    BBox2D<T> m_box; // box of the two end points
    int m_n = 2;     // point count, always 2
    PntP2<T> m_a;    // start reference (no stored point)
    PntP2<T> m_b;    // end reference (no stored point)
    Vec2<T> m_pa;    // start position
    Vec2<T> m_pb;    // end position

    // Header word 0, both references detached, then AllocLine(a, b).
    LineSegment2D(Vec2<T> const& a, Vec2<T> const& b);
    ~LineSegment2D() override = default;

    // start := a, end := b, both references detached; the box is that of a and b.
    void AllocLine(Vec2<T> const& a, Vec2<T> const& b) override;
    // Position of point i: 0 the start, any other index the end.
    void CalcCp(Vec2<T>& out, int i) const override { out = Cp(i); }
    // The foot of P on the infinite line through start and end (parameter not clamped: 0 at the
    // start, 1 at the end) when it lies within maxDist; tol is not used.
    bool IteratePnt(SegCut<T, Vec2<T>>& cut, Vec2<T> const& P, T maxDist, T tol) const override;
    int Type() const override { return 0; }
    int Count() const override { return 2; }
    int Pnt(int i) const override { return i == 0 ? m_a.m_pnt : m_b.m_pnt; }
    int operator[](int i) const override { return Pnt(i); }
    Vec2<T> Cp(int i) const override { return i == 0 ? m_pa : m_pb; }
    Vec2<T> StartCP() const override { return m_pa; }
    Vec2<T> EndCP() const override { return m_pb; }
    T Weight(int /*i*/) const override { return T(1); }
    BKnot<T> const* Knot() const override { return nullptr; }

    // Whether A and B meet within tol: their boxes (widened by tol) overlap, A does not lie
    // along B's line, and either the two segments cross or an end point of one lies within tol
    // of the other segment (on it, or within tol of its nearer end).
    static bool CalcIntersect(LineSegment2D const& A, LineSegment2D const& B, T tol);
};

extern template class LineSegment2D<double>;
