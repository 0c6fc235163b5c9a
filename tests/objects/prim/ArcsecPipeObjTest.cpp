// The arc-section and pipe objects driven through their cells, the arc tool's and the chain
// tool's scene events and the pipe's actions: tags and defaults, rebuilding on Refresh into
// closed solids facing out with the exact volume of their polygon form, the refusals, writing,
// the close and delete-last actions and the chain tool's value type following the rail mode.

#include "PrimCheck.h"

#include "../../tool/construct/ArcCircKit.h"
#include "../../tool/construct/NetToolKit.h"

#include "cell/ValueCells.h"
#include "objbase/ObjectCells.h"
#include "objects/prim/PrimObjs.h"
#include "objects/prim/PrimPipe.h"
#include "scene/HVal.h"
#include "tool/construct/ArcCircTags.h"
#include "tool/construct/ArcTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double c_apPi = std::numbers::pi;

// Sets the depth type and the depth value through the tool's tags, then refreshes the tool so both
// take effect together. Type 1 gives a solid of height depth. With type 0 the section stays flat
// whatever depth is stored, which the flat checks below rely on. The object is not rebuilt here,
// so callers must still refresh it.
void ApSetDepth(CsTool& t, int type, double depth) {
    *t.TagM(CsTool::e_DepthType).IntDirt() = type;
    static_cast<DblCell*>(t.TagM(CsTool::e_Depth).GetDirt())->ValM() = depth;
    t.Refresh();
}

// The area of the polygon of an arc of radius r and sweep a cut into n equal chords, with the
// centre: n triangles.
double ApFanArea(double r, double a, int n) {
    // Each triangle has area r * r * sin(a / n) / 2. For r = 2, a quarter turn and n = 4 this is 8
    // * sin(pi / 8), about 3.061, a little under the true sector's pi. The fabs gives both turns
    // the same positive area.
    return 0.5 * n * r * r * std::sin(std::fabs(a) / n);
}

void ApSetInt(HCell& set, int tag, int v) {
    *set.TagM(tag).IntDirt() = v;
}
void ApSetDbl(HCell& set, int tag, double v) {
    // The cast is unchecked, so the tag passed in must hold a DblCell.
    static_cast<DblCell*>(set.TagM(tag).GetDirt())->ValM() = v;
}

} // namespace

// ---- Arc section --------------------------------------------------------------------------------

class ArcsecObjFixture : public ArcCircFixture {
protected:
    // As a fixture member, the sink outlives the objects that a test builds in its body.
    CurveMemElements m_sink;

    // Runs before each test, so the registrations are repeated within one process. The base set-up
    // comes first.
    void SetUp() override {
        ArcCircFixture::SetUp();
        RegisterObjectCells();
        RegisterPrimCells();
        RegisterPrimObjCells();
    }
    // An arc of radius r about the origin from +X, its end dragged a quarter turn anticlockwise
    // (dir 1) or clockwise (dir -1) in steps.
    void DrawQuarter(ArcTool& t, double r, int dir) {
        PressDrag(t, At(0, 0), At(r, 0));
        // The arc's end still lies on its start point here, so this press takes hold of it at (r,
        // 0).
        Press(t, At(r, 0));
        // Nine steps of 10 degrees, so the last drag lands on the quarter turn: 9 * pi / 18 = pi /
        // 2.
        for (int n = 1; n <= 9; ++n) {
            double const a = dir * n * c_apPi / 18;
            Drag(t, At(r * std::cos(a), r * std::sin(a)));
        }
        Release(t);
    }
};

