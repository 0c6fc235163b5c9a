// Whole-set transforms, boxes, picks and exports of the polygon set.

#include "base/CSys.h"
#include "base/VectorArray.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/Surf.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// A point that has moved must be written back as moved; a new point stays new (the host does
// not have it yet).
void MarkMoved(Pnt<double>& p) {
    if (p.m_status != Pnt<double>::c_new) p.m_status = Pnt<double>::c_moved;
}

// Carries every stored point from or to a frame (to world when toWorld) and marks it moved.
void MovePntsCs(Points<double>& pnts, CSys<double> const& cs, bool toWorld) {
    for (int j = 0; j < pnts.Length(); ++j) {
        Pnt<double>& p = pnts.m_pnts[j];
        Vec3<double> const old = p.m_pos;
        if (toWorld)
            cs.CalcPntCsToWorld(p.m_pos, old);
        else
            cs.CalcPntWorldToCs(p.m_pos, old);
        MarkMoved(p);
    }
}

template <class T>
void TransfAppend(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}

// Box from the points, bubble from the box, as the polygon builder makes them.
void RefreshPolBox(Points<double> const& pnts, Pol& pol) {
    if (pol.m_polPnt.Length() == 0) return;
    SetBox(pol.m_box, pnts, pol.m_polPnt);
    pol.m_box.valid = true;
    pol.m_bubble.SetBoxPersp(pol.m_box);
}

// Applies move to each of the last n stored points (fewer when the store is shorter) and
// marks it moved.
template <class Move>
void MoveLastPnts(Points<double>& pnts, int n, Move move) {
    int const np = pnts.Length();
    if (n > np) n = np;
    for (int j = np - n; n > 0 && j < np; ++j) {
        Pnt<double>& p = pnts.m_pnts[j];
        move(p.m_pos);
        MarkMoved(p);
    }
}

// Polygons first .. last - 1 after their points moved: the projection goes, box and bubble
// are rebuilt from the points.
void RefreshPols(Container<Pol>& pols, Points<double> const& pnts, int first) {
    for (int i = first < 0 ? 0 : first; i < pols.Length(); ++i) {
        Pol* pol = pols[i];
        if (pol == nullptr) continue;
        pol->m_pol2d.ResetObj();
        RefreshPolBox(pnts, *pol);
    }
}

// The index of the first of the last n polygons (all of them when there are fewer).
int FirstOfLast(Container<Pol> const& pols, int n) {
    int const nl = pols.Length();
    return n > nl ? 0 : (n > 0 ? nl - n : nl);
}

void RefreshSurfs(Container<Surf>& surfs) {
    for (int i = 0; i < surfs.Length(); ++i) {
        Surf* s = surfs[i];
        if (s == nullptr) continue;
        s->RefreshP();
        s->RefreshBoxRecur();
    }
}

// The polygon a polygon pick names, with its edge inside the chain; null otherwise.
Pol const* PickedPol(Container<Pol> const& pols, PolPick<double> const& pick) {
    if (pick.m_item < 0 || pick.m_item >= pols.Length()) return nullptr;
    Pol const* pol = pols[pick.m_item];
    if (pol == nullptr || pol->Length() == 0) return nullptr;
    if (pick.m_edg < 0 || pick.m_edg >= pol->Length()) return nullptr;
    return pol;
}

// The edge segment a surface-edge pick names; null when the pick names none that exists.
BaseSegment<double>* PickedSeg(Container<Surf> const& surfs, GeomPick<double> const& pick) {
    if (!pick.IsESurfPick() || !pick.IsSurfEdgI()) return nullptr;
    int const item = pick.ItemI();
    if (item < 0 || item >= surfs.Length() || surfs[item] == nullptr) return nullptr;
    Surf const& s = *surfs[item];
    int const ih = pick.Ih();
    int const e = pick.EdgI();
    if (ih < 0 || ih >= s.IhCount() || e < 0 || e >= s.EdgCount(ih)) return nullptr;
    Container<BaseSegment<double>> const& loop = s[ih];
    if (e >= loop.Length()) return nullptr;
    return loop[e];
}

Surf const* PickedSurf(Container<Surf> const& surfs, GeomPick<double> const& pick) {
    if (!pick.IsESurfPick()) return nullptr;
    int const item = pick.ItemI();
    if (item < 0 || item >= surfs.Length()) return nullptr;
    return surfs[item];
}

