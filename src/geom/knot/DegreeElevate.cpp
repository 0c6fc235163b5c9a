/*
 * Emits the double and float code the header declares extern.
 */
#include "geom/knot/DegreeElevate.h"

VEMRO_DEGREE_ELEVATE_INSTANCES(, double)
VEMRO_DEGREE_ELEVATE_INSTANCES(, float)
