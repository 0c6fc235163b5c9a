#include "options/OptionCells.h"

#include "options/SnapOpt.h"

void RegisterOptionCells() {
    RegisterCellClass<SnapOpt>();
    RegisterCellClass<SnapOpt_ButtonEnable>();
}
