#pragma once

// The older tools' settings in the legacy option block: one byte offset per field, named for its
// tool, with its width. The block is a stored file image whose layout other readers share, so
// the table is checked when compiling: every field lies in the settings area, is aligned for its
// type, overlaps neither another field nor the records the block hands out by reference (the
// snap record, the library records, the UV records' embedded cells), and the UV and library
// records are where the block keeps them. The defaults come from OptLeg::DefaultOptions.

#include "options/LibOptions.h"
#include "options/OptLeg.h"
#include "options/SnapOptions.h"

#include <cstddef>

struct LegacyLeg {
    // ---- Offset (ints unless said) ----
    static constexpr std::size_t c_offset_approx = 472;     // "Approximation"
    static constexpr std::size_t c_offset_tol = 480;        // "Offset Tolerance" (double)
    static constexpr std::size_t c_offset_mode = 1276;      // "Mode": 0 single, 1 double
    static constexpr std::size_t c_offset_show_hnd = 1292;  // "Show Handles"
    static constexpr std::size_t c_offset_show_dist = 1296; // "Show Distance"
    // ---- Round ----
    static constexpr std::size_t c_round_divisions = 1400; // "Nurbs Divisions", 2 .. 512
    // ---- Extrude along a vector ----
    static constexpr std::size_t c_extrude_uv = 656;        // UV record (embedded cell 0)
    static constexpr std::size_t c_extrude_extend = 1300;   // "Extend Mode"
    static constexpr std::size_t c_extrude_show_dim = 1308; // "Show Dimension"
    // ---- Trim, extend, boolean ----
    static constexpr std::size_t c_trim_curves = 1220;
    static constexpr std::size_t c_trim_polygons = 1224;
    static constexpr std::size_t c_bool_mode = 1228; // 0 add, 1 sub, 2 int
    static constexpr std::size_t c_bool_keep = 1232; // keep the cut object
    static constexpr std::size_t c_bool_curves = 1236;
    static constexpr std::size_t c_bool_polygons = 1240;
    static constexpr std::size_t c_extend_reduce = 1244;
    // ---- Curve divide ----
    static constexpr std::size_t c_divide_count = 1312; // at least 2
    // ---- Profile ----
    static constexpr std::size_t c_profile_dim_mode = 2544;   // handed to the rail sizing
    static constexpr std::size_t c_profile_shape_flag = 2548; // handed to the shape extrusion
    static constexpr std::size_t c_profile_keep_curves = 2552;
    static constexpr std::size_t c_profile_lib_type = 2556; // 0 1D, 1 2D
    static constexpr std::size_t c_profile_lib_1d = 2560;   // library record
    static constexpr std::size_t c_profile_lib_2d = 2592;   // library record
    static constexpr std::size_t c_profile_uv = 2624;       // UV record (embedded cell 5)
    static constexpr std::size_t c_profile_show_hnd = 2672;
    static constexpr std::size_t c_profile_show_dim = 2676;
    static constexpr std::size_t c_profile_show_xy = 2680;
    static constexpr std::size_t c_profile_rail_div = 2876;   // "Rail Divisions", at least 1
    static constexpr std::size_t c_profile_freeze_err = 2880; // "shape freeze error" (double)
    // ---- Engraver ----
    static constexpr std::size_t c_engraver_closed_ends = 2484;
    static constexpr std::size_t c_engraver_base = 2488;       // 0 align, 1 remove
    static constexpr std::size_t c_engraver_freeze_err = 2496; // "max freeze error" (double)
    static constexpr std::size_t c_engraver_lib = 2504;        // library record (1D)
    static constexpr std::size_t c_engraver_show_helpers = 2536;
    static constexpr std::size_t c_engraver_show_dim = 2540;
    // ---- Rectangle UV and Quad UV Legacy ----
    static constexpr std::size_t c_uvmap_uv = 832; // UV record (embedded cell 1)

    // A UV record: make UV map at +0, real-world size at +4, the embedded stretch-mode cell at
    // +8 (16 bytes), U size at +24 and V size at +32 (doubles).
    static constexpr std::size_t c_uv_make = 0;
    static constexpr std::size_t c_uv_real = 4;
    static constexpr std::size_t c_uv_cell = 8;
    static constexpr std::size_t c_uv_u = 24;
    static constexpr std::size_t c_uv_v = 32;
    static constexpr std::size_t c_uv_size = 40;
    // The embedded cell index of each UV record of these tools.
    static constexpr int c_extrude_uv_cell = 0;
    static constexpr int c_profile_uv_cell = 5;
    static constexpr int c_uvmap_uv_cell = 1;
};

// ---- The check of the layout --------------------------------------------------------------------

enum class LegacyLegKind : unsigned char { Int, Dbl, Lib, UV };

struct LegacyLegField {
    std::size_t offset;
    LegacyLegKind kind;
};

constexpr std::size_t LegacyLegWidth(LegacyLegKind k) {
    switch (k) {
    case LegacyLegKind::Int:
        return 4;
    case LegacyLegKind::Dbl:
        return 8;
    case LegacyLegKind::Lib:
        return sizeof(st_LIB_OPTIONS);
    case LegacyLegKind::UV:
        return LegacyLeg::c_uv_size;
    }
    return 0;
}

