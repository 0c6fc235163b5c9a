/*
 * Reads a layer of the host's mesh into points and polygon records and builds curves, surfaces and
 * faces from them. The constructor works in a fixed order: sorted point handles and points, then
 * records with their vertex handles and tag texts, then CalcElem for the records on parallel
 * workers, and last the removal of empty slots. The tag texts of all polygons are joined in four
 * shared buffers; a record keeps its start offsets, TextEnds finds the ends, and ReadSeg,
 * CalcNCur2 and CalcSurf move cursors between them. Data that cannot be used gives a null element,
 * not a partial one.
 */
#include "host/LwNurbs.h"

#include "base/CSys.h"
#include "base/PlanarPolygon.h"
#include "base/Sort.h"
#include "base/TrEval.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "hostsdk/Globals.h"

#include <cmath>
#include <cstdint>
#include <memory>

namespace {

// The degree a record's stored degree stands for with n control points: the remainder of
// d + 4 by 4 (negative for d below -4, which no writer stores), lowered to n - 1 when it does
// not fit. -1 for a degree that cannot be used.
int LwNurbsDegree(int d, int n) {
    // Widened first, so that adding 4 cannot overflow. Stored 3 gives 7 % 4 = 3, stored 4 gives 0
    // and stored -1 gives 3; with n = 3 a degree of 3 is lowered to 2.
    long long const p = (static_cast<long long>(d) + 4) % 4;
    if (p < 0) return -1;
    return p >= n ? n - 1 : static_cast<int>(p);
}

// Reads the n + p + 1 knots of a vector of degree p for n control points; false on a failed
// read or on knots that no evaluation can walk (not finite, descending, an empty range).
bool LwNurbsReadKnots(BKnot<double>& knot, LWChunkString const& text, int& pos, int end, int p,
                      int n) {
    // Four control points of degree 3 need 8 knots. The cursor pos moves with each read, so after
    // a failure it may stand in the middle of the vector.
    int const count = n + p + 1;
    knot.ReAlloc(count);
    knot.m_p = static_cast<e_p>(p);
    for (int i = 0; i < count; ++i)
        if (!text.ChunkReadDouble(knot[i], pos, end)) return false;
    return IsGridKnotForCount(knot, n);
}

// A weight that an evaluation can divide by.
bool LwNurbsIsWeight(double w) {
    // NaN fails the comparison and infinity fails isfinite, so both are refused along with zero
    // and negative weights.
    return w > 0.0 && std::isfinite(w);
}

// The parallel evaluation: item i is polygon record i, written into element slot i.
struct CalcElemLwNurbs {
    LwNurbs* model;

    int TrItemCnt() const { return model->m_pols.Length(); }
    int TrThreshold() const { return LwNurbs::c_parallelMin; }
    void EvalTR(Interval iv) {
        // Each item writes its own slot and CalcElem is const, so the workers need no lock. This
        // holds as long as the points, records and texts are complete before the evaluation
        // starts.
        for (int i = iv.start; i < iv.start + iv.count; ++i) model->m_elems[i] = model->CalcElem(i);
    }
};

// Ordinary polygons carry no NURBS texts.
constexpr unsigned c_lwNurbsFace = VH_TYPE_FACE;

} // namespace

// ---- Construction -------------------------------------------------------------------------------

HostResult LwNurbs::LWFastPointScanFunc(void* data, HostPointId id) {
    // The pointer the constructor handed to the scan; its element type must match the array passed
    // there, as the cast cannot check it.
    auto* ids = static_cast<DynamicArray<st_GCoreVertex*>*>(data);
    ids->Add(id, ids->Length() + 1);
    return 0;
}

HostResult LwNurbs::LWFastPolyScanFunc(void* data, HostPolygonId id) {
    auto* ids = static_cast<DynamicArray<st_GCorePolygon*>*>(data);
    ids->Add(id, ids->Length() + 1);
    return 0;
}

LwNurbs::~LwNurbs() = default;

