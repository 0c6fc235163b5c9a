/*
 * Turns the state of a knife line, a chain, a rectangle, a circle or ellipse, or an arc into cut
 * curves in world coordinates, and draws the tool's helpers and previews in the viewport. Each
 * constructor allocates its tags first, because the tool is itself one of them, and only then sets
 * the tool up. CalcCutCurs reads the tool at the time of the call and returns false while the
 * shape is incomplete; the output is then still as the caller passed it. The options tree may be
 * absent: the option accessors then give null or zero, and the constructors skip the links to it.
 */
#include "ntools/util/CutUtilKinds.h"

#include "cell/ValueCells.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/BEvent.h"
#include "options/CutUtilOpt.h"
#include "options/Opt.h"
#include "options/PopupRectToolSize.h"
#include "options/SnapOpt.h"
#include "scene/HVal.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/Ucs.h"
#include "scene/UcsBut.h"
#include "scene/Viewport.h"
#include "tool/construct/ArcTool.h"
#include "tool/construct/CircTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"
#include "tool/construct/VectorTool.h"

namespace {

// The colour of the cut previews and of the blades.
constexpr e_Col c_cutPreviewCol = static_cast<e_Col>(7);
// The sketch colour and growth step of the cut curves.
constexpr int c_cutSketch = -1;
constexpr int c_cutGrowth = 1;
// The mode of the knife's vector tool: two free points with a centre handle.
constexpr int c_knifeVecMode = VectorTool::e_ModeCenter;

// The index and the tag's kind are checked before the static_cast, so a caller gets either a real
// Tag or null. The constructors test for null and leave the tool without that link.
Tag* OptTagOf(int i) {
    if (g_opt.m_obj == nullptr || i < 0 || i >= g_opt.m_obj->TagCount()) return nullptr;
    BTag& t = g_opt.m_obj->TagM(i);
    return t.IsTag() ? &static_cast<Tag&>(t) : nullptr;
}

Tag* CutOptTag(int i) {
    CutUtilOpt* o = CutUtilOptM();
    if (o == nullptr || i < 0 || i >= o->TagCount() || !o->TagM(i).IsTag()) return nullptr;
    return &static_cast<Tag&>(o->TagM(i));
}

// Reads only a cell that is a DblCell; a missing option or a cell of another type gives 0.0. For
// the blade distance that means blades lying on the main line.
double CutOptDbl(int i) {
    CutUtilOpt* o = CutUtilOptM();
    if (o == nullptr || i < 0 || i >= o->TagCount()) return 0.0;
    auto const* d = dynamic_cast<DblCell const*>(o->TagC(i).Get());
    return d != nullptr ? d->Val() : 0.0;
}

// The first-tag allocation of every kind: CutUtil's two, then the kind's tool and panel.
template <class T>
void AllocToolPan(CutUtil& u, char const* toolName) {
    // Tag indexes are positions in the list, so the order of the additions fixes them: CutUtil's
    // two tags take 0 and 1, and the tool then lands on 2. The tests on the count make a second
    // call add nothing. The qualified call reaches CutUtil's own AllocTags; a virtual call would
    // come back to the kind's override.
    if (u.TagCount() < 2) u.CutUtil::AllocTags();
    if (u.TagCount() == CutUtil::e_TagTool) u.AddTag(toolName, new T());
}

// Adds the panel only when it would land exactly at the index the kind's enumeration gives it, so
// this must run after the tags before it exist.
void AllocPan(CutUtil& u, int at) {
    if (u.TagCount() == at) u.AddTag("Pan", NumPanel::Create());
}

} // namespace

CutUtilOpt* CutUtilOptM() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<CutUtilOpt>(Opt::e_Cut) : nullptr;
}

int CutUtilOptInt(int i) {
    CutUtilOpt* o = CutUtilOptM();
    if (o == nullptr || i < 0 || i >= o->TagCount()) return 0;
    // The display switches may be stored as bools, which the tag's integer reading skips.
    if (auto const* b = dynamic_cast<BoolCell const*>(o->TagC(i).Get())) return b->Val() ? 1 : 0;
    return o->TagC(i).Int();
}

