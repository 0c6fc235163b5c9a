#pragma once

// BaseSegment<T>: the abstract curve segment. Every curve is a chain of segments of three
// kinds, a straight line (LineSegment, type code 0), a non-rational B-spline
// (BSplineSegment, 1) and a rational NURBS piece (NurbsSegment, 2). Callers hold segments
// through this class and never need to know the kind, except where an operation converts
// between kinds.
//
// A segment never owns stored points: each control point is a reference (PntPos<T> or
// PntPw<T>, geom/knot/PRef.h) that caches a position and names a point of the store of the
// object that owns the curve. Two references denote the same point ("are joined") when both
// name a stored point (index 0 or more) with the same index and the same refresh state.
//
// Closed (periodic) segments: the knot vector is unclamped at the start (knot 0 differs from
// knot p, or either is not a number), and the control array holds TpCount() = Count() - p
// distinct points followed by p overlap points, overlap point TpCount() + j being a whole
// copy of point j. The span evaluators index this extended array directly.
//
// Virtual operations that a kind does not support answer with a neutral value (none, false,
// 0, -1) and change nothing. The base class gives every operation beyond the nine that the
// element code has always called such a neutral body, so that a kind (or a test double) only
// overrides what it supports. The bodies of the virtual operations are inline here, except
// those of the tangent and perpendicular searches (SegTanPerp.cpp): their searches serve every
// curved kind as they are, and the elements of the same library call them.
//
// The nearest-point searches (IteratePnt, IteratePntAxis) and the ray and plane searches are
// declared here with neutral bodies; each kind overrides the ones it answers, in a source file
// of their own (for the curved kinds, the point projection lives in SegProj.cpp).
//
// Instanced for double and float. BaseSegment.cpp compiles the non-virtual members and the
// factories; there is deliberately no `extern template` for BaseSegment, so that the inline
// virtual bodies are emitted wherever a derived class needs them.

#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/DynamicArray.h"
#include "base/GridBorder.h"
#include "base/Interval.h"
#include "base/SMBuff.h"
#include "base/SObject.h"
#include "base/StaticArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "cell/PntTopo.h"
#include "geom/knot/PRef.h"

#include <limits>
#include <utility>

template <class T>
class BKnot;
template <class T>
class BRay;
template <class T>
class Container;
template <class T>
class ObjectArray;
template <class T>
class Points;
template <class T>
class Remap;
template <class T>
struct Range;
template <class T, class V>
struct SegCut;
template <class T>
class SegCutLeg;
template <class T, int N, int C>
struct StaticArray;
// [sampling and dragging] forward declarations for the block of that name below.
template <class T>
struct Vec5;
enum e_IsoRange : int;
class MemBlockR;
class MemBlockW;
// [frames and queries] forward declarations for the block of that name below.
template <class T>
struct EdgSpot;
template <class T>
class GeomPick;
enum e_TanPos : int;
// [chains and analysis] forward declarations and types for the blocks of that name below.
template <class V, class T>
class VectorArray;

// How much CalcCosAngle computes: negative nothing, 0 the cosine, 1 also its first derivative,
// 2 or more also its second derivative.
enum e_Der : int {
    e_DerNone = -1,
    e_Der0 = 0,
    e_Der1 = 1,
    e_Der2 = 2,
};

// Flag word per stored point for point and knot reduction.
enum f_RemPnt : unsigned {
    f_RemPntNone = 0,
    f_RemPntRemoved = 1, // the point was removed
    f_RemPntKeep = 2,    // the point must stay: segments using it keep their knots
};
// [end chains and analysis]
// [division at cuts] forward declarations for the block of that name below.
class NewPntCnt;

// How DivideCutsNew divides at a cut list. Any other value appends nothing.
enum e_SegDivMode : int {
    e_SegDivAll = 0,    // a piece between every two cuts (and the ends), empty ones left out
    e_SegDivInOut = 1,  // only the stretches from an entering to a leaving cut
    e_SegDivKeepAll = 2 // every stretch, empty ones as degenerate pieces, and placeholders for
                        // cuts shared by several pieces
};

// How the legacy division makes its pieces. Any other value makes none (DivideCurve).
enum e_SegDivLeg : int {
    e_SegDivLegExact = 0, // exact pieces by knot insertion
    e_SegDivLegCubic = 1  // each piece a cubic through its end tangents and two inner points
};

// What the division at cuts reads of one cut record.
template <class T>
struct SegDivCutRead {
    T t;        // parameter on the segment
    int side;   // 0 entering the kept region, 1 leaving it, -1 undecided
    int newPnt; // stored-point index, -1 none
    int hits;   // number of pieces sharing the cut (1 for a fresh record)
};

// A cut list seen through one reading function, whatever holds its records. at answers false
// for a slot that holds no record.
template <class T>
struct SegDivCutList {
    void const* list = nullptr;
    int count = 0;
    bool (*at)(void const* list, int i, SegDivCutRead<T>& out) = nullptr;
};

// The record i of a cut list: arrays of records hold them in place, containers by pointer (a
// null slot holds none).
template <class L>
auto const* SegCutRecAt(L const& list, int i) {
    return &list[i];
}
template <class X>
X const* SegCutRecAt(Container<X> const& list, int i) {
    return list[i];
}
// The cut list a division reads from a holder: a cut edge of the curve cutter (a class with a
// `cuts` list, SegCutEdg<T>) answers the list it holds; a list is its own list.
template <class A>
decltype(auto) SegCutListOf(A const& holder) {
    if constexpr (requires { holder.cuts; })
        return (holder.cuts);
    else
        return (holder);
}

// The reading view of a cut list (Container, ObjectArray or DynamicArray of SegCut records).
template <class T, class L>
SegDivCutList<T> MakeSegDivCutList(L const& list) {
    SegDivCutList<T> view;
    view.list = &list;
    view.count = list.Length();
    view.at = [](void const* l, int i, SegDivCutRead<T>& out) -> bool {
        auto const* rec = SegCutRecAt(*static_cast<L const*>(l), i);
        if (rec == nullptr) return false;
        out.t = rec->t;
        out.side = rec->side;
        out.newPnt = rec->newPnt;
        out.hits = rec->hits;
        return true;
    };
    return view;
}
// [end division at cuts]
// [builders] forward declarations for the block of that name below.
#include <type_traits> // the double-only builders are constrained on T
// [end builders]
// [cropping, extension and transforms] forward declarations for the block of that name below.
template <class T>
class LineSegment;
// [end cropping, extension and transforms]
// [reduction and freezing] forward declarations for the block of that name below.
struct RemEdgTopo;
// [end reduction and freezing]
// [drawing] forward declarations for the block of that name below (the enums: tool/BaseViewport.h
// and geom/segment/SegDraw.h).
template <class T>
class BaseViewport;
enum e_Col : int;
enum e_BrushSize : int;
enum e_DashDot : int;
// [end drawing]

// The kind of a segment, as answered by SegType() and written into records. Any other value
// names no kind.
enum e_SegType : int {
    e_SegLine = 0,
    e_SegBSpline = 1,
    e_SegNurbs = 2,
};

// Bit set of segment flags.
enum f_SegFlag : unsigned {
    f_SegNone = 0,
    // A straight piece built as the tangent extension of another segment's start or end.
    f_SegTanExt = 1,
};

// A tag argument that selects the constructors from weighted references (and the factory
// CreateBNSegFnc); its value is not used.
enum e_SegId : int {
    e_SegIdTag = 0,
};

