#include "objects/railing/RailingOpt.h"

RailingOpt::~RailingOpt() = default;
PopupRailingObjOpt::~PopupRailingObjOpt() = default;

bool RailingOpt::PopupIniName(DynamicString<char>& name) const {
    name.AddString("Railing");
    return true;
}

void RegisterRailingOptCells() {
    RegisterCellClass<RailingOpt>();
    RegisterCellClass<PopupRailingObjOpt>();
}
