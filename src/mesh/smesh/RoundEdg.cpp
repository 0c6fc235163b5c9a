#include "mesh/smesh/RoundEdg.h"

#include "base/BRay.h"
#include "base/ContainerAlgo.h"
#include "base/ObjectGrid.h"
#include "base/WrapIndex.h"
#include "cell/EnumICell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/segment/ArcBezier.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/GridSetEdg.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"
#include "mesh/smesh/OFlat.h"
#include "mesh/smesh/ONurb.h"
#include "mesh/smesh/SMesh.h"
#include "mesh/smesh/ShaEdgLeg.h"
#include "mesh/smesh/SrcObj.h"
#include "mesh/smesh/UniCut.h"

namespace {

using BSeg = BaseSegment<double>;
using Spots = Container<EdgSpot<double>>;
using V3 = Vec3<double>;
using Patch = NurbsSurface<double>;

template <class T>
void REdgAppend(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}

template <class T>
void Insert(Container<T>& c, T* item, int i, int step) {
    c.m_items = InsertItemToCont(c.m_items, c.m_count, c.m_capacity, item, i, step);
}

V3 FirstCp(BSeg const& s) {
    return s.PC(0).CalcCp();
}

V3 LastCp(BSeg const& s) {
    return s.PC(s.Count() - 1).CalcCp();
}

// The first and last stored point of p's segment.
bool SegEnds(SPnt const* p, int& a, int& b) {
    BSeg const* s = p != nullptr ? p->Seg() : nullptr;
    if (s == nullptr || s->Count() < 1) return false;
    a = s->Pnt(0);
    b = s->Pnt(s->Count() - 1);
    return true;
}

SEdg const* EdgOf(SPnt const* p) {
    return p != nullptr ? p->edg.GetObj() : nullptr;
}

ShaEdgLeg const* REdgLegOf(SPnt const* p) {
    SEdg const* e = EdgOf(p);
    return e != nullptr ? e->shaEdgLeg.m_obj : nullptr;
}

// The index of the cut that the offset line of src's edge made on leg, counted from stored
// point a towards stored point b; -1 when there is none (or no leg, no source).
int CutI(ShaEdgLeg const* leg, SPnt const* src, int a, int b) {
    if (leg == nullptr || src == nullptr) return -1;
    return leg->FindOrientedCutI(OPolSrcObj(src), a, b).m_val;
}

// Whether p's edge is rounded too.
bool IsRoundedEdg(SPnt const* p) {
    SEdg const* e = EdgOf(p);
    return e != nullptr && e->RoundRadius() > 0.0;
}

// The position of s along the line of ray r, in units of its direction.
double ProjT(EdgSpot<double> const& s, BRay<double> const& r) {
    double const dd = r.direction.Dot(r.direction);
    return dd == 0.0 ? 0.0 : (s.origin - r.origin).Dot(r.direction) / dd;
}

e_AcwEdg4 Edg4(int e) {
    return static_cast<e_AcwEdg4>(WrapIndex(e, 4));
}

// The sub-patches of an offset NURBS polygon seen from one of its edges: cell (i, j) lies at
// place i along the edge and j steps inward; null outside the grid or for a taken cell.
struct EdgGrid {
    ObjectGrid<SObject<Patch>>& grid;
    e_AcwEdg4 edge;
    int along;
    int inward;

    EdgGrid(ObjectGrid<SObject<Patch>>& g, e_AcwEdg4 e)
        : grid(g), edge(e), along(e % 2 == 0 ? g.CountU() : g.CountV()),
          inward(e % 2 == 0 ? g.CountV() : g.CountU()) {}

