#pragma once

// Tags: the named slots of a tagged cell (HCell). A tag is a cell itself, owned by the cell in
// whose tag list it stands (its owner), and it manages its own lifetime like an HCell, so that
// links, focus references, external tags and the parent references of value cells read null
// once it is gone.
//
// - Tag owns one value cell and carries the change protocol: a change marks the tag, its owner
//   and every cell above it dirty; a refresh clears the marks again. A tag of the options tree
//   (an option tag) follows the tool tag that is its focus and copies that tag's value when it
//   is refreshed.
// - ExTag owns nothing: it presents the value of a Tag of another cell (its target).
// - Synapser is a tag's list of links to other cells: option tags and tool tags are linked both
//   ways, external tags register with their target, and panel controls register with the tag
//   they watch. Links to cells that have died stay in the list, reading null, until a walk over
//   the list drops them.
//
// Everything here runs on the host's user-interface thread; nothing is locked.

#include "base/Container.h"
#include "base/DynamicString.h"
#include "base/SObject.h"
#include "cell/Cell.h"

class HCell;
class MemBlockR;
class MemBlockW;

// The links of one tag, in the order in which they were added. Owns the reference objects, not
// the linked cells.
class Synapser {
public:
    Container<SSlave<Cell>> m_links;

    Synapser() = default;
    Synapser(Synapser const&) = delete;
    Synapser& operator=(Synapser const&) = delete;
    virtual ~Synapser() = default;

    int Count() const { return m_links.m_count; }

    // True when some link refers to the same cell as ref (shares its control block); false for
    // an unset ref.
    bool Find(SSlave<Cell> const& ref) const;

    // Appends a new link sharing ref's control block.
    void Add(SSlave<Cell> const& ref);

    // Deletes the links whose cell is gone and closes the gaps; the others keep their order.
    void DropDead();

    // Index of the first link that refers to cell, or -1.
    int FindCell(Cell const& cell) const;

    // Calls Dirty() on every live linked cell that is not dirty yet. A dead link is deleted on
    // the way and the last link takes its place; that link is visited in turn.
    void DirtyLinks();

    // Makes this list hold new links to the same cells as other's, in the same order.
    void CopyLinks(Synapser const& other);
};

// The abstract tag: owner, own master, name and link list. No plain BTag is ever made.
class BTag : public Cell {
    CELL_IDENTITY(Cell, "BTag")

    // The cell that holds this tag in its tag list; not owned, never changed.
    Cell* m_owner;
    SMaster<Cell> m_master;
    DynamicString<char> m_name;
    // Made when the first link is added; owned.
    SObject<Synapser> m_links;

    BTag(Cell& owner, DynamicString<char> const& name);
    BTag(BTag const&) = delete;
    BTag& operator=(BTag const&) = delete;
    ~BTag() override;

    static BTag* Create() { return nullptr; }

    bool IsThisSM() const override { return true; }
    // A tag always has its owner above it.
    bool IsParent() const override { return true; }
    SMaster<Cell>* ThisSM() override { return &m_master; }
    SSlave<Cell>* ThisSL() override { return &m_master; }
    SMaster<Cell> const* ThisSMC() const override { return &m_master; }
    SSlave<Cell> const* ThisSLC() const override { return &m_master; }
    Cell const* Parent() const override { return m_owner; }
    Cell* ParentM() override { return m_owner; }

    // ---- Virtual operations of tags, in slot order ---------------------------------------------

    // True for a tag that owns a value and is written to streams (Tag, LegacyTag).
    virtual bool IsTag() const { return false; }
    virtual bool IsExTag() const { return false; }
    // Whether a value is there.
    virtual bool IsData() const = 0;
    // The value cell, or null when there is none (test IsData() first).
    virtual Cell const* Get() const = 0;
    // The value cell for changing it without marking anything, or null.
    virtual Cell* GetM() = 0;
    // Marks the tag dirty, then gives the value cell for changing it (null when there is none).
    virtual Cell* GetDirt() = 0;

    // ---- The value read as an integer (buttons, panels and tools) ------------------------------

