/*
 * Lists the folders and files of one selected library, loads their objects on first use, and
 * applies the user's adding, saving and deleting both on disk and in the lists. Selecting a
 * descriptor clears the lists; a refresh then scans the folders, then the files of the chosen
 * folder, and gives each file an empty slot that IsPresetValid fills later. Entry i of files and
 * slot i of presets belong together, so code that removes one must remove the other. The
 * background loader walks the same slots under the same recursive mutex. The selection itself
 * lives in the current descriptor's dirIndex and fileIndex.
 */
#include "library/BShapeLibrary.h"

#include "base/ContainerAlgo.h"
#include "base/WrapIndex.h"
#include "cell/ContainerCells.h"
#include "cell/ValueCells.h"
#include "library/OldLibFile.h"
#include "library/ProfileShape.h"
#include "library/Shape3D.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"

#include <cstring>
#include <memory>

namespace {

// Null until a builder is installed; RefreshPrimitive_LOCK tests it before building a box or
// pyramid.
LibBoxPrimBuilder s_boxPrimBuilder = nullptr;

// Longest root part a library path takes over.
constexpr int c_storeRootMax = 260;
// The patterns of the files a library folder lists, in listing order.
constexpr char const* c_storePatterns[] = {"*.s1d", "*.s2d", "*.s3d", "*.psr"};

template <class T>
void StoreAppend(Container<T>& c, T* item) {
    // The helper returns the array to use from now on, so its result must go back into m_items. A
    // null item still counts as an entry, which is how empty preset slots are made.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 8);
}

template <class T>
void StoreDelete(Container<T>& c, int i) {
    DeleteItemInCont(c.m_items, c.m_count, i);
}

void StoreMessage(char const* text, char const* detail) {
    // Without a SysIO the message is dropped, so callers must report failure through their return
    // value as well.
    if (SysIO* s = SysIOAccess()) s->MessageError(text, detail != nullptr ? detail : "");
}

// A name typed by the user for one folder or file: no separator, no "..", not empty.
bool StoreIsPlainName(char const* name) {
    // The null test has to come first, because strchr and strcmp need a real string. "a/b" and
    // ".." are refused here, while "a.b" goes on to the general path test below.
    if (name == nullptr || *name == '\0') return false;
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) return false;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
    return IsLibraryRelativePath(name);
}

// Why a name the user typed is refused.
void StoreInvalidName() {
    StoreMessage("Invalid file name!", "Names must not hold \"/\", \"\\\" or \"..\".");
}

// Copies text into a fixed field, cut to fit and always terminated.
template <size_t N>
void StoreCopyField(char (&field)[N], char const* text, size_t maxChars) {
    size_t n = std::strlen(text);
    if (n > maxChars) n = maxChars;
    // The second limit keeps one place for the terminator whatever maxChars says. A text of 300
    // characters with maxChars 256 in a field of 257 gives n = 256, and the terminator lands in
    // field[256].
    if (n > N - 1) n = N - 1;
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// The type folder path of the library: root (at most c_storeRootMax characters) and the type
// folder, appended only when the root is not empty.
void StoreTypePath(Path<char>& out, char const* root, int type) {
    // A null root leaves r empty, so the result is empty too and no type folder is added.
    // RefreshLibDir_LOCK relies on this to notice that no root is set.
    DynamicString<char> r;
    if (root != nullptr)
        r.SetString(root, int(std::min<size_t>(std::strlen(root), c_storeRootMax)));
    out.SetString(r.Str());
    if (out.CharCount() > 0) out.AddString(LibTypeFolder(e_LibType(type)));
}

int StoreSubType(OldLibFile const* f) {
    // The key test is what permits the static_cast below. An object of another kind, or none, has
    // the subtype -1.
    if (f == nullptr || f->CellSKey() != Shape3D::c_skey) return -1;
    return static_cast<Shape3D const*>(f)->subType;
}

} // namespace

void SetLibBoxPrimBuilder(LibBoxPrimBuilder builder) {
    s_boxPrimBuilder = builder;
}

