// The line, rectangle and n-gon roofs: one algorithm per shape for the legacy builder and the
// roof objects.

#include "objects/roof/Roof.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/loop/ChainBends.h"
#include "mesh/polys/PlanarUVCS.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimBuild.h"
#include "objects/roof/RoofOpt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Points closer than this are welded after a rectangle roof is built.
constexpr double kRoofWeldTol = 1e-10;

// std::clamp hands a NaN straight back, since every comparison with it is false; turning it into 0
// first makes it end at the bound nearest 0, which for an end slope is lo.
double RoofBound(double a, double lo, double hi) {
    if (std::isnan(a)) a = 0.0;
    return std::clamp(a, lo, hi);
}

// Planar UVs of polygon pol in the frame origin, U point, V point; the V point is first made
// perpendicular to the U direction when fixV.
void RoofMapPlanar(Polys& ps, int map, int pol, Vec3<double> const& o, Vec3<double> const& u,
                   Vec3<double> const& v, bool fixV, st_UV_OPTIONS const& uv) {
    PlanarUVCS<double> frame;
    frame.m_origin = o;
    frame.m_u = u;
    frame.m_v = v;
    if (fixV) frame.FixVpnt();
    PrimMapPlanar(ps, map, pol, frame.m_origin, frame.m_u, frame.m_v, uv);
}

int RoofAddPol(Polys& ps, std::initializer_list<int> idx) {
    return PrimAddPol(ps, std::data(idx), static_cast<int>(idx.size()), -1, 8);
}

} // namespace

// ---- Shape parameters ---------------------------------------------------------------------------

bool RoofSideSlopeTaken(double a) {
    // NaN fails both comparisons, so it is refused without a test of its own.
    return a >= 0.0 && a <= c_roofMaxSlope;
}

// The run up to the ridge is the whole span for type 2 and half of it otherwise: with span 10 and
// a 45 degree side slope the ridge stands at 10 or at 5.
double RoofShape::RidgeHeight(double span) const {
    double const h = span * std::tan(side);
    return type == 2 ? h : h / 2.0;
}

// The divisions need end slopes above 0, which RoofReadShape ensures by its lower bound; a
// RoofShape filled by hand must keep to that too. A ridge height of 5 and a 45 degree front slope
// give f = 5.
void RoofShape::Insets(double h, double& f, double& b) const {
    f = 0.0;
    b = 0.0;
    if (type == 1 || (type == 2 && custFrontBack)) {
        f = h / std::tan(front);
        b = h / std::tan(back);
    }
}

// Besides reading, this writes the coupled end slopes back into opt. The coupling has to come
// before the end slopes are read below, because those reads pick up the values just written.
RoofShape RoofReadShape(RoofOpt& opt, RoofForm form) {
    RoofShape s;
    s.type = opt.Int(RoofOpt::e_Type);
    s.custFrontBack = opt.Int(RoofOpt::e_CustFrontBack) != 0;
    double const side = opt.Dbl(RoofOpt::e_SideSlope);
    if (!s.custFrontBack) {
        for (RoofOpt::e_Tag t : {RoofOpt::e_FrontSlope, RoofOpt::e_BackSlope}) {
            if (form == RoofForm::Object) {
                if (opt.Dbl(t) != side) OptSetSetDbl(opt, t, side);
            } else if (t < opt.TagCount()) {
                // The legacy write goes straight into the cell, past OptSetSetDbl, and passes over
                // a tag that is beyond the table or holds no DblCell.
                if (auto* d = dynamic_cast<DblCell*>(opt.TagM(t).GetM())) d->ValM() = side;
            }
        }
    }
    // Judged on the slope as read: once bounded, any value would pass and the builders could no
    // longer refuse it.
    s.taken = RoofSideSlopeTaken(side);
    s.side = RoofBound(side, 0.0, c_roofMaxSlope);
    s.front = RoofBound(opt.Dbl(RoofOpt::e_FrontSlope), c_roofMinEndSlope, c_roofMaxSlope);
    s.back = RoofBound(opt.Dbl(RoofOpt::e_BackSlope), c_roofMinEndSlope, c_roofMaxSlope);
    return s;
}

