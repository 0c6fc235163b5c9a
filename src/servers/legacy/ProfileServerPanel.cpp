/*
 * A table of rows describes the controls of the profile panel, and a form joins that table to two
 * functions for the values the rows don't bind themselves. GetProfile and SetProfile pass a
 * control id to the form; ids such as the ground view, the handle's size and angle, the pivot and
 * the flips are answered in ProfileOwnGet and ProfileOwnSet, which hand what is left to the UV
 * block or the shape library. Values live in three places: shared options, tags of the tool, and
 * the two flip fields of the instance. The two buttons bypass the form, change the current handle
 * through the tool and then ask for a rebuild.
 */
#include "servers/legacy/ProfileServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwShapeLibrary.h"
#include "library/CShapeLibrary.h"
#include "library/OldLibFile.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/ProfileObjOpt.h"
#include "servers/frame/LibServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "servers/frame/ServerUV.h"

#include <numbers>

// The panel function table of the profile panel and the panel it made.
st_XPanelFuncs* xpanfProfile = nullptr;
void* panelProfile = nullptr;

namespace {

// In these name lists the position of a name is the value its control holds, so reordering them
// changes what stored settings mean: "Front" is ground view 2. The null pointer ends the list.
constexpr char const* const c_profile_view_names[] = {"Right",  "Top",  "Front", "Left",
                                                      "Bottom", "Back", nullptr};
constexpr char const* const c_profile_align_names[] = {"Align To Rail", "Align To Ground", nullptr};
constexpr char const* const c_profile_hnd_names[] = {"Diameter", "Angle", nullptr};
constexpr char const* const c_profile_place_names[] = {"Segment Ends", "Corner Ends", "Rail Ends",
                                                       nullptr};
constexpr char const* const c_profile_end_names[] = {"Start", "End", "Both", nullptr};
constexpr char const* const c_profile_lib_names[] = {"LIB1D", "LIB2D", nullptr};
constexpr ServerUVRecord c_profile_uv{LegacyLeg::c_profile_uv, LegacyLeg::c_profile_uv_cell};

st_ProfileData& ProfileOf(void* inst) {
    return *static_cast<st_ProfileData*>(inst);
}

// Geometry type 0 means polygons, and a missing option counts as polygons too. The instance is
// ignored because the type is an option shared by the servers, not part of the record.
bool ProfilePolygons(void*) {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v == nullptr || *v == 0;
}
// Asks the tool for its placement at the time of the call, so "End Mode" follows a change of
// "Placement" without a flag kept here.
bool ProfileRailEnds(void* inst) {
    return ProfileOf(inst).tool->Placement() == ProfileTool::e_PlaceRailEnds;
}
// The shape freeze error applies to polygons (the scene's event always holds a work plane).
bool ProfileFreezes(void* inst) {
    return ProfilePolygons(inst);
}
// Without an option object the handles count as shown, so "Show Dimensions" stays available.
bool ProfileShowsHandles(void*) {
    return options.m_obj == nullptr || options.m_obj->Int32(LegacyLeg::c_profile_show_hnd) != 0;
}
// Works on the option cell, not on a passed value: the limit depends on the view's pixel size and
// is applied to what the row has stored.
void ProfileFreezeTaken(void*) {
    LegacyLegAtLeastTenthPixel(LegacyLeg::c_profile_freeze_err);
}
// The callback gets no value, so the new library index is read back from the option the row is
// bound to. Nothing happens while the library or the options are missing.
void ProfileLibTaken(void* inst) {
    if (CShapeLibrary* lib = ProfileOf(inst).lib; lib != nullptr && options.m_obj != nullptr)
        lib->ChangeLibIndex_LOCK(options.m_obj->Int32(LegacyLeg::c_profile_lib_type), true);
}

// clang-format off
constexpr auto c_profile_rows = ServerRowsOf(
    c_server_row_surface,
    RowPop(e_CtlViewport, "Ground Viewport").Names(c_profile_view_names),
    RowPop(e_ProfileCtlAlign, "Align Mode", AtOpt(Opt::e_ProfileAlign)).Names(c_profile_align_names).EndsGroup(),
    RowChoice(e_ProfileCtlHndMode, "Handle Mode", AtTool(ProfileTool::e_TagHndMode))
        .Names(c_profile_hnd_names),
    RowPop(e_ProfileCtlPlacement, "Placement", AtTool(ProfileTool::e_TagPlacement))
        .Names(c_profile_place_names),
    RowChoice(e_ProfileCtlEndMode, "End Mode", AtTool(ProfileTool::e_TagEndMode))
        .Names(c_profile_end_names).When(&ProfileRailEnds),
    RowLength(e_ProfileCtlDiameter, "Diameter <shift>"),
    RowButton(e_ProfileCtlDefault, "Set Default").Click(&BtnDefaultProfile),
    RowAngle(e_ProfileCtlAngle, "Angle <shift>"),
    RowButton(e_ProfileCtlRot90, "Rotate 90").Click(&BtnRot90Profile).EndsGroup(),
    c_server_prim_row_geometry,
    RowCount(e_ProfileCtlRailDiv, "Rail Divisions", AtLeg(LegacyLeg::c_profile_rail_div)).Range(1),
    RowLength(e_ProfileCtlFreezeErr, "shape freeze error", AtLeg(LegacyLeg::c_profile_freeze_err))
        .When(&ProfileFreezes).Then(&ProfileFreezeTaken),
    RowFlag(e_ProfileCtlKeepCurves, "Keep Curves", AtLeg(LegacyLeg::c_profile_keep_curves)).EndsGroup(),
    RowPercent(e_ProfileCtlPivotX, "Pivot X").Fold(ServerFold::Signed),
    RowPercent(e_ProfileCtlPivotY, "Pivot Y").Fold(ServerFold::Signed),
    RowFlag(e_ProfileCtlFlipH, "Flip Horizontal"),
    RowFlag(e_ProfileCtlFlipV, "Flip Vertical").EndsGroup(),
    RowChoice(e_ProfileCtlLibType, "Lib Type", AtLeg(LegacyLeg::c_profile_lib_type))
        .Names(c_profile_lib_names).Then(&ProfileLibTaken),
    c_server_lib_block_rows,
    c_server_uv_rows,
    RowFlag(e_ProfileCtlShowHnd, "Show Handles", AtLeg(LegacyLeg::c_profile_show_hnd)),
    RowFlag(e_ProfileCtlShowDim, "Show Dimensions", AtLeg(LegacyLeg::c_profile_show_dim))
        .When(&ProfileShowsHandles),
    RowFlag(e_ProfileCtlShowXY, "Show Profiles XY", AtLeg(LegacyLeg::c_profile_show_xy)));
// clang-format on

Vec2<double>* ProfilePivotCell() {
    // Null when the option is missing or its cell is of another type; the type key has to be
    // compared before the cast. The result points into the cell itself, so writing through it
    // changes the pivot option.
    Tag* t = ServerOptSetTag(Opt::e_Profile, ProfileObjOpt::e_Pivot);
    Cell* c = t != nullptr ? t->GetDirt() : nullptr;
    return c != nullptr && c->CellSKey() == Vec2DCell::c_skey ? &static_cast<Vec2DCell*>(c)->ValM()
                                                              : nullptr;
}

// The current profile handle's value k (0 its size, 1 its angle); null without a handle.
void* ProfileHandleValue(st_ProfileData& d, int k) {
    // The count is compared with k before the tag is fetched: a handle with one tag answers k = 0
    // and gives null for k = 1. The IsTag test guards the cast that follows.
    ProfileHPick* h = d.tool->ProfileHPickP();
    if (h == nullptr || h->TagCount() <= k || !h->TagM(k).IsTag()) return nullptr;
    return ServerTagDouble(static_cast<Tag*>(&h->TagM(k)));
}

// A typed size or angle: the handle mode switched to it, the tool refreshed, then the value
// written into the zones.
bool ProfileSetHandle(st_ProfileData& d, int mode, ServerRow const& row, void* value) {
    // LegacySetToolValue is given the tool and the row but no mode, so the mode has to be set and
    // refreshed before it. In another order a typed angle could land in the size.
    if (int* m = d.tool->TagM(ProfileTool::e_TagHndMode).IntDirt()) *m = mode;
    d.tool->Refresh();
    return LegacySetToolValue(d.tool, row, value);
}

// The shown copies of the pivot's fractions.
double s_profile_pivot[2] = {0.5, 0.5};

// Answers with the address of the value, or null where there is nothing to show, for instance the
// size while no handle is current.
void* ProfileOwnGet(st_ProfileData& d, unsigned long id) {
    switch (id) {
    case e_CtlViewport:
        // The stored view number goes out as it is; wrapping it into range is left to
        // ProfileGroundIndex.
        return ServerTagInt(ServerPortAxisTag());
    case e_ProfileCtlDiameter:
        return ProfileHandleValue(d, 0);
    case e_ProfileCtlAngle:
        return ProfileHandleValue(d, 1);
    case e_ProfileCtlPivotX:
    case e_ProfileCtlPivotY: {
        Vec2<double> const* p = ProfilePivotCell();
        if (p == nullptr) return nullptr;
        int const k = id == e_ProfileCtlPivotX ? 0 : 1;
        // The fraction is copied into static storage, so the returned address doesn't depend on
        // the option cell. The axes have separate slots, so reading Y leaves a pointer to X
        // intact.
        s_profile_pivot[k] = k == 0 ? p->x : p->y;
        return &s_profile_pivot[k];
    }
    case e_ProfileCtlFlipH:
        return &d.flipH;
    case e_ProfileCtlFlipV:
        return &d.flipV;
    default:
        // For NURBS surfaces the UV controls have no value. Ids that are neither listed above nor
        // UV controls go to the library.
        if (ServerIsUVCtl(id)) return ProfilePolygons(&d) ? ServerGetUV(c_profile_uv, id) : nullptr;
        return ServerGetLib(d.lib, id);
    }
}

// Returns true when the value was taken. An id without a row and a null value are refused first,
// because the cases below read through the pointer without a further test.
bool ProfileOwnSet(st_ProfileData& d, unsigned long id, void* value) {
    ServerRow const* r = ServerFindRow(c_profile_rows, id);
    if (r == nullptr || value == nullptr) return false;
    switch (id) {
    case e_CtlViewport:
        return ServerRowStore(*r, ServerPortAxisTag(), value);
    case e_ProfileCtlDiameter:
        return ProfileSetHandle(d, ProfileTool::e_HndSize, *r, value);
    case e_ProfileCtlAngle:
        return ProfileSetHandle(d, ProfileTool::e_HndAngle, *r, value);
    case e_ProfileCtlPivotX:
    case e_ProfileCtlPivotY: {
        double v = *static_cast<double*>(value);
        Vec2<double>* p = ProfilePivotCell();
        // NaN and infinity are refused before they reach the swept shape. Finite values are not
        // limited: 1.5 or -0.25 is stored as given and puts the pivot outside the profile.
        if (p == nullptr || !std::isfinite(v)) return false;
        (id == e_ProfileCtlPivotX ? p->x : p->y) = v;
        return true;
    }
    case e_ProfileCtlFlipH:
    // The flips belong to this instance, not to the options. A nonzero value is stored as 1, so 5
    // becomes 1.
    case e_ProfileCtlFlipV:
        (id == e_ProfileCtlFlipH ? d.flipH : d.flipV) = *static_cast<int*>(value) != 0 ? 1 : 0;
        return true;
    default:
        // Refused for NURBS surfaces, in step with ProfileOwnGet, which shows no UV values then.
        if (ServerIsUVCtl(id)) return ProfilePolygons(&d) && ServerSetUV(c_profile_uv, id, value);
        return ServerSetLib(d.lib, id, value);
    }
}

constexpr ServerForm<st_ProfileData> c_profile_form{c_profile_rows, &ProfileOwnGet, &ProfileOwnSet};

// The record both buttons work on: the one attached to "Set Default".
st_ProfileData* ProfileButtonData(XPanelId panel) {
    return static_cast<st_ProfileData*>(
        ServerPanelInstance(xpanfProfile, panel, e_ProfileCtlDefault));
}

} // namespace

