#pragma once

// Layout of a fuzz input for the geometry-model record reader.
//
// One selector byte, then the record. Bit 0 chooses the model that reads it (0 Nurbs<double>,
// 1 Nurbs<float>), bits 1 and 2 the data version it is read with (c_nurbs_fuzz_versions: the
// current one and the gates of the nested records), the high bits the block size of the stream
// the record is put in (c_nurbs_fuzz_blocks), so that values straddle block boundaries.

inline constexpr double c_nurbs_fuzz_versions[4] = {2020.0, 2018.4947, 2018.494, 2018.0};
inline constexpr unsigned long long c_nurbs_fuzz_blocks[4] = {1024, 1, 7, 64};

inline unsigned char NurbsFuzzSelector(bool isFloat, int version, int block) {
    return static_cast<unsigned char>((isFloat ? 1 : 0) | ((version & 3) << 1) |
                                      ((block & 3) << 3));
}
