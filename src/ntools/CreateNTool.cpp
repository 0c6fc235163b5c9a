/*
 * Builds new geometry into a NURBS object for the creation tools and serves their parameter panel.
 * BeginFocus picks the target wrap, either the selected object or a fresh one. Build then takes
 * that wrap's cached model, has BuildNurbs make a new model from it and writes the result back,
 * under an undo step that stays open until EndFocus. BuildBooleanNurbs joins a new shape to the
 * old model, by plain merging or by a boolean that m_bool keeps for drawing. The panel calls look
 * their rows up in the shared, object and tool tables.
 */
#include "ntools/CreateNTool.h"

#include "cell/EnumICell.h"
#include "ntools/edit/TBoolNurbs.h"
#include "options/Opt.h"
#include "options/OptStatSets.h"
#include "options/SnapOpt.h"
#include "scene/Buttons.h"
#include "scene/NurbsCache.h"
#include "scene/Scene.h"
#include "scene/Ucs.h"
#include "scene/Wrap.h"
#include "scene/WrapFocusBuff.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The classification tolerance of the tool plane's normal against the object's axes.
constexpr double c_plane_axis_tol = 0.001;

// Null while the options tree does not exist, so callers test the result.
NurbsDataOpt* NurbsObjOpt() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<NurbsDataOpt>(Opt::e_NurbsObj) : nullptr;
}

// Missing options read as off, which lets BeginFocus go on with the selected object.
bool IsNewOn() {
    NurbsDataOpt const* o = NurbsObjOpt();
    return o != nullptr && o->TagC(NurbsDataOpt::e_New).Int() != 0;
}

// The work plane's frame turned into an object frame: the plane's normal becomes the object's
// second axis, as the host keeps y up.
CSys<double> PlaneToObjFrame(CSys<double> const& plane, Vec3<double> const& origin) {
    // Only the last two axes trade places: the plane's k becomes the object's j and its j becomes
    // k. Such a swap reverses the handedness of the frame.
    return CSys<double>(plane.i, plane.k, plane.j, origin);
}

// A zero vector stays zero instead of being divided by its length; (3, 0, 4) has length 5 and
// gives (0.6, 0, 0.8).
Vec3<double> Unit(Vec3<double> const& v) {
    double const l = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return l > 0 ? Vec3<double>(v.x / l, v.y / l, v.z / l) : Vec3<double>(0, 0, 0);
}

// ---- The shared panel rows -------------------------------------------------------------------

template <int I>
BTag* SnapTag(Choice&) {
    // The choice is ignored because the snap options sit in the global options tree, so the tools
    // share one set of them.
    return OptTreeSetTag(Opt::e_SnapData, I);
}
template <int I>
int SnapInt() {
    return RowTagInt(OptTreeSetTag(Opt::e_SnapData, I));
}
template <int I>
constexpr RowTagFn NurbsObjTag = &OptSetRowTag<Opt::e_NurbsObj, I>;

// 1 is the position of "Auto<A>" in c_ucs_modes.
bool UcsAuto(Choice&) {
    return SnapInt<SnapOpt::e_Mode>() == 1;
}
// True for both "Auto<A>" and "Fix<F>", as only "Off" is 0.
bool UcsOn(Choice&) {
    return SnapInt<SnapOpt::e_Mode>() != 0;
}
bool GridOn(Choice& c) {
    return UcsOn(c) && SnapInt<SnapOpt::e_Grid>() != 0;
}
bool EdgOrSurf(Choice&) {
    return SnapInt<SnapOpt::e_Edg>() == 1 || SnapInt<SnapOpt::e_Surf>() == 1;
}
bool EdgOn(Choice&) {
    return SnapInt<SnapOpt::e_Edg>() == 1;
}
bool EdgOrRul(Choice&) {
    return SnapInt<SnapOpt::e_Edg>() == 1 || SnapInt<SnapOpt::e_Rul>() == 1;
}

