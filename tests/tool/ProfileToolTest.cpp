// The profile edit tool on a small model with known answers: picked curve segments and surface
// edges grow connected rails, handles are offered by placement, typed values go to the chosen
// ends, and rails are exported oriented, with sizes and angles per point.

#include "EdgeModelKit.h"

#include "cell/Tag.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "options/ProfileObjOpt.h"
#include "scene/HVal.h"
#include "tool/ProfileTool.h"
#include "tool/RoundTool.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace {

// Curves: 0 an open run (0,0)-(1,0)-(2,0)-(2,1), straight at (1,0) and turning 90 degrees at
// (2,0); 1 a closed square (5,0)-(6,0)-(6,1)-(5,1); 2 one segment (0,5)-(1,5). Surfaces 0 to 2
// a flat strip x 0 to 3, y 10 to 11, in z = 0.
EdgeModel ProfModel() {
    // The three point lists are the curves and the trailing true closes the square. Neighbouring
    // surfaces repeat their shared corners, for example (1,10,0) and (1,11,0) in surfaces 0 and 1,
    // so their bottom edges meet end to end and can grow into one rail.
    return EdgeModel({{{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}}},
                      {{{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}}, true},
                      {{{0, 5, 0}, {1, 5, 0}}}},
                     {{EV3(0, 10, 0), EV3(0, 11, 0), EV3(1, 10, 0), EV3(1, 11, 0)},
                      {EV3(1, 10, 0), EV3(1, 11, 0), EV3(2, 10, 0), EV3(2, 11, 0)},
                      {EV3(2, 10, 0), EV3(2, 11, 0), EV3(3, 10, 0), EV3(3, 11, 0)}});
}

// Registration runs before every test and the table is freed after it, so no test relies on cell
// types left by another. RegistryMakesTheTools creates its tools by key and depends on this
// set-up.
class ProfileToolT : public ::testing::Test {
protected:
    void SetUp() override { EditKitRegister(); }
    void TearDown() override { Cell::FreeCellTable(); }
};

// The index is the rail's place in zone list 0, not a lasting identity: once an earlier rail is
// removed, the later ones move down. The reference belongs to the tool and must not be used after
// its rail is deselected.
ProfileZone& ProfZone(ProfileTool& tool, int j) {
    auto* z = dynamic_cast<ProfileZone*>(tool.ZonesM(0)[j]);
    EXPECT_NE(z, nullptr);
    return *z;
}

// The value is written straight into the tag's integer, so Refresh follows to let the tool act on
// it; callers look at handles and value types right afterwards. A failed ASSERT here leaves only
// this helper, and the calling test goes on.
void ProfSetTag(ProfileTool& tool, int tag, int v) {
    int* p = tool.TagM(tag).IntDirt();
    ASSERT_NE(p, nullptr);
    *p = v;
    tool.Refresh();
}

// The curve picks of segments of curve c, in order.
void ProfPickCurve(ProfileTool& tool, EdgeModel& m, int c, std::vector<int> const& segs) {
    // Each segment is fed as a click of its own, so the order of segs is the order in which the
    // rail grows. Parameter 0.5 picks the middle of the segment, favouring neither end.
    for (int s : segs) EditFeed(tool, {new CurPick<double>(m.SegPick(c, s, 0.5))});
}

// The bottom edges of the strip's surfaces, in order.
void ProfPickStrip(ProfileTool& tool, EdgeModel& m, std::vector<int> const& surfs) {
    // The point is the middle of the bottom edge: surface 1 spans x 1 to 2, so it is picked at
    // (1.5, 10, 0). EdgPick's result is cloned because EditFeed is given picks on the heap.
    for (int s : surfs) EditFeed(tool, {m.EdgPick(s, EV3(s + 0.5, 10, 0)).Clone()});
}

// Null means either that the pick is of another type or that it has no handle; ProfEnabledCount
// skips both.
Hnd* ProfHndOf(PosHPick* p) {
    auto* pp = dynamic_cast<ProfileHPick*>(p);
    return pp != nullptr ? pp->HndM() : nullptr;
}

