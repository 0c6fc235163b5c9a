/*
 * Supplies the parts of the rational surface that differ from the shared grid surface: control
 * point lookup, the surface normal, and the factory the model reader uses. CalcRayNorm asks the
 * grid surface's rule first and turns to the derivatives of the weighted grid when that gives no
 * answer. RegisterNurbsSurfaceElem stores one creation function per number width, and each of
 * these goes through NewNurbsSurface with a null host.
 */
#include "geom/surface/NurbsSurface.h"

#include "geom/elem/Nurbs.h"
#include "geom/elem/Points.h"
#include "geom/knot/BasisFuns.h"
#include "geom/surface/SurfN.h"

template <class T>
NurbsSurface<T>* NewNurbsSurface(Points<T> const& store, st_GCorePolygon* host) {
    return new NurbsSurface<T>(store, host);
}

// ---- Lifetime -----------------------------------------------------------------------------

template <class T>
NurbsSurface<T>::NurbsSurface(Points<T> const& store, st_GCorePolygon* host) : Base(store, host) {}

template <class T>
NurbsSurface<T>::NurbsSurface(Points<T> const& store) : Base(store) {}

template <class T>
NurbsSurface<T>::~NurbsSurface() = default;

// ---- Grid access --------------------------------------------------------------------------

template <class T>
void NurbsSurface<T>::Cp(Vec3<T>& out, GP const& gp) const {
    PntPw<T> const& r = m_cp_grid[gp.m_u][gp.m_v];
    Points<T> const& store = *this->m_points;
    // A detached entry has a negative index and fails this test, as does an index past the end of
    // the store; both fall back to the entry's own weighted position.
    if (r.m_pnt >= 0 && r.m_pnt < store.Length())
        out = store.m_pnts[r.m_pnt].m_pos;
    else
        out = r.CalcCp();
}

// ---- Evaluation ---------------------------------------------------------------------------

template <class T>
bool NurbsSurface<T>::CalcRayNorm(BRay<T>& out, T u, T v) const {
    // Exactly on a collapsed edge the derivative normal vanishes: the grid surface answers
    // there from the control legs leaving the pole.
    if (GridSurface<T>::CalcRayNorm(out, u, v)) return true;
    // The derivatives of order at most 1 of the rational surface; the grid must hold the
    // support of (u, v).
    SurfN<T> s;
    s.Alloc(this->m_knot_u, u, this->m_closed_u, this->m_knot_v, v, this->m_closed_v);
    // SurfaceDerivsAlg1 gets no grid size to check, so a support reaching outside the grid must be
    // turned away first.
    if (!s.IsSupportIn(CountU(), CountV())) {
        out.origin = Vec3<T>(T(0), T(0), T(0));
        out.direction = Vec3<T>(T(0), T(0), T(0));
        return false;
    }
    Vec3<T> a0[2], a1[2];
    T w0[2], w1[2];
    Vec3<T> s0[2], s1[2];
    Vec3<T>* A[2] = {a0, a1};
    T* W[2] = {w0, w1};
    Vec3<T>* S[2] = {s0, s1};
    // A and W receive the weighted derivatives and RatSurfaceDerivs divides the weight out. The
    // first index is the order in u and the second the order in v, so S[1][0] is Su and S[0][1] is
    // Sv.
    SurfaceDerivsAlg1(this->m_knot_u, this->m_knot_v, m_cp_grid, u, v, 1, A, W);
    RatSurfaceDerivs<T>(A, W, 1, S);
    out.origin = S[0][0];
    Vec3<T> n = S[0][1].Cross(S[1][0]);
    out.direction = n;
    // Written as a negated comparison so that a NaN length also returns false.
    if (!(n.Length() > T(1e-10))) return false;
    n.Normalize();
    out.direction = n;
    return true;
}

// ---- Model reader -------------------------------------------------------------------------

namespace {

template <class T>
Element<T>* NewSurfElem(Points<T> const& store) {
    return NewNurbsSurface(store, nullptr);
}

} // namespace

// Registering twice is harmless to the result: the second call finds this same factory in the slot
// and still returns true.
bool RegisterNurbsSurfaceElem() {
    auto const d = Nurbs<double>::SetElemCreate(e_ElemNurbsSurface, &NewSurfElem<double>);
    auto const f = Nurbs<float>::SetElemCreate(e_ElemNurbsSurface, &NewSurfElem<float>);
    return (d == nullptr || d == &NewSurfElem<double>)&&(f == nullptr || f == &NewSurfElem<float>);
}

template class NurbsSurface<double>;
template class NurbsSurface<float>;
template NurbsSurface<double>* NewNurbsSurface(Points<double> const&, st_GCorePolygon*);
template NurbsSurface<float>* NewNurbsSurface(Points<float> const&, st_GCorePolygon*);
