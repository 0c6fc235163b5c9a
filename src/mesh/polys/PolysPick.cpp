// Pick inclusion: picked points on element edges become real vertices of every polygon and
// surface polygon that shares the picked edge. The touched elements are rebuilt into a second
// set; the caller swaps them for the originals.

#include "base/ContainerAlgo.h"
#include "base/ItemObj.h"
#include "base/Sort.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

using Item = ItemObj<int, GeomPick<double>>;
using Items = Container<Item>;
using PolItem = ItemObj<int, ItemObj<int, PolPick<double>>>;
using PolList = Container<PolItem>;
using SurfItem = ItemObj<int, ItemObj<int, ESurPick<double>>>;
using SurfList = Container<SurfItem>;

constexpr double c_big = std::numeric_limits<double>::max();

template <class T>
void PickAppend(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step > 0 ? step : 1);
}

// Takes item k out of c keeping the order of the others; the caller owns it.
template <class T>
T* Detach(Container<T>& c, int k) {
    T* const item = c.m_items[k];
    for (int j = k + 1; j < c.m_count; ++j) c.m_items[j - 1] = c.m_items[j];
    c.m_items[--c.m_count] = nullptr;
    return item;
}

// The polygon a polygon pick addresses by an existing edge; null otherwise.
Pol const* EdgPol(Container<Pol> const& pols, Points<double> const& pnts,
                  GeomPick<double> const& pick) {
    if (!pick.IsPolPick() || !pick.IsPolEdgI()) return nullptr;
    int const p = pick.ItemI();
    if (p < 0 || p >= pols.Length() || pols[p] == nullptr) return nullptr;
    Pol const& pol = *pols[p];
    int const n = pol.Length();
    int const e = pick.EdgI();
    if (n < 2 || e < 0 || e >= n) return nullptr;
    int const a = pol.m_polPnt[e];
    int const b = pol.m_polPnt[(e + 1) % n];
    if (a < 0 || b < 0 || a >= pnts.Length() || b >= pnts.Length()) return nullptr;
    return &pol;
}

// The edge segment a surface-edge pick addresses; null when it names none that exists.
BaseSegment<double> const* EdgSeg(Container<Surf> const& surfs, GeomPick<double> const& pick) {
    if (!pick.IsESurfPick() || !pick.IsSurfEdgI()) return nullptr;
    int const s = pick.ItemI();
    if (s < 0 || s >= surfs.Length() || surfs[s] == nullptr) return nullptr;
    Surf const& surf = *surfs[s];
    int const ih = pick.Ih();
    int const e = pick.EdgI();
    if (ih < 0 || ih >= surf.IhCount() || e < 0 || e >= surf.EdgCount(ih)) return nullptr;
    Container<BaseSegment<double>> const& loop = surf[ih];
    if (e >= loop.Length() || loop[e] == nullptr || loop[e]->Count() < 2) return nullptr;
    return loop[e];
}

// A pick that can be inserted: it names an existing polygon or surface edge and carries a
// finite parameter.
bool IsInsertable(Container<Pol> const& pols, Container<Surf> const& surfs,
                  Points<double> const& pnts, GeomPick<double> const& pick) {
    if (!pick.IsEdgT() || !std::isfinite(pick.EdgT())) return false;
    if (pick.IsPolPick()) return EdgPol(pols, pnts, pick) != nullptr;
    return EdgSeg(surfs, pick) != nullptr;
}

// The point of out's store within tol of p, added when there is none.
int FindOrAddPnt(Points<double>& store, Vec3<double> const& p, double tol) {
    int const found = store.FindPntPos(p, tol);
    if (found >= 0) return found;
    return store.AddPoint(p, 16);
}

// The parameters Pol::IncludePicks inserts on edge k, in the order it inserts them (ascending,
// equal parameters in list order); the same filter as there.
void EdgeInserts(DynamicArray<double>& ts, PolList const& list, int k, int store) {
    ts.Reset();
    for (int q = 0; q < list.Length(); ++q) {
        PolItem const* outer = list[q];
        if (outer == nullptr || outer->m_key != k || outer->m_obj == nullptr) continue;
        auto const* inner = outer->m_obj;
        if (inner->m_obj == nullptr) continue;
        double const t = inner->m_obj->EdgT();
        if (t == 0 || t == 1 || t == -1 || t == c_big) continue;
        if (inner->m_key < 0 || inner->m_key >= store) continue;
        int at = ts.Length();
        while (at > 0 && ts[at - 1] > t) --at;
        ts.Add(t, 4);
        for (int j = ts.Length() - 1; j > at; --j) ts[j] = ts[j - 1];
        ts[at] = t;
    }
}

