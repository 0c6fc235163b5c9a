// Handle kinds: construction-system handles kept on the work plane and dragged with their
// pivot, the depth handle over the pivot, the ray handle sliding along an edge's outward ray,
// and the origin handle lifting the work plane; in top, side and perspective views.

#include "tests/objbase/CurveMemElements.h"
#include "../scene/HndKit.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/elem/PolPick.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "tool/DepthHnd.h"
#include "tool/OriginHnd.h"
#include "tool/RayHnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// A construction tool as its handles see it: a frame (the work plane's, moved to the pivot),
// a work plane z = 0 for the top view, a depth tag, a box on the work plane and a handle list.
class KindsTool : public HCell, public CsHndOwner {
public:
    Ucs m_ucs;
    CSys<double> m_frame{HV3(1, 0, 0), HV3(0, 1, 0), HV3(0, 0, 1), HV3(0, 0, 0)};
    bool m_hasFrame = true;
    Hnd* m_pivot = nullptr;
    BBox2D<double> m_box;
    Container<SSlave<Hnd>> m_hnds;
    int m_rayCsDirty = 0;
    int m_originMoves = 0;

    KindsTool() {
        AddTag("Depth", new DistCell(0.0));
        AddTag("ValType", new ValType());
        m_ucs.Set(2, m_frame);
        m_box.Set2Pnt(Vec2<double>(-1, -2), Vec2<double>(3, 4));
    }

    Tag& DepthTagRef() { return static_cast<Tag&>(TagM(0)); }
    Tag& TypeTag() { return static_cast<Tag&>(TagM(1)); }
    ValType& Type() { return *static_cast<ValType*>(TagM(1).GetM()); }
    double Depth() const { return static_cast<DblCell const*>(TagC(0).Get())->Val(); }
    void SetDepth(double d) { static_cast<DblCell*>(TagM(0).GetM())->Ini(d); }
    void Add(Hnd& h) { HndListAdd(m_hnds, &h); }

    bool CalcToolRCSys(CSys<double>& out) override {
        if (!m_hasFrame) return false;
        out = m_frame;
        return true;
    }
    bool IsToolCSysObj() const override { return m_hasFrame; }
    Hnd* PivotHnd() const override { return m_pivot; }
    void ToolCSysOriginModif(Vec3<double> const& p) override {
        m_frame.origin = p;
        ++m_originMoves;
    }
    Ucs* WorkUcsM() override { return &m_ucs; }
    Tag* DepthTag() override { return &DepthTagRef(); }
    void DirtyToolRayCs() override { ++m_rayCsDirty; }
    BBox2D<double> ToolBox2D() const override { return m_box; }
    Container<SSlave<Hnd>> const& OwnerHnds() const override { return m_hnds; }
};

class HndKinds : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        options.m_obj = new OptLeg();
        options.m_obj->Snap().snap_grid_mode = 0;
    }
    void TearDown() override {
        options.ResetObj();
        Cell::FreeCellTable();
    }
};

// The lines drawn, in order.
std::vector<HndRecVp::Call> KindsLines(HndRecVp const& vp) {
    return vp.CallsOf(HndRecVp::Line);
}

} // namespace

// ---- Construction-system handles
// -----------------------------------------------------------------

TEST_F(HndKinds, CsHandleFlagsDecideWhereItCanBeFound) {
    KindsTool tool;
    CsHnd plain(HV3(0, 0, 0), &tool, 0);
    CsHnd gripOnly(HV3(0, 0, 0), &tool, CsHnd::f_GripOnly);
    CsHnd pivot(HV3(0, 0, 0), &tool, CsHnd::f_Pivot | CsHnd::f_Cross);
    EXPECT_TRUE(plain.IsDisabledVpt(e_AlignSide));
    EXPECT_FALSE(plain.IsDisabledVpt(e_AlignTop));
    EXPECT_FALSE(plain.IsGripONLY(e_AlignTop));
    EXPECT_TRUE(gripOnly.IsGripONLY(e_AlignOther));
    EXPECT_TRUE(pivot.IsPivot());
    EXPECT_FALSE(plain.IsPivot());
    EXPECT_TRUE(plain.CanBePivot());
    EXPECT_TRUE(plain.CanBeMoveByPivot());
    EXPECT_EQ(plain.WorkUcs(), &tool.m_ucs);
    EXPECT_EQ(plain.CalcNorm(), HV3(0, 0, 1));
}

