/*
 * Lays clone copies along a rail built from the chain of points that the user draws with the owned
 * tool. The constructor ties the chain's points and the mode buttons to one mode tag, so an edit
 * of either leads to a rebuild. Refresh corrects the rail count and the handles' value type, then
 * AllocClone has AllocLineCurs rebuild the rail and its flat copy in m_railCurs before any copy is
 * placed. Draw reuses the curves that the last build left there. An empty or incomplete m_railCurs
 * means no copies and no drawn rail.
 */
#include "objects/clone/LineClone.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Cur.h"
#include "objects/clone/CloneOpt.h"
#include "options/Opt.h"
#include "scene/HVal.h"
#include "scene/Scene.h"
#include "scene/UcsBut.h"
#include "scene/Viewport.h"
#include "tool/construct/NetTool.h"

namespace {

// clang-format off
OptTagDesc const c_lineCloneTags[] = {
    {"Mode", OptTagKind::Enum, 0, 0, &CreateCellOf<ec_LineType>, ec_LineType::c_skey, 0},
    {"ScaleEnd", OptTagKind::Dbl, 1.0, 0, nullptr, 0, 0},
};
// clang-format on
static_assert(sizeof(c_lineCloneTags) / sizeof(c_lineCloneTags[0]) == LineCloneOpt::c_tagCount);
// Tags are addressed by LineCloneOpt::e_Tag, so the rows must stay in that enum's order; the
// assert above checks just their number.
OptTagTable const c_lineCloneTable{c_lineCloneTags, LineCloneOpt::c_tagCount};

Cell* MakeLineCloneTool() {
    return NetTool::Create();
}
Cell* MakeLineCloneData() {
    return LineCloneOpt::Create();
}

} // namespace

LineCloneOpt::LineCloneOpt() {
    LineCloneOpt::AllocTags();
}
LineCloneOpt::~LineCloneOpt() = default;
void LineCloneOpt::AllocTags() {
    OptSetAllocTags(*this, c_lineCloneTable);
}
void LineCloneOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_lineCloneTable);
}
int LineCloneOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_lineCloneTable, name);
}

LineCloneObj::LineCloneObj(Elements& elems, BShapeLibrary* lib) : CloneObj(elems) {
    // Named with its class because a constructor does not dispatch to further overrides. The tags
    // must exist before the links and the tool lookups below use them.
    LineCloneObj::AllocTags();
    m_lib.m_obj = lib;
    LinkOpt(e_TagData, Opt::e_LineClone);
    LinkOpt(e_TagRail, Opt::e_CloneRail);
    NetTool* t = NetM();
    LineCloneOpt* d = DataM();
    if (t == nullptr || d == nullptr) return;
    BTag& mode = d->TagM(LineCloneOpt::e_Mode);
    // A change of the chain marks the mode, and through it the object, for a rebuild.
    if (SSlave<Cell>* self = mode.ThisSL()) t->TagM(NetTool::e_Points).LinksM().Add(*self);
    t->IniMode(0);
    char const* const labels[] = {"Line", "Cur", "Spl"};
    // The index k doubles as the value of LineCloneOpt::e_Mode: 0 for "Line", 1 for "Cur", 2 for
    // "Spl". The labels must therefore keep the enum's order.
    for (int k = 0; k < 3; ++k)
        t->AddBToolButton(2, k + 1, e_ButSize25, e_ButValue, k, labels[k], mode);
}

LineCloneObj::~LineCloneObj() = default;

void LineCloneObj::AllocTags() {
    AllocKindTags("NetT", &MakeLineCloneTool, &MakeLineCloneData);
}

int LineCloneObj::FindTagName(char const* name) {
    return KindFindTagName(name, "NetT");
}

NetTool* LineCloneObj::NetM() const {
    // Null when the tool cell is absent or of another type, which is why the callers test the
    // result.
    return dynamic_cast<NetTool*>(KindToolM());
}
LineCloneOpt* LineCloneObj::DataM() const {
    return dynamic_cast<LineCloneOpt*>(KindDataM());
}
BTool const* LineCloneObj::ToolC() const {
    return NetM();
}
BTool* LineCloneObj::ToolM() {
    return NetM();
}

bool LineCloneObj::CalcObjRCSys(CSys<double>& cs) {
    NetTool* t = NetM();
    return t != nullptr && t->CalcToolRCSys(cs);
}

bool LineCloneObj::IsBoundX() const {
    return IsRailBound();
}
bool LineCloneObj::IsGap() const {
    return IsRailGap();
}
bool LineCloneObj::IsCounts() const {
    return IsRailCounts();
}

void LineCloneObj::Refresh() {
    CloneRailOpt* rail = RailM();
    LineCloneOpt* d = DataM();
    bool modeChanged = false;
    if (IsDirty() && rail != nullptr && d != nullptr) {
        ClampRailCount();
        // Sampled before the base's refresh, after which the tag may no longer count as dirty.
        modeChanged = d->TagC(LineCloneOpt::e_Mode).IsDirty();
    }
    CloneObj::Refresh();
    // Set after the tool's own refresh, which would take its stored setting back.
    if (modeChanged) RefreshRailValType();
}

