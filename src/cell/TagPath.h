#pragma once

// Tag paths: the name of one tag anywhere below a cell, as a list of steps. Each step names a
// tag of the cell reached so far, by index and by name; evaluation (HCell::EvalTagPath)
// descends from tag to value cell step by step. By index it is fast and exact for paths built
// from the classes' own tag lists (the panels' paths); by name it can climb to a parent
// ("PARENT") and maps the tag names of older data versions through legacy tags (the paths of
// legacy tags).
//
// A path is built by the code of the class that owns the tags: per step the key of the class
// that declares the tag, the tag's index from that class's name-to-index lookup, the key of the
// tag's value class and the tag's name (a string literal of the program, never owned).

#include "base/Container.h"
#include "base/DynamicString.h"
#include "cell/Cell.h"
#include "cell/Index.h"

class MemBlockR;
class MemBlockW;

// The name of a step that climbs from a cell to its parent.
inline constexpr char c_tag_path_parent[] = "PARENT";

// One step of a tag path.
struct s_TagPathItem {
    // The class that declares the step's tag (the class of the cell at this step or a base).
    unsigned long long skey = 0;
    // The tag's index in the cell at this step; -1 when the step is resolved by name.
    Index index;
    // The class of the tag's value, or 0 when not given; never used by evaluation.
    unsigned long long value_skey = 0;
    // The tag's name: the empty text for the cell itself, "PARENT" for the parent. Not owned.
    char const* name = "";

    s_TagPathItem() = default;
    s_TagPathItem(unsigned long long classKey, int tagIndex, unsigned long long valueKey,
                  char const* tagName)
        : skey(classKey), index(tagIndex), value_skey(valueKey),
          name(tagName != nullptr ? tagName : "") {}

    // A new step with the same fields (and a fresh index token); the caller owns it.
    s_TagPathItem* Clone() const { return new s_TagPathItem(*this); }

    // The stored form, 20 bytes: class key, index value (signed 32-bit), value class key. The
    // name is not stored.
    bool Export(MemBlockW& out) const;
    // Reads the three stored fields in order; false when a read fails. The version is not used.
    bool Import(MemBlockR& in, double version);

    // Equal index values and value class keys, and class keys that are equal or of which one
    // derives from the other (a key 0 equals only 0).
    bool operator==(s_TagPathItem const& other) const;
};

class TagPath : public Container<s_TagPathItem> {
public:
    // Evaluate by name always, also for a version of -1.
    bool m_by_name = false;
    // The name of the path's last tag; not owned.
    char const* m_name = "";
    // A readable form for messages, e.g. GObj(e5c5a9c57e4526ba)->UV(9024a2d9309f72af).
    DynamicString<char> m_text;

    TagPath() = default;
    // Copies the name, the text and clones of the steps; the copy's by-name flag is clear.
    TagPath(TagPath const& other);
    TagPath& operator=(TagPath const&) = delete;
    ~TagPath() override = default;

    // Appends a step (the path owns it); returns *this so that steps can be chained.
    TagPath& AddStep(unsigned long long classKey, int tagIndex, unsigned long long valueKey,
                     char const* tagName);

    // Replaces the name, the text and the steps with other's; the by-name flag stays.
    void Copy(TagPath const& other);

    // Sets the text form to the first name and key ("%llx" in parentheses), then "->" with the
    // next name and key for each further pair whose name is not null. Steps are not changed.
    void SetStringPath(char const* name0, unsigned long long key0, char const* name1 = nullptr,
                       unsigned long long key1 = 0, char const* name2 = nullptr,
                       unsigned long long key2 = 0, char const* name3 = nullptr,
                       unsigned long long key3 = 0, char const* name4 = nullptr,
                       unsigned long long key4 = 0);

    // The same number of steps, equal names, and equal steps pairwise.
    bool operator==(TagPath const& other) const;

    // Reads the text form, then the steps in the container form (a null entry for a presence
    // byte 0; read steps have empty names). False on a negative count, a count larger than the
    // bytes left, or a short read; the steps read so far stay. The name and the by-name flag
    // are not read.
    bool Import(MemBlockR& in, double version);
    // Writes the text form, then the steps in the container form.
    bool Export(MemBlockW& out) const;
};

// The value cell by which a tag holds a path.
class TagPathCell : public Cell {
    CELL_IDENTITY(Cell, "TagPathCell")

    TagPath m_path;

    TagPathCell() = default;
    ~TagPathCell() override;

    static TagPathCell* Create() { return new TagPathCell(); }

    // As Ini with other's path (other is a TagPathCell).
    void Copy(Cell const& other) override;
    // Takes the path of a message that is-a TagPathCell; the answer is always empty.
    SSlave<Cell> Processing(Cell const& message) override;
    // The same class and equal paths.
    bool IsEqual(Cell const& other) const override;
    bool Import(MemBlockR& in, double version) override { return m_path.Import(in, version); }
    bool Export(MemBlockW& out) const override { return m_path.Export(out); }

    // Replaces the steps with clones of path's and copies its by-name flag, name and text.
    virtual void Ini(TagPath const& path);
    // Deletes the steps; the flag, the name and the text stay.
    virtual void Reset();
};
