// Library windows and doors: the builder that fits library shapes into an opening on a wall
// (wall depth, drill solid, turns, corners, layers, instances), and the window-and-door object
// driven through its cells and its rectangle tool's scene events, set into a wall slab that is
// its parent: the wall with the opening cut through it stays closed with the exact volume.

#include "../prim/PrimCheck.h"

#include "../../tool/construct/ArcCircKit.h"

#include "base/MemBlock.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "library/Lib.h"
#include "library/LibStoreCells.h"
#include "library/LibView.h"
#include "library/Shape3D.h"
#include "mesh/polys/ShpInst.h"
#include "objbase/ObjectCells.h"
#include "objects/arch/ArchObjCells.h"
#include "objects/arch/WallDepthEdge.h"
#include "objects/arch/WinDoor.h"
#include "objects/arch/WinDoorObj.h"
#include "objects/arch/WindowOpt.h"
#include "options/OptSetTags.h"
#include "options/RectToolSize.h"
#include "tests/objbase/CurveMemElements.h"
#include "tool/construct/RectCorn.h"
#include "tool/construct/RectTool.h"

#include "ArchOpeningKit.h"
#include "S3dFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using DV3 = Vec3<double>;

constexpr double c_wdW = 1.0;
constexpr double c_wdH = 1.2;

// A window shape: a frame box of the unit opening, its opening the unit square.
S3dFixtureShape WinDoorTestShape(int subType) {
    S3dFixtureShape s;
    s.subType = subType;
    S3dFixtureAddBox(s, {0, 0, -1}, {1, 1, 0});
    s.outline = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    return s;
}

// The wall slab x -2..2, y -1.5..1.5, front face z = 0, back z = -0.3, in a working object
// with its volumes; front and back are the element ids of the faces at z = 0 and z = -0.3.
struct WinDoorWall {
    CurveMemElements host;
    std::unique_ptr<GObj> wall;
    int front = -1;
    int back = -1;
    WinDoorWall() {
        PrimHostBox(host, DV3(-2, -1.5, -c_archWallDepth), DV3(2, 1.5, 0));
        host.Load();
        wall = std::make_unique<GObj>(host);
        wall->AllocVolumesUV(false, false);
        for (int v = 0; v < wall->m_volumes.objects.Length(); ++v) {
            Polys const& ps = *wall->m_volumes.objects[v];
            for (int p = 0; p < ps.m_pols.Length(); ++p) {
                double lo = 1e300;
                double hi = -1e300;
                for (int k = 0; k < ps.m_pols[p]->m_polPnt.Length(); ++k) {
                    double const z = ps.m_pnts.m_pnts[ps.m_pols[p]->m_polPnt[k]].m_pos.z;
                    lo = std::fmin(lo, z);
                    hi = std::fmax(hi, z);
                }
                if (lo > -1e-12) front = ps.m_pols[p]->m_elemI;
                if (hi < -c_archWallDepth + 1e-12) back = ps.m_pols[p]->m_elemI;
            }
        }
    }
};

// One build of a single-shape opening against the slab.
struct WinDoorRun {
    WinDoorWall wall;
    DynamicArray<Shape3D*> shapes;
    double offsets[1];
    int turns[1];
    std::unique_ptr<WinDoor> b;
    SObject<Polys> drill;
    bool built = false;
    WinDoorRun(Elements& sink, RectCorn& corn, Shape3D* shape, int mode, double user, double offset,
               int turn, CSys<double> const& opening)
        : offsets{offset}, turns{turn} {
        shapes.Add(shape, 3);
        b = std::make_unique<WinDoor>(sink, wall.wall.get(), corn, shapes, offsets, turns);
        b->m_drillMode = mode;
        b->m_userDepth = user;
        built = b->CreateWinDoor(drill, opening, 1e-6);
    }
};

class WinDoorTest : public ::testing::Test {
protected:
    S3dFixtureLibrary m_lib{"windoor"};
    MemElements m_shapeElems;
    std::unique_ptr<Shape3D> m_shape;
    CurveMemElements m_sink;
    RectCorn m_corn;

    void SetUp() override {
        m_lib.Write("ShapeLibWindow/w.s3d", S3dFixtureText(WinDoorTestShape(0)));
        m_shape = std::make_unique<Shape3D>(m_shapeElems, e_LibTypeWindow);
        ASSERT_TRUE(m_shape->LoadFile(m_lib.Root().c_str(), "", "w.s3d"));
    }
    // The opening frame of a w by h rectangle centred at (x, 0) on the front face.
    static CSys<double> Opening(double x, double w, double h) {
        return CSys<double>(DV3(w, 0, 0), DV3(0, h, 0), DV3(0, 0, 1), DV3(x - w / 2, -h / 2, 0));
    }
};

