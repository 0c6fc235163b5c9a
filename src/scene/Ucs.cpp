/*
 * Places a work plane, turns event rays into points on it and keeps it aligned to picked geometry.
 * Placement fills the frame and the view axis; projection uses the axis to choose between
 * replacing one coordinate and a real intersection, so the two must be set as a pair. Grid
 * stepping builds on plane coordinates, while the corner and area queries read the pick's points
 * through a frame. Automatic placement copies its result into the scene's focus plane, where the
 * next placement and the fixed mode read it.
 */
#include "scene/Ucs.h"

#include "base/MemBlock.h"
#include "base/VectorArray.h"
#include "cell/EnumICell.h"
#include "cell/ValueCells.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/Points.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/WrapPick.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/SnapOpt.h"
#include "scene/BTool.h"
#include "scene/Choice.h"
#include "scene/Scene.h"
#include "scene/SceneOpt.h"
#include "scene/Wrap.h"
#include "scene/WrapSnapBuff.h"

#include <climits>
#include <cmath>

namespace {

Cell* UcsMakeCorner() {
    return new ec_Corn4(0);
}

// The rows stand in the order of e_Tag, because the same numbers serve as tag indexes in the
// getters and as the result of the name search.
constexpr OptTagDesc c_ucs_tags[Ucs::e_TagCount] = {
    {"UcsPol", OptTagKind::Int, 0.0, 0.0, nullptr, 0, 0},
    {"Corner", OptTagKind::Enum, 0.0, 0.0, &UcsMakeCorner, ec_Corn4::c_skey, 0},
};

constexpr OptTagTable c_ucs_table{c_ucs_tags, Ucs::e_TagCount};

// The snap option set of the options tree; null without a tree.
SnapOpt const* UcsSnapOpt() {
    if (g_opt.m_obj == nullptr) return nullptr;
    return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
}

bool UcsIsOrtho(int axis) {
    return axis >= 0 && axis <= 5;
}

// The view frame of the event's viewport; the fixed frame of the view axis without one.
CSys<double> UcsViewCSys(BEvent const& event, int axis) {
    if (BaseViewport<double> const* vp = event.VptC()) return vp->RCSysC();
    CSys<double> cs;
    cs.AllocRCSysInLeft(axis);
    return cs;
}

// A wrap pick's coordinates converted to world when it carries a frame of its own.
void UcsPickToWorld(WrapPick const& pick, VectorArray<Vec3<double>, double>& pts) {
    if (CSys<double> const* cs = pick.m_cs.m_obj) cs->CalcPntsCsToWorld(pts);
}

} // namespace

Ucs::Ucs() {
    AllocTags();
}

Ucs::~Ucs() = default;

// ---- Tags --------------------------------------------------------------------------------------

void Ucs::AllocTags() {
    // The count test makes a repeated call harmless once the set is complete.
    if (TagCount() < e_TagCount) OptSetAllocTags(*this, c_ucs_table);
}

void Ucs::DefaultTags() {
    OptSetDefaultTags(*this, c_ucs_table);
}

int Ucs::StatTagFind882(char const* name) {
    return OptSetFindTagName(c_ucs_table, name);
}

int Ucs::UcsPol() const {
    return OptSetInt(*this, e_UcsPol, 0);
}

int Ucs::Corner() const {
    // The remainder of a negative int is negative in C++, hence the added 4: -1 gives -1, then 3,
    // and stays 3; 6 gives 2, then 6, then 2.
    return (OptSetInt(*this, e_Corner, 0) % 4 + 4) % 4;
}

void Ucs::SetCorner(int corner) {
    OptSetSetInt(*this, e_Corner, (corner % 4 + 4) % 4);
}

// ---- Copies and storage ------------------------------------------------------------------------

void Ucs::Copy(Cell const& other) {
    // The self test protects the pick, which is reset below before the source's is cloned. The
    // exact class key is what makes the static_cast valid.
    if (&other == this || other.CellSKey() != c_skey) return;
    Ucs const& o = static_cast<Ucs const&>(other);
    HCell::Copy(other);
    m_pick.ResetObj();
    // Cloned rather than shared, since each plane owns its pick and may drop it independently.
    if (o.m_pick.m_obj != nullptr) m_pick.m_obj = o.m_pick.m_obj->Clone();
    m_pAxis = o.m_pAxis;
    m_cs = o.m_cs;
    Dirty();
}

void Ucs::CopyData(Cell const& other) {
    if (&other == this || other.CellSKey() != c_skey) return;
    HCell::CopyData(other);
    Copy(other);
}

