/*
 * Stores a preset as a list of shape files plus, for ShinglesPreset, flags and a row of values,
 * and reads and writes it as line-oriented text. ParamPreset owns the list and the selected index,
 * which lives in a tag; ShinglesPreset wraps the list's load and save with the version line before
 * and its own values after. Reading and writing must keep the same order, since the text carries
 * no field names. A load that fails after the version line ends in Reset, so no half-read content
 * stays.
 */
#include "library/ParamPreset.h"

#include "base/ContainerAlgo.h"
#include "cell/ValueCells.h"
#include "library/Shape3D.h"
#include "sys/AtomicFile.h"
#include "sys/BFile.h"
#include "sys/SysIO.h"

#include <cstring>
#include <memory>

namespace {

// Smallest text of one list entry: two empty strings, a type and a real.
constexpr int c_presetEntryBytes = 6;

struct PresetFileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// Hands the item over to the container, which is why callers release their unique_ptr in the call.
template <class T>
void PresetAppendOwned(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 4);
}

// Whether n more items of at least itemBytes characters could still be in the file.
bool PresetFits(FILE* f, int n, int itemBytes) {
    // Stops an absurd count before the reading loop starts. With 100 characters left and 6 per
    // item, 100 / 6 + 1 lets up to 17 items through. The old position is restored, because reading
    // goes on right after the count.
    if (n <= 0) return true;
    long const here = std::ftell(f);
    if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return false;
    long const size = std::ftell(f);
    std::fseek(f, here, SEEK_SET);
    return size >= here && long(n) <= (size - here) / itemBytes + 1;
}

// The folder and file of a scanned path; false for fewer than three components.
bool PresetSplitScan(WFILE const& entry, DynamicString<char>& folder, DynamicString<char>& file) {
    Container<DynamicString<char>> parts;
    // One byte longer than the scanned field, so the text is terminated even when it fills the
    // field completely.
    char path[sizeof entry.path + 1];
    std::memcpy(path, entry.path, sizeof entry.path);
    path[sizeof entry.path] = '\0';
    ParamPreset::DecomposePath(parts, path);
    int const n = parts.Length();
    if (n < 3) return false;
    // "/lib/ShapeLib3D/Oak/beam.s3d" splits into five parts, the first one empty; the last two
    // give folder "Oak" and file "beam.s3d".
    folder.SetString(*parts[n - 2]);
    file.SetString(*parts[n - 1]);
    return true;
}

} // namespace

// ---- PFile
// ---------------------------------------------------------------------------------------

PFile::PFile(char const* folder, char const* file, e_LibType type) : m_type(type) {
    m_folder.SetString(folder != nullptr ? folder : "");
    m_file.SetString(file != nullptr ? file : "");
}

PFile::~PFile() = default;

// The type takes part, so the same folder and file name under another library type is a different
// entry.
bool PFile::operator==(PFile const& other) const {
    return m_type == other.m_type && m_folder.IsEqual(other.m_folder) &&
           m_file.IsEqual(other.m_file);
}

// ---- ParamPreset
// ---------------------------------------------------------------------------------

ParamPreset::ParamPreset()
    : OldLibFile(e_LibTypeNone), m_listIndexTag(*this, DynamicString<char>(""), new IdxCell()) {}

ParamPreset::~ParamPreset() = default;

int ParamPreset::ListIndex() const {
    Cell const* c = m_listIndexTag.Get();
    return c != nullptr ? static_cast<IdxCell const*>(c)->Val().m_val : -1;
}

void ParamPreset::SetListIndex(int i) {
    if (Cell* c = m_listIndexTag.GetM()) static_cast<IdxCell*>(c)->ValM().m_val = i;
}

void ParamPreset::ResetToolList() {
    m_list.Reset();
    SetListIndex(-1);
}

// Brings the list to the same length first, so that the loop can index both lists and reuse the
// entries already there. The identity of this preset is not touched.
void ParamPreset::CopyToolList(ParamPreset const& other) {
    while (m_list.Length() > other.m_list.Length()) m_list.DeleteLast();
    while (m_list.Length() < other.m_list.Length()) PresetAppendOwned(m_list, new PFile());
    for (int i = 0; i < m_list.Length(); ++i) {
        PFile const* src = other.m_list[i];
        if (m_list[i] == nullptr) m_list.Replace(new PFile(), i);
        if (src == nullptr) continue;
        m_list[i]->m_folder.SetString(src->m_folder);
        m_list[i]->m_file.SetString(src->m_file);
        m_list[i]->m_type = src->m_type;
    }
    SetListIndex(other.ListIndex());
    m_valid = true;
}

