/*
 * Holds the model's shared point store: a list of point records, plus one common list of UV
 * entries and one of topology records that each point refers to by a {start, count} range.
 * Appending, reading and editing change these lists, and the topology and UV queries walk a
 * point's range, after clamping or testing it so that a damaged range gives an empty answer. The
 * topology queries find something only once the topology list has been built, whereas a store just
 * read has none. The free functions at the end compute boxes, frame changes, mirroring and normals
 * from the stored positions. Everything is compiled here for double and float.
 */
#include "geom/elem/Points.h"

#include "base/BBox.h"
#include "base/DynamicGrid.h"
#include "base/Line.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "base/VectorArray.h"
#include "geom/elem/SurfPntTopo.h"
#include "geom/elem/TriQuadPntFnc.h"

#include <algorithm>
#include <climits>
#include <vector>

// How far outside [0, 1] a barycentric weight may lie and still count as inside a triangle.
template <class T>
constexpr T c_bary_slack = T(1e-10);
// In float, 1 + 1e-10 rounds back to 1, so the general slack would vanish at the upper limit; 1e-5
// is still representable there.
template <>
constexpr float c_bary_slack<float> = 1e-5f;

// ---- Pnt ----------------------------------------------------------------------------------------

template <class T>
void Pnt<T>::Drag(Vec3<T> const& p, e_PAxis axis) {
    // Only points in state c_elem or c_new follow a drag. A point already in state c_moved is left
    // alone, so one shared by several dragged elements is placed once however often it is visited.
    if (m_status != c_elem && m_status != c_new) return;
    if (IsOrthoPAxis(axis)) {
        // In an axis-aligned view only the two coordinates of the view plane are taken from p; the
        // depth coordinate keeps its stored value.
        m_pos[s_xpaxis[axis]] = p[s_xpaxis[axis]];
        m_pos[s_ypaxis[axis]] = p[s_ypaxis[axis]];
    } else {
        m_pos = p;
    }
    // A c_new point keeps its state, so unlike an element point it accepts further drags.
    if (m_status == c_elem) m_status = c_moved;
}

// Reads the position and the UV range only. The range cannot be checked yet, because the UV
// entries come later in the record; Points::Import does that once it has read them.
template <class T>
bool Pnt<T>::Import(MemBlockR& reader, double version) {
    // The record carries no state, host number, topology or tag, so these get the values of an
    // unlinked point before anything is read, and hold them even if the read fails.
    m_status = c_new;
    m_host = 0;
    m_topo = Interval{};
    m_tag = -1;
    return m_pos.Import(reader, version) && m_uv.Import(reader, version);
}

// One array per thread and per real type. The reference stays good for the life of the thread, but
// its contents last only until the next SurfPtM_Reset on that thread.
template <class T>
ObjectArray<SurfPntTopo>& Pnt<T>::SurfPtM() {
    thread_local ObjectArray<SurfPntTopo> s_arr;
    return s_arr;
}

template <class T>
ObjectArray<SurfPntTopo>& Pnt<T>::SurfPtM_Reset() {
    ObjectArray<SurfPntTopo>& arr = SurfPtM();
    arr.Reset();
    return arr;
}

// ---- PntUv --------------------------------------------------------------------------------------

template <class T>
bool PntUv<T>::AllocInTriangle(PntUv const& a, PntUv const& b, PntUv const& c, Vec3<T> const& pa,
                               Vec3<T> const& pb, Vec3<T> const& pc, Vec3<T> const& p,
                               bool inside) {
    // w.x is the weight of corner a and w.y that of b; c gets the rest. With w = (0.25, 0.25) the
    // result is a quarter of a's UV, a quarter of b's and half of c's.
    Vec2<T> w;
    CalcTriangleBarycentric_Pos3dToParam(w, pa, pb, pc, p);
    if (inside) {
        // Written so that a non-finite weight (a degenerate triangle) is refused as well.
        T const lo = -c_bary_slack<T>;
        T const hi = T(1) + c_bary_slack<T>;
        if (!(w.x >= lo && w.x <= hi && w.y >= lo && w.y <= hi)) {
            // On refusal only the map is cleared; m_uv keeps its former value, so a caller must go
            // by the return value or the map.
            m_map = -1;
            return false;
        }
    }
    // The map number comes from a alone; the corners are expected to be entries of one map, since
    // blending UVs of different maps has no meaning.
    m_map = a.m_map;
    m_uv = a.m_uv * w.x + b.m_uv * w.y + c.m_uv * (T(1) - w.x - w.y);
    return true;
}