// The position of a name is the number stored in the tag, so reordering a list changes the meaning
// of stored values and of the tests above.
char const* const c_ucs_modes[] = {"Off", "Auto<A>", "Fix<F>", nullptr};
char const* const c_ucs_corners[] = {"left down", "right down", "right up", "left up", nullptr};
char const* const c_angle_modes[] = {" 90 ", " 45 ", " 30 ", " 10 ", "user", nullptr};
// The same numbers are written by the buttons of AllocBoolButtons, from "Add" as 1 to "Cut" as 4;
// keep the two in step.
char const* const c_bool_modes[] = {"Off", "Add", "Sub", "Int", "Cut", nullptr};

using S = SnapOpt;

// The work plane, snapping and object groups every creation tool begins its panel with.
ControlRow const c_shared_rows[] = {
    {1000, 0, e_RowGroup, "Ucs", 1},
    {1001, 1000, e_RowEnum, "Ucs", 0, c_ucs_modes, 0, 0, 0, &SnapTag<S::e_Mode>},
    {1002, 1000, e_RowPopup, "Corner", 0, c_ucs_corners, 0, 0, 0, &SnapTag<S::e_Corner>, &UcsAuto},
    {1003, 1000, e_RowCheck, "Show Ruler ", 0, nullptr, 0, 0, 0, &SnapTag<S::e_UcsRul>, &UcsOn},
    {1004, 1000, e_RowCheck, "Hover Ucs ", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Hover>, &UcsAuto},
    {1005, 0, e_RowGroup, "Snap", 1},
    {1006, 1005, e_RowGroup, "", 2},
    {1007, 1006, e_RowCheck, "Grid ", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Grid>, &UcsOn},
    {1008, 1006, e_RowNumber, "", e_UnitDist, nullptr, 0, c_row_max, 0, &SnapTag<S::e_GridUnit>,
     &GridOn},
    {1009, 1006, e_RowCheck, "Show Grid ", 0, nullptr, 0, 0, 0, &SnapTag<S::e_ShowGrid>, &UcsOn},
    {1010, 1005, e_RowSeparator, ""},
    {1011, 1005, e_RowGroup, "", 2},
    {1012, 1011, e_RowCheck, "Angle <ctrl> ", 0, nullptr, 0, 0, 0, &SnapTag<S::e_AngleCtrl>},
    {1013, 1011, e_RowNumber, "Set Angle", e_UnitAngle, nullptr, 0, std::numbers::pi, 0,
     &SnapTag<S::e_AngleVal>},
    {1014, 1005, e_RowEnum, "", 0, c_angle_modes, 0, 0, 0, &SnapTag<S::e_AngleMode>},
    {1015, 1005, e_RowSeparator, ""},
    {1016, 1005, e_RowGroup, "", 3},
    {1017, 1016, e_RowCheck, "Surf", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Surf>},
    {1018, 1016, e_RowCheck, "Edg", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Edg>},
    {1019, 1016, e_RowCheck, "Pnt", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Pnt>},
    {1020, 1016, e_RowCheck, "Perp", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Perp>, &EdgOrSurf},
    {1021, 1016, e_RowCheck, "Tan", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Tan>, &EdgOrSurf},
    {1022, 1016, e_RowCheck, "Int", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Int>, &EdgOrSurf},
    {1023, 1016, e_RowCheck, "Pivot", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Pivot>},
    {1024, 1016, e_RowCheck, "Cent", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Cent>, &EdgOrSurf},
    {1025, 1016, e_RowCheck, "Rul", 0, nullptr, 0, 0, 0, &SnapTag<S::e_Rul>, &EdgOn},
    {1026, 1016, e_RowInt, "Rul Count", 0, nullptr, 1, std::numeric_limits<int>::max(), 0,
     &SnapTag<S::e_RulDiv>, &EdgOrRul},
    {2000, 0, e_RowGroup, "Object", 1},
    {2001, 2000, e_RowCheck, "Always New Object", 0, nullptr, 0, 0, 0,
     NurbsObjTag<NurbsDataOpt::e_New>},
    {2002, 2000, e_RowInt, "Nurbs Detail", 0, nullptr, 1, 32, 1,
     NurbsObjTag<NurbsDataOpt::e_NurbsDiv>},
    {2003, 2000, e_RowSeparator, ""},
};

// The parent, group 2000, is declared in c_shared_rows, so these rows have to be described after
// that table.
ControlRow const c_bool_rows[] = {
    {2004, 2000, e_RowEnum, "Nurbs Boolean", 0, c_bool_modes, 0, 0, 0,
     &OptTreeRowTag<Opt::e_BoolMode>},
};

} // namespace

