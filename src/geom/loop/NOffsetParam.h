#pragma once

// NOffsetParam<T>: the offset parameter of one segment for the legacy offset
// (OffsetSegLegacy.h), a plain record copied along with every offset piece.

#include "base/CwAcw.h"

template <class T>
struct NOffsetParam {
    // Offset distance. 0: the segment is copied, not offset. A negative distance offsets to
    // the side opposite to `side`.
    T dist = T(0);
    // Arc recognition and approximation tolerance of curved segments; 0 selects the iso offset
    // for general curves.
    T tol = T(0);
    // Side for a positive distance: 1 anticlockwise (left of the direction of travel), 0
    // clockwise (right), -1 none.
    e_CwAcw side = e_CwAcw(e_CwAcw::c_undecided);
    // A 64-bit word the offset carries along without reading it (the smart mesh keeps the
    // parameter of an offset iso line there; the curve callers leave it 0).
    double aux = 0.0;
};
