// The flat face's builders and the operations that work over the surface topology of the
// polygon set: polygon to face, mapped patch loops, extruded regions, picked edge points,
// extrusion of a selection, freezing into a polygon, loop orientation and equality.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/ItemObj.h"
#include "base/Sort.h"
#include "base/VectorArray.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/SurfDivide.h"
#include "mesh/polys/SurfTopo.h"

#include <limits>
#include <vector>

namespace {

using Seg = BaseSegment<double>;
using NCur = NurbsCurve<double>;
using Topo = SurfTopo<double, Surf, BaseSegment<double>>;

void BuildAppendSeg(Container<Seg>& cont, Seg* seg, int step) {
    cont.m_items = MoveItemToCont(cont.m_items, cont.m_count, cont.m_capacity, seg, step);
}

template <class X>
void AppendItem(Container<X>& cont, X* item, int step) {
    cont.m_items = MoveItemToCont(cont.m_items, cont.m_count, cont.m_capacity, item, step);
}

// Same stored points in the same order (0), reversed (1), or not the same edge (-1).
int SameEdgDir(Seg const& a, Seg const& b) {
    int const n = a.Count();
    if (n < 1 || n != b.Count()) return -1;
    bool fwd = true;
    bool rev = true;
    for (int k = 0; k < n && (fwd || rev); ++k) {
        int const p = a.Pnt(k);
        fwd = fwd && p == b.Pnt(k);
        rev = rev && p == b.Pnt(n - 1 - k);
    }
    return fwd ? 0 : (rev ? 1 : -1);
}

bool IsEqualOpArray(Seg const& a, Seg const& b) {
    int const n = a.Count();
    if (n != b.Count()) return false;
    for (int k = 0; k < n; ++k)
        if (a.Pnt(k) != b.Pnt(k)) return false;
    return true;
}

bool IsEqualOpArrayRev(Seg const& a, Seg const& b) {
    int const n = a.Count();
    if (n != b.Count()) return false;
    for (int k = 0; k < n; ++k)
        if (a.Pnt(k) != b.Pnt(n - 1 - k)) return false;
    return true;
}

// The topology edge that joins stored points a and b, found by its end points: the probe's
// own match first, then any topology edge whose ends are a and b (a curved neighbour edge
// between the same two points). Null when there is none.
Seg const* FindEdgEnds(Topo const& topo, Seg const& probe, int a, int b) {
    IdxItem<e_FwdRev> const f = topo.FindEdg(probe);
    if (f.m_idx >= 0 && f.m_idx < topo.m_edges.Length()) return topo.m_edges[f.m_idx];
    if (a < 0 || a >= topo.m_pntEdg.Length()) return nullptr;
    DynamicArray<int> const* at = topo.m_pntEdg[a];
    if (at == nullptr) return nullptr;
    for (int i = 0; i < at->Length(); ++i) {
        int const e = (*at)[i];
        if (e < 0 || e >= topo.m_edges.Length() || topo.m_edges[e] == nullptr) continue;
        Seg const& s = *topo.m_edges[e];
        int const n = s.Count();
        if (n < 2) continue;
        int const p = s.Pnt(0);
        int const q = s.Pnt(n - 1);
        if ((p == a && q == b) || (p == b && q == a)) return &s;
    }
    return nullptr;
}

// The indexes of the surfaces of the topology's set with a usable edge equal to seg (once
// per such edge).
void EdgIncidSurfs(DynamicArray<int>& out, Topo const& topo, Seg const& seg) {
    Container<Surf> const* surfs = topo.m_surfs;
    if (surfs == nullptr) return;
    for (int s = 0; s < surfs->Length(); ++s) {
        Surf const* sf = (*surfs)[s];
        if (sf == nullptr) continue;
        for (int ih = 0; ih < sf->IhCount(); ++ih) {
            Container<Seg> const& segs = (*sf)[ih];
            int const n = sf->EdgCount(ih) < segs.Length() ? sf->EdgCount(ih) : segs.Length();
            for (int e = 0; e < n; ++e)
                if (segs[e] != nullptr && sf->IsEdgOuterNotSing(ih, e) &&
                    SameEdgDir(*segs[e], seg) >= 0)
                    out.Add(s, 4);
        }
    }
}

// A parameter and the stored point to insert there; ordered by the parameter only.
struct TPnt {
    double t = 0.0;
    int pnt = -1;
    bool operator<(TPnt const& o) const { return t < o.t; }
};

void JoinAt(PRef<double>& r, Points<double> const& pts, int idx) {
    r.ChangeCpPnt(pts.m_pnts[idx].m_pos, idx);
    r.m_refresh = -1;
    r.m_uv = Interval{};
}

} // namespace