TEST_F(HndKinds, CsHandleShapesFollowTheFlags) {
    KindsTool tool;
    HndEvent ev(0.5); // top view
    struct Row {
        int flags;
        int lines;
        double halfI, halfJ; // half extents of all lines along i and j, in pixels
    };
    Row const rows[] = {
        {0, 0, 0, 0},                     // a point
        {CsHnd::f_BarJ, 1, 0, 6},         // a bar along j
        {CsHnd::f_DoubleBarI, 2, 8, 1.5}, // two bars along i, 1.5 px off
        {CsHnd::f_DoubleBarJ, 2, 1.5, 8}, // two bars along j
        {CsHnd::f_Cross, 2, 8, 8},        // a cross
        {CsHnd::f_Cross | CsHnd::f_Pivot, 2, 8, 8},
        {CsHnd::f_Cross | CsHnd::f_BarJ, 2, 8, 8}, // the cross comes first
    };
    for (Row const& r : rows) {
        SCOPED_TRACE(r.flags);
        ev.m_vp.m_calls.clear();
        CsHnd h(HV3(1, 1, 0), &tool, r.flags);
        h.Draw(ev.m_vp);
        auto const lines = KindsLines(ev.m_vp);
        ASSERT_EQ(int(lines.size()), r.lines);
        if (r.lines == 0) {
            auto const pnts = ev.m_vp.CallsOf(HndRecVp::Pnt);
            ASSERT_EQ(pnts.size(), 1u);
            EXPECT_EQ(pnts[0].size, e_BrushMedium);
            continue;
        }
        double maxI = 0;
        double maxJ = 0;
        for (auto const& l : lines) {
            EXPECT_EQ(l.col, e_ColTool);
            for (HV3 const& p : {l.a, l.b}) {
                maxI = std::max(maxI, std::fabs(p.x - 1) / 0.5);
                maxJ = std::max(maxJ, std::fabs(p.y - 1) / 0.5);
            }
        }
        EXPECT_NEAR(maxI, r.halfI, 1e-12);
        EXPECT_NEAR(maxJ, r.halfJ, 1e-12);
    }
    // Not drawn in a side view of the tool frame, nor without a frame.
    ev.m_vp.m_calls.clear();
    CsHnd h(HV3(1, 1, 0), &tool, CsHnd::f_Cross);
    ev.SetOrtho(1, HV3(0, 0, 0));
    h.Draw(ev.m_vp);
    ev.SetOrtho(2, HV3(0, 0, 0));
    tool.m_hasFrame = false;
    h.Draw(ev.m_vp);
    EXPECT_TRUE(ev.m_vp.m_calls.empty());
}

TEST_F(HndKinds, CsHandleStaysOnTheWorkPlane) {
    KindsTool tool;
    // A raised work plane z = 2.
    tool.m_ucs.Set(-1, CSys<double>(HV3(1, 0, 0), HV3(0, 1, 0), HV3(0, 0, 1), HV3(0, 0, 2)));
    CsHnd h(HV3(0, 0, 2), &tool, 0);
    HndEvent ev;
    // Perspective: the snapped point (3, 1, 0) lies under the plane; the handle goes where the
    // cursor ray through it meets the plane.
    ev.SetPersp(HV3(0, -10, 10), HV3(0, 1, -1), HV3(3, 1, 0));
    h.MoveHnd(ev);
    EXPECT_NEAR(h.m_pos.z, 2.0, 1e-12);
    HV3 const& cam = ev.m_vp.m_camRay.origin;
    EXPECT_NEAR((h.m_pos - cam).Unit().Dot((HV3(3, 1, 0) - cam).Unit()), 1.0, 1e-12);
    // Top view: the depth is the plane's.
    ev.SetOrtho(2, HV3(5, 6, 0));
    h.MoveHnd(ev);
    EXPECT_EQ(h.m_pos, HV3(5, 6, 2));
}

