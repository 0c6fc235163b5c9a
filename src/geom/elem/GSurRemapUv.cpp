/*
 * Compiles the surface UV remap record for double and float.
 */
#include "geom/elem/GSurRemapUv.h"

template class GSurRemapUv<double>;
template class GSurRemapUv<float>;
