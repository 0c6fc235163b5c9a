#pragma once

// RecordingViewport<T, Base>: a viewport for tests that draws nothing and records every
// primitive call (kind, points, marker size, text, cage, colour, pixel offset) in order, so a
// test can assert what was drawn: world lines (plain and heavy), pixel lines (dashes), world
// and pixel point markers (grid nodes, dots), texts and bitmaps.
//
// Its view state is set directly by the test: view axis (-1 until set, as before a host's first
// refresh), pixel size, camera ray, view frame, view box (SetBox, which also makes IsBox
// true), snap radius in pixels and the label decimals. Base is the viewport class recorded:
// BaseViewport<T> (the state is then held here) or the scene's Viewport (which holds the same
// state under the same names).
//
// Pixel positions are the view-frame coordinates divided by the pixel size, y negated (pixels
// grow downward): pix = ((p - o).i, -(p - o).j) / pixSize for a frame with unit axes.
//
// Like the host half of the system, the recorder replaces the three text operations DRAW_TEXT,
// DRAW_TEXT_UP and DRAW_TEXT_RIGHT with world-space records; set m_hostTexts to false to let
// the viewport's own forms run (they then reach DRAW_TEXT_PIX). Set m_pixSpace to false to
// record as a host without pixel-space drawing: no pixel positions, no pixel primitives.

#include "geom/elem/BaseViewport.h"

#include <string>
#include <type_traits>
#include <vector>

// The view state of a recorded BaseViewport; a derived viewport class holds its own.
template <class T, class Base, bool Own = std::is_same_v<Base, BaseViewport<T>>>
class RecordingViewState : public Base {};

template <class T, class Base>
class RecordingViewState<T, Base, true> : public Base {
public:
    e_PAxis m_axis = static_cast<e_PAxis>(-1);
    T m_pixSize = T(1);
    BRay<T> m_camRay{Vec3<T>(T(0), T(0), T(10)), Vec3<T>(T(0), T(0), T(-1))};
    CSys<T> m_frame{Vec3<T>(T(1), T(0), T(0)), Vec3<T>(T(0), T(1), T(0)), Vec3<T>(T(0), T(0), T(1)),
                    Vec3<T>(T(0), T(0), T(0))};
    BBox2D<T> m_box;

    BRay<T> const& CamRay() const override { return m_camRay; }
    T PixSize() const override { return m_pixSize; }
    e_PAxis PAxis() const override { return m_axis; }
    CSys<T> const& RCSysC() const override { return m_frame; }
    BBox2D<T> const& Box() const override { return m_box; }
};

template <class T, class Base = BaseViewport<T>>
class RecordingViewport : public RecordingViewState<T, Base> {
    static constexpr bool c_own_state = std::is_same_v<Base, BaseViewport<T>>;

public:
    enum Kind { Line, LinePix, Pnt, PntPix, Text, TextRight, LineBold, TextUp, TextPix, Bitmap };

    struct Call {
        Kind kind = Line;
        Vec3<T> a{};                  // Line, LineBold: first point; Pnt, Text*: the point
        Vec3<T> b{};                  // Line, LineBold: second point
        Vec2<T> pa{};                 // LinePix: first point; PntPix, TextPix: the point
        Vec2<T> pb{};                 // LinePix: second point
        e_BrushSize size{};           // Pnt, PntPix
        std::string text;             // Text, TextRight, TextUp, TextPix
        int px = 0;                   // TextRight, TextUp: offset in pixels; Bitmap: its id
        e_Cage9 cage = e_Cage9Centre; // TextPix
        Corn4<Vec2<T>> corners{};     // Bitmap
        e_Col col{};
    };

    using Base::DRAW_CROSS;
    using Base::DRAW_TEXT;

    std::vector<Call> m_calls;

    int m_snapPix = 8;
    int m_nurbsDiv = 8;
    int m_wghtDigits = 2;
    int m_knotDigits = 3;
    bool m_hostTexts = true;
    bool m_pixSpace = true;
    bool m_isBox = false;
    bool m_isBoxPix = false;

    // The view box in view-plane coordinates; IsBox answers true from now on.
    void SetBox(BBox2D<T> const& box) {
        this->m_box = box;
        m_isBox = true;
    }
    void SetBox(Vec2<T> const& min, Vec2<T> const& max) {
        BBox2D<T> box;
        box.Set2Pnt(min, max);
        SetBox(box);
    }

    // ---- Reading back
    // ----------------------------------------------------------------------------

