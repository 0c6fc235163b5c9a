// The frame of the older edit tools: the defaults of their settings in the legacy option block
// at the offsets they read (the layout itself is checked when compiling), the host codes of a
// press and a drag in each shape, the build's read only when the layer changed, and the edit
// ended from the build with the old selection cleared.

#include "ServerHostKit.h"

#include "servers/legacy/LegacyLeg.h"
#include "servers/legacy/LegacyServer.h"

namespace {

struct LegDefault {
    std::size_t offset;
    bool isDouble;
    double value;
};

// clang-format off
constexpr LegDefault c_leg_defaults[] = {
    {LegacyLeg::c_offset_approx, false, 0},      {LegacyLeg::c_offset_tol, true, 0.05},
    {LegacyLeg::c_offset_mode, false, 0},        {LegacyLeg::c_offset_show_hnd, false, 1},
    {LegacyLeg::c_offset_show_dist, false, 1},   {LegacyLeg::c_round_divisions, false, 8},
    {LegacyLeg::c_extrude_extend, false, 0},     {LegacyLeg::c_extrude_show_dim, false, 1},
    {LegacyLeg::c_trim_curves, false, 1},        {LegacyLeg::c_trim_polygons, false, 1},
    {LegacyLeg::c_bool_mode, false, 0},          {LegacyLeg::c_bool_keep, false, 0},
    {LegacyLeg::c_bool_curves, false, 1},        {LegacyLeg::c_bool_polygons, false, 1},
    {LegacyLeg::c_extend_reduce, false, 1},      {LegacyLeg::c_divide_count, false, 2},
    {LegacyLeg::c_profile_dim_mode, false, 0},   {LegacyLeg::c_profile_shape_flag, false, 1},
    {LegacyLeg::c_profile_keep_curves, false, 1}, {LegacyLeg::c_profile_lib_type, false, 1},
    {LegacyLeg::c_profile_show_hnd, false, 1},   {LegacyLeg::c_profile_show_dim, false, 1},
    {LegacyLeg::c_profile_show_xy, false, 0},    {LegacyLeg::c_profile_rail_div, false, 4},
    {LegacyLeg::c_profile_freeze_err, true, 0.05},
    {LegacyLeg::c_extrude_uv + LegacyLeg::c_uv_make, false, 0},
    {LegacyLeg::c_extrude_uv + LegacyLeg::c_uv_real, false, 0},
    {LegacyLeg::c_extrude_uv + LegacyLeg::c_uv_u, true, 1.0},
    {LegacyLeg::c_extrude_uv + LegacyLeg::c_uv_v, true, 1.0},
    {LegacyLeg::c_profile_uv + LegacyLeg::c_uv_make, false, 0},
    {LegacyLeg::c_profile_uv + LegacyLeg::c_uv_real, false, 0},
    {LegacyLeg::c_profile_uv + LegacyLeg::c_uv_u, true, 1.0},
    {LegacyLeg::c_profile_uv + LegacyLeg::c_uv_v, true, 1.0},
    {LegacyLeg::c_engraver_closed_ends, false, 1}, {LegacyLeg::c_engraver_base, false, 1},
    {LegacyLeg::c_engraver_freeze_err, true, 0.05}, {LegacyLeg::c_engraver_show_helpers, false, 1},
    {LegacyLeg::c_engraver_show_dim, false, 1},
    {LegacyLeg::c_uvmap_uv + LegacyLeg::c_uv_make, false, 1},
    {LegacyLeg::c_uvmap_uv + LegacyLeg::c_uv_real, false, 0},
    {LegacyLeg::c_uvmap_uv + LegacyLeg::c_uv_u, true, 1.0},
    {LegacyLeg::c_uvmap_uv + LegacyLeg::c_uv_v, true, 1.0},
    {LegacyLeg::c_rand_seed, false, 1234},       {LegacyLeg::c_selrand_mode, false, 2},
    {LegacyLeg::c_selrand_ratio, true, 0.1},     {LegacyLeg::c_surfrand_mode, false, 1},
    {LegacyLeg::c_surfrand_count, false, 2},     {LegacyLeg::c_surfrand_colors, true, 1.0},
    {LegacyLeg::c_surfrand_colors + 32, true, 1.0}, {LegacyLeg::c_surfrand_colors + 96 + 8, true, 0.5},
    {LegacyLeg::c_jitter_geom, false, 1},        {LegacyLeg::c_jitter_uniform, false, 0},
    {LegacyLeg::c_jitter_scale_max, true, 1.0},  {LegacyLeg::c_jitter_scale_min, true, 1.0},
    {LegacyLeg::c_jitter_axis, false, 2},        {LegacyLeg::c_road_mode, false, 0},
    {LegacyLeg::c_road_space, true, 0.13},       {LegacyLeg::c_road_line1, false, 1},
    {LegacyLeg::c_road_width, true, 0.13},       {LegacyLeg::c_road_dash_dot, true, 0.26},
    {LegacyLeg::c_cross_fit, false, 1},          {LegacyLeg::c_cross_mode, false, 2},
    {LegacyLeg::c_cross_width, true, 4.0},       {LegacyLeg::c_cross_zebra, true, 1.0},
    {LegacyLeg::c_cross_side_w, true, 0.13},     {LegacyLeg::c_cross_side_s, true, 0.3},
    {LegacyLeg::c_cross_show_dim, false, 1},
};
// clang-format on

} // namespace

