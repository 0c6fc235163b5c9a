#include "objects/arch/ArchObjCells.h"

#include "objects/arch/FloorObj.h"
#include "objects/arch/WindowObj.h"

void RegisterArchObjCells() {
    RegisterWindowObjCells();
    RegisterFloorObjCells();
}
