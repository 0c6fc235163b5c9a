#pragma once

// BShapeLibrary: the store through which the older library tools reach the shape library on
// disk. It knows one library at a time (the current descriptor, a record of the legacy option
// block): the library folders below the library's type folder, the files of the current
// folder, and one object slot per file in which the file's shape or preset is loaded on first
// use (slot i belongs to file i, always as many slots as files).
//
// Layout on disk: <root><type folder>/<folder>/<file>. Folders and files are found by recursive
// scans; every file "*.s1d", "*.s2d", "*.s3d" or "*.psr" below a folder is listed, whatever the
// library's type.
//
// Names the user types for new folders and files never leave the library: a name holding "/",
// "\" or ".." is refused, and a path longer than the scans list (c_scan_path_max) is cut back,
// so that every file saved here is also listed again.
//
// Locking: one recursive mutex guards the lists. Operations ending in _LOCK take it for their
// whole run; the others take none and are called with it held where it matters, except
// IsPresetValid, which takes it so that a background loader and the tool never fill one slot
// at the same time. The tools load lazily through IsPresetValid on their own thread; a
// background loader (StartLoader) may fill the current folder's slots ahead of them. Every
// operation that changes the library or folder stops and joins a running loader first.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SPointer.h"
#include "cell/HCell.h"
#include "cell/ValueCells.h"
#include "mesh/polys/LibType.h"
#include "options/LibOptions.h"
#include "sys/SysIO.h"
#include "sys/Thread.h"

class Elements;
class OldLibFile;
class Polys;

// Builds the built-in box primitive of a descriptor without library into polys (box kind 0 a
// box, 1 a four-sided pyramid), as polygons over sink filling the unit cube from the origin.
// The primitive objects install it; without one, such a descriptor holds no object.
using LibBoxPrimBuilder = void (*)(Elements& sink, int boxKind, Polys& polys);
void SetLibBoxPrimBuilder(LibBoxPrimBuilder builder);

// What a background loader posts to the store's notification link after it loaded a slot: the
// slot's index.
class BShapeLibrary_ShapeLoaded : public IdxCell {
    CELL_IDENTITY(IdxCell, "BShapeLibrary_ShapeLoaded")
    static BShapeLibrary_ShapeLoaded* Create() { return new BShapeLibrary_ShapeLoaded(); }
    using IdxCell::IdxCell;
};

class BShapeLibrary : public HCell {
    CELL_IDENTITY(HCell, "BShapeLibrary")

    enum e_Tag : int { e_DirIndex = 0, e_FileIndex, e_FileNames, e_DirNames, e_ExLibType };

    // Loads the current folder's objects on a thread of its own, one slot at a time, in order
    // of the files; then applies the subtype filter. Each object is read and stored while the
    // loader holds the store's mutex (taken by polling, so that a stop is seen at once): the
    // shape readers add materials to the store's sink, which the tool uses under the same
    // mutex. Destroying the loader stops and joins it.
    class LoadingPresetsThread : public BThread {
    public:
        explicit LoadingPresetsThread(BShapeLibrary& lib) : m_lib(lib) {}
        ~LoadingPresetsThread() override;
        int Main() override;

    private:
        // Takes the store's mutex, polling every millisecond; false once a stop is asked.
        bool LockPolling();
        BShapeLibrary& m_lib;
    };

    Elements* m_elements = nullptr;            // borrowed sink for every object made here
    char const* rootPath = nullptr;            // borrowed preset root; never copied
    DynamicArray<st_LIB_OPTIONS*> libraries;   // the descriptors offered; not owned
    st_LIB_OPTIONS* current = nullptr;         // the selected descriptor
    Container<WDIR> folders;                   // folders of the current library
    Container<WFILE> files;                    // files of the current folder
    Container<OldLibFile> presets;             // one slot per file; null until loaded
    Mutex m_mutex;                             // recursive
    SSlave<Cell> notifyLink;                   // told about background loads (none run)
    DynamicArray<int> subTypes;                // accepted subtypes; empty: all
    SPointer<LoadingPresetsThread> loaderSlot; // the running background loader, or empty