// The UV goes before the map number, the order in which Points::Import reads an entry back.
template <class T>
bool PntUv<T>::Export(MemBlockW& writer) const {
    return m_uv.Export(writer) && writer.WriteNextRaw(&m_map, sizeof(m_map));
}

// ---- Points: lifetime and appending -------------------------------------------------------------

template <class T>
void Points<T>::Copy(Points const& other) {
    // The three lists are copied together because the ranges inside the points index the other
    // two; taking one without the others would leave those ranges naming foreign entries.
    if (&other == this) return;
    m_pnts = other.m_pnts;
    m_topo = other.m_topo;
    m_uvs = other.m_uvs;
}

// Returns the index of the new record. State c_elem makes the point eligible for exactly one Drag,
// after which it counts as moved.
template <class T>
int Points<T>::AddElemPoint(Vec3<T> const& p, int tag, int growth) {
    Pnt<T> rec;
    rec.m_pos = p;
    rec.m_status = Pnt<T>::c_elem;
    rec.m_tag = tag;
    return m_pnts.Add(rec, growth);
}

template <class T>
void Points<T>::AddPntPos(VectorArray<Vec3<T>, T> const& a) {
    int const n = a.Length();
    // The batch size serves as the growth step, so a full list is enlarged for the whole batch
    // rather than point by point.
    for (int j = 0; j < n; ++j) AddPoint(a[j], n);
}

// An index listed twice gives two separate points. The indexes are used as they are, so they must
// lie inside a.
template <class T>
void Points<T>::AddPntPos(VectorArray<Vec3<T>, T> const& a, DynamicArray<int> const& idx) {
    int const n = idx.Length();
    for (int j = 0; j < n; ++j) AddPoint(a[idx[j]], n);
}

template <class T>
void Points<T>::AddPntsAsNew(Points const& src) {
    // Both counts are read before the list grows, so the appended block is exactly {first, n} and
    // ClearElemPnt touches no older point.
    int const first = Length();
    int const n = src.Length();
    m_pnts.ReAllocMem(first + n);
    for (int j = 0; j < n; ++j) m_pnts.AddFast(src.m_pnts[j]);
    ClearElemPnt(Interval{first, n});
}

// The part of r that lies in a list of n items.
static void ClampIntr(int& first, int& end, Interval const& r, int n) {
    // The end is worked out from the original start, so a negative start also shortens the range:
    // {-2, 5} in a list of 10 gives 0 to 3. The sum is made in 64 bits because start + count may
    // overflow an int. A start past the list gives first > end, which the callers' loops treat as
    // empty.
    first = r.start < 0 ? 0 : r.start;
    long long const e = static_cast<long long>(r.start) + r.count;
    end = e > n ? n : static_cast<int>(e);
}

template <class T>
void Points<T>::ClearElemPnt(Interval r) {
    int first = 0;
    int end = 0;
    ClampIntr(first, end, r, Length());
    for (int j = first; j < end; ++j) {
        m_pnts[j].m_status = Pnt<T>::c_new;
        m_pnts[j].m_tag = -1;
    }
}

// ---- Positions ----------------------------------------------------------------------------------

template <class T>
void Points<T>::AritmeticMul(Vec3<T> const& s, Interval const& r) {
    // Scaling is about the world origin, each axis with its own factor; the clamped range lets a
    // caller pass more than the store holds.
    int first = 0;
    int end = 0;
    ClampIntr(first, end, r, Length());
    for (int j = first; j < end; ++j) {
        Vec3<T>& p = m_pnts[j].m_pos;
        p = Vec3<T>(p.x * s.x, p.y * s.y, p.z * s.z);
    }
}

