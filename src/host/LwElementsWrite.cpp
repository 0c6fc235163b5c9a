/*
 * Turns the model's points, faces, curves, surfaces and shape instances into host geometry, using
 * the callbacks in m_op and the LwBuild functions. BuildBegin must run first: it seeds the output
 * id lists with the ids already read, and written points and faces are appended behind them. The
 * point writer stores each vertex's list index in the point's tag, so primitives sharing a point
 * share one vertex. Faces likewise store their list index in m_elemI, which the UV pass then looks
 * up. NURBS primitives put their control points in the polygon and their structure, knots and
 * weights in text tags. Removal counts the users of each point, so that points still needed by
 * other elements stay.
 */
#include "host/LwElements.h"

#include "base/CSys.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwBuild.h"
#include "host/LwGlobal.h"
#include "host/LwPol.h"
#include "host/LwSurfaceReach.h"
#include "mesh/curs/Cur.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"

#include <algorithm>
#include <cstdio>

namespace {

// Characters reserved per control point while a record is appended: a weight or knot takes 11.
constexpr int c_charsPerCp = 33;
// Two 11-character numbers per grid point: a grid of 4 by 3 control points reserves 264 characters
// for its knot text.
constexpr int c_charsPerGridCp = 22;
// The surface name of NURBS curve polygons.
constexpr char const* c_curveSurface = "Nurbs Curve";
// Room for the numeric texts of the shape-instance tags.
constexpr int c_shpTagText = 64;

// Appends one entry per live segment, in the order in which WriteSegPnts lists the control points,
// so the n-th weight belongs to the n-th vertex of the polygon. The caller writes the segment
// count first, since this only adds the point count of each segment.
void WriteSegRecord(Container<BaseSegment<double>> const& segs, LWChunkString* nurb,
                    LWChunkString& knots, LWChunkString& weights) {
    for (int s = 0; s < segs.Length(); ++s) {
        BaseSegment<double> const* seg = segs[s];
        if (!seg) continue;
        if (nurb) nurb->ChunkWriteInt(seg->Count());
        // Segments without a knot vector of their own (lines) report the one they stand for.
        BKnot<double> own;
        BKnot<double> const* k = seg->Knot();
        if (!k) {
            seg->CalcKnot(own);
            k = &own;
        }
        // The degree leads and the knots follow without a count of their own, so the length of the
        // run has to be worked out from the degree and the segment's point count in the nurb
        // record.
        knots.ChunkWriteInt(k->Degree());
        for (int i = 0; i < k->Length(); ++i) knots.ChunkWriteDouble((*k)[i]);
        for (int i = 0; i < seg->Count(); ++i) weights.ChunkWriteDouble(seg->Weight(i));
    }
}

// Must skip the same null entries as WriteSegRecord; otherwise the count at the head of a record
// would not match the entries behind it.
int LiveSegCount(Container<BaseSegment<double>> const& segs) {
    int n = 0;
    for (int s = 0; s < segs.Length(); ++s)
        if (segs[s]) ++n;
    return n;
}

void WriteNurbsTags(st_MeshEditOp* op, st_GCorePolygon* pol, LWChunkString const& nurb,
                    LWChunkString const& knots, LWChunkString const& weights) {
    LwPol::WritePolTag(op, pol, VH_TAG_NURB, VH_TAG_NURB_CHAIN, nurb);
    LwPol::WritePolTag(op, pol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN, knots);
    LwPol::WritePolTag(op, pol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN, weights);
}

// Stores the number of control points the record describes, which equals the polygon's vertex
// count. The two surface writers call it; DrawNCur2 does not.
void WriteCheck(st_MeshEditOp* op, st_GCorePolygon* pol, int count) {
    LWChunkString chck;
    chck.ChunkWriteInt(count);
    op->writeTag(op->editState, pol, VH_TAG_CHCK, chck.Str());
}

} // namespace

// ---- Build bracket and points -------------------------------------------------------------------

void LwElements::BuildBegin() {
    // Starting from copies keeps old indices valid in both lists. With 100 points read, tags 0 to
    // 99 mean the same vertex in m_pntIds and m_outPntIds, and the first new point gets tag 100.
    m_outPntIds = m_pntIds;
    m_outPolIds = m_polIds;
    // An empty list makes the next Remove count the point users afresh, so counts left from an
    // earlier build are not reused.
    m_removedElem.Reset();
    m_buildRefused = nullptr;
    LwBuild::ViewBegin(m_op, this);
}

