/*
 * Implements a flat polygon element whose loops lie back to back in one position array, cut apart
 * by start/count ranges: loop 0 is the outline, later loops are holes. Constructors, division and
 * import fill both arrays and then rebuild the box, which covers the outline alone. Queries
 * address a corner as loop plus offset, while per-edge flags and division counts use a running
 * edge number across the loops in storage order. Plane projections go through a 2-D buffer shared
 * by the calling thread, so AllocPnt2dBuff has to run on the same thread before IhPos2d, with no
 * other fill in between. Changed shapes (divided, edges deleted, carried to world) are built as
 * new islands, and this one is left as it was.
 */
#include "geom/elem/PolygonIsland.h"

#include "base/Container.h"
#include "base/IntrArr.h"
#include "base/Line.h"
#include "base/MemBlock.h"
#include "base/PlanarPolygon.h"
#include "base/Range.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/ConvertPolygon2.h"
#include "geom/elem/Event.h"
#include "geom/elem/FlatRemapUv.h"
#include "geom/elem/MergePnts.h"
#include "geom/elem/Points.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Remap.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/LineSegment.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// The data version from which the record holds the orientation.
constexpr double c_ver_orient = 2018.4947;

// A free reference for records that name no vertex; rebuilt on every use, so a write
// through PM cannot leak into a later answer.
template <class T>
PntPos<T>& NoneRef() {
    // One object serves all misses on a thread, so a reference kept from an earlier miss is reset
    // to the origin by the next one.
    thread_local PntPos<T> s_none;
    s_none.AllocCp(Vec3<T>(T(0), T(0), T(0)));
    return s_none;
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------

template <class T>
PolygonIsland<T>::PolygonIsland(Points<T> const& store) : LinearSurface<T>(store) {
    RefreshBox();
}

// Starts an island without loops and leaves the box alone; whoever adds the loops through this
// constructor calls RefreshBox afterwards.
template <class T>
PolygonIsland<T>::PolygonIsland(Points<T> const& store, st_GCorePolygon* host, e_CwAcw orientation)
    : LinearSurface<T>(store), m_orientation(orientation) {
    this->m_host_pol = host;
}

template <class T>
PolygonIsland<T>::PolygonIsland(Points<T> const& store, st_GCorePolygon* host,
                                Container<Container<PRef<T>>> const& loops, e_CwAcw orientation)
    : PolygonIsland(store, host, orientation) {
    // Null and empty lists add no range, so loops are numbered by the lists that hold corners:
    // from {null, A, B}, A becomes loop 0 and therefore the outline.
    int total = 0;
    for (int l = 0; l < loops.Length(); ++l)
        if (loops[l] != nullptr) total += loops[l]->Length();
    m_positions.ReAllocMem(total);
    for (int l = 0; l < loops.Length(); ++l)
        if (loops[l] != nullptr) AddLoop(*loops[l]);
    RefreshBox();
}

template <class T>
PolygonIsland<T>::PolygonIsland(Points<T> const& store, ObjectArray<PntPos<T>> const& outline)
    : PolygonIsland(store, nullptr, e_CwAcw()) {
    // The loop has to be in place before the orientation is measured, because AllocPnt2dBuff
    // projects the stored outline. With fewer than three corners or no surface normal the
    // projection is refused and the orientation stays at its default.
    AddLoop(outline);
    m_orientation = AllocPnt2dBuff(e_PolBuff2dIsland, nullptr)
                        ? CalcCwAcw2dFnc<T>(Surface<T>::Pnt2dBuffM())
                        : e_CwAcw();
    RefreshBox();
}

template <class T>
PolygonIsland<T>::PolygonIsland(Points<T> const& store, st_GCorePolygon* host,
                                Container<PRef<T>> const& outline, e_CwAcw orientation)
    : PolygonIsland(store, host, orientation) {
    AddLoop(outline);
    RefreshBox();
}

template <class T>
PolygonIsland<T>::~PolygonIsland() = default;

// Item k of the two list kinds the constructors take.
template <class T>
static PRef<T> const& RefAt(Container<PRef<T>> const& refs, int k) {
    // The container holds pointers, so a null entry in a loop list is not allowed here; only whole
    // loops may be null.
    return *refs[k];
}
template <class T>
static PRef<T> const& RefAt(ObjectArray<PntPos<T>> const& refs, int k) {
    return refs[k];
}

// Appends a loop of n blank positions and returns the first for the caller to fill. n must be
// above zero, since the address of the first new entry is taken, and the pointer is good only
// until the positions grow again.
template <class T>
PntPos<T>* PolygonIsland<T>::AddLoopM(int n) {
    int const first = m_positions.Length();
    m_ih_ranges.Add(Interval{first, n}, 1);
    for (int k = 0; k < n; ++k) m_positions.AddEmptyM(n);
    return &m_positions[first];
}

template <class T>
template <class Refs>
void PolygonIsland<T>::AddLoop(Refs const& refs) {
    // An empty list leaves no trace, which keeps the rule that a range has at least one corner.
    int const n = refs.Length();
    if (n <= 0) return;
    PntPos<T>* p = AddLoopM(n);
    for (int k = 0; k < n; ++k) p[k].Copy(RefAt<T>(refs, k));
}

// Takes over the orientation, ranges and positions; the base element data is the job of CopyElem,
// which Clone and Copy call first.
template <class T>
void PolygonIsland<T>::CopyPol(PolygonIsland const& other) {
    m_orientation = other.m_orientation;
    m_ih_ranges = other.m_ih_ranges;
    m_positions = other.m_positions;
}

// ---- Addressing ------------------------------------------------------------------------------

template <class T>
int PolygonIsland<T>::PosI(int ih, int edg, int pt) const {
    if (ih < 0 || ih >= m_ih_ranges.Length()) return -1;
    Interval const& r = m_ih_ranges[ih];
    if (r.count <= 0) return -1;
    // The remainder is taken twice because in C++ it keeps the sign of a negative operand. In a
    // loop of 4, edge 3 with point 1 gives 0, and edge 0 with point -1 gives (-1 + 4) % 4 = 3, the
    // previous corner.
    int const k = ((edg + pt) % r.count + r.count) % r.count;
    return r.start + k;
}

template <class T>
PRef<T> const& PolygonIsland<T>::PC(PntTopo const& t) const {
    int const i = PosI(t);
    if (i < 0) return NoneRef<T>();
    return m_positions[i];
}

template <class T>
PRef<T>& PolygonIsland<T>::PM(PntTopo const& t) {
    // A write through the reference returned for an unknown loop lands in the thread's spare
    // object and changes no island.
    int const i = PosI(t);
    if (i < 0) return NoneRef<T>();
    return m_positions[i];
}

template <class T>
int PolygonIsland<T>::EdgCount(int ih) const {
    // An unknown loop counts as having no edges, so walks and size tests can ask for loop 0 of an
    // empty island without checking first.
    if (ih < 0 || ih >= m_ih_ranges.Length()) return 0;
    return m_ih_ranges[ih].count;
}

// ---- Island operations -----------------------------------------------------------------------

namespace {

// Which entries of the calling thread's 2-D buffer the last fill by stored point index (types 0
// and 2) wrote: those whose stamp is the fill's. Such a buffer is as long as the point store;
// clearing all of it for every island made a model of many small islands over one large store
// quadratic, while the stamps cost each fill only its own points.
struct Pnt2dHeld {
    // Indexed by stored point and grown to the largest store seen on this thread. A stamp of 0
    // means never written, because the current number is at least 1 by the time there are entries
    // to compare.
    std::vector<std::uint32_t> stamp;
    std::uint32_t current = 0;

    static Pnt2dHeld& Get() {
        thread_local Pnt2dHeld held;
        return held;
    }
    // A new fill over a store of n points: no entry is held.
    void Begin(int n) {
        if (stamp.size() < static_cast<std::size_t>(n))
            stamp.resize(static_cast<std::size_t>(n), 0);
        // After 4294967295 fills the counter wraps to 0, and old stamps could then match new
        // numbers. All stamps are cleared and counting restarts at 1, so 0 keeps its meaning.
        if (++current == 0) {
            std::fill(stamp.begin(), stamp.end(), 0);
            current = 1;
        }
    }
    // A fill of another kind: no entry is held.
    void Drop() {
        // Moving the number on is enough to disown all entries; the stamps themselves need no
        // clearing except at the wrap.
        if (++current == 0) {
            std::fill(stamp.begin(), stamp.end(), 0);
            current = 1;
        }
    }
    // The index must lie within the store size given to Begin; there is no range check here,
    // unlike in Holds.
    void Mark(int s) { stamp[static_cast<std::size_t>(s)] = current; }
    bool Holds(int s) const {
        return s >= 0 && static_cast<std::size_t>(s) < stamp.size() &&
               stamp[static_cast<std::size_t>(s)] == current;
    }
};

} // namespace

template <class T>
bool PolygonIsland<T>::AllocPnt2dBuff(e_PolBuff2dType type, DynamicArray<int> const* ids) const {
    // The list types need a list; a type outside the four fills nothing. Both leave the
    // buffer as it was.
    bool const listType = type == e_PolBuff2dIdsPnt || type == e_PolBuff2dIds;
    if ((listType && ids == nullptr) ||
        (!listType && type != e_PolBuff2dElemPnt && type != e_PolBuff2dIsland))
        return false;
    // When a list is given it decides the plane for all types, also for those that do not project
    // its points; otherwise the outline's first two corners and the surface normal do.
    Points<T> const& store = *this->m_points;
    int const nStore = store.Length();
    Vec3<T> n;
    Vec3<T> first;
    Vec3<T> second;
    if (ids != nullptr) {
        // Every id must name a stored point: the normal and the buffer read them.
        if (ids->Length() < 2) return false;
        for (int k = 0; k < ids->Length(); ++k)
            if ((*ids)[k] < 0 || (*ids)[k] >= nStore) return false;
        if (!CalcPolNormShiftFnc(store, *ids, n)) return false;
        first = store.m_pnts[(*ids)[0]].m_pos;
        second = store.m_pnts[(*ids)[1]].m_pos;
    } else {
        if (EdgCount(0) < 3 || !this->CalcSurfNorm(n)) return false;
        Interval const& o = m_ih_ranges[0];
        // Safe indexing rests on the test above: an outline of at least three corners has both
        // start and start + 1.
        first = m_positions[o.start].CalcCp();
        second = m_positions[o.start + 1].CalcCp();
    }
    CSys<T> frame;
    frame.AllocOrigin_IPntNorm_Kup(first, second, n);
    auto map = [&frame](Vec3<T> const& p) {
        Vec2<T> q;
        frame.CalcPntWorldToCs(q, p);
        return q;
    };
    // The shared buffer is touched only after the checks above have passed, so a refusal there
    // leaves the previous projection and its stamps readable.
    DynamicArray<Vec2<T>>& buff = Surface<T>::Pnt2dBuffM_Reset();
    Pnt2dHeld& held = Pnt2dHeld::Get();
    // For the types that number entries by order rather than by stored point. The stamps are
    // dropped because entry 2 is then the third corner, and IhPos2d would otherwise take it for
    // stored point 2.
    auto resize = [&buff, &held](int len) {
        held.Drop();
        buff.ReAlloc(len);
        for (int k = 0; k < len; ++k) buff[k] = Vec2<T>(T(0), T(0));
    };
    // By stored point index: only the entries written are held (IhPos2d), the others are left
    // as they were.
    auto byIndex = [&](int s, Vec3<T> const& p) {
        buff[s] = map(p);
        held.Mark(s);
    };
    switch (type) {
    case e_PolBuff2dElemPnt:
        // Begin must come before the first Mark, or the entries would carry the previous fill's
        // number. Positions without a stored point are passed over, so IhPos2d answers the origin
        // for them.
        held.Begin(nStore);
        buff.ReAlloc(nStore);
        for (int i = 0; i < m_positions.Length(); ++i) {
            int const s = m_positions[i].m_pnt;
            if (s >= 0 && s < nStore) byIndex(s, store.m_pnts[s].m_pos);
        }
        break;
    case e_PolBuff2dIsland: {
        // Projects the outline alone, from the positions' own coordinates, so it also works for
        // corners that have no stored point yet. Entry v is outline corner v.
        int const len = EdgCount(0);
        resize(len);
        for (int v = 0; v < len; ++v) buff[v] = map(m_positions[m_ih_ranges[0].start + v].m_cp);
        break;
    }
    case e_PolBuff2dIdsPnt:
        held.Begin(nStore);
        buff.ReAlloc(nStore);
        // An id that occurs twice writes the same entry twice with the same value.
        for (int k = 0; k < ids->Length(); ++k) byIndex((*ids)[k], store.m_pnts[(*ids)[k]].m_pos);
        break;
    case e_PolBuff2dIds:
        // Here entry k belongs to ids[k], so a repeated id gets an entry of its own and the order
        // of the list is kept.
        resize(ids->Length());
        for (int k = 0; k < ids->Length(); ++k) buff[k] = map(store.m_pnts[(*ids)[k]].m_pos);
        break;
    default:
        break;
    }
    return buff.Length() > 0;
}

// Reads a corner's projection after a fill by stored point index. A bad loop or corner, a corner
// without a stored point and an entry the last fill did not write all give the origin, which a
// real corner may also project to, so the result does not tell a miss.
template <class T>
Vec2<T> const& PolygonIsland<T>::IhPos2d(int ih, int v) const {
    static Vec2<T> const s_origin(T(0), T(0));
    if (ih < 0 || ih >= m_ih_ranges.Length()) return s_origin;
    Interval const& r = m_ih_ranges[ih];
    if (v < 0 || v >= r.count) return s_origin;
    int const s = m_positions[r.start + v].m_pnt;
    DynamicArray<Vec2<T>> const& buff = Surface<T>::Pnt2dBuffM();
    if (s < 0 || s >= buff.Length() || !Pnt2dHeld::Get().Holds(s)) return s_origin;
    return buff[s];
}

template <class T>
void PolygonIsland<T>::ExportPnt(DynamicArray<int>& out) const {
    // Appends behind whatever out already holds, loops in storage order. Negative indexes of
    // corners without a stored point are added too, so the appended entries pair one to one with
    // the positions.
    int const n = m_positions.Length();
    out.ReAllocMem(out.Length() + n);
    for (int i = 0; i < n; ++i) out.Add(m_positions[i].m_pnt, n);
}

template <class T>
bool PolygonIsland<T>::CalcQuad(Points<T> const& store, Container<Element<T>>& out, T) const {
    int const n = m_positions.Length();
    // Three corners or fewer need no splitting, and an island with holes is refused; the single
    // loop also lets a piece name its corners by plain position index.
    if (n <= 3 || IhCount() != 1) return false;
    auto idsRef = Element<T>::IntBuffScopeSL();
    DynamicArray<int>& ids = idsRef.GetObj()->m_value;
    ExportPnt(ids);
    CSys<T> frame;
    if (!this->CalcSurfRCSys(frame)) return false;
    auto ptsRef = Element<T>::Vec2BuffScopeSL();
    DynamicArray<Vec2<T>>& pts = ptsRef.GetObj()->m_value;
    pts.ReAlloc(n);
    // The projections are in position order, matching ids, so that one index reaches a corner's
    // id, its 2-D point and its position.
    for (int i = 0; i < n; ++i) frame.CalcPntWorldToCs(pts[i], m_positions[i].m_cp);
    Container<DynamicArray<int>> pieceIds;
    Container<DynamicArray<int>> pieceVertices;
    _ConvertPolygon2<T>(pieceIds, pieceVertices, pts, ids, 4, 0, m_orientation == e_CwAcw::c_acw);
    for (int p = 0; p < pieceVertices.Length(); ++p) {
        DynamicArray<int> const* piece = pieceVertices[p];
        if (piece == nullptr) continue;
        int const len = piece->Length();
        // The limit of four keeps corner[4] from overflowing, and the index test below protects
        // the reads of m_positions. A piece that fails either is skipped while the others are
        // still converted.
        bool inside = len <= 4;
        for (int k = 0; k < len; ++k)
            if ((*piece)[k] < 0 || (*piece)[k] >= n) inside = false;
        if (!inside) continue;
        // A loop that touches itself can hand a piece one stored point twice in a row: that
        // corner goes, since no stored model holds an edge of no length.
        int corner[4];
        // A corner equal to its successor is dropped, the last one being compared with the first.
        // For the piece {5, 6, 7, 8} with 6 and 7 the same point, 6 goes and 5, 7, 8 become a
        // triangle.
        int m = 0;
        for (int k = 0; k < len; ++k) {
            int const v = (*piece)[k];
            if (!m_positions[v].IsSamePnt(m_positions[(*piece)[(k + 1) % len]])) corner[m++] = v;
        }
        auto at = [&](int k) -> PntPos<T> const& { return m_positions[corner[k]]; };
        Element<T>* e = nullptr;
        if (m == 4)
            e = new Quad<T>(store, this->m_host_pol, at(0), at(1), at(2), at(3));
        else if (m == 3)
            e = new Triangle<T>(store, this->m_host_pol, at(0), at(1), at(2));
        // Fewer than three corners left means the piece had collapsed, and it adds no element.
        if (e == nullptr) continue;
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, e, n);
    }
    // The pass and the result cover all of out, including elements the caller already had in it.
    for (int k = 0; k < out.Length(); ++k)
        if (out[k] != nullptr) out[k]->DirtyPnt();
    return out.Length() > 0;
}

