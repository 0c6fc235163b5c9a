/*
 * Copies a material from another cell and streams it as its string followed by three raw doubles
 * of colour, an order that Export and Import must share.
 */
#include "base/MemBlock.h"
#include "mesh/polys/Elements.h"

void BMaterial::Copy(Cell const& other) {
    if (&other == this) return;
    if (auto const* mat = dynamic_cast<BMaterial const*>(&other)) {
        m_val.SetString(mat->m_val);
        m_color = mat->m_color;
    } else if (auto const* text = dynamic_cast<StringCell const*>(&other)) {
        // A plain text cell carries no colour, so m_color keeps its value.
        m_val.SetString(text->Val());
    }
}

bool BMaterial::Export(MemBlockW& out) const {
    if (!m_val.Export(out)) return false;
    double const rgb[3] = {m_color.x, m_color.y, m_color.z};
    return out.WriteNextRaw(rgb, sizeof rgb);
}

bool BMaterial::Import(MemBlockR& in, double version) {
    if (!m_val.Import(in, version)) return false;
    double rgb[3] = {0.0, 0.0, 0.0};
    // Failing here leaves m_val already replaced and m_color untouched.
    if (!in.ReadNextRaw(rgb, sizeof rgb)) return false;
    m_color = Vec3<double>(rgb[0], rgb[1], rgb[2]);
    return true;
}