TEST_F(ArcsecObjFixture, TagsDefaultsAndTheModeLink) {
    ArcsecObj o(m_sink);
    // The object's own three tags follow three inherited ones, so they start at index 3.
    ASSERT_EQ(o.TagCount(), 6);
    char const* const names[] = {"ArcT", "Data", "Pan"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(o.TagC(3 + i).m_name.Str(), names[i]);
        EXPECT_EQ(ArcsecObj::FindTagName(names[i]), 3 + i);
    }
    EXPECT_STREQ(o.ChoiceName(), "Arc");
    EXPECT_EQ(o.BaseCellSKey(), BoolObj::c_skey);
    ASSERT_NE(o.DataM(), nullptr);
    EXPECT_EQ(o.DataC()->IntOf(ArcsecObjOpt::e_Mode), 2);
    EXPECT_EQ(o.DataC()->IntOf(ArcsecObjOpt::e_Sides), 4);
    EXPECT_DOUBLE_EQ(o.DataC()->DblOf(ArcsecObjOpt::e_InvRad), 1.0);
    // The arc tool constructs in the mode of the object's options.
    o.Refresh();
    EXPECT_EQ(o.ArcC()->Mode(), 2);
    // Both values are moved off their defaults first, so the checks after DefaultTags can't pass
    // on untouched tags.
    ApSetInt(*o.DataM(), ArcsecObjOpt::e_Sides, 9);
    ApSetInt(*o.DataM(), ArcsecObjOpt::e_Invert, 1);
    o.DefaultTags();
    EXPECT_EQ(o.DataC()->IntOf(ArcsecObjOpt::e_Sides), 4);
    EXPECT_EQ(o.DataC()->IntOf(ArcsecObjOpt::e_Invert), 0);

    // The created cell is owned here. The dynamic_cast proves that the key yields this very class,
    // not just some cell.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(ArcsecObj::c_skey));
    ASSERT_NE(dynamic_cast<ArcsecObj*>(made.get()), nullptr);
}

TEST_F(ArcsecObjFixture, WithoutAnArcNothingIsBuiltOrWritten) {
    ArcsecObj o(m_sink);
    EXPECT_FALSE(o.AllocArcsec());
    o.Refresh();
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
    m_sink.Load();
    Polys back(m_sink);
    PrimWriteBack(o, m_sink, back);
    EXPECT_EQ(back.m_pols.Length(), 0);
}

// Each case is built twice from one object, first solid and then flat. The expected areas use 4
// chords because the default side count is 4 and the sweep is one quarter turn. The pie gives
// 3.061 * 1.5, about 4.592. The band reaches from radius 2 to 2.5 and gives (4.784 - 3.061) * 1.5,
// about 2.583. A pie's area leaves out invRad, which must have no effect while e_Invert is 0.
TEST_F(ArcsecObjFixture, PiesAndBandsOfEitherTurnAreClosedSolidsOfTheirPolygonVolume) {
    double const r = 2, h = 1.5;
    struct Case {
        char const* name;
        int dir;
        int invert;
        double invRad;
        double area;
    } const cases[] = {
        {"pie anticlockwise", 1, 0, 0.5, ApFanArea(r, c_apPi / 2, 4)},
        {"pie clockwise", -1, 0, 0.5, ApFanArea(r, c_apPi / 2, 4)},
        {"band", 1, 1, 0.5, ApFanArea(r + 0.5, c_apPi / 2, 4) - ApFanArea(r, c_apPi / 2, 4)},
        {"band clockwise", -1, 1, 0.5,
         ApFanArea(r + 0.5, c_apPi / 2, 4) - ApFanArea(r, c_apPi / 2, 4)},
    };
    // Holds the sweep of the latest anticlockwise case. Each clockwise case compares its sign with
    // this, so an anticlockwise case must come before it in the table. Which turn counts as
    // positive is left open.
    double firstSign = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ArcsecObj o(m_sink);
        DrawQuarter(*o.ArcM(), r, c.dir);
        // The two turns give sweeps of opposite signs.
        ASSERT_NEAR(std::fabs(o.ArcC()->Angle()), c_apPi / 2, 1e-7);
        if (c.dir < 0) {
            EXPECT_NE(o.ArcC()->Angle() > 0, firstSign > 0);
        } else {
            firstSign = o.ArcC()->Angle();
        }
        ASSERT_TRUE(o.ArcC()->IsValidArc());
        ApSetInt(*o.DataM(), ArcsecObjOpt::e_Invert, c.invert);
        ApSetDbl(*o.DataM(), ArcsecObjOpt::e_InvRad, c.invRad);
        ApSetDepth(*o.ArcM(), 1, h);
        o.Refresh();
        SolidCheck const s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented());
        EXPECT_NEAR(s.SignedVolume(), c.area * h, 1e-9);
        // Flat in 2D: the faces of the section's area, facing one way.
        ApSetDepth(*o.ArcM(), 0, h);
        o.Refresh();
        SolidCheck const f(o.m_polys);
        ASSERT_FALSE(f.faces.empty());
        // Summed as vectors, faces that point opposite ways would cancel. The length of the sum
        // therefore matches the section's area only when they all face the same way, while
        // PrimArea checks the total regardless of direction.
        Vec3<double> area(0, 0, 0);
        for (auto const& face : f.faces) area = area + SolidCheck::VectorArea(face);
        EXPECT_NEAR(area.Length(), c.area, 1e-9);
        EXPECT_NEAR(PrimArea(f), c.area, 1e-9);
    }
}