// ---- Builders -------------------------------------------------------------------------------

void FSurf::AllocPolygon(Pol const& pol, SurfTopo<double, Surf, BaseSegment<double>> const& topo) {
    Container<DynamicArray<int>> ihs;
    pol.SeparateIh(ihs, true, false);
    int const nLoops = ihs.Length();
    for (int l = 0; l < nLoops; ++l) {
        NCur* cur = AddEmptyCurM(nLoops);
        if (ihs[l] == nullptr) continue;
        DynamicArray<int> const& idx = *ihs[l];
        int const n = idx.Length();
        Container<Seg>& segs = cur->SegM();
        for (int k = 1; n >= 2 && k < n; ++k) {
            int const a = idx[k - 1];
            int const b = k == n - 1 ? idx[0] : idx[k];
            if (a < 0 || b < 0 || a >= points->Length() || b >= points->Length()) continue;
            auto* probe = new LineSegment<double>(*points, a, b);
            Seg const* found = FindEdgEnds(topo, *probe, a, b);
            Seg* copy = found != nullptr ? found->Clone() : nullptr;
            if (copy == nullptr) {
                BuildAppendSeg(segs, probe, n);
                continue;
            }
            delete probe;
            if (copy->Pnt(0) != a) copy->Reverse();
            BuildAppendSeg(segs, copy, n);
        }
        cur->RefreshClosed();
    }
}

bool FSurf::AllocPatchRemap(Remap<double>& map, Container<BaseSegment<double>> const& segs) {
    int const n = segs.Length();
    if (n == 0 || (n == 1 && segs[0] != nullptr && segs[0]->Count() == 2)) return false;
    for (int k = 0; k < n; ++k)
        if (segs[k] == nullptr) return false;
    if (map.m_target == nullptr) return false;
    bool const closed = Seg::IsClosedLocked(segs, 1e-10);
    NCur* cur = AddEmptyCurM(1);
    Container<Seg>& dst = cur->SegM();
    for (int k = 0; k < n; ++k) {
        Seg* copy = segs[k]->Clone();
        if (copy == nullptr) continue;
        copy->RemapPLegacy(map);
        BuildAppendSeg(dst, copy, n);
    }
    cur->m_closed = closed;
    Seg::RefreshNoPntCur(*map.m_target, dst, closed);
    cur->RefreshBox();
    if (!closed) cur->CloseCurve();
    return true;
}

