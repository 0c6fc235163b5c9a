/*
 * Exercises the operation that works on selected element edges, using a small model whose shared,
 * separate and curve edges have known indices. The operation turns a selection into per-element
 * edge tables, built for the touched elements only, and can record those elements as replaced.
 * Later steps read the tables: coinciding edges get a common index, and unselected edges are
 * turned into curves. A selection comes from an edge list, an element list, a filter or a
 * parameter selection, either through a constructor or fed in with Processing and completed by
 * Alloc.
 */
#include <gtest/gtest.h>

#include <memory>

#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Triangle.h"
#include "ntools/edit/EtpNurbs.h"
#include "ntools/edit/EtpParamSel.h"

namespace {

// Two triangles over one edge (points 0 and 1), the second running along it the other way, a
// third triangle apart, and a curve over points of its own.
struct EtpModel {
    Nurbs<double> m;
    // The triangles become elements 0 to 2 and the curve element 3. Edge 0 of triangle 0 runs from
    // point 0 to 1, and edge 0 of triangle 1 from 1 to 0.
    EtpModel() {
        Vec3<double> const pos[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, -1, 0}, {5, 0, 0},
                                    {6, 0, 0}, {5, 1, 0}, {9, 0, 0}, {10, 0, 0}, {11, 1, 0}};
        for (auto const& p : pos) m.m_points.AddPoint(p, 10);
        Add(new Triangle<double>(m.m_points, nullptr, Vec3<int>(0, 1, 2)));
        Add(new Triangle<double>(m.m_points, nullptr, Vec3<int>(1, 0, 3)));
        Add(new Triangle<double>(m.m_points, nullptr, Vec3<int>(4, 5, 6)));
        DynamicArray<int> cur;
        for (int p : {7, 8, 9}) cur.Add(p, 3);
        Add(new NurbsCurve<double>(m.m_points, cur, false));
        // The point topology is built last, from the complete element list.
        m.AllocPntTopo();
    }
    void Add(Element<double>* e) {
        // The index is taken before the array grows, so it matches the slot filled below.
        e->m_elem_i = m.m_elems.Length();
        m.m_elems.ReAllocNull(m.m_elems.Length() + 1);
        m.m_elems[m.m_elems.Length() - 1] = e;
    }
};

// The direction flag keeps its default; the one test that needs a usable flag sets it by hand.
SurfEtp EtpEdge(int elem, int edg) {
    SurfEtp e;
    e.m_elem = elem;
    e.m_edg = edg;
    return e;
}

// Elements the selection does not touch have a null slot, so counting the others tells how many
// were reached.
int EtpTables(EtpNurbs<double> const& op) {
    int n = 0;
    for (int k = 0; k < op.m_etps.Length(); ++k)
        if (op.m_etps[k]) ++n;
    return n;
}

} // namespace

TEST(EtpNurbs, SurfaceEdgeGivesTheTouchingElementsTablesRecordedOnce) {
    EtpModel md;
    DynamicArray<SurfEtp> sel;
    sel.Add(EtpEdge(0, 0), 2);
    EtpNurbs<double> op(md.m, sel, true);
    // One edge is selected, but points 0 and 1 also bound triangle 1, so both triangles get a
    // table and both are recorded. Triangle 2 and the curve share no point with them.
    EXPECT_EQ(EtpTables(op), 2);
    ASSERT_EQ(op.m_edit_elems.Length(), 2);
    EXPECT_EQ(op.m_edit_elems[0], 0);
    EXPECT_EQ(op.m_edit_elems[1], 1);
    EXPECT_TRUE(op.IsEtpSelected(EtpEdge(0, 0)));
    EXPECT_FALSE(op.IsEtpSelected(EtpEdge(0, 1)));
    EXPECT_FALSE(op.IsEtpSelected(EtpEdge(1, 0))); // has a table, not selected
    EXPECT_FALSE(op.IsEtpSelected(EtpEdge(2, 0))); // no table
    // An element index beyond the model is answered with false instead of being used to index the
    // tables.
    EXPECT_FALSE(op.IsEtpSelected(EtpEdge(99, 0)));
    // Edge 2 of triangle 1 has an entry only because its element was touched, so it still shows
    // the starting values.
    ShaEtpI const* fresh = op.EdgEtpI(EtpEdge(1, 2));
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->m_aux0, -1);
    EXPECT_EQ(fresh->m_aux1, c_etp_untouched);
    EXPECT_EQ(fresh->m_sha, -1);
    EXPECT_EQ(fresh->m_rev, -1);
    // Without the replacement mask nothing is recorded.
    EtpNurbs<double> keep(md.m, sel, false);
    EXPECT_EQ(EtpTables(keep), 2);
    EXPECT_EQ(keep.m_edit_elems.Length(), 0);
}

