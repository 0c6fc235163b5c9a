// Splitting cut polygons: every touched polygon is rebuilt, in its own plane, as the faces of
// the planar graph of its boundary (with the edge cut points inserted) and its cut edges. The
// faces are traced by always taking the sharpest turn in the polygon's rotational sense; loops
// that turn the other way are holes, bridged into the face that encloses them.

#include "base/CSys.h"
#include "geom/elem/AlignPolNorm.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/boolean/PolNormal.h"
#include "mesh/polys/Pol.h"

#include <limits>
#include <numbers>

namespace {

using V2 = Vec2<double>;
using UVs = VectorArray<Vec2<double>, double>;

// Directed edges of one polygon's graph with the outgoing edges of every point.
struct Graph {
    DynamicArray<int> from;
    DynamicArray<int> to;
    DynamicArray2D<int, 1, 16>& out;

    explicit Graph(DynamicArray2D<int, 1, 16>& o) : out(o) {}

    bool HasEdge(int a, int b) const {
        int const len = CutEdgLeg::RowLen(out, a);
        for (int m = 0; m < len; ++m)
            if (to[out.m_rows[a][m]] == b) return true;
        return false;
    }
    void Add(int a, int b) {
        int const e = from.Add(a, 64);
        to.Add(b, 64);
        out.Add(a, e, 16, 64);
    }
};

template <class T, int S, int R>
void SplitEmptyRow(DynamicArray2D<T, S, R>& tab, int r) {
    if (r >= 0 && r < tab.m_row_capacity) tab.m_row_lengths[r] = 0;
}

// The mesh model turns new faces (hole bridging, alignment) by the normal of one corner: the
// first entry of the chain, or while that corner is straight the entries before it, from the
// last backwards. At a reflex corner of a concave face that normal points against the face.
// Rotates a face's chain (facing nf) to start at a corner that turns with the face when the
// corner read first does not; a chain whose corner read first turns with it stays as it is.
void StartAtTurningCorner(Points<double> const& pts, DynamicArray<int>& c, Vec3<double> const& nf) {
    int const n = c.Length();
    if (n < 3) return;
    Vec3<double> cn;
    auto turnsWith = [&](int k) {
        return PolCornerNorm(pts, c[k], c[(k + 1) % n], c[(k + n - 1) % n], cn) && cn.Dot(nf) > 0.0;
    };
    for (int r = 0; r < n; ++r) {
        int const k = (n - r) % n;
        if (!PolCornerNorm(pts, c[k], c[(k + 1) % n], c[(k + n - 1) % n], cn)) continue;
        if (cn.Dot(nf) > 0.0) return;
        break;
    }
    for (int k = 1; k < n; ++k) {
        if (!turnsWith(k)) continue;
        DynamicArray<int> const old(c);
        for (int m = 0; m < n; ++m) c[m] = old[(k + m) % n];
        return;
    }
}

} // namespace