void FSurf::Extrude(Container<Surf>& out, ::Points<double>& pts,
                    Container<Container<BaseSegment<double>>> const& loops, Vec3<double> const& dir,
                    double length, double start, int matI) {
    int const nLoops = loops.Length();
    if (nLoops == 0 || loops[0] == nullptr) return;
    double const c = length > 0.0 ? -1.0 : (length < 0.0 ? 1.0 : 0.0);
    auto cap = [&]() {
        auto* f = new FSurf(pts, *loops[0]);
        for (int l = 1; l < nLoops; ++l)
            if (loops[l] != nullptr) f->AddHole(*loops[l], nLoops);
        return f;
    };
    FSurf* base = cap();
    if (start != 0.0) base->Move(dir * start);
    base->RefreshNoPnt(pts);
    base->matI = matI;
    if (length != 0.0) {
        FSurf* top = cap();
        for (int ih = 0; ih < top->loops.Length(); ++ih)
            if (top->loops[ih] != nullptr) top->loops[ih]->ClearPnt();
        top->Move(dir * (length + start));
        top->RefreshNoPnt(pts);
        top->matI = matI;
        // The side walls between corresponding loop segments of the two caps, built while
        // both caps still have the same orientation; the caps stay whether or not the walls
        // can be made.
        Surf::CreateBridge2Surf(out, pts, *base, *top);
        base->AlignSurf(dir * c);
        top->AlignSurf(dir * -c);
        AppendItem<Surf>(out, top, 1);
    }
    AppendItem<Surf>(out, base, 2);
}

void FSurf::IncludePicks(
    ::Points<double>& pts,
    Container<Container<ItemObj<int, ItemObj<int, ESurPick<double>>>>> const& picks) {
    Container<NCur> fresh;
    int const nLoops = loops.Length();
    fresh.ReAllocMem(nLoops);
    DynamicArray<TPnt> pairs;
    for (int ih = 0; ih < nLoops; ++ih) {
        NCur* old = loops[ih];
        auto const* list = ih < picks.Length() ? picks[ih] : nullptr;
        if (old == nullptr || list == nullptr || list->Length() == 0) {
            AppendItem(fresh, old, nLoops);
            loops[ih] = nullptr;
            continue;
        }
        auto* cur = new NCur(pts);
        AppendItem(fresh, cur, nLoops);
        Container<Seg>& oldSegs = old->SegM();
        Container<Seg>& dst = cur->SegM();
        for (int j = 0; j < oldSegs.Length(); ++j) {
            Seg* seg = oldSegs[j];
            if (seg == nullptr) continue;
            pairs.Reset();
            double const t0 = seg->StartT();
            double const t1 = seg->EndT();
            for (int i = 0; i < list->Length(); ++i) {
                auto const* item = (*list)[i];
                if (item == nullptr || item->m_key != j || item->m_obj == nullptr ||
                    item->m_obj->m_obj == nullptr)
                    continue;
                double const t = item->m_obj->m_obj->EdgT();
                int const p = item->m_obj->m_key;
                // A point the store does not hold, or a parameter off the segment, cannot be
                // inserted; a parameter at an end inserts nothing.
                if (p < 0 || p >= pts.Length() || !(t >= t0 && t <= t1)) continue;
                if (t == t0 || t == t1) continue;
                pairs.Add(TPnt{t, p}, list->Length());
            }
            int n = pairs.Length();
            if (n == 0) {
                BuildAppendSeg(dst, seg, oldSegs.Length());
                oldSegs[j] = nullptr;
                continue;
            }
            // Ascending parameters; ties keep their list order.
            for (int a = 1; a < n; ++a)
                for (int b = a; b > 0 && pairs[b] < pairs[b - 1]; --b) {
                    TPnt const x = pairs[b];
                    pairs[b] = pairs[b - 1];
                    pairs[b - 1] = x;
                }
            // Two picks at one parameter would make a piece of no length, which the division
            // does not make: the first of them is inserted.
            int kept = 1;
            for (int a = 1; a < n; ++a)
                if (pairs[a].t != pairs[kept - 1].t) pairs[kept++] = pairs[a];
            pairs.m_length = kept;
            n = kept;
            CutSegLeg<double> cuts(*seg, nullptr, nullptr);
            for (int l = 0; l < n; ++l) {
                SegCutLeg<double> cut;
                cut.t = pairs[l].t;
                cut.dist = std::numeric_limits<double>::max();
                cuts.AddCutRaw(cut, n);
            }
            Container<Seg> pieces;
            seg->DivideLegacy(pieces, cuts.cuts, e_SegDivLegExact);
            bool const closed = seg->m_closed;
            int const want = closed ? n : n + 1;
            bool ok = pieces.Length() == want;
            for (int l = 0; ok && l < pieces.Length(); ++l)
                ok = pieces[l] != nullptr && pieces[l]->Count() >= 2;
            if (!ok) {
                // The division failed: the segment stays as it was rather than being lost.
                BuildAppendSeg(dst, seg, oldSegs.Length());
                oldSegs[j] = nullptr;
                continue;
            }
            if (closed) {
                for (int l = 0; l < n; ++l) {
                    Seg& prev = *pieces[(l - 1 + n) % n];
                    JoinAt(prev.PM(prev.Count() - 1), pts, pairs[l].pnt);
                    JoinAt(pieces[l]->PM(0), pts, pairs[l].pnt);
                }
            } else {
                for (int l = 1; l < pieces.Length(); ++l) {
                    Seg& prev = *pieces[l - 1];
                    JoinAt(prev.PM(prev.Count() - 1), pts, pairs[l - 1].pnt);
                    JoinAt(pieces[l]->PM(0), pts, pairs[l - 1].pnt);
                }
            }
            for (int l = 0; l < pieces.Length(); ++l) {
                pieces[l]->RefreshNoPnt(pts);
                BuildAppendSeg(dst, pieces[l], oldSegs.Length() + n);
                pieces[l] = nullptr;
            }
        }
    }
    // The new loops take the place of the old ones; what is left of the old is deleted.
    loops.Reset();
    for (int ih = 0; ih < fresh.Length(); ++ih) {
        AppendItem(loops, fresh[ih], fresh.Length());
        fresh[ih] = nullptr;
    }
}

