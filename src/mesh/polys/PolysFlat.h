#pragma once

// PolysFlat: a flat copy of a polygon set's plain polygons, their point uses and the point
// store, for a tool that reads a large object again and again without changing it (the area and
// volume tools' clicks). Every polygon's corners lie one after another in one array, every
// point's uses in another, the points' positions and tags in two more: a walk or a pass over
// them reads memory in order, where the set reaches each polygon, its corners and each point's
// uses through pointers of their own.
//
// It is a copy as of Build: it knows nothing of later changes to the set (Matches compares the
// counts only). Build reads the set's point incidence as it stands (built or not, current or
// not), as the set's own walk does. No threads; Build allocates, the queries allocate only their
// output and the walk's marks.

#include "base/DynamicArray.h"
#include "base/LargeBuffer.h"
#include "base/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class Polys;

// A point that more polygons than this use (a fan's middle, a cone's apex) stands in the
// neighbour lists of its polygons as itself: listing all its polygons in the list of each would
// take the square of its uses, billions of entries around the apex of a finely split cone.
inline constexpr int c_polysCrowdedUses = 64;

// Each of np polygons' neighbours through shared points, as the set's walk from it reaches
// them: the polygons its corners' uses name, corner by corner in their order, each at its
// first, itself left out; a corner on a crowded point (crowded(point) gives its number, >= 0)
// as ~number, in place of the point's polygons. A walk that goes on from polygon i reaches just
// those of i's list it has not reached before, in the list's order, a crowded point's polygons
// where it stands, once for the whole walk (the walk over PolysFlat and the set's own walk over
// a large set both read these lists). eachCorner(i, f) calls f(point) for each corner of
// polygon i; eachUse(point, g) calls g(polygon) for each use of the point. Appends to near;
// from[i] to from[i + 1] is polygon i's list. listedFor is working room (np items on return).
template <class EachCorner, class EachUse, class Crowded, class From, class Near>
void PolysNeighbourLists(int np, EachCorner&& eachCorner, EachUse&& eachUse, Crowded&& crowded,
                         From& from, Near& near, LargeVector<int>& listedFor) {
    from.resize(std::size_t(np) + 1);
    from[0] = int(near.size());
    // The polygon whose list last took each polygon: a neighbour met again is passed.
    listedFor.assign(std::size_t(np), -1);
    for (int i = 0; i < np; ++i) {
        listedFor[std::size_t(i)] = i;
        eachCorner(i, [&](int at) {
            if (int const hub = crowded(at); hub >= 0) {
                near.push_back(~hub);
                return;
            }
            eachUse(at, [&](int o) {
                if (o < 0 || o >= np || listedFor[std::size_t(o)] == i) return;
                listedFor[std::size_t(o)] = i;
                near.push_back(o);
            });
        });
        from[std::size_t(i) + 1] = int(near.size());
    }
}

class PolysFlat {
public:
    PolysFlat() = default;
    explicit PolysFlat(Polys const& s) { Build(s); }

    // Copies s in place of what was held before (whose room it reuses).
    void Build(Polys const& s);
    // The same, with three vectors of the caller's as the copy's working room (what they hold
    // on return is of no use, their capacity stays): a caller that keeps them for its own work
    // over the copy finds their memory in use already, where the room of a large copy would
    // be given back and the caller's taken fresh.
    void Build(Polys const& s, LargeVector<int>& roomA, LargeVector<int>& roomB,
               LargeVector<int>& roomC);
    // Empty, its room released.
    void Reset();
    // Holds as many polygons, points and point-use lists as s (a copy of another set, or of s
    // before it changed, can match too: the caller knows when s changed).
    bool Matches(Polys const& s) const;