template <class T>
PolygonIsland<T>* PolygonIsland<T>::CloneDivEdg(Points<T> const& store, NewPntCnt& cnt,
                                                Container<Container<BaseSegment<T>>>& shaSegs,
                                                DynamicArray<ShaEtpI> const& shaEtp,
                                                LinearSurface<T> const& surf,
                                                DynamicArray<unsigned int> const& divs) {
    // Divides the edges of any linear surface, not just an island, into a new island. The
    // orientation is carried over because points set along straight edges do not change the way a
    // loop turns.
    auto* isl = new PolygonIsland(store, surf.m_host_pol, surf.Orient());
    // The division count of running edge r; 1 (whole) for an edge the caller gave none.
    auto divOf = [&divs](int r) { return r < divs.Length() ? divs[r] : 1u; };
    // Sub-edge ranges of the divided edges: {running number, first vertex in the new loop}.
    DynamicArray<Vec2<int>> divided;
    // Numbers the edges across all loops and is the index into divs and shaEtp. It advances in the
    // inner loop, so an empty loop uses up no numbers.
    int running = 0;
    for (int ih = 0; ih < surf.IhCount(); ++ih) {
        int const edges = surf.EdgCount(ih);
        if (edges <= 0) continue;
        // Counts of 0 and 1 both mean a whole edge: four edges with divisions 3, 1, 0 and 2 need 3
        // + 1 + 1 + 2 = 7 corners.
        int total = 0;
        for (int e = 0; e < edges; ++e) {
            unsigned const t = divOf(running + e);
            total += t > 1 ? static_cast<int>(t) : 1;
        }
        int const first = isl->m_positions.Length();
        isl->m_positions.ReAllocMem(first + total);
        for (int e = 0; e < edges; ++e, ++running) {
            PntTopo pt;
            surf.CalcPT(pt, surf.m_elem_i, ih, e, 0);
            PRef<T> const& start = surf.PC(pt);
            PntPos<T>& copy = isl->m_positions.AddEmptyM(total);
            copy.Copy(start);
            if (copy.m_pnt >= 0 && copy.m_refresh == -1) copy.m_refresh = 0;
            unsigned const t = divOf(running);
            if (t <= 1) continue;
            divided.Add(Vec2<int>(running, isl->m_positions.Length() - 1), 4);
            // Adds only the inner points: with t = 4 they lie at 1/4, 2/4 and 3/4 of the edge. The
            // end point is left out because the next edge's start, or the loop's first corner,
            // supplies it.
            Vec3<T> const p0 = start.CalcCp();
            Vec3<T> const p1 = surf.EtpEndP(EdgTopo{surf.m_elem_i, ih, e}).CalcCp();
            for (unsigned a = 1; a < t; ++a)
                isl->m_positions.AddEmptyM(total).AllocCp(p0 + (p1 - p0) * (T(a) / T(t)));
        }
        isl->m_ih_ranges.Add(Interval{first, isl->m_positions.Length() - first}, 1);
    }
    // Weld the divided shared edges to their segment chains.
    for (int d = 0; d < divided.Length(); ++d) {
        int const r = divided[d].x;
        int const start = divided[d].y;
        // An edge without a shared-edge entry or without a segment chain keeps the evenly spaced
        // points set above.
        if (r >= shaEtp.Length()) continue;
        int const s = shaEtp[r].m_sha;
        if (s < 0 || s >= shaSegs.Length() || shaSegs[s] == nullptr) continue;
        // The loop that holds the sub-edge, for the wrap of its last vertex.
        Interval loop;
        for (int ih = 0; ih < isl->m_ih_ranges.Length(); ++ih) {
            Interval const& lr = isl->m_ih_ranges[ih];
            if (start >= lr.start && start < lr.start + lr.count) loop = lr;
        }
        // In range without a check, since an edge enters the divided list only with a count above
        // 1, which divOf gives only for numbers inside divs.
        int const t = static_cast<int>(divs[r]);
        // Steps along the loop from the edge's start and wraps at its end: in a loop starting at 4
        // with 5 corners, start 8 and k = 1 give 4 + (4 + 1) % 5 = 4, the loop's first corner.
        auto at = [&](int k) -> PntPos<T>& {
            return isl->m_positions[loop.start + (start - loop.start + k) % loop.count];
        };
        // The weld works on a contiguous copy of the t + 1 points, because the last one may wrap
        // to the start of the loop. Both end corners are written back as well, so a neighbouring
        // divided edge handled later starts from the welded corner.
        ObjectArray<PntPos<T>> refs;
        refs.ReAllocMem(t + 1);
        for (int k = 0; k <= t; ++k) refs.AddEmptyM(t + 1) = at(k);
        CloneDivDirtyPnt_WeldEdge(refs, cnt, shaSegs, shaEtp, divs, r);
        for (int k = 0; k <= t; ++k) at(k) = refs[k];
    }
    // Comes after the weld, which may have changed corner positions.
    isl->RefreshBox();
    return isl;
}

