#pragma once

// What every polygon type server does alike on the host's side: the activation fills the host's
// instance functions and keeps the host's global accessor, and the instance is the handler
// record itself, copied byte for byte and freed whole. The types differ only in their entry
// points and their handler callbacks.
//
// Host user-interface thread only.

#include "hostsdk/Globals.h"
#include "hostsdk/ModuleDescriptor.h"
#include "hostsdk/PolygonHandler.h"

// VH_ACTIVATE_WRONG_VERSION for another version; else fills local (when given) with funcs.
int ActivatePolygonTypeServer(int version, HostGlobalFunc* global, void* local,
                              st_HostInstanceFuncs const& funcs);
void DeletePolygonTypeRecord(void* record);
// Always succeeds (null); does nothing when either record is missing.
char const* CopyPolygonTypeRecord(void* to, void* from);
