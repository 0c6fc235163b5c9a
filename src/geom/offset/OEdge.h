#pragma once

// OEdge<T>: the offset-edge record of one shared edge of the offset-edge and round-edge
// pipelines. It holds the edge as one segment, the offset values that the surfaces on both
// sides are cut back by, the cuts that the offset surfaces put on the edge, and at the end the
// edge divided at those cuts into output segments, the common boundary of the rebuilt
// surfaces on both sides.
//
// Its class operations unify the cuts of all edges: along each edge (cuts measured from both
// ends must not cross) and along each row of grid surfaces (every edge across a row gets the
// same cut parameters, so that iso lines run on through the row), and refine the output
// surfaces of a grid row to common knot vectors.
//
// The round-edge record derives from it: the destructor, Draw and AllocOSur are virtual for it.
//
// Instanced for double and float (OEdge.cpp); the float form uses 1e-5 where the double form
// uses 1e-10 (arc-length tolerance of the edge segment, knot snapping of the row refinement).
// Not re-entrant: the row and knot buffers are per-thread scratch arrays.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/IntrArr.h"
#include "base/ObjectArray.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "cell/PntTopo.h"
#include "geom/curve/SegCut.h"
#include "geom/elem/FwdEdgI.h"
#include "geom/elem/ShaEdg.h"
#include "geom/segment/BaseSegment.h"

#include <type_traits>

template <class T>
class BKnot;
template <class T>
class Element;
template <class T>
class Loops;
template <class T>
struct DArIntrDAr;
template <class T>
class SrcShaElem;
template <class T>
class OSur;
template <class T>
class GOSur;
template <class T>
class FOSur;
class NewPntCnt;
class GrpNewPntCnt;
class ec_OSide;

// A reference to a cut record owned elsewhere (by a grid offset surface) together with the
// segment the cut lies on. Neither is owned.
template <class C, class S>
struct SegCutRef {
    C* cut = nullptr;       // the referenced cut
    S const* seg = nullptr; // the segment it lies on

    SegCutRef() = default;
    SegCutRef(C* c, S const* s) : cut(c), seg(s) {}
};

template <class T>
class OEdge : public ShaEdg<T> {
public:
    using Cut = SegCut<T, Vec3<T>>;
    using CutRef = SegCutRef<Cut, BaseSegment<T>>;

    SObject<BaseSegment<T>> EdgeSeg;  // the edge as one segment; owned
    DynamicArray<T>* OffsetVal;       // the operation's shared offset values; not owned
    Interval OffsetIntrPos = {-1, 0}; // this edge's run of positive offset values
    Interval OffsetIntrNeg = {-1, 0}; // this edge's run of negative offset values
    bool RowUnified = false;          // the grid row's cuts have been unified
    bool RowRefined = false;          // the grid row has been refined and welded
    ObjectArray<Cut> Cuts;            // own cuts, sorted by parameter
    Container<CutRef> CutRefStart;    // grid cuts measured from the edge's start; owned refs
    Container<CutRef> CutRefEnd;      // grid cuts measured from the edge's end; owned refs
    Container<BaseSegment<T>> SegOut; // output segments: the edge divided at its cuts

    static constexpr T Tol() {
        if constexpr (std::is_same_v<T, float>)
            return T(1e-5);
        else
            return T(1e-10);
    }

    explicit OEdge(DynamicArray<T>& values);
    ~OEdge() override;

    // Does nothing: the round-edge record draws its rounds.
    void Draw(BaseViewport<T>& view, CSys<T> const* cs) const override;
    // Set-up from one element edge: the shared-edge sides and tables, then EdgeSeg (the
    // element's segment of that edge, points dirty, arc-length table built). Nothing for an
    // element without an orientation or that does not exist.
    virtual void AllocOSur(Container<SrcShaElem<T>>& srcs, Container<Element<T>> const& elems,
                           EdgTopo const& etp, int index);

