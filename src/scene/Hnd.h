#pragma once

// Hnd: a handle a tool lets the user drag: its position, its grab position, its id (the pick
// priority) and the constraint it owns. CsHnd: a handle that carries a work plane of its own (a
// coordinate-system handle). Least forms of the tool framework's handles: the snapping engine
// reads the constraint and the work plane; the tools derive their kinds.

#include "base/SMaster.h"
#include "base/Vec3.h"
#include "cell/Cell.h"
#include "scene/Constr.h"
#include "scene/Ucs.h"

#include <memory>

class Hnd {
public:
    Vec3<double> m_pos{0.0, 0.0, 0.0};
    Vec3<double> m_grab{0.0, 0.0, 0.0}; // where the drag started
    int m_id = 0;
    bool m_enabled = true;
    std::unique_ptr<Constr> m_constr; // owned; null for a free handle

    explicit Hnd(Vec3<double> const& pos, int id = 0) : m_pos(pos), m_grab(pos), m_id(id) {}
    Hnd(Hnd const&) = delete;
    Hnd& operator=(Hnd const&) = delete;
    virtual ~Hnd() { m_master.ClearObj(); }

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<Hnd> const* ThisSMC() const { return &m_master; }
    virtual SSlave<Hnd> const* ThisSLC() const { return &m_master; }
    virtual SMaster<Hnd>* ThisSM() { return &m_master; }
    virtual SSlave<Hnd>* ThisSL() { return &m_master; }

    // Whether the handle carries a work plane (CsHnd).
    virtual bool IsCsHnd() const { return false; }
    // The constraint; null when the handle moves freely.
    Constr const* ConstrC() const { return m_constr.get(); }
    // Takes the constraint over (null frees the handle).
    void SetConstr(Constr* c) { m_constr.reset(c); }

private:
    SMaster<Hnd> m_master{this};
};

class CsHnd : public Hnd {
public:
    using Hnd::Hnd;

    bool IsCsHnd() const override { return true; }
    // The handle's work plane; null when it has none or the plane is gone.
    Ucs* WorkUcs() const {
        Cell* c = m_ucs.GetObj();
        return c != nullptr && c->CellSKey() == Ucs::c_skey ? static_cast<Ucs*>(c) : nullptr;
    }
    void SetWorkUcs(Ucs* ucs) { m_ucs = ucs; }

private:
    SSlave<Cell> m_ucs;
};
