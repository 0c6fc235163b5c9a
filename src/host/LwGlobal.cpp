#include "host/LwGlobal.h"

HostGlobalFunc* lwGlobalFunc = nullptr;
