#include "mesh/smesh/CutSurface.h"

#include "base/ContainerAlgo.h"
#include "base/DynamicArray.h"
#include "base/WrapIndex.h"
#include "geom/surface/NurbsSurface.h"

#include <cmath>
#include <memory>

namespace {

// A cut closer than this to either end of its domain divides nothing.
constexpr double c_domainMargin = 1e-10;

// Whether a knot vector has a degree and at least one span.
template <class T>
bool IsEvaluable(BKnot<T> const& k) {
    int const p = k.Degree();
    return p >= 0 && p <= 3 && k.Count() >= 2 * p + 2;
}

// Whether a knot vector can be evaluated over a direction of count control points.
template <class T>
bool Fits(BKnot<T> const& k, int count) {
    return IsEvaluable(k) && k.Count() == count + k.Degree() + 1;
}

// Appends an owned cut to list (growth step 4).
template <class T>
void AppendCut(Container<UniCut<T>>& list, UniCut<T>* cut) {
    list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity, cut, 4);
}

} // namespace

template <class T>
CutSurface<T>::CutSurface(GridSurface<T> const* s) : surf(s) {}

template <class T>
CutSurface<T>::~CutSurface() = default; // the lists own and destroy their cuts

template <class T>
bool CutSurface<T>::EdgDomain(int edge, T& start, T& end) const {
    if (surf == nullptr) return false;
    bool const alongU = WrapIndex(edge, 2) == 0;
    BKnot<T> const& k = alongU ? surf->m_knot_u : surf->m_knot_v;
    // A knot vector that does not fit the control grid would be evaluated outside the grid.
    if (!Fits(surf->m_knot_u, surf->CountU()) || !Fits(surf->m_knot_v, surf->CountV()))
        return false;
    start = k.StartT();
    end = k.EndT();
    return std::isfinite(start) && std::isfinite(end) && end > start;
}

template <class T>
bool CutSurface<T>::MoveEdgSegUCutUnique(UniCut<T>* cut, int edge, T tol) {
    std::unique_ptr<UniCut<T>> owned(cut);
    if (!owned || edge < 0 || edge > 3) return false;
    T start = T(0);
    T end = T(0);
    if (!EdgDomain(edge, start, end)) return false;
    T const t = owned->t;
    // Also rejects NaN.
    if (!(t >= start + T(c_domainMargin) && t <= end - T(c_domainMargin))) return false;

    bool const alongU = (edge % 2) == 0;
    // (u, v) of the edge point, with the edge numbering of grid surfaces.
    T u = T(0);
    T v = T(0);
    switch (edge) {
    case 0:
        u = t;
        v = surf->m_knot_v.StartT();
        break;
    case 1:
        u = surf->m_knot_u.EndT();
        v = t;
        break;
    case 2:
        u = start + end - t;
        v = surf->m_knot_v.EndT();
        break;
    default:
        u = surf->m_knot_u.StartT();
        v = start + end - t;
        break;
    }
    Vec3<T> p;
    surf->CalcPnt(p, u, v);

    Container<UniCut<T>>& list = alongU ? cutsU : cutsV;
    for (int i = 0; i < list.Length(); ++i) {
        UniCut<T> const* c = list[i];
        if (c == nullptr) continue;
        Vec3<T> q;
        if (alongU)
            surf->CalcPnt(q, c->t, v);
        else
            surf->CalcPnt(q, u, c->t);
        if ((p - q).Length() < tol) return false; // an existing cut passes through here
    }
    if (edge >= 2) owned->t = end - (t - start);
    AppendCut(list, owned.release());
    return true;
}

template <class T>
UniCut<T>* CutSurface<T>::ExportEdgUCut(int edge, int i) const {
    int const dir = WrapIndex(edge, 2);
    Container<UniCut<T>> const& list = dir == 0 ? cutsU : cutsV;
    if (i < 0 || i >= list.Length() || list[i] == nullptr) return nullptr;
    UniCut<T> const& c = *list[i];
    T t = T(0);
    if (edge == 0 || edge == 1) {
        t = c.t;
    } else if (edge == 2 || edge == 3) {
        T start = T(0);
        T end = T(0);
        t = EdgDomain(edge, start, end) ? end - (c.t - start) : c.t;
    }
    return new UniCut<T>(t, c.srcs);
}

template <class T>
template <class S>
void CutSurface<T>::Divide(Points<T> const& pts, ObjectGrid<SObject<S>>& out) const {
    // Whatever the grid held goes first.
    AllocObjGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v, 0,
                    0);
    if (surf == nullptr) return;

    DynamicArray<T> listU;
    DynamicArray<T> listV;
    for (int i = 0; i < cutsU.Length(); ++i)
        if (cutsU[i] != nullptr) listU.Add(cutsU[i]->t, cutsU.Length());
    for (int i = 0; i < cutsV.Length(); ++i)
        if (cutsV[i] != nullptr) listV.Add(cutsV[i]->t, cutsV.Length());

    ObjectGrid<SObject<GridSurface<T>>> pieces;
    bool exploded = false;
    if (listU.Length() > 0 || listV.Length() > 0) {
        std::unique_ptr<GridSurface<T>> kinked(surf->CloneInsertKinks(listU, listV));
        if (kinked && kinked->CloneExplodeKinks(pieces) > 0) exploded = true;
    }

    if (!exploded) {
        AllocObjGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u,
                        out.m_capacity_v, 1, 1);
        // A clone of another kind is not kept (and goes with its holder).
        std::unique_ptr<Element<T>> whole(surf->Clone(pts));
        if (S* s = dynamic_cast<S*>(whole.get())) {
            whole.release();
            out[0][0].m_obj = s;
        }
        return;
    }

    AllocObjGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v,
                    pieces.CountU(), pieces.CountV());
    for (int a = 0; a < pieces.CountU(); ++a)
        for (int b = 0; b < pieces.CountV(); ++b) {
            GridSurface<T> const* piece = pieces[a][b].m_obj;
            if (piece == nullptr) continue;
            std::unique_ptr<Element<T>> clone(piece->Clone(pts));
            if (S* s = dynamic_cast<S*>(clone.get())) {
                clone.release();
                out[a][b].m_obj = s;
            }
        }
    // The kinked clone and the exploded pieces go with their holders.
}

template class CutSurface<double>;
template void CutSurface<double>::Divide(Points<double> const&,
                                         ObjectGrid<SObject<GridSurface<double>>>&) const;
template void CutSurface<double>::Divide(Points<double> const&,
                                         ObjectGrid<SObject<NurbsSurface<double>>>&) const;
