#pragma once

// Viewport: the drawing viewport of the scene focus. Beyond the primitives every viewport has
// (BaseViewport), the scene draws labelled object frames and pixel texts anchored at one of
// the nine cage positions; a host that cannot draw them leaves the defaults, which draw
// nothing. Least form of the tool framework's viewport: the scene is its lowest user.

#include "base/BBox.h"
#include "geom/elem/BaseViewport.h"

#include <cstdio>

template <class T>
class BaseSegment;

class Viewport : public BaseViewport<double> {
public:
    // How far the axis lines reach beyond their points, in pixels.
    static constexpr double c_axis_reach_pix = 1000.0;

    using BaseViewport<double>::DRAW_CROSS;

    // The pick threshold: a hundredth of a pixel, in world units.
    double Thresh() const { return PixSize() * 0.01; }

    // A text px pixels above a world point (up is the view frame's j axis). A host that draws
    // texts by pixel offsets overrides it.
    virtual void DRAW_TEXT_UP(Vec3<double> const& p, int px, char const* text, e_Col c) {
        DRAW_TEXT(p + RCSysC().j.Unit() * (double(px) * PixSize()), text, c);
    }
    // A length written at a world point in the current distance units. The host viewport
    // formats it with the user's units; this default writes the plain number.
    virtual void DRAW_DISTANCE(Vec3<double> const& p, double length) {
        char text[64];
        std::snprintf(text, sizeof text, "%.4f", length);
        DRAW_TEXT(p, text, e_ColTool);
    }

    // Two lines through p along the frame's i and j axes, px pixels to each side.
    void DRAW_CROSS(Vec3<double> const& p, unsigned px, CSys<double> const& cs, e_Col c) {
        double const h = double(px) * PixSize();
        Vec3<double> const i = cs.i.Unit() * h;
        Vec3<double> const j = cs.j.Unit() * h;
        DRAW_LINE(p - i, p + i, c);
        DRAW_LINE(p - j, p + j, c);
    }
    // The line through a and b, reaching 1000 pixels beyond each of them. Coincident points
    // give no direction and draw nothing.
    void DRAW_AXIS(Vec3<double> const& a, Vec3<double> const& b, e_Col c) {
        Vec3<double> const d = (b - a).Unit();
        if (d.LengthSq() == 0.0) return;
        double const reach = c_axis_reach_pix * PixSize();
        DRAW_LINE(a - d * reach, b + d * reach, c);
    }
    // The half line from a through b, reaching 1000 pixels beyond b.
    void DRAW_HAXIS(Vec3<double> const& a, Vec3<double> const& b, e_Col c) {
        Vec3<double> const d = (b - a).Unit();
        if (d.LengthSq() == 0.0) return;
        DRAW_LINE(a, b + d * (c_axis_reach_pix * PixSize()), c);
    }
    // A segment as the polyline through its span division points (NurbsDiv pieces per span),
    // whole or between the parameters t0 and t1.
    void DRAW_NSEG(BaseSegment<double> const& seg, e_Col c);
    void DRAW_NSEG(BaseSegment<double> const& seg, double t0, double t1, e_Col c);

    // A world box drawn as an object frame with a label.
    virtual void DRAW_OBJ_FRAME(BBox<double> const& /*box*/, char const* /*label*/, e_Col /*c*/) {}
    // A text at a pixel position, anchored by a cage value (e_Cage9: which corner, side middle
    // or centre of the text's box sits on the position).
    virtual void DRAW_TEXT_PIX(Vec2<double> const& /*pix*/, char const* /*text*/, e_Col /*c*/,
                               int /*cage*/) {}
    // The height of the view in pixels; 0 when the host does not tell.
    virtual int HeightPix() const { return 0; }

    // The viewport box of the eight corners of a world box (projected through pixels: the
    // box is in pixels, y downward). Invalid for an invalid box.
    void CalcBoxPix(BBox2D<double>& out, BBox<double> const& box) const {
        out = BBox2D<double>();
        if (!box.valid) return;
        for (int c = 0; c < 8; ++c) {
            Vec3<double> const p((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                                 (c & 4) ? box.max.z : box.min.z);
            Vec2<double> const v = CalcPntWorldToPix(p);
            if (c == 0)
                out.Set2Pnt(v, v);
            else
                out.AddPnt(v);
        }
    }
};
