// Cutting the working object's geometry and writing the pieces: slicing its volumes by
// poly-lines or polygons, the knife along parallel lines standing on the work plane (its halves
// closed with caps), and the trimming of a picked curve piece.

#include "base/BBtree.h"
#include "base/CSys.h"
#include "base/DynamicArray2D.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

// The host elements of the listed polygons of a volume.
void GObjSliceRemoveSplit(Elements& out, CutEdgLeg const& vol, DynamicArray<int> const& split) {
    DynamicArray<int> elems;
    for (int k = 0; k < split.Length(); ++k) {
        int const i = split[k];
        if (i < 0 || i >= vol.m_pols.Length() || vol.m_pols[i] == nullptr) continue;
        if (vol.m_pols[i]->m_elemI >= 0) elems.Add(vol.m_pols[i]->m_elemI, split.Length());
    }
    out.Remove(elems);
}

// The box of a volume's tree; invalid when the volume has none.
BBox<double> GObjSliceVolBox(CVolumes const& vols, int v) {
    if (v < vols.trees.Length() && vols.trees[v] != nullptr) return vols.trees[v]->box;
    return BBox<double>();
}

// The knife line from a to b and, for i = 1..count, the line moved by +i and -i spacings
// along m.
void GObjSliceKnifeLines(Curs& lines, Vec3<double> const& a, Vec3<double> const& b, int count,
                         double spacing, Vec3<double> const& m) {
    lines.AddLine(a, b, -1, 2 * count + 1);
    for (int i = 1; i <= count; ++i) {
        Vec3<double> const off = m * (i * spacing);
        lines.AddLine(a + off, b + off, -1, 2 * count + 1);
        lines.AddLine(a - off, b - off, -1, 2 * count + 1);
    }
}

template <class T>
void GObjSliceAppend(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}

// A knife blade's plane: a point on it and its unit normal.
struct GObjKnifePlane {
    Vec3<double> origin;
    Vec3<double> normal;
};

double GObjKnifeSide(GObjKnifePlane const& plane, Vec3<double> const& p) {
    return (p - plane.origin).Dot(plane.normal);
}