// This counts picks, not places. A joint between surface edges is one shared pick and counts once,
// while a joint between curve segments has two picks and can count twice.
int ProfEnabledCount(ProfileZone const& z) {
    int n = 0;
    for (int k = 0; k < z.PntsC().Length(); ++k)
        if (Hnd* h = ProfHndOf(z.PntsC()[k])) n += h->m_enabled ? 1 : 0;
    return n;
}

} // namespace

TEST_F(ProfileToolT, TagsDefaultsAndValueType) {
    EdgeModel m = ProfModel();
    ProfileTool tool(m.Obj());
    ASSERT_EQ(tool.TagCount(), 10);
    char const* const names[] = {"HndMode", "Placement", "EndMode", "ProfValType"};
    // The four names belong to the last of the ten tags: k = 0 checks index 6 and k = 3 checks
    // index 9.
    for (int k = 0; k < 4; ++k) EXPECT_STREQ(tool.TagC(6 + k).m_name.Str(), names[k]);
    EXPECT_EQ(tool.HndMode(), 0);
    EXPECT_EQ(tool.Placement(), 0);
    EXPECT_EQ(tool.EndMode(), 2);
    EXPECT_EQ(tool.PickMask(), f_SnapMask(0x2040));
    // The pointer is fetched once and read again after AllocTags and DefaultTags, so both have to
    // keep this value type object instead of replacing it.
    ValType const* vt = tool.ProfValTypeM();
    ASSERT_NE(vt, nullptr);
    EXPECT_EQ(vt->Type(), ValType::e_KindDist);
    EXPECT_EQ(vt->Range(), ValType::e_RngPositive);
    tool.AllocTags();
    EXPECT_EQ(tool.TagCount(), 10);
    // All three settings are moved off their defaults of 0, 2 and 0, otherwise the checks after
    // DefaultTags would prove nothing. Handle mode 1 also switches the value type to an unlimited
    // angle, which the reset has to undo.
    ProfSetTag(tool, ProfileTool::e_TagPlacement, 2);
    ProfSetTag(tool, ProfileTool::e_TagEndMode, 0);
    ProfSetTag(tool, ProfileTool::e_TagHndMode, 1);
    tool.DefaultTags();
    tool.Refresh();
    EXPECT_EQ(tool.HndMode(), 0);
    EXPECT_EQ(tool.Placement(), 0);
    EXPECT_EQ(tool.EndMode(), 2);
    EXPECT_EQ(vt->Type(), ValType::e_KindDist);
    EXPECT_EQ(vt->Range(), ValType::e_RngPositive);
}

TEST_F(ProfileToolT, CurveRailGrowsAtEitherEndWithTwoPicksPerJoint) {
    EdgeModel m = ProfModel();
    ProfileTool tool(m.Obj());
    // The middle segment first, then one touching its start: the rail is reversed.
    ProfPickCurve(tool, m, 0, {1, 0, 2});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    ProfileZone& z = ProfZone(tool, 0);
    ASSERT_EQ(z.ChainC().Length(), 3);
    EXPECT_EQ(z.PntsC().Length(), 6) << "two coincident picks at every joint";
    // The result serves as the number of handles the tool still has: 6 for three segments with two
    // ends each, and 2 once only the single-segment rail is left.
    EXPECT_EQ(tool.ResetEmptyHnds(), 6);
    EXPECT_EQ(z.m_hnds.Length(), 6);
    // The exported rail is connected from end to end.
    Container<BaseSegment<double>> segs;
    ASSERT_TRUE(z.ExportRailNSeg(segs, -1));
    ASSERT_EQ(segs.Length(), 3);
    // The end of each segment is compared with the start of the next, using each segment's own
    // parameter range. A single segment exported the wrong way round would leave a gap of 1 at a
    // joint.
    for (int k = 0; k + 1 < 3; ++k) {
        EV3 a, b;
        segs[k]->CalcPnt(a, segs[k]->EndT());
        segs[k + 1]->CalcPnt(b, segs[k + 1]->StartT());
        EXPECT_LT(a.Dist(b), 1e-12) << "joint " << k;
    }
    // Every handle sits on a stored point of the curve.
    for (int k = 0; k < z.PntsC().Length(); ++k) {
        Hnd* h = ProfHndOf(z.PntsC()[k]);
        ASSERT_NE(h, nullptr);
        EXPECT_LT(h->m_pos.Dist(z.PntsC()[k]->m_pos), 1e-12);
    }
    // An edge elsewhere starts a second rail; the used curves are listed once each.
    ProfPickCurve(tool, m, 2, {0});
    EXPECT_EQ(tool.ZonesC(0).Length(), 2);
    DynamicArray<int> curs;
    // Three segments of curve 0 are in use, yet it must be listed once, so two rails give two
    // entries.
    tool.ExportCurI(curs);
    ASSERT_EQ(curs.Length(), 2);
    EXPECT_EQ(curs[0], 0);
    EXPECT_EQ(curs[1], 2);
    // Clicking any edge of the first rail again removes the whole rail and its handles.
    ProfPickCurve(tool, m, 0, {1});
    // The rail on curve 2 has moved from index 1 to index 0, which is why ProfZone is asked for 0
    // and finds a chain of one.
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    EXPECT_EQ(ProfZone(tool, 0).ChainC().Length(), 1);
    EXPECT_EQ(tool.ResetEmptyHnds(), 2);
}

