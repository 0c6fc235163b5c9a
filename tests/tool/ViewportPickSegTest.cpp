// The picked segment or edge of a working object: a curve segment as a polyline, a polygon
// edge as one line (the last edge wrapping to the first point), and nothing for other picks or
// indexes outside the object.

#include "MemElements.h"
#include "RecordingViewport.h"

#include "geom/elem/GeomPick.h"
#include "geom/elem/PolPick.h"
#include "objbase/GObj.h"
#include "scene/Viewport.h"
#include "tool/ViewportPickSeg.h"

#include <gtest/gtest.h>

namespace {

using PickSegRec = RecordingViewport<double, Viewport>;

struct PickSegObj {
    MemElements mem;
    GObj obj{mem};
    int cur = -1;

    PickSegObj() {
        cur = obj.m_curs.AddEmptyCur(0, -1, 4);
        obj.m_curs.AddLineSeg(cur, Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), 4);
        obj.m_curs.AddLineSeg(cur, Vec3<double>(2, 0, 0), Vec3<double>(2, 3, 0), 4);
        DynamicArray<int> idx;
        for (Vec3<double> const& p :
             {Vec3<double>(0, 0, 1), Vec3<double>(1, 0, 1), Vec3<double>(1, 1, 1)})
            idx.Add(obj.m_polys.m_pnts.AddPoint(p, 4), 4);
        obj.m_polys.AddPol(idx, 4);
    }
};

} // namespace

TEST(ViewportPickSeg, CurveSegmentAndPolygonEdge) {
    PickSegObj o;
    PickSegRec vp;
    vp.m_nurbsDiv = 4;
    DRAW_PICKSEG(vp, o.obj, CurPick<double>(o.cur, 1, -1, 0.5), e_ColTool);
    auto lines = vp.CallsOf(PickSegRec::Line);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().a, Vec3<double>(2, 0, 0));
    EXPECT_EQ(lines.back().b, Vec3<double>(2, 3, 0));
    EXPECT_EQ(lines.front().col, e_ColTool);

    vp.Clear();
    // The last edge of the triangle runs from its point 2 back to its point 0.
    DRAW_PICKSEG(vp, o.obj, PolPick<double>(0, 0, 2, -1, 0.0, Vec3<double>(0, 0, 0)), e_ColLabel);
    lines = vp.CallsOf(PickSegRec::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, Vec3<double>(1, 1, 1));
    EXPECT_EQ(lines[0].b, Vec3<double>(0, 0, 1));
    EXPECT_EQ(lines[0].col, e_ColLabel);
}

TEST(ViewportPickSeg, ForeignAndOutOfRangePicksDrawNothing) {
    PickSegObj o;
    PickSegRec vp;
    DRAW_PICKSEG(vp, o.obj, CurPick<double>(o.cur, 2, -1, 0.5), e_ColTool);
    DRAW_PICKSEG(vp, o.obj, CurPick<double>(7, 0, -1, 0.5), e_ColTool);
    DRAW_PICKSEG(vp, o.obj, CurPick<double>(-1, -1, -1, 0.5), e_ColTool);
    DRAW_PICKSEG(vp, o.obj, PolPick<double>(0, 0, 3, -1, 0.0, Vec3<double>(0, 0, 0)), e_ColTool);
    DRAW_PICKSEG(vp, o.obj, PolPick<double>(4, 0, 0, -1, 0.0, Vec3<double>(0, 0, 0)), e_ColTool);
    DRAW_PICKSEG(vp, o.obj, PntPick<double>(0), e_ColTool);
    EXPECT_TRUE(vp.m_calls.empty());
}