    int PolCount() const { return int(m_elem.size()); }
    // The corners of every polygon's triangles (3 (m - 2) for a polygon of m >= 3 corners) and
    // of every polygon of fewer corners whole: the room a split of them all takes as a rule.
    std::size_t SplitCorners() const { return m_splitCorners; }
    int PntCount() const { return int(m_pos.size()); }
    // Whether slot i held a polygon (a null slot has no corners).
    bool Present(int i) const { return m_kind[std::size_t(i)] != c_none; }
    // Whether polygon i's corners index the set's own point store (every polygon of a sound set).
    bool OwnStore(int i) const { return m_kind[std::size_t(i)] >= c_own; }
    // Whether polygon i is a quad over the set's own store that Polys::IsClearQuad finds clear,
    // as its points lay when copied (a test of a few dozen products a quad, kept for every
    // click that splits the object).
    bool ClearQuad(int i) const { return m_kind[std::size_t(i)] >= c_clearQuad; }
    // Whether polygon i is such a quad each of whose sides is a side of another such quad that
    // a use of the side's first point names: a walk over shared points that reaches the one
    // reaches the other.
    bool SidesShared(int i) const { return m_kind[std::size_t(i)] == c_sharedQuad; }
    int CornerCount(int i) const {
        return m_cornerFrom[std::size_t(i) + 1] - m_cornerFrom[std::size_t(i)];
    }
    int const* Corners(int i) const { return m_corner.data() + m_cornerFrom[std::size_t(i)]; }
    // Polygon i's host element (Pol::m_elemI); -1 for a null slot.
    int Elem(int i) const { return m_elem[std::size_t(i)]; }
    Vec3<double> const& Pos(int p) const { return m_pos[std::size_t(p)]; }
    // Point p's tag (Pnt::m_tag: its index in the host exchange list, or -1).
    int Tag(int p) const { return m_tag[std::size_t(p)]; }

    // The polygons reached from start through shared points, in the order and with the output
    // of Polys::CalculateConnected_slow(out, nullptr, start) on the set copied: out untouched for
    // a start that is no slot.
    void Connected(DynamicArray<int>& out, int start) const;
    // The same, with what a caller that reads the walk's polygons in the order they are stored
    // needs besides: reached, a bit a polygon (bit i & 63 of word i >> 6), set for those out
    // lists; and place[i], for each polygon reached, its position in out (the other items are
    // left as they were). Both are resized to fit.
    void Connected(DynamicArray<int>& out, int start, LargeVector<std::uint64_t>& reached,
                   LargeVector<int>& place) const;

    // The entries of the neighbour lists: at most c_polysCrowdedUses + 1 a corner.
    std::size_t NeighbourEntries() const { return m_near.size(); }

private:
    template <bool placed>
    void Walk(DynamicArray<int>& out, int start, LargeVector<std::uint64_t>& reached,
              int* place) const;

    // How far ahead the copy and the walk fetch the records they read next.
    static constexpr int c_ahead = 8;
    // The walk's lists wait on memory longer than a copy's records: it fetches farther ahead.
    static constexpr int c_walkAhead = 16;

    static constexpr char c_none = 0;       // a null slot
    static constexpr char c_other = 1;      // a polygon over another store
    static constexpr char c_own = 2;        // a polygon over the set's own store
    static constexpr char c_clearQuad = 3;  // such a polygon, a clear quad (ClearQuad)
    static constexpr char c_sharedQuad = 4; // a clear quad whose sides are shared (SidesShared)

    // The copy of a large set is fresh memory by the hundred megabytes: LargeVector's.
    LargeVector<int> m_cornerFrom; // polygon i's corners from m_cornerFrom[i]; one more at the end
    LargeVector<int> m_corner;
    LargeVector<int> m_elem;
    LargeVector<char> m_kind;
    LargeVector<int> m_nearFrom; // polygon i's neighbours from m_nearFrom[i]; one more at the end
    LargeVector<int> m_near;     // each polygon's neighbours (see Build), in the walk's order
    int m_uses = 0;              // the set's point-use lists when copied
    // The crowded points (c_polysCrowdedUses), ascending, and their uses: crowded point h's
    // from m_hubFrom[h]; one more at the end.
    std::vector<int> m_hubPoint, m_hubFrom, m_hubUse;
    std::size_t m_splitCorners = 0;
    LargeVector<Vec3<double>> m_pos;
    LargeVector<int> m_tag;
};
