#pragma once

// Constr: the constraint of a dragged handle. Whoever snaps the position of the handle being
// moved asks its constraint for a ray on which the point must lie (CalcRay) or directly for
// the constrained point (CalcPoint), and for its pivot handle and chain neighbours. The base
// answers none and has no pivot; the kinds (the tool framework's) override what they have.
//
// The arguments of CalcRay and CalcPoint are the event's pick ray, the event's Ctrl flag and
// the frame of the work plane the event snaps in (null when there is none). Every kind acts
// only when exactly one of the snap options' "AngleCtrl" and the Ctrl flag is set (IsAngleOn):
// Ctrl switches the constraint on, or off while "AngleCtrl" is on.
//
// A managed cell without tags: references to it read null once it is gone. Host
// user-interface thread only.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/SMaster.h"
#include "base/Vec3.h"
#include "cell/Cell.h"

class Hnd;

class Constr : public Cell {
    CELL_IDENTITY(Cell, "Constr")
    static Constr* Create() { return new Constr(); }

    Constr() : m_master(this) {}
    // A copy has its own master: references to the original stay with the original.
    Constr(Constr const& other) : Cell(other), m_master(this) {}
    Constr& operator=(Constr const&) = delete;
    ~Constr() override;

    bool IsThisSM() const override { return true; }
    SMaster<Cell>* ThisSM() override { return &m_master; }
    SSlave<Cell>* ThisSL() override { return &m_master; }
    SMaster<Cell> const* ThisSMC() const override { return &m_master; }
    SSlave<Cell> const* ThisSLC() const override { return &m_master; }

    // A new constraint of the same kind and values; the caller owns it.
    virtual Constr* Clone() const { return new Constr(*this); }

    // ---- Operations of constraints, in slot order ----------------------------------------------
    // The ray along which the point must lie; false (out unchanged) for none.
    virtual bool CalcRay(BRay<double>& out, BRay<double> const& eventRay, bool ctrl,
                         CSys<double> const* ucs) const;
    // The constrained point; false (out unchanged) for none.
    virtual bool CalcPoint(Vec3<double>& out, BRay<double> const& eventRay, bool ctrl,
                           CSys<double> const* ucs) const;
    // The constraint turns about a pivot handle that is alive.
    virtual bool IsPivot() const { return false; }
    // The chain kind.
    virtual bool IsChain() const { return false; }
    // The pivot handle's position; only meaningful when IsPivot.
    virtual Vec3<double> Pivot() const { return Vec3<double>(0.0, 0.0, 0.0); }
    // References to the pivot handle and the chain neighbours; empty where the kind has none.
    virtual SSlave<Hnd> PivotHnd() const;
    virtual SSlave<Hnd> Prev() const;
    virtual SSlave<Hnd> Next() const;

    // ---- The angle options ---------------------------------------------------------------------
    // Exactly one of the snap options' "AngleCtrl" and ctrl is set.
    static bool IsAngleOn(bool ctrl);
    // The snap options' "AngleVal" (radians); 0 without an options tree.
    static double AngleStep();
    // The direction from p to e snapped to the angle step from the frame's i axis in its
    // plane; false when e lies on p (no direction).
    static bool CalcSnapDir(Vec3<double>& out, CSys<double> const& ucs, Vec3<double> const& p,
                            Vec3<double> const& e, double step);

private:
    SMaster<Cell> m_master;
};
