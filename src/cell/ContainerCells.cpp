#include "cell/ContainerCells.h"

DynamicString<char> StringContCell::Name(int index) const {
    if (index < 0 || index >= m_cont.Length() || m_cont[index] == nullptr ||
        m_cont[index]->CharCount() == 0)
        return DynamicString<char>();
    return *m_cont[index];
}

void RegisterContainerCells() {
    RegisterCellClass<DArElemICell>();
    RegisterCellClass<DArPntICell>();
    RegisterCellClass<DArEtpCell>();
    RegisterCellClass<DArSEtpCell>();
    RegisterCellClass<EtpsCell>();
    RegisterCellClass<DArPtCell>();
    RegisterCellClass<DAV3DCell>();
    RegisterCellClass<ContVec2DCell>();
    RegisterCellClass<ContVec2FCell>();
    RegisterCellClass<ContVec3DCell>();
    RegisterCellClass<ContVec4DCell>();
    RegisterCellClass<ClassContCell>();
    RegisterCellClass<StringContCell>();
}