// Whether a blade can cut into the box: one of the blades' planes passes through it (its
// corners not all on one side by more than tol), and the box reaches between the knife's ends
// p1 and p2 along d (the knife's direction in the work plane). A volume out of reach is left before
// its walls are made, which a drag would otherwise do for every volume of the layer at every step.
bool GObjKnifeReaches(BBox<double> const& box, std::vector<GObjKnifePlane> const& planes,
                      Vec3<double> const& p1, Vec3<double> const& p2, Vec3<double> const& d,
                      double tol) {
    auto spread = [&](auto side) {
        double lo = std::numeric_limits<double>::infinity();
        double hi = -lo;
        for (int c = 0; c < 8; ++c) {
            Vec3<double> const q((c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                                 (c & 4) ? box.max.z : box.min.z);
            double const s = side(q);
            lo = std::min(lo, s);
            hi = std::max(hi, s);
        }
        return std::pair<double, double>(lo, hi);
    };
    if (d.Length() > 0.0) {
        auto const [lo, hi] = spread([&](Vec3<double> const& q) { return q.Dot(d); });
        double const a = std::min(p1.Dot(d), p2.Dot(d));
        double const b = std::max(p1.Dot(d), p2.Dot(d));
        if (hi < a - tol || lo > b + tol) return false;
    }
    if (planes.empty()) return true;
    for (GObjKnifePlane const& plane : planes) {
        auto const [lo, hi] =
            spread([&](Vec3<double> const& q) { return GObjKnifeSide(plane, q); });
        if (lo <= tol && hi >= -tol) return true;
    }
    return false;
}

// Newell's vector of a loop of stored points: its facing, twice its area long.
Vec3<double> GObjKnifeNewell(Points<double> const& pts, DynamicArray<int> const& loop) {
    Vec3<double> n(0, 0, 0);
    for (int k = 0; k < loop.Length(); ++k) {
        Vec3<double> const& a = pts.m_pnts[loop[k]].m_pos;
        Vec3<double> const& b = pts.m_pnts[loop[(k + 1) % loop.Length()]].m_pos;
        n = n + Vec3<double>((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                             (a.x - b.x) * (a.y + b.y));
    }
    return n;
}

// Whether p lies inside the loop, both seen along the plane's normal (u, v its frame).
bool GObjKnifeInside(Points<double> const& pts, DynamicArray<int> const& loop,
                     Vec3<double> const& p, Vec3<double> const& u, Vec3<double> const& v) {
    bool in = false;
    double const px = p.Dot(u), py = p.Dot(v);
    for (int k = 0, j = loop.Length() - 1; k < loop.Length(); j = k++) {
        Vec3<double> const& a = pts.m_pnts[loop[k]].m_pos;
        Vec3<double> const& b = pts.m_pnts[loop[j]].m_pos;
        double const ax = a.Dot(u), ay = a.Dot(v), bx = b.Dot(u), by = b.Dot(v);
        if ((ay > py) != (by > py) && px < (bx - ax) * (py - ay) / (by - ay) + ax) in = !in;
    }
    return in;
}

// The loops of the cap on one side of the plane: the edges of the pieces on that side that lie
// in the plane, each turned round (the cap runs along a piece's edge the other way), chained end
// to end. Points are matched by position, since the faces are split one by one. Where a face of
// the solid already lies in the plane facing away from that side, as when the knife runs along
// a face, that face closes the half there: its edges, turned round, cancel the cap's along it,
// so the cap covers only what the cut opened (nothing for a knife along a face). A chain that
// does not close (a cut that stops inside the solid) gives no loop.
void GObjKnifeCapLoops(Container<DynamicArray<int>>& loops, int& source, Polys const& pieces,
                       GObjKnifePlane const& plane, int side, double tol) {
    Points<double> const& pts = pieces.m_pnts;
    std::vector<int> reps; // the first stored point at each position in the plane
    auto rep = [&](int i) {
        for (int r : reps)
            if ((pts.m_pnts[r].m_pos - pts.m_pnts[i].m_pos).Length() <= tol) return r;
        reps.push_back(i);
        return i;
    };
    auto inPlane = [&](int i) {
        return i >= 0 && i < pts.Length() &&
               std::fabs(GObjKnifeSide(plane, pts.m_pnts[i].m_pos)) <= tol;
    };
    Vec3<double> const away = plane.normal * double(-side);
    std::vector<std::pair<int, int>> turned;
    for (int p = 0; p < pieces.m_pols.Length(); ++p) {
        Pol const* pol = pieces.m_pols[p];
        int const n = pol != nullptr ? pol->Length() : 0;
        if (n < 3) continue;
        double s = 0;
        bool flat = true;
        for (int k = 0; k < n; ++k) {
            s += GObjKnifeSide(plane, pts.m_pnts[pol->m_polPnt[k]].m_pos);
            flat = flat && inPlane(pol->m_polPnt[k]);
        }
        bool const onSide = side * s / n > tol;
        bool const closesSide = flat && GObjKnifeNewell(pts, pol->m_polPnt).Dot(away) > 0.0;
        if (!onSide && !closesSide) continue;
        for (int k = 0; k < n; ++k) {
            int const a = pol->m_polPnt[k];
            int const b = pol->m_polPnt[(k + 1) % n];
            if (!inPlane(a) || !inPlane(b) || pol->IsJumperEdg(k)) continue;
            int const ra = rep(a), rb = rep(b);
            if (ra == rb) continue;
            turned.push_back({rb, ra});
            if (onSide && source < 0) source = p;
        }
    }
    // An edge met once each way lies inside what is closed already.
    std::vector<bool> gone(turned.size(), false);
    for (std::size_t e = 0; e < turned.size(); ++e)
        for (std::size_t f = e + 1; f < turned.size() && !gone[e]; ++f)
            if (!gone[f] && turned[f].first == turned[e].second &&
                turned[f].second == turned[e].first)
                gone[e] = gone[f] = true;
    std::vector<std::pair<int, int>> edges;
    for (std::size_t e = 0; e < turned.size(); ++e)
        if (!gone[e]) edges.push_back(turned[e]);
    std::vector<bool> used(edges.size(), false);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (used[e]) continue;
        used[e] = true;
        DynamicArray<int> loop;
        loop.Add(edges[e].first, 8);
        int cur = edges[e].second;
        bool closed = false;
        while (loop.Length() <= int(edges.size())) {
            if (cur == edges[e].first) {
                closed = true;
                break;
            }
            loop.Add(cur, 8);
            std::size_t next = edges.size();
            for (std::size_t f = 0; f < edges.size(); ++f)
                if (!used[f] && edges[f].first == cur) {
                    next = f;
                    break;
                }
            if (next == edges.size()) break;
            used[next] = true;
            cur = edges[next].second;
        }
        if (closed && loop.Length() >= 3) GObjSliceAppend(loops, new DynamicArray<int>(loop), 4);
    }
}

// Closes both halves of the pieces at the plane with cap faces over the pieces' own points:
// one cap a side, each facing away from its half, its holes the loops that turn the other way.
void GObjKnifeCaps(Polys& pieces, GObjKnifePlane const& plane, double tol) {
    Vec3<double> u =
        std::fabs(plane.normal.x) < 0.9 ? Vec3<double>(1, 0, 0) : Vec3<double>(0, 1, 0);
    u = plane.normal.Cross(u);
    if (!u.Normalize()) return;
    Vec3<double> const v = plane.normal.Cross(u);
    for (int side : {1, -1}) {
        Container<DynamicArray<int>> loops;
        int source = -1;
        GObjKnifeCapLoops(loops, source, pieces, plane, side, tol);
        if (loops.Length() == 0 || source < 0) continue;
        Vec3<double> const away = plane.normal * double(-side);
        std::vector<int> outers, holes;
        for (int l = 0; l < loops.Length(); ++l)
            (GObjKnifeNewell(pieces.m_pnts, *loops[l]).Dot(away) > 0 ? outers : holes).push_back(l);
        for (int o : outers) {
            Container<DynamicArray<int>> cap;
            GObjSliceAppend(cap, new DynamicArray<int>(*loops[o]), 4);
            for (int hIdx : holes) {
                DynamicArray<int> const& hole = *loops[hIdx];
                if (!GObjKnifeInside(pieces.m_pnts, *loops[o], pieces.m_pnts.m_pnts[hole[0]].m_pos,
                                     u, v))
                    continue;
                // The hole belongs to the innermost outline around it.
                bool nearer = false;
                for (int o2 : outers)
                    nearer = nearer ||
                             (o2 != o &&
                              GObjKnifeInside(pieces.m_pnts, *loops[o2],
                                              pieces.m_pnts.m_pnts[hole[0]].m_pos, u, v) &&
                              GObjKnifeInside(pieces.m_pnts, *loops[o],
                                              pieces.m_pnts.m_pnts[(*loops[o2])[0]].m_pos, u, v));
                if (!nearer) GObjSliceAppend(cap, new DynamicArray<int>(hole), 4);
            }
            auto* pol = cap.Length() == 1 ? new Pol(pieces.m_pnts, *cap[0])
                                          : new Pol(pieces.m_pnts, cap, tol);
            if (pol->Length() < 3) {
                delete pol;
                continue;
            }
            pol->SetElemSketchMat(*pieces.m_pols[source]);
            int const n = pol->Length();
            GObjSliceAppend(pieces.m_pols, pol, 8);
            for (int mp = 0; mp < pieces.m_maps.Length(); ++mp)
                if (pieces.m_maps[mp] != nullptr) pieces.m_maps[mp]->AddEmptyUVPol(n, 8);
        }
    }
}

// Cuts volume v by the cutter (its tree over the volume), writes the split polygons in place
// of the ones they replace; the halves are closed with caps at each of the planes given. Answers
// how many polygons were split.
int GObjSliceCutVolume(Elements& out, CutEdgLeg& vol, BBtree<Pol>& tree, CutEdgLeg& cutter,
                       double tol, std::vector<GObjKnifePlane> const* caps = nullptr) {
    vol.ReAllocEdgesMem();
    cutter.ReAllocEdgesMem();
    cutter.CUT_A_B(vol, tree, tol);
    Polys fresh(out);
    DynamicArray<int> split;
    vol.splitPolysUV(split, fresh, false, tol);
    GObjSliceRemoveSplit(out, vol, split);
    if (caps != nullptr && split.Length() > 0)
        for (GObjKnifePlane const& plane : *caps) GObjKnifeCaps(fresh, plane, tol);
    out.WritePolys(fresh.m_pols, fresh.m_maps, nullptr);
    return split.Length();
}

} // namespace