// Copies the points of one model that none of its elements use into another. With 6 points and
// elements using 0 to 3, points 4 and 5 are copied. A model without points leaves the target
// untouched, its box included.
void CreateNToolAddFreePnts(Nurbs<double>& to, Nurbs<double> const& from) {
    int const n = from.m_points.Length();
    if (n == 0) return;
    DynamicArray<bool> used(n);
    for (int p = 0; p < n; ++p) used[p] = false;
    for (int e = 0; e < from.m_elems.Length(); ++e) {
        Element<double> const* el = from.m_elems[e];
        if (el == nullptr) continue;
        PntTopo t;
        t.m_elem = e;
        do {
            int const p = el->PC(t).m_pnt;
            if (p >= 0 && p < n) used[p] = true;
        } while (el->IterElemP(t));
    }
    for (int p = 0; p < n; ++p) {
        if (used[p]) continue;
        // The point keeps its position and its host identity; its topology and UV entries
        // belong to the other store.
        Pnt<double> rec = from.m_points.m_pnts[p];
        // An empty interval: the indices in the source record point into the source's store and
        // would name unrelated entries in the target.
        rec.m_topo = Interval{-1, 0};
        rec.m_uv = Interval{-1, 0};
        to.m_points.AddPoint(rec, 8);
    }
    // The added points may lie outside the box computed before, so it must not be used again as it
    // stands.
    to.m_box.valid = false;
}

// Without options the mode is 0, "Off", and BuildBooleanNurbs merges plainly.
int CreateNToolBoolMode() {
    Opt const* o = g_opt.m_obj;
    return o != nullptr ? static_cast<int>(o->Number(Opt::e_BoolMode)) : 0;
}

CreateNTool::CreateNTool() = default;

CreateNTool::~CreateNTool() {
    m_bool.ResetObj();
}

SSlave<Cell> CreateNTool::Processing(Cell const& msg) {
    // This is the question AllocButtons registers as the enabled callback of its buttons. The wrap
    // is the answer when a cached model exists, an empty reference when none does.
    if (msg.CellSKey() == CreateNTool_IsDownNurbs::c_skey) {
        if (IsDownCache()) return SSlave<Cell>(static_cast<Cell&>(*m_wrap.GetObj()));
        return SSlave<Cell>();
    }
    return NTool::Processing(msg);
}

bool CreateNTool::IsDownCache() const {
    Wrap* w = m_wrap.GetObj();
    if (w == nullptr || !w->IsValid() || w->Kind() != e_WrapNObj) return false;
    WrapFocusBuff const* fb = w->m_focusBuff.m_obj;
    // The key test has to come before the cast below, as a wrap may carry another kind of focus
    // buffer.
    if (fb == nullptr || fb->CellSKey() != WrapNurbsBuff::c_skey) return false;
    return static_cast<WrapNurbsBuff const*>(fb)->DownCacheC() != nullptr;
}

// The casts and dereferences here are unchecked because IsDownCache has just tested every link of
// the chain. The model still belongs to the cache, so callers must not delete it.
Nurbs<double> const* CreateNTool::DownNurbs() const {
    if (!IsDownCache()) return nullptr;
    return static_cast<WrapNurbsBuff const*>(m_wrap.GetObj()->m_focusBuff.m_obj)
        ->DownCacheC()
        ->ModelC();
}

// Holds only while the selection is the very wrap this tool builds into.
bool CreateNTool::IsSelectionValid() {
    Scene* s = m_scene.GetObj();
    Wrap* w = m_wrap.GetObj();
    if (s == nullptr || w == nullptr) return false;
    SSlave<Wrap> const sel = s->GetSelWrap();
    return sel.GetObj() == w;
}

SSlave<Tag> CreateNTool::NewObjSL() const {
    NurbsDataOpt* o = NurbsObjOpt();
    if (o == nullptr) return SSlave<Tag>();
    return SSlave<Tag>(static_cast<Tag&>(o->TagM(NurbsDataOpt::e_New)));
}

