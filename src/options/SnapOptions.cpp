/*
 * Sets up and repairs the snapping record in place. SnapOptionsDefault writes each field except
 * the padding, while SnapOptionsSanitize rewrites only the values it finds out of range. Both take
 * their fallbacks from the same constants, so a repaired field matches a fresh one, apart from a
 * division count that is cut down to its maximum.
 */
#include "options/SnapOptions.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double c_snap_ruler_abs_default = 0.1;
constexpr int c_snap_ruler_rel_default = 10;
constexpr int c_snap_ruler_rel_max = 100;
constexpr double c_snap_angle_default = std::numbers::pi / 4.0;
constexpr double c_snap_grid_default = 0.05;
constexpr int c_snap_pixels_default = 10;

// The isfinite test is there for +infinity, which would pass v > 0.0; NaN fails either way.
bool SnapOptionsPositiveFinite(double v) {
    return std::isfinite(v) && v > 0.0;
}

} // namespace

void SnapOptionsDefault(SNAP_OPTIONS& o) {
    o.snap = 1;
    o.snap_bg = 1;
    o.snap_near = 1;
    o.snap_end = 1;
    o.snap_pnt = 0;
    o.snap_perp = 0;
    o.snap_tan = 0;
    o.snap_int = 0;
    o.snap_cent = 0;
    o.snap_axis = 0;
    o.snap_inst = 1;
    o.snap_ruler = 0;
    o.snap_ruler_mode = 0;
    o.snap_ruler_abs = c_snap_ruler_abs_default;
    o.snap_ruler_rel = c_snap_ruler_rel_default;
    o.snap_proj = 0;
    o.snap_proj_count = 0;
    o.snap_proj_perp = 0;
    o.snap_proj_tan = 0;
    o.snap_proj_ortho = 0;
    o.snap_angle = 0;
    o.snap_angle_value = c_snap_angle_default;
    o.snap_grid_mode = 1;
    o.snap_grid_value = c_snap_grid_default;
    o.snap_pixels = c_snap_pixels_default;
}

bool SnapOptionsSanitize(SNAP_OPTIONS& o) {
    bool changed = false;
    // Repairs go through this helper, so the returned flag cannot miss one.
    auto fix = [&changed](auto& field, auto value) {
        field = value;
        changed = true;
    };
    if (o.snap_ruler_mode != 0 && o.snap_ruler_mode != 1) fix(o.snap_ruler_mode, 0);
    if (!SnapOptionsPositiveFinite(o.snap_ruler_abs))
        fix(o.snap_ruler_abs, c_snap_ruler_abs_default);
    // With the next test, 0 becomes 10 but 250 becomes 100.
    if (o.snap_ruler_rel < 1) fix(o.snap_ruler_rel, c_snap_ruler_rel_default);
    if (o.snap_ruler_rel > c_snap_ruler_rel_max) fix(o.snap_ruler_rel, c_snap_ruler_rel_max);
    // Zero passes here, unlike for the steps. NaN needs isfinite, since NaN < 0.0 is false.
    if (!std::isfinite(o.snap_angle_value) || o.snap_angle_value < 0.0)
        fix(o.snap_angle_value, c_snap_angle_default);
    if (o.snap_grid_mode < 0 || o.snap_grid_mode > 2) fix(o.snap_grid_mode, 1);
    if (!SnapOptionsPositiveFinite(o.snap_grid_value)) fix(o.snap_grid_value, c_snap_grid_default);
    if (o.snap_pixels < 1) fix(o.snap_pixels, c_snap_pixels_default);
    return changed;
}
