#include "objects/arch/WindowOpt.h"

WindowOpt::~WindowOpt() = default;
PopupWindowOpt::~PopupWindowOpt() = default;
PopupWindowSizeOpt::~PopupWindowSizeOpt() = default;

bool WindowOpt::PopupIniName(DynamicString<char>& name) const {
    name.AddString("Window1");
    return true;
}

void RegisterWindowOptCells() {
    RegisterCellClass<WindowOpt>();
    RegisterCellClass<PopupWindowOpt>();
    RegisterCellClass<PopupWindowSizeOpt>();
}
