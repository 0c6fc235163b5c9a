#pragma once

// The chain tool under test: the options tree (work plane off, automatic lock as the test sets
// it), a snapping engine over a scene that holds one open curve far from where the chains are
// drawn (x = 20 .. 24, y = 20), and presses, drags and hovers in orthographic and perspective
// views that go through the tool's mouse operations and its refresh, as a server drives them.

#include "../../scene/OptTreeKit.h"
#include "../../scene/SceneKit.h"
#include "../../snap/SnapCoreKit.h"
#include "CsSnapServe.h"

#include "cell/ValueCells.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/Hnd.h"
#include "snap/CSnap.h"
#include "tool/ConstrKinds.h"
#include "tool/PointTool.h"
#include "tool/UcsSnapPick.h"
#include "tool/construct/CsTool.h"
#include "tool/construct/NetTool.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using NV3 = Vec3<double>;

class NetToolFixture : public ::testing::Test {
protected:
    CurveMemElements m_mem;
    SNAP_OPTIONS m_opts = SnapCoreOptions();
    std::unique_ptr<KitScene> m_scene;
    std::unique_ptr<CSnap> m_snap;
    SnapCoreEvent m_ev;
    bool (*m_savedPick)(Ucs&, BEvent const&, Scene&) = nullptr;

    // The registry and the options come first, so that tools that are members of a derived
    // fixture are made with their cell classes known (a tool connects its tagged values to
    // their tags through the registry).
    NetToolFixture() {
        OptTreeUp(+[] {
            RegisterConstrCells();
            RegisterToolCells();
            RegisterCsToolCells();
            RegisterNetToolCells();
        });
    }
    ~NetToolFixture() override { OptTreeDown(); }

    void SetUp() override {
        SetUcsMode(Ucs::e_ModeOff);
        SetAutoLock(0);
        SetGlobalLineType(0);
        m_savedPick = Ucs::s_pickUcs;
        InstallUcsSnapPick();
        m_mem.AddCurve({{20, 20, 0}, {22, 21, 0}, {24, 20, 0}}, false);
        CsServeSnap(m_mem, m_opts, m_scene, m_snap);
    }
    void TearDown() override { CsDropSnap(m_scene, m_snap, m_savedPick); }

    static SnapOpt* Snap() { return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    static void SetUcsMode(int mode) { *Snap()->TagM(SnapOpt::e_Mode).IntDirt() = mode; }
    static void SetAutoLock(int on) { *g_opt.m_obj->TagM(Opt::e_AutoLock).IntDirt() = on; }
    static LineObjOpt* LineOpt() { return g_opt.m_obj->TagAs<LineObjOpt>(Opt::e_Line); }
    static void SetGlobalLineType(int t) { *LineOpt()->TagM(LineObjOpt::e_LineType).IntDirt() = t; }
    static void SetGlobalSmooth(int on) {
        *LineOpt()->TagM(LineObjOpt::e_SmoothEnds).IntDirt() = on;
    }

    // The press at the event as it is placed, then the release, each followed by the refresh.
    int PressRelease(NetTool& tool, int flags = 0) {
        m_ev.m_downVpt = m_ev.m_vpt;
        m_ev.m_flags = flags;
        m_ev.m_phase = BEvent::e_PhaseDown;
        int const r = tool.MouseDown(m_ev, *m_scene);
        tool.Refresh();
        m_ev.m_phase = BEvent::e_PhaseUp;
        tool.MouseUp(m_ev, *m_scene);
        tool.Refresh();
        return r;
    }
    // A click over p in an axis view (0 to 5).
    int ClickOrtho(NetTool& tool, int axis, NV3 const& p, int flags = 0) {
        m_ev.SetOrtho(axis, p);
        return PressRelease(tool, flags);
    }
    // A click in a perspective view looking steeply down onto the ground plane (y = 0) at p; the
    // host hands over p as the point under the cursor on its construction plane.
    int ClickGround(NetTool& tool, NV3 const& p) {
        m_ev.SetPersp(p + NV3(0.3, 10, -0.2), NV3(-0.03, -1, 0.02), p);
        m_ev.SetEventPnt(p);
        return PressRelease(tool);
    }
    // A press on p, a drag to q and the release, in an axis view.
    void DragOrtho(NetTool& tool, int axis, NV3 const& p, NV3 const& q) {
        m_ev.SetOrtho(axis, p);
        m_ev.m_downVpt = m_ev.m_vpt;
        m_ev.m_flags = 0;
        m_ev.m_phase = BEvent::e_PhaseDown;
        tool.MouseDown(m_ev, *m_scene);
        tool.Refresh();
        m_ev.SetOrtho(axis, q);
        m_ev.m_phase = BEvent::e_PhaseDrag;
        tool.MouseMove(m_ev, *m_scene);
        tool.Refresh();
        m_ev.m_phase = BEvent::e_PhaseUp;
        tool.MouseUp(m_ev, *m_scene);
        tool.Refresh();
    }
    int HoverOrtho(NetTool& tool, int axis, NV3 const& p) {
        m_ev.SetOrtho(axis, p);
        m_ev.m_phase = BEvent::e_PhaseNone;
        return tool.MouseHover(m_ev);
    }
    // Clicks every point in the top view.
    void ChainTop(NetTool& tool, std::vector<NV3> const& pts) {
        for (NV3 const& p : pts) ClickOrtho(tool, 2, p);
    }
    static std::vector<NV3> Positions(NetTool const& tool) {
        std::vector<NV3> out;
        for (int i = 0; i < tool.PntCount(); ++i) out.push_back(tool.HndPos(i));
        return out;
    }
};

// The fixture with one free chain tool, made after the registry and reset at the end.
class NetChainFixture : public NetToolFixture {
protected:
    NetTool m_tool;

    void SetUp() override {
        NetToolFixture::SetUp();
        m_tool.IniMode(NetTool::e_ModeFree);
    }
    void TearDown() override {
        m_tool.Reset();
        NetToolFixture::TearDown();
    }
};

// Every coordinate within tol.
inline ::testing::AssertionResult NetNear(NV3 const& a, NV3 const& b, double tol = 1e-9) {
    if (a.Dist(b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}