// ---- Over the set's topology ------------------------------------------------------------------

bool FSurf::Extrude(Container<Surf>& out, Remap<double>& map,
                    Container<BaseSegment<double>>& farEdg,
                    SurfTopo<double, Surf, BaseSegment<double>> const& topo,
                    DynamicArray<bool> const& extruded, DynamicArray<BRay<double>> const& rays,
                    double thick, int grow) const {
    if (map.m_target == nullptr) return false;
    ::Points<double>& target = *map.m_target;
    auto* nf = new FSurf(target);
    AppendItem<Surf>(out, nf, grow < 1 ? 1 : grow);
    nf->CopyAttributes(*this);
    bool result = true;
    int const topoEdges = topo.m_edges.Length();
    if (farEdg.Length() < topoEdges) farEdg.ReAllocNull(topoEdges);
    int const nLoops = loops.Length();
    DynamicArray<int> posOf;
    DynamicArray<IdxItem<e_FwdRev>> edgOf;
    DynamicArray<int> incid;
    for (int ih = 0; ih < nLoops; ++ih) {
        NCur* newLoop = nf->AddEmptyCurM(nLoops);
        if (loops[ih] == nullptr) continue;
        bool const rev = (ih != 0) != !(CalcOrient(ih) == 1);
        Container<Seg> const& segs = loops[ih]->Seg();
        Container<Seg>& dst = newLoop->SegM();
        int const n = segs.Length();
        posOf.Reset();
        edgOf.Reset();
        for (int k = 0; k < n; ++k) {
            posOf.Add(-1, n);
            edgOf.Add(IdxItem<e_FwdRev>{}, n);
        }
        for (int k = 0; k < n; ++k) {
            if (segs[k] == nullptr || !IsEdgOuterNotSing(ih, k)) continue;
            IdxItem<e_FwdRev> const f = topo.FindEdg(*segs[k]);
            edgOf[k] = f;
            Seg* copy = nullptr;
            if (f.m_idx >= 0 && f.m_idx < farEdg.Length() && farEdg[f.m_idx] != nullptr) {
                if (f.m_t != e_Fwd && f.m_t != e_Rev) continue;
                copy = farEdg[f.m_idx]->Clone();
                if (copy != nullptr && f.m_t == e_Rev) copy->Reverse();
            } else {
                copy = segs[k]->CloneExtrude(rays, thick);
            }
            if (copy == nullptr) continue;
            BuildAppendSeg(dst, copy, n);
            posOf[k] = dst.Length() - 1;
        }
        newLoop->m_closed = true;
        Seg::RefreshNoPntCur(target, dst, true);
        newLoop->RefreshClosed();
        newLoop->RefreshBoxRecur();
        for (int k = 0; k < n; ++k) {
            int const e = edgOf[k].m_idx;
            if (posOf[k] < 0 || e < 0 || e >= farEdg.Length() || farEdg[e] != nullptr) continue;
            if (edgOf[k].m_t != e_Fwd && edgOf[k].m_t != e_Rev) continue;
            Seg* copy = dst[posOf[k]]->Clone();
            if (copy == nullptr) continue;
            if (edgOf[k].m_t == e_Rev) copy->Reverse();
            farEdg.Replace(copy, e);
        }
        for (int k = 0; k < n; ++k) {
            if (posOf[k] < 0) continue;
            incid.Reset();
            EdgIncidSurfs(incid, topo, *segs[k]);
            int sel = 0;
            for (int i = 0; i < incid.Length(); ++i)
                if (incid[i] >= 0 && incid[i] < extruded.Length() && extruded[incid[i]]) ++sel;
            if (sel != 1) continue;
            // The edge bounds the selection: the wall runs between this face's edge carried
            // into the target store and the new face's edge, facing out of this face.
            Seg* near = segs[k]->CloneDirtyPnt(rev ? e_Rev : e_Fwd);
            Seg* far = dst[posOf[k]]->Clone();
            if (near != nullptr) near->RemapPLegacy(map);
            if (far != nullptr && rev) far->Reverse();
            if (near != nullptr && far != nullptr) {
                int const w = Surf::CreateExtrude2Seg(out, target, *near, *far);
                BRay<double> ray;
                if (w >= 0) {
                    out[w]->CopyAttributes(*this);
                    // The edge's perpendicular points into the face (the side its loop
                    // encloses, for outlines and holes alike); the wall faces the other way,
                    // and into the face for a negative thickness, whose pieces the caller
                    // turns over all together.
                    if (CalcEdgPerpOut(ray, CalcOrient(ih), IhEdgT<double>{ih, k, segs[k]->MidT()}))
                        out[w]->AlignSurf(thick < 0.0 ? ray.direction : -ray.direction);
                }
            }
            delete near;
            delete far;
            // Only an open edge (one surface uses it) may carry a wall.
            if (incid.Length() >= 2) result = false;
        }
    }
    return result;
}

