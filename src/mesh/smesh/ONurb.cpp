/*
 * Divides the NURBS surface of a polygon into a grid of sub-patches along the offset lines of its
 * edges. The constructor gathers the cuts of those lines, CutSharedEdges reports them to the
 * shared-edge records, and Divide takes the records' cuts back, fills divGrid and joins the
 * patches. RoundCorner can then trade a corner patch for a closed curve, and DrawExclude hands
 * over the grid. Each step relies on what the earlier ones left in cutSurf, the records or
 * divGrid. Only loop 0 is read, its points 0 to 3 standing for surface edges 0 to 3.
 */
#include "mesh/smesh/ONurb.h"

#include "base/ContainerAlgo.h"
#include "base/WrapIndex.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"
#include "mesh/smesh/SMesh.h"
#include "mesh/smesh/ShaEdgLeg.h"
#include "mesh/smesh/SrcObj.h"
#include "mesh/smesh/UniCut.h"

#include <memory>

namespace {

// The shared-edge record of p's edge, or null.
ShaEdgLeg* LegOf(SPnt const* p) {
    if (p == nullptr) return nullptr;
    SEdg const* e = p->edg.GetObj();
    return e != nullptr ? e->shaEdgLeg.m_obj : nullptr;
}

bool HasEdg(SPnt const* p) {
    return p != nullptr && p->edg.GetObj() != nullptr;
}

// The sub-patch in cell (u, v), or null (also outside the grid).
NurbsSurface<double>* GridCell(ObjectGrid<SObject<NurbsSurface<double>>>& grid, int u, int v) {
    if (u < 0 || v < 0 || u >= grid.CountU() || v >= grid.CountV()) return nullptr;
    return grid[u][v].m_obj;
}

// The stored point index at corner c (taken modulo 4) of s; -1 when there is none.
int CornPnt(NurbsSurface<double> const& s, int c) {
    // Wrapping lets callers step around the patch freely: for corner 2, c + 3 is 5 and wraps to 1,
    // the corner before it.
    PRef<double> const* r = s.CornPC(static_cast<e_AcwCorn4>(WrapIndex(c, 4)));
    return r != nullptr ? r->m_pnt : -1;
}

} // namespace

ONurb::ONurb(SPol& polygon, double tol) : OPol(polygon) {
    // Made even when Nurbs() is null; such a CutSurface keeps no cut and divides into nothing.
    cutSurf.MoveObj(new CutSurface<double>(Nurbs()));
    CutSurface<double>* cs = cutSurf.m_obj;
    if (spol.segs.Length() < 1 || spol.segs[0] == nullptr) return;
    int const n = spol.segs[0]->Length();
    if (n <= 0) return;
    for (int j = 0; j < n; ++j) {
        SPnt* p = LoopPnt(j);
        if (!HasEdg(p) || p->param.m_obj == nullptr) continue;
        // The offset line of edge j is an iso line that crosses the next edge; the parameter
        // kept with the point is its parameter along that edge.
        auto* cut = new UniCut<double>(p->param.m_obj->aux, new OPolSrcObj(p));
        // With four edges, the line of edge 3 is cut on edge 0, hence the modulo. The call takes
        // ownership of the cut and destroys it when it is a duplicate or lies at an end of the
        // domain.
        cs->MoveEdgSegUCutUnique(cut, (j + 1) % n, tol);
    }
}

ONurb::~ONurb() = default; // divGrid and cutSurf release what they still hold

NurbsSurface<double>* ONurb::Nurbs() const {
    Surf* s = spol.surf;
    if (s == nullptr || !s->IsNSurf()) return nullptr;
    return &static_cast<NSurf*>(s)->Nurbs();
}

// Null for any position the loop lacks, so callers can run over edges 0 to 3 without checking its
// length.
SPnt* ONurb::LoopPnt(int j) const {
    if (spol.pnts.Length() < 1 || spol.pnts[0] == nullptr) return nullptr;
    Container<SPnt> const& loop = *spol.pnts[0];
    if (j < 0 || j >= loop.Length()) return nullptr;
    return loop[j];
}