    SObject<Patch>* Cell(int i, int j) const {
        if (i < 0 || j < 0 || i >= along || j >= inward) return nullptr;
        return grid.EdgUVPntM(edge, i, j);
    }
    Patch* At(int i, int j) const {
        SObject<Patch>* c = Cell(i, j);
        return c != nullptr ? c->m_obj : nullptr;
    }
};

// Appends the boundary of patch p on edge e as a rail, with its spots.
void AddGridRail(Container<BSeg>& rails, Container<Spots>& spots, Patch const& p, e_AcwEdg4 e,
                 Patch const* neighbour) {
    BSeg* rail = p.CalcGridEdg(e);
    if (rail == nullptr) return;
    auto* list = new Spots();
    p.CalcEdgSpots(*list, e, neighbour);
    REdgAppend(rails, rail, 4);
    REdgAppend(spots, list, 4);
}

// Collapses side `side` of the sub-patches (0, j), j = from .. to, of the column at place i to
// the control point at the start corner of that side of sub-patch (i, to).
void CloseColumn(EdgGrid const& g, int i, int from, int to, e_AcwEdg4 side) {
    Patch* q = g.At(i, to);
    if (q == nullptr || q->m_cp_grid.CountU() < 1 || q->m_cp_grid.CountV() < 1) return;
    PntPw<double> const corner = *q->m_cp_grid.EdgUVPnt(side, 0, 0);
    for (int j = from; j <= to; ++j) {
        Patch* p = g.At(i, j);
        if (p == nullptr) continue;
        GridSetEdg(p->m_cp_grid, corner, side);
        p->RefreshBox();
        p->AllocEdg();
    }
}

// Deletes the segments of the closed chain marked in del and compacts it; the new index of
// segment h.
int DeleteMarked(Container<BSeg>& segs, DynamicArray<bool> const& del, int h) {
    int const n = segs.Length();
    int kept = 0;
    int newH = -1;
    for (int k = 0; k < n; ++k) {
        BSeg* s = segs.m_items[k];
        if (del[k]) {
            segs.m_items[k] = nullptr;
            delete s;
            continue;
        }
        if (k == h) newH = kept;
        segs.m_items[kept++] = s;
    }
    segs.m_count = kept;
    return newH;
}

// The face-curve rail of a flat polygon (see AllocRail). startPos and endPos are the edge's
// points at the rail's start and end.
void AllocRailFlat(Container<BSeg>& rails, Container<Spots>& spots, SPnt const& P, OFlat& of,
                   Surf const& surf, int b0, int b1, int a0, int a1, V3 const& startPos,
                   V3 const& endPos) {
    Vec2<int> const loc = of.LocateFSurSegI(0, P.index);
    if (loc.x < 0 || loc.x >= of.faceCurs.Length() || of.faceCurs[loc.x] == nullptr) return;
    NurbsCurve<double>& L = *of.faceCurs[loc.x];
    Container<BSeg>& segs = L.SegM();
    int const n = segs.Length();
    int h = loc.y;
    if (n < 2 || h < 0 || h >= n) return;
    for (int k = 0; k < n; ++k)
        if (segs[k] == nullptr || segs[k]->Count() < 2) return;

    int nb = (b0 >= 0 && b1 >= 0 && b1 - b0 > 0) ? b1 - b0 : 0;
    int na = (a0 >= 0 && a1 >= 0 && a1 - a0 > 0) ? a1 - a0 : 0;
    auto type = [&of](BSeg const& s) {
        int const id = s.m_id;
        return (id >= 0 && id < of.segIds.Length()) ? of.segIds[id].type : -1;
    };
    {
        BSeg const& rail = *segs[h];
        BSeg const& before = *segs[WrapIndex(h - 1, n)];
        BSeg const& before2 = *segs[WrapIndex(h - 2, n)];
        BSeg const& after = *segs[WrapIndex(h + 1, n)];
        // A connecting piece next to the rail that the rounding covers anyway.
        if (nb == 0 && type(before) == 4 && type(before2) == 0 &&
            startPos.Dist(FirstCp(rail)) < startPos.Dist(FirstCp(before)))
            nb = 1;
        if (na == 0 && type(after) == 4 && endPos.Dist(LastCp(rail)) < endPos.Dist(LastCp(after)))
            na = 1;
    }
    if (nb + na > 0 && nb + na < n) {
        BSeg& rail = *segs[h];
        BSeg const& first = *segs[WrapIndex(h - nb, n)];
        BSeg const& last = *segs[WrapIndex(h + na, n)];
        rail.PM(0).Copy(first.PC(0));
        rail.PM(rail.Count() - 1).Copy(last.PC(last.Count() - 1));
        rail.RefreshBox();
        DynamicArray<bool> del;
        for (int k = 0; k < n; ++k) del.Add(false, n);
        for (int k = 1; k <= nb; ++k) del[WrapIndex(h - k, n)] = true;
        for (int k = 1; k <= na; ++k) del[WrapIndex(h + k, n)] = true;
        h = DeleteMarked(segs, del, h);
        L.RefreshClosed();
    }
    int const m = segs.Length();
    if (m < 2 || h < 0) return;

    V3 norm = of.csys.k;
    V3 n2;
    if (surf.CalcNorm(n2)) norm = n2;
    BSeg* copy = segs[h]->Clone();
    if (copy == nullptr) return;
    auto* list = new Spots();
    copy->CalcEdgSpots(*list, norm);
    REdgAppend(rails, copy, 4);
    REdgAppend(spots, list, 4);
    if (list->Length() == 0) return;

    // The cross-sections at the rail's ends follow the face boundary beyond them.
    BRay<double> t;
    segs[WrapIndex(h - 1, m)]->CalcTan(t, e_TanEnd);
    (*list)[0]->hasEndTan = true;
    (*list)[0]->endTan = t.direction;
    segs[WrapIndex(h + 1, m)]->CalcTan(t, e_TanStartRev);
    (*list)[list->Length() - 1]->hasEndTan = true;
    (*list)[list->Length() - 1]->endTan = t.direction;
}

// The sub-patch rails of a NURBS polygon (see AllocRail).
void AllocRailNurbs(Container<BSeg>& rails, Container<Spots>& spots, SPnt const& P, ONurb& on,
                    int s, int e, int b0, int b1, int a0, int a1) {
    int const r = b0;
    e_AcwEdg4 const u = Edg4(P.index.position);
    EdgGrid const g(on.divGrid, u);
    if (g.along < 1 || g.inward < 1) return;

    // Sub-patches between this offset line and a farther one of the neighbour close to a point
    // at the corner, so that the rounding meets the farther line.
    if (s == -1 && r < b1) CloseColumn(g, 0, r + 1, b1, Edg4(u + 3));
    if (e == -1 && a0 >= 0 && a1 >= 0 && r < a1) {
        // The start corner of side u + 2 of the last column's sub-patch, written on side u + 1.
        Patch* q = g.At(g.along - 1, a1);
        if (q != nullptr && q->m_cp_grid.CountU() > 0 && q->m_cp_grid.CountV() > 0) {
            PntPw<double> const corner = *q->m_cp_grid.EdgUVPnt(Edg4(u + 2), 0, 0);
            for (int j = r + 1; j <= a1; ++j) {
                Patch* p = g.At(g.along - 1, j);
                if (p == nullptr) continue;
                GridSetEdg(p->m_cp_grid, corner, Edg4(u + 1));
                p->RefreshBox();
                p->AllocEdg();
            }
        }
    }
    // The rows the rounding replaces.
    for (int i = 0; i < g.along; ++i)
        for (int j = 0; j <= r && j < g.inward; ++j)
            if (SObject<Patch>* c = g.Cell(i, j)) c->ResetObj();

    int const last = e == -1 ? g.along - 1 : e;
    for (int i = s + 1; i <= last; ++i) {
        Patch const* p = g.At(i, r + 1);
        if (p == nullptr) continue;
        AddGridRail(rails, spots, *p, u, r + 2 < g.inward ? g.At(i, r + 2) : nullptr);
    }
}

// The closed-edge fallback of AllocRail: a closed edge without cuts (a cap's rim).
void AllocRailClosed(Container<BSeg>& rails, Container<Spots>& spots, SPnt const& P, OPol* op) {
    if (auto* on = dynamic_cast<ONurb*>(op)) {
        e_AcwEdg4 const g = Edg4(P.index.position);
        EdgGrid const grid(on->divGrid, g);
        if (SObject<Patch>* c = grid.Cell(0, 0)) c->ResetObj();
        if (grid.inward > 1)
            if (Patch const* p = grid.At(0, 1)) AddGridRail(rails, spots, *p, g, nullptr);
        return;
    }
    auto* of = dynamic_cast<OFlat*>(op);
    if (of == nullptr || of->faceCurs.Length() == 0) return;
    Vec2<int> const loc = of->LocateFSurSegI(0, P.index);
    if (loc.x < 0 || loc.x >= of->faceCurs.Length() || of->faceCurs[loc.x] == nullptr) return;
    NurbsCurve<double> const& L = *of->faceCurs[loc.x];
    if (L.SegCount() != 1 || L.Seg()[0] == nullptr) return;
    BSeg const& only = *L.Seg()[0];
    bool const closed = only.m_closed || (only.Count() > 1 && only.Pnt(0) >= 0 &&
                                          only.Pnt(0) == only.Pnt(only.Count() - 1));
    if (!closed) return;
    BSeg* copy = only.Clone();
    if (copy == nullptr) return;
    auto* list = new Spots();
    copy->CalcEdgSpots(*list, of->csys.k);
    REdgAppend(rails, copy, 4);
    REdgAppend(spots, list, 4);
}

// A new spot list of n copies of s.
Spots* SpotCopies(EdgSpot<double> const& s, int n) {
    auto* list = new Spots();
    for (int k = 0; k < n; ++k) REdgAppend(*list, s.Clone(), n);
    return list;
}

// Pads chain `to` at its front with `count` rails of chain `from` (rail k for place k),
// collapsed onto the first stored point of `to`.
void PadFront(Container<BSeg>& toRails, Container<Spots>& toSpots, Container<BSeg> const& fromRails,
              Container<Spots> const& fromSpots, int count) {
    if (toRails.Length() == 0 || toRails[0] == nullptr || toSpots.Length() == 0 ||
        toSpots[0] == nullptr || toSpots[0]->Length() == 0)
        return;
    int const idx = toRails[0]->Pnt(0);
    V3 const pos = FirstCp(*toRails[0]);
    EdgSpot<double> const spot = *(*toSpots[0])[0];
    for (int k = 0; k < count && k < fromRails.Length() && k < fromSpots.Length(); ++k) {
        if (fromRails[k] == nullptr || fromSpots[k] == nullptr) break;
        BSeg* s = fromRails[k]->CloneSingular(pos, idx);
        if (s == nullptr) break;
        Insert(toRails, s, k, 4);
        Insert(toSpots, SpotCopies(spot, fromSpots[k]->Length()), k, 4);
    }
}

// Pads chain `to` at its back with `count` rails of chain `from` (the rail at the index of the
// chain's current length), collapsed onto the last stored point of `to`.
void PadBack(Container<BSeg>& toRails, Container<Spots>& toSpots, Container<BSeg> const& fromRails,
             Container<Spots> const& fromSpots, int count) {
    int const n = toRails.Length();
    if (n == 0 || toRails[n - 1] == nullptr || toSpots.Length() != n || toSpots[n - 1] == nullptr ||
        toSpots[n - 1]->Length() == 0)
        return;
    BSeg const& lastRail = *toRails[n - 1];
    int const idx = lastRail.Pnt(lastRail.Count() - 1);
    V3 const pos = LastCp(lastRail);
    Spots const& lastList = *toSpots[n - 1];
    EdgSpot<double> const spot = *lastList[lastList.Length() - 1];
    for (int c = 0; c < count; ++c) {
        int const k = toRails.Length();
        if (k >= fromRails.Length() || k >= fromSpots.Length() || fromRails[k] == nullptr ||
            fromSpots[k] == nullptr)
            break;
        BSeg* s = fromRails[k]->CloneSingular(pos, idx);
        if (s == nullptr) break;
        REdgAppend(toRails, s, 4);
        REdgAppend(toSpots, SpotCopies(spot, fromSpots[k]->Length()), 4);
    }
}

Patch* FirstPatch(Container<Patch> const& c) {
    return c.Length() > 0 ? c[0] : nullptr;
}

Patch* LastPatch(Container<Patch> const& c) {
    return c.Length() > 0 ? c[c.Length() - 1] : nullptr;
}

} // namespace

