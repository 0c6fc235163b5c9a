/*
 * Describes the panels of the refine, freeze and minimize servers as constant row tables and
 * connects them to the option sets that the builds read. A value typed in a panel goes through its
 * Set function to a form, which stores it by the row's rule at the row's tag; Get takes the way
 * back. The level buttons bypass the rows: they write to the option set themselves and then report
 * the change through NurbsServerTaken. Refine and Refine Edge share one option set, as do Minimize
 * and Minimize Edge, so a value changed in one panel is also the other's.
 */
#include "options/FreezeOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/OptimizeOpt.h"
#include "options/RefineOpt.h"
#include "servers/nurbs/DetailServer.h"
#include "servers/nurbs/NurbsServerKit.h"

namespace {

// Pi / 180, in radians like the angles stored here. It is the lower limit of the angle rows, and
// 15 times it (about 0.2618) is the upper limit of the Minimize angle.
constexpr double c_one_degree = 0.017453292519943295;
// Pi, or 180 degrees: the upper limit of the refine and freeze angles.
constexpr double c_half_turn = 3.141592653589793;
// The least knot threshold: the tools' tolerance.
constexpr double c_least_thresh = 9.999999747378752e-6;

// The option set at tag `set` of the options tree, to change; null before start-up or for
// another class.
template <class S>
S* DetailOptSetM(int set) {
    // Either step may give null, the tag or its cell, and both end in a null result, so callers
    // must test it before they write.
    Tag* t = ServerOptTag(set);
    Cell* c = t != nullptr ? t->GetDirt() : nullptr;
    // The class key is compared before the cast because static_cast checks nothing at run time: a
    // cell of another class would otherwise be written through the wrong type.
    return c != nullptr && c->CellSKey() == S::c_skey ? static_cast<S*>(c) : nullptr;
}

// The adaptive levels' angles, shares and thresholds are rows at their option set's tags,
// stored by the form with the row's rule and clamp; a value that is not finite is not taken.

// ---- Refine ---------------------------------------------------------------------------------

bool RefineShowsKnots(void*) {
    RefineOpt const* o = NurbsServerOptSet<RefineOpt>(Opt::e_Refine);
    // A missing option set counts as knots not shown, which hides the "Show Knots Value" row in
    // both refine panels.
    return o != nullptr && OptSetInt(*o, RefineOpt::e_ShowKnots, 1) != 0;
}

// Used by the rows of both refine panels, so both edit the same stored angle, ratio and knot
// flags. It is constexpr because the row tables are built at compile time.
constexpr ServerAt RefineAt(int tag) {
    return AtOptSet(Opt::e_Refine, tag);
}

// clang-format off
constexpr auto c_refine_rows = ServerRowsOf(
    RowAngle(e_RefineCtlAngle, "Max Angle", RefineAt(RefineOpt::e_Angle)).Clamp(c_one_degree, c_half_turn),
    RowPercent(e_RefineCtlRatio, "Uniform Ratio", RefineAt(RefineOpt::e_Ratio)).Clamp(0.0, 1.0),
    RowButton(e_RefineCtlLow, "Set Low").Click(&Btn_RefineSetLevelLow),
    RowButton(e_RefineCtlMedium, "Set Medium").Click(&Btn_RefineSetLevelMedium),
    RowButton(e_RefineCtlHigh, "Set High").Click(&Btn_RefineSetLevelHigh).EndsGroup(),
    // No value: refined edges always get the range 0 to 1.
    RowFlag(e_RefineCtlNormalize, "Normalize Knot(s)").EndsGroup(),
    RowFlag(e_RefineCtlShowKnots, "Show Knots", RefineAt(RefineOpt::e_ShowKnots)),
    RowFlag(e_RefineCtlShowKnotsVal, "Show Knots Value", RefineAt(RefineOpt::e_ShowKnotsVal))
        .When(&RefineShowsKnots));
// clang-format on

constexpr NurbsForm<RefineLwPlugin> c_refine_form{c_refine_rows};

// The refine angle of a level button, taken by the panel of p.
template <class P>
void RefineSetAngle(P& p, double angle) {
    // This store does not pass through the "Max Angle" row, so its clamp to 1 to 180 degrees is
    // not applied here; the angle handed in has to lie in that range already, as 45, 15 and 10
    // degrees do.
    if (RefineOpt* o = DetailOptSetM<RefineOpt>(Opt::e_Refine))
        OptSetSetDbl(*o, RefineOpt::e_Angle, angle);
    // Reached even when there was no option set to change. The redraw state, test code and panel
    // come from p, so the report concerns the server whose button was pressed, although the option
    // set is shared.
    NurbsServerTaken(p.m_redraw, p.m_testCode, p.m_panelFuncs, p.m_panelId);
}

// ---- Refine Edge ----------------------------------------------------------------------------

constexpr char const* const c_edge_refine_mode_names[] = {"Manual", "Adaptive", nullptr};
constexpr char const* const c_edge_refine_tool_names[] = {"Select Edge", "Add Knot", "Remove Knot",
                                                          nullptr};

// Mode 0 is manual and any other value is adaptive. A missing option set also counts as adaptive,
// so the manual controls stay hidden until the set can be read.
bool EdgeRefineAdaptive() {
    RefineOpt const* o = NurbsServerOptSet<RefineOpt>(Opt::e_Refine);
    return o == nullptr || OptSetInt(*o, RefineOpt::e_Mode, 1) != 0;
}
bool EdgeRefineAdaptiveShown(void*) {
    return EdgeRefineAdaptive();
}
// The manual modes of the tool are offered only in manual mode, and only once there is a tool.
bool EdgeRefineManualShown(void* inst) {
    // The cast relies on inst being the Refine Edge plugin itself. A null tool hides the row,
    // whose value lives in the tool and not in the option set.
    return !EdgeRefineAdaptive() && static_cast<EdgeRefineLwPlugin*>(inst)->m_tool.m_obj != nullptr;
}
// In adaptive mode the tool selects edges and its on-screen mode button is hidden.
void EdgeRefineModeTaken(void* inst) {
    RefineTool* t = static_cast<EdgeRefineLwPlugin*>(inst)->m_tool.m_obj;
    // Without a tool there is no state to bring in line; the build passes EdgeRefineBind, which
    // sets the button by the same mode test.
    if (t == nullptr) return;
    bool const adaptive = EdgeRefineAdaptive();
    // Adaptive mode hides the "Manual Mode" row, so a tool left adding or removing knots could not
    // be switched back from the panel. Going to manual leaves the tool's mode as it is.
    if (adaptive) t->SetMode(RefineTool::e_ModeEdg);
    t->ShowButtons(!adaptive);
}

// clang-format off
constexpr auto c_edge_refine_rows = ServerRowsOf(
    c_nurbs_row_select_all.Click(&EdgeRefineSelectAllEditToolFnc).EndsGroup(),
    RowChoice(e_EdgeRefineCtlMode, "Mode", RefineAt(RefineOpt::e_Mode))
        .Names(c_edge_refine_mode_names).Then(&EdgeRefineModeTaken).EndsGroup(),
    // The tool's mode is taken in manual mode only, the angle and ratio in adaptive mode only.
    RowChoice(e_EdgeRefineCtlManual, "Manual Mode", AtTool(RefineTool::c_tag_mode))
        .Names(c_edge_refine_tool_names).When(&EdgeRefineManualShown).StoresWhenShown().Buttons().EndsGroup(),
    RowAngle(e_EdgeRefineCtlAngle, "Max Angle", RefineAt(RefineOpt::e_Angle))
        .Clamp(c_one_degree, c_half_turn).When(&EdgeRefineAdaptiveShown).StoresWhenShown(),
    RowPercent(e_EdgeRefineCtlRatio, "Uniform Ratio", RefineAt(RefineOpt::e_Ratio))
        .Clamp(0.0, 1.0).When(&EdgeRefineAdaptiveShown).StoresWhenShown(),
    RowButton(e_EdgeRefineCtlLow, "Set Low").Click(&Btn_EdgRefineSetLevelLow),
    RowButton(e_EdgeRefineCtlMedium, "Set Medium").Click(&Btn_EdgRefineSetLevelMedium),
    RowButton(e_EdgeRefineCtlHigh, "Set High").Click(&Btn_EdgRefineSetLevelHigh).EndsGroup(),
    RowFlag(e_EdgeRefineCtlShowKnots, "Show Knots", RefineAt(RefineOpt::e_ShowKnots)),
    RowFlag(e_EdgeRefineCtlShowKnotsVal, "Show Knots Value", RefineAt(RefineOpt::e_ShowKnotsVal))
        .When(&RefineShowsKnots));
// clang-format on

constexpr NurbsForm<EdgeRefineLwPlugin> c_edge_refine_form{c_edge_refine_rows};

// ---- Freeze ---------------------------------------------------------------------------------

constexpr char const* const c_freeze_mode_names[] = {"Fixed", "Adaptive", nullptr};

// With no option set this is false for either mode, so the divisions, angle and ratio rows are all
// hidden. With mode 0 stored, FreezeFixed holds and only the divisions row of the three is shown.
bool FreezeModeIs(int mode) {
    FreezeOpt const* o = NurbsServerOptSet<FreezeOpt>(Opt::e_Freeze);
    return o != nullptr && OptSetInt(*o, FreezeOpt::e_Mode, 0) == mode;
}
bool FreezeFixed(void*) {
    return FreezeModeIs(0);
}
bool FreezeAdaptive(void*) {
    return FreezeModeIs(1);
}

// Ties the rows to the set that FreezeNurbsLwPlugin::UpdateMesh reads, so the divisions typed here
// are the ones it checks against the build budget.
constexpr ServerAt FreezeAt(int tag) {
    return AtOptSet(Opt::e_Freeze, tag);
}

// clang-format off
constexpr auto c_freeze_rows = ServerRowsOf(
    RowChoice(e_FreezeCtlMode, "Freeze Mode", FreezeAt(FreezeOpt::e_Mode))
        .Names(c_freeze_mode_names),
    RowCount(e_FreezeCtlDiv, "Divisions per Iso", FreezeAt(FreezeOpt::e_Div)).Range(1, 512)
        .When(&FreezeFixed),
    RowAngle(e_FreezeCtlAngle, "Max Angle", FreezeAt(FreezeOpt::e_Angle))
        .Clamp(c_one_degree, c_half_turn).When(&FreezeAdaptive),
    RowPercent(e_FreezeCtlRatio, "Uniform Ratio", FreezeAt(FreezeOpt::e_Ratio))
        .Clamp(0.0, 1.0).When(&FreezeAdaptive).EndsGroup(),
    RowButton(e_FreezeCtlLow, "Set Low").Click(&Btn_FreezeSetLevelLow),
    RowButton(e_FreezeCtlMedium, "Set Medium").Click(&Btn_FreezeSetLevelMedium),
    RowButton(e_FreezeCtlHigh, "Set High").Click(&Btn_FreezeSetLevelHigh).EndsGroup(),
    RowFlag(e_FreezeCtlShowIso, "Show Iso Points", FreezeAt(FreezeOpt::e_ShowIso)));
// clang-format on

constexpr NurbsForm<FreezeNurbsLwPlugin> c_freeze_form{c_freeze_rows};

// Takes the preset as a pointer to a member function, so one body serves the three level buttons;
// which fields change is left to FreezeOpt.
void FreezePreset(void (FreezeOpt::*preset)()) {
    // The parentheses around o->*preset are required, since the call operator binds tighter than
    // ->*.
    if (FreezeOpt* o = DetailOptSetM<FreezeOpt>(Opt::e_Freeze)) (o->*preset)();
    // The report is made whether or not an option set was found, as in RefineSetAngle.
    NurbsServerTaken(FreezeNurbs_lw_plugin.m_redraw, FreezeNurbs_lw_plugin.m_testCode,
                     FreezeNurbs_lw_plugin.m_panelFuncs, FreezeNurbs_lw_plugin.m_panelId);
}

// ---- Minimize -------------------------------------------------------------------------------

bool MinimizeOn(int tag) {
    // Only 1 or more counts as on, and a missing option set counts as off. With "Points" stored as
    // 0, the "Angle" and "Show Reduced Points" rows are hidden while the knot rows keep their own
    // state.
    OptimizeOpt const* o = NurbsServerOptSet<OptimizeOpt>(Opt::e_ReduceEdg);
    return o != nullptr && OptSetInt(*o, tag, 1) >= 1;
}
bool MinimizeCorn(void*) {
    return MinimizeOn(OptimizeOpt::e_Corn);
}
bool MinimizeKnot(void*) {
    return MinimizeOn(OptimizeOpt::e_Knot);
}

// Both Minimize servers read this set in their builds, so either panel changes the amounts used by
// the other.
constexpr ServerAt MinimizeAt(int tag) {
    return AtOptSet(Opt::e_ReduceEdg, tag);
}

// clang-format off
constexpr auto c_minimize_rows = ServerRowsOf(
    RowFlag(e_MinimizeCtlCorn, "Points", MinimizeAt(OptimizeOpt::e_Corn)),
    RowAngle(e_MinimizeCtlAngle, "Angle", MinimizeAt(OptimizeOpt::e_CornAngle))
        .Clamp(c_one_degree, 15 * c_one_degree).When(&MinimizeCorn),
    RowFlag(e_MinimizeCtlKnot, "Knots", MinimizeAt(OptimizeOpt::e_Knot)),
    RowLength(e_MinimizeCtlThresh, "Threshold",
              MinimizeAt(OptimizeOpt::e_KnotThresh)).Clamp(c_least_thresh, c_typedLengthMax).When(&MinimizeKnot).EndsGroup(),
    RowFlag(e_MinimizeCtlShowCorn, "Show Reduced Points", MinimizeAt(OptimizeOpt::e_ShowRedCorn))
        .When(&MinimizeCorn),
    RowFlag(e_MinimizeCtlShowKnot, "Show Reduced Knots", MinimizeAt(OptimizeOpt::e_ShowRedKnot))
        .When(&MinimizeKnot));
// Puts the select-all row before the complete Minimize table, so a row added to or changed in that
// table reaches both panels. Row identifiers must stay unique across the joined table; 0x8000 is
// reserved for select-all, and the shared rows start at 0x8001.
constexpr auto c_minimize_edge_rows = ServerRowsOf(c_nurbs_row_select_all.Click(&MinimizeEdgeSelectAllEditToolFnc), c_minimize_rows);
// clang-format on

constexpr NurbsForm<MinimizeLwPlugin> c_minimize_form{c_minimize_rows};
// The rows are shared but the form is not: it is typed on the plugin it reads and writes, here the
// one with an edge tool.
constexpr NurbsForm<MinimizeEdgeLwPlugin> c_minimize_edge_form{c_minimize_edge_rows};

} // namespace

