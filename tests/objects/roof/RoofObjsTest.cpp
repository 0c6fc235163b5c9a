// The line, rectangle and n-gon roof objects driven through their cells and their tools: tags
// and the registry, rebuilding on Refresh into closed roofs, the refusals, the stored mode
// remainder, the roof material and the reset; and each built the same by the host tools' builder.

#include "../../tool/construct/ArcCircKit.h"
#include "../../tool/construct/NetToolKit.h"
#include "tests/objbase/SolidCheck.h"

#include "cell/ValueCells.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjectCells.h"
#include "objects/prim/PrimObjs.h"
#include "objects/roof/Roof.h"
#include "objects/roof/RoofObjs.h"
#include "objects/roof/RoofOpt.h"
#include "options/RectToolSize.h"
#include "tool/construct/RectTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr double kRoofPi = std::numbers::pi;

void RoofObjRegister() {
    RegisterRectToolCells();
    RegisterObjectCells();
    RegisterPrimCells();
    RegisterPrimObjCells();
    RegisterRoofObjCells();
}

// The greatest height of the object's points.
double RoofObjTop(Polys const& ps) {
    double hi = -1e300;
    for (int i = 0; i < ps.m_pnts.Length(); ++i) hi = std::fmax(hi, ps.m_pnts.m_pnts[i].m_pos.z);
    return hi;
}

} // namespace

class RoofObjFixture : public ArcCircFixture {
protected:
    CurveMemElements m_sink;

    void SetUp() override {
        ArcCircFixture::SetUp();
        RoofObjRegister();
    }
    // A rectangle x by y typed after the first press of the rectangle tool.
    void TypeRect(RectTool& t, double x, double y) {
        Click(t, At(0, 0));
        for (auto [e, v] : {std::pair{RectToolSize::e_X, x}, std::pair{RectToolSize::e_Y, y}}) {
            RectToolSize* s = t.SizeDirtSynap();
            ASSERT_NE(s, nullptr);
            static_cast<DblCell*>(s->TagM(e).GetDirt())->ValM() = v;
            t.Refresh();
        }
    }
};

TEST_F(RoofObjFixture, ObjectsHoldTheirTagsInOrderAndAreMadeByTheRegistry) {
    struct Case {
        unsigned long long key;
        char const* cellName;
        char const* tool;
        int (*find)(char const*);
    } const cases[] = {
        {LineRoofObj::c_skey, "LineRoofObj", "NetT", &LineRoofObj::FindTagName},
        {RectRoofObj::c_skey, "RectRoofObj", "RecT", &RectRoofObj::FindTagName},
        {NGonRoofObj::c_skey, "NGonRoofObj", "CirT", &NGonRoofObj::FindTagName},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.cellName);
        std::unique_ptr<Cell> made(Cell::CreateBySKey(c.key));
        ASSERT_NE(made, nullptr);
        auto* o = dynamic_cast<RoofToolObj*>(made.get());
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->CellName(), c.cellName);
        EXPECT_STREQ(o->ChoiceName(), "Roof");
        EXPECT_EQ(o->BaseCellSKey(), BoolObj::c_skey);
        ASSERT_EQ(o->TagCount(), 7);
        char const* const names[] = {c.tool, "Data", "Roof", "Pan"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_STREQ(o->TagC(3 + i).m_name.Str(), names[i]);
            EXPECT_EQ(c.find(names[i]), 3 + i);
        }
        EXPECT_EQ(c.find("BoolOpt"), 2);
        EXPECT_TRUE(o->IsTool());
        EXPECT_NE(o->ToolM(), nullptr);
        EXPECT_NE(o->PanelM(), nullptr);
        EXPECT_EQ(o->CSysOwner(), 0);
        EXPECT_NE(o->RoofM(), nullptr);
        // Nothing drawn yet: nothing built.
        o->Refresh();
        EXPECT_EQ(o->m_polys.m_pols.Length(), 0);
    }
}