// ---- Cloning and refresh ---------------------------------------------------------------------

template <class T>
Element<T>* PolygonIsland<T>::Clone(Points<T> const& store) const {
    auto* isl = new PolygonIsland(store);
    isl->CopyElem(*this, true);
    isl->CopyPol(*this);
    return isl;
}

template <class T>
Element<T>* PolygonIsland<T>::CloneCsToWorld(Points<T> const&, CSys<T> const& cs,
                                             e_CloneP mode) const {
    // The clone stays bound to this island's store; the store argument is not read.
    auto* isl = new PolygonIsland(*this->m_points);
    isl->m_orientation = m_orientation;
    isl->m_ih_ranges = m_ih_ranges;
    int const n = m_positions.Length();
    isl->m_positions.ReAllocMem(n);
    for (int i = 0; i < n; ++i)
        isl->m_positions.AddEmptyM(n).AllocCsToWorld(m_positions[i], cs, mode);
    isl->CopyElem(*this, true);
    // The box is a cache of the outline's positions: the carried outline needs its own.
    isl->RefreshBox();
    return isl;
}

template <class T>
void PolygonIsland<T>::Copy(Element<T> const& src) {
    // A source of another element type hands over only its base data, and this island keeps its
    // own loops and orientation.
    this->CopyElem(src, true);
    auto const* o = dynamic_cast<PolygonIsland const*>(&src);
    if (o != nullptr) CopyPol(*o);
}

