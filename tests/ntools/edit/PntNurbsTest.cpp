/*
 * Exercises the point operations on small polyline models: cutting or adding at picks on curves,
 * offsetting selected points, and exploding joints. A test builds a PntModel, calls Done() once
 * its points and elements are in, and hands the resulting model to an operation. The operation
 * collects its result in its own m_elems and names the source elements concerned in m_edit_elems,
 * so both lists are checked against the source model. Some operations do their work in the
 * constructor; those made empty or by key take the model, selection and options through
 * Processing, and Alloc must come last.
 */
#include <gtest/gtest.h>

#include "RefModelKit.h"

#include <cmath>
#include <string>
#include <vector>

#include "RecordingViewport.h"
#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/BaseSegment.h"
#include "ntools/edit/PntBoolNurbs.h"
#include "ntools/edit/PntNurbs.h"
#include "options/OCurOpt.h"
#include "options/OptSetTags.h"

namespace {

using V3 = Vec3<double>;

class PntOpsTest : public NurbsCellsTest {};

// A model of host points (handles 1000 + index) and polylines over them.
struct PntModel {
    Nurbs<double> m;
    int P(double x, double y) {
        int const i = m.m_points.AddPoint(V3(x, y, 0), 16);
        // The handle differs from the index (point 2 gets 1002), so a mix-up of the two cannot
        // pass unnoticed.
        m.m_points.m_pnts[i].m_host = 1000u + static_cast<unsigned>(i);
        m.m_points.m_pnts[i].m_status = Pnt<double>::c_host;
        return i;
    }
    // The length is read before the array grows, so that m_elem_i and the slot agree: the first
    // element gets 0, the next 1. Picks and m_edit_elems refer to elements by this number.
    int Add(Element<double>* e) {
        int const i = m.m_elems.Length();
        e->m_elem_i = i;
        e->RefreshBox();
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = e;
        return i;
    }
    // Takes indices returned by P, so the points have to be stored before the curve that runs over
    // them.
    int Line(std::vector<int> const& pnts, bool closed = false) {
        DynamicArray<int> idx;
        for (int p : pnts) idx.Add(p, 8);
        return Add(new NurbsCurve<double>(m.m_points, idx, closed));
    }
    // Call it after the last P, Line or Add, because the point topology is built from what the
    // model holds at that moment. The reference points into this PntModel, which must outlive it.
    Nurbs<double>& Done() {
        m.AllocPntTopo();
        return m;
    }
};

// The cast is dereferenced directly, so element i has to exist and be a curve.
BaseCurve<double> const& PCur(Nurbs<double> const& m, int i) {
    return *dynamic_cast<BaseCurve<double> const*>(m.m_elems[i]);
}

// Evaluates the segment at its start parameter instead of reading a control point, so the check
// covers the geometry a cut leaves behind.
V3 SegStart(BaseCurve<double> const& c, int k) {
    V3 p;
    c.Seg()[k]->CalcPnt(p, c.Seg()[k]->StartT());
    return p;
}

// Needs a curve with at least one segment, as it evaluates the last one at its end parameter.
V3 CurEnd(BaseCurve<double> const& c) {
    V3 p;
    BaseSegment<double> const& s = *c.Seg()[c.SegCount() - 1];
    s.CalcPnt(p, s.EndT());
    return p;
}

// Open polyline (0,0) (10,0) (20,0) (30,0): points 0 to 3, element 0.
PntModel ThreeSegments() {
    PntModel pm;
    int const a = pm.P(0, 0);
    int const b = pm.P(10, 0);
    int const c = pm.P(20, 0);
    int const d = pm.P(30, 0);
    pm.Line({a, b, c, d});
    // Done() is left to the caller, so a test can still add points and elements, which then start
    // at point 4 and element 1.
    return pm;
}

Container<GeomPick<double>> Picks(std::vector<GeomPick<double>*> const& picks) {
    Container<GeomPick<double>> out;
    // The returned array is assigned back on each round, since appending may replace the one held
    // so far.
    for (GeomPick<double>* p : picks)
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, p, 4);
    return out;
}

