#pragma once

// Snap buffers: a node's snapping adapter. It knows which geometry of the node to snap on,
// offers that geometry's candidates to the scene event, and answers what the event's
// work-plane and constraint logic asks about a wrap pick: the picked edge as a segment, the
// centre, frame and points of the picked polygon, the polygons around a picked point or edge.
// GObjSnapBuff serves object nodes (kinds 5 and 6), NurbsSnapBuff NURBS nodes (kinds 1 to 4, 7
// and 8). A node makes its buffer on first use and drops it at focus end.
//
// BBSnapNurbs<T>: the bounding-box pre-test of NURBS snapping: the elements whose box (or, in
// a perspective view, bounding sphere) the cursor hits, tested in parallel for large models.

#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/VectorArray.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/SnapMask.h"

#include <vector>

class BEvent;
class Hnd;
class QuadElem;
class Wrap;
class WrapObj;
class WrapPick;
template <class T>
class BaseSegment;
template <class T>
class Element;
template <class T>
class EventPick;
template <class T>
class Nurbs;
template <class T>
class Container;

class WrapSnapBuff {
public:
    Wrap* m_wrap; // the owning node; not owned

    explicit WrapSnapBuff(Wrap& w) : m_wrap(&w) {}
    WrapSnapBuff(WrapSnapBuff const&) = delete;
    WrapSnapBuff& operator=(WrapSnapBuff const&) = delete;

    virtual ~WrapSnapBuff() = default;
    // The picked edge as a new segment owned by the caller, or null.
    virtual BaseSegment<double>* CalcEdgSeg(WrapPick const& pick) const = 0;
    virtual bool CalcCent(Vec3<double>& out, WrapPick const& pick) const = 0;
    virtual bool CalcPolCSys(CSys<double>& out, WrapPick const& pick) const = 0;
    virtual bool CalcPolPntPos(VectorArray<Vec3<double>, double>& out,
                               WrapPick const& pick) const = 0;
    virtual void CalcPntIncidPolys(DynamicArray<int>& /*out*/, WrapPick const& /*pick*/) {}
    virtual void CalcEdgIncidPolys(DynamicArray<int>& /*out*/, WrapPick const& /*pick*/) {}
    virtual bool IsSnapGObj() const { return false; }
    virtual bool IsSnapNurbs() const { return false; }
    virtual bool IsLocal() const { return false; }
    virtual void DrawSnapStat(BaseViewport<double>& vp) const = 0;
    virtual void DrawPick(BaseViewport<double>& vp, GeomPick<double> const& pick) const = 0;
    virtual void Snap(BEvent& event, SSlave<Hnd> const& hnd, f_SnapMask mask) = 0;
};

class GObjSnapBuff : public WrapSnapBuff {
public:
    SObject<QuadElem> m_ownElem; // own copies for snapping; nothing here fills them
    SObject<WrapObj> m_ownObj;

    explicit GObjSnapBuff(Wrap& w);
    ~GObjSnapBuff() override;

    // The node's own object, as built, is the geometry to snap on: the node is valid, of kind
    // 5 or 6, its object builds primary geometry and has no live last modifier.
    bool IsWrapGObj() const;
    WrapObj const* GObjC() const;
    WrapObj* GObjDefer();

    BaseSegment<double>* CalcEdgSeg(WrapPick const& pick) const override;
    bool CalcCent(Vec3<double>& out, WrapPick const& pick) const override;
    bool CalcPolCSys(CSys<double>& out, WrapPick const& pick) const override;
    bool CalcPolPntPos(VectorArray<Vec3<double>, double>& out, WrapPick const& pick) const override;
    void CalcPntIncidPolys(DynamicArray<int>& out, WrapPick const& pick) override;
    void CalcEdgIncidPolys(DynamicArray<int>& out, WrapPick const& pick) override;
    bool IsSnapGObj() const override;
    void DrawSnapStat(BaseViewport<double>& vp) const override;
    void DrawPick(BaseViewport<double>& vp, GeomPick<double> const& pick) const override;
    void Snap(BEvent& event, SSlave<Hnd> const& hnd, f_SnapMask mask) override;
};

class NurbsSnapBuff : public WrapSnapBuff {
public:
    SObject<Nurbs<double>> m_snapCopy; // in the node's object frame
    int m_stamp = 0;                   // the source's data counter when the copy was made
    int m_copies = 0;                  // how many copies were made (for diagnostics and tests)

    explicit NurbsSnapBuff(Wrap& w);
    ~NurbsSnapBuff() override;

    bool IsSnapNurbs() const override { return m_snapCopy.m_obj != nullptr; }
    Nurbs<double> const* SnapCopyC() const { return m_snapCopy.m_obj; }
    void RefreshSnapNurbs();

    BaseSegment<double>* CalcEdgSeg(WrapPick const& pick) const override;
    bool CalcCent(Vec3<double>& out, WrapPick const& pick) const override;
    bool CalcPolCSys(CSys<double>& out, WrapPick const& pick) const override;
    bool CalcPolPntPos(VectorArray<Vec3<double>, double>& out, WrapPick const& pick) const override;
    void DrawSnapStat(BaseViewport<double>& vp) const override;
    void DrawPick(BaseViewport<double>&, GeomPick<double> const&) const override {}
    void Snap(BEvent& event, SSlave<Hnd> const& hnd, f_SnapMask mask) override;

private:
    // Replaces the copy by a copy of model placed in the node's object frame (none for null).
    void ReplaceCopy(Nurbs<double> const* model, int stamp);
};

// The pre-test task of the parallel-for routine over a model's elements.
template <class T>
class BBSnapNurbs {
public:
    // At most this many elements are tested on the calling thread alone.
    static constexpr int c_serial_max = 99999;

    Container<Element<T>> const* m_elems;
    BEvent const* m_event;
    double m_tol;
    DynamicArray<int> m_result;                  // hits, ascending within each worker's part
    std::vector<DynamicArray<int>> m_workerHits; // one list per worker
    int m_workers = 0;

    BBSnapNurbs(Container<Element<T>> const& elems, BEvent const& event, double tol)
        : m_elems(&elems), m_event(&event), m_tol(tol) {}

    int TrItemCnt() const;
    int TrThreshold() const { return c_serial_max + 1; }
    void TrPrepare(int workers);
    void EvalTR(Interval iv);
    void EndTR();

    // Runs the test: worker count -1 chooses (calling thread up to c_serial_max elements,
    // else one worker per hardware thread); the hits end in m_result.
    void Run(int workers = -1);
};

extern template class BBSnapNurbs<double>;

// Draws every edge of every element of model (null draws nothing) as dots spacing pixels apart,
// in col, through the frame cs (null: world), as the buffer statistics show a NURBS copy.
void DrawNurbsEdgDots(BaseViewport<double>& vp, Nurbs<double> const* model, int spacing, e_Col col,
                      CSys<double> const* cs);
