// The line railing: a railing rebuilt along the chain drawn with its own chain tool (driven
// through the tool's mouse operations), the path kinds of "Mode" and the value types they give
// the chain's points.

#include "../../tool/construct/NetToolKit.h"

#include "objbase/ObjectCells.h"
#include "objects/railing/LineRailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "scene/HVal.h"
#include "tests/objbase/FreezeSidesCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

class LineRailingObjTest : public NetToolFixture {
protected:
    MemElements m_sink;
    std::unique_ptr<LineRailingObj> m_rail;

    LineRailingObjTest() {
        RegisterObjectCells();
        RegisterRailingOptCells();
        RegisterRailingObjCells();
        RegisterLineRailingObjCells();
    }
    void SetUp() override {
        NetToolFixture::SetUp();
        m_rail = std::make_unique<LineRailingObj>(m_sink);
        m_rail->NetM()->IniMode(NetTool::e_ModeFree);
    }
    void TearDown() override {
        if (m_rail != nullptr && m_rail->NetM() != nullptr) m_rail->NetM()->Reset();
        m_rail.reset();
        NetToolFixture::TearDown();
    }
    NetTool& Tool() { return *m_rail->NetM(); }
    void SetMode(int mode) { *m_rail->DataM()->TagM(LineRailingOpt::e_Mode).IntDirt() = mode; }
    std::vector<NV3> Path() {
        NetTool::Pts3 p;
        std::vector<NV3> out;
        if (Tool().ExportChainCS(p, nullptr, nullptr, nullptr))
            for (int i = 0; i < p.Length(); ++i) out.push_back(p[i]);
        return out;
    }
    int ValType(int i) {
        auto* vt = static_cast<::ValType*>(Tool().ToolValTypeTag().GetM());
        return vt->TagC(i).Int();
    }
};

