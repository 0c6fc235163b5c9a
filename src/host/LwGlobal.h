#pragma once

// The host's global-function accessor, kept for the whole module: every activation stores the
// accessor it is given, and the host bridge fetches the host globals through it. Null until the
// first activation (and in tests that run without a host), when every lookup answers null.
// Host user-interface thread only.

#include "hostsdk/Globals.h"
#include "hostsdk/ModuleDescriptor.h"

extern HostGlobalFunc* lwGlobalFunc;
// The same accessor under the name the module's servers use.
inline HostGlobalFunc*& globalm = lwGlobalFunc;

// The local record of the last command activation that kept it; null before.
extern void* localm;

// The global of that name as its function table; null without an accessor or an answer.
template <class T>
T* LwGlobal(char const* name) {
    return lwGlobalFunc ? static_cast<T*>(lwGlobalFunc(name, 0)) : nullptr;
}