TEST_F(HndKinds, DraggingThePivotCarriesEveryHandleAndTheToolOrigin) {
    for (int view = 0; view < 2; ++view) {
        SCOPED_TRACE(view);
        KindsTool tool;
        CsHnd pivot(HV3(1, 1, 0), &tool, CsHnd::f_Pivot | CsHnd::f_Cross);
        CsHnd corner(HV3(4, 1, 0), &tool, 0);
        DepthHnd depth(HV3(1, 1, 2), tool);
        Hnd gone(HV3(0, 0, 0));
        tool.m_pivot = &pivot;
        tool.Add(pivot);
        tool.Add(corner);
        tool.Add(depth);
        HndListAdd(tool.m_hnds, nullptr);
        HndEvent ev;
        if (view == 0)
            ev.SetOrtho(2, HV3(3, -2, 0));
        else
            ev.SetPersp(HV3(2, -10, 10), HV3(0, 1, -1), HV3(3, -2, 0));
        pivot.MoveHnd(ev);
        HV3 const d(2, -3, 0);
        EXPECT_NEAR((pivot.m_pos - HV3(3, -2, 0)).Length(), 0.0, 1e-12);
        EXPECT_NEAR((corner.m_pos - (HV3(4, 1, 0) + d)).Length(), 0.0, 1e-12);
        EXPECT_NEAR((depth.m_pos - (HV3(1, 1, 2) + d)).Length(), 0.0, 1e-12);
        EXPECT_NEAR((tool.m_frame.origin - pivot.m_pos).Length(), 0.0, 1e-12);
        EXPECT_EQ(tool.m_originMoves, 1);
    }
}

// ---- Depth handle
// --------------------------------------------------------------------------------

TEST_F(HndKinds, DepthHandleIsFoundBySideViewsAndGripsOnly) {
    KindsTool tool;
    CsHnd pivot(HV3(0, 0, 0), &tool, CsHnd::f_Pivot);
    tool.m_pivot = &pivot;
    DepthHnd depth(HV3(0, 0, 0), tool);
    tool.SetDepth(3.0);
    depth.RefreshPos();
    EXPECT_EQ(depth.m_pos, HV3(0, 0, 3));
    EXPECT_EQ(depth.m_priority, 1);
    Container<SSlave<Hnd>> list;
    HndListAdd(list, &depth);

    HndEvent ev;
    // Top view: never, even right over it.
    ev.SetOrtho(2, HV3(0, 0, 0));
    EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, tool.m_ucs).GetObj(), nullptr);
    // Side view: as the nearest handle, far from it.
    ev.SetOrtho(1, HV3(30, 0, 40));
    EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, tool.m_ucs).GetObj(), &depth);
    // Perspective: only on its grip.
    ev.SetPersp(HV3(0, -10, 10), HV3(0, 1, -1), HV3(20, 0, 3));
    EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, tool.m_ucs).GetObj(), nullptr);
    ev.Aim(HV3(0, 0, 3));
    EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, tool.m_ucs).GetObj(), &depth);
}

