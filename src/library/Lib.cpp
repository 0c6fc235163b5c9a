/*
 * Keeps a tree of folder and file items in step with the disk and binds options to its items. A
 * refresh walks down one path: type folder scan, folder choice, file scan, then file choice, each
 * scan being sorted before it is merged into the child list. Binding writes links, indices and
 * sometimes repaired names into the LibOpt, and later lookups start from those names. Shapes load
 * lazily through the bound file item, so a tree that has only been scanned holds names and no
 * geometry.
 */
#include "library/Lib.h"

#include "base/ContainerAlgo.h"
#include "base/Sort.h"
#include "cell/ValueCells.h"
#include "library/LibView.h"
#include "library/OldLibFile.h"
#include "library/ParamPreset.h"
#include "library/Shape3D.h"
#include "mesh/polys/SinkElements.h"
#include "sys/SysIO.h"

#include <cstring>

SObject<Lib> g_lib;

// Scan entries sort by their full path, byte by byte.
template <>
struct SortOrder<WDIR> {
    // LibSync compares names while the scan is sorted by path, so the merge relies on both giving
    // the same order, as they do for entries of one parent folder.
    static bool Less(WDIR const& a, WDIR const& b) { return std::strcmp(a.path, b.path) < 0; }
    static bool LessEq(WDIR const& a, WDIR const& b) { return std::strcmp(a.path, b.path) <= 0; }
};
template <>
struct SortOrder<WFILE> {
    static bool Less(WFILE const& a, WFILE const& b) { return std::strcmp(a.path, b.path) < 0; }
    static bool LessEq(WFILE const& a, WFILE const& b) { return std::strcmp(a.path, b.path) <= 0; }
};

namespace {

LibElementsFactory s_libElementsFactory = nullptr;

template <class E>
void LibSortScan(Container<E>& scan) {
    // SortCont takes the index of the last element, not a count, so an empty scan must not get
    // here with -1.
    if (scan.Length() > 1) SortCont(scan.m_items, 0, scan.Length() - 1);
}

// Whether the child list already mirrors the sorted scan.
template <class C, class E>
bool LibMatchesScan(Container<C> const& children, Container<E> const& scan) {
    if (children.Length() != scan.Length()) return false;
    for (int j = 0; j < scan.Length(); ++j) {
        Path<char> const& n = children[j]->itemName;
        // An unnamed child counts as a mismatch, which sends the list through LibSync to have it
        // replaced.
        if (n.CharCount() == 0 || std::strcmp(n.Str(), scan[j]->name) != 0) return false;
    }
    return true;
}

// Walks both sorted lists with one index. Children a, c, d against scan b, c: a sorts before b and
// is deleted, c sorts after b so a new b goes in before it, c then matches and keeps its loaded
// data, and d is cut off at the end.
template <class C, class E>
void LibSync(Container<C>& children, Container<E> const& scan, int type) {
    for (int j = 0; j < scan.Length();) {
        char const* name = scan[j]->name;
        if (j < children.Length()) {
            C* c = children[j];
            char const* cn = c != nullptr ? c->itemName.Str() : "";
            bool const named = c != nullptr && c->itemName.CharCount() > 0;
            if (named && std::strcmp(cn, name) == 0) {
                ++j;
                continue;
            }
            // A missing or unnamed child compares as "" and is deleted here too. The index stays
            // put because the next child moves into position j and must be tested against the same
            // scan entry.
            if (c == nullptr || std::strcmp(cn, name) <= 0) {
                DeleteItemInCont(children.m_items, children.m_count, j);
                continue;
            }
            children.m_items = InsertItemToCont(children.m_items, children.m_count,
                                                children.m_capacity, new C(type, name), j, 8);
        } else {
            children.m_items = MoveItemToCont(children.m_items, children.m_count,
                                              children.m_capacity, new C(type, name), 8);
        }
        ++j;
    }
    while (children.Length() > scan.Length()) children.DeleteLast();
}

} // namespace

void SetLibElementsFactory(LibElementsFactory factory) {
    s_libElementsFactory = factory;
}

// Never returns null: a missing factory, or one that returns null, gives a SinkElements. A newly
// installed factory affects later calls only, as each LibFile keeps the sink it already has.
Elements* NewLibElements() {
    Elements* e = s_libElementsFactory != nullptr ? s_libElementsFactory() : nullptr;
    return e != nullptr ? e : new SinkElements();
}

