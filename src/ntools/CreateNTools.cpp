/*
 * Turns what the user has drawn with a core tool into NURBS elements, and gives the line, arc,
 * circle, rectangle and point tools their panel rows, option links and preview drawing.
 * Constructors connect core tool tags to the options tree; panel rows then read and write through
 * those tags or through small show and store functions. A build checks that the construction is
 * complete, gets the frames, fills a fresh model and passes it to BuildBooleanNurbs with the down
 * model. An incomplete construction gives back a copy of the down model, so the object stays as it
 * was at focus. The point tool departs from this: it runs its own point boolean on picked curves
 * or adds a free point.
 */
#include "ntools/CreateNTools.h"

#include "base/ClampNumber.h"
#include "cell/EnumICell.h"
#include "mesh/polys/BEvent.h"
#include "ntools/edit/PntBoolNurbs.h"
#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/CircObjOpt.h"
#include "options/CircToolSize.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/RectObjOpt.h"
#include "options/RectToolSize.h"
#include "scene/Controls.h"
#include "scene/Scene.h"
#include "scene/Viewport.h"
#include "scene/Wrap.h"

#include <limits>
#include <memory>

namespace {

// The tag of that name in the options tree's set `set` (the cylinder's display flag is shared
// by the circle tool), or null.
BTag* OptSetTagNamed(int set, char const* name) {
    // Each step may be missing (no options tree, an empty set, a set of another kind), and all of
    // them end in null, so callers need only one test.
    Tag* s = OptTreeTag(set);
    Cell* v = s != nullptr ? s->GetM() : nullptr;
    // The key test comes before the static_cast below, which is valid only when the cell really is
    // an HCell.
    if (v == nullptr || !v->IsInherited(HCell::c_skey)) return nullptr;
    HCell* h = static_cast<HCell*>(v);
    int const i = h->FindTag(name);
    return i >= 0 ? &h->TagM(i) : nullptr;
}

// Reads an option by name, giving the fallback when the options, the set or the name is absent.
int OptSetIntNamed(int set, char const* name, int fallback) {
    BTag const* t = OptSetTagNamed(set, name);
    return t != nullptr ? t->Int() : fallback;
}

// Same as above by tag index. Builds and drawing go through this, so they still work without
// options, on the fallbacks given at each call.
int OptSetInt(int set, int i, int fallback) {
    Tag const* t = OptTreeSetTag(set, i);
    return t != nullptr ? t->Int() : fallback;
}

// The preview colour of the new element in the modes that cut it away or with it.
bool BoolPreviewCol(e_Col& col) {
    // col is written only when the result is true. The Draw methods declare it without a value, so
    // they must test the result before using it.
    int const mode = CreateNToolBoolMode();
    if (mode == e_CreateBoolCut) {
        col = e_ColHelper;
        return true;
    }
    if (mode == e_CreateBoolSub) {
        col = e_ColGuide;
        return true;
    }
    return false;
}

// What BuildNurbs returns when there is nothing to build yet. It has to be a copy, because the
// caller owns the returned model and the down model must survive for the next build.
Nurbs<double>* CloneOrNull(Nurbs<double> const* m) {
    return m != nullptr ? m->Clone() : nullptr;
}

// Narrows the option to the two degrees in use: 3 stays 3, and everything else, such as 1 or 7,
// becomes 2. Without options the fallback 3 applies.
e_p LineDegree() {
    return static_cast<e_p>(OptSetInt(Opt::e_Line, LineObjOpt::e_Degree, 3) == 3 ? 3 : 2);
}

// Connects one of the core tool's tags to an option of a set. When the option is missing nothing
// is connected and the tool's tag stays as it is.
void LinkOpt(HCell& tool, int toolTag, int set, int optTag) {
    if (Tag* o = OptTreeSetTag(set, optTag))
        static_cast<Tag&>(tool.TagM(toolTag)).ConnectOptRecur(*o);
}

// ---- Panel rows ------------------------------------------------------------------------------

// Tag I of the tool's core tool, and of the core tool's "Size" set.
template <class T, int I>
BTag* CoreTag(Choice& c) {
    // The cast is unchecked, so a table whose rows name a tool class T may only be used with a T.
    // This holds because each ToolRows override below returns the table written for its own class.
    return &static_cast<T&>(c).Tool().TagM(I);
}
template <class T, int I>
BTag* CoreSizeTag(Choice& c) {
    // The size set may be absent or shorter than the index asked for; the row then has no tag, and
    // null is returned instead of reading past the end.
    auto* size = static_cast<T&>(c).Tool().SizeM();
    return size != nullptr && I < size->TagCount() ? &size->TagM(I) : nullptr;
}
template <class T, int I>
int CoreInt(Choice& c) {
    return RowTagInt(CoreTag<T, I>(c));
}

// A mode typed into the panel goes through the core tool, which wraps it and refreshes.
template <class T>
bool StoreCoreMode(Choice& c, Controls& ctl, ControlRow const& row) {
    static_cast<T&>(c).Tool().ChangeMode(ctl.GetInt(row.id));
    return true;
}

constexpr int c_line_set = Opt::e_Line;
using NT = NetTool;

char const* const c_line_types[] = {"Line", "Curve", "Spline", nullptr};

bool LineTypeIs(Choice& c, int type) {
    return CoreInt<LineNTool, NT::e_LineType>(c) == type;
}
bool LineIsCurve(Choice& c) {
    return LineTypeIs(c, 1);
}
bool LineIsSpline(Choice& c) {
    return LineTypeIs(c, 2);
}
// The lock follows the chain: a chain that cannot be locked stays open whatever is typed.
bool StoreLock(Choice& c, Controls&, ControlRow const&) {
    static_cast<LineNTool&>(c).Tool().LockUnLock();
    return true;
}
// A null pointer means there is no such value at present; the field then shows 0 instead of
// keeping an old number.
bool ShowNumber(Controls& ctl, ControlRow const& row, double const* v) {
    ctl.SetNumber(row.id, v != nullptr ? *v : 0.0);
    return true;
}
bool ShowLastDist(Choice& c, Controls& ctl, ControlRow const& row) {
    return ShowNumber(ctl, row, static_cast<LineNTool&>(c).Tool().DistanceMP());
}
bool ShowLastAngle(Choice& c, Controls& ctl, ControlRow const& row) {
    return ShowNumber(ctl, row, static_cast<LineNTool&>(c).Tool().AngleMP());
}
// A number that RowNumber refuses leaves the chain untouched and is reported as not stored.
bool StoreLastDist(Choice& c, Controls& ctl, ControlRow const& row) {
    double v = 0;
    if (!RowNumber(ctl, row, v)) return false;
    static_cast<LineNTool&>(c).Tool().ChangeDistance(v);
    return true;
}
bool StoreLastAngle(Choice& c, Controls& ctl, ControlRow const& row) {
    double v = 0;
    if (!RowNumber(ctl, row, v)) return false;
    static_cast<LineNTool&>(c).Tool().ChangeAngle(v);
    return true;
}
// Weights belong to control-point curves only.
bool ShowWeights(Choice& c, Controls& ctl, ControlRow const& row) {
    // Returns before touching the control when the type is Line or Spline, so the option's value
    // is shown for curves alone.
    if (!LineIsCurve(c)) return false;
    ctl.SetInt(row.id, RowTagInt(OptTreeSetTag(c_line_set, LineObjOpt::e_ShowWi)));
    return true;
}

// One function pointer per line option, so the table can name an option where it needs a tag
// function.
template <int I>
constexpr RowTagFn LineOpt = &OptSetRowTag<c_line_set, I>;

// The members are positional. After the tag function come the enabling test, the show function and
// the store function, with nullptr where a row has none. Distance and Angle have no tag: their
// values live in the chain and pass through ShowLastDist, StoreLastDist and their angle twins. The
// two buttons carry no function either; LineNTool::ButtonCallback answers to their ids 3007 and
// 3008.
ControlRow const c_line_rows[] = {
    {3000, 0, e_RowGroup, "Line", 1},
    {3001, 3000, e_RowEnum, "Mode", 0, c_line_types, 0, 0, 0, &CoreTag<LineNTool, NT::e_LineType>},
    {3002, 3000, e_RowCheck, "Smooth Ends", 0, nullptr, 0, 0, 0,
     &CoreTag<LineNTool, NT::e_SmoothEnds>, &LineIsSpline},
    {3003, 3000, e_RowInt, "Curve Degree", 0, nullptr, 2, 3, 0, LineOpt<LineObjOpt::e_Degree>,
     &LineIsCurve},
    {3004, 3000, e_RowSeparator, ""},
    {3005, 3000, e_RowCheck, "Locked ", 0, nullptr, 0, 0, 0, &CoreTag<LineNTool, NT::e_Locked>,
     nullptr, nullptr, &StoreLock},
    {3006, 3000, e_RowCheck, "Auto Lock ", 0, nullptr, 0, 0, 0, &OptTreeRowTag<Opt::e_AutoLock>},
    {3007, 3000, e_RowButton, "Close "},
    {3008, 3000, e_RowButton, "Delete <DEL> "},
    {3009, 3000, e_RowSeparator, ""},
    {3010, 3000, e_RowNumber, "Distance", e_UnitDist, nullptr, 0, c_row_max, 0, nullptr, nullptr,
     &ShowLastDist, &StoreLastDist},
    {3011, 3000, e_RowNumber, "Angle", e_UnitAngle, nullptr, 0, c_row_max, 0, nullptr, nullptr,
     &ShowLastAngle, &StoreLastAngle},
    {3012, 3000, e_RowSeparator, ""},
    {3013, 3000, e_RowCheck, "Show Point Index ", 0, nullptr, 0, 0, 0,
     LineOpt<LineObjOpt::e_ShowId>},
    {3014, 3000, e_RowCheck, "Show Distance ", 0, nullptr, 0, 0, 0,
     LineOpt<LineObjOpt::e_ShowDist>},
    {3015, 3000, e_RowCheck, "Show Angle ", 0, nullptr, 0, 0, 0, LineOpt<LineObjOpt::e_ShowAng>},
    {3016, 3000, e_RowCheck, "Show Weight ", 0, nullptr, 0, 0, 0, LineOpt<LineObjOpt::e_ShowWi>,
     nullptr, &ShowWeights},
};

using AT = ArcTool;
using AS = ArcToolSize;
char const* const c_arc_modes[] = {"3point", "Tangent", "Angle", nullptr};
char const* const c_depth_types[] = {"2D", "3D", nullptr};

// 1 is the position of "3D" in c_depth_types. ArcNTool::BuildNurbs makes the same test, so the
// depth shown and the depth built agree.
bool ArcIs3D(Choice& c) {
    return CoreInt<ArcNTool, CsTool::e_DepthType>(c) == 1;
}
bool ArcIsSpiral(Choice& c) {
    return RowTagInt(CoreSizeTag<ArcNTool, AS::e_Spiral>(c)) != 0;
}
// A flat arc has no depth, whatever depth is stored.
bool ShowArcDepth(Choice& c, Controls& ctl, ControlRow const& row) {
    ctl.SetNumber(row.id, ArcIs3D(c) ? RowTagDbl(CoreTag<ArcNTool, CsTool::e_Depth>(c)) : 0.0);
    return true;
}
template <int I>
constexpr RowTagFn ArcOpt = &OptSetRowTag<Opt::e_Arc, I>;

// Depth may be negative, hence lowest() as its lower limit; numeric_limits<double>::min() would be
// the smallest positive normal number and would shut out zero and below. The lengths and angles in
// the other rows start at 0.
ControlRow const c_arc_rows[] = {
    {3000, 0, e_RowGroup, "Arc", 1},
    {3001, 3000, e_RowEnum, "Mode", 0, c_arc_modes, 0, 0, 0, &CoreTag<ArcNTool, AT::e_TagMode>,
     nullptr, nullptr, &StoreCoreMode<ArcNTool>},
    {3002, 3000, e_RowNumber, "Radius", e_UnitDist, nullptr, 0, c_typedLengthMax, 0,
     &CoreSizeTag<ArcNTool, AS::e_Radius>, nullptr, nullptr, nullptr, true},
    {3003, 3000, e_RowNumber, "Angle", e_UnitAngle, nullptr, 0, c_row_max, 0,
     &CoreSizeTag<ArcNTool, AS::e_Angle>},
    {3004, 3000, e_RowSeparator, ""},
    {3005, 3000, e_RowEnum, "Mode", 0, c_depth_types, 0, 0, 0,
     &CoreTag<ArcNTool, CsTool::e_DepthType>},
    {3006, 3000, e_RowNumber, "Depth", e_UnitDist, nullptr, std::numeric_limits<double>::lowest(),
     c_row_max, 0, &CoreTag<ArcNTool, CsTool::e_Depth>, &ArcIs3D, &ShowArcDepth},
    {3007, 3000, e_RowSeparator, ""},
    {3008, 3000, e_RowCheck, "Spiral", 0, nullptr, 0, 0, 0, &CoreSizeTag<ArcNTool, AS::e_Spiral>},
    {3009, 3000, e_RowNumber, "Radius End", e_UnitPlain, nullptr, 0, c_row_max, 0,
     &CoreSizeTag<ArcNTool, AS::e_RadiusEnd>, &ArcIsSpiral},
    {3010, 3000, e_RowSeparator, ""},
    {3011, 3000, e_RowCheck, "Show Dimension", 0, nullptr, 0, 0, 0, ArcOpt<ArcObjOpt::e_ShowDim>},
    {3012, 3000, e_RowCheck, "Show Angle", 0, nullptr, 0, 0, 0, ArcOpt<ArcObjOpt::e_ShowAng>},
};

using CT = CircTool;
char const* const c_circ_modes[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};

// Decides only whether the "Radius B" row is enabled; CircleNTool::BuildNurbs passes both radii in
// every mode, together with the mode itself.
bool CircIsElliptic(Choice& c) {
    return CoreInt<CircleNTool, CT::e_TagMode>(c) == CT::e_ModeElps;
}
// CircleNTool::Draw looks up the same set and name, so the check box and the drawn dimension
// follow one flag.
BTag* CylShowDimTag(Choice&) {
    return OptSetTagNamed(Opt::e_Cyl, "ShowDim");
}

ControlRow const c_circ_rows[] = {
    {3000, 0, e_RowGroup, "Circle", 1},
    {3001, 3000, e_RowEnum, "Mode", 0, c_circ_modes, 0, 0, 0, &CoreTag<CircleNTool, CT::e_TagMode>,
     nullptr, nullptr, &StoreCoreMode<CircleNTool>},
    {3002, 3000, e_RowNumber, "Radius A", e_UnitDist, nullptr, 0, c_typedLengthMax, 0,
     &CoreSizeTag<CircleNTool, CircToolSize::e_RadiusA>, nullptr, nullptr, nullptr, true},
    {3003, 3000, e_RowNumber, "Radius B", e_UnitDist, nullptr, 0, c_typedLengthMax, 0,
     &CoreSizeTag<CircleNTool, CircToolSize::e_RadiusB>, &CircIsElliptic, nullptr, nullptr, true},
    {3004, 3000, e_RowSeparator, ""},
    {3005, 3000, e_RowCheck, "Show Dimension ", 0, nullptr, 0, 0, 0, &CylShowDimTag},
};

char const* const c_rect_modes[] = {"Center", "Corner", "Rotate", nullptr};

// A typed size reaches every listener of the bound size, so the tool redraws the rectangle.
template <int I>
bool StoreRectSize(Choice& c, Controls& ctl, ControlRow const& row) {
    // Nothing is stored, and false is returned, when the number is refused or the tool has no size
    // set.
    double v = 0;
    if (!RowNumber(ctl, row, v)) return false;
    RectToolSize* size = static_cast<RectNTool&>(c).Tool().SizeDirtSynap();
    return size != nullptr && RowTagSetDbl(&size->TagM(I), v);
}

// The ids go from 3001 straight to 3003. A row is identified by its id and not by its place in the
// table, so renumbering changes which control a row answers for.
ControlRow const c_rect_rows[] = {
    {3000, 0, e_RowGroup, "Rectangle", 1},
    {3001, 3000, e_RowEnum, "Mode", 0, c_rect_modes, 0, 0, 0, &CoreTag<RectNTool, RectTool::e_Mode>,
     nullptr, nullptr, &StoreCoreMode<RectNTool>},
    {3003, 3000, e_RowNumber, "Width", e_UnitDist, nullptr, 0, c_row_max, 0,
     &CoreSizeTag<RectNTool, RectToolSize::e_X>, nullptr, nullptr,
     &StoreRectSize<RectToolSize::e_X>},
    {3004, 3000, e_RowNumber, "Height", e_UnitDist, nullptr, 0, c_row_max, 0,
     &CoreSizeTag<RectNTool, RectToolSize::e_Y>, nullptr, nullptr,
     &StoreRectSize<RectToolSize::e_Y>},
    {3005, 3000, e_RowSeparator, ""},
    {3006, 3000, e_RowCheck, "Show Dimension ", 0, nullptr, 0, 0, 0,
     &OptSetRowTag<Opt::e_Rect, RectObjOpt::e_ShowDim>},
};

char const* const c_pnt_bool_modes[] = {"Off", "Add", "Cut", nullptr};

// This row hangs under the "Object" group 2000 although its id is in the 3000 range. That is why
// it is returned from ObjectRows and not ToolRows, taking the place of the base's boolean mode
// row.
ControlRow const c_point_rows[] = {
    {3001, 2000, e_RowEnum, "Mode", 0, c_pnt_bool_modes, 0, 0, 0,
     &OptTreeRowTag<Opt::e_PntBoolMode>},
};

} // namespace

