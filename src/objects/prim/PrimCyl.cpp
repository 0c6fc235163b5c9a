// The cylinder builder: cylinders, cones and tubes as polygons or NURBS surfaces.

#include "objects/prim/PrimCyl.h"

#include "base/CSys.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/CGroups.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "objects/prim/PrimBuild.h"
#include "objects/prim/_PrimObj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

bool PrimCircleAxes(int mode, double radius, double const* radii, double& a, double& b) {
    if (mode < 0 || mode > e_TCirElliptic) return false;
    if (mode == e_TCirElliptic && radii == nullptr) return false;
    a = radius;
    b = mode == e_TCirElliptic ? radii[0] : radius;
    return true;
}

namespace {

// A ring of n points (a cos jθ, b sin jθ, z) and its index list.
void PrimCylRing(Polys& ps, DynamicArray<int>& ring, double a, double b, double z, int n) {
    double const step = 2 * std::numbers::pi / n;
    for (int j = 0; j < n; ++j)
        ring.Add(ps.m_pnts.AddPoint(Vec3<double>(a * std::cos(j * step), b * std::sin(j * step), z),
                                    4 * n),
                 n);
}

// Column c of a side grid: row k holds ring[(k + 1) mod n], so the seam runs through point 1.
void PrimCylGridColumn(DynamicGrid<int>& g, int c, DynamicArray<int> const& ring, int n) {
    for (int k = 0; k <= n; ++k) g[k][c] = ring.Length() == 1 ? ring[0] : ring[(k + 1) % n];
}

// The bridged ring: outer + [outer0, inner0] + inner reversed, 2n + 2 entries; the bridge
// edge outer0-inner0 is run once each way.
void PrimCylBridged(DynamicArray<int>& out, DynamicArray<int> const& outer,
                    DynamicArray<int> const& inner) {
    int const n = outer.Length();
    for (int j = 0; j < n; ++j) out.Add(outer[j], 2 * n + 2);
    out.Add(outer[0], 2 * n + 2);
    out.Add(inner[0], 2 * n + 2);
    for (int j = n - 1; j >= 0; --j) out.Add(inner[j], 2 * n + 2);
}

void PrimCylFlip(DynamicArray<int>& idx, bool flip) {
    if (flip) FlipPolNorm(idx);
}

} // namespace

void PrimCylPolys(Polys& ps, int prim, int mode, double radius, double const* radii, double h,
                  double offset, int sides, char const* uvName, st_UV_OPTIONS& uv,
                  e_PrimCylFacing facing) {
    double A = 0, B = 0;
    if (sides <= 0 || !PrimCircleAxes(mode, radius, radii, A, B)) return;
    sides = std::min(sides, c_primMaxSides);
    int const n = 4 * sides;
    bool const tube = prim == e_CylPrimTube;
    bool const cone = prim == e_CylPrimCone;
    DynamicGrid<int> outer, inner;
    PrimGrid(outer, n + 1, 2);
    PrimGrid(inner, n + 1, 2);
    DynamicArray<int> O, I, T, U;
    PrimCylRing(ps, O, A, B, 0, n);
    PrimCylGridColumn(outer, 0, O, n);
    bool const ring2 =
        tube && std::fabs(offset) > c_primSizeTol && std::min(A, B) + offset > c_primSizeTol;
    if (ring2) {
        PrimCylRing(ps, I, A + offset, B + offset, 0, n);
        PrimCylGridColumn(inner, 0, I, n);
    } else {
        inner.Reset();
    }
    int base = -1, top = -1;
    if (std::fabs(h) <= c_primSizeTol) {
        outer.Reset();
        inner.Reset();
        DynamicArray<int> f;
        if (ring2)
            PrimCylBridged(f, O, I);
        else
            f = O;
        // The object form reverses only the bridged ring; the legacy form the plain ring, or
        // the bridged one of an inner ring.
        PrimCylFlip(f, facing == e_PrimCylObject ? ring2 : (!ring2 || offset < 0));
        base = PrimAddPol(ps, f, e_PrimFaceFlat, 1);
    } else {
        if (cone) {
            T.Add(ps.m_pnts.AddPoint(Vec3<double>(0, 0, h), 1), 1);
            PrimCylGridColumn(outer, 1, T, n);
            inner.Reset();
        } else {
            PrimCylRing(ps, T, A, B, h, n);
            PrimCylGridColumn(outer, 1, T, n);
            if (ring2) {
                PrimCylRing(ps, U, A + offset, B + offset, h, n);
                PrimCylGridColumn(inner, 1, U, n);
            }
        }
        int const grow = 2 * n + 2;
        // The outer sides of a tube turn with an outer second ring; without a second ring the tube
        // is a plain cylinder, whose caps would not match turned sides.
        bool const flipOuter = (h < 0) != (ring2 && offset > 0);
        for (int j = 1; j <= n; ++j) {
            DynamicArray<int> f;
            f.Add(O[j - 1], 4);
            if (cone) {
                f.Add(T[0], 4);
            } else {
                f.Add(T[j - 1], 4);
                f.Add(T[j % n], 4);
            }
            f.Add(O[j % n], 4);
            PrimCylFlip(f, flipOuter);
            PrimAddPol(ps, f, e_PrimFaceSide, grow);
        }
        if (ring2) {
            bool const flipInner = (h > 0) != (offset > 0);
            for (int j = 0; j < n; ++j) {
                int const q[4] = {I[j], U[j], U[(j + 1) % n], I[(j + 1) % n]};
                DynamicArray<int> f;
                for (int v : q) f.Add(v, 4);
                PrimCylFlip(f, flipInner);
                PrimAddPol(ps, f, e_PrimFaceSide, grow);
            }
        }
        // Caps: a plain ring reversed once, a bridged one when the inner ring is the hole;
        // then by the side of the height.
        DynamicArray<int> f;
        if (ring2)
            PrimCylBridged(f, O, I);
        else
            f = O;
        PrimCylFlip(f, ring2 ? offset < 0 : true);
        PrimCylFlip(f, h > 0);
        base = PrimAddPol(ps, f, e_PrimFaceFlat, grow);
        if (!cone) {
            DynamicArray<int> t;
            if (ring2)
                PrimCylBridged(t, T, U);
            else
                t = T;
            PrimCylFlip(t, ring2 ? offset < 0 : true);
            PrimCylFlip(t, h < 0);
            top = PrimAddPol(ps, t, e_PrimFaceFlat, grow);
        }
    }
    if (int const map = PrimBeginUV(ps, uvName, uv, 2); map >= 0) {
        for (int cap : {base, top})
            PrimMapPlanar(ps, map, cap, Vec3<double>(-A, -B, 0), Vec3<double>(A, -B, 0),
                          Vec3<double>(-A, B, 0), uv);
        PrimMapGrid(ps, map, outer, uv);
        PrimMapGrid(ps, map, inner, uv);
    }
    ps.FlipPolysUV();
}