// ---- Items
// -----------------------------------------------------------------------------------------

LibItem::~LibItem() = default;

void LibItem::SyncItems(Container<LibDir>& children, Container<WDIR> const& scan, int type) {
    LibSync(children, scan, type);
}

void LibItem::SyncItems(Container<LibFile>& children, Container<WFILE> const& scan, int type) {
    LibSync(children, scan, type);
}

LibDir::LibDir(int type, char const* name) {
    itemType.IntM() = type;
    itemName.SetString(name != nullptr ? name : "");
}

LibDir::~LibDir() = default;

bool LibDir::FindDir(LibOpt& opt) {
    char const* want = opt.Dir();
    for (int i = 0; i < dirItems.Length(); ++i) {
        if (dirItems[i] == nullptr || std::strcmp(dirItems[i]->itemName.Str(), want) != 0) continue;
        opt.dirLink = *dirItems[i];
        opt.dirI = i;
        return true;
    }
    // Only the index is cleared here, so callers must go by the result before they use dirLink.
    opt.dirI = -1;
    return false;
}

bool LibDir::FindFile(LibOpt& opt) {
    opt.fileI = -1;
    char const* want = opt.File();
    for (int i = 0; i < fileItems.Length(); ++i) {
        if (fileItems[i] == nullptr || std::strcmp(fileItems[i]->itemName.Str(), want) != 0)
            continue;
        opt.fileLink = *fileItems[i];
        opt.fileI = i;
        return true;
    }
    opt.ResetFile();
    return false;
}

// With a subtype given, only shapes that are already loaded can pass, so RefreshShapes has to run
// first; this method loads nothing itself.
bool LibDir::FindFileFix(LibOpt& opt, int subtype, int subtype2) {
    if (fileItems.Length() <= 0) {
        opt.ResetFile();
        return false;
    }
    bool const all = subtype == -1 && subtype2 == -1;
    int first = -1;
    char const* want = opt.File();
    for (int i = 0; i < fileItems.Length(); ++i) {
        LibFile* f = fileItems[i];
        if (f == nullptr) continue;
        bool pass = all;
        if (!pass && f->ShapeP() != nullptr && f->ShapeP()->CellSKey() == Shape3D::c_skey) {
            int const sub = static_cast<Shape3D const*>(f->ShapeP())->subType;
            // The -1 test keeps an unused filter slot from matching. With subtypes 3 and -1, a
            // shape whose own subType is -1 would otherwise pass through the second slot.
            pass = sub != -1 && (sub == subtype || sub == subtype2);
        }
        if (!pass) continue;
        if (std::strcmp(f->itemName.Str(), want) == 0) {
            opt.fileLink = *f;
            opt.fileI = i;
            return true;
        }
        // Remembers the first passing item but keeps searching, since the named file may come
        // later and takes precedence.
        if (first < 0) first = i;
    }
    if (first < 0) {
        opt.ResetFile();
    } else {
        opt.fileLink = *fileItems[first];
        opt.fileI = first;
        opt.SetFile(fileItems[first]->itemName.Str());
    }
    return opt.fileI != -1;
}

// The folder name comes from the option, not from this item, so the option's "Dir" must already
// name this folder. Items with a shape are skipped and not read again.
void LibDir::RefreshShapes(char const* root, LibOpt const& opt) {
    Path<char> folder;
    folder.SetString(opt.Dir());
    for (int i = 0; i < fileItems.Length(); ++i)
        if (fileItems[i] != nullptr && fileItems[i]->ShapeP() == nullptr)
            fileItems[i]->ShapeDeferMP(root, folder, fileItems[i]->itemName);
}

LibFile::LibFile(int type, char const* name) {
    itemType.IntM() = type;
    itemName.SetString(name != nullptr ? name : "");
}

LibFile::~LibFile() {
    filePreset.ResetObj();
    fileShape.ResetObj();
    fileElements.ResetObj();
}

