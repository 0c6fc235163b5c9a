// The arc-section builder: pies and bands, flat or solid, as polygons or NURBS surfaces.

#include "objects/prim/PrimArc.h"

#include "geom/elem/AlignPolNorm.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "objects/prim/PrimBuild.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/_PrimObj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// The point indexes of one station: inner and outer (band) or inner only (pie), at Z = 0 and
// at the depth.
struct ArcStation {
    // An index stays -1 where the shape has no such point: the outer pair in a pie, the depth pair
    // in a flat section.
    int i0 = -1, i1 = -1, o0 = -1, o1 = -1;
};

// Adds the face, reversed once for every condition that holds.
int ArcFace(Polys& ps, DynamicArray<int>& f, int face, bool rev1, bool rev2, int grow) {
    // Two independent tests on purpose: when both hold, the flips cancel and the face keeps the
    // order it was listed in.
    if (rev1) FlipPolNorm(f);
    if (rev2) FlipPolNorm(f);
    return PrimAddPol(ps, f, face, grow);
}

void ArcGridRow(DynamicGrid<int>& g, int row, int a, int b) {
    g[row][0] = a;
    g[row][1] = b;
}

} // namespace

void PrimArcPolys(Polys& ps, double r, double a, double c, double d, int s, char const* uvName,
                  st_UV_OPTIONS& uv) {
    if (c < 0) {
        // The band reaches inwards: the same band from the inner radius outwards.
        if (r + c > c_primSizeTol) {
            // For r = 5 and c = -2 this gives r = 3 and c = 2, the same ring. If the band would
            // reach the centre, as with r = 1 and c = -2, it becomes a pie of the unchanged
            // radius. From here on c is never negative.
            r += c;
            c = -c;
        } else {
            c = 0;
        }
    }
    s = std::clamp(s, 1, c_primMaxSides);
    // A sweep of whole quarter turns that rounding carried an ulp or two past them (as a drawn
    // quarter arc often is) keeps its count of pieces rather than gaining a quarter's worth.
    double const turned = std::ceil(std::fabs(a) / (std::numbers::pi / 2) - 1e-9);
    // Compared as a double, before the cast to int below, so a huge sweep can't overflow the
    // count. Nothing has been added to ps at this point.
    if (!(turned * s <= c_primArcMaxPieces)) return; // also a sweep that is no number
    // At least one quarter, since the small allowance above can round a tiny sweep down to none. A
    // sweep of 100 degrees counts as 2 quarters, so s = 4 gives 8 pieces of 12.5 degrees.
    double const quarters = std::max(1.0, turned);
    int const n = s * static_cast<int>(quarters);
    int const m = n + 1;
    bool const band = c != 0;
    bool const solid = std::fabs(d) > c_primSizeTol;
    DynamicArray<ArcStation> st(m);
    int c0 = -1, c1 = -1;
    // An upper bound on the points added below: up to four per station for a band, two for a pie,
    // plus the two centres.
    int const grow = (band ? 4 : 2) * m + 2;
    if (!band) {
        c0 = ps.m_pnts.AddPoint(Vec3<double>(0, 0, 0), grow);
        if (solid) c1 = ps.m_pnts.AddPoint(Vec3<double>(0, 0, d), grow);
    }
    for (int j = 0; j < m; ++j) {
        // Worked out from the index rather than summed up, so rounding does not build up along the
        // arc. A negative sweep simply runs clockwise.
        double const t = a / n * j;
        double const x = std::cos(t), y = std::sin(t);
        ArcStation& q = st[j];
        q.i0 = ps.m_pnts.AddPoint(Vec3<double>(r * x, r * y, 0), grow);
        if (band) q.o0 = ps.m_pnts.AddPoint(Vec3<double>((r + c) * x, (r + c) * y, 0), grow);
        if (solid) {
            q.i1 = ps.m_pnts.AddPoint(Vec3<double>(r * x, r * y, d), grow);
            if (band) q.o1 = ps.m_pnts.AddPoint(Vec3<double>((r + c) * x, (r + c) * y, d), grow);
        }
    }
    // The sign of the sweep and the sign of the depth each mirror the winding, so every face below
    // picks its flips from these. The orders are chosen for the FlipPolysUV call at the end, so a
    // face added here has to follow the same sense as its neighbours.
    bool const aPos = a > 0, aNeg = a < 0, dNeg = d < 0;
    int const faceGrow = 2 * n + 4;
    // The ring of a band face (inner stations out, outer stations back) or the fan of a pie
    // face (inner stations, then the centre), at Z = 0 (top false) or at the depth.
    auto ring = [&](DynamicArray<int>& f, bool top) {
        for (int j = 0; j < m; ++j) f.Add(top ? st[j].i1 : st[j].i0, faceGrow);
        if (band)
            for (int j = m - 1; j >= 0; --j) f.Add(top ? st[j].o1 : st[j].o0, faceGrow);
        else
            f.Add(top ? c1 : c0, faceGrow);
    };
    int bottom = -1, top = -1;
    if (!solid) {
        DynamicArray<int> f;
        ring(f, false);
        // Band and pie need opposite tests because their rings wind opposite ways. For a positive
        // sweep, a pie runs counter-clockwise and closes at the centre, while a band returns along
        // the longer outer arc and so winds clockwise.
        bottom = ArcFace(ps, f, e_PrimFaceFlat, band ? aNeg : aPos, false, faceGrow);
    } else {
        DynamicArray<int> fb, ft;
        ring(fb, false);
        ring(ft, true);
        bottom = ArcFace(ps, fb, e_PrimFaceFlat, band ? aPos : aNeg, dNeg, faceGrow);
        top = ArcFace(ps, ft, e_PrimFaceFlat, band ? aNeg : aPos, dNeg, faceGrow);
        for (int k = 0; k < n; ++k) {
            DynamicArray<int> in;
            for (int v : {st[k].i0, st[k].i1, st[k + 1].i1, st[k + 1].i0}) in.Add(v, 4);
            // In a pie this wall is the outside of the body; in a band it faces the centre, hence
            // the opposite test.
            ArcFace(ps, in, e_PrimFaceSide, band ? aPos : aNeg, dNeg, faceGrow);
            if (!band) continue;
            DynamicArray<int> out;
            for (int v : {st[k].o0, st[k].o1, st[k + 1].o1, st[k + 1].o0}) out.Add(v, 4);
            ArcFace(ps, out, e_PrimFaceSide, aNeg, dNeg, faceGrow);
        }
        DynamicArray<int> start, end;
        if (band) {
            for (int v : {st[0].i0, st[0].i1, st[0].o1, st[0].o0}) start.Add(v, 4);
            // The band lists its end face from the outer side, the reverse of its start face, so
            // one test serves both. The pie lists both from the centre and needs the opposite test
            // for its end.
            for (int v : {st[n].o0, st[n].o1, st[n].i1, st[n].i0}) end.Add(v, 4);
        } else {
            for (int v : {c0, c1, st[0].i1, st[0].i0}) start.Add(v, 4);
            for (int v : {c0, c1, st[n].i1, st[n].i0}) end.Add(v, 4);
        }
        ArcFace(ps, start, e_PrimFaceStart, aNeg, dNeg, faceGrow);
        ArcFace(ps, end, e_PrimFaceEnd, band ? aNeg : aPos, dNeg, faceGrow);
    }
    // A negative map skips the mapping alone; the flip at the end still takes place.
    if (int const map = PrimBeginUV(ps, uvName, uv, 2); map >= 0) {
        if (solid) {
            DynamicGrid<int> g;
            PrimGrid(g, m, 2);
            for (int j = 0; j < m; ++j) ArcGridRow(g, j, st[j].i0, st[j].i1);
            PrimMapGrid(ps, map, g, uv);
            if (band) {
                // Refills the same grid for the outer wall, so the inner wall must have been
                // mapped before this.
                for (int j = 0; j < m; ++j) ArcGridRow(g, j, st[j].o0, st[j].o1);
                PrimMapGrid(ps, map, g, uv);
            }
            DynamicGrid<int> e;
            PrimGrid(e, 2, 2);
            if (band) {
                ArcGridRow(e, 0, st[0].i0, st[0].i1);
                ArcGridRow(e, 1, st[0].o0, st[0].o1);
            } else {
                ArcGridRow(e, 0, c0, c1);
                ArcGridRow(e, 1, st[0].i0, st[0].i1);
            }
            PrimMapGrid(ps, map, e, uv);
            if (band) {
                // Outer side first, matching the order in which the end face was listed.
                ArcGridRow(e, 0, st[n].o0, st[n].o1);
                ArcGridRow(e, 1, st[n].i0, st[n].i1);
            } else {
                ArcGridRow(e, 0, c0, c1);
                ArcGridRow(e, 1, st[n].i0, st[n].i1);
            }
            PrimMapGrid(ps, map, e, uv);
        }
        // top is still -1 for a flat section. The frame is measured in r as it stands after an
        // inward band was turned round, so r = 5 with c = -2 maps by 3.
        for (int face : {bottom, top})
            PrimMapPlanar(ps, map, face, Vec3<double>(0, 0, 0), Vec3<double>(r, 0, 0),
                          Vec3<double>(0, r, 0), uv);
    }
    // Acts on ps as a whole, so it comes after all faces and maps have been added.
    ps.FlipPolysUV();
}

