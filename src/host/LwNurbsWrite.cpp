/*
 * Turns a NURBS model into host points and polygons through the edit op's callbacks, and takes
 * replaced elements out of the host. Write first fills a map from stored point index to host
 * handle, then sends an element to the writer for its type, which looks up its vertices in that
 * map. Curve and surface writers create the polygon first and then hang counts, knots and weights
 * on it as tag texts, in the same order as the vertices. One vertex list and one text buffer are
 * shared by these writers, so their contents last only for one element. When output replaces
 * input, the selection is read first, then the old polygons and points go, then the output is
 * written.
 */
#include "host/LwNurbs.h"
#include "host/LwResultCheck.h"

#include "base/Sort.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/IhToLwPolFnc.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/knot/BKnot.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"
#include "ntools/edit/EditNurbs.h"

#include <cstdint>

namespace {

// Characters reserved per vertex for the tag texts: a knot or weight takes up to 11.
constexpr int c_lwCharsPerCp = 33;
// A grid writes one weight per vertex, but its knots grow with the sum of the two counts and not
// their product, so it reserves less per vertex than a curve. This is a reservation, not a limit:
// the text grows when it runs out.
constexpr int c_lwCharsPerGridCp = 22;
// The surface name of curve polygons.
constexpr char const* c_lwCurveSurface = "Nurbs Curve";

// The host handle a stored point was written as; false for none.
bool LwMapPnt(DynamicArray<st_GCoreVertex*> const& pntMap, int pnt, st_GCoreVertex*& out) {
    // Leaves out untouched on failure. A null slot counts as no handle, which is how a point that
    // Write could not place makes the elements using it drop out.
    if (pnt < 0 || pnt >= pntMap.Length() || !pntMap[pnt]) return false;
    out = pntMap[pnt];
    return true;
}

// Appends the mapped handles of a segment's control points; false when one has none.
bool LwAddSegPnts(DynamicArray<st_GCoreVertex*> const& pntMap, BaseSegment<double> const& seg,
                  DynamicArray<st_GCoreVertex*>& verts, int step) {
    // On failure verts keeps the handles added so far, so the caller has to give up the element
    // instead of using the list.
    for (int i = 0; i < seg.Count(); ++i) {
        st_GCoreVertex* h = nullptr;
        if (!LwMapPnt(pntMap, seg.Pnt(i), h)) return false;
        verts.Add(h, step);
    }
    return true;
}

// Segment slots can be null. The writers skip these in each pass, so the count stored in the tag
// has to skip them too: slots A, null, B give 2.
int LwLiveSegCount(Container<BaseSegment<double>> const& segs) {
    int n = 0;
    for (int s = 0; s < segs.Length(); ++s)
        if (segs[s]) ++n;
    return n;
}

// The segment's knot vector: its own, or the one a segment without one stands for.
BKnot<double> const& LwSegKnot(BaseSegment<double> const& seg, BKnot<double>& own) {
    // The result may refer to own, so own must live as long as the returned reference is used.
    // Callers therefore declare a new one for each segment.
    if (BKnot<double> const* k = seg.Knot()) return *k;
    seg.CalcKnot(own);
    return own;
}

// The degree goes first, followed by the bare values. No knot count is written, so the end of one
// knot vector is not marked in the text.
void LwWriteKnot(LWChunkString& text, BKnot<double> const& k) {
    text.ChunkWriteInt(k.Degree());
    for (int i = 0; i < k.Count(); ++i) text.ChunkWriteDouble(k[i]);
}

// Writes the text under the tag (as a chain when long) and empties it for the next tag.
void LwFlushTag(st_MeshEditOp* op, st_GCorePolygon* pol, unsigned id, unsigned chain,
                LWChunkString& text) {
    // The emptying matters because one buffer serves all tags of a polygon: without it the weights
    // would be appended to the knots already written.
    LwPol::WritePolTag(op, pol, id, chain, text);
    text.Reset();
}

// Stores the vertex count the polygon was created with. An encoded int takes at most 7 characters,
// so this goes out as one tag without the chain handling of LwFlushTag.
void LwWriteCheck(st_MeshEditOp* op, st_GCorePolygon* pol, int count, LWChunkString& text) {
    text.Reset();
    text.ChunkWriteInt(count);
    if (op->writeTag) op->writeTag(op->editState, pol, VH_TAG_CHCK, text.Str());
    text.Reset();
}

// Returns null when the host cannot create polygons or the list is empty, so the writers need no
// checks of their own for these cases. The host argument is the polygon the element was read from,
// serving as template; surface may be null.
st_GCorePolygon* LwNewPolygon(st_MeshEditOp* op, HostId type, st_GCorePolygon* host,
                              char const* surface, DynamicArray<st_GCoreVertex*> const& verts) {
    if (!op || !op->editState || !op->newPolygon || verts.Length() == 0) return nullptr;
    return op->newPolygon(op->editState, type, host, surface, verts.Length(), verts.m_buffer);
}

} // namespace

