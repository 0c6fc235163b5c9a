// Capturing a solid library shape from the user's geometry.

#include "library/Shape3D.h"

#include "base/CSys.h"
#include "library/Shape3dSettings.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"
#include "objbase/GObj.h"
#include "sys/SysIO.h"

#include <algorithm>
#include <cmath>

namespace {

// Dimensions below this are flat: the shape keeps that axis unscaled rather than dividing by
// (next to) nothing.
constexpr double c_captureFlat = 1e-10;

// A value along an axis as a fraction of the captured extent from its origin.
double CaptureNormalised(double v, double origin, double dim) {
    // With origin 1 and dim 4, v = 3 gives 0.5. A flat axis only subtracts the origin, in step
    // with the frame axis that CreateFromScene leaves unscaled.
    return dim < c_captureFlat ? v - origin : (v - origin) / dim;
}

// The x and y extent of world points in the work plane.
void CaptureExtentXY(BBox<double>& box, Shape3D::Pts3 const& pts, CSys<double> const& ucs) {
    // Without points the box stays as it was; with points, x and y are replaced, not merged, and z
    // is left alone.
    if (pts.Length() == 0) return;
    double lo[2] = {1e308, 1e308};
    double hi[2] = {-1e308, -1e308};
    for (int q = 0; q < pts.Length(); ++q) {
        Vec3<double> c;
        ucs.CalcPntWorldToCs(c, pts[q]);
        for (int a = 0; a < 2; ++a) {
            lo[a] = std::min(lo[a], c[a]);
            hi[a] = std::max(hi[a], c[a]);
        }
    }
    for (int a = 0; a < 2; ++a) {
        box.min[a] = lo[a];
        box.max[a] = hi[a];
    }
}

bool CaptureHasGeometry(GObj const& obj) {
    for (int p = 0; p < obj.m_polys.m_pols.Length(); ++p)
        if (obj.m_polys.m_pols[p] != nullptr) return true;
    return obj.m_polys.m_shpInsts.Length() > 0 || obj.m_volumes.objects.Length() > 0;
}

} // namespace

void Shape3D::outlinePolysBottom(Pts3& out, Polys& src, CSys<double> const& frame) {
    BBox<double> box;
    src.CalcBoxCS(box, frame);
    frame.OutlineBOXbottom(out, box);
}

void Shape3D::outlinePolysTop(Pts3& out, Polys& src, CSys<double> const& frame) {
    BBox<double> box;
    src.CalcBoxCS(box, frame);
    frame.OutlineBOXtop(out, box);
}

