#pragma once

// ChainBendsTurned: how a polyline chain's bends bound an offset of it (a wall's faces, a pipe's
// sides, a stair's edges). At a corner that turns by the angle a, the offsets of the two legs on
// the inside of the bend meet dist * tan(a / 2) short of the corner on each leg, and those on
// the outside as far beyond it (the mitre); a leg shorter than what its two bends take from an
// offset of it leaves that offset no length: it would run backwards, and what is built on it
// folds over itself or has faces of no area. Two bends the same way add up on the inner side;
// an S-bend takes from one side at one end and gives it back at the other.
//
// Who calls it: the chain builders before they build (the wall, the pipe, the line stair), so
// that a size too large for the chain is refused with its cause rather than built folded, and
// the offset engine for the runs of straight sources of its loops (OLoops::
// CalcStraightTurnedCount), the straight-leg counterpart of its count of records it could not
// offset (OLoops::CalcNoOffsetCount): the road reports both, for a path of lines or curves.
// Allocation: none. Failure: none; a chain of fewer than two distinct points has no leg.
//
// Instanced for double and float (compiled once in ChainBends.cpp).

#include "base/VectorArray.h"

// The sides of the chain an offset lies on, seen along the chain with `up` overhead: left is
// up x travel (the right-handed left); Both for an offset to each side (a centred wall), or
// a section round the chain (a pipe's), where every bend has an inside.
enum class ChainSides { Left = 1, Right = 2, Both = 3 };

// The legs of the chain along which an offset by dist (not below 0) to `sides` could not be
// made whole: those on which the offset (for Both, its shortest, that of a round section of
// radius dist) is left tol long or less by the bends at the leg's two ends. Consecutive points
// within tol of each other count as one; a closed chain (closed, or its last point within tol
// of its first) bends at its first point too, an open one ends square at both ends. For Both,
// up is not read and a chain need not be flat (a pipe's rail). A bend that turns back on
// itself (within about 1e-4 rad in double) is left to the builder: it takes nothing here.
template <class T>
int ChainBendsTurned(VectorArray<Vec3<T>, T> const& pts, bool closed, T dist, ChainSides sides,
                     Vec3<T> const& up, T tol);

extern template int ChainBendsTurned<double>(VectorArray<Vec3<double>, double> const&, bool, double,
                                             ChainSides, Vec3<double> const&, double);
extern template int ChainBendsTurned<float>(VectorArray<Vec3<float>, float> const&, bool, float,
                                            ChainSides, Vec3<float> const&, float);
