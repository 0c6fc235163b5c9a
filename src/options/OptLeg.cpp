/*
 * Keeps the legacy options as one raw byte image whose fields are reached by byte offset, while
 * the UV stretch modes live beside it in heap cells that the block owns. Constant tables drive the
 * defaults. Writing an image merges the cell values into their slots, and reading one takes them
 * out again, so the cells, not the image bytes, hold the current modes. A load reads the image,
 * falls back to defaults for short data or another version, and then sanitises; a save refreshes
 * the host fields before the image is written.
 */
#include "options/OptLeg.h"

#include "cell/EnumICell.h"

#include <algorithm>
#include <cstring>

namespace {

// Null until a source is installed; meanwhile RefreshBeforeSave leaves the product and locale
// fields as they are.
OptLeg::HostInfoSource s_optleg_host_info = nullptr;

// The plain fields of the settings with their defaults, in block order. Every field written by
// DefaultOptions is here or among the records below; what is in none of them (the reserved
// bytes, the unset fields of the primitive pages, the record at 2452) keeps its bytes.
enum class OptLegFieldKind : unsigned char { Int, Dbl };
// The offset counts bytes from the start of the block. Both kinds keep their default as a double,
// which DefaultOptions narrows for Int: {1556, Int, 1234} writes the integer 1234 into bytes 1556
// to 1559. The setters ignore an offset outside the block, so a wrong entry here raises no error.
struct OptLegField {
    std::size_t offset;
    OptLegFieldKind kind;
    double value;
};
// clang-format off
constexpr OptLegField c_optleg_fields[] = {
    {304, OptLegFieldKind::Dbl, 0.0},
    {312, OptLegFieldKind::Dbl, 0.1},
    {320, OptLegFieldKind::Dbl, 0.7853981633974483},
    {456, OptLegFieldKind::Dbl, 997.6312},
    {464, OptLegFieldKind::Int, 5},
    {468, OptLegFieldKind::Int, 16},
    {472, OptLegFieldKind::Int, 0},
    {480, OptLegFieldKind::Dbl, 0.05},
    {500, OptLegFieldKind::Int, 1},
    {504, OptLegFieldKind::Int, 0},
    {508, OptLegFieldKind::Int, 1},
    {512, OptLegFieldKind::Int, 0},
    {520, OptLegFieldKind::Dbl, 2.5307274153917776},
    {528, OptLegFieldKind::Int, 1},
    {536, OptLegFieldKind::Dbl, 0.08726646259971647},
    {544, OptLegFieldKind::Dbl, 5.0},
    {552, OptLegFieldKind::Int, 1},
    {976, OptLegFieldKind::Int, 0},
    {1204, OptLegFieldKind::Int, 1},
    {1208, OptLegFieldKind::Int, 1},
    {1212, OptLegFieldKind::Int, 0},
    {1216, OptLegFieldKind::Int, 1},
    {1220, OptLegFieldKind::Int, 1},
    {1224, OptLegFieldKind::Int, 1},
    {1228, OptLegFieldKind::Int, 0},
    {1232, OptLegFieldKind::Int, 0},
    {1236, OptLegFieldKind::Int, 1},
    {1240, OptLegFieldKind::Int, 1},
    {1244, OptLegFieldKind::Int, 1},
    {1248, OptLegFieldKind::Int, 1},
    {1252, OptLegFieldKind::Int, 1},
    {1256, OptLegFieldKind::Int, 1},
    {1260, OptLegFieldKind::Int, 0},
    {1264, OptLegFieldKind::Int, 1},
    {1268, OptLegFieldKind::Int, 1},
    {1272, OptLegFieldKind::Int, 1},
    {1276, OptLegFieldKind::Int, 0},
    {1280, OptLegFieldKind::Dbl, 0.5},
    {1288, OptLegFieldKind::Int, 0},
    {1292, OptLegFieldKind::Int, 1},
    {1296, OptLegFieldKind::Int, 1},
    {1300, OptLegFieldKind::Int, 0},
    {1304, OptLegFieldKind::Int, 1},
    {1308, OptLegFieldKind::Int, 1},
    {1312, OptLegFieldKind::Int, 2},
    {1328, OptLegFieldKind::Int, 4},
    {1332, OptLegFieldKind::Int, 1},
    {1336, OptLegFieldKind::Int, 1},
    {1340, OptLegFieldKind::Int, 1},
    {1344, OptLegFieldKind::Int, 0},
    {1348, OptLegFieldKind::Int, 0},
    {1352, OptLegFieldKind::Int, 0},
    {1356, OptLegFieldKind::Int, 0},
    {1360, OptLegFieldKind::Dbl, 0.01},
    {1368, OptLegFieldKind::Int, 1},
    {1372, OptLegFieldKind::Int, 1},
    {1376, OptLegFieldKind::Int, 1},
    {1380, OptLegFieldKind::Int, 0},
    {1384, OptLegFieldKind::Int, 0},
    {1388, OptLegFieldKind::Int, 1},
    {1392, OptLegFieldKind::Int, 0},
    {1396, OptLegFieldKind::Int, 0},
    {1400, OptLegFieldKind::Int, 8},
    {1404, OptLegFieldKind::Int, 0},
    {1408, OptLegFieldKind::Int, 1},
    {1412, OptLegFieldKind::Int, 0},
    {1416, OptLegFieldKind::Int, 4},
    {1420, OptLegFieldKind::Int, 0},
    {1424, OptLegFieldKind::Int, 2},
    {1556, OptLegFieldKind::Int, 1234},
    {1560, OptLegFieldKind::Int, 2},
    {1568, OptLegFieldKind::Dbl, 0.1},
    {1576, OptLegFieldKind::Int, 1},
    {1580, OptLegFieldKind::Int, 2},
    {1584, OptLegFieldKind::Dbl, 1.0},
    {1592, OptLegFieldKind::Dbl, 0.0},
    {1600, OptLegFieldKind::Dbl, 0.0},
    {1608, OptLegFieldKind::Dbl, 0.0},
    {1616, OptLegFieldKind::Dbl, 1.0},
    {1624, OptLegFieldKind::Dbl, 0.0},
    {1632, OptLegFieldKind::Dbl, 0.0},
    {1640, OptLegFieldKind::Dbl, 0.0},
    {1648, OptLegFieldKind::Dbl, 1.0},
    {1656, OptLegFieldKind::Dbl, 0.5},
    {1664, OptLegFieldKind::Dbl, 0.5},
    {1672, OptLegFieldKind::Dbl, 0.0},
    {1680, OptLegFieldKind::Dbl, 0.0},
    {1688, OptLegFieldKind::Dbl, 0.5},
    {1696, OptLegFieldKind::Dbl, 0.5},
    {1704, OptLegFieldKind::Int, 1},
    {1708, OptLegFieldKind::Int, 0},
    {1712, OptLegFieldKind::Dbl, 0.0},
    {1720, OptLegFieldKind::Dbl, 0.0},
    {1728, OptLegFieldKind::Dbl, 0.0},
    {1736, OptLegFieldKind::Dbl, 0.0},
    {1744, OptLegFieldKind::Dbl, 0.0},
    {1752, OptLegFieldKind::Dbl, 0.0},
    {1760, OptLegFieldKind::Dbl, 0.0},
    {1768, OptLegFieldKind::Dbl, 0.0},
    {1776, OptLegFieldKind::Dbl, 0.0},
    {1784, OptLegFieldKind::Dbl, 0.0},
    {1792, OptLegFieldKind::Dbl, 0.0},
    {1800, OptLegFieldKind::Dbl, 0.0},
    {1808, OptLegFieldKind::Dbl, 1.0},
    {1816, OptLegFieldKind::Dbl, 1.0},
    {1824, OptLegFieldKind::Int, 0},
    {1828, OptLegFieldKind::Int, 0},
    {1832, OptLegFieldKind::Int, 2},
    {1836, OptLegFieldKind::Int, 0},
    {1984, OptLegFieldKind::Int, 0},
    {1988, OptLegFieldKind::Int, 0},
    {1992, OptLegFieldKind::Int, 0},
    {1996, OptLegFieldKind::Int, 0},
    {2000, OptLegFieldKind::Int, 0},
    {2004, OptLegFieldKind::Int, 0},
    {2040, OptLegFieldKind::Int, 0},
    {2044, OptLegFieldKind::Int, 0},
    {2048, OptLegFieldKind::Int, 0},
    {2052, OptLegFieldKind::Int, 1},
    {2056, OptLegFieldKind::Int, 0},
    {2060, OptLegFieldKind::Int, 0},
    {2064, OptLegFieldKind::Int, 0},
    {2068, OptLegFieldKind::Int, 0},
    {2072, OptLegFieldKind::Int, 0},
    {2080, OptLegFieldKind::Dbl, 0.0},
    {2088, OptLegFieldKind::Dbl, 0.0},
    {2096, OptLegFieldKind::Dbl, 0.0},
    {2104, OptLegFieldKind::Int, 0},
    {2108, OptLegFieldKind::Int, 0},
    {2112, OptLegFieldKind::Int, 0},
    {2308, OptLegFieldKind::Int, 0},
    {2312, OptLegFieldKind::Int, 0},
    {2316, OptLegFieldKind::Int, 1},
    {2320, OptLegFieldKind::Dbl, 0.5},
    {2328, OptLegFieldKind::Int, 0},
    {2332, OptLegFieldKind::Int, 0},
    {2336, OptLegFieldKind::Int, 0},
    {2340, OptLegFieldKind::Int, 1},
    {2344, OptLegFieldKind::Int, 1},
    {2352, OptLegFieldKind::Dbl, 1.0},
    {2360, OptLegFieldKind::Dbl, 1.2},
    {2432, OptLegFieldKind::Int, 0},
    {2436, OptLegFieldKind::Int, 0},
    {2440, OptLegFieldKind::Int, 0},
    {2444, OptLegFieldKind::Int, 0},
    {2448, OptLegFieldKind::Int, 0},
    {2484, OptLegFieldKind::Int, 1},
    {2488, OptLegFieldKind::Int, 1},
    {2496, OptLegFieldKind::Dbl, 0.05},
    {2536, OptLegFieldKind::Int, 1},
    {2540, OptLegFieldKind::Int, 1},
    {2544, OptLegFieldKind::Int, 0},
    {2548, OptLegFieldKind::Int, 1},
    {2552, OptLegFieldKind::Int, 1},
    {2556, OptLegFieldKind::Int, 1},
    {2672, OptLegFieldKind::Int, 1},
    {2676, OptLegFieldKind::Int, 1},
    {2680, OptLegFieldKind::Int, 0},
    {2736, OptLegFieldKind::Int, 1},
    {2740, OptLegFieldKind::Int, 0},
    {2744, OptLegFieldKind::Dbl, 0.13},
    {2752, OptLegFieldKind::Int, 1},
    {2756, OptLegFieldKind::Int, 0},
    {2760, OptLegFieldKind::Dbl, 0.13},
    {2768, OptLegFieldKind::Dbl, 1.0},
    {2776, OptLegFieldKind::Dbl, 1.0},
    {2784, OptLegFieldKind::Dbl, 0.13},
    {2792, OptLegFieldKind::Dbl, 0.26},
    {2800, OptLegFieldKind::Int, 0},
    {2804, OptLegFieldKind::Int, 1},
    {2808, OptLegFieldKind::Int, 0},
    {2812, OptLegFieldKind::Int, 2},
    {2816, OptLegFieldKind::Dbl, 4.0},
    {2824, OptLegFieldKind::Dbl, 0.5},
    {2832, OptLegFieldKind::Dbl, 0.5},
    {2840, OptLegFieldKind::Dbl, 1.0},
    {2848, OptLegFieldKind::Dbl, 0.13},
    {2856, OptLegFieldKind::Dbl, 0.3},
    {2864, OptLegFieldKind::Dbl, 0.3},
    {2872, OptLegFieldKind::Int, 1},
    {2876, OptLegFieldKind::Int, 4},
    {2880, OptLegFieldKind::Dbl, 0.05},
    {2888, OptLegFieldKind::Int, 1},
    {2892, OptLegFieldKind::Int, 0},
    {2896, OptLegFieldKind::Dbl, 0.0},
    {2904, OptLegFieldKind::Int, 0},
    {2908, OptLegFieldKind::Int, 0},
    {2912, OptLegFieldKind::Int, 0},
    {2916, OptLegFieldKind::Int, 0},
    {2920, OptLegFieldKind::Int, 0},
    {2924, OptLegFieldKind::Int, 0},
    {2928, OptLegFieldKind::Int, 0},
    {2932, OptLegFieldKind::Int, 0},
    {2936, OptLegFieldKind::Int, 0},
    {2940, OptLegFieldKind::Int, 0},
    {2944, OptLegFieldKind::Int, 0},
    {2948, OptLegFieldKind::Int, 0},
    {2952, OptLegFieldKind::Int, 0},
    {2956, OptLegFieldKind::Int, 0},
    {2960, OptLegFieldKind::Int, 0},
    {2972, OptLegFieldKind::Int, 1},
    {2976, OptLegFieldKind::Int, 1},
    {2980, OptLegFieldKind::Int, 1},
    {2984, OptLegFieldKind::Int, 1},
    {2988, OptLegFieldKind::Int, 1},
    {2992, OptLegFieldKind::Int, 1},
    {2996, OptLegFieldKind::Int, 1},
};
// clang-format on

// The library records (st_LIB_OPTIONS) that the defaults fill: library type (-1 a page of
// built-in primitives), primitive and rows. The rectangle and box tools' primitive pages get
// only the marker, type, primitive and rows; the clone tools' primitive page everything but the
// marker and the primitive, which stays at the constructor's -1.
enum class OptLegLibFill : unsigned char { Full, PrimitivePage, ClonePrimitivePage };
// DefaultOptions dereferences the record at this offset without a null test, so each entry needs
// an offset that LibOptions accepts: within the settings, a multiple of 4, with the whole record
// inside the block.
struct OptLegLibDefault {
    std::size_t offset;
    int libType;
    int primitive;
    int rows;
    OptLegLibFill fill;
};
// clang-format off
constexpr OptLegLibDefault c_optleg_lib_defaults[] = {
    {556, -1, 1, 1, OptLegLibFill::PrimitivePage},
    {588, 0, -1, 2, OptLegLibFill::Full},   {620, 1, -1, 2, OptLegLibFill::Full},
    {704, -1, 2, 1, OptLegLibFill::PrimitivePage},
    {736, -1, 3, 1, OptLegLibFill::PrimitivePage},
    {768, 1, -1, 2, OptLegLibFill::Full},   {800, 2, -1, 2, OptLegLibFill::Full},
    {880, 0, -1, 2, OptLegLibFill::Full},   {912, 1, -1, 2, OptLegLibFill::Full},
    {944, 2, -1, 2, OptLegLibFill::Full},   {980, 3, -1, 2, OptLegLibFill::Full},
    {1012, 4, -1, 2, OptLegLibFill::Full},  {1044, 5, -1, 2, OptLegLibFill::Full},
    {1076, 6, -1, 2, OptLegLibFill::Full},  {1108, 7, -1, 2, OptLegLibFill::Full},
    {1140, 8, -1, 2, OptLegLibFill::Full},  {1172, 9, -1, 2, OptLegLibFill::Full},
    {1428, -1, -1, 1, OptLegLibFill::ClonePrimitivePage},
    {1460, 0, -1, 2, OptLegLibFill::Full},  {1492, 1, -1, 2, OptLegLibFill::Full},
    {1524, 2, -1, 2, OptLegLibFill::Full},  {2008, 10, -1, 2, OptLegLibFill::Full},
    {2116, 3, -1, 2, OptLegLibFill::Full},  {2148, 3, -1, 2, OptLegLibFill::Full},
    {2180, 3, -1, 2, OptLegLibFill::Full},  {2212, 4, -1, 2, OptLegLibFill::Full},
    {2244, 4, -1, 2, OptLegLibFill::Full},  {2276, 4, -1, 2, OptLegLibFill::Full},
    {2368, 5, -1, 2, OptLegLibFill::Full},  {2400, 6, -1, 2, OptLegLibFill::Full},
    {2504, 0, -1, 2, OptLegLibFill::Full},  {2560, 0, -1, 2, OptLegLibFill::Full},
    {2592, 1, -1, 2, OptLegLibFill::Full},
};
// clang-format on

// The UV records (48 bytes; the embedded stretch-mode cell's slot at +8) in block order; the
// quad and rectangle UV tools' record at 832 has "Make UV Map" on.
constexpr std::size_t c_optleg_uv_records[OptLeg::c_uv_cell_count] = {656,  832,  1840, 1888,
                                                                      1936, 2624, 2688};
constexpr std::size_t c_optleg_uv_active = 832;

// Small indices and amounts that tools use to index their arrays or to size a loop: the
// current windows-and-doors layer (three per-layer arrays), the surface-random count (five
// colours), and the select-random ratio.
constexpr std::size_t c_optleg_off_layer = 2048;
// The first of three consecutive integers, at 2104, 2108 and 2112, which Sanitize wraps into 0 to
// 3.
constexpr std::size_t c_optleg_off_quarter_turns = 2104;
constexpr std::size_t c_optleg_off_surf_count = 1580;
constexpr std::size_t c_optleg_off_sel_ratio = 1568;
constexpr std::size_t c_optleg_off_seed = 1556;
constexpr std::size_t c_optleg_off_offset_mode = 1276;

// Compares by subtraction because offset + width could wrap for a huge offset; the first test
// keeps the subtraction itself from wrapping. In the 3000-byte block, offset 2996 with width 4
// passes (4 <= 4) and with width 8 fails.
bool OptLegInside(std::size_t offset, std::size_t width) {
    return offset <= OptLeg::c_size && width <= OptLeg::c_size - offset;
}

} // namespace

