/*
 * Enters the utility choices and their action cells in the class registry, through which a driver
 * later creates a utility by its key. Util comes first and each family base stands before the
 * utilities built on it. A utility left out of this list could not be made from its key.
 */
#include "ntools/util/UtilCells.h"

#include "ntools/util/AddToLibUtil.h"
#include "ntools/util/CutUtil.h"
#include "ntools/util/CutUtilKinds.h"
#include "ntools/util/DebugUtils.h"
#include "ntools/util/UVUtil.h"
#include "ntools/util/UVUtilKinds.h"
#include "ntools/util/Util.h"

void RegisterUtilCells() {
    RegisterCellClass<Util>();
    RegisterCellClass<CutUtil>();
    RegisterCellClass<KnifeUtil>();
    RegisterCellClass<LineCutUtil>();
    RegisterCellClass<RectCutUtil>();
    RegisterCellClass<CircCutUtil>();
    RegisterCellClass<ArcCutUtil>();
    RegisterCellClass<UVUtil>();
    RegisterCellClass<UVUtil_NewUvMap>();
    RegisterCellClass<QuadUVUtil>();
    RegisterCellClass<RectUVUtil>();
    RegisterCellClass<RandUVUtil>();
    RegisterCellClass<AddToLibUtil>();
    RegisterCellClass<AddToLibUtil_AddDir>();
    RegisterCellClass<AddToLibUtil_DelDir>();
    RegisterCellClass<AddToLibUtil_SaveShape>();
    RegisterCellClass<AddToLibUtil_DelShape>();
    RegisterCellClass<HCellVerTestUtil>();
    RegisterCellClass<HCellVerTestUtil_ExecuteTest>();
    RegisterCellClass<VemroOptUtil>();
}
