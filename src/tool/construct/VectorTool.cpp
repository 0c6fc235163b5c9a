/*
 * Lets the user set a pivot and a direction point, with a centre or scale handle in some modes,
 * and keeps the handles, the tool frame and the distance and scale tags in step. Clicks raise the
 * phase and IniHnds creates the handles that phase and mode call for. A drag runs from MouseMove
 * through ChangeActiveHnd to the method for the active handle, which updates frame, tags and
 * dependent handles. Typed values go the other way: Refresh finds dirty tags and moves the
 * handles. Servers read the result through CalcOffsetVecMP.
 */
#include "tool/construct/VectorTool.h"

#include "base/WrapIndex.h"
#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "mesh/polys/BEvent.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/Viewport.h"
#include "tool/ConstrKinds.h"

namespace {

// The offset vector handed to the servers; overwritten by the next call.
double s_vectorToolOffset[3] = {0.0, 0.0, 0.0};

// The user-plane mode of the snap options decides the handles' kind; off without options.
bool VectorToolIsUcs() {
    Opt const* opt = g_opt.m_obj;
    SnapOpt const* so = opt != nullptr ? opt->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
    return so != nullptr && so->IsUcs();
}

// Sets m_pos and m_down together, so the two agree after the tool itself has moved a handle.
void VectorToolSetPos(Hnd& h, Vec3<double> const& p) {
    h.m_pos = p;
    h.m_down = p;
}

} // namespace

VectorTool::VectorTool() {
    // The qualified name states what holds in a constructor anyway: an override in a derived class
    // is not reached from here.
    VectorTool::AllocTags();
}

VectorTool::~VectorTool() {
    ResetHnds();
}

// Each tag is added only when the count equals its index, so the statements must stay in index
// order. A second call adds nothing, and a partly filled cell is completed from where it stopped.
void VectorTool::AllocTags() {
    if (TagCount() == 0) CsTool::AllocTags();
    if (TagCount() == e_Mode) AddTag("Mode", new ec_TVecMode(e_ModeVector));
    if (TagCount() == e_Dist) AddTag("Dist", new DistCell(0.0));
    if (TagCount() == e_Scale) AddTag("Scale", new DblCell(1.0));
    if (TagCount() == e_ScaleDist) AddTag("ScaleDist", new DistCell(0.0));
}

void VectorTool::DefaultTags() {
    static_cast<DistCell*>(TagM(e_ScaleDist).GetDirt())->ValM() = 0.0;
    static_cast<DblCell*>(TagM(e_Scale).GetDirt())->ValM() = 1.0;
    static_cast<DistCell*>(TagM(e_Dist).GetDirt())->ValM() = 0.0;
    if (int* m = TagM(e_Mode).IntDirt()) *m = e_ModeVector;
    CsTool::DefaultTags();
}

// The casts in these accessors are unchecked. They rely on AllocTags having put a DistCell or
// DblCell at the matching index, so a changed cell type there must be changed here too.
double VectorTool::Dist() const {
    return static_cast<DistCell const*>(TagC(e_Dist).Get())->Val();
}

double VectorTool::Scale() const {
    return static_cast<DblCell const*>(TagC(e_Scale).Get())->Val();
}

double VectorTool::ScaleDist() const {
    return static_cast<DistCell const*>(TagC(e_ScaleDist).Get())->Val();
}

DistCell* VectorTool::DistDirtSynap() {
    return static_cast<DistCell*>(TagDirtSynap(e_Dist));
}

DblCell* VectorTool::ScaleDirtSynap() {
    return static_cast<DblCell*>(TagDirtSynap(e_Scale));
}

DistCell* VectorTool::ScaleDistDirtSynap() {
    return static_cast<DistCell*>(TagDirtSynap(e_ScaleDist));
}

void VectorTool::SetDist(double d) {
    // Written through GetM, not through TagDirtSynap as in DistDirtSynap. ChangePivotHnd, which
    // uses this, places the dependent handles itself afterwards.
    static_cast<DistCell*>(TagM(e_Dist).GetM())->ValM() = d;
}

// ---- Handles -----------------------------------------------------------------------------------

Hnd* VectorTool::NewHnd(Vec3<double> const& p, int id, int kind) {
    // The kind matters only for a CsHnd; a plain Hnd takes just position and id. The choice is
    // made at creation, so a handle keeps its type until the set is rebuilt.
    Hnd* h = VectorToolIsUcs() ? static_cast<Hnd*>(new CsHnd(p, this, kind, id)) : new Hnd(p, id);
    AddHnd(*h);
    return h;
}