// The order matters: zero bytes first, then the values that only the constructor gives, then the
// cells, and DefaultOptions last, since it writes through the cell pointers. The data version
// stays 0 here, and SaveOptions stamps the current one before writing.
OptLeg::OptLeg() {
    // Every byte that no step below writes is 0, the header doubles among them.
    std::memset(m_img, 0, sizeof(m_img));
    Snap().snap = 1;
    // These values last only where DefaultOptions does not write: a record missing from its table
    // keeps all three, and the clone primitive page at 1428 keeps its primitive of -1. LibOptions
    // must accept each listed offset, as its result is used unchecked.
    for (std::size_t offset : c_lib_record_offsets) {
        st_LIB_OPTIONS& lib = *LibOptions(offset);
        lib.libType = -1;
        lib.primitive = -1;
        lib.reserved28 = 256;
    }
    SetInt32(c_optleg_off_offset_mode, -1);
    for (int k = 0; k < c_uv_cell_count; ++k) m_uv_cells[k] = new ec_UVStretchMode(-1);
    DxfFolder()[0] = '\0';
    DefaultOptions();
}

// Each block gets cells of its own because the destructor deletes them; copying the pointers would
// delete them twice.
OptLeg::OptLeg(OptLeg const& other) {
    std::memcpy(m_img, other.m_img, sizeof(m_img));
    for (int k = 0; k < c_uv_cell_count; ++k)
        m_uv_cells[k] = new ec_UVStretchMode(other.m_uv_cells[k]->Int());
}

