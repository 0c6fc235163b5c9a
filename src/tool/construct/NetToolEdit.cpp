// The chain tool's interaction: clicks, taking over a picked curve, hovering and inserting,
// dragging points and the width and tangent handles, step snapping of the last segment, typed
// length and angle, closing, locking and deleting, and the panels' pointer queries.

#include "tool/construct/NetTool.h"

#include "base/Vec2.h"
#include "base/VectorArray.h"
#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/SnapMask.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/BEvent.h"
#include "scene/Hnd.h"
#include "scene/Scene.h"
#include "snap/CSnap.h"
#include "tool/ConstrKinds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The shared result cells of the pointer queries: every call overwrites them.
double s_nettool_dist_mp = 0.0;
double s_nettool_angle_mp = 0.0;
int s_nettool_chain_i_mp = 0;

// The unit vector of v, or the zero vector for a length of at most c_zero_len.
Vec3<double> NetToolUnit(Vec3<double> const& v) {
    double const len = v.Length();
    if (!(len > CsTool::c_zero_len)) return Vec3<double>(0, 0, 0);
    return v * (1.0 / len);
}

// The corners of the polyline the picked segment belongs to, in the curve's own order, when
// that curve has more than one segment and all of them are straight two-point ones: a user
// picking one leg of a polyline means the whole of it. On a closed curve the closing corner
// is not repeated; closed tells it. False, corners untouched, for any other curve.
bool NetToolPolylineCorners(GObj const& obj, GeomPick<double> const& pick,
                            VectorArray<Vec3<double>, double>& corners, bool& closed) {
    if (!pick.IsCurPick()) return false;
    int const c = pick.ItemI();
    if (c < 0 || c >= obj.m_curs.CurCount() || obj.m_curs.m_curs[c] == nullptr) return false;
    Cur const& cur = *obj.m_curs.m_curs[c];
    int const n = cur.SegCount();
    if (n < 2) return false;
    for (int s = 0; s < n; ++s)
        if (cur.Seg()[s] == nullptr || cur.Seg()[s]->Count() != 2) return false;
    closed = cur.m_closed;
    // The last segment of a closed curve ends on the first corner.
    int const ends = closed ? n - 1 : n;
    corners.Reset();
    Vec3<double> p;
    cur.Seg()[0]->CalcCp(p, 0);
    corners.Add(p, n + 1);
    for (int s = 0; s < ends; ++s) {
        cur.Seg()[s]->CalcCp(p, 1);
        corners.Add(p, n + 1);
    }
    return true;
}

// The x and y of v made unit, or (0, 0) for a length of at most c_zero_len.
Vec2<double> NetToolUnit2(Vec3<double> const& v) {
    Vec2<double> const w(v.x, v.y);
    double const len = std::sqrt(w.x * w.x + w.y * w.y);
    if (!(len > CsTool::c_zero_len)) return Vec2<double>(0, 0);
    return Vec2<double>(w.x / len, w.y / len);
}

// A chain just begun (or taken over) has "Dist" and "Angle" dirty without a value the user typed
// (the first click marks every tag dirty). Left so, the next refresh would take them as typed:
// the last point would be moved to a length of 0 and made the active point, whatever point the
// panel had chosen since.
void NetToolForgetUntypedDistAngle(NetTool& t) {
    t.TagM(NetTool::e_Dist).Refresh();
    t.TagM(NetTool::e_Angle).Refresh();
}

} // namespace

// ---- Clicks ------------------------------------------------------------------------------------

void NetTool::FirstMouseClick(BEvent& event, Scene& scene) {
    CsTool::FirstMouseClick(event, scene);
    NetToolForgetUntypedDistAngle(*this);
    *TagM(e_Phase).IntM() = 1;
    *TagM(e_Locked).IntM() = 0;
    int const i = AddPnt(event.CalcSnapOut());
    m_hnd = SSlave<Hnd>(PntHnd(i));
}

void NetTool::NextMouseClick(BEvent& event, Scene& scene) {
    CsTool::NextMouseClick(event, scene);
    // A press on a handle starts its drag and adds nothing.
    if (m_hnd.GetObj() != nullptr) return;
    SnapEvent(event, scene, IsUcsInUse() ? WorkUcsM() : nullptr);
    Vec3<double> p = event.CalcSnapOut();
    int const n = PntCount();
    int const axis = static_cast<int>(event.PAxis());
    // In an orthographic view a free chain keeps the previous point's depth.
    if (Mode() == e_ModeFree && axis >= 0 && axis <= 5 && n > 0)
        p[axis % 3] = HndPos(n - 1)[axis % 3];
    RefreshNewPnt(true, event);
    int const i = AddPnt(p);
    m_hnd = SSlave<Hnd>(PntHnd(i));
}

