#pragma once

// A small curve network for the loop finder tests: a NURBS model whose point store the curves
// share, with builders for polylines of line segments, curved NURBS segments and closed
// one-segment curves, and quads and triangles for the surface-mode tests. Topology goes by
// stored point index, so curves meet only where they name the same stored point.

#include "base/Container.h"
#include "base/Vec4.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/loop/Loops.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using LoopRealTypes = ::testing::Types<double, float>;

template <class T>
struct LoopsTestNet {
    Nurbs<T> m;

    int P(double x, double y, double z = 0) {
        return m.m_points.AddPoint(Vec3<T>(T(x), T(y), T(z)), 16);
    }
    Vec3<T> Pos(int i) const { return m.m_points.m_pnts[i].m_pos; }

    int Add(Element<T>* e) {
        e->m_elem_i = m.m_elems.Length();
        e->RefreshBox();
        m.m_elems.m_items =
            MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity, e, 4);
        return e->m_elem_i;
    }
    // A curve of line segments through the stored points (back to the first when closed).
    int Poly(std::vector<int> const& pts, bool closed = false) {
        DynamicArray<int> list;
        for (int p : pts) list.Add(p, 8);
        return Add(new NurbsCurve<T>(m.m_points, list, closed));
    }
    // A curve of one segment per list: a line for two points, else an open cubic-or-lower
    // NURBS segment through the listed stored points.
    int Curve(std::vector<std::vector<int>> const& segs) {
        auto* c = new NurbsCurve<T>(m.m_points);
        for (auto const& s : segs) {
            if (s.size() == 2) {
                c->MoveSegBB(new LineSegment<T>(m.m_points, s[0], s[1]), 4);
            } else {
                DynamicArray<int> list;
                for (int p : s) list.Add(p, 8);
                c->MoveSegBB(
                    new NurbsSegment<T>(m.m_points, list, nullptr, static_cast<e_p>(3), false), 4);
            }
        }
        c->RefreshClosed();
        return Add(c);
    }
    // A closed (periodic) one-segment NURBS curve over the stored points.
    int ClosedCurve(std::vector<int> const& pts) {
        DynamicArray<int> list;
        for (int p : pts) list.Add(p, 8);
        auto* seg = new NurbsSegment<T>(m.m_points, list, nullptr, static_cast<e_p>(3), true);
        return Add(new NurbsCurve<T>(m.m_points, seg, true));
    }
    int AddQuad(int a, int b, int c, int d) {
        return Add(new Quad<T>(m.m_points, nullptr, Vec4<int>(a, b, c, d)));
    }
    int AddTri(int a, int b, int c) {
        return Add(new Triangle<T>(m.m_points, nullptr, Vec3<int>(a, b, c)));
    }
    void Topo() { m.AllocPntTopo(); }
    Container<Element<T>> const& E() const { return m.m_elems; }
};

// The signed area of a loop's 2-D points (positive anticlockwise).
template <class T>
double LoopArea(Loops<T> const& f, int li) {
    Interval const r = f.loops[li].posIntr;
    double a = 0;
    for (int k = 0; k < r.count; ++k) {
        Vec2<T> const& p = f.pos2d[r.start + k];
        Vec2<T> const& q = f.pos2d[r.start + (k + 1) % r.count];
        a += double(p.x) * double(q.y) - double(q.x) * double(p.y);
    }
    return a / 2;
}

// Every copy of a closed loop ends where the next one starts (cyclically).
template <class T>
bool IsLoopChained(Loops<T> const& f, int li) {
    Interval const r = f.loops[li].branchIntr;
    for (int k = 0; k < r.count; ++k) {
        Branch<T> const& a = f.loopBranches[r.start + k];
        Branch<T> const& b = f.loopBranches[r.start + (k + 1) % r.count];
        if (a.closed) continue;
        if (a.endPnt != b.startPnt) return false;
    }
    return true;
}

// The branch indexes of a loop in walking order, with a minus sign (on index + 1) for a copy
// walked backwards.
template <class T>
std::vector<int> LoopSig(Loops<T> const& f, int li) {
    std::vector<int> out;
    Interval const r = f.loops[li].branchIntr;
    for (int k = 0; k < r.count; ++k) {
        Branch<T> const& b = f.loopBranches[r.start + k];
        out.push_back(b.reversed ? -(b.index + 1) : b.index + 1);
    }
    return out;
}
