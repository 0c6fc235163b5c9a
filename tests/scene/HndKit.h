#pragma once

// Test doubles for handles: a scene event over a recording viewport in an axis view (top,
// side, ...) or a perspective view, whose cursor the test places over a world point, with a
// press position to measure drags from; and a handle that may be taken as the nearest one.

#include "RecordingViewport.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/WrapPick.h"
#include "scene/Hnd.h"
#include "scene/Viewport.h"

#include <cmath>

using HV3 = Vec3<double>;
using HndRecVp = RecordingViewport<double, Viewport>;

class HndEvent : public BEvent {
public:
    RecordingViewport<double, Viewport> m_vp;
    Vec2<double> m_vpt{0.0, 0.0};
    BRay<double> m_ray{HV3(0, 0, 0), HV3(0, 0, -1)};

    explicit HndEvent(double pixSize = 0.25) {
        m_vp.m_pixSize = pixSize;
        SetOrtho(2, HV3(0, 0, 0));
    }

    // An axis view (0 to 5) with the cursor over p: the ray starts at p and looks along the view
    // axis; the snapped point is p.
    void SetOrtho(int axis, HV3 const& p) {
        m_vp.m_axis = static_cast<e_PAxis>(axis);
        m_vp.m_frame.AllocRCSysInLeft(axis);
        HV3 d(0, 0, 0);
        d[axis % 3] = axis < 3 ? -1.0 : 1.0;
        m_vp.m_camRay = BRay<double>(p - d * 100.0, d);
        m_ray = BRay<double>(p, d);
        m_eventPnt = p;
        m_vpt = Vec2<double>((p - m_vp.m_frame.origin).Dot(m_vp.m_frame.i),
                             (p - m_vp.m_frame.origin).Dot(m_vp.m_frame.j));
    }

    // A perspective view from cam looking along dir, the view plane 1 in front of the camera,
    // the cursor on the line from the camera through target; the snapped point is target.
    void SetPersp(HV3 const& cam, HV3 const& dir, HV3 const& target) {
        m_vp.m_axis = static_cast<e_PAxis>(6);
        HV3 const k = dir.Unit();
        HV3 const up = std::fabs(k.z) < 0.9 ? HV3(0, 0, 1) : HV3(0, 1, 0);
        HV3 const i = k.Cross(up).Unit();
        HV3 const j = i.Cross(k).Unit();
        m_vp.m_camRay = BRay<double>(cam, k);
        m_vp.m_frame = CSys<double>(i, j, k, cam + k);
        Aim(target);
    }

    // Moves the cursor of a perspective view onto the line from the camera through target.
    void Aim(HV3 const& target) {
        HV3 const& cam = m_vp.m_camRay.origin;
        HV3 const& k = m_vp.m_frame.k;
        HV3 const r = (target - cam).Unit();
        HV3 const o = cam + r * (1.0 / r.Dot(k));
        m_ray = BRay<double>(o, r);
        m_eventPnt = target;
        m_vpt = Vec2<double>((o - m_vp.m_frame.origin).Dot(m_vp.m_frame.i),
                             (o - m_vp.m_frame.origin).Dot(m_vp.m_frame.j));
    }

    // The press is here.
    void Press() { m_downVpt = m_vpt; }
    // The cursor moved by dx world units to the right of the press (view-plane units).
    void DragX(double dx) { m_vpt = Vec2<double>(m_downVpt.x + dx, m_downVpt.y); }

    e_PAxis PAxis() const override { return m_vp.m_axis; }
    BaseViewport<double> const* VptC() const override { return &m_vp; }
    Vec2<double> const& EventVpt() const override { return m_vpt; }
    BRay<double> const& EventRay() const override { return m_ray; }
    void CalcPerspPntVpt(Vec2<double>& out, HV3 const& p) const override { CalcPntVpt(out, p); }
    void CalcIsoPntVpt(Vec2<double>& out, HV3 const& p) const override { CalcPntVpt(out, p); }
    void CalcOrthoPntVpt(Vec2<double>& out, HV3 const& p, e_PAxis) const override {
        CalcPntVpt(out, p);
    }
    void CalcPntVpt(Vec2<double>& out, HV3 const& p) const override {
        out = m_vp.CalcPntWorldToPix(p);
    }
    bool IsIntersectBox2D(BBox2D<double> const&, double) const override { return false; }
    bool IsIntersectInPersp(BBubble<double> const&, BBox<double> const*, double) const override {
        return false;
    }
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask, WrapPick* pick, HV3 const&,
                    HV3 const&) override {
        delete pick;
        return false;
    }
};

// A handle that may be taken as the nearest one (plain handles are grip-only).
class HndNearable : public Hnd {
public:
    using Hnd::Hnd;
    bool IsGripONLY(e_Alignment) const override { return false; }
};

// A list of shared references to handles (null entries allowed: an empty reference).
inline void HndListAdd(Container<SSlave<Hnd>>& list, Hnd* h) {
    list.AddEmptyM(8);
    if (h != nullptr) *list[list.Length() - 1] = h;
}
