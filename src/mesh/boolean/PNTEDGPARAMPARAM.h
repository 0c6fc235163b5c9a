#pragma once

// PNTEDGPARAMPARAM: a cut on a polygon's boundary, as the polygon cut engine collects them: at
// a vertex (point and position set) or inside an edge (both -1), with its parameter along the
// edge and along the cutting segment or line. Lists of cuts are ordered by the last field.
//
// Header-only; a plain record copied by value.

#include "base/Sort.h"
#include "base/Vec3.h"

struct PNTEDGPARAMPARAM {
    int pnt = -1;                    // point index of the vertex cut; -1 inside an edge
    int polPos = -1;                 // chain position of that vertex; -1 inside an edge
    Vec3<double> pos{0.0, 0.0, 0.0}; // position of the cut
    int edg = -1;                    // the edge (its start position) the cut was found on
    double edgT = 0.0;               // parameter along that edge, 0 at its start
    double segT = 0.0;               // parameter along the cutting segment or line
};

// Cuts are sorted by their parameter along the cutting segment alone.
template <>
struct SortOrder<PNTEDGPARAMPARAM> {
    static bool Less(PNTEDGPARAMPARAM const& a, PNTEDGPARAMPARAM const& b) {
        return a.segT < b.segT;
    }
    static bool LessEq(PNTEDGPARAMPARAM const& a, PNTEDGPARAMPARAM const& b) {
        return a.segT <= b.segT;
    }
};
