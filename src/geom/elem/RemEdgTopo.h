#pragma once

// One edge edit of an element: which edge of which element, and how the loop closes over the
// removed edge. Lists of edits are sorted by element, then loop, then edge.
struct RemEdgTopo {
    int m_elem = -1; // index of the edited element in its container
    int m_ih = 0;    // loop index
    int m_edg = 0;   // edge index in the loop (for a curve the segment index in its chain)
    int m_mode = 0;  // 0 remove, 1 remove and pull the next edge's start over, 2 remove and
                     // pull the previous edge's end over
};

static_assert(sizeof(RemEdgTopo) == 16, "RemEdgTopo is four 32-bit values");