ControlRows LineNTool::ToolRows() const {
    return c_line_rows;
}
ControlRows ArcNTool::ToolRows() const {
    return c_arc_rows;
}
ControlRows CircleNTool::ToolRows() const {
    return c_circ_rows;
}
ControlRows RectNTool::ToolRows() const {
    return c_rect_rows;
}
ControlRows PointNTool::ObjectRows() const {
    return c_point_rows;
}

// ---- LineNTool -------------------------------------------------------------------------------

LineNTool::LineNTool() {
    // The tags come first because the buttons are placed in the core tool, which must exist by
    // then.
    AllocTags();
    AllocBoolButtons();
    NetTool& t = Tool();
    t.IniMode(NetTool::e_ModeFree);
    // BuildNurbs and Draw read the line type and smooth ends from the options, while the panel
    // rows and the buttons below work on the core tool's tags. Handing the option tags to the tool
    // here is what ties the two sides together.
    if (Tag* o = OptTreeSetTag(Opt::e_Line, LineObjOpt::e_LineType)) t.SetLineType(*o);
    if (Tag* o = OptTreeSetTag(Opt::e_Line, LineObjOpt::e_SmoothEnds)) t.SetSmoothEnds(*o);
    struct TypeBut {
        char const* label;
        int col;
        int value;
    };
    // The last number of each entry is the line type the button sets, in the same numbering as
    // c_line_types: "Cur" sets 1, which is "Curve" in the panel.
    static TypeBut const buts[] = {{"Line", 1, 0}, {"Cur", 2, 1}, {"Spl", 3, 2}};
    for (TypeBut const& b : buts)
        t.AddBToolButton(2, b.col, e_ButSize25, e_ButValue, b.value, b.label,
                         t.TagM(NetTool::e_LineType));
}

