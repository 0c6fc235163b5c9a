#pragma once

// Viewport: the drawing viewport of the scene focus. Beyond the primitives every viewport has
// (BaseViewport), the scene draws labelled object frames and pixel texts anchored at one of
// the nine cage positions; a host that cannot draw them leaves the defaults, which draw
// nothing. Least form of the tool framework's viewport: the scene is its lowest user.

#include "base/BBox.h"
#include "geom/elem/BaseViewport.h"

class Viewport : public BaseViewport<double> {
public:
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
