#pragma once

// RecordingViewport<T>: a viewport for tests that draws nothing and records every primitive
// call (kind, points, marker size, text, colour, pixel offset) in order. Its view state is set
// directly by the test: view axis (-1 until set, as before a host's first refresh), pixel size,
// camera ray, view frame, snap radius in pixels and the label decimals.
//
// Pixel positions are the view-frame coordinates divided by the pixel size, y negated (pixels
// grow downward): pix = ((p - o).i, -(p - o).j) / pixSize for a frame with unit axes.
//
// Base is the viewport class recorded: BaseViewport<T> or a viewport class derived from it.

#include "geom/elem/BaseViewport.h"

#include <string>
#include <vector>

template <class T, class Base = BaseViewport<T>>
class RecordingViewport : public Base {
public:
    enum Kind { Line, LinePix, Pnt, PntPix, Text, TextRight };

    struct Call {
        Kind kind = Line;
        Vec3<T> a{};        // Line: first point; Pnt, Text, TextRight: the point
        Vec3<T> b{};        // Line: second point
        Vec2<T> pa{};       // LinePix: first point; PntPix: the point
        Vec2<T> pb{};       // LinePix: second point
        e_BrushSize size{}; // Pnt, PntPix
        std::string text;   // Text, TextRight
        int px = 0;         // TextRight: offset in pixels
        e_Col col{};
    };

    std::vector<Call> m_calls;

    e_PAxis m_axis = static_cast<e_PAxis>(-1);
    T m_pixSize = T(1);
    BRay<T> m_camRay{Vec3<T>(T(0), T(0), T(10)), Vec3<T>(T(0), T(0), T(-1))};
    CSys<T> m_frame{Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(0), T(0), T(1)),
                    Vec3<T>(T(0), T(0), T(0))};
    int m_snapPix = 8;
    int m_nurbsDiv = 8;
    int m_wghtDigits = 2;
    int m_knotDigits = 3;

    // The calls of one kind, in order.
    std::vector<Call> CallsOf(Kind k) const {
        std::vector<Call> out;
        for (Call const& c : m_calls)
            if (c.kind == k) out.push_back(c);
        return out;
    }

    Vec2<T> CalcPntWorldToPix(Vec3<T> const& p) const override {
        Vec3<T> const d = p - m_frame.origin;
        return Vec2<T>(d.Dot(m_frame.i) / m_pixSize, -d.Dot(m_frame.j) / m_pixSize);
    }
    void DRAW_LINE(Vec3<T> const& a, Vec3<T> const& b, e_Col c) override {
        Call call;
        call.kind = Line;
        call.a = a;
        call.b = b;
        call.col = c;
        m_calls.push_back(call);
    }
    void DRAW_LINE_PIX(Vec2<T> const& a, Vec2<T> const& b, e_Col c) override {
        Call call;
        call.kind = LinePix;
        call.pa = a;
        call.pb = b;
        call.col = c;
        m_calls.push_back(call);
    }
    void DRAW_PNT(Vec3<T> const& p, e_BrushSize s, e_Col c) override {
        Call call;
        call.kind = Pnt;
        call.a = p;
        call.size = s;
        call.col = c;
        m_calls.push_back(call);
    }
    void DRAW_PNT_PIX(Vec2<T> const& p, e_BrushSize s, e_Col c) override {
        Call call;
        call.kind = PntPix;
        call.pa = p;
        call.size = s;
        call.col = c;
        m_calls.push_back(call);
    }
    void DRAW_TEXT(Vec3<T> const& p, char const* text, e_Col c) override {
        Call call;
        call.kind = Text;
        call.a = p;
        call.text = text != nullptr ? text : "";
        call.col = c;
        m_calls.push_back(call);
    }
    void DRAW_TEXT_RIGHT(Vec3<T> const& p, int px, char const* text, e_Col c) override {
        Call call;
        call.kind = TextRight;
        call.a = p;
        call.px = px;
        call.text = text != nullptr ? text : "";
        call.col = c;
        m_calls.push_back(call);
    }
    T SnapSize() const override { return m_pixSize * T(m_snapPix); }
    BRay<T> const& CamRay() const override { return m_camRay; }
    T PixSize() const override { return m_pixSize; }
    e_PAxis PAxis() const override { return m_axis; }
    CSys<T> const& RCSysC() const override { return m_frame; }
    int NurbsDiv() const override { return m_nurbsDiv; }
    int WghtDigits() const override { return m_wghtDigits; }
    int KnotDigits() const override { return m_knotDigits; }
};
