// The feedback drawing of the snap result: the snapped point and its comment, ruler marks in
// both modes, the constraint ray, projection points and the projection rays of the snapped
// point.

#include "SnapCoreKit.h"

#include "../support/RecordingViewport.h"
#include "geom/elem/PolPick.h"
#include "options/SnapOptions.h"
#include "scene/Viewport.h"
#include "snap/CSnap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records the texts above a point and the distance labels apart from the plain primitives.
class SnapDrawViewport : public RecordingViewport<double, Viewport> {
public:
    struct Label {
        Vec3<double> at;
        std::string text;
        int px;
    };
    std::vector<Label> m_up;
    std::vector<std::pair<Vec3<double>, double>> m_dist;

    void DRAW_TEXT_UP(Vec3<double> const& p, int px, char const* text, e_Col) override {
        m_up.push_back({p, text != nullptr ? text : "", px});
    }
    void DRAW_DISTANCE(Vec3<double> const& p, double length) override {
        m_dist.emplace_back(p, length);
    }
};

// A square face (0,0)-(4,0)-(4,4)-(0,4) in z = 0.
void SnapDrawScene(CurveMemElements& mem) {
    int const a = mem.AddVertex({0, 0, 0});
    int const b = mem.AddVertex({4, 0, 0});
    int const c = mem.AddVertex({4, 4, 0});
    int const d = mem.AddVertex({0, 4, 0});
    mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
    mem.Load();
}

struct SnapDrawEngine {
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;
    SnapCoreEvent ev;
    SnapDrawViewport vp;

    SnapDrawEngine() {
        SnapDrawScene(mem);
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
        vp.m_pixSize = 0.01;
    }
    // A stored candidate at p on edge 0 of the square (from (0,0) to (4,0)) at parameter t.
    int OnEdge(Vec3<double> const& p, double t) {
        ev.SetOrtho(2, p);
        int const i = snap->m_res.AddSnapPoint(ev, p, e_SnapStoreIt, nullptr);
        snap->m_res.SetGeomSnapPol(i, 0, 0, t);
        return i;
    }
};

} // namespace

TEST(SnapDraw, NearSnapDrawsOnlyTheCommentAndThePoint) {
    SnapDrawEngine e;
    e.OnEdge({1.5, 0, 0}, 0.375);
    e.snap->m_res.SetSnapComment("near");
    e.snap->m_res.Draw(e.vp, *e.snap);
    ASSERT_EQ(e.vp.m_up.size(), 1u);
    EXPECT_EQ(e.vp.m_up[0].text, "near");
    EXPECT_EQ(e.vp.m_up[0].px, 10);
    ASSERT_EQ(e.vp.m_calls.size(), 1u);
    EXPECT_EQ(e.vp.m_calls[0].kind, SnapDrawViewport::Pnt);
    EXPECT_EQ(e.vp.m_calls[0].size, e_BrushDot);
    EXPECT_EQ(e.vp.m_calls[0].col, e_ColTool);
    EXPECT_NEAR(e.vp.m_calls[0].a.x, 1.5, 1e-12);
    EXPECT_TRUE(e.vp.m_dist.empty());
}

TEST(SnapDraw, NothingWithoutABestCandidate) {
    SnapDrawEngine e;
    e.snap->m_res.Draw(e.vp, *e.snap);
    EXPECT_TRUE(e.vp.m_calls.empty());
    EXPECT_TRUE(e.vp.m_up.empty());
}

TEST(SnapDraw, RelativeRulerMarksTheDivisions) {
    SnapDrawEngine e;
    e.opts.snap_ruler_mode = 1;
    e.opts.snap_ruler_rel = 4;
    int const i = e.OnEdge({1, 0, 0}, 0.25);
    e.snap->m_res.cands[size_t(i)]->flags |= f_SnapPntRuler;
    e.snap->m_res.SetSnapComment("rul");
    e.snap->m_res.Draw(e.vp, *e.snap);
    auto pts = e.vp.CallsOf(SnapDrawViewport::Pnt);
    ASSERT_EQ(pts.size(), 6u); // five division points and the snapped point
    for (int k = 0; k <= 4; ++k) {
        EXPECT_NEAR(pts[size_t(k)].a.x, double(k), 1e-9);
        EXPECT_NEAR(pts[size_t(k)].a.y, 0.0, 1e-12);
    }
    // No divisions below one.
    SnapDrawEngine f;
    f.opts.snap_ruler_mode = 1;
    f.opts.snap_ruler_rel = 0;
    int const j = f.OnEdge({1, 0, 0}, 0.25);
    f.snap->m_res.cands[size_t(j)]->flags |= f_SnapPntRuler;
    f.snap->m_res.Draw(f.vp, *f.snap);
    EXPECT_EQ(f.vp.CallsOf(SnapDrawViewport::Pnt).size(), 1u);
}