template <class T>
void Points<T>::AritmeticSub(Vec3<T> const& d, Interval const& r) {
    int first = 0;
    int end = 0;
    ClampIntr(first, end, r, Length());
    for (int j = first; j < end; ++j) m_pnts[j].m_pos -= d;
}

template <class T>
bool Points<T>::IsClose(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    // The test is per axis and strict: points may be up to about 1.73 tol apart along a diagonal
    // and still match, while a tolerance of 0 matches nothing, not even identical points.
    Vec3<T> const d = a - b;
    return (d.x < T(0) ? -d.x : d.x) < tol && (d.y < T(0) ? -d.y : d.y) < tol &&
           (d.z < T(0) ? -d.z : d.z) < tol;
}

// Scans from the front and answers the lowest matching index, not the nearest point. Each call
// costs a pass over the store.
template <class T>
int Points<T>::FindPntPos(Vec3<T> const& p, T tol) const {
    for (int j = 0; j < Length(); ++j)
        if (IsClose(m_pnts[j].m_pos, p, tol)) return j;
    return -1;
}

template <class T>
bool Points<T>::Merge(DynamicArray<int> const& src, DynamicArray<int>& dst, T tol) const {
    bool changed = false;
    // MergeInto stands before the || so that it runs for every index; the other way round, the
    // first change would stop the rest from being merged.
    for (int j = 0; j < src.Length(); ++j) changed = MergeInto(src[j], dst, 0, tol) || changed;
    return changed;
}

template <class T>
bool Points<T>::Merge(DynamicGrid<int> const& src, DynamicArray<int>& dst, T tol) const {
    bool changed = false;
    for (int u = 0; u < src.m_count_u; ++u)
        for (int v = 0; v < src.m_count_v; ++v)
            changed = MergeInto(src[u][v], dst, 0, tol) || changed;
    return changed;
}

// ---- Topology queries ---------------------------------------------------------------------------

// The point's records as {first, end} in the topology list: empty for an index that names no
// point, for a point without topology, and clamped to the list.
template <class T>
static void TopoOf(int& first, int& end, Points<T> const& s, int pnt) {
    // Both ends are zeroed before the first return, so a caller's loop runs zero times for a bad
    // index or a point without topology.
    first = end = 0;
    if (pnt < 0 || pnt >= s.Length()) return;
    Interval const& r = s.m_pnts[pnt].m_topo;
    if (IsIntrUsed(r)) ClampIntr(first, end, r, s.m_topo.Length());
}

template <class T>
bool Points<T>::IsPntElemIncid(int pnt, int elem) const {
    int first = 0;
    int end = 0;
    TopoOf(first, end, *this, pnt);
    for (int k = first; k < end; ++k)
        if (m_topo[k].m_elem == elem) return true;
    return false;
}

template <class T>
bool Points<T>::IsPntElemIhEdgIncid(int pnt, int elem, int ih, int edg) const {
    int first = 0;
    int end = 0;
    TopoOf(first, end, *this, pnt);
    // The records are compared by element, loop and edge together, since an edge index alone
    // repeats from loop to loop and element to element.
    EdgTopo const e{elem, ih, edg};
    for (int k = first; k < end; ++k)
        if (m_topo[k].IsEqualEdg(e)) return true;
    return false;
}

// The answer is a position in the whole topology list, not one counted from the point's first
// record.
template <class T>
int Points<T>::FindPntPtI(int pnt, PntTopo const& t) const {
    int first = 0;
    int end = 0;
    TopoOf(first, end, *this, pnt);
    for (int k = first; k < end; ++k)
        if (m_topo[k].IsEqualPt(t)) return k;
    return -1;
}

