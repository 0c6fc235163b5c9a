/*
 * Emits the two instances whose implicit instantiation the header's extern template lines
 * suppress.
 */
#include "geom/elem/QuadRemapUv.h"

template class QuadRemapUv<double>;
template class QuadRemapUv<float>;
