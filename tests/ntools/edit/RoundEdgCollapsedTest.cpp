// Round edge over a box of bilinear patches one of whose faces has an edge collapsed onto a
// corner: what the operation gives must read back (a surface left with no area is what the
// record reader refuses), and what it keeps must be sound.

#include "RefModelKit.h"

#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/RoundEdgNurbs.h"
#include "ntools/edit/VaultObj.h"
#include "options/OptSetTags.h"
#include "options/REdgOpt.h"
#include "options/RoundOptCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// The unit box of six bilinear patches, each its corners' 2 x 2 grid, whose face x = 0 has its
// corner (0, 1, 0) moved onto (0, 0, 0) (one edge of that face collapsed to the point) and
// whose corner (1, 1, 1) stands at z = 1.00003.
template <class T>
struct RedgCollapsedBox {
    Nurbs<T> m;

    RedgCollapsedBox() {
        double const c[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1.00003}};
        for (auto const& p : c) m.m_points.AddPoint(Vec3<T>(T(p[0]), T(p[1]), T(p[2])), 8);
        int const grids[6][4] = {{0, 2, 1, 3}, {4, 5, 6, 7}, {0, 1, 4, 5},
                                 {2, 6, 3, 7}, {0, 4, 0, 6}, {1, 3, 5, 7}};
        for (auto const& g : grids) Patch(g);
        m.AllocPntTopo();
        for (int i = 0; i < m.m_elems.Length(); ++i) {
            m.m_elems[i]->AllocIso(1);
            m.m_elems[i]->QuantizeIso();
        }
    }

    // A bilinear patch over stored points, row by row: (u 0: ids 0, 1), (u 1: ids 2, 3).
    void Patch(int const (&ids)[4]) {
        auto* s = new NurbsSurface<T>(m.m_points, nullptr);
        auto& g = s->m_cp_grid;
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, 2, 2);
        for (int u = 0; u < 2; ++u)
            for (int v = 0; v < 2; ++v) {
                int const id = ids[2 * u + v];
                g[u][v].AllocCpPnt(m.m_points.m_pnts[id].m_pos, id);
            }
        for (BKnot<T>* k : {&s->m_knot_u, &s->m_knot_v}) {
            k->ReAlloc(4);
            for (int i = 0; i < 4; ++i) (*k)[i] = T(i < 2 ? 0 : 1);
            k->m_p = static_cast<e_p>(1);
        }
        s->RefreshClosed();
        s->AllocEdg();
        s->RefreshBox();
        int const i = m.m_elems.Length();
        s->m_elem_i = i;
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = s;
    }
};

// What a stored model writes, read back: false when the reader refuses it.
template <class X>
bool RedgReadsBack(X const& x, X& back, double version) {
    MemBlock stream(256);
    MemBlockW w(stream);
    if (!x.Export(w)) return false;
    MemBlockR r(stream);
    return back.Import(r, version) && r.GetPos() == stream.DataSize();
}

// The round edge of radius 1 over the first edge of every face, fed as the tool and a vault
// case feed it: a fillet, at the model's tolerance of 0.25.
template <class T>
std::unique_ptr<RoundEdgNurbs<T>> RedgRoundBox(Nurbs<T> const& in) {
    REdgOpt opt;
    OptSetSetDbl(opt, REdgOpt::e_AngleThresh, 0.25);
    OptSetSetInt(opt, REdgOpt::e_NurbTopo, 0);
    if (RoundOptCell* round = opt.RoundM()) {
        OptSetSetInt(*round, RoundOptCell::e_Mode, 0);
        OptSetSetDbl(*round, RoundOptCell::e_Val, 2);
    }
    DynamicArray<SurfEtp> edges;
    for (int k = 0; k < in.m_elems.Length(); ++k) {
        SurfEtp e;
        e.m_elem = k;
        e.m_ih = 0;
        e.m_edg = 0;
        edges.Add(e, 8);
    }
    EtpParamSel<T> sel;
    EXPECT_TRUE(sel.AllocEtp(in, edges, T(1)));
    std::unique_ptr<Cell> made(Cell::CreateBySKey(RoundEdgNurbs<T>::c_skey));
    auto* op = dynamic_cast<RoundEdgNurbs<T>*>(made.get());
    if (op == nullptr) return nullptr;
    made.release();
    std::unique_ptr<RoundEdgNurbs<T>> out(op);
    out->m_tolerance = T(0.25);
    out->Processing(opt);
    out->Processing(sel);
    out->Processing(in);
    out->Alloc();
    return out;
}