template <class T>
PntTopo const& Points<T>::FindPntElemPt(int pnt, int elem) const {
    // The fallback must be static because the result is returned by reference. A reference to a
    // found record, in turn, lasts only until the topology list is rebuilt.
    static PntTopo const s_none;
    int first = 0;
    int end = 0;
    TopoOf(first, end, *this, pnt);
    for (int k = first; k < end; ++k)
        if (m_topo[k].m_elem == elem) return m_topo[k];
    return s_none;
}

// Counts the distinct groups among the elements at a point and stops at the third, as only 0, 1, 2
// or more matters. Elements in groups 4, 4, 7, 9 give grp = (4, 7) and the answer 3; with fewer
// groups the unused part of grp is left untouched.
template <class T>
unsigned Points<T>::CalcIncidGrpCntMax3(Vec2<int>& grp, DynamicArray<int> const& groups,
                                        int pnt) const {
    int first = 0;
    int end = 0;
    TopoOf(first, end, *this, pnt);
    unsigned count = 0;
    for (int k = first; k < end; ++k) {
        int const e = m_topo[k].m_elem;
        // An element beyond the group list, like one with a negative group below, belongs to no
        // group and is passed over.
        if (e < 0 || e >= groups.Length()) continue;
        int const g = groups[e];
        // The tests on count keep grp.x and grp.y from being compared before this call has filled
        // them; stale values from the caller could otherwise hide a group.
        if (g < 0 || (count >= 1 && g == grp.x) || (count >= 2 && g == grp.y)) continue;
        if (count == 2) return 3;
        (count == 0 ? grp.x : grp.y) = g;
        ++count;
    }
    return count;
}

// ---- UV entries ---------------------------------------------------------------------------------

// Whether a used range lies in a list of n entries.
static bool IsIntrIn(Interval const& r, int n) {
    // The 64-bit sum keeps a huge count from wrapping to a small end and passing. {5, 3} fits a
    // list of 8 exactly.
    return IsIntrUsed(r) && static_cast<long long>(r.start) + r.count <= n;
}

// Whether two entries of a range inside the list name the same map (entries without a map, -1,
// name none). A point has a few entries; a long range (a damaged record's) is sorted rather than
// compared pair by pair, so that the check never takes quadratic time.
template <class T>
static bool RepeatsUvMap(DynamicArray<PntUv<T>> const& uvs, Interval const& range) {
    int const end = range.start + range.count;
    // Up to 16 entries cost at most 120 comparisons and need no allocation, so only longer ranges
    // pay for the sorted copy.
    if (range.count > 16) {
        std::vector<int> seen;
        seen.reserve(static_cast<std::size_t>(range.count));
        for (int i = range.start; i < end; ++i)
            if (uvs[i].m_map >= 0) seen.push_back(uvs[i].m_map);
        std::sort(seen.begin(), seen.end());
        return std::adjacent_find(seen.begin(), seen.end()) != seen.end();
    }
    for (int i = range.start; i < end; ++i)
        for (int k = i + 1; k < end; ++k)
            if (uvs[i].m_map == uvs[k].m_map && uvs[i].m_map >= 0) return true;
    return false;
}

// Answers an index into the whole UV list, or -1 both for a missing map and for a range that does
// not fit the list.
template <class T>
int Points<T>::FindUvMap(Interval const& range, int map) const {
    if (!IsIntrIn(range, m_uvs.Length())) return -1;
    for (int k = range.start; k < range.start + range.count; ++k)
        if (m_uvs[k].m_map == map) return k;
    return -1;
}

