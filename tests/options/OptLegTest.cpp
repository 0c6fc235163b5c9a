/*
 * Exercises OptLeg as a 3000-byte settings block that can be reached as a byte image, through
 * typed records laid over the same memory, and through cell objects for the embedded UV slots.
 * WriteImage and ReadImage carry the cell values to and from their slots, while slot headers never
 * come from stored data. Other tests cover the reset, the mending of bad values, refused raw
 * access and copying. The host info source is static, so the test that sets it also clears it
 * again.
 */
#include "options/OptLeg.h"
#include "cell/EnumICell.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

std::vector<unsigned char> LegImage(OptLeg const& leg) {
    unsigned char img[OptLeg::c_size];
    leg.WriteImage(img);
    return std::vector<unsigned char>(img, img + OptLeg::c_size);
}

template <class T>
T LegAt(std::vector<unsigned char> const& img, std::size_t off) {
    T v{};
    std::memcpy(&v, img.data() + off, sizeof(T));
    return v;
}

} // namespace

TEST(OptLeg, FreshBlockHoldsTheSnapDefaultsAtByte328) {
    OptLeg leg;
    std::vector<unsigned char> const img = LegImage(leg);
    ASSERT_EQ(img.size(), 3000u);
    // The header: version 0 until a load sets it, host values 0 and 1033, empty DXF folder.
    EXPECT_EQ(LegAt<double>(img, 0), 0.0);
    EXPECT_EQ(LegAt<int>(img, 32), 0);
    EXPECT_EQ(LegAt<int>(img, 36), 1033);
    EXPECT_EQ(img[40], 0);

    // Switch slots 0..11 of the record: snap, bg, near, end, pnt, perp, tan, int, cent, axis,
    // inst, ruler.
    int const switches[12] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0};
    // Twelve ints fill the first 48 bytes of the record. For i = 10 this reads byte 368 and
    // expects inst to be on.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(LegAt<int>(img, 328 + 4 * i), switches[i]) << i;
    EXPECT_EQ(LegAt<int>(img, 328 + 48), 0);      // ruler mode absolute
    // The mode ends at +52 and the step starts at +56, so four bytes of padding keep the double on
    // an eight-byte boundary.
    EXPECT_EQ(LegAt<double>(img, 328 + 56), 0.1); // ruler step
    EXPECT_EQ(LegAt<int>(img, 328 + 64), 10);     // divisions
    EXPECT_EQ(LegAt<int>(img, 328 + 72), 0);      // projection count
    EXPECT_EQ(LegAt<double>(img, 328 + 96), std::numbers::pi / 4.0);
    EXPECT_EQ(LegAt<int>(img, 328 + 104), 1); // grid mode "LW"
    EXPECT_EQ(LegAt<double>(img, 328 + 112), 0.05);
    EXPECT_EQ(LegAt<int>(img, 328 + 120), 10); // snap pixels
    // The typed record is the same memory.
    EXPECT_EQ(&leg.Snap().snap_pixels,
              reinterpret_cast<int const*>(leg.Image() + OptLeg::c_off_snap + 120));
    EXPECT_EQ(leg.NurbsDiv(), 16);
}

TEST(OptLeg, EmbeddedCellSlotsAreWrittenAsZeroHeaderValueAndPadding) {
    OptLeg leg;
    // Neighbouring slots get different values, so a value written to the slot next door is
    // noticed.
    for (int k = 0; k < OptLeg::c_uv_cell_count; ++k) leg.UVStretchCell(k).IntM() = k % 6;
    std::vector<unsigned char> const img = LegImage(leg);
    for (int k = 0; k < OptLeg::c_uv_cell_count; ++k) {
        // A slot takes 16 bytes: eight of header, the int value at +8 and four of padding.
        std::size_t const off = OptLeg::c_uv_cell_offsets[k];
        for (std::size_t b = 0; b < 8; ++b) EXPECT_EQ(img[off + b], 0) << off;
        EXPECT_EQ(LegAt<int>(img, off + 8), k % 6);
        for (std::size_t b = 12; b < 16; ++b) EXPECT_EQ(img[off + b], 0) << off;
    }
}

