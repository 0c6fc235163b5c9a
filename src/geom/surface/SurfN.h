#pragma once

// The surface evaluators: small records built on the caller's stack for one parameter pair
// (u, v) that combine the basis functions of both directions with a control grid.
//
// SurfN<T>      the basis values of both directions (one SegN<T> each); the surface point,
//               plain or rational, and the two repositioning moves (a foot point, or the iso
//               point of one control point, pulled onto a target).
// ReposSurfN<T> a SurfN<T> prepared at the iso parameters of one grid position, with the
//               target of that position's iso point: one step of a grid-wide iso-point sweep.
// SurfDerN<T,N> the basis derivatives of both directions (SegDerN<T, N>); the table of partial
//               derivatives up to order N - 1, plain or rational.
//
// Grids are indexed [u][v]: rows along U, columns along V. A closed direction stores its p
// overlap rows after the distinct ones, so every support reads plain indices span - p .. span.
//
// Nothing here allocates. Bad input does not crash: a knot vector that cannot be evaluated, or
// a support that does not lie inside the grid, gives zero points and derivatives and moves
// nothing. Degrees are at most 3 (four basis values per direction).
//
// Instanced for double and float (SurfN.cpp); SurfDerN for N = 2 and 3.

#include "base/Vec3.h"
#include "geom/knot/KnotInsert.h" // GP, the grid position
#include "geom/segment/SegN.h"

template <class T>
class ObjectGrid;
template <class T>
class BKnot;

// A fixed table of NU x NV values held inline: entry [k][l].
template <class V, int NU, int NV>
struct StaticGrid {
    V m_items[NU][NV];

    V* operator[](int k) { return m_items[k]; }
    V const* operator[](int k) const { return m_items[k]; }
    int CountU() const { return NU; }
    int CountV() const { return NV; }
};

template <class T>
class SurfN {
public:
    SegN<T> m_u; // basis values along U
    SegN<T> m_v; // basis values along V

    // Prepares both directions (SegN<T>::Alloc each).
    void Alloc(BKnot<T> const& knotU, T u, bool closedU, BKnot<T> const& knotV, T v, bool closedV);

    // Whether both directions were prepared and the support block of (u, v) lies inside a
    // grid of nU x nV entries.
    bool IsSupportIn(int nU, int nV) const;

    // The surface point: sum over the support of N_u N_v P (plain positions), or of the
    // homogeneous positions divided by their weight. (0, 0, 0) without a support.
    void CalcPnt(Vec3<T>& out, ObjectGrid<PntPos<T>> const& grid) const;
    void CalcPnt(Vec3<T>& out, ObjectGrid<PntPw<T>> const& grid) const;

    // Moves the support's control points along the difference to the target, each by its
    // least-norm share N_u N_v dist / sum (N_u N_v)^2, so that the surface point reaches the
    // target (exactly for plain grids). Returns the distance before the move; 0, nothing
    // moved, below 1e-10. P: PntPos<T> or PntPw<T>.
    template <class P>
    T CalcReposFP(ObjectGrid<P>& grid, Vec3<T> const& target) const;

    // The evaluator is prepared at the iso parameters of grid position gp: moves that one
    // control point by dist / (its basis product) toward the target. Returns the distance
    // before the move. Nothing moves when gp is outside the grid or not in the support.
    template <class P>
    T CalcReposIsoPnt(ObjectGrid<P>& grid, Vec3<T> const& target, GP const& gp) const;
};

template <class T>
class ReposSurfN : public SurfN<T> {
public:
    Vec3<T> m_target; // where the iso point of m_gp is to go
    GP m_gp;          // the grid position whose control point moves

    // Copies target and grid position and prepares the evaluator at the iso parameters of the
    // position: isoU[gp.m_u] with knotU and closedU, isoV[gp.m_v] with knotV and closedV. S: a
    // grid surface. A position outside the iso lists leaves the evaluator unprepared (the move
    // then changes nothing).
    template <class S>
    void Alloc(Vec3<T> const& target, S const& surf, GP const& gp) {
        m_target = target;
        m_gp = gp;
        this->m_u = SegN<T>{};
        this->m_v = SegN<T>{};
        if (gp.m_u < 0 || gp.m_v < 0 || gp.m_u >= surf.m_iso_u.Length() ||
            gp.m_v >= surf.m_iso_v.Length())
            return;
        this->m_u.Alloc(surf.m_knot_u, surf.m_iso_u[gp.m_u], surf.m_closed_u);
        this->m_v.Alloc(surf.m_knot_v, surf.m_iso_v[gp.m_v], surf.m_closed_v);
    }

    // CalcReposIsoPnt on the grid with the record's target and position.
    template <class P>
    T Repos(ObjectGrid<P>& grid) const {
        return this->CalcReposIsoPnt(grid, m_target, m_gp);
    }
};

template <class T, int N>
class SurfDerN {
public:
    static_assert(N == 2 || N == 3, "first or second derivatives");

    SegDerN<T, N> m_u; // basis derivatives along U
    SegDerN<T, N> m_v; // basis derivatives along V

    SurfDerN(BKnot<T> const& knotU, BKnot<T> const& knotV, T u, T v);

    bool IsSupportIn(int nU, int nV) const;

    // Entry [k][l]: the derivative of order k in u and l in v; [0][0] the point. Every entry
    // with k <= min(p, N - 1) and l <= min(q, N - 1) is filled, the mixed ones included; the
    // others are 0.
    void CalcDerivP(StaticGrid<Vec3<T>, N, N>& out, ObjectGrid<PntPos<T>> const& grid) const;
    // The rational surface: entries with k + l <= N - 1 (so no mixed entry for N = 2); the
    // others are 0.
    void CalcDerivPw(StaticGrid<Vec3<T>, N, N>& out, ObjectGrid<PntPw<T>> const& grid) const;
};

extern template class SurfN<double>;
extern template class SurfN<float>;
extern template class ReposSurfN<double>;
extern template class ReposSurfN<float>;
extern template class SurfDerN<double, 2>;
extern template class SurfDerN<double, 3>;
extern template class SurfDerN<float, 2>;
extern template class SurfDerN<float, 3>;
