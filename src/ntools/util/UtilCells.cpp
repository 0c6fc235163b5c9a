#include "ntools/util/UtilCells.h"

#include "ntools/util/CutUtil.h"
#include "ntools/util/CutUtilKinds.h"
#include "ntools/util/Util.h"

void RegisterUtilCells() {
    RegisterCellClass<Util>();
    RegisterCellClass<CutUtil>();
    RegisterCellClass<KnifeUtil>();
    RegisterCellClass<LineCutUtil>();
    RegisterCellClass<RectCutUtil>();
    RegisterCellClass<CircCutUtil>();
    RegisterCellClass<ArcCutUtil>();
}
