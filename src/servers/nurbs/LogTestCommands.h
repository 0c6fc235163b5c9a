#pragma once

// The two developer commands of the analysis group, one-shot commands over the layer's NURBS
// model like the connect commands. Log Scene ("MENU_VEMRO2023_Log Scene") reads the NURBS model
// of the one foreground layer, with UVs and materials, and hands every element to its trace in
// order ("scene", its index); the mesh is never changed, and with more than one foreground layer
// only "Select only one foreground layer!" is shown. Test ("MENU_VEMRO2023_Test") explodes the selected elements of the primary layer (all of them when
// none is selected) in one edit, with the options the Explode tool uses as the options tree
// holds them; it neither loads nor saves the options and shows no message. Neither has a panel.
// Both answer 1 for an interface version other than 3 and 0 after a run.
//
// Host user-interface thread only.

#include "hostsdk/ModuleDescriptor.h"

// The title every element's trace of Log Scene is given.
inline constexpr char const* c_log_scene_title = "scene";

int Activate_w_LogScene(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_Test(int version, HostGlobalFunc* global, void* local, void* serverData);
