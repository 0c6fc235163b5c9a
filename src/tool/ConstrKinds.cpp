/*
 * Turns the event ray into the line or point that a constrained handle may follow. RayConstr works
 * from its stored line. The other kinds intersect the event ray with the work plane, refuse a
 * result that is not finite, and derive directions from where their handles stand at that moment.
 * The methods store nothing between calls and look the handles up afresh each time, so a vanished
 * handle ends in false, not in a stale position. An output argument is written only when the
 * method returns true.
 */
#include "tool/ConstrKinds.h"

#include "library/BShapeLibrary.h"
#include "library/OldLibFile.h"

#include <cmath>

namespace {

// Where the event ray meets the work plane.
Vec3<double> ConstrKindsOnPlane(CSys<double> const& ucs, BRay<double> const& eventRay) {
    // Seeded with the ray's origin so that e has a defined value before the intersection call.
    Vec3<double> e = eventRay.origin;
    ucs.IntersectEventCSys(e, eventRay);
    return e;
}

bool ConstrKindsFinite(Vec3<double> const& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// ---- RayConstr ---------------------------------------------------------------------------------

bool RayConstr::CalcRay(BRay<double>& out, BRay<double> const& eventRay, bool ctrl,
                        CSys<double> const* /*ucs*/) const {
    if (!IsAngleOn(ctrl)) return false;
    // A line without direction locks nothing.
    if (!(m_ray.direction.Length() > 0.0)) return false;
    BRay<double> r = m_ray;
    // Only the local copy is turned round, so m_ray keeps the direction its maker gave it and the
    // choice of side is made anew for each event.
    if (r.ProjectRayToRay(eventRay) < 0.0) r.direction = r.direction * -1.0;
    out = r;
    return true;
}

// ---- PivConstr ---------------------------------------------------------------------------------

Vec3<double> PivConstr::Pivot() const {
    Hnd const* h = m_pivot.GetObj();
    // The zero vector also stands for a missing handle; IsPivot tells that case from a pivot
    // really at the origin.
    return h != nullptr ? h->m_pos : Vec3<double>(0.0, 0.0, 0.0);
}

bool PivConstr::CalcRay(BRay<double>& out, BRay<double> const& eventRay, bool ctrl,
                        CSys<double> const* ucs) const {
    if (ucs == nullptr || !IsAngleOn(ctrl)) return false;
    Hnd const* h = m_pivot.GetObj();
    if (h == nullptr) return false;
    Vec3<double> const e = ConstrKindsOnPlane(*ucs, eventRay);
    Vec3<double> dir;
    if (!ConstrKindsFinite(e) || !CalcSnapDir(dir, *ucs, h->m_pos, e, AngleStep())) return false;
    out = BRay<double>(h->m_pos, dir);
    return true;
}

// ---- CornUcsConstr -----------------------------------------------------------------------------

Vec3<double> CornUcsConstr::Pivot() const {
    Hnd const* h = m_pivot.GetObj();
    return h != nullptr ? h->m_pos : Vec3<double>(0.0, 0.0, 0.0);
}

bool CornUcsConstr::CalcShapeSize(Vec2<double>& out) const {
    if (m_lib == nullptr || m_lib->files.Length() <= 0) return false;
    int index = 0;
    OldLibFile* f = m_lib->ShapeM(index);
    if (f == nullptr || !m_lib->IsPresetValid(index) || !f->IsGeometry()) return false;
    // The cast relies on the IsGeometry test just above, so that test must stay ahead of it.
    Vec3<double> const& d = static_cast<Shape const*>(f)->m_dim;
    // A shape without extent has no proportions to keep.
    if (!(d.x > 0.0) || !(d.y > 0.0) || !std::isfinite(d.x) || !std::isfinite(d.y)) return false;
    out = Vec2<double>(d.x, d.y);
    return true;
}

bool CornUcsConstr::CalcRay(BRay<double>& out, BRay<double> const& eventRay, bool ctrl,
                            CSys<double> const* ucs) const {
    if (ucs == nullptr || !IsAngleOn(ctrl)) return false;
    Hnd const* h = m_pivot.GetObj();
    if (h == nullptr) return false;
    Vec3<double> const e = ConstrKindsOnPlane(*ucs, eventRay);
    if (!ConstrKindsFinite(e)) return false;
    Vec3<double> dir;
    Vec2<double> size;
    if (CalcShapeSize(size)) {
        Tag const* t = m_orient.GetObj();
        int const o = t != nullptr ? t->Int() : 0;
        // Any non-zero orientation tag counts as 1; a missing tag counts as 0.
        ucs->CrossSnapShape(dir, e, h->m_pos, size, o != 0 ? 1 : 0);
    } else {
        ucs->CrossSnap(dir, e, h->m_pos);
    }
    dir = dir.Unit();
    // Written as a negated comparison so that a length that is not a number is refused along with
    // zero.
    if (!(dir.Length() > 0.0)) return false;
    out = BRay<double>(h->m_pos, dir);
    return true;
}

// ---- ChainUcsConstr ----------------------------------------------------------------------------

bool ChainUcsConstr::CalcPoint(Vec3<double>& out, BRay<double> const& eventRay, bool ctrl,
                               CSys<double> const* ucs) const {
    Hnd const* prev = m_prev.GetObj();
    Hnd const* next = m_next.GetObj();
    if (prev == nullptr || next == nullptr || ucs == nullptr || !IsAngleOn(ctrl)) return false;
    Vec3<double> const p = prev->m_pos;
    Vec3<double> const n = next->m_pos;
    Vec3<double> const e = ConstrKindsOnPlane(*ucs, eventRay);
    if (!ConstrKindsFinite(e)) return false;
    double const step = AngleStep();
    Vec3<double> d1, d2;
    // The cursor on a neighbour: no direction to keep, the point follows the cursor.
    if (!CalcSnapDir(d1, *ucs, p, e, step) || !CalcSnapDir(d2, *ucs, n, e, step)) {
        // From here on each dead end answers with the plain cursor point and true; false is kept
        // for a missing neighbour or plane, the switch being off, or a cursor point that is not
        // finite.
        out = e;
        return true;
    }
    double const a = d1.Angle(d2);
    // Directions within 0.001 of parallel or opposite meet nowhere or very far away, so the cursor
    // point is used instead.
    if (!(a > 0.001 && a < 3.1405926535897932)) {
        out = e;
        return true;
    }
    Vec3<double> const m = ucs->k.Cross(d1);
    double const den = d2.Dot(m);
    if (!(std::fabs(den) > 0.0)) {
        out = e;
        return true;
    }
    // m is perpendicular to d1 within the plane, so solving (n + d2 * t - p).Dot(m) = 0 puts the
    // point on the line through p. With p = (0,0,0), d1 = (1,0,0), k = (0,0,1), n = (4,3,0) and d2
    // = (0,-1,0), m is (0,1,0), t = -3 / -1 = 3 and r = (4,0,0). A negative t is accepted, so the
    // point may lie behind a neighbour.
    double const t = (p - n).Dot(m) / den;
    Vec3<double> const r = n + d2 * t;
    out = ConstrKindsFinite(r) ? r : e;
    return true;
}

void RegisterConstrCells() {
    RegisterCellClass<Constr>();
    RegisterCellClass<RayConstr>();
    RegisterCellClass<PivConstr>();
    RegisterCellClass<CornUcsConstr>();
    RegisterCellClass<ChainUcsConstr>();
}