// Maps a fraction f of one segment to that segment's own parameter range: 0 gives its start, 1 its
// end. With seg 1 and f 0.5 on the three-segment line this is the middle of 10 to 20, so x = 15.
double ParamAt(BaseCurve<double> const& c, int seg, double f) {
    BaseSegment<double> const& s = *c.Seg()[seg];
    return s.StartT() + (s.EndT() - s.StartT()) * f;
}

// ---- Point boolean ---------------------------------------------------------------------------

TEST_F(PntOpsTest, PntBool_CutSplitsAddInsertsOffChangesNothing) {
    PntModel pm = ThreeSegments();
    Nurbs<double>& m = pm.Done();
    double const t = ParamAt(PCur(m, 0), 1, 0.5);
    Container<GeomPick<double>> const picks = Picks({new CurPick<double>(0, 1, -1, t)});

    // The same model and picks serve all three modes below, so the results differ by the mode
    // alone.
    PntBoolNurbs<double> cut(m, picks, e_PntBoolCut, 1e-5);
    ASSERT_EQ(cut.m_elems.Length(), 2);
    // One source curve is listed although two pieces come out: the list counts what was cut, not
    // what was made.
    ASSERT_EQ(cut.m_edit_elems.Length(), 1);
    EXPECT_EQ(cut.m_edit_elems[0], 0);
    EXPECT_NEAR(CurEnd(PCur(cut, 0)).x, 15, 1e-12);
    EXPECT_NEAR(SegStart(PCur(cut, 1), 0).x, 15, 1e-12);
    // Both pieces end on one new point, the old points keep their host identity.
    EXPECT_TRUE(PCur(cut, 0).LastP().IsSamePnt(PCur(cut, 1).Seg()[0]->PC(0)));
    EXPECT_TRUE(cut.IsValid());

    PntBoolNurbs<double> add(m, picks, e_PntBoolAdd, 1e-5);
    ASSERT_EQ(add.m_elems.Length(), 1);
    // Adding keeps one curve and divides segment 1 into 10 to 15 and 15 to 20. That makes 3 + 1 =
    // 4 segments, with the new point at the start of segment 2.
    EXPECT_EQ(PCur(add, 0).SegCount(), 4);
    EXPECT_NEAR(SegStart(PCur(add, 0), 2).x, 15, 1e-12);

    PntBoolNurbs<double> off(m, picks, e_PntBoolOff, 1e-5);
    // With both lists empty there is neither a result nor a source curve marked as edited.
    EXPECT_EQ(off.m_elems.Length(), 0);
    EXPECT_EQ(off.m_edit_elems.Length(), 0);
}

TEST_F(PntOpsTest, PntBool_EndsAndJointsAreCutOnceOrNotAtAll) {
    PntModel pm = ThreeSegments();
    Nurbs<double>& m = pm.Done();
    BaseCurve<double> const& c = PCur(m, 0);
    // At the open curve's own start: no cut, the curve comes back whole.
    PntBoolNurbs<double> start(m, Picks({new CurPick<double>(0, 0, -1, ParamAt(c, 0, 0))}),
                               e_PntBoolCut, 1e-5);
    ASSERT_EQ(start.m_elems.Length(), 1);
    EXPECT_EQ(PCur(start, 0).SegCount(), 3);
    // The joint at (10, 0) picked from both of its segments: one cut, two curves.
    PntBoolNurbs<double> joint(m,
                               Picks({new CurPick<double>(0, 0, -1, ParamAt(c, 0, 1)),
                                      new CurPick<double>(0, 1, -1, ParamAt(c, 1, 0))}),
                               e_PntBoolCut, 1e-5);
    ASSERT_EQ(joint.m_elems.Length(), 2);
    // A cut at an existing joint divides no segment, so the pieces still share the original three,
    // one before x = 10 and two after.
    EXPECT_EQ(PCur(joint, 0).SegCount() + PCur(joint, 1).SegCount(), 3);
    EXPECT_NEAR(CurEnd(PCur(joint, 0)).x, 10, 1e-12);
}

