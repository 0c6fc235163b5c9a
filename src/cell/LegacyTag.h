#pragma once

// Legacy tags: how a class reads data written with an older layout of its tags. A legacy tag
// describes one tag of an older layout: its name and value class, the newest data version that
// can hold it (legacy version), and a tag path to the current tag that takes its value,
// evaluated with a target version (0: the old value is read and dropped). Legacy tags never
// stand in a tag list; the tag stream reader and the evaluation of tag paths make one on
// request, by index, for the handling of one record or one path step.
//
// A class with legacy tags declares them in one static LegacyTagTable and puts
// LEGACY_TAG_TABLE(table) in its body, which implements the three per-class legacy operations
// of HCell over the table. A derived class's table names its base class's table: its indexes
// continue the base's, and lookups search both.

#include "base/SObject.h"
#include "cell/Tag.h"
#include "cell/TagPath.h"

class HCell;

class LegacyTag : public Tag {
    CELL_IDENTITY(Tag, "LegacyTag")

    // Stored data of this version or older can hold the old tag.
    double m_legacy_ver;
    // The data version with which the path is evaluated; 0 drops the old value.
    double m_target_ver;
    // From the cell that owns the legacy tag to the current tag that takes the old value.
    TagPath m_path;

    // A dirty tag of owner named name that owns value from now on.
    LegacyTag(Cell& owner, double legacyVer, Cell* value, DynamicString<char> const& name,
              double targetVer, TagPath const& path);
    ~LegacyTag() override;

    // Never made by key.
    static LegacyTag* Create() { return nullptr; }
};

// One step of a legacy tag's path: the class that declares the tag and the tag's name. Such a
// step is always resolved by name.
struct s_LegacyPathStep {
    unsigned long long skey;
    char const* name;
};

// One legacy tag of a class.
struct s_LegacyTagDesc {
    // The old tag's name.
    char const* name;
    // The class of its value: the key the stream's records are compared with, and the class of
    // the fresh value cell the legacy tag gets.
    unsigned long long value_skey;
    double legacy_ver;
    double target_ver;
    // The path to the receiving tag; none for a dropped tag (target version 0).
    s_LegacyPathStep const* path;
    int path_len;
};

// The legacy tags of one class, continuing the indexes of its base class's table.
class LegacyTagTable {
public:
    LegacyTagTable const* m_base;
    s_LegacyTagDesc const* m_items;
    int m_count;

    constexpr LegacyTagTable(LegacyTagTable const* base, s_LegacyTagDesc const* items, int count)
        : m_base(base), m_items(items), m_count(count) {}
    template <int N>
    constexpr LegacyTagTable(LegacyTagTable const* base, s_LegacyTagDesc const (&items)[N])
        : LegacyTagTable(base, items, N) {}

    // Index of this table's first entry: the entries of the base tables come first.
    int FirstIndex() const {
        return m_base != nullptr ? m_base->FirstIndex() + m_base->m_count : 0;
    }

    // The legacy tag named name whose legacy version V has 0 <= V - version < limit, the
    // smallest V - version winning (the lowest index among equals); -1 for none.
    int FindByVerName(double version, char const* name, double limit) const;
    // As FindByVerName, the value class also equal to key.
    int FindByVerNameKey(double version, char const* name, unsigned long long key,
                         double limit) const;
    // Makes legacy tag number index of owner, owning a fresh value of its class made by key,
    // and hands it to out. Nothing for an index outside the tables or a value class that cannot
    // be made by key.
    void Alloc(HCell& owner, int index, SObject<LegacyTag>& out) const;

    // The entry with that index in this table or its bases, or null.
    s_LegacyTagDesc const* Entry(int index) const;

private:
    // Best match in this table and its bases; key null means any value class.
    void FindBest(double version, char const* name, unsigned long long const* key, double limit,
                  int& best, double& bestDelta) const;
};

// The per-class legacy operations of HCell, implemented over the static table `table`.
// clang-format off
#define LEGACY_TAG_TABLE(table)                                                                   \
    void AllocLegacyTag(int index, SObject<LegacyTag>& out) override {                            \
        (table).Alloc(*this, index, out);                                                         \
    }                                                                                             \
    int LegacyTagFindByVerName(double version, char const* name, double limit) const override {   \
        return (table).FindByVerName(version, name, limit);                                       \
    }                                                                                             \
    int LegacyTagFindByVerNameKey(double version, char const* name, unsigned long long key,       \
                                  double limit) const override {                                  \
        return (table).FindByVerNameKey(version, name, key, limit);                               \
    }
// clang-format on