TEST_F(ProfileToolT, SurfaceRailSharesJointsAndPlacementOneHidesStraightJoints) {
    EdgeModel m = ProfModel();
    ProfileTool tool(m.Obj());
    ProfPickStrip(tool, m, {0, 1, 2});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    ProfileZone& z = ProfZone(tool, 0);
    EXPECT_EQ(z.ChainC().Length(), 3);
    // Three edges have 3 + 1 points, because each joint is a single pick that is the end of one
    // edge and the start of the next.
    EXPECT_EQ(z.PntsC().Length(), 4) << "one pick per rail point";
    EXPECT_EQ(tool.ResetEmptyHnds(), 4);
    EXPECT_EQ(ProfEnabledCount(z), 4);
    ProfSetTag(tool, ProfileTool::e_TagPlacement, 1);
    EXPECT_EQ(ProfEnabledCount(z), 2) << "the two straight joints are hidden";
    EXPECT_TRUE(ProfHndOf(z.ChainC()[0]->Start())->m_enabled);
    EXPECT_FALSE(ProfHndOf(z.ChainC()[0]->End())->m_enabled);
    EXPECT_FALSE(ProfHndOf(z.ChainC()[1]->End())->m_enabled);
    EXPECT_TRUE(ProfHndOf(z.ChainC()[2]->End())->m_enabled);
    // Sizes 2 and 5 at the ends: the hidden middle points are interpolated.
    z.SetValues(7.0);
    static_cast<ProfileHPick*>(z.ChainC()[0]->Start())->HndM()->m_val.SetValLimitDirt(2.0);
    static_cast<ProfileHPick*>(z.ChainC()[2]->End())->HndM()->m_val.SetValLimitDirt(5.0);
    VectorArray<Vec2<double>, double> ra;
    ASSERT_TRUE(z.ExportRadAng(ra));
    ASSERT_EQ(ra.Length(), 4);
    // The sizes run from 2 to 5 over three edges of equal length, a step of 1 per edge, so the
    // hidden points get 3 and 4.
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(ra[k].x, 2.0 + k, 1e-12) << "point " << k;
    // Without a usable size at the last point there is nothing to export.
    ProfHndOf(z.ChainC()[2]->End())->m_enabled = false;
    // ra still holds the four entries of the previous export, so a refused export also has to
    // empty it.
    EXPECT_FALSE(z.ExportRadAng(ra));
    EXPECT_EQ(ra.Length(), 0);
}

TEST_F(ProfileToolT, CurveJointKeepsTheSecondStartHandleUnderPlacementOne) {
    EdgeModel m = ProfModel();
    ProfileTool tool(m.Obj());
    // The placement is set before anything is picked, so it has to apply to handles created later;
    // the surface test changes it on a finished rail.
    ProfSetTag(tool, ProfileTool::e_TagPlacement, 1);
    ProfPickCurve(tool, m, 0, {0, 1, 2});
    ProfileZone& z = ProfZone(tool, 0);
    ASSERT_EQ(z.ChainC().Length(), 3);
    // Straight at (1,0): entry 0's end hidden, entry 1's start kept; a corner at (2,0).
    EXPECT_FALSE(ProfHndOf(z.ChainC()[0]->End())->m_enabled);
    EXPECT_TRUE(ProfHndOf(z.ChainC()[1]->Start())->m_enabled);
    EXPECT_TRUE(ProfHndOf(z.ChainC()[1]->End())->m_enabled);
    // Of the six picks only one of the two at the straight joint is hidden. Both picks at the
    // corner (2,0) stay enabled, giving 5.
    EXPECT_EQ(ProfEnabledCount(z), 5);
}

