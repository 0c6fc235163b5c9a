// Profile pick chains: picked curve segments and surface edges grow a connected rail at either
// end, closed rails refuse further edges, and the rail is exported as oriented segments that
// stay valid after the model's own segments are gone.

#include "tool/ProfileHPick.h"
#include "geom/elem/Points.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/SurPick.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using V3 = Vec3<double>;

// Point picks that answer the curve-point and surface-point kind tests.
class ProfCurPnt : public PntPick<double> {
public:
    using PntPick<double>::PntPick;
    GeomPick<double>* Clone() const override { return new ProfCurPnt(*this); }
    bool IsPntCurPick() const override { return true; }
};

class ProfSurPnt : public PntPick<double> {
public:
    using PntPick<double>::PntPick;
    GeomPick<double>* Clone() const override { return new ProfSurPnt(*this); }
    bool IsPntSurfPick() const override { return true; }
};

// A rail point that carries a size, to see which values travel along the rail.
class ProfSizedPick : public PosHPick {
public:
    double m_size = 0.0;

    using PosHPick::PosHPick;
    PosHPick* CloneRef(GeomPick<double> const& pick, V3 const& pos) const override {
        return new ProfSizedPick(pick, pos);
    }
    void CopyTagValues(PosHPick const& other) override {
        m_size = static_cast<ProfSizedPick const&>(other).m_size;
    }
};

// Corners of a unit square, 0 (0,0) 1 (1,0) 2 (1,1) 3 (0,1), and a fifth point far away.
struct ProfChainKit {
    Points<double> store;
    std::vector<std::unique_ptr<BaseSegment<double>>> segs;
    Container<ChainHPick> chain;
    Container<PosHPick> pnts;
    ProfSizedPick proto{PntPick<double>(-1), V3(0, 0, 0)};

    ProfChainKit() {
        for (V3 const& p : {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(5, 5, 0)})
            store.AddPoint(p, 8);
    }
    BaseSegment<double>& Line(int a, int b) {
        segs.push_back(std::make_unique<LineSegment<double>>(store, a, b));
        return *segs.back();
    }
    int AddCur(int a, int b, int item = 0, int edg = 0) {
        return ChainHPick::AddEdgPickToChain(chain, pnts, proto, Line(a, b),
                                             CurPick<double>(item, edg, -1, 0.5));
    }
    int AddSurf(int a, int b, int item = 0, int edg = 0) {
        return ChainHPick::AddEdgPickToChain(chain, pnts, proto, Line(a, b),
                                             ESurPick<double>(item, 0, edg, -1, 0.5));
    }
    // The rail as the stored points of its entries' ends, by position.
    std::vector<std::pair<V3, V3>> Ends() const {
        std::vector<std::pair<V3, V3>> out;
        for (int k = 0; k < chain.Length(); ++k)
            out.emplace_back(chain[k]->Start()->m_pos, chain[k]->End()->m_pos);
        return out;
    }
};

} // namespace

TEST(ProfileHPick, PositionPicksCompareByStoredPointOrPosition) {
    struct Case {
        char const* what;
        bool surfA;
        int pntA;
        V3 posA;
        bool surfB;
        int pntB;
        V3 posB;
        bool equal;
    };
    Case const cases[] = {
        {"curve points half the tolerance apart", false, 1, V3(1, 1, 1), false, 2,
         V3(1 + 0.5e-10, 1 + 0.5e-10, 1 + 0.5e-10), true},
        {"curve points twice the tolerance apart in one coordinate", false, 1, V3(1, 1, 1), false,
         1, V3(1, 1 + 2e-10, 1), false},
        {"surface points on different stored points at one position", true, 1, V3(1, 1, 1), true, 2,
         V3(1, 1, 1), false},
        {"surface points on one stored point at different positions", true, 3, V3(0, 0, 0), true, 3,
         V3(9, 9, 9), true},
        {"a surface and a curve point compare by position", true, 3, V3(0, 0, 0), false, 4,
         V3(0, 0, 0), true},
    };
    for (Case const& c : cases) {
        std::unique_ptr<GeomPick<double>> a(
            c.surfA ? static_cast<GeomPick<double>*>(new ProfSurPnt(c.pntA))
                    : new ProfCurPnt(c.pntA));
        std::unique_ptr<GeomPick<double>> b(
            c.surfB ? static_cast<GeomPick<double>*>(new ProfSurPnt(c.pntB))
                    : new ProfCurPnt(c.pntB));
        PosHPick const pa(*a, c.posA);
        PosHPick const pb(*b, c.posB);
        EXPECT_EQ(pa == pb, c.equal) << c.what;
        EXPECT_EQ(pb == pa, c.equal) << c.what;
    }
}

