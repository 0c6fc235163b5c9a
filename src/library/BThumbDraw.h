#pragma once

// BThumbDraw: what a library shape draws its thumbnail through. A shape point (x, y) lands at
// (x * scale x + offset x, y * scale y + offset y) in the unit thumbnail square, y up; the
// implementation maps the square to its pixels. Shapes set the scale and offset to fit their
// aspect ratio before drawing.

#include "base/Vec3.h"

class Cur;

class BThumbDraw {
public:
    double m_scaleX = 1.0;
    double m_scaleY = 1.0;
    double m_offsetX = 0.0;
    double m_offsetY = 0.0;

    virtual ~BThumbDraw() = default;
    // A line between two shape points with a colour number.
    virtual void DRAW_LINE_SEG(Vec3<double>& a, Vec3<double>& b, int color) = 0;
    // A text at a shape point with a colour number.
    virtual void DRAW_TEXT(char* text, Vec3<double>& p, int color) = 0;

    // The curve as a polyline, colour 3: one piece for a two-point segment, otherwise eight per
    // span (control points minus degree) of each segment, evaluated at even parameter steps.
    void DRAW_CURVE(Cur const& cur);

    // The map of a shape point into the thumbnail square.
    Vec3<double> Map(Vec3<double> const& p) const {
        return Vec3<double>(p.x * m_scaleX + m_offsetX, p.y * m_scaleY + m_offsetY, p.z);
    }
};
