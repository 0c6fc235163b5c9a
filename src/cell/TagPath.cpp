#include "cell/TagPath.h"

#include "base/MemBlock.h"
#include "cell/HCell.h"
#include "cell/LegacyTag.h"

#include <cfloat>
#include <cstring>

// ---- s_TagPathItem -----------------------------------------------------------------------------

bool s_TagPathItem::Export(MemBlockW& out) const {
    int const i = index.m_val;
    return out.WriteNextRaw(&skey, 8) && out.WriteNextRaw(&i, 4) &&
           out.WriteNextRaw(&value_skey, 8);
}

bool s_TagPathItem::Import(MemBlockR& in, double /*version*/) {
    return in.ReadNext(skey) && in.ReadNext(index.m_val) && in.ReadNext(value_skey);
}

bool s_TagPathItem::operator==(s_TagPathItem const& other) const {
    if (index.m_val != other.index.m_val || value_skey != other.value_skey) return false;
    if (skey == other.skey) return true;
    return Cell::IsSKeyInherited(skey, other.skey) || Cell::IsSKeyInherited(other.skey, skey);
}

// ---- TagPath -----------------------------------------------------------------------------------

TagPath::TagPath(TagPath const& other)
    : Container<s_TagPathItem>(other), m_name(other.m_name), m_text(other.m_text) {}

TagPath& TagPath::AddStep(unsigned long long classKey, int tagIndex, unsigned long long valueKey,
                          char const* tagName) {
    m_items = MoveItemToCont(m_items, m_count, m_capacity,
                             new s_TagPathItem(classKey, tagIndex, valueKey, tagName), 4);
    return *this;
}

void TagPath::Copy(TagPath const& other) {
    if (&other == this) return;
    m_name = other.m_name;
    // The whole text, as the copy constructor takes it: SetString would stop at an embedded
    // NUL that a stream can carry, and the copy would then write other bytes.
    m_text = other.m_text;
    Reset();
    m_items = AddContToCont(m_items, m_count, m_capacity, other.m_items, other.m_count);
}

void TagPath::SetStringPath(char const* name0, unsigned long long key0, char const* name1,
                            unsigned long long key1, char const* name2, unsigned long long key2,
                            char const* name3, unsigned long long key3, char const* name4,
                            unsigned long long key4) {
    m_text.SetString(name0 != nullptr ? name0 : "");
    // 16 hexadecimal digits and the parentheses.
    m_text.PrintfAdd(18, "(%llx)", key0);
    char const* const names[] = {name1, name2, name3, name4};
    unsigned long long const keys[] = {key1, key2, key3, key4};
    for (int i = 0; i < 4; ++i) {
        if (names[i] == nullptr) continue;
        m_text.AddString("->");
        m_text.AddString(names[i]);
        m_text.PrintfAdd(18, "(%llx)", keys[i]);
    }
}

bool TagPath::operator==(TagPath const& other) const {
    if (m_count != other.m_count) return false;
    if (std::strcmp(m_name != nullptr ? m_name : "", other.m_name != nullptr ? other.m_name : "") !=
        0)
        return false;
    for (int i = 0; i < m_count; ++i) {
        s_TagPathItem const* const a = m_items[i];
        s_TagPathItem const* const b = other.m_items[i];
        if (a == nullptr || b == nullptr) {
            if (a != b) return false;
        } else if (!(*a == *b)) {
            return false;
        }
    }
    return true;
}

bool TagPath::Import(MemBlockR& in, double version) {
    if (!m_text.Import(in, version)) return false;
    Reset();
    int count = 0;
    if (!in.ReadNext(count) || count < 0) return false;
    // Every step takes at least its presence byte.
    if (static_cast<unsigned long long>(count) > in.BytesLeft()) return false;
    ReAllocMem(count);
    for (int i = 0; i < count; ++i) {
        unsigned char present = 0;
        if (!in.ReadNext(present)) return false;
        s_TagPathItem* step = nullptr;
        if (present != 0) step = new s_TagPathItem(0, -1, 0, "");
        // Owned by the path before it reads, so a failed read leaves nothing behind.
        m_items = MoveItemToCont(m_items, m_count, m_capacity, step, 1);
        if (step != nullptr && !step->Import(in, version)) return false;
    }
    return true;
}

bool TagPath::Export(MemBlockW& out) const {
    if (!m_text.Export(out)) return false;
    return ContExport(*this, out);
}

// ---- TagPathCell -------------------------------------------------------------------------------

TagPathCell::~TagPathCell() = default;

void TagPathCell::Copy(Cell const& other) {
    if (&other == this) return;
    Ini(static_cast<TagPathCell const&>(other).m_path);
}

SSlave<Cell> TagPathCell::Processing(Cell const& message) {
    if (message.IsInherited(TagPathCell::c_skey)) TagPathCell::Copy(message);
    return SSlave<Cell>();
}

bool TagPathCell::IsEqual(Cell const& other) const {
    return other.CellSKey() == CellSKey() &&
           m_path == static_cast<TagPathCell const&>(other).m_path;
}

void TagPathCell::Ini(TagPath const& path) {
    if (&path == &m_path) return;
    m_path.Copy(path);
    m_path.m_by_name = path.m_by_name;
}

