// The placements of their own: windows and doors (mitred corners), fences (start, repeated
// pattern and end along the length) and elements (at one point, or between two points).

#include "library/Shape3D.h"

#include "base/CSys.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/ShpInst.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

namespace {

// A fence size and pattern length can ask for any number of pattern copies; beyond this many
// the fence is placed with no more (a scene value must not make the placement run unbounded).
constexpr int c_maxFenceCopies = 4096;

// Polygons of the shape grouped by shared points (union-find over the polygon indexes).
int FindRoot(DynamicArray<int>& parent, int p) {
    // A root is its own parent. On the way up each visited entry is linked to its grandparent,
    // which shortens the chain for later lookups: with 3 to 2 to 1 to 0, entry 3 then points to 1.
    while (parent[p] != p) {
        parent[p] = parent[parent[p]];
        p = parent[p];
    }
    return p;
}

} // namespace

// ---- Windows and doors
// ----------------------------------------------------------------------------

std::pair<int, int> Shape3D::_TransfWinDoor(Polys& out, CSys<double> const& frame,
                                            Vec4<double> const* cornerAngles, Vec3<double>& size,
                                            int mode, double tolerance) {
    int const before = out.m_pols.Length();
    // Noted before anything is added, so that AdjustCorners moves only the points of this
    // placement and not those already in out.
    int const firstPnt = out.m_pnts.Length();
    // Mode 1 adds only the instance record, 0 and 2 only the geometry, and 3 both. The fence and
    // element placements follow the same scheme.
    if (mode == 1 || mode == 3) AddInstanceRecord(out, frame, size, nullptr, cornerAngles);
    if (mode == 0 || mode == 2 || mode == 3) {
        // The source intervals have to be current before the shape is frozen, because spans and
        // dest are used as pairs per axis to stretch the geometry to the new size.
        CalculateSrcIntervals();
        Spans dest[3];
        CalculateDestIntervals(dest, size, nullptr);
        CSys<double> f = frame;
        f.Scale2(size);
        FreezeShapePolys(out, f, spans, dest, NestedMode(mode), nullptr, nullptr);
    }
    AdjustCorners(out, firstPnt, frame, cornerAngles, size, tolerance);
    int const after = out.m_pols.Length();
    // The result is the index of the first polygon added and the number added.
    return {before, after > 0 ? after - before : 0};
}

// Cuts the placed shape along a slanted plane at each of its four sides. Side c has its corner
// point, its outward direction and its angle at the same index: 0 is minus j, 1 is i, 2 is j and 3
// is minus i. An angle of exactly 0 leaves the side as it is.
void Shape3D::AdjustCorners(Polys& out, int firstPnt, CSys<double> const& frame,
                            Vec4<double> const* cornerAngles, Vec3<double> const& size,
                            double tolerance) const {
    if (cornerAngles == nullptr) return;
    CSys<double> s = frame;
    s.Scale2(size);
    Vec3<double> const o = s.origin;
    Vec3<double> const corner[4] = {o, o + s.i, o + s.i + s.j, o + s.j};
    Vec3<double> const normal[4] = {frame.j * -1.0, frame.i, frame.j, frame.i * -1.0};
    double const angle[4] = {cornerAngles->x, cornerAngles->y, cornerAngles->z, cornerAngles->w};
    for (int c = 0; c < 4; ++c) {
        double const a = angle[c];
        if (a == 0.0) continue;
        Vec3<double> const& n = normal[c];
        Vec3<double> const& p0 = corner[c];
        // The mitre direction: k turned by a / 2 towards n.
        CSys<double> turn;
        turn.SetIJ(frame.k, n);
        Vec3<double> m = frame.k;
        // The expression reduces to a / 2, so an angle of 90 degrees turns k by 45 degrees.
        turn.RotateVectorACW(m, (a - std::numbers::pi) * 0.5 + std::numbers::pi / 2.0);
        double const nn = n.Dot(n);
        double const nm = n.Dot(m);
        for (int q = firstPnt; q < out.m_pnts.Length(); ++q) {
            Vec3<double>& p = out.m_pnts.m_pnts[q].m_pos;
            // g is how far the point lies inside the side, measured along n; at or beyond the side
            // it is zero or negative.
            double const g = nn != 0.0 ? (p0 - p).Dot(n) / nn : -DBL_MAX;
            if (nm == 0.0) continue;
            // h is the distance along n from the point to the plane through p0 with normal m. With
            // a right angle and unit axes, a point on the side but 1 back along k has g = 0 and h
            // = 1, and so moves 1 outwards. One that is 1 forward has h = -1 and moves inwards.
            // When n and m are perpendicular no such distance exists, hence the test above.
            double const h = (p0 - p).Dot(m) / nm;
            if (g < tolerance || h < tolerance) p = p + n * h;
        }
    }
    // The points were moved in place, so the bounding boxes have to be brought up to date.
    out.RefreshBB();
}