// Stores what ViewEnd returns; until then m_buildRefused stays null from BuildBegin.
void LwElements::BuildEnd() {
    m_buildRefused = LwBuild::ViewEnd(this);
}

// The polygon writers pass their result through here, so selecting written polygons is handled in
// one place. A null from a failed creation passes through unchanged.
st_GCorePolygon* LwElements::Added(st_GCorePolygon* pol) {
    if (pol && m_selectWritten && m_op->selectPolygon) m_op->selectPolygon(m_op->editState, pol, 1);
    return pol;
}

// Makes a new vertex on each call, even for a position already written, because a bare position
// has no tag to remember the vertex by. The overload taking Points does the sharing.
st_GCoreVertex* LwElements::WritePnt(Vec3<double> const& pos) {
    return HasEdit() ? LwBuild::NewPoint(m_op, pos, this) : nullptr;
}

// The index is checked against m_pntIds, not m_outPntIds: points that were read can be moved, but
// not those added in this build.
void LwElements::MovePnt(int pnt, Vec3<double>& pos) {
    if (!HasEdit() || pnt < 0 || pnt >= m_pntIds.Length()) return;
    LwBuild::MovePoint(m_op, m_pntIds[pnt], pos, this);
}

// Returns the host vertex for point i, creating or moving it on first use. The status then becomes
// c_written, so later uses take the default branch and return the stored id. Null means a bad
// index or a vertex that could not be made.
st_GCoreVertex* LwElements::WritePnt(Points<double>& pnts, int i) {
    if (i < 0 || i >= pnts.Length()) return nullptr;
    Pnt<double>& p = pnts.m_pnts[i];
    int const tag = p.m_tag;
    switch (p.m_status) {
    case Pnt<double>::c_new:
    case Pnt<double>::c_free_copy: // a copy from another model: the host has no vertex for it
        break;
    case Pnt<double>::c_moved:
        if (tag >= 0 && tag < m_pntIds.Length()) {
            // The move keeps the vertex, so the tag stays valid. Marking the point written stops
            // the next face that uses it from moving it again.
            MovePnt(tag, p.m_pos);
            p.m_status = Pnt<double>::c_written;
            return m_outPntIds[tag];
        }
        break;
    default: // unchanged host points and points written earlier in this build
        if (tag >= 0 && tag < m_outPntIds.Length()) {
            if (HasEdit()) LwBuild::Keeps(m_op, p.m_pos, this);
            return m_outPntIds[tag];
        }
        break;
    }
    // A point the host does not have, or whose host index names no point of this view (which a
    // wrong index would turn into a vertex of some other polygon): written as a new point.
    st_GCoreVertex* id = WritePnt(p.m_pos);
    // Tag and status are still untouched here, so a later call for the same point tries again.
    if (!id) return nullptr;
    // The ids double as they grow: a stair writes some 40 000 new points, and a fixed step
    // would copy the list over and over.
    p.m_tag = m_outPntIds.Add(id, std::max(64, m_outPntIds.Length()));
    // Together with the tag set above, this is what lets the next face find the vertex. If the
    // status stayed c_new, each face would get its own copy of the corner.
    p.m_status = Pnt<double>::c_written;
    p.m_host = reinterpret_cast<std::uintptr_t>(id);
    return id;
}

// ---- Faces and their UVs ------------------------------------------------------------------------

void LwElements::SetPolAttributes(st_GCorePolygon* pol, int srcElem, int mat, int sketch) {
    if (srcElem != -1) {
        drawPolElemMaterial(pol, srcElem);
    } else if (mat == -1) {
        char const* surf = get_active_surface_name();
        if (surf && m_op->setSurface) m_op->setSurface(m_op->editState, pol, surf);
    } else if (mat >= 0 && mat < m_materials.Length()) {
        drawPolMaterial(pol, mat);
    }
    if (sketch != -1) drawSketchColor(pol, sketch);
}