// Calls visit with the surface of every incidence at a point of the picked surface's outer,
// non-singular edges, until visit answers true.
template <class Visit>
void VisitSurfPickNeighbours(Container<Surf> const& surfs, Container<DynamicArray<SIEP>> const& inc,
                             GeomPick<double> const& a, Visit&& visit) {
    Surf const* s = PickedSurf(surfs, a);
    if (s == nullptr) return;
    for (int ih = 0; ih < s->IhCount(); ++ih) {
        Container<BaseSegment<double>> const& loop = (*s)[ih];
        for (int e = 0; e < s->EdgCount(ih) && e < loop.Length(); ++e) {
            BaseSegment<double> const* seg = loop[e];
            if (seg == nullptr || seg->Count() <= 1 || !s->IsEdgOuterNotSing(ih, e)) continue;
            // Points 1 to the last: each corner is met once, as the first point of an edge is
            // the last of the edge before.
            for (int k = 1; k < seg->Count(); ++k) {
                int const p = seg->Pnt(k);
                if (p < 0 || p >= inc.Length() || inc[p] == nullptr) continue;
                DynamicArray<SIEP> const& at = *inc[p];
                for (int r = 0; r < at.Length(); ++r)
                    if (visit(at[r].m_elem)) return;
            }
        }
    }
}

double DistFromPlane(CSys<double> const& cs, Vec3<double> const& p) {
    Vec3<double> local;
    cs.CalcPntWorldToCs(local, p);
    return local.z;
}

} // namespace

// ---- Transforms
// ------------------------------------------------------------------------------------

void Polys::TransfCStoWORLD(CSys<double> const& cs) {
    Reset2D();
    MovePntsCs(m_pnts, cs, true);
    RefreshSurfs(m_surfs);
    RefreshBB();
}

void Polys::TransfWORLDtoCS(CSys<double> const& cs) {
    Reset2D();
    MovePntsCs(m_pnts, cs, false);
    RefreshSurfs(m_surfs);
    RefreshBB();
}

void Polys::TransfAuto(CSys<double> const& cs) {
    Reset2D();
    MovePntsCs(m_pnts, cs, true);
    for (int i = 0; i < m_shpInsts.Length(); ++i)
        if (m_shpInsts[i] != nullptr) cs.CalcCSysCsToWorld(m_shpInsts[i]->cs);
    RefreshBB();
    RefreshSurfs(m_surfs);
}

void Polys::TransfRightCStoPlatfCS(CSys<double> const& cs) {
    Reset2D();
    MovePntsCs(m_pnts, cs, true);
    for (int i = 0; i < m_shpInsts.Length(); ++i)
        if (m_shpInsts[i] != nullptr) m_shpInsts[i]->TransfCStoWorld(cs);
    // The angle between Z and Y x X exceeds a right angle exactly when Z lies on the side of
    // X x Y, that is for a right-handed frame; the platform's frame is left-handed, so the
    // polygons must turn to keep their faces pointing the same way.
    Vec3<double> const v = cs.j.Cross(cs.i);
    double const lz = cs.k.Length();
    double const lv = v.Length();
    if (lz > 0.0 && lv > 0.0) {
        double c = cs.k.Dot(v) / (lz * lv);
        c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
        if (std::acos(c) > 1.5707963267948966) {
            for (int i = 0; i < m_pols.Length(); ++i) {
                Pol* pol = m_pols[i];
                if (pol == nullptr) continue;
                FlipPolNorm(pol->m_polPnt);
                m_maps.FlipPolygonUV(i);
            }
        }
    }
    RefreshBB();
    RefreshSurfs(m_surfs);
}

void Polys::FreezeToCS(CSys<double>& cs, double tol) {
    if (!(tol > 0.0)) return;
    bool moved = false;
    for (int j = 0; j < m_pnts.Length(); ++j) {
        Pnt<double>& p = m_pnts.m_pnts[j];
        double const d = (p.m_pos - cs.origin).Dot(cs.k);
        if (!(std::fabs(d) < tol) || d == 0.0) continue;
        p.m_pos = p.m_pos - cs.k * d;
        MarkMoved(p);
        moved = true;
    }
    if (!moved) return;
    // The polygons and surfaces follow their points.
    Reset2D();
    RefreshBB();
    RefreshSurfs(m_surfs);
}

