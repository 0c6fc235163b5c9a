/*
 * Copies, compares and stores a surface name with its colour; Import reads back the field order
 * that Export writes, so the two must change together.
 */
#include "options/OptMaterialCell.h"

#include "base/MemBlock.h"

OptMaterialCell::OptMaterialCell(OptMaterialCell const& other) : Cell(other) {
    m_name.SetString(other.m_name.Str());
    m_color = other.m_color;
}

OptMaterialCell& OptMaterialCell::operator=(OptMaterialCell const& other) {
    if (&other != this) {
        m_name.SetString(other.m_name.Str());
        m_color = other.m_color;
    }
    return *this;
}

OptMaterialCell::~OptMaterialCell() = default;

void OptMaterialCell::Copy(Cell const& other) {
    // A cell of another class is ignored without notice, so the target keeps its name and colour.
    if (other.CellSKey() == c_skey) *this = static_cast<OptMaterialCell const&>(other);
}

bool OptMaterialCell::IsEqual(Cell const& other) const {
    if (other.CellSKey() != c_skey) return false;
    OptMaterialCell const& o = static_cast<OptMaterialCell const&>(other);
    return m_name.IsEqual(o.m_name) && m_color.x == o.m_color.x && m_color.y == o.m_color.y &&
           m_color.z == o.m_color.z;
}

bool OptMaterialCell::Import(MemBlockR& in, double version) {
    DynamicString<char> name;
    double rgb[3] = {0.0, 0.0, 0.0};
    // Name and colour are read into locals first and assigned only after the last read succeeds,
    // so a block that ends after green leaves the cell as it was.
    if (!name.Import(in, version)) return false;
    for (double& c : rgb)
        if (!in.ReadNext(c)) return false;
    m_name.SetString(name.Str());
    m_color = Vec3<double>(rgb[0], rgb[1], rgb[2]);
    return true;
}

bool OptMaterialCell::Export(MemBlockW& out) const {
    if (!m_name.Export(out)) return false;
    double const rgb[3] = {m_color.x, m_color.y, m_color.z};
    return out.WriteNextRaw(rgb, sizeof(rgb));
}