TEST_F(PntOpsTest, PntBool_CurvesAreCutInPickOrderAndOtherPicksIgnored) {
    PntModel pm = ThreeSegments();
    int const e = pm.P(0, 5);
    int const f = pm.P(10, 5);
    pm.Line({e, f});
    Nurbs<double>& m = pm.Done();
    // Curve 1 first, then a point pick, a curve pick without a parameter, then curve 0 twice.
    PntBoolNurbs<double> op(
        m,
        Picks({new CurPick<double>(1, 0, -1, ParamAt(PCur(m, 1), 0, 0.5)), new PntPick<double>(2),
               new CurPick<double>(0, 1, 0, c_pick_unset<double>),
               new CurPick<double>(0, 0, -1, ParamAt(PCur(m, 0), 0, 0.5)),
               new CurPick<double>(0, 2, -1, ParamAt(PCur(m, 0), 2, 0.5))}),
        e_PntBoolCut, 1e-5);
    // Two picks on curve 0 give one entry, and the order is that of the first pick on a curve, not
    // of the element index.
    ASSERT_EQ(op.m_edit_elems.Length(), 2);
    EXPECT_EQ(op.m_edit_elems[0], 1);
    EXPECT_EQ(op.m_edit_elems[1], 0);
    // Curve 1 in two, curve 0 in three.
    EXPECT_EQ(op.m_elems.Length(), 5);
    // The results follow the pick order too: elements 0 and 1 are the halves of curve 1, which
    // runs from x = 0 to 10 and is cut at 5.
    EXPECT_NEAR(SegStart(PCur(op, 1), 0).x, 5, 1e-12);
    EXPECT_TRUE(op.IsValid());

    // An operation made by key starts without a mode, and the float variant must come out empty
    // when it is handed a double model.
    Cell* byKey = Cell::CreateBySKey(PntBoolNurbs<float>::c_skey);
    ASSERT_NE(byKey, nullptr);
    EXPECT_EQ(static_cast<PntBoolNurbs<float>*>(byKey)->m_mode, e_PntBoolNone);
    byKey->Processing(m); // a double model: not this operation's input
    static_cast<PntBoolNurbs<float>*>(byKey)->Alloc();
    EXPECT_EQ(static_cast<PntBoolNurbs<float>*>(byKey)->m_elems.Length(), 0);
    delete byKey;
}

// ---- Point offset ----------------------------------------------------------------------------

struct OffsetCase {
    char const* name;
    int pnt;      // selected point
    // With 0 the sign of the value picks the direction along the curve; with 1 a point is placed
    // on both sides.
    int side;     // "Side"
    double value; // "OffsetVal"
    int connect;  // "ConnectSingle"
    int segs;     // segments of the result
    double newX;  // the new point's x (NaN: none)
    double endX;  // the result's last x
};

