#pragma once

// HCell: the cell that has parameters. Every tool, object, option set, panel and the options
// root is an HCell: an ordered list of named tags (each a cell that owns one value cell, or an
// external tag presenting the value of another cell's tag) and a list of owned child cells.
//
// A class with tags creates them in its constructor, after its base class's tags, one by one
// in a fixed order (AddTag), so that a tag index means the same tag in every instance of the
// class. A change marks dirty upwards: value cell -> tag -> owner -> the owner's parent, up to
// the root, stopping at the first cell already dirty; Refresh clears the marks top-down.
//
// The tag stream: Export writes the cell's tags as self-contained records (name, value class,
// record size, data version text, value data, end marker); Import reads such a stream back into
// the existing tags, by position when the stream is of the current data version, otherwise by
// name and value class, mapping tags of older layouts onto the current ones through the class's
// legacy tags. A stream never creates or deletes tags.
//
// An HCell manages its own lifetime: every shared reference to it reads null once it is gone.

#include "base/Container.h"
#include "cell/Cell.h"
#include "cell/Tag.h"

class Index;
class LegacyTag;
class TagPath;
class VirtualGate;

// The data version written with every record of a tag stream; a reader accepts nothing newer.
inline constexpr double c_cell_data_version = 2023.0;

class HCell : public Cell {
    CELL_IDENTITY(Cell, "HCell")

    SMaster<Cell> m_master;
    // Set on construction and by every change; cleared by Refresh.
    bool m_dirty = true;
    // The tags in creation order; a tag's index is its position here. Owned.
    Container<BTag> m_tags;
    // The tag or cell that holds this cell; unset for a root.
    SSlave<Cell> m_parent;
    // Owned child cells in order.
    Container<HCell> m_children;

    HCell();
    HCell(HCell const&) = delete;
    HCell& operator=(HCell const&) = delete;
    ~HCell() override;

    static HCell* Create() { return new HCell(); }

    // ---- Root slots ----------------------------------------------------------------------------
    void Copy(Cell const& other) override;
    void CopyData(Cell const& other) override;
    void Dirty() override;
    void DirtyRecur() override;
    void Refresh() override;
    bool IsDirty() const override { return m_dirty; }
    bool IsThisSM() const override { return true; }
    bool IsParent() const override { return m_parent.GetObj() != nullptr; }
    bool IsEqual(Cell const& other) const override;
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;
    SMaster<Cell>* ThisSM() override { return &m_master; }
    SSlave<Cell>* ThisSL() override { return &m_master; }
    SMaster<Cell> const* ThisSMC() const override { return &m_master; }
    SSlave<Cell> const* ThisSLC() const override { return &m_master; }
    Cell const* Parent() const override { return m_parent.GetObj(); }
    Cell* ParentM() override { return m_parent.GetObj(); }

    // ---- Operations of tagged cells, in slot order ---------------------------------------------

    // Creates the class's tags that are not yet present; nothing here.
    virtual void AllocTags() {}
    // Resets every tag's value to the class's default; nothing here.
    virtual void DefaultTags() {}
    // Hands out the class's legacy tag number index (a new tag owning a fresh value holding the
    // old type's default); an index the class does not have leaves out unchanged. Nothing here.
    virtual void AllocLegacyTag(int /*index*/, SObject<LegacyTag>& /*out*/) {}
    // Appends child (which the list owns from now on), then marks this cell dirty. The child's
    // parent reference is not touched.
    virtual void MoveChild(HCell* child, int grow);
    // Inserts child at index (0 to the child count), then marks this cell dirty.
    virtual void MoveChild(HCell* child, int index, int grow);
    // True when the class key is HCell or derives from it.
    virtual bool IsConnectable(unsigned long long key) const;
    virtual VirtualGate* GateP() const { return nullptr; }
    // The class's legacy tag named name whose legacy version V has 0 <= V - version < limit,
    // the smallest V - version winning; -1 for none (and always here).
    virtual int LegacyTagFindByVerName(double /*version*/, char const* /*name*/,
                                       double /*limit*/) const {
        return -1;
    }
    // As LegacyTagFindByVerName, the tag's value class also equal to key.
    virtual int LegacyTagFindByVerNameKey(double /*version*/, char const* /*name*/,
                                          unsigned long long /*key*/, double /*limit*/) const {
        return -1;
    }

