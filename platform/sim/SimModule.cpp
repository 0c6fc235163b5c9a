#include "SimModule.h"

#include "SimCallLog.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <set>

namespace {

std::string Hex(std::uint64_t v, int digits = 0) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%0*llx", digits, static_cast<unsigned long long>(v));
    return buf;
}

std::string Quoted(char const* s) {
    return std::string("\"") + s + "\"";
}

bool KnownClass(char const* c) {
    return std::strcmp(c, VH_CLASS_TOOL) == 0 || std::strcmp(c, VH_CLASS_COMMAND) == 0 ||
           std::strcmp(c, VH_CLASS_POLYGON_TYPE) == 0;
}

bool KnownTag(std::uint64_t id) {
    return id == VH_SERVER_USER_NAME || id == VH_SERVER_BUTTON_NAME || id == VH_SERVER_GROUP ||
           id == VH_SERVER_ENABLE;
}

bool IsEndRecord(st_HostServer const& r) {
    return !r.serverClass && !r.name && !r.activate && !r.tags;
}

// The two end forms of a tag list: a null text, or an empty text under id 0.
bool IsEndTag(st_HostServerTag const& t) {
    return !t.text || (t.text[0] == '\0' && t.id == VH_SERVER_USER_NAME);
}

} // namespace

SimModule::~SimModule() {
    Unload();
}

bool SimModule::Fail(std::string message) {
    m_error = std::move(message);
    return false;
}

bool SimModule::Open(std::string const& path) {
    Unload();
    m_error.clear();
    std::string const origin = "module " + Quoted(path.c_str());
    // Bind everything now, so that a missing symbol is reported here and not at some later call.
    void* lib = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        char const* why = ::dlerror();
        return Fail(origin + ": cannot be opened: " + (why ? why : "unknown reason"));
    }
    auto const* d = static_cast<st_HostModuleDescriptor const*>(::dlsym(lib, "_mod_descrip"));
    if (!d) {
        ::dlclose(lib);
        return Fail(origin + ": exports no module descriptor \"_mod_descrip\"");
    }
    m_library = lib;
    if (!Load(d, origin)) {
        Close();
        return false;
    }
    return true;
}

bool SimModule::Attach(st_HostModuleDescriptor const* descriptor) {
    Unload();
    m_error.clear();
    return Load(descriptor, "linked module");
}

bool SimModule::CheckDescriptor(st_HostModuleDescriptor const* d, std::string const& origin) {
    if (!d) return Fail(origin + ": no descriptor");
    if (d->syncWord != VH_MODULE_SYNC)
        return Fail(origin + ": synchronisation word " + Hex(d->syncWord, 8) + ", expected " +
                    Hex(VH_MODULE_SYNC, 8) + "; not a module for this host");
    if (d->descriptorVersion != VH_MODULE_VERSION)
        return Fail(origin + ": descriptor version " + std::to_string(d->descriptorVersion) +
                    ", this host reads version " + std::to_string(VH_MODULE_VERSION));
    if (d->machineWord != VH_MACHINE_LINUX)
        return Fail(origin + ": built for machine " + Hex(d->machineWord) + ", this host is " +
                    Hex(VH_MACHINE_LINUX));
    if (!d->startUp) return Fail(origin + ": descriptor has no start-up function");
    if (!d->shutDown) return Fail(origin + ": descriptor has no shutdown function");
    if (!d->serverTable) return Fail(origin + ": descriptor has no server table");
    return true;
}

bool SimModule::Load(st_HostModuleDescriptor const* d, std::string const& origin) {
    if (!CheckDescriptor(d, origin)) return false;
    // The table is read after start-up: a module may fill it there.
    if (m_log) m_log->Add("module.startUp");
    void* data = d->startUp();
    if (!ReadTable(d->serverTable, origin)) {
        if (m_log) m_log->Add("module.shutDown");
        d->shutDown(data);
        m_servers.clear();
        return false;
    }
    m_descriptor = d;
    m_serverData = data;
    return true;
}

