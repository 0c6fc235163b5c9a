#pragma once

// TriRemapUv<T>: the UV remap record of a triangle. It answers with the triangle's own UV
// interpolation (Triangle<T>::CalcInterpPntUv); the triangle must outlive the record. The
// record is the one every self-interpolating kind shares (InterpRemapUv).
//
// Instanced for double and float (compiled once in TriRemapUv.cpp).

#include "geom/elem/InterpRemapUv.h"

template <class T>
class TriRemapUv : public InterpRemapUv<T, Triangle<T>> {
public:
    // The UV map list becomes the maps of the triangle's first corner (its own, then its
    // stored point's: Element<T>::CalcElemUvMapI).
    explicit TriRemapUv(Triangle<T> const& elem) : InterpRemapUv<T, Triangle<T>>(elem) {}
};

extern template class TriRemapUv<double>;
extern template class TriRemapUv<float>;
