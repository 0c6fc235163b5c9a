// The module's file service object, built by the static initialiser when the module is loaded,
// and its POSIX operations.

#include "sys/OsSys.h"

#include "base/Container.h"
#include "base/Path.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

// Built in place and never destroyed: nothing of it may run at unload, when the services it
// would reach may already be gone.
alignas(OsSys) static unsigned char s_os_sys_mem[sizeof(OsSys)];

OsSys& g_os_sys = *::new (s_os_sys_mem) OsSys;

bool OsSys::MakeDirRecur(const char* path) {
    if (path == nullptr || path[0] == '\0') return false;
    Path<char> whole;
    whole.SetString(path);
    Container<DynamicString<char>> parts;
    whole.DecomposePath(parts);
    if (parts.Length() == 0) return false;

    Path<char> prefix;
    for (int i = 0; i < parts.Length(); ++i) {
        const DynamicString<char>& part = *parts[i];
        // The prefixes grow one component at a time; an empty first component is the root.
        if (i == 0) {
            prefix.SetString(part.IsEmpty() ? "" : part.Str());
        } else {
            prefix.AddString("/");
            prefix.AddString(part.Str());
        }
        if (prefix.IsEmpty()) continue;
        if (part.IsEmpty()) continue; // "a//b": the doubled separator names the same folder
        if (::mkdir(prefix.Str(), 0775) == 0) continue;
        if (errno != EEXIST) return false;
        // Something of that name exists; only a folder (or a link to one) lets the walk go on.
        struct stat st {};
        if (::stat(prefix.Str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    }
    return true;
}

std::FILE* OsSys::OpenFileRecur(const char* path, e_RW mode) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    if (mode == e_RW_READ) {
        // Opened without waiting, so that a pipe or a device never blocks the call; only a
        // regular file is handed out.
        const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return nullptr;
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
            ::close(fd);
            return nullptr;
        }
        std::FILE* f = ::fdopen(fd, "rb");
        if (f == nullptr) ::close(fd);
        return f;
    }
    if (mode != e_RW_WRITE) return nullptr;
    if (std::FILE* f = std::fopen(path, "wb")) return f;

    const char* last = std::strrchr(path, '/');
    if (last == nullptr || last == path) return nullptr; // no folder part (or only the root)
    DynamicString<char> folder;
    folder.SetString(path, static_cast<int>(last - path));
    if (!MakeDirRecur(folder.Str())) return nullptr;
    return std::fopen(path, "wb");
}