// ---- Element writers ----------------------------------------------------------------------------

st_GCorePolygon* LwNurbs::WriteNCUR(st_MeshEditOp* op, DynamicArray<st_GCoreVertex*> const& pntMap,
                                    DynamicArray<st_GCoreVertex*>& verts, LWChunkString& text,
                                    NurbsCurve<double> const& cur) {
    // Vertices are gathered segment by segment and null slots are skipped. The count, knot and
    // weight passes below walk the segments in the same order, which is what ties a weight to its
    // vertex.
    Container<BaseSegment<double>> const& segs = cur.Seg();
    verts.Reset();
    int const refs = cur.CalcPRefCount();
    verts.ReAllocMem(refs);
    for (int s = 0; s < segs.Length(); ++s)
        if (segs[s] && !LwAddSegPnts(pntMap, *segs[s], verts, refs)) return nullptr;
    // A curve polygon needs two vertices.
    if (verts.Length() < 2) return nullptr;
    // The polygon has to exist before any tag can be written to it. Everything that can refuse the
    // curve for its points has been checked by now, so a refused curve leaves nothing in the host.
    st_GCorePolygon* pol = LwNewPolygon(op, VH_TYPE_CUR2, cur.m_host_pol, c_lwCurveSurface, verts);
    if (!pol) return nullptr;
    text.Reset();
    text.ReAllocMem(c_lwCharsPerCp * verts.Length());
    // The layout text is the segment count followed by the control point count of each segment.
    // Two segments with 4 and 3 points give 2, 4, 3, which the int codec writes as the characters
    // BDC.
    text.ChunkWriteInt(LwLiveSegCount(segs));
    for (int s = 0; s < segs.Length(); ++s)
        if (segs[s]) text.ChunkWriteInt(segs[s]->Count());
    LwFlushTag(op, pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN, text);
    for (int s = 0; s < segs.Length(); ++s) {
        if (!segs[s]) continue;
        BKnot<double> own;
        BKnot<double> const& k = LwSegKnot(*segs[s], own);
        int const p = k.Degree();
        // Index of the last knot. The curve's domain runs from k[p] to k[m - p]: with degree 3 and
        // 8 knots m is 7, so it runs from k[3] to k[4]. A vector too short for that is written as
        // it stands, without reading outside it.
        int const m = k.Count() - 1;
        // Curve knots are stored on the domain 0 to 1.
        if (p >= 0 && m - p >= p && (k[p] != 0.0 || k[m - p] != 1.0)) {
            // Scaling works on a copy, because k may refer to the segment's own knot vector and
            // the model is const here.
            BKnot<double> scaled(k);
            scaled.ScaleParamRange(0.0, 1.0, segs[s]->m_closed);
            LwWriteKnot(text, scaled);
        } else {
            LwWriteKnot(text, k);
        }
    }
    LwFlushTag(op, pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN, text);
    for (int s = 0; s < segs.Length(); ++s)
        if (segs[s])
            for (int i = 0; i < segs[s]->Count(); ++i) text.ChunkWriteDouble(segs[s]->Weight(i));
    LwFlushTag(op, pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN, text);
    return pol;
}