// Values are written into the existing cells, so pointers to this block's cells stay valid and
// nothing is allocated. The self test also keeps memcpy from being given overlapping ranges.
OptLeg& OptLeg::operator=(OptLeg const& other) {
    if (this == &other) return *this;
    std::memcpy(m_img, other.m_img, sizeof(m_img));
    for (int k = 0; k < c_uv_cell_count; ++k) m_uv_cells[k]->IntM() = other.m_uv_cells[k]->Int();
    return *this;
}

OptLeg::~OptLeg() {
    for (ec_UVStretchMode* cell : m_uv_cells) delete cell;
}

// Replaces any earlier source; null switches the host refresh off.
void OptLeg::SetHostInfoSource(HostInfoSource source) {
    s_optleg_host_info = source;
}

// Leaves the header doubles and the DXF folder alone. The version read from a file therefore
// survives a reset, and OptionsTakeBlock has to set it separately when it differs.
void OptLeg::DefaultOptions() {
    SetInt32(c_off_product_info, 0);
    SetInt32(c_off_locale_info, c_locale_default);
    for (OptLegField const& f : c_optleg_fields) {
        if (f.kind == OptLegFieldKind::Int)
            SetInt32(f.offset, static_cast<int>(f.value));
        else
            SetDouble(f.offset, f.value);
    }
    SnapOptionsDefault(Snap());
    // Traced through the table: 588 (Full) gets type 0, primitive -1, 2 rows, marker 1 and zeroed
    // shape and indices; 556 (PrimitivePage) gets type -1, primitive 1, 1 row and marker 1; 1428
    // (ClonePrimitivePage) gets type -1, 1 row and zeroed shape and indices.
    for (OptLegLibDefault const& d : c_optleg_lib_defaults) {
        st_LIB_OPTIONS& lib = *LibOptions(d.offset);
        lib.libType = d.libType;
        lib.previewRows = d.rows;
        if (d.fill != OptLegLibFill::ClonePrimitivePage) lib.reserved0 = 1;
        if (d.fill != OptLegLibFill::ClonePrimitivePage) lib.primitive = d.primitive;
        // On the primitive pages, shape and indices read from a file outlive a reset; Sanitize
        // still raises negative indices to 0.
        if (d.fill != OptLegLibFill::PrimitivePage) {
            lib.shapeType = 0;
            lib.dirIndex = 0;
            lib.fileIndex = 0;
        }
    }
    // The record table and the cell array run in parallel, so entry k of one must belong to entry
    // k of the other. For the record at 832 the first integer becomes 1 and the three scale-like
    // doubles at 856, 864 and 872 become 1.0.
    for (int k = 0; k < c_uv_cell_count; ++k) {
        std::size_t const rec = c_optleg_uv_records[k];
        SetInt32(rec, rec == c_optleg_uv_active ? 1 : 0);
        SetInt32(rec + 4, 0);
        // The mode goes to the cell, not into the image: WriteImage clears the slot and refills it
        // from the cell, so a value set in the slot's bytes would be lost.
        m_uv_cells[k]->IntM() = 0;
        SetDouble(rec + 24, 1.0);
        SetDouble(rec + 32, 1.0);
        SetDouble(rec + 40, 1.0);
    }
}

