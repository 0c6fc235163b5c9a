#pragma once

// ShaEdgLeg: the cuts that the two faces of one smart edge share. The smart mesh owns it and
// destroys it through this virtual destructor; the offset and rounding stages fill it in.

class ShaEdgLeg {
public:
    virtual ~ShaEdgLeg() = default;
};