TEST_F(RoofObjFixture, RectangleRoofFollowsItsToolAndRefusesASizeAtTheThreshold) {
    RectRoofObj o(m_sink);
    RectTool& t = *o.RectM();
    // The tool's size is the object's own "Size".
    auto* data = dynamic_cast<RectRoofObjOpt*>(o.TagM(RectRoofObj::e_TagData).GetM());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(t.SizeC(), data->TagC(RectRoofObjOpt::e_Size).Get());
    TypeRect(t, 4, 2);
    o.Refresh();
    SolidCheck const s(o.m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(std::fabs(s.SignedVolume()), 4.0, 1e-9);
    EXPECT_NEAR(RoofObjTop(o.m_polys), 1.0, 1e-12);

    // A side not above the tool's threshold (which follows the rectangle's size) builds
    // nothing.
    double const tol = t.CalcThresh();
    static_cast<DblCell*>(t.SizeDirtSynap()->TagM(RectToolSize::e_Y).GetDirt())->ValM() = tol / 2;
    t.Refresh();
    EXPECT_LE(t.SizeY(), t.CalcThresh());
    EXPECT_FALSE(o.AllocRectRoof());
    o.Dirty();
    o.Refresh();
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
}

TEST_F(RoofObjFixture, AStoredModeIsTakenModuloThreeEvenBelowMinusThree) {
    RectRoofObj o(m_sink);
    st_UV_OPTIONS uv;
    // -4 leaves the remainder 2 (turned), -6 leaves 0.
    ASSERT_TRUE(o.AllocRectRoof(-4, 4, 2, -1, nullptr, uv));
    EXPECT_NEAR(RoofObjTop(o.m_polys), 2.0, 1e-12);
    ASSERT_TRUE(o.AllocRectRoof(-6, 4, 2, -1, nullptr, uv));
    EXPECT_NEAR(RoofObjTop(o.m_polys), 1.0, 1e-12);
}

TEST_F(RoofObjFixture, NGonRoofIsAPyramidOverTheCircleToolsPolygon) {
    NGonRoofObj o(m_sink);
    auto* data = dynamic_cast<NGonRoofObjOpt*>(o.TagM(NGonRoofObj::e_TagData).GetM());
    ASSERT_NE(data, nullptr);
    OptSetSetInt(*data, NGonRoofObjOpt::e_Sides, 6);
    CircTool& t = *dynamic_cast<CircTool*>(o.ToolM());
    EXPECT_FALSE(o.AllocNGonRoof());
    PressDrag(t, At(0, 0), At(2, 0));
    Click(t, At(2, 0));
    o.Refresh();
    ASSERT_GT(o.m_polys.m_pols.Length(), 0);
    double const r = t.RadiusA();
    SolidCheck const s(o.m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    // A hexagon of circumradius r under an apex at r * tan(45 degrees).
    double const area = 0.5 * 6 * r * r * std::sin(2 * kRoofPi / 6);
    EXPECT_NEAR(std::fabs(s.SignedVolume()), area * r / 3, 1e-9);
    EXPECT_EQ(o.m_polys.m_pols.Length(), 7);
}

TEST_F(RoofObjFixture, MaterialIsTheNamedOneTheBuiltInRoofOrNone) {
    RectRoofObj o(m_sink);
    RoofOpt& opt = *o.RoofM();
    st_UV_OPTIONS uv;
    auto polMats = [&] {
        std::vector<int> m;
        for (int i = 0; i < o.m_polys.m_pols.Length(); ++i)
            m.push_back(o.m_polys.m_pols[i]->m_matI);
        return m;
    };
    // Off: no material, the list emptied, and the chosen name cleared with it.
    auto* named = dynamic_cast<CMaterial*>(opt.TagM(RoofOpt::e_RoofMat).GetM());
    ASSERT_NE(named, nullptr);
    *named = CMaterial("slate", Vec3<double>(0.2, 0.2, 0.3));
    ASSERT_TRUE(o.AllocRectRoof(0, 4, 2, -1, nullptr, uv));
    EXPECT_EQ(m_sink.m_materials.Length(), 0);
    for (int m : polMats()) EXPECT_EQ(m, -1);
    EXPECT_STREQ(named->Name().Str(), "");
    // On with a name: that material, reused when the list holds it already.
    *named = CMaterial("slate", Vec3<double>(0.2, 0.2, 0.3));
    OptSetSetInt(opt, RoofOpt::e_CustMat, 1);
    ASSERT_TRUE(o.AllocRectRoof(0, 4, 2, -1, nullptr, uv));
    ASSERT_EQ(m_sink.m_materials.Length(), 1);
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "slate");
    for (int m : polMats()) EXPECT_EQ(m, 0);
    // On without a name: the built-in roof material.
    *named = CMaterial();
    ASSERT_TRUE(o.AllocRectRoof(0, 4, 2, -1, nullptr, uv));
    ASSERT_EQ(m_sink.m_materials.Length(), 1);
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "roof");
    EXPECT_EQ(m_sink.m_materials[0]->m_color, Vec3<double>(0.5, 0.51171875, 0.63671875));
    for (int m : polMats()) EXPECT_EQ(m, 0);
}