template <class T>
void PolygonIsland<T>::RefreshBox() {
    // Reads the positions' own coordinates, not the store, so these have to be current when it is
    // called. An outline of fewer than three corners leaves the box empty.
    BBox<T>& box = this->m_box;
    box.SetEmpty();
    if (EdgCount(0) < 3) return;
    Interval const& o = m_ih_ranges[0];
    for (int v = 0; v < o.count; ++v) box.AddPnt(m_positions[o.start + v].m_cp);
}

template <class T>
void PolygonIsland<T>::RemapPntLegacy(Remap<T>& remap) {
    int const n = m_positions.Length();
    for (int i = 0; i < n; ++i) remap.RemapP_Leg(m_positions[i], n);
}

// ---- Walks -----------------------------------------------------------------------------------

template <class T>
bool PolygonIsland<T>::IterElemEdgFwd(EdgTopo& e) const {
    // Visits all loops in turn. With loops of 4 and 3 edges, loop 0 edge 3 steps to loop 1 edge 0,
    // and loop 1 edge 2 returns false with e back at loop 0 edge 0, ready for another round.
    if (++e.m_edg < EdgCount(e.m_ih)) return true;
    e.m_edg = 0;
    if (++e.m_ih < IhCount()) return true;
    e.m_ih = 0;
    return false;
}