// Writes the corners first, then the face over them. The hint is the number of faces the caller
// expects and sets the least growth of the id list: with 500 faces and an empty list, the first
// step makes room for 500. Two corners are enough, so two-point polygons pass.
st_GCorePolygon* LwElements::WriteFace(Pol& pol, int hint, char const* active) {
    int const n = pol.m_polPnt.Length();
    if (n < 2 || !pol.m_points || !HasEdit() || !m_op->newFace) return nullptr;
    // One list for every face written, not one allocated a face.
    DynamicArray<st_GCoreVertex*>& ids = m_faceIds;
    // The buffer is shared between calls, so it must be emptied, or the corners of the previous
    // face would precede these.
    ids.Reset();
    ids.ReAllocMem(n);
    for (int k = 0; k < n; ++k) {
        st_GCoreVertex* id = WritePnt(*pol.m_points, pol.m_polPnt[k]);
        if (!id) return nullptr; // a face with a hole in its outline would be wrong geometry
        ids.Add(id, n);
    }
    // A face on the active surface is made on it, rather than made and then given it: one
    // host call a face instead of two, which a stair of 40 000 faces feels.
    bool const onActive = pol.m_elemI == -1 && pol.m_matI == -1;
    st_GCorePolygon* face =
        Added(LwBuild::NewFace(m_op, onActive ? active : nullptr, n, ids.m_buffer, this));
    if (!face) return nullptr;
    if (onActive) {
        if (pol.m_sketchColor != -1) drawSketchColor(face, pol.m_sketchColor);
    } else {
        // This has to happen before m_elemI is overwritten below: here it still names the element
        // the surface is taken from, afterwards it is the index of the new face.
        SetPolAttributes(face, pol.m_elemI, pol.m_matI, pol.m_sketchColor);
    }
    // The ids double as they grow: a fixed step would copy the list over and over.
    pol.m_elemI = m_outPolIds.Add(face, std::max(hint, std::max(16, m_outPolIds.Length())));
    return face;
}

// Writes all polygons, or only those named in list; indices out of range and null entries are
// skipped. The UVs go last because they need the face and vertex indices that WriteFace leaves
// behind.
void LwElements::WritePolys(Container<Pol>& pols,
                            UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                            DynamicArray<int> const* list) {
    int const n = list ? list->Length() : pols.Length();
    // The active surface cannot change while the faces are written: asked for once.
    char const* const active = n > 0 ? get_active_surface_name() : nullptr;
    for (int a = 0; a < n; ++a) {
        int const i = list ? (*list)[a] : a;
        if (i < 0 || i >= pols.Length() || !pols[i]) continue;
        WriteFace(*pols[i], n, active);
    }
    WriteUv(pols, maps, list);
}

// Writes each value for a pair of vertex and polygon, not for the vertex alone, so two faces that
// share a corner can hold different UVs there, as along a seam.
void LwElements::WriteUv(Container<Pol> const& pols,
                         UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const& maps,
                         DynamicArray<int> const* list) {
    if (!HasEdit() || !m_op->writePolygonMapValue) return;
    int const n = list ? list->Length() : pols.Length();
    for (int m = 0; m < maps.Length(); ++m) {
        UVMap<Polys, Pol, double> const* map = maps[m];
        if (!map || map->m_uv.Length() == 0) continue;
        for (int a = 0; a < n; ++a) {
            int const i = list ? (*list)[a] : a;
            if (i < 0 || i >= pols.Length() || !pols[i]) continue;
            Pol const& pol = *pols[i];
            int const cnt = pol.m_polPnt.Length();
            // m_elemI must be an index into m_outPolIds; a face still at -1 has no host polygon
            // and is passed over.
            if (pol.m_elemI < 0 || pol.m_elemI >= m_outPolIds.Length() || cnt < 1) continue;
            if (i >= map->m_uvPol.Length() || !map->m_uvPol[i]) continue;
            DynamicArray<int> const& uvPol = *map->m_uvPol[i];
            // UV corners and polygon corners are matched by position, so a list of another length
            // cannot be paired and the face gets no values from this map.
            if (uvPol.Length() != cnt) continue;
            for (int k = 0; k < cnt; ++k) {
                int const uvi = uvPol[k];
                if (uvi < 0 || uvi >= map->m_uv.Length()) continue;
                int const pnt = pol.m_polPnt[k];
                if (!pol.m_points || pnt < 0 || pnt >= pol.m_points->Length()) continue;
                // The tag is read as an index into m_outPntIds, which holds once the point writer
                // has handled the point.
                int const host = pol.m_points->m_pnts[pnt].m_tag;
                if (host < 0 || host >= m_outPntIds.Length()) continue;
                float const uv[2] = {float(map->m_uv[uvi].x), float(map->m_uv[uvi].y)};
                m_op->writePolygonMapValue(m_op->editState, m_outPntIds[host],
                                           m_outPolIds[pol.m_elemI], VH_VMAP_TXUV,
                                           map->m_name.Str(), 2, uv);
            }
        }
    }
}