TEST(ProfileHPick, CellsAnswerTheirKeysAndCopyTheirPick) {
    CurPick<double> const pick(3, 1, -1, 0.25);
    ProfChainKit k;
    ChainHPick const c(pick, k.Line(0, 1));
    EXPECT_EQ(c.CellSKey(), ChainHPick::c_skey);
    EXPECT_EQ(c.BaseCellSKey(), HPick::c_skey);
    EXPECT_STREQ(c.CellName(), "ChainHPick");
    EXPECT_NE(&c.PickC(), static_cast<GeomPick<double> const*>(&pick));
    EXPECT_TRUE(c.PickC().IsEqualItemEdg(pick));
    EXPECT_EQ(c.PickC().EdgT(), 0.25);
    PosHPick const p(ProfCurPnt(2), V3(1, 2, 3));
    EXPECT_EQ(p.BaseCellSKey(), HPick::c_skey);
    EXPECT_STREQ(p.CellName(), "PosHPick");
    EXPECT_EQ(HPick::BaseCellSKeyStat(), HCell::c_skey);
    std::unique_ptr<PosHPick> r(k.proto.CloneRef(ProfSurPnt(4), V3(4, 5, 6)));
    EXPECT_NE(dynamic_cast<ProfSizedPick*>(r.get()), nullptr) << "the prototype's own class";
    EXPECT_TRUE(r->PickC().IsPntSurfPick());
    EXPECT_EQ(r->PickC().ItemI(), 4);
}

TEST(ProfileHPick, OpenRailsOfSurfaceEdgesShareJointsAndCurveRailsDoubleThem) {
    ProfChainKit s;
    EXPECT_EQ(s.AddSurf(0, 1, 0), 0);
    EXPECT_EQ(s.AddSurf(1, 2, 1), 1);
    EXPECT_EQ(s.AddSurf(2, 3, 2), 2);
    EXPECT_EQ(s.pnts.Length(), 4);
    EXPECT_FALSE(ChainHPick::IsClosed(s.chain));
    for (int k = 1; k < 3; ++k) EXPECT_EQ(s.chain[k]->Start(), s.chain[k - 1]->End());
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(s.pnts[k]->PickC().IsPntSurfPick());

    ProfChainKit c;
    EXPECT_EQ(c.AddCur(0, 1), 0);
    EXPECT_EQ(c.AddCur(1, 2), 1);
    EXPECT_EQ(c.AddCur(2, 3), 2);
    EXPECT_EQ(c.pnts.Length(), 6);
    for (int k = 1; k < 3; ++k) {
        EXPECT_NE(c.chain[k]->Start(), c.chain[k - 1]->End());
        EXPECT_TRUE(*c.chain[k]->Start() == *c.chain[k - 1]->End());
    }
    for (int k = 0; k < 6; ++k) EXPECT_TRUE(c.pnts[k]->PickC().IsPntCurPick());
}

TEST(ProfileHPick, AnEdgeAtTheStartReversesTheRail) {
    ProfChainKit k;
    ASSERT_EQ(k.AddSurf(1, 2), 0);
    // Edge 0 -> 1 touches the start (point 1): the rail turns round and the edge follows at
    // the end, running from 1 to 0.
    EXPECT_EQ(k.AddSurf(0, 1), 1);
    std::vector<std::pair<V3, V3>> const want = {{V3(1, 1, 0), V3(1, 0, 0)},
                                                 {V3(1, 0, 0), V3(0, 0, 0)}};
    EXPECT_EQ(k.Ends(), want);
    // An edge touching neither end is refused, nothing changes.
    EXPECT_EQ(k.AddSurf(3, 4), -1);
    EXPECT_EQ(k.chain.Length(), 2);
    EXPECT_EQ(k.pnts.Length(), 3);
    // Its reversed edge 3 -> 0 attaches at the end by its last point.
    EXPECT_EQ(k.AddSurf(3, 0), 2);
    EXPECT_TRUE(k.chain[2]->End()->m_pos == V3(0, 1, 0));
}

TEST(ProfileHPick, ClosingASurfaceRailAddsNoPickAndAClosedRailRefusesEdges) {
    ProfChainKit k;
    k.AddSurf(0, 1);
    k.AddSurf(1, 2);
    k.AddSurf(2, 3);
    ASSERT_EQ(k.pnts.Length(), 4);
    EXPECT_EQ(k.AddSurf(3, 0), 3);
    EXPECT_EQ(k.pnts.Length(), 4);
    EXPECT_EQ(k.chain[3]->End(), k.chain[0]->Start());
    EXPECT_TRUE(ChainHPick::IsClosed(k.chain));
    EXPECT_EQ(k.AddSurf(0, 2), -1);
    EXPECT_EQ(k.chain.Length(), 4);

    // A curve rail closes with a fifth, coincident pick.
    ProfChainKit c;
    c.AddCur(0, 1);
    c.AddCur(1, 2);
    c.AddCur(2, 0);
    EXPECT_EQ(c.pnts.Length(), 6);
    EXPECT_TRUE(ChainHPick::IsClosed(c.chain));
    EXPECT_EQ(c.AddCur(0, 3), -1);
}

