#include "objbase/ObjectCells.h"

#include "objbase/BoolObj.h"
#include "objbase/MeshCells.h"
#include "objbase/ObjCells.h"
#include "objbase/UVOpt.h"
#include "objbase/VemroObj.h"

void RegisterObjectCells() {
    RegisterCellClass<Obj>();
    RegisterCellClass<GObj>();
    RegisterCellClass<UVOpt>();
    RegisterCellClass<BoolObjOpt>();
    RegisterCellClass<ec_BoolMode>();
    RegisterCellClass<BoolObj>();
    RegisterCellClass<VemroObj>();
    RegisterCellClass<PolysCell>();
    RegisterCellClass<UVMapsCell>();
    RegisterObjCells();
    InstallObjPanelOwner();
}
