// The sphere builder: latitude-longitude meshes and rational octant patches.

#include "objects/prim/PrimSph.h"

#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimBuild.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/_PrimObj.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// Builds spheres and ellipsoids round the origin, either as a latitude-longitude mesh or as eight
// rational patches, and appends them to a polygon set. AllocSphere rejects small radii, picks the
// form and sets the sketch colour last, once the elements exist. Both forms take their semi-axes
// from PrimSphereAxes and return before adding a point when it fails. There a zero zRadius means
// "not given": Z then follows Y in the elliptic mode and |radius| in the others.
bool PrimSphereAxes(int mode, double radius, double const* radii, double zRadius, double& a,
                    double& b, double& c) {
    if (!PrimCircleAxes(mode, radius, radii, a, b)) return false;
    b = std::fabs(b);
    c = zRadius != 0 ? std::fabs(zRadius) : std::fabs(b);
    if (zRadius == 0 && mode != e_TCirElliptic) c = std::fabs(radius);
    return true;
}

void PrimSpherePolys(Polys& ps, int mode, double radius, double const* radii, double zRadius,
                     int sides, char const* uvName, st_UV_OPTIONS& uv) {
    double A = 0, B = 0, C = 0;
    if (sides <= 0 || !PrimSphereAxes(mode, radius, radii, zRadius, A, B, C)) return;
    int const s = std::min(sides, c_primMaxSphereSides);
    int const meridians = 4 * s;
    int const columns = 2 * s + 1;
    // The poles are shared, and each meridian adds the 2s - 1 points between them: s = 2 gives 8
    // meridians, 5 columns and 2 + 8 * 3 = 26 points.
    int const nPnt = 2 + meridians * (2 * s - 1);
    DynamicGrid<int> g;
    PrimGrid(g, meridians + 1, columns);
    int const south = ps.m_pnts.AddPoint(Vec3<double>(0, 0, -C), nPnt);
    int const north = ps.m_pnts.AddPoint(Vec3<double>(0, 0, C), nPnt);
    double const pi = std::numbers::pi;
    for (int j = 0; j < meridians; ++j) {
        double const lambda = j * 2 * pi / meridians;
        g[j][0] = south;
        g[j][columns - 1] = north;
        for (int k = 1; k < columns - 1; ++k) {
            // Latitude runs from pole to pole in steps of 90/s degrees; with s = 2, k = 1, 2, 3
            // give -45, 0 and 45. The poles are left out because they were added once above.
            double const phi = k * pi / (2 * s) - pi / 2;
            g[j][k] = ps.m_pnts.AddPoint(Vec3<double>(A * std::cos(phi) * std::cos(lambda),
                                                      B * std::cos(phi) * std::sin(lambda),
                                                      C * std::sin(phi)),
                                         nPnt);
        }
    }
    // The extra last row repeats the point indices of row 0, so the faces below can read row j + 1
    // without wrapping and the seam gets no duplicate points.
    for (int k = 0; k < columns; ++k) g[meridians][k] = g[0][k];
    int const grow = 8 * s * s;
    for (int j = 0; j < meridians; ++j)
        for (int k = 0; k < 2 * s; ++k) {
            // At a pole, rows j and j + 1 hold the same point, so a quad would name it twice; the
            // end bands use triangles instead. With s = 1 there are only these, 8 in all. The
            // three cases keep one winding, with normals pointing inward.
            if (k == 0) {
                int const t[3] = {g[j][0], g[j][1], g[j + 1][1]};
                PrimAddPol(ps, t, 3, e_PrimFaceFlat, grow);
            } else if (k == 2 * s - 1) {
                int const t[3] = {g[j][k], g[j][k + 1], g[j + 1][k]};
                PrimAddPol(ps, t, 3, e_PrimFaceFlat, grow);
            } else {
                int const q[4] = {g[j][k], g[j][k + 1], g[j + 1][k + 1], g[j + 1][k]};
                PrimAddPol(ps, q, 4, e_PrimFaceFlat, grow);
            }
        }
    int const map = PrimBeginUV(ps, uvName, uv, 2);
    if (map < 0) return;
    PrimMapGrid(ps, map, g, uv);
}

