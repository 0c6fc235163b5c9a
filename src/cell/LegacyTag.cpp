/*
 * Builds legacy tags from constant description tables and finds the entry that fits the version,
 * name and optional value class of old data. Tables chain to the table of the base class and share
 * one run of indexes, base entries first, so an index found by a search can be passed to Entry or
 * Alloc on the same table.
 */
#include "cell/LegacyTag.h"

#include "cell/HCell.h"

#include <cstring>

LegacyTag::LegacyTag(Cell& owner, double legacyVer, Cell* value, DynamicString<char> const& name,
                     double targetVer, TagPath const& path)
    : Tag(owner, name, value), m_legacy_ver(legacyVer), m_target_ver(targetVer), m_path(path) {
    // Sets the flag explicitly, so it matches the given path whatever the copy of the path carries
    // over.
    m_path.m_by_name = path.m_by_name;
}

LegacyTag::~LegacyTag() = default;

// ---- LegacyTagTable ----------------------------------------------------------------------------

void LegacyTagTable::FindBest(double version, char const* name, unsigned long long const* key,
                              double limit, int& best, double& bestDelta) const {
    // The base tables hold the lower indexes: searched first, they win among equals.
    if (m_base != nullptr) m_base->FindBest(version, name, key, limit, best, bestDelta);
    int const first = FirstIndex();
    for (int i = 0; i < m_count; ++i) {
        s_LegacyTagDesc const& d = m_items[i];
        if (std::strcmp(d.name, name) != 0) continue;
        if (key != nullptr && d.value_skey != *key) continue;
        // Comparisons with a version that is not a number are false: such data match nothing.
        double const delta = d.legacy_ver - version;
        if (!(delta >= 0.0 && delta < limit)) continue;
        // The strict comparison keeps the earlier entry on a tie. For version 2010 and limit 5,
        // entries of 2012 and 2014 give 2 and 4, so 2012 wins; 2009 and 2015 are refused above.
        if (best == -1 || delta < bestDelta) {
            best = first + i;
            bestDelta = delta;
        }
    }
}

// A null name is searched as an empty one, because strcmp needs a valid text. The starting delta
// is never compared, as best is still -1 then.
int LegacyTagTable::FindByVerName(double version, char const* name, double limit) const {
    int best = -1;
    double delta = 0.0;
    FindBest(version, name != nullptr ? name : "", nullptr, limit, best, delta);
    return best;
}

int LegacyTagTable::FindByVerNameKey(double version, char const* name, unsigned long long key,
                                     double limit) const {
    int best = -1;
    double delta = 0.0;
    FindBest(version, name != nullptr ? name : "", &key, limit, best, delta);
    return best;
}

// With a first index of 3 and 4 entries, index 5 is item 2 here, while 2 is looked up in the base
// table. An index no table holds ends as null.
s_LegacyTagDesc const* LegacyTagTable::Entry(int index) const {
    int const first = FirstIndex();
    if (index >= first && index < first + m_count) return &m_items[index - first];
    return m_base != nullptr ? m_base->Entry(index) : nullptr;
}

void LegacyTagTable::Alloc(HCell& owner, int index, SObject<LegacyTag>& out) const {
    s_LegacyTagDesc const* const d = Entry(index);
    if (d == nullptr) return;
    // A fresh value holding the old type's default.
    Cell* const value = Cell::CreateBySKey(d->value_skey);
    // Leaves before the tag is made and before out is touched, so out keeps what it had.
    if (value == nullptr) return;

    TagPath path;
    path.m_by_name = true;
    char const* names[5] = {};
    unsigned long long keys[5] = {};
    for (int s = 0; s < d->path_len; ++s) {
        path.AddStep(d->path[s].skey, -1, 0, d->path[s].name);
        path.m_name = d->path[s].name;
        // The string path has room for five steps; later ones go only into the step list. Unused
        // places stay null and 0.
        if (s < 5) {
            names[s] = d->path[s].name;
            keys[s] = d->path[s].skey;
        }
    }
    if (d->path_len > 0)
        path.SetStringPath(names[0], keys[0], names[1], keys[1], names[2], keys[2], names[3],
                           keys[3], names[4], keys[4]);

    auto* const tag = new LegacyTag(owner, d->legacy_ver, value, DynamicString<char>(d->name),
                                    d->target_ver, path);
    if (value->IsInherited(HCell::c_skey)) static_cast<HCell*>(value)->ConnectTagParent(*tag);
    // The tag is handed to out and is not appended to the owner's tag list, so the owner's tag
    // indexes do not shift.
    out.ResetObj();
    out.m_obj = tag;
}
