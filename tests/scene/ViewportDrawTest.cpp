// The viewport's derived drawing: axis and half-axis lines reaching 1000 pixels past their
// points, crosses in a frame, texts above a point, segments as polylines, the pick threshold,
// and the event's perspective snap threshold.

#include "../support/RecordingViewport.h"

#include "geom/segment/LineSegment.h"
#include "mesh/polys/BEvent.h"
#include "scene/Constr.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using ViewportDrawRec = RecordingViewport<double, Viewport>;

// Compares each component on its own with an absolute tolerance of 1e-9, which absorbs the
// rounding left by unit directions and by products of pixel counts and pixel size.
void ViewportDrawExpectVec(Vec3<double> const& a, Vec3<double> const& b) {
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

// A bare event whose viewport, cursor and ray a test sets directly through public fields. The
// projections write nothing, so an output argument keeps the value it came with, and the box and
// snap queries refuse. Only the inherited threshold and flag code is really exercised.
class ViewportDrawEvent : public BEvent {
public:
    // Borrowed, not owned. While it is null, PixSize has no viewport to ask and uses its fixed
    // value.
    ViewportDrawRec const* m_vp = nullptr;
    Vec2<double> m_cur{0.0, 0.0};
    BRay<double> m_ray{Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1)};
    // The value 6 lies just past the six orthographic axes, 0 to 5.
    e_PAxis PAxis() const override { return static_cast<e_PAxis>(6); }
    BaseViewport<double> const* VptC() const override { return m_vp; }
    Vec2<double> const& EventVpt() const override { return m_cur; }
    BRay<double> const& EventRay() const override { return m_ray; }
    void CalcPerspPntVpt(Vec2<double>&, Vec3<double> const&) const override {}
    void CalcIsoPntVpt(Vec2<double>&, Vec3<double> const&) const override {}
    void CalcOrthoPntVpt(Vec2<double>&, Vec3<double> const&, e_PAxis) const override {}
    void CalcPntVpt(Vec2<double>&, Vec3<double> const&) const override {}
    bool IsIntersectBox2D(BBox2D<double> const&, double) const override { return false; }
    bool IsIntersectInPersp(BBubble<double> const&, BBox<double> const*, double) const override {
        return false;
    }
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask, WrapPick*, Vec3<double> const&,
                    Vec3<double> const&) override {
        return false;
    }
};

} // namespace

TEST(ViewportDraw, AxisLinesReachAThousandPixels) {
    ViewportDrawRec vp;
    vp.m_pixSize = 0.01; // 1000 pixels are 10 units
    // The full axis grows at both ends: x runs from 0 - 10 to 2 + 10.
    vp.DRAW_AXIS(Vec3<double>(0, 0, 0), Vec3<double>(2, 0, 0), e_ColHelper);
    // The half axis keeps its first point and grows only past the second: y ends at 2 + 10 = 12.
    vp.DRAW_HAXIS(Vec3<double>(1, 1, 0), Vec3<double>(1, 2, 0), e_ColTool);
    // Coincident points have no direction: a point-long line.
    vp.DRAW_AXIS(Vec3<double>(1, 1, 1), Vec3<double>(1, 1, 1), e_ColTool);
    // Stops the test here on a wrong count, since the checks below index the calls directly.
    ASSERT_EQ(vp.m_calls.size(), 3u);
    ViewportDrawExpectVec(vp.m_calls[2].a, Vec3<double>(1, 1, 1));
    ViewportDrawExpectVec(vp.m_calls[2].b, Vec3<double>(1, 1, 1));
    ViewportDrawExpectVec(vp.m_calls[0].a, Vec3<double>(-10, 0, 0));
    ViewportDrawExpectVec(vp.m_calls[0].b, Vec3<double>(12, 0, 0));
    EXPECT_EQ(vp.m_calls[0].col, e_ColHelper);
    ViewportDrawExpectVec(vp.m_calls[1].a, Vec3<double>(1, 1, 0));
    ViewportDrawExpectVec(vp.m_calls[1].b, Vec3<double>(1, 12, 0));
    // With a pixel size of 0.01 the expected threshold equals its square.
    EXPECT_NEAR(vp.Thresh(), 1e-4, 1e-15);
}