BShapeLibrary::BShapeLibrary() {
    BShapeLibrary::AllocTags();
}

BShapeLibrary::~BShapeLibrary() {
    ReleaseLoader();
}

// ---- Background loader
// -------------------------------------------------------------------------------

BShapeLibrary::LoadingPresetsThread::~LoadingPresetsThread() {
    // The thread runs this class's Main and uses m_lib, so it must have ended before this part of
    // the object is destroyed.
    AskStop();
    WaitForEnd();
}

bool BShapeLibrary::LoadingPresetsThread::LockPolling() {
    while (!StopAsked()) {
        // A blocking lock could deadlock: ReleaseLoader may join this thread while its caller
        // holds the mutex. Polling lets the loop see the stop request and leave without ever
        // getting the lock.
        if (m_lib.m_mutex.TryLock() == 1) return true;
        Thread::Sleep(1, nullptr);
    }
    return false;
}

int BShapeLibrary::LoadingPresetsThread::Main() {
    // The mutex is released between slots so that the tool gets its turn. The lists can change in
    // that gap, which is why the length is read again under the lock on each pass.
    for (int i = 0; LockPolling(); ++i) {
        if (i >= m_lib.files.Length()) {
            m_lib.ApplySubTypeFilter();
            m_lib.m_mutex.Unlock();
            return 0;
        }
        // Remembers whether the slot was empty before the load, so that slots the tool has already
        // filled are not announced.
        bool const wasEmpty = i < m_lib.presets.Length() && m_lib.presets[i] == nullptr;
        if (wasEmpty && m_lib.IsPresetValid(i)) {
            if (Cell* target = m_lib.notifyLink.GetObj()) {
                BShapeLibrary_ShapeLoaded message;
                message.ValM().m_val = i;
                // The message is processed on the loader's thread while the mutex is still held,
                // so a receiver must not wait for another thread that needs this mutex.
                target->Processing(message);
            }
        }
        m_lib.m_mutex.Unlock();
    }
    return 0;
}

bool BShapeLibrary::StartLoader() {
    // Joining the previous loader first means that two loaders never run on the same slots.
    ReleaseLoader();
    auto* loader = new LoadingPresetsThread(*this);
    // The slot owns the loader before the thread starts, so a failed start is cleaned up by
    // releasing the slot.
    loaderSlot.MoveObj(loader);
    if (loader->Start()) return true;
    loaderSlot.ReleaseObj();
    return false;
}

void BShapeLibrary::ReleaseLoader() {
    // Releasing the object runs the loader's destructor, which asks for the stop and waits for the
    // thread.
    if (loaderSlot.m_obj != nullptr) loaderSlot.ReleaseObj();
}

void BShapeLibrary::AllocTags() {
    // Makes a repeated call harmless: once the first tag exists, nothing is added again. The tags
    // below must be added in the order of e_Tag, because TagM finds them by that position.
    if (TagCount() > e_DirIndex) return;
    AddTag("DirIndex", new IntCell(0));
    AddTag("FileIndex", new IntCell(0));
    AddTag("FileNames", new StringContCell());
    AddTag("DirNames", new StringContCell());
    AddExTag("ExLibType");
}

void BShapeLibrary::DefaultTags() {
    if (int* v = TagM(e_FileIndex).IntDirt()) *v = 0;
    if (int* v = TagM(e_DirIndex).IntDirt()) *v = 0;
}

void BShapeLibrary::IniElemRootPathNotify(Elements* elements, char const* root, SSlave<Cell> link) {
    // A running loader reads the sink and the root path, so it is joined before they are replaced.
    ReleaseLoader();
    ShapeLibraryLock lock(*this);
    notifyLink = link;
    m_elements = elements;
    rootPath = root;
    current = nullptr;
}

int BShapeLibrary::CurLibType() const {
    if (current == nullptr) return -1;
    int const t = current->libType;
    // Callers use the result to choose folders and extensions, so a value outside the type table
    // is reported as -1 just like a missing descriptor.
    return t >= 0 && t < c_libTypeCount ? t : -1;
}

