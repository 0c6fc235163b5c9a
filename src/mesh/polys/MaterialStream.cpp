#include "base/MemBlock.h"
#include "mesh/polys/Elements.h"

void BMaterial::Copy(BMaterial const& other) {
    if (&other == this) return;
    m_name.SetString(other.m_name);
    m_color = other.m_color;
}

bool BMaterial::Export(MemBlockW& out) const {
    if (!m_name.Export(out)) return false;
    double const rgb[3] = {m_color.x, m_color.y, m_color.z};
    return out.WriteNextRaw(rgb, sizeof rgb);
}

bool BMaterial::Import(MemBlockR& in, double version) {
    if (!m_name.Import(in, version)) return false;
    double rgb[3] = {0.0, 0.0, 0.0};
    if (!in.ReadNextRaw(rgb, sizeof rgb)) return false;
    m_color = Vec3<double>(rgb[0], rgb[1], rgb[2]);
    return true;
}
