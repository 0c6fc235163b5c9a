#pragma once

// RoundEdg: the rounded strip that replaces one smart edge. The smart mesh owns it and destroys it
// through this virtual destructor; the offset and rounding stages fill it in.

class RoundEdg {
public:
    virtual ~RoundEdg() = default;
};
