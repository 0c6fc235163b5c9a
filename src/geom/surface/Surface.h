#pragma once

// Surface<T>: the abstract surface element (triangles, quads, polygon islands, flat trimmed
// surfaces, Bezier and NURBS surfaces). It adds to the element root (Element<T>) the surface
// operations: cloning without edges and with divided edges, numbering and storing detached
// corner points, flipping and shifting the loops, grid views, normals, and foot searches; and
// it answers for all kinds the element operations that follow from being a surface.
//
// Only the part that the element model uses is here so far, and it is header-only: the linear
// surface elements of geom/elem derive from it and the surface library is not built yet.
//
// Normals: the surface's normal is the one its CalcSurfNorm gives; with it the inside of the
// surface lies to the left of an edge walked in its stored direction (normal × direction).

#include "base/CSys.h"
#include "base/Container.h"
#include "base/Range.h"
#include "geom/elem/Element.h"
#include "geom/surface/SurFoot.h"

#include <cmath>

class NewPntCnt;
struct ShaEtpI;
template <class T>
class MergePnts;

template <class T>
class Surface : public Element<T> {
public:
    // ---- Element operations answered for every surface ------------------------------------

    // A surface is not cut at points: no copy without points and no pieces.
    Element<T>* CloneDelPnt(Points<T> const&, DynamicArray<bool> const&) const override {
        return nullptr;
    }
    Container<Element<T>>* CloneExplPnt(Points<T> const&, DynamicArray<int>&,
                                        DynamicArray<bool> const&) const override {
        return nullptr;
    }
    bool EditEdg(RemEdgTopo const&) override { return false; }
    void ShrinkEdg() override {}
    // The ray at the middle of an edge, perpendicular to it in the surface, pointing inwards;
    // false when the surface has no normal or the edge no direction.
    bool CalcEdgMidPerpIn(BRay<T>& out, EdgTopo const& e) const override {
        Vec3<T> n;
        if (!CalcSurfNorm(n)) return false;
        BRay<T> tan;
        this->CalcEdgTan(tan, e, e_TanMid);
        Vec3<T> d = n.Cross(tan.direction);
        if (!d.Normalize()) return false;
        out.origin = tan.origin;
        out.direction = d;
        return true;
    }
    // The ray at an edge point, perpendicular to its edge in the surface, pointing outwards;
    // false when the surface has no normal or the edge no tangent there.
    bool CalcEdgIsoPerpOut(BRay<T>& out, PntTopo const& t) const override {
        Vec3<T> n;
        if (!CalcSurfNorm(n)) return false;
        BRay<T> tan;
        if (!this->CalcEdgIsoTan(tan, t)) return false;
        Vec3<T> d = tan.direction.Cross(n);
        if (!d.Normalize()) return false;
        this->CalcIsoPnt(out.origin, t);
        out.direction = d;
        return true;
    }
    // Valid references, no collapsed edge, and at least one loop, none of them empty.
    bool IsValid() const override {
        if (!Element<T>::IsValid()) return false;
        if (this->IhCount() < 1) return false;
        for (int ih = 0; ih < this->IhCount(); ++ih) {
            if (this->EdgCount(ih) < 1) return false;
            for (int edg = 0; edg < this->EdgCount(ih); ++edg)
                if (this->IsEdgNone(EdgTopo{this->m_elem_i, ih, edg})) return false;
        }
        return true;
    }

    // ---- Surface operations, in table order -----------------------------------------------