// The two references that stand for one topological point of a segment: the point and, on a
// closed segment, its overlap copy (null when there is none).
template <class R>
struct TpPRef {
    R* first = nullptr;
    R* second = nullptr;
};

template <class T>
class BaseSegment {
public:
    using PRefT = PRef<T>;

    bool m_closed = false;             // periodic; recomputed by RefreshClosed()
    f_SegFlag m_flags = f_SegNone;     // not copied by CopySeg, not stored
    int m_id = -1;                     // caller-assigned number; -1 none
    BBox<T> m_box;                     // box of the control points; invalid when new
    BBubble<T> m_bubble;               // pick bubble; axis -1 until built
    SObject<DynamicArray<T>> m_attach; // optional reals (interpolation parameters)

    BaseSegment() = default;
    BaseSegment(BaseSegment const&) = delete;
    BaseSegment& operator=(BaseSegment const&) = delete;
    virtual ~BaseSegment() = default;

    // ---- Builders ------------------------------------------------------------------------------

    // The control array holds n default (detached) references.
    virtual void AllocP(int /*n*/) {}
    // Appends the references of src's control points in range (first index, count).
    virtual void AllocPIntr(BaseSegment const& /*src*/, Interval const& /*range*/) {}
    // The straight piece from a to b, both references copied whole; the box is refreshed.
    virtual BaseSegment* AllocLine(PRefT const& /*a*/, PRefT const& /*b*/) { return this; }
    // As above; the curved kinds take [t0, t1] as the parameter range.
    virtual BaseSegment* AllocLine(PRefT const& a, PRefT const& b, T /*t0*/, T /*t1*/) {
        return AllocLine(a, b);
    }
    // The straight piece between two free positions.
    virtual BaseSegment* AllocLine(Vec3<T> const& /*a*/, Vec3<T> const& /*b*/) { return this; }
    // The cubic default knot vector for the point count (periodic when closed).
    virtual void AllocDefKnot(bool /*closed*/) {}
    // Builds the arc-length cache to the length tolerance (curved kinds); see the kinds for
    // the result.
    virtual T AllocLength(T tol) = 0;
    // Legacy offset support (NURBS only).
    virtual void AllocOffsetIsoSegCsLeg(DynamicArray<T>& /*out*/, T /*dist*/,
                                        e_CwAcw const& /*sense*/, BaseSegment const& /*base*/,
                                        CSys<T> const* /*cs*/) {}

    // ---- Clones (each returns a new segment owned by the caller, or none) ----------------------

    virtual BaseSegment* CloneEmpty() const { return nullptr; }
    virtual BaseSegment* Clone() const { return nullptr; }
    virtual BaseSegment* CloneNoPnt() const { return nullptr; }
    // Every control point at p, referring to stored point index; keeps the segment id.
    virtual BaseSegment* CloneSingular(Vec3<T> const& /*p*/, int /*index*/) const {
        return nullptr;
    }
    virtual BaseSegment* CloneMove(Vec3<T> const& /*dir*/, T /*dist*/) const { return nullptr; }
    virtual BaseSegment* CloneProjectNoPnt(CSys<T> const& /*cs*/) const { return nullptr; }
    virtual BaseSegment* CloneProjectNoPnt(Vec3<T> const& /*dir*/, CSys<T> const& /*cs*/) const {
        return nullptr;
    }
    virtual BaseSegment* CloneWorldToCs(CSys<T> const& /*cs*/, e_CloneP /*mode*/) const {
        return nullptr;
    }
    virtual BaseSegment* CloneCsToWorld(CSys<T> const& /*cs*/, e_CloneP /*mode*/) const {
        return nullptr;
    }
    virtual BaseSegment* CloneDegElevate(int /*degree*/) const { return nullptr; }
    virtual BaseSegment* CloneInsertKnot(DynamicArray<T> const& /*knots*/) const { return nullptr; }
    virtual BaseSegment* CloneRemoveKnot(Interval const& /*run*/, T* /*err*/) const {
        return nullptr;
    }
    virtual BaseSegment* CloneRemoveKnots(DynamicArray<int> const& /*indices*/) const {
        return nullptr;
    }
    virtual BaseSegment* CloneCrop(T /*t0*/, T /*t1*/, int /*startIndex*/, int /*endIndex*/) const {
        return nullptr;
    }
    virtual BaseSegment* CloneReduceKnot(DynamicArray<KnotTopo<T>>& /*removed*/,
                                         EdgTopo const& /*edge*/, T /*tol*/) const {
        return Clone();
    }

    // ---- Copying, resetting, references --------------------------------------------------------

    // This segment becomes equal to src (base fields by CopySeg, then the kind's data); with
    // detach set it ends with ClearPnt().
    virtual void Copy(BaseSegment const& src, bool detach) {
        CopySeg(src);
        if (detach) ClearPnt();
    }
    // Segment id -1, box invalid, bubble axis -1; the kinds then drop their own data.
    virtual void Reset() {
        m_id = -1;
        m_box.valid = false;
        m_bubble.axis = static_cast<e_PAxis>(-1);
    }
    // The closed flag from the knot vector (curved kinds).
    virtual void RefreshClosed() {}
    // Each reference without a stored point gets a new one at its cached position.
    virtual void RefreshNoPnt(Points<T>& /*store*/) {}
    // Reloads every cached position from its stored point (linked references only).
    virtual void RefreshP(Points<T> const& /*store*/) {}
    virtual void RefreshP(Points<T> const& /*store*/, int /*i*/) {}
    // The box of the control points, valid.
    virtual void RefreshBox() {}
    // A box fitted to the curve (NURBS); the line kind uses its point box.
    virtual void RefreshBoxFit() {}
    // Moves every reference into the remap's target store.
    virtual void RemapPLegacy(Remap<T>& /*remap*/) {}
    // Every reference detached: state -1, index -1, UV range (-1, 0); positions stay.
    virtual void ClearPnt() {}
    // Control point i becomes a whole copy of ref (state, index, UV range, position, weight).
    virtual void ChangeP(int i, PRefT const& ref) {
        if (i >= 0 && i < Count()) PM(i).ChangeP(ref);
    }
    virtual void ChangeWeight(int /*i*/, T /*w*/) {}
    // Replaces the knot vector when it fits the control points.
    virtual bool SetKnot(BKnot<T> const& /*knot*/) { return false; }
    // Scales the parameter range to [0, 1].
    virtual void NormalizeKnot() {}
    // Reverses the direction of the segment.
    virtual void Reverse() {}
    // Rotates a closed segment's start on by k points.
    virtual void ShiftClosed(int /*k*/) {}
    // Every z coordinate (and a valid box's) becomes 0.
    virtual void Flatten2D() {}
    // Changes a weight so that the curve follows a foot point; the index of the control point
    // changed, or -1.
    virtual int DragFootPntWght(Vec3<T> const& /*target*/, T /*t*/, e_PAxis /*axis*/) { return -1; }
    virtual void Move2D(Vec2<T> const& /*d*/) {}
    virtual void Scale2D(Vec2<T> const& /*s*/) {}
    virtual void RotateAcw2D(T /*angle*/) {}

    // ---- Evaluation ----------------------------------------------------------------------------