    // The side records as offset-surface records (null when that side has none).
    OSur<T>* LeftOSur() const;
    OSur<T>* RightOSur() const;

    // ---- Offset values --------------------------------------------------------------------------

    // The offset values of all edges of the offset-edge operation, loop by loop, branch record
    // by branch record (an open chain with side 0 only on its first pass).
    static void AllocOffsets(Container<ShaEdg<T>>& edges, Loops<T> const& loops,
                             DArIntrDAr<T> const& values, ec_OSide const& side);
    static void AllocOffsetsSide(Container<ShaEdg<T>>& edges, Loops<T> const& loops,
                                 DArIntrDAr<T> const& values, int side);
    // Appends one run of values for this edge and names it the positive or negative run.
    void AllocOEdgOffsetsFast(IntrArr<T, DynamicArray<T>> const& run, e_FwdRev const& dir,
                              e_CwAcw const& orient, ec_OSide const& side, int capacity);
    void AllocOEdgOffsetsFastSide(IntrArr<T, DynamicArray<T>> const& run, e_FwdRev const& dir,
                                  e_CwAcw const& orient, int side, int capacity);

    // ---- Cuts -----------------------------------------------------------------------------------

    // A cut at the point p of a flat offset surface: merged with an own cut within tol (p takes
    // its point), else projected onto EdgeSeg and added. False when p's point is already a cut
    // or the projection fails.
    bool AddCuts_FOSUR(GrpNewPntCnt& cnt, PRef<T>& p, T tol);
    // Records a grid offset surface's cut: in CutRefStart when its from-end flag equals dir,
    // else in CutRefEnd.
    void AddCuts_GOSUR(NewPntCnt& cnt, Cut& cut, BaseSegment<T> const& seg, e_FwdRev const& dir,
                       T tol);
    // The ends of every edge, then (unifyRows) every grid row.
    static void UnifyCuts(NewPntCnt& cnt, Container<ShaEdg<T>>& edges, bool unifyRows, T tol);
    // The grid cuts measured from both ends of this edge made consistent with each other and
    // with the own cuts.
    void UnifyGSurCuts(T tol);
    // One row position: the edge there gets the cuts of the accumulator it lacks; then the
    // accumulator becomes the edge's normalised cut parameters.
    static void UnifyCutsFnc(NewPntCnt& cnt, DynamicArray<T>& acc, Container<ShaEdg<T>>& edges,
                             DynamicArray<FwdEdgI> const& row, int k);
    // Row parameter from edge parameter (and back: the same formula) for a reversed flag.
    T RowParam(T t, int reversed) const;

    // ---- Output ---------------------------------------------------------------------------------

    // SegOut becomes the edge segment divided at the own cuts (split points on the cuts' stored
    // points); nothing without cuts. The run appended ({-1, 0} when nothing).
    Interval DivideSegOut();
    // Refines the output surfaces of every grid row to common knot vectors and welds them along
    // the row's edges; then new point indexes for all output segments.
    static void RefineSurfOutRows(NewPntCnt& cnt, Container<Element<T>>& outElems,
                                  Container<ShaEdg<T>>& edges, Container<SrcShaElem<T>> const& srcs,
                                  T tol);
    // Copies of the output segments (or of EdgeSeg without any) for one side, forward or
    // reversed, with elem's UV ranges. The run appended to out.
    Interval CalcSegOut(Container<BaseSegment<T>>& out, Element<T> const& elem,
                        e_FwdRev const& dir) const;

    // Per-thread buffers of the row walks and of the row refinement.
    static DynamicArray<FwdEdgI>& OEdgIBuffM();
    static Container<BKnot<T>>& KnotBuffM();

    // ---- [offset runs] ----
    // The offset engine's view of this record (bodies in OEdge.cpp): EdgeSeg, OffsetVal and
    // the two runs.
    BaseSegment<T> const* OffsetEdgeSeg() const override;
    DynamicArray<T> const* OffsetValues() const override;
    Interval OffsetRunPos() const override;
    Interval OffsetRunNeg() const override;
    // ---- end [offset runs] ----

