#pragma once

// The railing tool server ("MENU_VEMRO2023_Railing"): the user clicks the path of a railing as a
// chain of points (the chain tool NetTool, free mode) and every build writes a railing along it:
// the top rail, sub-rails, posts, sub-posts and filling as the options' "Railing" set describes
// them, built by the railing builder (RailingObj::AllocRailing) along the chain as straight
// segments, a weighted NURBS curve or a B-spline ("LineRailing" "Mode"). It follows the tool
// server frame (ToolServer.h); what is its own is told here.
//
// Models: one mesh model (all elements of the primary layer, plus the background layers while
// snapping to them), read again only when it reports a change, with the snapping engine over it.
// The railing is written through a fresh sink bound to the running build's operation.
//
// The railing controls (0x8400 to 0x8156) are the edge-to-railing panel's as well: the two
// servers declare them as one block of rows (c_railing_rows), which read and write the one
// "Railing" option set every railing and stair tool shares.
//
// Host user-interface thread only.

#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "options/Opt.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/frame/ServerRecords.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/NetTool.h"

#include <vector>

// The primary model is every element of the primary layer (and of the background layers when
// snapped to): what the snapping engine searches. The tool is the path.
struct st_RailingData : ServerSnapToolData<NetTool> {
    int warned; // the build-budget refusal was told (until a railing is written again)
};

// The railing family's controls (0x8100 block) and the railing tool's own.
enum e_RailingCtl : unsigned long {
    e_RailCtlPreset = 0x8101,
    e_RailCtlHigh = 0x8102,
    e_RailCtlLow = 0x8103,
    e_RailCtlOffset = 0x8104,
    e_RailCtlRail = 0x8110,
    e_RailCtlRailSize = 0x8111,
    e_RailCtlRailExtend = 0x8113,
    e_RailCtlSubRail = 0x8120,
    e_RailCtlSubRailSize = 0x8121,
    e_RailCtlSubRailExtend = 0x8122,
    e_RailCtlSubRailHighDrift = 0x8123,
    e_RailCtlSubRailLowDrift = 0x8124,
    e_RailCtlSubRailCount = 0x8125,
    e_RailCtlPost = 0x8130,
    e_RailCtlPostLShape = 0x8131,
    e_RailCtlPostSize = 0x8132,
    e_RailCtlPostPlace = 0x8133,
    e_RailCtlSubPost = 0x8140,
    e_RailCtlSubPostLShape = 0x8141,
    e_RailCtlSubPostStep = 0x8142,
    e_RailCtlSubPostSize = 0x8143,
    e_RailCtlSubPostPlace = 0x8144,
    e_RailCtlSubPostHighDrift = 0x8145,
    e_RailCtlSubPostLowDrift = 0x8146,
    e_RailCtlSubPostStartEndDrift = 0x8147,
    e_RailCtlSubPostDivide = 0x8148,
    e_RailCtlSubPostDistance = 0x8149,
    e_RailCtlSubPostCount = 0x814a,
    e_RailCtlFill = 0x8150,
    e_RailCtlFillThickness = 0x8151,
    e_RailCtlFillH = 0x8152,
    e_RailCtlFillV = 0x8153,
    e_RailCtlFillHighDrift = 0x8154,
    e_RailCtlFillLowDrift = 0x8155,
    e_RailCtlFillStartEndDrift = 0x8156,
    e_RailCtlMode = 0x8001,
    e_RailCtlShowDist = 0x8003,
    e_RailCtlShowAng = 0x8004,
    e_RailCtlShowWght = 0x8006,
};

// When the railing family's controls show: a part's values while the part is on (its profile
// or switch tag not 0), a profile's size for a sized profile ("Rect" or "Circ"), the L-shapes
// for a railing with an offset, the sub-posts' distance or count by their "Divide". The instance
// is not read: the values live in the options' "Railing" set.
int RailingInt(int tag);
bool RailingShownOffset(void* inst);
template <int Tag>
bool RailingShownOn(void* /*inst*/) {
    return RailingInt(Tag) != 0;
}
template <int Tag>
bool RailingShownSized(void* /*inst*/) {
    int const p = RailingInt(Tag);
    return p == 2 || p == 3;
}
template <int Divide>
bool RailingShownDivide(void* /*inst*/) {
    return RailingInt(RailingOpt::e_SubPost) != 0 &&
           RailingInt(RailingOpt::e_SubPostDivide) == Divide;
}