bool NetTool::FirstMousePick(Scene& scene, BTag& lineType) {
    if (IsPhased()) return false;
    BEvent* const event = scene.m_focus.EventM();
    CSnap* const snap = scene.m_snap.GetObj();
    if (event == nullptr || snap == nullptr || event->Phase() != BEvent::e_PhaseDown) return false;
    if (!snap->PickCurve(*event) || !snap->SnapResult().IsCurSnap()) return false;
    SnapPnt const* const best = snap->SnapResult().Best();
    BaseSegment<double> const* const picked =
        best != nullptr && best->pick ? snap->PickSeg(*best->pick) : nullptr;
    std::unique_ptr<BaseSegment<double>> seg(picked != nullptr ? picked->Clone() : nullptr);
    if (!seg) return false;
    VectorArray<Vec3<double>, double> corners;
    bool closed = seg->m_closed;
    bool const polyline = NetToolPolylineCorners(*snap, *best->pick, corners, closed);
    *TagM(e_Phase).IntM() = 1;
    bool const line = polyline || seg->Count() == 2;
    if (int* const t = lineType.IntDirt()) *t = line ? e_LinePoly : e_LineCurve;
    if (Ucs* const ucs = WorkUcsM()) {
        ucs->m_pAxis = Ucs::c_axisNone;
        ucs->AllocAuto(*event, scene, SnapCornerOpt());
    }
    ToolRayDirtM().direction = Vec3<double>(1, 0, 0);
    ToolCSysOriginModif(polyline ? corners[0] : seg->PC(0).CalcCp());
    if (polyline) {
        for (int j = 0; j < corners.Length(); ++j) {
            RefreshNewPnt(true, *event);
            AddPnt(corners[j]);
        }
    } else {
        for (int j = 0; j < seg->TpCount(); ++j) {
            RefreshNewPnt(true, *event);
            Vec3<double> cp;
            seg->CalcCp(cp, j);
            int const i = AddPnt(cp);
            double const w = seg->Weight(j);
            if (!(w == 1.0)) {
                NetPnt* const p = PntP(i);
                p->Dirty();
                if (DblCell* c = static_cast<DblCell*>(p->TagM(NetPnt::e_Weight).GetDirt()))
                    c->ValM() = w;
            }
        }
    }
    if (!line) {
        m_pickKnot.ResetObj();
        m_pickKnot.m_obj = new BKnot<double>();
        seg->CalcKnot(*m_pickKnot.m_obj);
    }
    if (closed) *TagM(e_Locked).IntDirt() = 1;
    NetToolForgetUntypedDistAngle(*this);
    return true;
}

// ---- Point edits -------------------------------------------------------------------------------

int NetTool::AddPnt(Vec3<double> const& p) {
    int const n = PntCount();
    int i = m_newPnt.m_obj != nullptr ? m_newPnt.m_obj->id : n;
    if (i < 0 || i > n) i = n;
    PointsM().InsertDirt(new NetPnt(*this, p), i, 16);
    m_newPnt.ResetObj();
    RefreshLockHndsContr();
    return i;
}

int NetTool::FindPntI() const {
    Hnd const* const a = m_hnd.GetObj();
    if (a == nullptr) return -1;
    int const n = PntCount();
    for (int i = 0; i < n; ++i)
        if (PntHnd(i) == a) return i;
    return -1;
}

void NetTool::ChangeIndex(int i) {
    if (i < 0 || i >= PntCount()) return;
    m_hnd = SSlave<Hnd>(PntHnd(i));
}

void NetTool::ChangePos(Vec3<double> const& p) {
    int const i = FindPntI();
    if (i < 0) return;
    Hnd* const h = m_hnd.GetObj();
    h->m_pos = p;
    h->m_down = p;
    NetPnt* const pnt = PntP(i);
    pnt->Dirty();
    Vec3<double> cs;
    pnt->CalcPosCs(cs, p);
    pnt->PosDirt() = cs;
}

void NetTool::ChangeValue(double v) {
    if (Hnd* const h = m_hnd.GetObj()) h->m_val.SetValLimitDirt(v);
}

