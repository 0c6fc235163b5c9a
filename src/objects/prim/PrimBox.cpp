// The box builder: boxes, pyramids and flat rectangles as polygons or NURBS surfaces.

#include "objects/prim/PrimBox.h"

#include "geom/elem/AlignPolNorm.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objects/prim/PrimBuild.h"
#include "objects/prim/_PrimObj.h"

#include <cmath>
#include <utility>

namespace {

// None of the 13 sketch colours.
constexpr int c_primLibNoSketch = 13;

// The faces of a box and of a pyramid for a positive height; a negative height reverses each
// (first point kept). Index 8 is the apex.
int const c_primBoxFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                  {1, 5, 7, 3}, {3, 7, 6, 2}, {2, 6, 4, 0}};
int const c_primPyrFaces[4][3] = {{0, 8, 1}, {1, 8, 3}, {3, 8, 2}, {2, 8, 0}};
// Origin, U point and V point of the planar frame of each pyramid side: the vertical plane
// through its base edge.
int const c_primPyrFrames[4][3] = {{0, 1, 4}, {1, 3, 5}, {3, 2, 7}, {2, 0, 6}};
// The band of grid rows around the sides, bottom to top.
int const c_primBoxBand[5][2] = {{0, 4}, {1, 5}, {3, 7}, {2, 6}, {0, 4}};

// A 2 x 2 grid of rows [a, b] and [c, e], turned by the signs of the sizes: a negative X
// reverses the row order, a negative Y the entries within each row.
void PrimBoxCapGrid(DynamicGrid<int>& g, int const (&p)[4], int base, double sizeX, double sizeY) {
    PrimGrid(g, 2, 2);
    int r[2][2] = {{base + p[0], base + p[1]}, {base + p[2], base + p[3]}};
    if (sizeX < 0) std::swap(r[0], r[1]);
    if (sizeY < 0)
        for (auto& row : r) std::swap(row[0], row[1]);
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) g[u][v] = r[u][v];
}

int PrimBoxAddFace(Polys& ps, int const* f, int n, int base, bool reverse) {
    int idx[4];
    for (int k = 0; k < n; ++k) idx[k] = base + f[k];
    if (reverse) FlipPolNorm(idx, n);
    return PrimAddPol(ps, idx, n, -1, 6);
}

} // namespace

void PrimBoxPolys(Polys& ps, int prim, double sizeX, double sizeY, double d, char const* uvName,
                  st_UV_OPTIONS& uv) {
    double const w = std::fabs(sizeX) / 2;
    double const h = std::fabs(sizeY) / 2;
    bool const isFlat = std::fabs(d) < c_primSizeTol;
    bool const pyramid = prim != e_BoxPrimBox;
    int const base = ps.m_pnts.Length();
    int const nPnt = isFlat ? 4 : pyramid ? 9 : 8;
    for (int c = 0; c < nPnt; ++c) {
        Vec3<double> p((c & 1) ? w : -w, (c & 2) ? h : -h, c >= 4 ? d : 0.0);
        if (c == 8) p = Vec3<double>(0, 0, d);
        ps.m_pnts.AddPoint(p, nPnt);
    }
    DynamicGrid<int> top, bottom, band;
    int firstSide = -1;
    if (isFlat) {
        int const f[4] = {0, 2, 3, 1};
        PrimBoxAddFace(ps, f, 4, base, false);
        PrimBoxCapGrid(bottom, {0, 2, 1, 3}, base, sizeX, sizeY);
    } else if (!pyramid) {
        for (auto const& f : c_primBoxFaces) PrimBoxAddFace(ps, f, 4, base, d < 0);
        PrimBoxCapGrid(top, {4, 6, 5, 7}, base, sizeX, sizeY);
        PrimBoxCapGrid(bottom, {0, 2, 1, 3}, base, sizeX, sizeY);
        PrimGrid(band, 5, 2);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 2; ++c) band[r][c] = base + c_primBoxBand[r][c];
    } else {
        PrimBoxAddFace(ps, c_primBoxFaces[0], 4, base, d < 0);
        firstSide = ps.m_pols.Length();
        for (auto const& f : c_primPyrFaces) PrimBoxAddFace(ps, f, 3, base, d < 0);
        PrimBoxCapGrid(bottom, {0, 2, 1, 3}, base, sizeX, sizeY);
    }
    int const map = PrimBeginUV(ps, uvName, uv, 1);
    if (map < 0) return;
    PrimMapGrid(ps, map, top, uv);
    PrimMapGrid(ps, map, bottom, uv);
    PrimMapGrid(ps, map, band, uv);
    // Each pyramid side is projected onto the vertical plane through its base edge; the sides
    // exist only in the solid case.
    if (firstSide < 0) return;
    for (int s = 0; s < 4; ++s) {
        auto const& p = ps.m_pnts.m_pnts;
        int const* f = c_primPyrFrames[s];
        PrimMapPlanar(ps, map, firstSide + s, p[base + f[0]].m_pos, p[base + f[1]].m_pos,
                      p[base + f[2]].m_pos, uv);
    }
}

