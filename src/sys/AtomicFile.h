#pragma once

// AtomicFile: writes a file so that a failed or interrupted save never destroys the file it
// replaces. The data goes into a new temporary file in the target's own folder (so the final
// rename stays within one file system); Commit flushes it to the disk and renames it over the
// target in one step, Discard (or destruction without Commit) deletes it. Until Commit the
// target keeps its old contents.
//
// The temporary file is created exclusively (never through an existing name or link) with the
// permissions a plain new file gets; when the target's folder is missing, its folder chain is
// created first. One object serves one save; it is not shared between threads.

#include "base/DynamicString.h"

#include <cstdio>

class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile() { Discard(); }
    AtomicFile(AtomicFile const&) = delete;
    AtomicFile& operator=(AtomicFile const&) = delete;

    // Starts a save of `target`: the stream to write to, or null when the temporary file could
    // not be made (an empty target, a folder that cannot be created or written). A missing
    // folder chain is created only with `createFolders`. A save still open is discarded first.
    std::FILE* Open(const char* target, bool createFolders = true);

    std::FILE* File() const { return m_file; }
    bool IsOpen() const { return m_file != nullptr; }

    // Flushes and closes the temporary file and renames it over the target; true when the
    // target now holds exactly what was written. On any failure the temporary file is deleted
    // and the target is as it was. False when nothing is open.
    bool Commit();

    // Closes and deletes the temporary file; the target is untouched.
    void Discard();

private:
    DynamicString<char> m_target;
    DynamicString<char> m_temp;
    std::FILE* m_file = nullptr;
};
