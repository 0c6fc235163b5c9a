// SysIO's own bodies: the base forms of its virtual operations, the services object, the
// per-user and program folders, starting programs, the keys, the clock, the date and the user.

#include "sys/SysIO.h"

#include "base/Container.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

extern char** environ;

SObject<SysIO> sys;

namespace {

SysIOFactory s_sys_io_factory = nullptr;

// The system's opener of documents, folders and addresses, at fixed places: a search along
// PATH would let the environment choose what runs.
const char* SysIOOpener() {
#if defined(__APPLE__)
    return "/usr/bin/open";
#else
    static const char* const places[] = {"/usr/bin/xdg-open", "/usr/local/bin/xdg-open",
                                         "/bin/xdg-open"};
    for (const char* p : places)
        if (::access(p, X_OK) == 0) return p;
    return nullptr;
#endif
}

// Starts argv[0] with the arguments as they stand (no command interpreter); with `wait` the
// call returns when the program ended, otherwise a detached waiter collects it so that no
// finished child lingers. True when the program was started.
bool SysIOSpawn(const std::vector<std::string>& args, bool wait) {
    if (args.empty() || args[0].empty()) return false;
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    auto reap = [pid] {
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    };
    if (wait)
        reap();
    else
        std::thread(reap).detach();
    return true;
}

// A path handed to an opener as an argument: one that begins with "-" would read as an option,
// so it is made explicitly relative.
std::string SysIOPathArgument(const char* path) {
    std::string arg(path);
    if (!arg.empty() && arg[0] == '-') arg.insert(0, "./");
    return arg;
}

// HOME as an absolute folder; false when it is unset, empty, relative or the root alone, since
// the per-user folders would then land in the current folder or at the top of the disk.
bool SysIOHome(DynamicString<char>& home) {
    const char* value = std::getenv("HOME");
    if (value == nullptr || value[0] != '/') return false;
    const char* p = value;
    while (*p == '/') ++p;
    if (*p == '\0') return false;
    DynamicString<char> raw;
    raw.SetString(value);
    return DynamicString<char>::UTF8_to_T(raw, home);
}

// HOME + tail, joined with `leaf`, created on request.
bool SysIOHomeFolder(Path<char>& path, const char* tail, const char* leaf, bool create) {
    DynamicString<char> home;
    if (!SysIOHome(home)) {
        path.Reset();
        return false;
    }
    path.SetString(home);
    path.AddString(tail);
    path.JoinPath(leaf);
    if (create) g_os_sys.MakeDirRecur(path.Str());
    return true;
}

// Appends one folder level named by the host, created on request; false for a name that is
// missing or would step out of the folder.
bool SysIOJoinLevel(Path<char>& path, const char* name, bool create) {
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr ||
        std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    path.JoinPath(name);
    if (create) g_os_sys.MakeDirRecur(path.Str());
    return true;
}

} // namespace

// ---- The services object ---------------------------------------------------------------------

SysIO::~SysIO() = default;

const char* SysIO::GetStringDialog(const char* /*text*/) {
    return "";
}

const char* SysIO::FileFilterToMask(e_FileFilter filter) const {
    switch (filter) {
    case e_FileFilter_TXT:
        return "txt";
    case e_FileFilter_S1D:
        return "s1d";
    case e_FileFilter_S2D:
        return "s2d";
    case e_FileFilter_S3D:
        return "s3d";
    case e_FileFilter_VEMRO:
        return "vemro";
    case e_FileFilter_NURBS:
        return "nurbs";
    default:
        return "";
    }
}

const char* SysIO::FileFilterToName(e_FileFilter /*filter*/) const {
    return "";
}

void SetSysIOFactory(SysIOFactory factory) {
    s_sys_io_factory = factory;
}

SysIO* SysIOAccess() {
    if (sys.m_obj == nullptr && s_sys_io_factory != nullptr) sys.m_obj = s_sys_io_factory();
    return sys.m_obj;
}

// ---- Folders ---------------------------------------------------------------------------------

bool SysIO::PathToUsersOlvanta3DDir(Path<char>& path, bool create) {
    return SysIOHomeFolder(path, "/Library/Preferences", "Olvanta3D", create);
}

bool SysIO::PathToUsersOlvanta3DPlatfVerDir(Path<char>& path, bool create) {
    SysIO* services = SysIOAccess();
    if (services == nullptr || !PathToUsersOlvanta3DDir(path, create) ||
        !SysIOJoinLevel(path, services->PlatfFullName(), create) ||
        !SysIOJoinLevel(path, VemroVersionDirName().Str(), create)) {
        path.Reset();
        return false;
    }
    return true;
}

DynamicString<char> SysIO::VemroVersionDirName() {
    constexpr int c_major = 2023;
    constexpr int c_minor = 0;
    DynamicString<char> name;
    name.Printf(32, "ver%d.%d", c_major, c_minor);
    return name;
}

bool SysIO::PathToProgramsOlvanta3DDir(Path<char>& path, bool create) {
    return SysIOHomeFolder(path, "/Applications", "Olvanta3D", create);
}

bool SysIO::PathToProgramsOlvanta3DPlatfDir(Path<char>& path, bool create) {
    SysIO* services = SysIOAccess();
    if (services == nullptr || !PathToProgramsOlvanta3DDir(path, create) ||
        !SysIOJoinLevel(path, services->PlatfFullName(), create)) {
        path.Reset();
        return false;
    }
    return true;
}

