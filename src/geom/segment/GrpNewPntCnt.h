#pragma once

// GrpNewPntCnt: a counter of new stored points (NewPntCnt) that also records which new points
// must become one point: every new point index may belong to a group (a group number, -1
// none). Operations that find two new points at one position merge their groups; whoever
// writes the points afterwards gives every point of a group the same stored point.
//
// New point indexes run from the counter's start up to (not including) its next value; the
// group array is indexed by (point - start) and grows on demand. Header-only.

#include "base/DynamicArray.h"
#include "geom/knot/NewPntCnt.h"

class GrpNewPntCnt : public NewPntCnt {
public:
    int m_start = 0;           // the first new point index this counter handed out
    int m_grp_next = 0;        // the number the next new group takes
    DynamicArray<int> m_group; // group number per new point (index - m_start); -1 none

    GrpNewPntCnt() = default;
    // A counter whose first hand-out is start (usually the output store's point count).
    explicit GrpNewPntCnt(int start) : NewPntCnt(start), m_start(start) {}

    // Whether i is a new point index handed out by this counter.
    bool IsNewPnt(int i) const { return i >= m_start && i < m_next; }

    // The group of new point i; -1 when it has none or i is no new point index.
    int Group(int i) const {
        if (!IsNewPnt(i)) return -1;
        int const k = i - m_start;
        return k < m_group.Length() ? m_group[k] : -1;
    }

    // Merges the group of new point b into the group of new point a; a point without a group
    // takes the other's group, two points without one get a new common group. False, nothing
    // changed, when either is no new point index.
    bool MergeGroups(int a, int b) {
        if (!IsNewPnt(a) || !IsNewPnt(b)) return false;
        int const need = m_next - m_start;
        while (m_group.Length() < need) m_group.Add(-1, need);
        int& ga = m_group[a - m_start];
        int& gb = m_group[b - m_start];
        if (ga < 0 && gb < 0) {
            ga = m_grp_next;
            gb = m_grp_next;
            ++m_grp_next;
        } else if (ga < 0) {
            ga = gb;
        } else if (gb < 0) {
            gb = ga;
        } else if (ga != gb) {
            int const from = gb;
            int const to = ga;
            for (int k = 0; k < m_group.Length(); ++k)
                if (m_group[k] == from) m_group[k] = to;
        }
        return true;
    }
};