TEST_F(PntOpsTest, OffsetPnt_DividesOrProlongsAtTheDistance) {
    double const none = std::nan("");
    // Point 1 lies at x = 10 and point 3 at x = 30, the segments being 10 long. So 2 gives 12, -2
    // gives 8, and both sides give 8 and 12 with 3 + 2 = 5 segments, of which the table names just
    // 8. An offset of 15 does not fit into a segment and leaves the curve at three.
    OffsetCase const cases[] = {
        {"after an interior point", 1, 0, 2, 0, 4, 12, 30},
        {"before an interior point", 1, 0, -2, 0, 4, 8, 30},
        {"both sides", 1, 1, 2, 0, 5, 8, 30},
        {"prolonged past the end", 3, 0, 2, 1, 4, 32, 32},
        {"the end without connecting", 3, 0, 2, 0, 3, none, 30},
        {"longer than the segment", 1, 0, 15, 0, 3, none, 30},
    };
    for (OffsetCase const& c : cases) {
        // A fresh model for each case keeps the cases independent of one another.
        PntModel pm = ThreeSegments();
        Nurbs<double>& m = pm.Done();
        OCurOpt opt;
        OptSetSetInt(opt, OCurOpt::e_Side, c.side);
        OptSetSetDbl(opt, OCurOpt::e_OffsetVal, c.value);
        OptSetSetInt(opt, OCurOpt::e_ConnectSingle, c.connect);
        // Both connect options get the same value, so the table needs one column for them.
        OptSetSetInt(opt, OCurOpt::e_ConnectDouble, c.connect);
        Cell* cell = Cell::CreateBySKey(OffsetPntNurbs<double>::c_skey);
        ASSERT_NE(cell, nullptr) << c.name;
        auto& op = *static_cast<OffsetPntNurbs<double>*>(cell);
        DArPntICell sel;
        sel.ValM().Add(c.pnt, 1);
        op.Processing(m);
        op.Processing(sel);
        op.Processing(opt);
        op.Alloc();
        ASSERT_EQ(op.m_touched.Length(), 1) << c.name;
        // A curve touched by the selection is returned even if no point could be placed; it then
        // has its three segments unchanged.
        ASSERT_EQ(op.m_elems.Length(), 1) << c.name;
        BaseCurve<double> const& r = PCur(op, 0);
        EXPECT_EQ(r.SegCount(), c.segs) << c.name;
        EXPECT_NEAR(CurEnd(r).x, c.endX, 1e-9) << c.name;
        if (std::isnan(c.newX)) {
            EXPECT_EQ(op.m_new_pnts.Length(), 0) << c.name;
        } else {
            ASSERT_GE(op.m_new_pnts.Length(), 1) << c.name;
            bool found = false;
            // The entries of m_new_pnts are positions within the result element, not indices into
            // the point store, hence the lookup through PC. One match is enough, because the
            // both-sides case yields two new points.
            for (int k = 0; k < op.m_new_pnts.Length(); ++k)
                found = found ||
                        std::fabs(op.m_elems[0]->PC(op.m_new_pnts[k]).CalcCp().x - c.newX) < 1e-9;
            EXPECT_TRUE(found) << c.name;
        }
        // Compared with the option set itself, so the check holds whatever the default of the
        // delete option is.
        EXPECT_EQ(op.IsRemoveEditElemI(), opt.IsDelete()) << c.name;
        delete cell;
    }
}

TEST_F(PntOpsTest, OffsetPnt_ZeroDistanceOrNoOptionsLeaveTheModel) {
    PntModel pm = ThreeSegments();
    Nurbs<double>& m = pm.Done();
    DArPntICell sel;
    sel.ValM().Add(1, 1);
    OffsetPntNurbs<double> noOpt;
    noOpt.Processing(m);
    noOpt.Processing(sel);
    noOpt.Alloc();
    // The touched curve is found from the selection alone; without options the operation stops
    // short of making a result.
    EXPECT_EQ(noOpt.m_touched.Length(), 1);
    EXPECT_EQ(noOpt.m_elems.Length(), 0);
    EXPECT_EQ(noOpt.m_edit_elems.Length(), 0);

    OCurOpt opt;
    OptSetSetDbl(opt, OCurOpt::e_OffsetVal, 0);
    OffsetPntNurbs<double> zero;
    zero.Processing(m);
    zero.Processing(sel);
    zero.Processing(opt);
    zero.Alloc();
    // Unlike an offset that is too long, which returns the curve unchanged, a zero distance
    // returns no curve at all.
    EXPECT_EQ(zero.m_elems.Length(), 0);
    EXPECT_EQ(zero.m_edit_elems.Length(), 0);

    // The edge-point table of the base: the selected point sits at edge points 1 and 2 (end of
    // segment 0, start of segment 1), the others hold -1.
    PntNurbs<double> base(m);
    base.Processing(sel);
    base.Alloc();
    ASSERT_TRUE(base.m_elem_edgp[0]);
    DynamicArray<int> const& table = *base.m_elem_edgp[0];
    int marked = 0;
    for (int k = 0; k < table.Length(); ++k) marked += table[k] >= 0 ? 1 : 0;
    EXPECT_EQ(marked, 2);
}

