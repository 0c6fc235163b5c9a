/*
 * Treats part of a closed polygon outline as one side of a four-sided cell and answers questions
 * about it. The two index getters and the two measuring methods all go through EdgItems, which
 * walks the outline from one corner to the next and wraps past the end of the list. The measuring
 * methods turn that walk into cumulative distances, from which the frame at the middle of the side
 * is derived. A bad side number or a damaged cell yields an empty walk, which the later steps have
 * to tolerate.
 */
#include "mesh/polys/QuadPolygon.h"

#include "base/CSys.h"
#include "base/Vec3.h"
#include "geom/elem/Points.h"
#include "mesh/polys/DistPolyLine.h"

template <class T>
QuadPolygon<T>::QuadPolygon(QuadPolygon const& src) : polI(src.polI), cornCnt(src.cornCnt) {
    for (int c = 0; c < 4; ++c) cornI[c] = src.cornI[c];
    pntI.AddArray(src.pntI);
    polPntI.AddArray(src.polPntI);
}

template <class T>
bool QuadPolygon<T>::IsValid() const {
    int const n = pntI.Length();
    // One corner index is used on either list, so both must have the same length, and an empty
    // outline has no position a corner could name.
    if (n == 0 || polPntI.Length() != n) return false;
    for (int c = 0; c < 4; ++c)
        if (cornI[c] < 0 || cornI[c] >= n) return false;
    return true;
}

template <class T>
void QuadPolygon<T>::EdgItems(DynamicArray<int>& out, DynamicArray<int> const& list, int s,
                              bool reverse) const {
    if (s < 0 || s > 3 || !IsValid()) return;
    int const n = list.Length();
    int const c0 = cornI[s];
    // Side 3 closes the cell: its second corner is corner 0. With six outline entries, c0 = 4 and
    // c1 = 1, steps is (1 - 4 + 6) % 6 = 3, and the loop appends entries 4, 5, 0 and 1. Adding n
    // keeps the left operand of % from going negative.
    int const c1 = cornI[(s + 1) % 4];
    // Steps along the outline from corner s to corner s + 1 (0 for a collapsed side).
    int const steps = (c1 - c0 + n) % n;
    int const start = out.Length();
    for (int r = 0; r <= steps; ++r) out.Add(list[(c0 + r) % n], steps + 1);
    // Only the entries appended by this call are swapped, from start on, so whatever the caller
    // had already collected in out keeps its order.
    if (reverse && s >= 2) {
        int lo = start;
        int hi = out.Length() - 1;
        for (; lo < hi; ++lo, --hi) {
            int const t = out[lo];
            out[lo] = out[hi];
            out[hi] = t;
        }
    }
}

template <class T>
void QuadPolygon<T>::CalcEdgPnts(DynamicArray<int>& out, int s, bool reverse) const {
    EdgItems(out, pntI, s, reverse);
}

template <class T>
void QuadPolygon<T>::CalcEdgPolPntI(DynamicArray<int>& out, int s, bool reverse) const {
    EdgItems(out, polPntI, s, reverse);
}

template <class T>
DynamicArray<T>* QuadPolygon<T>::CalcEdgDist(Points<T> const& pnts, int s, bool reverse) const {
    DynamicArray<int> idx;
    CalcEdgPnts(idx, s, reverse);
    auto* out = new DynamicArray<T>();
    DistPolyLine(*out, pnts, idx);
    return out;
}

template <class T>
void QuadPolygon<T>::CalculateEdgButtonCSYS(CSys<T>& frame, Points<T> const& pnts, Vec3<T> const& n,
                                            int s) const {
    DynamicArray<int> idx;
    // Taken unreversed, so a to b below follows the outline for all four sides; the flip for sides
    // 2 and 3 is done once, on dir.
    CalcEdgPnts(idx, s, false);
    DynamicArray<T> dist;
    DistPolyLine(dist, pnts, idx);
    int const cnt = dist.Length();
    if (cnt < 2) return;
    T const half = dist[cnt - 1] / T(2);
    // Upper bound: the first distance greater than half ends the segment holding the middle.
    int k = 0;
    while (k < cnt && !(dist[k] > half)) ++k;
    // A side of zero length has half = 0 and no greater distance, so k runs to cnt and the frame
    // stays as it was. The k == 0 test protects the k - 1 reads below.
    if (k == 0 || k >= cnt) return;
    Vec3<T> const a = pnts.m_pnts[idx[k - 1]].m_pos;
    Vec3<T> const b = pnts.m_pnts[idx[k]].m_pos;
    T const len = dist[k] - dist[k - 1];
    // For distances 0, 1, 4 half is 2 and k is 2, so t = (2 - 1) / (4 - 1) and the origin lies a
    // third of the way from a to b.
    T const t = len > T(0) ? (half - dist[k - 1]) / len : T(0);
    Vec3<T> const o = a + (b - a) * t;
    Vec3<T> dir = b - a;
    if (s >= 2) dir = a - b;
    if (s == 0 || s == 2)
        frame.AllocI(o, dir, n);
    else
        frame.AllocJ(o, dir, n);
}

template class QuadPolygon<double>;
template class QuadPolygon<float>;
