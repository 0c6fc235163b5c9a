#include "geom/loop/Branch.h"

#include "base/CSys.h"
#include "base/Container.h"
#include "base/ObjectArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/Element.h"
#include "geom/elem/Points.h"
#include "geom/elem/SurfPntTopo.h"

#include <numbers>

namespace {

// The element of an edge in the container, or null when the index names none.
template <class T>
Element<T> const* ElemAt(Container<Element<T>> const& elements, int i) {
    if (i < 0 || i >= elements.Length()) return nullptr;
    return elements[i];
}

// Whether the record of the topology list at k is an edge's first point (point index 0) of a
// branch that starts and ends at the same stored point: then the record's own position along
// the edge tells which end it is.
template <class T>
int EndCode(Branch<T> const& b, int point, PntTopo const& rec) {
    if (b.startPnt == point && b.endPnt == point) return rec.m_pt == 0 ? 0 : 1;
    return b.startPnt == point ? 0 : 1;
}

// Clears the tables at one end point of a branch.
template <class T>
void ClearPoint(DynamicArray<int>& ptBranch, DynamicArray<Interval>& pntEnds,
                Points<T> const& points, int p) {
    if (p < 0 || p >= points.Length()) return;
    Interval const r = points.m_pnts[p].m_topo;
    if (IsIntrUsed(r)) {
        for (int k = r.start; k < r.start + r.count && k < ptBranch.Length(); ++k) ptBranch[k] = -1;
    }
    if (p < pntEnds.Length()) pntEnds[p] = Interval{};
}

// Unit direction leaving the edge end into the edge, at the given level or, when the points
// of that level coincide, at the next level that gives a direction; false when none does.
template <class T>
bool LeaveDir(Vec3<T>& out, Element<T> const& e, EdgTopo const& edge, e_StartEnd end, int level,
              int& used) {
    int const n = e.EdgPntCount(edge);
    for (int lv = level; lv <= n - 2 || lv == level; ++lv) {
        if (e.CalcEdgLevTan(out, edge, end, lv)) {
            if (end != e_Start) out = -out;
            used = lv;
            return true;
        }
    }
    out = Vec3<T>(T(0), T(0), T(0));
    return false;
}

// The anticlockwise angle of a direction in the XY plane of cs (world XY without one).
template <class T>
T PlaneAngle(Vec3<T> const& v, CSys<T> const* cs) {
    Vec3<T> w = v;
    if (cs != nullptr) cs->CalcVectorWorldToCs(w, v);
    T const a = Vec2<T>(w.x, w.y).AngleAcw();
    // A direction a hair below +x is the direction of +x: it must tie with it in the fan
    // order (and be told apart by the second leg) rather than sort to the other end.
    if (2 * std::numbers::pi - static_cast<double>(a) <= 1e-10) return T(0);
    return a;
}

} // namespace

// ---- Branch ------------------------------------------------------------------------------------

template <class T>
void Branch<T>::AllocBranch(DynamicArray<int>& ptBranch, DynamicArray<Interval>& pntEnds,
                            Element<T> const& element, EdgTopo const& e, int i) {
    index = i;
    edge = e;
    reversed = 0;
    group = -1;
    closed = element.IsEdgClosedLocked(e);
    length = element.CalcEdgLengthRaw(e);
    pntCount = element.EdgPntCount(e);
    if (closed || pntCount < 1) {
        startPnt = endPnt = -1;
        return;
    }
    PntTopo t;
    element.CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    startPnt = element.Pnt(t);
    endPnt = element.EdgEndPnt(e);
    Points<T> const& points = *element.m_points;
    ClearPoint(ptBranch, pntEnds, points, startPnt);
    ClearPoint(ptBranch, pntEnds, points, endPnt);
}

template <class T>
void Branch<T>::CalcPtBranchI(DynamicArray<int>& ptBranch,
                              Container<Element<T>> const& elements) const {
    Element<T> const* e = ElemAt(elements, edge.m_elem);
    if (e == nullptr || pntCount < 1) return;
    Points<T> const& points = *e->m_points;
    PntTopo first;
    e->CalcPT(first, edge.m_elem, edge.m_ih, edge.m_edg, 0);
    PntTopo last;
    e->CalcPT(last, edge.m_elem, edge.m_ih, edge.m_edg, pntCount - 1);
    auto record = [&](int p, PntTopo const& t) {
        if (p < 0 || p >= points.Length()) return;
        int const k = points.FindPntPtI(p, t);
        if (k >= 0 && k < ptBranch.Length()) ptBranch[k] = index;
    };
    record(startPnt, first);
    record(endPnt, last);
}

