// The stair objects: their tags and resets, the rebuild from their own construction tools
// (driven through the tools' mouse operations), the height they force or take, the material,
// the chain actions and what they write; and each built the same by the host tools' way.

#include "StairShapeKit.h"
#include "tests/objbase/CurveMemElements.h"
#include "tests/objbase/FreezeSidesCheck.h"
#include "tests/objbase/SolidCheck.h"

#include "../../tool/construct/ArcCircKit.h"

#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "objbase/ObjCells.h"
#include "objbase/ObjectCells.h"
#include "objects/railing/RailingOpt.h"
#include "objects/railing/StairRailingObj.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StairObj.h"
#include "objects/stair/StairSeg.h"
#include "objects/stair/StepsOpt.h"
#include "options/OptSetTags.h"
#include "options/RectToolSize.h"
#include "scene/Wrap.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr double c_soPi = std::numbers::pi;

void SoSetDepth(CsTool& t, int type, double depth) {
    *t.TagM(CsTool::e_DepthType).IntDirt() = type;
    static_cast<DblCell*>(t.TagM(CsTool::e_Depth).GetDirt())->ValM() = depth;
    t.Refresh();
}

double SoDepth(CsTool& t) {
    return static_cast<DblCell const*>(t.TagC(CsTool::e_Depth).Get())->Val();
}

// Highest and lowest z of the polygons' points.
void SoZRange(Polys const& ps, double& lo, double& hi) {
    lo = 1e300;
    hi = -1e300;
    for (int i = 0; i < ps.m_pnts.m_pnts.Length(); ++i) {
        lo = std::min(lo, ps.m_pnts.m_pnts[i].m_pos[2]);
        hi = std::max(hi, ps.m_pnts.m_pnts[i].m_pos[2]);
    }
}

} // namespace

class StairObjFixture : public ArcCircFixture {
protected:
    CurveMemElements m_sink;

    void SetUp() override {
        ArcCircFixture::SetUp();
        RegisterRectToolCells();
        RegisterAngleToolCells();
        RegisterNetToolCells();
        RegisterObjectCells();
        RegisterRailingOptCells();
        RegisterStairCells();
    }
    // A rectangle x by y typed after the first press of the rectangle tool.
    void DrawRect(RectTool& t, double x, double y) {
        Click(t, At(0, 0));
        for (auto [e, v] : {std::pair{RectToolSize::e_X, x}, std::pair{RectToolSize::e_Y, y}}) {
            RectToolSize* s = t.SizeDirtSynap();
            ASSERT_NE(s, nullptr);
            static_cast<DblCell*>(s->TagM(e).GetDirt())->ValM() = v;
            t.Refresh();
        }
    }
    // An arc of radius r about the origin from +X, swept to angle a in steps.
    void DrawArc(ArcTool& t, double r, double a) {
        // The stair tools draw their arcs by centre, radius and angle.
        *t.TagM(ArcTool::e_TagMode).IntDirt() = 2;
        t.Refresh();
        PressDrag(t, At(0, 0), At(r, 0));
        Press(t, At(r, 0));
        for (int n = 1; n <= 12; ++n)
            Drag(t, At(r * std::cos(a * n / 12), r * std::sin(a * n / 12)));
        Release(t);
    }
    // A rectangle stair 3 by 1.2 and 1 high with the rails of its preset, for a stair railing.
    void BuildRailedStair(RectStairObj& stair) {
        DrawRect(*stair.RectM(), 3.0, 1.2);
        SoSetDepth(*stair.RectM(), 1, 1.0);
        SetSteps(stair, StepsOpt::e_Rail, e_StairRailPreset);
        stair.Refresh();
    }
    static void SetSteps(StairObj& o, StepsOpt::e_Tag tag, double v) {
        StepsOpt& s = *o.StepsM();
        if (tag == StepsOpt::e_StepDepth || tag == StepsOpt::e_StepHeight)
            static_cast<DblCell*>(s.TagM(tag).GetDirt())->ValM() = v;
        else
            *s.TagM(tag).IntDirt() = static_cast<int>(v);
        o.Dirty();
    }
};

