#pragma once

// Registers the window, floor and window-and-door objects with their option sets, views,
// actions and enumerations.
void RegisterArchObjCells();