st_GCorePolygon* LwNurbs::WriteTRI(st_MeshEditOp* op, DynamicArray<st_GCoreVertex*> const& pntMap,
                                   Triangle<double> const& tri) {
    // The list is created with its three slots and filled by index, so corner order becomes vertex
    // order. One corner without a host handle refuses the whole triangle.
    DynamicArray<st_GCoreVertex*> verts(3);
    for (int i = 0; i < 3; ++i)
        if (!LwMapPnt(pntMap, tri.m_corners[i].m_pnt, verts[i])) return nullptr;
    return LwNewPolygon(op, VH_TYPE_FACE, tri.m_host_pol, nullptr, verts);
}

st_GCorePolygon* LwNurbs::WriteQUAD(st_MeshEditOp* op, DynamicArray<st_GCoreVertex*> const& pntMap,
                                    Quad<double> const& quad) {
    // Works like WriteTRI with four corners; the host type is the same face type, so only the
    // vertex count tells the two apart.
    DynamicArray<st_GCoreVertex*> verts(4);
    for (int i = 0; i < 4; ++i)
        if (!LwMapPnt(pntMap, quad.m_corners[i].m_pnt, verts[i])) return nullptr;
    return LwNewPolygon(op, VH_TYPE_FACE, quad.m_host_pol, nullptr, verts);
}

st_GCorePolygon* LwNurbs::WritePOL(st_MeshEditOp* op, DynamicArray<st_GCoreVertex*> const& pntMap,
                                   DynamicArray<st_GCoreVertex*>& verts,
                                   PolygonIsland<double> const& island) {
    // An island whose first range has two points or fewer encloses no area and is refused before
    // any buffer is set up.
    if (island.IhCount() == 0 || island.m_ih_ranges[0].count <= 2) return nullptr;
    if (!island.AllocPnt2dBuff(e_PolBuff2dElemPnt, nullptr)) return nullptr;
    // One scratch list for every island written (host thread only).
    static DynamicArray<PntIhPntI> s_bridged;
    // The list is static and still holds the entries of the island written before, so it is
    // emptied first.
    s_bridged.Reset();
    if (!IhToLwPolFnc<double>(s_bridged, island, true, 1e-10) || s_bridged.Length() == 0)
        return nullptr;
    // The conversion has turned the island's ranges into one flat point list, which becomes the
    // vertex list of a single host polygon. Entries refer to stored points, so they go through the
    // handle map like any other corner.
    verts.Reset();
    verts.ReAllocMem(s_bridged.Length());
    for (int i = 0; i < s_bridged.Length(); ++i) {
        st_GCoreVertex* h = nullptr;
        if (!LwMapPnt(pntMap, s_bridged[i].point, h)) return nullptr;
        verts.Add(h, s_bridged.Length());
    }
    return LwNewPolygon(op, VH_TYPE_FACE, island.m_host_pol, nullptr, verts);
}