OldLibFile* LibFile::ShapeDeferMP(char const* root, Path<char> const& folder,
                                  Path<char> const& file) {
    if (fileElements.m_obj == nullptr) fileElements.m_obj = NewLibElements();
    if (fileShape.m_obj != nullptr) return fileShape.m_obj;
    fileElements.m_obj->Reset(true);
    OldLibFile* f = OldLibFile::FactoryLibFile(*fileElements.m_obj, WrapLibType(itemType.Int()));
    if (f == nullptr) return nullptr;
    // Stored before loading, and the load result is not examined, so a file that fails to load is
    // not tried again on later calls. Only a null from the factory leaves the item open to another
    // attempt.
    fileShape.m_obj = f;
    f->LoadFile(root, folder.Str(), file.Str());
    return f;
}

ShinglesPreset* LibFile::PresetDeferMP(char const* root, Path<char> const& folder,
                                       Path<char> const& file) {
    if (filePreset.m_obj != nullptr) return filePreset.m_obj;
    filePreset.m_obj = new ShinglesPreset();
    filePreset.m_obj->LoadFile(root, folder.Str(), file.Str());
    return filePreset.m_obj;
}

// ---- Lib
// -------------------------------------------------------------------------------------------

Lib::Lib() {
    Lib::AllocTags();
}

Lib::Lib(Tag& presetPath) {
    Lib::AllocTags();
    SetPresetPath(presetPath);
    Alloc();
}

Lib::~Lib() = default;

void Lib::AllocTags() {
    // Makes repeated calls harmless. "PresetPath" must remain tag 0, because SetPresetPath,
    // PresetPath and IsPath reach it by index.
    if (TagCount() > 0) return;
    AddExTag("PresetPath");
}

void Lib::SetPresetPath(Tag& presetPath) {
    auto& t = static_cast<ExTag&>(TagM(0));
    // An earlier binding is released before the new tag is linked.
    if (t.m_target.GetObj() != nullptr) t.ReleaseTag();
    t.SetTag(presetPath);
}

char const* Lib::PresetPath() const {
    if (TagCount() <= 0) return "";
    Cell const* v = TagC(0).Get();
    if (v == nullptr) return "";
    // The bound value may be a string cell or a path cell; the key is checked before each cast,
    // and any other kind of cell reads as an empty path.
    if (v->CellSKey() == StringCell::c_skey) return static_cast<StringCell const*>(v)->Val().Str();
    if (v->CellSKey() == PathCell::c_skey) return static_cast<PathCell const*>(v)->Val().Str();
    return "";
}

// Appends without clearing, so typeItems must be empty on entry; otherwise an item's index would
// no longer equal its library type.
void Lib::Alloc() {
    char const* path = PresetPath();
    if (path == nullptr || *path == '\0') return;
    root.SetString(path);
    for (int i = 0; i < c_libTypeCount; ++i) {
        typeItems.m_items =
            MoveItemToCont(typeItems.m_items, typeItems.m_count, typeItems.m_capacity,
                           new LibDir(i, LibTypeFolder(e_LibType(i))), 11);
        Path<char> dir;
        dir.SetString(root.Str());
        // No separator is added between root and type folder, unlike the "/" put before a library
        // folder in RefreshLibView.
        dir.AddString(LibTypeFolder(e_LibType(i)));
        g_os_sys.MakeDirRecur(dir.Str());
    }
}

// An empty root is never a match, so a tree without a path tries to build again on each Refresh.
bool Lib::IsPath() const {
    if (root.CharCount() == 0 || TagCount() <= 0 || !TagC(0).IsData()) return false;
    return std::strcmp(PresetPath(), root.Str()) == 0;
}

void Lib::Refresh() {
    if (!(IsPath() && typeItems.Length() > 0)) {
        // Root and items are cleared together before Alloc. If the new path is empty, Alloc
        // returns at once and the tree stays empty instead of showing the old library.
        root.SetString("");
        typeItems.Reset();
        Alloc();
    }
    HCell::Refresh();
}

void Lib::RefreshLibView(LibView& view, bool fixFolder, bool fixFile) {
    LibOpt* opt = view.Option();
    if (opt == nullptr) return;
    RefreshLibView(*opt, view.SubType(), view.SubType2(), fixFolder, fixFile);
}

