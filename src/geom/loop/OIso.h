#pragma once

// OIso<T>: one offset sample of a source segment of the offset engine. A sample is the offset
// of one point of the segment: its parameter, its signed distance, the point with its unit
// offset direction (the left normal in the XY plane of the loop's frame), the unit tangent and
// whether the offset curve still runs the same way as the segment there. A positive distance
// offsets to the left of the direction of travel; the offset point is
// offsetRay.origin + dist * offsetRay.direction.
//
// The static operations move a segment's control points so that the segment reaches the
// samples' distances (the iso offset), transfer a segment onto target points, interpolate a
// sample between two others and bisect the parameter where the validity flag changes.
//
// Samples live by value in DynamicArray<OIso<T>> runs (one run per offset record). BRay has a
// vtable, so every producer here constructs the sample in its slot before writing it; code
// that grows such an array itself must do the same (AddIso below).
//
// Instanced for double and float (OIso.cpp). The only constant that depends on T is the
// length below which a derivative counts as zero (ZeroLen: 1e-10 for double, 1e-5 for float).

#include "base/BRay.h"
#include "base/DynamicArray.h"
#include "base/IntrArr.h"
#include "base/Vec2.h"
#include "base/Vec3.h"

#include <limits>
#include <type_traits>

template <class T>
class BaseSegment;
template <class T>
class BKnot;
template <class T, class V>
struct SegCut;
template <class V, class T>
class VectorArray;
template <class T>
class DynamicGrid;
template <class T, class G>
struct GridArrayU;

// The adjustment applied to the distances of one record after they are copied from a value
// array. Any other value leaves the distances unchanged.
enum e_OIso : int {
    e_OIsoKeep = 0,     // unchanged
    e_OIsoNeg = 1,      // negated
    e_OIsoRev = 2,      // order reversed
    e_OIsoRevNeg = 3,   // order reversed, then negated
    e_OIsoAbs = 4,      // absolute value
    e_OIsoNegAbs = 5,   // minus the absolute value
    e_OIsoNoPos = 6,    // positive values set to 0
    e_OIsoNoPosNeg = 7, // positive values set to 0, then negated
    e_OIsoNoNeg = 8,    // negative values set to 0
    e_OIsoNoNegNeg = 9, // negative values set to 0, then negated
};

template <class T>
class OIso {
public:
    using IsoView = IntrArr<OIso, DynamicArray<OIso>>;

    T dist = std::numeric_limits<T>::max(); // signed distance (positive: to the left)
    T isoT = std::numeric_limits<T>::max(); // parameter on the source segment (its `t`)
    BRay<T> offsetRay;                      // origin: source point; direction: unit normal
    Vec3<T> tangent;                        // unit tangent of the source (its `tan`)
    bool valid = false;                     // the offset runs the same way as the source