void TagPathCell::Reset() {
    m_path.Reset();
}

// ---- Evaluation --------------------------------------------------------------------------------

// Legacy paths that lead through further old tags are evaluated again with those tags' target
// versions; a chain this long can only be a cycle in some class's legacy tables.
static constexpr int c_max_legacy_chain = 32;

// The value of tag as a tagged cell to descend into, or null (an external tag, no value, or a
// value that has no tags).
static HCell* DescendValue(BTag& tag) {
    if (!tag.IsTag()) return nullptr;
    Cell* const value = tag.GetM();
    if (value == nullptr || !value->IsInherited(HCell::c_skey)) return nullptr;
    return static_cast<HCell*>(value);
}

static bool EvalByIndex(HCell& start, SSlave<HCell>& out, Index& index, TagPath const& path) {
    HCell* cur = &start;
    int i = path[0]->index.m_val;
    for (int s = 1; s < path.m_count; ++s) {
        s_TagPathItem const* const step = path[s];
        if (i < 0) break; // the path ends at cur, whatever steps follow
        if (step == nullptr || i >= cur->TagCount()) return false;
        BTag& tag = cur->TagM(i);
        if (!tag.IsTag()) return false;
        Cell const* const value = tag.Get();
        if (value == nullptr || !value->IsInherited(step->skey)) return false;
        HCell* const next = DescendValue(tag);
        if (next == nullptr) return false;
        cur = next;
        i = step->index.m_val;
    }
    out = cur;
    index.m_val = i < 0 ? -1 : i;
    return true;
}

static bool EvalPath(HCell& start, SSlave<HCell>& out, Index& index, TagPath const& path,
                     double version, int depth);

static bool EvalByName(HCell& start, SSlave<HCell>& out, Index& index, TagPath const& path,
                       double version, int depth) {
    HCell* cur = &start;
    int d = -1;
    int f = -1;
    // The legacy tags made on the way; their values stand in for old tags during the descent.
    Container<LegacyTag> made;
    for (int s = 0; s < path.m_count; ++s) {
        s_TagPathItem const* const step = path[s];
        if (step == nullptr) return false;
        if (d != -1) {
            cur = DescendValue(cur->TagM(d));
            if (cur == nullptr) return false;
        }
        if (f != -1) {
            cur = DescendValue(*made[made.m_count - 1]);
            if (cur == nullptr) return false;
        }
        char const* const name = step->name != nullptr ? step->name : "";
        if (name[0] == '\0') {
            out = cur;
            index.m_val = -1;
            return true;
        }
        if (std::strcmp(name, c_tag_path_parent) == 0) {
            Cell* const parent = cur->IsParent() ? cur->ParentM() : nullptr;
            if (parent == nullptr) return false;
            // The value of a tag climbs to the tag's owner.
            Cell* const up = parent->IsInherited(BTag::c_skey) && parent->IsParent()
                                 ? parent->ParentM()
                                 : parent;
            if (up == nullptr || !up->IsInherited(HCell::c_skey)) return false;
            cur = static_cast<HCell*>(up);
            d = -1;
            f = -1;
            continue;
        }
        f = -1;
        if (version != -1.0) {
            f = cur->LegacyTagFindByVerName(version, name, DBL_MAX);
            if (f != -1) {
                SObject<LegacyTag> legacy;
                cur->AllocLegacyTag(f, legacy);
                if (legacy.m_obj == nullptr) {
                    f = -1;
                } else {
                    made.m_items = MoveItemToCont(made.m_items, made.m_count, made.m_capacity,
                                                  legacy.m_obj, 4);
                    legacy.m_obj = nullptr;
                }
            }
        }
        // A class may hold two tags of one name: the step's own index tells them apart.
        int const at = step->index.m_val;
        if (at >= 0 && at < cur->TagCount() && std::strcmp(cur->TagC(at).m_name.Str(), name) == 0)
            d = at;
        else
            d = cur->FindTag(name);
        if (f == -1 && d == -1) return false;
        if (f != -1 && d != -1) {
            // The old tag wins only for data of exactly its version.
            if (version == made[made.m_count - 1]->m_legacy_ver)
                d = -1;
            else
                f = -1;
        }
    }
    if (f != -1) {
        // The last step named an old tag: go on along its own path.
        LegacyTag const& legacy = *made[made.m_count - 1];
        return EvalPath(*cur, out, index, legacy.m_path, legacy.m_target_ver, depth + 1);
    }
    out = cur;
    index.m_val = d;
    return true;
}

static bool EvalPath(HCell& start, SSlave<HCell>& out, Index& index, TagPath const& path,
                     double version, int depth) {
    if (path.m_count < 1 || path[0] == nullptr || depth > c_max_legacy_chain) return false;
    // The path starts at a cell of its first step's class or of a derived one.
    if (!Cell::IsSKeyInherited(start.CellSKey(), path[0]->skey)) return false;
    if (version == -1.0 && !path.m_by_name) return EvalByIndex(start, out, index, path);
    return EvalByName(start, out, index, path, version, depth);
}

bool HCell::EvalTagPath(SSlave<HCell>& out, Index& index, TagPath const& path, double version) {
    return EvalPath(*this, out, index, path, version, 0);
}
