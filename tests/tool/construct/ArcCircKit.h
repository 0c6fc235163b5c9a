#pragma once

// The arc and circle tools under test: the options tree with the work plane in its automatic
// mode, a snapping engine over a unit square face in z = 0 that the scene serves to the tools,
// and presses, drags and releases in an orthographic view looking down -z, whose automatic work
// plane is z = 0, and in a perspective view looking down onto the ground plane y = 0 from above
// and aside. Tests give points as plane coordinates (u, v), which At turns into the world point
// of the current view's plane, and click away from the square so that nothing snaps elsewhere.

#include "../../scene/OptTreeKit.h"
#include "../../scene/SceneKit.h"
#include "../../snap/SnapCoreKit.h"

#include "RecordingViewport.h"

#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "snap/CSnap.h"
#include "tool/ConstrKinds.h"
#include "tool/PointTool.h"
#include "tool/UcsSnapPick.h"
#include "tool/construct/ArcTool.h"
#include "tool/construct/CircTool.h"
#include "tool/construct/CsTool.h"

#include <gtest/gtest.h>

#include <memory>

// A scene viewport that records what it draws, and the lengths of the distance dimensions.
// The distance dimensions are kept as their texts, which DistText gives for a length.
class ArcCircViewport : public RecordingViewport<double, Viewport> {
public:
    std::vector<std::string> m_dists;
    void DRAW_TEXT_SCR(SCV3 const& p, char const* text, e_Col c, e_Cage9 cage) override {
        m_dists.push_back(text != nullptr ? text : "");
        RecordingViewport<double, Viewport>::DRAW_TEXT_SCR(p, text, c, cage);
    }
    std::string DistText(double d) const {
        DynamicString<char> s;
        CalcDistString(s, d);
        return s.Str() != nullptr ? s.Str() : "";
    }
    // The points of every drawn world line, in order (each line's two ends).
    std::vector<SCV3> LinePoints() const {
        std::vector<SCV3> out;
        for (Call const& c : CallsOf(Line)) {
            out.push_back(c.a);
            out.push_back(c.b);
        }
        return out;
    }
};

// The view a gesture is made in.
enum class ArcCircView { Top, Persp };

class ArcCircFixture : public ::testing::Test {
protected:
    CurveMemElements m_mem;
    SNAP_OPTIONS m_opts = SnapCoreOptions();
    std::unique_ptr<KitScene> m_scene;
    std::unique_ptr<CSnap> m_snap;
    SnapCoreEvent m_ev;
    bool (*m_savedPick)(Ucs&, BEvent const&, Scene&) = nullptr;
    ArcCircView m_view = ArcCircView::Top;

    void SetUp() override {
        OptTreeUp(+[] {
            RegisterConstrCells();
            RegisterToolCells();
            RegisterCsToolCells();
            RegisterArcCircToolCells();
        });
        *Snap()->TagM(SnapOpt::e_Mode).IntDirt() = Ucs::e_ModeAuto;
        m_savedPick = Ucs::s_pickUcs;
        InstallUcsSnapPick();
        int const a = m_mem.AddVertex({0, 0, 0});
        int const b = m_mem.AddVertex({1, 0, 0});
        int const c = m_mem.AddVertex({1, 1, 0});
        int const d = m_mem.AddVertex({0, 1, 0});
        m_mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
        m_mem.Load();
        m_opts.snap_pixels = 2;
        m_scene = std::make_unique<KitScene>();
        m_snap = std::make_unique<CSnap>(m_mem, m_opts, m_scene.get());
        m_snap->Alloc(e_AllocCurs | e_AllocPolys);
        m_scene->m_snap = SSlave<CSnap>(m_snap.get());
    }
    void TearDown() override {
        m_snap.reset();
        m_scene.reset();
        Ucs::s_pickUcs = m_savedPick;
        OptTreeDown();
    }

    static SnapOpt* Snap() { return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }

    // The world point of the plane coordinates (u, v) in the current view's work plane.
    SCV3 At(double u, double v) const {
        return m_view == ArcCircView::Top ? SCV3(u, v, 0.0) : SCV3(u, 0.0, v);
    }
    // The event over the world point p (on the current view's plane).
    void Aim(SCV3 const& p) {
        if (m_view == ArcCircView::Top) {
            m_ev.SetOrtho(2, p);
        } else {
            m_ev.SetPersp(SCV3(p.x + 6.0, p.y + 9.0, p.z - 4.0), SCV3(-0.55, -0.75, 0.35), p);
        }
    }
    int Press(CsTool& tool, SCV3 const& p, int flags = 0) {
        Aim(p);
        m_ev.m_downVpt = m_ev.m_vpt;
        m_ev.m_flags = flags;
        int const r = tool.MouseDown(m_ev, *m_scene);
        tool.Refresh();
        return r;
    }
    int Drag(CsTool& tool, SCV3 const& p) {
        Aim(p);
        int const r = tool.MouseMove(m_ev, *m_scene);
        tool.Refresh();
        return r;
    }
    int Release(CsTool& tool) {
        int const r = tool.MouseUp(m_ev, *m_scene);
        tool.Refresh();
        return r;
    }
    // A click: press, then release, at p.
    void Click(CsTool& tool, SCV3 const& p) {
        Press(tool, p);
        Release(tool);
    }
    // A viewport looking onto the current view's work plane.
    void LookOnto(ArcCircViewport& vp) const {
        vp.m_axis = static_cast<e_PAxis>(m_view == ArcCircView::Top ? 2 : 6);
    }
    // A press at p followed by a drag to q and the release there.
    void PressDrag(CsTool& tool, SCV3 const& p, SCV3 const& q) {
        Press(tool, p);
        Drag(tool, q);
        Release(tool);
    }
};

// Whether two points lie within tol of each other.
inline ::testing::AssertionResult ArcCircNear(SCV3 const& a, SCV3 const& b, double tol = 1e-7) {
    if (a.Dist(b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// The two views, for tests run in both.
class ArcCircViews : public ArcCircFixture, public ::testing::WithParamInterface<ArcCircView> {
protected:
    void SetUp() override {
        ArcCircFixture::SetUp();
        m_view = GetParam();
    }
};