void ONurb::CutSharedEdges(double tol) {
    CutSurface<double> const* cs = cutSurf.m_obj;
    if (cs == nullptr) return;
    for (int j = 0; j < 4; ++j) {
        SPnt* p = LoopPnt(j);
        if (!HasEdg(p)) continue;
        // Opposite edges share one list, so each cut is reported on both sides. The export
        // converts it to the edge's own parameter: on a range 0 to 1, a u cut at 0.3 is 0.3 on
        // edge 0 but 0.7 on edge 2.
        Container<UniCut<double>> const& list = (j % 2) == 0 ? cs->cutsU : cs->cutsV;
        for (int i = 0; i < list.Length(); ++i) {
            std::unique_ptr<UniCut<double>> e(cs->ExportEdgUCut(j, i));
            if (!e) continue;
            for (int s = 0; s < e->srcs.Length(); ++s)
                if (e->srcs[s] != nullptr) AddShaEdgUCut(e->t, *e->srcs[s], p, tol);
        }
    }
}

void ONurb::Divide(Remap<double>& remap, double tol) {
    CutSurface<double>* cs = cutSurf.m_obj;
    if (cs == nullptr || remap.m_target == nullptr) return;

    // The cuts of one direction come back from the first edge of that direction that has a
    // record (it holds the union of both sides and of the lines carried across the band),
    // else from the opposite edge when its record has cuts.
    for (int first = 0; first < 2; ++first) {
        SPnt const* a = LoopPnt(first);
        SPnt const* b = LoopPnt(first + 2);
        ShaEdgLeg const* leg = nullptr;
        SPnt const* at = nullptr;
        int edge = first;
        if (HasEdg(a) && LegOf(a) != nullptr) {
            leg = LegOf(a);
            at = a;
        } else if (LegOf(b) != nullptr && LegOf(b)->cuts.Length() > 0) {
            leg = LegOf(b);
            at = b;
            edge = first + 2;
        }
        // Without a record to read, the direction keeps just the cuts gathered by the constructor.
        if (leg == nullptr) continue;
        for (int i = 0; i < leg->cuts.Length(); ++i)
            cs->MoveEdgSegUCutUnique(leg->ExportUniCutOrient(i, at), edge, tol);
    }

    Points<double>& pts = *remap.m_target;
    cs->Divide(pts, divGrid);
    for (int u = 0; u < divGrid.CountU(); ++u)
        for (int v = 0; v < divGrid.CountV(); ++v)
            if (NurbsSurface<double>* s = divGrid[u][v].m_obj) {
                s->DirtyPnt();
                s->RemapPntLegacy(remap);
            }
    ConnectDivNSur(pts);
}

void ONurb::ConnectDivNSur(Points<double>& pts) {
    int const nU = divGrid.CountU();
    int const nV = divGrid.CountV();
    // The boundary takes the points of the shared edges' chunks.
    for (int j = 0; j < 4; ++j) {
        SPnt const* p = LoopPnt(j);
        ShaEdgLeg const* leg = HasEdg(p) ? LegOf(p) : nullptr;
        if (leg == nullptr) continue;
        Container<BaseSegment<double>> chunks;
        leg->ExportAllBaseChunks(chunks, p);
        int const along = (j % 2) == 0 ? nU : nV;
        // Chunk k belongs to the k-th cell along the edge: two u cuts give nU = 3, so edges 0 and
        // 2 each serve up to three cells. The double bound keeps the index inside the grid when
        // the record and the grid disagree in count.
        for (int k = 0; k < chunks.Length() && k < along; ++k) {
            if (chunks[k] == nullptr) continue;
            Vec2<int> const at = GridAcwEdgPntI(divGrid, static_cast<e_AcwEdg4>(j), k);
            if (NurbsSurface<double>* s = GridCell(divGrid, at.x, at.y))
                s->ConnectSegToSurfLegacy(pts, static_cast<e_AcwEdg4>(j), *chunks[k], false);
        }
    }
    // Neighbouring sub-patches share their common side.
    for (int i = 0; i < nU; ++i)
        for (int j = 0; j + 1 < nV; ++j) {
            NurbsSurface<double>* a = GridCell(divGrid, i, j + 1);
            NurbsSurface<double>* b = GridCell(divGrid, i, j);
            if (a != nullptr && b != nullptr)
                NurbsSurface<double>::ConnectSurfToSurfLegacy(pts, *a, e_AcwEdgBottom, *b,
                                                              e_AcwEdgTop, true);
        }
    for (int j = 0; j < nV; ++j)
        for (int i = 0; i + 1 < nU; ++i) {
            NurbsSurface<double>* a = GridCell(divGrid, i + 1, j);
            NurbsSurface<double>* b = GridCell(divGrid, i, j);
            if (a != nullptr && b != nullptr)
                NurbsSurface<double>::ConnectSurfToSurfLegacy(pts, *a, e_AcwEdgLeft, *b,
                                                              e_AcwEdgRight, true);
        }
}

