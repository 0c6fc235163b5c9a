// The module's file service object, built by the static initialiser when the module is loaded.

#include "scene/sys/OsSys.h"

#include <new>

// Built in place and never destroyed: nothing of it may run at unload, when the services it
// would reach may already be gone.
alignas(OsSys) static unsigned char s_os_sys_mem[sizeof(OsSys)];

OsSys& g_os_sys = *::new (s_os_sys_mem) OsSys;
