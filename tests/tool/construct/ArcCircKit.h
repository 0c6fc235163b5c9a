#pragma once

// The arc and circle tools under test, in the construction tools' fixture (the options tree with
// the work plane in its automatic mode, a snapping engine over a unit square face in z = 0 that
// the scene serves to the tools), with presses, drags and releases in an orthographic view
// looking down -z, whose automatic work plane is z = 0, and in a perspective view looking down
// onto the ground plane y = 0 from above and aside. Tests give points as plane coordinates (u, v),
// which At turns into the world point of the current view's plane, and click away from the square
// so that nothing snaps elsewhere.

#include "CsToolKit.h"
#include "RecordingViewport.h"

#include "tool/construct/ArcTool.h"
#include "tool/construct/CircTool.h"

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

class ArcCircFixture : public CsToolFixture {
protected:
    ArcCircView m_view = ArcCircView::Top;

    void SetUp() override {
        CsToolFixture::SetUp();
        RegisterArcCircToolCells();
    }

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
    return CsNear(a, b, tol);
}

// The two views, for tests run in both.
class ArcCircViews : public ArcCircFixture, public ::testing::WithParamInterface<ArcCircView> {
protected:
    void SetUp() override {
        ArcCircFixture::SetUp();
        m_view = GetParam();
    }
};
