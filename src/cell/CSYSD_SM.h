#pragma once

// CSYSD_SM: a coordinate frame that shared references (SSlave<CSYSD_SM>) can point at, such as
// the pivot frame of an on-screen button. Owners keep such frames in arrays and hand out
// references; the frame manages its own lifetime through the master it embeds, so a reference
// never deletes it and reads null once it is gone.
//
// Copying copies the twelve numbers only: a copy is a new frame with a master of its own.

#include "base/CSys.h"
#include "base/SMaster.h"

class CSYSD_SM : public CSys<double> {
public:
    CSYSD_SM() : m_sm(this) {}
    explicit CSYSD_SM(CSys<double> const& frame) : CSys<double>(frame), m_sm(this) {}
    CSYSD_SM(CSYSD_SM const& other) : CSys<double>(other), m_sm(this) {}
    CSYSD_SM& operator=(CSYSD_SM const& other) {
        CSys<double>::operator=(other);
        return *this;
    }
    CSYSD_SM& operator=(CSys<double> const& frame) {
        CSys<double>::operator=(frame);
        return *this;
    }

    // ---- Virtual operations, in slot order -----------------------------------------------------
    // References read null from the start of the destruction on, not only once the master goes.
    virtual ~CSYSD_SM() { m_sm.ClearObj(); }
    virtual bool IsThisSM() const { return true; }
    virtual SMaster<CSYSD_SM> const* ThisSMC() const { return &m_sm; }
    virtual SSlave<CSYSD_SM> const* ThisSLC() const { return &m_sm; }
    virtual SMaster<CSYSD_SM>* ThisSM() { return &m_sm; }
    virtual SSlave<CSYSD_SM>* ThisSL() { return &m_sm; }

    SMaster<CSYSD_SM> m_sm;
};