bool Ucs::IsEqual(Cell const& other) const {
    if (other.CellSKey() != c_skey || !HCell::IsEqual(other)) return false;
    Ucs const& o = static_cast<Ucs const&>(other);
    return m_pAxis == o.m_pAxis && CSys<double>::IsEqual(m_cs, o.m_cs);
}

bool Ucs::Export(MemBlockW& out) const {
    if (!HCell::Export(out)) return false;
    if (!out.WriteNextRaw(&m_pAxis, sizeof(m_pAxis))) return false;
    return m_cs.Export(out);
}

bool Ucs::Import(MemBlockR& in, double version) {
    if (!HCell::Import(in, version)) return false;
    // Axis and frame are read into locals, so a stream that ends early leaves both members as they
    // were. The order must match Export: base data, axis, frame.
    int axis = c_axisNone;
    CSys<double> cs;
    if (!in.ReadNextRaw(&axis, sizeof(axis)) || !cs.Import(in, version)) return false;
    // An axis that names no view is read as a plane not placed yet.
    m_pAxis = axis >= c_axisNone && axis <= 7 ? axis : c_axisNone;
    m_cs = cs;
    Dirty();
    return true;
}

void Ucs::Alloc(CSys<double> const& cs) {
    m_cs = cs;
    m_pAxis = c_axisFree;
    Dirty();
}

// ---- The pick ----------------------------------------------------------------------------------

bool Ucs::IsPickPol() const {
    WrapPick const* p = m_pick.m_obj;
    return p != nullptr && p->IsValidSnap() && p->GPick() != nullptr && p->GPick()->IsPolPick();
}

bool Ucs::IsPickSurf() const {
    WrapPick const* p = m_pick.m_obj;
    return p != nullptr && p->IsValidSnap() && p->GPick() != nullptr && p->GPick()->IsESurfPick();
}

Pol const* Ucs::PickPolC() const {
    return IsPickPol() ? m_pick.m_obj->PolC() : nullptr;
}

// A pick that is not a WrapEventPick, or a missing pick on either side, counts as different; two
// planes without picks are therefore not equal here.
bool Ucs::IsEqualPick(EventPick<double> const& pick) const {
    WrapPick const* mine = m_pick.m_obj;
    auto const* wep = dynamic_cast<WrapEventPick const*>(&pick);
    WrapPick const* theirs = wep != nullptr ? wep->WPickC() : nullptr;
    if (mine == nullptr || theirs == nullptr) return false;
    if (!mine->IsEqualWrapPick(*theirs)) return false;
    GeomPick<double> const* a = mine->GPick();
    GeomPick<double> const* b = theirs->GPick();
    return a != nullptr && b != nullptr && a->ItemI() == b->ItemI();
}

// ---- Projection --------------------------------------------------------------------------------

void Ucs::ProjectEventToCSys(Vec3<double>& out, BRay<double> const& ray, e_PAxis axis) const {
    int const a = int(axis);
    if (UcsIsOrtho(a) && a == m_pAxis) {
        out = ray.origin;
        // Axes n and n + 3 look along the same coordinate in opposite directions. For axis 4, 4 %
        // 3 = 1 selects y: a ray origin (5, 9, 2) on a plane with origin y = 0 gives (5, 0, 2).
        int const depth = a % 3;
        out[depth] = m_cs.origin[depth];
        return;
    }
    // Preset with the ray origin, so the output holds finite coordinates for a finite ray even if
    // no crossing is found.
    out = ray.origin;
    m_cs.IntersectEventCSys(out, ray);
}

void Ucs::ProjectEventToCSysCS(Vec2<double>& out, BRay<double> const& ray, e_PAxis axis) const {
    int const a = int(axis);
    if (UcsIsOrtho(a) && a == m_pAxis) {
        m_cs.IntersectEventCSysCsFast(out, ray, a);
        return;
    }
    // Through the tested crossing, so that a ray parallel to the plane gives the projection of
    // its origin rather than non-finite coordinates.
    Vec3<double> hit;
    ProjectEventToCSys(hit, ray, e_PAxisPersp);
    m_cs.CalcPntWorldToCs(out, hit);
}

// Rounds v in place and returns the lattice index. With step 2.5, 7.4 gives q = 3 and v = 7.5;
// -1.25 gives -0.5, which rounds away from zero to -1, so v = -2.5.
int Ucs::GridRound(double& v, double step) {
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(v)) return 0;
    double const q = std::round(v / step);
    // Beyond 2^53 steps every double is already a lattice point: the value stays.
    if (std::isfinite(q) && std::fabs(q) < 9007199254740992.0) v = q * step;
    // The limits are tested before the cast because converting an out-of-range double to int is
    // undefined. q can even be infinite, when a tiny step overflows the quotient.
    if (!(q < double(INT_MAX))) return q > 0.0 ? INT_MAX : 0;
    if (!(q > double(INT_MIN))) return INT_MIN;
    return int(q);
}

