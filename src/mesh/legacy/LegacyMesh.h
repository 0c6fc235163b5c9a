#pragma once

// The part list st_MESH of the legacy algorithms: polygons as index lists into a pair of point
// arrays (host ids and positions), filled by the triangulators and the self-touching split and
// written by their callers. The list owns its index lists; freemesh releases them.

#include "base/Vec3.h"
#include "hostsdk/MeshEditOp.h"
#include "mesh/legacy/LegacyArrays.h"

struct st_MESH {
    Vec3<double> normal;          // carried from a caller to the split, or to a pass's writes
    st_EDPolygonInfo const* info; // the polygon being replaced (its surface names the parts)
    int capacity;                 //
    int count;                    // parts
    int* flag;                    // per part
    int* pntCount;                // per part; 0 marks a part to skip
    int** pol;                    // per part: index list
};

st_MESH* allocmesh(int capacity);
void addpolytomesh(st_MESH* m, int const* idx, int n, int flag, int step);
void addstacktomesh(st_MESH* m, st_StackInt* ring, int flag, int step);
void freemesh(st_MESH* m);
// Frees the parts and empties the list, keeping its arrays for reuse.
void clearmesh(st_MESH* m);
