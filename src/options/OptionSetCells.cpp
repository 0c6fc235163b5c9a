#include "options/OptionSetCells.h"

#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/CircObjOpt.h"
#include "options/CircToolSize.h"
#include "options/LineObjOpt.h"
#include "options/PolObjOpt.h"
#include "options/PopupRectToolSize.h"
#include "options/PopupUvSize.h"
#include "options/PrimOpt.h"
#include "options/ProfileObjOpt.h"
#include "options/RectObjOpt.h"
#include "options/RectToolSize.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"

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
}
