/*
 * Instantiates removal for object arrays and object grids; DynamicArray callers instantiate their
 * own.
 */
#include "geom/knot/KnotRemove.h"

VEMRO_KNOT_REMOVE_INSTANCES(, double)
VEMRO_KNOT_REMOVE_INSTANCES(, float)
