// Whole-set reduction and subdivision of the surface polygons: flat regions merged into flat
// trimmed surfaces with straightened loops, and subdivision that keeps shared edges alike.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/SurfTopo.h"

#include <algorithm>

namespace {

using Seg = BaseSegment<double>;

template <class T>
void AppendOwned(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step > 0 ? step : 1);
}

// The surface's usable edge segment (ih, e), or null.
Seg const* EdgeOf(Surf const& s, int ih, int e) {
    if (ih < 0 || ih >= s.IhCount() || e < 0 || e >= s.EdgCount(ih)) return nullptr;
    Container<Seg> const& loop = s[ih];
    return e < loop.Length() ? loop[e] : nullptr;
}

// The surface takes part in a region: a flat trimmed surface always, a grid surface only when
// it is flat within tol; its normal and frame must be computable.
bool RegionNormal(Surf const& s, double tol, Vec3<double>& n) {
    if (!s.IsFSurf() && !s.IsFlat(tol)) return false;
    CSys<double> cs;
    return s.CalcNorm(n) && s.CalcCSys(cs);
}

// Straightens every loop of a flat trimmed surface, then turns it to face n.
void StraightenLoops(FSurf& f, DynamicArray<bool> const& fixed, double angle,
                     Vec3<double> const* n) {
    for (int ih = 0; ih < f.loops.Length(); ++ih) {
        NurbsCurve<double>* loop = f.loops[ih];
        if (loop == nullptr) continue;
        Seg::ReduceLines(loop->SegM(), &fixed, loop->IsClosed(), angle);
        loop->RefreshClosed();
    }
    f.RefreshBoxRecur();
    if (n != nullptr) f.AlignSurf(*n);
}

bool CanStraighten(FSurf const& f, DynamicArray<bool> const& fixed, double angle) {
    for (int ih = 0; ih < f.loops.Length(); ++ih) {
        NurbsCurve<double> const* loop = f.loops[ih];
        if (loop != nullptr && Seg::CheckReduceLines(loop->Seg(), &fixed, loop->IsClosed(), angle))
            return true;
    }
    return false;
}

} // namespace

