#pragma once

// The styles that the drawing of segments, curves and element edges passes through unchanged
// from the tools. The drawing members themselves are declared on BaseSegment<T> (the block
// "[drawing]") and defined in SegDraw.cpp.

// How an edge is drawn when it is not drawn solid. The dotted drawing of a segment
// (BaseSegment<T>::DrawDots) accepts the value but always draws dots.
enum e_DashDot : int {
    e_Dashed = 0, // a dashed line
    e_Dotted = 1, // a dotted line
};

// Which label a knot mark gets beside its cross; any other value gives no label.
enum e_KnotDraw : int {
    e_KnotDrawNone = -1,   // no label
    e_KnotDrawVal = 0,     // the knot value
    e_KnotDrawValPlus = 1, // the knot value behind a plus sign
};