bool FSurf::SubDivide(Container<Surf>& out, ::Points<double>& store,
                      Container<Container<NurbsSegment<double>>>& edgSegs, Topo const& topo, int n,
                      double /*tol*/, int grow) {
    if (loops.Length() == 0 || points == nullptr) return false;
    // The pieces that this face divided itself, to be offered to its neighbours once they have
    // their stored points: (topology edge, its direction here, loop, first piece, count).
    struct Made {
        IdxItem<e_FwdRev> edge;
        int ih, first, count;
    };
    std::vector<Made> made;
    bool changed = false;
    auto* face = new FSurf(store);
    face->CopyAttributes(*this);
    for (int ih = 0; ih < loops.Length(); ++ih) {
        Container<Seg> segs;
        if (loops[ih] != nullptr) {
            Container<Seg> const& src = loops[ih]->Seg();
            for (int k = 0; k < src.Length(); ++k) {
                Seg const* seg = src[k];
                if (seg == nullptr) continue;
                IdxItem<e_FwdRev> const edge = topo.FindEdg(*seg);
                bool const shared = edge.m_idx >= 0 && edge.m_idx < edgSegs.Length();
                Container<NurbsSegment<double>>* slot =
                    shared ? &edgSegs.GetDeferM(edge.m_idx) : nullptr;
                if (slot != nullptr && slot->Length() > 0) {
                    // A neighbour divided this edge first: its pieces and points are taken over.
                    changed = changed || slot->Length() > 1;
                    SurfSlotTake(segs, *slot, edge.m_t);
                    continue;
                }
                int const first = segs.Length();
                if (n > 1)
                    seg->SubDivide(segs, n, e_SegDivLegExact);
                else
                    BuildAppendSeg(segs, seg->Clone(), 1);
                for (int j = first; j < segs.Length(); ++j)
                    if (segs[j] != nullptr) SurfKeepOrFree(*segs[j], *points);
                changed = changed || segs.Length() - first > 1;
                // An undivided edge is not offered: a divided neighbour later in the run must
                // still divide it.
                if (slot != nullptr && segs.Length() - first > 1)
                    made.push_back({edge, ih, first, segs.Length() - first});
            }
        }
        face->AddHole(segs, loops.Length());
    }
    if (!changed) {
        delete face;
        return false;
    }
    face->RefreshNoPnt(store);
    face->RefreshBoxRecur();
    for (Made const& m : made) {
        Container<Seg> const& segs = face->loops[m.ih]->Seg();
        Container<Seg> pieces;
        for (int j = m.first; j < m.first + m.count && j < segs.Length(); ++j)
            if (segs[j] != nullptr) BuildAppendSeg(pieces, segs[j]->Clone(), m.count);
        SurfSlotPut(edgSegs.GetDeferM(m.edge.m_idx), pieces, m.edge.m_t);
    }
    AppendItem(out, static_cast<Surf*>(face), grow);
    return true;
}