LineNTool::~LineNTool() = default;

Nurbs<double>* LineNTool::BuildNurbs(Nurbs<double> const* down) {
    NetTool& t = Tool();
    // One point makes no line, so the object is shown as it was at focus.
    if (t.PntCount() < 2) return CloneOrNull(down);
    NetTool::Pts3 pts;
    DynamicArray<double> weights;
    // The exported length is tested again because it is the exported array, not the tool's own
    // count, that is indexed from here on.
    if (!t.ExportChain(pts, &weights, nullptr, nullptr) || pts.Length() < 2)
        return CloneOrNull(down);
    // For an object that is still empty this call also places the node, with its origin at the
    // first point of the chain. It therefore comes after the checks above, so that an unfinished
    // chain does not move the node.
    CSys<double> const frame = ObjFrameForBuild(down, pts[0]);
    DynamicArray<Vec3<double>> pnts;
    pnts.ReAllocMem(pts.Length());
    for (int k = 0; k < pts.Length(); ++k) pnts.Add(pts[k], pts.Length());
    SObject<Nurbs<double>> fresh;
    fresh.m_obj = new Nurbs<double>();
    // Type, smooth ends and degree use the same fallbacks here as in the preview curve in Draw (0,
    // 1 and 3), so both describe the same curve when options are missing.
    ec_LineType const type(OptSetInt(Opt::e_Line, LineObjOpt::e_LineType, 0));
    fresh.m_obj->AddLine(type, pnts, weights, t.IsLocked(),
                         OptSetInt(Opt::e_Line, LineObjOpt::e_SmoothEnds, 1) != 0, LineDegree(),
                         nullptr, &frame);
    return BuildBooleanNurbs(fresh, down, c_tol);
}

