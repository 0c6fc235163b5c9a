/*
 * Keeps a library choice as names and turns it into folder paths, file operations and the chosen
 * shape or preset. A LibOpt holds the names in tags and, beside them, the indexes and links the
 * library tree resolves from them. A LibView reaches its option through the bound "Pointer" tag;
 * its edits set names, and the next Refresh has the tree bring names, indexes and links back in
 * step. Until then indexes and links can lag behind the names.
 */
#include "library/LibView.h"

#include "cell/ValueCells.h"
#include "library/Lib.h"
#include "library/OldLibFile.h"
#include "library/ParamPreset.h"
#include "sys/SysIO.h"

#include <cstring>

namespace {

// One path component: not empty, no separator, not "." or "..".
bool LibViewIsPlainName(char const* name) {
    // Stricter than IsLibraryRelativePath, which accepts an empty name and inner separators:
    // "Oak/Old" passes there but not here. The last test adds the refusal of a colon.
    if (name == nullptr || *name == '\0') return false;
    if (std::strchr(name, '/') != nullptr || std::strchr(name, '\\') != nullptr) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0 &&
           IsLibraryRelativePath(name);
}

// With dirt the cell comes from GetDirt, so the edit counts as a change for the next Refresh. The
// key test makes the static_cast valid; null tells the caller to write nothing.
PathCell* LibOptPathCell(LibOpt& opt, int tag, bool dirt) {
    if (opt.TagCount() <= tag) return nullptr;
    Cell* c = dirt ? opt.TagM(tag).GetDirt() : opt.TagM(tag).GetM();
    return c != nullptr && c->CellSKey() == PathCell::c_skey ? static_cast<PathCell*>(c) : nullptr;
}

char const* LibOptPathText(LibOpt const& opt, int tag) {
    if (opt.TagCount() <= tag) return "";
    Cell const* c = opt.TagC(tag).Get();
    return c != nullptr && c->CellSKey() == PathCell::c_skey
               ? static_cast<PathCell const*>(c)->Val().Str()
               : "";
}

} // namespace

// ---- LibOpt
// ----------------------------------------------------------------------------------------

LibOpt::LibOpt() {
    LibOpt::AllocTags();
}

LibOpt::LibOpt(int type, char const* folder, char const* file) : LibOpt() {
    SetLType(type);
    if (PathCell* d = LibOptPathCell(*this, e_Dir, false))
        d->ValM().SetString(folder ? folder : "");
    if (PathCell* f = LibOptPathCell(*this, e_File, false)) f->ValM().SetString(file ? file : "");
}

LibOpt::LibOpt(LibOpt const& other) : LibOpt() {
    Copy(other);
}

LibOpt::~LibOpt() = default;

// The tags must be added in the order of e_Tag, because they are reached by position. The test
// makes a repeated call add nothing. Type -1 means that no type is chosen.
void LibOpt::AllocTags() {
    if (TagCount() > e_LType) return;
    AddTag("LType", new ec_LibType(-1));
    AddTag("Dir", new PathCell());
    AddTag("File", new PathCell());
}

void LibOpt::Copy(Cell const& other) {
    if (other.IsInherited(LibOpt::c_skey)) Copy(static_cast<LibOpt const&>(other));
}

// Names are written without GetDirt, the type with it. Indexes and links go along with the names
// they were resolved from, so the copy refers to the same tree items at once.
void LibOpt::Copy(LibOpt const& other) {
    if (&other == this) return;
    SetLType(other.LType());
    if (PathCell* d = LibOptPathCell(*this, e_Dir, false)) d->ValM().SetString(other.Dir());
    if (PathCell* f = LibOptPathCell(*this, e_File, false)) f->ValM().SetString(other.File());
    dirI = other.dirI;
    fileI = other.fileI;
    typeLink = other.typeLink;
    dirLink = other.dirLink;
    fileLink = other.fileLink;
}

void LibOpt::Reset() {
    dirI = -1;
    fileI = -1;
    typeLink = SSlave<LibDir>();
    dirLink = SSlave<LibDir>();
    fileLink = SSlave<LibFile>();
}

void LibOpt::ResetFile() {
    fileI = -1;
    fileLink = SSlave<LibFile>();
}

// Looks at the stored values only, not at the disk or the tree, so a folder that is gone still
// counts.
bool LibOpt::IsDir() const {
    return LType() != -1 && *Dir() != '\0';
}

