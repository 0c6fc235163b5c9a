#pragma once

// Parameter presets of the library: the parameters of a parametric object together with the
// list of library shapes it uses (the tool list). ShinglesPreset, the shingle-roof preset
// (".psr", library type 10), is the only kind: two switches, fourteen numbers and its list of
// shingle shapes.
//
// The ".psr" file (version 2 written, 1 and 2 read): "version 2", the entry count, per entry
// folder name, file name (length-prefixed strings), library type and a reserved real written as
// 0, then the list index, the flags and the fourteen values. Version 1 has neither types nor
// reserved reals, list index or flags; its entries are shingle shapes (type 7). Reading is
// lenient the library's way; a failed read resets the preset and returns false. An unknown
// version loads as true and leaves the preset as it was. Names longer than 259 (folder) or 255
// (file) characters fail the load.
//
// The operations marked _unsafe take no lock: user-interface thread only, like the rest.

#include "base/Container.h"
#include "cell/ContainerCells.h"
#include "cell/HCell.h"
#include "library/OldLibFile.h"

class Shape3D;
struct WFILE;

// One entry of a tool list: a library file named by folder, file and library type. The names
// and the type are plain members, not tags, and the entry declares no class of its own: it
// answers as a tagged cell, so its stored form is a tag stream with no tags.
class PFile : public HCell {
public:
    DynamicString<char> m_folder;
    DynamicString<char> m_file; // with its extension
    e_LibType m_type = e_LibTypeNone;

    PFile() = default;
    PFile(char const* folder, char const* file, e_LibType type);
    ~PFile() override;

    bool operator==(PFile const& other) const;
};

// An entry is copied by its members: a clone through the registry would be a bare tagged cell.
template <>
inline PFile* CopyContItem<PFile>(PFile const& item) {
    auto* const copy = new PFile();
    copy->m_folder.SetString(item.m_folder);
    copy->m_file.SetString(item.m_file);
    copy->m_type = item.m_type;
    return copy;
}

// Entries are equal by library type and names; as tagged cells without tags any two would be.
template <>
inline bool ContSlotEqual<PFile>(PFile const* a, PFile const* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return *a == *b;
}

// A list of tool-list entries, made by key. An entry's stored form is its tag stream, which
// holds none of its names.
class PFileContCell : public ContCell<PFileContCell, PFile> {
    CELL_IDENTITY(Cell, "PFileContCell")
};

class ParamPreset : public OldLibFile {
    CELL_IDENTITY(OldLibFile, "ParamPreset")

    // Longest names a list entry may have.
    static constexpr int c_maxFolderName = 259;
    static constexpr int c_maxFileName = 255;

    // The index of the current list entry (-1 for none), as the value of an unnamed tag that
    // panels bind to.
    Tag m_listIndexTag;
    Container<PFile> m_list; // owned, in list order

    ParamPreset();
    ~ParamPreset() override;

    bool IsGeometry() const override { return false; }
    bool IsPresetValid() const override { return true; }
    char const* Ext() const override { return ".psr"; }
    using OldLibFile::Copy;
    // Back to the default preset.
    virtual void Reset() = 0;
    // Takes over another preset of the same class.
    virtual void Copy(ParamPreset* other) = 0;

    int ListIndex() const;
    void SetListIndex(int i);

    // Deletes every entry; list index -1.
    void ResetToolList();
    // The other's entries, entry by entry, and its list index; sets the valid flag.
    void CopyToolList(ParamPreset const& other);
    // Index of the first equal entry; -1 for none.
    int FindListFile(PFile const& entry) const;
    // Keeps the list index when it names an entry, else 0; -1 for an empty list.
    void FixListIndex();
    // Appends the components of path split at "/" (empty ones too; the text after the last "/"
    // only when it is not empty).
    static void DecomposePath(Container<DynamicString<char>>& out, char const* path);
    // Appends the scanned file (folder = second-to-last, file = last path component) and makes
    // it current; false for a path of fewer than three components, or when unique and an equal
    // entry exists.
    bool _AddListFile_unsafe(WFILE& entry, e_LibType type, bool unique);
    // Replaces the current entry by the scanned file; false when there is no current entry, the
    // path has fewer than three components, or unique and an equal entry exists.
    bool _ReplaceListFile_unsafe(WFILE& entry, e_LibType type, bool unique);
    // A new solid shape over elements for entry i, loaded from root (whatever the load gave);
    // null for an index that names no entry. The caller owns it.
    Shape3D* AllocShapeFromList(int i, char const* root, Elements* elements) const;

    // Whether a list entry's folder or file name is one plain name: not null, no separator, not
    // "..", not absolute. Entries name one file of one library folder; a name that could reach
    // elsewhere is refused.
    static bool IsPlainEntryName(char const* name);

    // The list part of a ".psr" file, appended to the list; false when a read fails or an
    // entry's names are not plain.
    bool LoadToolList(FILE* file, int version);
    // Writes the list part; false when a write fails.
    bool SaveToolList(FILE* file) const;
};

class ShinglesPreset : public ParamPreset {
    CELL_IDENTITY(ParamPreset, "ShinglesPreset")

    static constexpr int c_valueCount = 14;
    // The names of the fourteen values, in file order.
    static char const* const c_valueNames[c_valueCount];

    int m_flags = 0; // bit 0 "Scaling", bit 1 "OverlayYFix"
    double m_values[c_valueCount] = {};

    ShinglesPreset();
    ~ShinglesPreset() override;

    static ShinglesPreset* Create() { return new ShinglesPreset(); }

    bool LoadFile(char const* root, char const* folder, char const* file) override;
    bool SaveFile(char const* path) override;
    void Reset() override;
    void Copy(ParamPreset* other) override;
};
