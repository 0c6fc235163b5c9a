#pragma once

// InterpRemapUv<T, E>: the UV remap record of an element kind that interpolates UVs itself
// (E::CalcInterpPntUv): it keeps the element, which must outlive the record, and answers
// every position with the element's current interpolation. The triangle's, the quad's and the
// grid surface's records (TriRemapUv, QuadRemapUv, GSurRemapUv) are this record over their kind.
//
// Instanced for double and float over Triangle, Quad and GridSurface (compiled once in
// InterpRemapUv.cpp).

#include "geom/elem/ElemRemapUv.h"

template <class T>
class Triangle;
template <class T>
class Quad;
template <class T>
class GridSurface;

template <class T, class E>
class InterpRemapUv : public ElemRemapUv<T> {
public:
    E const* m_elem; // the element the record was made from; not owned

    // The UV map list becomes the maps of the element's first corner (its own, then its
    // stored point's: Element<T>::CalcElemUvMapI).
    explicit InterpRemapUv(E const& elem);

    PntUv<T> CalcPntUv(Vec3<T> const& p, int map) const override;
};

extern template class InterpRemapUv<double, Triangle<double>>;
extern template class InterpRemapUv<float, Triangle<float>>;
extern template class InterpRemapUv<double, Quad<double>>;
extern template class InterpRemapUv<float, Quad<float>>;
extern template class InterpRemapUv<double, GridSurface<double>>;
extern template class InterpRemapUv<float, GridSurface<float>>;
