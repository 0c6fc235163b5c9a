// The offset and round drivers of the smart mesh: they run the offset polygons, the shared-edge
// records, and (rounding) the rounded edges and corner patches over every polygon and edge in
// one fixed order, and draw everything into the output polygon set.
//
// The order matters: every offset parameter exists before any offset polygon reads it; every
// polygon has reported its cuts before any shared edge is split into chunks; every edge is split
// before any polygon divides, so that both polygons of an edge take the same chunks and share
// their points; all geometry is built before anything is drawn.

#include "mesh/smesh/SMesh.h"

#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "base/DynamicArray.h"
#include "geom/elem/Remap.h"
#include "geom/loop/NOffsetParam.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/smesh/OFlat.h"
#include "mesh/smesh/OPol.h"
#include "mesh/smesh/RoundCorn.h"
#include "mesh/smesh/RoundEdg.h"
#include "mesh/smesh/ShaEdgLeg.h"

#include <cmath>

namespace {

// Gives every polygon its offset polygon, then lets each report the cuts its offsets make on
// its edges; a polygon made earlier keeps the one it has.
void CreateAndCut(Container<SPol>& spols, bool flag, double tol) {
    for (int k = 0; k < spols.Length(); ++k) {
        SPol* pol = spols[k];
        if (pol == nullptr || pol->opol.m_obj != nullptr) continue;
        pol->opol.m_obj = OPol::Create(*pol, flag, tol);
    }
    for (int k = 0; k < spols.Length(); ++k)
        if (spols[k] != nullptr && spols[k]->opol.m_obj != nullptr)
            spols[k]->opol.m_obj->CutSharedEdges(tol);
}

// Splits every shared edge into chunks at its cuts, with the edge's points copied once.
void SplitEdges(Container<SEdg>& sedgs, Remap<double>& remap, double tol) {
    for (int e = 0; e < sedgs.Length(); ++e)
        if (sedgs[e] != nullptr && sedgs[e]->shaEdgLeg.m_obj != nullptr)
            sedgs[e]->shaEdgLeg.m_obj->SplitToChunkAndRemapPnts(remap, tol);
}

void DividePols(Container<SPol>& spols, Remap<double>& remap, double tol) {
    for (int k = 0; k < spols.Length(); ++k)
        if (spols[k] != nullptr && spols[k]->opol.m_obj != nullptr)
            spols[k]->opol.m_obj->Divide(remap, tol);
}

void DrawPols(Container<SPol>& spols, Polys& out) {
    for (int k = 0; k < spols.Length(); ++k)
        if (spols[k] != nullptr && spols[k]->opol.m_obj != nullptr)
            spols[k]->opol.m_obj->DrawExclude(out);
}

} // namespace

void SMesh::Offset(Polys& out, OffsetMode mode, double approxTol, double tol) {
    if (polys == nullptr) return;

    // 1. Loops of the points along the selected edges, with the side each lies on.
    Container<DynamicArray<SPnt*>> loops;
    DynamicArray<e_InOut> flags;
    CalculateLoops(loops, flags);

    // 2. Offset parameters. In single mode a loop flagged 1 is moved by negative handle values
    //    only and any other loop by positive ones only; the other side gets distance 0. In the
    //    other modes every side moves by the magnitude.
    for (int j = 0; j < loops.Length(); ++j) {
        DynamicArray<SPnt*> const* loop = loops[j];
        if (loop == nullptr) continue;
        e_InOut const f = j < flags.Length() ? flags[j] : e_InOutUndecided;
        for (int i = 0; i < loop->Length(); ++i) {
            SPnt* p = (*loop)[i];
            if (p == nullptr || p->param.m_obj != nullptr) continue;
            SEdg const* e = p->edg.GetObj();
            if (e == nullptr || !e->selected || e->hnd.m_obj == nullptr) continue;
            double const b = e->hnd.m_obj->value;
            // A damaged value moves nothing: the point keeps the default distance 0.
            if (!std::isfinite(b)) continue;
            bool const still =
                mode == 0 && ((f == e_InOutOut && b > 0.0) || (f != e_InOutOut && b < 0.0));
            p->InitializeOffsetParam(still ? 0.0 : std::fabs(b), nullptr, approxTol);
        }
    }

    // 3. Every source point is copied into the output at most once.
    Remap<double> remap(out.m_pnts, polys->m_pnts, e_RemapCopyAll);

    // 4.-6. Offset polygons, their cuts, the chunks of the shared edges, the division; then
    //       everything is drawn.
    CreateAndCut(spols, true, tol);
    SplitEdges(sedgs, remap, tol);
    DividePols(spols, remap, tol);
    DrawPols(spols, out);
}

