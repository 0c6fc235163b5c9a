// Sweeps of curves along a vector: open curves into wall strips (polygons over frozen
// poly-lines, or one ruled NURBS surface per segment), closed curves into capped prisms, the
// fit of flat geometry across the volumes of another object, and the whole Extrude operation.

#include "base/CSys.h"
#include "base/DynamicGrid.h"
#include "base/VectorArray.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"

#include <cmath>

namespace {

// Builds swept geometry in the m_polys of whichever object a method is called on. Extrude drives
// the whole run: it removes the source elements from m_elems, fills temporary objects built on
// that same store and writes each one back, first the strips of the open curves, then the solids
// over the closed loops, then the sweep of the polygons and surfaces already held. The two curve
// sweeps only append points and faces and leave the writing to their caller. The fit to volumes
// first works out a start and a length, then relies on the polygon sweep for its curves.
template <class T>
void GObjCursAppend(Container<T>& c, T* item, int step) {
    // The item array may be replaced when it grows, so the result has to be stored back; the step
    // is held at 1 or more so that growth is possible.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

// Appends a polygon over existing points with an empty UV polygon in every map, so that the
// maps stay in step with the polygons; the new polygon's index, or -1.
int GObjCursAddPol(Polys& ps, DynamicArray<int> const& idx, int sketch) {
    if (!ps.AddPol(idx, 16)) return -1;
    int const i = ps.m_pols.Length() - 1;
    ps.m_pols[i]->m_sketchColor = sketch;
    for (int m = 0; m < ps.m_maps.Length(); ++m)
        if (ps.m_maps[m] != nullptr) ps.m_maps[m]->AddEmptyUVPol(idx.Length(), 16);
    return i;
}

// Whether polygon pol runs from point a straight to point b.
bool GObjCursRunsAlong(Pol const& pol, int a, int b) {
    int const n = pol.m_polPnt.Length();
    // The modulo includes the closing edge: in a polygon over 5, 6, 7 the run from 7 to 5 is found
    // at k = 2.
    for (int k = 0; k < n; ++k)
        if (pol.m_polPnt[k] == a && pol.m_polPnt[(k + 1) % n] == b) return true;
    return false;
}

} // namespace

void GObj::ExtrudeOpenCurs_Nurbs(Curs& curs, Vec3<double> const& v) {
    Polys& ps = m_polys;
    for (int c = 0; c < curs.CurCount(); ++c) {
        Cur const* cur = curs.m_curs[c];
        if (cur == nullptr || cur->SegCount() == 0) continue;
        VectorArray<Vec3<double>, double> chain;
        BaseSegment<double>::ExportChainCp(chain, cur->Seg(), cur->m_closed);
        int const n = chain.Length();
        if (n < 2) continue;
        // The points go in as two rows of n, so a chain point and its swept copy lie n apart: with
        // 10 points present and n = 4, bottom is 10, top is 14, and chain point 2 becomes points
        // 12 and 16.
        int const bottom = ps.m_pnts.Length();
        for (int k = 0; k < n; ++k) ps.m_pnts.AddPoint(chain[k], 2 * n);
        int const top = ps.m_pnts.Length();
        for (int k = 0; k < n; ++k) ps.m_pnts.AddPoint(chain[k] + v, 2 * n);
        int o = 0;
        for (int s = 0; s < cur->SegCount(); ++s) {
            BaseSegment<double> const* seg = cur->Seg()[s];
            if (seg == nullptr) continue;
            int const m = seg->Count();
            if (m < 2) continue;
            DynamicGrid<int> ids;
            AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u,
                         ids.m_capacity_v, m, 2);
            DynamicGrid<double> weights;
            AllocGridFnc(weights.m_rows, weights.m_count_u, weights.m_count_v, weights.m_capacity_u,
                         weights.m_capacity_v, m, 2);
            for (int k = 0; k < m; ++k) {
                // A closed chain lists its joint once: the last segment ends on the first point.
                int const at = (o + k) % n;
                ids[k][0] = bottom + at;
                ids[k][1] = top + at;
                // Both rows carry the segment's own weights, so a rational curve keeps its shape
                // all along the sweep.
                weights[k][0] = seg->Weight(k);
                weights[k][1] = seg->Weight(k);
            }
            auto* wall = new NSurf(ps.m_pnts);
            wall->sketchColor = cur->SketchColor();
            wall->Nurbs().AllocGrid(ids, &weights);
            wall->ReAllocEdgSeg();
            wall->RefreshBoxRecur();
            // The cast lets T be deduced as Surf from both arguments; an NSurf pointer would
            // conflict with the container's type.
            GObjCursAppend(ps.m_surfs, static_cast<Surf*>(wall), cur->SegCount());
            // Neighbouring segments share their joint, so the next one starts on the last point of
            // this one, not after it.
            o += m - 1;
        }
    }
}

