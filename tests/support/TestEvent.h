#pragma once

// TestEvent<T>: a mouse event for tests with fixed values set by the test: the cursor's
// viewport position, the pick ray, the camera point, the view axis, the pixel size, the
// gesture rectangle, the lasso and the mouse-select mode, and optionally a viewport.
//
// Viewport positions of world points are orthographic for the axis views 0 to 5 (the world
// coordinates of the view, relative to the frame origin, with the signs of the axis tables
// below) and the frame's (x, y) for any other axis.

#include "geom/elem/Event.h"

template <class T>
class TestEvent : public Event<T> {
public:
    Vec2<T> m_vpt{T(0), T(0)};
    BRay<T> m_ray{Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(-1))};
    Vec3<T> m_cam{T(0), T(0), T(10)};
    e_PAxis m_axis = e_PAxisPosZ;
    T m_pixSize = T(1);
    CSys<T> m_frame{Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(0), T(0), T(1)),
                    Vec3<T>(T(0), T(0), T(0))};
    BBox2D<T> m_box;
    DynamicArray<Vec2<T>> m_lasso;
    int m_mode = 0;
    BaseViewport<T> const* m_view = nullptr;

    void CalcPntVpt(Vec2<T>& out, Vec3<T> const& p) const override {
        // Two in-view coordinates and their signs per axis view (+X, +Y, +Z, -X, -Y, -Z).
        static constexpr int xaxis[6] = {2, 0, 0, 2, 0, 0};
        static constexpr int yaxis[6] = {1, 2, 1, 1, 2, 1};
        static constexpr int xsign[6] = {1, 1, -1, -1, 1, 1};
        static constexpr int ysign[6] = {1, 1, 1, 1, -1, 1};
        int const a = m_axis;
        if (a >= 0 && a <= 5) {
            out.x = T(xsign[a]) * (p[xaxis[a]] - m_frame.origin[xaxis[a]]);
            out.y = T(ysign[a]) * (p[yaxis[a]] - m_frame.origin[yaxis[a]]);
            return;
        }
        Vec3<T> const d = p - m_frame.origin;
        out = Vec2<T>(d.Dot(m_frame.i), d.Dot(m_frame.j));
    }
    BaseViewport<T> const* VptC() const override { return m_view; }
    Vec3<T> CamPnt() const override { return m_cam; }
    e_PAxis PAxis() const override { return m_axis; }
    T PixSize() const override { return m_pixSize; }
    Vec2<T> const& EventVpt() const override { return m_vpt; }
    BBox2D<T> const& EventBoxVpt() const override { return m_box; }
    DynamicArray<Vec2<T>> const& EventLassoVpt() const override { return m_lasso; }
    BRay<T> const& EventRay() const override { return m_ray; }
    int MouseSelectMode() const override { return m_mode; }
};