// ---- Fences -----------------------------------------------------------------------------------

void Shape3D::SortPatternGroups(double tolerance) {
    // The groups are computed once and then reused, with the tolerance of that first call.
    // Whatever changes the polygons, the instances or the pattern range has to clear groupsSorted.
    if (groupsSorted) return;
    for (auto& g : patternGroups) g.Reset();
    int const nPols = polys.m_pols.Length();
    int const nPnts = polys.m_pnts.Length();
    DynamicArray<int> parent;
    DynamicArray<int> owner; // per point: the first polygon that uses it, -1 none
    parent.ReAllocMem(nPols);
    owner.ReAllocMem(nPnts);
    for (int p = 0; p < nPols; ++p) parent.Add(p, nPols);
    for (int q = 0; q < nPnts; ++q) owner.Add(-1, nPnts);
    for (int p = 0; p < nPols; ++p) {
        Pol const* pol = polys.m_pols[p];
        if (pol == nullptr) continue;
        for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
            int const q = pol->m_polPnt[k];
            if (q < 0 || q >= nPnts) continue;
            // The first polygon to use a point becomes its owner, and each later user is joined to
            // that owner's group. Polygons are thus connected by shared point indexes, not by
            // equal positions.
            if (owner[q] < 0) {
                owner[q] = p;
                continue;
            }
            int const a = FindRoot(parent, owner[q]);
            int const b = FindRoot(parent, p);
            // The lower index becomes the root: if polygons 0 and 2 share a point, parent[2] is
            // set to 0.
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    }
    DynamicArray<Range<double>> extent; // per root polygon: its group's x extent
    // Each range starts reversed, so the first box replaces both ends. Only the entries of root
    // polygons are filled and read.
    for (int p = 0; p < nPols; ++p) extent.Add(Range<double>(DBL_MAX, -DBL_MAX), nPols);
    for (int p = 0; p < nPols; ++p) {
        Pol const* pol = polys.m_pols[p];
        if (pol == nullptr || !pol->m_box.valid) continue;
        Range<double>& e = extent[FindRoot(parent, p)];
        e.min = std::min(e.min, pol->m_box.min.x);
        e.max = std::max(e.max, pol->m_box.max.x);
    }
    double const r0 = patternRange.min;
    double const r1 = patternRange.max;
    // For a pattern from 0.25 to 0.75, a group reaching from 0.3 to 0.6 is pattern, 0 to 0.25 is
    // start, 0.75 to 1 is end, and 0.1 to 0.9 is span. The pattern test comes first, so it wins
    // where the tolerance lets two cases apply.
    auto classify = [&](double lo, double hi) {
        if (lo > r0 - tolerance && hi < r1 + tolerance) return e_GroupPatternPols;
        if (hi < r0 + tolerance) return e_GroupStartPols;
        if (lo > r1 - tolerance) return e_GroupEndPols;
        return e_GroupSpanPols;
    };
    for (int p = 0; p < nPols; ++p) {
        if (polys.m_pols[p] == nullptr) continue;
        Range<double> const& e = extent[FindRoot(parent, p)];
        // The extent is that of the whole connected group, so its polygons end up in one list and
        // the group is not torn apart when the fence is stretched.
        patternGroups[classify(e.min, e.max)].Add(p, nPols);
    }
    for (int i = 0; i < polys.m_shpInsts.Length(); ++i) {
        ShpInst const* inst = polys.m_shpInsts[i];
        if (inst == nullptr) continue;
        double lo = inst->box.min.x;
        double hi = inst->box.max.x;
        // Pivots take precedence over the box: one pivot places the instance by a single point,
        // two or more by the stretch between the first two.
        if (inst->pivots.Length() == 1) {
            lo = hi = inst->pivots[0].x;
        } else if (inst->pivots.Length() >= 2) {
            lo = std::min(inst->pivots[0].x, inst->pivots[1].x);
            hi = std::max(inst->pivots[0].x, inst->pivots[1].x);
        }
        // The instance lists follow their polygon lists.
        patternGroups[classify(lo, hi) + 1].Add(i, 4);
    }
    groupsSorted = true;
}

