#pragma once

// WrapPick: a snap candidate's pick as the scene keeps it: a copy of a geometric pick plus the
// scene wrap it lies on. Header-only least form: the wrap is only handed through.

#include "base/SMaster.h"
#include "geom/elem/GeomPick.h"

#include <memory>

class Wrap;

class WrapPick {
public:
    std::unique_ptr<GeomPick<double>> m_pick; // the copied pick; owned
    SSlave<Wrap> m_wrap;                      // the wrap the pick lies on

    WrapPick(GeomPick<double> const& pick, SSlave<Wrap> wrap)
        : m_pick(pick.Clone()), m_wrap(wrap) {}
    WrapPick(WrapPick const&) = delete;
    WrapPick& operator=(WrapPick const&) = delete;
    virtual ~WrapPick() = default;

    GeomPick<double> const* GPick() const { return m_pick.get(); }
};
