// The construction tools driven through the stand-in host's views, as a tool server drives
// them: each press and drag is a host tool event made from pixels of the top or the
// perspective view, loaded into the module's scene event and press viewport, and handed to
// the tool with the module's own scene. The results must lie where the host's rays under those
// pixels meet the tool's work plane (in perspective once the camera is calibrated).

#include "ModuleHostKit.h"

#include "../snap/SnapCoreKit.h"
#include "MemElements.h"

#include "geom/elem/PolPick.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/WrapPick.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "snap/SnapRes.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/ArcTool.h"
#include "tool/construct/ArrayTool.h"
#include "tool/construct/CircTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/QuadTool.h"
#include "tool/construct/RectTool.h"
#include "tool/construct/VectorTool.h"

#include "SimView.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

namespace {

Vec3<double> HostVec(SimVec3 const& v) {
    return Vec3<double>(v[0], v[1], v[2]);
}

// The module started, with a snapping engine over an empty mesh serving its scene, so that
// the tools snap only to their work plane.
struct ToolHost : ModuleHost {
    SimViews views;
    LwViewport vpt;
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;

    // fill adds the mesh the engine snaps to; none by default.
    explicit ToolHost(std::function<void(CurveMemElements&)> const& fill = {}) {
        if (fill) fill(mem);
        mem.Load();
        snap = std::make_unique<CSnap>(mem, opts, lw_scene.m_obj);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
        lw_scene.m_obj->m_snap = SSlave<CSnap>(snap.get());
    }
    ~ToolHost() {
        if (lw_scene.m_obj != nullptr) lw_scene.m_obj->m_snap = SSlave<CSnap>();
        snap.reset();
    }

    LwEvent& Event() { return *lw_scene.m_obj->EventM(); }

    // A perspective view knows its camera only from two presses whose directions differ enough;
    // until then a drag's ray comes from the default camera distance. Two presses far apart
    // calibrate it, as a user's first clicks do.
    void Calibrate(SimViewKind k) {
        if (!views.Get(k).IsPerspective()) return;
        SimView const& v = views.Get(k);
        Event().Down(v.Event(10, 10, 0, 0), vpt);
        Event().Down(v.Event(v.Width() - 10, v.Height() - 10, 0, 0), vpt);
    }
    Scene& TheScene() { return *lw_scene.m_obj; }

    int Press(CsTool& t, SimViewKind k, double px, double py) {
        Event().Down(views.Get(k).Event(px, py, 0, 0), vpt);
        int const r = t.MouseDown(Event(), TheScene());
        t.Refresh();
        return r;
    }
    int Drag(CsTool& t, SimViewKind k, double px, double py) {
        Event().Adjust(views.Get(k).Event(px, py, 0, 0));
        int const r = t.MouseMove(Event(), TheScene());
        t.Refresh();
        return r;
    }
    int Release(CsTool& t) {
        int const r = t.MouseUp(Event(), TheScene());
        t.Refresh();
        return r;
    }
    void Click(CsTool& t, SimViewKind k, double px, double py) {
        Press(t, k, px, py);
        Release(t);
    }

    // Where the ray under the pixel meets the tool's work plane.
    Vec3<double> OnPlane(CsTool& t, SimViewKind k, double px, double py) {
        SimView const& v = views.Get(k);
        Vec3<double> o = HostVec(v.PixelToWorld(px, py));
        Vec3<double> d = HostVec(v.RayDirection(px, py));
        if (v.IsPerspective()) o = HostVec(v.Eye());
        Ucs const* w = t.WorkUcsC();
        EXPECT_NE(w, nullptr);
        if (w == nullptr) return o;
        Vec3<double> const n = w->m_cs.k;
        double const den = d.Dot(n);
        EXPECT_GT(std::fabs(den), 1e-12) << "the ray runs along the work plane";
        return o + d * ((w->m_cs.origin - o).Dot(n) / den);
    }
};

struct HostView {
    char const* name;
    SimViewKind kind;
};
HostView const c_host_views[] = {{"top", SimViewKind::Top},
                                 {"perspective", SimViewKind::Perspective}};

} // namespace