TEST(EtpNurbs, CurveEdgeGivesOnlyTheCurveATable) {
    EtpModel md;
    DynamicArray<SurfEtp> sel;
    // Element 3 is the curve, and its points 7 to 9 belong to no triangle.
    sel.Add(EtpEdge(3, 0), 1);
    EtpNurbs<double> op(md.m, sel, true);
    EXPECT_EQ(EtpTables(op), 1);
    ASSERT_EQ(op.m_edit_elems.Length(), 1);
    EXPECT_EQ(op.m_edit_elems[0], 3);
}

TEST(EtpNurbs, CoincidingSelectedEdgesShareOneIndex) {
    EtpModel md;
    DynamicArray<SurfEtp> sel;
    sel.Add(EtpEdge(0, 0), 3);
    sel.Add(EtpEdge(1, 0), 3);
    sel.Add(EtpEdge(2, 1), 3);
    EtpNurbs<double> op(md.m, sel, false);
    // Indices are handed out in selection order. Edge (0, 0) opens index 0, (1, 0) lies on the
    // same points and joins it, and (2, 1) opens index 1, so three selected edges give a count of
    // 2.
    op.AllocEtpShaEdg();
    ShaEtpI const* a = op.EdgEtpI(EtpEdge(0, 0));
    ShaEtpI const* b = op.EdgEtpI(EtpEdge(1, 0));
    ShaEtpI const* c = op.EdgEtpI(EtpEdge(2, 1));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->m_sha, 0);
    EXPECT_EQ(a->m_rev, 0);
    EXPECT_EQ(b->m_sha, 0);
    // The second edge may report either direction; the side expected further down is worked out
    // from whichever it is.
    EXPECT_TRUE(b->m_rev == 0 || b->m_rev == 1);
    EXPECT_EQ(c->m_sha, 1);
    EXPECT_EQ(op.m_sha_count, 2);
    // Each index contributes the edge that opened it, so (1, 0) is left out.
    DynamicArray<SurfEtp> unique;
    ASSERT_TRUE(op.CalcUniqueShaSEtp(unique));
    ASSERT_EQ(unique.Length(), 2);
    EXPECT_EQ(unique[0].m_elem, 0);
    EXPECT_EQ(unique[1].m_elem, 2);
    // The owner of the shared edge answers only with a usable direction flag.
    SurfEtp owner;
    int side = -1;
    EXPECT_FALSE(op.CalcSrcSurfEdg_ShaEtpISEtpSide(owner, side, *b)); // flag -1
    // Edge (0, 1) is not selected and has no shared index, so there is no owner to find.
    EXPECT_FALSE(op.CalcSrcSurfEdg_ShaEtpISEtpSide(owner, side, *op.EdgEtpI(EtpEdge(0, 1))));
    // The flag belongs to the first selected edge, the owner of index 0. With it set, the query
    // made through the second edge succeeds and gives the side opposite to that edge's own
    // direction value.
    op.m_sel[0].m_orient = e_CwAcw(0);
    ASSERT_TRUE(op.CalcSrcSurfEdg_ShaEtpISEtpSide(owner, side, *b));
    EXPECT_EQ(owner.m_elem, 0);
    EXPECT_EQ(owner.m_edg, 0);
    EXPECT_EQ(side, b->m_rev == 0 ? 1 : 0);
    // Without shared edges handed out, nothing is appended.
    EtpNurbs<double> none(md.m, sel, false);
    DynamicArray<SurfEtp> empty;
    EXPECT_FALSE(none.CalcUniqueShaSEtp(empty));
    EXPECT_EQ(empty.Length(), 0);
}

