// The thumbnail and the preview guides of a solid library shape, with its subtype label.

#include "library/Shape3D.h"

#include "base/CSys.h"
#include "library/BThumbDraw.h"
#include "mesh/polys/Pol.h"
#include "scene/Viewport.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace {

// The subtype label of the shape, or null for library types that show none.
char const* DrawLabel(Shape3D const& s) {
    static char const* const winDoor[] = {"front", "front-back"};
    static char const* const shingle[] = {"shingle",    "left",        "right",  "top",
                                          "top-start",  "top-end",     "slope",  "slope-end",
                                          "barge-left", "barge-right", "connect"};
    static char const* const furniture[] = {"floor", "wall"};
    auto pick = [](char const* const* texts, int n, int i) {
        // An index outside the table yields an empty text, not null, so callers that test for null
        // still go on to draw the label.
        return i >= 0 && i < n ? texts[i] : "";
    };
    switch (s.m_id.type) {
    case e_LibTypeWindow:
    case e_LibTypeDoor:
        return pick(winDoor, 2, s.subType);
    case e_LibTypeShingle:
        return pick(shingle, 11, s.subType);
    case e_LibTypeElement: {
        static char const* const pivots[] = {"1-pivot", "2-pivot"};
        // One pivot gives index 0 and so "1-pivot", two give "2-pivot"; no pivots (index -1) or
        // three and more fall outside the table.
        return pick(pivots, 2, s.pivots.Length() - 1);
    }
    case e_LibTypeFurniture:
        return pick(furniture, 2, s.subType);
    default:
        return nullptr;
    }
}

// The scale that brings the largest dimension to 1 (1 for a shape without extent).
double ThumbUnitScale(Vec3<double> const& dim) {
    // Dimensions of 2, 4 and 1 give 0.25, which turns them into 0.5, 1 and 0.25, so the
    // proportions are kept.
    double const m = std::max({dim.x, dim.y, dim.z});
    return m > 0.0 ? 1.0 / m : 1.0;
}

CSys<double> ThumbUnitFrame() {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(0, 0, 0));
}

bool ThumbHasContent(Shape3D const& s) {
    return s.polys.m_pnts.Length() > 0 || s.polys.m_pols.Length() > 0 ||
           s.polys.m_surfs.Length() > 0 || s.polys.m_shpInsts.Length() > 0;
}

Vec3<double> ThumbMul(Vec3<double> const& a, Vec3<double> const& b) {
    return Vec3<double>(a.x * b.x, a.y * b.y, a.z * b.z);
}

} // namespace

// Draws the guides in the frame where the shape's largest dimension is 1. Outline and pivot points
// are stored relative to the size, so each is multiplied by m_dim axis by axis and then by the
// common scale: with m_dim (2, 4, 1), the point (1, 0.5, 1) becomes (2, 2, 1) and then (0.5, 0.5,
// 0.25).
void Shape3D::DrawHelpersGx(Viewport& view) {
    if (!IsPresetValid()) return;
    double const s = ThumbUnitScale(m_dim);
    auto at = [&](Vec3<double> const& p) { return ThumbMul(p, m_dim) * s; };
    for (int q = 0; q + 1 < outline.Length(); ++q)
        view.DRAW_LINE(at(outline[q]), at(outline[q + 1]), e_ColHelper);
    // A single pivot has no partner to draw a line to, so it gets a cross. Without pivots the loop
    // below does not run and pivots[0] is not read.
    if (pivots.Length() == 1) {
        view.DRAW_CROSS(at(pivots[0]), 6, ThumbUnitFrame(), e_ColPressed);
    } else {
        for (int q = 1; q < pivots.Length(); ++q)
            view.DRAW_LINE(at(pivots[0]), at(pivots[q]), e_ColPressed);
    }
    if (char const* label = DrawLabel(*this))
        view.DRAW_TEXT(Vec3<double>(0, 0, 0), label, e_ColHelper);
    view.DRAW_TEXT(Vec3<double>(0, double(view.HeightPix()) - 16.0, 0), m_id.file.Str(),
                   e_ColHelper);
}

