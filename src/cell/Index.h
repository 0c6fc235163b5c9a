#pragma once

// Index: a signed 32-bit index token (a tag's position in its cell, a stored point's number),
// -1 for none. The token manages its own lifetime through the master it embeds, so shared
// references to it (SSlave<Index>) read null once it is gone and never delete it. Tag paths
// keep one per step, IdxCell holds one by value, and the legacy curve cutter lets the two
// cuts of one intersection share one token.
//
// Copying a token copies only its value: the copy is a new token with a master of its own,
// and references to the original stay with the original.

#include "base/SMaster.h"

class Index {
public:
    // The own master: first, so that it is built before and destroyed after the value.
    SMaster<Index> m_sm;
    int m_val = -1;

    Index() : m_sm(this) {}
    explicit Index(int value) : m_sm(this), m_val(value) {}
    Index(Index const& other) : m_sm(this), m_val(other.m_val) {}
    Index& operator=(Index const& other) {
        m_val = other.m_val;
        return *this;
    }

    // ---- Virtual operations, in slot order -----------------------------------------------------
    virtual bool IsThisSM() const { return true; }
    virtual SMaster<Index> const* ThisSMC() const { return &m_sm; }
    virtual SSlave<Index> const* ThisSLC() const { return &m_sm; }
    virtual SMaster<Index>* ThisSM() { return &m_sm; }
    virtual SSlave<Index>* ThisSL() { return &m_sm; }
    virtual ~Index() = default;
};
