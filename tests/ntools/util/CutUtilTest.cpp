// The cut utilities on a box selected in the test scene: a knife line, a chain, a rectangle, a
// circle and an arc drawn with their tools cut it so that every piece lies on one side of the
// shape and the pieces' areas add up to the box's; a closed shape subtracts and intersects its
// swept volume; open or bent shapes only slice; the settings follow the persistent options;
// nodes that are no editable polygons get one message.

#include "UtilKit.h"

#include "cell/ParamCells.h"
#include "ntools/util/CutUtil.h"
#include "ntools/util/CutUtilKinds.h"
#include "options/CutUtilOpt.h"
#include "options/CutUtilShaOpt.h"
#include "scene/NumPanel.h"
#include "tool/construct/ArcCircTags.h"
#include "tool/construct/ArcTool.h"
#include "tool/construct/CircTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"
#include "tool/construct/VectorTool.h"

#include <functional>

namespace {

using V = Vec3<double>;

// The box every cut works on: 4 by 2 by 2, its bottom on the work plane z = 0.
V const c_lo(-2, -1, 0);
V const c_hi(2, 1, 2);
double const c_boxArea = 2 * (4 * 2) + 2 * (4 * 2) + 2 * (2 * 2);
double const c_boxVolume = 16.0;

class CutUtilTest : public UtilFixture {
protected:
    UtilWrap* m_box = nullptr;

    void SetUp() override {
        UtilFixture::SetUp();
        m_box = &m_scene->AddNode();
        UtilKitBox(m_box->m_mem, c_lo, c_hi);
        m_scene->m_editFlags = CutUtil::c_editFlags;
    }
    template <class U>
    std::unique_ptr<U> MakeCut() {
        auto u = Make<U>(U::c_skey);
        EXPECT_NE(u, nullptr);
        return u;
    }
    static void SetCut(CutUtil& u, int mode, int type) {
        *u.DataM()->TagM(CutUtilShaOpt::e_CutMode).IntDirt() = mode;
        *u.DataM()->TagM(CutUtilShaOpt::e_SlcType).IntDirt() = type;
        u.Dirty();
    }
    static void SetCutOpt(int tag, int v) { *CutUtilOptM()->TagM(tag).IntDirt() = v; }

    // Every live face of the box's mesh lies on one side of the shape (side gives a signed
    // distance, within the tolerance for faces that touch it), both sides hold faces, and the
    // areas sum to the box's.
    void ExpectPieces(std::function<double(V const&)> const& side, double tol) {
        auto const faces = UtilKitFaces(m_box->m_mem);
        double in = 0.0, out = 0.0;
        int straddle = 0;
        for (auto const& f : faces) {
            double lo = 1e300, hi = -1e300;
            for (V const& p : f) {
                lo = std::fmin(lo, side(p));
                hi = std::fmax(hi, side(p));
            }
            double const a = UtilKitAreaVec(f).Length();
            if (lo < -tol && hi > tol) ++straddle;
            (hi <= tol ? in : out) += a;
        }
        EXPECT_EQ(straddle, 0) << "faces running across the cut";
        EXPECT_GT(in, 0.1);
        EXPECT_GT(out, 0.1);
        EXPECT_NEAR(in + out, c_boxArea, 1e-6);
    }
};

} // namespace

