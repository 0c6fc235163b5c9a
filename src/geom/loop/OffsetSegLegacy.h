#pragma once

// OffsetSegLegacy<T>: one piece of the legacy curve offset. It is an ordinary NURBS segment
// in the working frame (the XY plane of a coordinate system, or world XY without one) that
// remembers the base segment it was made from, a copy of its offset parameter, its kind and
// the base parameters it covers.
//
// The legacy offset takes a chain of segments, offsets each one sideways on its own (a
// straight segment, a circular arc or a general curve, each by its own rule) into pieces,
// and then the joiner (ConnectOSeg) groups the pieces into chunks: chains joined end to end,
// with straight lines inserted where neighbouring offsets do not meet and overlapping runs
// trimmed against each other.
//
// Kinds (legKind):
//   -1 new, not yet filled
//    0 offset of its base segment (line, arc or curve)
//    1 copy of its base segment (zero offset)
//    2 line inserted before a segment, reaching its start
//    3 line inserted after a segment, leaving its end
//    4 connector line between two segments with parallel or opposite end tangents
//
// Effective side of a piece (every side test uses it): -1 when the distance is 0 (or not a
// number) or the side is -1; the side for a positive distance; the opposite side for a
// negative one.
//
// The pieces point at their base segments without owning them: the input chain must outlive
// the pieces while the side tests or the joiner run. A chunk is a Container of pieces and
// must not be copied with Container's copy constructor (the pieces clone as plain NURBS
// segments); move pieces instead.
//
// Double only: instanced for double in OffsetSegLegacy.cpp (offsetting) and
// OffsetSegLegacyJoin.cpp (the joiner).

#include "base/Container.h"
#include "base/CwAcw.h"
#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "geom/loop/NOffsetParam.h"
#include "geom/segment/NurbsSegment.h"

template <class T>
class CSys;
template <class T>
class CutSegLeg;
template <class V, class T>
class VectorArray;
// The unique cut record of the smart mesh; the pieces only hold references to it.
template <class T>
class UniCut;

template <class T>
class OffsetSegLegacy : public NurbsSegment<T> {
public:
    using Base = BaseSegment<T>;
    using Chunk = Container<OffsetSegLegacy>;

    Base const* baseSegment = nullptr; // the segment this is an offset of; not owned
    NOffsetParam<T> offsetParam;       // copy of the offset parameter
    int legKind = -1;                  // kind, see above
    DynamicArray<T> baseParams;        // base parameters covered: first = start, last = end
    SSlave<UniCut<T>> startCut;        // cut record at the start (smart mesh); empty when new
    SSlave<UniCut<T>> endCut;          // cut record at the end (smart mesh); empty when new

    // An empty NURBS piece over base with the parameter {0, 0, side -1, 0}; kind -1.
    explicit OffsetSegLegacy(Base const& base);
    // The same with a copy of param.
    OffsetSegLegacy(Base const& base, NOffsetParam<T> const& param);
    OffsetSegLegacy(OffsetSegLegacy const&) = delete;
    OffsetSegLegacy& operator=(OffsetSegLegacy const&) = delete;
    // Releases both cut references, frees the base parameters, then the NURBS part.
    ~OffsetSegLegacy() override;

    // ---- Chain entry points ------------------------------------------------------------------

    // Offsets a chain by one parameter (distance 0 copies every segment) and appends the
    // pieces of the first connected chunk to out, in world coordinates, each taking its base
    // segment's id when that id is 0 or more. Further chunks are dropped. trim and closed
    // are handed to the joiner.
    static void OffsetLegacy(bool trim, Container<Base>& out, Container<Base> const& chain,
                             NOffsetParam<T> const& param, bool closed, CSys<T> const* cs, T tol);
    // One parameter per segment (same index; a missing or null entry, or a distance of 0,
    // copies the segment); the chunks are appended to chunks, in the frame of cs.
    static void OffsetNSegToOSegCS(bool trim, Container<Chunk>& chunks,
                                   Container<Base> const& chain,
                                   Container<NOffsetParam<T>> const& params, bool closed,
                                   CSys<T> const* cs, T tol);

    // ---- Offsets of one segment (each appends its pieces; step: growth step) --------------