void Polys::MoveC4d(Vec3<double> const& v) {
    for (int j = 0; j < m_pnts.Length(); ++j) {
        Pnt<double>& p = m_pnts.m_pnts[j];
        p.m_pos = p.m_pos + v;
        MarkMoved(p);
    }
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol* pol = m_pols[i];
        if (pol == nullptr) continue;
        pol->m_box.min = pol->m_box.min + v;
        pol->m_box.max = pol->m_box.max + v;
        pol->m_bubble.centre = pol->m_bubble.centre + v;
    }
}

void Polys::MoveLast(Vec3<double> const& v, int nPols, int nPnts) {
    MoveLastPnts(m_pnts, nPnts, [&v](Vec3<double>& q) { q = q + v; });
    // A translation moves boxes and bubbles as they are.
    for (int i = FirstOfLast(m_pols, nPols); i < m_pols.Length(); ++i) {
        Pol* pol = m_pols[i];
        if (pol == nullptr) continue;
        pol->m_box.min = pol->m_box.min + v;
        pol->m_box.max = pol->m_box.max + v;
        pol->m_bubble.centre = pol->m_bubble.centre + v;
    }
}

void Polys::RotateAcwLast(CSys<double> const& cs, double angle, int nPols, int nPnts) {
    MoveLastPnts(m_pnts, nPnts, [&cs, angle](Vec3<double>& q) { cs.RotatePntACW(q, angle); });
    RefreshPols(m_pols, m_pnts, FirstOfLast(m_pols, nPols));
}

void Polys::ScaleLast(CSys<double> const& cs, double f, int type, int nPols, int nPnts) {
    if (type < 0 || type > 2) return;
    Vec3<double> const ax = cs.i;
    double const axLenSq = ax.LengthSq();
    // Along a zero axis nothing scales (and nothing is marked moved).
    if (type == 0 && axLenSq == 0.0) {
        RefreshPols(m_pols, m_pnts, FirstOfLast(m_pols, nPols));
        return;
    }
    MoveLastPnts(m_pnts, nPnts, [&](Vec3<double>& q) {
        if (type == 0) {
            // Only the component along the line through the origin in the x direction scales.
            double const d = (q - cs.origin).Dot(ax) / axLenSq;
            q = q + ax * ((f - 1.0) * d);
            return;
        }
        Vec3<double> local;
        cs.CalcPntWorldToCs(local, q);
        local.x *= f;
        local.y *= f;
        if (type == 2) local.z *= std::fabs(f);
        cs.CalcPntCsToWorld(q, local);
    });
    RefreshPols(m_pols, m_pnts, FirstOfLast(m_pols, nPols));
}

void Polys::MirrorMove(CSys<double> const& cs, Vec3<double> const& a, Vec3<double> const& b) {
    DynamicArray<Vec3<double>> before(m_pnts.Length());
    for (int j = 0; j < m_pnts.Length(); ++j) before[j] = m_pnts.m_pnts[j].m_pos;
    MirrorPnts(cs, m_pnts, a, b);
    for (int j = 0; j < m_pnts.Length(); ++j)
        if (!(m_pnts.m_pnts[j].m_pos == before[j])) MarkMoved(m_pnts.m_pnts[j]);
    Flip();
    RefreshPols(m_pols, m_pnts, 0);
}

void Polys::Flip() {
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol* pol = m_pols[i];
        if (pol == nullptr) continue;
        FlipPolNorm(pol->m_polPnt);
        pol->m_pol2d.ResetObj();
        m_maps.FlipPolygonUV(i);
    }
    FlipSurfs();
}

void Polys::FlipSurfs() {
    for (int i = 0; i < m_surfs.Length(); ++i)
        if (m_surfs[i] != nullptr) m_surfs[i]->FlipSurf();
}

void Polys::Align(Vec3<double> const& dir) {
    for (int i = 0; i < m_pols.Length(); ++i)
        if (m_pols[i] != nullptr) AlignPolygonUV(i, dir);
    for (int i = 0; i < m_surfs.Length(); ++i)
        if (m_surfs[i] != nullptr) m_surfs[i]->AlignSurf(dir);
}