TEST_F(CutUtilTest, KindsAreRegisteredWithTheirNamesAndShapes) {
    struct Case {
        unsigned long long key;
        char const* name;
        bool closed;
        bool linear;
    } const cases[] = {{KnifeUtil::c_skey, "Knife", false, true},
                       {RectCutUtil::c_skey, "Rect Cut", true, true},
                       {CircCutUtil::c_skey, "Circle Cut", true, false},
                       {ArcCutUtil::c_skey, "Arc Cut", false, false},
                       {LineCutUtil::c_skey, "Line Cut", false, true}};
    for (Case const& c : cases) {
        auto u = Make<CutUtil>(c.key);
        ASSERT_NE(u, nullptr) << c.name;
        EXPECT_STREQ(u->ChoiceName(), c.name);
        EXPECT_EQ(u->IsClosedCut(), c.closed) << c.name;
        EXPECT_EQ(u->IsLinear(), c.linear) << c.name;
        EXPECT_TRUE(u->IsTool());
        EXPECT_NE(u->ToolM(), nullptr);
        EXPECT_NE(u->PanelM(), nullptr);
        EXPECT_EQ(u->UtilMode(), 1);
        EXPECT_EQ(u->FindTag("Data"), 1);
        EXPECT_EQ(CutUtil::StatTagFind("Data"), 1);
        EXPECT_EQ(CutUtil::StatTagFind("Pan"), -1);
        EXPECT_EQ(u->TagC(u->TagCount() - 1).Get()->CellSKey(), u->PanelM()->CellSKey());
        // Defaults: slice, three-dimensional, four divisions.
        EXPECT_EQ(u->CutMode(), 0);
        EXPECT_EQ(u->SlcType(), 1);
        EXPECT_EQ(u->CurDiv(), 4);
        // The five operation buttons.
        EXPECT_NE(u->m_slcBut.GetObj(), nullptr);
        EXPECT_NE(u->m_3dBut.GetObj(), nullptr);
    }
}

TEST_F(CutUtilTest, KnifeSlicesTheBoxAlongItsLine) {
    for (int type : {1, 0}) {
        SCOPED_TRACE(type == 1 ? "3D" : "2D on the bottom face");
        TearDown();
        SetUp();
        auto u = MakeCut<KnifeUtil>();
        SetCut(*u, 0, type);
        Focus(*u);
        // No line before the second click: nothing changes.
        u->Build();
        EXPECT_EQ(UtilKitFaces(m_box->m_mem).size(), 6u);
        Click(*u, V(0.5, -5, 0));
        Click(*u, V(0.5, 5, 0));
        u->Build();
        if (type == 1) {
            ExpectPieces([](V const& p) { return p.x - 0.5; }, 1e-7);
            EXPECT_EQ(UtilKitFaces(m_box->m_mem).size(), 10u);
        } else {
            // The line lies in the bottom face's plane only: that face alone is split.
            EXPECT_EQ(UtilKitFaces(m_box->m_mem).size(), 7u);
            EXPECT_NEAR(UtilKitArea(m_box->m_mem), c_boxArea, 1e-9);
        }
    }
}

TEST_F(CutUtilTest, KnifeBladesAddParallelCuts) {
    SetCutOpt(CutUtilOpt::e_KnifeBlades, 1);
    SetCutOpt(CutUtilOpt::e_KnifeBladeCount, 2);
    static_cast<DblCell*>(CutUtilOptM()->TagM(CutUtilOpt::e_KnifeBladeDist).GetDirt())->ValM() =
        0.5;
    auto u = MakeCut<KnifeUtil>();
    Focus(*u);
    Curs none;
    EXPECT_FALSE(u->CalcCutCurs(none)) << "before the second click";
    Click(*u, V(0, -5, 0));
    Click(*u, V(0, 5, 0));
    Curs curs;
    ASSERT_TRUE(u->CalcCutCurs(curs));
    ASSERT_EQ(curs.CurCount(), 5);
    u->Build();
    for (double x : {-1.0, -0.5, 0.0, 0.5, 1.0})
        ExpectPieces([x](V const& p) { return p.x - x; }, 1e-7);
    EXPECT_EQ(UtilKitFaces(m_box->m_mem).size(), 6u + 4u * 5u);
}