// A range must stay contiguous and the entry behind it may belong to another point, so a new map
// cannot be inserted in place. The whole range is copied to the end of the list, followed by the
// new entry. With 10 entries and range {4, 2}, entries 4 and 5 are copied to 10 and 11, the new
// one goes to 12 and the range becomes {10, 3}; the old entries stay behind for other ranges that
// name them.
template <class T>
void Points<T>::AddOrChange_PntUv(Interval& range, Vec2<T> const& uv, int map, int growth) {
    int const k = FindUvMap(range, map);
    if (k >= 0) {
        // A known map is overwritten in place, so any other range that includes this entry sees
        // the new UV too.
        m_uvs[k].m_uv = uv;
        return;
    }
    int const count = m_uvs.Length();
    // A range that does not fit the list counts as empty, so the result then holds just the new
    // entry.
    Interval const src = IsIntrIn(range, count) ? range : Interval{};
    int const n = src.count;
    // n + 1 free places are needed. The growth step is multiplied by that number, so n = 2 and
    // growth 4 reserve 12 more; the next line guarantees the bare minimum even for a growth of 0.
    if (m_uvs.Capacity() - count <= n) {
        long long want = count + static_cast<long long>(growth) * (n + 1);
        if (want < count + n + 1) want = count + n + 1;
        m_uvs.ReAllocMem(want > INT_MAX ? INT_MAX : static_cast<int>(want));
    }
    for (int j = 0; j < n; ++j) {
        PntUv<T> const e = m_uvs[src.start + j];
        m_uvs.AddFast(e);
    }
    PntUv<T> added;
    added.m_map = map;
    added.m_uv = uv;
    m_uvs.AddFast(added);
    range = Interval{count, n + 1};
}

// The entry is swapped with the last of the range and the range shortened, with no change to the
// list's length, as other ranges index into it. Removing entry 4 from {4, 3} swaps 4 and 6 and
// leaves {4, 2}. Swapping rather than overwriting keeps the full set of entries for another range
// over the same three; the order within the range is not kept.
template <class T>
void Points<T>::RemoveUvFromUvIntr(Interval& range, int map) {
    int const k = FindUvMap(range, map);
    if (k < 0) return;
    int const last = range.start + range.count - 1;
    if (k != last) {
        PntUv<T> const e = m_uvs[k];
        m_uvs[k] = m_uvs[last];
        m_uvs[last] = e;
    }
    --range.count;
}

// An unused range is valid, having nothing to repeat; a used one that runs outside the list is
// not.
template <class T>
bool Points<T>::IsUvIntrUniqueMapI(Interval const& range) const {
    if (!IsIntrUsed(range)) return true;
    if (!IsIntrIn(range, m_uvs.Length())) return false;
    return !RepeatsUvMap(m_uvs, range);
}

// Counts the range's entries plus those of the stored point whose map the range lacks: maps {0, 2}
// in the range and {0, 1} at the point give 3. A point index outside the store adds nothing.
template <class T>
int Points<T>::CalcUniqueUvMapCnt(Interval const& range, int pnt) const {
    int const n = m_uvs.Length();
    int count = IsIntrIn(range, n) ? range.count : 0;
    if (pnt < 0 || pnt >= Length()) return count;
    Interval const& own = m_pnts[pnt].m_uv;
    if (!IsIntrIn(own, n)) return count;
    for (int k = own.start; k < own.start + own.count; ++k)
        if (FindUvMap(range, m_uvs[k].m_map) < 0) ++count;
    return count;
}

template <class T>
void Points<T>::CalcUniqueUvMapI(DynamicArray<unsigned int>& out, PRef<T> const& ref, int) const {
    int const n = m_uvs.Length();
    Interval const own = IsIntrIn(ref.m_uv, n) ? ref.m_uv : Interval{};
    Interval pnt;
    if (ref.m_pnt >= 0 && ref.m_pnt < Length() && IsIntrIn(m_pnts[ref.m_pnt].m_uv, n))
        pnt = m_pnts[ref.m_pnt].m_uv;
    // The sum of both counts is an upper bound for what follows, since shared maps are added once.
    out.ReAllocMem(own.count + pnt.count);
    // Own entries first, then the stored point's maps that are new; an entry without a map
    // (-1) names no UV map and is left out.
    for (int k = own.start; k < own.start + own.count; ++k)
        if (m_uvs[k].m_map >= 0) out.Add(static_cast<unsigned int>(m_uvs[k].m_map), 1);
    // AddUnique drops a map the reference already has; the reference's own entries are added
    // without that check, relying on each map occurring once in a range.
    for (int k = pnt.start; k < pnt.start + pnt.count; ++k)
        if (m_uvs[k].m_map >= 0) out.AddUnique(static_cast<unsigned int>(m_uvs[k].m_map), 1);
}