// ---- KnifeUtil ---------------------------------------------------------------------------------

KnifeUtil::KnifeUtil() {
    KnifeUtil::AllocTags();
    if (VectorTool* t = VecM()) {
        if (int* m = t->TagM(VectorTool::e_Mode).IntDirt()) *m = c_knifeVecMode;
        t->IniDefBut();
    }
    IniPanel();
}

void KnifeUtil::AllocTags() {
    AllocToolPan<VectorTool>(*this, "VecT");
    AllocPan(*this, e_TagPan);
}

void KnifeUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    UtilDefaultTag(*this, e_TagVecT);
    CutUtil::DefaultTags();
}

// Offsets the main line sideways by j times the blade distance, along the unit vector
// perpendicular to both the line and the work-plane normal. Example: p = (0,0,0), q = (10,0,0),
// normal (0,0,1), distance 2 and j = 3 give d = (-1,0,0), b = (0,-1,0) and o = (0,-6,0), so the
// first blade runs at y = -6 and the second at y = 6.
bool KnifeUtil::CalcBlade(int j, Vec3<double>& a0, Vec3<double>& b0, Vec3<double>& a1,
                          Vec3<double>& b1) const {
    VectorTool const* t = VecC();
    if (t == nullptr || t->m_pivotHnd.m_obj == nullptr || t->m_dirHnd.m_obj == nullptr)
        return false;
    Vec3<double> const p = t->m_pivotHnd.m_obj->m_pos;
    Vec3<double> const q = t->m_dirHnd.m_obj->m_pos;
    Vec3<double> d = p - q;
    double const dl = d.Length();
    // Two clicks on the same point give a zero direction instead of a division by zero; b and o
    // are then zero too, and the blades coincide with the main line.
    d = dl > 0.0 ? d * (1.0 / dl) : Vec3<double>(0, 0, 0);
    Ucs const* ucs = t->WorkUcsC();
    Vec3<double> const k = ucs != nullptr ? ucs->m_cs.k : Vec3<double>(0, 0, 1);
    Vec3<double> b = k.Cross(d);
    double const bl = b.Length();
    // The cross product is shorter than 1 when the line is tilted against the work plane, so it is
    // normalised again to keep the spacing equal to the set distance. A line parallel to the
    // normal has no sideways direction and gets a zero offset.
    b = bl > 0.0 ? b * (1.0 / bl) : Vec3<double>(0, 0, 0);
    Vec3<double> const o = b * (j * CutOptDbl(CutUtilOpt::e_KnifeBladeDist));
    a0 = p + o;
    b0 = q + o;
    a1 = p - o;
    b1 = q - o;
    return true;
}

// The main line is added first, then one pair of lines per blade step, so a blade count of 2 gives
// 1 + 2 * 2 = 5 lines. With the blades switched off only the main line cuts.
bool KnifeUtil::CalcCutCurs(Curs& out) {
    VectorTool const* t = VecC();
    if (t == nullptr || t->m_dirHnd.m_obj == nullptr || t->m_pivotHnd.m_obj == nullptr)
        return false;
    out.AddLine(t->m_pivotHnd.m_obj->m_pos, t->m_dirHnd.m_obj->m_pos, c_cutSketch, c_cutGrowth);
    if (CutUtilOptInt(CutUtilOpt::e_KnifeBlades) != 0) {
        int const n = CutUtilOptInt(CutUtilOpt::e_KnifeBladeCount);
        for (int j = 1; j <= n; ++j) {
            Vec3<double> a0, b0, a1, b1;
            if (!CalcBlade(j, a0, b0, a1, b1)) break;
            out.AddLine(a0, b0, c_cutSketch, c_cutGrowth);
            out.AddLine(a1, b1, c_cutSketch, c_cutGrowth);
        }
    }
    return true;
}

void KnifeUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CutUtil::Draw(vp, cs);
    VectorTool* t = VecM();
    if (t == nullptr) return;
    t->DrawHelpers(vp, false);
    if (t->m_dirHnd.m_obj == nullptr || CutUtilOptInt(CutUtilOpt::e_KnifeBlades) == 0) return;
    // Uses the same count and the same CalcBlade as CalcCutCurs, so the previewed blades lie where
    // the cut will be. Change the two loops together.
    for (int j = 1; j <= CutUtilOptInt(CutUtilOpt::e_KnifeBladeCount); ++j) {
        Vec3<double> a0, b0, a1, b1;
        if (!CalcBlade(j, a0, b0, a1, b1)) break;
        vp.DRAW_LINE(a0, b0, c_cutPreviewCol);
        vp.DRAW_LINE(a1, b1, c_cutPreviewCol);
    }
}

// ---- LineCutUtil -------------------------------------------------------------------------------

LineCutUtil::LineCutUtil() {
    LineCutUtil::AllocTags();
    if (NetTool* t = NetM()) {
        t->IniMode(NetTool::e_ModeFree);
        if (Tag* mode = CutOptTag(CutUtilOpt::e_LineMode)) {
            // The button values 0, 1 and 2 are the "LineMode" values that Refresh, IsLinear and
            // CalcCutCurs test; a new mode has to be added in all of these places.
            t->AddBToolButton(1, 1, e_ButSize25, e_ButValue, 0, "Line", *mode);
            t->AddBToolButton(1, 2, e_ButSize25, e_ButValue, 1, "Cur", *mode);
            t->AddBToolButton(1, 3, e_ButSize25, e_ButValue, 2, "Spl", *mode);
        }
    }
    IniPanel();
}

void LineCutUtil::AllocTags() {
    AllocToolPan<NetTool>(*this, "NetT");
    AllocPan(*this, e_TagPan);
}

void LineCutUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    UtilDefaultTag(*this, e_TagNetT);
    CutUtil::DefaultTags();
}

bool LineCutUtil::IsClosedCut() const {
    NetTool const* t = NetC();
    return t != nullptr && t->IsLocked();
}

bool LineCutUtil::IsLinear() const {
    return CutUtilOptInt(CutUtilOpt::e_LineMode) == 0;
}

// The answer depends on the current snap options and not on the drawn points. Without the options
// tree the chain counts as not flat.
bool LineCutUtil::IsFlat() const {
    SnapOpt const* s =
        g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
    return s != nullptr && s->IsUcs();
}

void LineCutUtil::Refresh() {
    if (!IsDirty()) return;
    Tag* mode = CutOptTag(CutUtilOpt::e_LineMode);
    NetTool* t = NetM();
    // The value types are rewritten only while the mode tag is dirty; other refreshes leave the
    // tool's current setting alone.
    if (mode != nullptr && mode->IsDirty()) {
        mode->Refresh();
        auto* vt = t != nullptr ? dynamic_cast<ValType*>(t->ToolValTypeTag().GetDirt()) : nullptr;
        int const m = mode->Int();
        int v[3] = {0, 0, 0};
        bool set = true;
        // Modes 0 and 2 write -1 to all three value types, mode 1 writes 0, 1, 1, and any other
        // mode leaves them as they are. The writing loop also stops at the tag count, so a shorter
        // value type is not overrun.
        if (m == 0 || m == 2) {
            v[0] = v[1] = v[2] = -1;
        } else if (m == 1) {
            v[0] = 0;
            v[1] = 1;
            v[2] = 1;
        } else {
            set = false;
        }
        if (vt != nullptr && set)
            for (int k = 0; k < 3 && k < vt->TagCount(); ++k)
                if (int* p = vt->TagM(k).IntDirt()) *p = v[k];
    }
    CutUtil::Refresh();
}