bool Shape3D::CreateFromScene(char const* root, GObj* obj, int* volumeIndex, int mode, int subtype,
                              CSys<double>& outFrame, CSys<double> const& ucs,
                              Shape3dSettings& settings, bool report) {
    if (obj == nullptr || !CaptureHasGeometry(*obj)) {
        if (report)
            if (SysIO* io = SysIOAccess()) io->MessageError("No polygons in scene!", "");
        return false;
    }
    if (mode < 0 || mode > 2) return false;

    // The source polygons and whether they are closed.
    Container<CutEdgLeg> const& volumes = obj->m_volumes.objects;
    int const nVol = volumes.Length();
    Polys const* source = &obj->m_polys;
    int kind = 2;
    // The index counts on without wrapping and the modulo picks the volume: with 3 volumes, index
    // 4 captures volume 1 and leaves 5 for the next call.
    if (mode == 0 && volumeIndex != nullptr && *volumeIndex >= 0 && nVol > 0) {
        CutEdgLeg const* vol = volumes[*volumeIndex % nVol];
        if (vol == nullptr) return false;
        source = vol;
        kind = vol->IsPolVolumeObj() ? 0 : 2;
        ++*volumeIndex;
    } else if (mode != 2 && nVol > 0) {
        // An object whose polygons form no volume at all is not known to be closed.
        kind = nVol == 1 ? 0 : 1;
        for (int v = 0; v < nVol; ++v)
            if (volumes[v] == nullptr || !volumes[v]->IsPolVolumeObj()) kind = 2;
    }
    // Nested instances are later loaded from this root by GetInstanceShapeBuffered.
    m_root = root;
    volumeKind = kind;
    subType = subtype;

    BBox<double> b;
    source->CalcBoxCS(b, ucs);
    // Tested before Reset, so a source without a valid box does not cost the shape its present
    // geometry.
    if (!b.valid) return false;
    Reset();
    Vec3<double> origin;
    switch (m_id.type) {
    case e_LibType3D:
    case e_LibTypeShingle:
    case e_LibTypeElement:
    case e_LibTypeFurniture:
        ucs.OutlineBOXbottom(outline, b);
        // A base level moves the origin but not the box, so geometry can lie below zero: a box
        // from 0 to 2 with base 0.5 ends up from -0.25 to 0.75 in z.
        origin = Vec3<double>(b.min.x, b.min.y, settings.baseSet ? settings.baseLevel : b.min.z);
        break;
    case e_LibTypeWindow:
    case e_LibTypeDoor:
        // A given opening decides x and y in place of the geometry box, so parts around it may lie
        // outside 0 to 1.
        if (settings.opening.Length() > 0) {
            outline.AddArray(settings.opening);
            int const n = outline.Length();
            Vec3<double> const first = outline[0];
            if (n > 2 && !(first == outline[n - 1])) outline.Add(first, 1);
            CaptureExtentXY(b, outline, ucs);
        } else {
            ucs.OutlineBOXtop(outline, b);
        }
        CaptureExtentXY(b, settings.extent, ucs);
        if (settings.baseSet) {
            b.max.z = settings.baseLevel;
            if (subType == 1 && settings.lowerLevel < settings.baseLevel)
                b.min.z = settings.lowerLevel;
        }
        // The origin sits at the upper z, which puts the depth of the box between -1 and 0.
        origin = Vec3<double>(b.min.x, b.min.y, b.max.z);
        break;
    case e_LibTypeFence:
    case e_LibTypeColumn: {
        if (settings.xRangeSet) {
            b.min.x = std::min(settings.xStart, settings.xEnd);
            b.max.x = std::max(settings.xStart, settings.xEnd);
        }
        if (settings.yStartSet) b.min.y = settings.yStart;
        double const w = std::fabs(b.max.x - b.min.x);
        // Pattern limits become fractions of the run: x from 2 to 6 with a pattern from 3 to 4
        // gives 0.25 to 0.5. Reversed limits are swapped and parts outside the run cut off. A run
        // without width keeps the [0, 1] set by Reset.
        if (settings.patternSet && w >= c_captureFlat) {
            double r0 = (settings.pattern.min - b.min.x) / w;
            double r1 = (settings.pattern.max - b.min.x) / w;
            if (r1 < r0) std::swap(r0, r1);
            patternRange = Range<double>(std::max(r0, 0.0), std::min(r1, 1.0));
        }
        // Without a base level the origin lies midway in z, so the box spans -0.5 to 0.5.
        origin = Vec3<double>(b.min.x, b.min.y,
                              settings.baseSet ? settings.baseLevel : (b.min.z + b.max.z) * 0.5);
        break;
    }
    default:
        // Reset has already run, so an unsupported type leaves the shape empty and not valid.
        return false;
    }
    m_dim = b.max - b.min;

    // The normalised frame: world -> frame divides by the dimensions.
    Vec3<double> originWorld;
    ucs.CalcPntCsToWorld(originWorld, origin);
    CSys<double> f = ucs;
    f.origin = originWorld;
    Vec3<double>* axes[3] = {&f.i, &f.j, &f.k};
    // Coordinates in f are projections on its axes, so dividing a unit axis by its dimension gives
    // fractions: with dimension 4, a point 2 from the origin gets 0.5. Use f only from world to
    // frame; the way back needs outFrame.
    for (int a = 0; a < 3; ++a)
        if (m_dim[a] >= c_captureFlat) *axes[a] = *axes[a] * (1.0 / m_dim[a]);

    polys.AddPolysNurbsUV(*source, true, false, true);
    polys.m_maps.ResetUnused();

    for (int a = 0; a < 3; ++a) {
        DynamicArray<Range<double>> const& given = settings.intervals[a];
        // The given intervals are measured along the work plane axes and need the same origin and
        // dimensions as the geometry to line up with it.
        for (int m = 0; m < given.Length(); ++m)
            fixedIntervals[a].Add(
                Range<double>(CaptureNormalised(given[m].min, origin[a], m_dim[a]),
                              CaptureNormalised(given[m].max, origin[a], m_dim[a])),
                given.Length());
    }

    if (settings.pivots.Length() > 0) {
        Vec3<double> first;
        ucs.CalcPntWorldToCs(first, settings.pivots[0]);
        // One vector brings the first pivot to the height of the origin, and the others keep their
        // offsets from it. Dividing by k.Dot(k) allows for a k that is not unit: with length 2 and
        // a difference of 4 the shift is k * 1, whose projection on k is 4. The tiny floor avoids
        // division by zero.
        Vec3<double> const shift =
            ucs.k * ((origin.z - first.z) / std::max(ucs.k.Dot(ucs.k), 1e-300));
        for (int q = 0; q < settings.pivots.Length(); ++q) {
            Vec3<double> p;
            f.CalcPntWorldToCs(p, settings.pivots[q] + shift);
            pivots.Add(p, settings.pivots.Length());
        }
    }

    polys.TransfPolysXY(f);
    for (int q = 0; q < outline.Length(); ++q) {
        Vec3<double> p;
        f.CalcPntWorldToCs(p, outline[q]);
        p.z = 0.0;
        outline[q] = p;
    }
    for (int i = 0; i < polys.m_shpInsts.Length(); ++i) {
        ShpInst* inst = polys.m_shpInsts[i];
        if (inst == nullptr) continue;
        for (int q = 0; q < inst->pivots.Length(); ++q)
            f.CalcPntWorldToCs(inst->pivots[q], Vec3<double>(inst->pivots[q]));
        Vec3<double> const o = inst->cs.origin;
        // The end points are taken in world before the instance frame, which they depend on, is
        // overwritten.
        Vec3<double> ends[3] = {o + inst->cs.i * inst->size.x, o + inst->cs.j * inst->size.y,
                                o + inst->cs.k * inst->size.z};
        f.CalcPntWorldToCs(inst->cs.origin, o);
        Vec3<double>* instAxes[3] = {&inst->cs.i, &inst->cs.j, &inst->cs.k};
        for (int a = 0; a < 3; ++a) {
            Vec3<double> e;
            f.CalcPntWorldToCs(e, ends[a]);
            Vec3<double> d = e - inst->cs.origin;
            // Unequal dimensions change lengths and directions alike, so both are measured anew:
            // an edge 2 long on an axis of dimension 4 gets size 0.5.
            inst->size[a] = d.Length();
            // An edge without length keeps its old axis instead of getting a zero one.
            if (d.Normalize()) *instAxes[a] = d;
        }
        inst->AllocBox();
    }

    // Undoes f: the axes are multiplied by the dimensions, so 0.5 on a dimension of 4 lands 2 from
    // the origin.
    outFrame = ucs;
    outFrame.origin = originWorld;
    outFrame.i = ucs.i * m_dim.x;
    outFrame.j = ucs.j * m_dim.y;
    outFrame.k = ucs.k * m_dim.z;

    // Measured after normalising, because CalculateSrcIntervals takes its limits from this box.
    polys.CalcBox(m_box);
    m_valid = true;
    return true;
}
