// The Round Corner operation on curves: which pieces a rounded loop is made of (copied edges,
// trims, rounds, in loop order, none twice), fillets at the asked radius and tangent to both
// legs, chamfers at the asked width, corners that share an edge limited against each other,
// corners without a usable value left sharp, the joints of the new curve closed, and
// selections that do not fit the model refused.

#include "RefModelKit.h"

#include "geom/segment/BaseSegment.h"
#include "ntools/edit/Pt0ParamSel.h"
#include "ntools/edit/RoundCornNurbs.h"
#include "options/OptSetTags.h"
#include "options/RCornOpt.h"
#include "options/RoundOptCell.h"

#include <cmath>
#include <memory>

namespace {

using V3 = Vec3<double>;

class RoundCornNurbsTest : public NurbsCellsTest {
protected:
    std::unique_ptr<RefModel> held = std::make_unique<RefModel>();
    RefModel& M() { return *held; }
    // A new empty model and selection.
    void Fresh() {
        held = std::make_unique<RefModel>();
        sel.m_recs.Reset();
    }
    RCornOpt opt;
    Pt0ParamSel<double> sel;

    void Mode(int mode) { OptSetSetInt(*opt.RoundM(), RoundOptCell::e_Mode, mode); }
    void Corner(int elem, int edg, double value) {
        PtParam<double> r;
        r.m_pt.m_elem = elem;
        r.m_pt.m_ih = 0;
        r.m_pt.m_edg = edg;
        r.m_value = value;
        sel.m_recs.Add(r, 4);
    }
    std::unique_ptr<RoundCornNurbs<double>> Run() {
        auto op = std::make_unique<RoundCornNurbs<double>>();
        op->m_tolerance = static_cast<double>(1e-5f);
        op->Processing(sel);
        op->Processing(M().m);
        op->Processing(opt);
        op->Alloc();
        return op;
    }
};

BaseCurve<double> const& OutCurve(RoundCornNurbs<double> const& op, int i = 0) {
    return *dynamic_cast<BaseCurve<double> const*>(op.m_elems[i]);
}

// The segment tags of a rounded curve: -1 copied or trimmed, else the corner's index.
std::vector<int> Tags(BaseCurve<double> const& c) {
    std::vector<int> out;
    for (int s = 0; s < c.SegCount(); ++s) out.push_back(c.Seg()[s]->m_id);
    return out;
}

V3 At(BaseSegment<double> const& s, double f) {
    V3 p;
    s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * f);
    return p;
}

// Consecutive segments meet (and a closed curve closes).
void ExpectJoined(BaseCurve<double> const& c) {
    int const n = c.SegCount();
    for (int s = 0; s + 1 < n + (c.m_closed ? 1 : 0); ++s) {
        V3 const a = At(*c.Seg()[s], 1.0);
        V3 const b = At(*c.Seg()[(s + 1) % n], 0.0);
        EXPECT_LT((a - b).Length(), 1e-12) << "joint " << s;
    }
}

// A right-angle polyline (0,0)-(2,0)-(2,2)-(0,2) in the z = 0 plane.
std::vector<V3> const c_hook{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};

} // namespace