// Whether the stored points of a grid surface's corners span an area: not all one point.
template <class T>
bool RedgCornersApart(GridSurface<T> const& g) {
    int const nU = g.CountU(), nV = g.CountV();
    int const corners[4] = {g.GridPC(0, 0).m_pnt, g.GridPC(nU - 1, 0).m_pnt,
                            g.GridPC(0, nV - 1).m_pnt, g.GridPC(nU - 1, nV - 1).m_pnt};
    return std::any_of(corners, corners + 4, [&](int p) { return p != corners[0]; });
}

template <class T>
void RedgExpectReadableAndSound() {
    RedgCollapsedBox<T> box;
    {
        Nurbs<T> inBack;
        ASSERT_TRUE(RedgReadsBack(box.m, inBack, Nurbs<T>::c_data_ver)) << "the box itself";
    }
    std::unique_ptr<RoundEdgNurbs<T>> op = RedgRoundBox<T>(box.m);
    ASSERT_NE(op, nullptr);
    Nurbs<T> const& out = *op;
    // The round was made: faces were replaced, and what replaces them stands.
    EXPECT_GT(op->m_edit_elems.Length(), 0);
    ASSERT_GT(out.m_elems.Length(), 0);
    int surfaces = 0;
    for (int k = 0; k < out.m_elems.Length(); ++k) {
        SCOPED_TRACE(k);
        Element<T> const* e = out.m_elems[k];
        ASSERT_NE(e, nullptr);
        EXPECT_TRUE(e->IsValid());
        PntTopo t;
        do {
            PRef<T> const& r = e->PC(t);
            ASSERT_GE(r.m_pnt, 0);
            ASSERT_LT(r.m_pnt, out.m_points.Length());
            Vec3<T> const p = out.m_points.m_pnts[r.m_pnt].m_pos;
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        } while (e->IterElemP(t));
        if (auto const* g = dynamic_cast<GridSurface<T> const*>(e)) {
            EXPECT_TRUE(RedgCornersApart(*g)) << "a surface of one point";
            ++surfaces;
        }
    }
    EXPECT_GT(surfaces, 0);
    // What stands still spans the box: only the surface with no area went.
    Vec3<T> lo = out.m_points.m_pnts[0].m_pos, hi = lo;
    for (int i = 0; i < out.m_points.Length(); ++i) {
        Vec3<T> const& p = out.m_points.m_pnts[i].m_pos;
        lo = Vec3<T>(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = Vec3<T>(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    for (T c : {lo.x, lo.y, lo.z}) EXPECT_NEAR(c, 0, 1e-3);
    for (T c : {hi.x, hi.y, hi.z}) EXPECT_NEAR(c, 1, 1e-3);
    // The result and its vault case read back.
    Nurbs<T> back;
    EXPECT_TRUE(RedgReadsBack(out, back, Nurbs<T>::c_data_ver));
    EXPECT_EQ(back.m_elems.Length(), out.m_elems.Length());
    std::unique_ptr<VaultObj> vault(op->Vault());
    ASSERT_NE(vault, nullptr);
    VaultObj vaultBack;
    EXPECT_TRUE(RedgReadsBack(*vault, vaultBack, VaultObj::c_data_ver));
}

// The cell classes, and the element kinds a record is read into.
class RoundEdgCollapsed : public NurbsCellsTest {
protected:
    void SetUp() override {
        NurbsCellsTest::SetUp();
        ASSERT_TRUE(RegisterNurbsCurveElem() && RegisterNurbsSurfaceElem() &&
                    RegisterBezierSurfaceElem() && RegisterFlatSurfaceElem());
    }
};

TEST_F(RoundEdgCollapsed, AFaceWithACollapsedEdgeGivesAResultThatReadsBack) {
    {
        SCOPED_TRACE("double");
        RedgExpectReadableAndSound<double>();
    }
    {
        SCOPED_TRACE("float");
        RedgExpectReadableAndSound<float>();
    }
}

} // namespace
