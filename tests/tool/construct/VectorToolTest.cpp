// The vector tool: two clicks place the pivot and the direction point in every mode and view;
// drags and typed values keep handles, "Dist", "Scale" and "ScaleDist" consistent (the scale
// from a zero distance included); the centre moves the whole segment; flipping, mode changes,
// the offset vector and the guides.

#include "CsToolKit.h"

#include "cell/ParamCells.h"
#include "tool/construct/VectorTool.h"

#include <cmath>

namespace {

class VectorToolTest : public CsToolFixture {
protected:
    // Two clicks: the pivot at a, the direction point at b, in the top view (or perspective,
    // where the points lie on the ground picked as the face's plane or the ground frame).
    void TwoClicks(VectorTool& t, SCV3 const& a, SCV3 const& b, bool persp = false) {
        if (persp) {
            PressPersp(t, a);
            PressPersp(t, b);
        } else {
            PressOrtho(t, 2, a);
            PressOrtho(t, 2, b);
        }
        t.MouseUp(m_ev, *m_scene);
        t.Refresh();
    }
    static SCV3 Pos(SObject<Hnd> const& h) { return h.m_obj->m_pos; }
    static void SetDbl(VectorTool& t, int tag, double v) {
        static_cast<DblCell*>(t.TagM(tag).GetDirt())->ValM() = v;
        t.Refresh();
    }
};

} // namespace

TEST_F(VectorToolTest, TagsContinueTheBaseWithTheirDefaults) {
    VectorTool t;
    ASSERT_EQ(t.TagCount(), VectorTool::e_TagCount);
    EXPECT_EQ(t.FindTag("Mode"), 15);
    EXPECT_EQ(t.FindTag("Dist"), 16);
    EXPECT_EQ(t.FindTag("Scale"), 17);
    EXPECT_EQ(t.FindTag("ScaleDist"), 18);
    EXPECT_EQ(t.Mode(), 1);
    EXPECT_EQ(t.Scale(), 1.0);
    // A second AllocTags adds nothing.
    t.AllocTags();
    EXPECT_EQ(t.TagCount(), VectorTool::e_TagCount);
    *t.TagM(VectorTool::e_Mode).IntM() = 3;
    SetDbl(t, VectorTool::e_Scale, 4.0);
    t.DefaultTags();
    EXPECT_EQ(t.Mode(), 1);
    EXPECT_EQ(t.Scale(), 1.0);
    EXPECT_EQ(t.Dist(), 0.0);
    EXPECT_EQ(t.TagC(CsTool::e_DepthType).Int(), -1);
    EXPECT_EQ(VectorTool::BaseCellSKeyStat(), CsTool::c_skey);
}

TEST_F(VectorToolTest, TwoClicksPlaceThePointsOfEveryModeInTopAndPerspectiveViews) {
    for (int ucs : {Ucs::e_ModeAuto, Ucs::e_ModeOff}) {
        for (bool persp : {false, true}) {
            for (int mode = 0; mode < 5; ++mode) {
                SCOPED_TRACE(testing::Message()
                             << "ucs " << ucs << " persp " << persp << " mode " << mode);
                SetUcsMode(ucs);
                VectorTool t;
                *t.TagM(VectorTool::e_Mode).IntM() = mode;
                SCV3 const a(4, 5, 0), b(7, 9, 0);
                TwoClicks(t, a, b, persp);
                ASSERT_NE(t.m_pivotHnd.m_obj, nullptr);
                EXPECT_EQ(t.m_pivotHnd.m_obj->IsCsHnd(), ucs != Ucs::e_ModeOff);
                EXPECT_EQ(t.m_pivotHnd.m_obj->m_priority, VectorTool::c_id_pivot);
                if (mode == 0) {
                    // One point only: no direction, no offset.
                    EXPECT_EQ(t.m_dirHnd.m_obj, nullptr);
                    EXPECT_EQ(t.CalcOffsetVecMP(), nullptr);
                    continue;
                }
                ASSERT_NE(t.m_dirHnd.m_obj, nullptr);
                SCV3 const p = Pos(t.m_pivotHnd);
                SCV3 const d = Pos(t.m_dirHnd);
                // The pivot and direction points lie where clicked (the ground in perspective
                // is y = 0 unless the face's plane was picked: compare in the plane).
                if (!persp) {
                    EXPECT_TRUE(CsNear(p, a, 1e-6));
                    EXPECT_TRUE(CsNear(d, b, 1e-6));
                }
                EXPECT_NEAR(t.Dist(), p.Dist(d), 1e-9);
                double const* off = t.CalcOffsetVecMP();
                ASSERT_NE(off, nullptr);
                EXPECT_TRUE(CsNear(SCV3(off[0], off[1], off[2]), d - p));
                // The tool frame points from the pivot to the direction point, laid into the
                // work plane (plain handles keep the snapped points, which may leave it).
                CSys<double> cs;
                ASSERT_TRUE(t.CalcToolRCSys(cs));
                SCV3 const k = cs.k.Unit();
                SCV3 const inPlane = (d - p) - k * (d - p).Dot(k);
                EXPECT_TRUE(CsNear(cs.i, inPlane.Unit(), 1e-6));
                EXPECT_EQ(t.m_centHnd.m_obj != nullptr, mode == 4);
                EXPECT_EQ(t.m_scaleHnd.m_obj != nullptr, mode == 3);
                if (mode == 4) {
                    EXPECT_TRUE(CsNear(Pos(t.m_centHnd), (p + d) * 0.5, 1e-6));
                }
                if (mode == 3) {
                    EXPECT_TRUE(CsNear(Pos(t.m_scaleHnd), d, 1e-6));
                }
            }
        }
    }
}