st_GCorePolygon* LwNurbs::WriteFSUR(st_MeshEditOp* op, DynamicArray<st_GCoreVertex*> const& pntMap,
                                    DynamicArray<st_GCoreVertex*>& verts, LWChunkString& text,
                                    FlatSurface<double> const& surf) {
    // A flat surface is a set of boundary loops, each made of segments. Vertices are laid out loop
    // by loop and, within a loop, segment by segment; the tag passes below repeat that walk.
    Container<BaseCurve<double>> const& loops = surf.m_loops;
    verts.Reset();
    int const refs = surf.CalcPRefCount();
    verts.ReAllocMem(refs);
    int liveLoops = 0;
    for (int l = 0; l < loops.Length(); ++l) {
        if (!loops[l]) continue;
        // Counted here because null loop slots are skipped: the layout text must state the number
        // of loops really written, not the number of slots.
        ++liveLoops;
        Container<BaseSegment<double>> const& segs = loops[l]->Seg();
        for (int s = 0; s < segs.Length(); ++s)
            if (segs[s] && !LwAddSegPnts(pntMap, *segs[s], verts, refs)) return nullptr;
    }
    if (liveLoops == 0 || verts.Length() < 2) return nullptr;
    st_GCorePolygon* pol = LwNewPolygon(op, VH_TYPE_WSUR, surf.m_host_pol, nullptr, verts);
    if (!pol) return nullptr;
    text.Reset();
    text.ReAllocMem(c_lwCharsPerCp * verts.Length());
    // The leading 1 marks a flat surface; WriteGSUR writes 0 in this place, since both use the
    // same polygon type. Then come the loop count and, per loop, its segment count and the point
    // counts. One loop with segments of 2 and 4 points gives 1, 1, 2, 2, 4.
    text.ChunkWriteInt(1);
    text.ChunkWriteInt(liveLoops);
    for (int l = 0; l < loops.Length(); ++l) {
        if (!loops[l]) continue;
        Container<BaseSegment<double>> const& segs = loops[l]->Seg();
        text.ChunkWriteInt(LwLiveSegCount(segs));
        for (int s = 0; s < segs.Length(); ++s)
            if (segs[s]) text.ChunkWriteInt(segs[s]->Count());
    }
    LwFlushTag(op, pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN, text);
    for (int l = 0; l < loops.Length(); ++l) {
        if (!loops[l]) continue;
        Container<BaseSegment<double>> const& segs = loops[l]->Seg();
        for (int s = 0; s < segs.Length(); ++s) {
            if (!segs[s]) continue;
            BKnot<double> own;
            // Knots of boundary segments are written with the domain they have; the scaling to 0
            // to 1 in WriteNCUR applies to curve polygons only.
            LwWriteKnot(text, LwSegKnot(*segs[s], own));
        }
    }
    LwFlushTag(op, pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN, text);
    for (int l = 0; l < loops.Length(); ++l) {
        if (!loops[l]) continue;
        Container<BaseSegment<double>> const& segs = loops[l]->Seg();
        for (int s = 0; s < segs.Length(); ++s)
            if (segs[s])
                for (int i = 0; i < segs[s]->Count(); ++i)
                    text.ChunkWriteDouble(segs[s]->Weight(i));
    }
    LwFlushTag(op, pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN, text);
    // Must come after the weights have been flushed, because it empties the shared text before
    // using it.
    LwWriteCheck(op, pol, verts.Length(), text);
    return pol;
}

st_GCorePolygon* LwNurbs::WriteGSUR(st_MeshEditOp* op, DynamicArray<st_GCoreVertex*> const& pntMap,
                                    DynamicArray<st_GCoreVertex*>& verts, LWChunkString& text,
                                    GridSurface<double> const& surf) {
    int const nu = surf.CountU();
    int const nv = surf.CountV();
    if (nu < 1 || nv < 1) return nullptr;
    // The grid is stored with v running fastest, so point (u, v) becomes vertex u * nv + v. In a
    // grid of 3 by 4, point (1, 2) is vertex 6.
    int const total = nu * nv;
    verts.Reset();
    verts.ReAllocMem(total);
    for (int u = 0; u < nu; ++u)
        for (int v = 0; v < nv; ++v) {
            st_GCoreVertex* h = nullptr;
            if (!LwMapPnt(pntMap, surf.GridPC(u, v).m_pnt, h)) return nullptr;
            verts.Add(h, total);
        }
    st_GCorePolygon* pol = LwNewPolygon(op, VH_TYPE_WSUR, surf.m_host_pol, nullptr, verts);
    if (!pol) return nullptr;
    text.Reset();
    text.ReAllocMem(c_lwCharsPerGridCp * total);
    // 0 marks a grid, where WriteFSUR writes 1. The two counts that follow give the order needed
    // to split the flat vertex list into rows again.
    text.ChunkWriteInt(0);
    text.ChunkWriteInt(nu);
    text.ChunkWriteInt(nv);
    LwFlushTag(op, pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN, text);
    // Both knot vectors share one text with nothing between them, so U before V is part of the
    // format.
    LwWriteKnot(text, surf.m_knot_u);
    LwWriteKnot(text, surf.m_knot_v);
    LwFlushTag(op, pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN, text);
    // Same nesting as the vertex loop above. Swapping u and v here would give the weights to the
    // wrong vertices as soon as the grid has more than one row and column.
    for (int u = 0; u < nu; ++u)
        for (int v = 0; v < nv; ++v) text.ChunkWriteDouble(surf.GridPC(u, v).Weight());
    LwFlushTag(op, pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN, text);
    LwWriteCheck(op, pol, total, text);
    return pol;
}