template <class T>
bool PolygonIsland<T>::IterElemEdgRev(EdgTopo& e) const {
    // The mirror of the forward walk: with loops of 4 and 3 edges, loop 1 edge 0 steps to loop 0
    // edge 3, and loop 0 edge 0 returns false with e at loop 1 edge 2.
    if (--e.m_edg >= 0) return true;
    if (--e.m_ih >= 0) {
        e.m_edg = EdgCount(e.m_ih) - 1;
        return true;
    }
    // The guards leave e at loop 0 edge 0 for an island without loops, instead of at negative
    // numbers.
    e.m_ih = IhCount() > 0 ? IhCount() - 1 : 0;
    e.m_edg = EdgCount(e.m_ih) > 0 ? EdgCount(e.m_ih) - 1 : 0;
    return false;
}

template <class T>
bool PolygonIsland<T>::IterIhEdgFwd(EdgTopo& e) const {
    // Stays inside the loop e names, whereas IterElemEdgFwd goes on to the next loop.
    return this->StepLSurEdgFwd(e, EdgCount(e.m_ih));
}

template <class T>
bool PolygonIsland<T>::IterIhEdgRev(EdgTopo& e) const {
    return this->StepLSurEdgRev(e, EdgCount(e.m_ih));
}

// ---- Geometry queries ------------------------------------------------------------------------

