#pragma once

// OptLeg: the legacy option block, the flat record of the older tools' settings, held in the
// module global `options` from start-up to shutdown (null before). Its memory image is the first
// options file: exactly 3000 bytes, little-endian, in this layout:
//
//   0    double   data version (2023.0)
//   8    double   reserved, 0 when the header is rebuilt, else carried
//   16   double   reserved, as 8
//   24   8 bytes  reserved, carried unchanged
//   32   int32    the host's "Product Info" value at the last save (0 after defaults)
//   36   int32    the host's "Locale Info" value at the last save (1033 after defaults)
//   40   260      DXF folder: NUL-terminated text shared by the DXF import and export
//   300  4        padding
//   304  2696     the tools' settings, among them the snap record SNAP_OPTIONS at 328, the
//                 library descriptors (st_LIB_OPTIONS) and seven UV stretch-mode cells
//
// The settings are kept as the raw image, read through typed accessors at their offsets; only
// the snap record and the library descriptors are handed out by reference, since the snapping
// engines and the library stores keep pointing at them. The seven embedded enumeration cells
// (16 bytes each in the file: 8 header bytes that carry nothing, the int32 value, 4 bytes of
// padding) are real cells here, with their own identity; the image's slot bytes are unused in
// memory and filled from the cells when the image is written.
//
// Host user-interface thread only: the tools read and write the fields directly.

#include "base/SObject.h"
#include "options/LibOptions.h"
#include "options/SnapOptions.h"

#include <bit>
#include <cstddef>

class ec_UVStretchMode;

static_assert(std::endian::native == std::endian::little,
              "the options files hold the block's memory image, which is little-endian");

class OptLeg {
public:
    static constexpr std::size_t c_size = 3000;
    static constexpr double c_data_version = 2023.0;

    static constexpr std::size_t c_off_version = 0;
    static constexpr std::size_t c_off_reserved8 = 8;
    static constexpr std::size_t c_off_reserved16 = 16;
    static constexpr std::size_t c_off_reserved24 = 24;
    static constexpr std::size_t c_off_product_info = 32;
    static constexpr std::size_t c_off_locale_info = 36;
    static constexpr std::size_t c_off_dxf_folder = 40;
    static constexpr std::size_t c_dxf_folder_size = 260;
    static constexpr std::size_t c_off_settings = 304;
    static constexpr std::size_t c_off_snap = 328;
    // NURBS display division: steps per iso interval of NURBS curves and surfaces in the host.
    static constexpr std::size_t c_off_nurbs_div = 468;
    static constexpr int c_nurbs_div_default = 16;
    // The finest NURBS division kept, and with it the bound of every division count read from
    // stored data that the curves and surfaces are frozen at.
    static constexpr int c_nurbs_div_max = 512;
    // A stored division count brought into 1 .. c_nurbs_div_max.
    static constexpr int ClampDivisions(int div) {
        return div < 1 ? 1 : div > c_nurbs_div_max ? c_nurbs_div_max : div;
    }
    static constexpr int c_locale_default = 1033;

    // The library descriptors of the older library tools.
    static constexpr std::size_t c_off_lib_1d = 880;
    static constexpr std::size_t c_off_lib_2d = 912;
    static constexpr std::size_t c_off_lib_3d = 944;
    static constexpr std::size_t c_off_lib_elem = 1140;
    static constexpr std::size_t c_off_lib_furniture = 1172;
    static constexpr std::size_t c_off_lib_fence = 2368;
    static constexpr std::size_t c_off_lib_column = 2400;

    // The UV stretch-mode cells embedded in the block, in file order.
    static constexpr int c_uv_cell_count = 7;
    static constexpr std::size_t c_uv_cell_offsets[c_uv_cell_count] = {664,  840,  1848, 1896,
                                                                       1944, 2632, 2696};
    static constexpr std::size_t c_uv_cell_size = 16;
    static constexpr std::size_t c_uv_cell_value = 8; // the int32 value within a slot

    // All bytes 0, snapping on, every library record with type and primitive -1 and 256 in its
    // last field, the offset tool's mode -1, the embedded cells made (value -1), an empty DXF
    // folder; then DefaultOptions.
    OptLeg();
    OptLeg(OptLeg const& other);
    OptLeg& operator=(OptLeg const& other);
    virtual ~OptLeg();

    // Writes the defaults of every setting from offset 32 on: "Product Info" 0, "Locale Info"
    // 1033, each tool's fields, the snap record, the library records (the primitive pages only
    // their set fields) and the UV records with their cells' values 0. The header's first 32
    // bytes, the DXF folder text, the reserved bytes, the constructor-only fields (each library
    // record's last int32, the record at 2452) and the primitive pages' unset fields keep
    // their bytes.
    void DefaultOptions();