void Polys::ReduceNurbs(Polys& out, DynamicArray<int>& replaced, DynamicArray<int> const& selected,
                        DynamicArray<bool> /*edgeSel*/, bool joinAdjacent, bool straightenLoops,
                        double angle, double tol) {
    if (selected.Length() == 0 || &out == this) return;
    out.m_pnts.Copy(m_pnts);

    int const nSurf = m_surfs.Length();
    int const nEdg = m_surfTopo.m_edges.Length();
    DynamicArray<int> groupOf;
    groupOf.ReAlloc(nSurf);
    for (int s = 0; s < nSurf; ++s) groupOf[s] = -1;
    Container<DynamicArray<int>> regions;
    Container<SIEO> recs(nEdg); // one note per topology edge, all -1 while not noted
    int const firstOut = out.m_surfs.Length();

    auto selectedInHost = [&](Surf const& s) {
        return m_elems != nullptr && m_elems->IsElemSel(s.elemI);
    };

    DynamicArray<SIEO> side;
    DynamicArray<int> boundary;
    for (int k = 0; k < selected.Length(); ++k) {
        int const s = selected[k];
        if (s < 0 || s >= nSurf || m_surfs[s] == nullptr || groupOf[s] != -1) continue;
        Vec3<double> n;
        CSys<double> frame;
        if (!RegionNormal(*m_surfs[s], tol, n) || !m_surfs[s]->CalcCSys(frame)) continue;

        int const r = regions.Length();
        DynamicArray<int>& members = regions.AddEmptyM(16);
        members.Add(s, 16);
        groupOf[s] = r;
        boundary.Reset();
        // The member list grows while it is walked; a surface joins once, so the walk ends.
        for (int mi = 0; mi < members.Length(); ++mi) {
            int const m = members[mi];
            Surf const& ms = *m_surfs[m];
            for (int ih = 0; ih < ms.IhCount(); ++ih)
                for (int e = 0; e < ms.EdgCount(ih); ++e) {
                    if (!ms.IsEdgOuterNotSing(ih, e)) continue;
                    Seg const* seg = EdgeOf(ms, ih, e);
                    if (seg == nullptr) continue;
                    bool inside = false;
                    if (joinAdjacent) {
                        side.Reset();
                        m_surfTopo.SurfEdgIncidNurbs(side, m, ih, e, false);
                        int const t = side.Length() == 1 ? side[0].m_surf : -1;
                        if (t >= 0 && t < nSurf && m_surfs[t] != nullptr) {
                            Vec3<double> tn;
                            if (groupOf[t] == r) {
                                inside = true;
                            } else if (groupOf[t] == -1 && selectedInHost(*m_surfs[t]) &&
                                       RegionNormal(*m_surfs[t], tol, tn) && n.Angle(tn) < angle) {
                                groupOf[t] = r;
                                members.Add(t, 16);
                                inside = true;
                            }
                        }
                    }
                    if (inside) continue;
                    IdxItem<e_FwdRev> const te = m_surfTopo.FindEdg(*seg);
                    if (te.m_idx < 0 || te.m_idx >= nEdg) continue;
                    *recs[te.m_idx] = SIEO{m, ih, e, static_cast<int>(te.m_t)};
                    boundary.AddUnique(te.m_idx, 16);
                }
        }
        for (int mi = 0; mi < members.Length(); ++mi) replaced.Add(members[mi], 16);
        std::sort(boundary.m_buffer, boundary.m_buffer + boundary.Length());

        // Chain the boundary edges into loops around the region.
        Container<NurbsCurve<double>> loops;
        DynamicArray<IdxItem<e_FwdRev>> chain;
        for (int b = 0; b < boundary.Length(); ++b) {
            int const first = boundary[b];
            SIEO const& note = *recs[first];
            if (note.m_surf < 0) continue; // already in a chain
            IdxItem<e_FwdRev> start;
            start.m_idx = first;
            start.m_t = static_cast<e_FwdRev>(note.m_dir);
            chain.Reset();
            chain.Add(start, 16);
            bool closed = false, isVoid = false;
            IdxItem<e_FwdRev> cur = start;
            while (chain.Length() < boundary.Length()) {
                IdxItem<e_FwdRev> const next = m_surfTopo.CalcNextGrEdg(cur, recs, groupOf);
                if (next.m_idx < 0) break;
                if (next.m_idx == first) {
                    closed = next.m_t == start.m_t;
                    isVoid = !closed;
                    break;
                }
                chain.Add(next, 16);
                cur = next;
            }
            if (!closed && !isVoid && chain.Length() == boundary.Length()) {
                // The chain holds every boundary edge: it is closed when the last one leads
                // back to the first.
                IdxItem<e_FwdRev> const next = m_surfTopo.CalcNextGrEdg(cur, recs, groupOf);
                closed = next.m_idx == first && next.m_t == start.m_t;
            }
            if (closed) {
                auto* curve = new NurbsCurve<double>(out.m_pnts);
                for (int c = 0; c < chain.Length(); ++c) {
                    SObject<Seg> piece;
                    m_surfTopo.ExportEdgNSeg(piece, chain[c]);
                    if (piece.m_obj == nullptr) continue;
                    curve->MoveSegBB(piece.m_obj, chain.Length());
                    piece.m_obj = nullptr;
                }
                curve->RefreshClosed();
                curve->RefreshBoxRecur();
                if (curve->SegCount() > 0)
                    AppendOwned(loops, curve, 4);
                else
                    delete curve;
            }
            // A void or open chain builds nothing; either way its edges are done.
            for (int c = 0; c < chain.Length(); ++c) *recs[chain[c].m_idx] = SIEO{};
        }
        for (int b = 0; b < boundary.Length(); ++b) *recs[boundary[b]] = SIEO{};
        if (loops.Length() == 0) continue;

        // The loop whose box holds the others is the outline.
        DynamicArray<BBox2D<double>> boxes;
        for (int l = 0; l < loops.Length(); ++l) {
            BBox2D<double> box;
            loops[l]->Box2DFit(box, frame);
            boxes.Add(box, loops.Length());
        }
        int const outer = BBox2D<double>::FindIsland(boxes);
        if (outer > 0 && outer < loops.Length()) std::swap(loops[0], loops[outer]);
        auto* f = new FSurf(out.m_pnts);
        f->CopyAttributes(*m_surfs[s]);
        for (int l = 0; l < loops.Length(); ++l) {
            AppendOwned(f->loops, loops[l], loops.Length());
            loops[l] = nullptr;
        }
        f->RefreshBoxRecur();
        f->AlignSurf(n);
        AppendOwned(out.m_surfs, static_cast<Surf*>(f), 8);
    }

    // Points that must stay corners: all but those where exactly two edges of the outline
    // meet (every edge counts unless both its surface edges lie in one region).
    int const nPnt = out.m_pnts.Length();
    DynamicArray<bool> fixed;
    fixed.ReAlloc(nPnt);
    for (int p = 0; p < nPnt; ++p) fixed[p] = true;
    DynamicArray<SIEO> onEdg;
    for (int r = 0; r < regions.Length(); ++r) {
        DynamicArray<int> const& members = *regions[r];
        for (int mi = 0; mi < members.Length(); ++mi) {
            Surf const& ms = *m_surfs[members[mi]];
            for (int ih = 0; ih < ms.IhCount(); ++ih)
                for (int e = 0; e < ms.EdgCount(ih); ++e) {
                    if (!ms.IsEdgOuterNotSing(ih, e)) continue;
                    Seg const* seg = EdgeOf(ms, ih, e);
                    if (seg == nullptr || seg->Count() < 1) continue;
                    int const p = seg->Pnt(0);
                    if (p < 0 || p >= nPnt || !fixed[p] || p >= m_surfTopo.m_pntEdg.Length() ||
                        m_surfTopo.m_pntEdg[p] == nullptr)
                        continue;
                    DynamicArray<int> const& at = *m_surfTopo.m_pntEdg[p];
                    int counted = 0;
                    for (int a = 0; a < at.Length(); ++a) {
                        int const te = at[a];
                        if (te < 0 || te >= nEdg || m_surfTopo.m_edges[te] == nullptr) continue;
                        onEdg.Reset();
                        m_surfTopo.EdgPntIncidNurbs(onEdg, *m_surfTopo.m_edges[te]);
                        bool inner = false;
                        if (onEdg.Length() == 2) {
                            int const s0 = onEdg[0].m_surf, s1 = onEdg[1].m_surf;
                            inner = s0 >= 0 && s0 < nSurf && s1 >= 0 && s1 < nSurf &&
                                    groupOf[s0] >= 0 && groupOf[s0] == groupOf[s1];
                        }
                        if (!inner) ++counted;
                    }
                    if (counted == 2) fixed[p] = false;
                }
        }
    }

    if (straightenLoops)
        for (int k = firstOut; k < out.m_surfs.Length(); ++k) {
            Surf* s = out.m_surfs[k];
            if (s == nullptr || !s->IsFSurf()) continue;
            Vec3<double> n;
            bool const hasN = s->CalcNorm(n);
            StraightenLoops(*static_cast<FSurf*>(s), fixed, angle, hasN ? &n : nullptr);
        }

    for (int k = 0; k < nSurf; ++k) {
        Surf const* s = m_surfs[k];
        if (s == nullptr || !s->IsFSurf() || groupOf[k] != -1) continue;
        FSurf const& f = *static_cast<FSurf const*>(s);
        if (!CanStraighten(f, fixed, angle)) continue;
        replaced.Add(k, 16);
        auto* copy = static_cast<FSurf*>(f.Clone(out.m_pnts));
        Vec3<double> n;
        bool const hasN = f.CalcNorm(n);
        StraightenLoops(*copy, fixed, angle, hasN ? &n : nullptr);
        AppendOwned(out.m_surfs, static_cast<Surf*>(copy), 8);
    }
}

void Polys::SubDivideNurbs(Polys& out, DynamicArray<int>& divided, int divisions, double tol) {
    int const nSurf = m_surfs.Length();
    if (nSurf == 0 || &out == this) return;
    // The pieces keep the points of their sources that stay where they were, at the same numbers.
    out.m_pnts.Copy(m_pnts);
    // One slot per topology edge, so that two surfaces sharing an edge divide it alike. The
    // selected surfaces go first: an unselected neighbour can then follow every edge they
    // divided, wherever it stands in the set.
    Container<Container<NurbsSegment<double>>> edgSegs(m_surfTopo.m_edges.Length());
    for (bool const pass : {true, false})
        for (int j = 0; j < nSurf; ++j) {
            Surf* s = m_surfs[j];
            if (s == nullptr) continue;
            bool const sel = m_elems != nullptr && m_elems->IsElemSel(s->elemI);
            if (sel != pass) continue;
            if (s->SubDivide(out.m_surfs, out.m_pnts, edgSegs, m_surfTopo, sel ? divisions : 1, tol,
                             nSurf))
                divided.Add(j, 16);
        }
}