Vec2<int> Ucs::ProjectEventToGridCS(Vec2<double>& out, BRay<double> const& ray, e_PAxis axis,
                                    double step) const {
    ProjectEventToCSysCS(out, ray, axis);
    // Leaves the exact projected point in out; only the indices are zero.
    if (step == 0.0) return Vec2<int>(0, 0);
    int const nx = GridRound(out.x, step);
    int const ny = GridRound(out.y, step);
    return Vec2<int>(nx, ny);
}

Vec2<int> Ucs::ProjectEventToGrid(Vec3<double>& out, BRay<double> const& ray, e_PAxis axis,
                                  double step) const {
    Vec2<double> p;
    Vec2<int> const n = ProjectEventToGridCS(p, ray, axis, step);
    // The world point is rebuilt from the stepped coordinates at height 0, so it lies on the plane
    // whatever the ray's own depth was.
    m_cs.CalcPntCsToWorld(out, p.x, p.y, 0.0);
    return n;
}

Vec2<int> Ucs::ProjectEventToGridCS(Vec2<double>& out, BRay<double> const& ray,
                                    e_PAxis axis) const {
    return ProjectEventToGridCS(out, ray, axis, GridUnit());
}

Vec2<int> Ucs::ProjectEventToGrid(Vec3<double>& out, BRay<double> const& ray, e_PAxis axis) const {
    return ProjectEventToGrid(out, ray, axis, GridUnit());
}

double Ucs::GridUnit() {
    SnapOpt const* so = UcsSnapOpt();
    return so != nullptr ? so->DblAt(SnapOpt::e_GridUnit) : 0.0;
}

// ---- Placement ---------------------------------------------------------------------------------

int Ucs::Mode() {
    SnapOpt const* so = UcsSnapOpt();
    // Without a snap option set the mode comes from the current scene options.
    return so != nullptr ? so->IntAt(SnapOpt::e_Mode) : SceneOpt::Cur().UcsMode();
}

CSys<double> Ucs::GroundCSys() {
    // With i = +X and j = +Z, i x j is -Y while k is +Y: the frame is left-handed, so k must not
    // be recomputed as that cross product.
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0),
                        Vec3<double>(0, 0, 0));
}

void Ucs::AllocAuto(BEvent& event, Scene& scene, int corner) {
    int const axis = int(event.PAxis());
    switch (Mode()) {
    case e_ModeOff:
        m_pAxis = axis;
        m_cs = UcsIsOrtho(axis) ? UcsViewCSys(event, axis) : GroundCSys();
        Dirty();
        return;
    case e_ModeAuto: {
        // Read before this plane changes: it may be the focus plane itself.
        Ucs const& focus = scene.FocusC().m_ucs;
        int const focusAxis = focus.m_pAxis;
        CSys<double> const focusCs = focus.m_cs;
        m_pAxis = axis;
        SetCorner(corner);
        if (!UcsIsOrtho(axis)) {
            bool const found = s_pickUcs != nullptr && s_pickUcs(*this, event, scene);
            // The callback receives this plane writable and may store another axis, for instance
            // through Alloc, so the event's axis is put back.
            m_pAxis = axis;
            if (!found) {
                m_pick.ResetObj();
                m_cs = GroundCSys();
            }
        } else {
            if (focusAxis == axis) {
                // The same view keeps the focus frame, so an origin placed earlier survives the
                // next event.
                m_cs = focusCs;
            } else {
                CSys<double> const view = UcsViewCSys(event, axis);
                // Another view takes only the viewport's axes; the origin goes to the world origin
                // rather than to wherever the view is centred.
                m_cs = CSys<double>(view.i, view.j, view.k, Vec3<double>(0, 0, 0));
            }
            m_pick.ResetObj();
        }
        Dirty();
        // Copy clones the pick along with the frame, and returns at once if this plane is the
        // focus plane itself.
        scene.FocusM().m_ucs.Copy(*this);
        return;
    }
    case e_ModeFix: {
        Ucs const& focus = scene.FocusC().m_ucs;
        if (focus.m_pAxis == c_axisNone) {
            m_cs = GroundCSys();
            // Axis 1 looks along +Y, the ground frame's k, so an event in that view can take the
            // projection shortcut. The focus plane itself stays unplaced.
            m_pAxis = 1;
            Dirty();
        } else {
            // Brings over the focus plane's tags and pick too; the corner argument plays no part
            // in this mode.
            Copy(focus);
        }
        return;
    }
    default:
        return;
    }
}

