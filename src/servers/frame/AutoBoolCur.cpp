/*
 * Combines a tool's newly drawn curves with the selected curves or polygons. Two option tags steer
 * it: the geometry (0 curves, 1 polygons) and the mode (0 off, 1 add or slice, 2 subtract, 3
 * intersect, 4 cut); the buttons, the panel, the drawing and the write read these same tags.
 * Initialize has to bind them first, since an unbound tag reads as 0. In each build
 * AutoBoolCurBuildBegin comes first: it fits the tags to the selection and empties the fresh
 * curves, which must then be filled before Write is called.
 */
#include "servers/frame/AutoBoolCur.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/CurGroup.h"
#include "mesh/curs/Curs.h"
#include "objbase/GObj.h"
#include "objects/prim/_PrimObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "options/SnapOpt.h"
#include "scene/Ucs.h"
#include "scene/UcsBut.h"
#include "servers/frame/ToolServer.h"
#include "snap/CSnap.h"
#include "tool/construct/CsArea.h"
#include "tool/construct/CsTool.h"

namespace {

// One button of the mode row: its place, the mode value it stands for and its label. Two entries
// can share place and value as long as RefreshButtons shows just one of them at a time, as it does
// with "ADD" for curves and "SLC" for polygons.
struct AutoBoolButton {
    int position;
    int value;
    char const* label;
};
// In the order of AutoBool_cur::e_Button; "ADD" and "SLC" share a place.
constexpr AutoBoolButton c_autobool_buttons[AutoBool_cur::e_ButCount] = {
    {1, 0, "OFF"}, {2, 1, "ADD"}, {2, 1, "SLC"}, {3, 2, "SUB"}, {4, 3, "INT"}, {5, 4, "CUT"}};
constexpr int c_autobool_button_row = 1;
constexpr int c_autobool_modes = 5;

// The snap options' work-plane mode (0 off, 1 auto, 2 fixed); 0 without an options tree.
int AutoBoolUcsMode() {
    Opt const* opt = g_opt.m_obj;
    SnapOpt const* so = opt != nullptr ? opt->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
    return so != nullptr ? so->IntAt(SnapOpt::e_Mode) : 0;
}

// The total polygon count over the working object's volume objects.
int AutoBoolPolCount(GObj& work) {
    int n = 0;
    for (int i = 0; i < work.m_volumes.objects.Length(); ++i)
        if (CutEdgLeg const* o = work.m_volumes.objects[i]) n += o->m_pols.Length();
    return n;
}

// A dirtying write of a tag's integer, so that the options and the panel see the change.
void AutoBoolSet(SSlave<Cell> const& ref, int value) {
    Cell* c = ref.GetObj();
    if (c == nullptr) return;
    // The cast relies on the slave having been bound to a tag, as Initialize does.
    BTag* t = static_cast<BTag*>(c);
    // The refresh runs in every build, so without this return an unchanged value would mark the
    // tag dirty each time.
    if (t->Int() == value) return;
    if (int* v = t->IntDirt()) *v = value;
}

} // namespace

// Gives direct access to the tag's integer, or null while the slave refers to no cell. The method
// can be const because the value belongs to the tag, not to this object. A write that has to mark
// the tag dirty goes through AutoBoolSet.
int* AutoBool_cur::ValueM(SSlave<Cell> const& tag) const {
    Cell* c = tag.GetObj();
    return c != nullptr ? static_cast<BTag*>(c)->IntM() : nullptr;
}

int AutoBool_cur::CurPolBoolean() const {
    int const* v = ValueM(m_curPolBoolean);
    return v != nullptr ? *v : 0;
}

int AutoBool_cur::CurBoolean() const {
    int const* v = ValueM(m_curBoolean);
    return v != nullptr ? *v : 0;
}

e_RTBOOL AutoBool_cur::Mode() const {
    // Brings a stored value into the range 0 to 4. CurBoolean gives the raw number, so code that
    // compares it has to cope with values outside the five modes.
    return e_RTBOOL(ServerWrapChoice(CurBoolean(), c_autobool_modes));
}

bool AutoBool_cur::IsAreaPol() const {
    CsArea const* area = m_tool != nullptr ? m_tool->AreaC() : nullptr;
    return area != nullptr && area->IsPolVal();
}