LwNurbs::LwNurbs(st_MeshEditOp* op, HostGlobalFunc* global, int layer, bool selOnly, int workers) {
    auto* query =
        global ? static_cast<st_HostStateQuery*>(global(VH_GLOBAL_STATE_QUERY, 0)) : nullptr;
    if (query && query->currentObject)
        if (char const* name = query->currentObject()) m_objName.SetString(name);
    if (!op || !op->editState) return;
    HostEditState const st = op->editState;

    int const pntCount = op->countPoints ? op->countPoints(st, layer, VH_COUNT_ALL) : 0;
    int const polCount = op->countPolygons ? op->countPolygons(st, layer, VH_COUNT_ALL) : 0;
    bool selected = false;
    // The filter is used only if it would leave something out: with 4 of 10 polygons selected it
    // is on, with all 10 selected it is off. With none selected it is on at first, and the empty
    // result leads to the second scan below.
    if (selOnly && op->countPolygons)
        selected = op->countPolygons(st, layer, VH_COUNT_SELECTED) != polCount;

    if (pntCount > 0) m_pntIds.ReAllocMem(pntCount);
    if (polCount > 0) m_polIds.ReAllocMem(polCount);
    // The selection does not apply to points: all are read, so that any selected polygon can find
    // its vertices.
    if (op->pointIdScan) op->pointIdScan(st, LWFastPointScanFunc, &m_pntIds, layer, 0);
    if (op->polygonIdScan) {
        op->polygonIdScan(st, LWFastPolyScanFunc, &m_polIds, layer, selected ? 1 : 0);
        // An empty selection stands for every polygon.
        if (selected && m_polIds.Length() == 0)
            op->polygonIdScan(st, LWFastPolyScanFunc, &m_polIds, layer, 0);
    }

    int const nPnt = m_pntIds.Length();
    // FindPnt searches by address and its result is used as an index into m_points. The handles
    // must therefore be sorted before the points are added, and both arrays must keep the same
    // order.
    if (nPnt > 1) SortArray(m_pntIds.m_buffer, 0, nPnt - 1);
    m_points.ReAllocMem(nPnt);
    for (int j = 0; j < nPnt; ++j) {
        Pnt<double> rec;
        // A point the host does not describe still gets a record; leaving it out would shift the
        // index of all points after it.
        if (st_EDPointInfo const* info =
                op->describePoint ? op->describePoint(st, m_pntIds[j]) : nullptr)
            rec.m_pos = Vec3<double>(info->position[0], info->position[1], info->position[2]);
        rec.m_status = Pnt<double>::c_host;
        rec.m_host = reinterpret_cast<std::uintptr_t>(m_pntIds[j]);
        m_points.AddPoint(rec, nPnt);
    }

    int const nPol = m_polIds.Length();
    m_pols.ReAllocMem(nPol);
    MeshEditOpLwPol const reader(op);
    for (int j = 0; j < nPol; ++j) {
        LwPol rec;
        // Taken before any vertex is added, so a polygon without vertices has a valid start and a
        // count of its default value.
        rec.m_first = m_vertIds.Length();
        st_EDPolygonInfo const* info =
            op->describePolygon ? op->describePolygon(st, m_polIds[j]) : nullptr;
        if (info) {
            rec.m_type = info->typeId;
            int const n = info->pointIds ? info->pointCount : 0;
            if (n > 0) {
                // Room for the remaining polygons at the average vertex count so far.
                int const need = rec.m_first + n;
                if (m_vertIds.m_capacity < need) {
                    // With 100 polygons and 4 vertices in the first, this gives 4 * 100 / 1 + 4 =
                    // 404 entries at once. The product is formed in 64 bits, and an estimate of
                    // 2^30 or more falls back to the exact need.
                    long long const est = static_cast<long long>(need) * nPol / (j + 1) + n;
                    m_vertIds.ReAllocMem(est > need && est < (1 << 30) ? int(est) : need);
                }
                for (int k = 0; k < n; ++k) m_vertIds.Add(info->pointIds[k], n);
                rec.m_count = n;
            }
        }
        if (rec.m_type != c_lwNurbsFace) {
            // The offsets must be noted before the tags are appended. This is done for all types
            // other than FACE, even those CalcElem makes nothing of, because TextEnds takes the
            // start of the next such record as the end of the one before.
            rec.m_nurb = m_nurbTxt.CharCount();
            rec.m_nknt = m_nkntTxt.CharCount();
            rec.m_nwgt = m_nwgtTxt.CharCount();
            rec.m_chck = m_chckTxt.CharCount();
            st_GCorePolygon* const pol = m_polIds[j];
            LwPol::ReadPolTag(m_nurbTxt, reader, pol, j, nPol, VH_TAG_NURB, VH_TAG_NURB_CHAIN);
            LwPol::ReadPolTag(m_nkntTxt, reader, pol, j, nPol, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN);
            LwPol::ReadPolTag(m_nwgtTxt, reader, pol, j, nPol, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN);
            LwPol::ReadPolTag(m_chckTxt, reader, pol, j, nPol, VH_TAG_CHCK, 0);
        }
        m_pols.Add(rec, nPol);
    }
    if (nPol == 0) return;

    // One empty slot per record, sized before the workers start, so that the array does not move
    // while they write.
    m_elems.ReAllocNull(nPol);
    CalcElemLwNurbs task{this};
    TrEvalClass(task, workers > 0 ? workers : -1);
    // Compaction: the polygons that gave no element leave no slot.
    int kept = 0;
    for (int i = 0; i < nPol; ++i) {
        Element<double>* e = m_elems[i];
        if (!e) continue;
        // From here on an element index is no longer a polygon index: if polygon 1 of 0, 1, 2 gave
        // nothing, polygon 2 becomes element 1. The way back to the host is m_host_pol.
        e->m_elem_i = kept;
        m_elems[kept++] = e;
    }
    // Only the count is shortened. A pointer left behind it also stands in one of the kept slots,
    // so nothing is lost or to be deleted here.
    m_elems.m_count = kept;
}

