#include "geom/surface/BezierSurface.h"

#include "base/DynamicGrid.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"

template <class T>
BezierSurface<T>* NewBezierSurface(Points<T> const& store, st_GCorePolygon* host) {
    return new BezierSurface<T>(store, host);
}

// ---- Lifetime -----------------------------------------------------------------------------

template <class T>
BezierSurface<T>::BezierSurface(Points<T> const& store, st_GCorePolygon* host)
    : Base(store, host) {}

template <class T>
BezierSurface<T>::BezierSurface(Points<T> const& store) : Base(store) {}

template <class T>
BezierSurface<T>::~BezierSurface() = default;

// ---- Builders -----------------------------------------------------------------------------

template <class T>
void BezierSurface<T>::AllocGrid(Remap<T>& remap, DynamicGrid<int> const& ids,
                                 DynamicGrid<Interval> const* uvs) {
    this->AllocKnots(ids);
    int const rows = ids.m_count_u;
    int const cols = ids.m_count_v;
    int const nU = this->m_knot_u.Count() - this->DegU() - 1;
    int const nV = this->m_knot_v.Count() - this->DegV() - 1;
    // Everything is checked before the first point is copied, so that a refused grid leaves
    // the target store as it was. The cached positions are read from the map's target, which
    // must be the store this surface's indices name.
    bool ok = rows > 0 && cols > 0 && nU > 0 && nV > 0 && uvs != nullptr &&
              uvs->m_count_u == rows && uvs->m_count_v == cols && remap.m_source != nullptr &&
              remap.m_target == this->m_points;
    if (ok) {
        int const nSrc = remap.m_source->Length() < remap.m_map.Length() ? remap.m_source->Length()
                                                                         : remap.m_map.Length();
        for (int r = 0; ok && r < rows; ++r)
            for (int c = 0; ok && c < cols; ++c)
                ok = ids.m_rows[r][c] >= 0 && ids.m_rows[r][c] < nSrc;
    }
    if (ok && this->m_closed_u) ok = rows > 1;
    if (ok && this->m_closed_v) ok = cols > 1;
    if (!ok) {
        this->ClearGrid();
        return;
    }
    this->SizeGrid(nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            int const r = GridSourceLine(u, rows, this->m_closed_u);
            int const c = GridSourceLine(v, cols, this->m_closed_v);
            int const i = remap.RemapOldPntFast(ids.m_rows[r][c], nullptr);
            PntPos<T>& e = m_cp_grid[u][v];
            if (i < 0) {
                // Cannot happen after the checks above; keep the entry detached all the same.
                e = PntPos<T>{};
                continue;
            }
            // Each entry takes its own copy of the UV range, overlap entries included.
            Interval const uv = remap.RemapUvFast(uvs->m_rows[r][c]);
            this->SetAttached(e, i, T(1));
            e.m_uv = uv;
        }
    this->RefreshBox();
}

template <class T>
void BezierSurface<T>::AllocFromQuad(StaticArray<PntPos<T>, 4, 4> const& q) {
    // A 2 x 2 grid cannot hold a closed direction (no distinct row besides the repeated one):
    // the bilinear patch is always open both ways.
    this->m_knot_u.AllocDefKnot(e_p1, false, 2);
    this->m_knot_v.AllocDefKnot(e_p1, false, 2);
    this->RefreshClosed();
    this->SizeGrid(2, 2);
    m_cp_grid[0][0].Copy(q[0]);
    m_cp_grid[0][1].Copy(q[1]);
    m_cp_grid[1][1].Copy(q[2]);
    m_cp_grid[1][0].Copy(q[3]);
    this->RefreshBox();
}

template <class T>
void BezierSurface<T>::AllocFromCur(Container<BaseSegment<T>> const& segs) {
    bool ok = segs.Length() >= 4;
    for (int k = 0; ok && k < 4; ++k) ok = segs[k] != nullptr && segs[k]->Count() > 0;
    if (!ok) {
        this->ClearGrid();
        return;
    }
    StaticArray<PntPos<T>, 4, 4> q;
    for (int k = 0; k < 4; ++k) q[k].Copy(segs[k]->PC(0));
    AllocFromQuad(q);
}

// ---- Evaluation ---------------------------------------------------------------------------

template <class T>
bool BezierSurface<T>::CalcRayNorm(BRay<T>& out, T u, T v) const {
    // Exactly on a collapsed edge the derivative normal vanishes: the grid surface answers
    // there from the control legs leaving the pole.
    if (GridSurface<T>::CalcRayNorm(out, u, v)) return true;
    // The threshold applies to the product of the unit tangents, so that a surface with very
    // short but non-zero tangents still gets its normal.
    BRay<T> du;
    BRay<T> dv;
    this->CalcDer(du, dv, u, v);
    Vec3<T> a = du.direction;
    Vec3<T> b = dv.direction;
    T const la = a.Length();
    T const lb = b.Length();
    a = la > T(0) ? a / la : Vec3<T>(T(0), T(0), T(0));
    b = lb > T(0) ? b / lb : Vec3<T>(T(0), T(0), T(0));
    Vec3<T> n = b.Cross(a);
    out.origin = du.origin;
    out.direction = n;
    if (!(n.Length() > T(1e-10))) return false;
    n.Normalize();
    out.direction = n;
    return true;
}

// ---- Model reader -------------------------------------------------------------------------

namespace {

template <class T>
Element<T>* NewBezierElem(Points<T> const& store) {
    return NewBezierSurface(store, nullptr);
}

} // namespace

bool RegisterBezierSurfaceElem() {
    auto const d = Nurbs<double>::SetElemCreate(e_ElemBezierSurface, &NewBezierElem<double>);
    auto const f = Nurbs<float>::SetElemCreate(e_ElemBezierSurface, &NewBezierElem<float>);
    return (d == nullptr || d == &NewBezierElem<double>)&&(f == nullptr ||
                                                           f == &NewBezierElem<float>);
}

template class BezierSurface<double>;
template class BezierSurface<float>;
template BezierSurface<double>* NewBezierSurface(Points<double> const&, st_GCorePolygon*);
template BezierSurface<float>* NewBezierSurface(Points<float> const&, st_GCorePolygon*);