bool SysIO::PathToLogDir(Path<char>& path, bool create) {
    if (!PathToUsersOlvanta3DDir(path, true)) return false;
    return SysIOJoinLevel(path, "Log", create);
}

bool SysIO::CutToAppBundle(Path<char>& path) {
    std::string p(path.Str());
    while (!p.empty()) {
        if (p.back() != '/') {
            const std::size_t slash = p.rfind('/');
            const std::string last = slash == std::string::npos ? p : p.substr(slash + 1);
            const std::size_t dot = last.rfind('.');
            if (dot != std::string::npos && last.compare(dot + 1, std::string::npos, "app") == 0) {
                path.SetString(p.c_str());
                return true;
            }
        }
        const std::size_t slash = p.rfind('/');
        p.erase(slash == std::string::npos ? 0 : slash + 1);
        while (!p.empty() && p.back() == '/') p.pop_back();
    }
    path.Reset();
    return false;
}

bool SysIO::PathToCurrentExe(Path<char>& path) {
    std::string exe;
#if defined(__APPLE__)
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    if (_NSGetExecutablePath(buffer.data(), &size) != 0) return false;
    exe = buffer.data();
#else
    std::vector<char> buffer(4096);
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return false;
    exe.assign(buffer.data(), static_cast<std::size_t>(n));
#endif
    DynamicString<char> raw;
    raw.SetString(exe.c_str());
    if (!DynamicString<char>::UTF8_to_T(raw, path)) return false;
    return CutToAppBundle(path);
}

bool SysIO::PathToParamMapFile(Path<char>& path) {
    SysIO* services = SysIOAccess();
    Path<char> folder;
    if (services == nullptr || !services->PathToCurrentDLLDir(folder) || folder.IsEmpty()) {
        path.Reset();
        return false;
    }
    path.SetString(folder);
    path.JoinPath("param_map.vemro");
    return true;
}

int SysIO::DetectExeBits(const char* /*path*/) {
    return -1;
}

// ---- Starting programs -----------------------------------------------------------------------

bool SysIO::Execute(const Path<char>& program, const DynamicString<char>& arguments, bool wait) {
    if (program.IsEmpty()) return false;
    Container<DynamicString<char>> words;
    arguments.SeparateArguments(words);

    std::vector<std::string> args;
#if defined(__APPLE__)
    args.push_back(SysIOOpener());
    args.push_back(SysIOPathArgument(program.Str()));
    if (words.Length() > 0) {
        args.push_back("--args");
        for (int i = 0; i < words.Length(); ++i) args.push_back(words[i]->Str());
    }
#else
    if (words.Length() > 0) {
        // The desktop opener passes no arguments on; a program given arguments is started
        // directly, and anything else cannot take them.
        struct stat st {};
        if (::stat(program.Str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            ::access(program.Str(), X_OK) != 0)
            return false;
        args.push_back(program.Str());
        for (int i = 0; i < words.Length(); ++i) args.push_back(words[i]->Str());
    } else {
        const char* opener = SysIOOpener();
        if (opener == nullptr) return false;
        args.push_back(opener);
        args.push_back(SysIOPathArgument(program.Str()));
    }
#endif
    return SysIOSpawn(args, wait);
}

bool SysIO::OpenWithDefaultPrg(const DynamicString<char>& target) {
    Path<char> path;
    path.SetString(target);
    return Execute(path, DynamicString<char>(), false);
}

bool SysIO::OpenFolder(const Path<char>& folder) {
    // Anything but a folder would be opened in its own program, a program even started.
    if (!IsDir(folder.Str())) return false;
    return Execute(folder, DynamicString<char>(), false);
}

bool Web::IsWebAddress(const char* address) {
    if (address == nullptr) return false;
    const char* rest = nullptr;
    if (::strncasecmp(address, "http://", 7) == 0)
        rest = address + 7;
    else if (::strncasecmp(address, "https://", 8) == 0)
        rest = address + 8;
    else
        return false;
    if (*rest == '\0' || *rest == '/') return false; // no host
    for (const char* p = address; *p != '\0'; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c <= 0x20 || c == 0x7F) return false;
    }
    return true;
}

bool Web::OpenWebPage(const char* address) {
    if (!IsWebAddress(address)) return false;
    const char* opener = SysIOOpener();
    if (opener == nullptr) return false;
    return SysIOSpawn({opener, address}, false);
}

// ---- Keys, clock, date, user -----------------------------------------------------------------

bool SysIO::IsKeyPressed(e_Key key) {
    if (key != e_Key_SHIFT && key != e_Key_CONTROL && key != e_Key_ALT) return false;
    // This build has no combined keyboard state to read outside the host's own event records.
    return false;
}

double SysIO::Ticks() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    return static_cast<double>(ms) / 1000.0;
}

void SysIO::DateUTC(DynamicString<char>& out) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    out.Printf(32, "%02d.%02d.%04d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
}

void SysIO::CurrentUserName(DynamicString<char>& out) {
    out.Reset();
    const char* user = std::getenv("USER");
    if (user == nullptr) return;
    DynamicString<char> raw;
    raw.SetString(user);
    DynamicString<char>::UTF8_to_T(raw, out);
}