// Chooses the object to build into. With "Always New Object" off, a selected e_WrapNObj is
// continued, and a selected e_WrapNObjDer becomes the parent of a new object. In the remaining
// cases a new object is made without a parent.
void CreateNTool::BeginFocus() {
    m_wrap = SSlave<Wrap>();
    m_undo_opened = false;
    Scene* s = m_scene.GetObj();
    if (s == nullptr) return;
    Wrap* parent = nullptr;
    SSlave<Wrap> sel;
    if (!IsNewOn()) {
        sel = s->GetSelWrap();
        Wrap* w = sel.GetObj();
        if (w != nullptr && w->IsValid()) {
            if (w->Kind() == e_WrapNObj) {
                m_wrap = sel;
                // The tool goes on with the selected object's own detail.
                Choice const* obj = w->WrapNObjC();
                NurbsDataOpt* o = NurbsObjOpt();
                // Tag 2 is read next, so the object needs at least three tags.
                if (obj != nullptr && o != nullptr && obj->TagCount() > 2) {
                    Cell const* v = obj->TagC(2).Get();
                    Cell* dst = o->TagM(NurbsDataOpt::e_NurbsDiv).GetDirt();
                    // Copy goes between cells of the same type only; with a different key the tool
                    // keeps its current detail.
                    if (v != nullptr && dst != nullptr && v->CellSKey() == dst->CellSKey())
                        dst->Copy(*v);
                }
            } else if (w->Kind() == e_WrapNObjDer) {
                parent = w;
            }
        }
    }
    // Still empty when nothing usable was selected or a new object was asked for. The new object
    // stands on the scene's current work plane, at that plane's origin.
    if (m_wrap.GetObj() == nullptr) {
        CSys<double> const& plane = s->FocusC().m_ucs.m_cs;
        CSys<double> const frame = PlaneToObjFrame(plane, plane.origin);
        m_wrap = s->CreateNObj(nullptr, Crc64("NObj"), &frame, parent);
    }
    if (Wrap* w = m_wrap.GetObj()) w->BeginWrapFocus();
}

void CreateNTool::EndFocus() {
    Scene* s = m_scene.GetObj();
    // The construction of this focus was one undo step; close it when it was ours.
    if (m_undo_opened && s != nullptr) s->UndoEnd(c_undo_name, nullptr);
    m_undo_opened = false;
    if (Wrap* w = m_wrap.GetObj()) w->EndWrapFocus();
    NTool::EndFocus();
}

// Rebuilds the object from its cached model, so it does nothing until that cache exists. The old
// boolean is dropped before BuildNurbs runs; otherwise Draw would go on showing it when the new
// build makes none.
void CreateNTool::Build() {
    Refresh();
    m_bool.ResetObj();
    Nurbs<double> const* down = DownNurbs();
    if (down == nullptr) return;
    Scene* s = m_scene.GetObj();
    // The step stays open after this call, so later builds of the same focus find it active and
    // join it instead of opening their own.
    if (s != nullptr && !s->IsUndoActive()) {
        s->UndoBegin(c_undo_name, nullptr);
        m_undo_opened = true;
    }
    Nurbs<double>* result = BuildNurbs(down);
    NurbsDataOpt const* o = NurbsObjOpt();
    BTag const* divTag = o != nullptr ? &o->TagC(NurbsDataOpt::e_NurbsDiv) : nullptr;
    Tag const* div =
        divTag != nullptr && divTag->IsTag() ? static_cast<Tag const*>(divTag) : nullptr;
    if (Wrap* w = m_wrap.GetObj()) {
        // The wrap takes over the result; it is deleted here only when there is no wrap to receive
        // it.
        w->WriteNurbsSel(result, nullptr, div, true);
    } else {
        delete result;
    }
}

void CreateNTool::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    Choice::Draw(vp, cs);
    if (m_bool.m_obj != nullptr) m_bool.m_obj->OutNurbs()->Draw(vp, cs);
}

// The base makes no geometry. A model returned from here is owned by Build, so it must be a new
// one and never down itself.
Nurbs<double>* CreateNTool::BuildNurbs(Nurbs<double> const*) {
    return nullptr;
}