bool SimModule::ReadTable(st_HostServer const* table, std::string const& origin) {
    m_servers.clear();
    std::set<std::string> names;
    for (int i = 0;; ++i) {
        if (i == c_maxServers)
            return Fail(origin + ": server table has no all-null end record within " +
                        std::to_string(c_maxServers) + " records");
        st_HostServer const& r = table[i];
        if (IsEndRecord(r)) return true;
        std::string where = origin + ": server " + std::to_string(i);
        if (!r.serverClass || !r.name || !r.activate || !r.tags)
            return Fail(where + ": record has a null field but is not the all-null end record");
        where.append(1, ' ').append(Quoted(r.name));
        if (!KnownClass(r.serverClass))
            return Fail(where + ": unknown server class " + Quoted(r.serverClass));
        if (r.name[0] == '\0') return Fail(where + ": empty server name");
        if (!names.insert(r.name).second) return Fail(where + ": server name used twice");
        SimServerInfo info;
        info.serverClass = r.serverClass;
        info.name = r.name;
        info.activate = r.activate;
        if (!ReadTags(r, info, where)) return false;
        m_servers.push_back(std::move(info));
    }
}

bool SimModule::ReadTags(st_HostServer const& r, SimServerInfo& info, std::string const& where) {
    bool seen[4] = {false, false, false, false};
    for (int k = 0;; ++k) {
        if (k == c_maxTags)
            return Fail(where + ": tag list has no end entry within " + std::to_string(c_maxTags) +
                        " entries");
        st_HostServerTag const& t = r.tags[k];
        if (IsEndTag(t)) break;
        if (!KnownTag(t.id)) return Fail(where + ": unknown tag id " + Hex(t.id));
        int const slot = int(t.id >> 16) == 5 ? 3 : int(t.id >> 16); // 0, 1, 2 or enable
        if (seen[slot]) return Fail(where + ": tag id " + Hex(t.id) + " given twice");
        seen[slot] = true;
        switch (t.id) {
        case VH_SERVER_USER_NAME:
            info.userName = t.text;
            break;
        case VH_SERVER_BUTTON_NAME:
            info.buttonName = t.text;
            break;
        case VH_SERVER_GROUP:
            info.group = t.text;
            break;
        default:
            info.hasEnable = true;
            info.enable = t.text;
        }
    }
    if (!seen[0]) return Fail(where + ": tag list has no user name");
    return true;
}

void SimModule::Unload() {
    if (m_descriptor) {
        if (m_log) m_log->Add("module.shutDown");
        m_descriptor->shutDown(m_serverData);
    }
    m_descriptor = nullptr;
    m_serverData = nullptr;
    m_servers.clear();
    Close();
}

void SimModule::Close() {
    if (m_library) ::dlclose(m_library);
    m_library = nullptr;
}

SimServerInfo const* SimModule::Find(std::string_view name) const {
    for (SimServerInfo const& s : m_servers)
        if (s.name == name) return &s;
    return nullptr;
}

int SimModule::InterfaceVersion(std::string_view serverClass) {
    if (serverClass == VH_CLASS_TOOL) return VH_TOOL_VERSION;
    if (serverClass == VH_CLASS_COMMAND) return VH_COMMAND_VERSION;
    if (serverClass == VH_CLASS_POLYGON_TYPE) return VH_POLYGON_TYPE_VERSION;
    return 0;
}

int SimModule::Activate(std::string_view name, void* local, HostGlobalFunc* global) {
    SimServerInfo const* s = IsLoaded() ? Find(name) : nullptr;
    return ActivateWithVersion(name, s ? InterfaceVersion(s->serverClass) : 0, local, global);
}

int SimModule::ActivateWithVersion(std::string_view name, int version, void* local,
                                   HostGlobalFunc* global) {
    if (!IsLoaded()) {
        m_error = "no module is loaded";
        return -1;
    }
    SimServerInfo const* s = Find(name);
    if (!s) {
        m_error = "the module has no server \"" + std::string(name) + "\"";
        return -1;
    }
    if (m_log) m_log->Add("module.activate " + s->name, version);
    return s->activate(version, global, local, m_serverData);
}
