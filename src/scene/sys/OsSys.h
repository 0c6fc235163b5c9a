#pragma once

// The operating-system file service. It holds no data; its operations are virtual so that
// the system-services layer can give them their platform forms. The module's one instance,
// g_os_sys, is built when the module loads and never destroyed.
class OsSys {
public:
    OsSys() = default;
    virtual ~OsSys() = default;

    // Creates the folder `path` and every missing folder above it; true when all exist
    // afterwards. The file-system layer is not built yet: until it is, nothing is created
    // and the result is a failure.
    virtual bool MakeDirRecur(const char* path) {
        (void)path;
        return false;
    }
};

extern OsSys& g_os_sys;
