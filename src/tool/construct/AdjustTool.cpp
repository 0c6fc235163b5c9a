/*
 * A first click raises m_adjusted and Reset lowers it again, calling BTool::Reset directly and so
 * bypassing CsTool's; a move the base answers with MouseNone still returns MouseDrag.
 */
#include "tool/construct/AdjustTool.h"

AdjustTool::~AdjustTool() = default;

void AdjustTool::Reset() {
    m_adjusted = false;
    BTool::Reset();
}

bool AdjustTool::CalcToolRCSys(CSys<double>& out) {
    out = Ucs::GroundCSys();
    return false;
}

int AdjustTool::MouseMove(BEvent& event, Scene& scene) {
    int const r = CsTool::MouseMove(event, scene);
    return r != MouseNone ? r : MouseDrag;
}

void AdjustTool::FirstMouseClick(BEvent& /*event*/, Scene& /*scene*/) {
    m_adjusted = true;
}

void RegisterAdjustToolCells() {
    RegisterCellClass<AdjustTool>();
}