TEST_F(CutUtilTest, RectangleSlicesSubtractsAndIntersects) {
    // The rectangle from (-1, -0.5) to (1, 0.5), inside the box's top view.
    auto inside = [](V const& p) { return std::fmax(std::fabs(p.x) - 1.0, std::fabs(p.y) - 0.5); };
    struct Case {
        int mode;
        double volume;
    } const cases[] = {{0, c_boxVolume}, {1, c_boxVolume - 4.0}, {2, 4.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        auto u = MakeCut<RectCutUtil>();
        SetCut(*u, c.mode, 1);
        Focus(*u);
        Click(*u, V(-1, -0.5, 0));
        Click(*u, V(1, 0.5, 0));
        u->Build();
        auto const faces = UtilKitFaces(m_box->m_mem);
        EXPECT_NEAR(UtilKitVolume(faces), c.volume, 1e-6);
        if (c.mode == 0) ExpectPieces(inside, 1e-7);
        if (c.mode == 2) {
            for (auto const& f : faces)
                for (V const& p : f) EXPECT_LE(inside(p), 1e-7);
        }
    }
}

TEST_F(CutUtilTest, CircleSubtractsItsCylinder) {
    auto u = MakeCut<CircCutUtil>();
    SetCut(*u, 1, 1);
    Focus(*u);
    Click(*u, V(0, 0, 0));
    Click(*u, V(0.5, 0, 0));
    Curs curs;
    ASSERT_TRUE(u->CalcCutCurs(curs));
    ASSERT_NEAR(u->CircM()->RadiusA(), 0.5, 1e-9);
    u->Build();
    // The frozen circle is a polygon inscribed in it: its prism lies a little below the
    // cylinder's volume.
    double const v = UtilKitVolume(UtilKitFaces(m_box->m_mem));
    double const cyl = 3.14159265358979 * 0.25 * 2.0;
    EXPECT_LT(v, c_boxVolume - 0.9 * cyl);
    EXPECT_GT(v, c_boxVolume - cyl - 1e-9);
}

TEST_F(CutUtilTest, CircleSliceKeepsThePiecesOnTheirSides) {
    auto u = MakeCut<CircCutUtil>();
    Focus(*u);
    Click(*u, V(0, 0, 0));
    Click(*u, V(0.5, 0, 0));
    u->Build();
    // Inside pieces lie within the circle, outside ones beyond the inscribed polygon.
    ExpectPieces([](V const& p) { return std::hypot(p.x, p.y) - 0.5; }, 0.05);
}

TEST_F(CutUtilTest, ArcSlicesAlongTheArcOnly) {
    auto u = MakeCut<ArcCutUtil>();
    // An arc about (-1, -3) of radius 3 over 150 degrees from (-4, -3): it enters the box
    // through its side x = -2 and leaves through y = -1, its ends outside the box.
    SetCut(*u, 2, 1);
    Focus(*u);
    Click(*u, V(-1, -3, 0));
    ArcTool* t = u->ArcM();
    ArcCircSetDirt(t->SizeM()->TagM(ArcToolSize::e_Radius), 3.0);
    ArcCircSetDirt(t->SizeM()->TagM(ArcToolSize::e_Angle), 2.6179938779914944);
    t->Refresh();
    u->Dirty();
    ASSERT_TRUE(t->IsValidArc());
    u->Build();
    // An open shape cannot intersect: the build made it a slice.
    EXPECT_EQ(u->CutMode(), 0);
    ExpectPieces([](V const& p) { return std::hypot(p.x + 1, p.y + 3) - 3.0; }, 0.05);
    // The chord of the arc cut nothing: no face edge runs along it inside the box.
    EXPECT_NEAR(UtilKitVolume(UtilKitFaces(m_box->m_mem)), c_boxVolume, 1e-6);
}

TEST_F(CutUtilTest, LineCutSlicesAlongTheChain) {
    auto u = MakeCut<LineCutUtil>();
    EXPECT_TRUE(u->IsFlat()) << "the work plane is on";
    Focus(*u);
    Click(*u, V(-0.5, -5, 0));
    Click(*u, V(-0.5, 5, 0));
    Curs curs;
    ASSERT_TRUE(u->CalcCutCurs(curs));
    u->Build();
    ExpectPieces([](V const& p) { return p.x + 0.5; }, 1e-7);
}

TEST_F(CutUtilTest, OpenOrBentShapesOnlySlice) {
    auto knife = MakeCut<KnifeUtil>();
    SetCut(*knife, 1, 1);
    knife->Refresh();
    EXPECT_EQ(knife->CutMode(), 0);
    EXPECT_EQ(knife->m_subBut.GetObj()->m_enabled, 0);
    EXPECT_EQ(knife->m_2dBut.GetObj()->m_enabled, 1);
    // Without a work plane a chain is not flat: slice in two dimensions, no buttons.
    SetUcsMode(Ucs::e_ModeOff);
    auto line = MakeCut<LineCutUtil>();
    SetCut(*line, 2, 1);
    line->Refresh();
    EXPECT_EQ(line->CutMode(), 0);
    EXPECT_EQ(line->SlcType(), 0);
    for (But<double>* b : {line->m_2dBut.GetObj(), line->m_3dBut.GetObj(), line->m_subBut.GetObj(),
                           line->m_intBut.GetObj()})
        EXPECT_EQ(b->m_enabled, 0);
    // A closed flat shape keeps its mode; the dimension buttons go with the slice only.
    auto rect = MakeCut<RectCutUtil>();
    SetCut(*rect, 1, 1);
    rect->Refresh();
    EXPECT_EQ(rect->CutMode(), 1);
    EXPECT_EQ(rect->m_subBut.GetObj()->m_enabled, 1);
    EXPECT_EQ(rect->m_2dBut.GetObj()->m_enabled, 0);
}

TEST_F(CutUtilTest, SettingsFollowThePersistentOptionsBothWays) {
    CutUtilShaOpt* opt = g_opt.m_obj->TagAs<CutUtilShaOpt>(Opt::e_CutSha);
    ASSERT_NE(opt, nullptr);
    // A new utility takes the stored settings.
    *opt->TagM(CutUtilShaOpt::e_CurDiv).IntDirt() = 9;
    opt->Refresh();
    auto u = MakeCut<RectCutUtil>();
    EXPECT_EQ(u->CurDiv(), 9);
    // While focused, what the user sets is stored.
    Focus(*u);
    *u->DataM()->TagM(CutUtilShaOpt::e_CutMode).IntDirt() = 2;
    u->Refresh();
    g_opt.m_obj->Refresh();
    EXPECT_EQ(opt->TagC(CutUtilShaOpt::e_CutMode).Int(), 2);
}

TEST_F(CutUtilTest, NodesThatAreNoEditablePolygonsGetOneMessage) {
    m_scene->m_sel.clear();
    m_scene->AddNode(5);
    m_scene->AddNode(8);
    UtilWrap& vemro = m_scene->AddNode(6);
    UtilKitBox(vemro.m_mem, c_lo, c_hi);
    auto u = MakeCut<KnifeUtil>();
    Focus(*u);
    Click(*u, V(0, -5, 0));
    Click(*u, V(0, 5, 0));
    u->Build();
    u->Build();
    ASSERT_EQ(Services().messages.size(), 1u);
    EXPECT_EQ(Services().messages[0], "Object is not editable!");
    // The generic mesh object passes the test but has no editable object here: unchanged.
    EXPECT_FALSE(vemro.m_mem.building);
    // A new focus shows it again.
    m_scene->ReleaseFocusChoice();
    Focus(*u);
    u->Build();
    EXPECT_EQ(Services().messages.size(), 2u);
}

TEST_F(CutUtilTest, ADegenerateBoxUsesTheLeastTolerance) {
    m_scene->m_sel.clear();
    UtilWrap& flat = m_scene->AddNode();
    UtilKitBox(flat.m_mem, V(0, 0, 0), V(0, 0, 0));
    auto u = MakeCut<KnifeUtil>();
    Focus(*u);
    Click(*u, V(0, -5, 0));
    Click(*u, V(0, 5, 0));
    u->Build(); // no crash, nothing to cut
    EXPECT_FALSE(flat.m_mem.building);
}