void PrimCylNurbs(GObj& o, int prim, int mode, double radius, double const* radii, double h,
                  double offset, e_PrimCylFacing facing) {
    double A = 0, B = 0;
    if (!PrimCircleAxes(mode, radius, radii, A, B)) return;
    Curs& curs = o.m_curs;
    int const first = curs.CurCount();
    if (mode == e_TCirElliptic)
        curs.AddEllipse(A, std::fabs(B), -1, 1);
    else
        curs.AddCircle(A, -1, 1);
    if (curs.CurCount() == first) return;
    if (prim == e_CylPrimTube) {
        Curs off;
        curs.OffsetCurs(off, offset, 1e-10, 0, false, static_cast<e_PAxis>(curs.CheckAxis()),
                        1e-10);
        curs.AddCurs(curs.m_pnts, off);
    }
    Polys& ps = o.m_polys;
    int const firstSurf = ps.m_surfs.Length();
    CGroups groups(curs, static_cast<e_PAxis>(curs.CheckAxis()), 1e-10);
    // Nested loops alternate: the offset ring inside the circle is the tube's hole.
    GObj::CONVERT_Groups_Nurbs(ps, groups, true, Vec3<double>(0, 0, 1), 1e-10);
    bool const isFlat = facing == e_PrimCylLegacy ? std::fabs(h) < c_primSizeTol : h == 0;
    if (isFlat) {
        if (facing == e_PrimCylLegacy)
            ps.Align(Vec3<double>(0, 0, 1));
        else
            ps.Flip();
        return;
    }
    if (prim != e_CylPrimCone) {
        o.ExtrudeUV(nullptr, Vec3<double>(0, 0, h), 0, 1e-10, nullptr);
        return;
    }
    // The cone: the base (flipped when it faces the apex), then one ruled surface from every
    // boundary segment of the base to the apex.
    if (facing == e_PrimCylLegacy || h > 0) ps.Flip();
    if (firstSurf >= ps.m_surfs.Length() || ps.m_surfs[firstSurf] == nullptr) return;
    int const apex = ps.m_pnts.AddPoint(Vec3<double>(0, 0, h), 1);
    Container<BaseSegment<double>> edges;
    ps.m_surfs[firstSurf]->ExportEdges(edges, false);
    for (int e = 0; e < edges.Length(); ++e) {
        BaseSegment<double> const* seg = edges[e];
        int const m = seg != nullptr ? seg->Count() : 0;
        if (m < 2) continue;
        DynamicGrid<int> ids;
        PrimGrid(ids, m, 2);
        DynamicGrid<double> weights;
        AllocGridFnc(weights.m_rows, weights.m_count_u, weights.m_count_v, weights.m_capacity_u,
                     weights.m_capacity_v, m, 2);
        for (int k = 0; k < m; ++k) {
            ids[k][0] = seg->Pnt(k);
            ids[k][1] = apex;
            weights[k][0] = weights[k][1] = seg->Weight(k);
        }
        PrimAddNSurf(ps, ids, &weights, edges.Length());
    }
}

void _PrimObj::AllocCylinder(int form, int prim, int mode, double radius, double const* radii,
                             double length, double offset, int sides, int sketch,
                             char const* uvName, st_UV_OPTIONS& uv) {
    if (radius < c_primSizeTol) return;
    flat = std::fabs(length) < c_primSizeTol;
    if (form == e_PolysTypePolygons)
        AllocCylinderPolys(prim, mode, radius, radii, length, offset, sides, uvName, uv);
    else if (form == e_PolysTypeNurbs)
        AllocCylinderNurbs(prim, mode, radius, radii, length, offset);
    m_polys.SetSketchColor(sketch);
}

void _PrimObj::AllocCylinderPolys(int prim, int mode, double radius, double const* radii,
                                  double length, double offset, int sides, char const* uvName,
                                  st_UV_OPTIONS& uv) {
    PrimCylPolys(m_polys, prim, mode, radius, radii, length, offset, sides, uvName, uv,
                 e_PrimCylLegacy);
}

void _PrimObj::AllocCylinderNurbs(int prim, int mode, double radius, double const* radii,
                                  double length, double offset) {
    PrimCylNurbs(*this, prim, mode, radius, radii, length, offset, e_PrimCylLegacy);
}