    // A two-point segment: one straight piece between the offset end points, unless the
    // offset chord turns by pi/4 or more in the XY plane against the base chord.
    static void OffsetLineSegCS(Chunk& pieces, Base const& seg, NOffsetParam<T> const& param,
                                CSys<T> const* cs, int step);
    // A circular arc (three control points): the concentric arc through the offset end
    // points, unless the offset chord turns by pi/4 or more (offset inwards past the centre).
    static void OffsetArcSegCS(Chunk& pieces, Base const& seg, NOffsetParam<T> const& param,
                               CSys<T> const* cs, int step);
    // A general curve: its valid stretches (no cusp or reversal of the offset), each
    // approximated within param.tol, or offset by the iso method when param.tol is 0.
    static void OffsetCurSegCS(Chunk& pieces, Base const& seg, NOffsetParam<T> const& param,
                               CSys<T> const* cs, T tol, int step);

    // ---- Side tests --------------------------------------------------------------------------

    // The effective side (see above).
    e_CwAcw CalcEffSide() const;
    // True when either piece is a copy (kind 1) or both effective sides are equal.
    bool IsSameOffsetSide(OffsetSegLegacy const& other) const;
    // The common effective side; the other's when one is -1; -1 when they conflict.
    static e_CwAcw CheckLeftRightOffsetOrient(OffsetSegLegacy const& a, OffsetSegLegacy const& b);
    // Trims the two pieces (the segments of two cut lists that were intersected with each
    // other) at a crossing whose turn agrees with their common side: a keeps its part before,
    // b its part after. False, both unchanged, when the sides conflict, a has no cuts, no
    // crossing agrees, or a list does not hold a piece.
    static bool DivideLeftRightOSegCS(CutSegLeg<T>& a, CutSegLeg<T>& b, T tol);

    // ---- Filling an empty piece --------------------------------------------------------------

    // Kind 1: a copy of the base detached from the point store, in the frame of cs when given;
    // baseParams {start, end}.
    void AllocBaseSegCS(CSys<T> const* cs);
    // Kind 0: the straight segment p0 -> p1; baseParams {start, end} of the base.
    void AllocOffsetSegLineCS(Vec3<T> const& p0, Vec3<T> const& p1);
    // Kind 0: the degree-2 segment of the three control points and weights; baseParams
    // {start, end} of the base.
    void AllocOffsetSegArcCS(VectorArray<Vec3<T>, T> const& points, DynamicArray<T> const& weights);
    // Kind 0: the approximation of the offset over the run of base parameters (appended to
    // baseParams). False, with refined receiving a denser uniform run, when the fit misses
    // offsetParam.tol.
    bool AllocOffsetSegAproxCS(DynamicArray<T>& refined, DynamicArray<T> const& run,
                               CSys<T> const* cs);
    // Kind 0: the iso offset of the base over the range of base parameters, or of the whole
    // base when the range is empty or missing. The first argument is not used. A range that
    // matches no piece of the base leaves the NURBS part empty.
    void AllocOffsetSegIsoCS(DynamicArray<T>& unused, SObject<DynamicArray<T>> const& run,
                             CSys<T> const* cs, T tol);
    // Whether an interior point (the two ends are not tested) has no foot on this piece or lies
    // farther than offsetParam.tol from it; false for fewer than three points. The parameter
    // array and the last argument are not read.
    bool IsOffsetThresholdError(VectorArray<Vec3<T>, T> const& points, DynamicArray<T> const& uk,
                                T unused) const;

    // ---- Chunks and the joiner ---------------------------------------------------------------

    // Whether the first piece's point at its start parameter and the last piece's point at its
    // end parameter differ by less than tol on each axis. False for an empty chunk.
    static bool IsClosedChunk(Chunk& chunk, T tol);
    // The legacy joiner: takes every piece out of segs, in order, into chunks appended to
    // chunks (joining consecutive pieces, the last and the first too when closed); with trim
    // or closed set, chunks are then cut against each other at their crossings; finally kind
    // 2 and 3 lines that meet their neighbour at less than pi/4 are folded into it. An empty
    // segs works on the chunks already there.
    static void ConnectOSeg(bool trim, Container<Chunk>& chunks, Chunk& segs, bool closed,
                            CSys<T> const* cs, T tol);
};

extern template class OffsetSegLegacy<double>;