void PrimBoxNurbs(Polys& ps, int prim, double sizeX, double sizeY, double d, bool flipAll) {
    double const w = std::fabs(sizeX) / 2;
    double const h = std::fabs(sizeY) / 2;
    int const firstSurf = ps.m_surfs.Length();
    int b[4];
    for (int c = 0; c < 4; ++c)
        b[c] = ps.m_pnts.AddPoint(Vec3<double>((c & 1) ? w : -w, (c & 2) ? h : -h, 0), 8);
    // B[i][j]: row i, entry j; rows [p0, p2] and [p1, p3].
    int const B[2][2] = {{b[0], b[2]}, {b[1], b[3]}};
    DynamicGrid<int> g;
    PrimGrid(g, 2, 2);
    auto face = [&](int a0, int a1, int c0, int c1) {
        g[0][0] = a0;
        g[0][1] = a1;
        g[1][0] = c0;
        g[1][1] = c1;
        PrimAddNSurf(ps, g, nullptr, 6);
    };
    face(B[0][0], B[0][1], B[1][0], B[1][1]);
    if (std::fabs(d) > c_primSizeTol) {
        if (ps.m_surfs[firstSurf] != nullptr) ps.m_surfs[firstSurf]->FlipSurf();
        int T[2][2];
        if (prim == e_BoxPrimBox) {
            int t[4];
            for (int c = 0; c < 4; ++c)
                t[c] = ps.m_pnts.AddPoint(Vec3<double>((c & 1) ? w : -w, (c & 2) ? h : -h, d), 8);
            T[0][0] = t[0];
            T[0][1] = t[2];
            T[1][0] = t[1];
            T[1][1] = t[3];
            face(T[0][0], T[0][1], T[1][0], T[1][1]);
        } else {
            int const apex = ps.m_pnts.AddPoint(Vec3<double>(0, 0, d), 8);
            T[0][0] = T[0][1] = T[1][0] = T[1][1] = apex;
        }
        // Each side: rows [bottom corner, top corner].
        int const sides[4][2][2] = {
            {{0, 0}, {1, 0}}, {{1, 1}, {0, 1}}, {{1, 0}, {1, 1}}, {{0, 1}, {0, 0}}};
        for (auto const& s : sides)
            face(B[s[0][0]][s[0][1]], T[s[0][0]][s[0][1]], B[s[1][0]][s[1][1]],
                 T[s[1][0]][s[1][1]]);
    }
    if (!flipAll) return;
    for (int s = firstSurf; s < ps.m_surfs.Length(); ++s)
        if (ps.m_surfs[s] != nullptr) ps.m_surfs[s]->FlipSurf();
}

void _PrimObj::AllocBox(int form, int prim, double sizeX, double sizeY, double sizeZ, int sketch,
                        char const* uvName, st_UV_OPTIONS& uv) {
    if (sizeX == 0 || sizeY == 0) return;
    flat = std::fabs(sizeZ) < c_primSizeTol;
    if (form == e_PolysTypeNurbs)
        AllocBoxNurbs(prim, sizeX, sizeY, sizeZ, sketch);
    else if (form == e_PolysTypePolygons)
        AllocBoxPolys(prim, sizeX, sizeY, sizeZ, sketch, uvName, uv);
    m_polys.SetSketchColor(sketch);
}

void _PrimObj::AllocBoxPolys(int prim, double sizeX, double sizeY, double sizeZ, int sketch,
                             char const* uvName, st_UV_OPTIONS& uv) {
    PrimBoxPolys(m_polys, prim, sizeX, sizeY, sizeZ, uvName, uv);
    m_polys.SetSketchColor(sketch);
}

void _PrimObj::AllocBoxNurbs(int prim, double sizeX, double sizeY, double sizeZ, int sketch) {
    PrimBoxNurbs(m_polys, prim, sizeX, sizeY, sizeZ, sizeZ < 0);
    m_polys.SetSketchColor(sketch);
}

void PrimLibBox(Elements& sink, int prim, Polys& polys) {
    _PrimObj builder(sink);
    st_UV_OPTIONS uv;
    builder.AllocBox(e_PolysTypePolygons, prim, 1.0, 1.0, 1.0, c_primLibNoSketch, nullptr, uv);
    builder.m_polys.MoveC4d(Vec3<double>(0.5, 0.5, 0.0));
    polys.Copy(builder.m_polys, true);
}