TEST_F(ProfileToolT, ClosedRailHasOneEndHandleAndRefusesEdges) {
    EdgeModel m = ProfModel();
    ProfileTool tool(m.Obj());
    ProfSetTag(tool, ProfileTool::e_TagPlacement, 2);
    ProfPickCurve(tool, m, 1, {0, 1, 2, 3});
    ASSERT_EQ(tool.ZonesC(0).Length(), 1);
    ProfileZone& z = ProfZone(tool, 0);
    ASSERT_EQ(z.ChainC().Length(), 4);
    EXPECT_TRUE(ChainHPick::IsClosed(z.ChainC()));
    // Placement 2 offers the rail ends only, and on a closed rail both ends are the same place, so
    // one handle remains instead of two.
    EXPECT_EQ(ProfEnabledCount(z), 1);
    // An edge touching the closed rail starts a rail of its own.
    e_Bool flag = -1;
    EXPECT_EQ(z.AddPick(m.SegPick(0, 0, 0.5)), -1);
    // A segment already in the rail is reported as held, while one of another curve is reported as
    // not usable by this zone; AddPick refuses the latter with -1.
    EXPECT_EQ(z.CalcPickUsability(m.SegPick(1, 2, 0.5), flag), e_PickUseHeld);
    EXPECT_EQ(z.CalcPickUsability(m.SegPick(0, 2, 0.5), flag), e_PickUseNone);
}

TEST_F(ProfileToolT, TypedValueGoesToTheChosenEnds) {
    struct Case {
        int placement, endMode;
        double start, end;
    };
    // End mode 0 sends the value to the start, 1 to the end and 2 to both. The last row has end
    // mode 0 but placement 0, and there both ends still get 1.5: the end mode counts only under
    // placement 2.
    Case const cases[] = {{2, 0, 1.5, 0.0}, {2, 1, 0.0, 1.5}, {2, 2, 1.5, 1.5}, {0, 0, 1.5, 1.5}};
    for (Case const& c : cases) {
        // Every case builds a new model and tool, so an end that should not receive the value
        // reads 0 and not the 1.5 of the case before.
        EdgeModel m = ProfModel();
        ProfileTool tool(m.Obj());
        ProfSetTag(tool, ProfileTool::e_TagPlacement, c.placement);
        ProfSetTag(tool, ProfileTool::e_TagEndMode, c.endMode);
        ProfPickCurve(tool, m, 2, {0});
        ProfileZone& z = ProfZone(tool, 0);
        tool.SetValues(1.5);
        auto* s = static_cast<ProfileHPick*>(z.ChainC()[0]->Start());
        auto* e = static_cast<ProfileHPick*>(z.ChainC()[0]->End());
        EXPECT_DOUBLE_EQ(s->Radius(), c.start) << c.placement << " " << c.endMode;
        EXPECT_DOUBLE_EQ(e->Radius(), c.end) << c.placement << " " << c.endMode;
        // The panel shows the end the value goes to.
        EXPECT_EQ(tool.ProfileHPickP(), c.placement == 2 && c.endMode == 1 ? e : s);
    }
}

