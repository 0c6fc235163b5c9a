#pragma once

// Small geometric tests on legacy polygons, the clean-ups applied before a polygon is written,
// and the writes into the host through editm.
//
// A polygon is an int index list into parallel point arrays (host ids and positions); its
// winding is the list order and its normal is that of its first corner: the unit vector
// (next - corner) x (previous - corner). Merge hole and cap hole write every polygon through
// these functions. Degenerate input gives fewer polygons or none, never an error.

#include "base/Vec2.h"
#include "mesh/legacy/LegacyMesh.h"
#include "mesh/legacy/LegacyMeshEdit.h"

#include <utility>

// {valid, angle between the two edges}; out is the corner's unit normal when valid, untouched
// when the edges are in line (angle 0 or pi) or the cross product has no length.
std::pair<int, double> checkPolygonNormal(Vec3<double> const& prev, Vec3<double> const& corner,
                                          Vec3<double> const& next, Vec3<double>& out);

// 1 when the polygon runs clockwise in the plane (sum of turn angles, right turns positive).
int check_ORIENTAION_POLY_in2D(Vec2<double> const* pts, int const* idx, int n);
// The 2-D test in the frame of the first corner: 1 exactly when a simple planar polygon's first
// corner is convex.
int check_ORIENTAION_POLY_in3D(Vec3<double> const* pts, int const* idx, int n);
// The frame of the first corner: first axis to the last point, normal from the first edge.
void firstCornerFrame(Vec3<double> const* pts, int const* idx, int n, Vec3<double>& X,
                      Vec3<double>& Y);

// 1 when every valid corner normal lies within tol radians of the first valid one (folded).
int isplanar(Vec3<double> const* pts, int const* idx, int n, double tol);
// Entries of coincident points (closer than 1e-10 on every axis) take the first one's index.
int mergePolyPoints(Vec3<double> const* pts, int* idx, int n);
// Removes repeated neighbours and spurs (A B A, A B C B A); n becomes 0 when 2 or fewer remain.
int fixPolygonCracks(LegacyPointId const* ids, int* idx, int& n);
// 1 when all the points lie on one line (or on one point) within the rounding of their extent
// and of their coordinates, or are not finite: a polygon of them has no corner.
int pointsOnOneLine(Vec3<double> const* pts, int const* idx, int n);
// Rotates the list until its first corner has a normal, one that is a turn beyond the rounding
// of its edges: 1 when found; 0, the list as it was, for points on one line
// (pointsOnOneLine), whose corners' normals are all rounding.
int fixDegeneratePoly(int* idx, Vec3<double> const* pts, int n);
// Makes the corner most nearly parallel to the normal the first, and winds the list so that its
// first corner's normal faces the wanted one: 1 when aligned, 0 when it cannot judge.
int alignPolyToNormal(Vec3<double> const* pts, int* idx, int n, Vec3<double> const& normal);

// Host writes. A null index list means positions 0 to n-1.
LegacyPolygonId addFace(LegacyPointId const* ids, int const* idx, char const* surface, int n);
LegacyPolygonId addFaceLite(Vec3<double> const* pts, LegacyPolygonInfo const* info, int n);
// Cleans the polygon and writes it, split into simple parts when it touches itself (1), or whole
// (0), aligned to normal; colour >= 0 sets the "COLR" tag of every written polygon.
int addFaceNonIntersectFix(LegacyPointId const* ids, int const* idx, Vec3<double> const* pts,
                           LegacyPolygonInfo const* info, int n, int pointCount, int colour,
                           Vec3<double> const& normal);

// The 13 sketch colour names stored in the "COLR" tag; null outside 0 to 12.
char const* sketchColorName(int index);
