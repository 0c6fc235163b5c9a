#pragma once

// Vec3DIoCell: a tagged cell that carries a point besides its tags, the base of cells that hold
// a point together with further parameters (derived classes add the tags). It creates no tags
// itself.
//
// Stored form: the point (x, y, z as 8-byte IEEE doubles, little-endian, 24 bytes), then the
// cell's tag stream exactly as HCell writes it.

#include "base/Vec3.h"
#include "cell/HCell.h"

class Vec3DIoCell : public HCell {
    CELL_IDENTITY(HCell, "Vec3DIoCell")

    Vec3<double> m_point{0.0, 0.0, 0.0};

    Vec3DIoCell() = default;
    ~Vec3DIoCell() override;

    // A new cell at (0, 0, 0) without tags.
    static Vec3DIoCell* Create() { return new Vec3DIoCell(); }

    // ---- Overrides -----------------------------------------------------------------------------
    // The tags as HCell copies them, then the point. CopyData stays HCell's: tags' data only.
    void Copy(Cell const& other) override;
    // Recognises no message.
    SSlave<Cell> Processing(Cell const& message) override;
    // HCell's equality and the points equal component by component, exactly.
    bool IsEqual(Cell const& other) const override;
    // The point, then the tag stream; what was read before a failure stays.
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;

    // ---- Own slot ------------------------------------------------------------------------------
    // Sets the point, with no check and no dirty marking.
    virtual void Ini(Vec3<double> const& point) { m_point = point; }
};

// Registers Vec3DIoCell.
void RegisterPointCells();