// ---- Line roof ----------------------------------------------------------------------------------

bool RoofLinePolys(Polys& ps, RoofShape const& shape,
                   VectorArray<Vec3<double>, double> const& chain, int side, double width,
                   int sketch, CSys<double> const& frame, char const* uvName, st_UV_OPTIONS& uv) {
    int const n = chain.Length();
    if (n < 2 || !shape.taken) return false;
    // A closed chain repeats its first point at the end, so it has n - 1 distinct points but still
    // n - 1 segments.
    bool const closed = chain.IsClosed();
    using Pts3 = VectorArray<Vec3<double>, double>;
    Pts3 a;
    Pts3 b;
    frame.Offset(a, b, chain, side, width);
    double const h = shape.RidgeHeight(width);
    double f = 0.0;
    double bk = 0.0;
    shape.Insets(h, f, bk);

    // The ridge row: over the high edge for a one-slope roof, else over the band's middle.
    Vec3<double> const up = frame.k.Unit();
    Pts3 r;
    for (int i = 0; i < n; ++i) {
        // For type 2 the high edge is A when side is 0 and B for sides 1 and 2. A band 4 wide at
        // 45 degrees rises 4 there, or 2 over the middle for the other types.
        Vec3<double> p = shape.type == 2 ? (side == 0 ? a[i] : b[i]) : (a[i] + b[i]) * 0.5;
        r.Add(p + up * h, n);
    }
    if (!closed) {
        // Each ridge end moves along its segment by its inset, at most to the segment's middle
        // (as the rectangle roof's ridge ends stop at its centre): further in, a flat end slope
        // would carry it past the other end or the next corner and turn the roof inside out.
        Vec3<double> const d0 = (r[1] - r[0]).Unit();
        // Both directions and both limits are taken before either end moves. With two points the
        // ends share one segment: at length 10 and insets of 7, each moves 5 and they meet in the
        // middle, whereas measuring after the first move would shorten the second.
        Vec3<double> const d1 = (r[n - 2] - r[n - 1]).Unit();
        double const f0 = std::min(f, r[0].Dist(r[1]) / 2.0);
        double const b1 = std::min(bk, r[n - 1].Dist(r[n - 2]) / 2.0);
        r[0] = r[0] + d0 * f0;
        r[n - 1] = r[n - 1] + d1 * b1;
    }

    ps.Reset();
    int const m = closed ? n - 1 : n; // points per row
    DynamicArray<int> ia;
    DynamicArray<int> ib;
    DynamicArray<int> ir;
    for (Pts3 const* row : {&a, &b, &r}) {
        DynamicArray<int>& idx = row == &a ? ia : row == &b ? ib : ir;
        for (int i = 0; i < m; ++i) idx.Add(ps.m_pnts.AddPoint((*row)[i], 3 * n), n + 1);
        // Repeating the first index lets the segment loops below treat the closing segment like
        // the others, so cnt equals n for open and closed chains alike.
        if (closed) idx.Add(idx[0], n + 1);
    }
    int const cnt = ir.Length();
    int const firstSlope = ps.m_pols.Length();
    // Each segment adds its A slope and then its B slope, and the UV pass finds them by that
    // order: segment 2 owns firstSlope + 4 and firstSlope + 5. The two run along their shared
    // ridge edge in opposite directions, which keeps their facing consistent.
    for (int i = 0; i + 1 < cnt; ++i) {
        RoofAddPol(ps, {ia[i], ir[i], ir[i + 1], ia[i + 1]});
        RoofAddPol(ps, {ib[i + 1], ir[i + 1], ir[i], ib[i]});
    }
    int startTri = -1;
    int endTri = -1;
    if (!closed) {
        startTri = RoofAddPol(ps, {ib[0], ir[0], ia[0]});
        endTri = RoofAddPol(ps, {ia[cnt - 1], ir[cnt - 1], ib[cnt - 1]});
    }
    // The base: the A row, then the B row backwards; a closed band is a ring joined to itself
    // by a bridge edge between the first A and B points.
    DynamicArray<int> base;
    // Either order gives the same ring, only begun at another corner, so the facing of the base
    // does not depend on it. A triangular chain has cnt = 4 and gives a0 a1 a2 a0 b0 b2 b1 b0, the
    // bridge a0-b0 being walked once each way.
    bool const revFirst = closed && frame.CalcAcwWorld(chain).m_value == e_CwAcw::c_acw;
    if (revFirst)
        for (int i = ib.Length() - 1; i >= 0; --i) base.Add(ib[i], 2 * cnt);
    for (int i = 0; i < ia.Length(); ++i) base.Add(ia[i], 2 * cnt);
    if (!revFirst)
        for (int i = ib.Length() - 1; i >= 0; --i) base.Add(ib[i], 2 * cnt);
    PrimAddPol(ps, base, -1, 8);

    int const map = PrimBeginUV(ps, uvName, uv, 1);
    // A negative map only leaves out the UVs; the roof is still complete and the function still
    // returns true.
    if (map >= 0) {
        auto pnt = [&](int i) { return ps.m_pnts.m_pnts[i].m_pos; };
        // The ends of a type 0 roof have no inset, stand upright and get no planar mapping here.
        if (!closed && shape.type != 0) {
            RoofMapPlanar(ps, map, startTri, pnt(ib[0]), pnt(ia[0]), pnt(ir[0]), true, uv);
            RoofMapPlanar(ps, map, endTri, pnt(ia[cnt - 1]), pnt(ib[cnt - 1]), pnt(ir[cnt - 1]),
                          true, uv);
        }
        for (int i = 0; i + 1 < cnt; ++i) {
            int const pa = firstSlope + 2 * i;
            // U runs along the eave. The V point is squared to it because an inset or a bend can
            // put the ridge point off the perpendicular through the eave corner.
            RoofMapPlanar(ps, map, pa, pnt(ia[i]), pnt(ia[i + 1]), pnt(ir[i]), true, uv);
            RoofMapPlanar(ps, map, pa + 1, pnt(ib[i + 1]), pnt(ib[i]), pnt(ir[i + 1]), true, uv);
        }
    }
    ps.SetSketchColor(sketch);
    return true;
}

