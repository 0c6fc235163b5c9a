#include "cell/RegisterAllCells.h"

#include "cell/Cell.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/ValueCells.h"

// One line per registered class; the order carries no meaning, since no two keys are equal.
void RegisterAllCells() {
    RegisterCellClass<Cell>();
    RegisterValueCells();
    RegisterEnumCells();
    RegisterTagCells();
}