TEST_F(VectorToolTest, TypedDistMovesTheDirectionPointAlongTheVector) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        VectorTool t;
        *t.TagM(VectorTool::e_Mode).IntM() = mode;
        TwoClicks(t, SCV3(1, 1, 0), SCV3(4, 5, 0));
        EXPECT_NEAR(t.Dist(), 5.0, 1e-9);
        SetDbl(t, VectorTool::e_Dist, 10.0);
        EXPECT_TRUE(CsNear(Pos(t.m_pivotHnd), SCV3(1, 1, 0)));
        EXPECT_TRUE(CsNear(Pos(t.m_dirHnd), SCV3(7, 9, 0), 1e-9));
    }
}

TEST_F(VectorToolTest, MovingThePivotOfAVectorCarriesTheDirectionAlong) {
    VectorTool t;
    TwoClicks(t, SCV3(1, 1, 0), SCV3(4, 5, 0));
    // Pick the pivot and drag it.
    PressOrtho(t, 2, SCV3(1.01, 1, 0));
    ASSERT_EQ(t.m_hnd.GetObj(), t.m_pivotHnd.m_obj);
    DragOrtho(t, 2, SCV3(-2, 3, 0));
    EXPECT_TRUE(CsNear(Pos(t.m_pivotHnd), SCV3(-2, 3, 0)));
    EXPECT_TRUE(CsNear(Pos(t.m_dirHnd), SCV3(1, 7, 0), 1e-9));
    EXPECT_NEAR(t.Dist(), 5.0, 1e-9);
}

TEST_F(VectorToolTest, DraggingEitherPointOfALineUpdatesDist) {
    VectorTool t;
    *t.TagM(VectorTool::e_Mode).IntM() = 2;
    TwoClicks(t, SCV3(0, 2, 0), SCV3(3, 2, 0));
    HCell opt;
    Tag& dist = opt.AddTag("Dist", new DistCell(0.0));
    t.TagM(VectorTool::e_Dist).LinksM().Add(SSlave<Cell>(static_cast<Cell&>(dist)));
    opt.Refresh();
    PressOrtho(t, 2, SCV3(3, 2.01, 0));
    ASSERT_EQ(t.m_hnd.GetObj(), t.m_dirHnd.m_obj);
    DragOrtho(t, 2, SCV3(0, 6, 0));
    EXPECT_NEAR(t.Dist(), 4.0, 1e-9);
    // The direction drag tells the linked option.
    EXPECT_TRUE(dist.IsDirty());
    PressOrtho(t, 2, SCV3(0.01, 2, 0));
    ASSERT_EQ(t.m_hnd.GetObj(), t.m_pivotHnd.m_obj);
    DragOrtho(t, 2, SCV3(0, 0, 0));
    EXPECT_NEAR(t.Dist(), 6.0, 1e-9);
    EXPECT_TRUE(CsNear(Pos(t.m_dirHnd), SCV3(0, 6, 0)));
}

