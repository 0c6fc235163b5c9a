// Placing a solid library shape: the span partition, destination spans, freezing, nested
// instances and the general placement.

#include "library/Shape3D.h"

#include "base/CSys.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"

#include <algorithm>

namespace {

// Turns a shape held in a unit frame into world polygons or instance records at a requested size.
// Each axis is cut into fixed and stretchable source spans, which get matching destination spans
// in fractions of the new size; points are mapped from one to the other and then taken to world by
// a frame whose axes carry that size. Source spans are built on first use and must exist before
// destination spans are computed. Nested instances pass through the same mapping, come from a
// shared cache and re-enter the placement by library type, so the work recurses.
bool IsOpeningOrLinear(e_LibType t) {
    return t == e_LibTypeWindow || t == e_LibTypeDoor || t == e_LibTypeFence ||
           t == e_LibTypeColumn;
}

// The frame with each axis multiplied by the size component (a zero component keeps its axis).
CSys<double> ScaledFrame(CSys<double> const& frame, Vec3<double> const& size) {
    CSys<double> f = frame;
    f.Scale2(size);
    return f;
}

// Maps x through the first span that holds it; x outside every span stays.
double MapCoord(DynamicArray<Range<double>> const& src, DynamicArray<Range<double>> const& dst,
                double x) {
    // Adjoining spans share their end value, and the first one wins. With source [0.2, 1] and
    // destination [0.1, 1], x = 0.6 lies halfway and gives 0.55. A span without length gives the
    // start of its destination instead of dividing by zero.
    int const n = std::min(src.Length(), dst.Length());
    for (int s = 0; s < n; ++s) {
        double const s0 = src[s].min;
        double const s1 = src[s].max;
        if (s0 <= x && x <= s1) {
            double const d0 = dst[s].min;
            double const d1 = dst[s].max;
            return s1 == s0 ? d0 : d0 + (d1 - d0) * (x - s0) / (s1 - s0);
        }
    }
    return x;
}

} // namespace

// Frozen stays frozen and full output stays full, but mode 2 turns nested shapes into records (1).
// Mode 1 and unknown modes give -1, on which PlaceNested returns at once.
int NestedMode(int mode) {
    switch (mode) {
    case 0:
        return 0;
    case 2:
        return 1;
    case 3:
        return 3;
    default:
        return -1;
    }
}

CSys<double> LibUnitAxes(CSys<double> const& frame) {
    CSys<double> f = frame;
    f.i.Normalize();
    f.j.Normalize();
    f.k.Normalize();
    return f;
}

Shape3D::Shape3D(Elements& elems, e_LibType type) : Shape(elems, type), polys(elems) {
    m_dim = Vec3<double>(1.0, 1.0, 1.0);
}

Shape3D::~Shape3D() {
    Reset();
}

void Shape3D::Reset() {
    polys.Reset();
    for (auto& list : fixedIntervals) list.Reset();
    outline.Reset();
    pivots.Reset();
    // CalculateSrcIntervals takes filled x spans as up to date, so new geometry or intervals need
    // this clearing before the next placement.
    for (auto& s : spans) s.Reset();
    for (auto& f : spanFixed) f.Reset();
    patternRange = Range<double>(0.0, 1.0);
    groupsSorted = false;
    m_valid = false;
}

// ---- Spans
// ----------------------------------------------------------------------------------------

void Shape3D::CalculateSrcIntervals() {
    // Only the x spans are tested. A shape without x extent leaves them empty, and the axes are
    // then rebuilt on the next call.
    if (spans[0].Length() > 0) return;
    for (int a = 0; a < 3; ++a) {
        spans[a].Reset();
        spanFixed[a].Reset();
        double lo = m_box.valid ? std::min(m_box.min[a], m_box.max[a]) : 0.0;
        double hi = m_box.valid ? std::max(m_box.min[a], m_box.max[a]) : 0.0;
        // For these types the reference length may reach past the geometry. A box from 0.1 to 0.9
        // is widened to 0 to 1, so that points out to those limits are mapped too.
        if (IsOpeningOrLinear(m_id.type)) {
            lo = std::min(lo, 0.0);
            hi = std::max(hi, 1.0);
        }
        // The end reached so far, or the lower limit while the axis has no span. It looks at the
        // last span alone, so the fixed intervals must be ascending and disjoint to give a
        // partition without overlaps.
        auto end = [&] { return spans[a].Length() > 0 ? spans[a][spans[a].Length() - 1].max : lo; };
        for (int m = 0; m < fixedIntervals[a].Length(); ++m) {
            Range<double> const& r = fixedIntervals[a][m];
            // The negated test also drops an interval with a NaN bound.
            if (!(r.max >= lo && r.min <= hi)) continue;
            double const s = std::max(r.min, lo);
            double const e = std::min(r.max, hi);
            if (s == e) continue;
            // The gap before a fixed span becomes a stretchable one: limits 0 to 1 with a fixed
            // interval 0.2 to 0.3 give 0 to 0.2 stretchable, 0.2 to 0.3 fixed and 0.3 to 1
            // stretchable.
            if (end() < s) {
                spans[a].Add(Range<double>(end(), s), 4);
                spanFixed[a].Add(false, 4);
            }
            spans[a].Add(Range<double>(s, e), 4);
            spanFixed[a].Add(true, 4);
        }
        if (end() < hi) {
            spans[a].Add(Range<double>(end(), hi), 4);
            spanFixed[a].Add(false, 4);
        }
    }
}