RoundEdg::RoundEdg(SEdg& edge, Points<double>& points, ec_RoundMode const& mode, double /*tol*/,
                   int /*srcPntCount*/)
    : edg(edge) {
    AllocRail(fwdRails, fwdSpots, e_AcwEdgTop);
    AllocRail(revRails, revSpots, e_AcwEdgBottom);
    AllocMissingRail(points);

    int const m = mode.Int();
    if (fwdRails.Length() == revRails.Length()) {
        for (int n = 0; n < fwdRails.Length(); ++n) {
            BSeg const* f = fwdRails[n];
            BSeg const* r = revRails[n];
            if (f == nullptr || r == nullptr || f->Count() != r->Count()) continue;
            if (m == 0 || m == 2) {
                PatchEdg(points, n);
            } else if (m == 1) {
                if (r->Count() == 2) {
                    DynamicArray<int> ids;
                    ids.Add(r->Pnt(0), 4);
                    ids.Add(f->Pnt(0), 4);
                    ids.Add(f->Pnt(f->Count() - 1), 4);
                    ids.Add(r->Pnt(r->Count() - 1), 4);
                    // The loop is made of stored points only: a rail end that names none
                    // gives no face.
                    bool stored = true;
                    for (int k = 0; k < ids.Length(); ++k)
                        stored = stored && ids[k] >= 0 && ids[k] < points.Length();
                    if (stored) REdgAppend(chamFaces, new NurbsCurve<double>(points, ids, true), 4);
                } else {
                    auto* s = new Patch(points);
                    s->Alloc2SegU(*r, *f);
                    if (s->CountU() < 1 || s->CountV() < 1) {
                        delete s;
                        continue;
                    }
                    REdgAppend(patches, s, 4);
                }
            }
        }
    }
    for (int k = 0; k < patches.Length(); ++k) {
        if (patches[k] == nullptr) continue;
        patches[k]->RefreshClosed();
        patches[k]->AllocEdg();
    }
}

