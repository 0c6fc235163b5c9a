// The parametric window driven through its cells and its rectangle tool's scene events, set into
// a wall slab that is its parent: its solids (closed, faces out, the volumes of their outlines),
// the opening body and the wall with the opening cut through it (closed, the wall's volume less
// the opening's), the materials and the outline curves.

#include "../prim/PrimCheck.h"

#include "../../tool/construct/ArcCircKit.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Elements.h"
#include "objbase/ObjectCells.h"
#include "objects/arch/WallDepthEdge.h"
#include "objects/arch/WindowObj.h"
#include "objects/arch/WindowOpt.h"
#include "objects/arch/WindowShape.h"
#include "options/OptSetTags.h"
#include "options/RectToolSize.h"
#include "scene/Ucs.h"
#include "tests/objbase/CurveMemElements.h"
#include "tests/objbase/FreezeSidesCheck.h"

#include "ArchOpeningKit.h"
#include "tool/construct/RectCorn.h"
#include "tool/construct/RectTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using WV3 = Vec3<double>;

constexpr double c_winW = 1.0;
constexpr double c_winH = 1.2;

class WindowObjTest : public ArchOpeningFixture<WindowObj> {
protected:
    WindowObjOpt& Data() { return *m_obj->DataM(); }
    WindowOpt& Preset() {
        return *static_cast<WindowOpt*>(Data().TagM(WindowObjOpt::e_Preset).GetM());
    }
};