    // The point at parameter t (never clamped or wrapped).
    virtual void CalcPnt(Vec3<T>& out, T t) const = 0;
    // Euclidean position of control point i.
    virtual void CalcCp(Vec3<T>& out, int i) const { out = PC(i).CalcCp(); }
    // Homogeneous position and weight of control point i (weight 1 for the unweighted kinds).
    virtual void CalcPw4(Vec4<T>& out, int i) const { out = PC(i).CalcPw4(); }
    // Unit tangent at t (zero where the derivative is zero).
    virtual void CalcTan(Vec3<T>& /*out*/, T /*t*/) const {}
    // Point and unit tangent at t.
    virtual void CalcTan(BRay<T>& /*out*/, T /*t*/) const {}
    // Point, first and second derivative at t.
    virtual void CalcDer3(StaticArray<Vec3<T>, 3, 3>& /*out*/, T /*t*/) const {}
    // The same with the first and second derivative normalised (a zero vector stays zero).
    virtual void CalcDer3N(StaticArray<Vec3<T>, 3, 3>& out, T t) const {
        out.m_count = 3;
        CalcDer3(out, t);
        out[1].Normalize();
        out[2].Normalize();
    }
    // Point and the first three derivatives at t.
    virtual void CalcDer4(StaticArray<Vec3<T>, 4, 4>& /*out*/, T /*t*/) const {}
    // The same with the three derivatives normalised (a zero vector stays zero).
    virtual void CalcDer4N(StaticArray<Vec3<T>, 4, 4>& out, T t) const {
        out.m_count = 4;
        CalcDer4(out, t);
        out[1].Normalize();
        out[2].Normalize();
        out[3].Normalize();
    }
    // Point (origin) and first derivative (direction, not normalised) at t.
    virtual void CalcVel(BRay<T>& /*out*/, T /*t*/) const {}
    // Point (origin) and second derivative (direction) at t.
    virtual void CalcAcc(BRay<T>& /*out*/, T /*t*/) const {}
    // Writes the segment's knot vector (values and degree) into out.
    virtual void CalcKnot(BKnot<T>& /*out*/) const {}
    // Error threshold for knot removal.
    virtual T CalcRemoveKnotThresh(unsigned /*mode*/) const {
        return std::numeric_limits<T>::max();
    }
    // Parameters dividing every interval between the iso points of consecutive control points
    // into n steps; out is replaced, and the end parameter is left out when omitEnd is set.
    virtual void CalcNewtonIsoDivT(DynamicArray<T>& out, int n, bool omitEnd) const = 0;

    // ---- Legacy offset (NURBS only) ------------------------------------------------------------

    virtual T CalcOPntVelocityLeg(Vec2<T>& /*out*/, T /*t*/, T /*dist*/, e_CwAcw const& /*sense*/,
                                  CSys<T> const* /*cs*/) const {
        return T(0);
    }
    virtual bool CalcOParamValidLeg(T /*t*/, T /*dist*/, e_CwAcw const& /*sense*/,
                                    CSys<T> const* /*cs*/) const {
        return false;
    }
    virtual bool CalcOSubSegValidLeg(DynamicArray<bool>& /*valid*/, DynamicArray<T>& /*params*/,
                                     T /*dist*/, e_CwAcw const& /*sense*/,
                                     CSys<T> const* /*cs*/) const {
        return false;
    }
    virtual void CalcValidOSubIntrLeg(Container<DynamicArray<T>>& /*out*/,
                                      DynamicArray<T> const& /*params*/,
                                      DynamicArray<bool> const& /*valid*/, T /*dist*/,
                                      e_CwAcw const& /*sense*/, CSys<T> const* /*cs*/) const {}

    // ---- Searches (each kind answers in a file of its own) --------------------------------------
    //
    // A search that finds nothing answers false and leaves out as it was.

    // Nearest point of the segment to p within maxDist: parameter, point and distance.
    virtual bool IteratePnt(SegCut<T, Vec3<T>>& /*out*/, Vec3<T> const& /*p*/, T /*maxDist*/,
                            T /*tol*/) const {
        return false;
    }
    // Crossing with the plane given as a ray (a point on it and its normal).
    virtual bool IteratePlane(SegCut<T, Vec3<T>>& /*out*/, BRay<T> const& /*plane*/, T /*maxDist*/,
                              T /*tol*/) const {
        return false;
    }
    // Point nearest to a ray; an empty rayRange (minimum above maximum) does not limit it.
    virtual bool IterateRay(SegCut<T, Vec3<T>>& /*out*/, BRay<T> const& /*ray*/,
                            Range<T> const& /*rayRange*/, T /*maxDist*/, T /*tol*/) const {
        return false;
    }
    // The same in the x-y plane only.
    virtual bool IterateRay2d(SegCut<T, Vec3<T>>& /*out*/, BRay<T> const& /*ray*/,
                              Range<T> const& /*rayRange*/, T /*maxDist*/, T /*tol*/) const {
        return false;
    }
    // Legacy nearest point, on the whole segment and on the piece [t0, t1].
    virtual bool IteratePnt(SegCutLeg<T>& /*out*/, Vec3<T> const& /*p*/, T /*maxDist*/,
                            T /*tol*/) const {
        return false;
    }
    virtual bool IteratePnt(SegCutLeg<T>& /*out*/, Vec3<T> const& /*p*/, T /*t0*/, T /*t1*/,
                            T /*maxDist*/) const {
        return false;
    }
    virtual bool IterateRayLeg(SegCutLeg<T>& /*out*/, BRay<T> const& /*ray*/, T /*maxDist*/,
                               T /*tol*/) const {
        return false;
    }
    // Nearest point measured in the view plane of axis, whole segment and window [t0, t1].
    virtual bool IteratePntAxis(SegCutLeg<T>& /*out*/, Vec3<T> const& /*p*/, e_PAxis /*axis*/,
                                T /*maxDist*/, T /*tol*/) const {
        return false;
    }
    virtual bool IteratePntAxis(SegCutLeg<T>& /*out*/, Vec3<T> const& /*p*/, e_PAxis /*axis*/,
                                T /*t0*/, T /*t1*/, T /*maxDist*/) const {
        return false;
    }
    // [tangent and perpendicular searches] Bodies in SegTanPerp.cpp. From p, the points of the
    // segment whose tangent line passes through p (tangent points) and those where the tangent
    // stands at a right angle to the line towards p (perpendicular feet), in space or, for the
    // view axes 0 to 5, in the two view-plane coordinates of the axis. The whole-segment forms
    // append at most one record per stretch between the parameters of consecutive control points
    // and answer whether out holds any record (a segment without a knot vector answers false and
    // appends nothing); the window forms search [t0, t1] as given and write parameter and
    // position only when they find a point. The B-spline and NURBS kinds use these as they are.
    virtual bool IterateTan(DynamicArray<SegCut<T, Vec3<T>>>& out, Vec3<T> const& p,
                            e_PAxis axis) const;
    virtual bool IterateTanPntAxis(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, e_PAxis axis, T t0,
                                   T t1) const;
    virtual bool IteratePerp(DynamicArray<SegCut<T, Vec3<T>>>& out, Vec3<T> const& p,
                             e_PAxis axis) const;
    virtual bool IteratePerpPnt(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, T t0, T t1) const;
    virtual bool IteratePerpPntAxis(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, e_PAxis axis, T t0,
                                    T t1) const;
    // The tangent point within [t0, t1], in space.
    bool IterateTanPnt(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, T t0, T t1) const;
    // [end tangent and perpendicular searches]

    // ---- Lengths -------------------------------------------------------------------------------

    // Whole length computed afresh, without the arc-length cache.
    virtual T CalcLengthRaw() const = 0;
    // Whole length through the arc-length cache where the kind has one.
    virtual T CalcLength() const = 0;
    // Length from StartT() to t.
    virtual T CalcLength(T /*t*/) const { return T(0); }
    // Parameter at the given length from the start.
    virtual T CalcLengthT(T /*length*/) const { return StartT(); }