RoundEdg::~RoundEdg() = default;

void RoundEdg::AllocRail(Container<BSeg>& rails, Container<Spots>& spots, e_AcwEdg4 side) {
    if (side != e_AcwEdgTop && side != e_AcwEdgBottom) return;
    bool const fwd = side == e_AcwEdgTop;
    SPnt* P = fwd ? edg.startPnt.GetObj() : edg.endPnt.GetObj();
    if (P == nullptr) return;
    SPol* F = P->pol.GetObj();
    ShaEdgLeg const* leg = edg.shaEdgLeg.m_obj;
    BSeg const* pseg = P->Seg();
    if (F == nullptr || F->surf == nullptr || F->opol.m_obj == nullptr || leg == nullptr ||
        pseg == nullptr || pseg->Count() < 2)
        return;
    OPol* op = F->opol.m_obj;
    SPnt* prev = F->PrevSPnt(P->index, true);
    SPnt* next = F->NextSPnt(P->index, true);
    int const before = rails.Length();

    if (prev != nullptr && next != nullptr && prev != next && REdgLegOf(prev) != nullptr &&
        REdgLegOf(next) != nullptr) {
        // Cuts on this edge counted from P; on the neighbouring edges counted from the
        // vertex they share with this edge.
        int pa = -1, pb = -1, qa = -1, qb = -1, na = -1, nb = -1;
        SegEnds(P, pa, pb);
        SegEnds(prev, qa, qb);
        SegEnds(next, na, nb);
        int const s = CutI(leg, prev, pa, pb);
        int const e = CutI(leg, next, pa, pb);
        int const b0 = CutI(REdgLegOf(prev), P, qb, qa);
        int const a0 = CutI(REdgLegOf(next), P, na, nb);
        SPnt* fanB = nullptr;
        if (SPnt* q = P->nextAcw.GetObj())
            if (SPol* qp = q->pol.GetObj()) fanB = qp->PrevSPnt(q->index, true);
        int const b1 = CutI(REdgLegOf(prev), fanB, qb, qa);
        int const a1 = CutI(REdgLegOf(next), next->prevAcw.GetObj(), na, nb);

        auto* of = dynamic_cast<OFlat*>(op);
        auto* on = dynamic_cast<ONurb*>(op);
        if (F->surf->IsFSurf() && of != nullptr && of->faceCurs.Length() > 0)
            AllocRailFlat(rails, spots, *P, *of, *F->surf, b0, b1, a0, a1, FirstCp(*pseg),
                          LastCp(*pseg));
        else if (on != nullptr && b0 >= 0 && b0 == a0)
            AllocRailNurbs(rails, spots, *P, *on, s, e, b0, b1, a0, a1);

        if (spots.Length() > before && leg->seg.m_obj != nullptr) {
            // A neighbouring rounded edge at a rail end: the spot's place along the edge's
            // tangent line at the vertex they share decides the corner of the cross-section.
            BSeg const& shared = *leg->seg.m_obj;
            BRay<double> startRay;
            BRay<double> endRay;
            shared.CalcTan(startRay, e_TanStart);
            shared.CalcTan(endRay, e_TanEndRev);
            BRay<double> const& atFirst = fwd ? startRay : endRay;
            BRay<double> const& atLast = fwd ? endRay : startRay;
            Spots* firstList = spots[before];
            Spots* lastList = spots[spots.Length() - 1];
            if (IsRoundedEdg(prev) && firstList != nullptr && firstList->Length() > 0) {
                EdgSpot<double>& sp = *(*firstList)[0];
                sp.hasProj = true;
                sp.projT = ProjT(sp, atFirst);
            }
            if (IsRoundedEdg(next) && lastList != nullptr && lastList->Length() > 0) {
                EdgSpot<double>& sp = *(*lastList)[lastList->Length() - 1];
                sp.hasProj = true;
                sp.projT = ProjT(sp, atLast);
            }
        }
    } else {
        bool const closed =
            pseg->m_closed || (pseg->Pnt(0) >= 0 && pseg->Pnt(0) == pseg->Pnt(pseg->Count() - 1));
        if (closed && leg->cuts.Length() == 0) AllocRailClosed(rails, spots, *P, op);
    }

    if (!fwd) {
        // Both chains run along the edge: rail n of each covers the same stretch.
        rails.Reverse();
        for (int k = 0; k < rails.Length(); ++k)
            if (rails[k] != nullptr) rails[k]->Reverse();
        spots.Reverse();
        for (int k = 0; k < spots.Length(); ++k)
            if (spots[k] != nullptr) spots[k]->Reverse();
    }
}

