#pragma once

// PntEdgI: a control point named by its edge (segment) index and its point index within that
// edge, without element or loop. The curve's shared-point queries answer with it.

struct PntEdgI {
    int m_edg = -1; // edge (segment) index; -1: none
    int m_pnt = -1; // control-point index within the edge; -1: none
};
