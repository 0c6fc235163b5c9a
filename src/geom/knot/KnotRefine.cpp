/*
 * Instantiates the surface refinements for double and float; RefineCurKnotFnc instantiates where
 * used.
 */
#include "geom/knot/KnotRefine.h"

VEMRO_KNOT_REFINE_INSTANCES(, double)
VEMRO_KNOT_REFINE_INSTANCES(, float)
