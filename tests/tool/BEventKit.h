#pragma once

// A scene event over a recording scene viewport, filled as the host half fills it: the three
// orthographic views (top, front, side) and a perspective view, with the cursor placed over a
// world point (the event ray, the viewport position and the snap-out point as the host sets
// them), and the phases of a press, a drag and a release.

#include "RecordingViewport.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "cell/RegisterAllCells.h"
#include "mesh/polys/BEvent.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/SceneCells.h"
#include "scene/Viewport.h"
#include "sys/VirtualGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using EV3 = Vec3<double>;
using EvRecVp = RecordingViewport<double, Viewport>;

// A view of the test tables: an axis (0 to 5) or perspective (6).
struct EvView {
    int axis;
    char const* name;
};

inline constexpr EvView c_ev_views[] = {{2, "top"}, {1, "front"}, {0, "side"}, {6, "persp"}};

class EvKit {
public:
    EvRecVp m_vp;
    BEvent m_ev;

    explicit EvKit(int axis = 2, double pixSize = 0.01) {
        m_vp.m_pixSize = pixSize;
        SetView(axis);
        m_ev.SetVpt(&m_vp);
    }

    // An axis view looks along the negative axis for 0 to 2 (the camera 100 units out); the
    // perspective view looks down from (1, 2, 20) onto the ground, its view plane 19.5 units
    // ahead, so that near the ground a viewport unit is about a world unit.
    void SetView(int axis) {
        m_vp.m_axis = static_cast<e_PAxis>(axis);
        if (axis >= 0 && axis <= 5) {
            m_vp.m_frame.AllocRCSysInLeft(axis);
            EV3 d(0, 0, 0);
            d[axis % 3] = axis < 3 ? -1.0 : 1.0;
            m_vp.m_camRay = BRay<double>(d * -100.0, d);
            return;
        }
        EV3 const cam(1, 2, 20);
        EV3 const k = EV3(0.05, 0.1, -1).Unit();
        EV3 const i = k.Cross(EV3(0, 1, 0)).Unit();
        EV3 const j = i.Cross(k).Unit();
        m_vp.m_camRay = BRay<double>(cam, k);
        m_vp.m_frame = CSys<double>(i, j, k, cam + k * 19.5);
    }

    // The view direction at the cursor over p: the unit axis, or from the camera through p.
    EV3 Dir(EV3 const& p) const {
        if (int(m_vp.m_axis) >= 0 && int(m_vp.m_axis) <= 5) return m_vp.m_camRay.direction;
        return (p - m_vp.m_camRay.origin).Unit();
    }

    // The cursor over p, as the host half sets it: the ray from the view plane through p, the
    // viewport position of the ray's origin in the view frame, the snap-out point p.
    void Place(EV3 const& p) {
        CSys<double> const& f = m_vp.m_frame;
        EV3 const d = Dir(p);
        EV3 o = p;
        if (int(m_vp.m_axis) == 6) {
            EV3 const& cam = m_vp.m_camRay.origin;
            o = cam + d * ((f.origin - cam).Dot(f.k) / d.Dot(f.k));
        }
        m_ev.m_eventRay = BRay<double>(o, d);
        m_ev.m_eventVpt = Vec2<double>((o - f.origin).Dot(f.i), (o - f.origin).Dot(f.j));
        m_ev.SetEventPnt(p);
    }

    void Press(EV3 const& p, int flags = 0) {
        Place(p);
        m_ev.m_phase = BEvent::e_PhaseDown;
        m_ev.m_flags = flags;
        m_ev.RefreshdSystem();
    }
    void Drag(EV3 const& p) {
        Place(p);
        m_ev.m_phase = BEvent::e_PhaseDrag;
        m_ev.RefreshdSystem();
    }
    void Release() {
        m_ev.m_phase = BEvent::e_PhaseUp;
        m_ev.RefreshdSystem();
    }

    // The viewport distance of p from the cursor, by the event's own projection.
    double VptDist(EV3 const& p) const {
        Vec2<double> v;
        m_ev.CalcPntVpt(v, p);
        return v.Dist(m_ev.EventVpt());
    }
    // A plane the view sees face-on (its frame's axes in view, the normal along the view axis;
    // the ground in perspective).
    static CSys<double> FacePlane(int axis) {
        CSys<double> cs(EV3(1, 0, 0), EV3(0, 1, 0), EV3(0, 0, 1), EV3(0, 0, 0));
        if (axis >= 0 && axis <= 5) cs.AllocRCSysInLeft(axis);
        return cs;
    }
    // The snap radius in viewport units.
    double Snap() const { return m_vp.SnapSize(); }
};

// The events' tests: the whole registry and both option stores, the legacy block holding the
// grid the lengths round to.
class BEventTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterGateCells();
        RegisterOptionSetCells();
        RegisterSceneCells();
        g_opt.m_obj = new Opt();
        options.m_obj = new OptLeg();
    }
    void TearDown() override {
        options.ResetObj();
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
    SnapOpt& Snap() { return *g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    void SetSnapInt(int tag, int v) { *Snap().TagM(tag).IntDirt() = v; }
};
