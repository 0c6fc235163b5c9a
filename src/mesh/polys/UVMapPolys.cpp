// The UV-map operations that read the polygon set: sizing UV polygons to polygons, appending
// another set's UV polygons, and planar projection.

#include "mesh/polys/UVMap.h"

#include "base/CSys.h"
#include "base/Container2D.h"
#include "base/DynamicGrid.h"
#include "base/PlanarPolygon.h"
#include "base/Vec4.h"
#include "geom/elem/Points.h"
#include "geom/elem/Polygon2D.h"
#include "mesh/polys/PlanarUVCS.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadPolygon.h"
#include "mesh/polys/st_UV_OPTIONS.h"

#include <limits>

namespace {

// The corner count of polygon i of the set, 0 for a missing one.
int CornerCount(Polys const& polys, int i) {
    // A missing polygon counts as zero corners rather than being an error, so callers can pass
    // unchecked list entries and still make one call per entry.
    if (i < 0 || i >= polys.m_pols.Length() || polys.m_pols[i] == nullptr) return 0;
    return polys.m_pols[i]->m_polPnt.Length();
}

// The UV polygon of polygon i made ready for writing: one entry per corner. An empty UV
// polygon becomes all -1; a missing slot or a UV polygon of another length gives null.
template <class M>
DynamicArray<int>* WritableUvPol(M& map, int i, int n) {
    // A slot that is absent stays absent: only an existing UV polygon is filled, and a polygon
    // without corners is refused as well.
    if (i < 0 || i >= map.m_uvPol.Length() || map.m_uvPol[i] == nullptr || n <= 0) return nullptr;
    DynamicArray<int>& a = *map.m_uvPol[i];
    // -1 marks a corner without UV. InterpolateQuadGrid later looks for exactly these corners, so
    // a fresh UV polygon must not start at 0, which would refer to the first UV.
    if (a.Length() == 0)
        for (int k = 0; k < n; ++k) a.Add(-1, n);
    // Because the lengths agree here, callers may index the result with any corner position of the
    // polygon without a further check.
    return a.Length() == n ? &a : nullptr;
}

// Component s of a side record.
int SideOf(Vec4<int> const& v, int s) {
    return s == 0 ? v.x : s == 1 ? v.y : s == 2 ? v.z : v.w;
}

} // namespace

// Calls once per polygon slot, null slots included with count 0, so the UV polygons are added in
// step with the polygon indices. Skipping a null slot would shift those after it.
template <class P, class L, class T>
void UVMap<P, L, T>::AddEmptyUVPolys(P const& polys) {
    int const n = polys.m_pols.Length();
    for (int i = 0; i < n; ++i) AddEmptyUVPol(CornerCount(polys, i), n);
}

// Follows the list's order, and a duplicate entry gets its own UV polygon. With 10 polygons the
// list {4, 4, 99} leads to three calls, the last with count 0.
template <class P, class L, class T>
void UVMap<P, L, T>::AddEmptyUVPolys(P const& polys, DynamicArray<int> const& list) {
    int const n = list.Length();
    for (int j = 0; j < n; ++j) AddEmptyUVPol(CornerCount(polys, list[j]), n);
}

// Each corner's offset from the frame's origin is projected on cs.i and cs.j and divided by su and
// sv. With those axes along x and y, su = 2 and sv = 4, an offset of (1, 1, 0) gives the UV (0.5,
// 0.25).
template <class P, class L, class T>
void UVMap<P, L, T>::MapPlanar(PlanarUVCS<T>& frame, P const& polys, st_UV_OPTIONS const& opt) {
    int const i = frame.m_polI;
    if (i == -1) return;
    if (i < 0 || i >= polys.m_pols.Length() || polys.m_pols[i] == nullptr) return;
    L const& pol = *polys.m_pols[i];
    int const n = pol.m_polPnt.Length();
    // The UV polygon must be there, one entry per corner (callers add an empty one first).
    if (i >= m_uvPol.Length() || m_uvPol[i] == nullptr || m_uvPol[i]->Length() != n) return;

    CSys<T> cs;
    cs.AllocUV(frame.m_origin, frame.m_u, frame.m_v);
    T su, sv;
    if (opt.RealWorld != 0) {
        T const minSize = T(9.999999747378752e-6);
        su = T(opt.SizeU);
        sv = T(opt.SizeV);
        // The negated comparison also turns away NaN, which a plain "less than" test would let
        // through to the division.
        if (!(su >= minSize) || !(sv >= minSize)) return;
    } else {
        // m_u and m_v are points, not directions, so the length of one UV unit is their distance
        // from the origin.
        su = (frame.m_u - frame.m_origin).Length();
        sv = (frame.m_v - frame.m_origin).Length();
        // Reference points on the origin give no scale.
        if (!(su > T(0)) || !(sv > T(0))) return;
    }
    Points<T> const& pts = polys.m_pnts;
    for (int c = 0; c < n; ++c) {
        int const p = pol.m_polPnt[c];
        // A corner with a bad point index keeps the UV index it had.
        if (p < 0 || p >= pts.Length()) continue;
        Vec3<T> const d = pts.m_pnts[p].m_pos - frame.m_origin;
        (*m_uvPol[i])[c] = m_uv.Add(Vec2<T>(d.Dot(cs.i) / su, d.Dot(cs.j) / sv), n);
    }
}

