#pragma once

// PNTEDGPARAMPARAM: a cut record of the polygon cut engine: one place where a segment meets a
// polygon's boundary, or one end of a cut edge. At a corner the point and its chain position
// are set; inside an edge both are -1; a record inside the polygon has no edge either. Lists
// of cut records are ordered by their parameter along the cutting segment (or along the line
// where two planes meet).
//
// Header-only; a plain record copied by value. The field names are those the mesh model's cut
// queries use: pnt the point, polPos the corner, edg the edge.

#include "base/Sort.h"
#include "base/Vec3.h"

struct PNTEDGPARAMPARAM {
    int pnt = -1;                    // the point at this place; -1 while none is assigned
    int polPos = -1;                 // chain position of the corner at this place; -1 off corners
    Vec3<double> pos{0.0, 0.0, 0.0}; // position of the place
    int edg = -1;                    // edge the place lies on (chain position of its start);
                                     // -1 inside the polygon
    double edgT = -1.0;              // parameter along that edge, 0 at its start; -1 for none
    double segT = -1.0;              // parameter along the cutting segment or line; -1 unset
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