void LineNTool::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CreateNTool::Draw(vp, cs);
    NetTool& t = Tool();
    Scene* s = m_scene.GetObj();
    if (s != nullptr) {
        // The helpers need a scene Viewport. With another kind of viewport, or without a scene,
        // only the base's drawing and the preview curve appear.
        if (auto* v = dynamic_cast<Viewport*>(&vp)) {
            BEvent const* ev = s->FocusC().EventC();
            // There may be no current event, for instance outside mouse handling; shift then
            // counts as not pressed.
            bool const shift = ev != nullptr && ev->IsShift();
            t.DrawHelpers(*v, shift, OptSetInt(Opt::e_Line, LineObjOpt::e_ShowDist, 0) != 0,
                          OptSetInt(Opt::e_Line, LineObjOpt::e_ShowAng, 0) != 0,
                          OptSetInt(Opt::e_Line, LineObjOpt::e_ShowWi, 0) != 0,
                          OptSetInt(Opt::e_Line, LineObjOpt::e_ShowId, 0) != 0,
                          OptSetInt(Opt::e_Line, LineObjOpt::e_LineType, 0) == 1);
        }
    }
    e_Col col;
    if (BoolPreviewCol(col))
        t.DrawCurve(vp, OptSetInt(Opt::e_Line, LineObjOpt::e_LineType, 0), LineDegree(),
                    OptSetInt(Opt::e_Line, LineObjOpt::e_SmoothEnds, 1) != 0, col, true);
}

