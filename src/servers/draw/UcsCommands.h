#pragma once

// The work-plane commands: "UCS off" ("MENU_VEMRO2023_UCSoff") switches the work plane off,
// "UCS auto" ("MENU_VEMRO2023_UCSauto") lets it follow the geometry under the cursor, and
// "UCS 3pnt" ("MENU_VEMRO2023_UCS3pnt") fixes it on three selected points of the primary layer.
// Each runs once (interface version 3, else 1), stores the accessor, reads the options, and
// answers 0. None of them writes the mesh, so none asks for a single foreground layer: "UCS
// 3pnt" opens an edit only to read the selected points of the primary layer.
//
// "UCS 3pnt" takes the first three selected points in the host's scan order, skipping a point
// that repeats the position of the one taken just before; the plane's origin is the first, its
// X axis points at the second, its normal is that of the three. Fewer than three points, or
// three that span no plane (on one line, or coincident), leave the work plane and its mode as
// they were and say why; otherwise the mode becomes fixed.
//
// Host user-interface thread only.

#include "base/VectorArray.h"
#include "hostsdk/MeshEditOp.h"
#include "hostsdk/ModuleDescriptor.h"

int Activate_w_UCS3pnt(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_UCSoff(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_UCSauto(int version, HostGlobalFunc* global, void* local, void* serverData);

// The point-scan callback of "UCS 3pnt": data is the VectorArray<Vec3<double>, double> being
// filled. Always 0 (the scan goes on).
HostResult readPoints_UCS3pnt(void* data, st_EDPointInfo const* info);

// The messages of the commands.
inline constexpr char const* c_ucs_msg_off = "UCS off";
inline constexpr char const* c_ucs_msg_auto = "UCS auto";
inline constexpr char const* c_ucs_msg_3pnt = "UCS fixed created from 3 points!";
inline constexpr char const* c_ucs_msg_need3 = "3 points must be selected!";
inline constexpr char const* c_ucs_msg_line = "3 points must not lie on one line!";