void RoundEdg::AllocMissingRail(Points<double> const& /*points*/) {
    if (fwdRails.Length() == 0 || revRails.Length() == 0) return;
    SPol const* F = edg.fwdPol.GetObj();
    SPol const* R = edg.revPol.GetObj();
    SPnt const* P = edg.startPnt.GetObj();
    SPnt const* Q = edg.endPnt.GetObj();
    ShaEdgLeg const* leg = edg.shaEdgLeg.m_obj;
    if (F == nullptr || R == nullptr || P == nullptr || Q == nullptr || leg == nullptr ||
        F->surf == nullptr || R->surf == nullptr || !F->surf->IsNSurf() || !R->surf->IsNSurf())
        return;
    // Every index counted along the edge, from its start.
    int a = -1, b = -1;
    if (!SegEnds(P, a, b)) return;
    int const count = leg->cuts.Length();
    auto front = [&](SPnt const* src) {
        int const i = CutI(leg, src, a, b);
        return i < 0 ? 0 : i + 1;
    };
    auto back = [&](SPnt const* src) {
        int const i = CutI(leg, src, a, b);
        return i < 0 ? count + 1 : i + 1;
    };
    int const f1 = front(F->PrevSPnt(P->index, true));
    int const f2 = front(R->NextSPnt(Q->index, true));
    int const g1 = back(F->NextSPnt(P->index, true));
    int const g2 = back(R->PrevSPnt(Q->index, true));

    if (f1 < f2)
        PadFront(revRails, revSpots, fwdRails, fwdSpots, f2 - f1);
    else if (f2 < f1)
        PadFront(fwdRails, fwdSpots, revRails, revSpots, f1 - f2);
    if (g2 < g1)
        PadBack(revRails, revSpots, fwdRails, fwdSpots, g1 - g2);
    else if (g1 < g2)
        PadBack(fwdRails, fwdSpots, revRails, revSpots, g2 - g1);
}

