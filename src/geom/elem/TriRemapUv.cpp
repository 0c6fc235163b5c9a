/*
 * Emits the instances that the header's extern template declarations rely on.
 */
#include "geom/elem/TriRemapUv.h"

template class TriRemapUv<double>;
template class TriRemapUv<float>;