// ---- The model ----------------------------------------------------------------------------------

void LwNurbs::Write(st_MeshEditOp* op, Nurbs<double> const& model, bool select) {
    if (!op || !op->editState) return;
    HostEditState const st = op->editState;
    Points<double> const& store = model.m_points;
    int const nPnt = store.Length();
    // Indexed by stored point. A slot stays null for a point without a host handle that is not
    // marked new, or when the host returns none; elements using such a point are then not written.
    DynamicArray<st_GCoreVertex*> pntMap(nPnt);
    for (int i = 0; i < nPnt; ++i) {
        Pnt<double> const& p = store.m_pnts[i];
        double const pos[3] = {p.m_pos.x, p.m_pos.y, p.m_pos.z};
        pntMap[i] = nullptr;
        // A point that came from the host keeps its handle and is moved only when its status says
        // so. Creating it again would detach it from other host polygons that share it.
        if (p.m_host != 0) {
            pntMap[i] = reinterpret_cast<st_GCoreVertex*>(p.m_host);
            if (p.m_status == Pnt<double>::c_moved && op->movePoint)
                op->movePoint(st, pntMap[i], pos);
        } else if (p.m_status == Pnt<double>::c_new && op->newPoint) {
            pntMap[i] = op->newPoint(st, pos);
        }
    }

    Container<DynamicString<char>> const& uvNames = model.m_uv_names;
    int const nUv = uvNames.Length();
    DynamicArray<PntUv<double>> const& uvs = store.m_uvs;
    // The UV entries of a range as the host takes them: each names its map.
    auto forEntries = [&](Interval const& range, auto&& write) {
        // The sum is formed in 64 bits, so a large start plus count cannot wrap around and pass
        // the check. A range reaching past the stored entries is skipped whole.
        if (!IsIntrUsed(range) || static_cast<long long>(range.start) + range.count > uvs.Length())
            return;
        for (int k = range.start; k < range.start + range.count; ++k) {
            int const map = uvs[k].m_map;
            // Skips an entry whose map index has no name, because the host addresses a map by its
            // name.
            if (map < 0 || map >= nUv || !uvNames[map]) continue;
            float const v[2] = {float(uvs[k].m_uv.x), float(uvs[k].m_uv.y)};
            write(uvNames[map]->Str(), v);
        }
    };
    // Values on points are written before any polygon exists. Those that belong to a point within
    // one polygon need the polygon handle and follow in the element loop.
    if (nUv > 0 && op->writeMapValue)
        for (int i = 0; i < nPnt; ++i) {
            if (!pntMap[i]) continue;
            forEntries(store.m_pnts[i].m_uv, [&](char const* name, float const* v) {
                op->writeMapValue(st, pntMap[i], VH_VMAP_TXUV, name, 2, v);
            });
        }

    // Reused for all elements to save allocations; each writer that takes them empties them before
    // use.
    DynamicArray<st_GCoreVertex*> verts;
    LWChunkString text;
    for (int k = 0; k < model.m_elems.Length(); ++k) {
        Element<double> const* e = model.m_elems[k];
        if (!e) continue;
        st_GCorePolygon* pol = nullptr;
        // The type code picks the writer and the cast confirms the class. If the two disagree, or
        // the type has no writer, pol stays null and the element is skipped.
        switch (e->Type()) {
        case e_ElemCurve:
            if (auto const* c = dynamic_cast<NurbsCurve<double> const*>(e))
                pol = WriteNCUR(op, pntMap, verts, text, *c);
            break;
        case e_ElemTriangle:
            if (auto const* t = dynamic_cast<Triangle<double> const*>(e))
                pol = WriteTRI(op, pntMap, *t);
            break;
        case e_ElemQuad:
            if (auto const* q = dynamic_cast<Quad<double> const*>(e))
                pol = WriteQUAD(op, pntMap, *q);
            break;
        case e_ElemPolIsland:
            if (auto const* i = dynamic_cast<PolygonIsland<double> const*>(e))
                pol = WritePOL(op, pntMap, verts, *i);
            break;
        case e_ElemFlatSurface:
            if (auto const* f = dynamic_cast<FlatSurface<double> const*>(e))
                pol = WriteFSUR(op, pntMap, verts, text, *f);
            break;
        case e_ElemBezierSurface:
        case e_ElemNurbsSurface:
            if (auto const* g = dynamic_cast<GridSurface<double> const*>(e))
                pol = WriteGSUR(op, pntMap, verts, text, *g);
            break;
        default:
            break;
        }
        if (!pol) continue;
        if (select && op->selectPolygon) op->selectPolygon(st, pol, 1);
        // Curves carry no per-polygon UVs.
        if (nUv > 0 && (e->Flag() & 0xFCu) != 0 && op->writePolygonMapValue) {
            PntTopo t;
            t.m_elem = k;
            do {
                st_GCoreVertex* h = nullptr;
                // In a do-while loop, continue jumps to the condition, so IterElemUV still
                // advances past a corner without a handle.
                if (!LwMapPnt(pntMap, e->Pnt(t), h)) continue;
                forEntries(e->PC(t).m_uv, [&](char const* name, float const* v) {
                    op->writePolygonMapValue(st, h, pol, VH_VMAP_TXUV, name, 2, v);
                });
            } while (e->IterElemUV(t));
        }
        // An element read from the host keeps its surface and colour through the template.
        if (e->m_host_pol) continue;
        // Only elements new to the host get here. A material index out of range, or one without a
        // name, leaves the surface the host gave the polygon.
        int const mat = e->m_mat;
        if (mat >= 0 && mat < model.m_mat_names.Length() && model.m_mat_names[mat] &&
            op->setSurface)
            op->setSurface(st, pol, model.m_mat_names[mat]->Str());
        if (e->IsSketchColor() && op->writeTag)
            if (char const* name = SketchColorName(e->SketchColor()))
                op->writeTag(st, pol, VH_TAG_COLR, name);
    }
}