int RoundEdg::PatchEdg(Points<double>& points, int n) {
    if (n < 0 || n >= fwdRails.Length() || n >= revRails.Length() || n >= fwdSpots.Length() ||
        n >= revSpots.Length())
        return -1;
    BSeg const* fr = fwdRails[n];
    BSeg const* rr = revRails[n];
    Spots const* fs = fwdSpots[n];
    Spots const* rs = revSpots[n];
    if (fr == nullptr || rr == nullptr || fs == nullptr || rs == nullptr) return -1;
    int const m = fr->TpCount();
    int const rows = fr->Count();
    if (m < 1 || rows != rr->Count() || fs->Length() < m || rs->Length() < m) return -1;

    Container<BSeg> curves;
    NurbsSegment<double>* c0 = NurbsSegment<double>::CloneNSeg(*rr);
    NurbsSegment<double>* c1 = NurbsSegment<double>::CloneNSeg(*fr);
    REdgAppend(curves, static_cast<BSeg*>(c0), 2);
    REdgAppend(curves, static_cast<BSeg*>(c1), 2);
    if (c0 == nullptr || c1 == nullptr || c0->Knot() == nullptr || c1->KnotM() == nullptr)
        return -1;
    *c1->KnotM() = *c0->Knot();

    // Cross-sections: the arc from the reverse spot over the corner to the forward spot.
    VectorArray<Vec3<double>, double> startTan;
    VectorArray<Vec3<double>, double> endTan;
    for (int k = 0; k < m; ++k) {
        EdgSpot<double> const& s1 = *(*rs)[k];
        EdgSpot<double> const& s2 = *(*fs)[k];
        V3 A;
        V3 B;
        EdgSpot<double>::CalcProjPoints(A, B, s1, s2);
        ArcBezier<double> const arc(s1.origin, (A + B) * 0.5, s2.origin);
        startTan.Add(arc.m_p1 - arc.m_p0, rows);
        endTan.Add(arc.m_p3 - arc.m_p2, rows);
    }
    // The overlap rows of a closed rail repeat the rows they stand for.
    for (int k = m; k < rows; ++k) {
        startTan.Add(V3(startTan[k - m]), rows);
        endTan.Add(V3(endTan[k - m]), rows);
    }

    auto* patch = new Patch(points);
    if (!patch->AllocLoftSegU(curves, c0->m_closed, &startTan, &endTan)) {
        delete patch;
        return -1;
    }
    patch->RefreshNoPnt(points);
    if (Patch* last = LastPatch(patches))
        Patch::ConnectSurfToSurfLegacy(points, *patch, e_AcwEdgLeft, *last, e_AcwEdgRight, true);
    REdgAppend(patches, patch, 4);
    return patches.Length() - 1;
}