TEST_F(StairObjFixture, ObjectsHoldTheirTagsInOrderAndAreMadeByTheRegistry) {
    struct Case {
        unsigned long long key;
        char const* name;
        std::vector<char const*> tags;
    } const cases[] = {
        {LineStairObj::c_skey,
         "LineStairObj",
         {"NetT", "ForceHeight", "ChainSide", "ChainWidth", "ShowDist", "ShowAng", "Pan"}},
        {RectStairObj::c_skey, "RectStairObj", {"RecT", "Size", "ForceHeight", "ShowDim", "Pan"}},
        {ArcStairObj::c_skey, "ArcStairObj", {"ArcT", "ForceHeight", "ShowDim", "ShowAng", "Pan"}},
        {SpiralStairObj::c_skey,
         "SpiralStairObj",
         {"AngT", "ForceHeight", "ShowDim", "ShowAng", "Pan"}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Cell> made(Cell::CreateBySKey(c.key));
        auto* o = dynamic_cast<StairObj*>(made.get());
        ASSERT_NE(o, nullptr);
        EXPECT_STREQ(o->CellName(), c.name);
        EXPECT_STREQ(o->ChoiceName(), "Stairs");
        EXPECT_EQ(o->BaseCellSKey(), StairObj::c_skey);
        ASSERT_EQ(o->TagCount(), 3 + static_cast<int>(c.tags.size()));
        EXPECT_STREQ(o->TagC(2).m_name.Str(), "Steps");
        for (size_t i = 0; i < c.tags.size(); ++i)
            EXPECT_STREQ(o->TagC(3 + static_cast<int>(i)).m_name.Str(), c.tags[i]);
        EXPECT_TRUE(o->IsTool());
        EXPECT_NE(o->ToolM(), nullptr);
        EXPECT_NE(o->PanelM(), nullptr);
        EXPECT_EQ(o->CSysOwner(), 0);
        o->AllocTags();
        EXPECT_EQ(o->TagCount(), 3 + static_cast<int>(c.tags.size()));
        // Without a drawn shape the object builds nothing, refreshes and writes safely.
        o->Dirty();
        o->Refresh();
        EXPECT_EQ(o->m_polys.m_pols.Length(), 0);
        o->Write();
    }
    // The bare base has no tool and builds nothing.
    StairObj base(&m_sink);
    EXPECT_EQ(base.TagCount(), 3);
    EXPECT_FALSE(base.IsTool());
    EXPECT_STREQ(base.ChoiceName(), "GObj");
    base.Refresh();
    EXPECT_EQ(base.m_polys.m_pols.Length(), 0);
}

TEST_F(StairObjFixture, RectangleStairIsAClosedBoxStairOfTheDrawnDepth) {
    RectStairObj o(&m_sink);
    DrawRect(*o.RectM(), 3.0, 1.2);
    SoSetDepth(*o.RectM(), 1, 1.0);
    // The depth changed and not yet refreshed, as while its handle is dragged: it forces the
    // height, spread over the 4 steps across the 1.2 side.
    static_cast<DblCell*>(o.RectM()->TagM(CsTool::e_Depth).GetDirt())->ValM() = 2.0;
    o.Dirty();
    ASSERT_TRUE(o.IsDirty());
    o.Refresh();
    EXPECT_FALSE(o.IsDirty());
    EXPECT_TRUE(static_cast<BoolCell const*>(o.TagC(RectStairObj::e_TagForceHeight).Get())->Val());
    ASSERT_GT(o.m_polys.m_pols.Length(), 0);
    EXPECT_EQ(o.m_polys.m_surfs.Length(), 0);
    SolidCheck const s(o.m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(o.StepsC()->Dbl(StepsOpt::e_StepHeight), 0.5, 1e-12);
    EXPECT_NEAR(std::fabs(s.SignedVolume()), 3.0 * 0.3 * 0.5 * (1 + 2 + 3 + 4), 1e-9);
    double lo = 0, hi = 0;
    SoZRange(o.m_polys, lo, hi);
    EXPECT_NEAR(hi - lo, 2.0, 1e-9);

    // A step height typed afterwards drives the height instead.
    SetSteps(o, StepsOpt::e_StepHeight, 0.15);
    o.Refresh();
    EXPECT_FALSE(static_cast<BoolCell const*>(o.TagC(RectStairObj::e_TagForceHeight).Get())->Val());
    EXPECT_NEAR(SoDepth(*o.RectM()), 0.6, 1e-12);
    SoZRange(o.m_polys, lo, hi);
    EXPECT_NEAR(hi - lo, 0.6, 1e-9);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());

    // A side of no length builds nothing.
    RectToolSize* size = o.RectM()->SizeDirtSynap();
    static_cast<DblCell*>(size->TagM(RectToolSize::e_Y).GetDirt())->ValM() = 0.0;
    o.Dirty();
    o.Refresh();
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
}

TEST_F(StairObjFixture, MaterialFollowsTheStepOptions) {
    RectStairObj o(&m_sink);
    DrawRect(*o.RectM(), 2.0, 1.0);
    SoSetDepth(*o.RectM(), 1, 1.0);
    o.Refresh();
    ASSERT_GT(o.m_polys.m_pols.Length(), 0);
    EXPECT_EQ(m_sink.m_materials.Length(), 0);
    for (int i = 0; i < o.m_polys.m_pols.Length(); ++i) EXPECT_EQ(o.m_polys.m_pols[i]->m_matI, -1);

    SetSteps(o, StepsOpt::e_CustMat, 1);
    o.Refresh();
    ASSERT_EQ(m_sink.m_materials.Length(), 1);
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "stair");
    EXPECT_NEAR(m_sink.m_materials[0]->m_color[0], 0.796875, 1e-12);
    for (int i = 0; i < o.m_polys.m_pols.Length(); ++i) EXPECT_EQ(o.m_polys.m_pols[i]->m_matI, 0);

    auto* mat = static_cast<BMaterial*>(o.StepsM()->TagM(StepsOpt::e_StairMat).GetM());
    mat->ValM().SetString("Oak");
    o.Dirty();
    o.Refresh();
    ASSERT_EQ(m_sink.m_materials.Length(), 1);
    EXPECT_STREQ(m_sink.m_materials[0]->Name().Str(), "Oak");

    // Off again: the custom material's name is cleared and nothing is assigned.
    SetSteps(o, StepsOpt::e_CustMat, 0);
    o.Refresh();
    EXPECT_TRUE(mat->Name().IsEmpty());
    for (int i = 0; i < o.m_polys.m_pols.Length(); ++i) EXPECT_EQ(o.m_polys.m_pols[i]->m_matI, -1);
}

TEST_F(StairObjFixture, ArcStairBuildsBothTurnsAndRefusesTinyAngles) {
    for (double a : {c_soPi / 2, -c_soPi / 2}) {
        SCOPED_TRACE(a);
        ArcStairObj o(&m_sink);
        DrawArc(*o.ArcM(), 2.0, a);
        // The sense of the angle is the tool frame's; its size is the drawn one.
        ASSERT_NEAR(std::fabs(o.ArcM()->Angle()), std::fabs(a), 1e-6);
        SoSetDepth(*o.ArcM(), 1, 1.5);
        o.Refresh();
        ASSERT_GT(o.m_polys.m_pols.Length(), 0);
        SolidCheck const s(o.m_polys);
        EXPECT_TRUE(s.IsClosedOriented());
        // The step height drives the height, written back into the tool's depth.
        double lo = 0, hi = 0;
        SoZRange(o.m_polys, lo, hi);
        EXPECT_NEAR(hi - lo, SoDepth(*o.ArcM()), 1e-9);
        double const steps = SoDepth(*o.ArcM()) / 0.15;
        EXPECT_NEAR(steps, std::round(steps), 1e-9);
        EXPECT_GT(steps, 3);
        // Every point lies within the arc's radius (the arc is a cubic approximation, within a
        // part in a few hundred).
        for (int i = 0; i < o.m_polys.m_pnts.m_pnts.Length(); ++i) {
            Vec3<double> const p = o.m_polys.m_pnts.m_pnts[i].m_pos;
            EXPECT_LE(std::hypot(p[0], p[1]), 2.0 * 1.005);
        }
    }
}

TEST_F(StairObjFixture, SpiralStairWindsAroundItsCentre) {
    SpiralStairObj o(&m_sink);
    AngleTool& t = *o.AngleM();
    Click(t, At(0, 0));
    Click(t, At(2.0, 0));
    Click(t, At(-2.0, 0.001));
    ASSERT_TRUE(t.IsPhased());
    ASSERT_GT(std::fabs(t.Angle()), 1.0);
    SoSetDepth(t, 1, 2.0);
    o.Refresh();
    ASSERT_GT(o.m_polys.m_pols.Length(), 0);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());
}

// The spiral stair with its railing frozen at "Sides per Seg" 512 would be more than one build
// writes: it takes over nothing, not its flat parts without the curved ones; at 8 it is built
// whole, a closed solid.
TEST_F(StairObjFixture, ASpiralStairFrozenPastTheBuildBudgetTakesOverNothing) {
    SpiralStairObj o(&m_sink);
    AngleTool& t = *o.AngleM();
    Click(t, At(0, 0));
    Click(t, At(3.0, 0));
    Click(t, At(-3.0, 0.001));
    ASSERT_TRUE(t.IsPhased());
    SoSetDepth(t, 1, 3.0);
    SetSteps(o, StepsOpt::e_Rail, e_StairRailPreset);
    SetSteps(o, StepsOpt::e_SidesPerSeg, 512);
    o.Refresh();
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
    EXPECT_EQ(o.m_polys.m_pnts.Length(), 0);
    EXPECT_EQ(o.m_curs.CurCount(), 0);
    SetSteps(o, StepsOpt::e_SidesPerSeg, 8);
    o.Refresh();
    ASSERT_GT(o.m_polys.m_pols.Length(), 0);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());
    EXPECT_GT(o.m_curs.CurCount(), 0);
}