void BShapeLibrary::ChangeLibIndex_LOCK(int i, bool refresh) {
    int const n = libraries.Length();
    if (n <= 0) return;
    ReleaseLoader();
    ShapeLibraryLock lock(*this);
    folders.Reset();
    files.Reset();
    presets.Reset();
    // Negative positions become 0 and large ones wrap: with 3 descriptors, 4 selects number 1 and
    // -2 selects number 0. The lists were emptied first, so they never show the previous library's
    // entries under the new descriptor.
    current = libraries[(i < 0 ? 0 : i) % n];
    if (!refresh || current == nullptr) return;
    // A descriptor with a library type is read from disk, folders before files because the file
    // scan needs the folder list. One without a type may name a built-in primitive instead.
    if (current->libType != -1) {
        RefreshLibDir_LOCK();
        RefreshLibDirFile_LOCK();
    } else if (current->primitive != -1) {
        RefreshPrimitive_LOCK();
    }
}

void BShapeLibrary::RefreshLibDir_LOCK() {
    ShapeLibraryLock lock(*this);
    int const type = CurLibType();
    if (type < 0) return;
    Path<char> path;
    StoreTypePath(path, rootPath, type);
    // The type folder is created when it does not exist yet, so a new root gives an empty library
    // and not an error. An empty path or a failed creation leads to the messages below.
    if (path.CharCount() > 0 && g_os_sys.MakeDirRecur(path.Str())) {
        folders.Reset();
        SysIO::ScanDirectories(folders, path.Str(), "*", true);
        return;
    }
    StoreMessage("Shape Library fails to initialize!", "Please set the Preset path!");
    if (g_opt.m_obj != nullptr) g_opt.m_obj->Global().SetUserPresetPath();
    StoreMessage("Preset path updated!", "Restart the tool to take effect!");
}

void BShapeLibrary::RefreshLibDirFile_LOCK() {
    ShapeLibraryLock lock(*this);
    if (CurLibType() < 0) return;
    files.Reset();
    presets.Reset();
    if (folders.Length() <= 0) return;
    // An index left over from a longer folder list falls back to the first folder, and the
    // correction is stored in the descriptor.
    if (current->dirIndex < 0 || current->dirIndex >= folders.Length()) current->dirIndex = 0;
    WDIR const* dir = folders[current->dirIndex];
    if (dir == nullptr) return;
    // The scans append to one list, so files come out grouped by pattern in the order of
    // c_storePatterns.
    for (char const* pattern : c_storePatterns) SysIO::ScanFiles(files, dir->path, pattern, true);
    // The null slots must exist before the filter runs, because it loads through IsPresetValid,
    // which refuses an index beyond presets.
    for (int k = 0; k < files.Length(); ++k) StoreAppend<OldLibFile>(presets, nullptr);
    ApplySubTypeFilter();
}

void BShapeLibrary::RefreshPrimitive_LOCK() {
    ShapeLibraryLock lock(*this);
    if (current == nullptr || m_elements == nullptr) return;
    int const kind = current->primitive;
    if (kind == 2 || kind == 3) {
        // The same box (2) or pyramid (3) the primitive tools build, filling the unit cube
        // from the origin.
        if (s_boxPrimBuilder == nullptr) return;
        // The unique_ptr frees the shape if building it fails by an exception; release hands it to
        // presets once it is complete. No entry goes into files, since the primitive has no path
        // on disk.
        auto shape = std::make_unique<Shape3D>(*m_elements, e_LibType(2));
        s_boxPrimBuilder(*m_elements, kind == 3 ? 1 : 0, shape->polys);
        // A builder that produced no polygons leaves the shape marked as not valid.
        shape->m_valid = shape->polys.m_pols.Length() > 0;
        StoreAppend<OldLibFile>(presets, shape.release());
    } else if (kind == 1) {
        auto shape = std::make_unique<Shape2D>(*m_elements, e_LibType(1));
        VectorArray<Vec3<double>, double> square;
        // The first corner is repeated as the fifth point, which closes the square.
        for (auto const& p :
             {Vec3<double>(0.1, 0.1, 0), Vec3<double>(0.9, 0.1, 0), Vec3<double>(0.9, 0.9, 0),
              Vec3<double>(0.1, 0.9, 0), Vec3<double>(0.1, 0.1, 0)})
            square.Add(p, 5);
        shape->m_curs.AddPolyLine(square, false, -1, 1);
        shape->m_valid = true;
        StoreAppend<OldLibFile>(presets, shape.release());
    }
}