void PrimArcNurbs(GObj& o, double r, double a, double c, double d, bool extrude) {
    Curs& curs = o.m_curs;
    int const arc = curs.AddArc(r, a, -1, 1);
    if (arc < 0) return;
    e_PAxis const axis = e_PAxisPosZ;
    if (std::fabs(c) > 1e-10) {
        Curs off;
        // c goes in with its sign, without the swap to the inner radius that PrimArcPolys makes.
        curs.OffsetCurs(off, c, 1e-10, 0, false, axis, 1e-10);
        curs.AddCurs(curs.m_pnts, off);
        // Joins the two arcs only if the offset gave a curve; the join relies on that curve
        // directly following the arc.
        if (curs.CurCount() > arc + 1)
            curs.Connect2Curs(arc, arc + 1, curs.m_curs[arc]->SketchColor(), axis);
    } else if (!curs.m_curs[arc]->m_closed) {
        // An open arc becomes a pie outline through two lines by way of the centre. A full circle
        // is closed already and skips this.
        Cur& cur = *curs.m_curs[arc];
        int const centre = curs.m_pnts.AddPoint(Vec3<double>(0, 0, 0), 16);
        BaseSegment<double> const& last = *cur.Seg()[cur.SegCount() - 1];
        // The arc's own point indexes are reused so that the lines share its ends. Both are read
        // before AddLineSeg changes the list of segments.
        int const end = last.Pnt(last.Count() - 1);
        int const start = cur.Seg()[0]->Pnt(0);
        cur.AddLineSeg(end, centre, 2);
        cur.AddLineSeg(centre, start, 2);
    }
    CGroups groups(curs, axis, 1e-10);
    GObj::CONVERT_Groups_Nurbs(o.m_polys, groups, true, Vec3<double>(0, 0, 1), 1e-10);
    // The sign of d gives the side the solid grows to. A flat section is aligned to +Z instead.
    if (extrude)
        o.ExtrudeUV(nullptr, Vec3<double>(0, 0, d), 0, 1e-10, nullptr);
    else
        o.m_polys.Align(Vec3<double>(0, 0, 1));
}

