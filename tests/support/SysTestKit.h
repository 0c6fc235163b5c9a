#pragma once

// Kits for the system-services tests: a fresh temporary folder removed with everything below
// it when the test ends, small file helpers, and a services object that answers its prompts
// from a script and records what it was asked.

#include "sys/SysIO.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

class SysTempFolder {
public:
    SysTempFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "vemro_sys_XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (::mkdtemp(buffer.data()) != nullptr) m_path = buffer.data();
    }
    ~SysTempFolder() {
        if (m_path.empty()) return;
        std::error_code ec;
        // Make everything writable again first, in case a test took write permission away.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    SysTempFolder(SysTempFolder const&) = delete;
    SysTempFolder& operator=(SysTempFolder const&) = delete;

    const std::string& Path() const { return m_path; }
    // The folder joined with a relative name.
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

inline void SysWriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string SysReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool SysExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// Tests that take permissions away cannot see a refusal when run by the superuser.
inline bool SysRunningAsRoot() {
    return ::geteuid() == 0;
}

// Makes writes past `bytes` fail with an error instead of a signal, for the life of the object:
// a save that fails half-way, even for the superuser.
class SysFileSizeLimit {
public:
    explicit SysFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        lim.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~SysFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    SysFileSizeLimit(SysFileSizeLimit const&) = delete;
    SysFileSizeLimit& operator=(SysFileSizeLimit const&) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// Sets an environment variable for the life of the object, then restores it.
class SysEnvGuard {
public:
    SysEnvGuard(const char* name, const char* value) : m_name(name) {
        const char* old = std::getenv(name);
        m_had = old != nullptr;
        if (m_had) m_old = old;
        if (value == nullptr)
            ::unsetenv(name);
        else
            ::setenv(name, value, 1);
    }
    ~SysEnvGuard() {
        if (m_had)
            ::setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

private:
    std::string m_name;
    std::string m_old;
    bool m_had = false;
};

// A services object for tests: names the host "Modeler", answers the one-line prompt with the
// scripted reply (null for a cancel) and records the prompts and messages it got.
class ScriptedSysIO : public SysIO {
public:
    std::vector<std::string> messages;
    std::vector<std::string> prompts;
    const char* reply = nullptr;
    std::string replyText;
    bool dllDirKnown = false;
    std::string dllDir;

    void SetReply(const char* text) {
        if (text == nullptr) {
            reply = nullptr;
            return;
        }
        replyText = text;
        reply = replyText.c_str();
    }

    void MessageInfo(const char* text, const char*) override { messages.push_back(text); }
    void MessageWarning(const char* text, const char*) override { messages.push_back(text); }
    void MessageError(const char* text, const char*) override { messages.push_back(text); }
    int MessageOkCancel(const char* text, const char*) override {
        messages.push_back(text);
        return 1;
    }
    const char* GetStringDialog(const char* text) override {
        prompts.push_back(text ? text : "");
        return reply;
    }
    bool OpenFileDialog(::Path<char>&, const char*, e_FileFilter) override { return false; }
    bool SaveFileDialog(::Path<char>&, const char*, e_FileFilter) override { return false; }
    bool SelectFolderDialog(::Path<char>&, const char*) override { return false; }
    bool PathToCurrentDLLDir(::Path<char>& path) override {
        if (!dllDirKnown) return false;
        path.SetString(dllDir.c_str());
        return true;
    }
    double PlatfVersion() override { return 2023.0; }
    const char* PlatfFullName() const override { return "Modeler"; }
    const char* PlatfShortName() const override { return "LW"; }
};

// Installs a scripted services object as the module's `sys` for the life of the object.
class SysScriptedServices {
public:
    SysScriptedServices() {
        m_saved = sys.m_obj;
        sys.m_obj = &m_services;
    }
    ~SysScriptedServices() { sys.m_obj = m_saved; }
    SysScriptedServices(SysScriptedServices const&) = delete;
    SysScriptedServices& operator=(SysScriptedServices const&) = delete;

    ScriptedSysIO& Services() { return m_services; }

private:
    ScriptedSysIO m_services;
    SysIO* m_saved = nullptr;
};
