// The file-system operations of SysIO: listings, tests, deletions, copies, sizes and whole
// text files, in their POSIX forms.

#include "base/Container.h"
#include "sys/AtomicFile.h"
#include "sys/SysIO.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// One entry of a folder as the listings see it.
struct SysFilesEntry {
    std::string name;
    bool isDir = false;  // a folder, or a link that leads to one
    bool isLink = false; // the entry itself is a symbolic link
};

// Pieces in which file contents are copied and read.
constexpr std::size_t c_sys_files_piece = 64 * 1024;

// The entries of a folder other than "." and "..", in the system's order; false when the
// folder cannot be opened.
bool SysFilesList(const char* folder, std::vector<SysFilesEntry>& out) {
    if (folder == nullptr || folder[0] == '\0') return false;
    DIR* dir = ::opendir(folder);
    if (dir == nullptr) return false;
    const int dfd = ::dirfd(dir);
    while (dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        SysFilesEntry entry;
        entry.name = e->d_name;
        struct stat own {};
        if (::fstatat(dfd, e->d_name, &own, AT_SYMLINK_NOFOLLOW) != 0) continue; // gone meanwhile
        entry.isLink = S_ISLNK(own.st_mode);
        if (entry.isLink) {
            struct stat target {};
            entry.isDir = ::fstatat(dfd, e->d_name, &target, 0) == 0 && S_ISDIR(target.st_mode);
        } else {
            entry.isDir = S_ISDIR(own.st_mode);
        }
        out.push_back(std::move(entry));
    }
    ::closedir(dir);
    return true;
}

// folder + "/" (unless folder ends with one) + name.
std::string SysFilesJoin(const char* folder, const std::string& name) {
    std::string path(folder);
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

bool SysFilesMatches(const std::string& name, const char* mask) {
    if (mask == nullptr) return true;
    DynamicString<char> text;
    text.SetString(name.c_str());
    return text.CmpWildcards(mask) == 0;
}

bool SysFilesIsBundle(const std::string& name) {
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".app") == 0;
}

template <class Record>
void SysFilesAdd(Container<Record>& records, const std::string& path, const std::string& name) {
    Record& r = records.AddEmptyM(16);
    std::memcpy(r.path, path.c_str(), path.size() + 1);
    // A file-system name is at most 255 bytes; a longer one is cut rather than overrun.
    const std::size_t n = name.size() < sizeof(r.name) - 1 ? name.size() : sizeof(r.name) - 1;
    std::memcpy(r.name, name.c_str(), n);
    r.name[n] = '\0';
}