TEST_F(HndKinds, DepthDragInEveryView) {
    KindsTool tool;
    CsHnd pivot(HV3(1, 2, 0), &tool, CsHnd::f_Pivot);
    tool.m_pivot = &pivot;
    DepthHnd depth(HV3(1, 2, 0), tool);
    HndEvent ev;

    // Side view: the snapped point's height.
    ev.SetOrtho(1, HV3(7, 0, 2.5));
    depth.MoveHnd(ev);
    EXPECT_DOUBLE_EQ(tool.Depth(), 2.5);
    EXPECT_EQ(depth.m_pos, HV3(1, 2, 2.5));
    EXPECT_EQ(depth.m_down, depth.m_pos);

    // Perspective, a camera at the height of the handle looking horizontally at the normal
    // line: the ray runs at a right angle to it, and the depth is where it passes the line.
    ev.SetPersp(HV3(1, -10, 4), HV3(0, 1, 0), HV3(1, 2, 4));
    depth.MoveHnd(ev);
    EXPECT_NEAR(tool.Depth(), 4.0, 1e-12);

    // A slanted view whose ray passes the line closely.
    ev.SetPersp(HV3(6, -8, 9), HV3(-0.3, 0.6, -0.5), HV3(1, 2, 1.5));
    depth.MoveHnd(ev);
    EXPECT_NEAR(tool.Depth(), 1.5, 1e-9);

    // The ray passing more than 80 pixels from the line: the snapped point's height instead.
    // The lines pass 11.2 apart: 224 pixels of 0.05.
    ev.m_vp.m_pixSize = 0.05;
    ev.SetPersp(HV3(6, -8, 9), HV3(-0.3, 0.6, -0.5), HV3(26, 2, 0.75));
    depth.MoveHnd(ev);
    EXPECT_NEAR(tool.Depth(), 0.75, 1e-12);
    // At 0.25 the same is 45 pixels: the closest point on the line counts.
    ev.m_vp.m_pixSize = 0.25;
    depth.MoveHnd(ev);
    double s = 0;
    double t = 0;
    ASSERT_TRUE(DepthHnd::ClosestLineLine(s, t, ev.EventRay().origin, ev.EventRay().direction,
                                          HV3(1, 2, 0), HV3(0, 0, 1)));
    EXPECT_NEAR(tool.Depth(), t, 1e-12);
    EXPECT_GT(std::fabs(t - 0.75), 0.1);
    ev.m_vp.m_pixSize = 0.05;
    depth.MoveHnd(ev);

    // A ray along the normal line tells no depth: it stays.
    ev.SetPersp(HV3(1, 2, 20), HV3(0, 0, -1), HV3(1, 2, 0));
    depth.MoveHnd(ev);
    EXPECT_NEAR(tool.Depth(), 0.75, 1e-12);

    // Grid rounding applies to the depth.
    options.m_obj->Snap().snap_grid_mode = 2;
    options.m_obj->Snap().snap_grid_value = 0.5;
    ev.SetOrtho(1, HV3(7, 0, 2.3));
    depth.MoveHnd(ev);
    EXPECT_DOUBLE_EQ(tool.Depth(), 2.5);

    // Without a pivot nothing moves.
    tool.m_pivot = nullptr;
    ev.SetOrtho(1, HV3(7, 0, 9));
    depth.MoveHnd(ev);
    EXPECT_DOUBLE_EQ(tool.Depth(), 2.5);
}

TEST_F(HndKinds, ClosestPointsOfTwoLinesFailOnlyWhenParallel) {
    double s = 0;
    double t = 0;
    // Perpendicular lines, one above the other.
    ASSERT_TRUE(
        DepthHnd::ClosestLineLine(s, t, HV3(0, 0, 5), HV3(1, 0, 0), HV3(3, -2, 0), HV3(0, 2, 0)));
    EXPECT_NEAR(s, 3.0, 1e-12);
    EXPECT_NEAR(t, 1.0, 1e-12);
    // Skew lines: the connecting segment is perpendicular to both.
    HV3 const p(1, 2, 3), d(1, 1, 0), q(-2, 0, 1), e(0, 1, 1);
    ASSERT_TRUE(DepthHnd::ClosestLineLine(s, t, p, d, q, e));
    HV3 const w = (p + d * s) - (q + e * t);
    EXPECT_NEAR(w.Dot(d), 0.0, 1e-12);
    EXPECT_NEAR(w.Dot(e), 0.0, 1e-12);
    // Parallel and zero directions fail.
    EXPECT_FALSE(DepthHnd::ClosestLineLine(s, t, p, d, q, d * -2.0));
    EXPECT_FALSE(DepthHnd::ClosestLineLine(s, t, p, HV3(0, 0, 0), q, e));
}

