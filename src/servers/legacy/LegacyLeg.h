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
    // ---- Jitter, select random, surface random (three doubles where said) ----
    static constexpr std::size_t c_rand_seed = 1556;        // shared by the three, at least 0
    static constexpr std::size_t c_selrand_mode = 1560;     // 0 points, 1 polygons, 2 objects
    static constexpr std::size_t c_selrand_ratio = 1568;    // double, 0 .. 1
    static constexpr std::size_t c_surfrand_mode = 1576;    // 0 polygons, 1 objects
    static constexpr std::size_t c_surfrand_count = 1580;   // 2 .. 5
    static constexpr std::size_t c_surfrand_colors = 1584;  // five colours, three doubles each
    static constexpr std::size_t c_jitter_geom = 1704;      // 0 points, 1 objects
    static constexpr std::size_t c_jitter_uniform = 1708;   // 0 random, 1 uniform
    static constexpr std::size_t c_jitter_move_max = 1712;  // three doubles
    static constexpr std::size_t c_jitter_move_min = 1736;  // three doubles
    static constexpr std::size_t c_jitter_rot_max = 1760;   // three doubles (radians)
    static constexpr std::size_t c_jitter_rot_min = 1784;   // three doubles (radians)
    static constexpr std::size_t c_jitter_scale_max = 1808; // double
    static constexpr std::size_t c_jitter_scale_min = 1816; // double
    static constexpr std::size_t c_jitter_pivot = 1824;     // 0 bottom, 1 centre, 2 top
    static constexpr std::size_t c_jitter_restrict = 1828;  // "Scale Restrict"
    static constexpr std::size_t c_jitter_axis = 1832;      // 0 x, 1 y, 2 z
    static constexpr std::size_t c_jitter_show_pivot = 1836;
    // ---- Road lines (doubles unless said) ----
    static constexpr std::size_t c_road_mode = 2740;     // int: 0 single, 1 double
    static constexpr std::size_t c_road_space = 2744;    // "Lines Space"
    static constexpr std::size_t c_road_line1 = 2752;    // int: 0 solid, 1 dash, 2 dot, 3 dash-dot
    static constexpr std::size_t c_road_line2 = 2756;    // int
    static constexpr std::size_t c_road_width = 2760;    // "Width"
    static constexpr std::size_t c_road_length = 2768;   // "Length"
    static constexpr std::size_t c_road_dash = 2776;     // "Dash Space"
    static constexpr std::size_t c_road_dot = 2784;      // "DotSpace"
    static constexpr std::size_t c_road_dash_dot = 2792; // "Dash-Dot Space"
    // "max offset error" is the offset tool's tolerance (c_offset_tol).
    // ---- Cross walk (doubles unless said) ----
    static constexpr std::size_t c_cross_geom = 2800;     // int: 0 curves, 1 polygons
    static constexpr std::size_t c_cross_fit = 2804;      // int "Fit to Length"
    static constexpr std::size_t c_cross_align = 2808;    // int "Align To Sidewalk"
    static constexpr std::size_t c_cross_mode = 2812;     // int, six styles
    static constexpr std::size_t c_cross_width = 2816;    // "Width"
    static constexpr std::size_t c_cross_line_w = 2824;   // "Cross Line Width"
    static constexpr std::size_t c_cross_line_s = 2832;   // "Cross Line Space"
    static constexpr std::size_t c_cross_zebra = 2840;    // "Zebra Offset"
    static constexpr std::size_t c_cross_side_w = 2848;   // "Side Line Width"
    static constexpr std::size_t c_cross_side_l = 2856;   // "Side Line Length"
    static constexpr std::size_t c_cross_side_s = 2864;   // "Side Line Space"
    static constexpr std::size_t c_cross_show_dim = 2872; // int "Show Dimensions"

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