void BShapeLibrary::ChangeDirIndex_LOCK(int i) {
    ReleaseLoader();
    ShapeLibraryLock lock(*this);
    // The range is tested after the loader has been joined and the lock taken, so the folder list
    // cannot change before the index is stored.
    if (i < 0 || current == nullptr || i >= folders.Length()) return;
    current->dirIndex = i;
    RefreshLibDirFile_LOCK();
}

int BShapeLibrary::ChangeFileIndex_LOCK(e_LibType type, DynamicString<char> const& folder,
                                        DynamicString<char> const& file) {
    ReleaseLoader();
    ShapeLibraryLock lock(*this);
    for (int j = 0; j < libraries.Length(); ++j) {
        if (libraries[j] == nullptr || libraries[j]->libType != int(type)) continue;
        // Selecting without a refresh empties the lists and makes j current; the folder scan is
        // then done here, and files are scanned only for the folder whose name matches. The nested
        // locking works because the mutex is recursive.
        ChangeLibIndex_LOCK(j, false);
        RefreshLibDir_LOCK();
        for (int k = 0; k < folders.Length(); ++k) {
            if (std::strcmp(folders[k]->name, folder.Str()) != 0) continue;
            current->dirIndex = k;
            RefreshLibDirFile_LOCK();
            for (int l = 0; l < files.Length(); ++l)
                if (std::strcmp(files[l]->name, file.Str()) == 0) {
                    // The position just found in files is stored at once, while the list still
                    // belongs to this folder.
                    current->fileIndex = l;
                    return j;
                }
        }
    }
    return -1;
}

bool BShapeLibrary::ChangeFileIndex_LOCK(DynamicString<char> const& path) {
    ReleaseLoader();
    ShapeLibraryLock lock(*this);
    if (current == nullptr) return false;
    int const dir = current->dirIndex;
    int const file = current->fileIndex;
    // RefreshLibDirFile_LOCK scans the folder that dirIndex names, so the search moves the
    // descriptor's own index from folder to folder. On a match it simply stays there; the old
    // indices are kept for the case that nothing matches.
    for (int k = 0; k < folders.Length(); ++k) {
        current->dirIndex = k;
        RefreshLibDirFile_LOCK();
        for (int l = 0; l < files.Length(); ++l)
            if (std::strcmp(files[l]->path, path.Str()) == 0) {
                current->fileIndex = l;
                return true;
            }
    }
    current->dirIndex = dir;
    current->fileIndex = file;
    return false;
}

bool BShapeLibrary::AddLibDir_LOCK() {
    ReleaseLoader();
    ShapeLibraryLock lock(*this);
    if (current == nullptr) return false;
    Path<char> path;
    StoreTypePath(path, rootPath, CurLibType() < 0 ? -1 : CurLibType());
    SysIO* s = SysIOAccess();
    char const* name = s != nullptr ? s->GetStringDialog(nullptr) : nullptr;
    // A folder name is checked as a file name is, and the user told why it was refused.
    if (name != nullptr && *name != '\0' && !StoreIsPlainName(name)) {
        StoreInvalidName();
        return false;
    }
    if (!AddDir(folders, path.Str(), name)) return false;
    // AddDir appends, so the new folder is the last entry and becomes the current one.
    current->dirIndex = folders.Length() - 1;
    RefreshLibDirFile_LOCK();
    return true;
}

