#pragma once

// The options tree for tests of tools and the work plane: the cell classes it needs
// registered, the tree and the legacy option block made, and both dropped again.

#include "cell/RegisterAllCells.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionSetCells.h"
#include "scene/SceneCells.h"
#include "sys/VirtualGate.h"

// Registers the cell, gate, option-set and scene classes; more (a layer above) may be passed
// to be registered before the tree is made, so that its option sets are real ones.
inline void OptTreeUp(void (*more)() = nullptr) {
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterGateCells();
    RegisterOptionSetCells();
    RegisterSceneCells();
    if (more != nullptr) more();
    g_opt.m_obj = new Opt();
    options.m_obj = new OptLeg();
}

inline void OptTreeDown() {
    options.ResetObj();
    g_opt.ResetObj();
    Cell::FreeCellTable();
}
