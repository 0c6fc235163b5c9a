#pragma once

// Remap<T>: the index map that moves elements from one point store into another. Each source
// point that the moved elements use is copied once into the target store, so that points
// several elements share stay shared, and the control-point references are re-pointed to the
// copies.
//
// Two procedures use it:
// - the fast remap (AllocRemapFast, which calls RemapShaPFast per position) serves the NURBS
//   models. It reads the refresh state of every reference (geom/knot/PRef.h), counts and
//   reserves all room first, copies moved points before the others, fills the slots of new
//   points, unites the UV entries of merged points and computes UV entries for new points;
// - the legacy remap (RemapPntLegacy and Points<T>::RemapP_Leg, seeded by IniPolysLeg,
//   IniNurbsLeg, IniCursLeg or AllocRemapMemLeg) copies whole point records on first use for
//   the polygon and curve sets and for older grid code.
//
// Map entries: c_unused (the largest int32) for a source point that is not used, -1 for a used
// point that has no copy yet, 0 or more for the index of its copy in the target.
//
// Status of a copied point towards the host mesh (geom/elem/Points.h): a copy stays linked to
// its host vertex only when the source point is a host point (it has a host vertex handle and
// is neither a new point nor a free copy). A host point copied unchanged keeps its status
// "unchanged" (-1) or "moved" (1); a host point given a new position becomes "moved". Any
// other point becomes a new point (2) in the target, whether moved or not: the host must create
// it, never reuse or move a vertex for it.
//
// Not re-entrant: AllocRemapFast keeps its list of moved positions in one process-wide list per
// real type. All callers run on the thread that owns the models.
//
// Instanced for double and float (compiled once in Remap.cpp; the member templates over
// element and reference kinds are instanced there for Element<T>, PntPos<T> and PntPw<T>).

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "geom/elem/Points.h"

#include <climits>
#include <type_traits>

template <class T>
class Element;
template <class T>
class MergePnts;
template <class T>
class GeomPick;

// The construction modes of a map.
enum e_RemapMode : int {
    // With a source: one c_unused entry per source point; the fast remap marks the used ones.
    e_RemapFast = 0,
    // One -1 entry per source point: every point is copied on first use.
    e_RemapCopyAll = 3,
    // Room reserved as for e_RemapCopyAll; the caller seeds -1 into the entries it looks up.
    e_RemapSeeded = 4,
};

// Flags of the fast remap, passed on by its callers. Bit 0 asks the caller itself to remap the
// UV maps afterwards; the remap does not consult them.
enum f_RemapFlag : unsigned int {
    f_RemapNone = 0,
    f_RemapUvMaps = 1,
};

template <class T>
class Remap {
public:
    static constexpr int c_unused = INT_MAX; // map entry of a source point that is not used

    e_RemapMode m_mode;
    Points<T>* m_target;         // receives the copies; not owned
    Points<T> const* m_source;   // the store the references index; may be null
    MergePnts<T> const* m_merge; // merge groups over the source points; may be null
    DynamicArray<int> m_map;     // one entry per source point
    Interval m_moved;            // the target points of this remap's moved copies
    int m_new_base = 0;          // target index of new point number 0

    // One entry per source point. e_RemapCopyAll: all -1, and the target has room for its
    // points plus all source points; e_RemapSeeded: the same room, every entry c_unused until
    // the caller seeds it; any other mode: every entry c_unused.
    Remap(Points<T>& target, Points<T> const& source, e_RemapMode mode);
    // An empty map, except with a source in e_RemapFast mode: one c_unused entry per source
    // point.
    Remap(Points<T>& target, Points<T> const* source, e_RemapMode mode, MergePnts<T> const* merge);
    // e_RemapFast over source without merge groups, marked and reserved for the selected
    // elements (AllocRemapMemLeg without copy counts).
    template <class E>
    Remap(Points<T>& target, Points<T> const& source, Container<E> const& elems,
          DynamicArray<int> const& sel)
        : Remap(target, &source, e_RemapFast, nullptr) {
        AllocRemapMemLeg(elems, sel, nullptr);
    }

    Remap(Remap const&) = delete;
    Remap& operator=(Remap const&) = delete;
    virtual ~Remap() = default;

    // ---- Fast remap ----------------------------------------------------------------------

    // Remaps the elements from index first to the end of elems into the target: afterwards
    // every reference of them has refresh state -1 and names a target point (or none), and
    // each element's index field is its index in elems. With src and maps, each element takes
    // the UV remap record of the src element it was cloned from. New points (refresh state 3)
    // take the target indexes from the target's point count on: number n becomes index
    // count + n. The flags are not consulted.
    template <class E>
    void AllocRemapFast(Container<E>& elems, int first,
                        std::type_identity_t<Container<E>> const* src, unsigned int maps,
                        f_RemapFlag flags);
    // Remaps the reference at one position of an element, and its twin.
    void RemapShaPFast(Element<T>& e, PntTopo const& t);
    // The target index of source point s, copying the point on first use; with pos the copy
    // takes that position and counts as moved. -1 for an index outside the map or the source.
    int RemapOldPntFast(int s, Vec3<T> const* pos);
    // Copies the source UV entries of r to the end of the target's list; the range of the
    // copy, {-1, 0} for an empty r.
    Interval RemapUvFast(Interval const& r);
    // Copies r's entries, then those of pr whose map is not among the entries copied so far.
    Interval RemapUvFast(Interval const& r, Interval const& pr);

    // ---- Legacy remap --------------------------------------------------------------------