// Gives one destination span for each source span, in the same order, because MapCoord pairs them
// by index.
void Shape3D::CalculateDestIntervals(Spans* destSpans, Vec3<double> const& size,
                                     DynamicArray<Range<double>>* reference) {
    for (int a = 0; a < 3; ++a) {
        Spans& dest = destSpans[a];
        dest.Reset();
        double rlo = 0.0;
        double rhi = 1.0;
        double anchor = 0.0;
        if (reference != nullptr && reference->Length() > a) {
            Range<double> const r = (*reference)[a];
            rlo = std::min(r.min, r.max);
            rhi = std::max(r.min, r.max);
            // The anchor is the range's own min, so a reversed range pins its upper end.
            anchor = r.min;
        } else if (a == 2 && (m_id.type == e_LibTypeWindow || m_id.type == e_LibTypeDoor)) {
            // The depth of windows and doors lies behind the front face.
            rlo = -1.0;
            rhi = 0.0;
        }
        // Only the part of a fixed span inside the reference range uses up the requested size;
        // what juts out is still scaled below but takes no share.
        double fixedLen = 0.0;
        for (int s = 0; s < spans[a].Length(); ++s)
            if (spanFixed[a][s]) {
                double const s0 = std::max(spans[a][s].min, rlo);
                double const s1 = std::min(spans[a][s].max, rhi);
                if (s1 > s0) fixedLen += s1 - s0;
            }
        double const d = m_dim[a];
        double const t = size[a];
        double share = 0.0;
        double fixedScale = 0.0;
        // share is the part of the new size that the fixed spans take. With m_dim 2, fixed length
        // 0.1 and size 4 it is 0.1 * 2 / 4 = 0.05, so fixedScale is 0.5 and the real length stays
        // 0.2. When the fixed spans do not fit, the cap of 1 shrinks them to fill the size and
        // leaves the stretchable ones nothing. A size of zero gives the fixed spans no length.
        if (t != 0.0) {
            share = std::min(fixedLen * d / t, 1.0);
            fixedScale = fixedLen != 0.0 ? share / fixedLen : d / t;
        }
        // In the same example stretchLen is 0.9 and takes the remaining 0.95, a scale of about
        // 1.056. An axis that is all fixed has nothing to stretch and must not divide by zero.
        double const stretchLen = (rhi - rlo) - fixedLen;
        double const stretchScale = stretchLen != 0.0 ? (1.0 - share) / stretchLen : 0.0;
        double start = 0.0;
        for (int s = 0; s < spans[a].Length(); ++s) {
            double const len =
                (spans[a][s].max - spans[a][s].min) * (spanFixed[a][s] ? fixedScale : stretchScale);
            dest.Add(Range<double>(start, start + len), spans[a].Length());
            start += len;
        }
        // The anchor lands on 0.
        for (int s = 0; s < spans[a].Length(); ++s) {
            // A span [-1, 1] laid out as [0, 2] has the anchor 0 at 1, and moving everything by -1
            // gives [-1, 1]. If no span holds the anchor, the layout keeps its start at 0.
            double const s0 = spans[a][s].min;
            double const s1 = spans[a][s].max;
            if (!(s0 <= anchor && anchor <= s1)) continue;
            double const v =
                s1 == s0 ? dest[s].min
                         : dest[s].min + (dest[s].max - dest[s].min) * (anchor - s0) / (s1 - s0);
            if (v != 0.0)
                for (int q = 0; q < dest.Length(); ++q)
                    dest[q] = Range<double>(dest[q].min - v, dest[q].max - v);
            break;
        }
    }
}

void Shape3D::TransfPntsSrcDest(Spans const* srcSpans, Spans const* destSpans, Vec3<double>& p) {
    for (int a = 0; a < 3; ++a) p[a] = MapCoord(srcSpans[a], destSpans[a], p[a]);
}

void Shape3D::TransfPntsSrcDest(Spans const* srcSpans, Spans const* destSpans, Pts3& pts) {
    for (int q = 0; q < pts.Length(); ++q) TransfPntsSrcDest(srcSpans, destSpans, pts[q]);
}

