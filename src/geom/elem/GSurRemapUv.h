#pragma once

// GSurRemapUv<T>: the UV remap record of a Bezier or NURBS surface. It answers with the grid
// surface's own UV interpolation (GridSurface<T>::CalcInterpPntUv); the surface must outlive
// the record. The record is the one every self-interpolating kind shares (InterpRemapUv).
//
// Instanced for double and float (compiled once in GSurRemapUv.cpp).

#include "geom/elem/InterpRemapUv.h"

template <class T>
class GSurRemapUv : public InterpRemapUv<T, GridSurface<T>> {
public:
    // The UV map list becomes the maps of the surface's first control point (its own, then
    // its stored point's: Element<T>::CalcElemUvMapI).
    explicit GSurRemapUv(GridSurface<T> const& elem) : InterpRemapUv<T, GridSurface<T>>(elem) {}
};

extern template class GSurRemapUv<double>;
extern template class GSurRemapUv<float>;