// The source works on local copies that start with the stored values, so when it returns false
// both fields stay unchanged, even if it had already altered one. SaveOptions calls this before
// WriteImage so that the file carries the refreshed values.
void OptLeg::RefreshBeforeSave() {
    if (s_optleg_host_info == nullptr) return;
    int product = ProductInfo();
    int locale = LocaleInfo();
    if (!s_optleg_host_info(product, locale)) return;
    SetInt32(c_off_product_info, product);
    SetInt32(c_off_locale_info, locale);
}

// Zeroing the version also makes it differ from the current data version, so OptionsTakeBlock then
// stamps the current one. It calls this when there is no file, or one that ends before the product
// field, where the header doubles may be incomplete.
void OptLeg::ClearHeaderDoubles() {
    SetDouble(c_off_version, 0.0);
    SetDouble(c_off_reserved8, 0.0);
    SetDouble(c_off_reserved16, 0.0);
}

// The pointer leads straight into the image, so writes through it change the block, and it must
// not outlive the block. Null answers an offset in the header, one that is not a multiple of 4, or
// a record running past the end. The offset is not matched against the known records: 600, in the
// middle of the record at 588, is accepted too.
st_LIB_OPTIONS* OptLeg::LibOptions(std::size_t offset) {
    if (offset < c_off_settings || offset % 4 != 0 || !OptLegInside(offset, sizeof(st_LIB_OPTIONS)))
        return nullptr;
    return reinterpret_cast<st_LIB_OPTIONS*>(m_img + offset);
}