// ---- Boxes and log
// ---------------------------------------------------------------------------------

void Polys::CalcBox(BBox<double>& box) const {
    box.SetEmpty();
    for (int i = 0; i < m_pols.Length(); ++i)
        if (m_pols[i] != nullptr) box.AddBox(m_pols[i]->m_box);
    for (int i = 0; i < m_surfs.Length(); ++i)
        if (m_surfs[i] != nullptr) box.AddBox(m_surfs[i]->Box());
    for (int i = 0; i < m_shpInsts.Length(); ++i)
        if (m_shpInsts[i] != nullptr) box.AddBox(m_shpInsts[i]->box);
}

void Polys::CalcBoxPrecise(BBox<double>& box) const {
    box.SetEmpty();
    for (int j = 0; j < m_pnts.Length(); ++j) box.AddPnt(m_pnts.m_pnts[j].m_pos);
    for (int i = 0; i < m_shpInsts.Length(); ++i)
        if (m_shpInsts[i] != nullptr) box.AddBox(m_shpInsts[i]->box);
}

void Polys::CalcBoxCS(BBox<double>& box, CSys<double> const& cs) const {
    box.SetEmpty();
    int const np = m_pnts.Length();
    Vec3<double> local;
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol const* pol = m_pols[i];
        if (pol == nullptr) continue;
        for (int k = 0; k < pol->Length(); ++k) {
            int const p = pol->m_polPnt[k];
            if (p < 0 || p >= np) continue;
            cs.CalcPntWorldToCs(local, m_pnts.m_pnts[p].m_pos);
            box.AddPnt(local);
        }
    }
    for (int i = 0; i < m_shpInsts.Length(); ++i) {
        ShpInst const* s = m_shpInsts[i];
        if (s == nullptr) continue;
        cs.CalcPntWorldToCs(local, s->box.min);
        box.AddPnt(local);
        cs.CalcPntWorldToCs(local, s->box.max);
        box.AddPnt(local);
    }
}

void Polys::Log(char const* prefix) const {
    for (int i = 0; i < m_pols.Length(); ++i)
        if (m_pols[i] != nullptr) m_pols[i]->Log(prefix, i);
    for (int i = 0; i < m_surfs.Length(); ++i)
        if (m_surfs[i] != nullptr) m_surfs[i]->Log(prefix, i);
}

void Polys::Draw(BaseViewport<double>& vp, e_Col col, CSys<double> const* cs) const {
    // The viewport draws text only; an integer goes out as its decimal digits.
    char text[16];
    Vec3<double> pos;
    for (int j = 0; j < m_pnts.Length(); ++j) {
        Vec3<double> const& p = m_pnts.m_pnts[j].m_pos;
        if (cs != nullptr)
            cs->CalcPntCsToWorld(pos, p);
        else
            pos = p;
        std::snprintf(text, sizeof text, "%d", j);
        vp.DRAW_TEXT(pos, text, col);
    }
    for (int i = 0; i < m_pols.Length(); ++i)
        if (m_pols[i] != nullptr) m_pols[i]->Draw(vp, col, cs);
}

// ---- Picks
// -----------------------------------------------------------------------------------------
// A polygon pick's edge point is read from its field: PolPick answers 0 through EdgPntI and
// ignores SetEdgPntI, so the virtual accessors cannot tell its ends apart.

BaseSegment<double>* Polys::ClonePickEdgSeg(GeomPick<double> const& pick) const {
    if (pick.IsPolPick()) {
        auto const& pp = static_cast<PolPick<double> const&>(pick);
        if (pp.m_item == -1 || pp.m_edg == -1 || pp.m_ih == -1) return nullptr;
        Pol const* pol = PickedPol(m_pols, pp);
        if (pol == nullptr) return nullptr;
        int const n = pol->Length();
        int const a = pol->m_polPnt[pp.m_edg];
        int const b = pol->m_polPnt[(pp.m_edg + 1) % n];
        if (a < 0 || a >= m_pnts.Length() || b < 0 || b >= m_pnts.Length()) return nullptr;
        if (pp.m_edgPnt != 0 && pp.m_edgPnt != -1) return new LineSegment<double>(m_pnts, b, a);
        return new LineSegment<double>(m_pnts, a, b);
    }
    BaseSegment<double> const* seg = PickedSeg(m_surfs, pick);
    if (seg == nullptr) return nullptr;
    BaseSegment<double>* out = seg->Clone();
    if (out != nullptr && pick.IsEdgPntI() && pick.EdgPntI() != 0) out->Reverse();
    return out;
}