TEST(OptLeg, ImageRoundTripIsByteExactAndSlotHeadersAreIgnored) {
    // Any bytes at all, with a valid version: a rewrite keeps every byte but the slot headers.
    std::vector<unsigned char> in(OptLeg::c_size);
    // Neighbouring bytes differ by 7 modulo 256, so a shift by a few bytes cannot go unseen: i = 0
    // gives 3, i = 1 gives 10, and i = 37 gives 262, stored as 6.
    for (std::size_t i = 0; i < in.size(); ++i) in[i] = static_cast<unsigned char>(i * 7 + 3);
    double const version = 2023.0;
    std::memcpy(in.data(), &version, sizeof(version));
    OptLeg leg;
    leg.ReadImage(in.data(), in.size());
    std::vector<unsigned char> const out = LegImage(leg);
    std::vector<unsigned char> expect = in;
    // The expected image is the input with header and padding of each slot zeroed; the four value
    // bytes between them must survive.
    for (std::size_t off : OptLeg::c_uv_cell_offsets) {
        std::memset(expect.data() + off, 0, 8);
        std::memset(expect.data() + off + 12, 0, 4);
    }
    EXPECT_EQ(out, expect);
    // The cell values came from the slots.
    EXPECT_EQ(leg.UVStretchCell(0).Int(), LegAt<int>(in, 664 + 8));
    EXPECT_EQ(leg.UVStretchCell(6).Int(), LegAt<int>(in, 2696 + 8));
}

TEST(OptLeg, PartialImageTakesOnlyTheBytesThatCame) {
    OptLeg leg;
    std::vector<unsigned char> in(670, 0xAB); // ends inside the first cell slot's value
    leg.ReadImage(in.data(), in.size());
    // Byte 663 is the last one before the first slot, whose value would lie at bytes 672 to 675,
    // past the 670 that came.
    EXPECT_EQ(leg.Image()[663], 0xAB);
    EXPECT_EQ(leg.Image()[664], 0);           // a slot header: never taken
    EXPECT_EQ(leg.Image()[690], 0);           // beyond what came
    EXPECT_EQ(leg.UVStretchCell(0).Int(), 0); // the value was not whole: kept
}

TEST(OptLeg, DefaultOptionsLeavesTheHeaderAndTheDxfFolder) {
    OptLeg leg;
    leg.SetDataVersion(2023.0);
    leg.SetDouble(OptLeg::c_off_reserved8, 5.0);
    std::strcpy(leg.DxfFolder(), "/home/u/dxf");
    // Unlike the version, the reserved double and the folder, the two host values do go back to
    // their defaults, 0 and 1033.
    leg.SetInt32(OptLeg::c_off_product_info, 77);
    leg.Snap().snap = 0;
    leg.Snap().pad52 = 0x1234;
    leg.SetInt32(2000, 99);
    leg.UVStretchCell(3).IntM() = 4;
    leg.DefaultOptions();
    EXPECT_EQ(leg.DataVersion(), 2023.0);
    EXPECT_EQ(leg.Double(OptLeg::c_off_reserved8), 5.0);
    EXPECT_STREQ(leg.DxfFolder(), "/home/u/dxf");
    EXPECT_EQ(leg.ProductInfo(), 0);
    EXPECT_EQ(leg.LocaleInfo(), 1033);
    EXPECT_EQ(leg.Snap().snap, 1);
    EXPECT_EQ(leg.Snap().pad52, 0x1234); // padding is left as it is
    EXPECT_EQ(leg.Int32(2000), 0);
    EXPECT_EQ(leg.UVStretchCell(3).Int(), 0);
}

TEST(OptLeg, LibraryDescriptorsHaveTheirTypesAndAtLeastOneRow) {
    OptLeg leg;
    struct {
        std::size_t off;
        int type;
    } const cases[] = {{880, 0}, {912, 1}, {944, 2}, {1140, 8}, {1172, 9}, {2368, 5}, {2400, 6}};
    for (auto const& c : cases) {
        st_LIB_OPTIONS const* lib = leg.LibOptions(c.off);
        ASSERT_NE(lib, nullptr);
        EXPECT_EQ(lib->libType, c.type);
        EXPECT_EQ(lib->primitive, -1);
        EXPECT_EQ(lib->previewRows, 2);
        EXPECT_EQ(lib->fileIndex, 0);
    }
    // Offset 100 falls inside the DXF folder, which spans bytes 40 to 299. A descriptor is 32
    // bytes long, so one at 2990 would end at 3022.
    EXPECT_EQ(leg.LibOptions(100), nullptr);  // header, not settings
    EXPECT_EQ(leg.LibOptions(2990), nullptr); // would end past the block
    EXPECT_EQ(leg.LibOptions(881), nullptr);  // misaligned

    st_LIB_OPTIONS lib{};
    // The accessor raises the count to at least one by itself, so its callers get a usable number
    // even when Sanitize has not run.
    lib.previewRows = 0;
    EXPECT_EQ(lib.PreviewRows(), 1);
    lib.previewRows = -7;
    EXPECT_EQ(lib.PreviewRows(), 1);
}

