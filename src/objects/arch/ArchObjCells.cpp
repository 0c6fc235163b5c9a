/*
 * Passes registration on to the window, floor, window-and-door and window-and-door object modules
 * in turn.
 */
#include "objects/arch/ArchObjCells.h"

#include "objects/arch/FloorObj.h"
#include "objects/arch/WinDoor.h"
#include "objects/arch/WinDoorObj.h"
#include "objects/arch/WindowObj.h"

void RegisterArchObjCells() {
    RegisterWindowObjCells();
    RegisterFloorObjCells();
    RegisterWinDoorCells();
    RegisterWinDoorObjCells();
}
