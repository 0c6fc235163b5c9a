#pragma once

// The numbering of a grid's sides and corners and of walking directions, shared by every
// grid, surface, patch and quad mesh of the system. Positions are (u, v): item v of row u,
// u growing to the right and v upward; U rows in use, V items per row.
//
// The grid classes (DynamicGrid, ObjectGrid) reach their items along a side or at a corner
// through the position helpers below.

#include "base/Vec2.h"

// The sides, numbered anticlockwise. Side e starts at corner e and ends at corner (e+1) mod 4.
// A place on a side is i along the walk and j inward from the side (j = 0 is the side).
enum e_AcwEdg4 : int {
    e_AcwEdgBottom = 0, // v = 0, walked toward +u
    e_AcwEdgRight = 1,  // u = U-1, walked toward +v
    e_AcwEdgTop = 2,    // v = V-1, walked toward -u
    e_AcwEdgLeft = 3,   // u = 0, walked toward -v
};

// The sides, numbered clockwise: clockwise side c is anticlockwise side 3-c walked the other way.
enum e_CwEdg4 : int {
    e_CwEdgLeft = 0,   // u = 0, walked toward +v
    e_CwEdgTop = 1,    // v = V-1, walked toward +u
    e_CwEdgRight = 2,  // u = U-1, walked toward -v
    e_CwEdgBottom = 3, // v = 0, walked toward -u
};

// The corners, numbered anticlockwise.
enum e_AcwCorn4 : int {
    e_AcwCornLowLeft = 0,   // (0, 0)
    e_AcwCornLowRight = 1,  // (U-1, 0)
    e_AcwCornHighRight = 2, // (U-1, V-1)
    e_AcwCornHighLeft = 3,  // (0, V-1)
};

// A walking direction; every non-zero value is taken as reverse.
enum e_FwdRev : int {
    e_Fwd = 0,
    e_Rev = 1,
};

// The grid position (x = u, y = v) of place i at depth j on anticlockwise side e of a grid of
// cntU rows and cntV items per row. Because side e starts at corner e, place (0, 0) of side e
// is corner e, and (a, b) is also the frame whose origin is corner c = e: a runs along side c
// away from the corner and b inward. A value of e outside 0 to 3 gives (0, 0).
inline Vec2<int> GridAcwEdgUV(int cntU, int cntV, e_AcwEdg4 e, int i, int j) {
    switch (e) {
    case e_AcwEdgBottom:
        return Vec2<int>(i, j);
    case e_AcwEdgRight:
        return Vec2<int>(cntU - 1 - j, i);
    case e_AcwEdgTop:
        return Vec2<int>(cntU - 1 - i, cntV - 1 - j);
    case e_AcwEdgLeft:
        return Vec2<int>(j, cntV - 1 - i);
    }
    return Vec2<int>(0, 0);
}

// The number of items on anticlockwise side e (U for the bottom and top, V for the sides), or
// -1 for a value outside 0 to 3.
inline int GridAcwEdgLength(int cntU, int cntV, e_AcwEdg4 e) {
    switch (e) {
    case e_AcwEdgBottom:
    case e_AcwEdgTop:
        return cntU;
    case e_AcwEdgRight:
    case e_AcwEdgLeft:
        return cntV;
    }
    return -1;
}

// The grid position of place i on clockwise side `side` of grid (x = u, y = v). A value outside
// 0 to 3 is walked as side 0. Reads only the grid's two counts; checks nothing.
template <class G>
Vec2<int> GridEdgCwPntI(G const& grid, e_CwEdg4 side, int i) {
    switch (side) {
    case e_CwEdgTop:
        return Vec2<int>(i, grid.m_count_v - 1);
    case e_CwEdgRight:
        return Vec2<int>(grid.m_count_u - 1, grid.m_count_v - 1 - i);
    case e_CwEdgBottom:
        return Vec2<int>(grid.m_count_u - 1 - i, 0);
    case e_CwEdgLeft:
        break;
    }
    return Vec2<int>(0, i);
}