int GObj::SlicePolyLine(Curs& cutters, int mode, double freezeErr, double tol) {
    Curs lines(cutters);
    BBox<double> box;
    lines.CalcBox(box);
    lines.FreezeCurs(freezeErr);
    int splitCount = 0;
    if (mode == 0 || m_volumes.objects.Length() == 0) return splitCount;
    for (int v = 0; v < m_volumes.objects.Length(); ++v) {
        CutEdgLeg* vol = m_volumes.objects[v];
        if (vol == nullptr || v >= m_volumes.trees.Length() || m_volumes.trees[v] == nullptr)
            continue;
        vol->ReAllocEdgesMem();
        if (!GObjSliceVolBox(m_volumes, v).IsBoxOverlap(box, tol)) continue;
        CUT_Polys_PolyLines(*vol, *m_volumes.trees[v], lines, tol);
        Polys fresh(*m_elems);
        DynamicArray<int> split;
        vol->splitPolysUV(split, fresh, false, tol);
        GObjSliceRemoveSplit(*m_elems, *vol, split);
        splitCount += split.Length();
        if (mode == 1) {
            m_elems->WritePolys(fresh.m_pols, fresh.m_maps, nullptr);
            continue;
        }
        fresh.ResetTopo();
        fresh.m_polTopo.AllocPntPolI();
        Container<Polys> pieces;
        DynamicArray2D<int, 1, 1> seeds;
        seeds.ReAllocMem(128);
        Container<DynamicArray<int>> pieceEdges;
        vol->explodeSplitPolys(pieces, seeds, pieceEdges, fresh);
        for (int p = 0; p < pieces.Length(); ++p)
            if (pieces[p] != nullptr)
                m_elems->WritePolys(pieces[p]->m_pols, pieces[p]->m_maps, nullptr);
    }
    return splitCount;
}

