/*
 * Instantiates the knot list and the curve and surface insertions for double and float, matching
 * the header's extern declarations, which spare including files from instantiating them again.
 */
#include "geom/knot/KnotInsert.h"

template class KnotInsert<double>;
template class KnotInsert<float>;
template int KnotInsert<double>::AddKnot(BKnot<double> const&, BKnot<double> const&);
template int KnotInsert<float>::AddKnot(BKnot<float> const&, BKnot<float> const&);
template int KnotInsert<double>::AddKnotLegacy(BKnot<double> const&, BKnot<double> const&);
template int KnotInsert<float>::AddKnotLegacy(BKnot<float> const&, BKnot<float> const&);

VEMRO_KNOT_INSERT_INSTANCES(, double)
VEMRO_KNOT_INSERT_INSTANCES(, float)
