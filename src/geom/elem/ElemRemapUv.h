#pragma once

// The UV remap record of an element: for a 3-D position on or near the element and one UV
// map, the UV that the element's mapping gives there. Each surface kind makes its own record
// (Element<T>::CalcElemRemapUv; the root makes none); an element keeps the record of the
// element it was remapped from (Element<T>::m_remap_uv). A record is complete when built and
// not changed afterwards.
//
// Instanced for double and float (compiled once in ElemRemapUv.cpp).

#include "base/DynamicArray.h"
#include "base/SMBuff.h"

template <class T>
struct Vec3;
template <class T>
struct PntUv;

template <class T>
class ElemRemapUv {
public:
    DynamicArray<unsigned int> m_uv_maps; // the UV map indexes the record can answer

    virtual ~ElemRemapUv() = default;

    // The UV entry (map index and UV) at position p for UV map `map`.
    virtual PntUv<T> CalcPntUv(Vec3<T> const& p, int map) const = 0;

    // The calling thread's scratch list of UV map indexes, emptied. Hold the returned
    // reference for the whole use; a nested call of the same accessor empties the array of
    // the outer user.
    static SSlave<SMBuff<DynamicArray<unsigned int>>> U32BuffScopeSL();

protected:
    ElemRemapUv() = default;
    // The UV map list of an element's first control point: its own maps, then its stored
    // point's (Element<T>::CalcElemUvMapI). The records that delegate to a triangle, a quad or
    // a grid surface start so.
    template <class E>
    explicit ElemRemapUv(E const& elem) {
        elem.CalcElemUvMapI(m_uv_maps);
    }
};

extern template class ElemRemapUv<double>;
extern template class ElemRemapUv<float>;
