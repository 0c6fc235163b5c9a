#include "cell/ParamCells.h"

template class ParamCell<double>;
template class ParamCell<float>;
template class ParamCell<int>;

DblParamCell::~DblParamCell() = default;
FltParamCell::~FltParamCell() = default;
IntParamCell::~IntParamCell() = default;
DistCell::~DistCell() = default;
AngleCell::~AngleCell() = default;

void RegisterParamCells() {
    RegisterCellClass<DblParamCell>();
    RegisterCellClass<FltParamCell>();
    RegisterCellClass<IntParamCell>();
    RegisterCellClass<DistCell>();
    RegisterCellClass<AngleCell>();
}
