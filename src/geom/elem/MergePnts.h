#pragma once

// MergePnts<T>: the merge groups that a point-merging edit operation builds over the points of
// one store. Every stored point belongs to one group or to none (-1); a group lists its member
// point indexes, and its first member (the seed) is the point that the group collapses to.
//
// AllocMPnts builds the groups of a merge operation: the points of the selected edges of the
// listed elements are compared with the points of the later listed elements whose boxes come
// within the threshold, and a point joins a group when it lies within the threshold of the
// group's seed on every axis (a box test, not a distance). Groups are star-shaped around their
// seed: a point close to a member but not to the seed does not join.
//
// Instanced for double and float (compiled once in MergePnts.cpp).

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "cell/PntTopo.h"

struct ShaEtpI;
template <class T>
class Element;
template <class T>
class Points;

// For the boxes of a list (positions 0 to n - 1): later receives, run by run, the positions
// after k whose boxes overlap box k within tol (ascending), and first[k] the start of k's run
// (first has n + 1 entries). Invalid boxes overlap nothing. Candidates come from a grid of cells
// sized by the boxes' median side, so the work stays near n log n plus the overlaps found for boxes
// of similar size wherever they lie.
template <class T>
void CalcLaterBoxOverlaps(DynamicArray<int>& first, DynamicArray<int>& later,
                          DynamicArray<BBox<T>> const& boxes, T tol);

// The box of an element: its cached box when valid, else the box of its control points.
template <class T>
BBox<T> CalcElemBoxDefer(Element<T> const& elem);

template <class T>
class MergePnts {
public:
    DynamicArray<int> m_pnt_grp;             // per stored point: its group, -1 for none
    DynamicArray<DynamicArray<int>*> m_grps; // per group: its members, seed first; owned

    MergePnts() = default;
    MergePnts(MergePnts const&) = delete;
    MergePnts& operator=(MergePnts const&) = delete;
    virtual ~MergePnts() {
        for (int g = 0; g < m_grps.Length(); ++g) delete m_grps[g];
    }

    // The group of stored point s; -1 when s is in none (or is no point of the map).
    int PntGrp(int s) const {
        if (s < 0 || s >= m_pnt_grp.Length()) return -1;
        int const g = m_pnt_grp[s];
        return g >= 0 && g < m_grps.Length() && m_grps[g] != nullptr ? g : -1;
    }
    // The point that survives for stored point s: the first member of its group; -1 when s is
    // in no group or the group is empty.
    int SurvivorPnt(int s) const {
        int const g = PntGrp(s);
        if (g < 0 || m_grps[g]->Length() == 0) return -1;
        return (*m_grps[g])[0];
    }
    int GrpCount() const { return m_grps.Length(); }

    // Sets the map up for n points, none of them in a group.
    void Alloc(int n) {
        m_pnt_grp.Reset();
        for (int s = 0; s < n; ++s) m_pnt_grp.Add(-1, n);
    }
    // A new group of the listed points (the first survives); returns its index. Points outside
    // the map are left out of the per-point lookup.
    int AddGrp(DynamicArray<int> const& members) {
        int const g = m_grps.Add(new DynamicArray<int>(members), 4);
        for (int k = 0; k < members.Length(); ++k) {
            int const s = members[k];
            if (s >= 0 && s < m_pnt_grp.Length()) m_pnt_grp[s] = g;
        }
        return g;
    }

    // The groups of a merge over the listed elements (elems: the removal list, -1 entries and
    // indexes naming no element skipped), whose tables (etps, by element index) say which
    // edges are selected (state 1). The map must be empty; it is sized to the store.
    void AllocMPnts(Points<T> const& pnts, Container<Element<T>> const& elems,
                    DynamicArray<int> const& rem, Container<DynamicArray<ShaEtpI>> const& etps,
                    T thresh);
    // Puts b into a's group (opening {a, b} when a has none): false when a equals b, b is in a
    // group already, the two differ by thresh or more on some axis, or a's group is not the
    // most recent one.
    bool Merge2Pnt(Points<T> const& pnts, int a, int b, T thresh);
    // Whether the edge collapses to one point under the groups: every topological point is the
    // first one's stored point (or in its group). False for an edge without points.
    bool IsEdgSingular(Container<Element<T>> const& elems, EdgTopo const& e) const;
};

extern template class MergePnts<double>;
extern template class MergePnts<float>;