bool LibOpt::IsFile() const {
    return IsDir() && *File() != '\0';
}

int LibOpt::LType() const {
    if (TagCount() <= e_LType) return -1;
    Cell const* c = TagC(e_LType).Get();
    return c != nullptr && c->CellSKey() == ec_LibType::c_skey
               ? static_cast<ec_LibType const*>(c)->Int()
               : -1;
}

char const* LibOpt::Dir() const {
    return LibOptPathText(*this, e_Dir);
}

char const* LibOpt::File() const {
    return LibOptPathText(*this, e_File);
}

void LibOpt::SetLType(int type) {
    if (TagCount() <= e_LType) return;
    Cell* c = TagM(e_LType).GetDirt();
    if (c != nullptr && c->CellSKey() == ec_LibType::c_skey)
        static_cast<ec_LibType*>(c)->IntM() = type;
}

void LibOpt::SetDir(char const* name) {
    if (PathCell* d = LibOptPathCell(*this, e_Dir, true)) d->ValM().SetString(name ? name : "");
}

void LibOpt::SetFile(char const* name) {
    if (PathCell* f = LibOptPathCell(*this, e_File, true)) f->ValM().SetString(name ? name : "");
}

// ---- LibView
// ---------------------------------------------------------------------------------------

LibView::LibView() {
    LibView::AllocTags();
    if (g_lib.m_obj != nullptr) libLink = *g_lib.m_obj;
}

LibView::~LibView() = default;

// Each test compares the count with the position of the next tag. With two tags present the chain
// starts at "SubType2" and ends with four, and no existing tag moves.
void LibView::AllocTags() {
    // Only the tags still missing, in order.
    if (TagCount() == e_OptI) AddTag("OptI", new IntCell(0));
    if (TagCount() == e_SubType) AddTag("SubType", new IntCell(-1));
    if (TagCount() == e_SubType2) AddTag("SubType2", new IntCell(-1));
    if (TagCount() == e_Pointer) AddExTag("Pointer");
}

void LibView::DefaultTags() {
    if (int* v = TagM(e_SubType2).IntDirt()) *v = -1;
    if (int* v = TagM(e_SubType).IntDirt()) *v = -1;
    if (int* v = TagM(e_OptI).IntDirt()) *v = 0;
}

void LibView::SetPointer(Tag& tag) {
    auto& p = static_cast<ExTag&>(TagM(e_Pointer));
    if (p.m_target.GetObj() != nullptr) p.ReleaseTag();
    p.SetTag(tag);
}

LibOpt* LibView::Option() const {
    if (TagCount() <= e_Pointer) return nullptr;
    auto& p = const_cast<BTag&>(TagC(e_Pointer));
    Cell* c = p.GetM();
    return c != nullptr && c->IsInherited(LibOpt::c_skey) ? static_cast<LibOpt*>(c) : nullptr;
}

int LibView::SubType() const {
    return TagC(e_SubType).Int();
}

int LibView::SubType2() const {
    return TagC(e_SubType2).Int();
}

void LibView::SetSubTypes(int subtype, int subtype2) {
    if (int* v = TagM(e_SubType).IntDirt()) *v = subtype;
    if (int* v = TagM(e_SubType2).IntDirt()) *v = subtype2;
}

Lib* LibView::Tree() const {
    return libLink.GetObj();
}

// Order matters: first the option, then the tree's repair of it, then the view itself. A dirty
// view whose option is unchanged skips the repair.
void LibView::Refresh() {
    if (!IsDirty()) return;
    LibOpt* opt = Option();
    if (opt != nullptr && opt->IsDirty()) {
        opt->Refresh();
        if (Lib* lib = Tree()) {
            lib->RefreshLibView(*this, true, true);
        } else {
            opt->dirI = -1;
            opt->fileI = -1;
        }
        // The repair rewrote names; the option is current again, so that the next change of it
        // reaches the view.
        opt->Refresh();
    }
    HCell::Refresh();
}

// Sets only the name; dirI keeps its old value until the next Refresh. With three folders, 0 to 2
// are accepted, while 3, a null slot or the current position does nothing.
void LibView::ChangeDirI(int i) {
    LibOpt* opt = Option();
    if (opt == nullptr || i == opt->dirI) return;
    LibDir* type = opt->typeLink.GetObj();
    if (type == nullptr || i < 0 || i >= type->dirItems.Length() || type->dirItems[i] == nullptr)
        return;
    opt->SetDir(type->dirItems[i]->itemName.Str());
}