// Only the points appended here are mapped; those already in out stay. The result is still in
// fractions of size, so it takes a frame scaled by size to reach world.
void Shape3D::CalculatePolyLineInt(Pts3& out, Vec3<double>& size) {
    int const first = out.Length();
    for (int q = 0; q < outline.Length(); ++q) out.Add(outline[q], outline.Length());
    CalculateSrcIntervals();
    Spans dest[3];
    CalculateDestIntervals(dest, size, nullptr);
    for (int q = first; q < out.Length(); ++q) TransfPntsSrcDest(spans, dest, out[q]);
}

// ---- Freezing and nested instances
// ----------------------------------------------------------------

void Shape3D::AppendMapped(Polys& out, Polys& tmp, Spans const* srcSpans, Spans const* destSpans,
                           CSys<double> const& frame) {
    // The spans are defined in the shape's own frame, so this mapping has to come before the step
    // to world.
    for (int q = 0; q < tmp.m_pnts.Length(); ++q)
        TransfPntsSrcDest(srcSpans, destSpans, tmp.m_pnts.m_pnts[q].m_pos);
    tmp.TransfRightCStoPlatfCS(frame);
    out.AddPolysNurbsUV(tmp, true, true, false);
}

std::pair<int, int> Shape3D::FreezeShapePolys(Polys& out, CSys<double>& frame, Spans* srcSpans,
                                              Spans* destSpans, int mode,
                                              DynamicArray<int>* polygonSelection,
                                              DynamicArray<int>* instanceSelection) {
    int const before = out.m_pols.Length();
    {
        // Working on a copy keeps the stored geometry normalised for the next placement.
        Polys tmp(m_elems);
        if (polygonSelection == nullptr) {
            tmp.AddPolysNurbsUV(polys, true, true, false);
        } else {
            AppendPointRecords(tmp.m_pnts, polys.m_pnts);
            tmp.AddPolysEqualPntsUV(polys, *polygonSelection);
        }
        AppendMapped(out, tmp, srcSpans, destSpans, frame);
    }
    if (instanceSelection == nullptr) {
        for (int i = 0; i < polys.m_shpInsts.Length(); ++i)
            PlaceNested(out, i, srcSpans, destSpans, frame, mode, false);
    } else {
        for (int m = 0; m < instanceSelection->Length(); ++m)
            PlaceNested(out, (*instanceSelection)[m], srcSpans, destSpans, frame, mode, false);
    }
    // Polygons of nested shapes are counted too; instance records are not.
    int const after = out.m_pols.Length();
    return {before, after > 0 ? after - before : 0};
}

void Shape3D::PlaceNested(Polys& out, int i, Spans const* srcSpans, Spans const* destSpans,
                          CSys<double> const& frame, int mode, bool evenInvalid) {
    if (mode < 0 || i < 0 || i >= polys.m_shpInsts.Length() || polys.m_shpInsts[i] == nullptr)
        return;
    // The mapping below rewrites pivots, frame and size, so it works on a copy and the stored
    // instance stays normalised.
    ShpInst copy(*polys.m_shpInsts[i]);
    Shape3D* shape = GetInstanceShapeBuffered(copy);
    // Even a mode that writes just a record needs the shape loaded, because the nested shape
    // itself writes that record.
    if (shape == nullptr || (!shape->m_valid && !evenInvalid)) return;
    // A shape file that names itself, directly or through others, would nest without end.
    if (shape->m_placing) return;
    TransfShpInstPivotsCSys(srcSpans, destSpans, copy, frame);
    // Cleared again afterwards, so a later sibling can place the same shape; the flag stops only a
    // placement from within itself.
    shape->m_placing = true;
    shape->_TransfShpInstPolysOut(out, copy, mode);
    shape->m_placing = false;
}

Shape3D* Shape3D::GetInstanceShapeBuffered(ShpInst const& inst) {
    Container<Shape3D>& cache = Cache();
    for (int s = 0; s < cache.Length(); ++s)
        if (cache[s] != nullptr && cache[s]->IsEqualPresetPath(inst)) return cache[s];
    // Only solid shapes can be placed as nested instances.
    if (LibTypeKind(inst.libType) != 2) return nullptr;
    LibAppendOwned(cache, new Shape3D(m_elems, inst.libType), 4);
    Shape3D* shape = cache[cache.Length() - 1];
    // Nested shapes share this container, so deeper levels find and add their files here and not
    // in a cache of their own.
    shape->cacheRef = &cache;
    // A failed load stays cached and is not tried again; its identity still names the file.
    if (!shape->LoadFile(m_root, inst.dir.Str(), inst.part.Str())) {
        shape->m_id.folder.SetString(inst.dir.Str());
        shape->m_id.file.SetString(inst.part.Str());
    }
    return shape;
}

