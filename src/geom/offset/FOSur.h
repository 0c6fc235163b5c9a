#pragma once

// FOSur<T>: the offset record of a flat source element (a flat trimmed surface, a triangle, a
// quad or a polygon with holes). It offsets the boundary loops of its surface inwards by the
// offset values of the surface's edge records, puts the points where the offset curves meet
// the unmoved edges as cuts on those edges, and rebuilds the surface as new flat surfaces:
// - offset-loop surfaces: the region inside the offset loops, bounded by the offset curves and
//   by pieces of the unmoved edges;
// - with base-edge surfaces asked for: also the strips between the moved edges and their
//   offset curves, and the rings between a whole loop and its offset.
// It also supplies the iso lines across a rounded edge and the rails of a round edge.
//
// Every output segment in SegPool carries in its identifier (m_id) the index of the offset
// segment record (OSeg<T>) it came from.
//
// Instanced for double and float (FOSur.cpp).

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "geom/loop/OLoops.h"
#include "geom/offset/OSur.h"
#include "geom/segment/BaseSegment.h"

class GrpNewPntCnt;
class NewPntCnt;
template <class T>
class PRef;
template <class T>
class OEdge;
template <class T>
class FlatSurface;
template <class T>
class BaseCurve;

// An output element made from an offset loop: {element index in the output, island index}.
struct EIH {
    int elem = -1;
    int ih = -1;
};

template <class T>
class FOSur : public OSur<T> {
public:
    CSys<T> SurfCS;                        // the source's frame; the offset engine works in it
    OLoops<T> OffsetLoops;                 // the offset engine: one loop per island
    Container<BaseSegment<T>> SegPool;     // offset-loop output, then the edge pieces; owned
    DynamicArray<IhSegIntr> OloopChunks;   // one {island, run in SegPool} per output chain
    DynamicArray<IhSegIntr> BaseEdgChunks; // one {island, run of pieces} per element edge
    DynamicArray<EIH> OutElem;             // output elements made from offset loops
    Interval OutIntrOuter;                 // the run of OutElem holding the outer surfaces
    Interval OutIntrHole;                  // the run of OutElem holding the hole entries
    DynamicArray<int> BaseOutElem;         // output elements made from base-edge pieces

    // One table entry per element edge of surf; SurfCS from the surface's frame.
    FOSur(Surface<T> const& surf, Container<ShaEdg<T>>& edges);
    ~FOSur() override;

    bool IsFlatSur() const override { return true; }
    // Draws the offset iso lines of the engine.
    void Draw(BaseViewport<T>& view, CSys<T> const* cs) const override;

    Interval CalcREdgIsoSegLeft(Container<BaseSegment<T>>& out, SurfEtp const& etp,
                                BaseSegment<T> const& edge) const override;
    Interval CalcREdgIsoSegRight(Container<BaseSegment<T>>& out, SurfEtp const& etp,
                                 BaseSegment<T> const& edge) const override;
    bool CalcRailSeg(Container<BaseSegment<T>>& out, DynamicArray<EdgRail<T>>& rails,
                     Container<Element<T>> const& outElems, SurfEtp const& etp) const override;
    void AlignSurfOut(Container<Element<T>>& outElems) const override;

    // ---- Pipeline steps, in calling order ---------------------------------------------------

    // The offset loops of the surface's islands (one per island, in island order), split at
    // inverted stretches and connected. Each edge is offset inwards by the magnitudes of the
    // run its side selects. Nothing when an edge lacks its record or segment.
    void AllocOLoops(NewPntCnt& cnt, Container<ShaEdg<T>> const& edges, e_OSegExtend const& extend,
                     T tol);
    // The offset loops' final segments into SegPool, one OloopChunks record per chain; new
    // stored-point indexes for their control points that have none.
    void AllocOLoopsSegOut(NewPntCnt& cnt);
    // The points where offset curves meet unmoved edges become cuts of those edges.
    void AddSharedCuts(GrpNewPntCnt& cnt, T tol);
    // The pieces of every element edge (its edge record's output) appended to SegPool.
    void AllocBaseEdgSegOut(Container<ShaEdg<T>> const& edges);
    // The output surfaces: one per offset-loop chunk, then with withBaseEdgSurf the strips and
    // rings of the base edges. growth: growth step for appending to outElems. A surface that
    // was left out of the offsetting (some edge without record or segment) gives nothing.
    void AllocSurOut(Points<T> const& pts, Container<Element<T>>& outElems, bool withBaseEdgSurf,
                     int growth);
    // The surface of offset-loop chunk j.
    void AllocSurOutOloop(Points<T> const& pts, Container<Element<T>>& outElems, int j, int growth);
    // The strips and rings made from the leftover edge pieces.
    void AllocSurOutBaseEdg(Points<T> const& pts, Container<Element<T>>& outElems, int growth);

    // Whether every chain of the offset loops' output closes on itself. A chain left open (the
    // offsets of two edges crossed inside the surface, or an offset ran off it) bounds no
    // offset-loop surface, and the strip of at least one moved edge has nothing to close it:
    // what is rebuilt then does not cover the source.
    bool IsOLoopsOutClosed() const;

    // ---- Helpers ----------------------------------------------------------------------------

    // The SegPool indexes of the offset-loop output that closes an open chain from start to
    // end: within the first offset-loop chunk holding both, from the last segment starting at
    // start forward (cyclically) to the last one ending at end. False when none does.
    bool CalcOloopsOutChunk(DynamicArray<int>& list, PRef<T> const& start,
                            PRef<T> const& end) const;
    // The runs of consecutive non-null slots of buf, counted cyclically.
    static void CalcChunksOfSegBuff(DynamicArray<Interval>& chunks,
                                    Container<BaseSegment<T>> const& buf);

    // Per-thread scratch buffers, created on first use; not emptied here.
    static Container<BaseSegment<T>>& SegBuffM();
    static DynamicArray<IhSegIntr>& IhSegIntrBuffM();
    static DynamicArray<Interval>& IntrBuffM();
    static Container<BaseSegment<T>>& ChunkBuffM();

private:
    // The element edge number an offset segment record (through its parents) was made from;
    // -1 when none.
    int CalcOSegEdgNum(int oseg) const;
    // The kind of the offset segment an output segment came from; -1 when none.
    int CalcOSegKind(BaseSegment<T> const& s) const;
    // The edge record on element edge k; null when none.
    OEdge<T>* EdgeOfElemEdg(int k) const;
    // A new output flat surface with the given outer loop and the source's header fields.
    FlatSurface<T>* NewOutSurf(Points<T> const& pts, BaseCurve<T>* outer) const;
    // The base-edge surfaces of island c from the pieces in SegBuffM().
    void AllocSurOutBaseIsland(Points<T> const& pts, Container<Element<T>>& outElems, int c,
                               int growth);
    // The iso lines across a round edge, run outwards (left) or inwards (right).
    Interval CalcREdgIsoSeg(Container<BaseSegment<T>>& out, SurfEtp const& etp, bool right) const;
};

extern template class FOSur<double>;
extern template class FOSur<float>;
