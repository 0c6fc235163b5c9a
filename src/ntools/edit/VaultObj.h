#pragma once

// VaultObj: the regression record an edit operation returns from Vault(): the operation's
// tolerance and class key, and the cells a stored test case needs to rebuild it (the options,
// the selection, an extra input, copies of the input and output models), each with its class
// key where the case reader needs one to create it.
//
// The record (Export) is 44 bytes, little-endian, fields back to back: int32 reserved,
// float64 tolerance, uint64 operation key, uint64 options key, uint64 selection key, uint64
// extra key. The owned cells are not part of it; whoever stores a case writes them as cell
// streams of their own. Records before data version 2018.4 end after the selection key; one that
// still holds the extra key (the record's last eight bytes) is read with it.

#include "base/SObject.h"
#include "cell/Cell.h"

#include <string>

// The owned cells of a record (VaultObj::m_cells), by what each holds: the options, the
// input and expected output selections (the latter the operation's extra input), the input and
// expected output models, and the output of the last run.
enum e_VaultSlot : int {
    e_VaultSlotOpt = 0,
    e_VaultSlotSel = 1,
    e_VaultSlotSelOut = 2,
    e_VaultSlotIn = 3,
    e_VaultSlotOut = 4,
    e_VaultSlotFresh = 5,
};

class VaultObj : public Cell {
    CELL_IDENTITY(Cell, "VaultObj")

    // The data version under which Export writes; newer records are refused.
    static constexpr double c_data_ver = 2020.0;
    // The first data version whose record carries the extra key.
    static constexpr double c_extra_ver = 2018.4;
    // Owned cells, one per e_VaultSlot.
    static constexpr int c_cells = e_VaultSlotFresh + 1;

    int m_reserved = 0;
    double m_tolerance = 0.0;
    unsigned long long m_op_key = 0;
    unsigned long long m_opt_key = 0;   // class key of m_cells[e_VaultSlotOpt], 0 when absent
    unsigned long long m_sel_key = 0;   // class key of m_cells[e_VaultSlotSel], 0 when absent
    unsigned long long m_extra_key = 0; // class key of m_cells[e_VaultSlotSelOut], 0 when absent
    // Indexed by e_VaultSlot; the last run's output is the vault's.
    SObject<Cell> m_cells[c_cells];
    // Kept by the regression vault, never stored: the case folder (UTF-8), the time of the
    // last run in milliseconds, and the case files its last load could not read (one bit per
    // file, as the vault numbers them).
    std::string m_path;
    double m_elapsed_ms = 0.0;
    unsigned m_unread = 0;

    VaultObj() = default;
    // Takes every non-null cell (options, selection, extra, input, output) and records the
    // class keys of the first three.
    VaultObj(double tolerance, unsigned long long opKey, Cell* opt, Cell* sel, Cell* extra,
             Cell* in, Cell* out);
    VaultObj(VaultObj const&) = delete;
    VaultObj& operator=(VaultObj const&) = delete;
    // Deletes the owned cells from the last to the first.
    ~VaultObj() override;

    static Cell* Create() { return new VaultObj(); }

    // Reads the record of the given data version; false for a version newer than this build
    // writes, and when a read runs past the end (the fields read so far keep their values).
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;
    double DataVer() const override { return c_data_ver; }
};