bool BShapeLibrary::DelLibDir_LOCK() {
    ReleaseLoader();
    ShapeLibraryLock lock(*this);
    if (current == nullptr || current->dirIndex < 0 || current->dirIndex >= folders.Length())
        return false;
    // The disk comes first: the entry leaves the list only after the folder itself is gone.
    if (!SysIO::DelDir(folders[current->dirIndex]->path)) {
        StoreMessage("Current library in not empty!", nullptr);
        return false;
    }
    StoreDelete(folders, current->dirIndex);
    // The last remaining folder becomes current. When none remains the index is -1, and the file
    // refresh leaves both lists empty.
    current->dirIndex = folders.Length() - 1;
    RefreshLibDirFile_LOCK();
    return true;
}

bool BShapeLibrary::movePreset_LOCK(char const* suggested, OldLibFile* object) {
    ShapeLibraryLock lock(*this);
    if (current == nullptr || object == nullptr) return false;
    if (folders.Length() <= 0 || current->dirIndex < 0 || current->dirIndex >= folders.Length()) {
        current->dirIndex = 0;
        StoreMessage("Library is empty!", "Create a new lib folder.");
        return false;
    }
    DynamicString<char> proposal;
    if (suggested != nullptr) {
        char const* slash = std::strrchr(suggested, '/');
        char const* dot = std::strrchr(suggested, '.');
        // Only a dot after the last slash starts an extension. "box.s3d" proposes "box" with n =
        // 3, while "set.a/box" is kept whole because its dot belongs to the folder.
        int const n = dot != nullptr && (slash == nullptr || dot > slash)
                          ? int(dot - suggested)
                          : int(std::strlen(suggested));
        proposal.SetString(suggested, n);
    }
    SysIO* s = SysIOAccess();
    char const* name = s != nullptr
                           ? s->GetStringDialog(proposal.CharCount() > 0 ? proposal.Str() : nullptr)
                           : nullptr;
    int const typeFolder = CurLibType();
    // The extension follows the current library's type; without one the object supplies its own.
    char const* ext = typeFolder >= 0 ? LibTypeExt(e_LibType(typeFolder)) : object->Ext();
    int replaced = -1;
    if (!AddFile(files, replaced, folders[current->dirIndex]->path, name, ext)) return false;
    // AddFile has removed the old entry and appended the new one, so the same slot must go here.
    // Overwriting b in a, b, c gives the files a, c, b with replaced = 1; the object appended
    // below then takes slot 2, beside b.
    if (replaced >= 0 && replaced < presets.Length()) StoreDelete(presets, replaced);
    // The new entry is listed only when the file really is there: a failed save leaves the
    // folder's old file (if any) whole, and the lists follow the disk again.
    if (!object->SaveFile(files[files.Length() - 1]->path)) {
        if (replaced >= 0)
            RefreshLibDirFile_LOCK();
        else
            files.DeleteLast();
        return false;
    }
    // Ownership passes to the store at this point. On every earlier return the caller still owns
    // the object.
    StoreAppend(presets, object);
    current->fileIndex = presets.Length() - 1;
    return true;
}

bool BShapeLibrary::delPreset_LOCK() {
    ShapeLibraryLock lock(*this);
    if (current == nullptr) return false;
    int const i = current->fileIndex;
    if (i < 0 || i >= files.Length()) {
        current->fileIndex = 0;
        return false;
    }
    // If the file cannot be deleted, both lists stay as they are.
    if (!SysIO::DelFile(files[i]->path)) return false;
    StoreDelete(files, i);
    if (i < presets.Length()) StoreDelete(presets, i);
    // Selection moves to the previous file, so deleting number 2 of 0 to 2 leaves number 1
    // selected. At 0 the index stays and names the file that moved up.
    if (current->fileIndex > 0) --current->fileIndex;
    return true;
}