void RoundEdg::Draw(Polys& out) {
    SPol const* F = edg.fwdPol.GetObj();
    Surf const* src = F != nullptr ? F->surf : nullptr;
    int const elem = src != nullptr ? src->elemI : -1;
    int const sketch = src != nullptr ? src->sketchColor : -1;
    int const grow = patches.Length() + chamFaces.Length() + 1;
    // The round faces out of the solid: the way the two faces it replaces face together, at a
    // convex edge and a concave one alike.
    Vec3<double> outward(0, 0, 0);
    for (SPol const* s : {F, static_cast<SPol const*>(edg.revPol.GetObj())}) {
        Vec3<double> n;
        if (s != nullptr && s->surf != nullptr && s->surf->CalcNorm(n) && n.Normalize())
            outward = outward + n;
    }
    bool const aligned = outward.Normalize();
    for (int k = 0; k < patches.Length(); ++k) {
        Patch* p = patches[k];
        if (p == nullptr) continue;
        patches.m_items[k] = nullptr;
        auto* ns = new NSurf(out.m_pnts);
        ns->surface.ResetObj();
        ns->surface.m_obj = p;
        ns->SetElemSketchMat(elem, sketch, -1);
        if (aligned) ns->AlignSurf(outward);
        REdgAppend(out.m_surfs, static_cast<Surf*>(ns), grow);
    }
    for (int k = 0; k < chamFaces.Length(); ++k) {
        NurbsCurve<double> const* c = chamFaces[k];
        if (c == nullptr || c->SegCount() == 0) continue;
        auto* fs = new FSurf(out.m_pnts, c->Seg());
        fs->SetElemSketchMat(elem, sketch, -1);
        if (aligned) fs->AlignSurf(outward);
        REdgAppend(out.m_surfs, static_cast<Surf*>(fs), grow);
    }
}