TEST(ConstructThroughHost, ArcThroughThreePixelsLiesOnTheirPlanePoints) {
    struct Case {
        char const* name;
        double s[2], e[2], m[2];
    } const cases[] = {
        {"short arc", {140, 120}, {200, 120}, {170, 100}},
        {"past a half turn", {140, 120}, {200, 120}, {170, 180}},
    };
    for (HostView const& view : c_host_views) {
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(view.name) + " " + c.name);
            ToolHost h;
            h.Calibrate(view.kind);
            ArcTool tool;
            EXPECT_EQ(h.Press(tool, view.kind, c.s[0], c.s[1]), MouseFirstClick);
            h.Drag(tool, view.kind, c.e[0], c.e[1]);
            h.Release(tool);
            EXPECT_EQ(h.Press(tool, view.kind, c.e[0], c.e[1]), MouseNextClick);
            h.Drag(tool, view.kind, c.m[0], c.m[1]);
            h.Release(tool);
            ASSERT_TRUE(tool.IsValidArc());

            Vec3<double> const S = h.OnPlane(tool, view.kind, c.s[0], c.s[1]);
            Vec3<double> const E = h.OnPlane(tool, view.kind, c.e[0], c.e[1]);
            Vec3<double> const M = h.OnPlane(tool, view.kind, c.m[0], c.m[1]);
            Vec3<double> const C = tool.m_slot[ArcTool::e_SlotCentre].m_obj->m_pos;
            double const r = tool.Radius();
            double const tol = 1e-6 * (1 + r);
            EXPECT_NEAR(C.Dist(S), r, tol);
            EXPECT_NEAR(C.Dist(E), r, tol);
            EXPECT_NEAR(C.Dist(M), r, tol);
            EXPECT_LT(tool.m_slot[ArcTool::e_SlotStart].m_obj->m_pos.Dist(S), tol);
            EXPECT_LT(tool.m_slot[ArcTool::e_SlotEnd].m_obj->m_pos.Dist(E), tol);
            // The sweep from the start through M to the end, whichever way round, from the
            // points' angles about the centre in the work plane.
            CSys<double> const& w = tool.WorkUcsC()->m_cs;
            auto at = [&](Vec3<double> const& p) {
                return std::atan2((p - C).Dot(w.j), (p - C).Dot(w.i));
            };
            double const turn = 2 * std::numbers::pi;
            auto ccw = [&](double from, double to) {
                double const d = std::fmod(to - from, turn);
                return d < 0 ? d + turn : d;
            };
            double const toEnd = ccw(at(S), at(E));
            double const sweep = ccw(at(S), at(M)) < toEnd ? toEnd : turn - toEnd;
            EXPECT_NEAR(std::fabs(tool.Angle()), sweep, 1e-6);
            // The tool frame sits on the centre, in the work plane.
            CSys<double> cs;
            ASSERT_TRUE(tool.CalcToolRCSys(cs));
            EXPECT_LT(cs.origin.Dist(C), tol);
            EXPECT_NEAR(cs.k.Cross(tool.WorkUcsC()->m_cs.k).Length(), 0.0, 1e-9);
        }
    }
}

TEST(ConstructThroughHost, ChainClickedInEachViewExportsThePlanePointsOfItsPixels) {
    double const px[][2] = {{120, 150}, {200, 150}, {200, 90}, {150, 70}};
    for (HostView const& view : c_host_views) {
        SCOPED_TRACE(view.name);
        ToolHost h;
        h.Calibrate(view.kind);
        NetTool tool;
        for (auto const& p : px) h.Click(tool, view.kind, p[0], p[1]);
        ASSERT_EQ(tool.PntCount(), 4);
        NetTool::Pts3 pnts;
        ASSERT_TRUE(tool.ExportChain(pnts, nullptr, nullptr, nullptr));
        ASSERT_EQ(pnts.Length(), 4);
        double length = 0;
        for (int i = 0; i < 4; ++i) {
            Vec3<double> const want = h.OnPlane(tool, view.kind, px[i][0], px[i][1]);
            EXPECT_LT(pnts[i].Dist(want), 1e-6 * (1 + want.Length())) << i;
            if (i > 0) length += want.Dist(h.OnPlane(tool, view.kind, px[i - 1][0], px[i - 1][1]));
        }
        EXPECT_GT(length, 0.0);
        // The last segment's measure is the one the tool reports for typing.
        Vec3<double> const a = h.OnPlane(tool, view.kind, px[2][0], px[2][1]);
        Vec3<double> const b = h.OnPlane(tool, view.kind, px[3][0], px[3][1]);
        EXPECT_NEAR(tool.DistanceLast(), a.Dist(b), 1e-6 * (1 + a.Dist(b)));
    }
}