TEST(EtpNurbs, ElementListSelectsEveryEdgeInOrder) {
    EtpModel md;
    DArElemICell elems;
    elems.ValM().Add(2, 2);
    elems.ValM().Add(77, 2); // names no element
    EtpNurbs<double> op(md.m, elems, false);
    // Element 77 is skipped without failing the rest, which leaves the three edges of triangle 2.
    ASSERT_EQ(op.m_sel.Length(), 3);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(op.m_sel[k].m_elem, 2);
        EXPECT_EQ(op.m_sel[k].m_ih, 0);
        EXPECT_EQ(op.m_sel[k].m_edg, k);
        EXPECT_EQ(op.m_sel[k].m_orient.m_value, -1);
    }
    EXPECT_EQ(EtpTables(op), 1);
}

TEST(EtpNurbs, FedFormSelectsEveryAllowedEdgeAndRecordsNothing) {
    EtpModel md;
    EtpNurbs<double> op;
    DArSEtpCell cell;
    cell.ValM().Add(EtpEdge(0, 0), 1);
    // The fed edge is held only until Alloc, which replaces the selection with all edges of the
    // model.
    op.Processing(cell);
    EXPECT_EQ(op.m_sel.Length(), 1);
    op.Processing(md.m);
    EXPECT_EQ(op.InNurbs(), &md.m);
    op.Alloc();
    int const total = md.m.CalcAllEtpCount();
    EXPECT_EQ(op.m_sel.Length(), total);
    EXPECT_EQ(op.m_edit_elems.Length(), 0);
    EXPECT_EQ(EtpTables(op), 4);

    // The filter lets the three triangles through and leaves out the curve: 3 * 3 = 9 edges. With
    // the mask on, each triangle is recorded once.
    EtpNurbs<double> tri(md.m, f_ElemTriangle, true);
    EXPECT_EQ(tri.m_sel.Length(), 9);
    EXPECT_EQ(tri.m_edit_elems.Length(), 3);
}

TEST(EtpNurbs, ParameterSelectionsGoInAndOut) {
    EtpModel md;
    EtpParamSel<double> ps;
    DynamicArray<SurfEtp> edges;
    edges.Add(EtpEdge(0, 1), 2);
    edges.Add(EtpEdge(2, 0), 2);
    ASSERT_TRUE(ps.AllocEtp(md.m, edges, 0.25));
    EtpNurbs<double> op;
    op.Processing(ps);
    ASSERT_EQ(op.m_sel.Length(), 2);
    ASSERT_EQ(op.m_params.m_intervals.Length(), 2);
    EXPECT_EQ(op.m_params.m_intervals[1].start, ps.m_intrs[1].m_start);
    // The exported selection is a new object owned by the caller.
    std::unique_ptr<EtpParamSel<double>> back(op.ExportEtpParamSel());
    ASSERT_EQ(back->m_values.Length(), ps.m_values.Length());
    EXPECT_EQ(back->m_intrs[1].m_count, ps.m_intrs[1].m_count);
    EXPECT_TRUE(back->IsValid());
    // A damaged selection is refused whole.
    ps.m_intrs[0].m_edge = 5;
    EXPECT_FALSE(op.ImportSelEtpParam(ps));
    EXPECT_EQ(op.m_sel.Length(), 0);
}