int RoofLineTurned(VectorArray<Vec3<double>, double> const& chain, int side, double width,
                   CSys<double> const& frame, double tol) {
    if (side < 0 || side > 2 || chain.Length() < 2) return 0;
    // The band lies where the frame's offset puts it: side 1 on k x travel (the measure's
    // left), side 0 on the other side, each turned over by a negative width.
    if (side == 2)
        return ChainBendsTurned(chain, false, std::fabs(width) / 2.0, ChainSides::Both, frame.k,
                                tol);
    // A negative width swaps the sides: side 0 with width -3 compares false with false and is
    // measured as 3 on the left.
    bool const left = (side == 1) == (width >= 0.0);
    return ChainBendsTurned(chain, false, std::fabs(width),
                            left ? ChainSides::Left : ChainSides::Right, frame.k, tol);
}

// ---- Rectangle roof -----------------------------------------------------------------------------

bool RoofRectPolys(Polys& ps, RoofShape const& shape, bool turn, double sizeX, double sizeY,
                   int sketch, char const* uvName, st_UV_OPTIONS& uv, RoofForm form) {
    if (!shape.taken) return false;
    double const W = turn ? sizeY : sizeX; // along the ridge
    double const L = turn ? sizeX : sizeY; // the span
    double const w = std::fabs(W) / 2.0;
    double const l = std::fabs(L) / 2.0;
    double const h = shape.RidgeHeight(std::fabs(L));
    double f = 0.0;
    double b = 0.0;
    shape.Insets(h, f, b);
    // An inset that reaches the half length collapses that ridge end onto the centre.
    double const x4 = w > f ? -(w - f) : 0.0;
    double const x5 = w > b ? w - b : 0.0;
    double const y = shape.type == 2 ? (L > 0 ? l : -l) : 0.0;
    double const z6 = form == RoofForm::Legacy ? h : 0.0;
    // Points 0 to 3 are the eave corners, anticlockwise from above, and 4 and 5 the ridge ends.
    // Points 6 to 9 only serve as V points for the UVs and never enter the polygon set.
    Vec3<double> p[10] = {{-w, -l, 0}, {w, -l, 0},  {w, l, 0},  {-w, l, 0},  {x4, y, h},
                          {x5, y, h},  {-w, 0, z6}, {w, 0, z6}, {x5, -l, h}, {x4, l, h}};
    // A quarter turn anticlockwise takes (5, 0) to (0, 5), so the ridge comes to lie along Y and
    // the facing of the polygons is kept. W and L were swapped beforehand, so the footprint
    // remains sizeX by sizeY. The high edge of a type 2 roof turns along: a positive sizeX puts it
    // at -X.
    if (turn)
        for (auto& q : p) q = Vec3<double>(-q.y, q.x, q.z);

    ps.Reset();
    int idx[6];
    for (int k = 0; k < 6; ++k) idx[k] = ps.m_pnts.AddPoint(p[k], 6);
    // The UV calls below address these polygons by number, so their order is fixed: -y slope, +x
    // end, +y slope, -x end, base. Each runs clockwise seen from outside.
    RoofAddPol(ps, {idx[0], idx[4], idx[5], idx[1]});
    RoofAddPol(ps, {idx[1], idx[5], idx[2]});
    RoofAddPol(ps, {idx[2], idx[5], idx[4], idx[3]});
    RoofAddPol(ps, {idx[3], idx[4], idx[0]});
    RoofAddPol(ps, {idx[0], idx[1], idx[2], idx[3]});

    int const map = PrimBeginUV(ps, uvName, uv, 1);
    if (map >= 0) {
        RoofMapPlanar(ps, map, 0, p[0], p[1], p[6], false, uv);
        RoofMapPlanar(ps, map, 2, p[2], p[3], p[7], false, uv);
        bool const ends = form == RoofForm::Legacy
                              ? shape.type == 1 || (shape.type == 2 && shape.custFrontBack)
                              : shape.type == 1;
        if (ends) {
            // Points 8 and 9 lie in the planes of the end faces at ridge height, straight up the
            // slope from the U origin, so V is already perpendicular and needs no fixing.
            RoofMapPlanar(ps, map, 1, p[1], p[2], p[8], false, uv);
            RoofMapPlanar(ps, map, 3, p[3], p[0], p[9], false, uv);
        }
    }
    ps.Join(kRoofWeldTol);
    ps.SetSketchColor(sketch);
    return true;
}