TEST_F(RoofObjFixture, ResetRestoresTheOptionsButKeepsANamedRoofMaterial) {
    NGonRoofObj o(m_sink);
    RoofOpt& opt = *o.RoofM();
    OptSetSetInt(opt, RoofOpt::e_Type, 2);
    OptSetSetDbl(opt, RoofOpt::e_SideSlope, 0.3);
    *dynamic_cast<CMaterial*>(opt.TagM(RoofOpt::e_RoofMat).GetM()) =
        CMaterial("tiles", Vec3<double>(1, 0, 0));
    auto* data = dynamic_cast<NGonRoofObjOpt*>(o.TagM(NGonRoofObj::e_TagData).GetM());
    OptSetSetInt(*data, NGonRoofObjOpt::e_Sides, 5);
    o.DefaultTags();
    EXPECT_EQ(opt.Int(RoofOpt::e_Type), 0);
    EXPECT_DOUBLE_EQ(opt.Dbl(RoofOpt::e_SideSlope), kRoofPi / 4);
    EXPECT_EQ(OptSetInt(*data, NGonRoofObjOpt::e_Sides, 0), 8);
    EXPECT_STREQ(dynamic_cast<CMaterial const*>(opt.TagC(RoofOpt::e_RoofMat).Get())->Name().Str(),
                 "tiles");
}

// ---- Line roof through its chain tool -----------------------------------------------------------

class LineRoofObjFixture : public NetToolFixture {
protected:
    CurveMemElements m_sink;

    LineRoofObjFixture() { RoofObjRegister(); }
};

TEST_F(LineRoofObjFixture, TheChainBuildsAnOpenRoofAndALockedChainARing) {
    LineRoofObj o(m_sink);
    NetTool& t = *o.NetM();
    // The tool's side and width are the object's own.
    auto* data = dynamic_cast<LineRoofObjOpt*>(o.TagM(LineRoofObj::e_TagData).GetM());
    ASSERT_NE(data, nullptr);
    OptSetSetDbl(*data, LineRoofObjOpt::e_Width, 2.0);
    EXPECT_DOUBLE_EQ(t.WidthVal(), 2.0);
    EXPECT_FALSE(o.AllocLineRoof());
    ChainTop(t, {{0, 0, 0}, {4, 0, 0}});
    o.Refresh();
    {
        SolidCheck const s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented());
        // A gable of span 2 over length 4, ridge 1 high.
        EXPECT_NEAR(std::fabs(s.SignedVolume()), 4.0, 1e-9);
        EXPECT_NEAR(RoofObjTop(o.m_polys), 1.0, 1e-12);
        EXPECT_EQ(o.m_polys.m_pols.Length(), 5);
    }
    // Four corners of a square, then locked: the ring of eight slopes and the bridged base.
    ClickOrtho(t, 2, {4, 4, 0});
    ClickOrtho(t, 2, {0, 4, 0});
    t.Close();
    ASSERT_TRUE(t.IsLocked());
    OptSetSetDbl(*data, LineRoofObjOpt::e_Width, 1.0);
    o.Dirty();
    o.Refresh();
    SolidCheck const ring(o.m_polys);
    EXPECT_TRUE(ring.IsClosedOriented());
    EXPECT_EQ(o.m_polys.m_pols.Length(), 9);
    EXPECT_NEAR(std::fabs(ring.SignedVolume()), 0.25 * 16, 1e-9);
    // The roof rises along local +Z over the chain's plane.
    EXPECT_NEAR(RoofObjTop(o.m_polys), 0.5, 1e-12);
}

