#pragma once

// Surface<T>: the abstract surface element (triangles, quads, polygon islands, flat trimmed
// surfaces, Bezier and NURBS surfaces). It adds to the element root (Element<T>) the surface
// operations: cloning without edges and with divided edges, numbering and storing detached
// corner points, flipping and shifting the loops, grid views, normals, and foot searches; and
// it answers for all kinds the element operations that follow from being a surface.
//
// Besides the interface it holds the operations on a surface inside the element container of
// a model (elements addressed by their index there): shared edges found through the stored
// point indices of the point store's topology lists, rows of grid surfaces across opposite
// edges, lofts of straight edges into quads, normal alignment, local frames and the loop
// validity test. Bodies are in Surface.cpp (instanced for double and float).
//
// Normals: the surface's normal is the one its CalcSurfNorm gives; with it the inside of the
// surface lies to the left of an edge walked in its stored direction (normal × direction).

#include "base/CSys.h"
#include "base/Container.h"
#include "base/Range.h"
#include "geom/elem/Element.h"
#include "geom/surface/SurFoot.h"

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
    // The ray at the middle of an edge, perpendicular to it in the surface, pointing inwards:
    // t x n for an anticlockwise element, n x t otherwise; false when the surface has no
    // normal or the direction is zero.
    bool CalcEdgMidPerpIn(BRay<T>& out, EdgTopo const& e) const override;
    // The ray at an edge point, perpendicular to its edge in the surface, pointing outwards
    // (the other side from CalcEdgMidPerpIn); false without a normal ray or a tangent ray.
    bool CalcEdgIsoPerpOut(BRay<T>& out, PntTopo const& t) const override;
    // The box centre projected onto the plane of the surface's frame (CalcSurfRCSys); out is
    // left unchanged without a frame.
    void CalcMid(Vec3<T>& out) const override;
    // Valid references, no absent edge, and valid loops (IsValidIhLoops).
    bool IsValid() const override;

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
    // Reverses the normal, and rotates a loop's start; a surface that cannot does nothing.
    virtual void FlipNorm() {}
    virtual void ShiftEdg(int /*ih*/) {}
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
    virtual bool IterateRay(SurFoot<T, Vec3<T>>&, BRay<T> const&, T) const { return false; }
    virtual bool IsLinear() const = 0;

    // ---- Shared edges and rows of surfaces ---------------------------------------------------

    // The edges of other surfaces of the container that run over the same stored points as
    // edge e (this surface is elems[e.m_elem]), point for point, each with the direction in
    // which it runs alongside e taken in e's direction. False, with out empty, when none does
    // or e is absent. The point store's topology lists must be current.
    bool CalcShaSEtp(DynamicArray<SurfEtp>& out, Container<Element<T>> const& elems,
                     SurfEtp const& e) const;
    // The one shared edge of e; false, with out the none reference {-1, 0, 0, -1}, unless
    // there is exactly one.
    bool CalcIncidSEtp(SurfEtp& out, Container<Element<T>> const& elems, SurfEtp const& e) const;
    // In a surface of one loop of four edges, the edge opposite e, used in the other
    // direction; false (out untouched) otherwise.
    bool CalcOpositeSEtp(SurfEtp& out, SurfEtp const& e) const;
    // The row of Bezier and NURBS surfaces through elems[start] across edge `edge` and its
    // opposite: the far end of the first direction first, then start, then the second
    // direction; a surface of another kind ends a direction (and is included). A ring stops
    // at start. Empty unless elems[start] is a Bezier or NURBS surface.
    static void CalcIncidGridSurfRow(DynamicArray<int>& out, Container<Element<T>> const& elems,
                                     int start, unsigned edge);
    // Quads between the straight edges `edge` (loop and edge index) of consecutive elements of
    // a non-empty list (and from the last back to the first when closed); elements whose edge
    // has not exactly two control points are skipped. The caller owns the result.
    template <class E>
    static Container<Surface<T>>* CreateLoftU(Points<T> const& store, Container<E> const& list,
                                              EdgTopo const& edge, bool closed) {
        DynamicArray<Element<T> const*> elems;
        elems.ReAllocMem(list.Length());
        for (int j = 0; j < list.Length(); ++j) elems.Add(list[j], 1);
        return CreateLoftElem(store, elems, edge, closed);
    }
    // CreateLoftU on a list of elements.
    static Container<Surface<T>>* CreateLoftElem(Points<T> const& store,
                                                 DynamicArray<Element<T> const*> const& list,
                                                 EdgTopo const& edge, bool closed);

    // ---- Normals and frames -----------------------------------------------------------------

    // Turns the surface so that its normal lies within a right angle of ref: flips it when the
    // normal points away, and shifts the first loop to find a corner with a normal. False for
    // a surface without loops or with an empty first loop, and when no try succeeds.
    bool AlignNorm(Vec3<T> const& ref);
    // The surface's own frame: at its direction ray with k the normal and j = unit(i x k);
    // without them, the frame through the first boundary point p0, the boundary point p1
    // farthest from it and the one p2 farthest from the segment p0-p1. False (frame
    // unwritten) when the boundary points are all coincident or collinear.
    bool CalcSurfRCSys(CSys<T>& frame) const;
    // A frame for projecting along a ray onto the surface: origin at the ray's point nearest
    // to the bubble centre, k against the ray, j = unit(ray x surface direction), i = j x k.
    // False when the surface has no direction or the ray runs parallel to it.
    bool CalcProjCSys(CSys<T>& frame, BRay<T> const& ray) const;
    // At least one loop; no empty loop; a one-edge loop closes on itself; a two-edge loop has
    // an edge that is not straight.
    bool IsValidIhLoops() const;

    // ---- Per-thread scratch arrays ------------------------------------------------------------

    // The calling thread's scratch array of edge references, emptied (storage kept); valid
    // until the next call in the same thread.
    static DynamicArray<SurfEtp>& SEtpBuffM_Reset();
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

extern template class Surface<double>;
extern template class Surface<float>;