// ---- Record -------------------------------------------------------------------------------------

template <class T>
bool Points<T>::Export(MemBlockW& writer) const {
    // Points go first, then the UV entries their ranges index, each list behind its count. The
    // topology is not written and must be built anew after reading. A failed write ends the export
    // with the earlier bytes already written.
    int const n = Length();
    if (!writer.WriteNextRaw(&n, sizeof(n))) return false;
    for (int j = 0; j < n; ++j)
        if (!m_pnts[j].m_pos.Export(writer) || !m_pnts[j].m_uv.Export(writer)) return false;
    int const m = m_uvs.Length();
    if (!writer.WriteNextRaw(&m, sizeof(m))) return false;
    for (int k = 0; k < m; ++k)
        if (!m_uvs[k].Export(writer)) return false;
    return true;
}

template <class T>
bool Points<T>::Import(MemBlockR& reader, double version) {
    // Bytes of one point and of one UV entry in the record.
    constexpr unsigned long long c_pnt_bytes = 3 * sizeof(T) + 2 * sizeof(int);
    // For double this makes 20 bytes per entry and 32 per point; for float, 12 and 20. Both must
    // follow any change to the record layout.
    constexpr unsigned long long c_uv_bytes = 2 * sizeof(T) + sizeof(int);
    // Marks where the points of this record begin, so the final check covers only those. Their UV
    // ranges are kept as read, not shifted by entries already present, so they fit only a store
    // whose UV list was empty.
    int const firstPnt = Length();
    int n = 0;
    if (!reader.ReadNext(n)) return false;
    if (n > 0) {
        // A damaged count must not reserve more than the stream can hold: the list grows by
        // what the remaining bytes allow, and a short read ends the import.
        unsigned long long const fit = reader.BytesLeft() / c_pnt_bytes;
        // A count of 1000000 with 320 bytes left in a double record gives fit = 10 and a growth of
        // 11. The + 1 keeps the step above zero, and the cast cannot overflow because fit is below
        // n here.
        int const growth =
            static_cast<unsigned long long>(n) <= fit ? n : static_cast<int>(fit) + 1;
        for (int j = 0; j < n; ++j) {
            Pnt<T> rec;
            int const i = m_pnts.Add(rec, growth);
            if (!m_pnts[i].Import(reader, version)) return false;
        }
    }
    int m = 0;
    if (!reader.ReadNext(m)) return false;
    if (m > 0) {
        // The UV list is sized in one go, so its count is tested against the remaining bytes
        // before anything is allocated.
        if (static_cast<unsigned long long>(m) > reader.BytesLeft() / c_uv_bytes) return false;
        int const base = m_uvs.Length();
        m_uvs.ReAlloc(base + m);
        for (int k = 0; k < m; ++k) {
            PntUv<T>& e = m_uvs[base + k];
            if (!reader.ReadNext(e.m_uv) || !reader.ReadNext(e.m_map)) {
                // Cuts the list back to the entries read in full, so no half-filled one remains
                // after a failure.
                m_uvs.ReAlloc(base + k);
                return false;
            }
        }
    }
    // Every UV range read must name entries of the list, each map once: a damaged range would
    // make later readers run outside it, and a point with two UVs in one map is no point of a
    // valid model (the operations would hand the range on to the points they make).
    for (int j = firstPnt; j < Length(); ++j) {
        Interval const& r = m_pnts[j].m_uv;
        if (IsIntrUsed(r) && !IsUvIntrUniqueMapI(r)) return false;
    }
    return true;
}

// An explicit instantiation covers only the members defined above it, so a new member definition
// has to be placed before these lines.
template struct Pnt<double>;
template struct Pnt<float>;
template struct PntUv<double>;
template struct PntUv<float>;
template class Points<double>;
template class Points<float>;

