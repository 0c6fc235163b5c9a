#pragma once

// QuadRemapUv<T>: the UV remap record of a quad. It answers with the quad's own UV
// interpolation (Quad<T>::CalcInterpPntUv); the quad must outlive the record. The record is
// the one every self-interpolating kind shares (InterpRemapUv).
//
// Instanced for double and float (compiled once in QuadRemapUv.cpp).

#include "geom/elem/InterpRemapUv.h"

template <class T>
class QuadRemapUv : public InterpRemapUv<T, Quad<T>> {
public:
    // The UV map list becomes the maps of the quad's first corner (its own, then its stored
    // point's: Element<T>::CalcElemUvMapI).
    explicit QuadRemapUv(Quad<T> const& elem) : InterpRemapUv<T, Quad<T>>(elem) {}
};

extern template class QuadRemapUv<double>;
extern template class QuadRemapUv<float>;