// Casting const away is sound because the other overload only computes an address; the result is
// const again.
st_LIB_OPTIONS const* OptLeg::LibOptions(std::size_t offset) const {
    return const_cast<OptLeg*>(this)->LibOptions(offset);
}

// The limit is applied on every read and the stored number is left alone, so a value set after the
// last Sanitize passes through it as well.
int OptLeg::NurbsDiv() const {
    return ClampDivisions(Int32(c_off_nurbs_div));
}

// Reading through memcpy needs no aligned offset and breaks no aliasing rule. Outside the block
// the answer is 0: in 3000 bytes, offset 2996 is the last that can be read, and 2997 gives 0,
// which a caller cannot tell from a stored 0.
int OptLeg::Int32(std::size_t offset) const {
    int value = 0;
    if (OptLegInside(offset, sizeof(value))) std::memcpy(&value, m_img + offset, sizeof(value));
    return value;
}

// A write that would not fit whole is dropped without a sign, so no field is ever written in part.
// The value itself is not checked; ranges are left to Sanitize.
void OptLeg::SetInt32(std::size_t offset, int value) {
    if (OptLegInside(offset, sizeof(value))) std::memcpy(m_img + offset, &value, sizeof(value));
}

// Follows the rules of Int32 with eight bytes, so 2992 is the last readable offset. The stored
// bits come back as they are, NaN included.
double OptLeg::Double(std::size_t offset) const {
    double value = 0.0;
    if (OptLegInside(offset, sizeof(value))) std::memcpy(&value, m_img + offset, sizeof(value));
    return value;
}

