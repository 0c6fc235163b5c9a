#pragma once

// Shared pieces of the offset-loop tests: a point store with segment builders, frames, and a
// way to put records into an engine's store by hand (source, samples with one distance,
// offset), so that rings can be built without a loop finder.

#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Points.h"
#include "geom/loop/Loops.h"
#include "geom/loop/OLoops.h"
#include "geom/loop/OffsetLoop.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using OLoopRealTypes = ::testing::Types<double, float>;

template <class T>
struct OLoopKit {
    Points<T> ownStore;
    Points<T>& store; // ownStore, or a model's store

    OLoopKit() : store(ownStore) {}
    explicit OLoopKit(Points<T>& s) : store(s) {}
    OLoopKit(OLoopKit const&) = delete;
    OLoopKit& operator=(OLoopKit const&) = delete;

    static Vec3<T> V(double x, double y, double z = 0) { return Vec3<T>(T(x), T(y), T(z)); }

    // The world frame.
    static CSys<T> World() { return CSys<T>(V(1, 0), V(0, 1), V(0, 0, 1), V(0, 0)); }
    // A frame turned a quarter turn about Z, away from the world origin: local x runs along
    // world y, local y along world -x.
    static CSys<T> Turned() { return CSys<T>(V(0, 1), V(-1, 0), V(0, 0, 1), V(5, 1, 2)); }

    int Pnt(double x, double y, double z = 0) { return store.AddPoint(V(x, y, z), 16); }

    // A line between two new stored points.
    BaseSegment<T>* Line(Vec3<T> const& a, Vec3<T> const& b) {
        int const ia = store.AddPoint(a, 16);
        int const ib = store.AddPoint(b, 16);
        return new LineSegment<T>(store, ia, ib);
    }
    BaseSegment<T>* Line(int ia, int ib) { return new LineSegment<T>(store, ia, ib); }

    // A periodic cubic NURBS segment (weights 1) through n stored points on a circle of
    // radius r about c, anticlockwise.
    BaseSegment<T>* ClosedRing(int n, double r, Vec3<T> const& c = V(0, 0)) {
        DynamicArray<int> list;
        DynamicArray<T> w;
        for (int k = 0; k < n; ++k) {
            double const a = 2.0 * M_PI * k / n;
            list.Add(store.AddPoint(c + V(r * std::cos(a), r * std::sin(a)), 16), 16);
            w.Add(T(1), 16);
        }
        return new NurbsSegment<T>(store, list, &w, static_cast<e_p>(3), true);
    }

    // A quarter arc about c of radius r from angle a0 (radians) anticlockwise, over the
    // stored points is and ie at its ends (the corner gets a new stored point).
    BaseSegment<T>* QuarterArc(Vec3<T> const& c, double r, double a0, int is, int ie) {
        double const a1 = a0 + M_PI / 2;
        Vec3<T> const s = c + V(r * std::cos(a0), r * std::sin(a0));
        Vec3<T> const e = c + V(r * std::cos(a1), r * std::sin(a1));
        Vec3<T> const corner =
            c + V(r * (std::cos(a0) - std::sin(a0)), r * (std::sin(a0) + std::cos(a0)));
        int const ic = store.AddPoint(corner, 16);
        auto* seg = new NurbsSegment<T>();
        EXPECT_TRUE(seg->AllocArc(s, corner, e, is, ic, ie));
        return seg;
    }
};

// A model of curve elements over one point store, for the loop finder.
template <class T>
struct OLoopScene {
    Nurbs<T> model;
    OLoopKit<T> kit{model.m_points};
    Container<Element<T>>& elems = model.m_elems;

    // The loop finder in plane mode over every element (the point topology built first).
    std::unique_ptr<Loops<T>> Find(e_LoopsMode mode, CSys<T> const& cs) {
        model.AllocPntTopo();
        return std::make_unique<Loops<T>>(elems, nullptr, mode, &cs);
    }

    // Appends a curve owning the segments; its closed state from its ends.
    NurbsCurve<T>& AddCurve(std::vector<BaseSegment<T>*> const& segs) {
        auto* c = new NurbsCurve<T>(kit.store);
        for (BaseSegment<T>* s : segs) c->MoveSegBB(s, 1);
        c->RefreshClosed();
        elems.m_items = MoveItemToCont(elems.m_items, elems.m_count, elems.m_capacity,
                                       static_cast<Element<T>*>(c), 4);
        return *c;
    }

    // An open polyline through the points (world).
    NurbsCurve<T>& Polyline(std::vector<Vec3<T>> const& pts, bool closed) {
        std::vector<int> idx;
        for (Vec3<T> const& p : pts) idx.push_back(kit.store.AddPoint(p, 16));
        std::vector<BaseSegment<T>*> segs;
        int const n = static_cast<int>(idx.size());
        for (int k = 0; k + 1 < n; ++k) segs.push_back(kit.Line(idx[k], idx[k + 1]));
        if (closed) segs.push_back(kit.Line(idx[n - 1], idx[0]));
        return AddCurve(segs);
    }

    // A full anticlockwise circle of four quarter arcs about c, starting on +X.
    NurbsCurve<T>& Circle(Vec3<T> const& c, double r) {
        int q[4];
        for (int k = 0; k < 4; ++k) {
            double const a = M_PI / 2 * k;
            q[k] = kit.store.AddPoint(c + OLoopKit<T>::V(r * std::cos(a), r * std::sin(a)), 16);
        }
        std::vector<BaseSegment<T>*> segs;
        for (int k = 0; k < 4; ++k)
            segs.push_back(kit.QuarterArc(c, r, M_PI / 2 * k, q[k], q[(k + 1) % 4]));
        return AddCurve(segs);
    }
};

// Per-edge distances: one run of values per branch (edge), in branch order.
template <class T>
DArIntrDAr<T> EdgeDists(std::vector<std::vector<double>> const& runs) {
    DArIntrDAr<T> d;
    for (auto const& run : runs) {
        int const first = d.m_values.Length();
        for (double v : run) d.m_values.Add(T(v), 16);
        d.m_intervals.Add(Interval{first, static_cast<int>(run.size())}, 16);
    }
    return d;
}

// Appends one record after record `after` (-1: a first record, unlinked): seg taken into cs
// (reversed with dir 1), sampled with one distance and offset. Room is made first.
template <class T>
int AddRecord(OLoopData<T>& d, int after, BaseSegment<T>* seg, T dist, CSys<T> const& cs,
              e_FwdRev dir = e_Fwd, bool fixTan = false) {
    d.ReserveMore(1, 2, 8);
    int const r = OSeg<T>::AddRightFastEmpty(d.osegs, after);
    d.osegs[r].AllocBaseSeg(d.segs, seg, dir, cs);
    d.osegs[r].AllocOIsoVal(d.isos, d.segs, dist);
    d.osegs[r].AllocOffset(d.segs, d.isos, fixTan, T(1e-4));
    return r;
}

template <class T>
T OLoopTol() {
    return std::is_same_v<T, float> ? T(2e-3) : T(1e-8);
}

template <class T>
void ExpectNearV(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

template <class T>
Vec3<T> SegStart(BaseSegment<T> const& s) {
    Vec3<T> p;
    s.CalcPnt(p, s.StartT());
    return p;
}
template <class T>
Vec3<T> SegEnd(BaseSegment<T> const& s) {
    Vec3<T> p;
    s.CalcPnt(p, s.EndT());
    return p;
}