TEST_F(StairObjFixture, LineStairFollowsItsChainAndItsActions) {
    LineStairObj o(&m_sink);
    NetTool& t = *o.NetM();
    // The steps know their chain tool, and the tool's width is the object's.
    EXPECT_EQ(o.StepsC()->Tool(), &t);
    Click(t, At(0, 0));
    o.Refresh();
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
    Click(t, At(0, 3));
    Click(t, At(3, 3));
    SoSetDepth(t, 1, 2.0);
    o.Dirty();
    o.Refresh();
    ASSERT_GT(o.m_polys.m_pols.Length(), 0);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());
    // A width below the tolerance builds nothing.
    static_cast<DistCell*>(o.TagM(LineStairObj::e_TagChainWidth).GetDirt())->ValM() = 0.0;
    o.Refresh();
    EXPECT_EQ(o.m_polys.m_pols.Length(), 0);
    // Any other cell leaves the chain alone; delete-last removes a point.
    auto count = [&t] {
        NetTool::Pts3 pts;
        return t.ExportChainCS(pts, nullptr, nullptr, nullptr) ? pts.Length() : 0;
    };
    int const before = count();
    ASSERT_EQ(before, 3);
    IntCell other(3);
    o.Processing(other);
    EXPECT_EQ(count(), before);
    LineStairObj_DeleteLast del;
    o.Processing(del);
    EXPECT_EQ(count(), before - 1);

    // Close: the chain of three points becomes a loop, built from four points.
    static_cast<DistCell*>(o.TagM(LineStairObj::e_TagChainWidth).GetDirt())->ValM() = 0.5;
    Click(t, At(3, 0));
    ASSERT_EQ(count(), 3);
    LineStairObj_Close close;
    o.Processing(close);
    EXPECT_TRUE(t.IsLocked());
    o.Dirty();
    o.Refresh();
    ASSERT_GT(o.m_polys.m_pols.Length(), 0);
    EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented());

    // Reset: centred, 0.3 wide.
    *o.TagM(LineStairObj::e_TagChainSide).IntDirt() = 0;
    o.DefaultTags();
    EXPECT_EQ(o.TagC(LineStairObj::e_TagChainSide).Int(), 2);
    EXPECT_DOUBLE_EQ(
        static_cast<DistCell const*>(o.TagC(LineStairObj::e_TagChainWidth).Get())->Val(), 0.3);
}

TEST_F(StairObjFixture, TheStoredSidesPerSegmentFreezeTheCurvedFacesWithinTheBound) {
    // An arc stair with its railing: the steps are sampled at most 64 times a segment, the
    // railing's curved faces are frozen at the steps' resolution.
    ArcStairObj o(&m_sink);
    DrawArc(*o.ArcM(), 2.0, c_soPi / 2);
    SoSetDepth(*o.ArcM(), 1, 1.5);
    SetSteps(o, StepsOpt::e_Rail, e_StairRailPreset);
    ExpectFreezeSidesBounded([&](int sides) {
        SetSteps(o, StepsOpt::e_SidesPerSeg, sides);
        o.Refresh();
        EXPECT_TRUE(SolidCheck(o.m_polys).IsClosedOriented()) << sides;
        return FreezeSidesCounts{o.m_polys.m_pols.Length(), o.m_polys.m_pnts.Length()};
    });
}

TEST_F(StairObjFixture, WriteSendsThePolygonsToTheSink) {
    RectStairObj o(&m_sink);
    DrawRect(*o.RectM(), 2.0, 1.0);
    SoSetDepth(*o.RectM(), 1, 1.0);
    o.Refresh();
    int const pols = o.m_polys.m_pols.Length();
    ASSERT_GT(pols, 0);
    Wrap node;
    m_sink.BuildBegin(node);
    o.Write();
    m_sink.BuildEnd();
    int written = 0;
    for (auto const& p : m_sink.pols) written += p.alive && p.kind == MemElements::e_Face;
    EXPECT_EQ(written, pols);
}

// Stored data of the old version hands its "Height" on to the tool's depth; newer data is read
// by the ordinary rules.
TEST_F(StairObjFixture, LegacyHeightIsKnownOnlyForOldData) {
    LineStairObj line(&m_sink);
    RectStairObj rect(&m_sink);
    EXPECT_EQ(line.LegacyTagFindByVerName(5.5103, "Height", 1.0), 1);
    EXPECT_EQ(line.LegacyTagFindByVerName(5.0, "Height", 1.0), 1);
    EXPECT_EQ(line.LegacyTagFindByVerName(2020.0, "Height", 1.0), -1);
    EXPECT_EQ(rect.LegacyTagFindByVerName(5.5103, "Height", 1.0), 2);
    EXPECT_EQ(rect.LegacyTagFindByVerName(5.5103, "OrientHV", 1.0), 1);
    EXPECT_EQ(line.LegacyTagFindByVerNameKey(5.5103, "Height", IntCell::c_skey, 1.0), -1);
    EXPECT_EQ(line.LegacyTagFindByVerNameKey(5.5103, "Height", DistCell::c_skey, 1.0), 1);
}

// ---- The railing of a stair
// ----------------------------------------------------------------------

namespace {

// The node of a parent object in the host, with the object's box.
class SoParentWrap : public Wrap {
public:
    GObj* obj;
    explicit SoParentWrap(GObj* o) : obj(o) { m_kind = e_WrapGObj; }
    WrapObj* WrapGObjM() override { return obj; }
    WrapObj const* WrapGObjC() const override { return obj; }
    bool CalcBoxWorld(BBox<double>& out) override {
        obj->m_polys.CalcBox(out);
        return out.valid;
    }
};

// A child node under parent.
class SoChildWrap : public Wrap {
public:
    Wrap* parent;
    explicit SoChildWrap(Wrap* p) : parent(p) { m_kind = e_WrapGObj; }
    bool ParentSL(SSlave<Wrap>& out) override {
        out = *parent;
        return parent != nullptr;
    }
};

// A rectangle stair with a stair railing made from its class key, whose node would be a child of
// the stair's.
struct SoRailedStair {
    RectStairObj stair;
    SoParentWrap parent;
    SoChildWrap child;
    std::unique_ptr<Cell> made;
    StairRailingObj* rail = nullptr;
    explicit SoRailedStair(Elements* sink) : stair(sink), parent(&stair), child(&parent) {
        RegisterStairRailingObjCells();
        made.reset(Cell::CreateBySKey(StairRailingObj::c_skey));
        rail = dynamic_cast<StairRailingObj*>(made.get());
    }
    ~SoRailedStair() {
        if (rail != nullptr) rail->SetNode(nullptr);
    }
};

} // namespace

