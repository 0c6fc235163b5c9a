/* The records through which a host finds a module's servers, and the activation contract.
 *
 * The host resolves the module's one exported record `_mod_descrip`, calls its start-up
 * function once, walks the server table until an all-null record, and calls a server's
 * activation function each time it needs that server. Every host service is reached through
 * the global-function accessor handed to each activation. */
#ifndef VEMRO_HOSTSDK_MODULEDESCRIPTOR_H
#define VEMRO_HOSTSDK_MODULEDESCRIPTOR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Synchronisation word and descriptor version that the host checks before anything else. */
#define MOD_SYNC 0x04121994u
#define MOD_DESCRIPTOR_VERSION 3u

/* The machine word names the build the host may load. macOS and Windows hosts use the values
 * below; on Linux, where there is only our stand-in host, we chose 0x500. */
#define MOD_MACHINE_MACOS 0x400u
#define MOD_MACHINE_WINDOWS 0x300u
#define MOD_MACHINE_LINUX 0x500u

/* Activation versions the servers accept. */
#define LWMESHEDITTOOL_VERSION 4
#define LWMODCOMMAND_VERSION 3
#define LWPOLYGONHANDLER_VERSION 5

/* Activation results. */
#define AFUNC_OK 0
#define AFUNC_BADVERSION 1
#define AFUNC_BADGLOBAL 2

/* Server classes. */
#define LWMESHEDITTOOL_CLASS "MeshEditTool"
#define LWMODCOMMAND_CLASS "CommandSequence"
#define LWPOLYGONHANDLER_CLASS "PolygonHandler"

/* Tag ids of a server's tag list. */
#define SRVTAG_USERNAME 0x0ull
#define SRVTAG_BUTTONNAME 0x10000ull
#define SRVTAG_CMDGROUP 0x20000ull
#define SRVTAG_ENABLE 0x50000ull

/* The host's global-function accessor: a service or value by name; the module passes use
 * mode 0. Unknown names answer null. */
typedef void* GlobalFunc(char const* serviceName, int useMode);

/* Every server's activation: interface version, accessor, the host's local record of the
 * server class, and the module's server data. 0 is success. */
typedef int ActivateFunc(int version, GlobalFunc* global, void* local, void* serverData);

typedef struct st_ServerTagInfo {
    char const* string;
    uint64_t id;
} st_ServerTagInfo;

typedef struct st_ServerRecord {
    char const* className;
    char const* name;
    ActivateFunc* activate;
    st_ServerTagInfo* tagInfo;
} st_ServerRecord;

typedef struct st_ModuleDescriptor {
    uint32_t sync;
    uint32_t version;
    uint32_t machine;
    uint32_t padding;
    void* (*startup)(void);
    void (*shutdown)(void* serverData);
    st_ServerRecord* serverTable;
} st_ModuleDescriptor;

#ifdef __cplusplus
}
#endif

#endif