    // A copy without the edges flagged by running edge number, or null.
    virtual Element<T>* CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                                    MergePnts<T> const* merge) const = 0;
    // The elements that replace this one when its edges are divided (counts by running edge
    // number), sharing the division points with the neighbours; the caller owns them.
    virtual Container<Element<T>>* CloneDivDirtyPnt(
        Points<T> const& store, NewPntCnt& cnt, Container<Container<BaseSegment<T>>>& shaSegs,
        DynamicArray<ShaEtpI> const& shaEtp, DynamicArray<unsigned int> const& divs) const = 0;
    // Numbers the control points without a stored point (new points, refresh state 3), and
    // adds them to a store.
    virtual void RefreshNoPnt(NewPntCnt& cnt) = 0;
    virtual void RefreshNoPnt(Points<T>& store) = 0;
    virtual void FlipNorm() = 0;
    virtual void ShiftEdg(int ih) = 0;
    // Steps an edge record anticlockwise; a surface without that notion leaves it unchanged.
    virtual bool IterEdgAcw(EdgTopo&) const { return false; }
    // The surface as a grid seen from an edge: its control point counts, and the record of
    // grid position (i, j). Not a grid: (0, 0) and an empty record.
    virtual Vec2<int> CalcGridCountUV(EdgTopo const&) const { return Vec2<int>(0, 0); }
    virtual PntTopo CalcGridPT(EdgTopo const&, int, int) const { return PntTopo{}; }
    // The normal of the surface as a whole; false when it has none.
    virtual bool CalcSurfNorm(Vec3<T>& n) const = 0;
    // The surface's own direction ray; false when it has none.
    virtual bool CalcSurfRayI(BRay<T>& r) const = 0;
    // The normal at an element position (the surface's normal unless the kind knows better).
    virtual bool CalcIsoNorm(Vec3<T>& n, PntTopo const&) const { return CalcSurfNorm(n); }
    // The ray from an element position along the normal.
    virtual bool CalcEdgIsoNorm(BRay<T>& out, PntTopo const& t) const {
        Vec3<T> n;
        if (!CalcSurfNorm(n)) return false;
        this->CalcIsoPnt(out.origin, t);
        out.direction = n;
        return true;
    }
    // The ray from the point at parameter t of an edge along the normal.
    virtual bool CalcSEtpTNorm(BRay<T>& out, SurfEtp const& e, T t) const {
        Vec3<T> n;
        if (!CalcSurfNorm(n)) return false;
        this->CalcEdgPnt(out.origin, e, t);
        out.direction = n;
        return true;
    }
    // The foot of a point on the surface within a distance range; false when there is none.
    virtual bool IteratePnt(SurFoot<T, Vec3<T>>&, Vec3<T> const&, Range<T> const&) const {
        return false;
    }
    // Where a ray meets the surface (within a tolerance); false when it does not.
    virtual bool IterateRay(SurFoot<T, Vec3<T>>& foot, BRay<T> const& ray, T tol) const = 0;
    virtual bool IsLinear() const = 0;

    // ---- Surface helpers ------------------------------------------------------------------

    // Turns the surface so that its normal lies within a right angle of ref: flips it when the
    // normal points away, and shifts the first loop to find a corner with a normal. False for
    // a surface without loops or with an empty first loop, and when no try succeeds.
    bool AlignNorm(Vec3<T> const& ref) {
        if (this->IhCount() < 1 || this->EdgCount(0) < 1) return false;
        T const halfPi = T(std::acos(-1.0) / 2);
        int const tries = this->EdgCount(0);
        for (int k = 0; k < tries; ++k) {
            Vec3<T> n;
            if (CalcSurfNorm(n)) {
                if (std::acos(Vec3<T>::AngleCos(n, ref)) <= halfPi) return true;
                FlipNorm();
                if (CalcSurfNorm(n) && std::acos(Vec3<T>::AngleCos(n, ref)) < halfPi) return true;
            }
            ShiftEdg(0);
        }
        return false;
    }

    // The one edge of another element of the container that joins the same two stored points
    // as edge e of this surface, with an orientation that makes it run the way e runs; false,
    // with element index -1, unless there is exactly one.
    bool CalcIncidSEtp(SurfEtp& out, Container<Element<T>> const& elems, SurfEtp const& e) const {
        out = SurfEtp{};
        PRef<T> const& a = this->SEtpStartP(e);
        PRef<T> const& b = this->SEtpEndP(e);
        if (a.m_pnt < 0 || b.m_pnt < 0) return false;
        int found = 0;
        SurfEtp hit;
        for (int j = 0; j < elems.Length(); ++j) {
            Element<T> const* o = elems[j];
            if (o == nullptr || o == this || j == e.m_elem) continue;
            for (int ih = 0; ih < o->IhCount(); ++ih) {
                for (int edg = 0; edg < o->EdgCount(ih); ++edg) {
                    EdgTopo const oe{j, ih, edg};
                    PntTopo s;
                    o->CalcPT(s, j, ih, edg, 0);
                    PRef<T> const& os = o->PC(s);
                    PRef<T> const& oz = o->EtpEndP(oe);
                    bool const fwd = os.IsSamePnt(a) && oz.IsSamePnt(b);
                    bool const rev = os.IsSamePnt(b) && oz.IsSamePnt(a);
                    if (!fwd && !rev) continue;
                    ++found;
                    static_cast<EdgTopo&>(hit) = oe;
                    e_CwAcw const own = o->Orient();
                    hit.m_orient = fwd ? own : e_CwAcw(own == e_CwAcw::c_cw ? 1 : 0);
                }
            }
        }
        if (found != 1) return false;
        out = hit;
        return true;
    }

    // In a four-sided surface of one loop, the edge opposite e, used in the other direction;
    // false otherwise.
    bool CalcOpositeSEtp(SurfEtp& out, SurfEtp const& e) const {
        if (this->IhCount() != 1 || this->EdgCount(0) != 4) return false;
        out = e;
        out.m_edg = (e.m_edg + 2) % 4;
        out.m_orient = e_CwAcw(e.m_orient == e_CwAcw::c_cw ? 1 : 0);
        return true;
    }

    // A frame for projecting along a ray onto the surface: origin at the ray's point nearest
    // to the bubble centre, z against the ray, y = unit(ray × surface direction), x = y × z.
    // False when the surface has no direction or the ray runs parallel to it.
    bool CalcProjCSys(CSys<T>& frame, BRay<T> const& ray) const {
        BRay<T> s;
        if (!CalcSurfRayI(s)) return false;
        Vec3<T> y = ray.direction.Cross(s.direction);
        if (!y.Normalize()) return false;
        Vec3<T> z = ray.direction * T(-1);
        if (!z.Normalize()) return false;
        Vec3<T> x = y.Cross(z);
        x.Normalize();
        T const dd = ray.direction.Dot(ray.direction);
        T const t = (this->m_bubble.centre - ray.origin).Dot(ray.direction) / dd;
        frame = CSys<T>(x, y, z, ray.origin + ray.direction * t);
        return true;
    }

    // The surface's own frame: at its direction ray with k the normal and j = unit(i × k);
    // without them, the frame through the first control point, the one farthest from it and
    // the one farthest from the line through those two. False when the control points are
    // all coincident or collinear.
    bool CalcSurfRCSys(CSys<T>& frame) const {
        Vec3<T> n;
        BRay<T> r;
        if (CalcSurfNorm(n) && CalcSurfRayI(r)) {
            Vec3<T> j = r.direction.Cross(n);
            j.Normalize();
            frame = CSys<T>(r.direction, j, n, r.origin);
            return true;
        }
        if (this->CalcPRefCount() < 1) return false;
        PntTopo t;
        Vec3<T> const p0 = this->PC(t).CalcCp();
        Vec3<T> p1 = p0;
        T best = T(0);
        do {
            Vec3<T> const p = this->PC(t).CalcCp();
            if (p.DistSq(p0) > best) {
                best = p.DistSq(p0);
                p1 = p;
            }
        } while (this->IterElemP(t));
        if (best <= T(0)) return false;
        Vec3<T> const d = p1 - p0;
        Vec3<T> p2 = p0;
        best = T(0);
        t = PntTopo{};
        do {
            Vec3<T> const p = this->PC(t).CalcCp();
            T const dist = d.Cross(p - p0).LengthSq();
            if (dist > best) {
                best = dist;
                p2 = p;
            }
        } while (this->IterElemP(t));
        if (best <= T(0)) return false;
        return frame.AllocPol(p0, p1, p2);
    }

    // The calling thread's scratch array of 2-D points, and the same emptied (storage kept).
    static DynamicArray<Vec2<T>>& Pnt2dBuffM() {
        thread_local DynamicArray<Vec2<T>> s_buff;
        return s_buff;
    }
    static DynamicArray<Vec2<T>>& Pnt2dBuffM_Reset() {
        DynamicArray<Vec2<T>>& buff = Pnt2dBuffM();
        buff.Reset();
        return buff;
    }

protected:
    explicit Surface(Points<T> const& store) : Element<T>(store) {}
};