void FSurf::Freeze(Container<Pol>& out, ::Points<double>& store,
                   Container<DynamicArray<int>>& edgPnts,
                   SurfTopo<double, Surf, BaseSegment<double>> const& topo, int n) const {
    int const nLoops = loops.Length();
    if (nLoops == 0) return;
    int const div = n < 2 ? 2 : n;
    int const topoEdges = topo.m_edges.Length();
    if (edgPnts.Length() == 0 && topoEdges > 0) edgPnts.ReAlloc(topoEdges);
    Vec3<double> norm;
    bool const hasNorm = CalcNorm(norm);
    Container<DynamicArray<int>> lists;
    lists.AllocNew(nLoops);
    DynamicArray<Vec3<double>> pos;
    for (int ih = 0; ih < nLoops; ++ih) {
        if (loops[ih] == nullptr) continue;
        DynamicArray<int>& list = *lists[ih];
        Container<Seg> const& segs = loops[ih]->Seg();
        for (int k = 0; k < segs.Length(); ++k) {
            Seg const* seg = segs[k];
            if (seg == nullptr || seg->Count() < 2) continue;
            IdxItem<e_FwdRev> const f = topo.FindEdg(*seg);
            int const e = f.m_idx;
            if (e < 0 || e >= edgPnts.Length()) continue;
            DynamicArray<int>& ep = edgPnts.GetDeferM(e);
            if (ep.Length() == 0) {
                pos.Reset();
                seg->Calc5IsoDivPoints(pos, 0, div, e_IsoRangeAll, div + 1);
                int const m = pos.Length();
                if (m < 2) continue;
                if (seg->m_closed) {
                    int first = -1;
                    for (int i = 0; i + 1 < m; ++i) {
                        int const p = store.AddPoint(pos[i], m);
                        if (i == 0) first = p;
                        ep.Add(p, m);
                    }
                    ep.Add(first, m);
                } else {
                    ep.Add(seg->Pnt(0), m);
                    for (int i = 1; i + 1 < m; ++i) ep.Add(store.AddPoint(pos[i], m), m);
                    ep.Add(seg->Pnt(seg->Count() - 1), m);
                }
                if (f.m_t == e_Rev) ep.Reverse();
            }
            int const start = list.Length();
            list.AddArray(ep);
            if (f.m_t == e_Rev) list.Reverse(Interval{start, ep.Length()});
            if (list.Length() > 0) --list.m_length;
        }
    }
    auto* pol = new Pol(store, lists, 1e-10);
    if (hasNorm) pol->AlignPol(norm);
    pol->SetElemSketchMat(elemI, sketchColor, matI, 0);
    AppendItem(out, pol, 1);
}