TEST_F(RoundCornNurbsTest, AFilletOnAnOpenCurveReplacesItsCornerByTheArc) {
    int const c = M().Polyline(c_hook);
    Mode(0);
    Corner(c, 1, 0.5);
    auto op = Run();
    ASSERT_EQ(op->m_elems.Length(), 1);
    ASSERT_EQ(op->m_edit_elems.Length(), 1);
    EXPECT_EQ(op->m_edit_elems[0], c);
    BaseCurve<double> const& cur = OutCurve(*op);
    EXPECT_FALSE(cur.m_closed);
    // Segment 0 trimmed, the round, segment 1 trimmed, segment 2 whole.
    EXPECT_EQ(Tags(cur), (std::vector<int>{-1, 0, -1, -1}));
    ExpectJoined(cur);
    V3 const centre(1.5, 0.5, 0);
    BaseSegment<double> const& arc = *cur.Seg()[1];
    for (int k = 0; k <= 200; ++k)
        EXPECT_NEAR((At(arc, k / 200.0) - centre).Length(), 0.5, 1e-9) << k;
    // Tangent to both legs where it leaves them.
    EXPECT_LT((At(arc, 0) - V3(1.5, 0, 0)).Length(), 1e-12);
    EXPECT_LT((At(arc, 1) - V3(2, 0.5, 0)).Length(), 1e-12);
    V3 t0;
    V3 t1;
    arc.CalcTan(t0, arc.StartT());
    arc.CalcTan(t1, arc.EndT());
    t0.Normalize();
    t1.Normalize();
    EXPECT_NEAR(t0.y, 0.0, 1e-9);
    EXPECT_NEAR(t1.x, 0.0, 1e-9);
    // The untouched end keeps its stored point; the last segment is copied whole.
    EXPECT_LT((At(*cur.Seg()[3], 1) - V3(0, 2, 0)).Length(), 1e-12);
}

TEST_F(RoundCornNurbsTest, AChamferCutsAtTheAskedWidth) {
    int const c = M().Polyline(c_hook);
    Mode(1);
    Corner(c, 1, 0.6);
    auto op = Run();
    ASSERT_EQ(op->m_elems.Length(), 1);
    BaseSegment<double> const& cham = *OutCurve(*op).Seg()[1];
    EXPECT_NEAR((At(cham, 1) - At(cham, 0)).Length(), 0.6, 1e-9);
    EXPECT_NEAR(At(cham, 0).y, 0.0, 1e-12);
    EXPECT_NEAR(At(cham, 1).x, 2.0, 1e-12);
}

TEST_F(RoundCornNurbsTest, ClosedLoopsEmitEveryEdgeOnceInLoopOrder) {
    struct Case {
        int a, b;              // the corners: starts of edges a and b
        std::vector<int> tags; // the expected pieces
    };
    // Corners at edges 0 and 2: 3', R0, 0', 1', R1, 2'. Corners at 0 and 1 (sharing edge 0):
    // 2, 3', R0, 0'', R1, 1'.
    std::vector<Case> const cases{{0, 2, {-1, 0, -1, -1, 1, -1}}, {0, 1, {-1, -1, 0, -1, 1, -1}}};
    for (Case const& k : cases) {
        Fresh();
        DynamicArray<int> idx;
        for (V3 const& q : std::vector<V3>{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}})
            idx.Add(M().P(q), 4);
        int const c = M().Add(new NurbsCurve<double>(M().m.m_points, idx, true));
        Mode(0);
        Corner(c, k.a, 0.5);
        Corner(c, k.b, 0.5);
        auto op = Run();
        ASSERT_EQ(op->m_elems.Length(), 1);
        BaseCurve<double> const& cur = OutCurve(*op);
        EXPECT_TRUE(cur.m_closed);
        EXPECT_EQ(Tags(cur), k.tags) << k.a << " " << k.b;
        ExpectJoined(cur);
        // The loop keeps its length less what each fillet cuts off: 4 sides of 2, and every
        // right-angle fillet of radius r shortens it by (2 - pi / 2) r.
        double len = 0;
        for (int s = 0; s < cur.SegCount(); ++s)
            for (int j = 0; j < 400; ++j)
                len += (At(*cur.Seg()[s], (j + 1) / 400.0) - At(*cur.Seg()[s], j / 400.0)).Length();
        EXPECT_NEAR(len, 8 - 2 * (2 - M_PI / 2) * 0.5, 1e-5);
    }
}

