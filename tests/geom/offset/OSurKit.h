#pragma once

// In-memory NURBS models for the offset-surface tests: the six flat faces of a cube and the
// eight flat faces of an L-shaped block, every face a flat surface bounded by one closed
// polyline over the model's stored points, anticlockwise seen from outside, so that every
// edge of the solid is shared by exactly two faces running it in opposite directions.
//
// A face's orientation is the winding of its outer loop in the surface's own frame, whose j
// axis is i x k (k the outward normal): a loop anticlockwise about the normal winds clockwise
// there, so the faces carry orientation 0 and the surface's inside lies to the right of its
// edges in that frame.

#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Points.h"
#include "geom/surface/FlatSurface.h"

#include <gtest/gtest.h>

#include <vector>

using OffsetRealTypes = ::testing::Types<double, float>;

template <class T>
struct SolidKit {
    Nurbs<T> model;

    // Adds a flat face over the stored points ids (closed polyline) with the orientation given.
    int AddFace(std::vector<int> const& ids, int orient = 0) {
        DynamicArray<int> pts;
        for (int i : ids) pts.Add(i, 8);
        auto* curve = new NurbsCurve<T>(model.m_points, pts, true);
        auto* f = new FlatSurface<T>(model.m_points, nullptr, curve, e_CwAcw(orient));
        int const at = model.m_elems.Length();
        f->m_elem_i = at;
        model.m_elems.m_items =
            MoveItemToCont(model.m_elems.m_items, model.m_elems.m_count, model.m_elems.m_capacity,
                           static_cast<Element<T>*>(f), 8);
        return at;
    }
    void AddPoints(std::vector<Vec3<T>> const& p) {
        for (Vec3<T> const& q : p) model.m_points.AddPoint(q, 32);
    }
    void Done() { model.AllocPntTopo(); }

    // The cube [0, s]^3: points 0..3 bottom (z 0) anticlockwise from the origin, 4..7 top.
    // Faces: 0 bottom, 1 top, 2 front (y 0), 3 back (y s), 4 left (x 0), 5 right (x s).
    void Cube(T s = T(10)) {
        AddPoints({{0, 0, 0},
                   {s, 0, 0},
                   {s, s, 0},
                   {0, s, 0},
                   {0, 0, s},
                   {s, 0, s},
                   {s, s, s},
                   {0, s, s}});
        AddFace({0, 3, 2, 1});
        AddFace({4, 5, 6, 7});
        AddFace({0, 1, 5, 4});
        AddFace({3, 7, 6, 2});
        AddFace({0, 4, 7, 3});
        AddFace({1, 2, 6, 5});
        Done();
    }

    // An L-shaped block: the L profile (0,0) (20,0) (20,10) (10,10) (10,20) (0,20) in the XY
    // plane extruded from z 0 to z h. Points 0..5 bottom, 6..11 top.
    // Faces: 0 bottom, 1 top, 2..7 the sides along profile edges 0..5.
    void LBlock(T h = T(10)) {
        std::vector<Vec3<T>> const prof = {{0, 0, 0},   {20, 0, 0},  {20, 10, 0},
                                           {10, 10, 0}, {10, 20, 0}, {0, 20, 0}};
        std::vector<Vec3<T>> p = prof;
        for (Vec3<T> const& q : prof) p.push_back(Vec3<T>(q.x, q.y, h));
        AddPoints(p);
        AddFace({0, 5, 4, 3, 2, 1});
        AddFace({6, 7, 8, 9, 10, 11});
        for (int i = 0; i < 6; ++i) {
            int const j = (i + 1) % 6;
            AddFace({i, j, j + 6, i + 6});
        }
        Done();
    }
};

// A driving operation for the edge-record factory: plain offset-edge records over one shared
// value array.
#include "geom/offset/OEdge.h"

template <class T>
struct KitOp {
    DynamicArray<T> values;
    int made = 0;
    OEdge<T>* CreateEdg() {
        ++made;
        return new OEdge<T>(values);
    }
};

// A row of quads in the XY plane: quad i spans x in [i, i+1], y in [0, 1]; points 0..n along
// y 0, n+1..2n+1 along y 1. Face i is element i.
template <class T>
void QuadRow(SolidKit<T>& kit, int quads, int orientOfFirst = 0) {
    std::vector<Vec3<T>> p;
    for (int i = 0; i <= quads; ++i) p.push_back(Vec3<T>(T(i), T(0), T(0)));
    for (int i = 0; i <= quads; ++i) p.push_back(Vec3<T>(T(i), T(1), T(0)));
    kit.AddPoints(p);
    int const up = quads + 1;
    for (int i = 0; i < quads; ++i)
        kit.AddFace({i, i + 1, up + i + 1, up + i}, i == 0 ? orientOfFirst : 0);
    kit.Done();
}