bool BShapeLibrary::IsPresetValid(int i) {
    ShapeLibraryLock lock(*this);
    int const type = CurLibType();
    if (type < 0 || folders.Length() <= 0 || files.Length() <= 0 || i < 0 || i >= presets.Length())
        return false;
    // A filled slot is never loaded a second time, so calling this for every access costs little.
    if (presets[i] != nullptr) return true;
    if (m_elements == nullptr || current->dirIndex < 0 || current->dirIndex >= folders.Length())
        return false;
    OldLibFile* f = OldLibFile::FactoryLibFile(*m_elements, e_LibType(type));
    if (f == nullptr) return false;
    // The object enters its slot before it is read and stays there whatever LoadFile returns. True
    // therefore means that the slot holds an object, not that its file was readable, and a bad
    // file is not read again at each call.
    presets.Replace(f, i);
    f->LoadFile(rootPath, folders[current->dirIndex]->name, files[i]->name);
    return true;
}

OldLibFile* BShapeLibrary::GetPresetMP() {
    int const n = files.Length();
    if (n <= 0 || current == nullptr) return nullptr;
    // The wrapped index is written back, so the descriptor and the returned slot agree afterwards.
    current->fileIndex = WrapIndex(current->fileIndex, n);
    if (!IsPresetValid(current->fileIndex)) return nullptr;
    return presets[current->fileIndex];
}

OldLibFile* BShapeLibrary::ShapeM(int& index) {
    int const n = files.Length();
    index = 0;
    if (n <= 0 || current == nullptr) return nullptr;
    current->fileIndex = WrapIndex(current->fileIndex, n);
    index = current->fileIndex;
    // The result is not needed, because a slot that could not be filled is still null and is
    // returned as such. The caller gets the index in either case.
    IsPresetValid(index);
    return index < presets.Length() ? presets[index] : nullptr;
}

OldLibFile* BShapeLibrary::ShapeMP() {
    int index = 0;
    return ShapeM(index);
}

void BShapeLibrary::ApplySubTypeFilter() {
    if (subTypes.Length() <= 0) return;
    for (int j = 0; j < files.Length();) {
        // The subtype is known only from the loaded object, so an active filter loads every listed
        // file. Entries whose slot cannot be filled stay in the list.
        if (!IsPresetValid(j)) {
            ++j;
            continue;
        }
        int const sub = StoreSubType(presets[j]);
        bool accepted = false;
        for (int k = 0; k < subTypes.Length(); ++k) accepted = accepted || subTypes[k] == sub;
        if (accepted) {
            ++j;
            continue;
        }
        // Both lists lose position j, and j does not advance because another entry now stands
        // there. With 2 accepted and the subtypes 2, 5, 2, the second entry goes and the third is
        // tested at j = 1. The file on disk remains.
        StoreDelete(files, j);
        StoreDelete(presets, j);
    }
}

int BShapeLibrary::LoadShapeSubtype(e_LibType /*type*/, DynamicString<char> const& folder,
                                    DynamicString<char> const& file) {
    int const type = CurLibType();
    if (type < 0 || m_elements == nullptr) return -1;
    // Reads the file into a temporary object that is freed on return, so neither the slots nor the
    // selection change. The library type is taken from the current descriptor.
    std::unique_ptr<OldLibFile> f(OldLibFile::FactoryLibFile(*m_elements, e_LibType(type)));
    if (!f || !f->LoadFile(rootPath, folder.Str(), file.Str())) return -1;
    return StoreSubType(f.get());
}

bool BShapeLibrary::CalcShapeValid(e_LibType type, DynamicString<char> const& folder,
                                   DynamicString<char> const& file) {
    int const t = CurLibType();
    if (t < 0 || m_elements == nullptr) return false;
    // As in LoadShapeSubtype, the object lives only for this test and never enters presets.
    std::unique_ptr<OldLibFile> f(OldLibFile::FactoryLibFile(*m_elements, e_LibType(t)));
    if (!f || !f->LoadFile(rootPath, folder.Str(), file.Str())) return false;
    int const sub = StoreSubType(f.get());
    (void)type;
    for (int k = 0; k < subTypes.Length(); ++k)
        if (subTypes[k] == sub) return true;
    return false;
}

