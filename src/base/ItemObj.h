#pragma once

// ItemObj<K, V>: a key paired with an owned object. Lists of picks or records handed between
// operations are containers of ItemObj pointers, grouped (sorted) by ascending key; the
// container owns the items and each item owns its object.

template <class K, class V>
class ItemObj {
public:
    K m_key{};          // the item's key (a point index, an edge index, ...)
    V* m_obj = nullptr; // the owned object; null: none

    ItemObj() = default;
    // Takes ownership of obj.
    ItemObj(K const& key, V* obj) : m_key(key), m_obj(obj) {}
    ItemObj(ItemObj const&) = delete;
    ItemObj& operator=(ItemObj const&) = delete;
    virtual ~ItemObj() { delete m_obj; }

    K const& Key() const { return m_key; }

    // Items are ordered by their keys only (the sort of lists of items).
    bool operator<(ItemObj const& o) const { return m_key < o.m_key; }
};