    // ---- Tests ---------------------------------------------------------------------------------

    // Folds every control point, in order, into a running check sum.
    virtual void WangSumF32_Pw(unsigned& /*sum*/) const {}
    // Whether any coordinate (or weight) of a control point is not a number.
    virtual bool IsNaN() const { return false; }
    // Whether the segment closes on itself (more than two points, first and last joined).
    virtual bool IsLocked() const { return false; }
    // Whether the parameter range is exactly [0, 1].
    virtual bool IsNormalizedKnot() const { return StartT() == T(0) && EndT() == T(1); }
    virtual bool IsLSEG() const { return false; }
    virtual bool IsBSEG() const { return false; }
    virtual bool IsNSEG() const { return false; }
    // Whether the segment is one circular arc within tol.
    virtual bool IsArc(T /*tol*/) const { return false; }
    // Whether the segment has collapsed to one point within tol.
    virtual bool IsSingularP(T /*tol*/) const { return false; }
    // Same kind and closed flag; the kinds add their data.
    virtual bool IsEqual(BaseSegment const& other) const {
        return SegType() == other.SegType() && m_closed == other.m_closed;
    }
    // Whether the arc-length cache is built (always for the line kind).
    virtual bool IsLength() const = 0;

    // ---- Records -------------------------------------------------------------------------------

    virtual bool Import(MemBlockR& /*reader*/, double /*version*/) { return false; }
    virtual bool Export(MemBlockW& /*writer*/) const { return false; }
    virtual void Log(char const* /*label*/, int /*n*/) const {}

    // ---- Counts and access ---------------------------------------------------------------------

    // The kind; -1 for a class that is none of the three.
    virtual e_SegType SegType() const { return static_cast<e_SegType>(-1); }
    // Number of control-point references.
    virtual int Count() const { return 0; }
    // Number of distinct (topological) points.
    virtual int TpCount() const { return m_closed ? Count() - Degree() : Count(); }
    // Number of intervals between the iso points of consecutive distinct points.
    virtual int IsoSpanCount() const { return 0; }
    // Points the segment contributes to a chain walk.
    virtual int LoopCount(bool includeEnd) const {
        if (m_closed) return TpCount();
        return includeEnd ? Count() : Count() - 1;
    }
    // Stored point index of control point i.
    virtual int Pnt(int i) const { return PC(i).m_pnt; }
    // Control point i (a kind without control points answers a detached reference).
    virtual PRefT const& PC(int /*i*/) const { return NoPntC(); }
    virtual PRefT& PM(int /*i*/) { return NoPntM(); }
    // Weight of control point i (1 for the unweighted kinds).
    virtual T Weight(int i) const { return PC(i).Weight(); }
    // UV range of control point i.
    virtual Interval const& DUvC(int i) const { return PC(i).m_uv; }
    // The knot vector; none for a line.
    virtual BKnot<T> const* Knot() const { return nullptr; }
    virtual BKnot<T>* KnotM() { return nullptr; }
    virtual int Degree() const { return 1; }
    virtual T StartT() const = 0;
    virtual T MidT() const { return (StartT() + EndT()) * T(0.5); }
    virtual T EndT() const = 0;

    // ---- Non-virtual members -------------------------------------------------------------------

    // Copies the segment id and the closed flag, and src's box when it is valid. The flags,
    // the pick bubble and the attached array are not copied.
    void CopySeg(BaseSegment const& src);
    // On a closed segment of degree p > 0, overlap point TpCount() + j becomes a whole copy of
    // point j for j < p; an open segment is left unchanged.
    void RefreshOverlapP();
    // The references that stand for topological point i: on a closed segment (point i, its
    // overlap point) for i < Degree(), (point i mod TpCount(), point i) for an overlap index;
    // (point i, none) otherwise. An index outside the array gives (none, none).
    TpPRef<PRefT const> TpSPC(int i) const;
    TpPRef<PRefT> TpSPM(int i);
    // Every linked reference (index 0 or more) gets state 0 (reload before use).
    void DirtyPnt();
    // Every linked reference in state -1 gets state 0; other states are left alone.
    void DirtyNonRemapPnt();

    // The per-thread arrays of reals for knot parameters and for knot insertion; each
    // hand-out empties its array. A caller may hold both at once, never one of them twice.
    static SSlave<SMBuff<DynamicArray<T>>> KnotTBuffScopeSL();
    static SSlave<SMBuff<DynamicArray<T>>> InsertTBuffScopeSL();

    // A new empty segment of the kind, or none for another code.
    static BaseSegment* CreateEmptySeg(e_SegType kind);
    // A new segment of the kind made by Copy(src, false), reversed when dir is 1 (any
    // non-zero value). Conversions go to the same or a richer kind (line, B-spline, NURBS).
    static BaseSegment* Clone(BaseSegment const& src, e_SegType kind, e_FwdRev dir);

    // ---- [interpolation and knot error] (defined in SegInterp.cpp) -----------------------------

    // The curve through points (B-spline and NURBS kinds): one point changes nothing; two
    // points, or points all within 0.001 rad of the direction from the first to the second,
    // give the straight line from the first to the last point; otherwise the curve of the
    // given degree (periodic when closed) through them at params (a copy is taken; none:
    // chord-length parameters), which the segment keeps as its attached array. False, with
    // the control points and knots unchanged, when no curve could be made.
    bool AllocInterp(DynamicArray<Vec3<T>> const& points, bool closed, int degree,
                     DynamicArray<T> const* params);
    // The largest distance between this segment and other at the knot values of this
    // segment's knot indexes i - 1, i and i + 1 (clamped into the vector when open, wrapped
    // into the valid range when closed); 0 unless both have more than two control points.
    T CalcKnotErr(BaseSegment const& other, unsigned i) const;

    // ---- [sampling and dragging] ---------------------------------------------------------------
    // Bodies in SegSample.cpp (CalcLengthSegISegT in SegSample.h, with SegIsoDivFootPos) and
    // SegDrag.cpp. "Two-point" below means Count() == 2 whatever the kind; "line" means the
    // line kind.

