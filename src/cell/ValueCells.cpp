/*
 * Supplies the comparison and the byte form of the values that are not plain numbers, then
 * compiles the cell templates and enters the cell classes in the registry. A cell's IsEqual,
 * Export or Import picks an overload by the type of its value; most pass the work on to the
 * value's own methods, while the box and the index are put together from the overloads for their
 * parts. An export and its import must agree on the order and width of the parts, since the record
 * carries no marks between them.
 */
#include "cell/ValueCells.h"

// ---- Equality and stored form of the class-type values ----------------------------------------

bool CellValueEqual(Vec3<double> const& a, Vec3<double> const& b) {
    return a == b;
}

bool CellValueEqual(Vec4<double> const& a, Vec4<double> const& b) {
    return a == b;
}

// No overload for Path<char> stands beside these, so PathCell values are compared and stored
// through the string overloads too.
bool CellValueEqual(DynamicString<char> const& a, DynamicString<char> const& b) {
    return a.IsEqual(b);
}

bool CellValueEqual(Index const& a, Index const& b) {
    return a.m_val == b.m_val;
}

bool ExportCellValue(MemBlockW& out, Vec3<double> const& value) {
    return value.Export(out);
}

bool ImportCellValue(MemBlockR& in, Vec3<double>& value, double version) {
    return value.Import(in, version);
}

bool ExportCellValue(MemBlockW& out, Vec4<double> const& value) {
    return value.Export(out);
}

bool ImportCellValue(MemBlockR& in, Vec4<double>& value, double version) {
    return value.Import(in, version);
}

bool CellValueEqual(BRay<double> const& a, BRay<double> const& b) {
    return a.IsEqual(b);
}

// The parts are written here but read by the ray's own Import, so both must keep to origin first,
// then direction.
bool ExportCellValue(MemBlockW& out, BRay<double> const& value) {
    return value.origin.Export(out) && value.direction.Export(out);
}

bool ImportCellValue(MemBlockR& in, BRay<double>& value, double version) {
    return value.Import(in, version);
}

bool CellValueEqual(CSys<double> const& a, CSys<double> const& b) {
    return CSys<double>::IsEqual(a, b);
}

bool ExportCellValue(MemBlockW& out, CSys<double> const& value) {
    return value.Export(out);
}

bool ImportCellValue(MemBlockR& in, CSys<double>& value, double version) {
    return value.Import(in, version);
}

// The corners count even when both flags are false: two unset boxes with lower corners (0, 0) and
// (1, 1) are unequal.
bool CellValueEqual(BBox2D<float> const& a, BBox2D<float> const& b) {
    return a.valid == b.valid && a.min == b.min && a.max == b.max;
}

bool ExportCellValue(MemBlockW& out, BBox2D<float> const& value) {
    return ExportCellValue(out, value.valid) && ExportCellValue(out, value.min) &&
           ExportCellValue(out, value.max);
}

// Reads in the order of the export, 1 + 8 + 8 = 17 bytes, and stops at the first failure. A stream
// that ends after the flag has already replaced valid, while max keeps its old value.
bool ImportCellValue(MemBlockR& in, BBox2D<float>& value, double version) {
    return ImportCellValue(in, value.valid, version) && ImportCellValue(in, value.min, version) &&
           ImportCellValue(in, value.max, version);
}

bool ExportCellValue(MemBlockW& out, DynamicString<char> const& value) {
    return value.Export(out);
}

bool ImportCellValue(MemBlockR& in, DynamicString<char>& value, double version) {
    return value.Import(in, version);
}

bool ExportCellValue(MemBlockW& out, Index const& value) {
    return ExportCellValue(out, value.m_val);
}

bool ImportCellValue(MemBlockR& in, Index& value, double version) {
    return ImportCellValue(in, value.m_val, version);
}

// ---- Instances ---------------------------------------------------------------------------------

template class BBox2DCell<float>;
// These lines match the extern declarations in the header; a cell type declared there without its
// line here fails at link time. The cell classes must be complete at this point, because Create
// and Processing use Self.
template class ValueCell<DblCell, double>;
template class ValueCell<FloatCell, float>;
template class ValueCell<IntCell, int>;
template class ValueCell<BoolCell, bool>;
template class ValueCell<U64Cell, unsigned long long>;
template class ValueCell<IdxCell, Index>;
template class ValueCell<StringCell, DynamicString<char>>;
template class ValueCell<PathCell, Path<char>>;
template class ValueCell<Vec2DCell, Vec2<double>>;
template class ValueCell<Vec2FCell, Vec2<float>>;
template class ValueCell<Vec2ICell, Vec2<int>>;
template class ValueCell<Vec3DCell, Vec3<double>>;
template class ValueCell<Vec4DCell, Vec4<double>>;
template class ValueCell<RayDCell, BRay<double>>;
template class ValueCell<CSysDCell, CSys<double>>;

void RegisterValueCells() {
    RegisterCellClass<DblCell>();
    RegisterCellClass<FloatCell>();
    RegisterCellClass<IntCell>();
    RegisterCellClass<BoolCell>();
    RegisterCellClass<U64Cell>();
    RegisterCellClass<IdxCell>();
    RegisterCellClass<StringCell>();
    RegisterCellClass<PathCell>();
    RegisterCellClass<Vec2DCell>();
    RegisterCellClass<Vec2FCell>();
    RegisterCellClass<Vec2ICell>();
    RegisterCellClass<Vec3DCell>();
    RegisterCellClass<Vec4DCell>();
    RegisterCellClass<RayDCell>();
    RegisterCellClass<CSysDCell>();
    RegisterCellClass<FltBox2>();
    // Create returns null for this class, so the registry knows it but gets no object from it.
    RegisterCellClass<FlagsCell>();
}