TEST_F(VectorToolTest, ScaleAndScaleDistFollowEachOtherAndTheScaleHandle) {
    VectorTool t;
    *t.TagM(VectorTool::e_Mode).IntM() = 3;
    TwoClicks(t, SCV3(0, 0, 0), SCV3(5, 0, 0));
    ASSERT_NEAR(t.Dist(), 5.0, 1e-9);
    struct Case {
        int tag;
        double typed;
        double scale;
        double scaleDist;
    };
    Case const cases[] = {
        {VectorTool::e_Scale, 2.0, 2.0, 10.0},    {VectorTool::e_ScaleDist, 2.5, 0.5, 2.5},
        {VectorTool::e_Scale, -3.0, -3.0, -15.0}, {VectorTool::e_ScaleDist, -1.0, 0.0, 0.0},
        {VectorTool::e_ScaleDist, 7.5, 1.5, 7.5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.typed);
        SetDbl(t, c.tag, c.typed);
        EXPECT_NEAR(t.Scale(), c.scale, 1e-12);
        EXPECT_NEAR(t.ScaleDist(), c.scaleDist, 1e-12);
        EXPECT_FALSE(t.TagC(VectorTool::e_Scale).IsDirty());
        EXPECT_FALSE(t.TagC(VectorTool::e_ScaleDist).IsDirty());
        // The scale handle stands "ScaleDist" from the pivot towards the direction point.
        EXPECT_TRUE(CsNear(Pos(t.m_scaleHnd), SCV3(c.scaleDist, 0, 0), 1e-9));
    }
    // Dragging the scale handle: beyond the direction point above 1, behind the pivot below 0.
    for (double x : {8.0, -2.5}) {
        t.m_hnd = SSlave<Hnd>(*t.m_scaleHnd.m_obj);
        DragOrtho(t, 2, SCV3(x, 1, 0));
        EXPECT_NEAR(t.Scale(), x / 5.0, 1e-9);
        EXPECT_NEAR(t.ScaleDist(), x, 1e-9);
    }
}

TEST_F(VectorToolTest, AScaleFromAZeroDistanceStaysFinite) {
    VectorTool t;
    *t.TagM(VectorTool::e_Mode).IntM() = 3;
    TwoClicks(t, SCV3(1, 1, 0), SCV3(1, 1, 0));
    ASSERT_EQ(t.Dist(), 0.0);
    SetDbl(t, VectorTool::e_Scale, 3.0);
    SetDbl(t, VectorTool::e_ScaleDist, 2.5);
    EXPECT_TRUE(std::isfinite(t.Scale()));
    EXPECT_EQ(t.Scale(), 3.0);
    // The length goes back to what the scale gives at a zero distance.
    EXPECT_EQ(t.ScaleDist(), 0.0);
    EXPECT_EQ(t.CalcOffsetVecMP(), nullptr);
    EXPECT_EQ(t.CalcScale(), 0.0);
}

TEST_F(VectorToolTest, TheCentreMovesTheWholeSegment) {
    for (int ucs : {Ucs::e_ModeAuto, Ucs::e_ModeOff}) {
        SCOPED_TRACE(ucs);
        SetUcsMode(ucs);
        VectorTool t;
        *t.TagM(VectorTool::e_Mode).IntM() = 4;
        TwoClicks(t, SCV3(0, 0, 0), SCV3(4, 0, 0));
        t.m_hnd = SSlave<Hnd>(*t.m_centHnd.m_obj);
        DragOrtho(t, 2, SCV3(2, 3, 0));
        // The pivot keeps the segment's half-length behind the centre.
        EXPECT_TRUE(CsNear(Pos(t.m_pivotHnd), SCV3(0, 3, 0), 1e-9));
        EXPECT_NEAR(t.Dist(), 4.0, 1e-9);
        if (ucs == Ucs::e_ModeAuto) {
            // Construction handles: the whole segment moved, direction kept.
            EXPECT_TRUE(CsNear(Pos(t.m_centHnd), SCV3(2, 3, 0), 1e-9));
            EXPECT_TRUE(CsNear(Pos(t.m_dirHnd), SCV3(4, 3, 0), 1e-9));
        } else {
            // Plain handles: the direction point is put "Dist" from the new pivot towards its
            // old place, the centre half-way.
            SCV3 const u = (SCV3(4, 0, 0) - SCV3(0, 3, 0)).Unit();
            EXPECT_TRUE(CsNear(Pos(t.m_dirHnd), SCV3(0, 3, 0) + u * 4.0, 1e-9));
            EXPECT_TRUE(CsNear(Pos(t.m_centHnd), SCV3(0, 3, 0) + u * 2.0, 1e-9));
        }
        EXPECT_NEAR(Pos(t.m_dirHnd).Dist(Pos(t.m_pivotHnd)), 4.0, 1e-9);
    }
}

