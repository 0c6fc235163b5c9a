#pragma once

// The rectangle tool under test: the options tree (its "RectSize" set is the tool's size cell,
// as the servers bind it), a snapping engine over a small face far from where the tests draw,
// served by the scene, and presses, drags and releases in a top view or a perspective view.

#include "../../scene/OptTreeKit.h"
#include "../../scene/SceneKit.h"
#include "../../snap/SnapCoreKit.h"
#include "CsSnapServe.h"

#include "options/Opt.h"
#include "options/RectToolSize.h"
#include "options/SnapOpt.h"
#include "snap/CSnap.h"
#include "tool/ConstrKinds.h"
#include "tool/PointTool.h"
#include "tool/UcsSnapPick.h"
#include "tool/construct/RectCorn.h"
#include "tool/construct/RectTool.h"

#include <gtest/gtest.h>

#include <memory>

inline void RectExpectPnt(SCV3 const& v, SCV3 const& w, double tol = 1e-9) {
    EXPECT_NEAR(v.x, w.x, tol);
    EXPECT_NEAR(v.y, w.y, tol);
    EXPECT_NEAR(v.z, w.z, tol);
}

// The four corner points of CalcRectangle form a rectangle of sides x and y (in that order
// from the first point) lying in the plane through o with normal n.
inline void RectExpectRectangle(VectorArray<Vec3<double>, double> const& p, double x, double y,
                                SCV3 const& o, SCV3 const& n) {
    ASSERT_EQ(p.Length(), 4);
    EXPECT_NEAR(p[0].Dist(p[1]), x, 1e-9);
    EXPECT_NEAR(p[1].Dist(p[2]), y, 1e-9);
    EXPECT_NEAR(p[2].Dist(p[3]), x, 1e-9);
    EXPECT_NEAR(p[3].Dist(p[0]), y, 1e-9);
    // Right angles and a closed outline: the diagonals are equal and share their midpoint.
    EXPECT_NEAR(p[0].Dist(p[2]), p[1].Dist(p[3]), 1e-9);
    RectExpectPnt((p[0] + p[2]) * 0.5, (p[1] + p[3]) * 0.5);
    SCV3 const nu = n.Unit();
    for (int k = 0; k < 4; ++k) EXPECT_NEAR((p[k] - o).Dot(nu), 0.0, 1e-9);
}

class RectToolFixture : public ::testing::Test {
protected:
    CurveMemElements m_mem;
    SNAP_OPTIONS m_opts = SnapCoreOptions();
    std::unique_ptr<KitScene> m_scene;
    std::unique_ptr<CSnap> m_snap;
    SnapCoreEvent m_ev;
    bool (*m_savedPick)(Ucs&, BEvent const&, Scene&) = nullptr;
    // In perspective the camera stands this far above the ground plane (y = 0, the work plane
    // of a perspective view) and to the side of the point under the pointer.
    static constexpr double c_cam_height = 10.0;
    bool m_persp = false;
    // The work plane's axes after the first press at the world origin: a point (a, b) of the
    // drawing is a i + b j in the world.
    CSys<double> m_plane;

    void SetUp() override {
        OptTreeUp(+[] {
            RegisterConstrCells();
            RegisterToolCells();
            RegisterCsToolCells();
            RegisterRectToolCells();
        });
        m_savedPick = Ucs::s_pickUcs;
        InstallUcsSnapPick();
        // A face far from the drawing, so that nothing snaps where the tests press.
        int const a = m_mem.AddVertex({100, 100, 0});
        int const b = m_mem.AddVertex({101, 100, 0});
        int const c = m_mem.AddVertex({101, 101, 0});
        m_mem.AddPolygon(MemElements::e_Face, {a, b, c});
        CsServeSnap(m_mem, m_opts, m_scene, m_snap);
    }
    void TearDown() override {
        CsDropSnap(m_scene, m_snap, m_savedPick);
        OptTreeDown();
    }