    // Parameter of control point i: the mean of knots i+1 .. i+p (closed: point 0 one period
    // on); a line answers i. 0 for an index that names no control point.
    T FastIsoT(int i) const;
    // Iso parameter i (the peak of its basis function) by the five-sample search or by Newton
    // steps, brought into the valid range; two-point: 0 for i = 0, else 1. 0 for a bad index.
    T Calc5IsoT(int i) const;
    T CalcNewtonIsoT(int i) const;
    // The ranges between consecutive control-point parameters, replacing out (from the last
    // to the first when reverse is set); a line appends the one range 0 .. 1.
    void CalcIsoRangesT(DynamicArray<Range<T>>& out, bool reverse) const;
    // Appends the points of every knot span divided into n equal parameter steps, and the end
    // unless omitEnd; a line appends its control points.
    void CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, int n, bool omitEnd) const;
    // Appends the points at t0, at every span division strictly between, and at t1.
    void CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, T t0, T t1, int n) const;
    // Appends the span divisions of every segment of a chain; with joinsOnce each joint is
    // given once, and a closed chain does not repeat its first point.
    static void CalcSpanDivPoints(DynamicArray<Vec3<T>>& out, Container<BaseSegment> const& chain,
                                  int n, bool closed, bool joinsOnce);
    // Appends one item (Vec3<T> or SegIsoDivFootPos<T>) per iso division parameter, every iso
    // interval cut into n; range says whether the end is given. step: the growth step.
    template <class V>
    void Calc5IsoDivPoints(DynamicArray<V>& out, int segIndex, int n, e_IsoRange const& range,
                           int step) const;
    // How many items Calc5IsoDivPoints appends for the same n and range, without sampling: a
    // budget counts a freeze from it before anything is allocated.
    long double Calc5IsoDivCount(int n, e_IsoRange const& range) const;
    // The same over a chain (joints as in CalcSpanDivPoints); answers the items appended.
    template <class V>
    static int Calc5IsoDivPoints(DynamicArray<V>& out, Container<BaseSegment> const& chain, int n,
                                 bool closed, bool joinsOnce);
    // The points at five parameters into out[0 .. 4].
    void Calc5Pnt(Vec3<T>* out, Vec5<T> const& t) const;
    // out becomes the points at CalcNewtonIsoDivT(n, omitEnd); a line gives its control
    // points. Borrows the thread's knot-parameter buffer.
    void CalcNewtonDivPos(DynamicArray<Vec3<T>>& out, int n, bool omitEnd) const;
    // Appends the n - 1 parameters that cut the segment into n pieces of equal arc length.
    void CalcSegLengthSubDivT(DynamicArray<T>& out, int n) const;
    // Appends n - 1 cut records (A: ObjectArray<SegCut<T, Vec3<T>>> or Container<SegCutLeg<T>>)
    // at equal arc length, or at equal parameter steps on a segment of no length.
    template <class A>
    void CalcSegLengthSubDivCut(A& out, int n) const;
    // The segment and parameter at an arc length along a chain of S (BaseSegment<T> or a type
    // described by SegChainItem<S>), with an optional table of cumulative lengths.
    template <class S>
    static void CalcLengthSegISegT(Container<S> const& chain, int& seg, T& t, T length,
                                   DynamicArray<T> const* cum);
    // Length of segments 0 .. n-1 of a chain plus that of segment n up to t.
    static T CalcLength(Container<BaseSegment> const& chain, int n, T t);
    // Moves one or two control points (their cached positions) so that the point at t goes to
    // the target: answers the count (1 or 2) and the indices moved; count 0 when it cannot.
    StaticArray<int, 0, 2> DragFootPnt(Vec3<T> const& target, T t, e_PAxis axis, bool dual);
    // ---- [end sampling and dragging] -----------------------------------------------------------

    // ---- [frames and queries] (defined in SegFrame.cpp) ----------------------------------------
    // Small questions written once for every kind on top of the virtual interface. Through a
    // derived class, the e_TanPos form of CalcTan is hidden by the kind's own CalcTan unless
    // the kind says `using Base::CalcTan;` (an e_TanPos would otherwise turn into a parameter).

    // The tangent ray (point and unit tangent) at the start (0, 1, 2), the middle parameter (3)
    // or the end (4, 5, 6); 2 and 5 point backwards. Any other value leaves out as it was.
    void CalcTan(BRay<T>& out, e_TanPos pos) const;
    // The tangent ray at t turned to unit(tangent x normal), and reversed for side 0.
    void CalcPerp(BRay<T>& out, T t, Vec3<T> const& normal, e_CwAcw const& side) const;
    // Origin (the point at t) and tangent, in the frame's coordinates when a frame is given, and
    // the perpendicular in the XY plane: side 0 (tan.y, -tan.x, 0), side 1 (-tan.y, tan.x, 0),
    // normalised when a frame is given; any other side leaves out's direction as it was.
    void CalcPerpTanCS(BRay<T>& out, Vec3<T>& tan, T t, e_CwAcw const& side,
                       CSys<T> const* cs) const;
    // The point at t moved by dist along that perpendicular: as the origin of a ray whose
    // direction is the tangent, or alone. In the point form a side other than 0 and 1 gives the
    // point unmoved.
    void CalcPerpOffsetCS(BRay<T>& out, T t, T dist, e_CwAcw const& side, CSys<T> const* cs) const;
    void CalcPerpOffsetCS(Vec3<T>& out, T t, T dist, e_CwAcw const& side, CSys<T> const* cs) const;
    // The point at t, in the frame's coordinates when a frame is given.
    void CalcPntCS(Vec3<T>& out, T t, CSys<T> const* cs) const;
    // t clamped to [StartT(), EndT()].
    T CalcLimitT(T t) const;
    // With a knot vector: clamped into the range when open, wrapped once when closed; without
    // one (a line): CalcLimitT.
    T CalcValidT(T t) const;
    // The centre of an arc (IsArc(tol)) from the stored positions of control points 0, 1 and 2,
    // left as it was when it cannot be found; otherwise the centre of the box.
    void CalcCenter(Vec3<T>& out, Points<T> const& store, T tol) const;
    // The unit normal of the plane of a chain; false, out as it was, when there is none.
    static bool CalcSurfNorm(Vec3<T>& out, Container<BaseSegment> const& chain);
    // Appends one spot per iso parameter (CalcNewtonIsoDivT, one division, end included):
    // origin the point, i the unit tangent, k the reference normal, j = unit(i x k).
    void CalcEdgSpots(Container<EdgSpot<T>>& out, Vec3<T> const& norm) const;
    // Moves a pick's edge point to the other end (0 unless it was 0, then Count() - 1).
    void CalcPickFlipEnd(GeomPick<T>& pick) const;
    // Moves a pick's edge point to Count() - 1 when it carries an edge parameter not below
    // MidT(), else to 0.
    void CalcPickAlignToEnd(GeomPick<T>& pick) const;
    // Whether b has a's control points in the same (Fwd) or the reverse (Rev) order: positions
    // of the two ends for two-point segments (each coordinate closer than tol), homogeneous
    // points otherwise (each component within tol). Knot vectors are not compared.
    static bool IsEqualCpFwd(BaseSegment const& a, BaseSegment const& b, T tol);
    static bool IsEqualCpRev(BaseSegment const& a, BaseSegment const& b, T tol);
    // 0 when the first and last control points match (p, q), 1 when they match (q, p), else -1;
    // for the view axes 0 to 5 only the two view-plane coordinates count, for 6 and 7 all three.
    int IsEqualEndCP(Vec3<T> const& p, Vec3<T> const& q, e_PAxis axis, T tol) const;
    // The largest distance |(P - origin) . k| / (k . k) of a topological control point P.
    T CalcMaxCpCSysDist(CSys<T> const& cs) const;
    // ---- [end frames and queries] --------------------------------------------------------------

    // ---- [chains and joints] (defined in SegChain.cpp) -----------------------------------------
    // A chain is an ordered container of segments; consecutive segments share their joint (the
    // end reference of one and the start reference of the next name one stored point). "Joined"
    // means PRef::IsSamePnt. Chain forms that need a segment are given chains without empty
    // slots; an empty slot is skipped rather than read.

    // Joins the end of a with the start of b: the end wins when it names a stored point, else
    // the end takes the start's point. a == b with the closed flag set: LockClosed(). True
    // when a reference changed.
    static bool Lock(BaseSegment& a, BaseSegment& b);
    // Locks every joint (the closing one first when closed); the number of joints changed.
    static int Lock(Container<BaseSegment>& cont, bool closed);
    // Each overlap point takes the reference of the point it wraps (ChangeP).
    void LockClosed();
    // Whether the end of a and the start of b are joined.
    static bool IsLock(BaseSegment const& a, BaseSegment const& b);
    // Whether their positions differ by less than tol on each axis.
    static bool IsLock(BaseSegment const& a, BaseSegment const& b, T tol);
    // One segment: IsLocked() or its closed flag; more: the last is locked to the first.
    static bool IsClosedLocked(Container<BaseSegment> const& cont);
    // One segment: its closed flag, else its end within tol of its start; more: IsLock(last,
    // first, tol).
    static bool IsClosedLocked(Container<BaseSegment> const& cont, T tol);
    // Every joint's positions equal within 1e-10 (float 1e-5) per axis; the closing joint too
    // unless open.
    static bool IsConnectedCpLeg(Container<BaseSegment> const& cont, bool open);
    // As IsConnectedCpLeg, and every tested joint joined.
    static bool IsConnectedPntCpLeg(Container<BaseSegment> const& cont, bool open);
    // Every joint's references carry the same state, index and UV range (the closing joint
    // when closed); one closed segment: each point against its overlap point.
    static bool IsValidShaP(Container<BaseSegment> const& cont, bool closed);
    // The sum of the segments' LoopCount, includeEnd passed to the last slot only.
    static int LoopCount(Container<BaseSegment> const& cont, bool includeEnd);
    // The run of segments within range from the one starting at startRef to the one ending at
    // endRef (first index, count); (-1, 0) when there is none.
    static Interval FindChunk(Container<BaseSegment> const& cont, Interval const& range,
                              PRefT const& startRef, PRefT const& endRef);
    // Every joint's start reference becomes a whole copy of the previous segment's end (the
    // closing joint too when closed); one closed segment: its overlap points are refreshed.
    static void FixShaP(Container<BaseSegment>& cont, bool closed);
    // Gives stored points to the references without one, one stored point per joint.
    static void RefreshNoPntCur(Points<T>& store, Container<BaseSegment>& cont, bool closed);
    // Moves the two references of every joint that is one new point at two positions to their
    // midpoint (the last joint wraps to the first segment).
    static void ChangeCpNewPntConnected(Container<BaseSegment>& cont);
    // Numbers every topological point without a stored point from cnt (state 3).
    void AllocNewPnt(NewPntCnt& cnt);
    // The same over a chain, one number per joint.
    static void AllocNewPntCur(NewPntCnt& cnt, Container<BaseSegment>& cont, bool closed);
    // Appends the control-point positions (a closed segment repeats its first point), without
    // the last when dropEnd; the index in out where they begin.
    int ExportChainCp(VectorArray<Vec3<T>, T>& out, bool dropEnd) const;
    // Appends the positions of a whole chain, each joint once.
    static void ExportChainCp(VectorArray<Vec3<T>, T>& out, Container<BaseSegment> const& cont,
                              bool closed);
    // out becomes the segments' ids in chain order.
    static void ExportId(DynamicArray<int>& out, Container<BaseSegment> const& cont);
    // out becomes one weighted reference per control point: homogeneous position, stored
    // index, state -1, UV range (-1, 0).
    void ExportPw(ObjectArray<PntPw<T>>& out) const;
    // ---- [end chains and joints] ---------------------------------------------------------------

    // ---- [analysis] (defined in SegAnalysis.cpp) -----------------------------------------------
    // Angles are in radians; two directions less than one degree apart count as the same.

    // The cosine of the angle between the unit tangents at t0 and t1 (out.x) and, as der asks,
    // its first (out.y) and second (out.z) derivative by t1. Always true.
    bool CalcCosAngle(Vec3<T>& out, e_Der der, T t0, T t1) const;
    // The parameter in [a, b] where the tangent has turned by angle from the tangent at a
    // (Newton search); t is unchanged when none was found.
    bool IterAngleT(T& t, T angle, T a, T b) const;
    // Appends the inflection parameters (degree 2 and 3), between StartT() and EndT() when
    // withEnds, then merges repeated values of the whole list.
    void CalcInflex(DynamicArray<T>& out, bool withEnds) const;
    // Appends the parameters to insert so that no piece turns by more than angleLimit; true
    // when out is not empty afterwards. Uses two function-level scratch lists: one thread at
    // a time.
    bool CalcRefineInsert(DynamicArray<T>& out, T angleLimit, T unused) const;
    // The control point with the largest turning angle of the control polygon and that angle;
    // (-1, 0) for fewer than three control points.
    std::pair<int, T> CalcCpMaxAngle() const;
    // The angle between first's end tangent and second's start tangent, in [0, pi].
    static T CalcConnectAngle(BaseSegment const& first, BaseSegment const& second);
    // out becomes the values of the knot interval view I (IntrArr<T, DynamicArray<T>> const),
    // mirrored onto the reversed segment when reverse, sorted ascending.
    template <class I>
    DynamicArray<T>& CalcKnotInsert(DynamicArray<T>& out, I& interval, bool reverse) const;
    // Appends the indexes of the knots that may be removed.
    void CalcMaxRemoveKnotI(DynamicArray<int>& out) const;
    // False when an (interior) control point names a stored point flagged f_RemPntKeep.
    bool IsKnotRemovablePnt(DynamicArray<f_RemPnt> const& flags) const;
    // Whether the segment has collapsed onto one stored point.
    bool IsSingularPnt() const;
    // ---- [end analysis] ------------------------------------------------------------------------

    // ---- [drawing] (defined in SegDraw.cpp) ----------------------------------------------------
    // Drawing through the abstract viewport. A frame, when given, says that the segment's
    // coordinates are local to it: what is drawn is converted to world coordinates.

    // The segment as one line (two control points) or as the polyline through its Newton iso
    // divisions (NurbsDiv() per iso interval); with a label (null: none) the text 20 pixels
    // beside the middle of the segment.
    void Draw(BaseViewport<T>& vpt, e_Col col, char const* label, CSys<T> const* cs) const;
    // A point at every control point and a line from each to the previous one.
    void DrawCp(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col, CSys<T> const* cs) const;
    // A point at every Newton iso point (at least three control points).
    void DrawIso(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col, CSys<T> const* cs) const;
    // A cross of size pixels at the point of parameter t (at least three control points).
    void DrawKnotT(BaseViewport<T>& vpt, T t, unsigned size, e_Col col, CSys<T> const* cs) const;
    // Dots along the segment, or its part inside range (null: all of it), no further apart than
    // spacing pixels. The style does not change what is drawn.
    void DrawDots(BaseViewport<T>& vpt, unsigned spacing, e_DashDot style, e_Col col,
                  Range<T> const* range, CSys<T> const* cs) const;
    // The dots between two drawn dots p0 (parameter t0) and p1 (t1), given in world coordinates:
    // the midpoint by parameter, then both halves, until neighbours are at most dmin apart.
    void DrawDotsMid(BaseViewport<T>& vpt, Vec3<T> const& p0, Vec3<T> const& p1, e_BrushSize brush,
                     e_Col col, T dmin, T t0, T t1, CSys<T> const* cs) const;
    // ---- [end drawing] -------------------------------------------------------------------------

    // ---- [division at cuts] (defined in SegDivide.cpp) ----
    // The segment itself never changes: pieces are new segments appended, in parameter order,
    // at the end of the caller's container, which is never reordered. An Interval result
    // names what was appended (start = count on entry); (-1, 0) is a failure with nothing
    // appended. A kink is a knot value of multiplicity p + 1.

    // Divides at an ascending cut list (A: Container<SegCut<T, Vec3<T>>>,
    // ObjectArray<SegCut<T, Vec3<T>>>, DynamicArray<SegCut<T, Vec2<T>>> or SegCutEdg<T>);
    // reads t, orientation, stored-point index and piece count of each cut. Unsorted cuts, a
    // parameter that is not a number, an empty slot, or an undecided cut in e_SegDivInOut fail.
    // No cuts: a clone of the whole segment in every mode.
    template <class A>
    Interval DivideCutsNew(Container<BaseSegment>& out, A const& cuts, e_SegDivMode mode) const {
        return DivideCutsView(out, MakeSegDivCutList<T>(SegCutListOf(cuts)), mode);
    }
    // The same over a reading view.
    Interval DivideCutsView(Container<BaseSegment>& out, SegDivCutList<T> const& cuts,
                            e_SegDivMode mode) const;
    // Divides every iso segment of a grid surface at its own cut list (A: ObjectArray<SegCut<T,
    // Vec3<T>>> or SegCutEdg<T>) in e_SegDivKeepAll, segment j into out's list j. out becomes
    // one new list per segment; nothing happens (out untouched) without segments, when the
    // number of lists differs from the number of segments, or when the lists do not all hold
    // the same number of cuts.
    template <class A>
    static void DivideGSurIsoCuts(Container<Container<BaseSegment>>& out,
                                  Container<BaseSegment> const& iso, Container<A> const& cuts) {
        int const n = iso.Length();
        if (n <= 0 || cuts.Length() != n) return;
        int cutCount = -1;
        for (int j = 0; j < n; ++j) {
            if (cuts[j] == nullptr) return;
            int const c = SegCutListOf(*cuts[j]).Length();
            if (cutCount >= 0 && c != cutCount) return;
            cutCount = c;
        }
        out.AllocNew(n);
        for (int j = 0; j < n; ++j)
            if (iso[j] != nullptr && out[j] != nullptr)
                iso[j]->DivideCutsNew(*out[j], *cuts[j], e_SegDivKeepAll);
    }

    // A copy with every parameter made a kink (V: Vec2<T> or DynamicArray<T>); a closed copy
    // then starts at its first kink. None when knot insertion gives none.
    template <class V>
    BaseSegment* CloneInsertKinks(V const& params) const;
    // Appends the pieces between consecutive kinks (references copied as they are); the number
    // appended, 0 when there are fewer than two kinks.
    int CloneExplodeKinks(Container<BaseSegment>& out) const;
    // The piece between the kinks at t0 and t1 (none when t0 equals t1 or either is no kink).
    // An end index of 0 or more gives that end a new point (state 3); otherwise the end keeps
    // this segment's own end reference when it lies exactly at StartT() / EndT(), else it is
    // detached.
    BaseSegment* CloneCropKinks(T t0, T t1, int i0, int i1) const;
    // The part before (side 1) or after (any other side) t; the new end at t carries the
    // stored-point index i.
    BaseSegment* CloneCrop(T t, int i, e_FwdRev const& side) const;
    // Divides at the parameters (ascending); the joints get new points numbered from counter,
    // and a closed or locked segment one more for the closing joint. step: growth step.
    Interval CloneDivTDirtyPnt(Container<BaseSegment>& out, NewPntCnt& counter,
                               DynamicArray<T> const& params, unsigned step) const;
    // The same into n pieces of equal arc length (equal parameter steps when of no length).
    Interval CloneDivCntDirtyPnt(Container<BaseSegment>& out, NewPntCnt& counter, unsigned n,
                                 unsigned step) const;
    // Legacy division at an ascending legacy cut list (C: SegCutLeg<T>): DivideLine for a
    // two-point segment, DivideCurve otherwise. The joints carry the cuts' stored-point indexes.
    template <class C>
    void DivideLegacy(Container<BaseSegment>& out, Container<C> const& cuts,
                      e_SegDivLeg mode) const;
    template <class C>
    void DivideCurve(Container<BaseSegment>& out, Container<C> const& cuts, e_SegDivLeg mode) const;
    template <class C>
    void DivideLine(Container<BaseSegment>& out, Container<C> const& cuts) const;
    // Legacy division into n pieces of equal arc length.
    void SubDivide(Container<BaseSegment>& out, int n, e_SegDivLeg mode) const;
    // ---- [end division at cuts] ----

    // ---- [builders] (defined in SegBuild.cpp) ----
    // The segment becomes the cubic Bezier approximation (ArcBezier.h) of the arc that leaves
    // s towards the corner c and arrives at e from it: four detached control points and the
    // kind's default open knot vector; the box is refreshed.
    void AllocArcBezier(Vec3<T> const& s, Vec3<T> const& c, Vec3<T> const& e);
    // A cubic through the origin of startRay, p1, p2 and the origin of endRay (AllocInterp,
    // open, degree 3), whose end tangents are then put on the lines of the two rays
    // (FixEndNormals). False, with the segment unchanged, when no curve could be made.
    // Double only.
    bool AllocIsoBezier(BRay<T> const& startRay, Vec3<T> const& p1, Vec3<T> const& p2,
                        BRay<T> const& endRay) requires std::is_same_v<T, double>;
    // ---- [end builders] ----

    // ---- [cropping, extension and transforms] (defined in SegEdit.cpp) ----
    // Editing of one segment, or of two side by side, written once on top of the virtual
    // interface. A side (e_FwdRev) 0 names the end (EndT()), 1 the start (StartT()); other
    // values make the extension clones and CloneDirtyPnt answer none. Positions "match within
    // tol" when |dx|, |dy| and |dz| are each strictly below tol.

    // Appends the copies of the stretch of chain between the arc lengths length0 and length1:
    // the crop of the first and last segment touched and CloneNoPnt of those between. False,
    // nothing appended, unless length1 > minimum, length1 - minimum > length0, the total length
    // is not 0 and total - minimum > length0.
    static bool CloneCropCur(Container<BaseSegment>& out, Container<BaseSegment> const& chain,
                             T length0, T length1, T minimum);
    // The straight tangent extension piece (flag f_SegTanExt) of the given length beyond the
    // end (side 0) or before the start (side 1): a detached reference at the new end point and
    // a copy of this segment's end reference, made dirty when it names a stored point.
    LineSegment<T>* CloneExtendDirtyPnt(T length, e_FwdRev side) const;
    // The same piece as a new segment of this kind between free positions (no references).
    BaseSegment* CloneExtendNoPnt(T length, e_FwdRev side) const;
    // Moves the first (side 1) or last (side 0) control point to the tangent extension point,
    // which joins the box; a two-point segment is prolonged exactly.
    void Extend(T length, e_FwdRev side);
    // Appends CloneNoPnt of every chain segment to out (expected empty), its first copy
    // prolonged at the start by lengthStart and its last at the end by lengthEnd: in place when
    // the copy has two control points, else by a new straight piece before or after. True; a
    // chain without segments (outside the contract) appends nothing and answers false.
    static bool Extend(Container<BaseSegment>& out, Container<BaseSegment> const& chain,
                       T lengthStart, T lengthEnd);
    // Clone (side 0) or reversed Clone (side 1) with every linked reference made dirty.
    BaseSegment* CloneDirtyPnt(e_FwdRev side) const;
    // A sheared copy: the start moved by a·v, the end by b·v and the points between by the
    // amount their place along the chord gives (projection along v onto the plane through the
    // moved chord); a plain Clone for |a| or |b| below 1e-10, v parallel to the moved chord or
    // an unusable frame. A kind without a projecting copy of its own (CloneProjectNoPnt gives
    // none) is sheared here on a detached Clone. Through a derived class this overload is
    // hidden by the kind's own CloneMove(dir, dist): call it through BaseSegment.
    BaseSegment* CloneMove(Vec3<T> const& v, T a, T b) const;
    // A copy whose iso points follow the rays (indexed by stored point) at distance d: a line
    // between the two targets for two control points, otherwise up to 64 passes of foot-point
    // dragging while the error (summed over the dragged iso points once each pass is over)
    // decreases. None when a control point's stored index is not an index of rays, or a curved
    // segment has no knot vector.
    BaseSegment* CloneExtrude(DynamicArray<BRay<T>> const& rays, T distance) const;
    // Every control point moved by v (a weighted point moves its homogeneous position by
    // weight·v); the box is not refreshed. MoveCpBB also refreshes the box.
    void MoveCp(Vec3<T> const& v);
    void MoveCpBB(Vec3<T> const& v);
    // The first control point moved by a·v, the last by b·v, each interior one by
    // (a + s·(b - a))·v with s its fraction along the chord (0 for a chord of no length); the
    // box is not refreshed. Nothing for fewer than two control points.
    void MoveK(Vec3<T> const& v, T a, T b);
    // Detaches every control point, then carries each from local coordinates of source divided
    // by divisor to the same local coordinates in target; the box is rebuilt.
    BaseSegment& Teleport(CSys<T> const& target, CSys<T> const& source, T divisor);
    // Carries the segment by the motion that maps its chord onto newStart-newEnd, scaled by the
    // ratio of the chord lengths; the frames are built from the chords and the k directions.
    // A chord of no length leaves the segment as it was.
    BaseSegment& Teleport2Pnt(Vec3<T> const& newStart, Vec3<T> const& newEnd,
                              Vec3<T> const& targetK, Vec3<T> const& sourceK);
    // Every control point replaced by its coordinates in cs (local z 0 when flatten), or taken
    // as coordinates in cs and replaced by the world position; the box is refreshed.
    BaseSegment& TransfWorldToCs(CSys<T> const& cs, bool flatten);
    BaseSegment& TransfCsToWorld(CSys<T> const& cs);
    // Reverses a, b or both so that a ends where b starts, by the stored points of the end
    // control points (or by the end positions within tol); false, nothing changed, when they
    // share no end.
    static bool Align(BaseSegment& a, BaseSegment& b);
    static bool Align(BaseSegment& a, BaseSegment& b, T tol);
    // a is detached; then, when the counts agree, every control point of a becomes
    // wa·(a's) + wb·(b's) and the box is refreshed; false when the counts differ.
    static bool AverageCP(BaseSegment& a, BaseSegment const& b, T wa, T wb);
    // a's end and b's start meet at the midpoint of the two with a common tangent direction,
    // through the two control points next to the joint; false unless both have at least four
    // control points.
    static bool ConnectPosTan(BaseSegment& a, BaseSegment& b);
    // Makes the end tangents follow the rays (three control points: the middle one on the
    // point of startRay nearest endRay; four or more: the second and the second-to-last onto
    // the lines of the rays); fewer than three change nothing.
    void FixEndNormals(BRay<T> const& startRay, BRay<T> const& endRay);
    // Each control point of seg whose stored point matches a listed stored point (and does not
    // already name it) takes its position and index. The count changed.
    static int Merge(Points<T> const& points, BaseSegment& seg, DynamicArray<int> const& indices,
                     T tol);
    // Each control point of seg whose stored point matches (with a different index) that of a
    // control point of other takes over other's reference whole. The count changed.
    static int Merge(Points<T> const& points, BaseSegment& seg, BaseSegment const& other, T tol);
    // Every control point takes over other's reference of the same index; false when the
    // counts differ.
    bool MergeP(Points<T> const& points, BaseSegment const& other);
    // A later control point whose stored point matches that of an earlier one (different index)
    // takes over the earlier reference; the box is refreshed when it was valid and anything
    // merged. The count changed.
    int MergeSelfP(Points<T> const& points, T tol);
    // ---- [end cropping, extension and transforms] ----

    // ---- [reduction and freezing] (defined in SegReduce.cpp) ----
    // Simplifying segments and chains. "Straight" here means exactly two control points,
    // whatever the kind; the joint angle of A and B is the angle between A's unit tangent at
    // EndT() and B's at StartT() (radians). Flag arrays are indexed by stored-point index.

    // Merges runs of collinear straight segments in place: null entries and degenerate
    // segments (IsSingularP(1e-10)) are dropped first, then a closed chain is walked from a
    // corner; each run ends in its last segment, which reaches back to the run's start. Joints
    // whose stored point is flagged in keep (when given) stay. Answers the number of merges.
    static int ReduceLines(Container<BaseSegment>& chain, DynamicArray<bool> const* keep,
                           bool closed, T tol);
    // Whether ReduceLines would find a joint to merge (the closing joint only when closed).
    static bool CheckReduceLines(Container<BaseSegment> const& chain,
                                 DynamicArray<bool> const* keep, bool closed, T tol);
    // Fills the empty out with the chain rebuilt without removable corners: each run of
    // collinear straight segments becomes one new line, every other segment a clone; the
    // joint points that disappear get f_RemPntRemoved in flags. Joints flagged f_RemPntKeep
    // stay, and a closed chain keeps at least three corners (or all it has).
    static void CloneReduceCorn(Container<BaseSegment>& out, DynamicArray<f_RemPnt>& flags,
                                Container<BaseSegment> const& chain, bool closed, T tol);
    // A new segment of this kind without the control points whose stored point is flagged in
    // del (default knot vector, degree lowered to fit); null when too few points remain or an
    // open segment is locked.
    BaseSegment* CloneDelPnt(DynamicArray<bool> const& del) const;
    // Removes segment edit.m_edg of the chain (kind 0), with the next segment stretched back
    // over the gap (kind 1) or the previous one forward (kind 2); the entry is left cleared.
    // False, nothing changed, for any other kind.
    static bool EditEdg(Container<BaseSegment>& chain, bool closed, RemEdgTopo const& edit);
    // Appends the segment frozen into straight pieces through its iso divisions (n steps per
    // iso interval); a line appends a clone, a degenerate segment nothing.
    void FreezeFixed(Container<BaseSegment>& out, int n) const;
    // Appends the points of the same divisions (the last left out when omitEnd); the interval
    // of the appended points (first = the count on entry).
    Interval FreezeFixed(ObjectArray<PntPos<T>>& out, int n, bool omitEnd) const;
    // ---- [end reduction and freezing] ----

protected:
    // The detached reference answered for a control point that a kind does not have.
    static PRefT const& NoPntC() {
        static PntPos<T> const s_none = MakeNoPnt();
        return s_none;
    }
    // Its writable form: emptied again on every hand-out, so that nothing written into it
    // carries over.
    static PRefT& NoPntM() {
        thread_local PntPos<T> s_none;
        s_none = MakeNoPnt();
        return s_none;
    }

private:
    static PntPos<T> MakeNoPnt() {
        PntPos<T> p;
        p.m_cp = Vec3<T>(T(0), T(0), T(0));
        return p;
    }
};

// A new segment from weighted references and a knot vector: none for fewer than two points; a
// B-spline segment for exactly two points or when every weight is exactly 1; otherwise a NURBS
// segment (a weight that is not a number counts as not 1).
template <class T>
BaseSegment<T>* CreateBNSegFnc(ObjectArray<PntPw<T>> const& points, BKnot<T> const& knot, int id,
                               e_SegId tag);

// The arc length of a segment by Gauss-Legendre quadrature of its speed, to rounding on smooth
// segments: the length cache (circle arcs through three points, a bounded number a span) stays
// a few parts in a billion short on curved ones.
template <class T>
T SegArcLength(BaseSegment<T> const& seg);
