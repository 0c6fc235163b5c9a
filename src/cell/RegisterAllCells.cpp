#include "cell/RegisterAllCells.h"

#include "cell/ActionCells.h"
#include "cell/Cell.h"
#include "cell/ContainerCells.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/ParamCells.h"
#include "cell/PointCell.h"
#include "cell/ValueCells.h"

// One line per registered class; the order carries no meaning, since no two keys are equal.
void RegisterAllCells() {
    RegisterCellClass<Cell>();
    RegisterValueCells();
    RegisterContainerCells();
    RegisterEnumCells();
    RegisterTagCells();
    RegisterActionCells();
    RegisterParamCells();
    RegisterPointCells();
}
