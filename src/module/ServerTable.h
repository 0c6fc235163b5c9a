#pragma once

// The module's entry into the host: the descriptor `_mod_descrip` (the module's only exported
// symbol), the server table `ServerDesc` with the tag list of every server, and the activation
// rule every server follows.
//
// The table lists 137 servers: 103 interactive tools ("MeshEditTool"), 31 commands
// ("CommandSequence") and 3 polygon types ("PolygonHandler"), in 28 command groups, ended by an
// all-null record. A tool's or command's tag list holds its user name, command group, button
// name and, for some, an enable condition, ended by an empty text under id 0; a polygon type's
// holds only its user name, ended by a null text.
//
// Activation: tools take interface version 4, commands 3 and polygon types 5; any other
// version is refused with 1 before anything else is done, except that the tools built on the
// tool adapter store the accessor and load the options first, and the developer "Test" command
// makes no version test. A server whose work the module does not do yet (ServerSpec::activate
// null) answers a right version with the message "<user name> is not available yet." through
// the host's message service and the result c_not_available: the one place where such servers
// are told apart, so each gets its own activation by filling in its entry.
//
// Host user-interface thread only.

#include "hostsdk/ModuleDescriptor.h"

#include <array>
#include <cstdint>

// How a server's activation treats the version before its own work.
enum e_ServerVersionRule : int {
    e_VersionFirst = 0,   // refuse another version before anything else
    e_VersionAdapter = 1, // store the accessor and load the options, then refuse
    e_VersionNone = 2,    // no version test (the developer "Test" command)
};

struct ServerSpec {
    char const* serverClass; // VH_CLASS_*
    char const* name;        // "MENU_VEMRO2023_..."
    char const* userName;
    char const* group;          // "VEMRO2020_..."; null for a polygon type
    char const* button;         // null: the user name
    char const* enable;         // null: no enable entry
    HostActivateFunc* activate; // null: not available yet
    e_ServerVersionRule rule;
    bool available; // the server does its work (activate is set)
};

// The Windows build lists one more server, the developer vault (vault/VaultServer.h).
#if defined(_WIN32)
inline constexpr int c_server_count = 138;
#else
inline constexpr int c_server_count = 137;
#endif
// The activation result of a server that is not available yet.
inline constexpr int c_not_available = VH_ACTIVATE_NO_SERVICE;

// The servers in table order.
extern ServerSpec const c_server_specs[c_server_count];

// The interface version a server class accepts; 0 for an unknown class.
int ServerClassVersion(char const* serverClass);

// The activation of a server that is not available yet (index into c_server_specs).
int ActivateNotAvailable(int index, int version, HostGlobalFunc* global, void* local);

// The table the host reads: c_server_count records and the all-null end record.
extern std::array<st_HostServer, c_server_count + 1> ServerDesc;

extern "C" {
// The module descriptor the host resolves by name.
extern st_HostModuleDescriptor _mod_descrip;
}

// Start-up and shutdown (the descriptor's entries).
void* Startup();
void Shutdown(void* serverData);
// Every cell class of the module, into a fresh registry.
void RegisterModuleCells();