int GObj::SliceWithPolygons(Polys& cutters, double tol) {
    int splitCount = 0;
    if (cutters.m_pols.Length() == 0) return splitCount;
    CutEdgLeg cut(cutters, false, nullptr);
    BBox<double> box;
    cut.CalcBox(box);
    for (int v = 0; v < m_volumes.objects.Length(); ++v) {
        CutEdgLeg* vol = m_volumes.objects[v];
        if (vol == nullptr || vol->m_pols.Length() == 0) continue;
        if (v >= m_volumes.trees.Length() || m_volumes.trees[v] == nullptr) continue;
        if (!GObjSliceVolBox(m_volumes, v).IsBoxOverlap(box, tol)) {
            bool unwritten = false;
            for (int i = 0; i < vol->m_pols.Length(); ++i)
                unwritten = unwritten || (vol->m_pols[i] != nullptr && vol->m_pols[i]->m_elemI < 0);
            if (unwritten) m_elems->WritePolys(vol->m_pols, vol->m_maps, nullptr);
            continue;
        }
        splitCount += GObjSliceCutVolume(*m_elems, *vol, *m_volumes.trees[v], cut, tol);
    }
    return splitCount;
}

void GObj::Knife(Vec3<double> const& p1, Vec3<double> const& p2, int count, double spacing,
                 Curs& loops, double tol, CSys<double> const& ucs) {
    Vec3<double> d = p1 - p2;
    double const len = d.Length();
    d = len > 0.0 ? d * (1.0 / len) : Vec3<double>(0, 0, 0);
    Vec3<double> m = ucs.k.Cross(d);
    double const mLen = m.Length();
    m = mLen > 0.0 ? m * (1.0 / mLen) : Vec3<double>(0, 0, 0);
    // A spacing within the tolerance would lay the parallel lines on the knife line.
    if (tol > spacing || count < 0) count = 0;
    count = std::min(count, c_knifeMaxBlades);

    Curs lines;
    GObjSliceKnifeLines(lines, p1, p2, count, spacing, m);
    AddCurs(loops, lines, e_RTBoolCut, ucs, 0.0, tol, nullptr);

    // The blades' planes, where the halves of each solid they cross are closed.
    std::vector<GObjKnifePlane> planes;
    if (m.Length() > 0.0)
        for (int i = -count; i <= count; ++i) planes.push_back({p1 + m * (i * spacing), m});

    Vec3<double> const& k = ucs.k;
    double const kk = k.Dot(k);
    double const kLen = std::sqrt(kk);
    Vec3<double> const ku = kLen > 0.0 ? k * (1.0 / kLen) : Vec3<double>(0, 0, 0);
    // The knife's direction in the work plane, along which its walls end at p1 and p2.
    Vec3<double> const along = d - ku * d.Dot(ku);
    for (int v = 0; v < m_volumes.objects.Length(); ++v) {
        CutEdgLeg* vol = m_volumes.objects[v];
        if (vol == nullptr || v >= m_volumes.trees.Length() || m_volumes.trees[v] == nullptr)
            continue;
        BBox<double> const vbox = GObjSliceVolBox(m_volumes, v);
        if (!vbox.valid || !GObjKnifeReaches(vbox, planes, p1, p2, along, tol)) continue;
        Vec3<double> const c = (vbox.min + vbox.max) * 0.5;
        double const r = (c - vbox.min).Length();
        double const h =
            kk != 0.0 ? ucs.CheckPlaneSide(c) * std::fabs((c - ucs.origin).Dot(k) / kk) : 0.0;
        // The knife points on the work plane, moved down to the bottom of the sphere.
        Vec3<double> const a = p1 - ku * (p1 - ucs.origin).Dot(ku) + ku * (h - r);
        Vec3<double> const b = p2 - ku * (p2 - ucs.origin).Dot(ku) + ku * (h - r);
        Curs blades;
        GObjSliceKnifeLines(blades, a, b, count, spacing, m);
        GObj walls(*m_elems);
        walls.extrudeCurs_Polys(blades, 1.0, ku * (2.0 * r));
        if (walls.m_polys.m_pols.Length() == 0) continue;
        CutEdgLeg cut(walls.m_polys, false, nullptr);
        BBox<double> wbox;
        cut.CalcBox(wbox);
        if (!vbox.IsBoxOverlap(wbox, tol)) continue;
        GObjSliceCutVolume(*m_elems, *vol, *m_volumes.trees[v], cut, tol, &planes);
    }
}

