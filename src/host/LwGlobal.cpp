/*
 * The single definition of both pointers, null from static initialisation on.
 */
#include "host/LwGlobal.h"

HostGlobalFunc* lwGlobalFunc = nullptr;
void* localm = nullptr;
