/*
 * Enters the scene layer's cell classes in the class registry, one call per class, then hands over
 * to three functions for the panel, argument and gate cells. Nothing is returned or checked here.
 */
#include "scene/SceneCells.h"

#include "scene/BTool.h"
#include "scene/Choice.h"
#include "scene/HVal.h"
#include "scene/Materials.h"
#include "scene/NumPanel.h"
#include "scene/ResetOptCmd.h"
#include "scene/ScnCmd.h"
#include "scene/Ucs.h"
#include "scene/WrapFocusBuff.h"
#include "sys/Arguments.h"
#include "sys/VirtualGate.h"

void RegisterSceneCells() {
    RegisterCellClass<Choice>();
    RegisterCellClass<Tool>();
    RegisterCellClass<BTool>();
    RegisterCellClass<UcsTool>();
    RegisterCellClass<Ucs>();
    RegisterCellClass<ValType>();
    RegisterCellClass<MaterialsCell>();
    RegisterCellClass<WrapFocusBuff>();
    RegisterCellClass<WrapGObjBuff>();
    RegisterCellClass<WrapVemroBuff>();
    RegisterCellClass<WrapNurbsBuff>();
    // Create answers null in Cmd and ScnCmd, so these two entries stand for the bases; CollapseCmd
    // and ConvertCmd are the ones that make an object.
    RegisterCellClass<Cmd>();
    RegisterCellClass<ScnCmd>();
    RegisterCellClass<CollapseCmd>();
    RegisterCellClass<ConvertCmd>();
    RegisterCellClass<ResetOptCmd>();
    // One call at startup registers the whole scene layer: its panels, argument cells and file
    // gates.
    RegisterPanelCells();
    RegisterArgCells();
    RegisterGateCells();
}
