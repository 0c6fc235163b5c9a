#pragma once

// OptMaterialCell: a material held by an option set (the surface that the UV tools apply): a
// surface name and a base colour of three doubles, (-1, -1, -1) for "no colour".
//
// The polygon model's material record lives above the options; this cell keeps the same two
// values and the same stored form, little-endian: the name (int32 character count, then one
// 16-bit unit per character, the byte sign-extended), then red, green and blue as float64. Two
// cells are equal when name and colour are equal. A name whose count is negative or larger than
// the bytes left fails the read with the cell unchanged.

#include "base/DynamicString.h"
#include "base/Vec3.h"
#include "cell/Cell.h"

class OptMaterialCell : public Cell {
    CELL_IDENTITY(Cell, "OptMaterialCell")
    static OptMaterialCell* Create() { return new OptMaterialCell(); }

    DynamicString<char> m_name;
    Vec3<double> m_color{-1.0, -1.0, -1.0};

    OptMaterialCell() = default;
    OptMaterialCell(OptMaterialCell const& other);
    OptMaterialCell& operator=(OptMaterialCell const& other);
    ~OptMaterialCell() override;

    void Copy(Cell const& other) override;
    bool IsEqual(Cell const& other) const override;
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;
};