bool Polys::CalculatePickPos(Vec3<double>& pos, GeomPick<double> const& pick) const {
    if (pick.IsPolPick()) {
        auto const& pp = static_cast<PolPick<double> const&>(pick);
        Pol const* pol = PickedPol(m_pols, pp);
        if (pol == nullptr) return false;
        int const n = pol->Length();
        int const a = pol->m_polPnt[pp.m_edg];
        int const b = pol->m_polPnt[(pp.m_edg + 1) % n];
        if (a < 0 || a >= m_pnts.Length() || b < 0 || b >= m_pnts.Length()) return false;
        pos.EvalOnEdge(m_pnts.m_pnts[a].m_pos, m_pnts.m_pnts[b].m_pos, pp.m_edgT);
        return true;
    }
    Surf const* s = PickedSurf(m_surfs, pick);
    if (s == nullptr) return false;
    return s->CalcPnt(pos, pick);
}

void Polys::FlipEndSegPntI(GeomPick<double>& pick) const {
    if (pick.IsPolPick()) {
        auto& pp = static_cast<PolPick<double>&>(pick);
        if (pp.m_edgPnt == 0)
            pp.m_edgPnt = 1;
        else if (pp.m_edgPnt == 1)
            pp.m_edgPnt = 0;
        return;
    }
    BaseSegment<double> const* seg = PickedSeg(m_surfs, pick);
    if (seg == nullptr) return;
    int const last = seg->Count() - 1;
    if (last <= 0) return;
    if (pick.EdgPntI() == 0)
        pick.SetEdgPntI(last);
    else if (pick.EdgPntI() == last)
        pick.SetEdgPntI(0);
}

void Polys::AlignToEndSegPntI(GeomPick<double>& pick) const {
    BaseSegment<double> const* seg = PickedSeg(m_surfs, pick);
    if (seg == nullptr) return;
    int const last = seg->Count() - 1;
    bool const toEnd = pick.IsEdgT() && pick.EdgT() >= seg->MidT();
    pick.SetEdgPntI(toEnd && last > 0 ? last : 0);
}

int Polys::PickPnt(GeomPick<double> const& pick) const {
    if (pick.IsPolPick()) {
        auto const& pp = static_cast<PolPick<double> const&>(pick);
        Pol const* pol = PickedPol(m_pols, pp);
        if (pol == nullptr) return -1;
        if (pp.m_edgPnt == 0) return pol->m_polPnt[pp.m_edg];
        if (pp.m_edgPnt == 1) return pol->m_polPnt[(pp.m_edg + 1) % pol->Length()];
        return -1;
    }
    Surf const* s = PickedSurf(m_surfs, pick);
    if (s == nullptr) return -1;
    return s->PickPnt(pick);
}

bool Polys::IsSurfPicksConnected(GeomPick<double> const& a, GeomPick<double> const& b) const {
    if (!b.IsESurfPick()) return false;
    int const other = b.ItemI();
    if (other < 0 || other >= m_surfs.Length()) return false;
    bool found = false;
    VisitSurfPickNeighbours(m_surfs, m_surfTopo.m_pntSurfI, a,
                            [&](int surf) { return found = surf == other; });
    return found;
}

void Polys::ExportSurfPickNeighbours(GeomPick<double> const& a, std::vector<int>& out) const {
    VisitSurfPickNeighbours(m_surfs, m_surfTopo.m_pntSurfI, a, [&](int surf) {
        if (surf >= 0 && surf < m_surfs.Length()) out.push_back(surf);
        return false;
    });
}

// ---- Exports
// ---------------------------------------------------------------------------------------

void Polys::ExportSelSurfI(DynamicArray<int>& out) const {
    if (m_elems == nullptr) return;
    int const nElem = m_elems->ElemCount();
    for (int i = 0; i < m_surfs.Length(); ++i) {
        Surf const* s = m_surfs[i];
        if (s == nullptr || s->elemI < 0 || s->elemI >= nElem) continue;
        if (m_elems->IsElemSel(s->elemI)) out.Add(i, m_surfs.Length());
    }
}