// Gives the frame to build in and, for an empty object, first moves the object onto the tool's
// work plane with the given origin. Once the object holds an element or even a single free point
// its frame is kept, because changing it would shift what is already there.
CSys<double> CreateNTool::ObjFrameForBuild(Nurbs<double> const* down, Vec3<double> const& origin) {
    Wrap* w = m_wrap.GetObj();
    CSys<double> frame = w != nullptr ? w->GetPlatfObjCSys() : Wrap::AxisSwapCSys();
    bool const empty =
        down == nullptr || (down->m_elems.Length() == 0 && down->m_points.Length() == 0);
    if (empty && w != nullptr) {
        BTool const* t = ToolC();
        UcsTool const* ut = t != nullptr ? dynamic_cast<UcsTool const*>(t) : nullptr;
        Ucs const* work = ut != nullptr ? ut->WorkUcsC() : nullptr;
        if (work != nullptr) {
            frame = PlaneToObjFrame(work->m_cs, origin);
            w->SetPlatfObjCSys(frame, false);
        }
    }
    return frame;
}

e_PAxis CreateNTool::CalcToolToWrapRCsysPAxis(CSys<double>& out) {
    CSys<double> tool;
    if (BTool* t = ToolM()) t->CalcToolRCSys(tool);
    Wrap* w = m_wrap.GetObj();
    CSys<double> obj = w != nullptr ? w->GetPlatfObjCSys() : Wrap::AxisSwapCSys();
    // Unit axes take the object's scale out of the result: an axis of (2, 0, 0) counts as (1, 0,
    // 0).
    obj.i = Unit(obj.i);
    obj.j = Unit(obj.j);
    obj.k = Unit(obj.k);
    // out becomes the tool's frame as seen from the object. Its k, the tool plane's normal, is
    // then matched against the object's axes within c_plane_axis_tol.
    obj.CalcCSysWorldToCs(out, tool);
    return out.k.CalcPAxis(c_plane_axis_tol);
}

// Joins the new shape in fresh to the old model and returns a model the caller owns. Without a new
// shape that is a copy of the old one, or null if there is none either.
Nurbs<double>* CreateNTool::BuildBooleanNurbs(SObject<Nurbs<double>>& fresh,
                                              Nurbs<double> const* down, double tol) {
    Nurbs<double>* made = fresh.m_obj;
    if (made == nullptr) return down != nullptr ? down->Clone() : nullptr;
    int const mode = CreateNToolBoolMode();
    // A boolean needs exactly one new element, an old model and a mode from Add to Cut. Two new
    // elements, or mode "Off", lead to the plain merge below.
    bool const boolean = made->m_elems.Length() == 1 && down != nullptr &&
                         mode >= e_CreateBoolAdd && mode <= e_CreateBoolCut;
    if (!boolean) {
        if (down != nullptr) {
            made->AddNurbs(*down, nullptr, nullptr);
            // Merging takes the points the elements use; the object's free points stay too.
            CreateNToolAddFreePnts(*made, *down);
        }
        // Ownership passes to the caller, so fresh must let go of the model or it would be held
        // twice.
        fresh.m_obj = nullptr;
        return made;
    }
    CSys<double> frame;
    e_PAxis const axis = CalcToolToWrapRCsysPAxis(frame);
    // Indices into down of the old elements that take part. The list must stay unchanged until
    // AddUntouchedElem: with 5 old elements and a list of 1 and 3, those two enter the boolean and
    // 0, 2 and 4 are added back afterwards.
    DynamicArray<int> list;
    BBox<double> const box = CalcElemBoxDefer(*made->m_elems[0]);
    if (mode == e_CreateBoolInt || mode == e_CreateBoolCut)
        down->CalcOverlapped(list, f_ElemCurve, axis, box, tol);
    else
        down->CalcPntTouched(list, f_ElemCurve, axis, box, tol);
    made->AddNurbs(*down, &list, nullptr);
    DynamicArray<int> sel;
    // Element 0 is the new shape: it was the only element before the picked old ones joined it.
    sel.Add(0, 1);
    m_bool.ResetObj();
    switch (mode) {
    case e_CreateBoolAdd:
        m_bool.m_obj = new AddNurbs<double>(*made, sel, e_AddSubAdd, frame, tol);
        break;
    case e_CreateBoolSub:
        m_bool.m_obj = new AddNurbs<double>(*made, sel, e_AddSubSub, frame, tol);
        break;
    case e_CreateBoolInt:
        m_bool.m_obj = new IntNurbs<double>(*made, sel, e_IntCutAll, axis, tol);
        break;
    default:
        m_bool.m_obj = new IntNurbs<double>(*made, sel, e_IntCutUnSel, axis, tol);
        break;
    }
    // A copy is returned because m_bool keeps its own output for Draw, while the caller's model
    // goes its own way.
    Nurbs<double>* result = m_bool.m_obj->OutNurbs()->Clone();
    // The boolean saw only the old elements it could touch; the others belong to the object
    // as they are.
    result->AddUntouchedElem(*down, list);
    // Free points belong to no element, so neither the boolean nor the untouched elements bring
    // them along.
    CreateNToolAddFreePnts(*result, *down);
    return result;
}