TEST(ConstructThroughHost, CircleThroughThreePixelsIsTheirPlanePointsCircumcircle) {
    double const px[][2] = {{150, 140}, {210, 110}, {180, 190}};
    for (HostView const& view : c_host_views) {
        SCOPED_TRACE(view.name);
        ToolHost h;
        h.Calibrate(view.kind);
        CircTool tool;
        tool.ChangeMode(CircTool::e_Mode3Pnt);
        for (auto const& p : px) h.Click(tool, view.kind, p[0], p[1]);
        ASSERT_EQ(tool.Phase(), 3);
        Vec3<double> const C = tool.m_slot[CircTool::e_SlotCentre].m_obj->m_pos;
        double const r = tool.RadiusA();
        ASSERT_GT(r, 0.0);
        for (auto const& p : px) {
            Vec3<double> const q = h.OnPlane(tool, view.kind, p[0], p[1]);
            EXPECT_NEAR(C.Dist(q), r, 1e-6 * (1 + r));
        }
        // The centre lies in the work plane of the points.
        Ucs const* w = tool.WorkUcsC();
        ASSERT_NE(w, nullptr);
        EXPECT_NEAR((C - w->m_cs.origin).Dot(w->m_cs.k), 0.0, 1e-6 * (1 + r));
    }
}

TEST(ConstructThroughHost, RectangleDraggedFromCornerToCornerSpansTheirPlanePoints) {
    for (HostView const& view : c_host_views) {
        SCOPED_TRACE(view.name);
        ToolHost h;
        h.Calibrate(view.kind);
        RectTool tool;
        tool.SetSize(static_cast<Tag&>(g_opt.m_obj->TagM(Opt::e_RectSize)));
        tool.ChangeMode(RectTool::e_ModeCorn);
        EXPECT_EQ(h.Press(tool, view.kind, 140, 160), MouseFirstClick);
        h.Drag(tool, view.kind, 230, 100);
        h.Release(tool);
        Vec3<double> const a = h.OnPlane(tool, view.kind, 140, 160);
        Vec3<double> const b = h.OnPlane(tool, view.kind, 230, 100);
        VectorArray<Vec3<double>, double> pts;
        ASSERT_TRUE(tool.CalcRectangle(pts));
        ASSERT_EQ(pts.Length(), 4);
        // Opposite corners are the press and the release; the sides are at right angles and the
        // diagonals agree.
        double const tol = 1e-6 * (1 + a.Dist(b));
        bool pressCorner = false, releaseCorner = false;
        for (int i = 0; i < 4; ++i) {
            pressCorner = pressCorner || pts[i].Dist(a) < tol;
            releaseCorner = releaseCorner || pts[i].Dist(b) < tol;
            Vec3<double> const e0 = pts[(i + 1) % 4] - pts[i];
            Vec3<double> const e1 = pts[(i + 3) % 4] - pts[i];
            EXPECT_NEAR(e0.Dot(e1), 0.0, tol) << i;
        }
        EXPECT_TRUE(pressCorner);
        EXPECT_TRUE(releaseCorner);
        EXPECT_NEAR(pts[0].Dist(pts[2]), a.Dist(b), tol);
        EXPECT_NEAR(pts[1].Dist(pts[3]), a.Dist(b), tol);
    }
}