bool Ucs::CalcPolPickCorner(Vec3<double>& out, int corner, CSys<double> const& view) const {
    if (!IsPickPol()) return false;
    WrapPick const& pick = *m_pick.m_obj;
    Wrap* w = pick.m_wrap.GetObj();
    WrapSnapBuff* sb = w != nullptr ? w->SnapBuffDefer() : nullptr;
    if (sb == nullptr) return false;
    VectorArray<Vec3<double>, double> pts;
    if (!sb->CalcPolPntPos(pts, pick) || pts.Length() == 0) return false;
    // World coordinates are needed before flattening, since the view frame converts from world.
    UcsPickToWorld(pick, pts);
    VectorArray<Vec2<double>, double> flat;
    view.CalcPntsWorldToCs(flat, pts);
    int const c = (corner % 4 + 4) % 4;
    // flat was filled from pts point by point, so an index found in the flattened list also names
    // the 3D point. A negative index means no corner was found.
    int const k = flat.FindCornerPoint2D(static_cast<e_AcwCorn4>(c));
    if (k < 0 || k >= pts.Length()) return false;
    out = pts[k];
    return true;
}

void Ucs::RefreshCorn(UcsTool& tool) {
    BTag& tag = TagM(e_Corner);
    if (!tag.IsDirty()) return;
    // Refreshed before the pick is tested, so a corner change on a plane without a polygon is used
    // up here and is not applied to a polygon picked later.
    tag.Refresh();
    if (m_pAxis == c_axisNone || !IsPickPol()) return;
    Vec3<double> p;
    if (!CalcPolPickCorner(p, Corner(), m_cs)) return;
    // Must be taken before the origin is overwritten below. In the ground frame, moving from (0,
    // 0, 0) to (3, 0, 2) reports (3, 2), as j is +Z; any offset along k moves the origin but is
    // not reported.
    Vec3<double> const d = p - m_cs.origin;
    Vec2<double> const move(d.Dot(m_cs.i), d.Dot(m_cs.j));
    m_cs.origin = p;
    Dirty();
    tool.WorkUcsOriginModif(move);
}

BBox2D<double> Ucs::CalcAreaBoxCS() const {
    BBox2D<double> box;
    DynamicArray<int> idx;
    // Both kinds of pick are reduced to indices into one point store, so the conversion and the
    // box below are shared.
    Points<double> const* store = nullptr;
    if (IsPickPol()) {
        Pol const* pol = m_pick.m_obj->PolC();
        if (pol == nullptr || pol->m_points == nullptr) return box;
        store = pol->m_points;
        for (int k = 0; k < pol->m_polPnt.Length(); ++k) idx.Add(pol->m_polPnt[k], 8);
    } else if (IsPickSurf()) {
        Surf const* surf = m_pick.m_obj->SurfC();
        if (surf == nullptr) return box;
        store = &surf->Points();
        for (int ih = 0; ih < surf->IhCount(); ++ih) surf->ExportPnt(idx, ih);
    } else {
        return box;
    }
    VectorArray<Vec3<double>, double> pts;
    for (int k = 0; k < idx.Length(); ++k) {
        int const i = idx[k];
        // Indices outside the store are skipped; if none remains the box stays invalid.
        if (i >= 0 && i < store->Length()) pts.Add(store->m_pnts[i].m_pos, 8);
    }
    if (pts.Length() == 0) return box;
    UcsPickToWorld(*m_pick.m_obj, pts);
    for (int k = 0; k < pts.Length(); ++k) {
        Vec2<double> p;
        m_cs.CalcPntWorldToCs(p, pts[k]);
        if (k == 0) {
            // The first point seeds both corners, so the box does not stretch to the plane's
            // origin or depend on its initial values.
            box.min = box.max = p;
            box.valid = true;
        } else {
            box.AddPnt(p);
        }
    }
    return box;
}

bool Ucs::HoverPlace(BEvent& event, Scene& scene) {
    if (event.Phase() != 3) return false;
    SnapOpt const* so = UcsSnapOpt();
    if (so == nullptr || so->IntAt(SnapOpt::e_Hover) == 0 || Mode() != e_ModeAuto) return false;
    Focus const& focus = scene.FocusC();
    Choice const* tool = focus.FocusedChoiceC();
    // With no focused tool, the one selected by key decides.
    if (tool == nullptr) tool = focus.KeyChoiceM();
    if (tool == nullptr || !tool->IsCsTool()) return false;
    Ucs hover;
    // The plane is local, but the mode was checked to be automatic above, and that branch copies
    // the result into the focus plane before this one is destroyed.
    hover.AllocAuto(event, scene, so->IntAt(SnapOpt::e_Corner));
    return true;
}
