// Cutting the working object's geometry and writing the pieces: slicing its volumes by
// poly-lines or polygons, the knife along parallel lines standing on the work plane, and the
// trimming of a picked curve piece.

#include "base/BBtree.h"
#include "base/CSys.h"
#include "base/DynamicArray2D.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "objbase/GObj.h"

#include <cmath>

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

// Cuts volume v by the cutter (its tree over the volume), writes the split polygons in place
// of the ones they replace.
void GObjSliceCutVolume(Elements& out, CutEdgLeg& vol, BBtree<Pol>& tree, CutEdgLeg& cutter,
                        double tol) {
    vol.ReAllocEdgesMem();
    cutter.ReAllocEdgesMem();
    cutter.CUT_A_B(vol, tree, tol);
    Polys fresh(out);
    DynamicArray<int> split;
    vol.splitPolysUV(split, fresh, false, tol);
    GObjSliceRemoveSplit(out, vol, split);
    out.WritePolys(fresh.m_pols, fresh.m_maps, nullptr);
}

} // namespace

void GObj::SlicePolyLine(Curs& cutters, int mode, double freezeErr, double tol) {
    Curs lines(cutters);
    BBox<double> box;
    lines.CalcBox(box);
    lines.FreezeCurs(freezeErr);
    if (mode == 0 || m_volumes.objects.Length() == 0) return;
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
}

void GObj::SliceWithPolygons(Polys& cutters, double tol) {
    if (cutters.m_pols.Length() == 0) return;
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
        GObjSliceCutVolume(*m_elems, *vol, *m_volumes.trees[v], cut, tol);
    }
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

    Curs lines;
    GObjSliceKnifeLines(lines, p1, p2, count, spacing, m);
    AddCurs(loops, lines, e_RTBoolCut, ucs, 0.0, tol, nullptr);

    Vec3<double> const& k = ucs.k;
    double const kk = k.Dot(k);
    double const kLen = std::sqrt(kk);
    Vec3<double> const ku = kLen > 0.0 ? k * (1.0 / kLen) : Vec3<double>(0, 0, 0);
    for (int v = 0; v < m_volumes.objects.Length(); ++v) {
        CutEdgLeg* vol = m_volumes.objects[v];
        if (vol == nullptr || v >= m_volumes.trees.Length() || m_volumes.trees[v] == nullptr)
            continue;
        vol->ReAllocEdgesMem();
        BBox<double> const vbox = GObjSliceVolBox(m_volumes, v);
        if (!vbox.valid) continue;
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
        GObjSliceCutVolume(*m_elems, *vol, *m_volumes.trees[v], cut, tol);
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
