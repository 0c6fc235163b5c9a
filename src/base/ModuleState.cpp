// The foundation library's module state, set up by the static initialiser when the module
// is loaded, in this order: the file service object, then the worker count.

#include <new>
#include <thread>

#include "base/TrEval.h"
#include "scene/sys/OsSys.h"

// Built in place and never destroyed: nothing of it may run at unload, when the services it
// would reach may already be gone.
alignas(OsSys) static unsigned char s_os_sys_mem[sizeof(OsSys)];

OsSys& g_os_sys = *::new (s_os_sys_mem) OsSys;

thread_local int32_t g_tr_cnt = static_cast<int32_t>(std::thread::hardware_concurrency());

thread_local int32_t g_trI = -1;
