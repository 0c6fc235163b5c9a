#include "ntools/edit/VaultObj.h"

#include "base/MemBlock.h"

static_assert(VaultObj::c_skey == 0x7b8cb35be497cedcull);

VaultObj::VaultObj(double tolerance, unsigned long long opKey, Cell* opt, Cell* sel, Cell* extra,
                   Cell* in, Cell* out)
    : m_tolerance(tolerance), m_op_key(opKey) {
    m_cells[e_VaultSlotOpt].m_obj = opt;
    m_cells[e_VaultSlotSel].m_obj = sel;
    m_cells[e_VaultSlotSelOut].m_obj = extra;
    m_cells[e_VaultSlotIn].m_obj = in;
    m_cells[e_VaultSlotOut].m_obj = out;
    m_opt_key = opt ? opt->CellSKey() : 0;
    m_sel_key = sel ? sel->CellSKey() : 0;
    m_extra_key = extra ? extra->CellSKey() : 0;
}

VaultObj::~VaultObj() {
    for (int k = c_cells - 1; k >= 0; --k) m_cells[k].ResetObj();
}

bool VaultObj::Import(MemBlockR& reader, double version) {
    if (version > c_data_ver) return false;
    if (!reader.ReadNext(m_reserved) || !reader.ReadNext(m_tolerance) ||
        !reader.ReadNext(m_op_key) || !reader.ReadNext(m_opt_key) || !reader.ReadNext(m_sel_key))
        return false;
    if (version >= c_extra_ver) return reader.ReadNext(m_extra_key);
    // An older record ends after the selection key; a record of the current form stored under
    // an older version text still holds the extra key, and dropping it would lose the case's
    // expected output selection. The record is read alone (a chunk's payload), so exactly the
    // key's bytes left are the key.
    if (reader.BytesLeft() == sizeof(m_extra_key)) return reader.ReadNext(m_extra_key);
    return true;
}

bool VaultObj::Export(MemBlockW& writer) const {
    // Field by field: the record has no padding, whatever the layout of the members.
    return writer.WriteNextRaw(&m_reserved, 4) && writer.WriteNextRaw(&m_tolerance, 8) &&
           writer.WriteNextRaw(&m_op_key, 8) && writer.WriteNextRaw(&m_opt_key, 8) &&
           writer.WriteNextRaw(&m_sel_key, 8) && writer.WriteNextRaw(&m_extra_key, 8);
}
