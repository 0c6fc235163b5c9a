#pragma once

// Splitting a polygon that passes more than once through one host point (two loops touching at
// a point, a hole joined to its island by a zero-width bridge) into simple polygons.
//
// The polygon is cut into its simple loops at every repeated point. Loops that wind like the
// polygon are islands; the others are holes. A hole that lies inside an island is cut into it
// with two bridges, so the island becomes two simple polygons; a hole that fits no island is
// turned round and becomes a polygon of its own. Every part is aligned to the normal in the
// header of the part list. Called by addFaceNonIntersectFix and by merge hole.

#include "mesh/legacy/LegacyMesh.h"

// 1 when some point id repeats: the simple parts are appended to parts (a part with point count
// 0 has no valid corner and is to be skipped); 0 leaves parts as it was.
int fixPolygonH_I(LegacyPointId const* ids, int const* idx, Vec3<double> const* pts, int n,
                  int pointCount, st_MESH* parts);