void Shape3D::drawShapeThumb(BThumbDraw& draw, bool label) {
    if (!IsPresetValid() || !ThumbHasContent(*this)) return;
    bool const topView = m_id.type == e_LibType3D || m_id.type == e_LibTypeShingle ||
                         (m_id.type == e_LibTypeFurniture && subType == 0);
    // vx and vy are unit vectors at right angles to each other, so the dot products in project
    // give a parallel projection without stretching; other values must keep both properties.
    Vec3<double> const vx =
        topView ? Vec3<double>(0.7825458632811686, 0.6194294552950832, 0.06268270713974564)
                : Vec3<double>(0.8574929257125443, 0, 0.5144957554275266);
    Vec3<double> const vy =
        topView ? Vec3<double>(-0.3604866558388586, 0.36871186888203816, 0.8567969005007143)
                : Vec3<double>(0.16151387344901041, 0.9494472740166542, -0.26918978908168406);
    auto project = [&](Vec3<double> const& p) { return Vec3<double>(p.Dot(vx), p.Dot(vy), 0.0); };

    Polys tmp(m_elems);
    Vec3<double> size = m_dim;
    _TransfShape(tmp, ThumbUnitFrame(), size, 0);
    Pts3 pnts, outl, piv;
    // Points are added in the order of tmp.m_pnts, so the point numbers in the polygons also index
    // pnts in the edge loop below.
    for (int q = 0; q < tmp.m_pnts.Length(); ++q)
        pnts.Add(project(tmp.m_pnts.m_pnts[q].m_pos), tmp.m_pnts.Length());
    for (int q = 0; q < outline.Length(); ++q)
        outl.Add(project(ThumbMul(outline[q], m_dim)), outline.Length());
    for (int q = 0; q < pivots.Length(); ++q)
        piv.Add(project(ThumbMul(pivots[q], m_dim)), pivots.Length());

    double lo[2] = {DBL_MAX, DBL_MAX};
    double hi[2] = {-DBL_MAX, -DBL_MAX};
    for (Pts3 const* list : {&pnts, &outl, &piv})
        for (int q = 0; q < list->Length(); ++q)
            for (int a = 0; a < 2; ++a) {
                lo[a] = std::min(lo[a], (*list)[q][a]);
                hi[a] = std::max(hi[a], (*list)[q][a]);
            }
    // The limits still hold their starting values when none of the lists had a point.
    if (lo[0] > hi[0]) return;
    double const w = hi[0] - lo[0];
    double const h = hi[1] - lo[1];
    double const m = std::max(w, h);
    Vec3<double> const shift(-lo[0], -lo[1], 0.0);
    for (Pts3* list : {&pnts, &outl, &piv})
        for (int q = 0; q < list->Length(); ++q) (*list)[q] = (*list)[q] + shift;
    // All points in one place: drawn at the corner, unscaled.
    draw.m_scaleX = draw.m_scaleY = m > 0.0 ? 1.0 / m : 1.0;
    // The shorter side is centred in the unit square: w = 2 and h = 4 give a scale of 0.25, a
    // drawn width of 0.5 and an x offset of 0.25, so the drawing runs from 0.25 to 0.75.
    if (w <= h) {
        draw.m_offsetX = h > 0.0 ? (h - w) * 0.5 / h : 0.0;
        draw.m_offsetY = 0.0;
    } else {
        draw.m_offsetX = 0.0;
        draw.m_offsetY = (w - h) * 0.5 / w;
    }

    for (int p = 0; p < tmp.m_pols.Length(); ++p) {
        Pol const* pol = tmp.m_pols[p];
        if (pol == nullptr) continue;
        int const n = pol->m_polPnt.Length();
        // The modulo joins the last corner back to the first; a polygon without corners skips the
        // loop, so n is not zero there.
        for (int k = 0; k < n; ++k) {
            Vec3<double> a = pnts[pol->m_polPnt[k]];
            Vec3<double> b = pnts[pol->m_polPnt[(k + 1) % n]];
            draw.DRAW_LINE_SEG(a, b, 3);
        }
    }
    for (int q = 0; q + 1 < outl.Length(); ++q) {
        Vec3<double> a = outl[q];
        Vec3<double> b = outl[q + 1];
        draw.DRAW_LINE_SEG(a, b, 10);
    }
    // A lone pivot leaves no mark here, unlike in DrawHelpersGx.
    for (int q = 1; q < piv.Length(); ++q) {
        Vec3<double> a = piv[0];
        Vec3<double> b = piv[q];
        draw.DRAW_LINE_SEG(a, b, 15);
    }
    char const* const text = label ? DrawLabel(*this) : nullptr;
    if (text != nullptr) {
        // The label is positioned in the unit square itself, so the shape's scale and offset have
        // to be undone, and not before the lines are drawn.
        draw.m_scaleX = draw.m_scaleY = 1.0;
        draw.m_offsetX = draw.m_offsetY = 0.0;
        char buf[17];
        std::snprintf(buf, sizeof buf, "%s", text);
        Vec3<double> at(0, 1, 0);
        draw.DRAW_TEXT(buf, at, 1);
    }
}