    // ---- [opipe] ----
    // The edge records of an offset or round run (Op: the driving operation; only its
    // CreateEdg() is used, a new record over the operation's value array). The container is
    // reserved for the edges of all record surfaces; first one record per branch of loops
    // whose element has a record (so the branch index is the record index), then one per
    // remaining element edge of every record surface, seam edges excepted, an edge shared
    // with another record surface created once. Loops must have its element container.
    template <class Op>
    static void CreateOEdgFromLoops(Op& op, Container<ShaEdg<T>>& edges,
                                    Container<SrcShaElem<T>>& srcs, Loops<T> const& loops) {
        if (loops.elements == nullptr) return;
        Container<Element<T>> const& elems = *loops.elements;
        int cap = edges.Length();
        for (int i = 0; i < srcs.Length(); ++i)
            if (srcs[i] != nullptr && srcs[i]->m_src != nullptr)
                cap += srcs[i]->m_src->CalcElemEdgCount();
        edges.ReAllocMem(cap);
        auto make = [&](EdgTopo const& e) {
            OEdge* const r = op.CreateEdg();
            if (r == nullptr) return;
            int const index = edges.Length();
            edges.ReAllocNull(index + 1);
            edges[index] = r;
            r->AllocOSurOwnSeg(srcs, elems, e, index);
        };
        for (int b = 0; b < loops.branches.Length(); ++b) {
            EdgTopo const e = loops.branches[b].edge;
            if (e.m_elem < 0 || e.m_elem >= srcs.Length() || srcs[e.m_elem] == nullptr) continue;
            make(e);
        }
        for (int i = 0; i < srcs.Length(); ++i) {
            SrcShaElem<T>* const s = srcs[i];
            if (s == nullptr || s->m_src == nullptr) continue;
            int const n = s->m_src->CalcElemEdgCount();
            for (int k = 0; k < n && k < s->m_edgs.Length(); ++k) {
                EdgTopo e = s->m_src->CalcElemEdgEtp(k);
                e.m_elem = i;
                if (s->m_src->IsEdgInner(e) || s->m_edgs[k].IsSha()) continue;
                make(e);
            }
        }
    }
    // AllocOSur, then, for an element without an orientation (which AllocOSur leaves alone),
    // the record's own index and its edge segment, which the later steps read; its sides stay
    // empty.
    void AllocOSurOwnSeg(Container<SrcShaElem<T>>& srcs, Container<Element<T>> const& elems,
                         EdgTopo const& etp, int index) {
        AllocOSur(srcs, elems, etp, index);
        if (EdgeSeg.m_obj != nullptr) return;
        if (etp.m_elem < 0 || etp.m_elem >= elems.Length() || elems[etp.m_elem] == nullptr) return;
        this->m_i = index;
        BaseSegment<T>* const seg = elems[etp.m_elem]->CalcEtpSeg(etp);
        if (seg == nullptr) return;
        seg->DirtyPnt();
        seg->AllocLength(Tol());
        EdgeSeg.m_obj = seg;
    }
    // ---- end [opipe] ----

private:
    // The edge record at a row position (null when it is no OEdge).
    static OEdge* RowEdge(Container<ShaEdg<T>>& edges, DynamicArray<FwdEdgI> const& row, int k);
    // The knot unification of the m surfaces of one row, piece by piece, and the welding and
    // export of the row edges' output segments (through the grid records).
    static void RefineRowKnots(Container<Element<T>>& outElems, Container<ShaEdg<T>>& edges,
                               DynamicArray<FwdEdgI> const& row, int m);
    static void WeldRow(NewPntCnt& cnt, Container<Element<T>>& outElems,
                        Container<ShaEdg<T>>& edges, Container<SrcShaElem<T>> const& srcs,
                        DynamicArray<FwdEdgI> const& row);
};

extern template class OEdge<double>;
extern template class OEdge<float>;