void Polys::ExportElemPolys(DynamicArray<int>& out, DynamicArray<int> const& pols) const {
    for (int k = 0; k < pols.Length(); ++k) {
        int const i = pols[k];
        if (i < 0 || i >= m_pols.Length() || m_pols[i] == nullptr) continue;
        out.Add(m_pols[i]->m_elemI, pols.Length());
    }
}

void Polys::ExportPolysUVslow(Polys& target, DynamicArray<int>& pols) const {
    AppendPointRecords(target.m_pnts, m_pnts);
    target.m_maps.Unify(m_maps, target.m_pols.Length());
    int const n = pols.Length();
    for (int k = 0; k < n; ++k) {
        int const i = pols[k];
        if (i < 0 || i >= m_pols.Length() || m_pols[i] == nullptr) continue;
        // The UV polygons follow only a polygon that was really added, keeping the maps in step.
        if (target.AddPol(*m_pols[i], n)) target.m_maps.AddUVPol_pntext(i, n, m_maps);
    }
}

void Polys::ExportSurfOnCS(Polys& target, CSys<double> const& cs, double tol) const {
    AppendPointRecords(target.m_pnts, m_pnts);
    int const np = m_pnts.Length();
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol const* pol = m_pols[i];
        if (pol == nullptr || pol->Length() == 0) continue;
        bool onPlane = true;
        for (int k = 0; k < pol->Length() && onPlane; ++k) {
            int const p = pol->m_polPnt[k];
            onPlane =
                p >= 0 && p < np && std::fabs(DistFromPlane(cs, m_pnts.m_pnts[p].m_pos)) <= tol;
        }
        if (onPlane) target.AddPol(*pol, m_pols.Length());
    }
    for (int i = 0; i < m_surfs.Length(); ++i) {
        Surf const* s = m_surfs[i];
        if (s == nullptr) continue;
        BBubble<double> bubble;
        bubble.SetBoxPersp(s->Box());
        if (!(std::fabs(DistFromPlane(cs, bubble.centre)) <= bubble.radius)) continue;
        VectorArray<Vec3<double>, double> cps;
        s->ExportCP(cps);
        bool onPlane = cps.Length() > 0;
        for (int k = 0; k < cps.Length() && onPlane; ++k)
            onPlane = std::fabs(DistFromPlane(cs, cps[k])) <= tol;
        if (!onPlane) continue;
        Surf* copy = s->Clone(target.m_pnts);
        if (copy != nullptr) TransfAppend(target.m_surfs, copy, m_surfs.Length());
    }
}

// ---- Renumbering
// -----------------------------------------------------------------------------------

void Polys::RemapPnt(Points<double> const& from) {
    // One entry per point of from, all -1: a point is copied on its first use. When from is
    // this set's own store, the copies are taken from the records as they were before.
    Remap<double> map(m_pnts, from, e_RemapCopyAll);
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol* pol = m_pols[i];
        if (pol == nullptr) continue;
        map.RemapPntLegacy(pol->m_polPnt);
        // The projection is a cache of the point list.
        pol->m_pol2d.ResetObj();
    }
    for (int i = 0; i < m_surfs.Length(); ++i)
        if (m_surfs[i] != nullptr) m_surfs[i]->RemapPntLegacy(map);
}

void Polys::RemapMat(Interval range, Container<CMaterial> const& mats) {
    int const n = mats.Length();
    if (n == 0 || m_elems == nullptr) return;
    DynamicArray<int> map;
    map.ReAllocMem(n);
    for (int j = 0; j < n; ++j) {
        CMaterial const* m = mats[j];
        // A missing material keeps its number unmapped (-1 maps to nothing).
        map.Add(m != nullptr ? m_elems->AddMatRGB(m->Name(), m->m_color, n) : -1, n);
    }
    int const first = range.start < 0 ? 0 : range.start;
    int end = range.start + range.count;
    if (end > m_pols.Length()) end = m_pols.Length();
    for (int i = first; i < end; ++i) {
        Pol* pol = m_pols[i];
        if (pol == nullptr || pol->m_matI == -1) continue;
        int const old = pol->m_matI;
        if (old < 0 || old >= n || map[old] == -1) continue;
        pol->m_matI = map[old];
    }
}