TEST(LegacyFrame, TheToolsSettingsHaveTheirDefaultsAtTheirOffsets) {
    OptLeg const leg;
    for (LegDefault const& d : c_leg_defaults) {
        SCOPED_TRACE(d.offset);
        if (d.isDouble)
            EXPECT_EQ(leg.Double(d.offset), d.value);
        else
            EXPECT_EQ(leg.Int32(d.offset), int(d.value));
    }
    // The profile's library records: the 1D and the 2D library, two preview rows each.
    st_LIB_OPTIONS const* lib1 = leg.LibOptions(LegacyLeg::c_profile_lib_1d);
    st_LIB_OPTIONS const* lib2 = leg.LibOptions(LegacyLeg::c_profile_lib_2d);
    ASSERT_NE(lib1, nullptr);
    ASSERT_NE(lib2, nullptr);
    EXPECT_EQ(lib1->libType, 0);
    EXPECT_EQ(lib2->libType, 1);
    EXPECT_EQ(lib1->previewRows, 2);
    EXPECT_EQ(lib2->previewRows, 2);
    // The engraver's: the 1D library.
    st_LIB_OPTIONS const* engraver = leg.LibOptions(LegacyLeg::c_engraver_lib);
    ASSERT_NE(engraver, nullptr);
    EXPECT_EQ(engraver->libType, 0);
    EXPECT_EQ(engraver->previewRows, 2);
}

TEST(LegacyFrame, PressAndDragCodesFollowTheShape) {
    st_LWToolEvent ev{};
    st_LWToolEvent alt{};
    alt.flags = VH_EVENT_ALT_BUTTON;
    LwViewport vp;
    st_ServerCodes c;
    // The snap shape: the alternate button keeps the result and starts anew.
    EXPECT_EQ(LegacyDownSnap(nullptr, &alt, vp, c), 1);
    EXPECT_EQ(c.test, VH_TEST_KEEP_AND_NEW);
    EXPECT_EQ(c.dirty, c_server_dirty_all);
    EXPECT_EQ(LegacyDownSnap(nullptr, &ev, vp, c), 1);
    EXPECT_EQ(c.test, VH_TEST_REBUILD);
    // A drag of the alternate button changes nothing, not even the codes.
    c.Set(VH_TEST_NONE, 0);
    EXPECT_EQ(LegacyAdjustSnap(nullptr, &alt, 3, c), 3);
    EXPECT_EQ(c.test, VH_TEST_NONE);
    EXPECT_EQ(c.dirty, 0);
    EXPECT_EQ(LegacyAdjustSnap(nullptr, &ev, 3, c), 3);
    EXPECT_EQ(c.test, VH_TEST_REBUILD);
    EXPECT_EQ(c.dirty, c_server_dirty_all);
    // The pick shape: the press is remembered for the build.
    int clicked = 0;
    c.Set(VH_TEST_NONE, 0);
    EXPECT_EQ(LegacyDownPick(&ev, vp, clicked, VH_TEST_KEEP_AND_NEW, c), 1);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(c.test, VH_TEST_KEEP_AND_NEW);
    EXPECT_EQ(c.dirty, c_server_dirty_all);
}

TEST(LegacyFrame, TheModelIsReadAgainOnlyWhenTheLayerChanged) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}});
    LwElements mesh;
    {
        SimEdit edit(h.Mesh());
        EXPECT_TRUE(LegacyBuildBegin(mesh, edit.Op()));
        EXPECT_FALSE(LegacyBuildBegin(mesh, edit.Op()));
        // Without an edit nothing is read or handed.
        EXPECT_FALSE(LegacyBuildBegin(mesh, nullptr));
        EXPECT_FALSE(LegacyBuildBegin(mesh, SimEdit::NullOp()));
        edit.Commit();
    }
    // The curve gone from the host: the model reads the layer again.
    {
        SimEdit edit(h.Mesh());
        LwElements w;
        w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        w.BuildBegin();
        w.Remove(0);
        w.BuildEnd();
        edit.Commit();
    }
    h.AddPolyLine({{0, 0, 2}, {1, 0, 2}});
    SimEdit edit(h.Mesh());
    EXPECT_TRUE(LegacyBuildBegin(mesh, edit.Op()));
    edit.Commit();
}

TEST(LegacyFrame, TheBuildEndsTheEditClearingTheOldSelection) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SimEdit edit(h.Mesh());
    LegacyCloseEdit(edit.Op());
    EXPECT_TRUE(edit.IsDone());
    EXPECT_EQ(edit.DoneError(), VH_OK);
    EXPECT_EQ(edit.DoneSelection(), VH_SELECT_CLEAR_OLD);
    // Without an edit there is nothing to end.
    LegacyCloseEdit(nullptr);
    LegacyCloseEdit(SimEdit::NullOp());
}