// ---- N-gon roof ---------------------------------------------------------------------------------

bool RoofNGonPolys(Polys& ps, double sideSlope, int mode, int tipEdge, double radius,
                   double const* radius2, int sides, int sketch, char const* uvName,
                   st_UV_OPTIONS& uv) {
    // Written as a negated comparison so that a NaN radius is refused as well.
    if (!(radius >= c_roofMinRadius) || sides < 3 || !RoofSideSlopeTaken(sideSlope)) return false;
    if (mode < 0 || mode > 3 || (mode == 3 && radius2 == nullptr)) return false;
    sides = std::min(sides, c_roofMaxSides);
    double rx = radius;
    double ry = mode == 3 ? *radius2 : radius;
    double const step = 2.0 * std::numbers::pi / sides;
    double a0 = 0.0;
    if (tipEdge != 0) {
        // Half a step of turn sets an edge square to the X axis, and the division moves the
        // corners out: for 6 sides and radius 10 they lie at 11.547, with the edge middles at 10.
        // With at least 3 sides the cosine is 0.5 or more.
        a0 = std::numbers::pi / sides;
        rx /= std::cos(a0);
        ry /= std::cos(a0);
    }
    // The height follows from the radius as given, not from the enlarged rx. With tipEdge on a
    // regular polygon the faces have exactly the side slope; with corners on the circle they are
    // steeper, a square at 45 degrees having faces of about 54.7.
    double const h = std::tan(sideSlope) * radius;

    ps.Reset();
    DynamicArray<int> ring;
    for (int i = 0; i < sides; ++i) {
        double const a = a0 + i * step;
        ring.Add(
            ps.m_pnts.AddPoint(Vec3<double>(rx * std::cos(a), ry * std::sin(a), 0.0), sides + 1),
            sides);
    }
    int const apex = ps.m_pnts.AddPoint(Vec3<double>(0.0, 0.0, h), sides + 1);
    // Face i must be polygon i, as the UV loop maps by that number; the base therefore comes after
    // the faces.
    for (int i = 0; i < sides; ++i) RoofAddPol(ps, {ring[i], apex, ring[(i + 1) % sides]});
    PrimAddPol(ps, ring, -1, 8);

    int const map = PrimBeginUV(ps, uvName, uv, 1);
    if (map >= 0) {
        Vec3<double> const top = ps.m_pnts.m_pnts[apex].m_pos;
        for (int i = 0; i < sides; ++i) {
            Vec3<double> const pi = ps.m_pnts.m_pnts[ring[i]].m_pos;
            Vec3<double> const pj = ps.m_pnts.m_pnts[ring[(i + 1) % sides]].m_pos;
            double const len = pi.Dist(pj);
            // On a regular polygon the apex stands over the middle of the edge, so moving it back
            // by half the edge's length puts the V point square to the edge at pi.
            RoofMapPlanar(ps, map, i, pi, pj, top + (pi - pj).Unit() * (len / 2.0), false, uv);
        }
    }
    ps.SetSketchColor(sketch);
    return true;
}

