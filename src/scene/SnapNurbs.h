#pragma once

// SnapNurbs<T>: the snap and pick candidates of one NURBS model for one scene event: which
// elements lie near the cursor (or inside the gesture rectangle or lasso), and which of their
// points, edges and faces qualify. The NURBS snap buffer of a node turns every candidate into an
// event candidate; the edit tools turn them into pick records for their selection zones. Its
// static operations expand picks to whole sets (all picks of a model, or everything connected to
// a picked element) for the Ctrl-selection of the edit tools.
//
// The search runs at construction, in two passes over the parallel-for routine: the bounding
// pre-test (BBSnapNurbs, scene/WrapSnapBuff.h) finds the near elements, then EventSnapNurbs asks
// each near element for its candidates. Each worker of the second pass handles one consecutive
// run of near elements and writes only its own list; the lists are joined worker after worker,
// so the candidates come in element order whatever the number of workers. The model and the
// event are only read, so the element snap routines run concurrently on different elements.
//
// A short-lived object: built, read and destroyed within one pick or snap call. It owns its
// candidates; what it exports or hands on are copies. Only the double form exists.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/SnapMask.h"

class BEvent;
template <class T>
class Event;
template <class T>
class Nurbs;

// How NearClipping keeps the candidates at the front.
enum e_SnapClippingMode : int {
    e_SnapClipNearest = 0,   // only the nearest front-facing candidate
    e_SnapClipNearDepth = 1, // every candidate at the depth of the nearest front-facing one
};

template <class T>
class SnapNurbs;

// The per-element snap task of the parallel-for routine: a view of its SnapNurbs.
template <class T>
class EventSnapNurbs {
public:
    // Up to this many near elements are snapped on the calling thread alone.
    static constexpr int c_serial_max = 15;

    SnapNurbs<T>* m_snap;

    explicit EventSnapNurbs(SnapNurbs<T>& snap) : m_snap(&snap) {}

    int TrItemCnt() const;
    int TrThreshold() const { return c_serial_max + 1; }
    // One candidate list per worker when two or more work; none on a single thread.
    void TrPrepare(int workers);
    // Snaps the near elements of the interval into this worker's list (the candidates
    // themselves on the calling thread).
    void EvalTR(Interval iv);
    // With two or more workers, moves the workers' lists, worker 0 first, behind the
    // candidates.
    void EndTR();
};

template <class T>
class SnapNurbs {
public:
    Nurbs<T> const* m_model;  // not owned
    BEvent const* m_event;    // not owned
    f_SnapMask m_mask;        // the kinds looked for
    T m_thresh;               // the event's pixel size times the pixel threshold
    DynamicArray<int> m_near; // elements past the pre-test, ascending
    Container<Container<EventPick<T>>> m_workerCnd; // one list per worker (two or more)
    Container<EventPick<T>> m_cands;                // the result, in element order

    // Runs the whole search (see the header comment); storePnts adds the store's own points
    // as candidates of kind 0x10000 when the mask asks for any point kind. An event without its
    // geometric side, or an empty model, gives no candidates. workers is the worker count of
    // both passes: -1, as every caller passes, lets the parallel-for routine choose; 1 keeps
    // everything on the calling thread (measurements compare the two).
    SnapNurbs(Nurbs<T> const& model, BEvent const& event, f_SnapMask mask, bool storePnts,
              double pix, int workers = -1);
    SnapNurbs(SnapNurbs const&) = delete;
    SnapNurbs& operator=(SnapNurbs const&) = delete;
    ~SnapNurbs();

    // Appends a copy of every candidate's pick record to out, in candidate order.
    void ExportGPick(Container<GeomPick<T>>& out) const;

    // Keeps the candidates at the front: the nearest front-facing candidate (normal zero or
    // facing the viewer), then by mode only it (0) or it followed by every candidate whose
    // camera distance lies within tol of it (1); any other mode changes nothing. Without a
    // front-facing candidate every candidate is dropped.
    void NearClipping(e_SnapClippingMode mode, T tol);

    // Appends every pick of the model of the kinds in mask, without an event: whole elements,
    // then edges, then points (see the definition). Returns the interval appended.
    static Interval CalcAllPicks(Container<GeomPick<T>>& out, Nurbs<T> const& model,
                                 f_SnapMask mask);
    // Expands the candidates under the cursor for Ctrl-selection: whole edge loops and the
    // edges of picked elements for the edge kinds, the connected elements for the face kinds.
    // Needs the model's point topology for the loop and connection walks.
    static void CalcCtrlPicks(Container<GeomPick<T>>& out, Nurbs<T> const& model,
                              Container<EventPick<T>> const& picks, f_SnapMask mask);

private:
    friend class EventSnapNurbs<T>;
    Event<T> const* m_geomEvent = nullptr; // the event as the element snap routines read it
};

extern template class EventSnapNurbs<double>;
extern template class SnapNurbs<double>;
