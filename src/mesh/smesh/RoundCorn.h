#pragma once

// RoundCorn: the corner patch that closes a vertex where rounded edges meet. The smart mesh's
// points refer to it without owning it, so it manages its own lifetime through the master it
// embeds; the rounding stage fills it in.

#include "base/SMaster.h"

class RoundCorn {
public:
    SMaster<RoundCorn> master{this};

    RoundCorn() = default;
    RoundCorn(RoundCorn const&) = delete;
    RoundCorn& operator=(RoundCorn const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<RoundCorn> const* ThisSMC() const { return &master; }
    virtual SSlave<RoundCorn> const* ThisSLC() const { return &master; }
    virtual SMaster<RoundCorn>* ThisSM() { return &master; }
    virtual SSlave<RoundCorn>* ThisSL() { return &master; }
    virtual ~RoundCorn() = default;
};