bool LineCutUtil::CalcCutCurs(Curs& out) {
    NetTool const* t = NetC();
    if (t == nullptr) return false;
    NetTool::Pts3 pts;
    DynamicArray<double> weights;
    // The export fills points and weights together and comes before anything is added to out, so a
    // refusal leaves the caller's curves unchanged. Of the three modes only mode 1 passes the
    // weights on.
    if (!t->ExportChain(pts, &weights, nullptr, nullptr)) return false;
    bool const closed = IsClosedCut();
    // The chain takes its sketch colour from the options, unlike the other kinds, and falls back
    // to the shared constant without the options tree.
    int const sketch = g_opt.m_obj != nullptr
                           ? static_cast<int>(g_opt.m_obj->Number(Opt::e_SketchColor))
                           : c_cutSketch;
    switch (CutUtilOptInt(CutUtilOpt::e_LineMode)) {
    case 0:
        out.AddPolyLine(pts, closed, sketch, c_cutGrowth);
        break;
    case 1:
        out.AddNCur2(pts, &weights, static_cast<e_p>(3), closed, sketch, c_cutGrowth);
        break;
    case 2:
        out.AddGICur2(pts, 3, closed, sketch, c_cutGrowth);
        break;
    default:
        break;
    }
    return true;
}

void LineCutUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CutUtil::Draw(vp, cs);
    Scene* scene = m_scene.GetObj();
    NetTool* t = NetM();
    auto* v = dynamic_cast<Viewport*>(&vp);
    // The chain's helpers are drawn through a Viewport, so with any other kind of BaseViewport, or
    // without a scene, only CutUtil's drawing appears.
    if (scene == nullptr || t == nullptr || v == nullptr) return;
    BEvent const* ev = scene->FocusC().EventC();
    bool const shift = ev != nullptr && ev->IsShift();
    // Weights are shown only in mode 1, the one whose curve uses them in CalcCutCurs, even if the
    // display switch is on in another mode.
    bool const weights = CutUtilOptInt(CutUtilOpt::e_LineMode) == 1 &&
                         CutUtilOptInt(CutUtilOpt::e_LineShowWght) != 0;
    t->DrawHelpers(*v, shift, CutUtilOptInt(CutUtilOpt::e_LineShowDist) != 0,
                   CutUtilOptInt(CutUtilOpt::e_LineShowAng) != 0, weights, false, true);
}

// ---- RectCutUtil -------------------------------------------------------------------------------

RectCutUtil::RectCutUtil() {
    RectCutUtil::AllocTags();
    RectTool* t = RectM();
    BTag& size = TagM(e_TagSize);
    // The size values live in this utility's own "Size" tag. It is connected with the persistent
    // size option first and then handed to the tool.
    if (Tag* opt = OptTagOf(Opt::e_RectSize); opt != nullptr && size.IsTag())
        static_cast<Tag&>(size).ConnectOptRecur(*opt);
    if (t != nullptr) {
        if (Tag* mode = CutOptTag(CutUtilOpt::e_RectMode)) t->IniModeSize(*mode, true);
        if (size.IsTag()) t->SetSize(static_cast<Tag&>(size));
        if (Tag* fix = OptTagOf(Opt::e_Fix)) t->IniFix(*fix);
    }
    IniPanel();
}

void RectCutUtil::AllocTags() {
    AllocToolPan<RectTool>(*this, "RectT");
    // "Size" must be added between the tool and the panel: it takes index 3, which moves this
    // kind's panel to 4, as the template arguments of the class expect.
    if (TagCount() == e_TagSize) AddTag("Size", new PopupRectToolSize());
    AllocPan(*this, e_TagPan);
}

void RectCutUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    UtilDefaultTag(*this, e_TagSize);
    UtilDefaultTag(*this, e_TagRectT);
    CutUtil::DefaultTags();
}

bool RectCutUtil::CalcCutCurs(Curs& out) {
    RectTool* t = RectM();
    VectorArray<Vec3<double>, double> pts;
    if (t == nullptr || !t->CalcRectangle(pts)) return false;
    out.AddPolyLine(pts, true, c_cutSketch, c_cutGrowth);
    return true;
}

void RectCutUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CutUtil::Draw(vp, cs);
    RectTool* t = RectM();
    if (t == nullptr) return;
    t->DrawHelpers(vp, CutUtilOptInt(CutUtilOpt::e_RectShowDim) != 0);
    t->DrawRect(vp, c_cutPreviewCol, false);
}

// ---- CircCutUtil -------------------------------------------------------------------------------