void RoundEdg::Join(Points<double>& points, RoundEdg& a, RoundEdg& b, SPnt const& p) {
    auto pick = [&p](RoundEdg const& r, e_AcwEdg4& e) -> Patch* {
        if (r.patches.Length() == 0) return nullptr;
        if (r.IsAtStart(p)) {
            e = e_AcwEdgLeft;
            return FirstPatch(r.patches);
        }
        if (r.IsAtEnd(p)) {
            e = e_AcwEdgRight;
            return LastPatch(r.patches);
        }
        return nullptr;
    };
    e_AcwEdg4 ea = e_AcwEdgLeft;
    e_AcwEdg4 eb = e_AcwEdgLeft;
    Patch* pa = pick(a, ea);
    if (pa == nullptr) return;
    Patch* pb = pick(b, eb);
    if (pb == nullptr || pb == pa) return;
    Patch::ConnectSurfToSurfLegacy(points, *pa, ea, *pb, eb, true);
    // The weld rewrites control points of the grids; the boundary segments made from the old
    // grids would still name the points it replaced.
    for (Patch* q : {pa, pb}) {
        q->m_edge_segs.Reset();
        q->AllocEdg();
    }
}

bool RoundEdg::IsNSeg(SPnt const& p) const {
    if (patches.Length() > 0) {
        if (IsAtStart(p)) {
            Patch const* f = FirstPatch(patches);
            return f != nullptr && f->IsEdgOuterNotSing(e_AcwEdgLeft);
        }
        if (IsAtEnd(p)) {
            Patch const* l = LastPatch(patches);
            return l != nullptr && l->IsEdgOuterNotSing(e_AcwEdgRight);
        }
        return false;
    }
    if (chamFaces.Length() > 0) {
        if (IsAtStart(p)) return chamFaces[0] != nullptr && chamFaces[0]->SegCount() == 4;
        if (IsAtEnd(p)) {
            NurbsCurve<double> const* l = chamFaces[chamFaces.Length() - 1];
            return l != nullptr && l->SegCount() == 4;
        }
    }
    return false;
}

BaseSegment<double> const* RoundEdg::Seg(SPnt const& p) const {
    auto edgeSeg = [](Patch const* s, int e) -> BaseSegment<double> const* {
        if (s == nullptr || s->m_edge_segs.Length() <= e) return nullptr;
        return s->m_edge_segs[e];
    };
    auto loopSeg = [](NurbsCurve<double> const* c, int i) -> BaseSegment<double> const* {
        if (c == nullptr || c->SegCount() <= i) return nullptr;
        return c->Seg()[i];
    };
    if (patches.Length() > 0) {
        if (IsAtStart(p)) return edgeSeg(FirstPatch(patches), e_AcwEdgLeft);
        if (IsAtEnd(p)) return edgeSeg(LastPatch(patches), e_AcwEdgRight);
        return nullptr;
    }
    if (chamFaces.Length() > 0) {
        if (IsAtStart(p)) return loopSeg(chamFaces[0], 0);
        if (IsAtEnd(p)) return loopSeg(chamFaces[chamFaces.Length() - 1], 2);
    }
    return nullptr;
}

bool RoundEdg::CalcAlignTan(BRay<double>& ray, SPnt const& p) const {
    ShaEdgLeg const* leg = edg.shaEdgLeg.m_obj;
    if (leg == nullptr || leg->seg.m_obj == nullptr) return false;
    if (IsAtStart(p)) {
        leg->seg.m_obj->CalcTan(ray, e_TanStart);
        return true;
    }
    if (IsAtEnd(p)) {
        leg->seg.m_obj->CalcTan(ray, e_TanEndRev);
        return true;
    }
    return false;
}

bool RoundEdg::IsAtStart(SPnt const& p) const {
    return edg.IsStartSPnt(p.StoredPnt());
}

bool RoundEdg::IsAtEnd(SPnt const& p) const {
    return edg.IsEndSPnt(p.StoredPnt());
}