TEST_F(StairObjFixture, StairRailingFollowsTheRailsOfItsParentStair) {
    SoRailedStair railed(&m_sink);
    RectStairObj& stair = railed.stair;
    BuildRailedStair(stair);
    SoChildWrap& child = railed.child;
    StairRailingObj* rail = railed.rail;
    ASSERT_NE(rail, nullptr);
    ASSERT_EQ(rail->TagCount(), 5);
    EXPECT_STREQ(rail->TagC(3).m_name.Str(), "Data");
    EXPECT_STREQ(rail->TagC(4).m_name.Str(), "Pan");
    EXPECT_STREQ(rail->ChoiceName(), "Railing");
    // Outside a node nothing is built.
    rail->Dirty();
    rail->Refresh();
    EXPECT_EQ(rail->m_polys.m_pols.Length(), 0);

    rail->SetNode(&child);
    rail->Dirty();
    rail->Refresh();
    ASSERT_GT(rail->m_polys.m_pols.Length(), 0);
    // The stair leaves its railing to the child from now on, and builds only the two rail
    // paths, which climb from the first tread one riser per step.
    EXPECT_EQ(stair.StepsC()->Int(StepsOpt::e_Rail), e_StairRailChildren);
    stair.Refresh();
    EXPECT_EQ(stair.m_curs.CurCount(), 2);
    double lo = 0, hi = 0;
    SoZRange(stair.m_polys, lo, hi);
    double const h = stair.StepsC()->Dbl(StepsOpt::e_StepHeight);
    for (int i = 0; i < stair.m_curs.m_pnts.m_pnts.Length(); ++i) {
        double const z = stair.m_curs.m_pnts.m_pnts[i].m_pos[2];
        EXPECT_GE(z, lo + h - 1e-9);
        EXPECT_LE(z, hi + h + 1e-9);
    }
    rail->Dirty();
    rail->Refresh();
    ASSERT_GT(rail->m_polys.m_pols.Length(), 0);
    // The railing stands on the stair: its lowest point at or above the stair's base, its
    // highest about the railing height above the top tread.
    double rlo = 0, rhi = 0;
    SoZRange(rail->m_polys, rlo, rhi);
    EXPECT_GE(rlo, lo - 1e-6);
    EXPECT_GT(rhi, hi + 0.5);
    EXPECT_LT(rhi, hi + 1.5);

    // Under a node that holds no parametric object it stays empty.
    Wrap other;
    SoChildWrap orphan(&other);
    rail->SetNode(&orphan);
    rail->Dirty();
    rail->Refresh();
    EXPECT_EQ(rail->m_polys.m_pols.Length(), 0);
    rail->SetNode(nullptr);
}

TEST_F(StairObjFixture, TheStairRailingFreezesAtItsStoredSidesPerSegmentWithinTheBound) {
    SoRailedStair railed(&m_sink);
    BuildRailedStair(railed.stair);
    StairRailingObj* rail = railed.rail;
    ASSERT_NE(rail, nullptr);
    rail->SetNode(&railed.child);
    ExpectFreezeSidesBounded([&](int sides) {
        EXPECT_TRUE(OptSetSetInt(*rail->RailingM(), RailingOpt::e_SidesPerSeg, sides));
        rail->Dirty();
        rail->Refresh();
        return FreezeSidesCounts{rail->m_polys.m_pols.Length(), rail->m_polys.m_pnts.Length()};
    });
}

// A stair railing of a hundred round sub-posts on each rail segment, frozen at 512 sides a
// segment, would be more than one build writes: nothing is kept and the stair keeps its own
// railing; with ten a segment at 8 sides it is built and the stair hands its railing over.
TEST_F(StairObjFixture, AStairRailingFrozenPastTheBuildBudgetKeepsNothing) {
    SoRailedStair railed(&m_sink);
    BuildRailedStair(railed.stair);
    StairRailingObj* rail = railed.rail;
    ASSERT_NE(rail, nullptr);
    PopupRailingObjOpt& opt = *rail->RailingM();
    for (auto [tag, v] :
         {std::pair{RailingOpt::e_SubPost, 3}, std::pair{RailingOpt::e_SubPostDivide, 1},
          std::pair{RailingOpt::e_SubPostCount, 100}, std::pair{RailingOpt::e_SidesPerSeg, 512}})
        ASSERT_TRUE(OptSetSetInt(opt, tag, v));
    rail->SetNode(&railed.child);
    rail->Dirty();
    rail->Refresh();
    EXPECT_EQ(rail->m_polys.m_pols.Length(), 0);
    EXPECT_EQ(rail->m_polys.m_surfs.Length(), 0);
    EXPECT_EQ(railed.stair.StepsC()->Int(StepsOpt::e_Rail), e_StairRailPreset);
    ASSERT_TRUE(OptSetSetInt(opt, RailingOpt::e_SubPostCount, 10));
    ASSERT_TRUE(OptSetSetInt(opt, RailingOpt::e_SidesPerSeg, 8));
    rail->Dirty();
    rail->Refresh();
    EXPECT_GT(rail->m_polys.m_surfs.Length(), 20);
    EXPECT_GT(rail->m_polys.m_pols.Length(), rail->m_polys.m_surfs.Length());
    EXPECT_EQ(railed.stair.StepsC()->Int(StepsOpt::e_Rail), e_StairRailChildren);
}

// ---- The stair tools' way and the stair cells ---------------------------------------------------

// The host stair tools run the stair builder over the world chain or rectangle in the work
// plane's frame and in their own winding; the stair cells run it over the tool's own
// coordinates and freeze what it holds into polygons. The same rectangle or chain, steps and
// height must give both the same solid: the same volume, the same height and the same points on
// the floor (the tool's taken into the tool's frame). A one-sided line stair is the exception
// where the tool's frame has the left hand: there the two ways lay it on opposite sides.
namespace {

// The host tools' winding.
constexpr int c_soToolWinding = 1;
// The angle within which the host tools merge coplanar neighbours.
constexpr double c_soToolReduceTol = static_cast<double>(1e-5f);

// The distinct points of ps (in frame coordinates when a frame is given) on the floor, z = 0.
std::vector<Vec3<double>> SoFloorPoints(Polys const& ps, CSys<double> const* frame) {
    std::vector<Vec3<double>> out;
    for (int k = 0; k < ps.m_pnts.Length(); ++k) {
        Vec3<double> q = ps.m_pnts.m_pnts[k].m_pos;
        if (frame != nullptr) frame->CalcPntWorldToCs(q, Vec3<double>(q));
        if (std::fabs(q.z) > 1e-9) continue;
        bool seen = false;
        for (Vec3<double> const& o : out) seen = seen || o.Dist(q) < 1e-9;
        if (!seen) out.push_back(q);
    }
    return out;
}

bool SoPointsCovered(std::vector<Vec3<double>> const& a, std::vector<Vec3<double>> const& b) {
    for (Vec3<double> const& p : a) {
        bool found = false;
        for (Vec3<double> const& q : b) found = found || p.Dist(q) < 1e-9;
        if (!found) return false;
    }
    return true;
}

// The rest of the build as the host tools run it, over the cell's steps and its tool's height.
void SoToolWay(Stair& builder, StairObj& cell, CsTool& tool,
               e_CwAcw winding = e_CwAcw(c_soToolWinding)) {
    RailingOpt const* rail = ObjTagCell<RailingOpt>(*cell.StepsM(), StepsOpt::e_RailPreset);
    PopupRailingObjOpt fallback;
    builder.BuildStair(false, *tool.DepthTag(), winding, rail != nullptr ? *rail : fallback, 1e-6);
}

void SoExpectSameStair(Polys const& byTool, CSys<double> const& toolFrame, Polys const& byCell) {
    SolidCheck const tool(byTool);
    SolidCheck const cell(byCell);
    EXPECT_TRUE(tool.IsClosedOriented());
    EXPECT_TRUE(cell.IsClosedOriented());
    double const volume = std::fabs(cell.SignedVolume());
    EXPECT_GT(volume, 0.0);
    EXPECT_NEAR(std::fabs(tool.SignedVolume()), volume, 1e-9);
    double lo = 0, hi = 0;
    SoZRange(byCell, lo, hi);
    double toolHi = -1e300;
    for (int k = 0; k < byTool.m_pnts.Length(); ++k) {
        Vec3<double> q;
        toolFrame.CalcPntWorldToCs(q, byTool.m_pnts.m_pnts[k].m_pos);
        toolHi = std::max(toolHi, q.z);
    }
    EXPECT_NEAR(toolHi, hi, 1e-9);
    std::vector<Vec3<double>> const floorTool = SoFloorPoints(byTool, &toolFrame);
    std::vector<Vec3<double>> const floorCell = SoFloorPoints(byCell, nullptr);
    EXPECT_GE(floorCell.size(), 4u);
    EXPECT_TRUE(SoPointsCovered(floorTool, floorCell));
    EXPECT_TRUE(SoPointsCovered(floorCell, floorTool));
}

} // namespace

