#pragma once

// The commands over shape instances (SHP3 polygons):
//
// "MENU_VEMRO2023_FreezeInst" replaces the selected instances of the foreground layer by the
// polygons of the library shapes they stand for, placed as the instances place them, with their
// surfaces and UV maps. An instance whose library file is missing or does not load stays as it
// is (its placement would otherwise be lost) and the user is told which.
//
// "MENU_VEMRO2023_ExportInstData" writes a text file listing, for every distinct shape of the
// instances of the foreground and background layers, the object file that stands for it and
// the position, heading, pitch, bank and scale of each of its instances; "..._ExportInstLwo"
// saves each distinct shape, built at the origin in its own size, as a host object file through
// the host's "NEW" and SAVE"path" commands. With the same export folder the data file names the
// object files the second command writes.
//
// The object files are named after the instances' library file names, made unique among the
// shapes exported (equal names of other folders or libraries get "_2", "_3", ...), and lie in the
// chosen folder only: a stored name that is not a plain file name (a separator, "..", a colon,
// a quote or a control character) is not exported and the user is told; a folder whose text
// holds a quote or a control character is refused. A save command longer than the host takes
// (c_inst_command_max) is not sent; every save the host refuses, a file that cannot be written,
// and an object that cannot be created are reported.
//
// Host user-interface thread only.

#include "hostsdk/MeshEditOp.h"
#include "hostsdk/ModuleDescriptor.h"

#include <string>

class ShpInst;

// The longest command text the host takes.
inline constexpr std::size_t c_inst_command_max = 511;

int Activate_FreezeInst(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_ExportInstData(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_ExportInstLwo(int version, HostGlobalFunc* global, void* local, void* serverData);

// A stored library name that may name a file of the export folder: not empty, not "." or "..",
// without "/", "\", ":", a double quote or a control character.
bool InstExportPlainName(char const* name);

// The placement line values of an instance (position, heading, pitch, bank in degrees) as the
// data file writes them.
void InstExportAngles(ShpInst const& inst, double& heading, double& pitch, double& bank);
