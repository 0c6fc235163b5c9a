/*
 * Enters the option set classes of the tools and objects in the class registry, one call per
 * class, after the road lane cells. The registry is what lets a cell be made from a class key
 * alone, which is how a ByKey row of an option table gets its value. No option set is built or
 * reset here.
 */
#include "options/OptionSetCells.h"

#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/CircObjOpt.h"
#include "options/CircToolSize.h"
#include "options/CutUtilOpt.h"
#include "options/CutUtilShaOpt.h"
#include "options/DivEdgOpt.h"
#include "options/ExplodeOpt.h"
#include "options/ExtrudeOpt.h"
#include "options/FlatPatchOpt.h"
#include "options/FreezeOpt.h"
#include "options/JoinOpt.h"
#include "options/LineObjOpt.h"
#include "options/ModifyOpt.h"
#include "options/OCurOpt.h"
#include "options/OEdgOpt.h"
#include "options/OptimizeOpt.h"
#include "options/PatchOpt.h"
#include "options/PolObjOpt.h"
#include "options/PopupRectToolSize.h"
#include "options/PopupUvSize.h"
#include "options/PrimOpt.h"
#include "options/ProfileObjOpt.h"
#include "options/QuadUVOpt.h"
#include "options/QuadsPatchOpt.h"
#include "options/RCornOpt.h"
#include "options/REdgOpt.h"
#include "options/RandUVOpt.h"
#include "options/RectObjOpt.h"
#include "options/RectToolSize.h"
#include "options/RectUVOpt.h"
#include "options/RefineOpt.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"
#include "options/RoundObjOpt.h"
#include "options/RoundOptCell.h"
#include "options/SoftOpt.h"
#include "options/TerPatchOpt.h"
#include "options/TopologyOpt.h"
#include "options/UVUtilOpt.h"
#include "options/VaultOpt.h"

// Run this before an options tree is built or stored options are read. A ByKey row whose class is
// not yet registered gets an OptPending placeholder, and OptAllocTags does not replace it later,
// because it only adds tags beyond the current count. A new option set that is to be made by key
// needs its header above and a line here.
void RegisterOptionSetCells() {
    RegisterRoadLaneCells();
    RegisterCellClass<LineObjOpt>();
    RegisterCellClass<RectObjOpt>();
    RegisterCellClass<CircObjOpt>();
    RegisterCellClass<ArcObjOpt>();
    RegisterCellClass<PolObjOpt>();
    RegisterCellClass<PrimOpt>();
    RegisterCellClass<ProfileObjOpt>();
    RegisterCellClass<RoadOpt>();
    RegisterCellClass<RectToolSize>();
    RegisterCellClass<PopupRectToolSize>();
    RegisterCellClass<PopupUvSize>();
    RegisterCellClass<ArcToolSize>();
    RegisterCellClass<CircToolSize>();
    RegisterCellClass<JoinOpt>();
    RegisterCellClass<ExplodeOpt>();
    RegisterCellClass<RefineOpt>();
    RegisterCellClass<OptimizeOpt>();
    RegisterCellClass<DivEdgOpt>();
    RegisterCellClass<FreezeOpt>();
    // Only the set itself is entered here; the enumeration cell of its "Mode" tag comes from the
    // factory in the set's own table.
    RegisterCellClass<PatchOpt>();
    RegisterCellClass<FlatPatchOpt>();
    RegisterCellClass<TerPatchOpt>();
    RegisterCellClass<QuadsPatchOpt>();
    RegisterCellClass<OCurOpt>();
    RegisterCellClass<OEdgOpt>();
    RegisterCellClass<RoundOptCell>();
    RegisterCellClass<REdgOpt>();
    RegisterCellClass<RCornOpt>();
    RegisterCellClass<RoundObjOpt>();
    RegisterCellClass<SoftOpt>();
    RegisterCellClass<ExtrudeOpt>();
    RegisterCellClass<TopologyOpt>();
    RegisterCellClass<VaultOpt>();
    RegisterCellClass<UVUtilOpt>();
    RegisterCellClass<RectUVOpt>();
    RegisterCellClass<QuadUVOpt>();
    RegisterCellClass<RandUVOpt>();
    RegisterCellClass<ModifyOpt>();
    RegisterCellClass<CutUtilShaOpt>();
    RegisterCellClass<CutUtilOpt>();
}
