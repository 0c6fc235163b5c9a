#pragma once

// Border edges of the snapshot and the search for the next hole to cap.
//
// AllocEdges collects the border edges (edges that only one polygon uses) of the snapshot, which
// must have been read with incidence; findHole walks them for a closed loop of border points:
// from the lowest-numbered border edge that closes at all, the closed path with the fewest edges
// (the earlier one on a tie). The walk copies its path at every branch point, at most 1000 times
// per start edge, so a mesh with many branching border points cannot make it run away. The
// table lives in the module global edges until freeEdges; the cap-hole tool reads its edge count.

#include "base/Vec3.h"
#include "mesh/legacy/LegacyMeshEdit.h"

#include <vector>

struct st_EDGES {
    int count;        // border edges
    int* pntEdgCount; // per snapshot point
    int (*edg)[2];    // first and second point index, in the owning polygon's winding
    int** pntEdg;     // per point: its border edges
    int* state;       // per edge: 0 free, 2 used up by the search
    int* pntEdgCap;   // per point: room in its list
    int pntCount;     // points the per-point arrays cover
};

extern st_EDGES edges;

void AllocEdges();
void freeEdges();
// A new array of snapshot point indexes (room for count + 1), or null with count 0. With
// ownBorderEdges given, the outline of flat faces (a lone face's, or a flat patch's) is no hole:
// a cap over it would lay a reversed copy on the faces, a shell of no thickness. Its edges are
// used up and counted into *ownBorderEdges, and the search goes on.
int* findHole(int& count, int* ownBorderEdges = nullptr);
// Newell's vector of a corner loop: twice its area along its facing.
Vec3<double> LoopNewell(std::vector<Vec3<double>> const& corners);
// Largest distance between consecutive loop points, the closing edge included.
double findLongestEdge(int const* loop, int n);
// 1 when every snapshot polygon has 3 or more points and a normal at its first corner.
int checkPolygonsOKforFindHole();
// 1 when two snapshot points have exactly equal coordinates.
int checkMergePnt();
// Appends the snapshot polygons that have a border edge; returns the new count.
int clearNotVolumePoly(LegacyPolygonId*& ids, int count);