void* RefineLwPlugin::Panel() {
    // Built on the first opening and kept until the program ends; later openings reuse the same
    // tables.
    static ServerRowTables const tables(c_refine_rows, {});
    return NurbsServerPanel(*this, tables, &GetRefine, &SetRefine);
}
// The instance argument is ignored, here and in the other Get and Set functions below: each server
// has one global plugin object, and the form works on that.
void* GetRefine(void*, unsigned long id) {
    return c_refine_form.Get(Refine_lw_plugin, id);
}
int SetRefine(void*, unsigned long id, void* value) {
    return c_refine_form.Set(Refine_lw_plugin, id, value);
}
// Pi / 4, 45 degrees in radians: 45 * 0.0174533 = 0.7854. A larger angle tolerates more bend
// between knots, hence the low level.
void Btn_RefineSetLevelLow(XPanelId, int) {
    RefineSetAngle(Refine_lw_plugin, 0.7853981633974483);
}
// Pi / 12, or 15 degrees.
void Btn_RefineSetLevelMedium(XPanelId, int) {
    RefineSetAngle(Refine_lw_plugin, 0.2617993877991494);
}
// Pi / 18, or 10 degrees, the finest of the three levels.
void Btn_RefineSetLevelHigh(XPanelId, int) {
    RefineSetAngle(Refine_lw_plugin, 0.17453292519943295);
}