    BShapeLibrary();
    ~BShapeLibrary() override;

    static BShapeLibrary* Create() { return new BShapeLibrary(); }

    void AllocTags() override;
    // "FileIndex" and "DirIndex" back to 0.
    void DefaultTags() override;

    // Binds the sink, the root path and the notification link; no descriptor is current after.
    virtual void IniElemRootPathNotify(Elements* elements, char const* root, SSlave<Cell> link);

    // Selects descriptor max(i, 0) mod count (nothing without descriptors) and, with refresh,
    // reads its folders and the current folder's files, or builds its primitive.
    void ChangeLibIndex_LOCK(int i, bool refresh);
    void RefreshLibDir_LOCK();
    void RefreshLibDirFile_LOCK();
    void RefreshPrimitive_LOCK();
    void ChangeDirIndex_LOCK(int i);
    // Selects the descriptor of the type, the folder and the file by their bare names; the
    // descriptor's position, -1 when nothing matched.
    int ChangeFileIndex_LOCK(e_LibType type, DynamicString<char> const& folder,
                             DynamicString<char> const& file);
    // Searches every folder of the current library for a file whose full path is path.
    bool ChangeFileIndex_LOCK(DynamicString<char> const& path);
    bool AddLibDir_LOCK();
    // Removes the current folder when it is empty; false only when there is none to remove.
    // A folder that is not empty stays, with a message, and gives false too.
    bool DelLibDir_LOCK();
    // Saves the object as a new file of the current folder under a name the user gives; true
    // only when it was written, and then the store owns the object.
    bool movePreset_LOCK(char const* suggested, OldLibFile* object);
    bool delPreset_LOCK();
    // Does nothing.
    void RefreshPresets_LOCK() {}

    // Starts a background loader over the current folder, after stopping one that runs; false
    // when the system gives no thread (the slots then load lazily as before).
    bool StartLoader();
    // Stops, joins and deletes a running loader; nothing when none runs. Called on the tool's
    // thread, with or without the mutex held.
    void ReleaseLoader();

    // Slot i exists (and is loaded now when it was not). Takes the mutex.
    bool IsPresetValid(int i);
    OldLibFile* GetPresetMP();
    OldLibFile* ShapeM(int& index);
    OldLibFile* ShapeMP();
    void ApplySubTypeFilter();
    int LoadShapeSubtype(e_LibType type, DynamicString<char> const& folder,
                         DynamicString<char> const& file);
    bool CalcShapeValid(e_LibType type, DynamicString<char> const& folder,
                        DynamicString<char> const& file);
    // Creates the folder path/name (an existing one counts) and appends its entry; false for a
    // missing or empty name, one that would leave path, or when it cannot be created.
    static bool AddDir(Container<WDIR>& list, char const* path, char const* name);
    // Appends an entry folder/name+ext after the checks on the name; replaced receives the index
    // of an entry of the same name that the user chose to overwrite (removed), else -1.
    static bool AddFile(Container<WFILE>& list, int& replaced, char const* folder, char const* name,
                        char const* ext);
    // Selects the descriptor whose position the "ExLibType" tag's value gives, and refreshes.
    void RefreshFromTags();

    // The current descriptor's library type; -1 for none or one outside the type table.
    int CurLibType() const;
    int DirIndex() const { return current != nullptr ? current->dirIndex : -1; }
    int FileIndex() const { return current != nullptr ? current->fileIndex : -1; }

    Mutex& MutexM() { return m_mutex; }
};

// Holds the store's mutex for a scope.
class ShapeLibraryLock {
public:
    explicit ShapeLibraryLock(BShapeLibrary& lib) : m_mutex(lib.MutexM()) { m_mutex._Lock(); }
    ~ShapeLibraryLock() { m_mutex.Unlock(); }
    ShapeLibraryLock(ShapeLibraryLock const&) = delete;
    ShapeLibraryLock& operator=(ShapeLibraryLock const&) = delete;

private:
    Mutex& m_mutex;
};
