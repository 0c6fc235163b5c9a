// The point, radial and line clone objects over their tools: where each copy of the scene
// source lands (its pivot point and its turn, in world coordinates), the seeded random turn
// and size of the point clone within range and in their draw order, the pivot handle bound
// to the source pivot, the rail of the radial clone (arc, helix, spiral) and of the line clone
// (polyline, closed, spline), the segment count bound to the rail count, and the tags.

#include "CloneKit.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "mesh/curs/Cur.h"
#include "objects/clone/BRand.h"
#include "objects/clone/LineClone.h"
#include "objects/clone/PointClone.h"
#include "objects/clone/RadialClone.h"
#include "tool/ConstrKinds.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/VectorTool.h"

#include <cmath>
#include <numbers>

namespace {

class CloneKindsTest : public CloneFixture {
protected:
    // Places a construction tool by a click at p in the top view.
    void Place(CsTool& t, SCV3 const& p) {
        PressOrtho(t, 2, p);
        t.MouseUp(m_ev, *m_scene);
        t.Refresh();
    }
    static void Rebuild(CloneObj& o) {
        o.ResetGeom();
        o.Dirty();
        o.Refresh();
        o.AllocClone(nullptr, 1e-6);
        CSys<double> cs;
        if (o.CalcObjRCSys(cs)) o.TransfCopiesToWorld(cs);
    }
    // The source box seen along "Back" (x, y, -z) has its pivot (0.5, 0.5, 0) at (6, 5.5, 0.5)
    // in the world (z = 0 of the box in that frame is the world's top), and a copy of the box keeps
    // the corner p's offset from it turned by the copy frame (i, j, k) and scaled by f.
    static SCV3 CopyOf(SCV3 const& p, CSys<double> const& f, double s = 1.0) {
        SCV3 const local(p.x - 6.0, p.y - 5.5, 0.5 - p.z);
        return f.origin + (f.i * local.x + f.j * local.y + f.k * local.z) * s;
    }
    // Every point of copy c against CopyOf for the frame f (world).
    void ExpectCopy(CloneObj const& o, int c, CSys<double> const& f, double s = 1.0,
                    double tol = 1e-9) {
        auto const copies = CloneRefCopies(o.m_refs, 8);
        ASSERT_GT(static_cast<int>(copies.size()), c);
        for (int p = 0; p < 8; ++p)
            EXPECT_TRUE(CloneNear(copies[c][p], CopyOf(m_src.m_inPnts[p], f, s), tol)) << p;
    }
    static CSys<double> Frame(SCV3 const& o, SCV3 const& i, SCV3 const& j, SCV3 const& k) {
        return CSys<double>(i, j, k, o);
    }
};

CSys<double> WorldOf(CSys<double> const& tool, CSys<double> const& local) {
    CSys<double> out;
    tool.CalcCSysCsToWorld(out, local);
    return out;
}

} // namespace

// ---- Point clone ------------------------------------------------------------------------------

TEST_F(CloneKindsTest, PointCloneTagsAndDefaults) {
    PointCloneObj obj(m_src, nullptr);
    obj.IniObj();
    char const* names[] = {"VecT", "Data", "Pan"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_STREQ(obj.TagC(7 + k).m_name.Str(), names[k]);
        EXPECT_EQ(PointCloneObj::FindTagName(names[k]), 7 + k);
    }
    ASSERT_NE(obj.DataM(), nullptr);
    EXPECT_EQ(obj.VecM()->Mode(), 0);
    EXPECT_EQ(g_opt.m_obj->TagAs<PointCloneOpt>(Opt::e_PointClone) != nullptr, true);
}

