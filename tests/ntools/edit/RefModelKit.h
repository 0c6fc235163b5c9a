#pragma once

// A NURBS model built point by point for the refine, freeze and minimize tests: its input
// points carry host handles 1000 + index, so that an output shows which of its points are the
// input's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/EditNurbs.h"
#include "options/OptionSetCells.h"

// The cell classes the operations and their option sets create by key.
class NurbsCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterKernelCells();
        RegisterOptionSetCells();
        RegisterEditNurbsCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// A model whose input points carry host handles, so that the output shows which of its
// points are the input's own.
struct RefModel {
    using V3 = Vec3<double>;
    Nurbs<double> m;
    int P(V3 const& p) {
        int const i = m.m_points.AddPoint(p, 16);
        m.m_points.m_pnts[i].m_host = 1000u + static_cast<unsigned>(i);
        m.m_points.m_pnts[i].m_status = Pnt<double>::c_host;
        return i;
    }
    int Add(Element<double>* e) {
        int const i = m.m_elems.Length();
        e->m_elem_i = i;
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = e;
        return i;
    }
    // A clamped B-spline curve of the given degree through uniform knots over the points.
    int Spline(std::vector<V3> const& pts, int p) {
        ObjectArray<PntPw<double>> cps;
        for (V3 const& q : pts) cps.AddEmptyM(8).AllocCpPnt(q, P(q));
        int const n = static_cast<int>(pts.size());
        BKnot<double> k;
        k.ReAlloc(n + p + 1);
        int const spans = n - p;
        for (int i = 0; i < n + p + 1; ++i) k[i] = std::clamp(i - p, 0, spans) * 2.0;
        k.m_p = static_cast<e_p>(p);
        return Add(new NurbsCurve<double>(
            m.m_points, new BSplineSegment<double>(cps, k, -1, e_SegIdTag), false));
    }
    int Polyline(std::vector<V3> const& pts) {
        DynamicArray<int> idx;
        for (V3 const& q : pts) idx.Add(P(q), 8);
        return Add(new NurbsCurve<double>(m.m_points, idx, false));
    }
    // A NURBS surface of degree (pu, pv) over a grid of control points f(i, j); the stored
    // points named by ids (when given) are used instead of new ones.
    int Grid(int nu, int nv, int pu, int pv, std::function<V3(int, int)> const& f,
             std::function<int(int, int)> const& ids = nullptr) {
        auto* s = new NurbsSurface<double>(m.m_points, nullptr);
        auto& g = s->m_cp_grid;
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
        for (int u = 0; u < nu; ++u)
            for (int v = 0; v < nv; ++v) {
                int const id = ids ? ids(u, v) : -1;
                g[u][v].AllocCpPnt(f(u, v), id >= 0 ? id : P(f(u, v)));
            }
        auto knots = [](BKnot<double>& k, int n, int p) {
            k.ReAlloc(n + p + 1);
            for (int i = 0; i < n + p + 1; ++i) k[i] = std::clamp(i - p, 0, n - p);
            k.m_p = static_cast<e_p>(p);
        };
        knots(s->m_knot_u, nu, pu);
        knots(s->m_knot_v, nv, pv);
        s->RefreshClosed();
        s->AllocEdg();
        s->RefreshBox();
        return Add(s);
    }
    Nurbs<double>& Done() {
        m.AllocPntTopo();
        for (int i = 0; i < m.m_elems.Length(); ++i) {
            m.m_elems[i]->AllocIso(1);
            m.m_elems[i]->QuantizeIso();
        }
        return m;
    }
};

// The first segment of a curve.
inline BaseSegment<double> const& Seg0(Element<double> const& e) {
    return *static_cast<NurbsCurve<double> const&>(e).Seg()[0];
}

// Control points zigzagging up and down while rising: a curve that turns all along.
inline std::vector<Vec3<double>> Wave(int n) {
    std::vector<Vec3<double>> pts;
    for (int i = 0; i < n; ++i)
        pts.push_back(Vec3<double>(i, (i % 2 ? 3.0 : -1.0) + 0.1 * i, 0.5 * i));
    return pts;
}

// Every control point of the output names a stored point of the output at its own position:
// what the host receives is the geometry the operation computed.
inline void ExpectRefsOnStore(Nurbs<double> const& out) {
    for (int k = 0; k < out.m_elems.Length(); ++k) {
        Element<double> const& e = *out.m_elems[k];
        PntTopo t;
        t.m_elem = k;
        do {
            PRef<double> const& r = e.PC(t);
            ASSERT_GE(r.m_pnt, 0) << k;
            ASSERT_LT(r.m_pnt, out.m_points.Length()) << k;
            EXPECT_LE((out.m_points.m_pnts[r.m_pnt].m_pos - r.CalcCp()).Length(), 1e-12)
                << "element " << k << " point " << r.m_pnt;
        } while (e.IterElemP(t));
    }
}
