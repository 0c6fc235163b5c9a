#pragma once

// The end control points of a segment, as the offset surfaces read them when they chain and
// weld edge segments. The segment must have at least one control point.

#include "geom/knot/PRef.h"
#include "geom/segment/BaseSegment.h"

template <class T>
PRef<T> const& FirstP(BaseSegment<T> const& s) {
    return s.PC(0);
}

template <class T>
PRef<T> const& LastP(BaseSegment<T> const& s) {
    return s.PC(s.Count() - 1);
}