// Takes the width of the current library shape as the handle's size, by the same path as a typed
// diameter. A rebuild is requested if the tool took the value; without a library or a shape
// nothing changes.
void BtnDefaultProfile(XPanelId panel, int /*control*/) {
    st_ProfileData* d = ProfileButtonData(panel);
    if (d == nullptr || d->lib == nullptr) return;
    Shape* shape = ServerLibShape(d->lib);
    if (shape == nullptr) return;
    ServerRow const* r = ServerFindRow(c_profile_rows, e_ProfileCtlDiameter);
    // A local copy, since ProfileSetHandle wants an address to read from; the shape's own
    // dimension is not handed out.
    double width = shape->m_dim.x;
    if (r != nullptr && ProfileSetHandle(*d, ProfileTool::e_HndSize, *r, &width))
        d->codes.test = VH_TEST_REBUILD;
}

// The turn is relative: it adds a quarter turn to the present angle, so two clicks add pi. It
// needs no library shape.
void BtnRot90Profile(XPanelId panel, int /*control*/) {
    st_ProfileData* d = ProfileButtonData(panel);
    if (d == nullptr) return;
    // AddValues is given an amount but no mode, so the angle mode has to be current first; in size
    // mode the same call would add about 1.57 to the size.
    if (int* m = d->tool->TagM(ProfileTool::e_TagHndMode).IntDirt()) *m = ProfileTool::e_HndAngle;
    d->tool->Refresh();
    d->tool->AddValues(std::numbers::pi / 2);
    d->codes.test = VH_TEST_REBUILD;
}

void* PanelProfile(void* inst) {
    auto* d = static_cast<st_ProfileData*>(inst);
    // Built on the first call and kept for the program's life, so the descriptions handed to the
    // panel outlast this function.
    static ServerRowTables const tables(c_profile_rows, {});
    // The control id given here must stay the one ProfileButtonData looks up, or the two buttons
    // no longer find their instance.
    panelProfile =
        ServerPanel(xpanfProfile, tables.Desc(&GetProfile, &SetProfile, e_ProfileCtlDefault), inst);
    // The thumbnail and library pop-ups act on this server's library.
    LwLibPanelBind(xpanfProfile, d != nullptr ? d->lib : nullptr, nullptr, nullptr, nullptr);
    return panelProfile;
}

void* GetProfile(void* inst, unsigned long id) {
    return c_profile_form.Get(inst, id);
}

int SetProfile(void* inst, unsigned long id, void* value) {
    return c_profile_form.Set(inst, id, value);
}