TEST_F(CloneKindsTest, PointCloneOneCopyOnTheToolFrameAndThePivotHandleOnTheSource) {
    PointCloneObj obj(m_src, nullptr);
    obj.IniObj();
    SetInt(*obj.SrcM(), CloneSrcOpt::e_Axis, 5);
    Place(*obj.VecM(), SCV3(10, 10, 0));
    obj.Dirty();
    obj.Refresh();
    // The origin handle stands on the source pivot, the pivot handle is held to it.
    VectorTool& t = *obj.VecM();
    ASSERT_NE(t.m_originHnd.m_obj, nullptr);
    ASSERT_NE(t.m_pivotHnd.m_obj, nullptr);
    SCV3 pivot;
    ASSERT_TRUE(obj.CalcSrcPivot(pivot));
    EXPECT_TRUE(CloneNear(pivot, SCV3(6, 5.5, 0.5)));
    EXPECT_TRUE(CloneNear(t.m_originHnd.m_obj->m_pos, pivot));
    Constr const* c = t.m_pivotHnd.m_obj->ConstrC();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->PivotHnd().GetObj(), t.m_originHnd.m_obj);

    CSys<double> cs;
    ASSERT_TRUE(obj.CalcObjRCSys(cs));
    Rebuild(obj);
    ASSERT_EQ(obj.m_refs.m_refPnts.Length(), 8);
    ExpectCopy(obj, 0, cs);

    // A library source frees the pivot handle.
    SetInt(*obj.SrcM(), CloneSrcOpt::e_Type, 1);
    obj.Dirty();
    obj.Refresh();
    EXPECT_EQ(t.m_pivotHnd.m_obj->ConstrC(), nullptr);
}

TEST_F(CloneKindsTest, PointCloneSeededTurnAndSizeStayInRangeAndInOrder) {
    PointCloneObj obj(m_src, nullptr);
    obj.IniObj();
    SetInt(*obj.SrcM(), CloneSrcOpt::e_Axis, 5);
    Place(*obj.VecM(), SCV3(10, 10, 0));
    SetDbl(*obj.DataM(), PointCloneOpt::e_RandRot, 0.5);
    SetDbl(*obj.DataM(), PointCloneOpt::e_RandScale, 0.2);
    CSys<double> cs;
    ASSERT_TRUE(obj.CalcObjRCSys(cs));
    double minA = 1e9;
    double maxA = -1e9;
    for (int seed = 1; seed <= 40; ++seed) {
        Rand::m_lcr_value = static_cast<std::uint64_t>(seed);
        // The turn first, then the size: replayed here.
        double const a = 2.0 * 0.5 * BRand<double>::Unit() - 0.5;
        double const s = 0.8 + 0.4 * BRand<double>::Unit();
        Rand::m_lcr_value = static_cast<std::uint64_t>(seed);
        Rebuild(obj);
        CSys<double> local(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0));
        local._RotateCSys(a);
        ExpectCopy(obj, 0, WorldOf(cs, local), s);
        EXPECT_GE(s, 0.8);
        EXPECT_LE(s, 1.2);
        minA = std::fmin(minA, a);
        maxA = std::fmax(maxA, a);
    }
    EXPECT_GE(minA, -0.5);
    EXPECT_LE(maxA, 0.5);
    EXPECT_LT(minA, -0.2);
    EXPECT_GT(maxA, 0.2);
    // Negative ranges are clamped; switching the rotate handle on clears the turn.
    SetDbl(*obj.DataM(), PointCloneOpt::e_RandScale, -1.0);
    SetInt(*obj.DataM(), PointCloneOpt::e_RotHnd, 1);
    obj.Dirty();
    obj.Refresh();
    EXPECT_EQ(obj.VecM()->Mode(), 1);
    EXPECT_EQ(static_cast<DblCell const*>(obj.DataM()->TagC(PointCloneOpt::e_RandRot).Get())->Val(),
              0.0);
    EXPECT_EQ(
        static_cast<DblCell const*>(obj.DataM()->TagC(PointCloneOpt::e_RandScale).Get())->Val(),
        0.0);
}

// ---- Radial clone -----------------------------------------------------------------------------