TEST_F(ProfileToolT, AngleModeRetargetsEveryHandle) {
    EdgeModel m = ProfModel();
    ProfileTool tool(m.Obj());
    ProfPickCurve(tool, m, 2, {0});
    ProfileZone& z = ProfZone(tool, 0);
    // The size type has a positive range, so -1 is limited to 0 instead of being stored or
    // refused.
    tool.SetValues(-1.0);
    auto* s = static_cast<ProfileHPick*>(z.ChainC()[0]->Start());
    EXPECT_EQ(s->Radius(), 0.0) << "sizes are not below 0";
    ProfSetTag(tool, ProfileTool::e_TagHndMode, 1);
    EXPECT_EQ(tool.ProfValTypeM()->Type(), ValType::e_KindAngle);
    EXPECT_EQ(tool.ProfValTypeM()->Range(), ValType::e_RngNone);
    // The same call now writes the angle, because the handle mode decides which of the two values
    // is meant. The size must stay at 0.
    tool.SetValues(-0.5);
    EXPECT_DOUBLE_EQ(s->Angle(), -0.5) << "angles are unlimited";
    EXPECT_EQ(s->Radius(), 0.0);
    // Reset brings the size mode back.
    tool.Reset();
    tool.Refresh();
    EXPECT_EQ(tool.HndMode(), 0);
    EXPECT_EQ(tool.ProfValTypeM()->Type(), ValType::e_KindDist);
}

TEST_F(ProfileToolT, LegacyRailsAreCurvesWithPointsSizesAndAngles) {
    EdgeModel m = ProfModel();
    ProfileTool tool(m.Obj());
    ProfPickCurve(tool, m, 0, {0, 1, 2});
    tool.SetValues(0.25);
    // The export puts the points of its curves into this store and curs is built on it, so the
    // store is declared first and destroyed last.
    Points<double> store;
    Curs curs(store);
    VectorArray<Vec3<double>, double> pnts;
    DynamicArray<double> sizes, angles;
    Container<DynamicArray<int>> rails;
    ASSERT_TRUE(tool.ExportRailsLegacy(curs, pnts, sizes, angles, rails));
    ASSERT_EQ(curs.CurCount(), 1);
    Cur const& c = *curs.m_curs[0];
    ASSERT_EQ(c.SegCount(), 3);
    EXPECT_FALSE(c.m_closed);
    for (int k = 0; k + 1 < 3; ++k)
        EXPECT_EQ(c.Seg()[k]->Pnt(c.Seg()[k]->Count() - 1), c.Seg()[k + 1]->Pnt(0))
            << "joint " << k << " is one stored point";
    std::vector<EV3> const expect = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    ASSERT_EQ(rails.Length(), 1);
    // The six picks of the rail come down to four points, since the two coincident picks at a
    // joint are merged. The entries are indices into pnts, not positions.
    ASSERT_EQ(rails[0]->Length(), 4);
    ASSERT_EQ(pnts.Length(), 4);
    // Sizes and angles run parallel to the rail's points. Only a size was typed, so the angles
    // keep their 0.
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(pnts[(*rails[0])[k]].Dist(expect[k]), 1e-12) << k;
        EXPECT_DOUBLE_EQ(sizes[k], 0.25);
        EXPECT_DOUBLE_EQ(angles[k], 0.0);
    }
}

TEST_F(ProfileToolT, LegacyRailsOfSurfaceEdgesAndClosedCurvesUseTheirOwnStore) {
    struct Case {
        char const* what;
        bool surf;
        std::vector<int> picks;
        bool closed;
        std::vector<EV3> pts;
    };
    Case const cases[] = {
        {"strip edges", true, {0, 1, 2}, false, {{0, 10, 0}, {1, 10, 0}, {2, 10, 0}, {3, 10, 0}}},
        {"closed square", false, {0, 1, 2, 3}, true, {{5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}}},
    };
    for (Case const& c : cases) {
        EdgeModel m = ProfModel();
        ProfileTool tool(m.Obj());
        if (c.surf)
            ProfPickStrip(tool, m, c.picks);
        else
            ProfPickCurve(tool, m, 1, c.picks);
        tool.SetValues(0.5);
        Points<double> store;
        Curs curs(store);
        VectorArray<Vec3<double>, double> pnts;
        DynamicArray<double> sizes, angles;
        Container<DynamicArray<int>> rails;
        ASSERT_TRUE(tool.ExportRailsLegacy(curs, pnts, sizes, angles, rails)) << c.what;
        ASSERT_EQ(curs.CurCount(), 1) << c.what;
        Cur const& cur = *curs.m_curs[0];
        int const n = static_cast<int>(c.picks.size());
        ASSERT_EQ(cur.SegCount(), n) << c.what;
        EXPECT_EQ(cur.m_closed, c.closed) << c.what;
        // Every segment refers to points of the new curve set's store, at the rail's corners.
        for (int k = 0; k < n; ++k) {
            BaseSegment<double> const& s = *cur.Seg()[k];
            // The index is checked against the store's bounds with ASSERTs before it is used.
            // Comparing the stored position with the segment's own control point then shows an
            // index that still refers to the model's points.
            int const a = s.Pnt(0);
            ASSERT_GE(a, 0) << c.what;
            ASSERT_LT(a, store.Length()) << c.what;
            EXPECT_LT(store.m_pnts[a].m_pos.Dist(s.PC(0).CalcCp()), 1e-12) << c.what;
        }
        // The open strip has one point more than it has edges, 4 for 3. The closed square has 4
        // for 4, because its first point is not repeated at the end.
        ASSERT_EQ(pnts.Length(), static_cast<int>(c.pts.size())) << c.what;
        for (int k = 0; k < pnts.Length(); ++k) {
            EXPECT_LT(pnts[k].Dist(c.pts[k]), 1e-12) << c.what << " " << k;
            EXPECT_DOUBLE_EQ(sizes[k], 0.5) << c.what;
        }
    }
}

