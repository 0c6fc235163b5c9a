#pragma once

// Merge hole: cleans a hole loop up in the host before it is capped.
//
// Border points of the hole closer than the merge distance fuse into one new point, border
// points close to another border edge are stuck into it, and the polygons around the hole are
// removed and written again over the changed points. What it leaves in st_MH (the cleaned loop
// or loops, their points, and per loop edge the normal of the polygon along it) is what cap hole
// closes. Works on the snapshot with incidence and writes through editm.

#include "base/Vec3.h"
#include "mesh/legacy/LegacyMeshEdit.h"

constexpr int c_mhNameSize = 256;

struct st_MH {
    char capSurface[c_mhNameSize];       // surface of the cap polygons
    int holeCount;                       // the loop from findHole, owned by the tool
    int* hole;                           //
    double longestEdge;                  //
    char neighbourSurface[c_mhNameSize]; // most frequent surface around the hole
    double relDist;                      // merge distance as a fraction of the longest edge
    double absDist;                      // relDist * longestEdge
    double relDistDrag;                  // relDist at the start of a drag
    int pointsRemoved;                   //
    int newCount;                        // the hole's points after merging, in hole order
    LegacyPointId* newID;                //
    Vec3<double>* newPos;                //
    int loopCount;                       //
    int* loopPntCount;                   //
    int** loopPnt;                       // indexes into newID / newPos
    Vec3<double>** loopNormal;           // per loop edge k (point k to k+1): neighbour normal
};

// Copies a host name into a fixed field, cut to fit and always terminated; null gives "".
void copyMHName(char (&field)[c_mhNameSize], char const* name);

// Resets the record to its defaults: surface "Default", distances 0.
void resetMH(st_MH* mh);
// The number of hole points removed; mergeOn 0 merges and sticks nothing. A polygon whose fused
// corners leave it fewer than three goes. -1, with nothing changed and no loop left, when the
// merge would leave a polygon around the hole with corners but no area or turned over, or
// would leave no polygon around the hole at all.
int mergehole(st_MH* mh, int mergeOn);
// Frees the loops and the new point arrays (the hole loop belongs to the tool).
void freeMH(st_MH* mh);