TEST_F(VectorToolTest, FlipSwapsThePointsAndKeepsTheDistance) {
    VectorTool t;
    *t.TagM(VectorTool::e_Mode).IntM() = 2;
    TwoClicks(t, SCV3(1, 2, 0), SCV3(4, 6, 0));
    t.FlipOrientation();
    t.Refresh();
    EXPECT_TRUE(CsNear(Pos(t.m_pivotHnd), SCV3(4, 6, 0)));
    EXPECT_TRUE(CsNear(Pos(t.m_dirHnd), SCV3(1, 2, 0)));
    EXPECT_NEAR(t.Dist(), 5.0, 1e-9);
    CSys<double> cs;
    ASSERT_TRUE(t.CalcToolRCSys(cs));
    EXPECT_TRUE(CsNear(cs.origin, SCV3(4, 6, 0)));
    EXPECT_TRUE(CsNear(cs.i, SCV3(-0.6, -0.8, 0), 1e-9));
}

TEST_F(VectorToolTest, ChangeModeRemakesTheHandlesAtTheToolOrigin) {
    VectorTool t;
    TwoClicks(t, SCV3(1, 2, 0), SCV3(4, 6, 0));
    EXPECT_FALSE(t.ChangeMode(1));
    EXPECT_TRUE(t.ChangeMode(-1));
    EXPECT_EQ(t.Mode(), 4);
    EXPECT_EQ(t.Phase(), 2);
    ASSERT_NE(t.m_centHnd.m_obj, nullptr);
    EXPECT_TRUE(CsNear(Pos(t.m_pivotHnd), SCV3(1, 2, 0)));
    t.Refresh();
    EXPECT_TRUE(t.ChangeMode(0));
    EXPECT_EQ(t.m_dirHnd.m_obj, nullptr);
    EXPECT_EQ(t.m_centHnd.m_obj, nullptr);
    EXPECT_NE(t.m_pivotHnd.m_obj, nullptr);
    EXPECT_TRUE(t.ChangeMode(13));
    EXPECT_EQ(t.Mode(), 3);
    // Reset: no handles, not phased.
    t.Reset();
    EXPECT_EQ(t.m_pivotHnd.m_obj, nullptr);
    EXPECT_EQ(t.m_scaleHnd.m_obj, nullptr);
    EXPECT_FALSE(t.IsPhased());
}

TEST_F(VectorToolTest, GuidesAreTheArrowTheLineAndTheScaleFoot) {
    using Rec = RecordingViewport<double, Viewport>;
    auto view = [] { return CsAxisView(); };
    {
        VectorTool t;
        auto vp = view();
        t.DrawHelpers(*vp, true);
        EXPECT_TRUE(vp->m_calls.empty());
        TwoClicks(t, SCV3(0, 0, 0), SCV3(3, 4, 0));
        t.DrawHelpers(*vp, false);
        // Mode 1: an arrow (lines in colour 2), no plain guide line.
        EXPECT_GT(vp->Count(Rec::Line), 0);
        for (auto const& c : vp->CallsOf(Rec::Line)) EXPECT_EQ(c.col, e_ColTool);
    }
    VectorTool t;
    *t.TagM(VectorTool::e_Mode).IntM() = 3;
    TwoClicks(t, SCV3(0, 0, 0), SCV3(4, 0, 0));
    t.m_hnd = SSlave<Hnd>(*t.m_scaleHnd.m_obj);
    DragOrtho(t, 2, SCV3(2, 1, 0));
    auto vp = view();
    t.DrawHelpers(*vp, true);
    // The line pivot-direction, then the dashes from the scale handle down to its foot (2, 0)
    // and the dots along the line up to it, in pixels.
    auto const lines = vp->CallsOf(Rec::Line);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(CsNear(lines[0].a, SCV3(0, 0, 0)));
    EXPECT_TRUE(CsNear(lines[0].b, SCV3(4, 0, 0)));
    Vec2<double> const s = vp->CalcPntWorldToPix(SCV3(2, 1, 0));
    Vec2<double> const f = vp->CalcPntWorldToPix(SCV3(2, 0, 0));
    auto const dashes = vp->CallsOf(Rec::LinePix);
    ASSERT_FALSE(dashes.empty());
    // Every dash lies on the segment from the handle to the foot.
    for (auto const& c : dashes) {
        EXPECT_NEAR(c.pa.x, s.x, 1e-6);
        EXPECT_NEAR(c.pb.x, f.x, 1e-6);
    }
    EXPECT_FALSE(vp->Markers(Rec::PntPix, e_BrushDot).empty());
    // With full, the dimensions are drawn as texts.
    EXPECT_GE(vp->Count(Rec::Text) + vp->Count(Rec::TextUp) + vp->Count(Rec::TextPix), 2);
}
