#pragma once

// The constraint kinds of the tools' handles:
//
//   RayConstr       the drag tool's lock to a world axis: a fixed line through the start point,
//                   pointing towards the cursor's side;
//   PivConstr       a ray from a pivot handle whose direction snaps to the angle step measured
//                   from the work plane's i axis (vector, angle, arc, circle, rectangle, array
//                   and chain tools);
//   CornUcsConstr   the rectangle tool's corner: the diagonal from the opposite corner, square
//                   or in the proportions of the library's current shape, in the cursor's
//                   quadrant;
//   ChainUcsConstr  a chain point between two neighbours: where the angle-snapped rays from
//                   both meet.
//
// Every kind acts only under the angle switch (Constr::IsAngleOn). The handles are held by
// counted references: a gone handle makes the pivot and chain answers empty or none.

#include "base/Vec2.h"
#include "cell/Tag.h"
#include "scene/Constr.h"
#include "scene/Hnd.h"

class BShapeLibrary;

class RayConstr : public Constr {
    CELL_IDENTITY(Constr, "RayConstr")
    static RayConstr* Create() { return new RayConstr(); }

    BRay<double> m_ray; // the locked line; its maker fills it

    RayConstr() = default;
    RayConstr(RayConstr const&) = default;
    Constr* Clone() const override { return new RayConstr(*this); }

    bool CalcRay(BRay<double>& out, BRay<double> const& eventRay, bool ctrl,
                 CSys<double> const* ucs) const override;
};

class PivConstr : public Constr {
    CELL_IDENTITY(Constr, "PivConstr")
    static PivConstr* Create() { return new PivConstr(SSlave<Hnd>()); }

    SSlave<Hnd> m_pivot;

    explicit PivConstr(SSlave<Hnd> pivot) : m_pivot(std::move(pivot)) {}
    PivConstr(PivConstr const&) = default;
    Constr* Clone() const override { return new PivConstr(*this); }

    bool CalcRay(BRay<double>& out, BRay<double> const& eventRay, bool ctrl,
                 CSys<double> const* ucs) const override;
    bool IsPivot() const override { return m_pivot.GetObj() != nullptr; }
    Vec3<double> Pivot() const override;
    SSlave<Hnd> PivotHnd() const override { return m_pivot; }
};

class CornUcsConstr : public Constr {
    CELL_IDENTITY(Constr, "CornUcsConstr")
    static CornUcsConstr* Create() {
        return new CornUcsConstr(SSlave<Hnd>(), SSlave<Tag>(), nullptr);
    }

    BShapeLibrary* m_lib = nullptr; // not owned; may be null
    SSlave<Tag> m_orient;           // an integer tag: non-zero swaps width and height
    SSlave<Hnd> m_pivot;            // the opposite corner

    CornUcsConstr(SSlave<Hnd> pivot, SSlave<Tag> orient, BShapeLibrary* lib)
        : m_lib(lib), m_orient(std::move(orient)), m_pivot(std::move(pivot)) {}
    CornUcsConstr(CornUcsConstr const&) = default;
    Constr* Clone() const override { return new CornUcsConstr(*this); }

    bool CalcRay(BRay<double>& out, BRay<double> const& eventRay, bool ctrl,
                 CSys<double> const* ucs) const override;
    bool IsPivot() const override { return m_pivot.GetObj() != nullptr; }
    Vec3<double> Pivot() const override;
    SSlave<Hnd> PivotHnd() const override { return m_pivot; }

    // The width and height of the library's current shape when the library has files and a
    // valid current preset with a positive size; false otherwise (the plain diagonal).
    virtual bool CalcShapeSize(Vec2<double>& out) const;
};

class ChainUcsConstr : public Constr {
    CELL_IDENTITY(Constr, "ChainUcsConstr")
    static ChainUcsConstr* Create() { return new ChainUcsConstr(SSlave<Hnd>(), SSlave<Hnd>()); }

    SSlave<Hnd> m_prev;
    SSlave<Hnd> m_next;

    ChainUcsConstr(SSlave<Hnd> prev, SSlave<Hnd> next)
        : m_prev(std::move(prev)), m_next(std::move(next)) {}
    ChainUcsConstr(ChainUcsConstr const&) = default;
    Constr* Clone() const override { return new ChainUcsConstr(*this); }

    bool CalcPoint(Vec3<double>& out, BRay<double> const& eventRay, bool ctrl,
                   CSys<double> const* ucs) const override;
    bool IsChain() const override { return true; }
    SSlave<Hnd> Prev() const override { return m_prev; }
    SSlave<Hnd> Next() const override { return m_next; }
};

// Registers the constraint classes with the cell registry.
void RegisterConstrCells();
