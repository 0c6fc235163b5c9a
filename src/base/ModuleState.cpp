// The foundation library's module state, set up by the static initialiser when the module is
// loaded: the worker count. (The file service object belongs to the system-services layer and
// is built by its own unit, sys/OsSys.cpp.)

#include <thread>

#include "base/TrEval.h"

thread_local int32_t g_tr_cnt = static_cast<int32_t>(std::thread::hardware_concurrency());

thread_local int32_t g_trI = -1;