TEST(ConstructThroughHost, VectorFromTwoPixelsRunsBetweenTheirPlanePoints) {
    for (HostView const& view : c_host_views) {
        SCOPED_TRACE(view.name);
        ToolHost h;
        h.Calibrate(view.kind);
        VectorTool tool;
        *tool.TagM(VectorTool::e_Mode).IntM() = 1;
        h.Press(tool, view.kind, 130, 150);
        h.Press(tool, view.kind, 220, 90);
        h.Release(tool);
        ASSERT_NE(tool.m_pivotHnd.m_obj, nullptr);
        ASSERT_NE(tool.m_dirHnd.m_obj, nullptr);
        Vec3<double> const a = h.OnPlane(tool, view.kind, 130, 150);
        Vec3<double> const b = h.OnPlane(tool, view.kind, 220, 90);
        double const tol = 1e-6 * (1 + a.Dist(b));
        EXPECT_LT(tool.m_pivotHnd.m_obj->m_pos.Dist(a), tol);
        EXPECT_LT(tool.m_dirHnd.m_obj->m_pos.Dist(b), tol);
        EXPECT_NEAR(tool.Dist(), a.Dist(b), tol);
    }
}

TEST(ConstructThroughHost, AngleFromThreePixelsIsTheAngleOfTheirPlanePoints) {
    double const px[][2] = {{180, 150}, {260, 150}, {150, 80}};
    for (HostView const& view : c_host_views) {
        SCOPED_TRACE(view.name);
        ToolHost h;
        h.Calibrate(view.kind);
        AngleTool tool;
        for (auto const& p : px) h.Press(tool, view.kind, p[0], p[1]);
        h.Release(tool);
        ASSERT_EQ(tool.Phase(), 3);
        Vec3<double> const c = h.OnPlane(tool, view.kind, px[0][0], px[0][1]);
        Vec3<double> const r = h.OnPlane(tool, view.kind, px[1][0], px[1][1]);
        Vec3<double> const q = h.OnPlane(tool, view.kind, px[2][0], px[2][1]);
        double const tol = 1e-6 * (1 + c.Dist(r));
        EXPECT_NEAR(tool.Radius(), c.Dist(r), tol);
        double const want =
            std::acos(std::clamp((r - c).Dot(q - c) / (c.Dist(r) * c.Dist(q)), -1.0, 1.0));
        // The sweep runs from the first arm to the second either way round.
        double const got = std::fabs(tool.Angle());
        EXPECT_TRUE(std::fabs(got - want) < 1e-6 ||
                    std::fabs(got - (2 * std::numbers::pi - want)) < 1e-6)
            << got << " against " << want;
        CSys<double> cs;
        ASSERT_TRUE(tool.CalcToolRCSys(cs));
        EXPECT_LT(cs.origin.Dist(c), tol);
    }
}

TEST(ConstructThroughHost, ArraySizeDraggedToAPixelIsThePlanePointAlongTheToolAxis) {
    for (HostView const& view : c_host_views) {
        SCOPED_TRACE(view.name);
        ToolHost h;
        h.Calibrate(view.kind);
        ArrayTool tool;
        h.Click(tool, view.kind, 150, 150);
        ASSERT_TRUE(tool.IsPhased());
        ASSERT_NE(tool.m_hndSizeX.m_obj, nullptr);
        CSys<double> cs;
        ASSERT_TRUE(tool.CalcToolRCSys(cs));
        EXPECT_LT(cs.origin.Dist(h.OnPlane(tool, view.kind, 150, 150)), 1e-6);
        // The size handle follows the drag: its size is the plane point's distance along X.
        tool.m_hnd = SSlave<Hnd>(*tool.m_hndSizeX.m_obj);
        h.Drag(tool, view.kind, 240, 120);
        Vec3<double> const b = h.OnPlane(tool, view.kind, 240, 120);
        double const along = (b - cs.origin).Dot(cs.i);
        EXPECT_NEAR(tool.SizeX(), along, 1e-6 * (1 + std::fabs(along)));
        EXPECT_LT(tool.m_hndSizeX.m_obj->m_pos.Dist(cs.origin + cs.i * along),
                  1e-6 * (1 + std::fabs(along)));
    }
}

