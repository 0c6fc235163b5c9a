#pragma once

// OPol: the offset polygon of one smart polygon. The smart mesh owns it and destroys it
// through this virtual destructor; the offset and rounding stages fill it in.

class OPol {
public:
    virtual ~OPol() = default;
};
