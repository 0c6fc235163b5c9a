#pragma once

// The polygon conversion commands of "VEMRO2020_Convert", each run once on the selection of the
// primary layer (interface version 3, else 1), refusing with "Select only one foreground
// layer!" unless the host reports exactly one foreground layer:
//
//   "MENU_VEMRO2023_SurfaceToEdges" ("Surf To Curvs") replaces the selected faces and NURBS
//       surfaces by curves along their edges (the edges of every loop), joined where their ends
//       meet, an edge shared by two faces once;
//   "MENU_VEMRO2023_MakeTriple" ("Make Triple") splits the selected faces into triangles (the
//       surfaces are read but left alone);
//   "MENU_VEMRO2023_MakeQuad" ("Make Quad") splits the selected faces into quads and triangles,
//       cutting off the largest convex piece of up to four corners that holds no other corner;
//   "MENU_VEMRO2023_MakeConvex" ("Make Convex") splits the selected concave faces into convex
//       pieces, each as large as it can be; a convex face stays whole.
//
// Make Triple and Make Convex first clean each face (coincident consecutive points merged, A-B-A
// spikes removed, the start corner moved off a degenerate one). The pieces keep the face's
// surface, tags and UV values and turn as it did. An empty selection changes nothing.
//
// Host user-interface thread only.

#include "hostsdk/ModuleDescriptor.h"

int Activate_w_SurfaceToEdges(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_MakeTriple(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_MakeQuad(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_MakeConvex(int version, HostGlobalFunc* global, void* local, void* serverData);