bool LineNTool::KeyCallback(e_KeyCode key) {
    // Returning false leaves the key unhandled, which is the case for other keys and while no
    // chain has been started.
    if (static_cast<int>(key) != 1 || Tool().Phase() < 1) return false;
    Tool().DeletePnt();
    // The node still holds the result with the deleted point, so it is rebuilt at once. If a chain
    // of two points drops to one, BuildNurbs returns the copy of the down model and the line
    // disappears from the object.
    Build();
    return true;
}

bool LineNTool::ButtonCallback(int id) {
    // These are the ids of the "Close " and "Delete <DEL> " rows in c_line_rows and must change
    // together with them.
    if (id == 3007) {
        Tool().Close();
        return true;
    }
    if (id == 3008) {
        Tool().DeletePnt();
        return true;
    }
    return false;
}

// ---- ArcNTool --------------------------------------------------------------------------------

ArcNTool::ArcNTool() {
    AllocTags();
    AllocBoolButtons();
    ArcTool& t = Tool();
    // With no such option in the tree the core tool keeps the mode it was created with.
    if (Tag* mode = OptTreeSetTag(Opt::e_Arc, ArcObjOpt::e_Mode)) t.IniMode(*mode, true, true);
    LinkOpt(t, CsTool::e_DepthType, Opt::e_Arc, ArcObjOpt::e_DepthType);
    LinkOpt(t, CsTool::e_Depth, Opt::e_Arc, ArcObjOpt::e_Depth);
}