// Fills only empty slots, so it can be called again as the phase grows: phase 1 gives the pivot,
// phase 2 the rest. Handles made in one call all start at p. To get a different set, call
// ResetHnds first.
void VectorTool::IniHnds(Vec3<double> const& p) {
    int const phase = Phase();
    int const mode = Mode();
    if (phase >= 1 && m_pivotHnd.m_obj == nullptr) {
        m_pivotHnd.m_obj = NewHnd(p, c_id_pivot, c_kind_pivot);
        m_hnd = SSlave<Hnd>(*m_pivotHnd.m_obj);
    }
    if (phase < 2) return;
    if (m_dirHnd.m_obj == nullptr && mode != e_ModePoint) {
        Hnd* d = NewHnd(p, c_id_dir, c_kind_dir);
        m_dirHnd.m_obj = d;
        // The pivot exists here, because phase 2 also passes the test above. The direction handle
        // is constrained relative to the pivot, and in the line modes the pivot relative to it as
        // well, since either end can then be dragged against the other.
        d->SetConstr(new PivConstr(SSlave<Hnd>(*m_pivotHnd.m_obj)));
        if (mode >= e_ModeLine && mode <= e_ModeCenter)
            m_pivotHnd.m_obj->SetConstr(new PivConstr(SSlave<Hnd>(*d)));
        // The direction handle takes over as the active one, so the pointer drags it next. The
        // centre and scale handles below do not become active on creation.
        m_hnd = SSlave<Hnd>(*d);
    }
    if (m_centHnd.m_obj == nullptr && mode == e_ModeCenter)
        m_centHnd.m_obj = NewHnd(p, c_id_extra, c_kind_center);
    if (m_scaleHnd.m_obj == nullptr && mode == e_ModeScale) {
        m_scaleHnd.m_obj = NewHnd(p, c_id_extra, c_kind_scale);
        // The scale handle lies on the line between them: only a grip takes the two ends.
        for (Hnd* h : {m_pivotHnd.m_obj, m_dirHnd.m_obj})
            if (h != nullptr && h->IsCsHnd()) {
                auto* c = static_cast<CsHnd*>(h);
                c->SetFlags(c->Flags() | CsHnd::f_GripOnly);
            }
    }
}

// Leaves all four slots null, which is the state IniHnds tests for before it creates a handle.
void VectorTool::ResetHnds() {
    m_pivotHnd.ResetObj();
    m_dirHnd.ResetObj();
    m_scaleHnd.ResetObj();
    m_centHnd.ResetObj();
    ResetEmptyHnds();
}

void VectorTool::Reset() {
    ResetHnds();
    CsTool::Reset();
}

// Returns false only without a pivot. When the direction handle is missing or closer than
// c_zero_len, the result is true with a zero u, so that p + u * t stays on the pivot for any t
// instead of dividing by a vanishing length.
bool VectorTool::PlainAxis(Vec3<double>& p, Vec3<double>& u) const {
    Hnd const* pivot = m_pivotHnd.m_obj;
    if (pivot == nullptr) return false;
    p = pivot->m_pos;
    u = Vec3<double>(0, 0, 0);
    if (Hnd const* d = m_dirHnd.m_obj) {
        Vec3<double> const v = d->m_pos - p;
        if (v.Length() >= c_zero_len) u = v.Unit();
    }
    return true;
}

// A CsHnd is placed along the i axis of the tool frame and stays where it is if there is no frame.
// A plain handle follows the line from pivot to direction handle: with the pivot at (1,0,0), the
// direction handle at (1,4,0) and t = 3 it goes to (1,3,0). needDist affects plain handles only
// and leaves them in place while there is no distance.
void VectorTool::PlaceAlong(Hnd* h, double t, bool needDist) {
    if (h == nullptr) return;
    if (h->IsCsHnd()) {
        CSys<double> cs;
        if (CalcToolRCSys(cs)) h->m_pos = cs.origin + cs.i * t;
        return;
    }
    if (needDist && (m_dirHnd.m_obj == nullptr || !(Dist() > 0.0))) return;
    Vec3<double> p, u;
    if (PlainAxis(p, u)) h->m_pos = p + u * t;
}

void VectorTool::RefreshPivotHnd() {
    Hnd* pivot = m_pivotHnd.m_obj;
    CSys<double> cs;
    if (pivot != nullptr && CalcToolRCSys(cs)) pivot->m_pos = cs.origin;
}

void VectorTool::RefreshDirHnd() {
    PlaceAlong(m_dirHnd.m_obj, Dist(), false);
}

void VectorTool::RefreshCenterHnd() {
    PlaceAlong(m_centHnd.m_obj, Dist() / 2.0, true);
}

