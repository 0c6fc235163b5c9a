#pragma once

// MergePnts<T>: the merge groups that a point-merging edit operation builds over the points of
// one store. Every stored point belongs to one group or to none (-1); a group lists its member
// point indexes, and its first member is the point that survives the merge. Only the two
// answers that the element code asks for are here so far: the group of a point, and the point
// that survives for it.

#include "base/DynamicArray.h"

template <class T>
class MergePnts {
public:
    DynamicArray<int> m_pnt_grp;             // per stored point: its group, -1 for none
    DynamicArray<DynamicArray<int>*> m_grps; // per group: its members, survivor first; owned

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
};
