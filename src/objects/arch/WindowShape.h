#pragma once

// WindowShape: the plane geometry of a window, in the window's own plane (X right, Y up, z 0,
// the origin at the centre of the window rectangle): the division bars (horizontal and
// vertical frame lines), the shaped top (flat, triangle or arch), the outline of the whole
// window and one closed loop per pane cell; and on demand the derived outlines the window
// object extrudes: the outer-frame outline, the inner-frame openings, the sill and a lowered
// bottom.
//
// Every segment carries a side code in its id, which travels into the derived outlines:
// 0 inner bar, 1 left, 2 bottom, 3 right, 4 top, and 5 to 8 for the corner pieces of the
// outer frame that belong to sides 1 to 4.
//
// Built once per window build by its constructor; the Calc operations only read it and append
// to the containers they are given. It owns every segment it holds.
//
// Stored options may hold anything: the row and column counts are bounded (c_maxDivisions)
// and the top slope is kept where the top stays finite and above the rectangle: 0 to 90
// degrees for arches (a semicircle at 90), 0 to c_maxTriangleSlope for triangles, whose apex
// runs off to infinity at 90 degrees. A width or height (after the drifts) below the builders'
// size threshold builds nothing.

#include "base/Container.h"
#include "base/Vec2.h"
#include "base/Vec4.h"
#include "geom/segment/BaseSegment.h"

#include <memory>

class RectToolSize;
class WallDepthEdge;
class WindowOpt;
class WindowShapeOpt;

class WindowShape {
public:
    using Chain = Container<BaseSegment<double>>;

    // The most rows and columns a window builds: the window panel's ceiling of the two counts
    // too, so that a typed count builds what it shows.
    static constexpr int c_maxDivisions = 50;
    // 89 degrees: a triangle top at most 57 widths high.
    static constexpr double c_maxTriangleSlope = 1.5533430342749532;
    static constexpr double c_maxArchSlope = 1.5707963267948966;

    Container<Chain> FrameH; // horizontal lines, bottom to top, each left to right
    Container<Chain> FrameV; // vertical lines, left to right, each bottom to top
    Chain TopSegs;           // the shaped top, left to right; empty for a flat top
    std::unique_ptr<BaseSegment<double>> LeftSeg;  // left side not covered by vertical lines
    std::unique_ptr<BaseSegment<double>> RightSeg; // the same on the right
    Container<Chain> Loops; // 0: the outline; 1 and up: one closed loop per cell

    WindowShape(WindowShapeOpt const& shape, RectToolSize const& size, Vec4<double> const& drifts);
    WindowShape(WindowShape const&) = delete;
    WindowShape& operator=(WindowShape const&) = delete;
    ~WindowShape();

    void AllocFrameHV(WindowShapeOpt const& shape, RectToolSize const& size,
                      Vec4<double> const& drifts);
    void AllocOutInLoops();

    // The outline offset outward by size on the sides whose flag is non-zero; nothing unless
    // the offset gives exactly one loop.
    void CalcOuterLoop(Chain& out, double size, int left, int right, int bottom, int top,
                       double tol) const;
    // One entry per cell: the cell offset inward by size (bars by size / 2); empty where the
    // frame from a pane's opposite sides would meet, filling the pane.
    void CalcInnerLoops(Container<Chain>& out, double size, double tol) const;
    // The sill below the bottom: the open sill line, or the closed cross-section loop.
    void CalcSill(Chain& out, WindowOpt const& opt, WallDepthEdge const& depth, bool closed) const;
    // Lowers the bottom side (code 2) of a closed chain by height, its neighbours following.
    static void OffsetDownSeg(Chain& chain, double height);

    // The window proper within the dragged size, less the drifts of the outer frame's sides
    // and the sill (WindowOpt::CalcDrifts): its width (x) and height (y). A shape is built only
    // where both are at least c_sizeMin (the builders' size threshold: the single-precision
    // 1e-5 compared in double); the parts leave no window otherwise.
    static constexpr double c_sizeMin = static_cast<double>(1e-5f);
    static Vec2<double> ProperSize(RectToolSize const& size, Vec4<double> const& drifts);

    // The slope a top type is built with: not a number or negative gives 0, and the top's own
    // upper bound applies.
    static double BoundedSlope(int topType, double slope);
};