// The position counts in the folder that dirLink refers to, so after a change of folder a Refresh
// has to come before a file is chosen by position.
void LibView::ChangeFileI(int i) {
    LibOpt* opt = Option();
    if (opt == nullptr || i == opt->fileI) return;
    LibDir* dir = opt->dirLink.GetObj();
    if (dir == nullptr || i < 0 || i >= dir->fileItems.Length() || dir->fileItems[i] == nullptr)
        return;
    opt->SetFile(dir->fileItems[i]->itemName.Str());
}

// Root "/lib", type 1 and folder "Oak" give "/lib/ShapeLib2D/Oak"; the type folder brings its own
// leading slash. The checks come before out is touched, so on false it is unchanged.
bool LibView::FolderPath(Path<char>& out, LibOpt const& opt) const {
    Lib const* lib = Tree();
    int const t = opt.LType();
    if (lib == nullptr || t < 0 || t >= c_libTypeCount || lib->root.CharCount() == 0) return false;
    if (!LibViewIsPlainName(opt.Dir())) return false;
    out.SetString(lib->root.Str());
    out.AddString(LibTypeFolder(e_LibType(t)));
    out.AddString("/");
    out.AddString(opt.Dir());
    return true;
}

// FolderPath would join the name already in the option, so the path is built here. The new name is
// stored only once the folder is made; a failure keeps the old choice.
void LibView::NewDir(char const* name) {
    LibOpt* opt = Option();
    Lib* lib = Tree();
    if (opt == nullptr || lib == nullptr || !LibViewIsPlainName(name)) return;
    int const t = opt->LType();
    if (t < 0 || t >= c_libTypeCount || lib->root.CharCount() == 0) return;
    Path<char> path;
    path.SetString(lib->root.Str());
    path.AddString(LibTypeFolder(e_LibType(t)));
    path.AddString("/");
    path.AddString(name);
    if (g_os_sys.MakeDirRecur(path.Str())) opt->SetDir(name);
}

void LibView::DelDir() {
    LibOpt* opt = Option();
    if (opt == nullptr || !opt->IsDir()) return;
    Path<char> path;
    if (!FolderPath(path, *opt)) return;
    if (!SysIO::DelDir(path.Str())) return;
    LibDir* type = opt->typeLink.GetObj();
    // The type item's list is not rebuilt here, so dirI still counts in it: 3 selects entry 2.
    // Position 0, an unresolved -1 or a null neighbour clears the name instead.
    int const prev = opt->dirI - 1;
    if (opt->dirI > 0 && type != nullptr && prev < type->dirItems.Length() &&
        type->dirItems[prev] != nullptr)
        opt->SetDir(type->dirItems[prev]->itemName.Str());
    else
        opt->SetDir("");
}

bool LibView::SaveFile(OldLibFile& object) {
    LibOpt* opt = Option();
    if (opt == nullptr || opt->LType() == -1) return false;
    SysIO* s = SysIOAccess();
    if (s == nullptr) return false;
    char const* answer = s->GetStringDialog(opt->File());
    if (answer == nullptr || *answer == '\0') return false;
    DynamicString<char> name;
    // A dot starts an extension only after the last slash. With Ext ".s3d", "beam" and "beam.txt"
    // both become "beam.s3d", and ".txt" leaves nothing, which counts as not saved.
    char const* slash = std::strrchr(answer, '/');
    char const* dot = std::strrchr(answer, '.');
    int const n = dot != nullptr && (slash == nullptr || dot > slash) ? int(dot - answer)
                                                                      : int(std::strlen(answer));
    name.SetString(answer, n);
    if (name.CharCount() == 0) return false;
    name.AddString(object.Ext());
    Path<char> path;
    if (!LibViewIsPlainName(name.Str()) || !FolderPath(path, *opt)) return false;
    path.AddString("/");
    path.AddString(name.Str());
    if (SysIO::IsFile(path.Str()) &&
        s->MessageOkCancel("File already exists!", "Do you want to overwrite?") == 0)
        return false;
    // The option changes only after the object is written, so a failed save keeps the former file
    // selected.
    if (!object.SaveFile(path.Str())) return false;
    opt->SetFile(name.Str());
    return true;
}

