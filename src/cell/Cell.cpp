#include "cell/Cell.h"

#include "base/HashContainer.h"

// Empty at module load (no buckets); the destructor at unload deletes what is left.
Cell::CellTable Cell::s_cell_table;

Cell::~Cell() = default;

SSlave<Cell> Cell::Processing(Cell const& /*message*/) {
    return SSlave<Cell>();
}

Cell* Cell::Clone() const {
    Cell* const copy = CreateBySKey(CellSKey());
    if (copy != nullptr) copy->Copy(*this);
    return copy;
}

s_CellDesc const* Cell::FindCellDesc(unsigned long long key) {
    // Without buckets there is nothing to find and no bucket count to divide by.
    if (s_cell_table.SlotCount() < 1) return nullptr;
    return s_cell_table.Find(HashKeySimple<unsigned long long, unsigned long long>{key});
}

Cell* Cell::CreateBySKey(unsigned long long key) {
    s_CellDesc const* const desc = FindCellDesc(key);
    if (desc == nullptr || desc->create == nullptr) return nullptr;
    return desc->create();
}

bool Cell::IsSKeyInherited(unsigned long long key, unsigned long long baseKey) {
    // Each step climbs to another registered class, so a walk longer than the number of
    // entries can only be a cycle of wrongly registered base keys: it ends, answering false.
    int steps = s_cell_table.Count();
    for (unsigned long long k = key; k != 0;) {
        if (k == baseKey) return true;
        s_CellDesc const* const desc = FindCellDesc(k);
        if (desc == nullptr || steps-- <= 0) return false;
        k = desc->base_skey();
    }
    return false;
}

bool Cell::RegisterCellDesc(unsigned long long key, s_CellDesc const& desc) {
    // Checked here rather than left to the table: an insertion into a table without buckets
    // has nowhere to go.
    if (s_cell_table.SlotCount() < 1 || key == 0 || desc.base_skey == nullptr) return false;
    auto* const entry = new CellTable::PairType{{key}, desc};
    if (s_cell_table.Move(entry, 1)) return true;
    // Not taken: the entry is still ours.
    delete entry;
    return false;
}

void Cell::AllocCellTable() {
    FreeCellTable();
    s_cell_table.InitSlots(c_cell_table_buckets);
}

void Cell::FreeCellTable() {
    s_cell_table.m_count = 0;
    s_cell_table.m_slots.ResetMem();
}