void CutEdgLeg::splitPolysUV(DynamicArray<int>& split, Polys& out, bool tidy, double tol) {
    // The numbering is only meaningful while the points are those of the last reset, and the
    // output must start empty so that its numbering becomes the cut numbering.
    if (m_pnts.Length() != ownPntN || out.m_pnts.Length() != 0 || out.m_pols.Length() != 0) return;
    int const nNum = CutPntCount();
    int const nPol = m_pols.Length();

    // 1. Points, UV maps and working data.
    AppendPointRecords(out.m_pnts, m_pnts);
    for (int g = ownPntN; g < nNum; ++g) out.m_pnts.AddPoint(edgPntPos[g], nNum - ownPntN);
    out.m_maps.Unify(m_maps, 0);

    VectorArray<V2, double> pos2(nNum);
    for (int p = 0; p < nNum; ++p) pos2[p] = V2(0.0, 0.0);
    Container<UVs> uv;
    for (int j = 0; j < m_maps.Length(); ++j) {
        uv.AddEmpty(m_maps.Length());
        uv[j]->ReAllocMem(nNum);
    }
    DynamicArray<int> owner(nNum);
    for (int p = 0; p < nNum; ++p) owner[p] = -1;
    DynamicArray2D<int, 1, 16> outEdges;
    outEdges.AllocMem(nNum);
    DynamicArray2D<PntT<double>, 1, 16> edgCuts;
    DynamicArray2D<int, 1, 2> ringPos;
    ringPos.AllocMem(nNum);
    DynamicArray<int> ring;
    DynamicArray<int> fPnts; // the points of the current polygon (to reset their rows)
    DynamicArray<bool> traced;
    DynamicArray<int> loop;
    DynamicArray<int> newPols;
    Container<DynamicArray<int>> holes;
    Graph graph(outEdges);

    for (int f = 0; f < nPol && f < polCut.Length(); ++f) {
        Pol* pf = m_pols[f];
        if (pf == nullptr || !polCut[f] || pf->Length() < 3) continue;
        split.Add(f, 16);
        int const n = pf->Length();
        if (pf->m_pol2d.m_obj == nullptr) pf->Alloc2d();
        Pol::Pol2D const* proj = pf->m_pol2d.m_obj;
        if (proj == nullptr || proj->points.Length() != n) continue;
        bool const acw = proj->acw;
        // The side f faces, and its projection frame turned to that side: the new faces are
        // bridged and aligned in it by the mesh model.
        Vec3<double> facing;
        bool const hasFacing = PolNormal(m_pnts, pf->m_polPnt, facing);
        CSys<double> faceFrame = proj->frame;
        if (hasFacing && faceFrame.k.Dot(facing) < 0.0) {
            faceFrame.k = faceFrame.k * -1.0;
            faceFrame.j = faceFrame.j * -1.0;
        }

        // Every point of f must be one of the numbering.
        bool bad = false;
        for (int k = 0; k < n && !bad; ++k) bad = pf->m_polPnt[k] < 0 || pf->m_polPnt[k] >= nNum;
        if (bad) continue;

        // 3. Points of f with their 2-D positions and UVs.
        fPnts.Reset();
        for (int k = 0; k < n; ++k) {
            SplitEmptyRow(edgCuts, k);
            int const p = pf->m_polPnt[k];
            pos2[p] = proj->points[k];
            m_maps.EvalPnt(uv, p, f, k);
            owner[p] = f;
            fPnts.Add(p, n);
        }
        int const nEdg = RowLen(polEdgPnts, f);
        for (int m = 0; m < nEdg; ++m) {
            int const g = polEdgPnts.m_rows[f][m];
            if (g < 0 || g >= nNum) continue;
            proj->frame._TRANSF_XY(pos2[g], edgPntPos[g]);
            owner[g] = f;
            fPnts.Add(g, 16);
            int const nPl = RowLen(pntpoledgt, g);
            for (int s = 0; s < nPl; ++s) {
                st_POLEDGPARAM const pl = pntpoledgt.m_rows[g][s];
                if (pl.polI != f || pl.edgI < 0 || pl.edgI >= n) continue;
                edgCuts.Add(pl.edgI, PntT<double>{g, pl.t}, 16, n);
                m_maps.EvalOnPolEdg(uv, g, f, pl.edgI, pl.t);
            }
        }
        int const nIn = RowLen(polInsidePnts, f);
        for (int m = 0; m < nIn; ++m) {
            int const g = polInsidePnts.m_rows[f][m];
            if (g < 0 || g >= nNum) continue;
            proj->frame._TRANSF_XY(pos2[g], edgPntPos[g]);
            m_maps.EvalInsidePol(uv, g, f, proj->points, pos2[g]);
            owner[g] = f;
            fPnts.Add(g, 16);
        }
        for (int m = 0; m < fPnts.Length(); ++m) {
            SplitEmptyRow(outEdges, fPnts[m]);
            SplitEmptyRow(ringPos, fPnts[m]);
        }

        // 4. The boundary ring: each corner, then the cut points of its edge by parameter.
        ring.Reset();
        for (int k = 0; k < n; ++k) {
            int const p = pf->m_polPnt[k];
            ringPos.Add(p, ring.Add(p, 2 * n), 2, 16);
            int const nc = RowLen(edgCuts, k);
            if (nc >= 2) sort<PntT<double>>(edgCuts.m_rows[k], 0, nc - 1);
            for (int s = 0; s < nc; ++s) {
                int const g = edgCuts.m_rows[k][s].pntI;
                ringPos.Add(g, ring.Add(g, 2 * n), 2, 16);
            }
        }

        // 5. Directed edges along the ring and along the cut edges from ring points.
        graph.from.Reset();
        graph.to.Reset();
        int const m = ring.Length();
        auto alongBoundary = [&](int h, int t) {
            int const nPos = RowLen(ringPos, h);
            for (int s = 0; s < nPos; ++s) {
                int const r = ringPos.m_rows[h][s];
                if (ring[(r + 1) % m] == t || ring[(r + m - 1) % m] == t) return true;
            }
            return false;
        };
        auto addCutEdges = [&](int h, bool fromRing) {
            int const nE = RowLen(edgpnti, h);
            for (int s = 0; s < nE; ++s) {
                EDGPNTI const rec = edgpnti.m_rows[h][s];
                if (rec.edgI < 0 || rec.edgI >= CutEdgCount()) continue;
                int const t = rec.end == 0 ? edgEndPnt[rec.edgI] : edgStartPnt[rec.edgI];
                if (t < 0 || t >= nNum || t == h || owner[t] != f) continue;
                if (fromRing && alongBoundary(h, t)) continue;
                if (graph.HasEdge(h, t)) continue;
                graph.Add(h, t);
            }
        };
        for (int r = 0; r < m; ++r) {
            int const h = ring[r];
            graph.Add(h, ring[(r + 1) % m]);
            addCutEdges(h, true);
        }
        // 6. Directed edges from the inside points.
        for (int s = 0; s < nIn; ++s) {
            int const g = polInsidePnts.m_rows[f][s];
            if (g >= 0 && g < nNum) addCutEdges(g, false);
        }

        // 7. Faces: from every free edge, the sharpest turn in f's sense until back at it.
        int const nDir = graph.from.Length();
        traced.ReAlloc(nDir);
        for (int e = 0; e < nDir; ++e) traced[e] = false;
        newPols.Reset();
        holes.Reset();
        for (int s = 0; s < nDir; ++s) {
            if (traced[s]) continue;
            loop.Reset();
            loop.Add(graph.from[s], 16);
            traced[s] = true;
            double sum = 0.0;
            int cur = s;
            // Every step marks a free edge traced, so the walk ends within nDir steps.
            for (int step = 0; step <= nDir; ++step) {
                int const a = graph.from[cur];
                int const b = graph.to[cur];
                V2 const d0 = pos2[a] - pos2[b];
                int const nOut = RowLen(outEdges, b);
                if (nOut == 0) break;
                int best = -1;
                double bestScore = std::numeric_limits<double>::lowest();
                for (int q = 0; q < nOut; ++q) {
                    int const k = outEdges.m_rows[b][q];
                    if (k != s && traced[k]) continue;
                    V2 const d1 = pos2[graph.to[k]] - pos2[b];
                    double theta = d0.Angle(d1);
                    double const c = d1.y * d0.x - d1.x * d0.y;
                    if (acw ? c < 0.0 : c > 0.0) theta = 2.0 * std::numbers::pi - theta;
                    double const score = theta - std::numbers::pi;
                    if (score > bestScore) {
                        bestScore = score;
                        best = k;
                    }
                }
                if (best == -1 || best == s) break;
                loop.Add(graph.from[best], 16);
                sum += bestScore;
                traced[best] = true;
                cur = best;
            }
            if (sum > 0.0) {
                // Traced in f's sense, the face faces like f.
                if (hasFacing) StartAtTurningCorner(out.m_pnts, loop, facing);
                if (loop.Length() >= 3 && out.AddPol(loop, 16)) {
                    int const idx = out.m_pols.Length() - 1;
                    newPols.Add(idx, 16);
                    out.m_pols[idx]->SetElemSketchMat(*pf);
                }
            } else if (loop.Length() >= 2) {
                holes.AddEmptyM(4) = loop;
            }
        }

        // 8. Holes bridged into their faces; UV polygons from the scratch values.
        if (newPols.Length() == 0) continue;
        int const firstNew = newPols[0];
        out.AddPolysHoles(newPols, holes, false, faceFrame, tol);
        for (int idx = firstNew; idx < out.m_pols.Length(); ++idx) {
            Pol const* np = out.m_pols[idx];
            DynamicArray<int> empty;
            out.m_maps.AddUVPol_pntUVext(uv, np != nullptr ? np->m_polPnt : empty, 16, f, m_maps);
        }

        // 9. Tidy: cracks removed, faces turned like f. The alignment of the mesh model reads
        // one corner (see StartAtTurningCorner): it only rotates a chain off a straight first
        // corner here (a zero direction never flips), the facing decides the turn.
        if (!tidy) continue;
        for (int l = 0; l < newPols.Length(); ++l) {
            int const i = newPols[l];
            out.FixPolygonCracksUV_angle(i, tol);
            if (!hasFacing) {
                out.AlignPolygonUV(i, proj->frame.k);
                continue;
            }
            out.AlignPolygonUV(i, Vec3<double>(0.0, 0.0, 0.0));
            Pol const* np = i >= 0 && i < out.m_pols.Length() ? out.m_pols[i] : nullptr;
            Vec3<double> nn;
            if (np != nullptr && PolNormal(out.m_pnts, np->m_polPnt, nn) && nn.Dot(facing) < 0.0)
                out.FlipPolygonUV(i);
        }
    }
}
