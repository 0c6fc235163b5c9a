#pragma once

// Helpers of the flat face tests: faces over a point store in the XY plane, a topology over a
// set of faces, independent area sums of frozen polygons and of loops.

#include "IntArrayKit.h"
#include "PntListKit.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/elem/Points.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/SurfTopo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace fsurf_test {

using V3 = Vec3<double>;
using Seg = BaseSegment<double>;
using Topo = SurfTopo<double, Surf, BaseSegment<double>>;

using ::AddPts;
using ::Arr;
using ::Vec;

// Segments of stored points: a line chain through idx (closed back to the first).
inline void LineLoop(Container<Seg>& out, Points<double> const& s, std::vector<int> const& idx) {
    int const n = int(idx.size());
    for (int k = 0; k < n; ++k) {
        auto* l = new LineSegment<double>(s, idx[k], idx[(k + 1) % n]);
        out.m_items =
            MoveItemToCont(out.m_items, out.m_count, out.m_capacity, static_cast<Seg*>(l), n);
    }
}

// The 4 x 4 square (0,0)-(4,0)-(4,4)-(0,4) anticlockwise, points 0..3 of a fresh store, and
// optionally the hole (1,1)-(1,3)-(3,3)-(3,1) (clockwise), points 4..7.
struct SquareSet {
    Points<double> pts;
    Container<Surf> surfs;

    SquareSet() {
        AddPts(pts, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
        AddPts(pts, {{1, 1, 0}, {1, 3, 0}, {3, 3, 0}, {3, 1, 0}});
    }

    // A face of polylines (AllocPolygon of index lists), refreshed; owned by surfs.
    FSurf& Face(std::vector<std::vector<int>> const& loops) {
        auto* f = new FSurf(pts);
        for (auto const& l : loops) {
            DynamicArray<int> a = Arr(l);
            f->AllocPolygon(a);
        }
        f->RefreshBoxRecur();
        surfs.m_items = MoveItemToCont(surfs.m_items, surfs.m_count, surfs.m_capacity,
                                       static_cast<Surf*>(f), 4);
        return *f;
    }
};

// The topology over a set of surfaces (edges and incidences).
inline std::unique_ptr<Topo> MakeTopo(Container<Surf>& surfs, Points<double>& pts) {
    auto t = std::make_unique<Topo>(&surfs, &pts);
    t->AllocPntSurfI();
    t->AllocEdges();
    return t;
}

// Sum of the triangle areas of a polygon's triangulation (positions from the store).
inline double TriArea(Pol& pol, Points<double> const& pts) {
    DynamicArray<Vec3<int>> tri;
    pol.CalcTriple(tri, nullptr);
    double sum = 0.0;
    for (int k = 0; k < tri.Length(); ++k) {
        V3 const a = pts.m_pnts[tri[k].x].m_pos;
        V3 const b = pts.m_pnts[tri[k].y].m_pos;
        V3 const c = pts.m_pnts[tri[k].z].m_pos;
        sum += 0.5 * (b - a).Cross(c - a).Length();
    }
    return sum;
}

// Signed shoelace area in XY of the loop's stored points.
inline double LoopArea(FSurf const& f, int ih) {
    DynamicArray<int> idx;
    f.ExportPnt(idx, ih);
    double a = 0.0;
    int const n = idx.Length();
    for (int k = 0; k < n; ++k) {
        V3 const p = f.Points().m_pnts[idx[k]].m_pos;
        V3 const q = f.Points().m_pnts[idx[(k + 1) % n]].m_pos;
        a += p.x * q.y - q.x * p.y;
    }
    return 0.5 * a;
}

} // namespace fsurf_test
