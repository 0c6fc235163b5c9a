/*
 * Fills the host's function table on activation, and frees and copies handler records, so that a
 * polygon type server supplies only its own callbacks.
 */
#include "host/PolygonTypeServer.h"

#include "host/LwGlobal.h"

#include <cstring>

int ActivatePolygonTypeServer(int version, HostGlobalFunc* global, void* local,
                              st_HostInstanceFuncs const& funcs) {
    // A refused version leaves the function table and the global accessor untouched.
    if (version != VH_POLYGON_TYPE_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    if (local != nullptr) {
        // The host's class data is its own; only the functions are ours to fill.
        auto* to = static_cast<st_HostInstanceFuncs*>(local);
        // Saved first, because the assignment of the whole struct overwrites it.
        void* const classData = to->classData;
        *to = funcs;
        to->classData = classData;
    }
    lwGlobalFunc = global;
    return VH_ACTIVATE_OK;
}

void DeletePolygonTypeRecord(void* record) {
    delete static_cast<st_HostPolygonType*>(record);
}

char const* CopyPolygonTypeRecord(void* to, void* from) {
    if (to != nullptr && from != nullptr) std::memcpy(to, from, sizeof(st_HostPolygonType));
    return nullptr;
}