int ParamPreset::FindListFile(PFile const& entry) const {
    for (int i = 0; i < m_list.Length(); ++i)
        if (m_list[i] != nullptr && *m_list[i] == entry) return i;
    return -1;
}

// With three entries an index of 2 stays, while 5 or -1 becomes 0. LoadToolList stores the index
// as read, so it can be out of range until this is called.
void ParamPreset::FixListIndex() {
    int const n = m_list.Length();
    if (n <= 0) {
        SetListIndex(-1);
        return;
    }
    int const i = ListIndex();
    if (i < 0 || i >= n) SetListIndex(0);
}

// Appends to out without clearing it. "a//b/" gives "a", "" and "b": an inner empty component is
// kept, a trailing slash adds none. A backslash does not separate.
void ParamPreset::DecomposePath(Container<DynamicString<char>>& out, char const* path) {
    if (path == nullptr) return;
    char const* start = path;
    for (char const* c = path; *c; ++c) {
        if (*c != '/') continue;
        auto* part = new DynamicString<char>();
        part->SetString(start, int(c - start));
        PresetAppendOwned(out, part);
        start = c + 1;
    }
    if (*start != '\0') {
        auto* part = new DynamicString<char>();
        part->SetString(start);
        PresetAppendOwned(out, part);
    }
}

bool ParamPreset::_AddListFile_unsafe(WFILE& entry, e_LibType type, bool unique) {
    auto item = std::make_unique<PFile>();
    if (!PresetSplitScan(entry, item->m_folder, item->m_file)) return false;
    item->m_type = type;
    // On a duplicate the unique_ptr frees the new item, and list and selection stay as they were.
    if (unique && FindListFile(*item) >= 0) return false;
    PresetAppendOwned(m_list, item.release());
    SetListIndex(m_list.Length() - 1);
    return true;
}

bool ParamPreset::_ReplaceListFile_unsafe(WFILE& entry, e_LibType type, bool unique) {
    PFile item;
    if (!PresetSplitScan(entry, item.m_folder, item.m_file)) return false;
    item.m_type = type;
    int const i = ListIndex();
    if (i < 0 || i >= m_list.Length() || m_list[i] == nullptr) return false;
    // The search covers the selected entry too, so with unique set, replacing it by the same file
    // returns false.
    if (unique && FindListFile(item) >= 0) return false;
    m_list[i]->m_folder.SetString(item.m_folder);
    m_list[i]->m_file.SetString(item.m_file);
    m_list[i]->m_type = type;
    return true;
}

Shape3D* ParamPreset::AllocShapeFromList(int i, char const* root, Elements* elements) const {
    if (i < 0 || i >= m_list.Length() || m_list[i] == nullptr || elements == nullptr)
        return nullptr;
    PFile const& e = *m_list[i];
    // The caller owns the shape. The result of LoadFile is not passed on, so a non-null return
    // does not mean that the file was read.
    auto* shape = new Shape3D(*elements, e.m_type);
    shape->LoadFile(root, e.m_folder.Str(), e.m_file.Str());
    return shape;
}

// An empty name passes, which lets the blank entries that SaveToolList writes for null slots be
// read back.
bool ParamPreset::IsPlainEntryName(char const* name) {
    return name != nullptr && IsLibraryRelativePath(name) && std::strpbrk(name, "/\\") == nullptr;
}

// On false the entries read so far are still in the list; clearing them is up to the caller, as
// ShinglesPreset::LoadFile does with Reset.
bool ParamPreset::LoadToolList(FILE* f, int version) {
    if (version != 1 && version != 2) return true;
    int n = 0;
    if (WFScanf(f, "%d", &n) == -1) return false;
    if (!PresetFits(f, n, c_presetEntryBytes)) return false;
    for (int k = 0; k < n; ++k) {
        auto item = std::make_unique<PFile>();
        if (!BFile::ReadSTR(f, item->m_folder) || item->m_folder.CharCount() > c_maxFolderName)
            return false;
        if (!BFile::ReadSTR(f, item->m_file) || item->m_file.CharCount() > c_maxFileName)
            return false;
        if (!IsPlainEntryName(item->m_folder.Str()) || !IsPlainEntryName(item->m_file.Str()))
            return false;
        int type = 7; // version 1 lists hold shingle shapes
        if (version == 2) {
            // The value is dropped, but it has to be read to reach the next entry; SaveToolList
            // writes 0.0 in its place.
            double reserved = 0.0;
            if (WFScanf(f, "%d", &type) == -1 || WFScanf(f, "%lf", &reserved) == -1) return false;
        }
        item->m_type = e_LibType(type);
        PresetAppendOwned(m_list, item.release());
    }
    // Version 1 text has no index line, so the current index stays.
    if (version == 2) {
        int index = ListIndex();
        if (WFScanf(f, "%d", &index) == -1) return false;
        SetListIndex(index);
    }
    return true;
}

