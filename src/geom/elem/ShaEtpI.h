#pragma once

// The per-edge record of the edit operations that divide, freeze or minimize across
// neighbouring elements, indexed by an element's running edge number. The element code reads
// only the shared slot and the reversed flag; the first two values belong to the operations
// that build the records.
struct ShaEtpI {
    int m_aux0 = -1; // owned by the building operation
    int m_aux1 = -1; // owned by the building operation
    int m_sha = -1;  // shared slot: index of the shared edge's segment chain; negative: none
    int m_rev = 0;   // non-zero: the element runs along the shared edge against the chain
};

static_assert(sizeof(ShaEtpI) == 16, "ShaEtpI is four 32-bit values");