void VectorTool::RefreshScaleHnd() {
    PlaceAlong(m_scaleHnd.m_obj, Dist() * Scale(), true);
}

void VectorTool::RefreshMode() {
    BTag& mode = TagM(e_Mode);
    if (!mode.IsDirty()) return;
    mode.Refresh();
    // The old handles must go first, since IniHnds skips occupied slots and would keep those of
    // the former mode. Without a tool frame the new set starts at the world origin.
    ResetHnds();
    CSys<double> cs;
    IniHnds(CalcToolRCSys(cs) ? cs.origin : Vec3<double>(0, 0, 0));
}

void VectorTool::RefreshDist() {
    BTag& dist = TagM(e_Dist);
    if (!dist.IsDirty()) return;
    dist.Refresh();
    if (Mode() == e_ModeCenter) RefreshCenterHnd();
    if (Mode() == e_ModeScale) RefreshScaleHnd();
    RefreshDirHnd();
}

void VectorTool::RefreshScale() {
    BTag& scale = TagM(e_Scale);
    BTag& scaleDist = TagM(e_ScaleDist);
    if (scale.IsDirty()) {
        scale.Refresh();
        // A typed factor is kept as typed, as a dragged one is: a negative one mirrors, with
        // the scale handle behind the pivot.
        ScaleDistDirtSynap()->ValM() = Scale() * Dist();
        // Refreshed before the test below: a length still dirty there would be clamped at 0 when
        // negative. With Dist 4, a typed scale of -0.5 gives a length of -2.
        scaleDist.Refresh();
        RefreshScaleHnd();
    }
    if (scaleDist.IsDirty()) {
        scaleDist.Refresh();
        // A typed length is limited to 0 or more, unlike a typed factor. With Dist 4, a length of
        // 6 then gives a scale of 1.5.
        if (ScaleDist() < 0.0) static_cast<DistCell*>(scaleDist.GetM())->ValM() = 0.0;
        // A scale measures against "Dist": with no distance it cannot follow the typed length,
        // so it stays and the length goes back to what it gives (0).
        if (Dist() > c_zero_len)
            ScaleDirtSynap()->ValM() = ScaleDist() / Dist();
        else
            ScaleDistDirtSynap()->ValM() = Scale() * Dist();
        scale.Refresh();
        scaleDist.Refresh();
        RefreshScaleHnd();
    }
}

void VectorTool::Refresh() {
    if (IsDirty() && IsPhased()) {
        // The mode comes first because it may delete and rebuild the handles that the next two
        // calls place.
        RefreshMode();
        RefreshDist();
        RefreshScale();
        if (TagM(e_ToolRayCs).IsDirty() && m_centHnd.m_obj != nullptr) {
            RefreshPivotHnd();
            RefreshDirHnd();
            RefreshCenterHnd();
            RefreshScaleHnd();
        }
    }
    CsTool::Refresh();
}

// ---- Moving handles ----------------------------------------------------------------------------

double VectorTool::CalcScale() const {
    Hnd const* p = m_pivotHnd.m_obj;
    Hnd const* d = m_dirHnd.m_obj;
    Hnd const* s = m_scaleHnd.m_obj;
    if (p == nullptr || d == nullptr || s == nullptr) return 0.0;
    // Projects the scale handle onto the line from pivot to direction handle, so its sideways
    // offset does not count. With the pivot at the origin, the direction at (4,0,0) and the handle
    // at (6,3,0) this is 24 / 16 = 1.5; behind the pivot it is negative, and coincident ends give
    // 0.
    Vec3<double> const v = d->m_pos - p->m_pos;
    double const vv = v.Dot(v);
    return vv > 0.0 ? (s->m_pos - p->m_pos).Dot(v) / vv : 0.0;
}

void VectorTool::ChangeActiveHnd() {
    Hnd* h = m_hnd.GetObj();
    if (h == nullptr) return;
    if (h == m_pivotHnd.m_obj) {
        ChangePivotHnd(h->m_pos);
    } else if (h == m_dirHnd.m_obj) {
        ChangeDirHnd(h->m_pos);
    } else if (h == m_centHnd.m_obj) {
        ChangeCentHnd(h->m_pos);
    } else if (h == m_scaleHnd.m_obj) {
        // The scale is stored first, because the length on the next line is computed from Scale().
        ScaleDirtSynap()->ValM() = CalcScale();
        ScaleDistDirtSynap()->ValM() = Scale() * Dist();
    }
}