// clang-format off
inline constexpr LegacyLegField c_legacy_leg_fields[] = {
    {LegacyLeg::c_offset_approx, LegacyLegKind::Int},     {LegacyLeg::c_offset_tol, LegacyLegKind::Dbl},
    {LegacyLeg::c_offset_mode, LegacyLegKind::Int},       {LegacyLeg::c_offset_show_hnd, LegacyLegKind::Int},
    {LegacyLeg::c_offset_show_dist, LegacyLegKind::Int},  {LegacyLeg::c_round_divisions, LegacyLegKind::Int},
    {LegacyLeg::c_extrude_uv, LegacyLegKind::UV},         {LegacyLeg::c_extrude_extend, LegacyLegKind::Int},
    {LegacyLeg::c_extrude_show_dim, LegacyLegKind::Int},  {LegacyLeg::c_trim_curves, LegacyLegKind::Int},
    {LegacyLeg::c_trim_polygons, LegacyLegKind::Int},     {LegacyLeg::c_bool_mode, LegacyLegKind::Int},
    {LegacyLeg::c_bool_keep, LegacyLegKind::Int},         {LegacyLeg::c_bool_curves, LegacyLegKind::Int},
    {LegacyLeg::c_bool_polygons, LegacyLegKind::Int},     {LegacyLeg::c_extend_reduce, LegacyLegKind::Int},
    {LegacyLeg::c_divide_count, LegacyLegKind::Int},      {LegacyLeg::c_profile_dim_mode, LegacyLegKind::Int},
    {LegacyLeg::c_profile_shape_flag, LegacyLegKind::Int},    {LegacyLeg::c_profile_keep_curves, LegacyLegKind::Int},
    {LegacyLeg::c_profile_lib_type, LegacyLegKind::Int},  {LegacyLeg::c_profile_lib_1d, LegacyLegKind::Lib},
    {LegacyLeg::c_profile_lib_2d, LegacyLegKind::Lib},    {LegacyLeg::c_profile_uv, LegacyLegKind::UV},
    {LegacyLeg::c_profile_show_hnd, LegacyLegKind::Int},  {LegacyLeg::c_profile_show_dim, LegacyLegKind::Int},
    {LegacyLeg::c_profile_show_xy, LegacyLegKind::Int},   {LegacyLeg::c_profile_rail_div, LegacyLegKind::Int},
    {LegacyLeg::c_profile_freeze_err, LegacyLegKind::Dbl},
    {LegacyLeg::c_engraver_closed_ends, LegacyLegKind::Int}, {LegacyLeg::c_engraver_base, LegacyLegKind::Int},
    {LegacyLeg::c_engraver_freeze_err, LegacyLegKind::Dbl}, {LegacyLeg::c_engraver_lib, LegacyLegKind::Lib},
    {LegacyLeg::c_engraver_show_helpers, LegacyLegKind::Int}, {LegacyLeg::c_engraver_show_dim, LegacyLegKind::Int},
    {LegacyLeg::c_uvmap_uv, LegacyLegKind::UV},
};
// clang-format on

constexpr bool LegacyLegOverlap(std::size_t a, std::size_t wa, std::size_t b, std::size_t wb) {
    return a < b + wb && b < a + wa;
}

// The record at offset is one the block keeps as a library record.
constexpr bool LegacyLegIsLibRecord(std::size_t offset) {
    for (std::size_t r : OptLeg::c_lib_record_offsets)
        if (r == offset) return true;
    return false;
}

// The UV record at offset is one whose cell is the block's embedded cell `cell`.
constexpr bool LegacyLegIsUVRecord(std::size_t offset, int cell) {
    return cell >= 0 && cell < OptLeg::c_uv_cell_count &&
           OptLeg::c_uv_cell_offsets[cell] == offset + LegacyLeg::c_uv_cell;
}

constexpr bool LegacyLegLayoutSound() {
    std::size_t const snapEnd = OptLeg::c_off_snap + sizeof(SNAP_OPTIONS);
    for (LegacyLegField const& f : c_legacy_leg_fields) {
        std::size_t const w = LegacyLegWidth(f.kind);
        if (f.offset < OptLeg::c_off_settings || f.offset + w > OptLeg::c_size) return false;
        std::size_t const align = f.kind == LegacyLegKind::Dbl ? 8 : 4;
        if (f.offset % align != 0) return false;
        if (LegacyLegOverlap(f.offset, w, OptLeg::c_off_snap, snapEnd - OptLeg::c_off_snap))
            return false;
        if (f.kind == LegacyLegKind::Lib && !LegacyLegIsLibRecord(f.offset)) return false;
        // A plain field never lies in a library record or over an embedded cell.
        if (f.kind == LegacyLegKind::Int || f.kind == LegacyLegKind::Dbl) {
            for (std::size_t r : OptLeg::c_lib_record_offsets)
                if (LegacyLegOverlap(f.offset, w, r, sizeof(st_LIB_OPTIONS))) return false;
            for (std::size_t c : OptLeg::c_uv_cell_offsets)
                if (LegacyLegOverlap(f.offset, w, c, OptLeg::c_uv_cell_size)) return false;
        }
        for (LegacyLegField const& g : c_legacy_leg_fields)
            if (&g != &f && LegacyLegOverlap(f.offset, w, g.offset, LegacyLegWidth(g.kind)))
                return false;
    }
    return LegacyLegIsUVRecord(LegacyLeg::c_extrude_uv, LegacyLeg::c_extrude_uv_cell) &&
           LegacyLegIsUVRecord(LegacyLeg::c_profile_uv, LegacyLeg::c_profile_uv_cell) &&
           LegacyLegIsUVRecord(LegacyLeg::c_uvmap_uv, LegacyLeg::c_uvmap_uv_cell);
}
static_assert(LegacyLegLayoutSound(),
              "a field of the older tools leaves the settings, is misaligned or overlaps another "
              "field or a record of the legacy option block");