// Walks this set's maps, not the source's, so every map that exists here grows even when the
// source has fewer. With three maps here and one in src, map 0 takes the source's UV polygons and
// maps 1 and 2 get empty ones. Further source maps are not read.
template <class M, class P, class L>
void UVMaps<M, P, L>::AddUvPolysExt(P const& src) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        M const* o = j < src.m_maps.Length() ? src.m_maps[j] : nullptr;
        if (o != nullptr)
            m->AddUvPolysExt(*o);
        else
            m->AddEmptyUVPolys(src);
    }
}

// The list holds polygon indices of src, not of this set.
template <class M, class P, class L>
void UVMaps<M, P, L>::AddUvPolysExt(P const& src, DynamicArray<int> const& list) {
    for (int j = 0; j < this->Length(); ++j) {
        M* m = (*this)[j];
        if (m == nullptr) continue;
        M const* o = j < src.m_maps.Length() ? src.m_maps[j] : nullptr;
        if (o != nullptr)
            m->AddUvPolysExt(*o, list);
        else
            m->AddEmptyUVPolys(src, list);
    }
}

// Works in two stages: first one UV per grid point, then the indices of those UVs are written into
// the polygons of the cells. Neighbouring cells refer to the same entry for a shared grid point,
// so the mapping is continuous across them.
template <class P, class L, class T>
void UVMap<P, L, T>::MapQuadGrid(DynamicGrid<int> const& pnt, DynamicGrid<Vec2<T>> const& dist,
                                 Container2D<QuadPolygon<T>>* cells, P const& polys,
                                 st_UV_OPTIONS const& opt) {
    int const nU = pnt.m_count_u, nV = pnt.m_count_v;
    if (nU == 0 || nV == 0) return;
    // Only stretch mode 1 without real-world sizes does without distances; the UVs are then the
    // grid indices, one unit per cell, and dist may have any size.
    bool const measured = opt.RealWorld != 0 || opt.StretchMode != 1;
    if (measured && (dist.m_count_u != nU || dist.m_count_v != nV)) return;

    DynamicGrid<int> uvI;
    AllocGridFnc(uvI.m_rows, uvI.m_count_u, uvI.m_count_v, uvI.m_capacity_u, uvI.m_capacity_v, nU,
                 nV);
    if (measured) {
        // Column k runs along the first index, row j along the second.
        int longCol = 0, longRow = 0;
        // The last entry of a column, at nU - 1, serves as the column's total length, and likewise
        // the last entry of a row. On a tie the first one stays.
        for (int k = 0; k < nV; ++k)
            if (dist.m_rows[nU - 1][k].x > dist.m_rows[nU - 1][longCol].x) longCol = k;
        for (int j = 0; j < nU; ++j)
            if (dist.m_rows[j][nV - 1].y > dist.m_rows[longRow][nV - 1].y) longRow = j;
        T const colMax = dist.m_rows[nU - 1][longCol].x;
        T const rowMax = dist.m_rows[longRow][nV - 1].y;
        T const minSize = T(9.999999747378752e-6);
        T xs = T(1), ys = T(1);
        // Without real-world sizes both scales stay 1 and the UVs run from 0 to 1. With them, a
        // longest column of 6 and SizeU = 2 give xs = 3. Mode 3 keeps U at 0 to 1, mode 4 keeps V,
        // mode 5 both, as does a size too small to divide by.
        if (opt.RealWorld != 0) {
            if (opt.StretchMode != 3 && opt.StretchMode != 5 && T(opt.SizeU) > minSize)
                xs = colMax / T(opt.SizeU);
            if (opt.StretchMode != 4 && opt.StretchMode != 5 && T(opt.SizeV) > minSize)
                ys = rowMax / T(opt.SizeV);
        }
        for (int j = 0; j < nU; ++j)
            for (int k = 0; k < nV; ++k) {
                T const col = dist.m_rows[nU - 1][k].x;
                T const row = dist.m_rows[j][nV - 1].y;
                T xf = T(0), yf = T(0);
                // Each column is measured against its own total, so all columns of non-zero length
                // end at the same U. A column of zero length, such as one collapsed to a point,
                // borrows the fractions of the longest column; if that is zero too, U stays 0.
                if (col > T(0))
                    xf = dist.m_rows[j][k].x / col;
                else if (colMax > T(0))
                    xf = dist.m_rows[j][longCol].x / colMax;
                if (row > T(0))
                    yf = dist.m_rows[j][k].y / row;
                else if (rowMax > T(0))
                    yf = dist.m_rows[longRow][k].y / rowMax;
                uvI.m_rows[j][k] = m_uv.Add(Vec2<T>(xf * xs, yf * ys), nU * nV);
            }
    } else {
        for (int j = 0; j < nU; ++j)
            for (int k = 0; k < nV; ++k) uvI.m_rows[j][k] = m_uv.Add(Vec2<T>(T(j), T(k)), nU * nV);
    }

    DynamicArray<int> four, at;
    for (int j = 0; j + 1 < nU; ++j)
        for (int k = 0; k + 1 < nV; ++k) {
            // Entry c of gj and gk must name the same grid point as four[c], since the write below
            // uses them together. The order runs row by row, not around the cell.
            int const gj[4] = {j, j, j + 1, j + 1};
            int const gk[4] = {k, k + 1, k, k + 1};
            four.Reset();
            for (int c = 0; c < 4; ++c) four.Add(pnt.m_rows[gj[c]][gk[c]], 4);
            int pol = -1;
            if (cells != nullptr) {
                // When cells are given they alone decide: a cell that is null or outside the
                // container is skipped, with no topology lookup instead.
                if (j < cells->m_count_u && k < cells->m_count_v && cells->m_items[j][k] != nullptr)
                    pol = cells->m_items[j][k]->polI;
            } else {
                pol = polys.m_polTopo.FindNPntSharedPol(four);
            }
            if (pol < 0 || pol >= polys.m_pols.Length() || polys.m_pols[pol] == nullptr) continue;
            L const& poly = *polys.m_pols[pol];
            DynamicArray<int>* uvPol = WritableUvPol(*this, pol, poly.m_polPnt.Length());
            if (uvPol == nullptr) continue;
            // Polygon corners that are not grid points keep their entry, -1 in a fresh UV polygon.
            // If a collapsed cell names one point twice, the later c wins.
            for (int c = 0; c < 4; ++c) {
                // Every place of the point in the polygon, looked up in the chain itself so
                // that a cell given by the caller needs no topology.
                for (int q = 0; q < poly.m_polPnt.Length(); ++q)
                    if (poly.m_polPnt[q] == four[c]) (*uvPol)[q] = uvI.m_rows[gj[c]][gk[c]];
            }
        }
}