// ---- Curves and surfaces ------------------------------------------------------------------------

void LwElements::WriteSegPnts(Points<double>& pnts, Container<BaseSegment<double>> const& segs,
                              DynamicArray<st_GCoreVertex*>& ids) {
    for (int s = 0; s < segs.Length(); ++s) {
        BaseSegment<double> const* seg = segs[s];
        if (!seg) continue;
        for (int i = 0; i < seg->Count(); ++i) ids.Add(WritePnt(pnts, seg->PC(i).m_pnt), 64);
    }
}

namespace {

bool AllWritten(DynamicArray<st_GCoreVertex*> const& ids) {
    for (int i = 0; i < ids.Length(); ++i)
        if (!ids[i]) return false;
    return true;
}

} // namespace

void LwElements::WriteCurs(Container<Cur>& curs, Points<double>& pnts, DynamicArray<int>* list) {
    int const n = list ? list->Length() : curs.Length();
    for (int a = 0; a < n; ++a) {
        int const i = list ? (*list)[a] : a;
        if (i < 0 || i >= curs.Length() || !curs[i]) continue;
        DrawNCur2(pnts, *curs[i]);
    }
}

// Refuses the whole polygon when there are fewer than least ids or one is null. Leaving out a
// single vertex would shift those behind it against their weights and knots.
st_GCorePolygon* LwElements::NewNurbsPolygon(HostId type, char const* surface,
                                             DynamicArray<st_GCoreVertex*> const& ids, int least) {
    if (ids.Length() < least || !AllWritten(ids)) return nullptr;
    return Added(
        LwBuild::NewPolygon(m_op, type, nullptr, surface, ids.Length(), ids.m_buffer, this));
}

// The nurb record holds the number of segments, then the point count of each. A curve with
// segments of 4 and 2 points gives 2, 4, 2.
st_GCorePolygon* LwElements::DrawNCur2(Points<double>& pnts, Cur& cur) {
    if (!HasEdit() || !m_op->newPolygon) return nullptr;
    DynamicArray<st_GCoreVertex*> ids;
    WriteSegPnts(pnts, cur.Seg(), ids);
    st_GCorePolygon* pol = NewNurbsPolygon(VH_TYPE_CUR2, c_curveSurface, ids, 2);
    if (!pol) return nullptr;
    LWChunkString nurb, knots, weights;
    knots.ReAllocMem(c_charsPerCp * ids.Length());
    nurb.ChunkWriteInt(LiveSegCount(cur.Seg()));
    WriteSegRecord(cur.Seg(), &nurb, knots, weights);
    WriteNurbsTags(m_op, pol, nurb, knots, weights);
    if (cur.IsSketchColor()) drawSketchColor(pol, cur.m_sketch);
    return pol;
}

void LwElements::WriteSurfaces(Container<Surf>& surfs, Points<double>& pnts) {
    for (int i = 0; i < surfs.Length(); ++i) {
        Surf* s = surfs[i];
        if (!s) continue;
        // Whatever is not an FSurf is cast to NSurf unchecked, so a further kind of Surf would
        // need its own branch here.
        if (s->IsFSurf())
            WriteFSurf(pnts, static_cast<FSurf&>(*s));
        else
            WriteNSurf(pnts, static_cast<NSurf&>(*s));
    }
}