    // Sets the map to c_unused for every source point, marks (-1) the points of the selected
    // elements (all when sel is empty) and reserves room in the target for them and their UV
    // entries; copies[s], when given, is the number of target points source point s will
    // need.
    template <class E>
    void AllocRemapMemLeg(Container<E> const& elems, DynamicArray<int> const& sel,
                          DynamicArray<int> const* copies);
    // Points<T>::RemapPntLegacy for every entry of idx (growth step: idx's length).
    void RemapPntLegacy(DynamicArray<int>& idx);
    // Seeds -1 for every point of each picked polygon (by the pick's item index).
    template <class Pol, class Pick = GeomPick<T>>
    void IniPolysLeg(Container<Pol> const& pols, Container<Pick> const& picks);
    // Seeds -1 for every control point of each picked flat surface (every segment of every
    // loop) and every grid point of each picked NURBS surface; other surfaces seed nothing.
    template <class Surf, class NSurf, class Pick = GeomPick<T>>
    void IniNurbsLeg(Container<Surf> const& surfs, Container<Pick> const& picks);
    // Seeds -1 for every control point of every segment of each picked curve.
    template <class Curs, class Pick = GeomPick<T>>
    void IniCursLeg(Curs const& curs, Container<Pick> const& picks);

    // The legacy remap of one reference through this map (Points<T>::RemapP_Leg).
    template <class P>
    void RemapP_Leg(P& ref, int growth) {
        if (m_source != nullptr) m_target->RemapP_Leg(ref, m_map, *m_source, growth);
    }

private:
    // Seeds -1 into the entry of source point s when s is a point of the map.
    void Seed(int s) {
        if (s >= 0 && s < m_map.Length()) m_map[s] = -1;
    }
    // The point that survives for source point s under the merge list; s itself when s is in
    // no group (or there is no merge list).
    int SurvivorPnt(int s) const;
    // The UV entry count of a range of the source list (0 for an empty range).
    static int UvCount(Interval const& r) { return IsIntrUsed(r) ? r.count : 0; }
    // Whether r names entries that lie inside the UV entry list of store s.
    static bool IsUvInside(Points<T> const& s, Interval const& r) {
        return IsIntrUsed(r) && r.count <= s.m_uvs.Length() - r.start;
    }
};

// ---- Member templates -------------------------------------------------------------------

template <class T>
template <class Pol, class Pick>
void Remap<T>::IniPolysLeg(Container<Pol> const& pols, Container<Pick> const& picks) {
    for (int k = 0; k < picks.Length(); ++k) {
        Pick const* pick = picks[k];
        if (pick == nullptr) continue;
        int const item = pick->ItemI();
        if (item < 0 || item >= pols.Length() || pols[item] == nullptr) continue;
        Pol const& pol = *pols[item];
        for (int j = 0; j < pol.Count(); ++j) Seed(pol[j]);
    }
}

template <class T>
template <class Surf, class NSurf, class Pick>
void Remap<T>::IniNurbsLeg(Container<Surf> const& surfs, Container<Pick> const& picks) {
    for (int k = 0; k < picks.Length(); ++k) {
        Pick const* pick = picks[k];
        if (pick == nullptr) continue;
        int const item = pick->ItemI();
        if (item < 0 || item >= surfs.Length() || surfs[item] == nullptr) continue;
        Surf const& surf = *surfs[item];
        if (surf.IsFSurf()) {
            for (int ih = 0; ih < surf.IhCount(); ++ih) {
                auto const& loop = surf[ih];
                for (int s = 0; s < loop.SegCount(); ++s) {
                    auto const& seg = *loop.Seg()[s];
                    for (int j = 0; j < seg.Count(); ++j) Seed(seg.Pnt(j));
                }
            }
        } else if (surf.IsNSurf()) {
            NSurf const& ns = static_cast<NSurf const&>(surf);
            for (int u = 0; u < ns.CountU(); ++u)
                for (int v = 0; v < ns.CountV(); ++v) Seed(ns.GridPnt(u, v));
        }
    }
}

template <class T>
template <class Curs, class Pick>
void Remap<T>::IniCursLeg(Curs const& curs, Container<Pick> const& picks) {
    for (int k = 0; k < picks.Length(); ++k) {
        Pick const* pick = picks[k];
        if (pick == nullptr) continue;
        int const item = pick->ItemI();
        if (item < 0 || item >= curs.Length() || curs[item] == nullptr) continue;
        auto const& cur = *curs[item];
        for (int s = 0; s < cur.SegCount(); ++s) {
            auto const& seg = *cur.Seg()[s];
            for (int j = 0; j < seg.Count(); ++j) Seed(seg.Pnt(j));
        }
    }
}

// The legacy remap of references, members of the point store (declared in Points.h).

template <class T>
template <class P>
void Points<T>::RemapP_Leg(P& ref, DynamicArray<int>& map, Points const& source, int growth) {
    if (ref.m_pnt < 0) return;
    int i = ref.m_pnt;
    RemapPntLegacy(i, map, source, growth);
    ref.m_pnt = i;
    ref.m_refresh = -1;
}

template <class T>
template <class P>
void Points<T>::RemapP_Leg(ObjectArray<P>& refs, DynamicArray<int>& map, Points const& source) {
    int const n = refs.Length();
    for (int k = 0; k < n; ++k) RemapP_Leg(refs[k], map, source, n);
}

template <class T>
template <class P>
void Points<T>::RemapP_Leg(ObjectGrid<P>& grid, DynamicArray<int>& map, Points const& source) {
    int const n = grid.CountU() * grid.CountV();
    for (int u = 0; u < grid.CountU(); ++u)
        for (int v = 0; v < grid.CountV(); ++v) RemapP_Leg(grid[u][v], map, source, n);
}

extern template class Remap<double>;
extern template class Remap<float>;