void AutoBool_cur::Initialize(CsTool* tool, GObj* /*obj*/, Tag& curPolBoolean, Tag& curBoolean,
                              Tag& curUcsPol) {
    // Bound before the test for a tool, so the geometry and the mode can be read and set without
    // one; just the buttons and the area need it.
    m_curPolBoolean = SSlave<Cell>(static_cast<Cell&>(curPolBoolean));
    m_curBoolean = SSlave<Cell>(static_cast<Cell&>(curBoolean));
    m_tool = tool;
    if (tool == nullptr) return;
    for (int b = 0; b < e_ButCount; ++b) {
        AutoBoolButton const& d = c_autobool_buttons[b];
        m_buttons[b] = tool->AddBToolButton(c_autobool_button_row, d.position, e_ButSize25,
                                            e_ButValue, d.value, d.label, curBoolean);
    }
    if (CsArea* area = tool->AreaM()) {
        if (int* enabled = area->TagM(CsArea::e_Enabled).IntM()) *enabled = 1;
        area->SetPol(curUcsPol);
    }
}

void AutoBool_cur::InitializeFromOptions(CsTool* tool, GObj* obj) {
    Tag* curPol = ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurPolBoolean);
    Tag* curBool = ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean);
    Tag* curUcsPol = ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurUcsPol);
    // All or nothing: if one of the three tags is missing, this call binds none and adds no
    // buttons.
    if (curPol != nullptr && curBool != nullptr && curUcsPol != nullptr)
        Initialize(tool, obj, *curPol, *curBool, *curUcsPol);
}

// Fits both tags to the selection. Curves alone force geometry 0, polygons alone force 1, both
// together leave the user's choice, and neither disables the booleans. The geometry value is
// returned only when both kinds are present, as there is no choice to offer otherwise.
int* AutoBool_cur::Refresh_curpol_mode(GObj& work) {
    int const curves = work.m_curs.CurCount();
    int const pols = AutoBoolPolCount(work);
    m_disabled = false;
    if (curves > 0) {
        if (pols == 0) AutoBoolSet(m_curPolBoolean, 0);
    } else if (pols > 0) {
        AutoBoolSet(m_curPolBoolean, 1);
    } else {
        m_disabled = true;
    }
    // Reads the geometry again because the lines above may just have changed it.
    if (CurPolBoolean() == 1) {
        // With polygons: off and slice always; subtract and intersect where their buttons show;
        // cut never. A value that does not apply falls back as the work-plane mode says.
        int const mode = CurBoolean();
        bool const allowed =
            mode == 0 || mode == 1 || ((mode == 2 || mode == 3) && IsSubIntAllowed());
        // A cut (4) left over from working with curves becomes a slice (1) while the work plane is
        // off, and off (0) while it is auto or fixed.
        if (!allowed) AutoBoolSet(m_curBoolean, AutoBoolUcsMode() != Ucs::e_ModeOff ? 0 : 1);
    }
    // Comes last, because the fallback above can set the mode to 1 when the geometry tag still
    // says polygons although nothing is selected.
    if (m_disabled) AutoBoolSet(m_curBoolean, 0);
    if (curves == 0 || pols == 0) return nullptr;
    return ValueM(m_curPolBoolean);
}

bool AutoBool_cur::IsSubIntAllowed() const {
    // An active work plane is enough unless the area's polygon option is on. Otherwise the tool's
    // work plane has to report an axis index from 0 to 5, and without a tool or a plane the answer
    // is no.
    if (!IsAreaPol() && AutoBoolUcsMode() != Ucs::e_ModeOff) return true;
    Ucs const* w = m_tool != nullptr ? m_tool->WorkUcsC() : nullptr;
    return w != nullptr && w->m_pAxis >= 0 && w->m_pAxis <= 5;
}

void AutoBool_cur::Show(e_Button b, bool shown) {
    if (UcsBut* but = m_buttons[b].GetObj()) but->m_shown = shown;
}

void AutoBool_cur::RefreshButtons() {
    if (m_disabled) {
        for (int b = 0; b < e_ButCount; ++b) Show(e_Button(b), false);
        return;
    }
    int const geometry = CurPolBoolean();
    // A geometry other than 0 or 1 matches neither branch and leaves the buttons as they were.
    if (geometry == 0) {
        for (int b = 0; b < e_ButCount; ++b) Show(e_Button(b), b != e_ButSlc);
    } else if (geometry == 1) {
        // The same test decides in Refresh_curpol_mode whether modes 2 and 3 may stay, so a mode
        // is not kept while its button is hidden.
        bool const subInt = IsSubIntAllowed();
        Show(e_ButOff, true);
        Show(e_ButAdd, false);
        Show(e_ButSlc, true);
        Show(e_ButSub, subInt);
        Show(e_ButInt, subInt);
        Show(e_ButCut, false);
    }
}

