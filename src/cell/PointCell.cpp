#include "cell/PointCell.h"

#include "cell/ValueCells.h"

Vec3DIoCell::~Vec3DIoCell() = default;

void Vec3DIoCell::Copy(Cell const& other) {
    HCell::Copy(other);
    m_point = static_cast<Vec3DIoCell const&>(other).m_point;
}

SSlave<Cell> Vec3DIoCell::Processing(Cell const& /*message*/) {
    return SSlave<Cell>();
}

bool Vec3DIoCell::IsEqual(Cell const& other) const {
    return HCell::IsEqual(other) &&
           CellValueEqual(m_point, static_cast<Vec3DIoCell const&>(other).m_point);
}

bool Vec3DIoCell::Import(MemBlockR& in, double version) {
    return ImportCellValue(in, m_point, version) && HCell::Import(in, version);
}

bool Vec3DIoCell::Export(MemBlockW& out) const {
    return ExportCellValue(out, m_point) && HCell::Export(out);
}

void RegisterPointCells() {
    RegisterCellClass<Vec3DIoCell>();
}
