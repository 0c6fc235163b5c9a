#pragma once

// The value records by which all element code addresses the parts of an element: an edge
// (EdgTopo), an edge used in a direction (SurfEtp), a position on an edge (PntTopo) and a knot
// of an edge (KnotTopo). Plain records of 32-bit fields (and one real in KnotTopo) that own
// nothing; they are passed by reference and stepped in place by the element iterators, so a
// walk over an element allocates nothing.
//
// Loops: loop 0 is an element's first loop (the outline of a polygon or flat surface), the
// others follow in order (holes). Along an edge the point index counts the edge's control
// points or its topological points (Element<T>::EdgPntCount, EdgPntTpCount).

#include "base/CwAcw.h"

// Which end of an edge: 0 the start; every other value the end.
enum e_StartEnd : int {
    e_Start = 0,
    e_End = 1,
};

// One edge of one loop of an element.
struct EdgTopo {
    int m_elem = -1; // element index in the model's container; -1: none
    int m_ih = 0;    // loop index
    int m_edg = 0;   // edge index within the loop

    // Same element, loop and edge.
    bool IsEqualEdg(EdgTopo const& o) const {
        return m_elem == o.m_elem && m_ih == o.m_ih && m_edg == o.m_edg;
    }
};

// An edge together with the direction in which a user runs along it: an orientation equal to
// the element's Orient(), or -1, means along the edge's stored direction; any other value
// means against it.
struct SurfEtp : EdgTopo {
    e_CwAcw m_orient; // -1 at construction
};

// A position on an edge. Grid surfaces also fill the grid row and column of the control
// point; other kinds leave them 0. The stored point index is filled only in the records of a
// model's point topology list; records made for walking an element keep -1, and copies carry
// the value unchanged.
struct PntTopo : EdgTopo {
    int m_pt = 0;   // point index along the edge
    int m_u = 0;    // grid row
    int m_v = 0;    // grid column
    int m_pnt = -1; // stored point index (point topology lists only)

    // Same element, loop, edge and point index along the edge.
    bool IsEqualPt(PntTopo const& o) const { return IsEqualEdg(o) && m_pt == o.m_pt; }
};

// A knot of an edge's knot vector. A negative knot index means that the parameter is used
// instead of a knot value.
template <class T>
struct KnotTopo : EdgTopo {
    int m_aux = -1;  // carried unchanged (the knot-reduction producers set -1)
    int m_knot = -1; // knot index in the edge segment's knot vector
    T m_t = T(0);    // knot parameter
};