void VectorTool::ChangePivotHnd(Vec3<double> const& q) {
    Hnd* pivot = m_pivotHnd.m_obj;
    if (pivot == nullptr) return;
    VectorToolSetPos(*pivot, q);
    Hnd const* dir = m_dirHnd.m_obj;
    int const mode = Mode();
    bool const line = mode >= e_ModeLine && mode <= e_ModeCenter;
    // In the line modes the direction handle stays put and the distance is measured anew: a pivot
    // dragged from 4 to 6 away stores 6. In vector mode the stored distance stays and the
    // direction handle is placed again by it.
    if (dir != nullptr && line)
        ToolCSysOriginIPntModif(pivot->m_pos, dir->m_pos);
    else
        ToolCSysOriginModif(pivot->m_pos);
    if (mode == e_ModeVector) {
        RefreshDirHnd();
        return;
    }
    if (!line || dir == nullptr) return;
    SetDist(pivot->m_pos.Dist(dir->m_pos));
    if (mode == e_ModeScale) RefreshScaleHnd();
    if (mode == e_ModeCenter) RefreshCenterHnd();
}

void VectorTool::ChangeDirHnd(Vec3<double> const& q) {
    Hnd* dir = m_dirHnd.m_obj;
    Hnd const* pivot = m_pivotHnd.m_obj;
    if (dir == nullptr || pivot == nullptr) return;
    VectorToolSetPos(*dir, q);
    // The frame is set before the centre and scale handles are refreshed, since a CsHnd is placed
    // along its i axis.
    ToolCSysOriginIPntModif(pivot->m_pos, dir->m_pos);
    // The distance first, so that the centre and scale handles are placed by the new one.
    DistDirtSynap()->ValM() = pivot->m_pos.Dist(dir->m_pos);
    if (Mode() == e_ModeCenter) RefreshCenterHnd();
    if (Mode() == e_ModeScale) RefreshScaleHnd();
}

void VectorTool::ChangeCentHnd(Vec3<double> const& c) {
    Hnd* pivot = m_pivotHnd.m_obj;
    Hnd const* dir = m_dirHnd.m_obj;
    if (m_centHnd.m_obj == nullptr || pivot == nullptr || dir == nullptr) return;
    // The new pivot lies half the pivot-to-direction vector before c: with ends (0,0,0) and
    // (4,0,0) and c at (3,1,0) it is (1,1,0). From ChangeActiveHnd, c refers to the centre
    // handle's own position, so it must be read before RefreshCenterHnd rewrites that.
    VectorToolSetPos(*pivot, c - (dir->m_pos - pivot->m_pos) / 2.0);
    ToolCSysOriginModif(pivot->m_pos);
    RefreshDirHnd();
    RefreshCenterHnd();
}

int VectorTool::MouseMove(BEvent& event, Scene& scene) {
    // The handles are worked out again only when the base reports MouseNone. The return value is
    // MouseDrag either way.
    if (CsTool::MouseMove(event, scene) == MouseNone) ChangeActiveHnd();
    return MouseDrag;
}

// ---- Clicks ------------------------------------------------------------------------------------

void VectorTool::FirstMouseClick(BEvent& event, Scene& scene) {
    static_cast<DistCell*>(TagM(e_Dist).GetDirt())->ValM() = 0.0;
    static_cast<DblCell*>(TagM(e_Scale).GetDirt())->ValM() = 1.0;
    static_cast<DistCell*>(TagM(e_ScaleDist).GetDirt())->ValM() = 0.0;
    CsTool::FirstMouseClick(event, scene);
    *TagM(e_Phase).IntM() = 1;
    // The phase is already 1 here, and IniHnds reads it: the first click makes the pivot alone, at
    // the snapped point.
    IniHnds(event.CalcSnapOut());
}

void VectorTool::NextMouseClick(BEvent& event, Scene& scene) {
    CsTool::NextMouseClick(event, scene);
    if (Phase() == 1) {
        *TagM(e_Phase).IntM() = 2;
        // Phase 2 is set before this call, otherwise IniHnds would return before making the
        // direction handle.
        IniHnds(event.CalcSnapOut());
    }
    // When the base's click leaves no handle active, an existing scale handle takes the drag.
    if (m_scaleHnd.m_obj != nullptr && m_hnd.GetObj() == nullptr)
        m_hnd = SSlave<Hnd>(*m_scaleHnd.m_obj);
    // Applies the click position at once, without waiting for the pointer to move.
    MouseMove(event, scene);
}

// ---- For the servers ---------------------------------------------------------------------------