// ---- Boxes, frames and normals over a store -----------------------------------------------------

template <class T>
void SetBox(BBox<T>& box, Points<T> const& pts) {
    auto const& recs = pts.m_pnts;
    int const n = recs.Length();
    // Without points the box is left as it was, unlike the grid version below, which empties it
    // first; a caller reusing a box must allow for that.
    if (n <= 0) return;
    box.Set(&recs[0].m_pos, 1);
    for (int k = 1; k < n; ++k) box.AddPnt(recs[k].m_pos);
}

template <class T>
void SetBox(BBox<T>& box, Points<T> const& pts, DynamicArray<int> const& idx) {
    auto const& recs = pts.m_pnts;
    int const n = idx.Length();
    if (n <= 0) return;
    // The first point starts the box and the rest extend it. The indexes are not tested here, so
    // each must name a stored point.
    box.Set(&recs[idx[0]].m_pos, 1);
    for (int k = 1; k < n; ++k) box.AddPnt(recs[idx[k]].m_pos);
}

template <class T>
void SetBox(BBox<T>& box, Points<T> const& pts, ObjectGrid<PntPw<T>> const& grid) {
    // Uses the stored positions, not the homogeneous copies cached in the grid. A grid of free
    // references only therefore leaves the box empty.
    box.SetEmpty();
    int const stored = pts.m_pnts.Length();
    for (int u = 0; u < grid.CountU(); ++u)
        for (int v = 0; v < grid.CountV(); ++v) {
            int const i = grid[u][v].m_pnt;
            // A free reference names no stored point: reading index -1 would leave the store.
            if (i >= 0 && i < stored) box.AddPnt(pts.m_pnts[i].m_pos);
        }
}

template <class T>
void AddPnt(BBox<T>& box, Pnt<T> const& p) {
    box.AddPnt(p.m_pos);
}

template <class T>
void CalcPntsCsToWorld(CSys<T> const& cs, Points<T>& pts) {
    DynamicArray<Pnt<T>>& recs = pts.m_pnts;
    // Source and target are the same vector, so CalcPntCsToWorld must read all three coordinates
    // before it writes any.
    for (int m = 0; m < recs.Length(); ++m) cs.CalcPntCsToWorld(recs[m].m_pos, recs[m].m_pos);
}

template <class T>
void CalcPntsWorldToCs(CSys<T> const& cs, Points<T>& pts) {
    DynamicArray<Pnt<T>>& recs = pts.m_pnts;
    for (int m = 0; m < recs.Length(); ++m) cs.CalcPntWorldToCs(recs[m].m_pos, recs[m].m_pos);
}

// Only positions are written: records that out already had keep their state, tag and ranges, and a
// longer out is cut to the length of in.
template <class T>
void CalcPntsWorldToCs(CSys<T> const& cs, Points<T>& out, Points<T> const& in) {
    int const n = in.m_pnts.Length();
    int const old = out.m_pnts.Length();
    out.m_pnts.ReAlloc(n);
    // Records the store gains would otherwise hold whatever the allocation left in them.
    for (int m = old; m < n; ++m) out.m_pnts[m] = Pnt<T>();
    for (int m = 0; m < n; ++m) cs.CalcPntWorldToCs(out.m_pnts[m].m_pos, in.m_pnts[m].m_pos);
}

template <class T>
void CalcPntsWorldToCs(CSys<T> const& cs, VectorArray<Vec2<T>, T>& out2, Points<T> const& pts,
                       DynamicArray<int> const& idx) {
    int const n = idx.Length();
    out2.ReAlloc(n);
    // Results follow the order of idx, so out2[m] belongs to stored point idx[m]; a stored index
    // must not be used on out2.
    for (int m = 0; m < n; ++m) cs.CalcPntWorldToCs(out2[m], pts.m_pnts[idx[m]].m_pos);
}

