#pragma once

// GOSur<T>: the offset record of one grid surface (Bezier or NURBS surface) in an offset-edge
// or round-edge run: it describes its surface by its iso lines, puts cut points on them, joins
// the k-th cut of every iso line of one direction into a cut curve, intersects the cut curves
// of both directions, and rebuilds the surface as a grid of patches between those curves. The
// finished patch grid then serves the offset edges and the round edges along its four sides.
//
// Grid edges and corners are numbered anticlockwise as on the grid surface. The patch grid
// SurOutGrid has one column per cut of the U-running iso lines plus one (column 0 touches grid
// edge 3) and one row per cut of the V-running lines plus one (row 0 touches grid edge 0).
//
// Instanced for double and float (GOSur.cpp, GOSurOut.cpp, GOSurEdge.cpp); the float form uses
// 1e-5 where the double form uses 1e-10. Not re-entrant on one thread (per-thread scratch).

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/GridBorder.h"
#include "base/ObjectArray.h"
#include "base/Range.h"
#include "base/Vec3.h"
#include "geom/curve/SegCut.h"
#include "geom/offset/OSur.h"
#include "geom/segment/BaseSegment.h"

#include <cstdint>
#include <type_traits>

class NewPntCnt;
template <class T>
class BKnot;
template <class T>
class GridSurface;
template <class T>
class OEdge;

template <class T>
class GOSur : public OSur<T> {
public:
    using Cut = SegCut<T, Vec3<T>>;
    using CutList = ObjectArray<Cut>;

    Container<BaseSegment<T>> IsoSegU;               // iso lines running in U, increasing V
    Container<BaseSegment<T>> IsoSegV;               // iso lines running in V, increasing U
    Container<CutList> IsoCutsU;                     // one cut list per IsoSegU line (U values)
    Container<CutList> IsoCutsV;                     // one cut list per IsoSegV line (V values)
    Container<Container<BaseSegment<T>>> DivIsoSegU; // IsoSegU lines cut at their cuts
    Container<Container<BaseSegment<T>>> DivIsoSegV; // IsoSegV lines cut at their cuts
    DynamicArray<Range<T>> CutSpanV;                 // V extent of every CutSegU curve
    DynamicArray<Range<T>> CutSpanU;                 // U extent of every CutSegV curve
    Container<BaseSegment<T>> CutSegU;               // cut curves running in U
    Container<BaseSegment<T>> CutSegV;               // cut curves running in V
    Container<Container<BaseSegment<T>>> DivCutSegU; // CutSegU cut at the CutSegV crossings
    Container<Container<BaseSegment<T>>> DivCutSegV; // CutSegV cut at the CutSegU crossings
    DynamicGrid<int> SurOutGrid;                     // patch index per cell (-1 none)
    DynamicGrid<int> SurOutGridPacked;               // without empty columns and rows
    std::int32_t SideFlags = 0;                      // bit e: grid edge e is offset

    static constexpr T Tol() {
        if constexpr (std::is_same_v<T, float>)
            return T(1e-5);
        else
            return T(1e-10);
    }

    // The table over edges with one empty entry per element edge; the iso lines are built.
    GOSur(Surface<T> const& surf, Container<ShaEdg<T>>& edges);
    ~GOSur() override;

    bool IsGridSur() const override { return true; }
    // Dotted stretches of the iso lines between the offset edges and their first cuts.
    void Draw(BaseViewport<T>& view, CSys<T> const* cs) const override;

    // The source as a grid surface (null when it is none).
    GridSurface<T> const* Grid() const;

    // ---- Cuts and iso segments ------------------------------------------------------------------

    // IsoSegU and IsoSegV from the surface (points dirty, arc-length tables built).
    void AllocIsoSeg();
    // Offset cuts from the offset values of the shared edges.
    void AllocIsoCutsFromOffset(GrpNewPntCnt& cnt, Container<ShaEdg<T>> const& edges, T tol);
    // Hands the cuts on the boundary iso lines to the offset edges on those sides.
    void AddSharedCuts(NewPntCnt& cnt, T tol);
    // Spreads the unified cut lists of the offset edges over the surface; false when the
    // surface has no iso lines to cut.
    bool AllocISoCutsFromOEdg(NewPntCnt& cnt, Container<ShaEdg<T>> const& edges);
    // Division cuts from four division counts (one per grid edge); false for fewer than four
    // counts or a surface without iso lines.
    bool AllocISoCutsFromDivEdg(NewPntCnt& cnt, DynamicArray<unsigned> const& divs);
    // Spread the cuts of two opposite boundary edges over the iso lines of one direction.
    static void CalcIsoSegUCuts(NewPntCnt& cnt, Container<CutList>& lists,
                                Container<BaseSegment<T>>& isos, CutList const& cutsA,
                                CutList const& cutsB, e_FwdRev const& dirA, e_FwdRev const& dirB);
    static void CalcIsoSegVCuts(NewPntCnt& cnt, Container<CutList>& lists,
                                Container<BaseSegment<T>>& isos, CutList const& cutsA,
                                CutList const& cutsB, e_FwdRev const& dirA, e_FwdRev const& dirB);
    // Builds the cut curves from the cut lists.
    void AllocCutSeg();
    // Intersects the cut curves and divides them at their crossings; false when a cut curve
    // is missing or not divided at every crossing.
    bool AllocDivCutSeg(NewPntCnt& cnt, T tol);