// The vertices of all loops form one polygon, and the nurb record tells where each loop and
// segment ends. A boundary of four 2-point lines plus one loop of a single 9-point curve gives 1,
// 2, 4, 2, 2, 2, 2, 1, 9, with a check count of 17.
st_GCorePolygon* LwElements::WriteFSurf(Points<double>& pnts, FSurf& surf) {
    if (!HasEdit() || !m_op->newPolygon) return nullptr;
    DynamicArray<st_GCoreVertex*> ids;
    for (int l = 0; l < surf.loops.Length(); ++l)
        if (surf.loops[l]) WriteSegPnts(pnts, surf.loops[l]->Seg(), ids);
    st_GCorePolygon* pol = NewNurbsPolygon(VH_TYPE_WSUR, nullptr, ids, 3);
    if (!pol) return nullptr;
    LWChunkString nurb, knots, weights;
    knots.ReAllocMem(c_charsPerCp * ids.Length());
    // The leading number tells the two surface records apart: 1 for loops here, 0 for a control
    // grid in WriteNSurf.
    nurb.ChunkWriteInt(1);
    int loops = 0;
    for (int l = 0; l < surf.loops.Length(); ++l)
        if (surf.loops[l]) ++loops;
    nurb.ChunkWriteInt(loops);
    for (int l = 0; l < surf.loops.Length(); ++l) {
        if (!surf.loops[l]) continue;
        Container<BaseSegment<double>> const& segs = surf.loops[l]->Seg();
        nurb.ChunkWriteInt(LiveSegCount(segs));
        WriteSegRecord(segs, &nurb, knots, weights);
    }
    WriteNurbsTags(m_op, pol, nurb, knots, weights);
    WriteCheck(m_op, pol, ids.Length());
    SetPolAttributes(pol, surf.elemI, surf.matI, surf.sketchColor);
    LwBuild::Surface(m_op, LwFlatLoopsReach(surf.loops, pnts));
    return pol;
}

// The record is 0, rows, columns, so a grid of 4 by 3 gives 0, 4, 3 and a check count of 12.
// Vertices and weights both run row by row, with the column changing fastest; changing one loop
// order alone would attach weights to the wrong points.
st_GCorePolygon* LwElements::WriteNSurf(Points<double>& pnts, NSurf& surf) {
    if (!HasEdit() || !m_op->newPolygon || !surf.IsValid()) return nullptr;
    NurbsSurface<double>& ns = surf.Nurbs();
    int const rows = ns.CountU();
    int const cols = ns.CountV();
    DynamicArray<st_GCoreVertex*> ids;
    ids.ReAllocMem(rows * cols);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            ids.Add(WritePnt(pnts, ns.m_cp_grid[r][c].m_pnt), rows * cols);
    st_GCorePolygon* pol = NewNurbsPolygon(VH_TYPE_WSUR, nullptr, ids, 3);
    if (!pol) return nullptr;
    LWChunkString nurb, knots, weights;
    knots.ReAllocMem(c_charsPerGridCp * ids.Length());
    nurb.ChunkWriteInt(0);
    nurb.ChunkWriteInt(rows);
    nurb.ChunkWriteInt(cols);
    // The U knots come before the V knots, each run led by its degree.
    for (BKnot<double> const* k : {&ns.m_knot_u, &ns.m_knot_v}) {
        knots.ChunkWriteInt(k->Degree());
        for (int i = 0; i < k->Length(); ++i) knots.ChunkWriteDouble((*k)[i]);
    }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) weights.ChunkWriteDouble(ns.m_cp_grid[r][c].Weight());
    WriteNurbsTags(m_op, pol, nurb, knots, weights);
    WriteCheck(m_op, pol, rows * cols);
    SetPolAttributes(pol, surf.elemI, surf.matI, surf.sketchColor);
    LwBuild::Surface(m_op, LwGridReach(ns, pnts));
    return pol;
}

// ---- Shape instances, copies and host curves ----------------------------------------------------