TEST_F(RoundCornNurbsTest, RoundsThatWouldOverlapOnASharedEdgeAreLimited) {
    // A short middle edge (0.4) between two right angles, both asked for radius 0.5: the
    // weighted limits meet in its middle instead of crossing.
    int const c = M().Polyline({{0, 0, 0}, {2, 0, 0}, {2, 0.4, 0}, {0, 0.4, 0}});
    Mode(0);
    Corner(c, 1, 0.5);
    Corner(c, 2, 0.5);
    auto op = Run();
    ASSERT_EQ(op->m_elems.Length(), 1);
    BaseCurve<double> const& cur = OutCurve(*op);
    ExpectJoined(cur);
    for (int s = 0; s < cur.SegCount(); ++s) {
        V3 const a = At(*cur.Seg()[s], 0);
        V3 const b = At(*cur.Seg()[s], 1);
        EXPECT_LE(std::max(a.y, b.y), 0.4 + 1e-12);
        EXPECT_GE(std::min(a.y, b.y), -1e-12);
    }
}

TEST_F(RoundCornNurbsTest, ACornerWithoutAUsableValueStaysSharp) {
    for (double v : {0.0, -1.0, std::nan("")}) {
        Fresh();
        int const c = M().Polyline(c_hook);
        Corner(c, 1, v);
        auto op = Run();
        ASSERT_EQ(op->m_elems.Length(), 1) << v;
        BaseCurve<double> const& cur = OutCurve(*op);
        EXPECT_EQ(Tags(cur), (std::vector<int>{-1, -1, -1})) << v;
        EXPECT_LT((At(*cur.Seg()[0], 1) - V3(2, 0, 0)).Length(), 1e-12);
        ExpectJoined(cur);
    }
}

TEST_F(RoundCornNurbsTest, ASelectionThatDoesNotFitTheModelRoundsNothing) {
    int const c = M().Polyline(c_hook);
    Corner(c, 7, 0.5);
    auto op = Run();
    EXPECT_EQ(op->m_elems.Length(), 0);
    EXPECT_EQ(op->m_edit_elems.Length(), 0);
    sel.m_recs.Reset();
    Corner(c + 3, 0, 0.5);
    op = Run();
    EXPECT_EQ(op->m_elems.Length(), 0);
}

TEST_F(RoundCornNurbsTest, StoredModeAndLimitsOutOfRangeAreReadInRange) {
    RoundOptCell* r = opt.RoundM();
    ASSERT_NE(r, nullptr);
    OptSetSetInt(*r, RoundOptCell::e_Mode, 9);
    OptSetSetInt(*r, RoundOptCell::e_Limits, -4);
    RoundOpt const ro = RoundOptOf(r);
    EXPECT_EQ(ro.Mode(), RoundOpt::c_mode_blend);
    EXPECT_EQ(ro.Limits(), RoundOpt::c_limit_weighted);
}

TEST_F(RoundCornNurbsTest, ACurveThatGivesNoRoundedCurveStaysInTheModel) {
    // A curve whose one segment spans no parameters, as a damaged file may hold one: nothing
    // is left of it to round, and nothing replaces it, so it must not be removed either.
    ObjectArray<PntPw<double>> cps;
    for (V3 const& q : {V3(0, 0, 0), V3(1, 0, 0)}) cps.AddEmptyM(2).AllocCpPnt(q, M().P(q));
    BKnot<double> k;
    k.ReAlloc(4);
    for (int i = 0; i < 4; ++i) k[i] = 0.0;
    k.m_p = static_cast<e_p>(1);
    int const c = M().Add(new NurbsCurve<double>(
        M().m.m_points, new BSplineSegment<double>(cps, k, -1, e_SegIdTag), false));
    // A round curve next to it is rounded as usual.
    int const h = M().Polyline(c_hook);
    Mode(0);
    Corner(c, 0, 0.5);
    Corner(h, 1, 0.5);
    auto op = Run();
    ASSERT_EQ(op->m_elems.Length(), 1);
    EXPECT_EQ(Tags(OutCurve(*op)), (std::vector<int>{-1, 1, -1, -1}));
    int removed = 0;
    for (int i = 0; i < op->m_edit_elems.Length(); ++i) {
        EXPECT_NE(op->m_edit_elems[i], c) << "removed without a replacement";
        if (op->m_edit_elems[i] == h) ++removed;
    }
    EXPECT_EQ(removed, 1);
}