// Appends to every map of out the UV polygon of the rebuilt copy of source polygon p: the
// source corners' values copied, the inserted points' values interpolated along their edge.
// Maps the source has no UV polygon for get an empty one.
void AppendUvPol(Polys& out, Polys const& src, int p, int srcLen, int newLen, PolList const& list) {
    using Map = UVMap<Polys, Pol, double>;
    int const grow = 16;
    DynamicArray<double> ts;
    for (int j = 0; j < out.m_maps.Length(); ++j) {
        Map* dst = out.m_maps[j];
        if (dst == nullptr) continue;
        Map const* from = j < src.m_maps.Length() ? src.m_maps[j] : nullptr;
        DynamicArray<int> const* uvPol = nullptr;
        if (from != nullptr && p < from->m_uvPol.Length()) uvPol = from->m_uvPol[p];
        if (uvPol == nullptr || uvPol->Length() != srcLen || srcLen == 0) {
            dst->AddEmptyUVPol(0, grow);
            continue;
        }
        auto* entries = new DynamicArray<int>();
        int const nv = from->m_uv.Length();
        for (int k = 0; k < srcLen; ++k) {
            int const c = (*uvPol)[k];
            entries->Add(c >= 0 && c < nv ? dst->m_uv.Add(from->m_uv[c], grow) : -1, srcLen);
            EdgeInserts(ts, list, k, out.m_pnts.Length());
            for (int q = 0; q < ts.Length(); ++q) {
                Vec2<double> v;
                entries->Add(from->InterpolatePolEdgPnt(v, p, k, ts[q]) ? dst->m_uv.Add(v, grow)
                                                                        : -1,
                             srcLen);
            }
        }
        if (entries->Length() != newLen) {
            // The chain was built otherwise than foreseen: no UVs rather than wrong ones.
            delete entries;
            dst->AddEmptyUVPol(newLen, grow);
            continue;
        }
        PickAppend(dst->m_uvPol, entries, grow);
    }
}

} // namespace

void Polys::CalculateEdgIncidPicks(Container<GeomPick<double>>& out, GeomPick<double> const& pick,
                                   bool surfOnly) const {
    if (pick.IsPolPick()) {
        if (surfOnly) return;
        Pol const* pol = EdgPol(m_pols, m_pnts, pick);
        if (pol == nullptr) return;
        int const n = pol->Length();
        int const a = pol->m_polPnt[pick.EdgI()];
        int const b = pol->m_polPnt[(pick.EdgI() + 1) % n];
        double const t = pick.EdgT();
        DynamicArray<SIEP> on;
        m_polTopo.TwoPntIncidPolys(a, b, on, true);
        for (int k = 0; k < on.Length(); ++k) {
            SIEP const& r = on[k];
            // An unset parameter stays unset on the reversed edge as well.
            double const tk = (r.m_pos == 1 && t != c_big) ? 1.0 - t : t;
            Vec3<double> const face(c_big, c_big, c_big);
            PickAppend(out,
                       static_cast<GeomPick<double>*>(
                           new PolPick<double>(r.m_elem, r.m_zero, r.m_border, -1, tk, face)),
                       on.Length());
        }
        return;
    }
    BaseSegment<double> const* seg = EdgSeg(m_surfs, pick);
    if (seg == nullptr) return;
    bool const hasT = pick.IsEdgT() && std::isfinite(pick.EdgT());
    double u = 0;
    if (hasT) {
        double const span = seg->EndT() - seg->StartT();
        u = span != 0 ? (pick.EdgT() - seg->StartT()) / span : 0.0;
    }
    DynamicArray<SIEO> on;
    m_surfTopo.EdgPntIncidNurbs(on, *seg);
    for (int k = 0; k < on.Length(); ++k) {
        SIEO const& r = on[k];
        ESurPick<double> probe(r.m_surf, r.m_ih, r.m_edg, -1, c_big);
        BaseSegment<double> const* other = EdgSeg(m_surfs, probe);
        if (other == nullptr) continue;
        if (hasT) {
            double const uk = r.m_dir == 1 ? 1.0 - u : u;
            probe.m_edgT = other->StartT() + uk * (other->EndT() - other->StartT());
        }
        PickAppend(out, static_cast<GeomPick<double>*>(new ESurPick<double>(probe)), on.Length());
    }
}