TEST(OptLeg, RawAccessOutsideTheBlockIsRefused) {
    OptLeg leg;
    // An int at 2998 would end at 3002, and a double at 2996 at 3004. An int at 2996 ends exactly
    // at 3000 and is accepted. Refused writes are dropped silently and refused reads give 0.
    leg.SetInt32(2998, 5); // would end past the block: ignored
    EXPECT_EQ(leg.Int32(2998), 0);
    leg.SetDouble(2996, 1.0);
    EXPECT_EQ(leg.Double(2996), 0.0);
    leg.SetInt32(2996, 42);
    EXPECT_EQ(leg.Int32(2996), 42);
}

TEST(OptLeg, SanitizeMendsValuesThatWouldDivideByZeroOrIndexOutOfRange) {
    OptLeg leg;
    // The reference is used again after Sanitize, which has to mend the record in place.
    SNAP_OPTIONS& s = leg.Snap();
    s.snap_grid_value = 0.0;
    s.snap_ruler_abs = -1.0;
    s.snap_ruler_rel = 0;
    s.snap_ruler_mode = 7;
    s.snap_grid_mode = -1;
    s.snap_angle_value = std::numeric_limits<double>::quiet_NaN();
    s.snap_pixels = 0;
    leg.LibOptions(OptLeg::c_off_lib_3d)->previewRows = 0;
    leg.LibOptions(OptLeg::c_off_lib_2d)->fileIndex = -3;
    leg.SetNurbsDiv(0);
    leg.UVStretchCell(2).IntM() = 99;
    std::memset(leg.DxfFolder(), 'a', OptLeg::c_dxf_folder_size); // no NUL at all

    EXPECT_TRUE(leg.Sanitize());
    EXPECT_EQ(s.snap_grid_value, 0.05);
    EXPECT_EQ(s.snap_ruler_abs, 0.1);
    EXPECT_EQ(s.snap_ruler_rel, 10);
    EXPECT_EQ(s.snap_ruler_mode, 0);
    EXPECT_EQ(s.snap_grid_mode, 1);
    EXPECT_EQ(s.snap_angle_value, std::numbers::pi / 4.0);
    EXPECT_EQ(s.snap_pixels, 10);
    // A row count of 0 is raised to the minimum 1, not to the fresh default of 2.
    EXPECT_EQ(leg.LibOptions(OptLeg::c_off_lib_3d)->previewRows, 1);
    EXPECT_EQ(leg.LibOptions(OptLeg::c_off_lib_2d)->fileIndex, 0);
    EXPECT_EQ(leg.NurbsDiv(), 16);
    EXPECT_EQ(leg.UVStretchCell(2).Int(), 0);
    // strlen needs a NUL within the folder, so this line relies on Sanitize having put one there.
    EXPECT_LT(std::strlen(leg.DxfFolder()), OptLeg::c_dxf_folder_size);

    // A sound block is left byte for byte.
    std::vector<unsigned char> const before = LegImage(leg);
    // A second run finds nothing to do, which shows that each mended value is itself acceptable.
    EXPECT_FALSE(leg.Sanitize());
    EXPECT_EQ(LegImage(leg), before);

    // Too large a division count is cut to the limit 100, whereas 0 above took the default 10.
    s.snap_ruler_rel = 1000;
    EXPECT_TRUE(leg.Sanitize());
    EXPECT_EQ(s.snap_ruler_rel, 100);
}

TEST(OptLeg, CopyHasItsOwnCells) {
    OptLeg a;
    a.UVStretchCell(1).IntM() = 3;
    a.Snap().snap_pixels = 33;
    OptLeg b(a);
    EXPECT_EQ(b.UVStretchCell(1).Int(), 3);
    // With a shared cell, a change through one block would show in the other.
    EXPECT_NE(&b.UVStretchCell(1), &a.UVStretchCell(1));
    EXPECT_EQ(b.Snap().snap_pixels, 33);
    OptLeg c;
    c = a;
    EXPECT_EQ(c.UVStretchCell(1).Int(), 3);
    EXPECT_EQ(LegImage(c), LegImage(a));
}

TEST(OptLeg, RefreshBeforeSaveStoresTheHostValuesWhenKnown) {
    OptLeg leg;
    leg.RefreshBeforeSave();
    EXPECT_EQ(leg.ProductInfo(), 0); // no host: unchanged
    OptLeg::SetHostInfoSource([](int& product, int& locale) {
        product = (2300 << 4);
        locale = 1031;
        return true;
    });
    leg.RefreshBeforeSave();
    // The source belongs to the class, not to this leg, so leaving it set would reach blocks in
    // other tests.
    OptLeg::SetHostInfoSource(nullptr);
    EXPECT_EQ(leg.ProductInfo(), 2300 << 4);
    EXPECT_EQ(leg.LocaleInfo(), 1031);
}