    // ---- Tags ----------------------------------------------------------------------------------

    int TagCount() const { return m_tags.m_count; }
    BTag& TagM(int i) { return *m_tags[i]; }
    BTag const& TagC(int i) const { return *m_tags[i]; }

    // Index of the first tag whose name equals name byte for byte (case counts); -1 for none.
    int FindTag(char const* name) const;
    // Index of the first tag that IsTag() and whose value is-a the class key; -1 for none.
    int FindTag(unsigned long long key) const;

    // Creates one tag of this cell, the way every class with tags does: a dirty, non-option
    // Tag owning value (made with the tag's default), the value's parent set to the tag when it
    // is a tagged cell, appended to the tag list. Returns the new tag.
    Tag& AddTag(char const* name, Cell* value);
    // Appends an external tag named name (unbound) and returns it.
    ExTag& AddExTag(char const* name);

    // Number of tags written to a tag stream (those for which IsTag() is true).
    int StreamTagCount() const;

    // ---- Parent and children -------------------------------------------------------------------

    // Makes the parent reference share parent's control block.
    void ConnectParent(SSlave<Cell> const& parent);
    // Makes the parent reference refer to tag.
    void ConnectTagParent(Tag& tag);

    int ChildCount() const { return m_children.m_count; }
    HCell& ChildM(int i) { return *m_children[i]; }
    HCell const& ChildC(int i) const { return *m_children[i]; }

    // False when other is a direct child of this cell or this cell a direct child of other
    // (by identity); true otherwise, also for null.
    bool IsUnconnected(HCell const* other) const;
    // Takes child as the last child and makes this cell its parent, when it is not yet directly
    // connected to this cell and IsConnectable accepts its class. False, with child still the
    // caller's, when refused or when child is null (a failed Clone).
    bool ConnectAdd(HCell* child);
    // A new tree, owned by the caller, of clones of source and all its descendants in the same
    // arrangement, with tag links into the source tree re-pointed to the clones. Null, with
    // nothing left behind, when some cell of the tree cannot be cloned as a tagged cell or a
    // clone is refused as a child.
    static HCell* CloneHierarchy(HCell const& source);

    // ---- Option connection ---------------------------------------------------------------------

    // FocusOptRecur() on every tag that IsTag(), in order: a tool calls it when it becomes
    // active, so that the option tags connected to its tags follow them.
    void FocusOptTags();

    // ---- Tag paths -----------------------------------------------------------------------------

    // Evaluates path from this cell. On success out refers to the cell reached and index's
    // value is the tag's index in it (-1 when the path names the cell itself); on failure both
    // are left as they were. version -1.0 evaluates by index unless the path is marked by-name;
    // a data version evaluates by name, mapping old tag names through legacy tags.
    bool EvalTagPath(SSlave<HCell>& out, Index& index, TagPath const& path, double version);
};

// An HCell with a chunked file gate. No cell of this system ever has a gate, so none is held:
// GateP() gives null and Dirty() is that of HCell. The options root derives from it.
class GCell : public HCell {
    CELL_IDENTITY(HCell, "GCell")

    GCell() = default;
    ~GCell() override;

    static GCell* Create() { return new GCell(); }

    void Dirty() override { HCell::Dirty(); }
    VirtualGate* GateP() const override { return nullptr; }
    // Nothing here.
    virtual void Frame() {}
};

// Registers the tagged cells, the tag classes and the tag path cell: HCell, GCell, BTag, Tag,
// ExTag, LegacyTag and TagPathCell (the tag classes are never made by key).
void RegisterTagCells();