// ---- Legacy builder -----------------------------------------------------------------------------

bool Roof::AllocLineRoofUV(RoofOpt& opt, VectorArray<Vec3<double>, double> const& chain, int side,
                           double width, int sketch, CSys<double> const& frame, double tol,
                           char const* uvName, st_UV_OPTIONS& uv) {
    flat = false;
    // Tested before the options are read, so a chain refused here leaves both the polygon set and
    // the slopes in opt as they were.
    if (int const turned = RoofLineTurned(chain, side, width, frame, tol); turned > 0) {
        m_turned += turned;
        return false;
    }
    RoofShape const shape = RoofReadShape(opt, RoofForm::Legacy);
    return RoofLinePolys(m_polys, shape, chain, side, width, sketch, frame, uvName, uv);
}

bool Roof::AllocRectRoofUV(RoofOpt& opt, int mode, int orient, double sizeX, double sizeY,
                           int sketch, char const* uvName, st_UV_OPTIONS& uv) {
    flat = false;
    // The slope coupling is written into opt even when RoofRectPolys then refuses the side slope.
    RoofShape const shape = RoofReadShape(opt, RoofForm::Legacy);
    return RoofRectPolys(m_polys, shape, mode == 2 || orient != 0, sizeX, sizeY, sketch, uvName, uv,
                         RoofForm::Legacy);
}

bool Roof::AllocCircRoofUV(RoofOpt& opt, int mode, int tipEdge, double radius,
                           double const* radius2, int sides, int sketch, char const* uvName,
                           st_UV_OPTIONS& uv) {
    flat = false;
    // Only the side slope counts for a pointed roof, so RoofReadShape is not used and no end
    // slopes are coupled.
    return RoofNGonPolys(m_polys, opt.Dbl(RoofOpt::e_SideSlope), mode, tipEdge, radius, radius2,
                         sides, sketch, uvName, uv);
}