// Takes one of three routes. Mode off writes the fresh curves as they are; geometry 0 merges them
// with the existing curves and collects the cut points; any other geometry uses them to slice the
// polygons. Only the last can find nothing to do and warn.
void AutoBool_cur::Write(GObj& work, LwElements& primary, Curs& existing, Curs& fresh,
                         CSys<double> const& curvePlane, CSys<double> const& workPlane,
                         bool onPolygon, double tol, VectorArray<Vec3<double>, double>& cuts,
                         double const* polygonFreeze) {
    Opt const* opt = g_opt.m_obj;
    double const freezeErr = opt != nullptr ? opt->Number(Opt::e_FreezeErr) : 0.0;
    e_RTBOOL const mode = Mode();
    if (mode == e_RTBoolOff) {
        primary.WriteCurs(fresh.m_curs, fresh.m_pnts, nullptr);
        // Cleared on each route that succeeds, so that a later curve missing the polygons is
        // reported again.
        m_told = 0;
        return;
    }
    if (CurPolBoolean() == 0) {
        work.AddCurs(existing, fresh, mode, curvePlane, freezeErr, tol, &cuts);
        m_told = 0;
        return;
    }
    _PrimObj prim(primary);
    prim.flat = true;
    // Every fresh curve has to be handed over before Draw, which works on all of them in one call.
    for (int i = 0; i < fresh.CurCount(); ++i) prim.AllocSliceCurve(fresh, i);
    // When given, polygonFreeze replaces the option's freeze error, but for polygons alone; the
    // curve route above uses the option.
    if (prim.Draw(true, mode, polygonFreeze != nullptr ? *polygonFreeze : freezeErr, 0, &work,
                  workPlane, onPolygon, tol, nullptr)) {
        m_told = 0;
        return;
    }
    // A curve off the selected polygons, or one too small or too short to cut across any of
    // them, leaves them as they were; the user is told, or nothing would show why.
    ServerSayNothingToDo(m_told, mode == e_RTBoolAdd
                                     ? "The new curve slices none of the selected polygons: "
                                       "nothing is sliced. Draw it, or move it, across them."
                                     : "The new curve meets none of the selected polygons: "
                                       "nothing is changed. Draw it, or move it, across them.");
}

void* AutoBool_cur::PanelGet(GObj& work, unsigned long id) {
    switch (id) {
    case e_CtlBoolGeometry:
        // Reading the geometry also corrects the tags, so a mode read after it already fits the
        // selection.
        return Refresh_curpol_mode(work);
    case e_CtlBoolMode:
        return ValueM(m_curBoolean);
    case c_autobool_ctl_polygon: {
        CsArea const* area = m_tool != nullptr ? m_tool->AreaC() : nullptr;
        if (area == nullptr || !area->IsEnabled()) return nullptr;
        return ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurUcsPol));
    }
    default:
        return nullptr;
    }
}

bool AutoBool_cur::PanelSet(unsigned long id, void const* value) {
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    switch (id) {
    case e_CtlBoolGeometry:
        // A null value writes nothing, yet the buttons are refreshed and the id counts as served.
        if (int* v = ValueM(m_curPolBoolean); v != nullptr && value != nullptr) *v = in;
        RefreshButtons();
        return true;
    case e_CtlBoolMode:
        if (int* v = ValueM(m_curBoolean); v != nullptr && value != nullptr) {
            // Wrapped into the five modes by the row; with polygons there is no cut: the mode is
            // reduced modulo 4.
            *v = in;
            // A cut (4) turns into off (0), while 0 to 3 stay as they are. Whether subtract or
            // intersect may apply is settled later, by Refresh_curpol_mode.
            if (CurPolBoolean() == 1) *v %= 4;
        }
        return true;
    case c_autobool_ctl_polygon:
        if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurUcsPol));
            v != nullptr && value != nullptr)
            *v = in;
        if (m_tool != nullptr) m_tool->Dirty();
        return true;
    default:
        return false;
    }
}

// Hands the new objects to the caller through the references and overwrites whatever the pointers
// held. The primary model has to be made first because the working object is constructed on it.
void AutoBoolCurToolMake(LwElements*& primary, LwElements*& snapMesh, GObj*& work, CSnap*& snap,
                         Curs*& existing, Curs*& fresh) {
    primary = new LwElements();
    work = new GObj(*primary);
    ServerMakeSnapModel(snapMesh, snap);
    existing = new Curs();
    fresh = new Curs();
}