template <class T>
bool PolygonIsland<T>::CalcElemEdgErr(DynamicArray<bool>& err) const {
    // Flags edges whose two ends are the same point, numbered across the loops. Flags the caller
    // brings in are kept and count as bad edges in the second pass.
    int const edges = m_positions.Length();
    // Sizes the flags to one per edge: all false when empty, the caller's entries kept (and
    // a short array extended) otherwise, so that no flag is written past its end.
    auto size = [&err, edges]() {
        for (int k = err.Length(); k < edges; ++k) err.Add(false, edges);
    };
    int running = 0;
    for (int ih = 0; ih < IhCount(); ++ih) {
        Interval const& r = m_ih_ranges[ih];
        for (int e = 0; e < r.count; ++e, ++running) {
            PntPos<T> const& a = m_positions[r.start + e];
            PntPos<T> const& b = m_positions[r.start + (e + 1) % r.count];
            if (!a.IsSamePnt(b)) continue;
            // The array is sized only once a bad edge turns up, so an empty err that is still
            // empty after the pass means there was none.
            size();
            err[running] = true;
        }
    }
    if (err.Length() == 0) return false;
    // Needed when the caller's array was shorter than the edge count and no bad edge was found:
    // the pass below reads a flag for each edge.
    size();
    running = 0;
    for (int ih = 0; ih < IhCount(); ++ih) {
        Interval const& r = m_ih_ranges[ih];
        // A loop with two usable edges or fewer encloses no area and is flagged whole. A triangle
        // with one collapsed edge has 2 left, so all three are flagged; a quad with one has 3 left
        // and only that edge is.
        int good = 0;
        for (int e = 0; e < r.count; ++e)
            if (!err[running + e]) ++good;
        if (good <= 2)
            for (int e = 0; e < r.count; ++e) err[running + e] = true;
        running += r.count;
    }
    return true;
}

template <class T>
void PolygonIsland<T>::CalcMid(Vec3<T>& out) const {
    // The average of the outline's corners, not the centre of its area, and holes do not count.
    // The square (0,0), (2,0), (2,2), (0,2) gives (1, 1); a further corner at (1, 0) moves it to
    // (1, 0.8).
    out = Vec3<T>(T(0), T(0), T(0));
    int const n = EdgCount(0);
    if (n <= 0) return;
    Interval const& o = m_ih_ranges[0];
    for (int v = 0; v < n; ++v) out += m_positions[o.start + v].m_cp;
    out /= T(n);
}

template <class T>
ElemRemapUv<T>* PolygonIsland<T>::CalcElemRemapUv(int count) const {
    return new FlatRemapUv<T>(*this, count);
}

// ---- Picks and snapping ----------------------------------------------------------------------

template <class T>
void PolygonIsland<T>::CalcSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask,
                                int item, T thresh) const {
    // The face holds the event when an odd number of loops contains it in the viewport; the
    // loops are read as runs of the projected array (the context).
    auto inFace = [](LinearSurface<T> const& surf, Vec2<T> const*, Vec2<T> const& p,
                     void const* ctx) {
        auto const& isl = static_cast<PolygonIsland const&>(surf);
        auto const& pts = *static_cast<DynamicArray<Vec2<T>> const*>(ctx);
        // A point in a hole lies inside both the outline and that hole, so the count is 2 and the
        // face does not hold it; inside the outline alone the count is 1.
        int inside = 0;
        for (int ih = 0; ih < isl.IhCount(); ++ih) {
            IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const> const loop{pts, isl.m_ih_ranges[ih]};
            if (IsPntInPolygonFnc(p, loop, T(0)) == e_InOutEdgeIn) ++inside;
        }
        return inside % 2 == 1;
    };
    // Goes into the call twice, as the raw buffer with a slot per position and as the context that
    // inFace reads, so both work on the same points and it must outlive the call.
    DynamicArray<Vec2<T>> vpt(m_positions.Length());
    this->CalcLSurSnap(picks, ev, mask, item, thresh, vpt.m_buffer, 8, inFace, &vpt);
}

// ---- Predicates and records ------------------------------------------------------------------

