#include "scene/Viewport.h"

#include "base/DynamicArray.h"
#include "geom/segment/BaseSegment.h"

void Viewport::DRAW_NSEG(BaseSegment<double> const& seg, e_Col c) {
    DRAW_NSEG(seg, seg.StartT(), seg.EndT(), c);
}

void Viewport::DRAW_NSEG(BaseSegment<double> const& seg, double t0, double t1, e_Col c) {
    DynamicArray<Vec3<double>> pts;
    // A host division count below 1 would give no points between the ends.
    seg.CalcSpanDivPoints(pts, t0, t1, NurbsDiv() < 1 ? 1 : NurbsDiv());
    for (int k = 1; k < pts.Length(); ++k) DRAW_LINE(pts[k - 1], pts[k], c);
}