extern char const* const c_rail_profile_names[5];
extern char const* const c_rail_post_place_names[4];
extern char const* const c_rail_subpost_place_names[7];
extern char const* const c_rail_divide_names[3];
extern char const* const c_rail_fill_h_names[6];
extern char const* const c_rail_fill_v_names[3];

// The rows both railing panels show, from "Sketch Color" to the filling's "Start-End Drift";
// the railing tool adds its own after them. "Surface" is the frame's; the "Ground Viewport" and
// preset rows are served by RailingGetOwn and RailingSetOwn, the others by the "Railing" set.
// Heights, drifts and extensions are stored as typed (they may reach below or before a part);
// sizes, thicknesses and the sub-posts' distance follow the lengths' rule.
// clang-format off
inline constexpr auto c_railing_rows = [] {
    using R = RailingOpt;
    constexpr auto at = [](int tag) { return AtOptSet(Opt::e_Railing, tag); };
    constexpr ServerFold s = ServerFold::Signed;
    return std::array<ServerRow, 38>{{
        c_server_row_sketch,
        c_server_row_surface,
        c_arch_row_railing_viewport.EndsGroup(),
        RowPop(e_RailCtlPreset, "Railing Preset").Popup(&railing_popupcount, &railing_popupname).Fold(ServerFold::Entry),
        RowLength(e_RailCtlHigh, "High", at(R::e_High)).Fold(s).SizedEitherWay(),
        RowLength(e_RailCtlLow, "Low", at(R::e_Low)).Fold(s),
        RowLength(e_RailCtlOffset, "Offset", at(R::e_Offset)).Fold(s).EndsGroup(),
        RowChoice(e_RailCtlRail, "Railing", at(R::e_RailProfile)).Names(c_rail_profile_names),
        RowLength(e_RailCtlRailSize, "Size", at(R::e_RailSize)).Sized().When(&RailingShownSized<R::e_RailProfile>),
        RowLength(e_RailCtlRailExtend, "Extend", at(R::e_RailExtend)).Fold(s).When(&RailingShownOn<R::e_RailProfile>).EndsGroup(),
        RowChoice(e_RailCtlSubRail, "Sub-Rail", at(R::e_SubRailProfile)).Names(c_rail_profile_names),
        RowLength(e_RailCtlSubRailSize, "Size", at(R::e_SubRailSize)).Sized().When(&RailingShownSized<R::e_SubRailProfile>),
        RowLength(e_RailCtlSubRailExtend, "Extend", at(R::e_SubRailExtend)).Fold(s).When(&RailingShownOn<R::e_SubRailProfile>),
        RowLength(e_RailCtlSubRailHighDrift, "High Drift", at(R::e_SubRailHighDrift)).Fold(s).When(&RailingShownOn<R::e_SubRailProfile>),
        RowLength(e_RailCtlSubRailLowDrift, "Low Drift", at(R::e_SubRailLowDrift)).Fold(s).When(&RailingShownOn<R::e_SubRailProfile>),
        RowCount(e_RailCtlSubRailCount, "Count", at(R::e_SubRailCount)).Range(1, RailingObj::c_maxSubRails).When(&RailingShownOn<R::e_SubRailProfile>).EndsGroup(),
        RowChoice(e_RailCtlPost, "Posts", at(R::e_Post)).Names(c_rail_profile_names),
        RowFlag(e_RailCtlPostLShape, "L-Shape", at(R::e_PostLShape)).When(&RailingShownOffset),
        RowLength(e_RailCtlPostSize, "Size", at(R::e_PostSize)).Sized().When(&RailingShownSized<R::e_Post>),
        RowPop(e_RailCtlPostPlace, "Placement", at(R::e_PostPlace)).Names(c_rail_post_place_names).When(&RailingShownOn<R::e_Post>).EndsGroup(),
        RowChoice(e_RailCtlSubPost, "Sub-Posts", at(R::e_SubPost)).Names(c_rail_profile_names),
        RowFlag(e_RailCtlSubPostLShape, "L-Shape", at(R::e_SubPostLShape)).When(&RailingShownOffset),
        RowFlag(e_RailCtlSubPostStep, "Segment Step", at(R::e_SubPostStep)).When(&RailingShownOn<R::e_SubPost>),
        RowLength(e_RailCtlSubPostSize, "Size", at(R::e_SubPostSize)).Sized().When(&RailingShownSized<R::e_SubPost>),
        RowPop(e_RailCtlSubPostPlace, "Placement", at(R::e_SubPostPlace)).Names(c_rail_subpost_place_names).When(&RailingShownOn<R::e_SubPost>),
        RowLength(e_RailCtlSubPostHighDrift, "High Drift", at(R::e_SubPostHighDrift)).Fold(s).When(&RailingShownOn<R::e_SubPost>),
        RowLength(e_RailCtlSubPostLowDrift, "Low Drift", at(R::e_SubPostLowDrift)).Fold(s).When(&RailingShownOn<R::e_SubPost>),
        RowLength(e_RailCtlSubPostStartEndDrift, "Start-End Drift", at(R::e_SubPostStartEndDrift)).Fold(s).When(&RailingShownOn<R::e_SubPost>),
        RowChoice(e_RailCtlSubPostDivide, "Divide", at(R::e_SubPostDivide)).Names(c_rail_divide_names).When(&RailingShownOn<R::e_SubPost>),
        RowLength(e_RailCtlSubPostDistance, "Distance (aprox)", at(R::e_SubPostDistance)).When(&RailingShownDivide<0>),
        RowCount(e_RailCtlSubPostCount, "Count", at(R::e_SubPostCount)).Range(1, RailingObj::c_maxSubPostsPerRange).When(&RailingShownDivide<1>).EndsGroup(),
        RowFlag(e_RailCtlFill, "Filling", at(R::e_Fill)),
        RowLength(e_RailCtlFillThickness, "Thickness", at(R::e_FillThickness)).Sized().When(&RailingShownOn<R::e_Fill>),
        RowPop(e_RailCtlFillH, "Filling H", at(R::e_FillH)).Names(c_rail_fill_h_names).When(&RailingShownOn<R::e_Fill>),
        RowPop(e_RailCtlFillV, "Filling V", at(R::e_FillV)).Names(c_rail_fill_v_names).When(&RailingShownOn<R::e_Fill>),
        RowLength(e_RailCtlFillHighDrift, "High Drift", at(R::e_FillHighDrift)).Fold(s).When(&RailingShownOn<R::e_Fill>),
        RowLength(e_RailCtlFillLowDrift, "Low Drift", at(R::e_FillLowDrift)).Fold(s).When(&RailingShownOn<R::e_Fill>),
        RowLength(e_RailCtlFillStartEndDrift, "Start-End Drift", at(R::e_FillStartEndDrift)).When(&RailingShownOn<R::e_Fill>),
    }};
}();
// clang-format on
// The rows that no option holds: the live value or null; the store, false for another id.
void* RailingGetOwn(unsigned long id);
bool RailingSetOwn(unsigned long id, void* value);

int Activate_w_Railing(int version, HostGlobalFunc* global, void* local, void* serverData);

void DoneRailing(void* inst);
void DrawRailing(void* inst, st_LWWireDrawAccess* access);
void EndRailing(void* inst, int keep);
char const* BuildRailing(void* inst, st_MeshEditOp* op);
void* PanelRailing(void* inst);
void* GetRailing(void* inst, unsigned long id);
int SetRailing(void* inst, unsigned long id, void* value);
inline constexpr auto& HelpRailing = ServerCalls<st_RailingData>::Help;
inline constexpr auto& DirtyRailing = ServerCalls<st_RailingData>::Dirty;
inline constexpr auto& CountRailing = ServerCalls<st_RailingData>::Count;
inline constexpr auto& HandleRailing = ServerCalls<st_RailingData>::Handle;
inline constexpr auto& AdjustRailing = ServerCalls<st_RailingData>::Adjust;
inline constexpr auto& EventRailing = ServerCalls<st_RailingData>::Event;
inline constexpr auto& TestRailing = ServerCalls<st_RailingData>::Test;
inline constexpr auto& DownRailing = ServerCalls<st_RailingData>::Down;