TEST_F(ArcsecObjFixture, WriteSendsTheSectionToTheSink) {
    CurveMemElements sink;
    sink.Load();
    ArcsecObj o(sink);
    DrawQuarter(*o.ArcM(), 1, 1);
    ApSetDepth(*o.ArcM(), 1, 2);
    o.Refresh();
    Polys back(sink);
    PrimWriteBack(o, sink, back);
    SolidCheck const s(back);
    // The face count must match the object's own mesh, so nothing is lost or doubled on the way
    // through the sink.
    EXPECT_EQ(static_cast<int>(s.faces.size()), o.m_polys.m_pols.Length());
    EXPECT_TRUE(s.IsClosedOriented());
    // A unit quarter pie of 4 chords has area 2 * sin(pi / 8), about 0.765, so a depth of 2 gives
    // about 1.531.
    EXPECT_NEAR(s.SignedVolume(), ApFanArea(1, c_apPi / 2, 4) * 2, 1e-9);
}

// ---- Pipe ---------------------------------------------------------------------------------------

class PipeObjFixture : public NetToolFixture {
protected:
    CurveMemElements m_sink;

    PipeObjFixture() {
        RegisterObjectCells();
        RegisterPrimCells();
        RegisterPrimObjCells();
    }
    // The chain's three corners of a 4 by 3 right triangle (centre line 12 long when closed).
    void Triangle(PipeObj& o) { ChainTop(*o.NetM(), {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}); }
};

TEST_F(PipeObjFixture, TagsAndDefaults) {
    PipeObj o(m_sink);
    ASSERT_EQ(o.TagCount(), 6);
    char const* const names[] = {"NetT", "Pipe", "Pan"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(o.TagC(3 + i).m_name.Str(), names[i]);
        EXPECT_EQ(PipeObj::FindTagName(names[i]), 3 + i);
    }
    EXPECT_STREQ(o.ChoiceName(), "Pipe");
    PipeObjOpt const* p = o.PipeC();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->IntOf(PipeObjOpt::e_Mode), 0);
    EXPECT_EQ(p->IntOf(PipeObjOpt::e_RailDiv), 4);
    EXPECT_DOUBLE_EQ(p->DblOf(PipeObjOpt::e_Width), 0.1);
    EXPECT_DOUBLE_EQ(p->DblOf(PipeObjOpt::e_Offset), 0.5);
    ApSetInt(*o.PipeM(), PipeObjOpt::e_Sides, 7);
    o.DefaultTags();
    EXPECT_EQ(o.PipeC()->IntOf(PipeObjOpt::e_Sides), 4);
    // The two actions are cells with keys of their own, so they must be creatable by key just like
    // the object.
    for (unsigned long long key :
         {PipeObj::c_skey, PipeObj_Close::c_skey, PipeObj_DeleteLast::c_skey}) {
        std::unique_ptr<Cell> made(Cell::CreateBySKey(key));
        EXPECT_NE(made, nullptr);
    }
}

