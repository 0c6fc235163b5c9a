// The stand-in host's module loader: finds a module's descriptor, starts it, reads its server
// table and activates its servers by name.
//
// A module comes either as a built shared library (Open: dlopen, then the exported record
// "_mod_descrip") or as a descriptor linked into the program (Attach, for tests). Before any
// module code runs the loader checks the descriptor: synchronisation word VH_MODULE_SYNC,
// descriptor version VH_MODULE_VERSION and the machine word of this platform (VH_MACHINE_LINUX);
// a module built for another machine would not run here, so it is refused too. Then it calls the
// start-up function once and walks the server table to its all-null record. Every record must
// name one of the three server classes, a non-empty server name unique in the table, an
// activation function and a tag list. A tag list ends either with a null string pointer (the
// polygon-handler form) or with an empty string under id 0 (the tool and command form); an empty
// string under another id is an entry (the enable condition may be empty). Tag ids must be the
// user name, button name, group or enable id, each at most once, and the user name must be
// there. The walks are bounded (c_maxServers, c_maxTags) so that a table without its end record
// is refused instead of read past its end.
//
// Any failure leaves the loader unloaded with Error() saying what and where
// ("server 3 \"MENU_x\": tag list has no end entry"). A table refused after start-up has its
// shutdown called before the library is closed.
//
// Activate hands a server the interface version of its class (tools 4, commands 3, polygon
// handlers 5), the accessor, the local record and the start-up's server data. Unload calls the
// shutdown function once with that server data and closes the library; everything the module
// handed out (handler records, tool instances) must be released before. With a call log set,
// the start-up, every activation (server name and version) and the shutdown are logged as
// "module.startUp", "module.activate <name> <version>" and "module.shutDown". Single-threaded.
#pragma once

#include "hostsdk/ModuleDescriptor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class SimCallLog;

struct SimServerInfo {
    std::string serverClass; // VH_CLASS_*
    std::string name;        // server name, "MENU_..."
    HostActivateFunc* activate = nullptr;
    std::string userName;
    std::string buttonName; // empty when the list has none
    std::string group;      // empty when the list has none
    bool hasEnable = false;
    std::string enable; // the enable condition ("pol", or "")
};

class SimModule {
public:
    static constexpr int c_maxServers = 4096; // far above any real table
    static constexpr int c_maxTags = 64;      // a tag list holds a handful of entries

    explicit SimModule(SimCallLog* log = nullptr) : m_log(log) {}
    ~SimModule();
    SimModule(SimModule const&) = delete;
    SimModule& operator=(SimModule const&) = delete;

    // Opens a built module; false with Error() set when it cannot be used.
    bool Open(std::string const& path);
    // Takes a descriptor linked into the program; false with Error() set when it is refused.
    bool Attach(st_HostModuleDescriptor const* descriptor);
    // Calls the shutdown once and closes the library; nothing when not loaded.
    void Unload();

    bool IsLoaded() const { return m_descriptor != nullptr; }
    std::string const& Error() const { return m_error; }
    std::vector<SimServerInfo> const& Servers() const { return m_servers; }
    void* ServerData() const { return m_serverData; }
    st_HostModuleDescriptor const* Descriptor() const { return m_descriptor; }

    // A server by its server name; null when there is none.
    SimServerInfo const* Find(std::string_view name) const;

    // The interface version the host hands a server class; 0 for an unknown class.
    static int InterfaceVersion(std::string_view serverClass);

    // Activates a server by name with its class's version. Answers the activation's result, or
    // -1 with Error() set when the module is not loaded or has no such server.
    int Activate(std::string_view name, void* local, HostGlobalFunc* global);
    // The same with a version chosen by the caller (tests of the version refusal).
    int ActivateWithVersion(std::string_view name, int version, void* local,
                            HostGlobalFunc* global);

private:
    bool Load(st_HostModuleDescriptor const* d, std::string const& origin);
    bool CheckDescriptor(st_HostModuleDescriptor const* d, std::string const& origin);
    bool ReadTable(st_HostServer const* table, std::string const& origin);
    bool ReadTags(st_HostServer const& record, SimServerInfo& info, std::string const& where);
    bool Fail(std::string message);
    void Close();

    SimCallLog* m_log;
    void* m_library = nullptr; // dlopen handle of an opened module
    st_HostModuleDescriptor const* m_descriptor = nullptr;
    void* m_serverData = nullptr;
    std::vector<SimServerInfo> m_servers;
    std::string m_error;
};