// ---- Orientation and equality ------------------------------------------------------------------

template <class T>
T CalculateArrayACWvalue(VectorArray<Vec2<T>, T>& pnts) {
    T sum = T(0);
    for (int j = 0; j + 2 < pnts.Length(); ++j) {
        Vec2<T> const a = pnts[j + 1] - pnts[j];
        Vec2<T> const b = pnts[j + 2] - pnts[j + 1];
        T ang = a.Angle(b);
        // A step of no length turns by nothing.
        if (ang < T(0)) ang = T(0);
        if (a.x * b.y - a.y * b.x > T(0))
            sum += ang;
        else
            sum -= ang;
    }
    return sum;
}

template double CalculateArrayACWvalue<double>(VectorArray<Vec2<double>, double>&);
template float CalculateArrayACWvalue<float>(VectorArray<Vec2<float>, float>&);

e_CwAcw FSurf::CalcOrient(int ih) const {
    if (ih < 0 || ih >= loops.Length() || loops[ih] == nullptr) return e_CwAcw(-1);
    DynamicArray<Vec3<double>> samples;
    Seg::CalcSpanDivPoints(samples, loops[ih]->Seg(), 4, true, true);
    CSys<double> cs;
    if (!CalcCSys(cs)) return e_CwAcw(-1);
    // The loop frame's j axis is i x k, which makes (i, j) a left-handed pair about the normal
    // k: read in it, every loop would turn against its own normal. The plane coordinates are
    // therefore taken along i and k x i, so that a loop running anticlockwise about loop 0's
    // normal counts as anticlockwise.
    Vec3<double> const yAxis = cs.k.Cross(cs.i);
    VectorArray<Vec2<double>, double> flat;
    flat.ReAllocMem(samples.Length());
    for (int i = 0; i < samples.Length(); ++i) {
        Vec3<double> const d = samples[i] - cs.origin;
        flat.Add(Vec2<double>(cs.i.Dot(d), yAxis.Dot(d)), samples.Length());
    }
    double const sum = CalculateArrayACWvalue(flat);
    if (sum > 0.0) return e_CwAcw(1);
    if (sum < 0.0) return e_CwAcw(0);
    return e_CwAcw(-1);
}

bool FSurf::IsEqual(Surf const& other) const {
    if (!other.IsFSurf()) return false;
    FSurf const& o = static_cast<FSurf const&>(other);
    if (loops.Length() == 0 || o.loops.Length() == 0 || loops[0] == nullptr ||
        o.loops[0] == nullptr)
        return false;
    Container<Seg> const& a = loops[0]->Seg();
    Container<Seg> const& b = o.loops[0]->Seg();
    int const n = a.Length();
    if (n != b.Length() || n == 0) return false;
    for (int k = 0; k < n; ++k)
        if (a[k] == nullptr || b[k] == nullptr) return false;
    for (int j = 0; j < n; ++j) {
        if (IsEqualOpArray(*a[0], *b[j])) {
            for (int k = 0; k < n; ++k)
                if (!IsEqualOpArray(*a[k], *b[(j + k) % n])) return false;
            return true;
        }
        if (IsEqualOpArrayRev(*a[0], *b[j])) {
            for (int k = 0; k < n; ++k)
                if (!IsEqualOpArrayRev(*a[k], *b[((j - k) % n + n) % n])) return false;
            return true;
        }
    }
    return false;
}