// ---- The roof tools' builder and the roof cells -------------------------------------------------

// The host roof tools build through the legacy builder (Roof), the roof cells through their own
// entry points, each with its own form of the slope coupling and the UV references. The same
// roof options over the same chain, rectangle or polygon must give both the same solid: the same
// volume, the same ridge height and the same outline on the base plane.
namespace {

struct RoofTwoWaysCase {
    char const* name;
    int type;
    double side;
    // Custom end slopes where front is not negative.
    double front = -1;
    double back = -1;
};

void RoofTwoWaysOptions(RoofOpt& opt, RoofTwoWaysCase const& c) {
    bool const custom = c.front >= 0;
    OptSetSetInt(opt, RoofOpt::e_Type, c.type);
    OptSetSetDbl(opt, RoofOpt::e_SideSlope, c.side);
    OptSetSetInt(opt, RoofOpt::e_CustFrontBack, custom ? 1 : 0);
    OptSetSetDbl(opt, RoofOpt::e_FrontSlope, custom ? c.front : c.side);
    OptSetSetDbl(opt, RoofOpt::e_BackSlope, custom ? c.back : c.side);
}

// The distinct points of ps on the base plane (z = 0).
std::vector<Vec3<double>> RoofBasePoints(Polys const& ps) {
    std::vector<Vec3<double>> out;
    for (int k = 0; k < ps.m_pnts.Length(); ++k) {
        Vec3<double> const& q = ps.m_pnts.m_pnts[k].m_pos;
        if (std::fabs(q.z) > 1e-9) continue;
        bool seen = false;
        for (Vec3<double> const& o : out) seen = seen || o.Dist(q) < 1e-9;
        if (!seen) out.push_back(q);
    }
    return out;
}

// Whether every point of a lies within 1e-9 of a point of b.
bool RoofPointsCovered(std::vector<Vec3<double>> const& a, std::vector<Vec3<double>> const& b) {
    for (Vec3<double> const& p : a) {
        bool found = false;
        for (Vec3<double> const& q : b) found = found || p.Dist(q) < 1e-9;
        if (!found) return false;
    }
    return true;
}

void ExpectSameRoof(Polys const& byTool, Polys const& byCell) {
    SolidCheck const tool(byTool);
    SolidCheck const cell(byCell);
    EXPECT_TRUE(tool.IsClosedOriented());
    EXPECT_TRUE(cell.IsClosedOriented());
    double const volume = std::fabs(cell.SignedVolume());
    EXPECT_GT(volume, 0.0);
    EXPECT_NEAR(std::fabs(tool.SignedVolume()), volume, 1e-9);
    EXPECT_NEAR(RoofObjTop(byTool), RoofObjTop(byCell), 1e-12);
    std::vector<Vec3<double>> const baseTool = RoofBasePoints(byTool);
    std::vector<Vec3<double>> const baseCell = RoofBasePoints(byCell);
    EXPECT_GE(baseCell.size(), 3u);
    EXPECT_TRUE(RoofPointsCovered(baseTool, baseCell));
    EXPECT_TRUE(RoofPointsCovered(baseCell, baseTool));
}

VectorArray<Vec3<double>, double> RoofTwoWaysChain(std::vector<Vec3<double>> const& pts) {
    VectorArray<Vec3<double>, double> c;
    for (Vec3<double> const& p : pts) c.Add(p, 8);
    return c;
}

class RoofTwoWaysTest : public RoofObjFixture,
                        public ::testing::WithParamInterface<RoofTwoWaysCase> {};

} // namespace

