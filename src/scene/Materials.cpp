#include "scene/Materials.h"

#include "base/MemBlock.h"

#include <algorithm>

MaterialsCell::~MaterialsCell() = default;

void MaterialsCell::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != c_skey) return;
    MaterialsCell const& o = static_cast<MaterialsCell const&>(other);
    m_mats.Reset();
    for (int j = 0; j < o.m_mats.Length(); ++j)
        if (o.m_mats[j] != nullptr) Add(*o.m_mats[j]);
}

bool MaterialsCell::IsEqual(Cell const& other) const {
    if (other.CellSKey() != c_skey) return false;
    MaterialsCell const& o = static_cast<MaterialsCell const&>(other);
    if (o.m_mats.Length() != m_mats.Length()) return false;
    for (int j = 0; j < m_mats.Length(); ++j) {
        CMaterial const* a = m_mats[j];
        CMaterial const* b = o.m_mats[j];
        if ((a == nullptr) != (b == nullptr)) return false;
        if (a != nullptr && (a->Name().Cmp(b->Name()) != 0 || !(a->m_color == b->m_color)))
            return false;
    }
    return true;
}

bool MaterialsCell::Export(MemBlockW& out) const {
    int const n = m_mats.Length();
    if (!out.WriteNextRaw(&n, sizeof(n))) return false;
    CMaterial const empty;
    for (int j = 0; j < n; ++j) {
        CMaterial const& m = m_mats[j] != nullptr ? *m_mats[j] : empty;
        if (!m.Export(out)) return false;
    }
    return true;
}

bool MaterialsCell::Import(MemBlockR& in, double version) {
    m_mats.Reset();
    int n = 0;
    if (!in.ReadNextRaw(&n, sizeof(n))) return false;
    // Every material takes at least 28 bytes (name count and colour): a count the stream
    // cannot hold is refused before anything is allocated.
    if (n < 0 || static_cast<unsigned long long>(n) > in.BytesLeft() / 28) return false;
    for (int j = 0; j < n; ++j) {
        CMaterial m;
        if (!m.Import(in, version)) return false;
        Add(m);
    }
    return true;
}

DynamicString<char> MaterialsCell::Name(int index) const {
    if (index < 0 || index >= m_mats.Length() || m_mats[index] == nullptr)
        return DynamicString<char>();
    return m_mats[index]->Name();
}

void MaterialsCell::Add(CMaterial const& m) {
    m_mats.m_items =
        MoveItemToCont<CMaterial>(m_mats.m_items, m_mats.m_count, m_mats.m_capacity, m.Clone(), 8);
}

void MaterialsCell::SortByName() {
    if (m_mats.Length() < 2) return;
    std::stable_sort(m_mats.m_items, m_mats.m_items + m_mats.m_count,
                     [](CMaterial const* a, CMaterial const* b) {
                         if (a == nullptr || b == nullptr) return a != nullptr && b == nullptr;
                         return a->Name().Cmp(b->Name()) < 0;
                     });
}