TEST_F(CloneKindsTest, RadialCloneLaysCopiesOnTheArcAlongItsTangent) {
    RadialCloneObj obj(m_src, nullptr);
    obj.IniObj();
    SetInt(*obj.SrcM(), CloneSrcOpt::e_Axis, 5);
    AngleTool& t = *obj.AngM();
    EXPECT_EQ(t.Mode(), 1);
    Place(t, SCV3(10, 10, 0));
    static_cast<DblCell*>(t.TagM(AngleTool::e_Radius).GetDirt())->ValM() = 5.0;
    static_cast<DblCell*>(t.TagM(AngleTool::e_Angle).GetDirt())->ValM() = std::numbers::pi;
    t.Refresh();
    CSys<double> cs;
    ASSERT_TRUE(obj.CalcObjRCSys(cs));
    Rebuild(obj);
    // Pivot spacing binds the tool's segment count to the rail count.
    int bound = 0;
    EXPECT_TRUE(t.SegCount(bound));
    EXPECT_EQ(bound, 3);
    ASSERT_EQ(obj.m_railCurs.CurCount(), 2);
    ASSERT_EQ(obj.m_refs.m_refPnts.Length(), 24);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        double const a = c * std::numbers::pi / 2;
        SCV3 const o(5 * std::cos(a), 5 * std::sin(a), 0);
        SCV3 const i(-std::sin(a), std::cos(a), 0);
        CSys<double> const local = Frame(o, i, SCV3(0, 0, 1).Cross(i).Unit(), SCV3(0, 0, 1));
        ExpectCopy(obj, c, WorldOf(cs, local), 1.0, 1e-7);
    }
    // A tick per copy, across the rail, in world coordinates.
    ASSERT_EQ(obj.m_railTicks.size(), 3u);
    SCV3 first;
    cs.CalcPntCsToWorld(first, SCV3(5, 0, 0));
    EXPECT_TRUE(CloneNear(obj.m_railTicks[0].origin, first, 1e-9));
    // Bound spacing releases the segment count.
    SetInt(*obj.RailM(), CloneRailOpt::e_Spacing, 1);
    obj.Dirty();
    obj.Refresh();
    EXPECT_FALSE(t.SegCount(bound));
}

TEST_F(CloneKindsTest, RadialCloneHelixRisesAndSpiralEndsOnTheAxis) {
    RadialCloneObj obj(m_src, nullptr);
    obj.IniObj();
    AngleTool& t = *obj.AngM();
    Place(t, SCV3(10, 10, 0));
    static_cast<DblCell*>(t.TagM(AngleTool::e_Radius).GetDirt())->ValM() = 4.0;
    static_cast<DblCell*>(t.TagM(AngleTool::e_Angle).GetDirt())->ValM() = 2 * std::numbers::pi;
    *t.TagM(CsTool::e_DepthType).IntDirt() = 1;
    t.DepthDirtSynap()->ValM() = 6.0;
    t.Refresh();
    obj.AllocRadialCurs();
    ASSERT_EQ(obj.m_railCurs.CurCount(), 2);
    Cur const& helix = *obj.m_railCurs.m_curs[0];
    Cur const& flat = *obj.m_railCurs.m_curs[1];
    SCV3 a;
    SCV3 b;
    helix.Seg()[0]->CalcPnt(a, helix.Seg()[0]->StartT());
    BaseSegment<double> const& last = *helix.Seg()[helix.SegCount() - 1];
    last.CalcPnt(b, last.EndT());
    EXPECT_TRUE(CloneNear(a, SCV3(4, 0, 0), 1e-6));
    EXPECT_TRUE(CloneNear(b, SCV3(4, 0, 6), 1e-3));
    // The flattened copy lies in the tool's XY plane.
    SCV3 fb;
    BaseSegment<double> const& flast = *flat.Seg()[flat.SegCount() - 1];
    flast.CalcPnt(fb, flast.EndT());
    EXPECT_NEAR(fb.z, 0.0, 1e-12);
    // A spiral to radius 0 ends on the tool's axis.
    SetInt(*obj.DataM(), RadialCloneOpt::e_Spiral, 1);
    SetDbl(*obj.DataM(), RadialCloneOpt::e_RadiusEnd, 0.0);
    *t.TagM(CsTool::e_DepthType).IntDirt() = 0;
    t.Refresh();
    obj.AllocRadialCurs();
    ASSERT_EQ(obj.m_railCurs.CurCount(), 2);
    Cur const& spiral = *obj.m_railCurs.m_curs[0];
    BaseSegment<double> const& send = *spiral.Seg()[spiral.SegCount() - 1];
    send.CalcPnt(b, send.EndT());
    EXPECT_TRUE(CloneNear(b, SCV3(0, 0, 0), 1e-3));
    // No radius: no rail, no copy.
    static_cast<DblCell*>(t.TagM(AngleTool::e_Radius).GetDirt())->ValM() = 0.0;
    t.Refresh();
    Rebuild(obj);
    EXPECT_EQ(obj.m_railCurs.CurCount(), 0);
    EXPECT_EQ(obj.m_refs.m_refPnts.Length(), 0);
}

// ---- Line clone -------------------------------------------------------------------------------