template <class T>
bool PolygonIsland<T>::IsEqual(Element<T> const& o) const {
    // The type test comes first because it is what makes the cast below valid. Corners are
    // compared index by index, so the same shape starting at another corner is not equal.
    if (o.Type() != e_ElemPolIsland || !Element<T>::IsEqual(o)) return false;
    auto const& isl = static_cast<PolygonIsland const&>(o);
    int const n = m_positions.Length();
    if (n != isl.m_positions.Length() || IhCount() != isl.IhCount()) return false;
    for (int i = 0; i < n; ++i)
        if (!m_positions[i].IsEqual(isl.m_positions[i])) return false;
    for (int ih = 0; ih < IhCount(); ++ih)
        if (!m_ih_ranges[ih].IsEqual(isl.m_ih_ranges[ih])) return false;
    return true;
}

template <class T>
bool PolygonIsland<T>::Import(MemBlockR& reader, double version) {
    // Reads in the order Export writes. Base data and orientation are read in place, while ranges
    // and positions go into locals, so a record refused later leaves the old loops untouched.
    if (!Element<T>::Import(reader, version)) return false;
    // Older records have no orientation field; reading one would shift everything after it, so the
    // present value is kept.
    if (version >= c_ver_orient && !m_orientation.Import(reader, version)) return false;
    int loops = 0;
    if (!reader.ReadNext(loops) || loops < 0) return false;
    // A count that the rest of the stream cannot hold comes from a damaged record.
    if (static_cast<unsigned long long>(loops) > reader.BytesLeft() / 8) return false;
    // Reserved only after the size test: a range takes two ints, eight bytes, so with 80 bytes
    // left a count above 10 is refused before any memory is asked for. The position count below is
    // bounded in the same way.
    DynamicArray<Interval> ranges(loops, ReserveMem{});
    for (int l = 0; l < loops; ++l) {
        Interval r;
        if (!reader.ReadNext(r.start) || !reader.ReadNext(r.count)) return false;
        ranges.Add(r, loops);
    }
    int count = 0;
    if (!reader.ReadNext(count) || count < 0) return false;
    if (static_cast<unsigned long long>(count) > reader.BytesLeft() / 12) return false;
    // The loops must tile the positions back to back, each with at least one vertex: every
    // walk and accessor relies on it.
    int next = 0;
    // With 7 positions the ranges {0, 4}, {4, 3} pass, while {0, 4}, {5, 2} fail because 5 is not
    // 4. Comparing the count with count - next avoids an overflow that adding two large values
    // could cause.
    for (int l = 0; l < loops; ++l) {
        if (ranges[l].start != next || ranges[l].count <= 0 || ranges[l].count > count - next)
            return false;
        next += ranges[l].count;
    }
    if (next != count) return false;
    ObjectArray<PntPos<T>> positions;
    positions.ReAllocMem(count);
    for (int i = 0; i < count; ++i) positions.AddEmptyM(count);
    // An empty island is a valid record, and the test keeps the address of a first entry from
    // being taken when there is none.
    if (count > 0) {
        this->ClearLSurPos(&positions[0], count);
        if (!this->ImportLSurPos(reader, version, *this->m_points, &positions[0], count))
            return false;
    }
    // Reached only when the whole record has been read; the box is not part of what is read here
    // and is rebuilt from the new outline.
    m_ih_ranges = ranges;
    m_positions = positions;
    RefreshBox();
    return true;
}

template <class T>
bool PolygonIsland<T>::Export(MemBlockW& writer) const {
    // The field order must stay in step with Import: base data, orientation, loop count, ranges,
    // position count, positions. The orientation is written unconditionally, so the version stored
    // with the data must be one for which Import expects it.
    if (!Element<T>::Export(writer) || !m_orientation.Export(writer)) return false;
    int const loops = m_ih_ranges.Length();
    if (!writer.WriteNextRaw(&loops, sizeof(loops))) return false;
    for (int l = 0; l < loops; ++l) {
        Interval const& r = m_ih_ranges[l];
        if (!writer.WriteNextRaw(&r.start, sizeof(r.start)) ||
            !writer.WriteNextRaw(&r.count, sizeof(r.count)))
            return false;
    }
    int const count = m_positions.Length();
    if (!writer.WriteNextRaw(&count, sizeof(count))) return false;
    return count == 0 || this->ExportLSurPos(writer, &m_positions[0], count);
}

// ---- Surface operations ----------------------------------------------------------------------

