#pragma once

// The part list st_MESH of the legacy algorithms: polygons as index lists into a pair of point
// arrays (host ids and positions), filled by the triangulators and the self-touching split and
// written by their callers. The list owns its index lists; freemesh releases them.

#include "base/Vec2.h"
#include "base/Vec3.h"
#include "mesh/legacy/LegacyArrays.h"
#include "mesh/legacy/LegacyMeshEdit.h"

struct st_MESH {
    Vec3<double> normal;           // carried from a caller to the split, or to a pass's writes
    LegacyPolygonInfo const* info; // the polygon being replaced (its surface names the parts)
    int capacity;                  //
    int count;                     // parts
    int* flag;                     // per part
    int* pntCount;                 // per part; 0 marks a part to skip
    int** pol;                     // per part: index list
};

st_MESH* allocmesh(int capacity);
void addpolytomesh(st_MESH* m, int const* idx, int n, int flag, int step);
void addstacktomesh(st_MESH* m, st_StackInt* ring, int flag, int step);
void freemesh(st_MESH* m);
// Frees the parts and empties the list, keeping its arrays for reuse.
void clearmesh(st_MESH* m);

// ---- Triangulators
// -------------------------------------------------------------------------------- They work on
// positions pts and a scratch of plane coordinates plane, both indexed by point index, and an index
// list idx of n entries (which they may reorder).

// Ear clipping in the plane of the first corner; the triangles go to out. Returns their count.
int triplePolygon(Vec3<double> const* pts, Vec2<double>* plane, int* idx, int n, st_MESH* out);
// As triplePolygon, but each circuit clips the ear with the shortest new diagonal.
int triplePolygonMaxEdg(Vec3<double> const* pts, Vec2<double>* plane, int* idx, int n,
                        st_MESH* out);
// Whether another point of the ring lies in the ear at node (1: the ear is refused).
int triangleIntersectWithRestPolygon(st_StackInt const* node, Vec2<double> const* plane, int n);
// Joins the triangles of tri into convex polygons (in the plane coordinates), replacing them.
void makePolyConvex(Vec3<double> const* pts, Vec2<double> const* plane, st_MESH* tri);
// Cuts the polygon by a chord from its first point: the two parts go to parts; 0 without one.
int splitPoly(Vec2<double> const* plane, int const* idx, int n, st_MESH* parts);
// Writes the polygon as parts of at most 1024 points, each aligned to normal.
int addFace1024(LegacyPointId const* ids, Vec3<double> const* pts, Vec2<double>* plane,
                int const* idx, int n, Vec3<double> const& normal, char const* surface);

// ---- Whole-layer passes over the snapshot (each returns the number of polygons changed) --------
int rem0PntPolygons();
int rem1PntPolygons();
int rem2PntPolygons();
int mergePolygonsPoints();
int fixPolygonsCracks();
int fixDegeneratePolygons();
int fixPolygonsSelfIntersect();
int tripleNonplanar(double unused);
int makeConvex();

// Removes snapshot polygon i from the host, then asks the host to remove its points.
void remPoly(int i);
int checkRepeatedPntInPolygon(LegacyPointId const* ids, int const* idx, int n);
// As mergePolyPoints, merging only entries whose ids differ: 1 when one was merged.
int mergePolyPointspntID(LegacyPointId const* ids, Vec3<double> const* pts, int* idx, int n);
// Writes snapshot polygon i again with its crossings cut, then removes the original.
int refreshFaceFix(int i);
// Inserts the points where the polygon's edges cross or touch (new host points where two edges
// cross inside both) and writes it through addFaceNonIntersectFix: 1 for inserted points plus
// that write's result. A null index list means positions 0 to n-1.
int addFaceFix(LegacyPointId const* ids, int const* idx, Vec3<double> const* pts,
               LegacyPolygonInfo const* info, int n, Vec3<double> const& normal);