TEST_F(ProfileToolT, CloneCopiesTheRailWithItsValues) {
    EdgeModel m = ProfModel();
    ProfileTool tool(m.Obj());
    ProfSetTag(tool, ProfileTool::e_TagPlacement, 2);
    ProfPickStrip(tool, m, {0, 1});
    ProfileZone& z = ProfZone(tool, 0);
    tool.SetValues(0.75);
    // The caller owns the clone. It is declared after the tool and so is destroyed before it.
    std::unique_ptr<Zone> copy(z.Clone());
    auto& c = static_cast<ProfileZone&>(*copy);
    ASSERT_EQ(c.ChainC().Length(), 2);
    ASSERT_EQ(c.PntsC().Length(), 3);
    // Placement 2 hides the joint in the original, and the copy has to carry that over: two of its
    // three handles are enabled.
    EXPECT_EQ(ProfEnabledCount(c), 2);
    EXPECT_EQ(c.m_hnds.Length(), z.m_hnds.Length());
    // Comparing pointers shows that the clone has one pick for the joint. Two separate copies at
    // the same position would let the joint's values drift apart.
    EXPECT_EQ(c.ChainC()[0]->End(), c.ChainC()[1]->Start()) << "the joint stays shared";
    for (int k = 0; k < 3; ++k) {
        auto const* a = static_cast<ProfileHPick const*>(z.PntsC()[k]);
        auto const* b = static_cast<ProfileHPick const*>(c.PntsC()[k]);
        EXPECT_NE(a, b);
        EXPECT_EQ(a->Radius(), b->Radius());
        EXPECT_LT(a->m_pos.Dist(b->m_pos), 1e-12);
    }
    EXPECT_EQ(tool.ResetEmptyHnds(), 3) << "the clone's handles are not in the tool";
    VectorArray<Vec3<double>, double> cp;
    EXPECT_TRUE(c.ExportCP(cp));
    // Control points are listed edge by edge, so the joint appears twice: 2 + 2 = 4, although the
    // rail has only three points.
    EXPECT_EQ(cp.Length(), 4) << "two straight edges of two points each";
}

