#pragma once

// Ucs: the work-plane cell: the projection axis of the view it was made for (-1: no plane)
// and its frame; the plane is the frame's i-j plane, its normal k. Least form of the tool
// framework's work plane: it is held, copied, stored and drawn; picking an automatic plane
// from the geometry under the cursor belongs to the snapping engine.

#include "base/CSys.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "geom/elem/BaseViewport.h"

class BEvent;
class WrapPick;

class Ucs : public HCell {
    CELL_IDENTITY(HCell, "Ucs")

    int m_pAxis = -1;
    CSys<double> m_cs;
    // The geometry an automatic plane was aligned to; owned, may be empty. Not copied, stored
    // or compared: it belongs to the snapping engine's current geometry.
    SObject<WrapPick> m_pick;

    Ucs();
    ~Ucs() override;
    static Ucs* Create() { return new Ucs(); }

    void Copy(Cell const& other) override;
    bool IsEqual(Cell const& other) const override;
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;

    void Copy(Ucs const& other) { Copy(static_cast<Cell const&>(other)); }
    void Set(int axis, CSys<double> const& cs) {
        m_pAxis = axis;
        m_cs = cs;
        Dirty();
    }

    // The corner of the picked polygon chosen by corner (0 left down, 1 right down, 2 right
    // up, 3 left up) as seen in the view frame: the vertex farthest that way (the first of
    // equals). False, out unchanged, without a valid polygon pick.
    bool CalcPolPickCorner(Vec3<double>& out, int corner, CSys<double> const& view) const;

    // The plane's two in-plane axes from its origin, 40 pixels long, and the origin as a
    // point, in colour c. A plane without axis draws nothing.
    void Draw(BaseViewport<double>& vp, BEvent const& event, e_Col c) const;
};
