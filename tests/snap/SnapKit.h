#pragma once

// Test doubles of the snapping engine: an event in an orthographic or perspective view whose
// cursor, ray and event point the test sets, over a recording viewport; default snap options
// with a 10-pixel snap distance at a pixel size of 0.01 (a reach of 0.1).

#include "../objects/CurveMemElements.h"

#include "RecordingViewport.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/WrapPick.h"
#include "options/SnapOptions.h"

#include <cmath>
#include <cstring>

using SV3 = Vec3<double>;

inline SNAP_OPTIONS SnapKitOptions() {
    SNAP_OPTIONS o;
    std::memset(&o, 0, sizeof(o));
    SnapOptionsDefault(o);
    return o;
}

class SnapEvent : public BEvent {
public:
    RecordingViewport<double> m_vp;
    Vec2<double> m_vpt{0.0, 0.0};
    BRay<double> m_ray{SV3(0, 0, 0), SV3(0, 0, -1)};

    SnapEvent() {
        m_vp.m_pixSize = 0.01;
        m_vp.m_snapPix = 10;
        SetOrtho(2, SV3(0, 0, 0));
    }

    // An axis view (0 to 5) with the cursor over p: the event point and the ray's origin are
    // p, the ray looks along the view axis.
    void SetOrtho(int axis, SV3 const& p) {
        m_vp.m_axis = static_cast<e_PAxis>(axis);
        SV3 d(0, 0, 0);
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
    void SetPersp(SV3 const& cam, SV3 const& dir, SV3 const& target, double viewDist = 1.0) {
        m_vp.m_axis = static_cast<e_PAxis>(6);
        SV3 const k = dir.Unit();
        SV3 up = std::fabs(k.z) < 0.9 ? SV3(0, 0, 1) : SV3(0, 1, 0);
        SV3 const i = k.Cross(up).Unit();
        SV3 const j = i.Cross(k).Unit();
        m_vp.m_camRay = BRay<double>(cam, k);
        SV3 const r = (target - cam).Unit();
        SV3 const o = cam + r * (viewDist / r.Dot(k));
        m_vp.m_frame = CSys<double>(i, j, k, cam + k * viewDist);
        m_ray = BRay<double>(o, r);
        m_eventPnt = o;
        m_vpt = Vec2<double>((o - m_vp.m_frame.origin).Dot(i), (o - m_vp.m_frame.origin).Dot(j));
    }

    e_PAxis PAxis() const override { return m_vp.m_axis; }
    BaseViewport<double> const* VptC() const override { return &m_vp; }
    Vec2<double> const& EventVpt() const override { return m_vpt; }
    BRay<double> const& EventRay() const override { return m_ray; }
    void CalcPerspPntVpt(Vec2<double>& out, SV3 const& p) const override { CalcPntVpt(out, p); }
    void CalcIsoPntVpt(Vec2<double>& out, SV3 const& p) const override { CalcPntVpt(out, p); }
    void CalcOrthoPntVpt(Vec2<double>& out, SV3 const& p, e_PAxis) const override {
        CalcPntVpt(out, p);
    }
    void CalcPntVpt(Vec2<double>& out, SV3 const& p) const override {
        out = m_vp.CalcPntWorldToPix(p);
    }
    bool IsIntersectBox2D(BBox2D<double> const&, double) const override { return false; }
    bool IsIntersectInPersp(BBubble<double> const&, BBox<double> const*, double) const override {
        return false;
    }
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask, WrapPick* pick, SV3 const&,
                    SV3 const&) override {
        delete pick;
        return false;
    }
};