    // True when the value cell is-a EnumICell.
    bool IsEnumI() const;
    // The enumeration's value; else the integer of a value that is exactly an IntCell; else 0.
    int Int() const;
    // The modifiable integer of an enumeration (its IntM) or of an exact IntCell, reached through
    // GetM(); null for other values.
    int* IntM();
    // As IntM, with the enumeration's IntMP.
    int* IntMP();
    // As IntM, reached through GetDirt() (so the tag is marked); null, nothing marked, for other
    // values.
    int* IntDirt();

    // ---- Links ---------------------------------------------------------------------------------

    // The link list, made when there is none.
    Synapser& LinksM();
    // Number of links (dead ones included); 0 without a list.
    int LinkCount() const { return m_links.m_obj != nullptr ? m_links.m_obj->Count() : 0; }

private:
    // The integer slot of the value, or null; enumMp selects the enumeration's IntMP.
    static int* IntSlot(Cell* value, bool enumMp);
};

// The ordinary tag: owns one value cell.
class Tag : public BTag {
    CELL_IDENTITY(BTag, "Tag")

    // Flag bits.
    static constexpr unsigned c_dirty = 1;
    static constexpr unsigned c_opt = 2; // the tag belongs to the options tree

    unsigned m_flags = c_dirty;
    // Owned; deleted with the tag.
    SObject<Cell> m_value;
    // For an option tag, the tool tag whose value it follows.
    SSlave<Cell> m_focus;

    // A dirty, non-option tag of owner that takes value (which may be null) into its ownership.
    Tag(Cell& owner, DynamicString<char> const& name, Cell* value);
    ~Tag() override;

    static Tag* Create() { return nullptr; }

    void Copy(Cell const& other) override;
    void CopyData(Cell const& other) override;
    void Dirty() override;
    void DirtyRecur() override;
    void Refresh() override;
    bool IsDirty() const override { return (m_flags & c_dirty) != 0; }
    bool IsEqual(Cell const& other) const override;

    bool IsTag() const override { return true; }
    bool IsData() const override { return m_value.m_obj != nullptr; }
    Cell const* Get() const override { return m_value.m_obj; }
    Cell* GetM() override { return m_value.m_obj; }
    Cell* GetDirt() override;

    bool IsOptTag() const { return (m_flags & c_opt) != 0; }

    // ---- Option connection ---------------------------------------------------------------------

    // Links this tool or object tag and the option tag opt both ways and takes opt's value; for
    // a value that is a tagged cell, connects the tags of the two values pairwise by name and
    // value class, recursively.
    void ConnectOptRecur(Tag& opt);
    // Makes every option tag connected to this tag (and, below a tagged value, to its tags)
    // follow this tag.
    void FocusOptRecur();
    // Marks this tag and every tag below its value as option tags.
    void SetOptFlagRecur();

    // ---- Tag stream ----------------------------------------------------------------------------

    // Appends the part of the tag's record from the record size to the end marker.
    bool ExportTagData(MemBlockW& out) const;
    // Reads the part of a record after the record size into the value; the value is read with
    // the data version found in the record (version is not used).
    bool ImportTagData(MemBlockR& in, double version);

private:
    // The value as a tagged cell, or null when it is none.
    HCell* ValueHCell() const;
};

// A tag that presents the value of a Tag of another cell.
class ExTag : public BTag {
    CELL_IDENTITY(BTag, "ExTag")

    SSlave<Tag> m_target;

    ExTag(Cell& owner, DynamicString<char> const& name) : BTag(owner, name) {}
    ~ExTag() override;

    static ExTag* Create() { return nullptr; }

    // Copies the name only.
    void Copy(Cell const& other) override;
    void Dirty() override;
    // An external tag is never written: nothing is read or written.
    bool Import(MemBlockR& /*in*/, double /*version*/) override { return true; }
    bool Export(MemBlockW& /*out*/) const override { return true; }

    bool IsExTag() const override { return true; }
    bool IsData() const override;
    Cell const* Get() const override;
    Cell* GetM() override;
    Cell* GetDirt() override;

    // Presents target's value and registers with target. No check is made for an earlier
    // registration: rebinding callers call ReleaseTag() first.
    void SetTag(Tag& target);
    // Removes one registration from the live target and forgets the target.
    void ReleaseTag();
};
