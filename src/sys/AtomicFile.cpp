#include "sys/AtomicFile.h"

#include "sys/OsSys.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Tries per save to find an unused temporary name before giving up; a clash needs another
// process of the same id or a leftover file, so a few tries are plenty.
constexpr int c_atomic_file_name_tries = 16;

std::atomic<unsigned> s_atomic_file_counter{0};

} // namespace

std::FILE* AtomicFile::Open(const char* target, bool createFolders) {
    Discard();
    if (target == nullptr || target[0] == '\0') return nullptr;
    const int n = static_cast<int>(std::strlen(target));
    if (target[n - 1] == '/') return nullptr; // names a folder, not a file

    const char* last = std::strrchr(target, '/');
    DynamicString<char> folder;
    if (last == nullptr)
        folder.SetString(".");
    else if (last == target)
        folder.SetString("/");
    else
        folder.SetString(target, static_cast<int>(last - target));

    bool madeFolder = !createFolders;
    for (int attempt = 0; attempt < c_atomic_file_name_tries; ++attempt) {
        DynamicString<char> temp;
        temp.Printf(folder.Length() + 64, "%s/.~vemro.%ld.%u.tmp", folder.Str(),
                    static_cast<long>(::getpid()), s_atomic_file_counter.fetch_add(1));
        const int fd = ::open(temp.Str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            if (errno == ENOENT && !madeFolder && last != nullptr) {
                madeFolder = true;
                if (g_os_sys.MakeDirRecur(folder.Str())) {
                    --attempt;
                    continue;
                }
            }
            return nullptr;
        }
        std::FILE* f = ::fdopen(fd, "wb");
        if (f == nullptr) {
            ::close(fd);
            ::unlink(temp.Str());
            return nullptr;
        }
        m_file = f;
        m_temp.SetString(temp);
        m_target.SetString(target);
        return m_file;
    }
    return nullptr;
}

bool AtomicFile::Commit() {
    if (m_file == nullptr) return false;
    std::FILE* f = m_file;
    m_file = nullptr;
    bool ok = std::fflush(f) == 0 && std::ferror(f) == 0;
    // The data must be on the disk before the name points at it, or a crash right after the
    // rename could leave an empty file where the old one was.
    if (ok) ok = ::fsync(::fileno(f)) == 0;
    if (std::fclose(f) != 0) ok = false;
    if (ok) ok = std::rename(m_temp.Str(), m_target.Str()) == 0;
    if (!ok) ::unlink(m_temp.Str());
    m_temp.Reset();
    m_target.Reset();
    return ok;
}

void AtomicFile::Discard() {
    if (m_file == nullptr) return;
    std::fclose(m_file);
    m_file = nullptr;
    ::unlink(m_temp.Str());
    m_temp.Reset();
    m_target.Reset();
}