TEST(ConstructThroughHost, TheSnapResultIsDrawnIntoTheHostViewAtTheSnappedPoint) {
    // A curve on the ground plane, whose end the press lands near.
    Vec3<double> const end(1, 0, 1);
    ToolHost h([&](CurveMemElements& m) { m.AddCurve({{0, 0, 0}, {end.x, end.y, end.z}}, false); });
    SimView& top = h.views.Get(SimViewKind::Top);
    double px = 0, py = 0;
    ASSERT_TRUE(top.WorldToPixel({end.x, end.y, end.z}, px, py));
    h.Event().Down(top.Event(px + 1, py + 1, 0, 0), h.vpt);
    SSlave<Hnd> none;
    ASSERT_TRUE(h.snap->SnapPoint(h.Event(), none, nullptr));
    SnapPnt const* best = h.snap->SnapResult().Best();
    ASSERT_NE(best, nullptr);
    EXPECT_LT(best->pos.Dist(end), 1e-9) << "the press snaps to the curve's end";

    LwViewport draw;
    draw.RefreshDraw(top.BeginDraw(), h.snap.get());
    SimDrawing const& d = top.Drawing();
    ASSERT_FALSE(d.Empty());
    // The snapped point is marked where it lies (the host takes single precision), and the
    // snap's name stands ten pixels above it.
    auto at = [](SimVec3 const& v) { return Vec3<double>(v[0], v[1], v[2]); };
    bool marked = false, labelled = false;
    for (SimDrawing::Circle const& c : d.circles) marked = marked || at(c.center).Dist(end) < 1e-5;
    for (SimDrawing::Text const& t : d.texts)
        labelled = labelled || (t.text == "end" &&
                                std::fabs(at(t.position).Dist(end) - 10 * top.PixelSize()) < 1e-5);
    EXPECT_TRUE(marked);
    EXPECT_TRUE(labelled);
}

namespace {

// A 3 x 5 patch of unit squares on the ground (y = 0), held by a working object in its own
// scene node, as the quad-grid tool finds polygons in a server's scene; square u * 5 + v spans
// (u, 0, v) .. (u + 1, 0, v + 1).
struct QuadPatchNode {
    static constexpr int c_nu = 3;
    static constexpr int c_nv = 5;
    LwGObj obj;
    std::unique_ptr<LwWrap> node;
    bool (*oldPick)(Ucs&, BEvent const&, Scene&) = Ucs::s_pickUcs;
    static inline QuadPatchNode* s_patch = nullptr;

    explicit QuadPatchNode(Elements& elems) : obj(elems) {
        Polys& ps = obj.m_polys;
        for (int u = 0; u <= c_nu; ++u)
            for (int v = 0; v <= c_nv; ++v) ps.m_pnts.AddPoint(Vec3<double>(u, 0, v), 64);
        for (int u = 0; u < c_nu; ++u)
            for (int v = 0; v < c_nv; ++v) {
                int const a = u * (c_nv + 1) + v;
                int const idx[4] = {a, a + c_nv + 1, a + c_nv + 2, a + 1};
                ps.AddPol(idx, 4, c_nu * c_nv);
            }
        node = std::make_unique<LwWrap>(*lw_scene.m_obj, obj);
        s_patch = this;
        Ucs::s_pickUcs = &Pick;
        *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData)->TagM(SnapOpt::e_Mode).IntDirt() =
            Ucs::e_ModeAuto;
    }
    ~QuadPatchNode() {
        Ucs::s_pickUcs = oldPick;
        s_patch = nullptr;
    }

    // The square under the host ray of the event, the plane the ground: the plane pick the
    // snapping engine makes over a node's polygons.
    static bool Pick(Ucs& ucs, BEvent const& event, Scene&) {
        ucs.m_pick.ResetObj();
        ucs.m_pAxis = int(event.PAxis());
        BRay<double> const& r = event.EventRay();
        if (s_patch == nullptr || r.direction.y == 0.0) return false;
        Vec3<double> const p = r.origin + r.direction * (-r.origin.y / r.direction.y);
        int const u = int(std::floor(p.x)), v = int(std::floor(p.z));
        if (p.x < 0 || p.z < 0 || u >= c_nu || v >= c_nv) return false;
        double const big = std::numeric_limits<double>::max();
        ucs.m_pick.m_obj = new WrapPick(
            PolPick<double>(u * c_nv + v, -1, -1, -1, big, Vec3<double>(big, big, big)),
            SSlave<Wrap>(*s_patch->node));
        ucs.m_cs = Ucs::GroundCSys();
        return true;
    }
};

} // namespace