void PrimSphereNurbs(Polys& ps, int mode, double radius, double const* radii, double zRadius) {
    double A = 0, B = 0, C = 0;
    if (!PrimSphereAxes(mode, radius, radii, zRadius, A, B, C)) return;
    int const base = ps.m_pnts.Length();
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            for (int z = -1; z <= 1; ++z) ps.m_pnts.AddPoint(Vec3<double>(x, y, z), 27);
    // Inverts the loop order above, x slowest and z fastest: P(1, -1, 0) is base + 18 + 0 + 1 =
    // base + 19.
    auto P = [base](int x, int y, int z) { return base + (x + 1) * 9 + (y + 1) * 3 + (z + 1); };
    // The cosine of 45 degrees, the middle weight of a quadratic quarter circle. The grid is the
    // product of (1, r, 1) with itself, hence r * r = 0.5 in the centre.
    double const r = std::numbers::sqrt2 / 2;
    DynamicGrid<double> w;
    AllocGridFnc(w.m_rows, w.m_count_u, w.m_count_v, w.m_capacity_u, w.m_capacity_v, 3, 3);
    double const rows[3][3] = {{1, r, 1}, {r, 0.5, r}, {1, r, 1}};
    for (int u = 0; u < 3; ++u)
        for (int v = 0; v < 3; ++v) w[u][v] = rows[u][v];
    // The quarter circle of each octant's meridian plane, from the X (or Y) axis round to the
    // next, as (x, y) lattice steps: the southern patch rows run pole, below-equator corner,
    // equator point; the northern ones equator point, above-equator corner, pole.
    int const quarter[4][3][2] = {{{-1, 0}, {-1, -1}, {0, -1}},
                                  {{0, -1}, {1, -1}, {1, 0}},
                                  {{1, 0}, {1, 1}, {0, 1}},
                                  {{0, 1}, {-1, 1}, {-1, 0}}};
    DynamicGrid<int> ids;
    PrimGrid(ids, 3, 3);
    for (int half = 0; half < 2; ++half)
        for (auto const& q : quarter) {
            for (int row = 0; row < 3; ++row) {
                int const x = q[row][0], y = q[row][1];
                if (half == 0) {
                    // All three rows name the same pole, so this edge of the patch collapses to a
                    // point.
                    ids[row][0] = P(0, 0, -1);
                    ids[row][1] = P(x, y, -1);
                    ids[row][2] = P(x, y, 0);
                } else {
                    ids[row][0] = P(x, y, 0);
                    ids[row][1] = P(x, y, 1);
                    ids[row][2] = P(0, 0, 1);
                }
            }
            PrimAddNSurf(ps, ids, &w, 8);
        }
    // Scaling the control points scales a rational surface exactly, so the sphere's weights also
    // serve the ellipsoid. Starting at base leaves earlier points where they are.
    for (int i = base; i < ps.m_pnts.Length(); ++i) {
        Vec3<double>& p = ps.m_pnts.m_pnts[i].m_pos;
        p = Vec3<double>(p.x * A, p.y * B, p.z * C);
    }
    // This must follow the scaling, since the patches were added while their points still lay on
    // the unit lattice.
    for (int s = 0; s < ps.m_surfs.Length(); ++s)
        if (ps.m_surfs[s] != nullptr) {
            ps.m_surfs[s]->RefreshP();
            ps.m_surfs[s]->RefreshBoxRecur();
        }
}

void _PrimObj::AllocSphere(int form, int mode, double radius, double const* radii, double zRadius,
                           int sides, int sketch, char const* uvName, st_UV_OPTIONS& uv) {
    // The test is signed, so a negative radius also builds nothing, and flat keeps its value.
    if (radius < c_primSizeTol) return;
    flat = false;
    if (form == e_PolysTypeNurbs)
        AllocSphereNurbs(mode, radius, radii, zRadius, sides);
    else if (form == e_PolysTypePolygons)
        AllocSpherePolys(mode, radius, radii, zRadius, sides, uvName, uv);
    m_polys.SetSketchColor(sketch);
}

void _PrimObj::AllocSpherePolys(int mode, double radius, double const* radii, double zRadius,
                                int sides, char const* uvName, st_UV_OPTIONS& uv) {
    PrimSpherePolys(m_polys, mode, radius, radii, zRadius, sides, uvName, uv);
}

// The patches are exact at any size, so sides has no effect here.
void _PrimObj::AllocSphereNurbs(int mode, double radius, double const* radii, double zRadius,
                                int /*sides*/) {
    PrimSphereNurbs(m_polys, mode, radius, radii, zRadius);
}
