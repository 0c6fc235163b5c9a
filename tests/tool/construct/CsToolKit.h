#pragma once

// The construction tools under test: the options tree with the work plane in its automatic
// mode, a snapping engine over a unit square face in z = 0 (and a polyline from (0, 3) to
// (2, 3)) that the scene serves to the tools, and an event in orthographic and perspective
// views. CsKitTool is the least construction tool: its first click makes a pivot handle at the
// tool origin and an end handle two units along the tool's X axis.

#include "../../scene/OptTreeKit.h"
#include "../../scene/SceneKit.h"
#include "../../snap/SnapCoreKit.h"
#include "CsSnapServe.h"

#include "RecordingViewport.h"

#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/Hnd.h"
#include "scene/Viewport.h"
#include "snap/CSnap.h"
#include "tool/ConstrKinds.h"
#include "tool/PointTool.h"
#include "tool/UcsSnapPick.h"
#include "tool/construct/ConstructCells.h"
#include "tool/construct/CsArea.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/CsTool.h"

#include <gtest/gtest.h>

#include <memory>

class CsKitTool : public CsTool {
    CELL_IDENTITY(CsTool, "CsKitTool")
    static CsKitTool* Create() { return new CsKitTool(); }

    SObject<Hnd> m_pivot;
    SObject<Hnd> m_end;
    int m_firstClicks = 0;
    int m_nextClicks = 0;

    Hnd* PivotHnd() const override { return m_pivot.m_obj; }
    bool IsPivotHnd() const override { return m_pivot.m_obj != nullptr; }

    void FirstMouseClick(BEvent& event, Scene& scene) override {
        CsTool::FirstMouseClick(event, scene);
        ++m_firstClicks;
        if (int* p = TagM(e_Phase).IntDirt()) *p = 1;
        CSys<double> cs;
        if (!CalcToolRCSys(cs)) return;
        if (m_pivot.m_obj == nullptr) {
            m_pivot.m_obj =
                new CsHnd(cs.origin, this, CsHnd::f_Pivot | CsHnd::f_Cross | CsHnd::f_GripOnly);
            AddHnd(*m_pivot.m_obj);
        }
        if (m_end.m_obj == nullptr) {
            m_end.m_obj = new CsHnd(cs.origin + cs.i * 2.0, this, CsHnd::f_GripOnly, 2);
            AddHnd(*m_end.m_obj);
        }
        m_pivot.m_obj->m_pos = cs.origin;
        m_end.m_obj->m_pos = cs.origin + cs.i * 2.0;
    }
    void NextMouseClick(BEvent& event, Scene& scene) override {
        CsTool::NextMouseClick(event, scene);
        ++m_nextClicks;
    }
    void Reset() override {
        m_pivot.ResetObj();
        m_end.ResetObj();
        CsTool::Reset();
    }
};

class CsToolFixture : public ::testing::Test {
protected:
    CurveMemElements m_mem;
    SNAP_OPTIONS m_opts = SnapCoreOptions();
    std::unique_ptr<KitScene> m_scene;
    std::unique_ptr<CSnap> m_snap;
    SnapCoreEvent m_ev;
    bool (*m_savedPick)(Ucs&, BEvent const&, Scene&) = nullptr;

    void SetUp() override {
        OptTreeUp(+[] {
            RegisterConstrCells();
            RegisterToolCells();
            RegisterConstructToolCells();
        });
        SetUcsMode(Ucs::e_ModeAuto);
        m_savedPick = Ucs::s_pickUcs;
        InstallUcsSnapPick();
        int const a = m_mem.AddVertex({0, 0, 0});
        int const b = m_mem.AddVertex({1, 0, 0});
        int const c = m_mem.AddVertex({1, 1, 0});
        int const d = m_mem.AddVertex({0, 1, 0});
        m_mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
        m_mem.AddCurve({{0, 3, 0}, {2, 3, 0}}, false);
        CsServeSnap(m_mem, m_opts, m_scene, m_snap);
    }
    void TearDown() override {
        CsDropSnap(m_scene, m_snap, m_savedPick);
        OptTreeDown();
    }

    static SnapOpt* Snap() { return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    static void SetUcsMode(int mode) { *Snap()->TagM(SnapOpt::e_Mode).IntDirt() = mode; }

    // A press in an axis view (0 to 5) over p, flags the modifier keys.
    void PressOrtho(CsTool& tool, int axis, SCV3 const& p, int flags = 0) {
        m_ev.SetOrtho(axis, p);
        m_ev.m_downVpt = m_ev.m_vpt;
        m_ev.m_flags = flags;
        tool.MouseDown(m_ev, *m_scene);
        tool.Refresh();
    }
    // A press in a perspective view looking down from above target.
    int PressPersp(CsTool& tool, SCV3 const& target, int flags = 0) {
        m_ev.SetPersp(SCV3(target.x + 0.3, target.y - 0.2, 10), SCV3(-0.03, 0.02, -1), target);
        m_ev.m_downVpt = m_ev.m_vpt;
        m_ev.m_flags = flags;
        int const r = tool.MouseDown(m_ev, *m_scene);
        tool.Refresh();
        return r;
    }
    // A click (press and release) in the top view (0) or the perspective view (1) over p.
    void Click(CsTool& tool, int view, SCV3 const& p) {
        if (view == 0)
            PressOrtho(tool, 2, p);
        else
            PressPersp(tool, p);
        tool.MouseUp(m_ev, *m_scene);
        tool.Refresh();
    }
    void DragOrtho(CsTool& tool, int axis, SCV3 const& p) {
        m_ev.SetOrtho(axis, p);
        tool.MouseMove(m_ev, *m_scene);
        tool.Refresh();
    }
};

// A recording scene viewport of an axis view (0 to 5) at a pixel size of 0.01.
using CsRecVp = RecordingViewport<double, Viewport>;
inline std::unique_ptr<CsRecVp> CsAxisView(int axis = 2) {
    auto vp = std::make_unique<CsRecVp>();
    vp->m_axis = static_cast<e_PAxis>(axis);
    vp->m_pixSize = 0.01;
    vp->m_frame.AllocRCSysInLeft(axis);
    return vp;
}

// Every coordinate within tol.
inline ::testing::AssertionResult CsNear(SCV3 const& a, SCV3 const& b, double tol = 1e-9) {
    if (a.Dist(b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}