TEST_F(WindowObjTest, TheObjectHasItsTagsAndIsMadeFromItsClassKey) {
    EXPECT_EQ(m_obj->TagCount(), WindowObj::c_tagCount);
    EXPECT_EQ(WindowObj::FindTagName("RecT"), WindowObj::e_TagRecT);
    EXPECT_EQ(WindowObj::FindTagName("Data"), WindowObj::e_TagData);
    EXPECT_EQ(WindowObj::FindTagName("Pan"), WindowObj::e_TagPan);
    EXPECT_EQ(WindowObj::FindTagName("UV"), 1);
    EXPECT_STREQ(m_obj->ChoiceName(), "Window");
    EXPECT_TRUE(m_obj->IsTool());
    EXPECT_TRUE(m_obj->IsParentModifier());
    EXPECT_EQ(m_obj->CSysOwner(), 0);
    EXPECT_EQ(m_obj->ToolC(), m_obj->RectC());
    EXPECT_NE(m_obj->PanelM(), nullptr);
    // The tool's size is the options' size.
    EXPECT_EQ(Tool().SizeC(), Data().Size());
    SSlave<Wrap> none;
    EXPECT_FALSE(m_obj->IsLinkMe(none));
    SSlave<Wrap> wall;
    wall = *m_wallNode;
    EXPECT_TRUE(m_obj->IsLinkMe(wall));
    std::unique_ptr<Cell> made(Cell::CreateBySKey(WindowObj::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<HCell*>(made.get())->TagCount(), WindowObj::c_tagCount);
}

TEST_F(WindowObjTest, TheDefaultWindowIsAFramedPaneCentredInItsDepthAndItsBodyCrossesTheWall) {
    DrawRect(c_winW, c_winH);
    Rebuild();
    WV3 const c = Centre();
    EXPECT_NEAR(c.z, 0.0, 1e-12);
    // The frame and the pane, in the tool's frame: from the front face 0.08 into the wall.
    SolidCheck const s(m_obj->m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    double const f = 0.08;
    double const pane = (c_winW - 2 * f) * (c_winH - 2 * f);
    double const frame = (c_winW * c_winH - pane) * f;
    EXPECT_NEAR(s.SignedVolume(), frame + pane * 0.004, 1e-9);
    double lo = 0;
    double hi = 0;
    PrimZRange(m_obj->m_polys, lo, hi);
    EXPECT_NEAR(lo, -0.08, 1e-12);
    EXPECT_NEAR(hi, 0.0, 1e-12);
    EXPECT_EQ(m_sink.m_materials.Length(), 0);
    for (int i = 0; i < m_obj->m_polys.m_pols.Length(); ++i)
        EXPECT_LT(m_obj->m_polys.m_pols[i]->m_matI, 0);
    // The opening: the rectangle, through the wall and a tenth of its depth past both faces.
    Polys const* body = m_obj->DrillPolys();
    ASSERT_NE(body, nullptr);
    SolidCheck const b(*body);
    EXPECT_TRUE(b.IsClosedOriented());
    EXPECT_NEAR(b.SignedVolume(), c_winW * c_winH * 1.2 * c_archWallDepth, 1e-9);
    PrimZRange(*body, lo, hi);
    EXPECT_NEAR(hi, 0.1 * c_archWallDepth, 1e-9);
    EXPECT_NEAR(lo, -1.1 * c_archWallDepth, 1e-9);
}

// Presets whose opening is the drawn rectangle: the wall with the opening cut through it stays a
// closed solid with the wall's volume less the opening's.
struct WinObjCutCase {
    char const* name;
    int geom;     // 0 curves, 1 polygons, 2 NURBS
    bool outLR;   // outer frame on the left and right
    bool sill;    // sill 0.02 high
    int drill;    // drill mode
    double depth; // user drill depth
    double cut;   // depth of the hole cut
};

class WindowObjCutTest : public WindowObjTest,
                         public ::testing::WithParamInterface<WinObjCutCase> {};

TEST_P(WindowObjCutTest, TheWallWithTheOpeningCutThroughIsClosedWithTheExactVolume) {
    WinObjCutCase const k = GetParam();
    OptSetSetInt(Preset(), WindowOpt::e_GeomType, k.geom);
    if (k.outLR) {
        OptSetSetInt(Preset(), WindowOpt::e_OutFrame, 1);
        OptSetSetInt(Preset(), WindowOpt::e_OutFrameDown, 0);
        OptSetSetInt(Preset(), WindowOpt::e_OutFrameUp, 0);
    }
    OptSetSetInt(Preset(), WindowOpt::e_Sill, k.sill ? 1 : 0);
    OptSetSetInt(Data(), WindowObjOpt::e_DrillMode, k.drill);
    OptSetSetDbl(Data(), WindowObjOpt::e_DrillDepth, k.depth);
    DrawRect(c_winW, c_winH);
    Rebuild();
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    Polys back(m_wallSink);
    CutWall(back);
    SolidCheck const s(back);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(s.SignedVolume(), c_archWallVolume - c_winW * c_winH * k.cut, 1e-6);
    // The hole's sides lie on the rectangle: no point of the cut wall lies strictly inside it.
    WV3 const c = Centre();
    for (auto const& face : s.faces)
        for (WV3 const& p : face) {
            bool const inside = std::fabs(p.x - c.x) < c_winW / 2 - 1e-9 &&
                                std::fabs(p.y - c.y) < c_winH / 2 - 1e-9;
            EXPECT_FALSE(inside && k.cut >= c_archWallDepth) << p.x << " " << p.y << " " << p.z;
        }
}

INSTANTIATE_TEST_SUITE_P(
    Presets, WindowObjCutTest,
    ::testing::Values(WinObjCutCase{"Nurbs", 2, false, false, 1, 0, c_archWallDepth},
                      WinObjCutCase{"Polygons", 1, false, false, 1, 0, c_archWallDepth},
                      WinObjCutCase{"Curves", 0, false, false, 1, 0, c_archWallDepth},
                      WinObjCutCase{"OuterFrameLeftRight", 2, true, false, 1, 0, c_archWallDepth},
                      WinObjCutCase{"Sill", 2, false, true, 1, 0, c_archWallDepth},
                      WinObjCutCase{"OuterFrameAndSill", 1, true, true, 1, 0, c_archWallDepth},
                      // A user depth below the wall's: a recess 0.1 deep (the body reaches
                      // 0.11 in from the front face).
                      WinObjCutCase{"UserDepthRecess", 2, false, false, 2, 0.1, 0.11}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(WindowObjTest, InTheHostsMirroringFramesTheCutWallStaysClosedAndFacesOut) {
    // The wall as the host keeps it: its own coordinates exchange y and z.
    CurveMemElements host;
    PrimHostBox(host, WV3(-2, -c_archWallDepth, -1.5), WV3(2, 0, 1.5));
    host.Load();
    GObj wall(host);
    wall.Alloc(e_AllocPolys);
    ArchNode wallNode(&wall);
    wallNode.swapped = true;
    m_node->swapped = true;
    m_node->parent = &wallNode;
    DrawRect(c_winW, c_winH);
    Rebuild();
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    Polys back(host);
    CutWall(host, wallNode, back);
    SolidCheck const s(back);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(s.SignedVolume(), c_archWallVolume - c_winW * c_winH * c_archWallDepth, 1e-6);
}

// A wall whose left end is cut at 45 degrees (front face from x0, back face from x0 + 0.3): an
// opening drawn against that end with its left side on the corner follows the slanted end.
TEST_F(WindowObjTest, AnOpeningAgainstASlantedWallEndFollowsTheEndWhenTheLeftCornerIsOn) {
    DrawRect(c_winW, c_winH);
    WV3 const c = Centre();
    // The window's width runs along the tool's i, which lies along world x one way or the
    // other; the wall runs from the window's left side along i.
    CSys<double> f;
    ASSERT_TRUE(Tool().CalcToolRCSys(f));
    ASSERT_NEAR(std::fabs(f.i.x), 1.0, 1e-12);
    double const u = f.i.x;
    double const x0 = c.x - u * c_winW / 2;
    double const d = c_archWallDepth;
    // The prism of the XZ outline (front edge first) from y = -1.5 to 1.5, faces out.
    CurveMemElements host;
    std::vector<std::pair<double, double>> const xz = {
        {x0, 0}, {x0 + 4 * u, 0}, {x0 + 4 * u, -d}, {x0 + d * u, -d}};
    int v[8];
    for (int k = 0; k < 4; ++k) {
        v[k] = host.AddVertex(WV3(xz[k].first, -1.5, xz[k].second));
        v[k + 4] = host.AddVertex(WV3(xz[k].first, 1.5, xz[k].second));
    }
    auto face = [&](std::vector<int> idx) {
        if (u < 0) std::reverse(idx.begin(), idx.end());
        host.AddPolygon(MemElements::e_Face, idx);
    };
    for (int k = 0; k < 4; ++k) {
        int const j = (k + 1) % 4;
        face({v[k], v[j], v[j + 4], v[k + 4]});
    }
    face({v[4], v[5], v[6], v[7]});
    face({v[3], v[2], v[1], v[0]});
    host.Load();
    GObj wall(host);
    wall.Alloc(e_AllocPolys);
    Polys before(host);
    PrimReadBack(host, before);
    SolidCheck const w(before);
    ASSERT_TRUE(w.IsClosedOriented());
    double const wallVolume = (4.0 + 4.0 - d) / 2 * d * 3.0;
    ASSERT_NEAR(w.SignedVolume(), wallVolume, 1e-9);
    ArchNode wallNode(&wall);
    m_node->parent = &wallNode;
    RectCorn& corn = *Tool().CornM();
    *corn.TagM(RectCorn::e_Enabled).IntDirt() = 1;
    *corn.TagM(RectCorn::e_LeftCorn).IntDirt() = 1;
    Rebuild();
    EXPECT_TRUE(corn.m_leftCornFound);
    EXPECT_FALSE(corn.m_rightCornFound);
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    EXPECT_TRUE(SolidCheck(*m_obj->DrillPolys()).IsClosedOriented());
    Polys back(host);
    CutWall(host, wallNode, back);
    SolidCheck const s(back);
    EXPECT_TRUE(s.IsClosedOriented());
    // The opening's section: 1 wide on the front face, 1 - 0.3 on the back.
    double const opening = (c_winW + c_winW - d) / 2 * d * c_winH;
    EXPECT_NEAR(s.SignedVolume(), wallVolume - opening, 1e-6);
}

TEST_F(WindowObjTest, WithoutADepthThereIsNoOpeningBodyAndTheWallIsNotCut) {
    OptSetSetInt(Data(), WindowObjOpt::e_DrillMode, 0);
    DrawRect(c_winW, c_winH);
    Rebuild();
    EXPECT_EQ(m_obj->DrillPolys(), nullptr);
    EXPECT_GT(m_obj->m_polys.m_pols.Length(), 0);
    Polys back(m_wallSink);
    CutWall(back);
    EXPECT_NEAR(SolidCheck(back).SignedVolume(), c_archWallVolume, 1e-9);
}

TEST_F(WindowObjTest, ACurvesBuildDrillsWithItsOwnOutlineNotThePreviousOne) {
    OptSetSetInt(Preset(), WindowOpt::e_GeomType, 2);
    DrawRect(c_winW, c_winH);
    Rebuild();
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    // Curves, and a smaller window: the opening follows the new window.
    OptSetSetInt(Preset(), WindowOpt::e_GeomType, 0);
    SetSize(0.5, 0.6);
    Rebuild();
    EXPECT_EQ(m_obj->m_polys.m_pols.Length(), 0);
    EXPECT_GT(m_obj->m_curs.CurCount(), 0);
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    EXPECT_NEAR(SolidCheck(*m_obj->DrillPolys()).SignedVolume(), 0.5 * 0.6 * 1.2 * c_archWallDepth,
                1e-9);
}

TEST_F(WindowObjTest, CurvesAreTheFrameLinesOrTheOutlineWithOneLoopPerPane) {
    OptSetSetInt(Preset(), WindowOpt::e_GeomType, 0);
    auto* shape = static_cast<HCell*>(Preset().TagM(WindowOpt::e_WindowShape).GetM());
    OptSetSetInt(*shape, WindowShapeOpt::e_HCount, 2);
    OptSetSetInt(*shape, WindowShapeOpt::e_VCount, 3);
    DrawRect(1.2, 1.0);
    Rebuild();
    // Inner frame on: the outline plus one closed loop per pane, each 0.04 in from the bars
    // and 0.08 in from the outline.
    ASSERT_EQ(m_obj->m_curs.CurCount(), 1 + 6);
    for (int i = 0; i < m_obj->m_curs.CurCount(); ++i)
        EXPECT_TRUE(m_obj->m_curs.m_curs[i]->m_closed) << i;
    // No frame at all: one curve per frame line (3 horizontal, 4 vertical lines).
    OptSetSetInt(Preset(), WindowOpt::e_InFrame, 0);
    Rebuild();
    EXPECT_EQ(m_obj->m_curs.CurCount(), 3 + 4);
    // The curves lie in the wall's front face.
    for (int i = 0; i < m_obj->m_curs.m_pnts.Length(); ++i)
        EXPECT_NEAR(m_obj->m_curs.m_pnts.m_pnts[i].m_pos.z, 0.0, 1e-12);
}

TEST_F(WindowObjTest, MaterialsComeFromThePresetPassedAndSwitchingThemOffKeepsTheNames) {
    DrawRect(c_winW, c_winH);
    OptSetSetInt(Preset(), WindowOpt::e_Materials, 1);
    Rebuild();
    ASSERT_EQ(m_sink.m_materials.Length(), 2);
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "glass");
    EXPECT_TRUE(m_sink.m_materials[0]->m_color == WindowObj::c_glassColor);
    EXPECT_STREQ(m_sink.m_materials[1]->Name().Str(), "frame");
    EXPECT_TRUE(m_sink.m_materials[1]->m_color == WindowObj::c_frameColor);
    // Every solid carries one of the two.
    for (int i = 0; i < m_obj->m_polys.m_pols.Length(); ++i) {
        int const m = m_obj->m_polys.m_pols[i]->m_matI;
        EXPECT_TRUE(m == 0 || m == 1) << m;
    }
    // Named materials.
    auto* glass = static_cast<CMaterial*>(Preset().TagM(WindowOpt::e_GlassMat).GetM());
    glass->Copy(CMaterial("Blue Glass", WV3(0.1, 0.2, 0.9)));
    Rebuild();
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "Blue Glass");
    // Off: no material, and the name stays for the next time.
    OptSetSetInt(Preset(), WindowOpt::e_Materials, 0);
    Rebuild();
    EXPECT_EQ(m_sink.m_materials.Length(), 0);
    EXPECT_STREQ(glass->Name().Str(), "Blue Glass");
    // A build from another preset (a server's) takes that preset's materials, and leaves the
    // object's own untouched.
    PopupWindowOpt other;
    OptSetSetInt(other, WindowOpt::e_Materials, 1);
    static_cast<CMaterial*>(other.TagM(WindowOpt::e_FrameMat).GetM())
        ->Copy(CMaterial("Oak", WV3(0.5, 0.3, 0.1)));
    WallDepthEdge none(m_wall->m_volumes, CSys<double>(), Data(), *Data().Size(), 1e-6);
    m_obj->ResetGeom();
    m_obj->AllocWindow(other, *Data().Size(), 0.0, none, 1e-6);
    ASSERT_EQ(m_sink.m_materials.Length(), 2);
    EXPECT_STREQ(m_sink.m_materials[1]->Name().Str(), "Oak");
    EXPECT_STREQ(glass->Name().Str(), "Blue Glass");
    EXPECT_EQ(Preset().Int(WindowOpt::e_Materials), 0);
}

TEST_F(WindowObjTest, TheLeftAndRightOuterFrameSolidsAreClosedAndWallAligned) {
    OptSetSetInt(Preset(), WindowOpt::e_OutFrame, 1);
    OptSetSetInt(Preset(), WindowOpt::e_OutFrameDown, 0);
    OptSetSetInt(Preset(), WindowOpt::e_OutFrameUp, 0);
    OptSetSetInt(Preset(), WindowOpt::e_InFrame, 0);
    OptSetSetInt(Preset(), WindowOpt::e_Glass, 0);
    DrawRect(c_winW, c_winH);
    Rebuild();
    // Two bands 0.1 wide over the full height, from 0.02 in front of the wall to 0.02 behind.
    SolidCheck const s(m_obj->m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    double const len = c_archWallDepth + 2 * 0.02;
    EXPECT_NEAR(s.SignedVolume(), 2 * 0.1 * c_winH * len, 1e-9);
    double lo = 0;
    double hi = 0;
    PrimZRange(m_obj->m_polys, lo, hi);
    EXPECT_NEAR(hi, 0.02, 1e-9);
    EXPECT_NEAR(lo, -(c_archWallDepth + 0.02), 1e-9);
}

TEST_F(WindowObjTest, DrawShowsTheRectangleAndWriteSendsTheSolids) {
    DrawRect(c_winW, c_winH);
    Rebuild();
    ArcCircViewport vp;
    m_obj->Draw(vp, nullptr);
    EXPECT_EQ(vp.Count(ArcCircViewport::Line, static_cast<e_Col>(7)), 4);
    Polys back(m_sink);
    PrimWriteBack(*m_obj, m_sink, back);
    SolidCheck const s(back);
    EXPECT_EQ(static_cast<int>(s.faces.size()), m_obj->m_polys.m_pols.Length());
    EXPECT_TRUE(s.IsClosedOriented());
}

TEST_F(WindowObjTest, TheStoredSidesFreezeTheArchAndItsOpeningWithinTheBound) {
    auto* shape = static_cast<HCell*>(Preset().TagM(WindowOpt::e_WindowShape).GetM());
    OptSetSetInt(*shape, WindowShapeOpt::e_TopType, 2);
    OptSetSetDbl(*shape, WindowShapeOpt::e_TopSlope, WindowShape::c_maxArchSlope);
    DrawRect(c_winW, c_winH);
    ExpectFreezeSidesBounded([&](int sides) {
        OptSetSetInt(Preset(), WindowOpt::e_Sides, sides);
        Rebuild();
        Polys const* body = m_obj->DrillPolys();
        EXPECT_NE(body, nullptr) << sides;
        return FreezeSidesCounts{m_obj->m_polys.m_pnts.Length(), m_obj->m_polys.m_pols.Length(),
                                 body != nullptr ? body->m_pnts.Length() : -1};
    });
}

// Ten by ten panes under an arch, frozen at the most sides a segment (512), are far within what
// one build writes: counted from the divisions the freeze samples with (a straight edge keeps
// its two ends), the rebuild builds the window with its opening, and the wall is cut by it.
TEST_F(WindowObjTest, ARebuildAtItsCeilingOfSidesIsWithinTheBudgetAndCutsItsOpening) {
    auto* shape = static_cast<HCell*>(Preset().TagM(WindowOpt::e_WindowShape).GetM());
    OptSetSetInt(*shape, WindowShapeOpt::e_TopType, 2);
    OptSetSetInt(*shape, WindowShapeOpt::e_HCount, 10);
    OptSetSetInt(*shape, WindowShapeOpt::e_VCount, 10);
    DrawRect(c_winW, c_winH);
    OptSetSetInt(Preset(), WindowOpt::e_Sides, 512);
    Rebuild();
    EXPECT_FALSE(m_obj->m_overBudget);
    EXPECT_GT(m_obj->m_polys.m_pols.Length(), 100);
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    EXPECT_GT(m_obj->Opening().Length(), 0);
    Polys cut(m_wallSink);
    CutWall(cut);
    SolidCheck const s(cut);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_LT(s.SignedVolume(), c_archWallVolume - 0.1);
}

// A rebuild that stops before building anything leaves no opening of the build before it,
// neither to be cut into the wall nor to be read.
enum class WinObjSpoil { e_noWorkPlane, e_noPreset, e_noTool };

class WindowObjSpoiltTest : public WindowObjTest,
                            public ::testing::WithParamInterface<WinObjSpoil> {};

TEST_P(WindowObjSpoiltTest, ARebuildThatBuildsNothingDropsTheEarlierOpening) {
    DrawRect(c_winW, c_winH);
    Rebuild();
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    ASSERT_GT(m_obj->Opening().Length(), 0);
    // The tag's value taken away, as a damaged or foreign record would leave it.
    auto empty = [](BTag& tag) {
        ASSERT_TRUE(tag.IsTag());
        static_cast<Tag&>(tag).m_value.ResetObj();
    };
    switch (GetParam()) {
    case WinObjSpoil::e_noWorkPlane:
        // No work plane: the rectangle has no frame.
        ASSERT_NE(Tool().WorkUcsM(), nullptr);
        Tool().WorkUcsM()->m_pAxis = Ucs::c_axisNone;
        break;
    case WinObjSpoil::e_noPreset:
        empty(Data().TagM(WindowObjOpt::e_Preset));
        ASSERT_EQ(Data().Preset(), nullptr);
        break;
    case WinObjSpoil::e_noTool:
        empty(m_obj->TagM(WindowObj::e_TagRecT));
        ASSERT_EQ(m_obj->RectM(), nullptr);
        break;
    }
    Rebuild();
    EXPECT_EQ(m_obj->m_polys.m_pols.Length(), 0);
    EXPECT_EQ(m_obj->DrillPolys(), nullptr);
    EXPECT_EQ(m_obj->Opening().Length(), 0);
    Polys back(m_wallSink);
    CutWall(back);
    SolidCheck const s(back);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(s.SignedVolume(), c_archWallVolume, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Spoilt, WindowObjSpoiltTest,
                         ::testing::Values(WinObjSpoil::e_noWorkPlane, WinObjSpoil::e_noPreset,
                                           WinObjSpoil::e_noTool),
                         [](auto const& info) {
                             switch (info.param) {
                             case WinObjSpoil::e_noWorkPlane:
                                 return std::string("NoWorkPlane");
                             case WinObjSpoil::e_noPreset:
                                 return std::string("NoPreset");
                             case WinObjSpoil::e_noTool:
                                 break;
                             }
                             return std::string("NoTool");
                         });

TEST_F(WindowObjTest, WithoutAParentNothingIsRebuilt) {
    m_node->parent = nullptr;
    DrawRect(c_winW, c_winH);
    Rebuild();
    EXPECT_EQ(m_obj->m_polys.m_pols.Length(), 0);
    EXPECT_EQ(m_obj->DrillPolys(), nullptr);
}

} // namespace