TEST_P(RoofTwoWaysTest, TheLineRoofToolAndCellBuildTheSameRoof) {
    RoofTwoWaysCase const& c = GetParam();
    struct Chain {
        char const* name;
        std::vector<Vec3<double>> pts;
    } const chains[] = {
        {"straight", {{0, 0, 0}, {4, 0, 0}}},
        {"backwards", {{4, 1, 0}, {-1, 1, 0}}},
        {"corner", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}},
        {"closed", {{0, 0, 0}, {5, 0, 0}, {5, 4, 0}, {0, 4, 0}, {0, 0, 0}}},
    };
    for (Chain const& ch : chains)
        for (int side = 0; side <= 2; ++side) {
            SCOPED_TRACE(std::string(ch.name) + " side " + std::to_string(side));
            VectorArray<Vec3<double>, double> const chain = RoofTwoWaysChain(ch.pts);
            st_UV_OPTIONS uv;
            LineRoofObj cell(m_sink);
            RoofTwoWaysOptions(*cell.RoofM(), c);
            ASSERT_TRUE(cell.AllocLineRoof(chain, side, 1.5, -1, 1e-6, nullptr, uv));
            RoofOpt opt;
            RoofTwoWaysOptions(opt, c);
            Roof tool(m_sink);
            ASSERT_TRUE(tool.AllocLineRoofUV(opt, chain, side, 1.5, -1, LineRoofObj::LineRoofCSys(),
                                             1e-6, nullptr, uv));
            ExpectSameRoof(tool.m_polys, cell.m_polys);
        }
}

TEST_P(RoofTwoWaysTest, TheRectangleRoofToolAndCellBuildTheSameRoof) {
    RoofTwoWaysCase const& c = GetParam();
    struct Rect {
        int mode;
        double x, y;
    } const rects[] = {{0, 4, 2}, {1, 3, 5}, {2, 4, 2}, {0, 2, 2}};
    for (Rect const& r : rects) {
        SCOPED_TRACE("mode " + std::to_string(r.mode) + " " + std::to_string(r.x) + " by " +
                     std::to_string(r.y));
        st_UV_OPTIONS uv;
        RectRoofObj cell(m_sink);
        RoofTwoWaysOptions(*cell.RoofM(), c);
        ASSERT_TRUE(cell.AllocRectRoof(r.mode, r.x, r.y, -1, nullptr, uv));
        RoofOpt opt;
        RoofTwoWaysOptions(opt, c);
        Roof tool(m_sink);
        ASSERT_TRUE(tool.AllocRectRoofUV(opt, r.mode, 0, r.x, r.y, -1, nullptr, uv));
        ExpectSameRoof(tool.m_polys, cell.m_polys);
    }
}

TEST_P(RoofTwoWaysTest, TheNGonRoofToolAndCellBuildTheSameRoof) {
    RoofTwoWaysCase const& c = GetParam();
    double const r2 = 1.25;
    struct NGon {
        int mode, tipEdge;
        double radius;
        double const* radius2;
        int sides;
    } const ngons[] = {{0, 0, 2.0, nullptr, 6},
                       {1, 1, 1.5, nullptr, 5},
                       {2, 0, 1.0, nullptr, 3},
                       {3, 0, 2.0, &r2, 8}};
    for (NGon const& n : ngons) {
        SCOPED_TRACE("mode " + std::to_string(n.mode) + " sides " + std::to_string(n.sides));
        st_UV_OPTIONS uv;
        NGonRoofObj cell(m_sink);
        RoofTwoWaysOptions(*cell.RoofM(), c);
        ASSERT_TRUE(
            cell.AllocNGonRoof(n.mode, n.tipEdge, n.radius, n.radius2, n.sides, -1, nullptr, uv));
        RoofOpt opt;
        RoofTwoWaysOptions(opt, c);
        Roof tool(m_sink);
        ASSERT_TRUE(tool.AllocCircRoofUV(opt, n.mode, n.tipEdge, n.radius, n.radius2, n.sides, -1,
                                         nullptr, uv));
        ExpectSameRoof(tool.m_polys, cell.m_polys);
    }
}

INSTANTIATE_TEST_SUITE_P(Roofs, RoofTwoWaysTest,
                         ::testing::Values(RoofTwoWaysCase{"Gabled", 0, 0.6},
                                           RoofTwoWaysCase{"GabledSteep", 0, 1.2},
                                           RoofTwoWaysCase{"Hipped", 1, 0.5},
                                           RoofTwoWaysCase{"HippedCustomEnds", 1, 0.5, 0.9, 0.3},
                                           RoofTwoWaysCase{"OneSlope", 2, 0.4}),
                         [](auto const& info) { return std::string(info.param.name); });
