#pragma once

// The NURBS selection commands (class "CommandSequence", group "VEMRO2020_IO"): "Save Nurbs Sel"
// writes the NURBS content of the foreground layers (every point, every element-forming polygon,
// their "TXUV" maps and surface names) into a ".nurbs" file; "Load Nurbs To Layer" adds the model
// of such a file to the current layer as new points and polygons. The file form and what a load
// refuses are those of host/NurbsFile.h.
//
// Both take interface version 3 only (1 otherwise), store the accessor, ask for the file and
// answer 0. A cancelled request, or no file request at all, does nothing. A save that could not
// be written and a file that was refused are told to the user, with the reason; the layers are
// then left as they were.
//
// Host user-interface thread only; both run wholly inside their activation.

#include "hostsdk/ModuleDescriptor.h"

int Activate_SaveNurbsSel(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_LoadNurbsToLyr(int version, HostGlobalFunc* global, void* local, void* serverData);

// The messages of a failure (the second line names the file or the reason).
inline constexpr char const* c_nurbs_sel_save_failed = "The NURBS selection could not be saved.";
inline constexpr char const* c_nurbs_sel_load_failed = "The NURBS file could not be loaded.";
// Why a file read whole is not loaded: the module works within 1e6 m of the origin.
inline constexpr char const* c_nurbs_sel_beyond =
    "The file holds a point beyond 1e+06 m from the origin, the module's range: nothing is "
    "loaded. Move the model nearer the origin before saving it.";
