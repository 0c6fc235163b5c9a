/*
 * Emits the double and float code the header declares extern.
 */
#include "geom/knot/BasisFuns.h"

VEMRO_BASIS_INSTANCES(, double)
VEMRO_BASIS_INSTANCES(, float)