TEST_F(StairObjFixture, TheRectangleStairToolAndCellBuildTheSameStair) {
    struct Case {
        double x, y, height;
        int type;
    } const cases[] = {{3.0, 1.2, 1.0, e_StepsBox},
                       {1.2, 3.0, 0.6, e_StepsBox},
                       {2.0, 2.0, 1.5, e_StepsBox},
                       {3.0, 1.2, 1.0, e_StepsSlab}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " by " + std::to_string(c.y) + " type " +
                     std::to_string(c.type));
        RectStairObj cell(&m_sink);
        SetSteps(cell, StepsOpt::e_Type, c.type);
        RectTool& t = *cell.RectM();
        DrawRect(t, c.x, c.y);
        SoSetDepth(t, 1, c.height);
        cell.Dirty();
        cell.Refresh();
        ASSERT_GT(cell.m_polys.m_pols.Length(), 0);
        CSys<double> cs;
        ASSERT_TRUE(t.CalcToolRCSys(cs));
        Stair byTool(m_sink, static_cast<Tag&>(cell.TagM(StairObj::e_TagSteps)));
        byTool.AllocRectangle(t.TagC(RectTool::e_Mode).Int(), t.TagC(CsTool::e_OrientHV).Int(),
                              t.SizeOrientX(), t.SizeOrientY(), t.Depth(), &cs);
        SoToolWay(byTool, cell, t);
        SoExpectSameStair(byTool.m_polys, cs, cell.m_polys);
    }
}

TEST_F(StairObjFixture, TheLineStairToolAndCellBuildTheSameStair) {
    struct Case {
        char const* name;
        std::vector<std::pair<double, double>> pts;
        int side;
        double width;
    } const cases[] = {{"straight left", {{0, 0}, {4, 0}}, 0, 1.0},
                       {"straight right", {{0, 0}, {0, 3}}, 1, 0.8},
                       {"corner centred", {{0, 0}, {0, 3}, {3, 3}}, 2, 1.0},
                       {"corner left", {{0, 0}, {3, 0}, {3, 2}}, 0, 0.6},
                       {"corner right", {{0, 0}, {3, 0}, {3, 2}}, 1, 0.6}};
    for (ArcCircView view : {ArcCircView::Top, ArcCircView::Persp}) {
        m_view = view;
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (view == ArcCircView::Top ? " top" : " persp"));
            LineStairObj cell(&m_sink);
            NetTool& t = *cell.NetM();
            *cell.TagM(LineStairObj::e_TagChainSide).IntDirt() = c.side;
            static_cast<DistCell*>(cell.TagM(LineStairObj::e_TagChainWidth).GetDirt())->ValM() =
                c.width;
            for (auto const& [u, v] : c.pts) Click(t, At(u, v));
            SoSetDepth(t, 1, 1.2);
            cell.Dirty();
            cell.Refresh();
            ASSERT_GT(cell.m_polys.m_pols.Length(), 0);
            CSys<double> cs;
            ASSERT_TRUE(t.CalcToolRCSys(cs));
            // The chain tool's frames are left-handed: the cell's coordinates are a mirror
            // image of the world, and the side must still come out where the tool puts it.
            EXPECT_LT(cs.i.Cross(cs.j).Dot(cs.k), 0.0);
            NetTool::Pts3 chain;
            ASSERT_TRUE(t.ExportChain(chain, nullptr, nullptr, nullptr));
            CSys<double> const plane = t.WorkCSys();
            Stair byTool(m_sink, static_cast<Tag&>(cell.TagM(StairObj::e_TagSteps)));
            ASSERT_TRUE(byTool.AllocChain(chain, c.side, t.WidthVal(), t.Depth(), &plane, 1e-6));
            SoToolWay(byTool, cell, t);
            ASSERT_GT(byTool.m_polys.m_pols.Length(), 0);
            SoExpectSameStair(byTool.m_polys, cs, cell.m_polys);
        }
    }
}