// Needs the cell corners mapped first, as MapQuadGrid does. The side pass places points along the
// cell sides by distance; the inner pass fills whatever still has no UV, so running it second
// keeps side points out of the triangle interpolation.
template <class P, class L, class T>
void UVMap<P, L, T>::InterpolateQuadGrid(Container<DynamicArray<T>>& dists,
                                         DynamicGrid<Vec4<int>>& sides,
                                         Container2D<QuadPolygon<T>>& cells, P& polys,
                                         int sidePass) {
    DynamicArray<int> list;
    for (int u = 0; u < cells.m_count_u; ++u)
        for (int v = 0; v < cells.m_count_v; ++v) {
            QuadPolygon<T> const* cell = cells.m_items[u][v];
            if (cell == nullptr || !cell->IsValid()) continue;
            int const i = cell->polI;
            if (i < 0 || i >= polys.m_pols.Length() || polys.m_pols[i] == nullptr) continue;
            L& pol = *polys.m_pols[i];
            int const n = pol.m_polPnt.Length();
            DynamicArray<int>* uvPol = WritableUvPol(*this, i, n);
            if (uvPol == nullptr) continue;
            // Reads the UV polygon at the moment of the call, so corners filled earlier in the
            // same loop already count as having a UV.
            auto hasUv = [&](int pos) {
                return pos >= 0 && pos < n && (*uvPol)[pos] >= 0 && (*uvPol)[pos] < m_uv.Length();
            };
            if (sidePass != 0) {
                if (u >= sides.m_count_u || v >= sides.m_count_v) continue;
                for (int s = 0; s < 4; ++s) {
                    // Each side component is an index into dists; a negative one means no
                    // distances for that side.
                    int const d = SideOf(sides.m_rows[u][v], s);
                    if (d < 0 || d >= dists.Length() || dists[d] == nullptr) continue;
                    DynamicArray<T> const& dist = *dists[d];
                    list.Reset();
                    cell->CalcEdgPolPntI(list, s, true);
                    int const cnt = list.Length();
                    // Two positions are just the side's ends, with nothing between to place.
                    // Otherwise dist must have one entry per position.
                    if (cnt <= 2 || dist.Length() != cnt) continue;
                    if (!hasUv(list[0]) || !hasUv(list[cnt - 1])) continue;
                    T const total = dist[cnt - 1];
                    if (!(total > T(0))) continue;
                    // The ends are taken by value because the loop below adds to m_uv, the array
                    // they come from.
                    Vec2<T> const uv0 = m_uv[(*uvPol)[list[0]]];
                    Vec2<T> const uv1 = m_uv[(*uvPol)[list[cnt - 1]]];
                    // With dist {0, 1, 4} and ends (0, 0) and (1, 0), the middle point gets (0.25,
                    // 0). The ends themselves stay untouched.
                    for (int r = 1; r < cnt - 1; ++r) {
                        if (list[r] < 0 || list[r] >= n) continue;
                        (*uvPol)[list[r]] = m_uv.Add(uv0 + (uv1 - uv0) * (dist[r] / total), cnt);
                    }
                }
                continue;
            }
            // Inner pass: the corners without UV, in the triangles of the cell's corners.
            if (pol.m_pol2d.m_obj == nullptr || pol.m_pol2d.m_obj->points.Length() != n)
                pol.Alloc2d();
            // Read again after Alloc2d, which may have replaced it. The point count must equal n
            // because the projection is indexed by corner position.
            auto const* proj = pol.m_pol2d.m_obj;
            if (proj == nullptr || proj->points.Length() != n) continue;
            int c[4];
            bool ok = true;
            for (int q = 0; q < 4; ++q) {
                c[q] = cell->polPntI[cell->cornI[q]];
                ok = ok && c[q] >= 0 && c[q] < n;
            }
            if (!ok) continue;
            // The cell is split along the diagonal from c[0] to c[2]. Both triangles run in the
            // same sense, and their point order must match the index triples passed to
            // InterpolatePolInPnt below.
            Vec2<T> const t0[3] = {proj->points[c[0]], proj->points[c[3]], proj->points[c[2]]};
            Vec2<T> const t1[3] = {proj->points[c[2]], proj->points[c[1]], proj->points[c[0]]};
            // Twice the signed area of the first triangle; its sign tells the inside test which
            // way the triangle turns. Points (0, 0), (1, 0), (1, 1) give 1, counter-clockwise.
            T const area0 = (t0[1].x - t0[0].x) * (t0[2].y - t0[0].y) -
                            (t0[2].x - t0[0].x) * (t0[1].y - t0[0].y);
            for (int k = 0; k < n; ++k) {
                if (hasUv(k)) continue;
                Vec2<T> const& p = proj->points[k];
                // A point outside the first triangle goes to the second without a test of its own.
                bool const in0 = IsPntInTriangleFnc(p, t0[0], t0[1], t0[2], area0 > T(0));
                Vec2<T> uv;
                bool const got =
                    in0 ? InterpolatePolInPnt(uv, i, p, Vec3<int>(c[0], c[3], c[2]), t0)
                        : InterpolatePolInPnt(uv, i, p, Vec3<int>(c[2], c[1], c[0]), t1);
                // On failure the corner stays without a UV.
                if (got) (*uvPol)[k] = m_uv.Add(uv, n);
            }
        }
}

using PolysUVMap = UVMap<Polys, Pol, double>;
using PolysUVMaps = UVMaps<PolysUVMap, Polys, Pol>;

// The template bodies are in this source file, so these instantiations provide them to other
// sources; a use with other types needs its own line here to link.
template void PolysUVMap::AddEmptyUVPolys(Polys const&);
template void PolysUVMap::AddEmptyUVPolys(Polys const&, DynamicArray<int> const&);
template void PolysUVMap::MapPlanar(PlanarUVCS<double>&, Polys const&, st_UV_OPTIONS const&);
template void PolysUVMaps::AddUvPolysExt(Polys const&);
template void PolysUVMaps::AddUvPolysExt(Polys const&, DynamicArray<int> const&);
template void PolysUVMap::MapQuadGrid(DynamicGrid<int> const&, DynamicGrid<Vec2<double>> const&,
                                      Container2D<QuadPolygon<double>>*, Polys const&,
                                      st_UV_OPTIONS const&);
template void PolysUVMap::InterpolateQuadGrid(Container<DynamicArray<double>>&,
                                              DynamicGrid<Vec4<int>>&,
                                              Container2D<QuadPolygon<double>>&, Polys&, int);