TEST_F(WinDoorTest, TheWallDepthAndTheDrillPrismComeFromTheFirstShape) {
    WinDoorRun run(m_sink, m_corn, m_shape.get(), 1, 0.0, 0.0, 0, Opening(0, c_wdW, c_wdH));
    ASSERT_TRUE(run.built);
    WinDoor& b = *run.b;
    SObject<Polys>& drill = run.drill;
    WinDoorWall const& wall = run.wall;
    EXPECT_NEAR(b.m_depth, c_archWallDepth, 1e-9);
    ASSERT_NE(wall.front, wall.back);
    EXPECT_EQ(b.m_frontElem, wall.front);
    EXPECT_EQ(b.m_backElem, wall.back);
    EXPECT_GE(b.m_frontPol, 0);
    EXPECT_GE(b.m_backPol, 0);
    ASSERT_NE(drill.m_obj, nullptr);
    SolidCheck const s(*drill.m_obj);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(s.SignedVolume(), c_wdW * c_wdH * c_archWallDepth, 1e-9);
    // The outline in world and in unit coordinates: the rectangle's corners.
    ASSERT_EQ(b.m_unitOutline.Length(), 4);
    EXPECT_NEAR(b.m_unitOutline[2].x, 1.0, 1e-12);
    EXPECT_NEAR(b.m_unitOutline[2].y, 1.0, 1e-12);
    EXPECT_NEAR(b.m_worldOutline[2].x, c_wdW / 2, 1e-12);
    EXPECT_NEAR(b.m_worldOutline[2].y, c_wdH / 2, 1e-12);
    // The shape is placed: polygons with the size of the opening.
    EXPECT_GT(b.m_polys.m_pols.Length(), 0);
}

// Drill modes and user depths: the prism's depth, or none.
struct WinDoorDrillCase {
    char const* name;
    int mode;
    double user;
    double depth; // 0: no prism
};

class WinDoorDrillTest : public WinDoorTest,
                         public ::testing::WithParamInterface<WinDoorDrillCase> {};