// The cell's way (the chain in the tool's coordinates, the side it is given there, no frame)
// and the tool's way (the chain in the world on the work plane) give one stair in a left-handed
// frame, like the chain tool's, and in a right-handed one alike, on every side.
TEST_F(StairObjFixture, TheLineStairSideInToolCoordinatesMatchesTheWorldInEitherHand) {
    CSys<double> left;
    left.origin = Vec3<double>(1, 2, 0);
    left.i = Vec3<double>(0, 0, 1);
    left.k = Vec3<double>(0, 1, 0);
    left.j = left.i.Cross(left.k);
    CSys<double> right = left;
    right.j = left.k.Cross(left.i);
    std::vector<Vec3<double>> const local{{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {5, 2, 0}};
    for (CSys<double> const* frame : {&left, &right}) {
        bool const leftHanded = frame == &left;
        ASSERT_EQ(frame->i.Cross(frame->j).Dot(frame->k) < 0.0, leftHanded);
        for (int side : {0, 1, 2, -3, 4}) {
            SCOPED_TRACE(std::to_string(side) + (leftHanded ? " left-handed" : " right-handed"));
            int const folded = ((side % 3) + 3) % 3;
            EXPECT_EQ(LineStairToolSide(side, *frame),
                      folded == 2 || !leftHanded ? folded : 1 - folded);
            VectorArray<Vec3<double>, double> inTool;
            VectorArray<Vec3<double>, double> inWorld;
            for (Vec3<double> const& p : local) {
                inTool.Add(p, 4);
                Vec3<double> w;
                frame->CalcPntCsToWorld(w, p);
                inWorld.Add(w, 4);
            }
            LineStairObj cell(&m_sink);
            Stair byCell(m_sink, static_cast<Tag&>(cell.TagM(StairObj::e_TagSteps)));
            ASSERT_TRUE(byCell.AllocChain(inTool, LineStairToolSide(side, *frame), 0.7, 1.0,
                                          nullptr, 1e-9));
            Stair byTool(m_sink, static_cast<Tag&>(cell.TagM(StairObj::e_TagSteps)));
            ASSERT_TRUE(byTool.AllocChain(inWorld, side, 0.7, 1.0, frame, 1e-9));
            // The corners of both sides, the cell's mapped to the world, are the tool's (which
            // list holds which side is the builder's own naming: it mirrors with the frame).
            auto corners = [](Stair const& st, CSys<double> const* map) {
                std::vector<Vec3<double>> out;
                for (auto const* edges : {&st.LeftEdges, &st.RightEdges})
                    for (int k = 0; k < edges->Length(); ++k)
                        for (Vec3<double> q :
                             {StairCp(*(*edges)[k], 0), StairLastCp(*(*edges)[k])}) {
                            if (map != nullptr) map->CalcPntCsToWorld(q, Vec3<double>(q));
                            out.push_back(q);
                        }
                return out;
            };
            std::vector<Vec3<double>> const fromCell = corners(byCell, frame);
            std::vector<Vec3<double>> const fromTool = corners(byTool, nullptr);
            EXPECT_EQ(fromCell.size(), fromTool.size());
            EXPECT_TRUE(SoPointsCovered(fromCell, fromTool));
            EXPECT_TRUE(SoPointsCovered(fromTool, fromCell));
        }
    }
}

// The arc and the spiral stair are built two ways as well: the host tools lay the steps out in
// the world through the tool's frame and wind them as the host does, the cells in the tool's own
// coordinates with the builder's default frame and their own winding, shown through the tool's
// frame. The same drawn arc must give the same solid both ways, in either turn and either view.
namespace {

// The freeze the host tools apply before they write: every surface into polygons at the steps'
// resolution, sharing edges, and coplanar neighbours merged when the steps ask for it.
void SoFreezeAsTheTools(Polys& ps, StepsOpt const& steps) {
    ps.FSurfToPolys();
    for (int s = 0; s < ps.m_surfs.Length(); ++s)
        if (Surf* surf = ps.m_surfs[s]) surf->ReAllocEdgSeg();
    ps.m_surfTopo.AllocPntSurfI();
    ps.m_surfTopo.AllocEdges();
    ps.SurfToPolys(steps.Int(StepsOpt::e_SidesPerSeg));
    ps.ResetNurbs();
    if (steps.Int(StepsOpt::e_Reduce) != 0) ps.ReducePolysUV(true, true, c_soToolReduceTol);
}

// The corner cycles of the polygons, in frame coordinates when a frame is given.
std::vector<std::vector<Vec3<double>>> SoCornerCycles(Polys const& ps, CSys<double> const* frame) {
    std::vector<std::vector<Vec3<double>>> out;
    for (int p = 0; p < ps.m_pols.Length(); ++p) {
        std::vector<Vec3<double>> c;
        for (int k = 0; k < ps.m_pols[p]->m_polPnt.Length(); ++k) {
            Vec3<double> q = ps.m_pnts.m_pnts[ps.m_pols[p]->m_polPnt[k]].m_pos;
            if (frame != nullptr) frame->CalcPntWorldToCs(q, Vec3<double>(q));
            c.push_back(q);
        }
        out.push_back(c);
    }
    return out;
}

// 1 when b lists a's corners in a's order from some start, -1 in the reverse order, else 0.
int SoSameCycle(std::vector<Vec3<double>> const& a, std::vector<Vec3<double>> const& b) {
    std::size_t const n = a.size();
    if (n == 0 || b.size() != n) return 0;
    for (std::size_t s = 0; s < n; ++s) {
        if (b[s].Dist(a[0]) >= 1e-9) continue;
        for (int dir : {1, -1}) {
            bool same = true;
            for (std::size_t k = 0; k < n && same; ++k) {
                std::ptrdiff_t const m = static_cast<std::ptrdiff_t>(n);
                std::size_t const j = static_cast<std::size_t>(
                    ((static_cast<std::ptrdiff_t>(s) + dir * static_cast<std::ptrdiff_t>(k)) % m +
                     m) %
                    m);
                same = b[j].Dist(a[k]) < 1e-9;
            }
            if (same) return dir;
        }
    }
    return 0;
}

// The volume enclosed by the cycles, by fans from each cycle's centroid: the same whatever
// corner a cycle starts at, also for the slab's undersides, whose corners do not lie in a plane.
double SoVolume(std::vector<std::vector<Vec3<double>>> const& cycles) {
    double v = 0.0;
    for (auto const& c : cycles) {
        Vec3<double> m(0, 0, 0);
        for (Vec3<double> const& q : c) m = m + q;
        m = m * (1.0 / static_cast<double>(c.size()));
        for (std::size_t k = 0; k < c.size(); ++k)
            v += m.Dot(c[k].Cross(c[(k + 1) % c.size()])) / 6.0;
    }
    return v;
}

// Both ways give closed solids over the same heights, made of the same faces (each face's
// corners in one order from any start, either way round) and so of the same volume, once the
// tool's are taken into the cell's coordinates.
void SoExpectSameSweptStair(Polys const& byTool, CSys<double> const& toolFrame,
                            Polys const& byCell) {
    EXPECT_TRUE(SolidCheck(byTool).IsClosedOriented());
    EXPECT_TRUE(SolidCheck(byCell).IsClosedOriented());
    std::vector<std::vector<Vec3<double>>> const tool = SoCornerCycles(byTool, &toolFrame);
    std::vector<std::vector<Vec3<double>>> const cell = SoCornerCycles(byCell, nullptr);
    // Each faces out where it is built: the cell's in its own coordinates, the tool's in the
    // world (taken into the cell's through a mirroring frame it turns inside out).
    double const volume = SoVolume(cell);
    EXPECT_GT(volume, 0.0);
    EXPECT_NEAR(SoVolume(SoCornerCycles(byTool, nullptr)), volume, 1e-9);
    bool const mirrors = toolFrame.i.Cross(toolFrame.j).Dot(toolFrame.k) < 0.0;
    EXPECT_NEAR(SoVolume(tool), mirrors ? -volume : volume, 1e-9);
    Polys inCell(byTool, true, nullptr);
    inCell.TransfWORLDtoCS(toolFrame);
    double lo = 0, hi = 0, toolLo = 0, toolHi = 0;
    SoZRange(byCell, lo, hi);
    SoZRange(inCell, toolLo, toolHi);
    EXPECT_NEAR(toolLo, lo, 1e-9);
    EXPECT_NEAR(toolHi, hi, 1e-9);
    // Face for face, every face the other way round where the frame mirrors.
    ASSERT_EQ(tool.size(), cell.size());
    std::vector<bool> used(tool.size(), false);
    for (auto const& c : cell) {
        int found = 0;
        for (std::size_t t = 0; t < tool.size() && found == 0; ++t)
            if (!used[t] && (found = SoSameCycle(c, tool[t])) != 0) used[t] = true;
        ASSERT_NE(found, 0) << "a face of the cell's that the tool does not build";
        EXPECT_EQ(found, mirrors ? -1 : 1);
    }
}

// The rest of the build as the host tools run it after the layout: their steps know the tool
// they answer for, the winding follows the sense of the angle, and what they write is frozen.
void SoSweptToolWay(Stair& byTool, StairObj& cell, CsTool& tool, double angle) {
    cell.StepsM()->m_tool = tool;
    SoToolWay(byTool, cell, tool, e_CwAcw(angle > 0 ? 1 : 0));
    SoFreezeAsTheTools(byTool.m_polys, *cell.StepsM());
}

// The distinct points sampled along the curves (in frame coordinates when a frame is given),
// the number of curves and of closed ones.
struct SoOutlines {
    std::vector<Vec3<double>> pts;
    int curves = 0, closed = 0;
};

SoOutlines SoSampleOutlines(Curs const& cs, CSys<double> const* frame) {
    SoOutlines out;
    for (int c = 0; c < cs.CurCount(); ++c) {
        Cur const* cur = cs.m_curs[c];
        if (cur == nullptr) continue;
        ++out.curves;
        out.closed += cur->m_closed ? 1 : 0;
        DynamicArray<Vec3<double>> pts;
        for (int k = 0; k < cur->Seg().Length(); ++k)
            if (cur->Seg()[k] != nullptr) cur->Seg()[k]->CalcSpanDivPoints(pts, 8, false);
        for (int k = 0; k < pts.Length(); ++k) {
            Vec3<double> q = pts[k];
            if (frame != nullptr) frame->CalcPntWorldToCs(q, Vec3<double>(q));
            bool seen = false;
            for (Vec3<double> const& o : out.pts) seen = seen || o.Dist(q) < 1e-9;
            if (!seen) out.pts.push_back(q);
        }
    }
    return out;
}

// The same solid both ways, or, drawn without depth, no faces and the same outlines.
void SoExpectSameSwept(Stair const& byTool, CSys<double> const& toolFrame, StairObj const& cell,
                       bool flat) {
    if (!flat) {
        ASSERT_GT(cell.m_polys.m_pols.Length(), 0);
        ASSERT_GT(byTool.m_polys.m_pols.Length(), 0);
        SoExpectSameSweptStair(byTool.m_polys, toolFrame, cell.m_polys);
        return;
    }
    EXPECT_EQ(byTool.m_polys.m_pols.Length(), 0);
    EXPECT_EQ(cell.m_polys.m_pols.Length(), 0);
    SoOutlines const tool = SoSampleOutlines(byTool.m_curs, &toolFrame);
    SoOutlines const mine = SoSampleOutlines(cell.m_curs, nullptr);
    EXPECT_GT(mine.curves, 0);
    EXPECT_EQ(tool.curves, mine.curves);
    EXPECT_EQ(tool.closed, mine.closed);
    EXPECT_GT(mine.pts.size(), 8u);
    for (Vec3<double> const& q : mine.pts) EXPECT_NEAR(q.z, 0.0, 1e-9);
    EXPECT_TRUE(SoPointsCovered(tool.pts, mine.pts));
    EXPECT_TRUE(SoPointsCovered(mine.pts, tool.pts));
}

struct SoSweptCase {
    char const* name;
    double radius;
    double angle;        // the sweep drawn, anticlockwise in the view's plane when positive
    double height;       // the tool's depth typed after drawing
    int type;            // e_StepsType
    double scale;        // the spiral's inner radius over its outer one
    bool flat = false;   // drawn without depth: the steps' outlines only
    bool reduce = false; // coplanar neighbours merged
};

// One refresh: the build takes the height as typed, writes back a whole number of steps and
// lays the stair out over that, so that the tool's way, run afterwards over the height written
// back, must give the same stair, also one that goes down.
void SoSettle(StairObj& cell) {
    cell.Dirty();
    cell.Refresh();
}

std::string SoSweptTrace(SoSweptCase const& c, ArcCircView view) {
    return std::string(c.name) + (view == ArcCircView::Top ? " top" : " persp");
}

// The sweeps both stairs are drawn with: either turn, less and more than a half turn, up and
// down (a stair goes down by a negative step height, which gives the height its sign), each kind
// of step.
SoSweptCase const c_soSweptCases[] = {
    {"quarter anticlockwise", 2.0, c_soPi / 2, 1.5, e_StepsBox, 0.3},
    {"quarter clockwise", 2.0, -c_soPi / 2, 1.5, e_StepsBox, 0.3},
    {"wide anticlockwise", 3.0, 2.5, 2.1, e_StepsBox, 0.2},
    {"wide clockwise", 3.0, -2.5, 2.1, e_StepsBox, 0.2},
    {"treads anticlockwise", 2.0, 1.8, 1.2, e_StepsSteps, 0.25},
    {"treads clockwise", 2.0, -1.8, 1.2, e_StepsSteps, 0.25},
    {"slab clockwise", 2.5, -1.2, 0.9, e_StepsSlab, 0.4},
    {"slab anticlockwise", 2.5, 1.2, 0.9, e_StepsSlab, 0.4},
    {"down anticlockwise", 2.0, 1.4, -1.2, e_StepsBox, 0.3},
    {"down clockwise", 2.0, -1.4, -1.2, e_StepsBox, 0.3},
    {"down treads clockwise", 3.0, -2.5, -0.9, e_StepsSteps, 0.2},
    {"flat anticlockwise", 2.0, 1.6, 1.2, e_StepsBox, 0.3, true},
    {"flat clockwise", 3.0, -2.5, 1.2, e_StepsBox, 0.2, true},
    {"reduced anticlockwise", 2.0, 1.6, 1.2, e_StepsBox, 0.3, false, true},
    {"reduced treads clockwise", 3.0, -2.5, 1.2, e_StepsSteps, 0.2, false, true},
};

} // namespace

TEST_F(StairObjFixture, TheArcStairToolAndCellBuildTheSameStair) {
    for (ArcCircView view : {ArcCircView::Top, ArcCircView::Persp}) {
        m_view = view;
        for (SoSweptCase const& c : c_soSweptCases) {
            SCOPED_TRACE(SoSweptTrace(c, view));
            ArcStairObj cell(&m_sink);
            SetSteps(cell, StepsOpt::e_Type, c.type);
            SetSteps(cell, StepsOpt::e_StepHeight, c.height < 0 ? -0.15 : 0.15);
            SetSteps(cell, StepsOpt::e_Reduce, c.reduce ? 1 : 0);
            ArcTool& t = *cell.ArcM();
            DrawArc(t, c.radius, c.angle);
            ASSERT_NEAR(std::fabs(t.Angle()), std::fabs(c.angle), 1e-6);
            SoSetDepth(t, c.flat ? 0 : 1, c.height);
            SoSettle(cell);
            CSys<double> cs;
            ASSERT_TRUE(t.CalcToolRCSys(cs));
            double const a = t.Angle();
            Stair byTool(m_sink, static_cast<Tag&>(cell.TagM(StairObj::e_TagSteps)));
            byTool.AllocArc(t.Radius(), a, t.Depth(), &cs, 1e-6);
            SoSweptToolWay(byTool, cell, t, a);
            SoExpectSameSwept(byTool, cs, cell, c.flat);
        }
    }
}

TEST_F(StairObjFixture, TheSpiralStairToolAndCellBuildTheSameStair) {
    for (ArcCircView view : {ArcCircView::Top, ArcCircView::Persp}) {
        m_view = view;
        for (SoSweptCase const& c : c_soSweptCases) {
            SCOPED_TRACE(SoSweptTrace(c, view));
            SpiralStairObj cell(&m_sink);
            SetSteps(cell, StepsOpt::e_Type, c.type);
            SetSteps(cell, StepsOpt::e_StepHeight, c.height < 0 ? -0.15 : 0.15);
            SetSteps(cell, StepsOpt::e_Reduce, c.reduce ? 1 : 0);
            AngleTool& t = *cell.AngleM();
            *t.TagM(AngleTool::e_Mode).IntDirt() = AngleTool::c_mode_scale;
            t.Refresh();
            Click(t, At(0, 0));
            Click(t, At(c.radius, 0));
            Press(t, At(c.radius, 0));
            for (int n = 1; n <= 12; ++n)
                Drag(t, At(c.radius * std::cos(c.angle * n / 12),
                           c.radius * std::sin(c.angle * n / 12)));
            Release(t);
            ASSERT_TRUE(t.IsPhased());
            ASSERT_NEAR(std::fabs(t.Angle()), std::fabs(c.angle), 1e-6);
            static_cast<DblCell*>(t.TagM(AngleTool::e_Scale).GetDirt())->ValM() = c.scale;
            SoSetDepth(t, c.flat ? 0 : 1, c.height);
            SoSettle(cell);
            CSys<double> cs;
            ASSERT_TRUE(t.CalcToolRCSys(cs));
            double const a = t.Angle();
            double const r = t.Radius();
            Stair byTool(m_sink, static_cast<Tag&>(cell.TagM(StairObj::e_TagSteps)));
            byTool.AllocSpiral(r, t.Scale() * r, a, t.Depth(), &cs, 1e-6);
            SoSweptToolWay(byTool, cell, t, a);
            SoExpectSameSwept(byTool, cs, cell, c.flat);
        }
    }
}

// ---- A stair cell that goes down, refreshed once and again ------------------------------------

namespace {

enum class SoKind { Line, Rect, Arc, Spiral };

} // namespace

// A stair cell whose height comes out negative lies under its tool's plane on its first refresh:
// its top tread on the plane, its foot the height written into the tool's depth below it, the
// treads one step height apart; refreshed again with nothing changed it stays as it is. Forced
// by a depth just dragged, or by falling steps whichever way the height was typed; and a height
// typed down that rising steps turn upwards gives, the first time too, a stair that rises from
// the plane.
TEST_F(StairObjFixture, ADownStairCellLiesUnderItsPlaneOnItsFirstRefresh) {
    struct Kind {
        SoKind kind;
        char const* name;
    } const kinds[] = {{SoKind::Line, "line"},
                       {SoKind::Rect, "rectangle"},
                       {SoKind::Arc, "arc"},
                       {SoKind::Spiral, "spiral"}};
    Vec3<double> const up(0, 0, 1);
    for (Kind const& k : kinds)
        for (int type : {int(e_StepsBox), int(e_StepsSteps)})
            for (StairDownCase const& c : c_stairDownCases) {
                SCOPED_TRACE(std::string(k.name) + " type " + std::to_string(type) + " " + c.name);
                double const typed = c.typedDown ? -1.2 : 1.2;
                double const stepHeight = c.stepsFall ? -0.15 : 0.15;
                std::unique_ptr<StairObj> cell;
                CsTool* tool = nullptr;
                switch (k.kind) {
                case SoKind::Line: {
                    auto* o = new LineStairObj(&m_sink);
                    cell.reset(o);
                    tool = o->NetM();
                    for (auto [u, v] : {std::pair{0.0, 0.0}, {0.0, 3.0}, {3.0, 3.0}})
                        Click(*o->NetM(), At(u, v));
                    break;
                }
                case SoKind::Rect: {
                    auto* o = new RectStairObj(&m_sink);
                    cell.reset(o);
                    tool = o->RectM();
                    DrawRect(*o->RectM(), 3.0, 1.2);
                    break;
                }
                case SoKind::Arc: {
                    auto* o = new ArcStairObj(&m_sink);
                    cell.reset(o);
                    tool = o->ArcM();
                    DrawArc(*o->ArcM(), 2.0, 1.4);
                    break;
                }
                case SoKind::Spiral: {
                    auto* o = new SpiralStairObj(&m_sink);
                    cell.reset(o);
                    AngleTool& t = *o->AngleM();
                    tool = &t;
                    *t.TagM(AngleTool::e_Mode).IntDirt() = AngleTool::c_mode_scale;
                    t.Refresh();
                    Click(t, At(0, 0));
                    Click(t, At(2.0, 0));
                    Press(t, At(2.0, 0));
                    for (int n = 1; n <= 12; ++n)
                        Drag(t, At(2.0 * std::cos(2.5 * n / 12), 2.0 * std::sin(2.5 * n / 12)));
                    Release(t);
                    static_cast<DblCell*>(t.TagM(AngleTool::e_Scale).GetDirt())->ValM() = 0.3;
                    break;
                }
                }
                ASSERT_NE(tool, nullptr);
                SetSteps(*cell, StepsOpt::e_Type, type);
                SetSteps(*cell, StepsOpt::e_StepHeight, stepHeight);
                SoSetDepth(*tool, 1, c.force ? 1.0 : typed);
                cell->Dirty();
                cell->Refresh();
                if (c.force) {
                    // The depth changed and not yet refreshed, as while its handle is dragged.
                    static_cast<DblCell*>(tool->TagM(CsTool::e_Depth).GetDirt())->ValM() = typed;
                    cell->Dirty();
                }
                // The first build of the height the user gave.
                cell->Refresh();
                StairShape const first(cell->m_polys);
                double const height = SoDepth(*tool);
                double const step = cell->StepsC()->Dbl(StepsOpt::e_StepHeight);
                ASSERT_FALSE(first.faces.empty());
                EXPECT_TRUE(SolidCheck(cell->m_polys).IsClosedOriented());
                double const rise = std::fabs(step);
                double const steps = std::fabs(height) / rise;
                int const n = static_cast<int>(std::lround(steps));
                EXPECT_NEAR(steps, n, 1e-9);
                EXPECT_GT(n, 1);
                if (c.force) {
                    // Spread over the steps, which fall with it.
                    EXPECT_EQ(height, typed);
                    EXPECT_NEAR(step, typed / n, 1e-12);
                } else {
                    EXPECT_NEAR(height, n * stepHeight, 1e-12);
                }
                double const foot = std::min(0.0, height);
                double lo = 0, hi = 0;
                SoZRange(cell->m_polys, lo, hi);
                double const under = type == e_StepsSteps ? rise - 0.05 : 0.0;
                EXPECT_NEAR(lo, foot + under, 1e-9);
                EXPECT_NEAR(hi, std::max(0.0, height), 1e-9);
                std::vector<double> const treads = StairTreads(first, up);
                ASSERT_EQ(static_cast<int>(treads.size()), n);
                for (int i = 0; i < n; ++i)
                    EXPECT_NEAR(treads[i], foot + (i + 1) * rise, 1e-9) << i;

                // Refreshed again, nothing changed.
                cell->Dirty();
                cell->Refresh();
                StairShape const again(cell->m_polys);
                EXPECT_NEAR(SoDepth(*tool), height, 1e-12);
                EXPECT_NEAR(cell->StepsC()->Dbl(StepsOpt::e_StepHeight), step, 1e-12);
                EXPECT_EQ(again.faces, first.faces);
                EXPECT_LT(StairMoved(first, again), 1e-12);
            }
}

// Drawn without depth, the rectangle stair's cell gives the outlines its tool gives, not a solid.
TEST_F(StairObjFixture, TheRectangleStairDrawnFlatBuildsTheToolsOutlines) {
    for (int type : {int(e_StepsBox), int(e_StepsSteps)}) {
        SCOPED_TRACE("type " + std::to_string(type));
        RectStairObj cell(&m_sink);
        SetSteps(cell, StepsOpt::e_Type, type);
        RectTool& t = *cell.RectM();
        DrawRect(t, 3.0, 1.2);
        SoSetDepth(t, 0, 1.0);
        cell.Dirty();
        cell.Refresh();
        CSys<double> cs;
        ASSERT_TRUE(t.CalcToolRCSys(cs));
        Stair byTool(m_sink, static_cast<Tag&>(cell.TagM(StairObj::e_TagSteps)));
        byTool.AllocRectangle(t.TagC(RectTool::e_Mode).Int(), t.TagC(CsTool::e_OrientHV).Int(),
                              t.SizeOrientX(), t.SizeOrientY(), t.Depth(), &cs);
        cell.StepsM()->m_tool = t;
        SoToolWay(byTool, cell, t);
        SoExpectSameSwept(byTool, cs, cell, true);
    }
}