    // The calls of one kind, in order.
    std::vector<Call> CallsOf(Kind k) const {
        std::vector<Call> out;
        for (Call const& c : m_calls)
            if (c.kind == k) out.push_back(c);
        return out;
    }
    // The number of calls of one kind; of one kind and colour.
    int Count(Kind k) const {
        int n = 0;
        for (Call const& c : m_calls) n += c.kind == k ? 1 : 0;
        return n;
    }
    int Count(Kind k, e_Col col) const {
        int n = 0;
        for (Call const& c : m_calls) n += c.kind == k && c.col == col ? 1 : 0;
        return n;
    }
    // The texts of every text call (world, raised, right, pixel), in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (Call const& c : m_calls)
            if (c.kind == Text || c.kind == TextRight || c.kind == TextUp || c.kind == TextPix)
                out.push_back(c.text);
        return out;
    }
    // The point markers of a size (grid nodes, dots), world or pixel.
    std::vector<Call> Markers(Kind k, e_BrushSize s) const {
        std::vector<Call> out;
        for (Call const& c : m_calls)
            if (c.kind == k && c.size == s) out.push_back(c);
        return out;
    }
    void Clear() { m_calls.clear(); }

    // ---- Primitives
    // ------------------------------------------------------------------------------

    Vec2<T> CalcPntWorldToPix(Vec3<T> const& p) const override {
        if (!m_pixSpace) return Vec2<T>(T(0), T(0));
        CSys<T> const& f = this->RCSysC();
        T const pix = this->PixSize();
        Vec3<T> const d = p - f.origin;
        return Vec2<T>(d.Dot(f.i) / pix, -d.Dot(f.j) / pix);
    }
    void DRAW_LINE(Vec3<T> const& a, Vec3<T> const& b, e_Col c) override {
        Call call;
        call.kind = Line;
        call.a = a;
        call.b = b;
        call.col = c;
        m_calls.push_back(call);
    }
    void DRAW_LINE_BOLD(Vec3<T> const& a, Vec3<T> const& b, e_Col c) override {
        Call call;
        call.kind = LineBold;
        call.a = a;
        call.b = b;
        call.col = c;
        m_calls.push_back(call);
    }
    void DRAW_LINE_PIX(Vec2<T> const& a, Vec2<T> const& b, e_Col c) override {
        if (!m_pixSpace) return;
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
        if (!m_pixSpace) return;
        Call call;
        call.kind = PntPix;
        call.pa = p;
        call.size = s;
        call.col = c;
        m_calls.push_back(call);
    }
    void DRAW_TEXT(Vec3<T> const& p, char const* text, e_Col c) override {
        if constexpr (!c_own_state) {
            if (!m_hostTexts) {
                Base::DRAW_TEXT(p, text, c);
                return;
            }
        }
        RecordText(Text, p, 0, text, c);
    }
    void DRAW_TEXT_PIX(Vec2<T> const& p, char const* text, e_Col c, e_Cage9 cage) override {
        if (!m_pixSpace) return;
        Call call;
        call.kind = TextPix;
        call.pa = p;
        call.text = text != nullptr ? text : "";
        call.cage = cage;
        call.col = c;
        m_calls.push_back(call);
    }
    void DRAW_BITMAP_PIX(Corn4<Vec2<T>> const& corners, e_BitmapId id) override {
        if (!m_pixSpace) return;
        Call call;
        call.kind = Bitmap;
        call.corners = corners;
        call.px = id;
        m_calls.push_back(call);
    }
    void DRAW_TEXT_UP(Vec3<T> const& p, int px, char const* text, e_Col c) override {
        if (m_hostTexts)
            RecordText(TextUp, p, px, text, c);
        else
            Base::DRAW_TEXT_UP(p, px, text, c);
    }
    void DRAW_TEXT_RIGHT(Vec3<T> const& p, int px, char const* text, e_Col c) override {
        if (m_hostTexts)
            RecordText(TextRight, p, px, text, c);
        else
            Base::DRAW_TEXT_RIGHT(p, px, text, c);
    }

    // ---- Settings
    // --------------------------------------------------------------------------------

    T SnapSize() const override { return this->PixSize() * T(m_snapPix); }
    int NurbsDiv() const override { return m_nurbsDiv; }
    int WghtDigits() const override { return m_wghtDigits; }
    int KnotDigits() const override { return m_knotDigits; }
    bool IsBox() const override { return m_isBox; }
    bool IsBoxPix() const override { return m_isBoxPix; }

private:
    void RecordText(Kind k, Vec3<T> const& p, int px, char const* text, e_Col c) {
        Call call;
        call.kind = k;
        call.a = p;
        call.px = px;
        call.text = text != nullptr ? text : "";
        call.col = c;
        m_calls.push_back(call);
    }
};