TEST(ViewportDraw, CrossInAFrameAndTextAbove) {
    ViewportDrawRec vp;
    vp.m_pixSize = 0.5;
    // The frame's first axis is world z and its second world y, so a cross that ignored the frame
    // would show up in the wrong coordinates.
    CSys<double> const side{Vec3<double>(0, 0, 1), Vec3<double>(0, 1, 0), Vec3<double>(1, 0, 0),
                            Vec3<double>(0, 0, 0)};
    // 4 pixels at 0.5 units each give arms of 2 units to either side of the point: z from -1 to 3,
    // then y from -1 to 3.
    vp.DRAW_CROSS(Vec3<double>(1, 1, 1), 4, side, e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 2u);
    ViewportDrawExpectVec(vp.m_calls[0].a, Vec3<double>(1, 1, -1));
    ViewportDrawExpectVec(vp.m_calls[0].b, Vec3<double>(1, 1, 3));
    ViewportDrawExpectVec(vp.m_calls[1].a, Vec3<double>(1, -1, 1));
    ViewportDrawExpectVec(vp.m_calls[1].b, Vec3<double>(1, 3, 1));
    vp.m_calls.clear();
    // A host places the raised text itself; the viewport's own form moves the pixel position
    // 10 pixels up.
    vp.DRAW_TEXT_UP(Vec3<double>(1, 1, 1), 10, "end", e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    EXPECT_EQ(vp.m_calls[0].kind, ViewportDrawRec::TextUp);
    EXPECT_EQ(vp.m_calls[0].text, "end");
    EXPECT_EQ(vp.m_calls[0].px, 10);
    ViewportDrawExpectVec(vp.m_calls[0].a, Vec3<double>(1, 1, 1));
    vp.m_calls.clear();
    // With host texts off, the same call falls through to the viewport's own pixel placement.
    vp.m_hostTexts = false;
    vp.DRAW_TEXT_UP(Vec3<double>(1, 1, 1), 10, "end", e_ColTool);
    ASSERT_EQ(vp.m_calls.size(), 1u);
    EXPECT_EQ(vp.m_calls[0].kind, ViewportDrawRec::TextPix);
    // The point sits at pixel (2, -2), as 1 / 0.5 = 2 and pixel y falls going up; raising it by 10
    // gives -12.
    EXPECT_EQ(vp.m_calls[0].pa, Vec2<double>(2, -12));
}

TEST(ViewportDraw, SegmentAsPolylineBetweenParameters) {
    ViewportDrawRec vp;
    vp.m_nurbsDiv = 4;
    LineSegment<double> const line(Vec3<double>(0, 0, 0), Vec3<double>(4, 0, 0));
    vp.DRAW_NSEG(line, 0.25, 0.75, e_ColTool);
    ASSERT_FALSE(vp.m_calls.empty());
    ViewportDrawExpectVec(vp.m_calls.front().a, Vec3<double>(1, 0, 0));
    ViewportDrawExpectVec(vp.m_calls.back().b, Vec3<double>(3, 0, 0));
    // Each piece must start where the one before it ended. The number of pieces is left open; only
    // the ends and the absence of gaps matter.
    for (size_t k = 1; k < vp.m_calls.size(); ++k)
        ViewportDrawExpectVec(vp.m_calls[k].a, vp.m_calls[k - 1].b);
    vp.m_calls.clear();
    // Without parameters the whole segment is drawn.
    vp.DRAW_NSEG(line, e_ColTool);
    ASSERT_FALSE(vp.m_calls.empty());
    ViewportDrawExpectVec(vp.m_calls.front().a, Vec3<double>(0, 0, 0));
    ViewportDrawExpectVec(vp.m_calls.back().b, Vec3<double>(4, 0, 0));
}

TEST(ViewportDraw, EventThresholds) {
    ViewportDrawEvent ev;
    // Without a viewport the event's fixed pixel size.
    EXPECT_DOUBLE_EQ(ev.PixSize(), 1.0 / 6300.0);
    ViewportDrawRec vp;
    vp.m_pixSize = 0.02;
    // The camera is 10 from the snap point tested below and 5 from the cursor ray's origin, hence
    // the factor 10 / 5 = 2.
    vp.m_camRay = BRay<double>(Vec3<double>(0, 0, 10), Vec3<double>(0, 0, -1));
    ev.m_vp = &vp;
    ev.m_ray.origin = Vec3<double>(0, 0, 5); // 5 from the camera
    EXPECT_DOUBLE_EQ(ev.PixSize(), 0.02);
    // Twice as far from the camera: twice the threshold.
    EXPECT_NEAR(ev.CalcSnapThreshPersp(10, Vec3<double>(0, 0, 0)), 0.02 * 10 * 2, 1e-12);
    // The cursor on the camera gives the flat threshold.
    ev.m_ray.origin = Vec3<double>(0, 0, 10);
    // The cursor distance is now zero, so no ratio can be formed and the result is plain pixels
    // times pixel size: 10 * 0.02.
    EXPECT_NEAR(ev.CalcSnapThreshPersp(10, Vec3<double>(0, 0, 0)), 0.2, 1e-12);
    EXPECT_FALSE(ev.IsCtrl());
    ev.m_flags = 2;
    EXPECT_TRUE(ev.IsCtrl());
}

TEST(ViewportDraw, HandlesOwnTheirConstraintAndFindTheirWorkPlane) {
    // Declared outside the block so that it outlives the handle it refers to.
    SSlave<Hnd> ref;
    {
        Hnd h(Vec3<double>(1, 2, 3), 4);
        EXPECT_FALSE(h.IsCsHnd());
        EXPECT_EQ(h.ConstrC(), nullptr);
        // The handle takes ownership, so the test must not delete the constraint.
        h.SetConstr(new Constr());
        ASSERT_NE(h.ConstrC(), nullptr);
        EXPECT_FALSE(h.ConstrC()->IsPivot());
        BRay<double> out(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0));
        // The plain constraint computes no ray and reports that by returning false.
        EXPECT_FALSE(h.ConstrC()->CalcRay(out, out, false, nullptr));
        ref = &h;
        EXPECT_EQ(ref.GetObj(), &h);
    }
    // The reference reads null once the handle is gone.
    EXPECT_EQ(ref.GetObj(), nullptr);

    CsHnd cs(Vec3<double>(0, 0, 0));
    EXPECT_TRUE(cs.IsCsHnd());
    EXPECT_EQ(cs.WorkUcs(), nullptr);
    {
        Ucs ucs;
        // The work plane lives on the stack and is only referred to, never owned, by the handle.
        cs.SetWorkUcs(&ucs);
        EXPECT_EQ(cs.WorkUcs(), &ucs);
    }
    // Destroying the plane resets the handle's reference to null, so no dangling pointer stays
    // behind.
    EXPECT_EQ(cs.WorkUcs(), nullptr);
}