st_GCorePolygon* LwElements::WriteShpInstPol(ShpInst& inst) {
    if (!HasEdit() || !m_op->newPolygon || !m_op->writeTag) return nullptr;
    CSys<double> cs = inst.cs;
    cs.Scale2(inst.size);
    int const n = 4 + inst.pivots.Length();
    DynamicArray<st_GCoreVertex*> ids;
    ids.ReAllocMem(n);
    ids.Add(WritePnt(cs.origin), n);
    ids.Add(WritePnt(cs.origin + cs.i), n);
    ids.Add(WritePnt(cs.origin + cs.j), n);
    ids.Add(WritePnt(cs.origin + cs.k), n);
    for (int p = 0; p < inst.pivots.Length(); ++p) ids.Add(WritePnt(inst.pivots[p]), n);
    if (!AllWritten(ids)) return nullptr;
    st_GCorePolygon* pol =
        Added(LwBuild::NewPolygon(m_op, VH_TYPE_SHP3, nullptr, nullptr, n, ids.m_buffer, this));
    if (!pol) return nullptr;
    HostEditState const st = m_op->editState;
    m_op->writeTag(st, pol, VH_TAG_SDIR, inst.dir.Str());
    m_op->writeTag(st, pol, VH_TAG_PART, inst.part.Str());
    char text[c_shpTagText];
    std::snprintf(text, sizeof text, "%d", int(inst.libType));
    m_op->writeTag(st, pol, VH_TAG_SLIB, text);
    // Corner angles are written for windows and doors only, and the collision-type tag below only
    // when that type is not 0, so a reader has to cope with either tag being absent.
    if (inst.libType == e_LibTypeWindow || inst.libType == e_LibTypeDoor) {
        std::snprintf(text, sizeof text, "%lf %lf %lf %lf", inst.cornAngles.x, inst.cornAngles.y,
                      inst.cornAngles.z, inst.cornAngles.w);
        m_op->writeTag(st, pol, VH_TAG_SCOR, text);
    }
    if (inst.collType.Int() != 0) {
        std::snprintf(text, sizeof text, "%d %lf", inst.collType.Int(), inst.collScale);
        m_op->writeTag(st, pol, VH_TAG_SCOT, text);
    }
    return pol;
}

// Creates a polygon of the same type as element elem over vertices the caller has already written.
// The source id goes to NewCopy, so elem must index the elements that were read, not ones added in
// this build.
st_GCorePolygon* LwElements::WriteElem(int elem, DynamicArray<st_GCoreVertex*> const& vertices) {
    if (!HasEdit() || !m_op->newPolygon || vertices.Length() < 2) return nullptr;
    if (elem < 0 || elem >= m_polIds.Length()) return nullptr;
    return Added(LwBuild::NewCopy(m_op, HostId(m_polTypes[elem]), m_polIds[elem], vertices.Length(),
                                  vertices.m_buffer, this));
}

// Each position becomes a vertex of its own, even if two are equal. One failed vertex cancels the
// curve.
st_GCorePolygon* LwElements::DrawLWCur(VectorArray<Vec3<double>, double>& positions) {
    if (!HasEdit() || !m_op->newCurve) return nullptr;
    DynamicArray<st_GCoreVertex*> ids;
    for (int i = 0; i < positions.Length(); ++i)
        ids.Add(WritePnt(positions[i]), positions.Length());
    if (ids.Length() < 1 || !AllWritten(ids)) return nullptr;
    return Added(LwBuild::NewCurve(m_op, nullptr, ids.Length(), ids.m_buffer, 0, this));
}