TEST_F(HndKinds, DepthHandleDrawing) {
    KindsTool tool;
    CsHnd pivot(HV3(0, 0, 0), &tool, CsHnd::f_Pivot);
    tool.m_pivot = &pivot;
    DepthHnd depth(HV3(0, 0, 0), tool);
    tool.SetDepth(2.0);
    depth.RefreshPos();
    HndEvent ev(0.5);
    // Perspective: a diamond of 8 pixels and a helper line down to the frame's plane.
    ev.SetPersp(HV3(0, -10, 10), HV3(0, 1, -1), HV3(0, 0, 2));
    depth.Draw(ev.m_vp);
    auto lines = KindsLines(ev.m_vp);
    ASSERT_EQ(lines.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(lines[i].col, e_ColTool);
        EXPECT_NEAR(lines[i].a.Dist(HV3(0, 0, 2)), 4.0, 1e-12);
        EXPECT_NEAR(lines[i].b.Dist(HV3(0, 0, 2)), 4.0, 1e-12);
    }
    EXPECT_EQ(lines[4].col, e_ColHelper);
    EXPECT_EQ(lines[4].a, HV3(0, 0, 2));
    EXPECT_EQ(lines[4].b, HV3(0, 0, 0));
    // Side view: the tool's box trace raised to the depth.
    ev.m_vp.m_calls.clear();
    ev.SetOrtho(1, HV3(0, 0, 0));
    depth.Draw(ev.m_vp);
    lines = KindsLines(ev.m_vp);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, HV3(-1, -2, 2));
    EXPECT_EQ(lines[0].b, HV3(3, 4, 2));
    // Top view: nothing.
    ev.m_vp.m_calls.clear();
    ev.SetOrtho(2, HV3(0, 0, 0));
    depth.Draw(ev.m_vp);
    EXPECT_TRUE(ev.m_vp.m_calls.empty());
}

// ---- Origin handle
// -------------------------------------------------------------------------------

TEST_F(HndKinds, LiftingTheWorkPlaneLeavesTheDepthInPlace) {
    KindsTool tool;
    CsHnd pivot(HV3(1, 1, 0), &tool, CsHnd::f_Pivot);
    DepthHnd depth(HV3(1, 1, 0), tool);
    OriginHnd origin(tool);
    tool.m_pivot = &pivot;
    tool.SetDepth(5.0);
    depth.RefreshPos();
    tool.Add(origin);
    tool.Add(pivot);
    tool.Add(depth);
    EXPECT_TRUE(origin.IsDisabledVpt(e_AlignTop));
    EXPECT_TRUE(origin.IsDisabledVpt(e_AlignOther));
    EXPECT_FALSE(origin.IsDisabledVpt(e_AlignSide));

    HndEvent ev;
    // Top view: nothing.
    ev.SetOrtho(2, HV3(0, 0, 0));
    origin.MoveHnd(ev);
    EXPECT_EQ(tool.m_ucs.m_cs.origin, HV3(0, 0, 0));
    // Side view: lifted by 2; the depth handle keeps its place.
    ev.SetOrtho(1, HV3(9, 0, 2));
    origin.MoveHnd(ev);
    EXPECT_EQ(tool.m_ucs.m_cs.origin, HV3(0, 0, 2));
    EXPECT_EQ(pivot.m_pos, HV3(1, 1, 2));
    EXPECT_EQ(pivot.m_down, HV3(1, 1, 2));
    EXPECT_DOUBLE_EQ(tool.Depth(), 3.0);
    EXPECT_EQ(tool.m_rayCsDirty, 1);
    // On the plane: a lift of 0 does nothing.
    origin.MoveHnd(ev);
    EXPECT_EQ(tool.m_rayCsDirty, 1);

    // Found as the nearest handle in a side view, drawn as the box trace there only.
    Container<SSlave<Hnd>> list;
    HndListAdd(list, &origin);
    ev.SetOrtho(1, HV3(50, 0, 30));
    EXPECT_EQ(Hnd::CalcSnapHnd(list, ev, tool.m_ucs).GetObj(), &origin);
    origin.Draw(ev.m_vp);
    auto const lines = KindsLines(ev.m_vp);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].a, HV3(-1, -2, 2));
    EXPECT_EQ(lines[0].b, HV3(3, 4, 2));
    ev.m_vp.m_calls.clear();
    ev.SetPersp(HV3(0, -10, 10), HV3(0, 1, -1), HV3(0, 0, 0));
    origin.Draw(ev.m_vp);
    EXPECT_TRUE(ev.m_vp.m_calls.empty());
}

