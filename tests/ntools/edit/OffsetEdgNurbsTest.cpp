#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "RefModelKit.h"
#include "base/MemBlock.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/OffsetEdgNurbs.h"
#include "options/OEdgOpt.h"
#include "options/OptSetTags.h"

namespace {

using V3 = Vec3<double>;

// The surfaces' record reader as well: the models are read back from their records.
class OffsetEdgNurbsTest : public NurbsCellsTest {
protected:
    void SetUp() override {
        NurbsCellsTest::SetUp();
        ASSERT_TRUE(RegisterNurbsSurfaceElem());
    }
};

// A box of six bilinear patches over eight corners, each patch naming four of them as
// {a, b, c, d}: rows (a, d) and (b, c).
Nurbs<double>& BoxOfPatches(RefModel& rm, std::vector<V3> const& pos,
                            std::vector<std::vector<int>> const& faces) {
    // New points, as a model read from a record holds them.
    std::vector<int> p;
    for (V3 const& q : pos) p.push_back(rm.m.m_points.AddPoint(q, 8));
    for (auto const& f : faces) {
        auto corner = [&f](int u, int v) {
            return std::size_t(f[std::size_t(u == 0 ? (v == 0 ? 0 : 3) : (v == 0 ? 1 : 2))]);
        };
        rm.Grid(
            2, 2, 1, 1, [&](int u, int v) { return pos[corner(u, v)]; },
            [&](int u, int v) { return p[corner(u, v)]; });
    }
    return rm.m;
}

} // namespace

// An edge offset over a box whose faces are degenerate (one names a corner twice, another's
// knots end a little apart) writes only surfaces that are valid models of their kind, and a
// model whose record reads back; a face that gives no surface stays in the host as it was.
TEST_F(OffsetEdgNurbsTest, ADegenerateFaceGivesNoInvalidSurface) {
    std::vector<V3> pos;
    for (int i = 0; i < 8; ++i) pos.push_back(V3(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    struct Case {
        char const* what;
        bool degenerate;
    } const cases[] = {{"a sound box", false}, {"a box with degenerate faces", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<int>> faces = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                               {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        if (c.degenerate) faces[2][2] = 0; // the front face names corner 0 twice
        // Read back from its record, as a stored case gives it.
        RefModel rm;
        Nurbs<double>& built = BoxOfPatches(rm, pos, faces);
        if (c.degenerate) {
            // The left face's last V knot a little past its last but one.
            BKnot<double>& k = static_cast<NurbsSurface<double>*>(built.m_elems[4])->m_knot_v;
            k[3] = 1.0 + std::ldexp(1.0, -40);
        }
        MemBlock block(256);
        MemBlockW w(block);
        ASSERT_TRUE(built.Export(w));
        Nurbs<double> in;
        MemBlockR r(block);
        ASSERT_TRUE(in.Import(r, Nurbs<double>::c_data_ver));
        in.AllocPntTopo();
        ASSERT_EQ(in.m_elems.Length(), 6);
        for (int e = 0; e < in.m_elems.Length(); ++e) ASSERT_TRUE(in.m_elems[e]->IsValid()) << e;
        DynamicArray<SurfEtp> all;
        in.CalcSEtp(all);
        DynamicArray<SurfEtp> edges;
        for (int k = 0; k < all.Length(); ++k)
            if (all[k].m_elem % 2 == 0 && all[k].m_edg < 2) edges.Add(all[k], 8);
        EtpParamSel<double> sel;
        ASSERT_TRUE(sel.AllocEtp(in, edges, 1.0));
        OEdgOpt opt;
        std::unique_ptr<Cell> made(Cell::CreateBySKey(OffsetEdgNurbs<double>::c_skey));
        auto* op = dynamic_cast<OffsetEdgNurbs<double>*>(made.get());
        ASSERT_NE(op, nullptr);
        op->m_tolerance = 0.25;
        op->Processing(opt);
        op->Processing(sel);
        op->Processing(in);
        op->Alloc();
        EXPECT_GT(op->m_elems.Length(), 0);
        for (int e = 0; e < op->m_elems.Length(); ++e) EXPECT_TRUE(op->m_elems[e]->IsValid()) << e;
        EXPECT_TRUE(op->IsValid());
        // Every replaced face names an input element.
        for (int k = 0; k < op->m_edit_elems.Length(); ++k)
            EXPECT_LT(op->m_edit_elems[k], in.m_elems.Length());
    }
}

// A stored model is operated on only within the module's range (1e6 m from the origin in each
// axis): the box moved out to 5e5 m is offset as at the origin, with as many surfaces; moved
// past it, or with one corner at 7.8e73 (a damaged record, on which the offset halved its
// curves without end), the operation takes no input and writes nothing.
TEST_F(OffsetEdgNurbsTest, AModelBeyondTheRangeIsNotOperatedOn) {
    struct Case {
        char const* what;
        V3 shift;
        double corner; // the x of corner 3, 0 for the shifted box's own
        bool taken;
    } const cases[] = {
        {"at the origin", V3(0, 0, 0), 0, true},
        {"moved to 1e4", V3(1e4, 0, 1e4), 0, true},
        {"moved to 5e5", V3(5e5, 0, -5e5), 0, true},
        {"moved to 2e6", V3(2e6, 0, 0), 0, false},
        {"one corner at 7.8e73", V3(0, 0, 0), 7.8e73, false},
    };
    int atOrigin = -1;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<V3> pos;
        for (int i = 0; i < 8; ++i) pos.push_back(V3(i & 1, (i >> 1) & 1, (i >> 2) & 1) + c.shift);
        if (c.corner != 0) pos[3].x = c.corner;
        std::vector<std::vector<int>> const faces = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        // Read back from its record, as a stored case gives it.
        RefModel rm;
        MemBlock block(256);
        MemBlockW w(block);
        ASSERT_TRUE(BoxOfPatches(rm, pos, faces).Export(w));
        Nurbs<double> in;
        MemBlockR r(block);
        ASSERT_TRUE(in.Import(r, Nurbs<double>::c_data_ver));
        in.AllocPntTopo();
        EXPECT_EQ(EditNurbs<double>::IsWithinRange(in), c.taken);
        DynamicArray<SurfEtp> all;
        in.CalcSEtp(all);
        DynamicArray<SurfEtp> edges;
        for (int k = 0; k < all.Length(); ++k)
            if (all[k].m_elem % 2 == 0 && all[k].m_edg < 2) edges.Add(all[k], 8);
        EtpParamSel<double> sel;
        ASSERT_TRUE(sel.AllocEtp(in, edges, 1.0));
        OEdgOpt opt;
        OffsetEdgNurbs<double> op;
        op.m_tolerance = 0.25;
        op.Processing(opt);
        op.Processing(sel);
        op.Processing(in);
        op.Alloc();
        EXPECT_EQ(op.InNurbs() != nullptr, c.taken);
        if (!c.taken) {
            EXPECT_EQ(op.m_elems.Length(), 0);
            EXPECT_EQ(op.m_edit_elems.Length(), 0);
            continue;
        }
        EXPECT_GT(op.m_elems.Length(), 0);
        if (atOrigin < 0) atOrigin = op.m_elems.Length();
        EXPECT_EQ(op.m_elems.Length(), atOrigin);
    }
}