void NetTool::DeletePnt() {
    int n = PntCount();
    if (n == 0) return;
    int a = FindPntI();
    if (a < 0) a = n - 1;
    PointsDirtSynap()->DeleteDirt(a);
    TagM(e_Points).Dirty();
    ResetEmptyHnds();
    n = PntCount();
    if (n == 0) return;
    int const b = (n + a - 1) % n;
    auto chain = [this](int i) {
        if (Hnd* const h = PntHnd(i))
            h->SetConstr(
                new ChainUcsConstr(SSlave<Hnd>(PntHnd(i - 1)), SSlave<Hnd>(PntHnd(i + 1))));
    };
    if (b > 0 && b < n - 1) chain(b);
    if (a > 0 && a < n - 1) chain(a);
    ChangeIndex(b);
    Dirty();
}

// ---- Closing and locking -----------------------------------------------------------------------

bool NetTool::IsLockable() const {
    int const n = PntCount();
    if (!IsPhased() || n <= 2) return false;
    Vec3<double> const& a = PntP(n - 1)->Pos();
    Vec3<double> const& b = PntP(0)->Pos();
    for (int c = 0; c < 3; ++c)
        if (!(std::abs(a[c] - b[c]) <= c_lock_tol)) return false;
    return true;
}

void NetTool::Close() {
    if (IsPhased() && PntCount() > 2 && !IsLocked()) SetIntDirt(e_Locked, 1);
}

void NetTool::LockUnLock() {
    if (IsLocked())
        SetIntDirt(e_Locked, 0);
    else if (IsLockable())
        SetIntDirt(e_Locked, 1);
}

// ---- Hover and the insertion marker ------------------------------------------------------------

int NetTool::MouseHover(BEvent& event) {
    int const r = CsTool::MouseHover(event);
    RefreshNewPnt(r == 0, event);
    return r;
}

void NetTool::RefreshNewPnt(bool active, BEvent const& event) {
    m_newPnt.ResetObj();
    NurbsCurve<double> const* const cur = m_previewCur.m_obj;
    if (!active || cur == nullptr) return;
    BaseViewport<double> const* const vp = event.VptC();
    double const grip = vp != nullptr ? vp->GripSize() : event.PixSize() * Hnd::c_grip_pix;
    Container<EventPick<double>> picks;
    cur->CalcSnap(picks, event, f_SnapMask(0x2000), -1, grip);
    if (picks.Length() == 0 || picks[0] == nullptr) return;
    EventPick<double> const& pick = *picks[0];
    GeomPick<double> const* const gp = pick.GPick();
    if (gp == nullptr) return;
    int const n = PntCount();
    // The chain points that made the preview curve (a point on its predecessor adds none).
    DynamicArray<int> kept;
    for (int i = 0; i < n; ++i)
        if (i == 0 || !(HndPos(i) == HndPos(kept[kept.Length() - 1]))) kept.Add(i, n);
    int span = gp->EdgI();
    if (LineTypeVal() == e_LineSpline) span = SplineSpanOf(*cur, kept, gp->EdgT());
    if (span < 0 || span >= kept.Length()) return;
    // The new point goes right after the first point of the hovered span.
    int const k = kept[span] + 1;
    if (k < 0 || k > n) return;
    m_newPnt.m_obj = new IdT<Vec3<double>>{k, pick.m_pnt};
}

int NetTool::SplineSpanOf(NurbsCurve<double> const& cur, DynamicArray<int> const& kept,
                          double t) const {
    BaseSegment<double> const* const seg = cur.SegCount() > 0 ? cur.Seg()[0] : nullptr;
    int const m = kept.Length();
    if (seg == nullptr || m < 2) return -1;
    // The spline passes through the chain points at their chord-length parameters, so the
    // span is where the picked parameter falls among the points' shares of the chain length
    // (the closing chord of a locked chain included).
    double const t0 = seg->StartT();
    double const t1 = seg->EndT();
    if (!(t1 > t0)) return 0;
    double const u = (t - t0) / (t1 - t0);
    bool const closed = IsLocked();
    double total = 0.0;
    for (int j = 1; j < m; ++j) total += (HndPos(kept[j]) - HndPos(kept[j - 1])).Length();
    if (closed) total += (HndPos(kept[0]) - HndPos(kept[m - 1])).Length();
    if (!(total > 0.0)) return 0;
    double run = 0.0;
    int const spans = closed ? m : m - 1;
    for (int j = 0; j < spans; ++j) {
        run += (HndPos(kept[(j + 1) % m]) - HndPos(kept[j])).Length();
        if (u < run / total) return j;
    }
    return spans - 1;
}

