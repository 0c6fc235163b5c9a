/*
 * Registers the base, boolean, UV option and mesh cell classes, has RegisterObjCells add its own,
 * and then calls InstallObjPanelOwner as the last step.
 */
#include "objects/ObjectCells.h"

#include "objects/BoolObj.h"
#include "objects/MeshCells.h"
#include "objects/ObjCells.h"
#include "objects/UVOpt.h"
#include "objects/VemroObj.h"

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
