#pragma once

// The edit commands of "VEMRO2020_EditCmd", each run once on the selection of the primary layer
// (interface version 3, else 1), refusing with "Select only one foreground layer!" unless the
// host reports exactly one foreground layer:
//
//   "MENU_VEMRO2023_Flip" ("Flip") reverses the selected faces (their UV values with them), NURBS
//       surfaces and curves (a curve's start and end swap);
//   "MENU_VEMRO2023_ConectCurve" ("Connect Curves") closes the gaps between the free ends of the
//       selected curves: ends nearer than the tolerance come to share one point, every other
//       free end is bridged to its nearest free end by a straight curve in the options' sketch
//       colour, and the number of bridges is reported ("%d connection(s)").
//
// Host user-interface thread only.

#include "hostsdk/ModuleDescriptor.h"

int Activate_w_Flip(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_ConectCurve(int version, HostGlobalFunc* global, void* local, void* serverData);