namespace {

// An edge that gets a rounding.
bool IsRounded(SEdg const& e) {
    return e.RoundRadius() > 0.0;
}

} // namespace

void SMesh::Round(Polys& out, ec_RoundMode const& mode, Container<NurbsSegment<double>>& rails,
                  double tol) {
    // 1. Nothing is handed back through the rails.
    rails.Reset();
    if (polys == nullptr) return;
    int const srcPntCount = polys->m_pnts.Length();

    // 2. The pull-back of every rounded edge on both its faces.
    for (int e = 0; e < sedgs.Length(); ++e)
        if (sedgs[e] != nullptr && sedgs[e]->selected) sedgs[e]->InitializeOffsetParams(mode, tol);

    // 3.-6. As for offsetting: one copy of every source point, the offset polygons, their
    //       cuts, the chunks, the division.
    Remap<double> remap(out.m_pnts, polys->m_pnts, e_RemapCopyAll);
    CreateAndCut(spols, false, tol);
    SplitEdges(sedgs, remap, tol);
    DividePols(spols, remap, tol);

    // 7. The rounded strips; each takes its rails from the divided faces and removes from them
    //    what it replaces.
    for (int e = 0; e < sedgs.Length(); ++e) {
        SEdg* edge = sedgs[e];
        if (edge == nullptr || !IsRounded(*edge)) continue;
        edge->roundEdg.ResetObj();
        edge->roundEdg.m_obj = new RoundEdg(*edge, out.m_pnts, mode, tol, srcPntCount);
    }

    // 8. The strips between a flat face's old edges and its pulled-back boundary give way to
    //    the rounded strips.
    for (int k = 0; k < spols.Length(); ++k) {
        SPol* pol = spols[k];
        if (pol == nullptr || pol->surf == nullptr || !pol->surf->IsFSurf()) continue;
        if (auto* flat = dynamic_cast<OFlat*>(pol->opol.m_obj)) flat->sideCurs.Reset();
    }

    // 9. One corner per mesh vertex at the ends of the rounded edges: a corner links itself to
    //    every point of its vertex, so the other edges there find it.
    Container<RoundCorn> corners;
    for (int e = 0; e < sedgs.Length(); ++e) {
        SEdg* edge = sedgs[e];
        if (edge == nullptr || !IsRounded(*edge)) continue;
        for (SPnt* p : {edge->startPnt.GetObj(), edge->endPnt.GetObj()}) {
            if (p == nullptr || p->corner.GetObj() != nullptr) continue;
            corners.m_items = MoveItemToCont(corners.m_items, corners.m_count, corners.m_capacity,
                                             new RoundCorn(remap, *p, tol, srcPntCount), 8);
        }
    }

    // 10.-12. The faces, then the strips, then the corners.
    DrawPols(spols, out);
    for (int e = 0; e < sedgs.Length(); ++e)
        if (sedgs[e] != nullptr && sedgs[e]->roundEdg.m_obj != nullptr)
            sedgs[e]->roundEdg.m_obj->Draw(out);
    for (int c = 0; c < corners.Length(); ++c)
        if (corners[c] != nullptr) corners[c]->Draw(out);
    // 13. The corners go with this call; the points' corner links then read empty.
}