TEST_F(PipeObjFixture, WithoutAChainNothingIsBuilt) {
    PipeObj o(m_sink);
    EXPECT_FALSE(o.AllocPipe());
    // A single point has no length to sweep along, so the pipe must still be refused.
    ClickOrtho(*o.NetM(), 2, {1, 1, 0});
    EXPECT_FALSE(o.AllocPipe());
    o.Refresh();
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
}

// The volume is the profile's area times the centre line's length. A mitred corner doesn't change
// that, as the outer side gains what the inner side loses: 0.2 * 0.2 * (4 + 3) = 0.28 for the bent
// chain. The width is the circle's diameter, so its profile is a 16-sided polygon of radius 0.1,
// and the volume comes to about 0.153.
TEST_F(PipeObjFixture, PipesAlongTheChainAreClosedSolidsOfProfileTimesLength) {
    struct Case {
        char const* name;
        int shape;
        double width;
        std::vector<NV3> chain;
        double volume;
    } const cases[] = {
        {"square along a bent chain", 0, 0.2, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, 0.04 * 7},
        {"square along a line", 0, 0.5, {{1, 1, 0}, {1, 6, 0}}, 0.25 * 5},
        {"circle along a line",
         1,
         0.2,
         {{0, 0, 0}, {5, 0, 0}},
         0.5 * 16 * 0.01 * std::sin(2 * c_apPi / 16) * 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        PipeObj o(m_sink);
        ApSetInt(*o.PipeM(), PipeObjOpt::e_ShapeType, c.shape);
        ApSetDbl(*o.PipeM(), PipeObjOpt::e_Width, c.width);
        ChainTop(*o.NetM(), c.chain);
        o.Refresh();
        SolidCheck const s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented());
        EXPECT_NEAR(s.SignedVolume(), c.volume, 1e-9);
    }
}

TEST_F(PipeObjFixture, CloseMakesARingWithoutCapsAndDeleteLastDropsAPoint) {
    PipeObj o(m_sink);
    ApSetDbl(*o.PipeM(), PipeObjOpt::e_Width, 0.2);
    // Two points: closing changes nothing.
    ChainTop(*o.NetM(), {{0, 0, 0}, {4, 0, 0}});
    // With two points the action hands back an empty cell and leaves the chain unlocked; it takes
    // a third point before closing succeeds.
    EXPECT_FALSE(o.Processing(PipeObj_Close()).GetObj() != nullptr);
    EXPECT_FALSE(o.NetC()->IsLocked());
    ClickOrtho(*o.NetM(), 2, {4, 3, 0});
    ASSERT_EQ(o.NetC()->PntCount(), 3);
    o.Processing(PipeObj_Close());
    EXPECT_TRUE(o.NetC()->IsLocked());
    o.Refresh();
    SolidCheck const ring(o.m_polys);
    EXPECT_TRUE(ring.IsClosedOriented());
    // The closing side is the hypotenuse, so the centre line is 4 + 3 + 5 = 12 long and the volume
    // 0.48.
    EXPECT_NEAR(ring.SignedVolume(), 0.04 * 12, 1e-9);
    // Another cell does nothing.
    o.Processing(IntCell());
    EXPECT_EQ(o.NetC()->PntCount(), 3);
    EXPECT_TRUE(o.NetC()->IsLocked());

    PipeObj open(m_sink);
    Triangle(open);
    open.Processing(PipeObj_DeleteLast());
    // Stops the test if the count is wrong, since the next line reads point 1, which must be the
    // last one left.
    ASSERT_EQ(open.NetC()->PntCount(), 2);
    EXPECT_TRUE(CsNear(open.NetC()->HndPos(1), NV3(4, 0, 0), 1e-9));
    ApSetDbl(*open.PipeM(), PipeObjOpt::e_Width, 0.2);
    open.Refresh();
    // Only the first leg remains, 4 long, so the volume is 0.04 * 4 = 0.16.
    EXPECT_NEAR(SolidCheck(open.m_polys).SignedVolume(), 0.04 * 4, 1e-9);
}