template <class T>
int Branch<T>::FindPos(DynamicArray<Branch> const& branches, int i) {
    int const n = branches.Length();
    if (i < 0) return -1;
    if (i < n && branches[i].index == i) return i;
    int lo = 0;
    int hi = (i < n ? i : n - 1);
    while (lo <= hi) {
        int const mid = lo + (hi - lo) / 2;
        int const v = branches[mid].index;
        if (v == i) return mid;
        if (v < i)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

template <class T>
void Branch<T>::Reverse() {
    int const s = startPnt;
    startPnt = endPnt;
    endPnt = s;
    reversed = reversed == 0 ? 1 : 0;
}

// ---- BranchP -----------------------------------------------------------------------------------

template <class T>
Interval BranchP<T>::AllocFlat(DynamicArray<BranchP>& ends, DynamicArray<int> const& ptBranch,
                               DynamicArray<Branch<T>> const& branches,
                               Container<Element<T>> const& elements, Points<T> const& points,
                               CSys<T> const* cs, int point) {
    int const first = ends.Length();
    if (point < 0 || point >= points.Length()) return Interval{first, 0};
    Interval const r = points.m_pnts[point].m_topo;
    if (!IsIntrUsed(r)) return Interval{first, 0};
    int const stop = r.start + r.count;
    for (int k = r.start; k < stop && k < ptBranch.Length() && k < points.m_topo.Length(); ++k) {
        int const b = ptBranch[k];
        if (b < 0) continue;
        int const pos = Branch<T>::FindPos(branches, b);
        if (pos < 0) continue;
        Branch<T> const& br = branches[pos];
        if (br.closed || (br.startPnt != point && br.endPnt != point)) continue;
        Element<T> const* e = ElemAt(elements, br.edge.m_elem);
        if (e == nullptr) continue;
        int const code = EndCode(br, point, points.m_topo[k]);
        bool const atStart = (code == 0) == (br.reversed == 0);
        e_StartEnd const side = atStart ? e_Start : e_End;
        Vec3<T> v0;
        Vec3<T> v1;
        int lv0 = 0;
        int lv1 = 1;
        bool const ok0 = LeaveDir(v0, *e, br.edge, side, 0, lv0);
        bool const ok1 = LeaveDir(v1, *e, br.edge, side, ok0 ? lv0 + 1 : 1, lv1);
        // An edge of two points has no second leg: its second direction is the first one. A
        // leg of coincident points takes the next leg that has a direction.
        if (!ok1) v1 = v0;
        if (!ok0) v0 = v1;
        BranchP rec;
        rec.used = false;
        rec.branch = b;
        rec.end = code;
        rec.angle = PlaneAngle(v0, cs);
        rec.angle2 = PlaneAngle(v1, cs);
        ends.Add(rec, 8);
    }
    int const count = ends.Length() - first;
    if (count >= 2) SortArray(ends.m_buffer, first, first + count - 1);
    return Interval{first, count};
}

template <class T>
Interval BranchP<T>::AllocSurf(DynamicArray<BranchP>& ends, DynamicArray<int> const& ptBranch,
                               DynamicArray<Branch<T>> const& branches,
                               Container<Element<T>> const& elements, Points<T> const& points,
                               int point) {
    ObjectArray<SurfPntTopo>& recs = Pnt<T>::SurfPtM();
    recs.Reset();
    SurfPntTopo::CalcPntPtConnectedAcw(recs, points, elements, point);
    int const n = recs.Length();
    int const first = ends.Length();
    if (n == 0) return Interval{first, 0};

    DynamicArray<bool> seen(n);
    for (int j = 0; j < n; ++j) seen[j] = false;
    auto visit = [&](int j) {
        SurfPntTopo const& s = recs[j];
        int const k = s.m_ref_i;
        if (k < 0 || k >= ptBranch.Length()) return;
        int const b = ptBranch[k];
        if (b < 0) return;
        int const pos = Branch<T>::FindPos(branches, b);
        if (pos < 0) return;
        Branch<T> const& br = branches[pos];
        if (br.startPnt != point && br.endPnt != point) return;
        BranchP rec;
        rec.used = false;
        rec.branch = b;
        rec.end = EndCode(br, point, s.m_pt);
        ends.Add(rec, 8);
    };
    // A chain runs through the anticlockwise links until it ends or comes back to its start;
    // the count bounds it, and a record is never walked twice.
    auto walk = [&](int start) {
        int j = start;
        for (int step = 0; step < n && j >= 0 && j < n && !seen[j]; ++step) {
            seen[j] = true;
            visit(j);
            j = recs[j].m_acw;
        }
    };
    // Open fans first, each from its reference without a clockwise neighbour; then the rings
    // (all around an inner point) that no fan reached.
    for (int j = 0; j < n; ++j)
        if (recs[j].m_cw < 0 && !seen[j]) walk(j);
    for (int j = 0; j < n; ++j)
        if (!seen[j] && recs[j].m_acw >= 0) walk(j);
    return Interval{first, ends.Length() - first};
}

template struct Branch<double>;
template struct Branch<float>;
template struct BranchP<double>;
template struct BranchP<float>;