TEST_F(ProfileToolT, SurfaceRailIsTurnedForTheAxis) {
    // The rail's direction from its first to its last point, exported for an axis.
    auto dir = [](ProfileZone& z, int axis) {
        Container<BaseSegment<double>> segs;
        EXPECT_TRUE(z.ExportRailNSeg(segs, axis));
        EXPECT_EQ(segs.Length(), 2);
        EV3 a, b;
        segs[0]->CalcPnt(a, segs[0]->StartT());
        segs[segs.Length() - 1]->CalcPnt(b, segs[segs.Length() - 1]->EndT());
        return b - a;
    };
    // The second order starts at the other end of the rail, so the export cannot simply follow the
    // order of the clicks.
    for (std::vector<int> order : {std::vector<int>{0, 1}, std::vector<int>{1, 0}}) {
        EdgeModel m = ProfModel();
        ProfileTool tool(m.Obj());
        ProfPickStrip(tool, m, order);
        ProfileZone& z = ProfZone(tool, 0);
        // For this axis the rail has to run towards -X: +Z x (-2,0,0) is (0,-2,0), whose dot
        // product with (0,-1,0) is 2. The direction (2,0,0) would give -2 and fail.
        EV3 const up = dir(z, 2);
        EV3 const down = dir(z, 5);
        EXPECT_NEAR(std::abs(up.x), 2.0, 1e-12);
        EXPECT_NEAR(up.y, 0.0, 1e-12);
        EXPECT_NEAR(up.x, -down.x, 1e-12) << "opposite axes, opposite directions";
        // The edge's outward side (-Y, away from the strip) lies along +Z x the direction,
        // whichever way the edges were picked.
        EXPECT_GT(EV3(0, 0, 1).Cross(up).Dot(EV3(0, -1, 0)), 0.0);
        // Without an axis only the length of 2 is checked, so either direction passes.
        EXPECT_NEAR(std::abs(dir(z, -1).x), 2.0, 1e-12);
    }
}

TEST_F(ProfileToolT, RailOutlivesTheModelsCurves) {
    EdgeModel m = ProfModel();
    ProfileTool tool(m.Obj());
    ProfSetTag(tool, ProfileTool::e_TagPlacement, 1);
    ProfPickCurve(tool, m, 0, {0, 1, 2});
    ProfileZone& z = ProfZone(tool, 0);
    // The curves are read again from the host (as the legacy build does): the old segments go.
    m.snap->m_curs.m_curs.Reset();
    Container<BaseSegment<double>> segs;
    // With the model's curves gone, the export can succeed only from geometry the rail keeps for
    // itself.
    ASSERT_TRUE(z.ExportRailNSeg(segs, -1));
    ASSERT_EQ(segs.Length(), 3);
    EV3 end;
    segs[2]->CalcPnt(end, segs[2]->EndT());
    EXPECT_LT(end.Dist(EV3(2, 1, 0)), 1e-12);
    // Finding the straight joints again must not need the model's curves either. The result is the
    // same 5 as for the intact model: six picks less one at (1,0).
    z.RefreshPlacement();
    EXPECT_EQ(ProfEnabledCount(z), 5);
    EditVp vp;
    vp.m_axis = static_cast<e_PAxis>(5);
    // Drawing, unlike the export, does use the model's segments. It has to notice that they are
    // gone and draw no line for the picks.
    z.Draw(vp, 0, 0);
    EXPECT_EQ(vp.Count(EditVp::Line, e_ColTool), 0) << "nothing left to draw the picks on";
}

TEST_F(ProfileToolT, LegacyServerFormFollowsTheOptionsPlacement) {
    EdgeModel m = ProfModel();
    ProfileObjOpt opt;
    *opt.TagM(ProfileObjOpt::e_Placement).IntDirt() = 2;
    ProfileTool tool(m.Obj(), static_cast<Tag&>(opt.TagM(ProfileObjOpt::e_Placement)),
                     static_cast<Tag&>(opt.TagM(ProfileObjOpt::e_EndMode)));
    // No tag is set on the tool and Refresh is not called: the 2 replaces the default 0 through
    // the option tags passed to the constructor.
    EXPECT_EQ(tool.Placement(), 2) << "the tool takes the option's value";
    ProfPickCurve(tool, m, 0, {0, 1});
    // Two segments have four picks, and the two at their joint are hidden.
    EXPECT_EQ(ProfEnabledCount(ProfZone(tool, 0)), 2) << "rail ends only";
}

TEST_F(ProfileToolT, RegistryMakesTheTools) {
    // The tool is made from its key alone, without a model, and the caller owns it.
    std::unique_ptr<Cell> p(Cell::CreateBySKey(ProfileTool::c_skey));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->CellSKey(), ProfileTool::c_skey);
    // A tool made this way has to have its full set of tags, as many as one built on a model: 10
    // here and 9 for the round tool.
    EXPECT_EQ(static_cast<ProfileTool&>(*p).TagCount(), 10);
    std::unique_ptr<Cell> r(Cell::CreateBySKey(RoundTool::c_skey));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(static_cast<RoundTool&>(*r).TagCount(), 9);
}
