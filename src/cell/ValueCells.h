#pragma once

// The value cells of scalar, string, path, vector, ray and frame values, the index cell, the
// float box cell FltBox2 and the never-made FlagsCell. A tag owns one value cell and creates it
// with the tag's initial value; the registry's Create makes one holding the class default.
// Equality, copying and the stored forms are those of ValueCell (cell/ValueCell.h); the stored
// forms:
//
//   DblCell 8 bytes, FloatCell 4, IntCell 4, BoolCell 1 (0 or 1), U64Cell 8, IdxCell 4 (the
//   index), StringCell and PathCell a signed 32-bit character count then one 16-bit unit per
//   character (the byte sign-extended), Vec2DCell 16, Vec2FCell 8, Vec2ICell 8, Vec3DCell 24,
//   Vec4DCell 32 (the components in order), RayDCell 48 (origin x, y, z, then direction x, y,
//   z), CSysDCell 96 (axes i, j, k, then the origin, each x, y, z), FltBox2 17 (the valid flag,
//   then the lower and the upper corner x, y).

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/DynamicString.h"
#include "base/Path.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "cell/Index.h"
#include "cell/ValueCell.h"

// ---- Equality and stored form of the class-type values ----------------------------------------

// Vectors compare exactly, component by component.
template <class T>
bool CellValueEqual(Vec2<T> const& a, Vec2<T> const& b) {
    return a == b;
}
bool CellValueEqual(Vec3<double> const& a, Vec3<double> const& b);
bool CellValueEqual(Vec4<double> const& a, Vec4<double> const& b);
bool CellValueEqual(DynamicString<char> const& a, DynamicString<char> const& b);
bool CellValueEqual(Index const& a, Index const& b);

// The components raw, in order. A failed read leaves the components after the failing one
// as they were (for a 2-D vector: the bytes read before the end replace the first ones).
template <class T>
bool ExportCellValue(MemBlockW& out, Vec2<T> const& value) {
    return value.Export(out);
}
template <class T>
bool ImportCellValue(MemBlockR& in, Vec2<T>& value, double /*version*/) {
    return in.ReadNext(value);
}
bool ExportCellValue(MemBlockW& out, Vec3<double> const& value);
bool ImportCellValue(MemBlockR& in, Vec3<double>& value, double version);
bool ExportCellValue(MemBlockW& out, Vec4<double> const& value);
bool ImportCellValue(MemBlockR& in, Vec4<double>& value, double version);

// The origin, then the direction; a failed read leaves what follows the failing component.
bool CellValueEqual(BRay<double> const& a, BRay<double> const& b);
bool ExportCellValue(MemBlockW& out, BRay<double> const& value);
bool ImportCellValue(MemBlockR& in, BRay<double>& value, double version);

// The twelve numbers i, j, k, origin; compared exactly.
bool CellValueEqual(CSys<double> const& a, CSys<double> const& b);
bool ExportCellValue(MemBlockW& out, CSys<double> const& value);
bool ImportCellValue(MemBlockR& in, CSys<double>& value, double version);

// The valid flag (one byte), the lower corner, the upper corner; compared exactly, the flag
// included.
bool CellValueEqual(BBox2D<float> const& a, BBox2D<float> const& b);
bool ExportCellValue(MemBlockW& out, BBox2D<float> const& value);
bool ImportCellValue(MemBlockR& in, BBox2D<float>& value, double version);

// The string form. A negative count or one larger than the units left fails with the string
// unchanged; a stream that ends inside the characters fails with the string emptied.
bool ExportCellValue(MemBlockW& out, DynamicString<char> const& value);
bool ImportCellValue(MemBlockR& in, DynamicString<char>& value, double version);

// Only the 32-bit index travels, never the token's identity.
bool ExportCellValue(MemBlockW& out, Index const& value);
bool ImportCellValue(MemBlockR& in, Index& value, double version);

// The value-cell bodies are compiled once, in ValueCells.cpp.
class DblCell;
class FloatCell;
class IntCell;
class BoolCell;
class U64Cell;
class IdxCell;
class StringCell;
class PathCell;
class Vec2DCell;
class Vec2FCell;
class Vec2ICell;
class Vec3DCell;
class Vec4DCell;
class RayDCell;
class CSysDCell;
extern template class ValueCell<DblCell, double>;
extern template class ValueCell<FloatCell, float>;
extern template class ValueCell<IntCell, int>;
extern template class ValueCell<BoolCell, bool>;
extern template class ValueCell<U64Cell, unsigned long long>;
extern template class ValueCell<IdxCell, Index>;
extern template class ValueCell<StringCell, DynamicString<char>>;
extern template class ValueCell<PathCell, Path<char>>;
extern template class ValueCell<Vec2DCell, Vec2<double>>;
extern template class ValueCell<Vec2FCell, Vec2<float>>;
extern template class ValueCell<Vec2ICell, Vec2<int>>;
extern template class ValueCell<Vec3DCell, Vec3<double>>;
extern template class ValueCell<Vec4DCell, Vec4<double>>;
extern template class ValueCell<RayDCell, BRay<double>>;
extern template class ValueCell<CSysDCell, CSys<double>>;

// A value cell with Reset, which brings the value back to the value-initialised T: zeros for
// numbers, vectors, rays and frames (also the fourth component of a Vec4), an empty string,
// the index -1.
template <class Self, class T>
class ResetValueCell : public ValueCell<Self, T> {
public:
    using ValueCell<Self, T>::ValueCell;