TEST(ProfileHPick, AClosedFirstSegmentClosesTheRailAtOnce) {
    ProfChainKit k;
    DynamicArray<int> ring;
    for (int i : {0, 1, 2, 3, 0}) ring.Add(i, 8);
    k.segs.push_back(std::make_unique<NurbsSegment<double>>(k.store, ring, nullptr, e_p1, false));
    BaseSegment<double>& circle = *k.segs.back();
    ASSERT_TRUE(circle.IsLocked());
    EXPECT_EQ(ChainHPick::AddEdgPickToChain(k.chain, k.pnts, k.proto, circle,
                                            CurPick<double>(0, 0, -1, 0.5)),
              0);
    ASSERT_EQ(k.pnts.Length(), 1);
    EXPECT_EQ(k.chain[0]->Start(), k.chain[0]->End());
    EXPECT_TRUE(ChainHPick::IsClosed(k.chain));
    EXPECT_EQ(k.AddCur(0, 4), -1);
    EXPECT_EQ(k.pnts.Length(), 1);
    // A closed segment offered to an open rail is refused too.
    ProfChainKit o;
    o.AddCur(4, 1);
    o.segs.push_back(std::make_unique<NurbsSegment<double>>(o.store, ring, nullptr, e_p1, false));
    o.segs.back()->m_closed = true;
    EXPECT_EQ(ChainHPick::AddEdgPickToChain(o.chain, o.pnts, o.proto, *o.segs.back(),
                                            CurPick<double>(0, 0, -1, 0.5)),
              -1);
}

TEST(ProfileHPick, TheNewFarEndTakesTheValuesOfTheOldEnd) {
    ProfChainKit k;
    k.AddCur(0, 1);
    static_cast<ProfSizedPick*>(k.chain[0]->End())->m_size = 2.5;
    k.AddCur(1, 2);
    EXPECT_EQ(static_cast<ProfSizedPick*>(k.chain[1]->End())->m_size, 2.5);
    // The joint's second pick keeps its default.
    EXPECT_EQ(static_cast<ProfSizedPick*>(k.chain[1]->Start())->m_size, 0.0);
    static_cast<ProfSizedPick*>(k.chain[1]->End())->m_size = 4.0;
    // Growing at the start: the rail turns round, and the old start (now the end) hands on.
    static_cast<ProfSizedPick*>(k.chain[0]->Start())->m_size = 7.0;
    k.AddCur(3, 0);
    EXPECT_EQ(static_cast<ProfSizedPick*>(k.chain[2]->End())->m_size, 7.0);
}

TEST(ProfileHPick, RailExportRunsAlongTheRailAndSurvivesTheModelsSegments) {
    ProfChainKit k;
    k.AddSurf(1, 2);
    k.AddSurf(0, 1); // reverses the rail: 2 -> 1, then 1 -> 0
    k.AddSurf(3, 0); // attached by its end: 0 -> 3
    // The model's segments are rebuilt (as when the mesh is read again): the chain's own copies
    // remain.
    k.segs.clear();
    Container<BaseSegment<double>> rail;
    ASSERT_TRUE(ChainHPick::ExportRailNSeg(rail, k.chain));
    ASSERT_EQ(rail.Length(), 3);
    V3 const want[3][2] = {
        {V3(1, 1, 0), V3(1, 0, 0)}, {V3(1, 0, 0), V3(0, 0, 0)}, {V3(0, 0, 0), V3(0, 1, 0)}};
    for (int j = 0; j < 3; ++j) {
        BaseSegment<double> const& s = *rail[j];
        EXPECT_TRUE(s.PC(0).CalcCp() == want[j][0]) << j;
        EXPECT_TRUE(s.PC(s.Count() - 1).CalcCp() == want[j][1]) << j;
        EXPECT_GE(s.Pnt(0), 0) << "surface edges keep their stored points";
    }

    ProfChainKit c;
    c.AddCur(0, 1);
    c.AddCur(2, 1); // attached by its end, exported reversed
    c.segs.clear();
    Container<BaseSegment<double>> crv;
    ASSERT_TRUE(ChainHPick::ExportRailNSeg(crv, c.chain));
    ASSERT_EQ(crv.Length(), 2);
    EXPECT_TRUE(crv[1]->PC(0).CalcCp() == V3(1, 0, 0));
    EXPECT_TRUE(crv[1]->PC(1).CalcCp() == V3(1, 1, 0));
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(crv[j]->Pnt(0), -1) << "curve copies leave the point store";
        EXPECT_EQ(crv[j]->Pnt(1), -1);
    }

    Container<ChainHPick> empty;
    Container<BaseSegment<double>> none;
    EXPECT_FALSE(ChainHPick::ExportRailNSeg(none, empty));
    EXPECT_FALSE(ChainHPick::IsClosed(empty));
}