void _PrimObj::AllocArcSection(int form, double r, double a, double c, double d, int s, int sketch,
                               char const* uvName, st_UV_OPTIONS& uv) {
    // Too small a radius, a negative one or hardly any sweep builds nothing, and leaves flat and
    // the sketch colour as they were.
    if (r < c_primSizeTol || std::fabs(a) < c_primSizeTol) return;
    // Must be set before the builders run: the NURBS one takes its choice to extrude from it,
    // while the polygon one tests the depth itself.
    flat = std::fabs(d) < c_primSizeTol;
    if (form == e_PolysTypePolygons)
        AllocArcSectionPolys(r, a, c, d, s, uvName, uv);
    else if (form == e_PolysTypeNurbs)
        AllocArcSectionNurbs(r, a, c, d, s);
    m_polys.SetSketchColor(sketch);
}

void _PrimObj::AllocArcSectionPolys(double r, double a, double c, double d, int s,
                                    char const* uvName, st_UV_OPTIONS& uv) {
    PrimArcPolys(m_polys, r, a, c, d, s, uvName, uv);
}

// The number of sides has no use here, since the arc is made as a curve and not cut into pieces.
void _PrimObj::AllocArcSectionNurbs(double r, double a, double c, double d, int /*s*/) {
    PrimArcNurbs(*this, r, a, c, d, !flat);
}