// ---- Drag --------------------------------------------------------------------------------------

int NetTool::MouseMove(BEvent& event, Scene& scene) {
    if (CsTool::MouseMove(event, scene) != 0) return MouseDrag;
    Hnd* const active = m_hnd.GetObj();
    if (active == nullptr) return MouseDrag;
    int const n = PntCount();
    int const ai = FindPntI();
    // Step snapping of the last point: the last segment keeps its direction, its length steps.
    if (ai == n - 1 && n >= 2 && StepOn() != 0 && IsPhased() && IsSnapStepPossible()) {
        double const d = CalcLastSegSnapDist();
        Vec3<double> const u = NetToolUnit(HndPos(n - 1) - HndPos(n - 2));
        ChangePos(HndPos(n - 2) + u * d);
    }
    // Joining the ends: an end dragged within the grip of the other end lands exactly on it.
    if (n > 2) {
        BaseViewport<double> const* const vp = event.VptC();
        double const grip = vp != nullptr ? vp->GripSize() : event.PixSize() * Hnd::c_grip_pix;
        Vec3<double> const d = HndPos(n - 1) - HndPos(0);
        if (std::abs(d.x) < grip && std::abs(d.y) < grip && std::abs(d.z) < grip) {
            if (active == PntHnd(0))
                ChangePos(HndPos(n - 1));
            else if (active == PntHnd(n - 1))
                ChangePos(HndPos(0));
        }
    }
    // The width handle writes "Width" and "Side".
    if (n >= 2 && active == m_widthHnd.m_obj) {
        CSys<double> f;
        Vec3<double> const h0 = HndPos(0);
        f.Alloc2PntIKport(h0, HndPos(1), WorkCSys().k);
        Vec3<double> const rel = active->m_pos - h0;
        double const along = rel.Dot(f.i);
        double const w = (rel - f.i * along).Length();
        BTag& widthTag = TagM(e_Width);
        if (DblCell* c = dynamic_cast<DblCell*>(widthTag.GetDirt())) {
            c->ValM() = w;
            if (IntTag(e_Side) == e_SideCentre)
                c->ValM() = 2.0 * w;
            else {
                double const jj = f.j.Dot(f.j);
                int const side = jj > 0.0 && rel.Dot(f.j) / jj < 0.0 ? e_SideRight : e_SideLeft;
                if (int* const s = TagM(e_Side).IntDirt()) *s = side;
            }
        }
    }
    // A tangent handle keeps its partner mirrored about the end point.
    if (m_tangentHnds.Length() == 4 && n >= 2) {
        for (int t = 0; t < 4; ++t) {
            if (m_tangentHnds[t] != active) continue;
            Vec3<double> const base = t < 2 ? HndPos(0) : HndPos(n - 1);
            Hnd* const partner = m_tangentHnds[t ^ 1];
            partner->m_pos = base * 2.0 - active->m_pos;
            partner->m_down = partner->m_pos;
            TagM(e_Tangent).Dirty();
        }
    }
    ChangePos(active->m_pos);
    return MouseDrag;
}

// ---- Measures of the last segment --------------------------------------------------------------

double NetTool::DistanceLast() const {
    int const n = PntCount();
    if (n < 2) return 0.0;
    return (HndPos(n - 1) - HndPos(n - 2)).Length();
}

double NetTool::AngleLast() const {
    int const n = PntCount();
    if (n < 3) return 0.0;
    Vec3<double> const& p2 = PntP(n - 2)->Pos();
    Vec2<double> const a = NetToolUnit2(PntP(n - 1)->Pos() - p2);
    Vec2<double> const c = NetToolUnit2(PntP(n - 3)->Pos() - p2);
    if ((a.x == 0.0 && a.y == 0.0) || (c.x == 0.0 && c.y == 0.0)) return -1.0;
    return std::acos(std::clamp(a.x * c.x + a.y * c.y, -1.0, 1.0));
}

double* NetTool::DistanceMP() const {
    if (!IsPhased() || PntCount() < 2) return nullptr;
    s_nettool_dist_mp = DistanceLast();
    return &s_nettool_dist_mp;
}

double* NetTool::AngleMP() const {
    if (!IsPhased() || PntCount() < 3) return nullptr;
    s_nettool_angle_mp = AngleLast();
    return &s_nettool_angle_mp;
}

int* NetTool::ChainI_MP() const {
    int const i = FindPntI();
    if (i < 0) return nullptr;
    s_nettool_chain_i_mp = i;
    return &s_nettool_chain_i_mp;
}

