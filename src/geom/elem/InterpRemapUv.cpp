/*
 * Copies the element's UV map list once, at construction, and passes each later query on to the
 * element itself.
 */
#include "geom/elem/InterpRemapUv.h"

#include "geom/elem/Points.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/surface/GridSurface.h"

template <class T, class E>
InterpRemapUv<T, E>::InterpRemapUv(E const& elem) : m_elem(&elem) {
    elem.CalcElemUvMapI(this->m_uv_maps);
}

template <class T, class E>
PntUv<T> InterpRemapUv<T, E>::CalcPntUv(Vec3<T> const& p, int map) const {
    return m_elem->CalcInterpPntUv(p, map);
}

// The member definitions are visible only here, so another element kind needs its line here and
// its extern twin in the header.
template class InterpRemapUv<double, Triangle<double>>;
template class InterpRemapUv<float, Triangle<float>>;
template class InterpRemapUv<double, Quad<double>>;
template class InterpRemapUv<float, Quad<float>>;
template class InterpRemapUv<double, GridSurface<double>>;
template class InterpRemapUv<float, GridSurface<float>>;