ArcNTool::~ArcNTool() = default;

Nurbs<double>* ArcNTool::BuildNurbs(Nurbs<double> const* down) {
    ArcTool& t = Tool();
    CSys<double> tool;
    CSys<double> obj;
    // The order matters: CalcFrames runs only for a valid arc, and the two frames are used only
    // after it has returned true.
    if (!t.IsValidArc() || !CalcFrames(down, tool, obj)) return CloneOrNull(down);
    HCell const* size = t.SizeC();
    bool const spiral = size != nullptr && size->TagC(ArcToolSize::e_Spiral).Int() != 0;
    double const f = ArcCircSizeDbl(size, ArcToolSize::e_RadiusEnd);
    // A depth typed in 3D mode remains stored after switching to 2D, so it is masked here: with
    // depth type 0 and a stored depth of 25 the arc is built with 0.
    double const depth = t.DepthType() == 1 ? t.Depth() : 0.0;
    SObject<Nurbs<double>> fresh;
    fresh.m_obj = new Nurbs<double>();
    fresh.m_obj->AddArc(spiral, t.Radius(), f, t.Angle(), depth, &tool, &obj);
    return BuildBooleanNurbs(fresh, down, c_tol);
}

void ArcNTool::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CreateNTool::Draw(vp, cs);
    ArcTool& t = Tool();
    // The base has already drawn the core tool and the last boolean by now; helpers and the
    // coloured preview go on after it.
    t.DrawHelpers(vp, OptSetInt(Opt::e_Arc, ArcObjOpt::e_ShowDim, 0) != 0,
                  OptSetInt(Opt::e_Arc, ArcObjOpt::e_ShowAng, 0) != 0);
    e_Col col;
    if (BoolPreviewCol(col)) t.DrawArc(vp, col, true);
}

// ---- CircleNTool -----------------------------------------------------------------------------

CircleNTool::CircleNTool() {
    AllocTags();
    AllocBoolButtons();
    CircTool& t = Tool();
    if (Tag* mode = OptTreeSetTag(Opt::e_Circ, CircObjOpt::e_Mode)) t.IniMode(*mode, true);
    if (Tag* fix = OptTreeTag(Opt::e_Fix)) t.IniFix(*fix);
}