void* EdgeRefineLwPlugin::Panel() {
    static ServerRowTables const tables(c_edge_refine_rows, {});
    return NurbsServerPanel(*this, tables, &GetEdgeRefine, &SetEdgeRefine);
}
void* GetEdgeRefine(void*, unsigned long id) {
    return c_edge_refine_form.Get(EdgeRefine_lw_plugin, id);
}
int SetEdgeRefine(void*, unsigned long id, void* value) {
    return c_edge_refine_form.Set(EdgeRefine_lw_plugin, id, value);
}
// Stores the same angle in the same option set as the Refine button, but reports the change for
// the Refine Edge plugin and its panel.
void Btn_EdgRefineSetLevelLow(XPanelId, int) {
    RefineSetAngle(EdgeRefine_lw_plugin, 0.7853981633974483);
}
void Btn_EdgRefineSetLevelMedium(XPanelId, int) {
    RefineSetAngle(EdgeRefine_lw_plugin, 0.2617993877991494);
}
void Btn_EdgRefineSetLevelHigh(XPanelId, int) {
    RefineSetAngle(EdgeRefine_lw_plugin, 0.17453292519943295);
}

void* FreezeNurbsLwPlugin::Panel() {
    static ServerRowTables const tables(c_freeze_rows, {});
    return NurbsServerPanel(*this, tables, &GetFreezeNurbs, &SetFreezeNurbs);
}
void* GetFreezeNurbs(void*, unsigned long id) {
    return c_freeze_form.Get(FreezeNurbs_lw_plugin, id);
}
int SetFreezeNurbs(void*, unsigned long id, void* value) {
    return c_freeze_form.Set(FreezeNurbs_lw_plugin, id, value);
}
// The plugin's own state is not touched here; the preset changes the option set, and the next
// build reads its mode and density from there.
void Btn_FreezeSetLevelLow(XPanelId, int) {
    FreezePreset(&FreezeOpt::SetLow);
}
void Btn_FreezeSetLevelMedium(XPanelId, int) {
    FreezePreset(&FreezeOpt::SetMedium);
}
void Btn_FreezeSetLevelHigh(XPanelId, int) {
    FreezePreset(&FreezeOpt::SetHigh);
}

void* MinimizeLwPlugin::Panel() {
    static ServerRowTables const tables(c_minimize_rows, {});
    return NurbsServerPanel(*this, tables, &GetMinimize, &SetMinimize);
}
// Uses the joined table, so the panel has the select-all button that the plain Minimize panel
// lacks.
void* MinimizeEdgeLwPlugin::Panel() {
    static ServerRowTables const tables(c_minimize_edge_rows, {});
    return NurbsServerPanel(*this, tables, &GetMinimizeEdge, &SetMinimizeEdge);
}
void* GetMinimize(void*, unsigned long id) {
    return c_minimize_form.Get(Minimize_lw_plugin, id);
}
int SetMinimize(void*, unsigned long id, void* value) {
    return c_minimize_form.Set(Minimize_lw_plugin, id, value);
}
void* GetMinimizeEdge(void*, unsigned long id) {
    return c_minimize_edge_form.Get(MinimizeEdge_lw_plugin, id);
}
// Stores into the option set shared with SetMinimize, but through the form bound to the edge
// plugin.
int SetMinimizeEdge(void*, unsigned long id, void* value) {
    return c_minimize_edge_form.Set(MinimizeEdge_lw_plugin, id, value);
}
