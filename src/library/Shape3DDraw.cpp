// Previews, thumbnails and the capture preview of a solid library shape.

#include "library/Shape3D.h"

#include "base/CSys.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "scene/Viewport.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

namespace {

// The scale that brings the largest dimension to 1 (1 for a shape without extent).
double DrawUnitScale(Vec3<double> const& dim) {
    double const m = std::max({dim.x, dim.y, dim.z});
    return m > 0.0 ? 1.0 / m : 1.0;
}

CSys<double> DrawUnitFrame() {
    return CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                        Vec3<double>(0, 0, 0));
}

// Instances alone count as content, so a shape built purely from nested shapes still gets a
// preview.
bool DrawHasContent(Shape3D const& s) {
    return s.polys.m_pnts.Length() > 0 || s.polys.m_pols.Length() > 0 ||
           s.polys.m_surfs.Length() > 0 || s.polys.m_shpInsts.Length() > 0;
}

Vec3<double> DrawMul(Vec3<double> const& a, Vec3<double> const& b) {
    return Vec3<double>(a.x * b.x, a.y * b.y, a.z * b.z);
}

} // namespace

// Types from 8 up leave x and y as the caller set them, so the caller must initialise both.
void Shape3D::thumbXY(int& x, int& y) const {
    if (int(m_id.type) < 8) {
        x = 0;
        y = 1;
    }
}

bool Shape3D::isShapeSingleObject() const {
    return polys.m_pols.Length() > 0;
}

void Shape3D::DrawGx(BBox<double>& box, Elements& sink) {
    // A shape without content returns before sink or box is touched, so both keep their earlier
    // state.
    if (!DrawHasContent(*this)) return;
    sink.Reset(true);
    // One entry is added per material slot, with a default material for a null one, so that the
    // order still matches the material indexes held by the polygons.
    for (int m = 0; m < m_elems.m_materials.Length(); ++m) {
        CMaterial const* mat = m_elems.m_materials[m];
        LibAppendOwned(sink.m_materials, mat != nullptr ? mat->Clone() : new CMaterial(),
                       m_elems.m_materials.Length());
    }
    Polys tmp(sink);
    Vec3<double> size = m_dim;
    _TransfShape(tmp, DrawUnitFrame(), size, 0);
    // With m_dim (2, 4, 1) the factor is 0.25 and the preview measures 0.5 by 1 by 0.25, which
    // keeps its proportions.
    double const s = DrawUnitScale(m_dim);
    CSys<double> const scaled(Vec3<double>(s, 0, 0), Vec3<double>(0, s, 0), Vec3<double>(0, 0, s),
                              Vec3<double>(0, 0, 0));
    tmp.TransfRightCStoPlatfCS(scaled);
    sink.WritePolys(tmp.m_pols, tmp.m_maps, nullptr);
    box.SetEmpty();
    for (int q = 0; q < tmp.m_pnts.Length(); ++q) box.AddPnt(tmp.m_pnts.m_pnts[q].m_pos);
    // Outline points are fractions of the box, so they take m_dim first and then the same factor:
    // with m_dim (4, 2, 1), the point (1, 0.5, 0) becomes (1, 0.25, 0). They widen the box where
    // the polygons do not reach.
    for (int q = 0; q < outline.Length(); ++q) box.AddPnt(DrawMul(outline[q], m_dim) * s);
}

void Shape3D::drawShapeViewport(Viewport* view, CSys<double>& frame) {
    if (view == nullptr || !IsPresetValid()) return;
    auto world = [&](Vec3<double> const& p) {
        Vec3<double> w;
        frame.CalcPntCsToWorld(w, p);
        return w;
    };
    for (int q = 0; q + 1 < outline.Length(); ++q)
        view->DRAW_LINE(world(outline[q]), world(outline[q + 1]), e_ColPressed);
    // Every further pivot is joined to the first; a single pivot draws nothing.
    for (int q = 1; q < pivots.Length(); ++q)
        view->DRAW_LINE(world(pivots[0]), world(pivots[q]), e_ColPressed);
    Vec3<double> const o = frame.origin;
    Vec3<double> const i = frame.i;
    Vec3<double> const j = frame.j;
    Vec3<double> const k = frame.k;
    if (m_id.type == e_LibTypeWindow || m_id.type == e_LibTypeDoor) {
        // Subtype 1 gets a second rectangle, shifted from the first by minus k.
        int const faces = subType == 1 ? 2 : 1;
        for (int f = 0; f < faces; ++f) {
            Vec3<double> const b = o - k * double(f);
            view->DRAW_LINE(b, b + i, e_ColLabel);
            view->DRAW_LINE(b, b + j, e_ColLabel);
            view->DRAW_LINE(b + i + j, b + i, e_ColLabel);
            view->DRAW_LINE(b + i + j, b + j, e_ColLabel);
        }
    } else if (m_id.type == e_LibTypeFence || m_id.type == e_LibTypeColumn) {
        view->DRAW_AXIS(o, o + i, e_ColLabel);
        int const axis = int(view->PAxis());
        if (view->IsUcsTop(frame) || axis == 6 || axis == 7) {
            view->DRAW_HAXIS(o, o + j, e_ColLabel);
            view->DRAW_HAXIS(o + i, o + i + j, e_ColLabel);
            for (double r : {patternRange.min, patternRange.max})
                view->DRAW_LINE(o + i * r, o + i * r + j, e_ColPressed);
        }
    }
    // Fixed intervals beside the box: x along j, y along i, z along i + j, 10 pixels out.
    Vec3<double> const side[3] = {j.Unit(), i.Unit(), (i + j).Unit()};
    Vec3<double> const* axes[3] = {&i, &j, &k};
    for (int a = 0; a < 3; ++a) {
        // Scaling by the pixel size keeps the gap the same on screen at any zoom, and the minus
        // sign puts it on the outer side of the origin.
        Vec3<double> const off = side[a] * (-10.0 * view->PixSize());
        for (int m = 0; m < fixedIntervals[a].Length(); ++m) {
            Vec3<double> const s = o + *axes[a] * fixedIntervals[a][m].min + off;
            Vec3<double> const e = o + *axes[a] * fixedIntervals[a][m].max + off;
            view->DRAW_PNT(s, e_BrushSize(3), e_ColTool);
            view->DRAW_PNT(e, e_BrushSize(3), e_ColTool);
            view->DRAW_LINE(s, e, e_ColTool);
        }
    }
}

// The volume test needs the polygon topology, so it is built here on first use, which is why the
// method is not const.
bool Shape3D::isShapeVolume() {
    if (!polys.IsPolTopoBuilt()) polys.m_polTopo.AllocPntPolI();
    return polys.IsPolVolumeObj();
}
