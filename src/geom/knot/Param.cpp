/*
 * Emits the chord-length template instantiations that the header's extern declarations leave to
 * linking.
 */
#include "geom/knot/Param.h"

VEMRO_PARAM_INSTANCES(, double)
VEMRO_PARAM_INSTANCES(, float)
