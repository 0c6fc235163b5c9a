/*
 * Draws a curve as short straight lines, each starting where the one before it ended.
 */
#include "library/BThumbDraw.h"

#include "mesh/curs/Cur.h"

void BThumbDraw::DRAW_CURVE(Cur const& cur) {
    int const segs = cur.SegCount();
    for (int s = 0; s < segs; ++s) {
        BaseSegment<double> const* seg = cur.Seg()[s];
        if (seg == nullptr) continue;
        double const t0 = seg->StartT();
        double const t1 = seg->EndT();
        // Four points of degree 3 make one span and 8 pieces; seven points make 32. A count of 0
        // draws nothing.
        int const n = seg->Count() == 2 ? 1 : 8 * (seg->Count() - seg->Degree());
        if (n < 0) continue;
        Vec3<double> prev;
        cur.CalcPnt(prev, s, t0);
        for (int k = 1; k <= n; ++k) {
            Vec3<double> next;
            cur.CalcPnt(next, s, t0 + double(k) * (t1 - t0) / double(n));
            DRAW_LINE_SEG(prev, next, 3);
            prev = next;
        }
    }
}
