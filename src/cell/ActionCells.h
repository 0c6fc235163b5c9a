#pragma once

// Action cells that take a tree of tagged cells as a message and keep a clone of it as their
// own child. Both are made only by class key and behave alike; the replacing one, despite its
// name, replaces nothing. The clones they collect live until the action cell is deleted.

#include "cell/HCell.h"

class HCell_AddChild_Act : public HCell {
    CELL_IDENTITY(HCell, "HCell_AddChild_Act")

    HCell_AddChild_Act() = default;
    ~HCell_AddChild_Act() override;

    static HCell_AddChild_Act* Create() { return new HCell_AddChild_Act(); }

    // A message that is-a HCell: its clone tree becomes the last child. Anything else is
    // ignored. Always gives an empty reference.
    SSlave<Cell> Processing(Cell const& message) override;
};

class HCell_Replace_Act : public HCell {
    CELL_IDENTITY(HCell, "HCell_Replace_Act")

    HCell_Replace_Act() = default;
    ~HCell_Replace_Act() override;

    static HCell_Replace_Act* Create() { return new HCell_Replace_Act(); }

    // As HCell_AddChild_Act::Processing.
    SSlave<Cell> Processing(Cell const& message) override;
};

// Registers HCell_AddChild_Act and HCell_Replace_Act.
void RegisterActionCells();