void Lib::RefreshLibView(LibOpt& opt, int subtype, int subtype2, bool fixFolder, bool fixFile) {
    // When the tree does not belong to the bound path, the option is left exactly as it was.
    if (!IsPath()) return;
    opt.Reset();
    int const t = opt.LType();
    if (t < 0 || t >= typeItems.Length() || typeItems[t] == nullptr) return;
    LibDir& type = *typeItems[t];
    opt.typeLink = type;
    Path<char> typePath;
    typePath.SetString(root.Str());
    typePath.AddString(LibTypeFolder(e_LibType(t)));
    {
        Container<WDIR> scan;
        SysIO::ScanDirectories(scan, typePath.Str(), "*", false);
        LibSortScan(scan);
        if (!LibMatchesScan(type.dirItems, scan)) LibItem::SyncItems(type.dirItems, scan, t);
    }
    // Without folder repair, or with no folders on disk, just the type stays bound and both names
    // are blanked. The folder list has still been synchronised by then.
    if (!fixFolder || type.dirItems.Length() <= 0) {
        opt.SetDir("");
        opt.SetFile("");
        return;
    }
    // A folder name that is gone falls back to the first folder in byte order. Either way dirI is
    // a valid index afterwards, which the lookup below needs.
    if (!type.FindDir(opt)) {
        opt.dirLink = *type.dirItems[0];
        opt.dirI = 0;
        opt.SetDir(type.dirItems[0]->itemName.Str());
    }
    LibDir& dir = *type.dirItems[opt.dirI];
    {
        Path<char> dirPath;
        dirPath.SetString(typePath.Str());
        dirPath.AddString("/");
        dirPath.AddString(dir.itemName.Str());
        DynamicString<char> mask;
        mask.SetString("*");
        mask.AddString(LibTypeExt(e_LibType(t)));
        Container<WFILE> scan;
        SysIO::ScanFiles(scan, dirPath.Str(), mask.Str(), false);
        LibSortScan(scan);
        if (!LibMatchesScan(dir.fileItems, scan)) LibItem::SyncItems(dir.fileItems, scan, t);
    }
    // Filtering needs each file's subtype, so every shape in the folder is loaded first. With both
    // subtypes at -1 no file is opened.
    if (subtype != -1 || subtype2 != -1) dir.RefreshShapes(root.Str(), opt);
    if (!fixFile || !dir.FindFileFix(opt, subtype, subtype2)) opt.SetFile("");
}

// Works on the items as last scanned, so a file added to disk since then is not found. The
// subtypes are ignored, so a named file binds whatever its subtype.
bool Lib::FindFileItem(LibOpt& opt, int /*subtype*/, int /*subtype2*/) {
    int const t = opt.LType();
    if (t < 0 || t >= typeItems.Length() || typeItems[t] == nullptr) return false;
    opt.typeLink = *typeItems[t];
    LibDir* type = opt.typeLink.GetObj();
    if (type == nullptr || !type->FindDir(opt)) return false;
    LibDir* dir = opt.dirLink.GetObj();
    return dir != nullptr && dir->FindFile(opt);
}

OldLibFile* Lib::ShapeDeferMP(LibOpt& opt) {
    LibFile* f = opt.fileLink.GetObj();
    if (f == nullptr) return nullptr;
    Path<char> dir, file;
    dir.SetString(opt.Dir());
    file.SetString(opt.File());
    return f->ShapeDeferMP(root.Str(), dir, file);
}

// The first attempt avoids a disk scan. The second repairs names, so true may mean a different
// file: if the named one was deleted, the first file passing the subtypes is bound and "File" is
// changed to it.
bool Lib::FindShapeDefer(LibOpt& opt, int subtype, int subtype2) {
    if (FindFileItem(opt, subtype, subtype2) && ShapeDeferMP(opt) != nullptr) return true;
    RefreshLibView(opt, subtype, subtype2, true, true);
    return opt.fileLink.GetObj() != nullptr && ShapeDeferMP(opt) != nullptr;
}

void RebuildLibTree(Tag& presetPath) {
    // The old tree goes before the new one is built, so item pointers taken from it must not be
    // kept across this call.
    g_lib.ResetObj();
    g_lib.m_obj = new Lib(presetPath);
}

void RegisterLibTreeCells() {
    RegisterCellClass<Lib>();
    RegisterCellClass<LibItem>();
    RegisterCellClass<LibDir>();
    RegisterCellClass<LibFile>();
}