// labels and values run in parallel and must both hold count entries.
void CreateNTool::AllocButtons(int tagIndex, char const* const* labels, int const* values,
                               int count) {
    BTool* t = ToolM();
    Tag* tag = OptTreeTag(tagIndex);
    if (t == nullptr || tag == nullptr) return;
    Buttons<Tool>& buts = t->ButScrM();
    // The groups are made once; a second call finds them and adds its buttons to the same group 0.
    if (buts.GroupCount() == 0) buts.AllocScrButtons();
    if (buts.GroupCount() == 0) return;
    ButGroup<double>& grp = buts.GroupM(0);
    SSlave<Cell> const self(static_cast<Cell&>(*this));
    for (int b = 0; b < count; ++b) {
        // Positions count down, so with four labels the first gets 3 and the last gets 0.
        auto* but =
            new ChoiceOffBut<double>(labels[b], *tag, values[b], Vec2<int>(0, count - 1 - b));
        // 0 is "Off" in c_bool_modes and lies outside the values AllocBoolButtons hands out.
        but->m_off = 0;
        but->AllocEnabledCallback(self, CreateNTool_IsDownNurbs::c_skey);
        grp.AddBut(but);
    }
}

void CreateNTool::AllocBoolButtons() {
    static char const* const labels[] = {"ADD", "SUB", "INT", "CUT"};
    static int const values[] = {1, 2, 3, 4};
    AllocButtons(Opt::e_BoolMode, labels, values, 4);
}

void CreateNTool::AllocPntBoolButtons() {
    static char const* const labels[] = {"ADD", "CUT"};
    // These numbers belong to a different option than those of AllocBoolButtons: "CUT" is 2 here
    // but 4 there.
    static int const values[] = {1, 2};
    AllocButtons(Opt::e_PntBoolMode, labels, values, 2);
}

// ---- Parameter panel ---------------------------------------------------------------------------

ControlRows CreateNTool::ObjectRows() const {
    return c_bool_rows;
}

// The tables are searched in the order they are described and the first match wins, so a tool row
// that reuses a shared id would never be reached. The returned pointer outlives the spans, so the
// tables behind them must outlive the call.
ControlRow const* CreateNTool::PanelRow(int id) const {
    for (ControlRows rows : {ControlRows(c_shared_rows), ObjectRows(), ToolRows()})
        if (ControlRow const* r = FindRow(rows, id)) return r;
    return nullptr;
}

// The shared rows go first because they declare the groups that later rows name as their parent.
void CreateNTool::GetDescription(Controls& c) {
    DescribeRows(c, c_shared_rows);
    DescribeRows(c, ObjectRows());
    DescribeRows(c, ToolRows());
}

bool CreateNTool::EnablingParameter(int id) {
    ControlRow const* r = PanelRow(id);
    // An unknown id counts as enabled, whereas reading or storing one reports false.
    return r == nullptr || RowEnabled(*this, *r);
}

bool CreateNTool::GetParameter(Controls& c, int id) {
    ControlRow const* r = PanelRow(id);
    return r != nullptr && ShowRow(*this, c, *r);
}

bool CreateNTool::SetParameter(Controls& c, int id) {
    ControlRow const* r = PanelRow(id);
    return r != nullptr && StoreRow(*this, c, *r);
}
