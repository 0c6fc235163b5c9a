#pragma once

// A geometry model for the tests of the queries on grid surfaces: stored points, then NURBS
// and Bezier surfaces over grids of stored point indices (rows along U, columns along V; a
// closed direction repeats its first row or column at the end), triangles and quads, all
// appended to the model's element container. Prepare() builds the point topology and the
// iso and edge caches the queries read.

#include "base/DynamicGrid.h"
#include "base/Vec4.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/NurbsSurface.h"

#include <vector>

template <class T>
struct GridModel {
    Nurbs<T> m;

    int Pnt(double x, double y, double z) {
        return m.m_points.AddPoint(Vec3<T>(static_cast<T>(x), static_cast<T>(y), static_cast<T>(z)),
                                   64);
    }

    static DynamicGrid<int> Ids(std::vector<std::vector<int>> const& rows) {
        DynamicGrid<int> ids;
        int const nU = static_cast<int>(rows.size());
        int const nV = nU > 0 ? static_cast<int>(rows[0].size()) : 0;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     nU, nV);
        for (int u = 0; u < nU; ++u)
            for (int v = 0; v < nV; ++v)
                ids.m_rows[u][v] = rows[static_cast<size_t>(u)][static_cast<size_t>(v)];
        return ids;
    }

    // Appends an element (the model owns it) and returns its index.
    int Append(Element<T>* e) {
        int const k = m.m_elems.Length();
        e->m_elem_i = k;
        e->RefreshBox();
        m.m_elems.m_items =
            MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count, m.m_elems.m_capacity, e, 8);
        return k;
    }

    int AddNurbs(std::vector<std::vector<int>> const& rows) {
        auto* s = new NurbsSurface<T>(m.m_points);
        s->AllocGrid(Ids(rows), nullptr);
        return Append(s);
    }
    int AddBezier(std::vector<std::vector<int>> const& rows) {
        auto* s = new BezierSurface<T>(m.m_points);
        s->AllocGrid(Ids(rows));
        return Append(s);
    }
    int AddTri(int a, int b, int c) {
        return Append(new Triangle<T>(m.m_points, nullptr, Vec3<int>(a, b, c)));
    }
    int AddQuad(int a, int b, int c, int d) {
        return Append(new Quad<T>(m.m_points, nullptr, Vec4<int>(a, b, c, d)));
    }

    // Point topology, iso lists and edge segments.
    void Prepare() { m.AllocBuff(f_NurbsBuffPntTopo | f_NurbsBuffIso | f_NurbsBuffEdg); }

    static SurfEtp SE(int elem, int edg, int orient) {
        SurfEtp s;
        s.m_elem = elem;
        s.m_ih = 0;
        s.m_edg = edg;
        s.m_orient = e_CwAcw(orient);
        return s;
    }
};