bool GObj::TrimCurve(CurPick<double> const& pick, CSys<double> const& plane, double tol) {
    if (!pick.IsCurPick()) return false;
    e_PAxis const axis = CalcPlaneAxis(plane);
    Curs result;
    m_curs.Trim(result, pick, axis, tol);
    int const c = pick.m_item;
    if (c >= 0 && c < m_curs.CurCount() && m_curs.m_curs[c] != nullptr &&
        m_curs.m_curs[c]->m_srcElem >= 0)
        m_elems->Remove(m_curs.m_curs[c]->m_srcElem);
    m_elems->WriteCurs(result.m_curs, result.m_pnts, nullptr);
    return true;
}

void GObj::TrimPolygon(Wrap& wrap, PolPick<double> const& pick, double tol) {
    int const picked = pick.m_item;
    if (picked < 0 || picked >= m_polys.m_pols.Length() || m_polys.m_pols[picked] == nullptr)
        return;
    int const e = m_polys.m_pols[picked]->m_elemI;
    DynamicArray<int> groupA;
    DynamicArray<int> groupB;
    m_polys.CalculateConnected_slow(groupA, &groupB, picked);
    Polys polysA(*m_elems);
    Polys polysB(*m_elems);
    m_polys.ExportPolysUVslow(polysA, groupA);
    m_polys.ExportPolysUVslow(polysB, groupB);
    CutEdgLeg cutA(polysA, false, nullptr);
    CutEdgLeg cutB(polysB, false, nullptr);
    BBtree<Pol> treeB(cutB.m_pols);
    cutA.CUT_A_B(cutB, treeB, tol);

    Polys split(*m_elems);
    DynamicArray<int> replaced;
    cutA.splitPolysUV(replaced, split, true, tol);
    GObjSliceRemoveSplit(*m_elems, cutA, replaced);

    split.ResetTopo();
    split.m_polTopo.AllocPntPolI();
    Container<Polys> pieces;
    DynamicArray2D<int, 1, 1> seeds;
    seeds.ReAllocMem(128);
    Container<DynamicArray<int>> pieceEdges;
    cutA.explodeSplitPolys(pieces, seeds, pieceEdges, split);

    for (int p = 0; p < pieces.Length(); ++p) {
        Polys* piece = pieces[p];
        if (piece == nullptr) continue;
        DynamicArray<int> sources;
        int const nSeeds = p < seeds.m_row_count ? seeds.m_row_lengths[p] : 0;
        if (nSeeds > 0) cutA.ExportConnectedPolys_cumulative(sources, seeds.m_rows[p], nSeeds);
        // A pick on a polygon the host does not know names no piece to keep apart.
        bool drop = e == -1;
        for (int k = 0; !drop && k < sources.Length(); ++k) {
            int const s = sources[k];
            drop = s >= 0 && s < cutA.m_pols.Length() && cutA.m_pols[s] != nullptr &&
                   cutA.m_pols[s]->m_elemI == e;
        }
        for (int i = 0; !drop && i < piece->m_pols.Length(); ++i) {
            Pol* pol = piece->m_pols[i];
            if (pol == nullptr || pol->m_elemI != e) continue;
            if (pol->m_pol2d.m_obj == nullptr) pol->Alloc2d();
            // The picked piece holds the pick: inside its outline and on its plane (the plane
            // test alone would take every coplanar piece).
            drop = pol->IsPntInsidePolygon(pick.m_facePnt, tol) &&
                   pol->IsPntOnPolygonCS(pick.m_facePnt, tol);
        }
        if (drop) continue;
        m_elems->WritePolys(cutA.m_pols, cutA.m_maps, &sources);
        m_elems->WriteMat(wrap);
        m_elems->WritePolys(piece->m_pols, piece->m_maps, nullptr);
    }
}