TEST_F(CloneKindsTest, LineCloneLaysCopiesAlongTheChain) {
    SetUcsMode(Ucs::e_ModeOff);
    LineCloneObj obj(m_src, nullptr);
    SetInt(*obj.SrcM(), CloneSrcOpt::e_Axis, 5);
    NetTool& t = *obj.NetM();
    for (SCV3 const& p : {SCV3(10, 10, 0), SCV3(20, 10, 0)}) Place(t, p);
    CSys<double> cs;
    ASSERT_TRUE(obj.CalcObjRCSys(cs));
    Rebuild(obj);
    ASSERT_EQ(obj.m_railCurs.CurCount(), 2);
    ASSERT_EQ(obj.m_refs.m_refPnts.Length(), 24);
    // Pivots at 0, 5 and 10 along the chain, each turned along it.
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        CSys<double> const f =
            Frame(SCV3(10 + 5.0 * c, 10, 0), SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1));
        auto const copies = CloneRefCopies(obj.m_refs, 8);
        // The copy's box centre lies on the chain at the pivot spacing.
        SCV3 lo(1e300, 1e300, 1e300);
        SCV3 hi(-1e300, -1e300, -1e300);
        for (SCV3 const& p : copies[c])
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::fmin(lo[a], p[a]);
                hi[a] = std::fmax(hi[a], p[a]);
            }
        EXPECT_NEAR((lo.x + hi.x) / 2, f.origin.x, 1e-9);
        EXPECT_NEAR((lo.y + hi.y) / 2, f.origin.y, 1e-9);
        EXPECT_NEAR(hi.x - lo.x, 2.0, 1e-9);
        EXPECT_NEAR(hi.y - lo.y, 1.0, 1e-9);
    }
    // End scale 2 grows the copies linearly: 1, 1.5, 2.
    SetDbl(*obj.DataM(), LineCloneOpt::e_ScaleEnd, 2.0);
    Rebuild(obj);
    auto const copies = CloneRefCopies(obj.m_refs, 8);
    ASSERT_EQ(copies.size(), 3u);
    for (int c = 0; c < 3; ++c) {
        double lo = 1e300;
        double hi = -1e300;
        for (SCV3 const& p : copies[c]) {
            lo = std::fmin(lo, p.x);
            hi = std::fmax(hi, p.x);
        }
        EXPECT_NEAR(hi - lo, 2.0 * (1.0 + 0.5 * c), 1e-9);
    }
}

TEST_F(CloneKindsTest, LineCloneRailKindsAndTheModeSetsTheValueType) {
    SetUcsMode(Ucs::e_ModeOff);
    LineCloneObj obj(m_src, nullptr);
    NetTool& t = *obj.NetM();
    // One point: no rail.
    Place(t, SCV3(10, 10, 0));
    obj.AllocLineCurs();
    EXPECT_EQ(obj.m_railCurs.CurCount(), 0);
    for (SCV3 const& p : {SCV3(14, 10, 0), SCV3(14, 13, 0)}) Place(t, p);
    struct Case {
        int mode;
        int valType;
    } const cases[] = {{LineCloneOpt::e_ModeLine, -1},
                       {LineCloneOpt::e_ModeCurve, 0},
                       {LineCloneOpt::e_ModeSpline, -1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        SetInt(*obj.DataM(), LineCloneOpt::e_Mode, c.mode);
        obj.Dirty();
        obj.Refresh();
        auto* vt = dynamic_cast<HCell*>(t.ToolValTypeTag().GetM());
        ASSERT_NE(vt, nullptr);
        EXPECT_EQ(vt->TagC(0).Int(), c.valType);
        obj.AllocLineCurs();
        ASSERT_EQ(obj.m_railCurs.CurCount(), 2);
        Cur const& rail = *obj.m_railCurs.m_curs[0];
        SCV3 a;
        SCV3 b;
        rail.Seg()[0]->CalcPnt(a, rail.Seg()[0]->StartT());
        BaseSegment<double> const& last = *rail.Seg()[rail.SegCount() - 1];
        last.CalcPnt(b, last.EndT());
        CSys<double> cs;
        ASSERT_TRUE(obj.CalcObjRCSys(cs));
        SCV3 wa;
        SCV3 wb;
        cs.CalcPntCsToWorld(wa, a);
        cs.CalcPntCsToWorld(wb, b);
        // Every kind starts and ends on the chain's ends.
        EXPECT_TRUE(CloneNear(wa, SCV3(10, 10, 0), 1e-9));
        EXPECT_TRUE(CloneNear(wb, SCV3(14, 13, 0), 1e-9));
    }
}
