#include "options/OptLeg.h"

#include "cell/EnumICell.h"

#include <algorithm>
#include <cstring>

namespace {

OptLeg::HostInfoSource s_optleg_host_info = nullptr;

constexpr int c_optleg_nurbs_div_max = 512;

// The library descriptors that the defaults fill, with their library types (ec_LibType).
struct OptLegLibDefault {
    std::size_t offset;
    int libType;
};
constexpr OptLegLibDefault c_optleg_lib_defaults[] = {
    {OptLeg::c_off_lib_1d, 0},     {OptLeg::c_off_lib_2d, 1},        {OptLeg::c_off_lib_3d, 2},
    {OptLeg::c_off_lib_elem, 8},   {OptLeg::c_off_lib_furniture, 9}, {OptLeg::c_off_lib_fence, 5},
    {OptLeg::c_off_lib_column, 6},
};

bool OptLegInside(std::size_t offset, std::size_t width) {
    return offset <= OptLeg::c_size && width <= OptLeg::c_size - offset;
}

} // namespace

OptLeg::OptLeg() {
    std::memset(m_img, 0, sizeof(m_img));
    for (int k = 0; k < c_uv_cell_count; ++k) m_uv_cells[k] = new ec_UVStretchMode(-1);
    DefaultOptions();
}

OptLeg::OptLeg(OptLeg const& other) {
    std::memcpy(m_img, other.m_img, sizeof(m_img));
    for (int k = 0; k < c_uv_cell_count; ++k)
        m_uv_cells[k] = new ec_UVStretchMode(other.m_uv_cells[k]->Int());
}

OptLeg& OptLeg::operator=(OptLeg const& other) {
    if (this == &other) return *this;
    std::memcpy(m_img, other.m_img, sizeof(m_img));
    for (int k = 0; k < c_uv_cell_count; ++k) m_uv_cells[k]->IntM() = other.m_uv_cells[k]->Int();
    return *this;
}

OptLeg::~OptLeg() {
    for (ec_UVStretchMode* cell : m_uv_cells) delete cell;
}

void OptLeg::SetHostInfoSource(HostInfoSource source) {
    s_optleg_host_info = source;
}

void OptLeg::DefaultOptions() {
    SetInt32(c_off_product_info, 0);
    SetInt32(c_off_locale_info, c_locale_default);

    // Every setting from 304 on, except the snap record's padding, which keeps its bytes.
    SNAP_OPTIONS& snap = Snap();
    int const pads[4] = {snap.pad52, snap.pad92, snap.pad108, snap.pad124};
    std::memset(m_img + c_off_settings, 0, c_size - c_off_settings);
    snap.pad52 = pads[0];
    snap.pad92 = pads[1];
    snap.pad108 = pads[2];
    snap.pad124 = pads[3];
    SnapOptionsDefault(snap);

    SetInt32(c_off_nurbs_div, c_nurbs_div_default);
    for (OptLegLibDefault const& d : c_optleg_lib_defaults) {
        st_LIB_OPTIONS& lib = *LibOptions(d.offset);
        lib.reserved0 = 1;
        lib.libType = d.libType;
        lib.shapeType = 0;
        lib.primitive = -1;
        lib.dirIndex = 0;
        lib.fileIndex = 0;
        lib.previewRows = 2;
        lib.reserved28 = 256;
    }
    for (ec_UVStretchMode* cell : m_uv_cells) cell->IntM() = 0;
}

void OptLeg::RefreshBeforeSave() {
    if (s_optleg_host_info == nullptr) return;
    int product = ProductInfo();
    int locale = LocaleInfo();
    if (!s_optleg_host_info(product, locale)) return;
    SetInt32(c_off_product_info, product);
    SetInt32(c_off_locale_info, locale);
}

void OptLeg::ClearHeaderDoubles() {
    SetDouble(c_off_version, 0.0);
    SetDouble(c_off_reserved8, 0.0);
    SetDouble(c_off_reserved16, 0.0);
}