TEST_P(WinDoorDrillTest, ThePrismRunsToTheDepthOfItsMode) {
    WinDoorDrillCase const c = GetParam();
    WinDoorRun run(m_sink, m_corn, m_shape.get(), c.mode, c.user, 0.0, 0, Opening(0, c_wdW, c_wdH));
    ASSERT_TRUE(run.built);
    SObject<Polys>& drill = run.drill;
    if (c.depth == 0.0) {
        EXPECT_EQ(drill.m_obj, nullptr);
        return;
    }
    ASSERT_NE(drill.m_obj, nullptr);
    SolidCheck const s(*drill.m_obj);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(s.SignedVolume(), c_wdW * c_wdH * c.depth, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Modes, WinDoorDrillTest,
                         ::testing::Values(WinDoorDrillCase{"Off", 0, 0, 0},
                                           WinDoorDrillCase{"Auto", 1, 0, c_archWallDepth},
                                           WinDoorDrillCase{"UserDeeper", 2, 0.5, 0.5},
                                           WinDoorDrillCase{"UserZero", 2, 0, 0}),
                         [](auto const& info) { return std::string(info.param.name); });

TEST_F(WinDoorTest, ANegativeOffsetSplitsTheSidesBetweenTheFrontAndTheBackFace) {
    WinDoorRun run(m_sink, m_corn, m_shape.get(), 1, 0.0, -0.1, 0, Opening(0, c_wdW, c_wdH));
    ASSERT_TRUE(run.built);
    SObject<Polys>& drill = run.drill;
    WinDoorWall const& wall = run.wall;
    ASSERT_NE(drill.m_obj, nullptr);
    Polys const& ps = *drill.m_obj;
    SolidCheck const s(ps);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(s.SignedVolume(), c_wdW * c_wdH * c_archWallDepth, 1e-9);
    int front = 0;
    int back = 0;
    for (int i = 0; i < ps.m_pols.Length(); ++i) {
        Pol const* p = ps.m_pols[i];
        if (p == nullptr) continue;
        double lo = 1e300;
        for (int k = 0; k < p->m_polPnt.Length(); ++k)
            lo = std::fmin(lo, ps.m_pnts.m_pnts[p->m_polPnt[k]].m_pos.z);
        // In front of the split at z = -0.1 the front face's id, behind it the back face's.
        if (lo > -0.1 - 1e-9) {
            EXPECT_EQ(p->m_elemI, wall.front) << i;
            ++front;
        } else {
            EXPECT_EQ(p->m_elemI, wall.back) << i;
            ++back;
        }
    }
    EXPECT_EQ(front, 1 + 4);
    EXPECT_EQ(back, 4 + 1);
}

TEST_F(WinDoorTest, TurnsMapTheUnitOutlineAboutTheOpeningCentre) {
    struct Case {
        int turns;
        DV3 p1; // where the outline's second point (1, 0) goes
        DV3 p3; // where its fourth point (0, 1) goes
    } const cases[] = {{0, {1, 0, 0}, {0, 1, 0}}, {1, {1, 1, 0}, {0, 0, 0}},
                       {2, {0, 1, 0}, {1, 0, 0}}, {3, {0, 0, 0}, {1, 1, 0}},
                       {4, {1, 0, 0}, {0, 1, 0}}, {-1, {0, 0, 0}, {1, 1, 0}}};
    for (auto const& c : cases) {
        WinDoorRun run(m_sink, m_corn, m_shape.get(), 1, 0.0, 0.0, c.turns,
                       Opening(0, c_wdW, c_wdH));
        ASSERT_TRUE(run.built);
        WinDoor& b = *run.b;
        SObject<Polys>& drill = run.drill;
        ASSERT_EQ(b.m_unitOutline.Length(), 4) << c.turns;
        EXPECT_NEAR((b.m_unitOutline[1] - c.p1).Length(), 0.0, 1e-12) << c.turns;
        EXPECT_NEAR((b.m_unitOutline[3] - c.p3).Length(), 0.0, 1e-12) << c.turns;
        // The opening is the same rectangle whatever the turn.
        ASSERT_NE(drill.m_obj, nullptr);
        EXPECT_NEAR(SolidCheck(*drill.m_obj).SignedVolume(), c_wdW * c_wdH * c_archWallDepth, 1e-9);
    }
}

TEST_F(WinDoorTest, AnOpeningAgainstTheWallEndFindsTheCornerAndDrillsAlongIt) {
    WinDoorWall wall;
    DynamicArray<Shape3D*> shapes;
    shapes.Add(m_shape.get(), 3);
    double offsets[1] = {0.0};
    int turns[1] = {0};
    *m_corn.TagM(RectCorn::e_Enabled).IntDirt() = 1;
    *m_corn.TagM(RectCorn::e_LeftCorn).IntDirt() = 1;
    WinDoor b(m_sink, wall.wall.get(), m_corn, shapes, offsets, turns);
    b.m_drillMode = 1;
    SObject<Polys> drill;
    // The opening's left side on the wall's end at x = -2.
    ASSERT_TRUE(b.CreateWinDoor(drill, Opening(-2 + c_wdW / 2, c_wdW, c_wdH), 1e-6));
    EXPECT_TRUE(m_corn.m_leftCornFound);
    EXPECT_FALSE(m_corn.m_rightCornFound);
    // A square end: the faces meet at a quarter turn, measured round the outside.
    EXPECT_NEAR(b.m_leftAngle, 1.5 * std::numbers::pi, 1e-9);
    ASSERT_NE(drill.m_obj, nullptr);
    SolidCheck const s(*drill.m_obj);
    EXPECT_TRUE(s.IsClosedOriented());
    // The left side follows the corner's mitre (the bisector of the two faces): going into the
    // wall it moves in as far as it goes deep, a triangle of the depth's square in section.
    EXPECT_NEAR(s.SignedVolume(),
                (c_wdW * c_archWallDepth - 0.5 * c_archWallDepth * c_archWallDepth) * c_wdH, 1e-9);
    // Away from the end nothing is found.
    RectCorn other;
    *other.TagM(RectCorn::e_Enabled).IntDirt() = 1;
    WinDoor c(m_sink, wall.wall.get(), other, shapes, offsets, turns);
    c.m_drillMode = 1;
    SObject<Polys> d2;
    ASSERT_TRUE(c.CreateWinDoor(d2, Opening(0, c_wdW, c_wdH), 1e-6));
    EXPECT_FALSE(other.m_leftCornFound);
    EXPECT_EQ(c.m_leftAngle, 0.0);
}

TEST_F(WinDoorTest, EveryEnabledLayerIsPlacedAndInstancesReplacePolygons) {
    WinDoorWall wall;
    DynamicArray<Shape3D*> one;
    one.Add(m_shape.get(), 3);
    double offsets[3] = {0.0, 0.0, 0.05};
    int turns[3] = {0, 0, 0};
    WinDoor single(m_sink, wall.wall.get(), m_corn, one, offsets, turns);
    SObject<Polys> d1;
    ASSERT_TRUE(single.CreateWinDoor(d1, Opening(0, c_wdW, c_wdH), 1e-6));
    int const perShape = single.m_polys.m_pols.Length();
    ASSERT_GT(perShape, 0);

    DynamicArray<Shape3D*> two;
    two.Add(m_shape.get(), 3);
    two.Add(nullptr, 3);
    two.Add(m_shape.get(), 3);
    WinDoor both(m_sink, wall.wall.get(), m_corn, two, offsets, turns);
    both.m_drillMode = 1;
    SObject<Polys> d2;
    ASSERT_TRUE(both.CreateWinDoor(d2, Opening(0, c_wdW, c_wdH), 1e-6));
    EXPECT_EQ(both.m_polys.m_pols.Length(), 2 * perShape);
    ASSERT_NE(d2.m_obj, nullptr);

    WinDoor inst(m_sink, wall.wall.get(), m_corn, two, offsets, turns);
    inst.m_instMode.IntM() = 1;
    SObject<Polys> d3;
    ASSERT_TRUE(inst.CreateWinDoor(d3, Opening(0, c_wdW, c_wdH), 1e-6));
    EXPECT_EQ(inst.m_polys.m_pols.Length(), 0);
    EXPECT_EQ(inst.m_polys.m_shpInsts.Length(), 2);

    DynamicArray<Shape3D*> none;
    none.Add(nullptr, 3);
    WinDoor empty(m_sink, wall.wall.get(), m_corn, none, offsets, turns);
    SObject<Polys> d4;
    EXPECT_FALSE(empty.CreateWinDoor(d4, Opening(0, c_wdW, c_wdH), 1e-6));
    EXPECT_EQ(d4.m_obj, nullptr);
    EXPECT_EQ(empty.m_polys.m_pols.Length(), 0);
}

TEST_F(WinDoorTest, WithoutAWallTheShapesArePlacedWithoutADrill) {
    DynamicArray<Shape3D*> shapes;
    shapes.Add(m_shape.get(), 3);
    double offsets[1] = {0.0};
    int turns[1] = {0};
    WinDoor b(m_sink, nullptr, m_corn, shapes, offsets, turns);
    b.m_drillMode = 1;
    SObject<Polys> drill;
    ASSERT_TRUE(b.CreateWinDoor(drill, Opening(0, c_wdW, c_wdH), 1e-6));
    EXPECT_EQ(drill.m_obj, nullptr);
    EXPECT_EQ(b.m_depth, 0.0);
    EXPECT_GT(b.m_polys.m_pols.Length(), 0);
}

// ---- The object --------------------------------------------------------------------------------

// The preset path of the library tree, held by a cell of the test.
struct WinDoorTreePath {
    HCell holder;
    Tag& tag;
    explicit WinDoorTreePath(std::string const& path)
        : tag(holder.AddTag("PresetPath", new StringCell(DynamicString<char>(path.c_str())))) {}
};

class WinDoorObjTest : public ArchOpeningFixture<WinDoorObj> {
protected:
    S3dFixtureLibrary m_lib{"windoorobj"};
    std::unique_ptr<WinDoorTreePath> m_path;

    // The library the views browse exists before the object's views are made.
    void BeforeObject() override {
        m_lib.Write("ShapeLibWindow/Std/w.s3d", S3dFixtureText(WinDoorTestShape(0)));
        m_lib.Write("ShapeLibDoor/Std/d.s3d", S3dFixtureText(WinDoorTestShape(1)));
        m_path = std::make_unique<WinDoorTreePath>(m_lib.Root());
        RebuildLibTree(m_path->tag);
    }
    void SetUp() override {
        ArchOpeningFixture::SetUp();
        ChooseWindow(0, "Std", "w.s3d");
    }
    void TearDown() override {
        ArchOpeningFixture::TearDown();
        g_lib.ResetObj();
        m_path.reset();
    }

    WinDoorObjOpt& Data() { return *m_obj->DataM(); }
    void ChooseWindow(int layer, char const* dir, char const* file) {
        WinDoorView* v = Data().View(layer);
        ASSERT_NE(v, nullptr);
        LibOpt* o = v->Option();
        ASSERT_NE(o, nullptr);
        o->SetDir(dir);
        o->SetFile(file);
        v->Dirty();
        v->Refresh();
    }
};

TEST_F(WinDoorObjTest, TheOptionSetViewAndObjectHaveTheirTagsAndDefaults) {
    WinDoorObjOpt opt;
    ASSERT_EQ(opt.TagCount(), WinDoorObjOpt::c_tagCount);
    char const* const names[] = {"Mode",     "OrientHV", "DrillMode", "DrillDepth", "Size",
                                 "ShowDim",  "Enabled0", "View0",     "Offset0",    "Rot0",
                                 "Enabled1", "View1",    "Offset1",   "Rot1",       "Enabled2",
                                 "View2",    "Offset2",  "Rot2"};
    for (int i = 0; i < WinDoorObjOpt::c_tagCount; ++i) {
        EXPECT_EQ(WinDoorObjOpt::FindTagName(names[i]), i) << names[i];
        EXPECT_STREQ(opt.TagC(i).m_name.Str(), names[i]);
    }
    auto check = [](WinDoorObjOpt const& o) {
        EXPECT_EQ(o.TagC(WinDoorObjOpt::e_Mode).Int(), 1);
        EXPECT_EQ(o.TagC(WinDoorObjOpt::e_DrillMode).Int(), 1);
        EXPECT_EQ(OptSetDbl(o, WinDoorObjOpt::e_DrillDepth, -1), 0.0);
        EXPECT_TRUE(o.Enabled(0));
        EXPECT_FALSE(o.Enabled(1));
        EXPECT_FALSE(o.Enabled(2));
        for (int l = 0; l < 3; ++l) {
            EXPECT_EQ(o.Offset(l), 0.0);
            EXPECT_EQ(o.Rot(l), 0);
            ASSERT_NE(o.View(l), nullptr);
        }
    };
    check(opt);
    OptSetSetInt(opt, WinDoorObjOpt::e_DrillMode, 2);
    OptSetSetInt(opt, WinDoorObjOpt::e_Rot0 + 4, 3);
    opt.DefaultTags();
    check(opt);

    // The view: the library view's four tags, then its own; two tags named "OptI".
    WinDoorView const& v = *opt.View(0);
    ASSERT_EQ(v.TagCount(), WinDoorView::c_tagCount);
    EXPECT_STREQ(v.TagC(0).m_name.Str(), "OptI");
    EXPECT_STREQ(v.TagC(WinDoorView::e_Kind).m_name.Str(), "OptI");
    EXPECT_EQ(v.WinOpt()->LType(), WinDoorView::c_windowType);
    EXPECT_EQ(v.DoorOpt()->LType(), WinDoorView::c_doorType);
    EXPECT_EQ(v.Option(), v.WinOpt());

    EXPECT_EQ(m_obj->TagCount(), WinDoorObj::c_tagCount);
    EXPECT_STREQ(m_obj->ChoiceName(), "WinDoor");
    EXPECT_TRUE(m_obj->IsParentModifier());
    EXPECT_EQ(Tool().SizeC(),
              static_cast<RectToolSize const*>(Data().TagC(WinDoorObjOpt::e_Size).Get()));
    std::unique_ptr<Cell> made(Cell::CreateBySKey(WinDoorObj::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(static_cast<HCell*>(made.get())->TagCount(), WinDoorObj::c_tagCount);
}

TEST_F(WinDoorObjTest, TheViewsSwitchBrowsesTheDoorLibraryAndKeepsTheTwoIndexTagsApart) {
    WinDoorView& v = *Data().View(1);
    *v.TagM(0).IntDirt() = 7;
    *v.TagM(WinDoorView::e_Kind).IntDirt() = 1;
    v.Refresh();
    EXPECT_EQ(v.Option(), v.DoorOpt());
    EXPECT_EQ(v.Option()->LType(), WinDoorView::c_doorType);
    EXPECT_EQ(v.TagC(WinDoorView::e_Kind).Int(), 1);
    // Written and read back by an older version's rules (by name and class), each "OptI"
    // keeps its own value.
    MemBlock stream;
    MemBlockW out(stream);
    ASSERT_TRUE(v.Export(out));
    WinDoorView back;
    MemBlockR in(stream);
    ASSERT_TRUE(back.Import(in, 2020.0));
    EXPECT_EQ(back.TagC(WinDoorView::e_Kind).Int(), 1);
    EXPECT_NE(back.TagC(0).Int(), 1);
    // A tag path by name reaches the tag its step names, not the first of that name.
    TagPath path;
    path.AddStep(WinDoorView::c_skey, WinDoorView::e_Kind, IntCell::c_skey, "OptI");
    path.m_by_name = true;
    SSlave<HCell> owner;
    Index at;
    ASSERT_TRUE(v.EvalTagPath(owner, at, path, -1.0));
    EXPECT_EQ(at.m_val, WinDoorView::e_Kind);
    // Back to the windows.
    *v.TagM(WinDoorView::e_Kind).IntDirt() = 0;
    v.Refresh();
    EXPECT_EQ(v.Option(), v.WinOpt());
}

TEST_F(WinDoorObjTest, TheTurnActionTurnsOneLayerRound) {
    OptSetSetInt(Data(), WinDoorObjOpt::e_Rot0 + 4, 3);
    WinDoorObj_Rot90 turn;
    turn.m_index.m_val = 1;
    m_obj->Processing(turn);
    EXPECT_EQ(Data().Rot(1), 0);
    m_obj->Processing(turn);
    EXPECT_EQ(Data().Rot(1), 1);
    turn.m_index.m_val = 5;
    m_obj->Processing(turn);
    EXPECT_EQ(Data().Rot(0), 0);
    EXPECT_EQ(Data().Rot(1), 1);
    EXPECT_EQ(Data().Rot(2), 0);
    // The action stores its layer.
    MemBlock stream;
    MemBlockW out(stream);
    ASSERT_TRUE(turn.Export(out));
    WinDoorObj_Rot90 back;
    MemBlockR in(stream);
    ASSERT_TRUE(back.Import(in, 2023.0));
    EXPECT_EQ(back.m_index.m_val, 5);
}

TEST_F(WinDoorObjTest, TheWallWithTheOpeningCutThroughIsClosedWithTheExactVolume) {
    DrawRect(c_wdW, c_wdH);
    Rebuild();
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    SolidCheck const d(*m_obj->DrillPolys());
    EXPECT_TRUE(d.IsClosedOriented());
    EXPECT_NEAR(d.SignedVolume(), c_wdW * c_wdH * c_archWallDepth, 1e-9);
    EXPECT_GT(m_obj->m_polys.m_pols.Length(), 0);
    Polys back(m_wallSink);
    CutWall(back);
    SolidCheck const s(back);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(s.SignedVolume(), c_archWallVolume - c_wdW * c_wdH * c_archWallDepth, 1e-6);
    // Drawn: the rectangle and every edge of the opening body.
    int edges = 0;
    for (auto const& f : d.faces) edges += static_cast<int>(f.size());
    ArcCircViewport vp;
    m_obj->Draw(vp, nullptr);
    EXPECT_EQ(vp.Count(ArcCircViewport::Line, static_cast<e_Col>(7)), 4 + edges);
}

TEST_F(WinDoorObjTest, WithTheDrillOffNothingIsCut) {
    OptSetSetInt(Data(), WinDoorObjOpt::e_DrillMode, 0);
    DrawRect(c_wdW, c_wdH);
    Rebuild();
    EXPECT_EQ(m_obj->DrillPolys(), nullptr);
    EXPECT_GT(m_obj->m_polys.m_pols.Length(), 0);
    Polys back(m_wallSink);
    CutWall(back);
    EXPECT_NEAR(SolidCheck(back).SignedVolume(), c_archWallVolume, 1e-9);
}

TEST_F(WinDoorObjTest, AnUnfinishedRectangleDropsTheEarlierOpening) {
    DrawRect(c_wdW, c_wdH);
    Rebuild();
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    // The rectangle is started again and not finished.
    Tool().Reset();
    Rebuild();
    EXPECT_EQ(m_obj->DrillPolys(), nullptr);
    EXPECT_EQ(m_obj->m_polys.m_pols.Length(), 0);
    Polys back(m_wallSink);
    CutWall(back);
    EXPECT_NEAR(SolidCheck(back).SignedVolume(), c_archWallVolume, 1e-9);
}

TEST_F(WinDoorObjTest, ARefreshOutsideANodeDropsTheEarlierOpening) {
    DrawRect(c_wdW, c_wdH);
    Rebuild();
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    ASSERT_GT(m_obj->m_polys.m_pols.Length(), 0);
    m_obj->SetNode(nullptr);
    Rebuild();
    EXPECT_EQ(m_obj->DrillPolys(), nullptr);
    EXPECT_EQ(m_obj->m_polys.m_pols.Length(), 0);
    // Drawn: the rectangle alone.
    ArcCircViewport vp;
    m_obj->Draw(vp, nullptr);
    EXPECT_EQ(vp.Count(ArcCircViewport::Line, static_cast<e_Col>(7)), 4);
    Polys back(m_wallSink);
    CutWall(back);
    EXPECT_NEAR(SolidCheck(back).SignedVolume(), c_archWallVolume, 1e-9);
    // Back in its node, it builds and cuts again.
    m_obj->SetNode(m_node.get());
    Rebuild();
    ASSERT_NE(m_obj->DrillPolys(), nullptr);
    Polys again(m_wallSink);
    CutWall(again);
    EXPECT_NEAR(SolidCheck(again).SignedVolume(),
                c_archWallVolume - c_wdW * c_wdH * c_archWallDepth, 1e-6);
}

TEST_F(WinDoorObjTest, WithoutAnEnabledLayerThereIsNothingToPlaceOrDrill) {
    static_cast<BoolCell*>(Data().TagM(WinDoorObjOpt::e_Enabled0).GetDirt())->ValM() = false;
    DrawRect(c_wdW, c_wdH);
    Rebuild();
    EXPECT_EQ(m_obj->DrillPolys(), nullptr);
    EXPECT_EQ(m_obj->m_polys.m_pols.Length(), 0);
}

} // namespace

// ---- The window-and-door tool's way and the cell ------------------------------------------------

// The window-and-door tool runs the WinDoor builder over the wall it read, in the opening frame it
// makes from its rectangle tool, and writes the placed shapes in world coordinates; the cell runs
// the same builder over its parent's volumes and keeps the shapes in the tool's frame. For the
// same rectangle, shape, offset, turn and drill mode both must drill the same prism and place the
// same shape, facing the same way (each turns its faces back where its frame mirrors).
namespace {

struct WinDoorTwoWaysCase {
    char const* name;
    double w, h;
    double offset;
    int turn;
    int drill;
};

// Whether every point of a lies within 1e-9 of a point of b.
bool WinDoorPointsCovered(std::vector<DV3> const& a, std::vector<DV3> const& b) {
    for (DV3 const& p : a) {
        bool found = false;
        for (DV3 const& q : b) found = found || p.Dist(q) < 1e-9;
        if (!found) return false;
    }
    return true;
}

// The points of the polygons of ps, taken from world into frame when one is given.
std::vector<DV3> WinDoorPolPoints(Polys const& ps, CSys<double> const* frame) {
    std::vector<DV3> out;
    for (int p = 0; p < ps.m_pols.Length(); ++p)
        for (int k = 0; k < ps.m_pols[p]->m_polPnt.Length(); ++k) {
            DV3 q = ps.m_pnts.m_pnts[ps.m_pols[p]->m_polPnt[k]].m_pos;
            if (frame != nullptr) frame->CalcPntWorldToCs(q, DV3(q));
            out.push_back(q);
        }
    return out;
}

class WinDoorTwoWaysTest : public WinDoorObjTest,
                           public ::testing::WithParamInterface<WinDoorTwoWaysCase> {};

} // namespace

TEST_P(WinDoorTwoWaysTest, TheToolAndTheCellDrillAndPlaceTheSameOpening) {
    WinDoorTwoWaysCase const& c = GetParam();
    OptSetSetInt(Data(), WinDoorObjOpt::e_DrillMode, c.drill);
    OptSetSetDbl(Data(), WinDoorObjOpt::e_Offset0, c.offset);
    OptSetSetInt(Data(), WinDoorObjOpt::e_Rot0, c.turn);
    OptSetSetDbl(Data(), WinDoorObjOpt::e_DrillDepth, 0.5);
    DrawRect(c.w, c.h);
    Rebuild();
    ASSERT_GT(m_obj->m_polys.m_pols.Length(), 0);

    // The tool's way: its working object holds the wall's volumes, the opening frame spans the
    // rectangle from its corner, and a mirroring frame has its placed faces turned back out.
    GObj wall(m_wallSink);
    wall.AllocVolumesUV(false, false);
    CSys<double> f;
    ASSERT_TRUE(Tool().CalcToolRCSys(f));
    DynamicArray<Shape3D*> shapes;
    double offsets[WinDoorObjOpt::c_layerCount];
    int turns[WinDoorObjOpt::c_layerCount];
    for (int l = 0; l < WinDoorObjOpt::c_layerCount; ++l) {
        offsets[l] = Data().Offset(l);
        turns[l] = Data().Rot(l);
        Shape3D* s = nullptr;
        if (Data().Enabled(l))
            if (WinDoorView* v = Data().View(l)) s = dynamic_cast<Shape3D*>(v->ShapeDeferMP());
        shapes.Add(s, WinDoorObjOpt::c_layerCount);
    }
    ASSERT_NE(shapes[0], nullptr);
    ASSERT_NE(Tool().CornM(), nullptr);
    CurveMemElements toolSink;
    WinDoor b(toolSink, &wall, *Tool().CornM(), shapes, offsets, turns);
    b.m_instMode.IntM() = 0;
    b.m_drillMode = c.drill;
    b.m_userDepth = OptSetDbl(Data(), WinDoorObjOpt::e_DrillDepth, 0.0);
    double const w = Tool().SizeX();
    double const h = Tool().SizeY();
    DV3 const i = f.i.Unit();
    DV3 const j = f.j.Unit();
    CSys<double> const place(i * w, j * h, f.k.Unit(), f.origin - i * (w / 2) - j * (h / 2));
    SObject<Polys> drill;
    ASSERT_TRUE(b.CreateWinDoor(drill, place, Tool().CalcThresh()));
    if (ArchIsReflection(place)) b.m_polys.Flip();

    Polys const* cellDrill = m_obj->DrillPolys();
    if (c.drill == 0) {
        EXPECT_EQ(cellDrill, nullptr);
        EXPECT_TRUE(drill.m_obj == nullptr || drill.m_obj->m_pols.Length() == 0);
    } else {
        ASSERT_NE(cellDrill, nullptr);
        ASSERT_NE(drill.m_obj, nullptr);
        SolidCheck const byCell(*cellDrill);
        SolidCheck const byTool(*drill.m_obj);
        EXPECT_TRUE(byCell.IsClosedOriented());
        EXPECT_TRUE(byTool.IsClosedOriented());
        EXPECT_GT(byCell.SignedVolume(), 0.0);
        EXPECT_NEAR(byTool.SignedVolume(), byCell.SignedVolume(), 1e-9);
        std::vector<DV3> const ct = WinDoorPolPoints(*drill.m_obj, nullptr);
        std::vector<DV3> const cc = WinDoorPolPoints(*cellDrill, nullptr);
        EXPECT_TRUE(WinDoorPointsCovered(ct, cc));
        EXPECT_TRUE(WinDoorPointsCovered(cc, ct));
    }

    // The placed shape: the same faces, the tool's taken from world into the cell's frame, and
    // facing the same way.
    CSys<double> const own(i, j, f.k.Unit(), f.origin);
    EXPECT_EQ(b.m_polys.m_pols.Length(), m_obj->m_polys.m_pols.Length());
    std::vector<DV3> const pt = WinDoorPolPoints(b.m_polys, &own);
    std::vector<DV3> const pc = WinDoorPolPoints(m_obj->m_polys, nullptr);
    EXPECT_TRUE(WinDoorPointsCovered(pt, pc));
    EXPECT_TRUE(WinDoorPointsCovered(pc, pt));
    Polys toolInOwn(b.m_polys, true, nullptr);
    toolInOwn.TransfWORLDtoCS(own);
    EXPECT_NEAR(SolidCheck(toolInOwn).SignedVolume(), SolidCheck(m_obj->m_polys).SignedVolume(),
                1e-9);
}

INSTANTIATE_TEST_SUITE_P(Openings, WinDoorTwoWaysTest,
                         ::testing::Values(WinDoorTwoWaysCase{"Plain", c_wdW, c_wdH, 0.0, 0, 1},
                                           WinDoorTwoWaysCase{"UserDepthWide", 1.4, 0.8, 0.0, 0, 2},
                                           WinDoorTwoWaysCase{"SetOut", c_wdW, c_wdH, 0.05, 0, 1},
                                           WinDoorTwoWaysCase{"SetIn", c_wdW, c_wdH, -0.1, 0, 1},
                                           WinDoorTwoWaysCase{"Turned", 0.9, 1.3, 0.0, 1, 1},
                                           WinDoorTwoWaysCase{"TurnedTwiceUndrilled", c_wdW, c_wdH,
                                                              0.0, 2, 0}),
                         [](auto const& info) { return std::string(info.param.name); });