template <class T>
Element<T>* PolygonIsland<T>::CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                                          MergePnts<T> const* merge) const {
    bool any = false;
    for (int k = 0; k < delEdg.Length(); ++k)
        if (delEdg[k]) any = true;
    // With no edge flagged the result is a full clone, which also keeps the orientation and skips
    // the realignment below.
    if (!any) return Clone(store);
    int const np = m_positions.Length();
    auto removedRef = Element<T>::BoolBuffScopeSL();
    DynamicArray<bool>& removed = removedRef.GetObj()->m_value;
    removed.ReAlloc(np);
    // Flags are collected for all edges before anything is copied, because one corner can be
    // removed by either of the two edges that meet in it.
    for (int i = 0; i < np; ++i) removed[i] = false;
    int running = 0;
    for (int ih = 0; ih < IhCount(); ++ih) {
        Interval const& r = m_ih_ranges[ih];
        for (int e = 0; e < r.count; ++e, ++running) {
            // Edges beyond the end of the caller's list count as kept.
            if (running >= delEdg.Length() || !delEdg[running]) continue;
            int const a = r.start + e;
            int const b = r.start + (e + 1) % r.count;
            // The edge's end corner goes in any case, its start only when the two are not merged.
            // Deleting edge 1 of a quad removes corner 2 if merged, leaving the triangle 0, 1, 3;
            // otherwise corners 1 and 2 go and the outline is lost.
            if (!this->IsLSurPosMerged(m_positions[a], m_positions[b], merge)) removed[a] = true;
            removed[b] = true;
        }
    }
    PolygonIsland* isl = nullptr;
    for (int ih = 0; ih < IhCount(); ++ih) {
        Interval const& r = m_ih_ranges[ih];
        int kept = 0;
        for (int v = 0; v < r.count; ++v)
            if (!removed[r.start + v]) ++kept;
        // Two corners or fewer make no loop. For the outline that ends the whole element, and
        // nothing has been allocated yet at that point; a hole is just left out.
        if (kept <= 2) {
            if (ih == 0) return nullptr;
            continue;
        }
        if (isl == nullptr) isl = new PolygonIsland(store, this->m_host_pol, e_CwAcw());
        PntPos<T>* p = isl->AddLoopM(kept);
        for (int v = 0; v < r.count; ++v)
            if (!removed[r.start + v]) (p++)->Copy(m_positions[r.start + v]);
    }
    if (isl == nullptr) return nullptr;
    // The new island starts with a default orientation and fewer corners, so it is aligned to the
    // normal of this one. Without such a normal there is nothing to align to, and the result is
    // given up.
    Vec3<T> n;
    if (!this->CalcSurfNorm(n)) {
        delete isl;
        return nullptr;
    }
    isl->RefreshBox();
    isl->AlignNorm(n);
    return isl;
}

template <class T>
Container<Element<T>>* PolygonIsland<T>::CloneDivDirtyPnt(
    Points<T> const& store, NewPntCnt& cnt, Container<Container<BaseSegment<T>>>& shaSegs,
    DynamicArray<ShaEtpI> const& shaEtp, DynamicArray<unsigned int> const& divs) const {
    // An island stays one element when divided, so the container holds a single item; the caller
    // receives the container. The element index is set here because CloneDivEdg does not carry it
    // over.
    auto* out = new Container<Element<T>>();
    PolygonIsland* isl = CloneDivEdg(store, cnt, shaSegs, shaEtp, *this, divs);
    isl->m_elem_i = this->m_elem_i;
    out->m_items = MoveItemToCont(out->m_items, out->m_count, out->m_capacity,
                                  static_cast<Element<T>*>(isl), 1);
    return out;
}

template <class T>
void PolygonIsland<T>::RefreshNoPnt(NewPntCnt& cnt) {
    // Gives numbers to corners without a stored point and leaves the others alone. Equal corners
    // are not matched, so each takes a number of its own; a negative number from the counter
    // leaves m_refresh unchanged.
    for (int i = 0; i < m_positions.Length(); ++i) {
        PntPos<T>& p = m_positions[i];
        if (p.m_pnt >= 0) continue;
        p.m_pnt = cnt.Next();
        if (p.m_pnt >= 0) p.m_refresh = 3;
    }
}

template <class T>
void PolygonIsland<T>::RefreshNoPnt(Points<T>& store) {
    // Leaves the numbering to the store, which gets the positions of all loops in one array, while
    // the overload above draws numbers from a counter and touches no store.
    store.RefreshNoPnt(m_positions, 0);
}

template <class T>
void PolygonIsland<T>::FlipNorm() {
    // The outline keeps its first vertex; a hole turns completely.
    for (int ih = 0; ih < IhCount(); ++ih)
        this->FlipLSurPos(&m_positions[m_ih_ranges[ih].start], m_ih_ranges[ih].count, ih == 0);
}

template <class T>
void PolygonIsland<T>::ShiftEdg(int ih) {
    // Works within one loop's run, so the ranges and the edge numbers of the other loops stay as
    // they are; an unknown loop is ignored.
    if (ih < 0 || ih >= IhCount()) return;
    this->ShiftLSurPos(&m_positions[m_ih_ranges[ih].start], m_ih_ranges[ih].count);
}

template <class T>
bool PolygonIsland<T>::IsPntInSurface(DynamicArray<Vec2<T>> const& pts, Vec2<T> const& p,
                                      T tol) const {
    // pts must hold a projection for each position in the same order, since the loop ranges are
    // applied to it directly. A longer array is accepted, a shorter one answers false.
    if (IhCount() == 0 || pts.Length() < m_positions.Length()) return false;
    for (int ih = 0; ih < IhCount(); ++ih) {
        IntrArr<Vec2<T>, DynamicArray<Vec2<T>> const> const loop{pts, m_ih_ranges[ih]};
        // The outline must answer in and each hole out; any other answer, for either, puts the
        // point outside the surface. A point within a hole thus fails at that hole even though the
        // outline holds it.
        e_InOutEdge const where = IsPntInPolygonFnc(p, loop, tol);
        if (where != (ih == 0 ? e_InOutEdgeIn : e_InOutEdgeOut)) return false;
    }
    return true;
}

// The member templates are defined in this source file, so another coordinate type would need its
// own line here to link.
template class PolygonIsland<double>;
template class PolygonIsland<float>;
