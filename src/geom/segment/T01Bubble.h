#pragma once

// T01Bubble<T>: the pick bubble of the piece of a curve segment between the parameters t0 and
// t1, built from the segment's points P0 (at t0) and P1 (at t1). The curve cutters keep lists of
// them for a span, halve them again and again and drop the halves that touch nothing on the
// other curve, so that only small parameter ranges near crossings remain.
//
// The view axis inherited from BBubble doubles as a list mark: -1 flags a bubble that has been
// merged into another and is to be compacted away.
//
// Bubbles are held by value in DynamicArray (moved as bytes, never constructed there) and by
// pointer in an owning Container, which deletes through T01Bubble*; hence the virtual
// destructor. Lists sort ascending by t0 alone (SortOrder below).
//
// Compiled once for double and float in T01Bubble.cpp.

#include "base/BBubble.h"
#include "base/Sort.h"

template <class T>
class DynamicArray;

template <class T>
class T01Bubble : public BBubble<T> {
public:
    T t0 = T(0);                            // start of the parameter range
    T t1 = T(0);                            // end of the parameter range
    Vec3<T> P0 = Vec3<T>(T(0), T(0), T(0)); // the segment's point at t0
    Vec3<T> P1 = Vec3<T>(T(0), T(0), T(0)); // the segment's point at t1

    T01Bubble() = default;
    // The bubble of [t0, t1] from p0 to p1 for view axis ax (see Set).
    T01Bubble(T t0_, T t1_, Vec3<T> const& p0, Vec3<T> const& p1, e_PAxis ax);
    T01Bubble(T01Bubble const&) = default;
    T01Bubble& operator=(T01Bubble const&) = default;
    virtual ~T01Bubble() = default;

    // Starts afresh: axis -1, the range and its end points, then the pick bubble of P0-P1 for
    // ax (Set2Pnt: 0 to 5 orthographic, anything else perspective, stored as axis 6).
    void Set(T t0_, T t1_, Vec3<T> const& p0, Vec3<T> const& p1, e_PAxis ax);

    // Splits lower at t, P being the segment's point there. This bubble (an empty slot) takes
    // the upper half [t, lower.t1] from P to lower.P1, built for lower's view axis; lower keeps
    // [lower.t0, t] from its P0 to P, rebuilt for its own axis. size is lowered to the smaller
    // of the two new radii when that is below it; it never grows.
    void Divide(T01Bubble& lower, Vec3<T> const& P, T t, T& size);

    // Splits this bubble at t: it keeps [t0, t] from P0 to P; the upper half [t, t1] from P to
    // P1, built for this bubble's axis, is returned as a new heap bubble owned by the caller.
    // size as in the other form.
    T01Bubble* Divide(Vec3<T> const& P, T t, T& size);
};

// Bubble lists (values or pointers) sort by their start parameter alone.
template <class T>
struct SortOrder<T01Bubble<T>> {
    static bool Less(T01Bubble<T> const& a, T01Bubble<T> const& b) { return a.t0 < b.t0; }
    static bool LessEq(T01Bubble<T> const& a, T01Bubble<T> const& b) { return a.t0 <= b.t0; }
};

extern template class T01Bubble<double>;
extern template class T01Bubble<float>;

// Removes, in one pass, every bubble of the list whose axis is -1 (the merged-away mark; any
// other value, negative ones included, keeps it). The others close up at the front in their old
// order, so a sorted list stays sorted. The count drops to the number kept; the storage and the
// capacity stay for the list's next filling and the slots past the new count are left as they
// were. Nothing is allocated. True when at least one bubble was removed.
// A is DynamicArray<T01Bubble<double>> or DynamicArray<T01Bubble<float>>.
template <class A>
bool ShrinkArrayNotActive(A& array);

extern template bool ShrinkArrayNotActive(DynamicArray<T01Bubble<double>>&);
extern template bool ShrinkArrayNotActive(DynamicArray<T01Bubble<float>>&);
