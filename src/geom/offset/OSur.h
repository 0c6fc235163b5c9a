#pragma once

// OSur<T>: the offset-surface record of one source surface in a run of the offset-edge or
// round-edge operation, and the pipeline those operations run on.
//
// A record is the shared-edge table (SrcShaElem<T>) of its source surface: one FwdEdgI entry
// per element edge naming the edge record (OEdge<T>) that lies there. Flat surfaces and the
// linear elements get a FOSur<T>, grid surfaces a GOSur<T>; OSur<T> itself is abstract and
// adds no fields.
//
// The pipeline, in the order a driver calls it:
//   1. CreateOSurFromLoops: the records of the surfaces along the selected edges, of the
//      whole grid rows through them and of one ring of neighbours;
//   2. (CreateOSur: the record factory used by step 1);
//   3. the edge records (OEdge<T>::CreateOEdgFromLoops);
//   4. the offset values of the edges (by the edge records);
//   5. CreateSurfOutFromOSurOEdg: offsets, cuts, unifies and rebuilds the surfaces;
//   6. AlignSurfOut on every record, after the driver's own steps.
// The containers belong to the driving operation; the record container has one slot per
// element of the source model (null where the element has no record) and owns the records.
//
// Instanced for double and float (OSur.cpp).

#include "base/Interval.h"
#include "geom/elem/SrcShaElem.h"
#include "geom/loop/OSegJoint.h"

class GrpNewPntCnt;
template <class T>
class BaseSegment;
template <class T>
class Loops;
template <class T>
class Nurbs;
template <class T>
class Points;
template <class T>
class Surface;
template <class T>
struct EdgRail;
// ---- [corner cut] ----
struct RemEdgTopo;
template <class T>
class FlatSurface;
template <class T>
class GridSurface;
// ---- end [corner cut] ----

template <class T>
class OSur : public SrcShaElem<T> {
public:
    // The table gets one empty entry per element edge of surf; the source is surf.
    OSur(Surface<T> const& surf, Container<ShaEdg<T>>& edges);
    ~OSur() override;

    // The source as a surface (every record is made from one).
    Surface<T> const& Src() const;

    // Iso lines across a round edge on the left and on the right side; the appended run.
    virtual Interval CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, SurfEtp const& etp,
                                        BaseSegment<T> const& edge) const = 0;
    virtual Interval CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, SurfEtp const& etp,
                                         BaseSegment<T> const& edge) const = 0;
    // The rails of a round edge on this record's output surfaces; false without any.
    virtual bool CalcRailSeg(Container<BaseSegment<T>>& out, DynamicArray<EdgRail<T>>& rails,
                             Container<Element<T>> const& outElems, SurfEtp const& etp) const = 0;
    // Turns this record's output surfaces towards the source's normal; nothing by default.
    virtual void AlignSurfOut(Container<Element<T>>& outElems) const;

    // ---- The pipeline ----------------------------------------------------------------------

    // Step 1: the offset-surface records. srcs and edges must be empty on entry (a filled
    // container is emptied first); surfIdx lists the element indexes that received a slot, in
    // the order they were reached. edges is only handed to the records.
    static void CreateOSurFromLoops(Container<SrcShaElem<T>>& srcs, Container<ShaEdg<T>>& edges,
                                    DynamicArray<int>& surfIdx, Nurbs<T> const& model,
                                    Loops<T> const& loops);
    // The record factory: a FOSur<T> for element types 2 to 5, a GOSur<T> for 6 and 7, null
    // for a null surface and any other type. The caller owns the result.
    static OSur* CreateOSur(Surface<T> const* surf, Container<ShaEdg<T>>& edges);
    // Step 5: offsets, cuts and rebuilds. Edge records without an edge segment (their element
    // has no orientation) are left out of every step.
    static void CreateSurfOutFromOSurOEdg(GrpNewPntCnt& cnt, Points<T>& pts,
                                          Container<Element<T>>& outElems,
                                          Container<SrcShaElem<T>>& srcs,
                                          Container<ShaEdg<T>>& edges, e_OSegExtend extend,
                                          bool withBaseEdgSurf, bool unifyRows, T tol);

    // ---- [corner cut] ----
    // Cuts a face's corner at stored point pntI back along a round's end cross-section cut,
    // where one round strip ends beside a face that lies on both sides of the strip's end
    // (a and b the same existing record): a flat output surface of the record loses the corner
    // (an edit appended), or a grid output piece at the corner is replaced by a flat surface,
    // or else a new three-sided flat surface (cut, line to the vertex, line back) fills the
    // corner. Nothing when a and b differ or are null, or pntI is no stored point of points.
    // True when the output changed.
    static bool CalcCornRoundElemOut(DynamicArray<RemEdgTopo>& edits, Container<Element<T>>& out,
                                     Points<T>& points, OSur<T> const* a, OSur<T> const* b,
                                     BaseSegment<T> const& cut, int pntI);
    // In the first loop of surface that has it, the segment ending at pntI (refresh state 0)
    // whose own start and whose successor's end are cut's ends becomes a copy of cut (reversed
    // when it runs the other way); edit = removal of the successor. False when none fits.
    static bool CalcCornRoundFSUR(RemEdgTopo& edit, FlatSurface<T>& surface, int elemI,
                                  BaseSegment<T> const& cut, int pntI);
    // A new flat surface (caller owns it) bounded by cut and the two far boundary edges of the
    // grid surface's corner at pntI; null when no corner lies at pntI or cut does not join the
    // corner's two far edges.
    static FlatSurface<T>* CalcCornRoundGSUR(GridSurface<T> const& surface, int elemI,
                                             BaseSegment<T> const& cut, int pntI);
    // ---- end [corner cut] ----
};

extern template class OSur<double>;
extern template class OSur<float>;
