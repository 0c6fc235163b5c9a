/*
 * Implements the tagged cell: copying and comparing by tag, passing change marks up and refreshes
 * down, and building and searching the tag and child lists. Tags are matched between two cells by
 * position, which relies on cells of one class creating their tags in the same order. A change
 * climbs through the parent reference and stops at a cell already marked; Refresh later follows
 * the marks back down through tags and children. AddTag and ConnectTagParent set up the link that
 * this climb uses.
 */
#include "cell/HCell.h"

#include "cell/LegacyTag.h"
#include "cell/TagPath.h"

#include <cstring>

// The master must refer to this cell from the start, since ThisSM and its relatives hand out its
// address for shared references.
HCell::HCell() : m_master(this) {}

HCell::~HCell() {
    // References read null from here on, so a child already sees its parent gone while it is
    // deleted. The members then go in reverse order: children, parent reference, tags, master.
    m_master.ClearObj();
}

GCell::~GCell() = default;

// ---- Copy and comparison -----------------------------------------------------------------------

// Tags are paired by index. Both cells are of one class, so the pairs are of one tag class too;
// a pair that is not (a caller breaking that rule) is left alone rather than cast wrongly.
template <class Op>
static void ForTagPairs(HCell& dst, HCell const& src, Op op) {
    // The shorter list sets the number of pairs: with 5 tags here and 3 in the source, tags 3 and
    // 4 stay untouched.
    int const n = dst.TagCount() < src.TagCount() ? dst.TagCount() : src.TagCount();
    for (int i = 0; i < n; ++i) {
        BTag& d = dst.TagM(i);
        BTag const& s = src.TagC(i);
        if (d.CellSKey() == s.CellSKey()) op(d, s);
    }
}

// Copying from itself or from a cell of another class does nothing. Only tags take part; the
// parent reference and the children stay as they are.
void HCell::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    ForTagPairs(*this, static_cast<HCell const&>(other), [](BTag& d, BTag const& s) { d.Copy(s); });
}

void HCell::CopyData(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    ForTagPairs(*this, static_cast<HCell const&>(other),
                [](BTag& d, BTag const& s) { d.CopyData(s); });
}

// Children, parent and the dirty mark do not count.
bool HCell::IsEqual(Cell const& other) const {
    if (other.CellSKey() != CellSKey()) return false;
    HCell const& o = static_cast<HCell const&>(other);
    for (int i = 0; i < TagCount(); ++i) {
        if (i >= o.TagCount()) return false;
        if (!TagC(i).IsEqual(o.TagC(i))) return false;
    }
    return true;
}

// ---- Dirty and refresh -------------------------------------------------------------------------

void HCell::Dirty() {
    // An already marked cell ends the climb, so repeated changes cost one test. This holds only
    // while a dirty cell's ancestors are dirty too.
    if (m_dirty) return;
    m_dirty = true;
    if (Cell* const parent = m_parent.GetObj()) parent->Dirty();
}

// Goes down through the tags but not into the child cells.
void HCell::DirtyRecur() {
    Dirty();
    for (int i = 0; i < TagCount(); ++i) TagM(i).DirtyRecur();
}

void HCell::Refresh() {
    // A clean cell cuts off its whole subtree, so a change below is seen only if it was marked all
    // the way up.
    if (!m_dirty) return;
    // Cleared before the descent, so that a change reaching this cell while its tags or children
    // refresh leaves it marked for the next pass.
    m_dirty = false;
    for (int i = 0; i < TagCount(); ++i) TagM(i).Refresh();
    for (int i = 0; i < ChildCount(); ++i) ChildM(i).Refresh();
}

// ---- Children ----------------------------------------------------------------------------------

void HCell::MoveChild(HCell* child, int grow) {
    // The list may move to a new block when it grows, so the returned pointer has to be stored
    // back.
    m_children.m_items =
        MoveItemToCont(m_children.m_items, m_children.m_count, m_children.m_capacity, child, grow);
    Dirty();
}

void HCell::MoveChild(HCell* child, int index, int grow) {
    m_children.m_items = InsertItemToCont(m_children.m_items, m_children.m_count,
                                          m_children.m_capacity, child, index, grow);
    Dirty();
}

bool HCell::IsConnectable(unsigned long long key) const {
    return IsSKeyInherited(key, HCell::c_skey);
}

// ---- Tags --------------------------------------------------------------------------------------

int HCell::FindTag(char const* name) const {
    if (name == nullptr) return -1;
    for (int i = 0; i < TagCount(); ++i)
        if (std::strcmp(TagC(i).m_name.Str(), name) == 0) return i;
    return -1;
}

int HCell::FindTag(unsigned long long key) const {
    for (int i = 0; i < TagCount(); ++i) {
        BTag const& tag = TagC(i);
        // External tags are passed over, even when the value they present would match the key.
        if (!tag.IsTag()) continue;
        Cell const* const value = tag.Get();
        if (value != nullptr && value->IsInherited(key)) return i;
    }
    return -1;
}

Tag& HCell::AddTag(char const* name, Cell* value) {
    Tag* const tag = new Tag(*this, DynamicString<char>(name), value);
    // Without this link a change inside a tagged value would stop at that value and never reach
    // this cell. The key test comes first because it is what makes the cast valid.
    if (value != nullptr && value->IsInherited(HCell::c_skey))
        static_cast<HCell*>(value)->ConnectTagParent(*tag);
    m_tags.m_items = MoveItemToCont(m_tags.m_items, m_tags.m_count, m_tags.m_capacity,
                                    static_cast<BTag*>(tag), 4);
    return *tag;
}

ExTag& HCell::AddExTag(char const* name) {
    ExTag* const tag = new ExTag(*this, DynamicString<char>(name));
    m_tags.m_items = MoveItemToCont(m_tags.m_items, m_tags.m_count, m_tags.m_capacity,
                                    static_cast<BTag*>(tag), 4);
    return *tag;
}

int HCell::StreamTagCount() const {
    int n = 0;
    for (int i = 0; i < TagCount(); ++i)
        if (TagC(i).IsTag()) ++n;
    return n;
}

// ---- Parent and option focus -------------------------------------------------------------------

void HCell::ConnectParent(SSlave<Cell> const& parent) {
    m_parent = parent;
}

void HCell::ConnectTagParent(Tag& tag) {
    m_parent = tag;
}

void HCell::FocusOptTags() {
    for (int i = 0; i < TagCount(); ++i) {
        BTag& tag = TagM(i);
        // IsTag() guards the cast: an external tag is a BTag but not a Tag.
        if (tag.IsTag()) static_cast<Tag&>(tag).FocusOptRecur();
    }
}

void RegisterTagCells() {
    RegisterCellClass<HCell>();
    RegisterCellClass<GCell>();
    RegisterCellClass<BTag>();
    RegisterCellClass<Tag>();
    RegisterCellClass<ExTag>();
    RegisterCellClass<LegacyTag>();
    RegisterCellClass<TagPathCell>();
}