// As SetInt32, a value that does not fit whole inside the block is dropped.
void OptLeg::SetDouble(std::size_t offset, double value) {
    if (OptLegInside(offset, sizeof(value))) std::memcpy(m_img + offset, &value, sizeof(value));
}

// Each slot is cleared before its mode is put in, so the slot bytes written depend on the cell's
// value alone and not on what the image holds there.
void OptLeg::WriteImage(unsigned char (&out)[c_size]) const {
    std::memcpy(out, m_img, c_size);
    for (int k = 0; k < c_uv_cell_count; ++k) {
        unsigned char* const slot = out + c_uv_cell_offsets[k];
        std::memset(slot, 0, c_uv_cell_size);
        int const value = m_uv_cells[k]->Int();
        std::memcpy(slot + c_uv_cell_value, &value, sizeof(value));
    }
}

// Copies the stretches between the slots and takes only the mode out of each slot, which relies on
// the slot offsets ascending. Data shorter than the block replaces just the fields it covers,
// bytes beyond the block are ignored, and null changes nothing. Modes are taken unchecked, so
// Sanitize has to follow.
void OptLeg::ReadImage(unsigned char const* in, std::size_t n) {
    if (in == nullptr) return;
    n = std::min(n, c_size);
    // The slots' header and padding bytes never reach the block: its own stay as they are.
    std::size_t pos = 0;
    // Runs one pass more than there are cells, the last one copying the stretch behind the final
    // slot. With n = 100 the first pass copies bytes 0 to 99, finds no mode within the data, moves
    // pos past n and ends the loop.
    for (int k = 0; k <= c_uv_cell_count && pos < n; ++k) {
        std::size_t const end = k < c_uv_cell_count ? std::min(c_uv_cell_offsets[k], n) : n;
        if (end > pos) std::memcpy(m_img + pos, in + pos, end - pos);
        if (k == c_uv_cell_count) break;
        std::size_t const slot = c_uv_cell_offsets[k];
        // A mode is taken only when all its bytes lie within the data; otherwise the cell keeps
        // its value.
        if (slot + c_uv_cell_value + sizeof(int) <= n) {
            int value = 0;
            std::memcpy(&value, in + slot + c_uv_cell_value, sizeof(value));
            m_uv_cells[k]->IntM() = value;
        }
        pos = slot + c_uv_cell_size;
    }
}