bool ONurb::RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int pointIndex,
                        BaseSegment<double> const& rail) {
    NurbsSurface<double> const* own = Nurbs();
    if (own == nullptr || pointIndex < 0 || pointIndex >= remap.m_map.Length()) return false;
    // pointIndex counts in the source points; the sub-patches use the mapped index, so the corner
    // is searched with the former and confirmed with the latter.
    int const a = remap.m_map[pointIndex];
    if (a < 0 || a == Remap<double>::c_unused) return false;

    int c = -1;
    for (int k = 0; k < 4 && c < 0; ++k)
        if (CornPnt(*own, k) == pointIndex) c = k;
    if (c < 0 || divGrid.CountU() <= 0 || divGrid.CountV() <= 0) return false;

    SObject<NurbsSurface<double>>* cell = divGrid.CornM(static_cast<e_AcwCorn4>(c));
    NurbsSurface<double>* sub = cell != nullptr ? cell->m_obj : nullptr;
    if (sub == nullptr || CornPnt(*sub, c) != a) return false;

    // p and q are the corners before and after c; the rail must join exactly these two, in either
    // direction.
    int const p = CornPnt(*sub, c + 3);
    int const q = CornPnt(*sub, c + 1);
    int const n = rail.Count();
    if (n < 1) return false;
    int const r0 = rail.Pnt(0);
    int const r1 = rail.Pnt(n - 1);
    // The two sides that do not touch the corner. For c = 0 they are edges 1 and 2, running from q
    // over the opposite corner to p, so a rail from p to q closes the outline.
    auto const edg1 = static_cast<e_AcwEdg4>((c + 1) % 4);
    auto const edg2 = static_cast<e_AcwEdg4>((c + 2) % 4);
    bool forward = false;
    if (r0 == p && r1 == q)
        forward = true;
    else if (!(r0 == q && r1 == p))
        return false;

    // Everything is made before anything changes, so a failure leaves all as it was.
    std::unique_ptr<BaseSegment<double>> s0(rail.Clone());
    std::unique_ptr<BaseSegment<double>> s1(sub->CalcGridEdg(forward ? edg1 : edg2));
    std::unique_ptr<BaseSegment<double>> s2(sub->CalcGridEdg(forward ? edg2 : edg1));
    if (!s0 || !s1 || !s2) return false;
    // A rail from q to p needs the sides in the opposite order and direction: from p over the
    // opposite corner back to q.
    if (!forward) {
        s1->Reverse();
        s2->Reverse();
    }
    auto curve = std::make_unique<NurbsCurve<double>>(*sub->m_points);
    curve->MoveSegBB(s0.release(), 3);
    curve->MoveSegBB(s1.release(), 3);
    curve->MoveSegBB(s2.release(), 3);
    curve->m_closed = true;

    // The curve replaces this patch, so the cell is emptied to keep the same area from being
    // handed over twice. The sides and the point set were taken from sub beforehand, and sub must
    // not be used from here on.
    cell->ResetObj();
    curves.m_items =
        MoveItemToCont(curves.m_items, curves.m_count, curves.m_capacity, curve.release(), 1);
    return true;
}

void ONurb::DrawExclude(Polys& polys) {
    // polys may already hold surfaces of other polygons; starting at this count restricts the loop
    // below to the ones just moved in.
    int const before = polys.m_surfs.Length();
    NSurf::MoveNSurfGrid(polys.m_surfs, divGrid);
    Surf const* own = spol.surf;
    for (int k = before; k < polys.m_surfs.Length(); ++k) {
        Surf* s = polys.m_surfs[k];
        if (s == nullptr) continue;
        s->RefreshNoPnt(polys.m_pnts);
        if (own == nullptr) continue;
        s->SetElemSketchMat(own->elemI, own->sketchColor, -1);
        Vec3<double> norm;
        if (own->IsFSurf() && own->CalcNorm(norm)) s->AlignSurf(norm);
    }
}