TEST_F(HndKinds, OriginLiftRoundsToTheGrid) {
    KindsTool tool;
    OriginHnd origin(tool);
    tool.Add(origin);
    options.m_obj->Snap().snap_grid_mode = 2;
    options.m_obj->Snap().snap_grid_value = 0.25;
    HndEvent ev;
    ev.SetOrtho(0, HV3(0, 3, 0.37)); // side view along -X
    origin.MoveHnd(ev);
    EXPECT_DOUBLE_EQ(tool.m_ucs.m_cs.origin.z, 0.25);
    // A lift that rounds to 0 does nothing.
    ev.SetOrtho(0, HV3(0, 3, 0.3));
    origin.MoveHnd(ev);
    EXPECT_DOUBLE_EQ(tool.m_ucs.m_cs.origin.z, 0.25);
    EXPECT_EQ(tool.m_rayCsDirty, 1);
}

// ---- Ray handle
// ----------------------------------------------------------------------------------

namespace {

// A unit square face in z = 0 and an open L-shaped curve, read into a working object.
struct RayScene {
    CurveMemElements mem;
    std::unique_ptr<GObj> obj;
    RayScene() {
        int const a = mem.AddVertex({0, 0, 0});
        int const b = mem.AddVertex({2, 0, 0});
        int const c = mem.AddVertex({2, 2, 0});
        int const d = mem.AddVertex({0, 2, 0});
        mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
        mem.AddCurve({{0, 5, 0}, {3, 5, 0}, {3, 8, 0}}, false);
        mem.Load();
        obj = std::make_unique<GObj>(mem);
        obj->Alloc(e_AllocPolys | e_AllocCurs);
    }
};

} // namespace

TEST_F(HndKinds, RayHandleOnAPolygonEdgeStartsAtItsMiddle) {
    RayScene scene;
    ASSERT_EQ(scene.obj->m_polys.m_pols.Length(), 1);
    Pol const& pol = *scene.obj->m_polys.m_pols[0];
    KindsTool tool;
    tool.SetDepth(0.5);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        PolPick<double> pick(0, 0, k, -1, 0.1, HV3(0, 0, 0));
        RayHnd h(pick, *scene.obj, tool.DepthTagRef(), tool.TypeTag());
        ASSERT_TRUE(h.m_rayOk);
        HV3 const a = scene.obj->m_polys.m_pnts.m_pnts[pol.m_polPnt[k]].m_pos;
        HV3 const b = scene.obj->m_polys.m_pnts.m_pnts[pol.m_polPnt[(k + 1) % 4]].m_pos;
        EXPECT_NEAR(h.m_ray.origin.Dist((a + b) * 0.5), 0.0, 1e-12);
        // Outward: away from the square's centre, in its plane.
        EXPECT_GT((h.m_ray.origin - HV3(1, 1, 0)).Dot(h.m_ray.direction), 0.0);
        EXPECT_NEAR(h.m_ray.direction.z, 0.0, 1e-12);
        EXPECT_NEAR(h.m_ray.direction.Length(), 1.0, 1e-12);
        EXPECT_NEAR(h.m_pos.Dist(h.m_ray.origin + h.m_ray.direction * 0.5), 0.0, 1e-12);
    }
}