bool LibView::DelFile() {
    LibOpt* opt = Option();
    if (opt == nullptr || !opt->IsFile() || !LibViewIsPlainName(opt->File())) return false;
    Path<char> path;
    if (!FolderPath(path, *opt)) return false;
    path.AddString("/");
    path.AddString(opt->File());
    if (!SysIO::DelFile(path.Str())) return false;
    // The "File" tag still holds the deleted name. GetDirt changes no text but marks the option as
    // changed, so that the next Refresh runs the repair; without it the option would keep naming a
    // deleted file.
    opt->TagM(LibOpt::e_Dir).GetDirt();
    return true;
}

// Returns what the last resolved link gives: null while no file is linked, and possibly the former
// file after a name was just set.
OldLibFile* LibView::ShapeP() const {
    LibOpt* opt = Option();
    LibFile* f = opt != nullptr ? opt->fileLink.GetObj() : nullptr;
    return f != nullptr ? f->ShapeP() : nullptr;
}

ShinglesPreset* LibView::PresetP() const {
    LibOpt* opt = Option();
    LibFile* f = opt != nullptr ? opt->fileLink.GetObj() : nullptr;
    return f != nullptr ? f->PresetP() : nullptr;
}

OldLibFile* LibView::ShapeDeferMP() {
    LibOpt* opt = Option();
    Lib* lib = Tree();
    return opt != nullptr && lib != nullptr ? lib->ShapeDeferMP(*opt) : nullptr;
}

// A non-null f implies a non-null opt, so the option needs no test of its own before its names are
// read.
ShinglesPreset* LibView::PresetDeferMP() {
    LibOpt* opt = Option();
    Lib* lib = Tree();
    LibFile* f = opt != nullptr ? opt->fileLink.GetObj() : nullptr;
    if (lib == nullptr || f == nullptr) return nullptr;
    Path<char> dir, file;
    dir.SetString(opt->Dir());
    file.SetString(opt->File());
    return f->PresetDeferMP(lib->PresetPath(), dir, file);
}

// ---- LibTypeView
// -----------------------------------------------------------------------------------

LibTypeView::LibTypeView() {
    // The base constructor has already added the four view tags; this adds "LOpt" behind them.
    // Binding "Pointer" to it makes the LibView operations work on the view's own option.
    LibTypeView::AllocTags();
    int const own = FindTag("LOpt");
    if (own >= 0) SetPointer(static_cast<Tag&>(TagM(own)));
}

LibTypeView::~LibTypeView() = default;

void LibTypeView::AllocTags() {
    LibView::AllocTags();
    // With the base tags alone the count is 4 and "LOpt" is added; at 5 a repeated call stops
    // here.
    if (TagCount() > e_ViewTagCount) return;
    Tag& t = AddTag("LOpt", new LibOpt());
    (void)t;
}

// Finds the tag by name, not through "Pointer", so it gives the view's own option even after
// SetPointer has bound another.
LibOpt* LibTypeView::OwnOption() {
    int const own = FindTag("LOpt");
    if (own < 0) return nullptr;
    Cell* c = TagM(own).GetM();
    return c != nullptr && c->IsInherited(LibOpt::c_skey) ? static_cast<LibOpt*>(c) : nullptr;
}

// LibOpt::DefaultTags does nothing, so the library choice survives and only the index and the
// subtypes are reset.
void LibTypeView::DefaultTags() {
    if (LibOpt* o = OwnOption()) o->DefaultTags();
    LibView::DefaultTags();
}

void LibTypeView::Ini(int type, int subtype, int subtype2) {
    if (LibOpt* o = OwnOption()) o->SetLType(type);
    SetSubTypes(subtype, subtype2);
}

DynamicString<char> LibOptContCell::Name(int index) const {
    if (index < 0 || index >= m_cont.Length() || m_cont[index] == nullptr)
        return DynamicString<char>();
    char const* file = m_cont[index]->File();
    if (file == nullptr || *file == '\0') return DynamicString<char>();
    return DynamicString<char>(file);
}

void RegisterLibViewCells() {
    RegisterCellClass<LibOpt>();
    RegisterCellClass<LibOptContCell>();
    RegisterCellClass<LibView>();
    RegisterCellClass<LibTypeView>();
}