TEST(EtpNurbs, SelectedEdgesAreReportedOnTheOutput) {
    EtpModel md;
    DynamicArray<SurfEtp> sel;
    sel.Add(EtpEdge(0, 2), 1);
    EtpNurbs<double> op(md.m, sel, true);
    // Output element 7 stands for input element 0, so the selected edge (0, 2) is reported as (7,
    // 2). The unselected edges of element 0 are not reported.
    op.AddElemOutEtp(7, 0, 4);
    ASSERT_EQ(op.m_out_edges.Length(), 1);
    EXPECT_EQ(op.m_out_edges[0].m_elem, 7);
    EXPECT_EQ(op.m_out_edges[0].m_edg, 2);
    EXPECT_FALSE(op.IsElemEtpDeleted(0));
    EXPECT_STREQ(op.CellName(), "ETPNURBD");
    EXPECT_EQ(op.BaseCellSKey(), EditNurbs<double>::c_skey);
}

TEST(EtpNurbs, UnselectedPiecesOfACurveBecomeCurves) {
    Nurbs<double> m;
    DynamicArray<int> pnts;
    for (int k = 0; k < 6; ++k) pnts.Add(m.m_points.AddPoint(Vec3<double>(k, k % 2, 0), 6), 6);
    m.m_elems.ReAllocNull(1);
    m.m_elems[0] = new NurbsCurve<double>(m.m_points, pnts, false);
    m.m_elems[0]->m_elem_i = 0;
    m.AllocPntTopo();
    ASSERT_EQ(m.m_elems[0]->CalcElemEdgCount(), 5);
    DynamicArray<SurfEtp> sel;
    // Edge k runs from point k to k + 1. Taking out edges 1 and 3 leaves 0, 2 and 4, which do not
    // touch, so each becomes a curve of its own starting at point 0, 2 or 4.
    sel.Add(EtpEdge(0, 1), 2);
    sel.Add(EtpEdge(0, 3), 2);
    EtpNurbs<double> op(m, sel, true);
    Container<Element<double>> curs;
    // The curves are built over the input's point store, so the indices read below are the input's
    // own.
    op.CalcCursFromUnSelEtp(curs, m.m_points);
    ASSERT_EQ(curs.Length(), 3);
    int const firstPnt[] = {0, 2, 4};
    for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(curs[c]->CalcElemEdgCount(), 1) << c;
        DynamicArray<int> ends;
        curs[c]->CalcEdgPnt(ends, EdgTopo{c, 0, 0});
        ASSERT_GE(ends.Length(), 2) << c;
        EXPECT_EQ(ends[0], firstPnt[c]) << c;
        EXPECT_EQ(ends[ends.Length() - 1], firstPnt[c] + 1) << c;
    }
}

TEST(EtpNurbs, ReplacedElementsKeepTheirUntouchedEdgesAsCurves) {
    EtpModel md;
    DynamicArray<SurfEtp> sel;
    sel.Add(EtpEdge(0, 0), 1);
    EtpNurbs<double> op(md.m, sel, true);
    op.AddRemUnSelEtpCurs();
    // Triangle 0 keeps edges 1 and 2, triangle 1 (touched, not selected) all three.
    ASSERT_EQ(op.m_elems.Length(), 5);
    // Five curves of two ends each name ten points, but only four distinct ones. Triangle 2 and
    // the curve are not replaced and add nothing.
    ASSERT_EQ(op.m_points.Length(), 4); // points 0 to 3, each copied once
    for (int k = 0; k < op.m_elems.Length(); ++k) {
        EXPECT_EQ(op.m_elems[k]->Type(), e_ElemCurve);
        EXPECT_EQ(op.m_elems[k]->m_elem_i, k);
        PntTopo t;
        t.m_elem = k;
        // The start position is already a valid point, so it is checked before moving on;
        // IterElemP returns false after the last one.
        do {
            int const p = op.m_elems[k]->Pnt(t);
            EXPECT_GE(p, 0);
            EXPECT_LT(p, 4);
        } while (op.m_elems[k]->IterElemP(t));
    }
}