    // Stores the host's current "Product Info" and "Locale Info" when a host accessor is
    // installed (SetHostInfoSource); otherwise leaves them.
    void RefreshBeforeSave();

    // The host values that RefreshBeforeSave stores; installed by the host layer.
    using HostInfoSource = bool (*)(int& productInfo, int& localeInfo);
    static void SetHostInfoSource(HostInfoSource source);

    // ---- Header --------------------------------------------------------------------------------
    double DataVersion() const { return Double(c_off_version); }
    void SetDataVersion(double v) { SetDouble(c_off_version, v); }
    // Sets the three header doubles (version and the two reserved ones) to 0.
    void ClearHeaderDoubles();
    int ProductInfo() const { return Int32(c_off_product_info); }
    int LocaleInfo() const { return Int32(c_off_locale_info); }

    // The DXF folder buffer (260 bytes) that the DXF commands hand to the host's file request.
    char* DxfFolder() { return reinterpret_cast<char*>(m_img + c_off_dxf_folder); }
    char const* DxfFolder() const {
        return reinterpret_cast<char const*>(m_img + c_off_dxf_folder);
    }

    // ---- Settings ------------------------------------------------------------------------------
    SNAP_OPTIONS& Snap() { return *reinterpret_cast<SNAP_OPTIONS*>(m_img + c_off_snap); }
    SNAP_OPTIONS const& Snap() const {
        return *reinterpret_cast<SNAP_OPTIONS const*>(m_img + c_off_snap);
    }

    // The library descriptor at offset (one of the c_off_lib_ constants or another record of
    // the settings area, 4-byte aligned); null for an offset outside the settings.
    st_LIB_OPTIONS* LibOptions(std::size_t offset);
    st_LIB_OPTIONS const* LibOptions(std::size_t offset) const;

    // The NURBS display division, brought into 1..512 (a stored value below 1 counts as 1).
    int NurbsDiv() const;
    void SetNurbsDiv(int div) { SetInt32(c_off_nurbs_div, div); }

    // The embedded UV stretch-mode cell k (0 to 6, in file order).
    ec_UVStretchMode& UVStretchCell(int k) { return *m_uv_cells[k]; }
    ec_UVStretchMode const& UVStretchCell(int k) const { return *m_uv_cells[k]; }

    // Raw typed access to the image (offset + width within the block; else 0 / nothing).
    int Int32(std::size_t offset) const;
    void SetInt32(std::size_t offset, int value);
    double Double(std::size_t offset) const;
    void SetDouble(std::size_t offset, double value);

    // ---- Stored image --------------------------------------------------------------------------

    // Writes the 3000-byte file image: the block's bytes with every embedded cell slot as 8
    // zero bytes, the cell's value and 4 zero bytes.
    void WriteImage(unsigned char (&out)[c_size]) const;
    // Takes the first n bytes of a stored image (n at most 3000) at their offsets; of an
    // embedded cell slot only the value, when its 4 bytes are all there.
    void ReadImage(unsigned char const* in, std::size_t n);

    // Brings a loaded block into the ranges that later code relies on, without touching bytes
    // that are already sound: the DXF folder ends in a NUL within its 260 bytes, the snap record
    // is sanitised (SnapOptionsSanitize), the known library descriptors have at least one
    // preview row and a folder and file index not below 0, the NURBS division lies in 1..512,
    // and the embedded cells hold a value from 0 to 5 (else 0). Returns true when something
    // was changed.
    bool Sanitize();

    // The bytes of the block as they are in memory (embedded cell slots unused).
    unsigned char const* Image() const { return m_img; }

    // The library descriptor offsets that Sanitize checks.
    static constexpr std::size_t c_lib_offsets[] = {
        c_off_lib_1d,        c_off_lib_2d,    c_off_lib_3d,    c_off_lib_elem,
        c_off_lib_furniture, c_off_lib_fence, c_off_lib_column};
    // Every library record of the block, the one at 2452 that nothing reads included.
    static constexpr std::size_t c_lib_record_offsets[] = {
        556,  588,  620,  704,  736,  768,  800,  880,  912,  944,  980,  1012,
        1044, 1076, 1108, 1140, 1172, 1428, 1460, 1492, 1524, 2008, 2116, 2148,
        2180, 2212, 2244, 2276, 2368, 2400, 2452, 2504, 2560, 2592};
    static constexpr std::size_t c_lib_unread_offset = 2452;

private:
    alignas(8) unsigned char m_img[c_size];
    ec_UVStretchMode* m_uv_cells[c_uv_cell_count];
};

// The legacy option block; null before start-up and after shutdown.
extern SObject<OptLeg> options;
