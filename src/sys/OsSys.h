#pragma once

// The operating-system file service: recursive folder creation and opening a file with the
// creation of its folder chain. It holds no data. The module's one instance, g_os_sys, is built
// when the module loads and never destroyed. Paths are NUL-terminated UTF-8 texts with "/" as
// separator. Failures are false or null results; nothing is shown to the user.

#include <cstdio>

// Direction in which a file or gate is opened.
enum e_RW : int { e_RW_READ = 0, e_RW_WRITE = 1 };

class OsSys {
public:
    OsSys() = default;
    virtual ~OsSys() = default;

    // Creates the folder `path` and every missing folder above it (permissions 0775); true
    // when all exist afterwards. A folder that already exists is no failure; an empty or null
    // path, or a prefix that exists as a file, is.
    bool MakeDirRecur(const char* path);

    // Opens the file in binary mode for reading or writing (an existing file is emptied). When
    // opening for writing fails and the path has a folder part, creates that folder chain and
    // tries once more. Reading never creates anything and opens regular files only (a pipe or
    // a device could block for ever). Null on failure; the caller closes.
    std::FILE* OpenFileRecur(const char* path, e_RW mode);
};

extern OsSys& g_os_sys;