    // ---- Output and welding ---------------------------------------------------------------------

    // Builds the output patches into outElems (grow: growth step).
    void AllocSurOut(NewPntCnt& cnt, Points<T> const& points, Container<Element<T>>& outElems,
                     int grow);
    // Welds neighbouring output patches of the packed grid; false when a pair could not be.
    bool WeldSurOutInnerEdg(NewPntCnt& cnt, Container<Element<T>>& outElems);

    // ---- Edge services --------------------------------------------------------------------------

    // Positions along grid edge e; 0 unless every position holds a patch.
    int CalcSurfOut_EdgSegCount(int e) const;
    // Points along side e of the patch at position j (dir != 0) or n - 1 - j.
    int CalcSurfOut_EdgSegPntCount(Container<Element<T>> const& outElems, int e, int j, int n,
                                   e_CwAcw const& dir) const;
    // Point k (dir 1) or m - 1 - k of side e of that patch; null when there is none.
    PRef<T>* CalcSurfOut_EdgSegPM(Container<Element<T>>& outElems, int e, int j, int n, int k,
                                  e_CwAcw const& dir) const;
    // Welds the patches of two grid records along a.edge and b.edge point by point; false when
    // their position counts differ.
    static bool WeldSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& outElems,
                                   Container<SrcShaElem<T>> const& srcs, SurfEtp const& a,
                                   SurfEtp const& b);
    // New stored points for the pointless control points along side a.edge.
    void RefreshNoPntSurOutOuterEdg(NewPntCnt& cnt, Container<Element<T>>& outElems,
                                    SurfEtp const& a) const;
    // segs becomes the patch sides along a.edge, in a's direction.
    void ExportSurfOutOuterEdg(Container<BaseSegment<T>>& segs,
                               Container<Element<T>> const& outElems, SurfEtp const& a) const;
    // Knot vectors of the patch row at position j across ref.edge (appended), and refinement
    // of that row by one knot vector.
    void ExportRowSurfOutKnots(Container<BKnot<T>>& knots, Container<Element<T>> const& outElems,
                               FwdEdgI const& ref, int j) const;
    void ImportRowSurfOutKnotRefine(Container<Element<T>>& outElems, BKnot<T> const& knot,
                                    FwdEdgI const& ref, int j) const;
    // Bit e set when the offset run on this side of edge e holds a value other than 0.
    std::int32_t CalcSideSurfFlag(Container<ShaEdg<T>> const& edges) const;
    // Deletes the patches along the flagged edges (the grids stay as they are).
    void RemoveSideSurf(Container<Element<T>>& outElems, Container<ShaEdg<T>> const& edges);
    static void RemoveSideSurf(Container<Element<T>>& outElems, Container<SrcShaElem<T>>& srcs,
                               Container<ShaEdg<T>> const& edges);

    Interval CalcREdgIsoSegLeft(Container<BaseSegment<T>>& segs, SurfEtp const& a,
                                BaseSegment<T> const& edgeSeg) const override;
    Interval CalcREdgIsoSegRight(Container<BaseSegment<T>>& segs, SurfEtp const& a,
                                 BaseSegment<T> const& edgeSeg) const override;
    // The rails along edge a: the inner sides of the patches along it, one segment and one
    // EdgRail record per patch; false (nothing added) with fewer than two cells across.
    bool CalcRailSeg(Container<BaseSegment<T>>& segs, DynamicArray<EdgRail<T>>& rails,
                     Container<Element<T>> const& outElems, SurfEtp const& a) const override;

private:
    // The offset edge on element edge e (null without one).
    OEdge<T>* EdgeAt(int e) const;
    // Direction flag of element edge e (0 without a shared edge).
    int FlagAt(int e) const;
    // The cell index of position j along grid edge e of SurOutGrid (-1 outside).
    int CellAt(int e, int j) const;
    // The patch of a cell index as a grid surface (null when there is none).
    static GridSurface<T>* PatchM(Container<Element<T>>& outElems, int i);
    static GridSurface<T> const* PatchC(Container<Element<T>> const& outElems, int i);
    // The cells of the patch row across ref.edge at position j, with the reversal flag.
    void RowCells(DynamicArray<int>& cells, int& c, FwdEdgI const& ref, int j) const;
    Interval CalcREdgIsoSeg(Container<BaseSegment<T>>& segs, SurfEtp const& a,
                            BaseSegment<T> const& edgeSeg, bool left) const;
};

extern template class GOSur<double>;
extern template class GOSur<float>;