TEST(SnapDraw, AbsoluteRulerHighlightsThePieceFromTheOrigin) {
    for (bool fromEnd : {false, true}) {
        SnapDrawEngine e;
        e.opts.snap_ruler_mode = 0;
        e.snap->m_res.rulerOrigin = fromEnd ? Vec3<double>(4, 0, 0) : Vec3<double>(0, 0, 0);
        int const i = e.OnEdge({1, 0, 0}, 0.25);
        e.snap->m_res.cands[size_t(i)]->flags |= f_SnapPntRuler;
        e.snap->m_res.Draw(e.vp, *e.snap);
        auto lines = e.vp.CallsOf(SnapDrawViewport::Line);
        ASSERT_FALSE(lines.empty());
        double const from = fromEnd ? 1.0 : 0.0;
        double const to = fromEnd ? 4.0 : 1.0;
        EXPECT_NEAR(lines.front().a.x, from, 1e-9);
        EXPECT_NEAR(lines.back().b.x, to, 1e-9);
        ASSERT_EQ(e.vp.m_dist.size(), 1u);
        EXPECT_NEAR(e.vp.m_dist[0].second, to - from, 1e-9);
        EXPECT_NEAR(e.vp.m_dist[0].first.x, 0.5 * (from + to), 1e-9);
    }
    // An origin at neither end draws no ruler.
    SnapDrawEngine g;
    g.snap->m_res.rulerOrigin = Vec3<double>(2, 2, 0);
    int const i = g.OnEdge({1, 0, 0}, 0.25);
    g.snap->m_res.cands[size_t(i)]->flags |= f_SnapPntRuler;
    g.snap->m_res.Draw(g.vp, *g.snap);
    EXPECT_TRUE(g.vp.CallsOf(SnapDrawViewport::Line).empty());
    EXPECT_TRUE(g.vp.m_dist.empty());
}

TEST(SnapDraw, ProjectionRayOfThePoint) {
    SnapDrawEngine e;
    e.opts.snap = 1;
    e.opts.snap_proj = 1;
    SnapRes& r = e.snap->m_res;
    r.projRays.push_back(std::make_unique<ProjRay<double>>(
        BRay<double>(Vec3<double>(4, 0, 0), Vec3<double>(0, 1, 0)), 1));
    SnapPnt pp(Vec3<double>(4, 0, 0), 0.0, nullptr);
    r.projPnts.push_back(std::make_unique<SnapPnt>(pp));
    e.ev.SetOrtho(2, Vec3<double>(4, 2, 0));
    DynamicArray<int> list;
    list.Add(0, 1);
    list.Add(7, 1); // not a ray: ignored
    ASSERT_GE(r.AddSnapPoint(e.ev, Vec3<double>(4, 2, 0), e_SnapStoreIt, &list), 0);
    r.SetSnapComment("proj");
    r.Draw(e.vp, *e.snap);
    // The projection point's 4-pixel cross (two lines), the axis line in colour 1, the 8-pixel
    // cross at the ray's origin, the texts "proj" and "perp".
    auto lines = e.vp.CallsOf(SnapDrawViewport::Line);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_NEAR(lines[0].b.x - lines[0].a.x, 0.08, 1e-12);
    EXPECT_EQ(lines[2].col, e_ColHelper);
    EXPECT_NEAR(lines[2].a.y, -10.0, 1e-9); // 1000 pixels before the origin
    EXPECT_NEAR(lines[2].b.y, 11.0, 1e-9);  // and past origin + direction
    EXPECT_NEAR(lines[3].b.x - lines[3].a.x, 0.16, 1e-12);
    ASSERT_EQ(e.vp.m_up.size(), 2u);
    EXPECT_EQ(e.vp.m_up[0].text, "proj");
    EXPECT_EQ(e.vp.m_up[1].text, "perp");
    EXPECT_NEAR(e.vp.m_up[1].at.x, 4.0, 1e-12);
}

TEST(SnapDraw, ConstraintRayAsAHalfAxis) {
    SnapDrawEngine e;
    e.snap->m_res.constrRay =
        std::make_unique<BRay<double>>(Vec3<double>(1, 1, 0), Vec3<double>(0, 2, 0));
    e.snap->m_res.Draw(e.vp, *e.snap);
    auto lines = e.vp.CallsOf(SnapDrawViewport::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].a.y, 1.0, 1e-12);
    EXPECT_NEAR(lines[0].b.y, 2.0 + 10.0, 1e-9);
}