CircleNTool::~CircleNTool() = default;

Nurbs<double>* CircleNTool::BuildNurbs(Nurbs<double> const* down) {
    CircTool& t = Tool();
    CSys<double> tool;
    CSys<double> obj;
    // Written as !(a > 0) and not a <= 0 so that a radius that is not a number is refused too,
    // since every comparison with NaN is false.
    if (t.Phase() <= 0 || !(t.RadiusA() > 0) || !CalcFrames(down, tool, obj))
        return CloneOrNull(down);
    SObject<Nurbs<double>> fresh;
    fresh.m_obj = new Nurbs<double>();
    fresh.m_obj->AddCircle(ec_TCirMode(t.Mode()), t.RadiusA(), t.RadiusB(), 0, true, &tool, &obj);
    return BuildBooleanNurbs(fresh, down, c_tol);
}

void CircleNTool::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CreateNTool::Draw(vp, cs);
    CircTool& t = Tool();
    t.DrawHelpers(vp, OptSetIntNamed(Opt::e_Cyl, "ShowDim", 0) != 0);
    e_Col col;
    if (BoolPreviewCol(col)) t.DrawCirc(vp, col, true);
}

// ---- RectNTool -------------------------------------------------------------------------------

RectNTool::RectNTool() {
    AllocTags();
    AllocBoolButtons();
    RectTool& t = Tool();
    if (Tag* mode = OptTreeSetTag(Opt::e_Rect, RectObjOpt::e_Mode)) t.IniModeSize(*mode, true);
    // The size comes from a tag of the tree itself, whereas the mode comes from the rectangle's
    // own option set.
    if (Tag* size = OptTreeTag(Opt::e_RectSize)) t.SetSize(*size);
    LinkOpt(t, CsTool::e_OrientHV, Opt::e_Rect, RectObjOpt::e_OrientHV);
    if (Tag* fix = OptTreeTag(Opt::e_Fix)) t.IniFix(*fix);
}

RectNTool::~RectNTool() = default;

Nurbs<double>* RectNTool::BuildNurbs(Nurbs<double> const* down) {
    RectTool& t = Tool();
    CSys<double> tool;
    CSys<double> obj;
    // Both sides must be positive: a rectangle of 40 by 0 is still only a line, and the object
    // stays unchanged until the second side opens.
    if (t.Phase() <= 0 || !(t.SizeX() > 0) || !(t.SizeY() > 0) || !CalcFrames(down, tool, obj))
        return CloneOrNull(down);
    SObject<Nurbs<double>> fresh;
    fresh.m_obj = new Nurbs<double>();
    fresh.m_obj->AddRect(t.SizeX(), t.SizeY(), true, &tool, &obj);
    return BuildBooleanNurbs(fresh, down, c_tol);
}

void RectNTool::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CreateNTool::Draw(vp, cs);
    RectTool& t = Tool();
    t.DrawHelpers(vp, OptSetInt(Opt::e_Rect, RectObjOpt::e_ShowDim, 0) != 0);
    e_Col col;
    if (BoolPreviewCol(col)) t.DrawRect(vp, col, true);
}

// ---- PointNTool ------------------------------------------------------------------------------

PointNTool::PointNTool() {
    // The constructor relies on this call to create the point tool that the next line puts its
    // buttons in.
    PointNTool::AllocTags();
    AllocPntBoolButtons();
}

PointNTool::~PointNTool() = default;

void PointNTool::AllocTags() {
    // The count tells how far allocation has got, so a repeated call adds nothing. The first step
    // must leave exactly one tag for the second to add the point tool; if the base gained another
    // tag, "PointT" would no longer be created.
    if (TagCount() == 0) Choice::AllocTags();
    if (TagCount() == 1) AddTag("PointT", PointCsTool::Create());
}

void PointNTool::DefaultTags() {
    // The tag's cell is reset only if it exists and is an HCell; the material defaults are applied
    // in either case.
    if (TagCount() > c_tag_point)
        if (Cell* c = TagM(c_tag_point).GetM(); c != nullptr && c->IsInherited(HCell::c_skey))
            static_cast<HCell*>(c)->DefaultTags();
    MaterialsDefault();
}

BTool const* PointNTool::ToolC() const {
    // Null before AllocTags has added the tag, and also when the cell in it is not a BTool, so
    // callers have to test the result.
    if (TagCount() <= c_tag_point) return nullptr;
    return dynamic_cast<BTool const*>(TagC(c_tag_point).Get());
}

