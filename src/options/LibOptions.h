#pragma once

// st_LIB_OPTIONS: the 32-byte library descriptor of the legacy option block, one per library a
// tool offers. Because it lives in the block, the current folder and file of every library
// persist with the options. Signed 32-bit fields, little-endian, at the offsets asserted below.

#include <cstddef>

struct st_LIB_OPTIONS {
    int reserved0;   // set by the defaults, read by nothing
    int libType;     // library type (ec_LibType values), -1 none
    int shapeType;   // kind of shape the 1D, 2D and 3D library tools add
    int primitive;   // built-in primitive kind, -1 none
    int dirIndex;    // current folder
    int fileIndex;   // current file in the folder
    int previewRows; // rows of thumbnails per page, at least 1
    int reserved28;  // 256 from the constructor, read by nothing

    // The rows per page as a divisor: never below 1, whatever the record holds.
    int PreviewRows() const { return previewRows < 1 ? 1 : previewRows; }
};

static_assert(sizeof(st_LIB_OPTIONS) == 32);
static_assert(offsetof(st_LIB_OPTIONS, libType) == 4);
static_assert(offsetof(st_LIB_OPTIONS, primitive) == 12);
static_assert(offsetof(st_LIB_OPTIONS, dirIndex) == 16);
static_assert(offsetof(st_LIB_OPTIONS, fileIndex) == 20);
static_assert(offsetof(st_LIB_OPTIONS, previewRows) == 24);