// ---- Point explode ---------------------------------------------------------------------------

TEST_F(PntOpsTest, ExplodePnt_BreaksAtTheJointAndLabelsIt) {
    PntModel pm = ThreeSegments();
    Nurbs<double>& m = pm.Done();
    DArPntICell sel;
    sel.ValM().Add(1, 1);
    ExplodePntNurbs<double> op(m, sel, 1e-5);
    ASSERT_EQ(op.m_elems.Length(), 2);
    ASSERT_EQ(op.m_edit_elems.Length(), 1);
    ASSERT_EQ(op.m_split_pnts.Length(), 2);
    // Both entries name model point 1: the joint is listed once for each of the two curve ends
    // that met there.
    EXPECT_EQ(op.m_split_pnts[0], 1);
    EXPECT_EQ(op.m_split_pnts[1], 1);
    // Each end at the joint has a point of its own, and both are the output selection.
    PRef<double> const& endA = PCur(op, 0).LastP();
    PRef<double> const& startB = PCur(op, 1).Seg()[0]->PC(0);
    // This is the opposite of the boolean cut, whose pieces share one point at the cut. Here the
    // positions agree at x = 10 but the points are separate.
    EXPECT_FALSE(endA.IsSamePnt(startB));
    EXPECT_NEAR(endA.CalcCp().x, 10, 1e-12);
    EXPECT_NEAR(startB.CalcCp().x, 10, 1e-12);
    auto const* out = dynamic_cast<DArPntICell const*>(op.OutSelP());
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Val().Length(), 2);

    RecordingViewport<double> vpt;
    op.Draw(vpt, nullptr);
    std::vector<std::string> const texts = vpt.Texts();
    // The joint gets a single label, not one for each of its two ends.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "2");
}

TEST_F(PntOpsTest, ExplodePnt_PointsOfSurfacesOrOfNothingChangeNothing) {
    PntModel pm = ThreeSegments();
    int const a = pm.P(0, 5);
    int const b = pm.P(5, 5);
    int const c = pm.P(0, 9);
    // Point a now belongs to a triangle and to no curve, while the point added next belongs to no
    // element. They are the two kinds of selection that have no joint to break.
    pm.Add(new Triangle<double>(pm.m.m_points, nullptr, Vec3<int>(a, b, c)));
    int const lone = pm.P(50, 50);
    Nurbs<double>& m = pm.Done();
    for (int p : {a, lone}) {
        DArPntICell sel;
        sel.ValM().Add(p, 1);
        ExplodePntNurbs<double> op(m, sel, 1e-5);
        EXPECT_EQ(op.m_elems.Length(), 0) << p;
        EXPECT_EQ(op.m_edit_elems.Length(), 0) << p;
        EXPECT_EQ(op.m_split_pnts.Length(), 0) << p;
    }
    // Made by key there is no selection message: nothing is exploded.
    Cell* cell = Cell::CreateBySKey(ExplodePntNurbs<double>::c_skey);
    ASSERT_NE(cell, nullptr);
    cell->Processing(m);
    static_cast<ExplodePntNurbs<double>*>(cell)->Alloc();
    EXPECT_EQ(static_cast<ExplodePntNurbs<double>*>(cell)->m_elems.Length(), 0);
    delete cell;
}

} // namespace