TEST_F(HndKinds, RayHandleOnCurveEndsPointsAway) {
    RayScene scene;
    KindsTool tool;
    tool.SetDepth(1.0);
    ASSERT_GE(scene.obj->m_curs.CurCount(), 1);
    Cur const& cur = *scene.obj->m_curs.m_curs[0];
    int const last = cur.SegCount() - 1;
    // The first control point: the ray points back from the start.
    CurPick<double> start(0, 0, 0, cur.Seg()[0]->StartT());
    RayHnd hs(start, *scene.obj, tool.DepthTagRef(), tool.TypeTag());
    ASSERT_TRUE(hs.m_rayOk);
    EXPECT_NEAR(hs.m_ray.origin.Dist(HV3(0, 5, 0)), 0.0, 1e-12);
    EXPECT_NEAR(hs.m_ray.direction.Unit().Dot(HV3(-1, 0, 0)), 1.0, 1e-12);
    // The last control point: onward from the end.
    CurPick<double> end(0, last, cur.Seg()[last]->Count() - 1, cur.Seg()[last]->EndT());
    RayHnd he(end, *scene.obj, tool.DepthTagRef(), tool.TypeTag());
    ASSERT_TRUE(he.m_rayOk);
    EXPECT_NEAR(he.m_ray.origin.Dist(HV3(3, 8, 0)), 0.0, 1e-12);
    EXPECT_NEAR(he.m_ray.direction.Unit().Dot(HV3(0, 1, 0)), 1.0, 1e-12);
    // A pick inside the curve, or on nothing, gives no ray.
    CurPick<double> mid(0, 0, 1, 0.5);
    RayHnd hm(mid, *scene.obj, tool.DepthTagRef(), tool.TypeTag());
    CurPick<double> none(7, 0, 0, 0.0);
    RayHnd hn(none, *scene.obj, tool.DepthTagRef(), tool.TypeTag());
    PolPick<double> badEdge(0, 0, 99, -1, 0.5, HV3(0, 0, 0));
    RayHnd hb(badEdge, *scene.obj, tool.DepthTagRef(), tool.TypeTag());
    EXPECT_FALSE(hm.m_rayOk);
    EXPECT_FALSE(hn.m_rayOk);
    EXPECT_FALSE(hb.m_rayOk);
}

TEST_F(HndKinds, RayHandleSlidesAlongItsRayAndKeepsItsValueForAParallelCursor) {
    RayScene scene;
    KindsTool tool;
    tool.SetDepth(0.0);
    PolPick<double> pick(0, 0, 0, -1, 0.5, HV3(0, 0, 0)); // the edge y = 0: the ray looks -Y
    RayHnd h(pick, *scene.obj, tool.DepthTagRef(), tool.TypeTag());
    ASSERT_TRUE(h.m_rayOk);
    HndEvent ev;
    // Top view: the cursor 3 below the edge.
    ev.SetOrtho(2, HV3(1.4, -3, 0));
    h.MoveHnd(ev);
    EXPECT_NEAR(tool.Depth(), 3.0, 1e-12);
    EXPECT_NEAR(h.m_pos.Dist(HV3(1, -3, 0)), 0.0, 1e-12);
    // Perspective.
    ev.SetPersp(HV3(4, -10, 10), HV3(-0.2, 1, -1), HV3(1, -2, 0));
    h.MoveHnd(ev);
    EXPECT_NEAR(tool.Depth(), 2.0, 1e-9);
    // A side view along -Y looks along the ray: no closest point, the value stays (no largest
    // double written).
    ev.SetOrtho(1, HV3(1, 0, 0));
    h.MoveHnd(ev);
    EXPECT_NEAR(tool.Depth(), 2.0, 1e-9);
    EXPECT_NEAR(h.m_pos.Dist(HV3(1, -2, 0)), 0.0, 1e-9);
    // The range keeps it from going inside.
    tool.Type().Set(ValType::e_KindDist, ValType::e_AdjShift, ValType::e_RngPositive);
    ev.SetOrtho(2, HV3(1, 5, 0));
    h.MoveHnd(ev);
    EXPECT_EQ(tool.Depth(), 0.0);
    // Adjusting by a drag: the position and the press position follow.
    ev.SetOrtho(2, HV3(0, 0, 0));
    ev.Press();
    h.DownHnd();
    ev.DragX(1.5);
    EXPECT_TRUE(h.AdjustValue(ev));
    EXPECT_DOUBLE_EQ(tool.Depth(), 1.5);
    EXPECT_NEAR(h.m_pos.Dist(HV3(1, -1.5, 0)), 0.0, 1e-12);
    EXPECT_EQ(h.m_down, h.m_pos);
    // Drawing: a helper line back to the edge and the point.
    h.Draw(ev.m_vp);
    auto const lines = KindsLines(ev.m_vp);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].col, e_ColHelper);
    EXPECT_EQ(lines[0].b, h.m_ray.origin);
    EXPECT_EQ(ev.m_vp.CallsOf(HndRecVp::Pnt).size(), 1u);
    // Grip only, in every view.
    EXPECT_TRUE(h.IsGripONLY(e_AlignSide));
    EXPECT_TRUE(h.IsRayHnd());
}