// ---- Lookups ------------------------------------------------------------------------------------

int LwNurbs::FindPnt(st_GCoreVertex* id) const {
    // Compares handles as integers, the order in which the constructor's lookup list is kept. A
    // handle that is not in the list gives -1, which callers must test before indexing.
    auto const key = reinterpret_cast<std::uintptr_t>(id);
    int lo = 0;
    int hi = m_pntIds.Length() - 1;
    while (lo <= hi) {
        int const mid = lo + (hi - lo) / 2;
        auto const v = reinterpret_cast<std::uintptr_t>(m_pntIds[mid]);
        if (v == key) return mid;
        if (v < key)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

LwPolEnds LwNurbs::TextEnds(int pol) const {
    LwPolEnds ends;
    // The next polygon that appended texts begins where this one's end; FACE polygons append
    // none, and runs of them are skipped once per polygon that reads (linear overall).
    for (int j = pol + 1; j < m_pols.Length(); ++j) {
        // For the types WSUR, FACE, CUR2 the texts of the first end where those of the third
        // begin. A FACE record never had its offsets set, so they must not be used.
        if (m_pols[j].m_type == c_lwNurbsFace) continue;
        ends.nurb = m_pols[j].m_nurb;
        ends.nknt = m_pols[j].m_nknt;
        ends.nwgt = m_pols[j].m_nwgt;
        ends.chck = m_pols[j].m_chck;
        return ends;
    }
    // No later polygon appended texts, so this one's run to the end of the buffers.
    ends.nurb = m_nurbTxt.CharCount();
    ends.nknt = m_nkntTxt.CharCount();
    ends.nwgt = m_nwgtTxt.CharCount();
    ends.chck = m_chckTxt.CharCount();
    return ends;
}

// ---- Per-polygon readers ------------------------------------------------------------------------

Element<double>* LwNurbs::CalcElem(int pol) const {
    if (pol < 0 || pol >= m_pols.Length()) return nullptr;
    switch (m_pols[pol].m_type) {
    case VH_TYPE_CUR2:
        return CalcNCur2(pol);
    case VH_TYPE_FACE:
        return CalcFace(pol);
    case VH_TYPE_WSUR:
        return CalcSurf(pol);
    default:
        // The slot stays null and the constructor's compaction removes it.
        return nullptr;
    }
}

BaseSegment<double>* LwNurbs::ReadSeg(LwPol const& rec, LwPolEnds const& ends, int& nurb, int& nknt,
                                      int& nwgt, int& vert) const {
    int n = 0;
    int d = 0;
    // The reading goes through copies of the cursors. The caller's cursors move only at the very
    // end, so a failed segment leaves them where they were.
    int nu = nurb;
    int nk = nknt;
    if (!m_nurbTxt.ChunkReadInt(n, nu, ends.nurb) || n < 1) return nullptr;
    // Every control point is a vertex of its own; a count past the remaining vertices also
    // keeps a damaged count from sizing anything.
    if (n > rec.m_count - vert) return nullptr;
    if (!m_nkntTxt.ChunkReadInt(d, nk, ends.nknt)) return nullptr;
    int const p = LwNurbsDegree(d, n);
    if (p < 0) return nullptr;
    BKnot<double> knot;
    if (!LwNurbsReadKnots(knot, m_nkntTxt, nk, ends.nknt, p, n)) return nullptr;

    // Scan the weights without taking them: the segment kind depends on them.
    int nw = nwgt;
    // Stops at the first weight other than 1: for 1, 1, 0.5, 1 it has read three, so the cursor is
    // set back to nwgt and the segment reads all four again.
    bool allOne = true;
    for (int i = 0; i < n && allOne; ++i) {
        double w = 0.0;
        if (!m_nwgtTxt.ChunkReadDouble(w, nw, ends.nwgt)) return nullptr;
        allOne = w == 1.0;
    }
    // Where every weight is 1 the scan has read them all: the cursor after them.
    int const allOneEnd = nw;

    // Stored index of the vertex at the running position.
    auto vertexPnt = [&](int v) { return FindPnt(m_vertIds[rec.m_first + vert + v]); };
    std::unique_ptr<BaseSegment<double>> seg;
    nw = nwgt;
    if (n == 2) {
        // A two-point segment is straight whatever its weights and knots say.
        double w = 0.0;
        // The values are not used, but both must be read so that the cursor stands at the next
        // segment's weights.
        if (!m_nwgtTxt.ChunkReadDouble(w, nw, ends.nwgt) ||
            !m_nwgtTxt.ChunkReadDouble(w, nw, ends.nwgt))
            return nullptr;
        int const a = vertexPnt(0);
        int const b = vertexPnt(1);
        if (a < 0 || b < 0) return nullptr;
        PntPos<double> ra;
        PntPos<double> rb;
        ra.AllocCpPnt(m_points.m_pnts[a].m_pos, a);
        rb.AllocCpPnt(m_points.m_pnts[b].m_pos, b);
        seg = std::make_unique<LineSegment<double>>(ra, rb);
    } else {
        ObjectArray<PntPw<double>> cps;
        cps.ReAllocMem(n);
        for (int i = 0; i < n; ++i) {
            double w = 1.0;
            if (!allOne && (!m_nwgtTxt.ChunkReadDouble(w, nw, ends.nwgt) || !LwNurbsIsWeight(w)))
                return nullptr;
            int const s = vertexPnt(i);
            if (s < 0) return nullptr;
            PntPw<double>& cp = cps.AddEmptyM(n);
            cp.AllocCpPnt(m_points.m_pnts[s].m_pos, s);
            if (!allOne) cp.ChangeWeight(w);
        }
        if (allOne) {
            // No weight was read in the loop above, so the cursor has to be moved past them here.
            nw = allOneEnd;
            seg = std::make_unique<BSplineSegment<double>>(cps, knot, -1, e_SegIdTag);
        } else {
            seg = std::make_unique<NurbsSegment<double>>(cps, knot, -1, e_SegIdTag);
        }
    }
    seg->RefreshClosed();
    seg->RefreshBox();
    nurb = nu;
    nknt = nk;
    nwgt = nw;
    // Neighbouring segments do not share vertices: two segments with 4 and 3 control points take
    // vertices 0 to 3 and 4 to 6.
    vert += n;
    return seg.release();
}

Element<double>* LwNurbs::CalcNCur2(int pol) const {
    LwPol const& rec = m_pols[pol];
    if (rec.m_count <= 1) return nullptr;
    LwPolEnds const ends = TextEnds(pol);
    int nurb = rec.m_nurb;
    int segs = 0;
    if (!m_nurbTxt.ChunkReadInt(segs, nurb, ends.nurb) || segs <= 0) return nullptr;
    // Each segment takes at least one vertex.
    if (segs > rec.m_count) return nullptr;
    // Owned here until the release at the end, so that any early return deletes the curve with
    // what it holds.
    auto cur = std::make_unique<NurbsCurve<double>>(m_points);
    cur->m_host_pol = m_polIds[pol];
    int nknt = rec.m_nknt;
    int nwgt = rec.m_nwgt;
    int vert = 0;
    for (int s = 0; s < segs; ++s) {
        // The four cursors run on from segment to segment, so the segments must be read in the
        // order in which they are stored.
        BaseSegment<double>* seg = ReadSeg(rec, ends, nurb, nknt, nwgt, vert);
        if (!seg) return nullptr;
        cur->MoveSegBB(seg, segs);
    }
    cur->RefreshClosed();
    cur->RefreshBubble(e_PAxisNone);
    cur->NormalizeKnot();
    return cur.release();
}

namespace {

// Whether the 2-D buffer (a loop projected by AllocIhLoopCp2dBuff) turns anticlockwise.
bool LwNurbsLoopAcw() {
    return CalcAcwOrient2dFnc<double>(Surface<double>::Pnt2dBuffM());
}

} // namespace

Element<double>* LwNurbs::CalcSurf(int pol) const {
    LwPol const& rec = m_pols[pol];
    if (rec.m_count < 2) return nullptr;
    LwPolEnds const ends = TextEnds(pol);
    // The check value is the vertex count when the tags were written: a polygon the host
    // changed since, or one without the check, is refused.
    int chckPos = rec.m_chck;
    int chck = 0;
    if (!m_chckTxt.ChunkReadInt(chck, chckPos, ends.chck) || chck != rec.m_count) return nullptr;
    int nurb = rec.m_nurb;
    int nknt = rec.m_nknt;
    int nwgt = rec.m_nwgt;
    int kind = 0;
    if (!m_nurbTxt.ChunkReadInt(kind, nurb, ends.nurb)) return nullptr;
    st_GCorePolygon* const host = m_polIds[pol];

    // Kind 1 is a flat surface bounded by loops; any other value is read as a grid of control
    // points.
    if (kind == 1) {
        auto surf = std::make_unique<FlatSurface<double>>(m_points);
        surf->m_host_pol = host;
        int loops = 0;
        if (!m_nurbTxt.ChunkReadInt(loops, nurb, ends.nurb) || loops <= 0) return nullptr;
        if (loops > rec.m_count) return nullptr;
        int vert = 0;
        for (int l = 0; l < loops; ++l) {
            int segs = 0;
            if (!m_nurbTxt.ChunkReadInt(segs, nurb, ends.nurb)) return nullptr;
            // Bounded by the vertices still left, since a segment uses at least one. A damaged
            // count is thus refused before it is used as a size.
            if (segs <= 0 || segs > rec.m_count - vert) return nullptr;
            auto loop = std::make_unique<NurbsCurve<double>>(m_points);
            for (int s = 0; s < segs; ++s) {
                BaseSegment<double>* seg = ReadSeg(rec, ends, nurb, nknt, nwgt, vert);
                if (!seg) return nullptr;
                loop->MoveSegBB(seg, segs);
            }
            loop->RefreshClosed();
            // A loop that does not close bounds no area, so the whole surface is refused, not just
            // the loop.
            if (!loop->m_closed) return nullptr;
            surf->AddLoop(loop.release(), loops);
        }
        CSys<double> frame;
        if (surf->CalcSurfRCSys(frame)) {
            surf->AllocIhLoopCp2dBuff(&frame, 0);
            // The projection buffer is shared and the next loop overwrites it, so the turn of loop
            // 0 is kept in a variable before the holes are projected.
            bool const outerAcw = LwNurbsLoopAcw();
            surf->m_orientation = outerAcw ? e_CwAcw::c_acw : e_CwAcw::c_cw;
            // Holes run against the outer loop.
            for (int h = 1; h < surf->m_loops.Length(); ++h) {
                surf->AllocIhLoopCp2dBuff(&frame, h);
                // With an anticlockwise outer loop, an anticlockwise hole is reversed and a
                // clockwise one stays as it is.
                if (LwNurbsLoopAcw() == outerAcw) surf->m_loops[h]->Reverse();
            }
        } else {
            // Without a frame no turn can be measured: the orientation gets a fixed value and the
            // holes keep the direction they were read in.
            surf->m_orientation = e_CwAcw::c_cw;
        }
        surf->NormalizeKnot();
        surf->RefreshBox();
        surf->RefreshBubble(e_PAxisNone);
        return surf.release();
    }

    // Grid surface.
    int nu = 0;
    int nv = 0;
    if (!m_nurbTxt.ChunkReadInt(nu, nurb, ends.nurb) ||
        !m_nurbTxt.ChunkReadInt(nv, nurb, ends.nurb))
        return nullptr;
    // The product is tested in 64 bits. Once it is known to be no larger than the vertex count,
    // the int product for total below cannot overflow.
    if (nu < 1 || nv < 1 || static_cast<long long>(nu) * nv > rec.m_count) return nullptr;
    BKnot<double> knotU;
    BKnot<double> knotV;
    int du = 0;
    int dv = 0;
    // The knot text holds the u degree, the u knots, the v degree and the v knots. Where the v
    // part begins depends on the u degree and count, so the order of these reads is fixed.
    if (!m_nkntTxt.ChunkReadInt(du, nknt, ends.nknt)) return nullptr;
    int const pu = LwNurbsDegree(du, nu);
    if (pu < 0 || !LwNurbsReadKnots(knotU, m_nkntTxt, nknt, ends.nknt, pu, nu)) return nullptr;
    if (!m_nkntTxt.ChunkReadInt(dv, nknt, ends.nknt)) return nullptr;
    int const pv = LwNurbsDegree(dv, nv);
    if (pv < 0 || !LwNurbsReadKnots(knotV, m_nkntTxt, nknt, ends.nknt, pv, nv)) return nullptr;
    int const total = nu * nv;
    bool allOne = true;
    {
        // A local cursor, because this pass only decides the kind of surface; fill starts again
        // from nwgt.
        int nw = nwgt;
        for (int k = 0; k < total && allOne; ++k) {
            double w = 0.0;
            if (!m_nwgtTxt.ChunkReadDouble(w, nw, ends.nwgt)) return nullptr;
            allOne = w == 1.0;
        }
    }
    auto fill = [&](auto& grid, bool weighted) {
        AllocObjGridFnc(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                        grid.m_capacity_v, nu, nv);
        int nw = nwgt;
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                // Vertices are stored row by row with v running fastest: with nv = 4, the point at
                // i = 1, j = 2 is vertex 6. The weights follow the same order, so the loops must
                // not be swapped.
                int const s = FindPnt(m_vertIds[rec.m_first + i * nv + j]);
                if (s < 0) return false;
                double w = 1.0;
                if (weighted &&
                    (!m_nwgtTxt.ChunkReadDouble(w, nw, ends.nwgt) || !LwNurbsIsWeight(w)))
                    return false;
                grid[i][j].AllocCpPnt(m_points.m_pnts[s].m_pos, s);
                if (weighted) grid[i][j].ChangeWeight(w);
            }
        return true;
    };
    std::unique_ptr<GridSurface<double>> surf;
    // The weights alone decide the kind. A BezierSurface is used whenever all of them are 1, and
    // it gets the same knot vectors as the weighted kind.
    if (allOne) {
        auto bez = std::make_unique<BezierSurface<double>>(m_points, host);
        if (!fill(bez->m_cp_grid, false)) return nullptr;
        surf = std::move(bez);
    } else {
        auto nrb = std::make_unique<NurbsSurface<double>>(m_points, host);
        if (!fill(nrb->m_cp_grid, true)) return nullptr;
        surf = std::move(nrb);
    }
    surf->m_knot_u = knotU;
    surf->m_knot_v = knotV;
    surf->RefreshClosed();
    surf->RefreshBox();
    surf->RefreshBubble(e_PAxisNone);
    surf->NormalizeKnot();
    surf->AllocEdg();
    surf->AllocIso(1);
    return surf.release();
}