    // The options tree's rectangle size, which the tool is bound to.
    static Tag& SizeTag() { return static_cast<Tag&>(g_opt.m_obj->TagM(Opt::e_RectSize)); }
    static RectToolSize& Size() { return *static_cast<RectToolSize*>(SizeTag().GetM()); }
    static double SizeVal(int e) {
        return static_cast<DblCell const*>(Size().TagC(e).Get())->Val();
    }
    // A panel typing a value: the listeners are told, the value is written with its mark.
    static void Type(RectTool& tool, int e, double v) {
        RectToolSize* s = tool.SizeDirtSynap();
        ASSERT_NE(s, nullptr);
        static_cast<DblCell*>(s->TagM(e).GetDirt())->ValM() = v;
        tool.Refresh();
    }

    std::unique_ptr<RectTool> NewTool(int mode) {
        auto t = std::make_unique<RectTool>();
        t->SetSize(SizeTag());
        t->ChangeMode(mode);
        return t;
    }

    // The event over p: in the top view straight down, in perspective from a camera above and
    // to the side of p (the pick ray then meets the plane z = 0 at p).
    void Over(SCV3 const& p) {
        if (m_persp)
            m_ev.SetPersp(SCV3(p.x + 3.0, c_cam_height, p.z - 2.0), SCV3(-0.3, -1, 0.2), p);
        else
            m_ev.SetOrtho(2, p);
    }
    int Press(RectTool& tool, SCV3 const& p, int flags = 0) {
        Over(p);
        m_ev.m_downVpt = m_ev.m_vpt;
        m_ev.m_flags = flags;
        int const r = tool.MouseDown(m_ev, *m_scene);
        tool.Refresh();
        return r;
    }
    int Drag(RectTool& tool, SCV3 const& p) {
        Over(p);
        int const r = tool.MouseMove(m_ev, *m_scene);
        tool.Refresh();
        return r;
    }
    void Release(RectTool& tool) {
        tool.MouseUp(m_ev, *m_scene);
        tool.Refresh();
    }
    // The world point of the drawing's plane coordinates (a, b).
    SCV3 W(double a, double b) const { return m_plane.origin + m_plane.i * a + m_plane.j * b; }
    // The plane coordinates of a world point.
    Vec2<double> InPlane(SCV3 const& p) const {
        SCV3 const d = p - m_plane.origin;
        return Vec2<double>(d.Dot(m_plane.i), d.Dot(m_plane.j));
    }
    // The first press of a rectangle, at the world origin; it fixes the plane's axes.
    int Start(RectTool& tool, int flags = 0) {
        int const r = Press(tool, SCV3(0, 0, 0), flags);
        tool.CalcToolRCSys(m_plane);
        return r;
    }
    // The first press, then a width and a height typed.
    void StartTyped(RectTool& tool, double x, double y) {
        Start(tool);
        Type(tool, RectToolSize::e_X, x);
        Type(tool, RectToolSize::e_Y, y);
    }
    // A press, a drag to q and a release.
    void Stroke(RectTool& tool, SCV3 const& p, SCV3 const& q) {
        Press(tool, p);
        Drag(tool, q);
        Release(tool);
    }

    // The tool's corner points, checked to form an x by y rectangle on the plane of the first
    // press; empty when the tool has no rectangle (a failure).
    VectorArray<Vec3<double>, double> ExpectToolRectangle(RectTool& t, double x, double y) {
        VectorArray<Vec3<double>, double> pts;
        bool const ok = t.CalcRectangle(pts);
        EXPECT_TRUE(ok);
        if (ok) RectExpectRectangle(pts, x, y, m_plane.origin, m_plane.k);
        return pts;
    }
    static SCV3 Pos(RectTool const& t, int slot) {
        Hnd const* h = t.SlotHnd(slot);
        return h != nullptr ? h->m_pos : SCV3(NAN, NAN, NAN);
    }
    static SCV3 ToolOrigin(RectTool& t) {
        CSys<double> f;
        t.CalcToolRCSys(f);
        return f.origin;
    }
};
