#pragma once

// One entry of an element's shared-edge table: which shared edge an element edge lies on, and
// whether the element runs along it against the shared edge's own direction. A plain pair of
// 32-bit values, held by value in the tables.
struct FwdEdgI {
    int m_sha = -1; // index of the shared edge in the operation's container; -1: none
    int m_rev = -1; // 0: the element's edge runs along the shared edge, 1: against it; -1: none

    // Whether the entry names a shared edge.
    bool IsSha() const { return m_sha >= 0; }
};
