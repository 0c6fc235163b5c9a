// Conversions between the models of a working object: polygon and surface outlines to curves,
// planar curve groups to polygons with holes or to flat trimmed surfaces, poly-lines to
// polygons, and the cut of polygons along poly-lines lying in their planes.

#include "base/BBtree.h"
#include "base/CSys.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/PNTEDGPARAMPARAM.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"

namespace {

// Moves outlines between curves, polygons and flat surfaces, adding results to the container
// passed in. CONVERT_PolyLines_Polys is the shared step: it makes one polygon per usable curve and
// sends it through GObjConvertClean. CONVERT_Groups_Polys builds on it, with inner loops as
// polygons and outlines as holes, and CONVERT_Groups_Nurbs splits a group the same way for
// surfaces. Both append points to out's store, so they take its old length first and add it to the
// indices.
template <class T>
void GObjConvertAppend(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

// Merges consecutive coincident points, removes crack spikes and repairs a degenerate normal
// of polygon i; deletes it (an empty slot) when 2 points or fewer remain.
void GObjConvertClean(Polys& ps, int i, double mergeTol) {
    if (ps.m_pols[i] == nullptr) return;
    ps.MergePolyPointsUV(i, mergeTol);
    ps.FixPolygonCracksUV(i);
    bool unfixable = false;
    ps.FixDegeneratePolyUV(i, unfixable);
    if (ps.m_pols[i] != nullptr && ps.m_pols[i]->Length() <= 2) {
        // The maps and the polygon list are emptied together, so that slot i stays matched in both
        // and later polygons keep their numbers.
        ps.m_maps.SetPolNull(i);
        ps.m_pols.Replace(nullptr, i);
    }
}

} // namespace

// Wraps each exported edge in a curve of its own and leaves it to the final join to chain them.
// The points go in first because the segments are refreshed against out's store.
void GObj::CONVERT_Polys_Curs(Curs& out, Polys& ps) {
    AppendPointRecords(out.m_pnts, ps.m_pnts);
    Container<BaseSegment<double>> segs;
    for (int s = 0; s < ps.m_surfs.Length(); ++s) {
        Surf* surf = ps.m_surfs[s];
        if (surf == nullptr) continue;
        surf->ReAllocEdgSeg();
        surf->ExportEdges(segs, true);
    }
    for (int i = 0; i < ps.m_pols.Length(); ++i)
        if (ps.m_pols[i] != nullptr) ps.m_pols[i]->Alloc2d();
    for (int i = 0; i < ps.m_pols.Length(); ++i)
        if (ps.m_pols[i] != nullptr) ps.m_pols[i]->ExportEdges(segs, true);
    for (int k = 0; k < segs.Length(); ++k) {
        BaseSegment<double>* seg = segs[k];
        if (seg == nullptr) continue;
        // The segment passes to the curve, so its slot is cleared first and segs no longer refers
        // to it when it goes out of scope.
        segs[k] = nullptr;
        Cur* cur = out.AddEmptyCurM(segs.Length());
        cur->MoveSegBB(seg, 1);
        BaseSegment<double>::RefreshNoPntCur(out.m_pnts, cur->SegM(), false);
        cur->RefreshBoxRecur();
    }
    out.Join(1e-10);
}

// Takes the first control point of each segment as a corner, and for an open curve also the last
// one of its last segment: four segments give 4 corners when closed, 5 when open. A curved segment
// therefore becomes a straight side.
void GObj::CONVERT_PolyLines_Polys(Polys& out, Curs& curs, double mergeTol,
                                   DynamicArray<int>* segIds) {
    for (int c = 0; c < curs.CurCount(); ++c) {
        Cur const* cur = curs.m_curs[c];
        if (cur == nullptr || cur->SegCount() == 0) continue;
        Container<BaseSegment<double>> const& segs = cur->Seg();
        int const nSeg = segs.Length();
        bool const closed = cur->m_closed;
        DynamicArray<int> idx;
        for (int k = 0; k < nSeg; ++k) {
            Vec3<double> p;
            segs[k]->CalcCp(p, 0);
            idx.Add(out.m_pnts.AddPoint(p, nSeg + 1), nSeg + 1);
        }
        if (!closed) {
            Vec3<double> p;
            segs[nSeg - 1]->CalcCp(p, segs[nSeg - 1]->Count() - 1);
            idx.Add(out.m_pnts.AddPoint(p, nSeg + 1), nSeg + 1);
        }
        int const n = idx.Length();
        if (segIds != nullptr) {
            DynamicArray<int> ids;
            for (int k = 0; k < n; ++k) ids.Add(0, n);
            // Segment k marks corners k and k + 1, so a corner collects the bits of both its
            // segments. A closed triangle with ids 1, 2 and 4 gives 1|4 = 5, 1|2 = 3 and 2|4 = 6.
            // Only closed curves wrap to corner 0.
            for (int k = 0; k < nSeg; ++k) {
                int const id = segs[k]->m_id;
                // An id of -1 has all bits set and would swamp the other segment's bits in the OR.
                if (id == -1) continue;
                ids[k] |= id;
                ids[(k + 1) % n] |= id;
            }
            for (int k = 0; k < n; ++k) segIds->Add(ids[k], n);
        }
        if (!out.AddPol(idx, 8)) continue;
        int const i = out.m_pols.Length() - 1;
        out.m_pols[i]->m_sketchColor = cur->SketchColor();
        // The maps get an entry of n UVs so that slot i means the same polygon there and in
        // m_pols. This has to precede cleaning, which may clear both.
        for (int m = 0; m < out.m_maps.Length(); ++m)
            if (out.m_maps[m] != nullptr) out.m_maps[m]->AddEmptyUVPol(n, 8);
        GObjConvertClean(out, i, mergeTol);
    }
}

// Polygons from inner loops go straight to out, while those from outlines and open curves gather
// in temp and are then offered as holes. The first group must exist, since its axis gives the
// frame for all groups.
void GObj::CONVERT_Groups_Polys(Polys& out, CGroups& groups, double freezeTol, bool oddRule,
                                Vec3<double> const& normal, double mergeTol,
                                DynamicArray<int>* segIds) {
    if (groups.groups.Length() == 0 || groups.groups[0] == nullptr) return;
    CSys<double> frame;
    frame.AllocRCSysInLeft(groups.groups[0]->axis);
    Polys temp(*out.m_elems);
    DynamicArray<int> ids0;
    DynamicArray<int> ids1;
    DynamicArray<int>* ids0p = segIds != nullptr ? &ids0 : nullptr;
    DynamicArray<int>* ids1p = segIds != nullptr ? &ids1 : nullptr;
    for (int g = 0; g < groups.groups.Length(); ++g) {
        CurGroup* group = groups.groups[g];
        if (group == nullptr) continue;
        // A group with open curves contributes those alone; its inner loops and outline are
        // skipped.
        if (group->openCurs.CurCount() > 0) {
            Curs open(group->openCurs);
            open.FreezeCurs(freezeTol);
            CONVERT_PolyLines_Polys(temp, open, mergeTol, ids0p);
            continue;
        }
        Curs inner(group->innerLoops);
        inner.FreezeCurs(freezeTol);
        Curs outline(group->outline);
        outline.FreezeCurs(freezeTol);
        CONVERT_PolyLines_Polys(out, inner, mergeTol, ids0p);
        CONVERT_PolyLines_Polys(temp, outline, mergeTol, ids1p);
    }
    // The candidate holes as point-index loops over out's store.
    int const base = out.m_pnts.Length();
    // temp numbers its points from 0, hence the base taken before this append: with 12 points
    // already in out, a loop 0, 1, 2, 3 becomes 12, 13, 14, 15.
    AppendPointRecords(out.m_pnts, temp.m_pnts);
    Container<DynamicArray<int>> holes;
    for (int i = 0; i < temp.m_pols.Length(); ++i) {
        Pol const* p = temp.m_pols[i];
        if (p == nullptr) continue;
        DynamicArray<int>& loop = holes.AddEmptyM(temp.m_pols.Length());
        for (int k = 0; k < p->m_polPnt.Length(); ++k) loop.Add(p->m_polPnt[k] + base, 8);
    }
    if (segIds != nullptr) {
        for (int k = 0; k < ids0.Length(); ++k) segIds->Add(ids0[k], 16);
        for (int k = 0; k < ids1.Length(); ++k) segIds->Add(ids1[k], 16);
    }
    // Polygons that were in out before the call are listed too, so they are offered the same
    // holes.
    DynamicArray<int> all;
    for (int i = 0; i < out.m_pols.Length(); ++i)
        if (out.m_pols[i] != nullptr) all.Add(i, out.m_pols.Length());
    out.AddPolysHoles(all, holes, oddRule, frame, mergeTol);
    out.ShrinkNull();
    for (int i = 0; i < out.m_pols.Length(); ++i) {
        out.MergePolyPointsUV(i, mergeTol);
        bool unfixable = false;
        out.FixDegeneratePolyUV(i, unfixable);
    }
    for (int i = 0; i < out.m_pols.Length(); ++i) out.AlignPolygonUV(i, normal);
}

// Builds one flat face per inner loop and collects the outlines as hole curves, cut in a single
// call once all groups are read. Groups with open curves yield nothing here.
void GObj::CONVERT_Groups_Nurbs(Polys& out, CGroups& groups, bool oddRule,
                                Vec3<double> const& normal, double tol) {
    if (groups.groups.Length() == 0 || groups.groups[0] == nullptr) return;
    DynamicArray<int> made;
    Container<NurbsCurve<double>> holes;
    for (int g = 0; g < groups.groups.Length(); ++g) {
        CurGroup* group = groups.groups[g];
        if (group == nullptr || group->openCurs.CurCount() > 0) continue;
        int base = out.m_pnts.Length();
        AppendPointRecords(out.m_pnts, group->innerLoops.m_pnts);
        for (int c = 0; c < group->innerLoops.CurCount(); ++c) {
            Cur const* loop = group->innerLoops.m_curs[c];
            if (loop == nullptr || loop->SegCount() == 0) continue;
            auto* face = new FSurf(out.m_pnts, loop->Seg());
            face->sketchColor = loop->SketchColor();
            // The segments still carry the group's point numbers, so these are shifted first;
            // positions and then the box are refreshed afterwards.
            face->PntAddLegacy(base);
            face->RefreshP();
            face->RefreshBoxRecur();
            GObjConvertAppend(out.m_surfs, static_cast<Surf*>(face), 4);
            // Only faces made in this call are listed for holes, unlike the polygons in
            // CONVERT_Groups_Polys.
            made.Add(out.m_surfs.Length() - 1, 4);
        }
        base = out.m_pnts.Length();
        AppendPointRecords(out.m_pnts, group->outline.m_pnts);
        for (int c = 0; c < group->outline.CurCount(); ++c) {
            Cur const* loop = group->outline.m_curs[c];
            if (loop == nullptr || loop->SegCount() == 0) continue;
            Cur* hole = loop->Clone(out.m_pnts);
            hole->PntAddLegacy(base);
            hole->Reverse();
            for (int k = 0; k < hole->SegCount(); ++k) hole->SegM()[k]->RefreshP(out.m_pnts);
            hole->RefreshBoxRecur();
            GObjConvertAppend(holes, static_cast<NurbsCurve<double>*>(hole), 4);
        }
    }
    out.AddFSurfsHoles(made, holes, oddRule, static_cast<e_PAxis>(groups.groups[0]->axis), tol);
    // This pass covers the whole of out, so surfaces from before the call are also turned to
    // normal.
    for (int s = 0; s < out.m_surfs.Length(); ++s) {
        Surf* surf = out.m_surfs[s];
        if (surf == nullptr) continue;
        surf->RefreshP();
        surf->RefreshBoxRecur();
        surf->AlignSurf(normal);
    }
}

void GObj::CONVERT_Curs_Nurbs(Polys& out, Curs& curs, double /*tol*/) {
    for (int c = 0; c < curs.CurCount(); ++c) {
        Cur const* cur = curs.m_curs[c];
        if (cur == nullptr || cur->SegCount() == 0 || !cur->m_closed) continue;
        Cur* free = static_cast<Cur*>(cur->CloneNoPnt(out.m_pnts));
        BaseSegment<double>::RefreshNoPntCur(out.m_pnts, free->SegM(), true);
        auto* face = new FSurf(out.m_pnts, free->Seg());
        // The clone served only to build the face; deleting it here relies on FSurf holding
        // segments of its own.
        delete free;
        face->sketchColor = cur->SketchColor();
        face->RefreshP();
        face->RefreshBoxRecur();
        GObjConvertAppend(out.m_surfs, static_cast<Surf*>(face), 4);
    }
}

// The tree is asked once per curve with the curve's whole box; each segment then narrows the
// candidates by its own box and its distance. A segment counts as the straight line between its
// ends, whatever its shape.
void GObj::CUT_Polys_PolyLines(CutEdgLeg& cut, BBtree<Pol>& tree, Curs& curs, double tol) {
    for (int c = 0; c < curs.CurCount(); ++c) {
        Cur const* cur = curs.m_curs[c];
        if (cur == nullptr) continue;
        DynamicArray<int> near;
        tree.CalculateOverlapedBBox(near, cur->m_box, tol);
        for (int k = 0; k < cur->SegCount(); ++k) {
            BaseSegment<double> const* seg = cur->Seg()[k];
            if (seg == nullptr) continue;
            Vec3<double> a;
            Vec3<double> b;
            seg->CalcPnt(a, seg->StartT());
            seg->CalcPnt(b, seg->EndT());
            BBox<double> ab;
            ab.Set2Pnt(a, b);
            for (int j = 0; j < near.Length(); ++j) {
                int const i = near[j];
                if (i < 0 || i >= cut.m_pols.Length() || cut.m_pols[i] == nullptr) continue;
                Pol& pol = *cut.m_pols[i];
                if (!pol.m_box.IsBoxOverlap(ab, tol)) continue;
                double da = 0.0;
                double db = 0.0;
                pol.CalculatePnt2PolDist(da, db, a, b);
                // Both ends must be within tol, so an edge that meets the polygon with one end is
                // left out. The negated form also skips a NaN distance.
                if (!(da < tol && db < tol)) continue;
                PNTEDGPARAMPARAM ra;
                PNTEDGPARAMPARAM rb;
                ra.pos = a;
                rb.pos = b;
                cut.cutPolygonWithEdge(i, cut, -1, ra, rb, tol);
            }
        }
    }
}