// The span group is stretched once over the full length. Start, pattern copies and end are then
// placed one after another, each with its own frame, and together they fill size.x.
std::pair<int, int> Shape3D::_TransfFence(Polys& out, CSys<double> const& frame, Vec3<double>& size,
                                          int mode) {
    int const before = out.m_pols.Length();
    if (mode == 1 || mode == 3) AddInstanceRecord(out, frame, size, nullptr, nullptr);
    if (mode == 0 || mode == 2 || mode == 3) {
        int const nested = NestedMode(mode);
        CalculateSrcIntervals();
        Spans dest[3];
        CalculateDestIntervals(dest, size, nullptr);
        SortPatternGroups(double(1e-5f));
        CSys<double> f = frame;
        f.Scale2(size);
        FreezeShapePolys(out, f, spans, dest, nested, &patternGroups[e_GroupSpanPols],
                         &patternGroups[e_GroupSpanInsts]);

        double const d = m_dim.x;
        double const r0 = patternRange.min;
        double const r1 = patternRange.max;
        double const t = size.x;
        // The three lengths split the shape at its own size. With m_dim.x = 4 and a pattern from
        // 0.25 to 0.75 they are 1, 2 and 1.
        double const startLen = r0 * d;
        double const patLen = (r1 - r0) * d;
        double const endLen = (1.0 - r1) * d;
        // A pattern without length gives -1 and so no copies, instead of a division by zero.
        double const n = patLen != 0.0 ? (t - startLen - endLen) / patLen : -1.0;
        int copies = 0;
        // The finite test and the cap both come before the conversion, since a double too large
        // for an int must not be converted.
        if (n >= 0.0 && std::isfinite(n))
            copies = int(std::min(std::floor(n + 0.5), double(c_maxFenceCopies)));
        double const whole = patLen * copies + startLen + endLen;
        // The copies are rounded to a whole number and all parts then share the error. For lengths
        // 1, 2, 1 and a fence of 9, n is 3.5 and gives 4 copies. These need 10, so fit is 0.9 and
        // the parts measure 0.9, 4 times 1.8 and 0.9, which is 9 again.
        double const fit = whole != 0.0 ? t / whole : 0.0;
        double const startDest = startLen * fit;
        double const endDest = endLen * fit;
        double const patDest = copies > 0 ? patLen * fit : 0.0;

        // Places one group, taken from the source range a to b along x, into a box of length len
        // that starts offset along the fence. The range limits x only; y and z use their full
        // extent. The group's instance list is the next one after its polygon list.
        auto part = [&](double len, double offset, double a, double b, int group) {
            CSys<double> pf = frame;
            pf.i = frame.i * len;
            pf.j = frame.j * size.y;
            pf.k = frame.k * size.z;
            pf.origin = frame.origin + frame.i * offset;
            DynamicArray<Range<double>> ref;
            ref.Add(Range<double>(a, b), 3);
            ref.Add(Range<double>(0.0, 1.0), 3);
            ref.Add(Range<double>(0.0, 1.0), 3);
            Spans partDest[3];
            CalculateDestIntervals(partDest, Vec3<double>(len, size.y, size.z), &ref);
            FreezeShapePolys(out, pf, spans, partDest, nested, &patternGroups[group],
                             &patternGroups[group + 1]);
        };
        if (startDest != 0.0) part(startDest, 0.0, 0.0, r0, e_GroupStartPols);
        // In the example above the end starts at 4 * 1.8 + 0.9 = 8.1 and finishes at 9.
        if (endDest != 0.0) part(endDest, copies * patDest + startDest, r1, 1.0, e_GroupEndPols);
        for (int c = 0; c < copies; ++c)
            part(patDest, c * patDest + startDest, r0, r1, e_GroupPatternPols);
    }
    int const after = out.m_pols.Length();
    return {before, after > 0 ? after - before : 0};
}

// ---- Elements ---------------------------------------------------------------------------------

void Shape3D::_TransfElement1P(Polys& out, Vec3<double> const& point, CSys<double> const& frame,
                               int mode) {
    CSys<double> s = frame;
    // An element at one point keeps its own dimensions, so the axes are scaled by m_dim and no
    // size is taken from the caller.
    s.i = frame.i * m_dim.x;
    s.j = frame.j * m_dim.y;
    s.k = frame.k * m_dim.z;
    s.origin = point;
    if (pivots.Length() > 0) {
        Vec3<double> const& pv = pivots[0];
        // The pivot is a fraction of the box, so the origin is moved back until the pivot falls on
        // the point: 0.5 on an axis 4 long moves it by 2. Without a pivot the origin itself stands
        // on the point.
        s.origin = s.origin - (s.i * pv.x + s.j * pv.y + s.k * pv.z);
    }
    if (mode == 1 || mode == 3) {
        // The record keeps axes and size apart, so the scaled axes are brought back to unit
        // length.
        CSys<double> const unit = LibUnitAxes(s);
        Pts3 pts;
        pts.Add(point, 1);
        AddInstanceRecord(out, unit, m_dim, &pts, nullptr);
    }
    if (mode == 0 || mode == 2 || mode == 3) {
        CalculateSrcIntervals();
        Spans dest[3];
        CalculateDestIntervals(dest, m_dim, nullptr);
        FreezeShapePolys(out, s, spans, dest, NestedMode(mode), nullptr, nullptr);
    }
}

