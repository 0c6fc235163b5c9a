/*
 * Gives PortAxisOpt its single integer tag and registers the panel, port axis and material rescan
 * cells by class. A missing tag reads as c_port_axis_default.
 */
#include "objects/ObjCells.h"

#include "cell/ValueCells.h"

#include <cstring>

ObjPanel::~ObjPanel() = default;
PortAxisOpt::~PortAxisOpt() = default;

void PortAxisOpt::AllocTags() {
    if (TagCount() == 0) AddTag("PortAxis", new IntCell(c_port_axis_default));
}

void PortAxisOpt::DefaultTags() {
    if (TagCount() < 1) return;
    Cell* const value = TagM(0).GetDirt();
    // A value of another class is left as it is, because the cast holds only for IntCell.
    if (value != nullptr && value->CellSKey() == IntCell::c_skey)
        static_cast<IntCell*>(value)->Ini(c_port_axis_default);
}

int PortAxisOpt::FindTagName(char const* name) {
    return name != nullptr && std::strcmp(name, "PortAxis") == 0 ? 0 : -1;
}

int PortAxisOpt::PortAxis() const {
    return TagCount() > 0 ? TagC(0).Int() : c_port_axis_default;
}

void RegisterObjCells() {
    RegisterCellClass<ObjPanel>();
    RegisterCellClass<PortAxisOpt>();
    RegisterCellClass<Choice_RescanMaterials>();
}