CircCutUtil::CircCutUtil() {
    CircCutUtil::AllocTags();
    if (CircTool* t = CircM()) {
        if (Tag* mode = CutOptTag(CutUtilOpt::e_CircMode)) t->IniMode(*mode, true);
        if (Tag* fix = OptTagOf(Opt::e_Fix)) t->IniFix(*fix);
    }
    IniPanel();
}

void CircCutUtil::AllocTags() {
    AllocToolPan<CircTool>(*this, "CircT");
    AllocPan(*this, e_TagPan);
}

void CircCutUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    UtilDefaultTag(*this, e_TagCircT);
    CutUtil::DefaultTags();
}

// Builds the curve around the origin of the tool's frame and moves it to the world afterwards.
// With radius 5 and an unrotated frame at (10,0,0), the local point (5,0,0) ends at (15,0,0).
bool CircCutUtil::CalcCutCurs(Curs& out) {
    CircTool* t = CircM();
    if (t == nullptr) return false;
    // Brings the tool up to date before its frame, phase and radii are read below.
    t->Refresh();
    CSys<double> frame;
    if (!t->CalcToolRCSys(frame) || !t->IsPhased()) return false;
    Curs local;
    // Mode 3 is the ellipse: both radii must be there.
    if (t->Mode() == 3) {
        // Written as a negated comparison so that a NaN radius is refused along with zero and
        // negative ones.
        if (!(t->RadiusA() > 0.0) || !(t->RadiusB() > 0.0)) return false;
        local.AddEllipse(t->RadiusA(), t->RadiusB(), c_cutSketch, c_cutGrowth);
    } else {
        if (!(t->RadiusA() > 0.0)) return false;
        local.AddCircle(t->RadiusA(), c_cutSketch, c_cutGrowth);
    }
    // Only the local set is transformed. Curves that out already holds are in world coordinates
    // and would be displaced if the transformation ran on out.
    local.TransfPointsCsToWorld(frame);
    out.AddCurs(out.m_pnts, local);
    return true;
}

void CircCutUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CutUtil::Draw(vp, cs);
    CircTool* t = CircM();
    if (t == nullptr) return;
    t->DrawHelpers(vp, CutUtilOptInt(CutUtilOpt::e_CircShowDim) != 0);
    t->DrawCirc(vp, c_cutPreviewCol, false);
}

// ---- ArcCutUtil --------------------------------------------------------------------------------

ArcCutUtil::ArcCutUtil() {
    ArcCutUtil::AllocTags();
    if (ArcTool* t = ArcM()) {
        if (Tag* mode = CutOptTag(CutUtilOpt::e_ArcMode)) t->IniMode(*mode, true, false);
        if (Tag* fix = OptTagOf(Opt::e_Fix)) t->IniFix(*fix);
    }
    IniPanel();
}

void ArcCutUtil::AllocTags() {
    AllocToolPan<ArcTool>(*this, "ArcT");
    AllocPan(*this, e_TagPan);
}

void ArcCutUtil::DefaultTags() {
    UtilDefaultTag(*this, e_TagPan);
    UtilDefaultTag(*this, e_TagArcT);
    CutUtil::DefaultTags();
}

bool ArcCutUtil::CalcCutCurs(Curs& out) {
    ArcTool* t = ArcM();
    CSys<double> frame;
    // The arc's validity is tested before its frame is asked for, and both must succeed before
    // radius and angle are used. The arc is then built locally and moved to the world in the same
    // way as the circle.
    if (t == nullptr || !t->IsValidArc() || !t->CalcToolRCSys(frame)) return false;
    Curs local;
    local.AddArc(t->Radius(), t->Angle(), c_cutSketch, c_cutGrowth);
    local.TransfPointsCsToWorld(frame);
    out.AddCurs(out.m_pnts, local);
    return true;
}

void ArcCutUtil::Draw(BaseViewport<double>& vp, CSys<double> const* cs) {
    CutUtil::Draw(vp, cs);
    ArcTool* t = ArcM();
    if (t == nullptr) return;
    t->DrawHelpers(vp, CutUtilOptInt(CutUtilOpt::e_ArcShowDim) != 0,
                   CutUtilOptInt(CutUtilOpt::e_ArcShowAng) != 0);
    t->DrawArc(vp, c_cutPreviewCol, false);
}