TEST_F(LineRailingObjTest, TheObjectHasItsTagsAndIsMadeFromItsClassKey) {
    ASSERT_EQ(m_rail->TagCount(), 6);
    char const* const names[] = {"Materials", "UV", "Railing", "NetT", "Data", "Pan"};
    for (int i = 0; i < 6; ++i) EXPECT_STREQ(m_rail->TagC(i).m_name.Str(), names[i]);
    m_rail->AllocTags();
    EXPECT_EQ(m_rail->TagCount(), 6);
    EXPECT_STREQ(m_rail->ChoiceName(), "Railing");
    EXPECT_TRUE(m_rail->IsTool());
    EXPECT_TRUE(m_rail->IsBuild());
    EXPECT_FALSE(m_rail->IsParentModifier());
    EXPECT_EQ(m_rail->ToolC(), m_rail->NetC());
    EXPECT_NE(m_rail->PanelM(), nullptr);
    std::unique_ptr<Cell> made(Cell::CreateBySKey(LineRailingObj::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<HCell*>(made.get())->TagCount(), 6);
    // Each object made from its class key works over a sink of its own.
    std::unique_ptr<Cell> other(Cell::CreateBySKey(LineRailingObj::c_skey));
    ASSERT_NE(other, nullptr);
    auto* const a = static_cast<LineRailingObj*>(static_cast<HCell*>(made.get()));
    auto* const b = static_cast<LineRailingObj*>(static_cast<HCell*>(other.get()));
    ASSERT_NE(a->m_elems, nullptr);
    EXPECT_NE(a->m_elems, b->m_elems);
    EXPECT_NE(a->m_elems, &m_sink);
}

TEST_F(LineRailingObjTest, OnePointBuildsNothingAndTwoPointsAStraightRailingAlongThem) {
    ChainTop(Tool(), {NV3(0, 0, 0)});
    EXPECT_FALSE(m_rail->AllocLineRailing());
    EXPECT_EQ(m_rail->m_polys.m_pols.Length(), 0);
    ChainTop(Tool(), {NV3(4, 0, 0)});
    ASSERT_TRUE(m_rail->AllocLineRailing());
    std::vector<NV3> const p = Path();
    ASSERT_EQ(p.size(), 2u);
    // The member path is the one straight segment between the two points.
    ASSERT_EQ(m_rail->m_path.Length(), 1);
    NV3 a;
    NV3 b;
    m_rail->m_path[0]->CalcCp(a, 0);
    m_rail->m_path[0]->CalcCp(b, m_rail->m_path[0]->Count() - 1);
    EXPECT_TRUE(NetNear(a, p[0]));
    EXPECT_TRUE(NetNear(b, p[1]));
    // Surfaces and their frozen polygons, standing up from the tool plane along the segment.
    EXPECT_GT(m_rail->m_polys.m_surfs.Length(), 0);
    EXPECT_GT(m_rail->m_polys.m_pols.Length(), 0);
    double const len = (p[1] - p[0]).Length();
    NV3 const dir = (p[1] - p[0]) * (1.0 / len);
    double zMin = 1e300;
    double zMax = -1e300;
    for (int i = 0; i < m_rail->m_polys.m_pnts.Length(); ++i) {
        NV3 const& q = m_rail->m_polys.m_pnts.m_pnts[i].m_pos;
        double const along = (q - p[0]).Dot(dir);
        EXPECT_GT(along, -0.5);
        EXPECT_LT(along, len + 0.5);
        NV3 const off = q - p[0] - dir * along;
        EXPECT_LT(std::hypot(off.x, off.y), 0.5);
        zMin = std::min(zMin, q.z);
        zMax = std::max(zMax, q.z);
    }
    double const high = OptSetDbl(*m_rail->RailingM(), RailingOpt::e_High, 0.0);
    EXPECT_GT(zMax, 0.5 * high);
    EXPECT_GE(zMin, -1e-9);
    // Write sends the polygons to the sink.
    size_t const before = m_sink.pols.size();
    m_rail->Write();
    EXPECT_GT(m_sink.pols.size(), before);
    // A reset forgets the path.
    m_rail->ResetGeom();
    EXPECT_EQ(m_rail->m_path.Length(), 0);
    EXPECT_EQ(m_rail->m_polys.m_pols.Length(), 0);
}

TEST_F(LineRailingObjTest, CurveAndSplineModesBuildOneCurvedPath) {
    ChainTop(Tool(), {NV3(0, 0, 0), NV3(3, 2, 0), NV3(6, 0, 0)});
    for (int mode : {1, 2}) {
        SetMode(mode);
        m_rail->ResetGeom();
        ASSERT_TRUE(m_rail->AllocLineRailing()) << mode;
        ASSERT_EQ(m_rail->m_path.Length(), 1) << mode;
        EXPECT_GT(m_rail->m_polys.m_pols.Length(), 0) << mode;
    }
    SetMode(7);
    m_rail->ResetGeom();
    EXPECT_FALSE(m_rail->AllocLineRailing());
    EXPECT_EQ(m_rail->m_polys.m_pols.Length(), 0);
}

TEST_F(LineRailingObjTest, ChangingTheModeSetsThePointValueTypesOnce) {
    SetMode(1);
    m_rail->Dirty();
    m_rail->Refresh();
    EXPECT_EQ(ValType(0), 0);
    EXPECT_EQ(ValType(1), 1);
    EXPECT_EQ(ValType(2), 1);
    // Unchanged mode: the value types are left as the user set them.
    *static_cast<::ValType*>(Tool().ToolValTypeTag().GetM())->TagM(0).IntDirt() = 2;
    m_rail->Dirty();
    m_rail->Refresh();
    EXPECT_EQ(ValType(0), 2);
    SetMode(0);
    m_rail->Dirty();
    m_rail->Refresh();
    EXPECT_EQ(ValType(0), -1);
    EXPECT_EQ(ValType(1), -1);
    EXPECT_EQ(ValType(2), -1);
    // Without a node nothing is built.
    EXPECT_EQ(m_rail->m_polys.m_pols.Length(), 0);
}

TEST_F(LineRailingObjTest, TheStoredSidesPerSegmentFreezeWithinTheBound) {
    // A straight railing: its polygon and point counts grow with the resolution.
    ChainTop(Tool(), {NV3(0, 0, 0), NV3(3, 0, 0)});
    ExpectFreezeSidesBounded([&](int sides) {
        EXPECT_TRUE(OptSetSetInt(*m_rail->RailingM(), RailingOpt::e_SidesPerSeg, sides));
        m_rail->ResetGeom();
        EXPECT_TRUE(m_rail->AllocLineRailing());
        return FreezeSidesCounts{m_rail->m_polys.m_pols.Length(), m_rail->m_polys.m_pnts.Length()};
    });
}

// Five hundred round sub-posts on each of two segments frozen at 512 sides a segment would be
// millions of points: nothing is built and nothing kept, not even the unfrozen surfaces;
// ten a segment are built, a surface and its polygons for every sub-post.
TEST_F(LineRailingObjTest, ARailingFrozenPastTheBuildBudgetBuildsNothing) {
    ChainTop(Tool(), {NV3(0, 0, 0), NV3(3, 0, 0), NV3(3, 3, 0)});
    PopupRailingObjOpt& opt = *m_rail->RailingM();
    for (auto [tag, v] :
         {std::pair{RailingOpt::e_SubPost, 3}, std::pair{RailingOpt::e_SubPostDivide, 1},
          std::pair{RailingOpt::e_SubPostCount, 500}, std::pair{RailingOpt::e_SidesPerSeg, 512}})
        ASSERT_TRUE(OptSetSetInt(opt, tag, v));
    EXPECT_FALSE(m_rail->AllocLineRailing());
    EXPECT_EQ(m_rail->m_polys.m_pols.Length(), 0);
    EXPECT_EQ(m_rail->m_polys.m_surfs.Length(), 0);
    EXPECT_EQ(m_rail->m_polys.m_pnts.Length(), 0);
    EXPECT_EQ(m_rail->m_path.Length(), 0);
    ASSERT_TRUE(OptSetSetInt(opt, RailingOpt::e_SubPostCount, 10));
    m_rail->ResetGeom();
    ASSERT_TRUE(m_rail->AllocLineRailing());
    EXPECT_GT(m_rail->m_polys.m_surfs.Length(), 20);
    EXPECT_GT(m_rail->m_polys.m_pols.Length(), m_rail->m_polys.m_surfs.Length());
    EXPECT_EQ(m_rail->m_path.Length(), 2);
}

} // namespace
