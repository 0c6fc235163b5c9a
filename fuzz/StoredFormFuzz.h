#pragma once

// Layout of a fuzz input for the stored-form readers: one selector byte, then the stream data.
// The low four bits of the selector choose the reader, the high four bits the block size of
// the stream the data is put in (so that values straddle block boundaries in every way).

enum FuzzReader : unsigned char {
    fr_ArrayInt,
    fr_ArrayDouble,
    fr_ArrayVec3,
    fr_String,
    fr_ContStrings,
    fr_ContArrays,
    fr_ContContStrings,
    fr_Sequence, // a string, a double array and a container of strings, read in turn
    fr_Count
};

inline constexpr unsigned long long FuzzBlockSizes[] = {1024, 1, 3, 7, 64, 1048576};

inline unsigned char FuzzSelector(FuzzReader reader, int blockSizeIndex) {
    return static_cast<unsigned char>(reader | (blockSizeIndex << 4));
}