void Polys::IncludePicks(Polys& out, DynamicArray<int>& polIdx, DynamicArray<int>& surfIdx,
                         Container<GeomPick<double>> const& picks, double tol) const {
    out.m_maps.Unify(m_maps, out.m_pols.Length());

    // 1. One item per insertable pick: its point in out's store and a copy of the pick.
    Items items;
    for (int i = 0; i < picks.Length(); ++i) {
        GeomPick<double> const* pick = picks[i];
        if (pick == nullptr || !IsInsertable(m_pols, m_surfs, m_pnts, *pick)) continue;
        Vec3<double> pos;
        if (!CalculatePickPos(pos, *pick)) continue;
        GeomPick<double>* copy = pick->Clone();
        if (copy == nullptr) continue;
        PickAppend(items, new Item(FindOrAddPnt(out.m_pnts, pos, tol), copy), picks.Length());
    }

    // 2. A pick on a grid surface edge runs across the surface to the opposite edge and on into
    // the neighbours until it meets a point that exists. The walk normally ends there; the cap
    // (every surface edge once per starting pick) ends it on surfaces whose opposite points
    // never meet, such as a twisted ring of grids.
    int edgTotal = 0;
    for (int s = 0; s < m_surfs.Length(); ++s)
        if (m_surfs[s] != nullptr) edgTotal += m_surfs[s]->CalcEdgCount();
    long long const cap = static_cast<long long>(items.Length()) * (edgTotal + 1);
    long long added = 0;
    for (int i = 0; i < items.Length() && added < cap; ++i) {
        GeomPick<double> const& pick = *items[i]->m_obj;
        if (!pick.IsESurfPick()) continue;
        Surf const* surf = m_surfs[pick.ItemI()];
        if (!surf->IsNSurf()) continue;
        ESurPick<double> opp;
        if (!surf->CalculateOppositeEdgPick(opp, static_cast<ESurPick<double> const&>(pick)))
            continue;
        if (!IsInsertable(m_pols, m_surfs, m_pnts, opp)) continue;
        Vec3<double> pos;
        if (!surf->CalcPnt(pos, opp)) continue;
        if (out.m_pnts.FindPntPos(pos, tol) >= 0) continue;
        Container<GeomPick<double>> incid;
        CalculateEdgIncidPicks(incid, opp, false);
        // Without a surface topology the opposite edge itself still takes the point.
        if (incid.Length() == 0) PickAppend(incid, opp.Clone(), 1);
        int const pnt = out.m_pnts.AddPoint(pos, 16);
        for (int k = 0; k < incid.Length(); ++k) {
            if (incid[k] == nullptr || !IsInsertable(m_pols, m_surfs, m_pnts, *incid[k])) continue;
            PickAppend(items, new Item(pnt, incid[k]), 16);
            incid[k] = nullptr;
            ++added;
        }
    }

    // 3. Grouping by element, one element per pass; every pass removes at least one item.
    Remap<double> map(out.m_pnts, m_pnts, e_RemapCopyAll);
    while (items.Length() > 0) {
        GeomPick<double> const& last = *items[items.Length() - 1]->m_obj;
        int const elem = last.ItemI();
        if (last.IsPolPick()) {
            PolList list;
            for (int k = items.Length() - 1; k >= 0; --k) {
                GeomPick<double> const& pk = *items[k]->m_obj;
                if (!pk.IsPolPick() || pk.ItemI() != elem) continue;
                std::unique_ptr<Item> it(Detach(items, k));
                auto* pp = static_cast<PolPick<double>*>(it->m_obj);
                it->m_obj = nullptr;
                int const edg = pp->EdgI();
                PickAppend(list, new PolItem(edg, new ItemObj<int, PolPick<double>>(it->m_key, pp)),
                           4);
            }
            Pol const& src = *m_pols[elem];
            auto* copy = new Pol(out.m_pnts, src);
            map.RemapPntLegacy(copy->m_polPnt);
            if (list.Length() > 1) SortCont(list.m_items, 0, list.Length() - 1);
            copy->IncludePicks(list);
            PickAppend(out.m_pols, copy, 16);
            AppendUvPol(out, *this, elem, src.Length(), copy->Length(), list);
            polIdx.Add(elem, 16);
        } else if (last.IsESurfPick()) {
            Surf const& src = *m_surfs[elem];
            Container<SurfList> lists;
            lists.AllocNew(src.IhCount());
            for (int k = items.Length() - 1; k >= 0; --k) {
                GeomPick<double> const& pk = *items[k]->m_obj;
                if (!pk.IsESurfPick() || pk.ItemI() != elem) continue;
                std::unique_ptr<Item> it(Detach(items, k));
                auto* sp = static_cast<ESurPick<double>*>(it->m_obj);
                it->m_obj = nullptr;
                int const ih = sp->Ih();
                int const edg = sp->EdgI();
                PickAppend(*lists[ih],
                           new SurfItem(edg, new ItemObj<int, ESurPick<double>>(it->m_key, sp)), 4);
            }
            Surf* copy = src.Clone(out.m_pnts);
            if (copy == nullptr) continue;
            int const slot = out.m_surfs.Length();
            PickAppend(out.m_surfs, copy, 16);
            copy->DirtyPnt();
            copy->RemapPntLegacy(map);
            for (int ih = 0; ih < lists.Length(); ++ih)
                if (lists[ih]->Length() > 1)
                    SortCont(lists[ih]->m_items, 0, lists[ih]->Length() - 1);
            if (src.IsFSurf()) {
                static_cast<FSurf*>(copy)->IncludePicks(out.m_pnts, lists);
            } else if (src.IsNSurf()) {
                auto* grid = static_cast<NSurf*>(copy);
                Container<NurbsSurface<double>> pieces;
                grid->IncludePicks(out.m_pnts, pieces, *lists[0], tol);
                for (int k = 0; k < pieces.Length(); ++k) {
                    if (pieces[k] == nullptr) continue;
                    auto* piece = new NSurf(out.m_pnts);
                    piece->surface.ResetObj();
                    piece->surface.m_obj = pieces[k];
                    pieces[k] = nullptr;
                    piece->CopyAttributes(*copy);
                    PickAppend(out.m_surfs, static_cast<Surf*>(piece), 16);
                }
                out.m_surfs.DeleteFast(slot);
            }
            surfIdx.Add(elem, 16);
        } else {
            delete Detach(items, items.Length() - 1);
        }
    }

    // 4. The surfaces' edges and out's surface incidence follow the new geometry.
    for (int s = 0; s < out.m_surfs.Length(); ++s)
        if (out.m_surfs[s] != nullptr) out.m_surfs[s]->ReAllocEdgSeg();
    out.m_surfTopo.AllocPntSurfI();

    // 5. Surface edges of out that run between the same two points share their stored points.
    int const nSurf = out.m_surfs.Length();
    DynamicArray<bool> done(nSurf);
    for (int s = 0; s < nSurf; ++s) done[s] = false;
    for (int s = 0; s < nSurf; ++s) {
        done[s] = true;
        Surf* surf = out.m_surfs[s];
        if (surf == nullptr) continue;
        for (int ih = 0; ih < surf->IhCount(); ++ih) {
            for (int e = 0; e < surf->EdgCount(ih); ++e) {
                if (!surf->IsEdgOuterNotSing(ih, e)) continue;
                Container<BaseSegment<double>> const& loop = (*surf)[ih];
                if (e >= loop.Length() || loop[e] == nullptr) continue;
                BaseSegment<double> const& seg = *loop[e];
                int const n = seg.Count();
                if (n < 2) continue;
                int const a = seg.Pnt(0);
                int const b = seg.Pnt(n - 1);
                DynamicArray<SIEO> on;
                out.m_surfTopo.TwoPntIncidNurbs(a, b, on);
                for (int k = 0; k < on.Length(); ++k) {
                    SIEO const& r = on[k];
                    if (r.m_surf < 0 || r.m_surf >= nSurf || done[r.m_surf]) continue;
                    ESurPick<double> probe(r.m_surf, r.m_ih, r.m_edg, -1, c_big);
                    BaseSegment<double> const* other = EdgSeg(out.m_surfs, probe);
                    if (other == nullptr || other->Count() != n) continue;
                    // Only an edge that really joins a and b (a closed edge lists every
                    // incidence of its point).
                    int const oa = other->Pnt(0);
                    int const ob = other->Pnt(n - 1);
                    bool const fwd = oa == a && ob == b;
                    bool const rev = oa == b && ob == a;
                    if (!(r.m_dir == 0 ? fwd : rev)) continue;
                    if (r.m_dir == 0) {
                        out.m_surfs[r.m_surf]->MergeEdg(seg, r);
                    } else {
                        std::unique_ptr<BaseSegment<double>> flipped(seg.Clone());
                        if (flipped == nullptr) continue;
                        flipped->Reverse();
                        out.m_surfs[r.m_surf]->MergeEdg(*flipped, r);
                    }
                }
            }
        }
    }
}