bool ParamPreset::SaveToolList(FILE* f) const {
    if (WFPrintf(f, "%d\n", m_list.Length()) < 0) return false;
    for (int k = 0; k < m_list.Length(); ++k) {
        PFile const empty;
        // A null slot is written as a blank entry, so the number of entries still matches the
        // count written first.
        PFile const& e = m_list[k] != nullptr ? *m_list[k] : empty;
        if (BFile::WriteSTR(f, e.m_folder) < 0 || BFile::WriteSTR(f, e.m_file) < 0 ||
            WFPrintf(f, "%d\n", int(e.m_type)) < 0 || WFPrintf(f, "%lf\n", 0.0) < 0)
            return false;
    }
    return WFPrintf(f, "%d\n", ListIndex()) >= 0;
}

// ---- ShinglesPreset
// ------------------------------------------------------------------------------

char const* const ShinglesPreset::c_valueNames[c_valueCount] = {
    "OverlayX",     "DriftX",        "OverhangX",   "OverlayY",     "OverhangY",
    "OverlayTop",   "OverhangTop",   "OffsetTop",   "OverlaySlope", "OffsetSlope",
    "OverlayBarge", "OverhangBarge", "OffsetBarge", "InnerOffset"};

ShinglesPreset::ShinglesPreset() {
    ShinglesPreset::Reset();
    // The base starts without a type; type 10 selects the preset's folder and extension when the
    // path is built.
    m_id.type = e_LibType(10);
}

ShinglesPreset::~ShinglesPreset() = default;

// Clears content only. The identity and m_valid stay, so after a failed load the object still
// names its file.
void ShinglesPreset::Reset() {
    ResetToolList();
    m_flags = 0;
    for (double& v : m_values) v = 0.0;
}

void ShinglesPreset::Copy(ParamPreset* other) {
    if (other == nullptr) return;
    CopyToolList(*other);
    // Another class of preset shares only the list. The key test also makes the static_cast below
    // valid.
    if (other->CellSKey() != c_skey) return;
    auto const* o = static_cast<ShinglesPreset const*>(other);
    m_flags = o->m_flags;
    for (int k = 0; k < c_valueCount; ++k) m_values[k] = o->m_values[k];
}

bool ShinglesPreset::LoadFile(char const* root, char const* folder, char const* file) {
    m_root = root;
    m_id.folder.SetString(folder != nullptr ? folder : "");
    m_id.file.SetString(file != nullptr ? file : "");
    // Checked before the names are joined to the root. The identity is already recorded, so a
    // refused name can still be read from m_id.
    if (!IsLibraryRelativePath(m_id.folder.Str()) || !IsLibraryRelativePath(m_id.file.Str()))
        return false;
    Path<char> path;
    m_id.RenderAbsPath(path, root);
    std::unique_ptr<FILE, PresetFileCloser> f(std::fopen(path.Str(), "r"));
    if (!f) return false;
    int version = 0;
    if (WFScanf(f.get(), "version %d", &version) == -1) return false;
    // Any other version number, such as 3, counts as loaded, with the list and values left as they
    // were.
    if (version != 1 && version != 2) {
        m_valid = true;
        return true;
    }
    if (!LoadToolList(f.get(), version)) {
        Reset();
        return false;
    }
    bool ok = true;
    // Version 1 text has no flags line; the values follow the list directly.
    if (version == 2) ok = WFScanf(f.get(), "%d", &m_flags) != -1;
    for (int k = 0; ok && k < c_valueCount; ++k) ok = WFScanf(f.get(), "%lf", &m_values[k]) != -1;
    if (!ok) {
        Reset();
        return false;
    }
    m_valid = true;
    return true;
}

// Writes the version 2 layout whatever version was loaded. Commit runs only when each write
// succeeded. "%lf" keeps six decimals, so 0.1234567 is stored as 0.123457.
bool ShinglesPreset::SaveFile(char const* path) {
    AtomicFile out;
    FILE* f = out.Open(path, false);
    if (f == nullptr) return false;
    bool ok =
        WFPrintf(f, "version %d\n", 2) >= 0 && SaveToolList(f) && WFPrintf(f, "%d\n", m_flags) >= 0;
    for (int k = 0; ok && k < c_valueCount; ++k) ok = WFPrintf(f, "%lf\n", m_values[k]) >= 0;
    return ok && out.Commit();
}