st_LIB_OPTIONS* OptLeg::LibOptions(std::size_t offset) {
    if (offset < c_off_settings || offset % 4 != 0 || !OptLegInside(offset, sizeof(st_LIB_OPTIONS)))
        return nullptr;
    return reinterpret_cast<st_LIB_OPTIONS*>(m_img + offset);
}

st_LIB_OPTIONS const* OptLeg::LibOptions(std::size_t offset) const {
    return const_cast<OptLeg*>(this)->LibOptions(offset);
}

int OptLeg::NurbsDiv() const {
    int const div = Int32(c_off_nurbs_div);
    return std::clamp(div, 1, c_optleg_nurbs_div_max);
}

int OptLeg::Int32(std::size_t offset) const {
    int value = 0;
    if (OptLegInside(offset, sizeof(value))) std::memcpy(&value, m_img + offset, sizeof(value));
    return value;
}

void OptLeg::SetInt32(std::size_t offset, int value) {
    if (OptLegInside(offset, sizeof(value))) std::memcpy(m_img + offset, &value, sizeof(value));
}

double OptLeg::Double(std::size_t offset) const {
    double value = 0.0;
    if (OptLegInside(offset, sizeof(value))) std::memcpy(&value, m_img + offset, sizeof(value));
    return value;
}

void OptLeg::SetDouble(std::size_t offset, double value) {
    if (OptLegInside(offset, sizeof(value))) std::memcpy(m_img + offset, &value, sizeof(value));
}

void OptLeg::WriteImage(unsigned char (&out)[c_size]) const {
    std::memcpy(out, m_img, c_size);
    for (int k = 0; k < c_uv_cell_count; ++k) {
        unsigned char* const slot = out + c_uv_cell_offsets[k];
        std::memset(slot, 0, c_uv_cell_size);
        int const value = m_uv_cells[k]->Int();
        std::memcpy(slot + c_uv_cell_value, &value, sizeof(value));
    }
}

void OptLeg::ReadImage(unsigned char const* in, std::size_t n) {
    if (in == nullptr) return;
    n = std::min(n, c_size);
    // The slots' header and padding bytes never reach the block: its own stay as they are.
    std::size_t pos = 0;
    for (int k = 0; k <= c_uv_cell_count && pos < n; ++k) {
        std::size_t const end = k < c_uv_cell_count ? std::min(c_uv_cell_offsets[k], n) : n;
        if (end > pos) std::memcpy(m_img + pos, in + pos, end - pos);
        if (k == c_uv_cell_count) break;
        std::size_t const slot = c_uv_cell_offsets[k];
        if (slot + c_uv_cell_value + sizeof(int) <= n) {
            int value = 0;
            std::memcpy(&value, in + slot + c_uv_cell_value, sizeof(value));
            m_uv_cells[k]->IntM() = value;
        }
        pos = slot + c_uv_cell_size;
    }
}

bool OptLeg::Sanitize() {
    bool changed = false;
    char* const dxf = DxfFolder();
    if (std::memchr(dxf, 0, c_dxf_folder_size) == nullptr) {
        // An unterminated folder text would run into the settings: it is dropped.
        dxf[0] = '\0';
        dxf[c_dxf_folder_size - 1] = '\0';
        changed = true;
    }
    if (SnapOptionsSanitize(Snap())) changed = true;
    for (std::size_t offset : c_lib_offsets) {
        st_LIB_OPTIONS& lib = *LibOptions(offset);
        if (lib.previewRows < 1) lib.previewRows = 1, changed = true;
        if (lib.dirIndex < 0) lib.dirIndex = 0, changed = true;
        if (lib.fileIndex < 0) lib.fileIndex = 0, changed = true;
    }
    int const div = Int32(c_off_nurbs_div);
    if (div < 1 || div > c_optleg_nurbs_div_max) {
        SetInt32(c_off_nurbs_div, c_nurbs_div_default);
        changed = true;
    }
    for (ec_UVStretchMode* cell : m_uv_cells) {
        int const v = cell->Int();
        if (v < 0 || v >= cell->Cnt()) cell->IntM() = 0, changed = true;
    }
    return changed;
}