BTool* PointNTool::ToolM() {
    if (TagCount() <= c_tag_point) return nullptr;
    return dynamic_cast<BTool*>(TagM(c_tag_point).GetM());
}

void PointNTool::BeginFocus() {
    // The point tool's option tags are handled before the base takes or requests the node and
    // starts its focus.
    if (BTool* t = ToolM()) t->FocusOptTags();
    CreateNTool::BeginFocus();
}

Nurbs<double>* PointNTool::BuildNurbs(Nurbs<double> const* down) {
    // dynamic_cast of a null pointer gives null, so the first test below covers a missing tool as
    // well as one of another class.
    auto* t = dynamic_cast<PointCsTool*>(ToolM());
    if (t == nullptr || !t->IsPivotHnd() || t->PivotHnd() == nullptr) return CloneOrNull(down);
    Container<GeomPick<double>> picks;
    Scene* s = m_scene.GetObj();
    // Without a scene or a current event the list stays empty, and the build falls through to the
    // free point further down.
    if (s != nullptr && s->FocusC().EventC() != nullptr)
        s->FocusC().EventC()->ExportWrapPicks(picks, m_wrap);
    Opt const* o = g_opt.m_obj;
    int const mode = o != nullptr ? static_cast<int>(o->Number(Opt::e_PntBoolMode)) : 0;
    // The point boolean needs all three: a model, at least one pick on this node, and mode Add or
    // Cut. In mode Off, or with the pointer away from the curves, a free point is made instead.
    if (down != nullptr && picks.Length() > 0 && (mode == e_PntBoolAdd || mode == e_PntBoolCut)) {
        PntBoolNurbs<double> op(*down, picks, static_cast<e_PntBoolMode>(mode), c_tol);
        // op is local and ends with this block, so the caller receives a model of its own.
        Nurbs<double>* out = op.OutNurbs()->Clone();
        // The object keeps every element the cut did not replace.
        DynamicArray<int> replaced;
        // Negative entries name no element of the down model and are dropped: {2, -1, 5} gives {2,
        // 5}, and every other old element is then copied over.
        for (int k = 0; k < op.m_edit_elems.Length(); ++k)
            if (op.m_edit_elems[k] >= 0) replaced.Add(op.m_edit_elems[k], 4);
        out->AddUntouchedElem(*down, replaced);
        // Points that no element uses are not carried along with the elements, so without this
        // step the object would lose its free points at each cut.
        CreateNToolAddFreePnts(*out, *down);
        return out;
    }
    // A free point at the pivot, in the object's frame, beside everything the object holds.
    Wrap* w = m_wrap.GetObj();
    // Without a node the fixed axis-swap frame stands in for the object's frame.
    CSys<double> const obj = w != nullptr ? w->GetPlatfObjCSys() : Wrap::AxisSwapCSys();
    Vec3<double> const d = t->PivotHnd()->m_pos - obj.origin;
    // Projects the offset on the object's axes, which undoes the frame as long as the axes are
    // perpendicular and of unit length. With origin (10, 0, 0), i = (0, 1, 0), j = (-1, 0, 0), k =
    // (0, 0, 1) and the pivot at (12, 3, 0), the offset is (2, 3, 0) and the local point (3, -2,
    // 0).
    Vec3<double> const local(d.x * obj.i.x + d.y * obj.i.y + d.z * obj.i.z,
                             d.x * obj.j.x + d.y * obj.j.y + d.z * obj.j.z,
                             d.x * obj.k.x + d.y * obj.k.y + d.z * obj.k.z);
    // Starting from the down model on each build means that dragging the pivot moves one new point
    // instead of leaving a trail of them.
    Nurbs<double>* out = down != nullptr ? down->Clone() : new Nurbs<double>();
    out->m_points.AddPoint(local, 1);
    // A box taken over from the down model does not include the new point, so it is marked as out
    // of date.
    out->m_box.valid = false;
    return out;
}

// ---- Registration ----------------------------------------------------------------------------

void RegisterCreateNToolCells() {
    // Classes are registered by key here, so a further creation tool needs its own line in this
    // list.
    RegisterCellClass<CreateNTool>();
    RegisterCellClass<CreateNTool_IsDownNurbs>();
    RegisterCellClass<LineNTool>();
    RegisterCellClass<ArcNTool>();
    RegisterCellClass<CircleNTool>();
    RegisterCellClass<RectNTool>();
    RegisterCellClass<PointNTool>();
}