// Finds the size at which the two pivots lie as far apart as p1 and p2. It reads spans and
// spanFixed, so CalculateSrcIntervals must have run. Without exactly two distinct pivots the
// result is m_dim.
void Shape3D::CalculateDestDim2Pivots(Vec3<double>& size, Vec3<double> const& p1,
                                      Vec3<double> const& p2) const {
    size = m_dim;
    if (pivots.Length() != 2) return;
    Vec3<double> const& q0 = pivots[0];
    Vec3<double> const& q1 = pivots[1];
    double const len = (p2 - p1).Length();
    double const lenPiv = (q0 - q1).Length();
    if (lenPiv == 0.0) return;
    for (int a = 0; a < 2; ++a) {
        if (std::fabs(q0[a] - q1[a]) < 1e-10) continue;
        // The distance is shared out by the direction of the pivot line: for a length of 10 and
        // pivots (0, 0) and (0.6, 0.8), x has to cover 6 and y 8.
        double const want = len * std::fabs(q0[a] - q1[a]) / lenPiv;
        double fin = 0, fout = 0, sin = 0, sout = 0;
        for (int s = 0; s < spans[a].Length(); ++s) {
            if (spanFixed[a][s])
                spans[a][s].CalculatePivotsIntervals(fin, fout, q0[a], q1[a]);
            else
                spans[a][s].CalculatePivotsIntervals(sin, sout, q0[a], q1[a]);
        }
        double const d = m_dim[a];
        // Fixed parts keep their length; the stretchable parts between the pivots cover the rest,
        // and those outside grow at the same rate. With d = 2, all four sums at 0.25 and want = 3,
        // rest is 2.5 and the size is 0.5 + 0.5 + 2.5 + 2.5 = 6.
        double const rest = want - fin * d;
        size[a] = fin * d + fout * d + rest + (sin != 0.0 ? sout / sin * rest : 0.0);
    }
    size.z = m_dim.z;
}

void Shape3D::_TransfElement2P(Polys& out, Vec3<double> const& p1, Vec3<double> const& p2,
                               CSys<double> const& frame, int mode) {
    if (pivots.Length() != 2) return;
    Vec3<double> x = p2 - p1;
    Vec3<double> z = frame.k;
    // Two coincident points give no direction to stretch along.
    if (!(x.Length() > 1e-10) || !z.Normalize()) return;
    x.Normalize();
    // The order matters: the size is derived from the source intervals, the destination intervals
    // from the size, and the mapped pivots from both sets.
    CalculateSrcIntervals();
    Vec3<double> size;
    CalculateDestDim2Pivots(size, p1, p2);
    Spans dest[3];
    CalculateDestIntervals(dest, size, nullptr);
    Pts3 mapped;
    mapped.AddArray(pivots);
    TransfPntsSrcDest(spans, dest, mapped);

    CSys<double> const unit(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                            Vec3<double>(0, 0, 0));
    double a = unit.AngleAcwVectorWorld(mapped[1] - mapped[0]);
    if (a < 0.0) a = 0.0;
    // The order of the cross product follows the handedness of the given frame, so the placed
    // element is not mirrored.
    Vec3<double> y = frame.IsRCSysInRight() ? z.Cross(x) : x.Cross(z);
    y.Normalize();
    CSys<double> f(x, y, z, p1);
    f._RotateCSys(-a);
    // An axis of size zero keeps its unit length, so the frame does not collapse.
    if (size.x != 0.0) f.i = f.i * size.x;
    if (size.y != 0.0) f.j = f.j * size.y;
    if (size.z != 0.0) f.k = f.k * size.z;
    Vec3<double> const& m0 = mapped[0];
    // Done after turning and scaling, because the offset is measured along the final axes. It puts
    // the first mapped pivot on p1.
    f.origin = f.origin - (f.i * m0.x + f.j * m0.y + f.k * m0.z);

    if (mode == 1 || mode == 3) {
        CSys<double> const u = LibUnitAxes(f);
        Pts3 pts;
        pts.Add(p1, 2);
        pts.Add(p2, 2);
        AddInstanceRecord(out, u, size, &pts, nullptr);
    }
    if (mode == 0 || mode == 2 || mode == 3) {
        int const nested = NestedMode(mode);
        {
            // The mapping works on a temporary copy, so the polygons of the library shape stay as
            // they are for the next placement.
            Polys tmp(m_elems);
            tmp.AddPolysNurbsUV(polys, true, true, false);
            AppendMapped(out, tmp, spans, dest, f);
        }
        // Nested instances are not part of the polygon mapping above and are placed one by one,
        // with the same intervals and frame so that they follow the stretch.
        for (int i = 0; i < polys.m_shpInsts.Length(); ++i)
            PlaceNested(out, i, spans, dest, f, nested, true);
    }
}