void LineCloneObj::RefreshRailValType() {
    NetTool* t = NetM();
    if (t == nullptr) return;
    bool const curve = DataInt(LineCloneOpt::e_Mode) == LineCloneOpt::e_ModeCurve;
    // A curve rail writes 0, 1, 1 and the other two kinds write -1, -1, -1. The loop below stops
    // at the tags the value type really has and skips those that hold no integer.
    int const v[3] = {curve ? 0 : -1, curve ? 1 : -1, curve ? 1 : -1};
    if (auto* vt = dynamic_cast<ValType*>(t->ToolValTypeTag().GetM()))
        for (int i = 0; i < 3 && i < vt->TagCount(); ++i)
            if (int* p = vt->TagM(i).IntM()) *p = v[i];
}

int LineCloneObj::Mouse() {
    Scene* scene = m_scene.GetObj();
    NetTool* t = NetM();
    LineCloneOpt* d = DataM();
    if (scene != nullptr && t != nullptr && d != nullptr &&
        t->FirstMousePick(*scene, d->TagM(LineCloneOpt::e_Mode)))
        return 6;
    return CloneObj::Mouse();
}

void LineCloneObj::AllocLineCurs() {
    // Emptied first, so that each early return below leaves no stale rail; AllocClone and Draw
    // then find fewer than two curves and do nothing with them.
    ResetRailCurs();
    NetTool* t = NetM();
    if (t == nullptr) return;
    NetTool::Pts3 pts;
    DynamicArray<double> weights;
    if (!t->ExportChainCS(pts, &weights, nullptr, nullptr) || pts.Length() < 2) return;
    bool const closed = t->IsLocked();
    int const mode = DataInt(LineCloneOpt::e_Mode);
    if (mode == LineCloneOpt::e_ModeLine) {
        m_railCurs.AddPolyLine(pts, closed, -1, 2);
    } else if (mode == LineCloneOpt::e_ModeCurve) {
        while (weights.Length() < pts.Length()) weights.Add(1.0, pts.Length());
        // The curve needs one weight per point, so the loop above fills up with the neutral 1.0:
        // five points exported with three weights get two more.
        m_railCurs.AddNCur2(pts, &weights, static_cast<e_p>(3), closed, -1, 2);
    } else if (mode == LineCloneOpt::e_ModeSpline) {
        m_railCurs.AddGICur2(pts, 3, closed, -1, 2);
    }
    // Must run before AddFlatRail, while the rail is still the only curve, or the count test below
    // would fail. In the other modes the stored knots are left alone here.
    if (t->m_pickKnot.m_obj != nullptr && mode == LineCloneOpt::e_ModeCurve) {
        Cur* rail = m_railCurs.CurCount() == 1 ? m_railCurs.m_curs[0] : nullptr;
        BaseSegment<double>* seg =
            rail != nullptr && rail->SegCount() == 1 ? rail->SegM()[0] : nullptr;
        // Once the chain no longer fits the picked curve's knots they are dropped for good.
        if (seg == nullptr || !seg->SetKnot(*t->m_pickKnot.m_obj)) t->m_pickKnot.ResetObj();
    }
    AddFlatRail();
}

void LineCloneObj::AllocClone(GObj const* scene, double tol) {
    CloneObj::AllocClone(scene, tol);
    AllocLineCurs();
    CSys<double> frame;
    CloneRailOpt const* rail = RailM();
    // Curve 0 is the rail and curve 1 its flat copy; with either missing nothing is laid out. The
    // frame is calculated last and is valid only if that call succeeds.
    if (m_railCurs.CurCount() != 2 || rail == nullptr || !CalcObjRCSys(frame)) return;
    AllocRailClone(*m_railCurs.m_curs[0], *m_railCurs.m_curs[1], frame, *rail,
                   DataDbl(LineCloneOpt::e_ScaleEnd), tol);
}

void LineCloneObj::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CloneObj::Draw(vp, cs);
    NetTool* t = NetM();
    // The helpers and the rail need the full Viewport, so another kind of viewport gets just the
    // base's drawing.
    auto* view = dynamic_cast<Viewport*>(&vp);
    if (t == nullptr || view == nullptr) return;
    t->Draw(vp, true, false, true);
    t->DrawHelpers(*view, true, false, false, false, false, false);
    CSys<double> frame;
    // The rail is stored in tool coordinates, hence the frame handed to DRAW_CUR.
    if (t->IsPhased() && m_railCurs.CurCount() == 2 && t->CalcToolRCSys(frame))
        if (Cur const* rail = m_railCurs.m_curs[0])
            view->DRAW_CUR(rail->Seg(), rail->m_closed, frame, e_ColTool);
}