// ---- Typed values ------------------------------------------------------------------------------

void NetTool::RefreshDistAngle() {
    if (TagM(e_Dist).IsDirty()) {
        TagM(e_Dist).Refresh();
        ChangeDistance(static_cast<DblCell const*>(TagC(e_Dist).Get())->Val());
    }
    if (TagM(e_Angle).IsDirty()) {
        TagM(e_Angle).Refresh();
        ChangeAngle(static_cast<DblCell const*>(TagC(e_Angle).Get())->Val());
    }
}

void NetTool::ChangeDistance(double d) {
    int const n = PntCount();
    if (!IsPhased() || n < 2) return;
    Vec3<double> const u = NetToolUnit(HndPos(n - 1) - HndPos(n - 2));
    ChangeIndex(n - 1);
    ChangePos(HndPos(n - 2) + u * d);
}

void NetTool::ChangeAngle(double a) {
    int const n = PntCount();
    if (n < 3 || DistanceMP() == nullptr) return;
    double const len = DistanceLast();
    // A NaN is no angle to turn to: it leaves the chain as it is.
    if (std::isnan(a)) return;
    a = std::clamp(a, 0.0, std::numbers::pi);
    Vec3<double> const& p2 = PntP(n - 2)->Pos();
    Vec2<double> const u = NetToolUnit2(PntP(n - 1)->Pos() - p2);
    Vec2<double> const w = NetToolUnit2(PntP(n - 3)->Pos() - p2);
    double const cross = u.x * w.y - u.y * w.x;
    double const c = std::cos(a);
    double const s = std::sin(a);
    Vec2<double> const e = cross >= 0.0 ? Vec2<double>(c * w.x + s * w.y, c * w.y - s * w.x)
                                        : Vec2<double>(c * w.x - s * w.y, c * w.y + s * w.x);
    NetPnt* const last = PntP(n - 1);
    Vec3<double>& pos = last->PosDirt();
    pos.x = p2.x + len * e.x;
    pos.y = p2.y + len * e.y;
    // The handle stands where the point now stands, as after a drag: a distance typed before the
    // next refresh lengthens the turned segment, not the one before it, and an export sees it.
    if (Hnd* const h = PntHnd(n - 1)) WorkCSys().CalcPntCsToWorld(h->m_pos, pos);
}

// ---- Step snapping -----------------------------------------------------------------------------

bool NetTool::IsSnapStepPossible() {
    int const n = PntCount();
    CSys<double> f;
    if (!TagC(e_Step).IsData() || !CalcToolRCSys(f) || n < 2) return false;
    if (n == 2) return true;
    if (!TagC(e_Side).IsData()) return true;
    Vec3<double> const a = HndPos(n - 2) - HndPos(n - 3);
    Vec3<double> const b = HndPos(n - 1) - HndPos(n - 2);
    int const turn = f.CalcAcwWorld(a, b).m_value;
    bool const platform = TagC(e_Platform).IsData() && TagC(e_Platform).Int() != 0;
    int const side = TagC(e_Side).Int();
    if (platform && side == e_SideLeft && turn != 1) return true;
    if (platform && side == e_SideRight && turn == 1) return true;
    return false;
}

double NetTool::CalcLastSegSnapDist() const {
    int const n = PntCount();
    double const len = DistanceLast();
    double const s = StepDist();
    if (n < 2 || !TagC(e_StepDist).IsData() || !(s > 0.0) || !std::isfinite(s)) return len;
    double const o = StepOffset();
    double const b = len - o;
    double const h = s / 2.0;
    // The nearest multiple of the step, counted in doubles: no integer can overflow here.
    double const m = s * (b > 0.0 ? std::floor((b + h) / s) : std::ceil((b - h) / s));
    double const r = b - m;
    double q = r > h ? m + s : m;
    if (r < -h) q -= s;
    return q + o;
}

int NetTool::CalcLastSegStepCount() const {
    double const s = StepDist();
    if (PntCount() < 2 || !TagC(e_StepDist).IsData() || !(s > 0.0) || !std::isfinite(s)) return 0;
    double const c = std::trunc((DistanceLast() - StepOffset()) / s + 0.5);
    // A label has no room for counts beyond the 32-bit range; they are held at its limits.
    if (std::isnan(c)) return 0;
    if (!(c < 2147483647.0)) return 2147483647;
    if (!(c > -2147483648.0)) return -2147483647 - 1;
    return static_cast<int>(c);
}