// ---- Removing -----------------------------------------------------------------------------------

namespace {

// Carries the target list through the untyped data pointer of the polygon scan.
struct LwKeepScan {
    DynamicArray<st_GCoreVertex*>* keep;
};

// Called once per scanned polygon. Points shared by several polygons are added several times,
// which the later sort and search tolerate. A polygon without point ids adds nothing.
HostResult LwCollectPolygonPnts(void* data, st_EDPolygonInfo const* info) {
    auto* keep = static_cast<LwKeepScan*>(data)->keep;
    if (!info || !info->pointIds) return 0;
    for (int k = 0; k < info->pointCount; ++k) keep->Add(info->pointIds[k], 64);
    return 0;
}

// Binary search, so keep must be in ascending address order; call LwSortHandles first. With
// addresses 16, 32 and 48 and a search for 48, mid is 1, lo becomes 2 and the next probe hits. An
// empty list starts with hi at -1 and gives false.
bool LwIsKept(DynamicArray<st_GCoreVertex*> const& keep, st_GCoreVertex* h) {
    auto const key = reinterpret_cast<std::uintptr_t>(h);
    int lo = 0;
    int hi = keep.Length() - 1;
    while (lo <= hi) {
        int const mid = lo + (hi - lo) / 2;
        auto const v = reinterpret_cast<std::uintptr_t>(keep[mid]);
        if (v == key) return true;
        if (v < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return false;
}

// SortArray takes the first and last index, so lists with fewer than two entries are left out.
void LwSortHandles(DynamicArray<st_GCoreVertex*>& a) {
    if (a.Length() > 1) SortArray(a.m_buffer, 0, a.Length() - 1);
}

} // namespace

void LwNurbs::RemoveFlagged(st_MeshEditOp* op, Nurbs<double> const& model,
                            DynamicArray<bool> const* flags, bool allPnts,
                            DynamicArray<st_GCoreVertex*> const* keep) {
    // With flags null every element is removed. Otherwise flags runs parallel to the elements, and
    // elements past its end count as not flagged. keep may be null; it lists handles that must
    // survive in addition to those still in use.
    if (!op || !op->editState) return;
    HostEditState const st = op->editState;
    Points<double> const& store = model.m_points;
    int const nElem = model.m_elems.Length();
    auto flagged = [&](int k) { return !flags || (k < flags->Length() && (*flags)[k]); };

    // The polygons first: what they leave behind decides which points go.
    DynamicArray<bool> used(store.Length());
    // With allPnts every stored point is a candidate from the start, including points no element
    // refers to. Otherwise only points of flagged elements become candidates.
    for (int i = 0; i < store.Length(); ++i) used[i] = allPnts;
    for (int k = 0; k < nElem; ++k) {
        Element<double> const* e = model.m_elems[k];
        if (!e || !flagged(k)) continue;
        // An element without a host polygon has nothing to remove here, but its points are still
        // marked as candidates below.
        if (e->m_host_pol && op->removePolygon) op->removePolygon(st, e->m_host_pol);
        PntTopo t;
        t.m_elem = k;
        do {
            int const p = e->Pnt(t);
            if (p >= 0 && p < store.Length()) used[p] = true;
        } while (e->IterElemP(t));
    }
    if (!op->removePoint) return;

    // A point another polygon still uses stays: removing it would cut that polygon.
    DynamicArray<st_GCoreVertex*> held;
    // The scan has to run after the polygon removal. Before it, the removed polygons would still
    // report their points and hold them all back.
    if (op->polygonScan) {
        LwKeepScan scan{&held};
        op->polygonScan(st, LwCollectPolygonPnts, &scan, VH_LAYERS_ALL);
    }
    // Merged before the sort, since the search below needs one list in order.
    if (keep) held.AddArray(*keep);
    LwSortHandles(held);
    // If polygon A on points 0, 1, 2 is removed and B on 1, 2, 3 stays, the candidates are 0, 1
    // and 2, the held points are 1, 2 and 3, and only point 0 goes.
    for (int i = 0; i < store.Length(); ++i) {
        if (!used[i] || store.m_pnts[i].m_host == 0) continue;
        auto* h = reinterpret_cast<st_GCoreVertex*>(store.m_pnts[i].m_host);
        if (LwIsKept(held, h)) continue;
        op->removePoint(st, h);
    }
}

// Clears the whole model: all elements are flagged and all stored points are candidates, though
// points other polygons use still stay.
void LwNurbs::Remove(st_MeshEditOp* op, Nurbs<double> const& model) {
    RemoveFlagged(op, model, nullptr, true, nullptr);
}

void LwNurbs::Remove(st_MeshEditOp* op, Nurbs<double> const& model, int elem) {
    // An index outside the model removes nothing.
    if (elem < 0 || elem >= model.m_elems.Length()) return;
    DynamicArray<bool> flags(model.m_elems.Length());
    for (int k = 0; k < flags.Length(); ++k) flags[k] = k == elem;
    RemoveFlagged(op, model, &flags, false, nullptr);
}

void LwNurbs::Remove(st_MeshEditOp* op, Nurbs<double> const& model,
                     DynamicArray<int> const& elems) {
    // Indices outside the model are ignored and duplicates just set the same flag again. An empty
    // list flags nothing, so nothing is removed.
    DynamicArray<bool> flags(model.m_elems.Length());
    for (int k = 0; k < flags.Length(); ++k) flags[k] = false;
    for (int j = 0; j < elems.Length(); ++j)
        if (elems[j] >= 0 && elems[j] < flags.Length()) flags[elems[j]] = true;
    RemoveFlagged(op, model, &flags, false, nullptr);
}

namespace {

// Visits each stored point element k of a model uses, in its order (references outside the store
// skipped).
template <class F>
void LwElemPnts(Element<double> const& e, int k, int storeLength, F&& visit) {
    // The body runs before the first step, so the position t starts with is visited too. k must be
    // the index of e in its model, as the iteration works from it.
    PntTopo t;
    t.m_elem = k;
    do {
        int const p = e.Pnt(t);
        if (p >= 0 && p < storeLength) visit(p);
    } while (e.IterElemP(t));
}

} // namespace

// Feeds the point positions of each element to the check and closes the element with the number of
// points fed, so that references skipped as out of range are not counted. Nothing is written to
// the host, so it can run before a write.
char const* LwNurbs::Unsound(Nurbs<double> const& model) {
    LwResultCheck check;
    Points<double> const& store = model.m_points;
    for (int k = 0; k < model.m_elems.Length(); ++k) {
        Element<double> const* e = model.m_elems[k];
        if (!e) continue;
        int n = 0;
        LwElemPnts(*e, k, store.Length(), [&](int p) {
            check.Add(store.m_pnts[p].m_pos);
            ++n;
        });
        check.AddShape(n);
    }
    return check.Fault();
}

void LwNurbs::RemoveWrite(st_MeshEditOp* op, Nurbs<double> const& in,
                          DynamicArray<int> const& elems, Nurbs<double> const& outModel,
                          bool keepSelection) {
    int const nIn = in.m_elems.Length();
    // Built even when elems is empty; any then stays false, the removal is skipped and the output
    // is simply added.
    DynamicArray<bool> flags(nIn);
    for (int k = 0; k < nIn; ++k) flags[k] = false;
    bool any = false;
    for (int j = 0; j < elems.Length(); ++j) {
        int const k = elems[j];
        if (k < 0 || k >= nIn) continue;
        flags[k] = true;
        any = true;
    }
    // Read before the removal: whether every replaced host polygon was selected.
    bool selected = false;
    if (keepSelection && any && op != nullptr && op->editState != nullptr &&
        op->isPolygonSelected != nullptr) {
        // Starts true and drops at the first replaced host polygon that is not selected: selected,
        // selected, unselected gives false. The hosted flag covers the case with no host polygon
        // at all, which would otherwise count as fully selected.
        selected = true;
        bool hosted = false;
        for (int k = 0; k < nIn && selected; ++k) {
            Element<double> const* e = in.m_elems[k];
            if (!flags[k] || e == nullptr || !e->m_host_pol) continue;
            hosted = true;
            selected = op->isPolygonSelected(op->editState, e->m_host_pol) != 0;
        }
        selected = selected && hosted;
    }
    if (any) {
        // The output is written right after: the host points it goes on using stay.
        DynamicArray<st_GCoreVertex*> keep;
        // Collects the host handles the output refers to. RemoveFlagged would otherwise delete
        // points that only the replaced polygons used, and Write would then build on handles that
        // no longer exist.
        Points<double> const& out = outModel.m_points;
        for (int k = 0; k < outModel.m_elems.Length(); ++k) {
            Element<double> const* e = outModel.m_elems[k];
            if (!e) continue;
            LwElemPnts(*e, k, out.Length(), [&](int p) {
                if (out.m_pnts[p].m_host != 0)
                    keep.Add(reinterpret_cast<st_GCoreVertex*>(out.m_pnts[p].m_host), 64);
            });
        }
        RemoveFlagged(op, in, &flags, false, &keep);
    }
    // Has to come last: it reuses host points that the removal was told to keep.
    Write(op, outModel, selected);
}

void LwNurbs::WriteRemove(st_MeshEditOp* op, EditNurbs<double> const& edit, bool keepSelection) {
    // Replaces the edited input elements when the edit asks for it and has an input model;
    // otherwise the output is added and keepSelection has no effect. The output model must exist
    // in both cases.
    Nurbs<double> const* in = edit.InNurbs();
    if (in && edit.IsRemoveEditElemI()) {
        RemoveWrite(op, *in, edit.m_edit_elems, *edit.OutNurbs(), keepSelection);
        return;
    }
    Write(op, *edit.OutNurbs());
}