bool AutoBoolCurBuildBegin(AutoBool_cur& ab, LwElements& primary, LwElements& snapMesh, CSnap& snap,
                           GObj& work, Curs& existing, Curs& fresh,
                           VectorArray<Vec3<double>, double>& cuts, st_MeshEditOp* op,
                           double& tol) {
    // Set ahead of everything else: the grouping below needs it, and the caller receives it even
    // when the function answers false.
    tol = ServerViewThresh();
    if (ServerBuildBegin(primary, snapMesh, op)) {
        ServerReadCurveOrder(primary, snapMesh, snap, work, true, op);
        // Has to follow the read, since it takes its curves from work. Without a new read,
        // existing keeps the groups of the last one.
        AutoBoolGroupExisting(work, existing, tol);
    }
    // This order matters: the buttons are shown by the geometry and the disabled state that the
    // refresh has just settled.
    ab.Refresh_curpol_mode(work);
    ab.RefreshButtons();
    fresh.m_curs.Reset();
    fresh.m_pnts.m_pnts.Reset();
    cuts.Reset();
    // False means there is no edit to write into; the tags, the buttons and the emptied lists are
    // up to date all the same.
    return op != nullptr && op->editState != nullptr;
}

// served tells a null that is the answer for a known id from a null for an id that belongs to
// someone else. The freeze error, for example, is served but null while the tool makes no
// polygons.
void* AutoBool_cur::PanelGetShared(GObj& work, unsigned long id, bool& served) {
    served = true;
    switch (id) {
    case e_CtlSketchColor:
        return ServerGetCommon(id);
    case e_CtlFreezeErr:
        return MakesPolygons() ? ServerGetCommon(id) : nullptr;
    case e_CtlBoolGeometry:
    case e_CtlBoolMode:
    case c_autobool_ctl_polygon:
        return PanelGet(work, id);
    default:
        served = false;
        return nullptr;
    }
}

bool AutoBool_cur::PanelSetShared(unsigned long id, void const* value) {
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlFreezeErr:
        ServerSetCommon(id, value);
        return true;
    default:
        return PanelSet(id, value);
    }
}

// The inside test of the boolean counts the loops around a point, so each bounded region must be
// there once: a group's loop list repeats the regions its outline bounds, and separate closed
// curves (an outline and its hole) are separate groups.
void AutoBoolGroupExisting(GObj& work, Curs& existing, double tol) {
    // Emptied before the early return, so that curves of an earlier selection do not linger when
    // none are selected now.
    existing.m_curs.Reset();
    existing.m_pnts.m_pnts.Reset();
    if (work.m_curs.CurCount() == 0) return;
    CGroups groups(work.m_curs, e_PAxis(work.m_curs.CheckAxis()), tol);
    for (int g = 0; g < groups.groups.Length(); ++g) {
        CurGroup const* group = groups.groups[g];
        if (group == nullptr) continue;
        // Takes the outline alone. For a ring made of an outer circle and its hole this adds two
        // loops, so a point between them lies inside one loop and a point in the hole inside two.
        existing.AddCurs(existing.m_pnts, group->outline);
    }
}

// Draws what the result itself does not show, depending on mode and geometry. Adding to curves
// draws nothing extra, and neither does a mode outside 1 to 4.
void DrawPrimCur_boolean_helpers(VectorArray<Vec3<double>, double> const& cuts, Curs const& curves,
                                 BaseViewport<double>& vp, AutoBool_cur const& ab) {
    int const mode = ab.CurBoolean();
    bool const polygons = ab.CurPolBoolean() == 1;
    auto drawCurves = [&](e_Col col) {
        for (int i = 0; i < curves.CurCount(); ++i)
            if (Cur const* c = curves.m_curs[i]) c->Draw(vp, col, nullptr);
    };
    auto drawCuts = [&] {
        for (int i = 0; i < cuts.Length(); ++i) vp.DRAW_PNT(cuts[i], e_BrushMedium, e_ColTool);
    };
    switch (mode) {
    case 1:
        if (polygons) drawCurves(e_ColHelper);
        break;
    case 2:
        drawCurves(e_ColTool);
        break;
    case 3:
        // With polygons there are no cut points to draw, since Write collects them only when it
        // merges curves, so the curves themselves serve as the guide.
        if (polygons)
            drawCurves(e_ColHelper);
        else
            drawCuts();
        break;
    case 4:
        drawCurves(e_ColHelper);
        drawCuts();
        break;
    default:
        break;
    }
}
