#pragma once

// Layout of a fuzz input for the reader of a single cell: one selector byte, the class key of
// the cell (8 bytes, little-endian), then the cell's stored form. The low two bits of the
// selector choose the data version it is read with (c_value_fuzz_versions), the next three the
// block size of the stream (FuzzBlockSizes). A key that names no registered class reads
// nothing; the seeds carry the keys of every value, container, array, parameter, enumeration,
// path and point cell.

#include "StoredFormFuzz.h"

#include "cell/HCell.h"
#include "cell/RegisterAllCells.h"

inline constexpr double c_value_fuzz_versions[4] = {c_cell_data_version, 2020.0, 2018.1, 0.0};

inline unsigned char ValueFuzzSelector(int version, int blockSizeIndex) {
    return static_cast<unsigned char>((version & 3) | ((blockSizeIndex & 7) << 2));
}

// Starts the class registry with every class of the system; once.
inline bool StartValueFuzzRegistry() {
    Cell::AllocCellTable();
    RegisterAllCells();
    return true;
}
