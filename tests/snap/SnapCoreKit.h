#pragma once

// Test doubles of the snapping engine: an event in an orthographic or perspective view whose
// cursor, ray and event point the test sets, over a recording viewport; default snap options
// with a 10-pixel snap distance at a pixel size of 0.01 (a reach of 0.1).

#include "tests/objbase/CurveMemElements.h"

#include "RecordingViewport.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/WrapPick.h"
#include "options/SnapOptions.h"

#include <cmath>
#include <cstring>

using SCV3 = Vec3<double>;

inline SNAP_OPTIONS SnapCoreOptions() {
    SNAP_OPTIONS o;
    std::memset(&o, 0, sizeof(o));
    SnapOptionsDefault(o);
    return o;
}

class SnapCoreEvent : public BEvent {
public:
    RecordingViewport<double> m_vp;
    Vec2<double> m_vpt{0.0, 0.0};
    BRay<double> m_ray{SCV3(0, 0, 0), SCV3(0, 0, -1)};

    SnapCoreEvent() {
        m_vp.m_pixSize = 0.01;
        m_vp.m_snapPix = 10;
        SetOrtho(2, SCV3(0, 0, 0));
    }

    // An axis view (0 to 5) with the cursor over p: the event point and the ray's origin are
    // p, the ray looks along the view axis.
    void SetOrtho(int axis, SCV3 const& p) {
        m_vp.m_axis = static_cast<e_PAxis>(axis);
        SCV3 d(0, 0, 0);
        d[axis % 3] = axis < 3 ? -1.0 : 1.0;
        m_ray = BRay<double>(p, d);
        m_eventPnt = p;
        int const x = s_xpaxis[axis];
        int const y = s_ypaxis[axis];
        m_vpt = Vec2<double>(p[x], p[y]);
        m_vp.m_frame.AllocRCSysInLeft(axis);
    }

    // A perspective view from cam looking along dir (the view plane viewDist in front of the
    // camera), the cursor on the line from the camera through target.
    void SetPersp(SCV3 const& cam, SCV3 const& dir, SCV3 const& target, double viewDist = 1.0) {
        m_vp.m_axis = static_cast<e_PAxis>(6);
        SCV3 const k = dir.Unit();
        SCV3 up = std::fabs(k.z) < 0.9 ? SCV3(0, 0, 1) : SCV3(0, 1, 0);
        SCV3 const i = k.Cross(up).Unit();
        SCV3 const j = i.Cross(k).Unit();
        m_vp.m_camRay = BRay<double>(cam, k);
        SCV3 const r = (target - cam).Unit();
        SCV3 const o = cam + r * (viewDist / r.Dot(k));
        m_vp.m_frame = CSys<double>(i, j, k, cam + k * viewDist);
        m_ray = BRay<double>(o, r);
        m_eventPnt = o;
        m_vpt = Vec2<double>((o - m_vp.m_frame.origin).Dot(i), (o - m_vp.m_frame.origin).Dot(j));
    }

    e_PAxis PAxis() const override { return m_vp.m_axis; }
    BaseViewport<double> const* VptC() const override { return &m_vp; }
    Vec2<double> const& EventVpt() const override { return m_vpt; }
    BRay<double> const& EventRay() const override { return m_ray; }
    void CalcPerspPntVpt(Vec2<double>& out, SCV3 const& p) const override { CalcPntVpt(out, p); }
    void CalcIsoPntVpt(Vec2<double>& out, SCV3 const& p) const override { CalcPntVpt(out, p); }
    void CalcOrthoPntVpt(Vec2<double>& out, SCV3 const& p, e_PAxis) const override {
        CalcPntVpt(out, p);
    }
    void CalcPntVpt(Vec2<double>& out, SCV3 const& p) const override {
        out = m_vp.CalcPntWorldToPix(p);
    }
    bool IsIntersectBox2D(BBox2D<double> const&, double) const override { return false; }
    bool IsIntersectInPersp(BBubble<double> const&, BBox<double> const*, double) const override {
        return false;
    }
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask, WrapPick* pick, SCV3 const&,
                    SCV3 const&) override {
        delete pick;
        return false;
    }
};