    OIso()
        : offsetRay(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0))),
          tangent(T(0), T(0), T(0)) {}

    // The length at or below which a derivative (or an offset derivative) counts as zero.
    static constexpr T ZeroLen() {
        if constexpr (std::is_same_v<T, float>)
            return T(1e-5);
        else
            return T(1e-10);
    }
    // The angle (radians) below which the offset derivative counts as running with the source.
    static constexpr T ValidAngle() { return T(0.001); }
    // The bracket width below which a bisection stops.
    static constexpr T MidTol() { return T(1e-10); }

    // The point of the offset: origin + dist * direction.
    Vec3<T> OffsetPnt() const { return offsetRay.origin + offsetRay.direction * dist; }

    // Appends a constructed copy of s to a sample array (growing by step when full); returns
    // its index.
    static int AddIso(DynamicArray<OIso>& a, OIso const& s, int step);
    // Appends n default samples (constructed in place); returns the index of the first.
    static int AddIsoEmpty(DynamicArray<OIso>& a, int n);

    // This thread's sample array for TransferSegIso.
    static DynamicArray<OIso>& OIsoBuffM();

    // Fills offsetRay, tangent and valid at isoT on seg from dist; returns the angle tested
    // (-1 when the tangent or the offset derivative has no length: such a sample is valid).
    T AllocVnTan(BaseSegment<T> const& seg);

    // The sample at x between a and b (a's parameter below b's; otherwise the pair runs across
    // the closing point of a closed segment, measured with knot): the distance interpolated
    // linearly, the rest evaluated on seg. False, out unchanged, when x lies outside the pair.
    static bool CalcOIso(OIso& out, T x, BaseSegment<T> const& seg, OIso const& a, OIso const& b,
                         BKnot<T> const& knot);
    // The middle parameter from a to b, across the closing point when a's parameter is later
    // (it may then lie beyond the range: callers bring it back with CalcValidT). True while the
    // bracket is wider than 1e-10 and its middle differs from both ends.
    static bool CalcMidT(T& out, OIso const& a, OIso const& b, BaseSegment<T> const& seg);
    // Bisects the parameter where the validity changes from a to b into cut: its t on the
    // valid side, its side 1 when b is invalid (a valid stretch ends there) and 0 when b is
    // valid, its dist 0. False when a and b have the same validity or a middle sample cannot
    // be made.
    static bool IterSegCut(SegCut<T, Vec2<T>>& cut, OIso const& a, OIso const& b,
                           BaseSegment<T> const& seg);
    // The trim parts of a run of samples (A: any array or view of OIso with Length() and
    // operator[]): open, the number of maximal runs of valid samples; closed, the number of
    // validity changes around the run, last to first included. A run whose samples all have
    // one flag (all valid, all invalid, or empty) has 0 parts: there is nothing to divide at.
    template <class A>
    static int CalcTrimPartsCount(A const& samples, bool closed) {
        int const n = samples.Length();
        if (n <= 0) return 0;
        bool mixed = false;
        for (int j = 1; j < n && !mixed; ++j) mixed = samples[j].valid != samples[0].valid;
        if (!mixed) return 0;
        int parts = 0;
        if (closed) {
            for (int j = 0; j < n; ++j)
                if (samples[j].valid != samples[j == 0 ? n - 1 : j - 1].valid) ++parts;
        } else {
            for (int j = 0; j < n; ++j)
                if (samples[j].valid && (j == 0 || !samples[j - 1].valid)) ++parts;
        }
        return parts;
    }

    // Applies an e_OIso adjustment to the distances of samples first .. first + count - 1.
    static void AdjustDist(DynamicArray<OIso>& a, int first, int count, e_OIso adj);

    // Moves seg's control points (in place) so that at every sample's parameter the curve's
    // displacement measured along the sample's direction equals the sample's distance; with
    // fixTan an open, unlocked segment then has its end tangents aligned with the offset rays
    // at the first and last samples. The number of samples must equal seg's TpCount(). False,
    // seg unchanged, when it does not, when seg has no knot vector and is not two-point, or
    // when the linear system is singular (no finite solution).
    static bool OffsetSegIso(BaseSegment<T>& seg, DynamicArray<OIso> const& samples, bool fixTan);
    static bool OffsetSegIso(BaseSegment<T>& seg, IsoView const& samples, bool fixTan);

    // A new point-less copy of seg moved onto the targets (one per distinct control point),
    // taken at the given parameters or, without them (null), at seg's iso parameters. The
    // caller owns the result; null when the counts do not fit or the system cannot be solved.
    static BaseSegment<T>* TransferSegIso(BaseSegment<T> const& seg,
                                          VectorArray<Vec3<T>, T> const& targets,
                                          DynamicArray<T> const* params);
    // The same with the targets taken from one column of a point grid (item i of the view is
    // row i's point at that column).
    static BaseSegment<T>* TransferSegIso(BaseSegment<T> const& seg,
                                          GridArrayU<Vec3<T>, DynamicGrid<Vec3<T>>> const& targets,
                                          DynamicArray<T> const* params);
};

extern template class OIso<double>;
extern template class OIso<float>;