void Shape3D::TransfShpInstPivotsCSys(Spans const* srcSpans, Spans const* destSpans, ShpInst& inst,
                                      CSys<double> const& frame) const {
    for (int q = 0; q < inst.pivots.Length(); ++q) {
        TransfPntsSrcDest(srcSpans, destSpans, inst.pivots[q]);
        // The source is a temporary copy because the result is written to the same pivot.
        frame.CalcPntCsToWorld(inst.pivots[q], Vec3<double>(inst.pivots[q]));
    }
    // Elements are not stretched: their origin follows the spans, but the axes are only turned by
    // the frame's unit axes and the size stays as stored.
    if (inst.libType == e_LibTypeElement) {
        Vec3<double> o = inst.cs.origin;
        TransfPntsSrcDest(srcSpans, destSpans, o);
        frame.CalcPntCsToWorld(inst.cs.origin, o);
        CSys<double> const rot = LibUnitAxes(frame);
        Vec3<double> axes[3] = {inst.cs.i, inst.cs.j, inst.cs.k};
        rot.CalcVectorCsToWorld(inst.cs.i, axes[0]);
        rot.CalcVectorCsToWorld(inst.cs.j, axes[1]);
        rot.CalcVectorCsToWorld(inst.cs.k, axes[2]);
    } else {
        // Other types follow the stretch: the origin and the end of each axis are mapped, and new
        // axes and sizes are measured from the results. With identity spans and a frame axis of
        // length 4, an edge from 0.2 to 0.5 runs from 0.8 to 2 and gets size 1.2.
        Vec3<double> pts[4] = {inst.cs.origin, inst.cs.origin + inst.cs.i * inst.size.x,
                               inst.cs.origin + inst.cs.j * inst.size.y,
                               inst.cs.origin + inst.cs.k * inst.size.z};
        for (auto& p : pts) {
            TransfPntsSrcDest(srcSpans, destSpans, p);
            frame.CalcPntCsToWorld(p, Vec3<double>(p));
        }
        inst.cs.origin = pts[0];
        Vec3<double>* axes[3] = {&inst.cs.i, &inst.cs.j, &inst.cs.k};
        for (int a = 0; a < 3; ++a) {
            Vec3<double> d = pts[a + 1] - pts[0];
            // The length has to be read before d is made unit.
            inst.size[a] = d.Length();
            d.Normalize();
            *axes[a] = d;
        }
    }
    inst.AllocBox();
}

// ---- Placement
// ------------------------------------------------------------------------------------

void Shape3D::AddInstanceRecord(Polys& out, CSys<double> const& frame, Vec3<double> const& size,
                                Pts3 const* points, Vec4<double> const* cornerAngles) const {
    LibAppendOwned(out.m_shpInsts,
                   new ShpInst(frame, size, points, cornerAngles, m_id.type, m_id.folder.Str(),
                               m_id.file.Str()),
                   4);
}

std::pair<int, int> Shape3D::_TransfShape(Polys& out, CSys<double> const& frame, Vec3<double>& size,
                                          int mode) {
    int const before = out.m_pols.Length();
    // The record takes the frame and size as given; the scaled axes below serve the polygons and
    // nested instances.
    if (mode == 1 || mode == 3) AddInstanceRecord(out, frame, size, nullptr, nullptr);
    if (mode == 0 || mode == 2 || mode == 3) {
        CalculateSrcIntervals();
        Spans dest[3];
        CalculateDestIntervals(dest, size, nullptr);
        // The scaled axes turn span fractions into lengths: 0.05 with size 4 lands 0.2 from the
        // origin along a unit axis.
        CSys<double> f = ScaledFrame(frame, size);
        FreezeShapePolys(out, f, spans, dest, NestedMode(mode), nullptr, nullptr);
    }
    int const after = out.m_pols.Length();
    return {before, after > 0 ? after - before : 0};
}

void Shape3D::_TransfShpInstPolysOut(Polys& out, ShpInst& inst, int mode) {
    switch (m_id.type) {
    case e_LibTypeWindow:
    case e_LibTypeDoor:
        _TransfWinDoor(out, inst.cs, &inst.cornAngles, inst.size, mode, double(1e-5f));
        break;
    case e_LibTypeFence:
        _TransfFence(out, inst.cs, inst.size, mode);
        break;
    case e_LibTypeElement:
        // One pivot places the element at a point, two stretch it between them. Without pivots it
        // is placed by frame and size like a plain solid; any other count places nothing.
        if (inst.pivots.Length() == 1)
            _TransfElement1P(out, inst.pivots[0], inst.cs, mode);
        else if (inst.pivots.Length() == 2)
            _TransfElement2P(out, inst.pivots[0], inst.pivots[1], inst.cs, mode);
        else if (inst.pivots.Length() == 0)
            _TransfShape(out, inst.cs, inst.size, mode);
        break;
    default:
        _TransfShape(out, inst.cs, inst.size, mode);
        break;
    }
}