TEST_F(PipeObjFixture, TheRailModeSetsTheChainToolsValueType) {
    // Set before the chain is drawn (once drawn, see the round rail below).
    struct Case {
        int mode;
        int type, adjust, range;
    } const cases[] = {{2, 1, 1, 1}, {1, 0, 1, 1}, {0, -1, -1, -1}};
    // One object goes through all the modes, so each case must replace the values left by the one
    // before. Ending on mode 0 shows that they also go back to -1.
    PipeObj o(m_sink);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        ApSetInt(*o.PipeM(), PipeObjOpt::e_Mode, c.mode);
        o.Refresh();
        // The cast gives null if the tag holds another kind of cell, and the assertion then stops
        // the test before v is used.
        auto const* v = dynamic_cast<ValType const*>(o.NetM()->ToolValTypeTag().Get());
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->Type(), c.type);
        EXPECT_EQ(v->Adjust(), c.adjust);
        EXPECT_EQ(v->Range(), c.range);
        // Refresh must also clear the dirty mark that setting the mode left on the tag.
        EXPECT_FALSE(o.PipeC()->TagC(PipeObjOpt::e_Mode).IsDirty());
    }
    // Every rail mode builds a closed pipe along the chain.
    Triangle(o);
    // Only closedness and a positive volume are checked, the latter meaning that the faces point
    // outwards.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        ApSetInt(*o.PipeM(), PipeObjOpt::e_Mode, mode);
        o.Refresh();
        SolidCheck const s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented());
        EXPECT_GT(s.SignedVolume(), 0);
    }
}

TEST_F(PipeObjFixture, ARoundRailKeepsItsValueTypeOnceDrawnAndRoundsTheCorners) {
    PipeObj o(m_sink);
    ApSetDbl(*o.PipeM(), PipeObjOpt::e_Width, 0.2);
    ApSetInt(*o.PipeM(), PipeObjOpt::e_Mode, 2);
    o.Refresh();
    Triangle(o);
    o.Refresh();
    // Taken before the corner gets a radius, as the volume to compare the rounded pipe with.
    double const sharp = SolidCheck(o.m_polys).SignedVolume();
    // The phased chain keeps the rail mode's value type: the corner point carries its radius.
    NetTool& t = *o.NetM();
    // Selects the corner at (4, 0, 0). The index must be set before the value, which goes to the
    // selected point.
    t.ChangeIndex(1);
    t.ChangeValue(1.0);
    t.Refresh();
    auto const* v = dynamic_cast<ValType const*>(t.ToolValTypeTag().Get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Type(), 1);
    // The edit went straight to the tool, so the object is marked dirty to make the next Refresh
    // rebuild the pipe.
    o.Dirty();
    o.Refresh();
    SolidCheck const s(o.m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_GT(s.SignedVolume(), 0);
    // A fillet of radius 1 replaces 2 units of straight rail with an arc of about 1.571, so the
    // pipe loses roughly 0.017 of its volume. The margin of 1e-6 keeps mere rounding from passing
    // as a smaller pipe.
    EXPECT_LT(s.SignedVolume(), sharp - 1e-6);
}

TEST_F(PipeObjFixture, StoredRailDivisionsAreBounded) {
    PipeObj o(m_sink);
    Triangle(o);
    ApSetInt(*o.PipeM(), PipeObjOpt::e_Mode, 1);
    // Zero, a negative and the largest 32-bit int: each must still give a closed pipe, with the
    // division count held in range when the pipe is built.
    for (int div : {0, -5, 2147483647}) {
        SCOPED_TRACE(div);
        ApSetInt(*o.PipeM(), PipeObjOpt::e_RailDiv, div);
        o.Refresh();
        SolidCheck const s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented());
        // The square profile adds 4 side faces for each piece of rail, and the open ends add 2
        // caps. The limit allows c_primMaxRailDiv pieces for each of the two legs, with 2 to
        // spare.
        EXPECT_LE(o.m_polys.m_pols.Length(), 4 * (c_primMaxRailDiv * 2 + 2) + 2);
    }
}