bool BShapeLibrary::AddDir(Container<WDIR>& list, char const* path, char const* name) {
    if (path == nullptr || !StoreIsPlainName(name)) return false;
    DynamicString<char> full;
    full.SetString(path);
    full.AddString("/");
    full.AddString(name);
    // A folder the scans would not list is of no use: cut to what they list.
    if (full.CharCount() > c_scan_path_max) full.SetString(full.Str(), c_scan_path_max);
    if (!g_os_sys.MakeDirRecur(full.Str())) return false;
    auto* e = new WDIR{};
    StoreCopyField(e->path, full.Str(), c_scan_path_max);
    // The name is taken from the path after any cut, so the entry carries the name of the folder
    // that was really created.
    char const* slash = std::strrchr(full.Str(), '/');
    StoreCopyField(e->name, slash != nullptr ? slash + 1 : full.Str(), 256);
    StoreAppend(list, e);
    return true;
}

bool BShapeLibrary::AddFile(Container<WFILE>& list, int& replaced, char const* folder,
                            char const* name, char const* ext) {
    replaced = -1;
    if (name == nullptr) {
        StoreMessage("File name missing!", nullptr);
        return false;
    }
    if (std::strlen(name) < 2) {
        StoreMessage("File name too short!", nullptr);
        return false;
    }
    if (!StoreIsPlainName(name)) {
        StoreInvalidName();
        return false;
    }
    if (folder == nullptr) folder = "";
    if (ext == nullptr) ext = "";
    // Counts everything but the bare name: the folder, one separator and the extension. Were the
    // limit 260, a folder of 250 characters with ".s3d" would give 255 and leave 5 characters for
    // the name.
    size_t const fixed = std::strlen(folder) + 1 + std::strlen(ext);
    DynamicString<char> bare;
    bare.SetString(name);
    // The scans list no path longer than c_scan_path_max: a longer one would be saved and
    // never seen again.
    if (fixed + bare.CharCount() > size_t(c_scan_path_max)) {
        // At least two characters must remain, the same minimum that is asked of a typed name.
        if (fixed + 2 > size_t(c_scan_path_max)) {
            StoreMessage("Name was too long!", "The library folder path leaves no room.");
            return false;
        }
        StoreMessage("Name was too long!", "It has been reduced.");
        bare.SetString(name, int(size_t(c_scan_path_max) - fixed));
    }
    bare.AddString(ext);
    // StoreCopyField would cut a longer name and lose its extension, so it is refused instead.
    if (bare.CharCount() > 256) return false;
    auto e = std::make_unique<WFILE>();
    std::memset(e.get(), 0, sizeof(WFILE));
    StoreCopyField(e->name, bare.Str(), 256);
    DynamicString<char> full;
    full.SetString(folder);
    full.AddString("/");
    full.AddString(bare.Str());
    StoreCopyField(e->path, full.Str(), c_scan_path_max);
    for (int k = 0; k < list.Length(); ++k) {
        if (list[k] == nullptr || std::strcmp(list[k]->name, e->name) != 0) continue;
        SysIO* s = SysIOAccess();
        // Cancelling, or having no dialog, leaves the list unchanged, and the unique_ptr frees the
        // new entry.
        if (s == nullptr || s->MessageOkCancel("Save Preset.", "Overwrite existing file?") == 0)
            return false;
        // The index is that of the old order, before the new entry is appended. The caller must
        // remove the same position from any list kept in parallel.
        StoreDelete(list, k);
        replaced = k;
        break;
    }
    StoreAppend(list, e.release());
    return true;
}

void BShapeLibrary::RefreshFromTags() {
    BTag& t = TagM(e_ExLibType);
    // A tag that carries no data leaves the current selection alone.
    if (!t.IsData()) return;
    ChangeLibIndex_LOCK(t.Int(), true);
}