    virtual void Reset() { this->m_val = T(); }
};

// ---- Scalars -----------------------------------------------------------------------------------

class DblCell : public ValueCell<DblCell, double> {
    CELL_IDENTITY(Cell, "DblCell")
    using ValueCell::ValueCell;
};

class FloatCell : public ValueCell<FloatCell, float> {
    CELL_IDENTITY(Cell, "FloatCell")
    using ValueCell::ValueCell;
};

class IntCell : public ValueCell<IntCell, int> {
    CELL_IDENTITY(Cell, "IntCell")
    using ValueCell::ValueCell;
};

class BoolCell : public ValueCell<BoolCell, bool> {
    CELL_IDENTITY(Cell, "BoolCell")
    using ValueCell::ValueCell;
};

class U64Cell : public ValueCell<U64Cell, unsigned long long> {
    CELL_IDENTITY(Cell, "U64Cell")
    using ValueCell::ValueCell;
};

// Holds its Index by value, so shared references can point at the token inside the cell;
// copying, comparing, storing and Reset touch only the index. Ini takes the other token's
// index.
class IdxCell : public ResetValueCell<IdxCell, Index> {
    CELL_IDENTITY(Cell, "IdxCell")
    using ResetValueCell::ResetValueCell;
};

// ---- Texts -------------------------------------------------------------------------------------

class StringCell : public ResetValueCell<StringCell, DynamicString<char>> {
    CELL_IDENTITY(Cell, "StringCell")
    using ResetValueCell::ResetValueCell;
    StringCell() = default;
    StringCell(StringCell const&) = default;
    // Copies the other cell's string.
    virtual StringCell& operator=(StringCell const& other) {
        m_val = other.m_val;
        return *this;
    }
};

class PathCell : public ResetValueCell<PathCell, Path<char>> {
    CELL_IDENTITY(Cell, "PathCell")
    using ResetValueCell::ResetValueCell;
};

// ---- Vectors, ray and frame --------------------------------------------------------------------

class Vec2DCell : public ResetValueCell<Vec2DCell, Vec2<double>> {
    CELL_IDENTITY(Cell, "Vec2DCell")
    using ResetValueCell::ResetValueCell;
};

class Vec2FCell : public ResetValueCell<Vec2FCell, Vec2<float>> {
    CELL_IDENTITY(Cell, "Vec2FCell")
    using ResetValueCell::ResetValueCell;
};

class Vec2ICell : public ResetValueCell<Vec2ICell, Vec2<int>> {
    CELL_IDENTITY(Cell, "Vec2ICell")
    using ResetValueCell::ResetValueCell;
};

class Vec3DCell : public ResetValueCell<Vec3DCell, Vec3<double>> {
    CELL_IDENTITY(Cell, "Vec3DCell")
    using ResetValueCell::ResetValueCell;
};

// Made as the point at the origin (0, 0, 0, 1); Reset clears the weight too, to (0, 0, 0, 0).
class Vec4DCell : public ResetValueCell<Vec4DCell, Vec4<double>> {
    CELL_IDENTITY(Cell, "Vec4DCell")
    using ResetValueCell::ResetValueCell;
    Vec4DCell() : ResetValueCell(Vec4<double>(0.0, 0.0, 0.0, 1.0)) {}
};

// Made with origin and direction zero, so that a cell read before anything was written into it
// holds defined numbers.
class RayDCell : public ResetValueCell<RayDCell, BRay<double>> {
    CELL_IDENTITY(Cell, "RayDCell")
    using ResetValueCell::ResetValueCell;
};

// Made with all twelve numbers zero (an unset frame), for the same reason.
class CSysDCell : public ResetValueCell<CSysDCell, CSys<double>> {
    CELL_IDENTITY(Cell, "CSysDCell")
    using ResetValueCell::ResetValueCell;
};

// ---- Box ---------------------------------------------------------------------------------------

// A cell holding a 2-D box. It declares no identity of its own, so its registered form FltBox2
// has Cell's key as base key. Made with both corners (0, 0) and the flag false. Copy and
// IsEqual cover the whole box, as for the other value cells; no other cell's value is taken
// through Processing.
template <class T>
class BBox2DCell : public Cell {
public:
    BBox2D<T> m_box;

    BBox2DCell() {
        m_box.min = Vec2<T>(T(0), T(0));
        m_box.max = Vec2<T>(T(0), T(0));
    }

    void Copy(Cell const& other) override { m_box = static_cast<BBox2DCell const&>(other).m_box; }
    bool IsEqual(Cell const& other) const override {
        return CellSKey() == other.CellSKey() &&
               CellValueEqual(m_box, static_cast<BBox2DCell const&>(other).m_box);
    }
    bool Import(MemBlockR& in, double version) override {
        return ImportCellValue(in, m_box, version);
    }
    bool Export(MemBlockW& out) const override { return ExportCellValue(out, m_box); }
};

extern template class BBox2DCell<float>;

class FltBox2 : public BBox2DCell<float> {
    CELL_IDENTITY(BBox2DCell<float>, "FltBox2")
    static FltBox2* Create() { return new FltBox2(); }
};

// ---- Registered, never made --------------------------------------------------------------------

class FlagsCell : public Cell {
    CELL_IDENTITY(Cell, "FlagsCell")
    static FlagsCell* Create() { return nullptr; }
};

// Registers every class of this file.
void RegisterValueCells();