// Carries the map values of the read points over to their copies. The lists hold whole copies one
// after another: P vertices and Q polygons per copy, in the order they were read, with null for
// anything left out.
void LwElements::WriteOldPntMaps(DynamicArray<st_GCoreVertex*> const& vertices,
                                 DynamicArray<st_GCorePolygon*> const& polygons) {
    int const P = m_pntIds.Length();
    int const Q = m_polIds.Length();
    if (vertices.Length() == 0 || polygons.Length() == 0 || P == 0 || !HasEdit()) return;
    auto* scene = LwGlobal<st_HostSceneObjects>(VH_GLOBAL_SCENE_OBJECTS);
    if (!scene || !scene->mapCount || !m_op->chooseMap || !m_op->readMapValue ||
        !m_op->readPolygonMapValue)
        return;
    HostEditState const st = m_op->editState;
    int const maps = scene->mapCount(0);
    float values[16];
    for (int m = 0; m < maps; ++m) {
        HostId const type = scene->mapType(m);
        char const* name = scene->mapName(0, m);
        int const dim = scene->mapDimension(0, m);
        if (!name || dim < 0 || dim > 16) continue;
        // The read calls below take no map name, so the map has to be chosen first; one that
        // cannot be chosen is skipped.
        if (!m_op->chooseMap(st, nullptr, type, name)) continue;
        for (int k = 0; k < vertices.Length(); ++k) {
            // With P = 8 and Q = 6, vertex 19 is point 3 of copy 2, and its element 4 is polygon 4
            // + 2 * 6 = 16. The early return on P == 0 also protects this division.
            int const src = k % P;
            int const copy = k / P;
            // A point or an element the writer left out has no copy to carry values.
            if (vertices[k] == nullptr) continue;
            DynamicArray<int> const& elems = *m_pntElems[src];
            bool any = false;
            for (int e = 0; e < elems.Length(); ++e) {
                int const q = elems[e];
                int const target = q + copy * Q;
                if (target >= polygons.Length() || polygons[target] == nullptr) continue;
                any = true;
                // A value held for this point on this polygon comes first and is written back for
                // the same pair. Only without one is the point's general value used, so seams
                // survive the copy.
                if (m_op->readPolygonMapValue(st, m_pntIds[src], m_polIds[q], values)) {
                    m_op->writePolygonMapValue(st, vertices[k], polygons[target], type, name, dim,
                                               values);
                } else if (m_op->readMapValue(st, m_pntIds[src], values)) {
                    m_op->writeMapValue(st, vertices[k], type, name, dim, values);
                }
            }
            // Reached by points with no copied polygon around them, which would otherwise lose
            // their values.
            if (!any && m_op->readMapValue(st, m_pntIds[src], values))
                m_op->writeMapValue(st, vertices[k], type, name, dim, values);
        }
    }
}

// ---- Removal ------------------------------------------------------------------------------------

void LwElements::Remove(int elem) {
    if (elem < 0 || elem >= m_polIds.Length() || !HasEdit()) return;
    // The points go through the host's removal, which keeps a point that a live polygon still
    // uses; shared points of the view's other elements are not even asked for, so that a
    // neighbour keeps its points whatever the host does with a removed point. The removals are
    // the build's, carried out when it ends sound (LwBuild).
    if (m_removedElem.Length() != m_polIds.Length()) CountPointUsers();
    if (m_removedElem[elem]) return;
    m_removedElem[elem] = true;
    DynamicArray<int> const& pts = *m_elemPnts[elem];
    // All uses are subtracted before any count is tested, so a point listed twice in this element
    // is judged on its final count. If elements 2 and 5 share a point, removing 2 takes it from 2
    // to 1 and it stays; removing 5 takes it to 0 and it goes.
    for (int k = 0; k < pts.Length(); ++k) --m_pntUsers[pts[k]];
    for (int k = 0; k < pts.Length(); ++k) {
        int const p = pts[k];
        if (m_pntUsers[p] == 0) {
            m_pntUsers[p] = -1; // removed once
            LwBuild::RemovePoint(m_op, m_pntIds[p], this);
        }
    }
    LwBuild::RemovePolygon(m_op, m_polIds[elem], this);
}

void LwElements::Remove(DynamicArray<int>& elems) {
    for (int i = 0; i < elems.Length(); ++i) Remove(elems[i]);
}

void LwElements::RemoveAll() {
    if (!HasEdit()) return;
    for (int j = 0; j < m_polIds.Length(); ++j) LwBuild::RemovePolygon(m_op, m_polIds[j], this);
    for (int i = 0; i < m_pntIds.Length(); ++i) LwBuild::RemovePoint(m_op, m_pntIds[i], this);
}

// Counts every occurrence, including a point repeated within one element, which matches the way
// Remove subtracts. Sizing m_removedElem to the element count is also what tells Remove that the
// counts are ready.
void LwElements::CountPointUsers() {
    m_removedElem.ReAlloc(m_polIds.Length());
    for (int j = 0; j < m_removedElem.Length(); ++j) m_removedElem[j] = false;
    m_pntUsers.ReAlloc(m_pntIds.Length());
    for (int i = 0; i < m_pntUsers.Length(); ++i) m_pntUsers[i] = 0;
    for (int j = 0; j < m_elemPnts.Length(); ++j) {
        DynamicArray<int> const& pts = *m_elemPnts[j];
        for (int k = 0; k < pts.Length(); ++k) ++m_pntUsers[pts[k]];
    }
}

