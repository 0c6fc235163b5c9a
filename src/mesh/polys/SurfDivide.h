#pragma once

// What the subdivision of surface polygons shares between the kinds: which points of a
// surface its pieces keep, and the per-edge slots through which two surfaces that share an
// edge divide it alike.
//
// A slot holds the pieces of one topology edge in the edge's own direction, over the receiving
// store. The first surface that divides an edge fills its slot; every later one takes the
// pieces from there, so the stored points along the edge are shared.

#include "base/Container.h"
#include "base/GridBorder.h"

template <class T>
class BaseSegment;
template <class T>
class NurbsSegment;
template <class T>
class Points;
template <class T>
class PRef;
template <class T>
struct Vec3;

// The receiving store begins with a copy of the source surface's store, at the same numbers.
// A control point that still lies on its stored point keeps it (and with it the host vertex);
// one that a division moved or made becomes free, to receive a new point at the next refresh.
void SurfKeepOrFree(PRef<double>& cp, Vec3<double> const& at, Points<double> const& source);
// The same for every control point of seg.
void SurfKeepOrFree(BaseSegment<double>& seg, Points<double> const& source);

// Appends to slot copies of pieces (which run the edge in direction dir), in the edge's
// direction; an empty pieces list leaves the slot empty.
void SurfSlotPut(Container<NurbsSegment<double>>& slot,
                 Container<BaseSegment<double>> const& pieces, e_FwdRev dir);
// Appends to out copies of the slot's pieces running the edge in direction dir.
void SurfSlotTake(Container<BaseSegment<double>>& out, Container<NurbsSegment<double>> const& slot,
                  e_FwdRev dir);