double* VectorTool::CalcOffsetVecMP() const {
    Hnd const* p = m_pivotHnd.m_obj;
    Hnd const* d = m_dirHnd.m_obj;
    // Null means there is no offset, so callers must test for it. Otherwise the pointer leads to
    // static storage: copy the values before the next call and do not free it.
    if (p == nullptr || d == nullptr || !(Dist() > 0.0)) return nullptr;
    Vec3<double> const v = d->m_pos - p->m_pos;
    s_vectorToolOffset[0] = v.x;
    s_vectorToolOffset[1] = v.y;
    s_vectorToolOffset[2] = v.z;
    return s_vectorToolOffset;
}

void VectorTool::FlipOrientation() {
    if (m_pivotHnd.m_obj == nullptr || m_dirHnd.m_obj == nullptr) return;
    // Both positions are copied by value, because ChangePivotHnd overwrites the pivot and may move
    // the direction handle. The second call then puts the direction handle on the old pivot and
    // sets frame and distance from the final two points.
    Vec3<double> const a = m_dirHnd.m_obj->m_pos;
    Vec3<double> const b = m_pivotHnd.m_obj->m_pos;
    ChangePivotHnd(a);
    ChangeDirHnd(b);
}

bool VectorTool::ChangeMode(int mode) {
    if (Mode() == mode) return false;
    if (int* m = TagM(e_Mode).IntDirt()) *m = WrapIndex(mode, e_ModeCount);
    *TagM(e_Phase).IntM() = 2;
    // Phase 2 must be set by now, since the rebuild makes only a pivot, or nothing, at a lower
    // phase.
    RefreshMode();
    return true;
}

void VectorTool::DrawHelpers(BaseViewport<double>& vp, bool full) {
    CSys<double> cs;
    if (!CalcToolRCSys(cs)) return;
    Hnd const* pivot = m_pivotHnd.m_obj;
    Hnd const* dir = m_dirHnd.m_obj;
    Hnd const* scale = m_scaleHnd.m_obj;
    int const mode = Mode();
    if (dir != nullptr && pivot != nullptr) {
        if (mode >= e_ModeLine && mode <= e_ModeCenter)
            vp.DRAW_LINE(pivot->m_pos, dir->m_pos, e_ColHelper);
        else if (mode == e_ModeVector)
            vp.DRAW_ARROW(BRay<double>(pivot->m_pos, dir->m_pos - pivot->m_pos), cs.k,
                          c_arrow_head_pix, c_arrow_width_pix, e_ColTool);
    }
    if (scale != nullptr) {
        BRay<double> guide;
        bool have = false;
        // The guide matches the line PlaceAlong uses: the frame's i axis for a CsHnd, the
        // pivot-to-direction line for a plain handle.
        if (scale->IsCsHnd()) {
            guide = BRay<double>(cs.origin, cs.i);
            have = true;
        } else if (dir != nullptr && Dist() > 0.0) {
            Vec3<double> p, u;
            have = PlainAxis(p, u);
            guide = BRay<double>(p, u);
        }
        // Without a guide line (a plain handle before the direction is set) nothing is drawn.
        if (have) {
            Vec3<double> const& d = guide.direction;
            double const dd = d.Dot(d);
            // Dividing by dd makes the foot right for a direction of any length; a zero direction
            // puts it on the guide's origin.
            double const t = dd > 0.0 ? (scale->m_pos - guide.origin).Dot(d) / dd : 0.0;
            Vec3<double> const foot = guide.origin + d * t;
            vp.DRAW_LINE_DASH(scale->m_pos, foot, 5, 10, e_ColHelper);
            vp.DRAW_LINE_DOT(guide.origin, foot, 10, e_BrushDot, e_ColHelper);
        }
    }
    if (!full || pivot == nullptr) return;
    // Distances are drawn only on a Viewport; any other BaseViewport gets just the lines above.
    auto* v = dynamic_cast<Viewport*>(&vp);
    if (v == nullptr) return;
    if (scale != nullptr && dir != nullptr) {
        Vec3<double> const w = dir->m_pos - pivot->m_pos;
        double const ww = w.Dot(w);
        double const t = ww > 0.0 ? (scale->m_pos - pivot->m_pos).Dot(w) / ww : 0.0;
        // Measured to the foot on the pivot-to-direction line, because the scale handle itself may
        // lie beside it.
        v->DRAW_DISTANCE(pivot->m_pos + w * t, pivot->m_pos, nullptr);
    }
    if (dir != nullptr) v->DRAW_DISTANCE(pivot->m_pos, dir->m_pos, nullptr);
    if (Hnd const* depth = m_depthHnd.m_obj) v->DRAW_DISTANCE(pivot->m_pos, depth->m_pos, nullptr);
}

void RegisterVectorToolCells() {
    RegisterCellClass<VectorTool>();
}