// ---- Sketch colours and materials ---------------------------------------------------------------

void LwElements::drawSketchColor(st_GCorePolygon* pol, int color) {
    char const* name = SketchColorName(color);
    if (!name || !pol || !HasEdit() || !m_op->writeTag) return;
    m_op->writeTag(m_op->editState, pol, VH_TAG_COLR, name);
}

// Gives pol the surface of element elem, which may also be a face written in this build. The host
// is asked first, so a surface changed since reading is picked up; m_polSurf is the fallback.
// Returns false when no name is found, leaving pol as it was.
bool LwElements::drawPolElemMaterial(st_GCorePolygon* pol, int elem) {
    if (!pol || !HasEdit() || !m_op->setSurface || elem < 0) return false;
    char const* surf = nullptr;
    // A source removed in this build is not asked: the host no longer knows it.
    bool const removed = elem < m_removedElem.Length() && m_removedElem[elem];
    if (!removed && elem < m_outPolIds.Length() && m_op->describePolygon) {
        st_EDPolygonInfo const* info = m_op->describePolygon(m_op->editState, m_outPolIds[elem]);
        if (info) surf = info->surfaceName;
    }
    // A source removed earlier in this build (the usual order) no longer answers; the name it
    // had when read still stands.
    if (!surf && elem < m_polSurf.Length()) surf = m_polSurf[elem];
    if (!surf) return false;
    m_op->setSurface(m_op->editState, pol, surf);
    return true;
}

void LwElements::drawPolMaterial(st_GCorePolygon* pol, int mat) {
    if (!pol || !HasEdit() || !m_op->setSurface || mat < 0 || mat >= m_materials.Length()) return;
    m_op->setSurface(m_op->editState, pol, m_materials[mat]->Name().Str());
}

namespace {

// The surface of that name in the current object; null when the host has none.
HostSurfaceId FindSurface(st_HostSurfaces* funcs, char const* name) {
    auto* query = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    char const* object = query && query->currentObject ? query->currentObject() : nullptr;
    if (!funcs || !funcs->surfacesNamed) return nullptr;
    HostSurfaceId* list = funcs->surfacesNamed(name ? name : "", object);
    // Only the first surface in the list is used, even when several share the name.
    return list ? list[0] : nullptr;
}

} // namespace

// A surface of that name already in the host decides the colour. If the caller passes red but the
// host's surface is grey, grey is what goes to AddMatRGB.
int LwElements::AddMatRGBunique(DynamicString<char> const& name, Vec3<double> const& color,
                                int reserve) {
    Vec3<double> c = color;
    auto* funcs = LwGlobal<st_HostSurfaces>(VH_GLOBAL_SURFACES);
    if (HostSurfaceId s = FindSurface(funcs, name.Str())) {
        double const* base = funcs->channelValues ? funcs->channelValues(s, "BaseColor") : nullptr;
        if (base) c = Vec3<double>(base[0], base[1], base[2]);
    }
    return AddMatRGB(name, c, reserve);
}

void LwElements::WriteMat(Wrap&) {
    auto* funcs = LwGlobal<st_HostSurfaces>(VH_GLOBAL_SURFACES);
    if (!funcs || !funcs->channelValues) return;
    // This is the array returned when no surface is given. It is compared by address below: a
    // surface that yields the same array has no values of its own to write to, and writing there
    // would change the shared one.
    double const* reference = funcs->channelValues(nullptr, "BaseColor");
    for (int m = 0; m < m_materials.Length(); ++m) {
        CMaterial const* mat = m_materials[m];
        if (!mat) continue;
        HostSurfaceId s = FindSurface(funcs, mat->Name().Str());
        if (!s) continue;
        double* base = funcs->channelValues(s, "BaseColor");
        if (!base || base == reference) continue;
        // The values are changed in place, through the pointer the host returned. Materials
        // without a surface in the host were skipped above; none is created for them.
        base[0] = mat->m_color.x;
        base[1] = mat->m_color.y;
        base[2] = mat->m_color.z;
    }
}