void GObj::extrudeCurs_Polys(Curs& curs, double freezeErr, Vec3<double> const& v) {
    Polys& ps = m_polys;
    // Freezing works on a copy, so the caller's curves keep their segments.
    Curs frozen(curs);
    frozen.FreezeCurs(freezeErr);
    for (int c = 0; c < frozen.CurCount(); ++c) {
        Cur const* cur = frozen.m_curs[c];
        if (cur == nullptr || cur->SegCount() == 0) continue;
        Container<BaseSegment<double>> const& segs = cur->Seg();
        int const nSeg = segs.Length();
        bool const closed = cur->m_closed;
        DynamicArray<int> b;
        DynamicArray<int> t;
        // Each segment gives only its first point; the end of the last one is added after the
        // loop. Three segments thus give four entries in b and t, and three walls, whether the
        // curve is open or closed.
        for (int s = 0; s < nSeg; ++s) {
            Vec3<double> p;
            segs[s]->CalcCp(p, 0);
            b.Add(ps.m_pnts.AddPoint(p, 2 * nSeg + 2), nSeg + 1);
            t.Add(ps.m_pnts.AddPoint(p + v, 2 * nSeg + 2), nSeg + 1);
        }
        // The index is repeated, not the point, so the last wall shares its points with the first.
        if (closed) {
            b.Add(b[0], 1);
            t.Add(t[0], 1);
        } else {
            Vec3<double> p;
            segs[nSeg - 1]->CalcCp(p, segs[nSeg - 1]->Count() - 1);
            b.Add(ps.m_pnts.AddPoint(p, 2), 1);
            t.Add(ps.m_pnts.AddPoint(p + v, 2), 1);
        }
        int const n = b.Length();
        // The walls run each bottom edge against the bottom cap, which faces away from the
        // sweep, so that the prism's every edge is used once each way.
        bool alongCap = false;
        // n counts the repeated first index, so 4 means three corners. A closed curve of fewer
        // corners gets walls but no caps.
        if (closed && n >= 4) {
            DynamicArray<int> bottomIdx;
            DynamicArray<int> topIdx;
            for (int k = 0; k + 1 < n; ++k) {
                bottomIdx.Add(b[k], n);
                topIdx.Add(t[k], n);
            }
            int const bi = GObjCursAddPol(ps, bottomIdx, cur->SketchColor());
            int const ti = GObjCursAddPol(ps, topIdx, cur->SketchColor());
            if (ti >= 0) ps.AlignPolygonUV(ti, v);
            if (bi >= 0) {
                ps.AlignPolygonUV(bi, -v);
                // This is read after AlignPolygonUV, because the alignment may have reversed the
                // cap's point order. Without a bottom cap alongCap stays false and the walls take
                // the plain order.
                alongCap = GObjCursRunsAlong(*ps.m_pols[bi], b[0], b[1]);
            }
        }
        for (int j = 0; j + 1 < n; ++j) {
            DynamicArray<int> quad;
            // If the cap runs b[0] to b[1], the first wall is b[1], b[0], t[0], t[1] and uses that
            // edge the other way.
            if (alongCap) {
                quad.Add(b[j + 1], 4);
                quad.Add(b[j], 4);
                quad.Add(t[j], 4);
                quad.Add(t[j + 1], 4);
            } else {
                quad.Add(b[j], 4);
                quad.Add(b[j + 1], 4);
                quad.Add(t[j + 1], 4);
                quad.Add(t[j], 4);
            }
            GObjCursAddPol(ps, quad, cur->SketchColor());
        }
    }
}

