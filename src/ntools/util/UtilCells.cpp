#include "ntools/util/UtilCells.h"

#include "ntools/util/Util.h"

void RegisterUtilCells() {
    RegisterCellClass<Util>();
}