enum class LegacyLegKind : unsigned char { Int, Dbl, Dbl3, Lib, UV };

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
    case LegacyLegKind::Dbl3:
        return 24;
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
    {LegacyLeg::c_rand_seed, LegacyLegKind::Int},         {LegacyLeg::c_selrand_mode, LegacyLegKind::Int},
    {LegacyLeg::c_selrand_ratio, LegacyLegKind::Dbl},     {LegacyLeg::c_surfrand_mode, LegacyLegKind::Int},
    {LegacyLeg::c_surfrand_count, LegacyLegKind::Int},    {LegacyLeg::c_surfrand_colors, LegacyLegKind::Dbl3},
    {LegacyLeg::c_surfrand_colors + 24, LegacyLegKind::Dbl3}, {LegacyLeg::c_surfrand_colors + 48, LegacyLegKind::Dbl3},
    {LegacyLeg::c_surfrand_colors + 72, LegacyLegKind::Dbl3}, {LegacyLeg::c_surfrand_colors + 96, LegacyLegKind::Dbl3},
    {LegacyLeg::c_jitter_geom, LegacyLegKind::Int},       {LegacyLeg::c_jitter_uniform, LegacyLegKind::Int},
    {LegacyLeg::c_jitter_move_max, LegacyLegKind::Dbl3},  {LegacyLeg::c_jitter_move_min, LegacyLegKind::Dbl3},
    {LegacyLeg::c_jitter_rot_max, LegacyLegKind::Dbl3},   {LegacyLeg::c_jitter_rot_min, LegacyLegKind::Dbl3},
    {LegacyLeg::c_jitter_scale_max, LegacyLegKind::Dbl},  {LegacyLeg::c_jitter_scale_min, LegacyLegKind::Dbl},
    {LegacyLeg::c_jitter_pivot, LegacyLegKind::Int},      {LegacyLeg::c_jitter_restrict, LegacyLegKind::Int},
    {LegacyLeg::c_jitter_axis, LegacyLegKind::Int},       {LegacyLeg::c_jitter_show_pivot, LegacyLegKind::Int},
    {LegacyLeg::c_road_mode, LegacyLegKind::Int},         {LegacyLeg::c_road_space, LegacyLegKind::Dbl},
    {LegacyLeg::c_road_line1, LegacyLegKind::Int},        {LegacyLeg::c_road_line2, LegacyLegKind::Int},
    {LegacyLeg::c_road_width, LegacyLegKind::Dbl},        {LegacyLeg::c_road_length, LegacyLegKind::Dbl},
    {LegacyLeg::c_road_dash, LegacyLegKind::Dbl},         {LegacyLeg::c_road_dot, LegacyLegKind::Dbl},
    {LegacyLeg::c_road_dash_dot, LegacyLegKind::Dbl},     {LegacyLeg::c_cross_geom, LegacyLegKind::Int},
    {LegacyLeg::c_cross_fit, LegacyLegKind::Int},         {LegacyLeg::c_cross_align, LegacyLegKind::Int},
    {LegacyLeg::c_cross_mode, LegacyLegKind::Int},        {LegacyLeg::c_cross_width, LegacyLegKind::Dbl},
    {LegacyLeg::c_cross_line_w, LegacyLegKind::Dbl},      {LegacyLeg::c_cross_line_s, LegacyLegKind::Dbl},
    {LegacyLeg::c_cross_zebra, LegacyLegKind::Dbl},       {LegacyLeg::c_cross_side_w, LegacyLegKind::Dbl},
    {LegacyLeg::c_cross_side_l, LegacyLegKind::Dbl},      {LegacyLeg::c_cross_side_s, LegacyLegKind::Dbl},
    {LegacyLeg::c_cross_show_dim, LegacyLegKind::Int},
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
        bool const plain = f.kind == LegacyLegKind::Int || f.kind == LegacyLegKind::Dbl ||
                           f.kind == LegacyLegKind::Dbl3;
        std::size_t const align =
            f.kind == LegacyLegKind::Dbl || f.kind == LegacyLegKind::Dbl3 ? 8 : 4;
        if (f.offset % align != 0) return false;
        if (LegacyLegOverlap(f.offset, w, OptLeg::c_off_snap, snapEnd - OptLeg::c_off_snap))
            return false;
        if (f.kind == LegacyLegKind::Lib && !LegacyLegIsLibRecord(f.offset)) return false;
        // A plain field never lies in a library record or over an embedded cell.
        if (plain) {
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