void GObj::extrudeCursPolysOnUCStoFitVolumes(Polys* polys, Curs* curs, double freezeErr,
                                             CSys<double> const& ucs, GObj& target, double minLen,
                                             st_UV_OPTIONS* uv) {
    CVolumes const& vols = target.m_volumes;
    if (vols.objects.Length() == 0) return;
    Vec3<double> const& k = ucs.k;
    double const kk = k.Dot(k);
    // The limits start inverted, so the first valid box sets both, and they stay inverted when
    // there is none.
    double lo = 1.7976931348623157e308;
    double hi = -1.7976931348623157e308;
    for (int i = 0; i < vols.trees.Length(); ++i) {
        if (vols.trees[i] == nullptr) continue;
        BBox<double> const& box = vols.trees[i]->box;
        if (!box.valid) continue;
        Vec3<double> const c = (box.min + box.max) * 0.5;
        // The box is replaced by the sphere around it, which covers it whatever the direction of
        // k. A box from (0,0,0) to (2,4,4) has centre (1,2,2) and r = 3; with a unit k along z and
        // the origin at 0, h is 2 and the range runs from -1 to 5.
        double const r = (c - box.min).Length();
        double const side = ucs.CheckPlaneSide(c);
        double const h = kk != 0.0 ? side * std::fabs((c - ucs.origin).Dot(k) / kk) : 0.0;
        if (h - r < lo) lo = h - r;
        if (h + r > hi) hi = h + r;
    }
    // No volume with a box: nothing to span.
    if (!(lo <= hi)) return;
    // The shift is relative, so the input is expected to lie on the ucs plane. With lo = -1 and hi
    // = 5 it moves back by one k and is swept by six.
    Vec3<double> const start = k * lo;
    Vec3<double> const span = k * (hi - lo);
    // Either input may be null. The one given is itself moved to the start, so the caller's
    // geometry stays shifted afterwards.
    if (polys != nullptr) {
        polys->MoveC4d(start);
        if (uv == nullptr) polys->m_maps.Reset();
        ExtrudeUV(polys, span, 0, minLen, uv);
    }
    if (curs != nullptr) {
        curs->TranfsAddCursPoints(start);
        extrudeCurs_Polys(*curs, freezeErr, span);
    }
}

void GObj::Extrude(int type, Vec3<double> const& v, double freezeErr, int /*unused*/, double minLen,
                   int extend, char const* /*uvMap*/, st_UV_OPTIONS& uv) {
    // A sweep that is too short, or whose length is not a number, returns before anything is
    // removed and leaves the object as it was.
    if (!(v.Length() >= minLen)) return;
    Elements& out = *m_elems;

    // The result replaces every curve, polygon and surface of the object.
    DynamicArray<int> removed;
    // A negative index marks an item with no stored element behind it, so there is nothing to
    // remove for it.
    for (int c = 0; c < m_curs.CurCount(); ++c)
        if (m_curs.m_curs[c] != nullptr && m_curs.m_curs[c]->m_srcElem >= 0)
            removed.Add(m_curs.m_curs[c]->m_srcElem, 16);
    for (int i = 0; i < m_polys.m_pols.Length(); ++i)
        if (m_polys.m_pols[i] != nullptr && m_polys.m_pols[i]->m_elemI >= 0)
            removed.Add(m_polys.m_pols[i]->m_elemI, 16);
    for (int s = 0; s < m_polys.m_surfs.Length(); ++s)
        if (m_polys.m_surfs[s] != nullptr && m_polys.m_surfs[s]->elemI >= 0)
            removed.Add(m_polys.m_surfs[s]->elemI, 16);
    out.Remove(removed);

    // The curves to sweep come from m_groups, while m_curs only told which elements to remove. The
    // groups must therefore be filled before the call, or the curves vanish with nothing written
    // for them.
    Curs opens;
    for (int g = 0; g < m_groups.groups.Length(); ++g)
        if (m_groups.groups[g] != nullptr)
            opens.AddCurs(opens.m_pnts, m_groups.groups[g]->openCurs);

    GObj walls(out);
    // The NURBS sweep appends only surfaces and the polygon sweep only polygons, so each branch
    // writes just the one kind.
    if (type == 1) {
        walls.ExtrudeOpenCurs_Nurbs(opens, v);
        out.WriteSurfaces(walls.m_polys.m_surfs, walls.m_polys.m_pnts);
    } else {
        walls.extrudeCurs_Polys(opens, freezeErr, v);
        out.WritePolys(walls.m_polys.m_pols, walls.m_polys.m_maps, nullptr);
    }

    // The closed loops are first filled as flat faces, surfaces for type 1 and polygons otherwise.
    // These faces are not written themselves; they are the input that solids sweeps next.
    GObj caps(out);
    if (type == 1) {
        Curs loops;
        m_groups.ExportIloops(loops);
        CONVERT_Curs_Nurbs(caps.m_polys, loops, 0.0);
    } else {
        CONVERT_Groups_Polys(caps.m_polys, m_groups, freezeErr, true, v, minLen, nullptr);
    }

    GObj solids(out);
    solids.ExtrudeUV(&caps.m_polys, v, extend, minLen, &uv);
    out.WritePolys(solids.m_polys.m_pols, solids.m_polys.m_maps, nullptr);
    out.WriteSurfaces(solids.m_polys.m_surfs, solids.m_polys.m_pnts);

    // The faces the object already held are swept from m_polys, which is still in memory although
    // their elements were removed above.
    GObj own(out);
    own.ExtrudeUV(&m_polys, v, extend, minLen, &uv);
    out.WritePolys(own.m_polys.m_pols, own.m_polys.m_maps, nullptr);
    out.WriteSurfaces(own.m_polys.m_surfs, own.m_polys.m_pnts);
}