// Brings the checked fields into range and reports whether any had to change. Fields not named
// here keep whatever the file held. OptionsTakeBlock runs it last, after any reset.
bool OptLeg::Sanitize() {
    bool changed = false;
    char* const dxf = DxfFolder();
    // The search is bounded by the field's size, as a text without a terminator cannot be measured
    // by a string function.
    if (std::memchr(dxf, 0, c_dxf_folder_size) == nullptr) {
        // An unterminated folder text would run into the settings: it is dropped.
        dxf[0] = '\0';
        dxf[c_dxf_folder_size - 1] = '\0';
        changed = true;
    }
    if (SnapOptionsSanitize(Snap())) changed = true;
    for (std::size_t offset : c_lib_record_offsets) {
        // The record that nothing reads keeps its constructor's bytes.
        if (offset == c_lib_unread_offset) continue;
        st_LIB_OPTIONS& lib = *LibOptions(offset);
        // The comma joins both assignments under the one condition, here and in the similar lines
        // below. Only the lower ends are checked: a fileIndex of -3 becomes 0, while 500 stays
        // 500.
        if (lib.previewRows < 1) lib.previewRows = 1, changed = true;
        if (lib.dirIndex < 0) lib.dirIndex = 0, changed = true;
        if (lib.fileIndex < 0) lib.fileIndex = 0, changed = true;
    }
    // A count out of range goes to the default, not to the nearer limit, unlike the surface count
    // below.
    int const div = Int32(c_off_nurbs_div);
    if (div < 1 || div > c_nurbs_div_max) {
        SetInt32(c_off_nurbs_div, c_nurbs_div_default);
        changed = true;
    }
    // The upper end comes from the enumeration itself, so a mode of -1 or of Cnt() falls back to
    // 0.
    for (ec_UVStretchMode* cell : m_uv_cells) {
        int const v = cell->Int();
        if (v < 0 || v >= cell->Cnt()) cell->IntM() = 0, changed = true;
    }
    int const layer = Int32(c_optleg_off_layer);
    if (layer < 0 || layer > 2) SetInt32(c_optleg_off_layer, 0), changed = true;
    // Masking keeps the same rotation instead of resetting it, since four quarter turns make a
    // full one: 5 becomes 1 and -1 becomes 3.
    for (int k = 0; k < 3; ++k) {
        std::size_t const at = c_optleg_off_quarter_turns + 4 * static_cast<std::size_t>(k);
        int const turns = Int32(at);
        if (turns < 0 || turns > 3) SetInt32(at, turns & 3), changed = true;
    }
    // Goes to the nearer limit: 0 becomes 2 and 9 becomes 5.
    int const count = Int32(c_optleg_off_surf_count);
    if (count < 2 || count > 5)
        SetInt32(c_optleg_off_surf_count, std::clamp(count, 2, 5)), changed = true;
    double const ratio = Double(c_optleg_off_sel_ratio);
    // The negated test also catches NaN, which fails every comparison. NaN then falls through both
    // choices to 0.1, the table's default, while 1.7 becomes 1.0 and -0.2 becomes 0.0.
    if (!(ratio >= 0.0 && ratio <= 1.0)) {
        SetDouble(c_optleg_off_sel_ratio, ratio > 1.0 ? 1.0 : (ratio < 0.0 ? 0.0 : 0.1));
        changed = true;
    }
    // Only negative values are replaced, and by 0, not by the default of 1234.
    if (Int32(c_optleg_off_seed) < 0) SetInt32(c_optleg_off_seed, 0), changed = true;
    return changed;
}
