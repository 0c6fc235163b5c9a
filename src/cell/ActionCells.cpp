#include "cell/ActionCells.h"

static_assert(HCell_AddChild_Act::c_skey == 0x11C7B8F10EE5783Full);
static_assert(HCell_Replace_Act::c_skey == 0xDFEC713C82DA2B15ull);

HCell_AddChild_Act::~HCell_AddChild_Act() = default;
HCell_Replace_Act::~HCell_Replace_Act() = default;

// The shared step of both actions: a tree that cannot be cloned, or whose clone is refused,
// leaves the action cell unchanged.
static void AddCloneOf(HCell& action, Cell const& message) {
    if (!message.IsInherited(HCell::c_skey)) return;
    HCell* const clone = HCell::CloneHierarchy(static_cast<HCell const&>(message));
    if (!action.ConnectAdd(clone)) delete clone;
}

SSlave<Cell> HCell_AddChild_Act::Processing(Cell const& message) {
    AddCloneOf(*this, message);
    return SSlave<Cell>();
}

SSlave<Cell> HCell_Replace_Act::Processing(Cell const& message) {
    AddCloneOf(*this, message);
    return SSlave<Cell>();
}

void RegisterActionCells() {
    RegisterCellClass<HCell_AddChild_Act>();
    RegisterCellClass<HCell_Replace_Act>();
}