// Each point is carried into the frame before it is added, which gives a box tight along the
// frame's axes; turning a finished world box would give a larger one. A store without points gives
// an empty box.
template <class T>
void CalcBoxWorldToCs(CSys<T> const& cs, BBox<T>& box, Points<T> const& a) {
    box.SetEmpty();
    for (int m = 0; m < a.m_pnts.Length(); ++m) {
        Vec3<T> p;
        cs.CalcPntWorldToCs(p, a.m_pnts[m].m_pos);
        box.AddPnt(p);
    }
}

// Mirrors in the plane that contains the line p0 to p1 and the direction cs.k. With k = (0,0,1),
// p0 at the origin and p1 = (1,0,0), n is (0,1,0) and the point (3,2,5) goes to (3,-2,5).
template <class T>
void MirrorPnts(CSys<T> const& cs, Points<T>& pts, Vec3<T> const& p0, Vec3<T> const& p1) {
    Vec3<T> const u = (p1 - p0).Unit();
    Vec3<T> const n = cs.k.Cross(u).Unit();
    T const nn = n.Dot(n);
    // A zero n means that the line has no length or runs along k, so no plane is defined and the
    // points stay put.
    if (nn == T(0)) return;
    DynamicArray<Pnt<T>>& recs = pts.m_pnts;
    for (int m = 0; m < recs.Length(); ++m) {
        Vec3<T>& p = recs[m].m_pos;
        p = p - n * (T(2) * ((p - p0).Dot(n) / nn));
    }
}

bool CalcSurfNormFnc(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n,
                     double tol) {
    int const k = idx.Length();
    if (k < 3) {
        n = Vec3<double>(0.0, 0.0, 0.0);
        return false;
    }
    auto const pos = [&pts](int i) -> Vec3<double> const& { return pts.m_pnts[i].m_pos; };
    // Only the first, second and last corners count, that is, the two edges meeting at idx[0]; for
    // five corners these are 0, 1 and 4, and the others have no influence.
    return CalcSurfNormFnc(n, pos(idx[0]), pos(idx[1]), pos(idx[k - 1]), tol);
}

double AreaTriangle(Points<double> const& pts, Vec3<int> const& idx) {
    Vec3<double> const& p0 = pts.m_pnts[idx.x].m_pos;
    Vec3<double> const& p1 = pts.m_pnts[idx.y].m_pos;
    Vec3<double> const& p2 = pts.m_pnts[idx.z].m_pos;
    // Half the length of the cross product of the two edges leaving p1: corners (3,0,0), (0,0,0),
    // (0,4,0) give 6. The result has no sign, so the winding does not matter, and collinear
    // corners give 0.
    return 0.5 * (p0 - p1).Cross(p2 - p1).Length();
}

// Instantiating the Points class does not cover free function templates, so each needs its own
// line here; one left out would compile for its callers but fail to link.
#define POINTS_STORE_FNC_INSTANCES(T)                                                              \
    template void SetBox(BBox<T>&, Points<T> const&);                                              \
    template void SetBox(BBox<T>&, Points<T> const&, DynamicArray<int> const&);                    \
    template void SetBox(BBox<T>&, Points<T> const&, ObjectGrid<PntPw<T>> const&);                 \
    template void AddPnt(BBox<T>&, Pnt<T> const&);                                                 \
    template void CalcPntsCsToWorld(CSys<T> const&, Points<T>&);                                   \
    template void CalcPntsWorldToCs(CSys<T> const&, Points<T>&);                                   \
    template void CalcPntsWorldToCs(CSys<T> const&, Points<T>&, Points<T> const&);                 \
    template void CalcPntsWorldToCs(CSys<T> const&, VectorArray<Vec2<T>, T>&, Points<T> const&,    \
                                    DynamicArray<int> const&);                                     \
    template void CalcBoxWorldToCs(CSys<T> const&, BBox<T>&, Points<T> const&);                    \
    template void MirrorPnts(CSys<T> const&, Points<T>&, Vec3<T> const&, Vec3<T> const&);

POINTS_STORE_FNC_INSTANCES(double)
POINTS_STORE_FNC_INSTANCES(float)