TEST(ConstructThroughHost, QuadGridStartsOnlyOnAPolygonTheWorkPlaneWasPickedOn) {
    // An orthographic view's work plane is the view's own plane, never a picked polygon, so a
    // click over the patch in the top view starts no grid.
    ToolHost h;
    QuadPatchNode patch(h.mem);
    double px = 0, py = 0;
    ASSERT_TRUE(h.views.Get(SimViewKind::Top).WorldToPixel({1.5, 0, 2.5}, px, py));
    QuadTool tool;
    h.Press(tool, SimViewKind::Top, px, py);
    h.Release(tool);
    EXPECT_EQ(tool.CountU(), 0);
    EXPECT_FALSE(tool.WorkUcsC() != nullptr && tool.WorkUcsC()->IsPickPol());
}

TEST(ConstructThroughHost, QuadGridPickedThroughThePerspectiveViewGrowsOverThePatchUnderItsPixel) {
    SimViewKind const kind = SimViewKind::Perspective;
    ToolHost h;
    h.Calibrate(kind);
    QuadPatchNode patch(h.mem);
    SimView const& v = h.views.Get(kind);

    // A pixel beside the patch picks no polygon and makes no grid.
    double px = 0, py = 0;
    ASSERT_TRUE(v.WorldToPixel({-2.5, 0, -2.5}, px, py));
    {
        QuadTool beside;
        h.Press(beside, kind, px, py);
        h.Release(beside);
        EXPECT_EQ(beside.CountU(), 0);
    }

    // The pixel over square (1, 2) makes it the grid's first cell.
    ASSERT_TRUE(v.WorldToPixel({1.5, 0, 2.5}, px, py));
    QuadTool tool;
    EXPECT_EQ(h.Press(tool, kind, px, py), MouseFirstClick);
    h.Release(tool);
    ASSERT_EQ(tool.CountU(), 1);
    ASSERT_EQ(tool.CountV(), 1);
    EXPECT_EQ(tool.CellAt(0, 0)->polI, 1 * QuadPatchNode::c_nv + 2);

    // Every side's run button grows the grid to the border: the whole patch, each square
    // once, neighbours in the grid sharing their corners.
    for (int side = 0; side < QuadTool::c_side_count; ++side) {
        *tool.TagM(QuadTool::e_ButtD0 + side).IntDirt() = 1;
        tool.Dirty();
        tool.Refresh();
    }
    ASSERT_EQ(tool.CountU() * tool.CountV(), QuadPatchNode::c_nu * QuadPatchNode::c_nv);
    std::set<int> seen;
    double area = 0;
    Points<double> const& pnts = patch.obj.m_polys.m_pnts;
    for (int u = 0; u < tool.CountU(); ++u)
        for (int w = 0; w < tool.CountV(); ++w) {
            QuadPolygon<double> const* c = tool.CellAt(u, w);
            ASSERT_NE(c, nullptr);
            EXPECT_TRUE(seen.insert(c->polI).second);
            Vec3<double> const& a = pnts.m_pnts[c->pntI[c->cornI[0]]].m_pos;
            Vec3<double> const& b = pnts.m_pnts[c->pntI[c->cornI[1]]].m_pos;
            Vec3<double> const& d = pnts.m_pnts[c->pntI[c->cornI[3]]].m_pos;
            area += (b - a).Cross(d - a).Length();
            if (u + 1 < tool.CountU()) {
                QuadPolygon<double> const* n = tool.CellAt(u + 1, w);
                EXPECT_EQ(c->pntI[c->cornI[1]], n->pntI[n->cornI[0]]);
            }
            if (w + 1 < tool.CountV()) {
                QuadPolygon<double> const* n = tool.CellAt(u, w + 1);
                EXPECT_EQ(c->pntI[c->cornI[3]], n->pntI[n->cornI[0]]);
            }
        }
    EXPECT_NEAR(area, QuadPatchNode::c_nu * QuadPatchNode::c_nv, 1e-9);
}