// Only regular files are read or copied: opening a pipe or a device could block for ever.
bool SysFilesIsRegular(const char* path) {
    struct stat st {};
    return path != nullptr && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool SysFilesLstatIsRealDir(const char* path) {
    struct stat st {};
    return ::lstat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

void SysFilesTell(SysIOInfoCallback* callback, int operation, const char* source,
                  const char* target) {
    if (callback != nullptr) callback->OnFileOperation(operation, source, target);
}

// The status code of a path for the size and time operations.
int SysFilesStat(const char* path, struct stat& st) {
    if (path == nullptr || path[0] == '\0') return e_File_MISSING;
    if (::stat(path, &st) != 0)
        return errno == ENOENT || errno == ENOTDIR ? e_File_MISSING : e_File_STATUS;
    if (S_ISDIR(st.st_mode)) return e_File_MISSING;
    return e_File_DONE;
}

} // namespace

std::FILE* SysIO::OpenFileRecur(const char* path, e_RW mode) {
    return g_os_sys.OpenFileRecur(path, mode);
}

void SysIO::ScanFiles(Container<WFILE>& files, const char* folder, const char* mask,
                      bool recursive) {
    std::vector<SysFilesEntry> entries;
    if (!SysFilesList(folder, entries)) return;
    for (const SysFilesEntry& e : entries) {
        if (e.isDir || !SysFilesMatches(e.name, mask)) continue;
        const std::string path = SysFilesJoin(folder, e.name);
        if (path.size() > static_cast<std::size_t>(c_scan_path_max)) continue;
        SysFilesAdd(files, path, e.name);
    }
    if (!recursive) return;
    for (const SysFilesEntry& e : entries) {
        if (!e.isDir || e.isLink || SysFilesIsBundle(e.name)) continue;
        const std::string path = SysFilesJoin(folder, e.name);
        if (path.size() > static_cast<std::size_t>(c_scan_path_max)) continue;
        ScanFiles(files, path.c_str(), mask, true);
    }
}

void SysIO::ScanDirectories(Container<WDIR>& dirs, const char* folder, const char* mask,
                            bool recursive) {
    std::vector<SysFilesEntry> entries;
    if (!SysFilesList(folder, entries)) return;
    for (const SysFilesEntry& e : entries) {
        if (!e.isDir) continue;
        const std::string path = SysFilesJoin(folder, e.name);
        if (path.size() > static_cast<std::size_t>(c_scan_path_max)) continue;
        if (SysFilesMatches(e.name, mask)) SysFilesAdd(dirs, path, e.name);
        if (recursive && !e.isLink && !SysFilesIsBundle(e.name))
            ScanDirectories(dirs, path.c_str(), mask, true);
    }
}

bool SysIO::IsDir(const char* path) {
    struct stat st {};
    return path != nullptr && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

bool SysIO::IsFile(const char* path) {
    struct stat st {};
    return path != nullptr && ::stat(path, &st) == 0 && !S_ISDIR(st.st_mode);
}

bool SysIO::DelFile(const char* path) {
    if (path == nullptr || SysFilesLstatIsRealDir(path)) return false;
    return ::unlink(path) == 0;
}

bool SysIO::DelDir(const char* path) {
    return path != nullptr && ::rmdir(path) == 0;
}

bool SysIO::DelDirRecursive(const char* path, SysIOInfoCallback* callback) {
    if (path == nullptr || path[0] == '\0') return false;
    struct stat own {};
    if (::lstat(path, &own) != 0) return false;
    if (S_ISLNK(own.st_mode)) {
        // A link to a folder is removed as a link: what it points at is not ours to delete.
        SysFilesTell(callback, 0, nullptr, path);
        return ::unlink(path) == 0;
    }
    if (!S_ISDIR(own.st_mode)) return false;

    std::vector<SysFilesEntry> entries;
    if (!SysFilesList(path, entries)) return false;
    for (const SysFilesEntry& e : entries) {
        if (e.isDir && !e.isLink) continue;
        const std::string file = SysFilesJoin(path, e.name);
        SysFilesTell(callback, 0, nullptr, file.c_str());
        if (::unlink(file.c_str()) != 0) return false;
    }
    for (const SysFilesEntry& e : entries) {
        if (!e.isDir || e.isLink) continue;
        const std::string sub = SysFilesJoin(path, e.name);
        if (!DelDirRecursive(sub.c_str(), callback)) return false;
    }
    SysFilesTell(callback, 0, nullptr, path);
    return ::rmdir(path) == 0;
}

bool SysIO::CpyFile(const char* source, const char* target, e_FileOvrMode mode) {
    if (source == nullptr || target == nullptr) return false;
    if (mode == e_FileOvr_KEEP && IsFile(target)) return true;
    if (!SysFilesIsRegular(source)) return false;

    std::FILE* in = std::fopen(source, "rb");
    if (in == nullptr) return false;
    AtomicFile out;
    // The target's folder must exist: a copy does not create folders.
    if (out.Open(target, false) == nullptr) {
        std::fclose(in);
        return false;
    }
    std::unique_ptr<unsigned char[]> piece(new unsigned char[c_sys_files_piece]);
    bool ok = true;
    for (;;) {
        const std::size_t n = std::fread(piece.get(), 1, c_sys_files_piece, in);
        if (n > 0 && std::fwrite(piece.get(), 1, n, out.File()) != n) {
            ok = false;
            break;
        }
        if (n < c_sys_files_piece) {
            ok = std::ferror(in) == 0;
            break;
        }
    }
    std::fclose(in);
    if (!ok) {
        out.Discard();
        return false;
    }
    return out.Commit();
}

bool SysIO::CpyDirContent(const char* source, const char* target, e_FileOvrMode mode,
                          SysIOInfoCallback* callback) {
    if (!IsDir(source) || !IsDir(target)) return false;
    std::vector<SysFilesEntry> entries;
    if (!SysFilesList(source, entries)) return false;
    for (const SysFilesEntry& e : entries) {
        if (e.isDir) continue;
        const std::string from = SysFilesJoin(source, e.name);
        const std::string to = SysFilesJoin(target, e.name);
        SysFilesTell(callback, 1, from.c_str(), to.c_str());
        if (!CpyFile(from.c_str(), to.c_str(), mode)) return false;
    }
    for (const SysFilesEntry& e : entries) {
        if (!e.isDir || e.isLink) continue;
        const std::string from = SysFilesJoin(source, e.name);
        const std::string to = SysFilesJoin(target, e.name);
        if (!IsDir(to.c_str())) {
            SysFilesTell(callback, 1, nullptr, to.c_str());
            if (!g_os_sys.MakeDirRecur(to.c_str())) return false;
        }
        if (!CpyDirContent(from.c_str(), to.c_str(), mode, callback)) return false;
    }
    return true;
}

bool SysIO::DelDirContentBySrc(const char* source, const char* target, bool removeDirs,
                               SysIOInfoCallback* callback) {
    if (source == nullptr || target == nullptr) return false;
    std::vector<SysFilesEntry> entries;
    if (!SysFilesList(source, entries)) return true; // nothing was copied from it
    for (const SysFilesEntry& e : entries) {
        if (e.isDir) continue;
        const std::string victim = SysFilesJoin(target, e.name);
        struct stat st {};
        if (::lstat(victim.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        SysFilesTell(callback, 0, nullptr, victim.c_str());
        if (::unlink(victim.c_str()) != 0) return false;
    }
    for (const SysFilesEntry& e : entries) {
        if (!e.isDir || e.isLink) continue;
        const std::string from = SysFilesJoin(source, e.name);
        const std::string sub = SysFilesJoin(target, e.name);
        if (!SysFilesLstatIsRealDir(sub.c_str())) continue;
        DelDirContentBySrc(from.c_str(), sub.c_str(), removeDirs, callback);
        if (removeDirs) {
            SysFilesTell(callback, 0, nullptr, sub.c_str());
            ::rmdir(sub.c_str()); // a folder that still holds other files stays
        }
    }
    return true;
}

int SysIO::FileSize(const char* path, unsigned long long& size) {
    struct stat st {};
    const int code = SysFilesStat(path, st);
    if (code == e_File_DONE) size = static_cast<unsigned long long>(st.st_size);
    return code;
}

int SysIO::LastModifTime(const char* path, long& time) {
    struct stat st {};
    const int code = SysFilesStat(path, st);
    if (code == e_File_DONE) time = static_cast<long>(st.st_mtime);
    return code;
}

int SysIO::ReadTextUTF8FileToDACSTR(const char* path, DynamicString<char>& text) {
    unsigned long long size = 0;
    const int code = FileSize(path, size);
    if (code != e_File_DONE) return code;
    if (size > c_max_text_file) return e_File_READ_FAIL;
    if (!SysFilesIsRegular(path)) return e_File_NO_READ;
    std::FILE* f = std::fopen(path, "rb");
    if (f == nullptr) return e_File_NO_READ;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t want =
            bytes.size() - done < c_sys_files_piece ? bytes.size() - done : c_sys_files_piece;
        const std::size_t n = std::fread(bytes.data() + done, 1, want, f);
        done += n;
        if (n < want) break;
    }
    std::fclose(f);
    if (done < bytes.size()) return e_File_READ_FAIL;
    if (bytes.empty()) {
        text.SetString("");
        return e_File_DONE;
    }
    const std::size_t len = ::strnlen(bytes.data(), bytes.size());
    text.SetString(bytes.data(), static_cast<int>(len));
    return e_File_DONE;
}

int SysIO::ReadTextUTF8FileToDASTR(const char* path, DynamicString<char>& text) {
    DynamicString<char> raw;
    const int code = ReadTextUTF8FileToDACSTR(path, raw);
    if (code != e_File_DONE) return code;
    DynamicString<char> converted;
    if (!DynamicString<char>::UTF8_to_T(raw, converted)) return e_File_READ_FAIL;
    text.SetString(converted);
    return e_File_DONE;
}

int SysIO::WriteTextUTF8FileFromDACSTR(const char* path, const DynamicString<char>& text) {
    if (path == nullptr || path[0] == '\0' || IsDir(path)) return e_File_NO_WRITE;
    AtomicFile out;
    if (out.Open(path, false) == nullptr) return e_File_NO_WRITE;
    const std::size_t n = static_cast<std::size_t>(text.CharCount());
    if (n > 0 && std::fwrite(text.Str(), 1, n, out.File()) != n) {
        out.Discard();
        return e_File_WRITE_FAIL;
    }
    return out.Commit() ? e_File_DONE : e_File_WRITE_FAIL;
}
