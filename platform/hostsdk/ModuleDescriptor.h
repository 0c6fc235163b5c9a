/* The records through which a host finds a module's servers, and the activation contract.
 *
 * The host resolves the module's one exported record `_mod_descrip`, calls its start-up
 * function once, walks the server table until an all-null record, and calls a server's
 * activation function each time it needs that server. Every host service is reached through
 * the global-function accessor handed to each activation.
 *
 * The module relies on the order of the descriptor's fields, of a server record's four fields
 * and of a tag entry's two, and on the numbers below; the names are this stand-in's own. */
#ifndef VEMRO_HOSTSDK_MODULEDESCRIPTOR_H
#define VEMRO_HOSTSDK_MODULEDESCRIPTOR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Synchronisation word and descriptor version that the host checks before anything else. */
#define VH_MODULE_SYNC 0x04121994u
#define VH_MODULE_VERSION 3u

/* The machine word names the build the host may load. macOS and Windows hosts use the values
 * below; on Linux, where there is only our stand-in host, we chose 0x500. */
#define VH_MACHINE_MACOS 0x400u
#define VH_MACHINE_WINDOWS 0x300u
#define VH_MACHINE_LINUX 0x500u

/* Activation versions the servers accept. */
#define VH_TOOL_VERSION 4
#define VH_COMMAND_VERSION 3
#define VH_POLYGON_TYPE_VERSION 5

/* Activation results. */
#define VH_ACTIVATE_OK 0
#define VH_ACTIVATE_WRONG_VERSION 1
#define VH_ACTIVATE_NO_SERVICE 2

/* Server classes. */
#define VH_CLASS_TOOL "MeshEditTool"
#define VH_CLASS_COMMAND "CommandSequence"
#define VH_CLASS_POLYGON_TYPE "PolygonHandler"

/* Tag ids of a server's tag list. */
#define VH_SERVER_USER_NAME 0x0ull
#define VH_SERVER_BUTTON_NAME 0x10000ull
#define VH_SERVER_GROUP 0x20000ull
#define VH_SERVER_ENABLE 0x50000ull

/* The host's global-function accessor: a service or value by name; the module passes use
 * mode 0. Unknown names answer null. */
typedef void* HostGlobalFunc(char const* name, int useMode);

/* Every server's activation: interface version, accessor, the host's local record of the
 * server class, and the module's server data. 0 is success. */
typedef int HostActivateFunc(int version, HostGlobalFunc* accessor, void* local, void* moduleData);

typedef struct st_HostServerTag {
    char const* text;
    uint64_t id;
} st_HostServerTag;

typedef struct st_HostServer {
    char const* serverClass;
    char const* name;
    HostActivateFunc* activate;
    st_HostServerTag* tags;
} st_HostServer;

typedef struct st_HostModuleDescriptor {
    uint32_t syncWord;
    uint32_t descriptorVersion;
    uint32_t machineWord;
    uint32_t padding;
    void* (*startUp)(void);
    void (*shutDown)(void* moduleData);
    st_HostServer* serverTable;
} st_HostModuleDescriptor;

#ifdef __cplusplus
}
#endif

#endif
