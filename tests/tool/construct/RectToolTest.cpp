// The rectangle tool driven through scene events in a top view and a perspective view: the
// handle sets of the three modes, clicks and drags with sign flips, the rotated mode, typed
// sizes, the fixed rectangle, step rounding (also with a step of 0 and step counts beyond a
// 32-bit integer), and the corner points, frames and UV frame it hands to the servers.

#include "RectToolKit.h"

#include "cell/ParamCells.h"
#include "library/BShapeLibrary.h"
#include "library/Shape3D.h"
#include "options/LibOptions.h"

#include "S3dFixture.h"

#include <climits>
#include <cmath>
#include <set>

namespace {

// The two views every interaction test runs in.
struct RectView {
    char const* name;
    bool persp;
};
constexpr RectView c_rect_views[] = {{"top", false}, {"perspective", true}};

using RT = RectTool;

} // namespace

class RectToolViews : public RectToolFixture, public ::testing::WithParamInterface<RectView> {
protected:
    void SetUp() override {
        RectToolFixture::SetUp();
        m_persp = GetParam().persp;
    }
};

INSTANTIATE_TEST_SUITE_P(RectTool, RectToolViews, ::testing::ValuesIn(c_rect_views),
                         [](auto const& info) {
                             return std::string(info.param.persp ? "Persp" : "Top");
                         });

// ---- Data model --------------------------------------------------------------------------------

TEST_F(RectToolFixture, ANewToolHasCornerModeNoHandlesAndAnUnboundSize) {
    RectTool t;
    EXPECT_EQ(t.Mode(), RT::e_ModeCorn);
    EXPECT_EQ(t.m_anchorCorn, -1);
    EXPECT_FALSE(t.IsPhased());
    for (int s = 0; s < RT::c_slot_count; ++s) EXPECT_EQ(t.SlotHnd(s), nullptr);
    EXPECT_EQ(t.SizeC(), nullptr);
    EXPECT_FALSE(t.TagC(RT::e_Size).IsData());
    EXPECT_EQ(t.TagCount(), RT::e_TagCount);
    EXPECT_STREQ(t.TagC(RT::e_Mode).CellName(), "Tag");
    EXPECT_STREQ(t.CellName(), "RectTool");
    // The corner options hang below the tool: their parent's owner is the tool.
    ASSERT_NE(t.CornM(), nullptr);
    EXPECT_EQ(t.CornM()->OwnerTool(), &t);
    // Allocating again appends nothing.
    t.AllocTags();
    EXPECT_EQ(t.TagCount(), RT::e_TagCount);
    t.CornM()->AllocTags();
    EXPECT_EQ(t.CornM()->TagCount(), RectCorn::e_TagCount);
    // Unbound sizes read as the defaults and nothing can be typed.
    EXPECT_EQ(t.SizeX(), 1.0);
    EXPECT_EQ(t.SizeOrientY(), 1.0);
    EXPECT_EQ(t.SizeDirtSynap(), nullptr);
    t.ReleaseSize(); // nothing to release
    EXPECT_FALSE(t.TagC(RT::e_Size).IsData());
}

TEST_F(RectToolFixture, ChangeModeWrapsIntoTheThreeModes) {
    struct {
        int from, to, expected;
    } const cases[] = {{1, -1, 2}, {1, 3, 0}, {0, 2, 2}, {2, 2, 2}, {1, 1, 1}};
    for (auto const& c : cases) {
        RectTool t;
        t.ChangeMode(c.from);
        t.ChangeMode(c.to);
        EXPECT_EQ(t.Mode(), c.expected) << c.from << " -> " << c.to;
    }
}

TEST_F(RectToolFixture, SizeBindingFollowsTheLastOptionTagAndDropsDeadListeners) {
    HCell other;
    Tag& second = other.AddTag("Size", new RectToolSize());
    RectTool t;
    t.SetSize(SizeTag());
    EXPECT_GE(SizeTag().LinksM().FindCell(t.TagM(RT::e_Size)), 0);
    t.SetSize(second);
    // Registered only on the second tag now.
    EXPECT_EQ(SizeTag().LinksM().FindCell(t.TagM(RT::e_Size)), -1);
    EXPECT_GE(second.LinksM().FindCell(t.TagM(RT::e_Size)), 0);
    EXPECT_EQ(t.SizeC(), second.Get());
    t.ReleaseSize();
    EXPECT_EQ(second.LinksM().FindCell(t.TagM(RT::e_Size)), -1);
    EXPECT_EQ(t.SizeC(), nullptr);

    // A listener that has died is dropped; the living ones are told.
    auto gone = std::make_unique<RectTool>();
    gone->SetSize(SizeTag());
    RectTool live;
    live.SetSize(SizeTag());
    live.Refresh();
    ASSERT_FALSE(live.IsDirty());
    int const before = SizeTag().LinkCount();
    gone.reset();
    RectToolSize* s = live.SizeDirtSynap();
    EXPECT_EQ(s, &Size());
    EXPECT_EQ(SizeTag().LinkCount(), before - 1);
    EXPECT_TRUE(live.IsDirty());
}

// ---- Handle sets
// ---------------------------------------------------------------------------------

TEST_P(RectToolViews, TypedSizesPlaceTheNineHandlesOfTheCornerMode) {
    auto t = NewTool(RT::e_ModeCorn);
    ASSERT_EQ(Start(*t), MouseFirstClick);
    ASSERT_TRUE(t->IsPhased());
    Type(*t, RectToolSize::e_X, 2.0);
    Type(*t, RectToolSize::e_Y, 1.0);
    struct {
        int slot;
        double a, b;
        int id, flags;
    } const hnds[] = {
        {RT::e_Corn0, -1, -0.5, 5, 0}, {RT::e_Corn1, 1, -0.5, 5, 0}, {RT::e_Corn2, 1, 0.5, 5, 0},
        {RT::e_Corn3, -1, 0.5, 5, 0},  {RT::e_Edg0, 0, -0.5, 2, 0},  {RT::e_Edg1, 1, 0, 3, 0},
        {RT::e_Edg2, 0, 0.5, 2, 0},    {RT::e_Edg3, -1, 0, 3, 0},    {RT::e_Pivot, 0, 0, 0, 272},
    };
    for (auto const& h : hnds) {
        SCOPED_TRACE(h.slot);
        RectExpectPnt(Pos(*t, h.slot), W(h.a, h.b));
        EXPECT_EQ(t->SlotHnd(h.slot)->m_priority, h.id);
        EXPECT_EQ(static_cast<CsHnd const*>(t->SlotHnd(h.slot))->Flags(), h.flags);
    }
    // Registered in the table's order: corners 0, 1, 3, 2, edges 0, 2, 3, 1, pivot.
    int const order[] = {RT::e_Corn0, RT::e_Corn1, RT::e_Corn3, RT::e_Corn2, RT::e_Edg0,
                         RT::e_Edg2,  RT::e_Edg3,  RT::e_Edg1,  RT::e_Pivot};
    int k = 0;
    for (int n = 0; n < t->m_hnds.Length(); ++n) {
        Hnd const* h = t->m_hnds[n]->GetObj();
        if (h != nullptr && k < 9 && h == t->SlotHnd(order[k])) ++k;
    }
    EXPECT_EQ(k, 9);
    // Each corner turns about the opposite corner.
    int const opposite[4] = {RT::e_Corn2, RT::e_Corn3, RT::e_Corn0, RT::e_Corn1};
    for (int c = 0; c < 4; ++c) {
        Constr const* k2 = t->SlotHnd(c)->ConstrC();
        ASSERT_NE(k2, nullptr);
        EXPECT_EQ(k2->PivotHnd().GetObj(), t->SlotHnd(opposite[c]));
    }
    ExpectToolRectangle(*t, 2.0, 1.0);
}

TEST_P(RectToolViews, TheRotatedModeHasSevenHandlesAndItsBaseCornerWinsEveryPick) {
    auto t = NewTool(RT::e_ModeRot);
    StartTyped(*t, 2.0, 1.0);
    RectExpectPnt(Pos(*t, RT::e_Corn0), W(-1, -0.5));
    RectExpectPnt(Pos(*t, RT::e_Corn1), W(1, -0.5));
    RectExpectPnt(Pos(*t, RT::e_Edg2), W(0, 0.5));
    RectExpectPnt(Pos(*t, RT::e_Edg3), W(-1, 0));
    RectExpectPnt(Pos(*t, RT::e_Edg1), W(1, 0));
    RectExpectPnt(Pos(*t, RT::e_Edg0), W(0, -0.5));
    EXPECT_EQ(t->SlotHnd(RT::e_Corn2), nullptr);
    EXPECT_EQ(t->SlotHnd(RT::e_Corn3), nullptr);
    EXPECT_EQ(t->SlotHnd(RT::e_Corn1)->m_priority, INT_MAX);
    EXPECT_EQ(static_cast<CsHnd const*>(t->SlotHnd(RT::e_Edg2))->Flags(), CsHnd::f_DoubleBarI);
    EXPECT_EQ(static_cast<CsHnd const*>(t->SlotHnd(RT::e_Edg1))->Flags(), CsHnd::f_DoubleBarJ);
    // The base corners turn about each other.
    EXPECT_EQ(t->SlotHnd(RT::e_Corn0)->ConstrC()->PivotHnd().GetObj(), t->SlotHnd(RT::e_Corn1));
    EXPECT_EQ(t->SlotHnd(RT::e_Corn1)->ConstrC()->PivotHnd().GetObj(), t->SlotHnd(RT::e_Corn0));
    // The host is told the active handle's index, priority + 1: never negative, never wrapped.
    t->m_hnd = SSlave<Hnd>(*t->SlotHnd(RT::e_Corn1));
    Vec3<double> pos;
    int const index = t->Handle(m_ev, pos, 0);
    EXPECT_GT(index, 0);
    EXPECT_EQ(index, INT_MAX);
    ExpectToolRectangle(*t, 2.0, 1.0);
}

TEST_P(RectToolViews, ModeChangesRebuildTheHandlesAroundTheSameRectangle) {
    auto t = NewTool(RT::e_ModeCorn);
    StartTyped(*t, 2.0, 1.0);
    t->ChangeMode(RT::e_ModeRot);
    EXPECT_EQ(t->m_anchorCorn, -1);
    EXPECT_EQ(t->SlotHnd(RT::e_Corn2), nullptr);
    // The upper side keeps the height and the base lies half a height below the centre.
    RectExpectPnt(Pos(*t, RT::e_Edg0), W(0, -0.5));
    RectExpectPnt(Pos(*t, RT::e_Edg2), W(0, 0.5));
    t->ChangeMode(RT::e_ModeCorn);
    ASSERT_NE(t->SlotHnd(RT::e_Corn2), nullptr);
    RectExpectPnt(Pos(*t, RT::e_Corn2), W(1, 0.5));
    // Only live handles are listed: the old sets left no dead entries.
    for (int n = 0; n < t->m_hnds.Length(); ++n) EXPECT_NE(t->m_hnds[n]->GetObj(), nullptr);
    t->Reset();
    EXPECT_FALSE(t->IsPhased());
    for (int s = 0; s < RT::c_slot_count; ++s) EXPECT_EQ(t->SlotHnd(s), nullptr);
    for (int n = 0; n < t->m_hnds.Length(); ++n) EXPECT_NE(t->m_hnds[n]->GetObj(), nullptr);
}

TEST_P(RectToolViews, ANegativeSignMirrorsTheCornersAndTheSideAccessorsFollowIt) {
    auto t = NewTool(RT::e_ModeCorn);
    Start(*t);
    Type(*t, RectToolSize::e_SignX, -1.0);
    Type(*t, RectToolSize::e_X, 2.0);
    Type(*t, RectToolSize::e_Y, 1.0);
    EXPECT_EQ(t->SizeX(), 2.0);
    RectExpectPnt(Pos(*t, RT::e_Corn0), W(1, -0.5));
    RectExpectPnt(Pos(*t, RT::e_Corn1), W(-1, -0.5));
    EXPECT_EQ(t->LeftEdgHndSL().GetObj(), t->SlotHnd(RT::e_Edg1));
    EXPECT_EQ(t->RightEdgHndSL().GetObj(), t->SlotHnd(RT::e_Edg3));
    EXPECT_EQ(t->UpEdgHndSL().GetObj(), t->SlotHnd(RT::e_Edg2));
    // The left edge lies on the tool's -X side whatever the sign.
    EXPECT_LT(InPlane(t->LeftEdgHndSL().GetObj()->m_pos).x, 0.0);
    Type(*t, RectToolSize::e_SignY, -1.0);
    Type(*t, RectToolSize::e_Y, 1.0);
    EXPECT_EQ(t->UpEdgHndSL().GetObj(), t->SlotHnd(RT::e_Edg0));
    EXPECT_EQ(t->DownEdgHndSL().GetObj(), t->SlotHnd(RT::e_Edg2));
    EXPECT_GT(InPlane(t->UpEdgHndSL().GetObj()->m_pos).y, 0.0);
    // The corner points run mirrored.
    VectorArray<Vec3<double>, double> pts;
    ASSERT_TRUE(t->CalcRectangle(pts));
    RectExpectPnt(pts[0], W(1, 0.5));
    RectExpectPnt(pts[1], W(-1, 0.5));
    RectExpectPnt(pts[2], W(-1, -0.5));
    RectExpectPnt(pts[3], W(1, -0.5));
}

// ---- Clicks and drags
// ----------------------------------------------------------------------------

TEST_P(RectToolViews, CornerModeSpansThePressAndThePointerAcrossBothSides) {
    auto t = NewTool(RT::e_ModeCorn);
    Start(*t);
    EXPECT_EQ(t->m_hnd.GetObj(), t->SlotHnd(RT::e_Corn1));
    EXPECT_EQ(Drag(*t, W(3, -2)), MouseDrag);
    EXPECT_NEAR(t->SizeX(), 3.0, 1e-9);
    EXPECT_NEAR(t->SizeY(), 2.0, 1e-9);
    EXPECT_EQ(t->SignX(), 1.0);
    EXPECT_EQ(t->SignY(), 1.0);
    EXPECT_EQ(t->m_anchorCorn, 3);
    RectExpectPnt(Pos(*t, RT::e_Corn3), W(0, 0));
    RectExpectPnt(Pos(*t, RT::e_Corn1), W(3, -2));
    RectExpectPnt(Pos(*t, RT::e_Pivot), W(1.5, -1));
    RectExpectPnt(ToolOrigin(*t), W(1.5, -1));
    // Across both opposite sides: the signs flip, the lengths stay positive, corner 3 stays.
    Drag(*t, W(-3, 2));
    EXPECT_EQ(t->SignX(), -1.0);
    EXPECT_EQ(t->SignY(), -1.0);
    EXPECT_NEAR(t->SizeX(), 3.0, 1e-9);
    EXPECT_NEAR(t->SizeY(), 2.0, 1e-9);
    RectExpectPnt(Pos(*t, RT::e_Corn3), W(0, 0));
    RectExpectPnt(Pos(*t, RT::e_Corn1), W(-3, 2));
    RectExpectPnt(Pos(*t, RT::e_Pivot), W(-1.5, 1));
    Release(*t);
    ExpectToolRectangle(*t, 3.0, 2.0);
    // The edges sit in the middle of their sides.
    RectExpectPnt(Pos(*t, RT::e_Edg0), (Pos(*t, RT::e_Corn0) + Pos(*t, RT::e_Corn1)) * 0.5);
    RectExpectPnt(Pos(*t, RT::e_Edg1), (Pos(*t, RT::e_Corn1) + Pos(*t, RT::e_Corn2)) * 0.5);
}

TEST_P(RectToolViews, CornerModeEdgeDragsKeepTheOppositeSideAndSetTheAnchor) {
    auto t = NewTool(RT::e_ModeCorn);
    Start(*t);
    Drag(*t, W(4, 2));
    Release(*t);
    // Lower-left (0, 0) .. upper-right (4, 2) after the signs: find the sides in the plane.
    SCV3 const e1 = Pos(*t, RT::e_Edg1);
    SCV3 const e3 = Pos(*t, RT::e_Edg3);
    // Drag the edge at plane x = 4 out to x = 6: the side at x = 0 stays.
    int const right = std::fabs(InPlane(e1).x - 4.0) < 1e-9 ? RT::e_Edg1 : RT::e_Edg3;
    SCV3 const start = right == RT::e_Edg1 ? e1 : e3;
    Press(*t, start);
    ASSERT_EQ(t->m_hnd.GetObj(), t->SlotHnd(right));
    Drag(*t, start + m_plane.i * 2.0 + m_plane.j * 0.3);
    Release(*t);
    EXPECT_NEAR(t->SizeX(), 6.0, 1e-9);
    EXPECT_NEAR(t->SizeY(), 2.0, 1e-9);
    VectorArray<Vec3<double>, double> pts;
    ASSERT_TRUE(t->CalcRectangle(pts));
    double minA = 1e9, maxA = -1e9, minB = 1e9, maxB = -1e9;
    for (int k = 0; k < 4; ++k) {
        Vec2<double> const q = InPlane(pts[k]);
        minA = std::min(minA, q.x);
        maxA = std::max(maxA, q.x);
        minB = std::min(minB, q.y);
        maxB = std::max(maxB, q.y);
    }
    EXPECT_NEAR(minA, 0.0, 1e-9);
    EXPECT_NEAR(maxA, 6.0, 1e-9);
    EXPECT_NEAR(minB, 0.0, 1e-9);
    EXPECT_NEAR(maxB, 2.0, 1e-9);
}

TEST_F(RectToolFixture, CornerModeEdgeAnchorsFollowThePreviousAnchor) {
    // The anchor lands on the opposite side, on the same side as the previous anchor, and
    // stays there through every move of the drag (each move re-derives it).
    struct {
        int edge, prev, expected;
    } const cases[] = {
        {RT::e_Edg0, 1, 2}, {RT::e_Edg0, 2, 2},  {RT::e_Edg0, 0, 3}, {RT::e_Edg1, 2, 3},
        {RT::e_Edg1, 3, 3}, {RT::e_Edg1, -1, 0}, {RT::e_Edg2, 2, 1}, {RT::e_Edg2, 1, 1},
        {RT::e_Edg2, 3, 0}, {RT::e_Edg3, 3, 2},  {RT::e_Edg3, 2, 2}, {RT::e_Edg3, 0, 1},
    };
    for (auto const& c : cases) {
        auto t = NewTool(RT::e_ModeCorn);
        Start(*t);
        Drag(*t, W(4, -2));
        Release(*t);
        t->m_anchorCorn = c.prev;
        SCV3 const p = Pos(*t, c.edge);
        Press(*t, p);
        ASSERT_EQ(t->m_hnd.GetObj(), t->SlotHnd(c.edge));
        for (double d : {0.1, 0.2, 0.3}) {
            Drag(*t, p + m_plane.i * d + m_plane.j * d);
            EXPECT_EQ(t->m_anchorCorn, c.expected) << c.edge << " after " << c.prev;
        }
        Release(*t);
    }
}

TEST_P(RectToolViews, CentreModeGrowsSymmetricallyAboutTheFirstPress) {
    auto t = NewTool(RT::e_ModeCent);
    Start(*t);
    Drag(*t, W(3, -2));
    EXPECT_NEAR(t->SizeX(), 6.0, 1e-9);
    EXPECT_NEAR(t->SizeY(), 4.0, 1e-9);
    RectExpectPnt(Pos(*t, RT::e_Pivot), W(0, 0));
    RectExpectPnt(Pos(*t, RT::e_Corn1), W(3, -2));
    Release(*t);
    // An edge drag keeps the centre too.
    SCV3 const e2 = Pos(*t, RT::e_Edg2);
    Press(*t, e2);
    ASSERT_EQ(t->m_hnd.GetObj(), t->SlotHnd(RT::e_Edg2));
    Drag(*t, W(0.5, 3));
    Release(*t);
    EXPECT_NEAR(t->SizeY(), 6.0, 1e-9);
    EXPECT_NEAR(t->SizeX(), 6.0, 1e-9);
    RectExpectPnt(Pos(*t, RT::e_Pivot), W(0, 0));
    auto const pts = ExpectToolRectangle(*t, 6.0, 6.0);
    ASSERT_EQ(pts.Length(), 4);
    RectExpectPnt((pts[0] + pts[2]) * 0.5, W(0, 0));
}

TEST_P(RectToolViews, RotatedModeTurnsTheBaseAndTheSecondPressSetsTheHeight) {
    auto t = NewTool(RT::e_ModeRot);
    Start(*t);
    // A second press while the base is still empty keeps the base corner on the pointer.
    Release(*t);
    Press(*t, W(0, 0));
    EXPECT_EQ(t->m_hnd.GetObj(), t->SlotHnd(RT::e_Corn1));
    Drag(*t, W(3, 4));
    Release(*t);
    EXPECT_NEAR(t->SizeX(), 5.0, 1e-9);
    EXPECT_EQ(t->m_anchorCorn, 0);
    CSys<double> f;
    ASSERT_TRUE(t->CalcToolRCSys(f));
    RectExpectPnt(f.i, m_plane.i * 0.6 + m_plane.j * 0.8);
    RectExpectPnt(Pos(*t, RT::e_Corn0), W(0, 0));
    RectExpectPnt(Pos(*t, RT::e_Corn1), W(3, 4));
    // The second press hands the pointer to the upper side.
    Press(*t, W(3, 4));
    EXPECT_EQ(t->m_hnd.GetObj(), t->SlotHnd(RT::e_Edg2));
    SCV3 const nj = f.j.Unit();
    SCV3 const target = W(1.5, 2) + nj * 2.0 + f.i * 0.4;
    Drag(*t, target);
    Release(*t);
    EXPECT_NEAR(t->SizeY(), 2.0, 1e-9);
    VectorArray<Vec3<double>, double> pts;
    ASSERT_TRUE(t->CalcRectangle(pts));
    RectExpectPnt(pts[0], W(0, 0));
    RectExpectPnt(pts[1], W(3, 4));
    RectExpectPnt(pts[2], W(3, 4) + nj * 2.0);
    RectExpectRectangle(pts, 5.0, 2.0, m_plane.origin, m_plane.k);
    // The centre is the rectangle's centre and the frame is still on the plane.
    RectExpectPnt(ToolOrigin(*t), (pts[0] + pts[2]) * 0.5);
    EXPECT_NEAR(f.k.Unit().Dot(m_plane.k.Unit()), 1.0, 1e-12);
}

TEST_P(RectToolViews, AFixedRectangleOfTheStoredSizeFollowsThePointer) {
    auto t = NewTool(RT::e_ModeCorn);
    static_cast<DblCell*>(Size().TagM(RectToolSize::e_X).GetDirt())->ValM() = 2.0;
    static_cast<DblCell*>(Size().TagM(RectToolSize::e_Y).GetDirt())->ValM() = 1.0;
    *t->TagM(RT::e_Fix).IntDirt() = 1;
    Start(*t);
    EXPECT_EQ(t->m_hnd.GetObj(), t->SlotHnd(RT::e_Pivot));
    RectExpectPnt(Pos(*t, RT::e_Corn0), W(-1, -0.5));
    Drag(*t, W(5, 1));
    Release(*t);
    EXPECT_NEAR(t->SizeX(), 2.0, 1e-12);
    EXPECT_NEAR(t->SizeY(), 1.0, 1e-12);
    RectExpectPnt(Pos(*t, RT::e_Pivot), W(5, 1));
    RectExpectPnt(Pos(*t, RT::e_Corn2), W(6, 1.5));
    // A dragged corner carries the whole rectangle while fixed.
    SCV3 const c2 = Pos(*t, RT::e_Corn2);
    Press(*t, c2);
    Drag(*t, c2 + m_plane.i);
    Release(*t);
    EXPECT_NEAR(t->SizeX(), 2.0, 1e-12);
    RectExpectPnt(Pos(*t, RT::e_Pivot), W(6, 1));

    // Fixed without a stored size: the fix is cleared and a rectangle of size 0 starts.
    auto u = NewTool(RT::e_ModeCorn);
    static_cast<DblCell*>(Size().TagM(RectToolSize::e_X).GetDirt())->ValM() = 0.0;
    *u->TagM(RT::e_Fix).IntDirt() = 1;
    Start(*u);
    EXPECT_EQ(u->TagC(RT::e_Fix).Int(), 0);
    EXPECT_EQ(u->SizeX(), 0.0);
    EXPECT_EQ(u->SizeY(), 0.0);
    EXPECT_EQ(u->m_hnd.GetObj(), u->SlotHnd(RT::e_Corn1));
}

// ---- Typed sizes
// ---------------------------------------------------------------------------------

TEST_P(RectToolViews, ATypedSizeKeepsTheAnchorCornerOrTheCentre) {
    // Corner mode after a drag that left corner 3 as anchor.
    auto t = NewTool(RT::e_ModeCorn);
    Start(*t);
    Drag(*t, W(2, -1));
    Release(*t);
    ASSERT_EQ(t->m_anchorCorn, 3);
    SCV3 const c3 = Pos(*t, RT::e_Corn3);
    SCV3 const oldCentre = Pos(*t, RT::e_Pivot);
    Type(*t, RectToolSize::e_X, 4.0);
    RectExpectPnt(Pos(*t, RT::e_Corn3), c3);
    SCV3 const moved = Pos(*t, RT::e_Pivot) - oldCentre;
    EXPECT_NEAR(moved.Length(), 1.0, 1e-9);
    // ... along the side from corner 3 towards the old centre.
    EXPECT_NEAR(moved.Unit().Dot(m_plane.i), 1.0, 1e-9);
    ExpectToolRectangle(*t, 4.0, 1.0);
    // A typed height of 0 changes nothing; a width of 0 collapses onto the anchor's line.
    SCV3 const c1 = Pos(*t, RT::e_Corn1);
    Type(*t, RectToolSize::e_Y, 0.0);
    RectExpectPnt(Pos(*t, RT::e_Corn1), c1);
    Type(*t, RectToolSize::e_X, 0.0);
    RectExpectPnt(Pos(*t, RT::e_Corn3), c3);
    EXPECT_NEAR(InPlane(Pos(*t, RT::e_Corn1)).x, InPlane(c3).x, 1e-9);
    VectorArray<Vec3<double>, double> none;
    EXPECT_FALSE(t->CalcRectangle(none));

    // Centre mode keeps the centre.
    auto u = NewTool(RT::e_ModeCent);
    Start(*u);
    Drag(*u, W(1, 1));
    Release(*u);
    Type(*u, RectToolSize::e_X, 5.0);
    RectExpectPnt(Pos(*u, RT::e_Pivot), W(0, 0));
    RectExpectPnt(Pos(*u, RT::e_Corn1), W(2.5, 1));
}

// ---- Step rounding
// -------------------------------------------------------------------------------

class RectToolStep : public RectToolFixture {
protected:
    HCell m_opts2;
    Tag* m_step = nullptr;
    Tag* m_dist = nullptr;

    void SetUp() override {
        RectToolFixture::SetUp();
        m_step = &m_opts2.AddTag("Step", new IntCell(1));
        m_dist = &m_opts2.AddTag("StepDist", new DistCell(0.5));
    }
    std::unique_ptr<RectTool> StepTool(int mode, int orient, double dist) {
        auto t = NewTool(mode);
        static_cast<DistCell*>(m_dist->GetM())->ValM() = dist;
        t->SetStep(*m_step);
        t->SetStepDist(*m_dist);
        *t->TagM(RT::e_OrientHV).IntDirt() = orient;
        return t;
    }
};

TEST_F(RectToolStep, EdgeDragsRoundTheSteppedSideInEveryMode) {
    struct Case {
        char const* what;
        int mode, orient, edge;
        double drag; // how far the dragged side goes outwards (negative: inwards)
        double x, y; // the sizes afterwards
    };
    // A 2 x 1 rectangle drawn from the origin, then one side dragged.
    Case const cases[] = {
        {"corner mode, X stepped", RT::e_ModeCorn, 0, RT::e_Edg1, -0.74, 1.5, 1.0},
        {"corner mode, X stepped, down", RT::e_ModeCorn, 0, RT::e_Edg1, -0.76, 1.0, 1.0},
        {"corner mode, Y not stepped", RT::e_ModeCorn, 0, RT::e_Edg2, 0.13, 2.0, 1.13},
        {"corner mode, Y stepped", RT::e_ModeCorn, 1, RT::e_Edg2, 0.13, 2.0, 1.0},
        {"centre mode, X stepped", RT::e_ModeCent, 0, RT::e_Edg1, 0.2, 4.5, 2.0},
        {"rotated mode, X stepped", RT::e_ModeRot, 0, RT::e_Edg3, 0.3, 2.5, 1.0},
        {"rotated mode, Y stepped", RT::e_ModeRot, 1, RT::e_Edg2, 0.3, 2.0, 1.5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = StepTool(c.mode, c.orient, 0.5);
        Start(*t);
        if (c.mode == RT::e_ModeRot) {
            Drag(*t, W(2, 0));
            Release(*t);
            Press(*t, W(2, 0)); // the upper side takes the pointer
            Drag(*t, W(1, 1));
        } else {
            Drag(*t, W(2, 1));
        }
        Release(*t);
        SCV3 const start = Pos(*t, c.edge);
        Press(*t, start);
        ASSERT_EQ(t->m_hnd.GetObj(), t->SlotHnd(c.edge));
        SCV3 const out = (start - Pos(*t, RT::e_Pivot)).Unit();
        Drag(*t, start + out * c.drag);
        Release(*t);
        EXPECT_NEAR(t->SizeX(), c.x, 1e-9);
        EXPECT_NEAR(t->SizeY(), c.y, 1e-9);
        VectorArray<Vec3<double>, double> pts;
        ASSERT_TRUE(t->CalcRectangle(pts));
        RectExpectRectangle(pts, c.x, c.y, m_plane.origin, m_plane.k);
        // The dragged side lies on the rectangle.
        SCV3 const e = Pos(*t, c.edge);
        bool on = false;
        for (int k = 0; k < 4; ++k) on = on || e.DistLine(pts[k], pts[(k + 1) % 4]) < 1e-9;
        EXPECT_TRUE(on);
    }
}

TEST_F(RectToolStep, AStepOfZeroOrATinyStepNeverBreaksTheRounding) {
    struct {
        double dist, x;
    } const cases[] = {
        {0.0, 2.26},   // no rounding at all
        {-0.5, 2.26},  // a negative step neither
        {1e-12, 2.26}, // 2.26e12 steps: far beyond a 32-bit count, still the nearest
    };
    for (auto const& c : cases) {
        auto t = StepTool(RT::e_ModeCorn, 0, c.dist);
        Start(*t);
        Drag(*t, W(2, 1));
        Release(*t);
        SCV3 const e1 = Pos(*t, RT::e_Edg1);
        Press(*t, e1);
        Drag(*t, e1 + m_plane.i * 0.26);
        Release(*t);
        EXPECT_NEAR(t->SizeX(), c.x, 1e-9) << c.dist;
        EXPECT_TRUE(std::isfinite(Pos(*t, RT::e_Corn1).x));
        // The step count is only written for a usable step.
        RecordingViewport<double> vp;
        vp.m_axis = m_ev.PAxis();
        vp.m_pixSize = 0.01;
        t->DrawHelpers(vp, false);
        for (std::string const& s : vp.Texts()) EXPECT_TRUE(c.dist > 0.0) << s;
    }
}

// ---- Outputs
// -------------------------------------------------------------------------------------

TEST_P(RectToolViews, PlacementFramesCoverTheRectangle) {
    struct {
        int orient;
        double signX;
        double oa, ob;         // origin in plane coordinates
        double ia, ib, ja, jb; // axes
    } const cases[] = {
        {-1, 1, -1, -0.5, 2, 0, 0, 1},
        {0, 1, -1, -0.5, 2, 0, 0, 1},
        {1, 1, 1, -0.5, 0, 1, -2, 0},
        {-1, -1, 1, -0.5, -2, 0, 0, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.orient * 10 + int(c.signX));
        auto t = NewTool(RT::e_ModeCorn);
        Start(*t);
        *t->TagM(RT::e_OrientHV).IntDirt() = c.orient;
        Type(*t, RectToolSize::e_SignX, c.signX);
        Type(*t, RectToolSize::e_X, 2.0);
        Type(*t, RectToolSize::e_Y, 1.0);
        CSys<double> f;
        ASSERT_TRUE(t->CalcTransfCS(f, false));
        RectExpectPnt(f.origin, W(c.oa, c.ob));
        RectExpectPnt(f.i, m_plane.i * c.ia + m_plane.j * c.ib);
        RectExpectPnt(f.j, m_plane.i * c.ja + m_plane.j * c.jb);
        RectExpectPnt(f.k, m_plane.k); // no shape, no depth
        // The unit square's far corner is the opposite corner of the rectangle.
        SCV3 const far = f.origin + f.i + f.j;
        RectExpectPnt((f.origin + far) * 0.5, W(0, 0));
    }
}

TEST_P(RectToolViews, DegenerateSizesGiveNoRectangleAndLeaveTheOutputsUntouched) {
    auto t = NewTool(RT::e_ModeCorn);
    Start(*t);
    Type(*t, RectToolSize::e_X, 1e-11);
    Type(*t, RectToolSize::e_Y, 1.0);
    VectorArray<Vec3<double>, double> pts;
    pts.Add(SCV3(7, 7, 7), 1);
    EXPECT_FALSE(t->CalcRectangle(pts));
    ASSERT_EQ(pts.Length(), 1);
    RectExpectPnt(pts[0], SCV3(7, 7, 7));
    CSys<double> f(SCV3(9, 0, 0), SCV3(0, 9, 0), SCV3(0, 0, 9), SCV3(1, 2, 3));
    EXPECT_FALSE(t->CalcTransfCS(f, false));
    RectExpectPnt(f.origin, SCV3(1, 2, 3));
    PlanarUVCS<double> uv;
    uv.m_origin = SCV3(4, 4, 4);
    EXPECT_FALSE(t->CalcUvCSys(uv, st_UV_OPTIONS(), nullptr));
    RectExpectPnt(uv.m_origin, SCV3(4, 4, 4));
    RecordingViewport<double> vp;
    t->DrawRect(vp, e_ColTool, false);
    t->DrawRect(vp, e_ColTool, true);
    EXPECT_TRUE(vp.m_calls.empty());
    // Zero on both sides: still no NaN anywhere.
    Type(*t, RectToolSize::e_X, 0.0);
    for (int s = 0; s < RT::c_slot_count; ++s) EXPECT_TRUE(std::isfinite(Pos(*t, s).x));
}

TEST_F(RectToolFixture, TheCentredFrameIsInToolCoordinatesAndNeedsNoPhase) {
    auto t = NewTool(RT::e_ModeCorn);
    static_cast<DblCell*>(Size().TagM(RectToolSize::e_X).GetDirt())->ValM() = 2.0;
    static_cast<DblCell*>(Size().TagM(RectToolSize::e_Y).GetDirt())->ValM() = 1.0;
    static_cast<DblCell*>(Size().TagM(RectToolSize::e_SignX).GetDirt())->ValM() = -1.0;
    *t->TagM(RT::e_DepthType).IntDirt() = 0;
    CSys<double> f;
    t->CalcTransfCSysXY(f);
    RectExpectPnt(f.origin, SCV3(1, -0.5, 0));
    RectExpectPnt(f.i, SCV3(-2, 0, 0));
    RectExpectPnt(f.j, SCV3(0, 1, 0));
    RectExpectPnt(f.k, SCV3(0, 0, -1));
    // A 3-D depth type with a depth deepens the frame.
    *t->TagM(RT::e_DepthType).IntDirt() = 1;
    static_cast<DistCell*>(t->TagM(RT::e_Depth).GetDirt())->ValM() = 0.4;
    t->CalcTransfCSysXY(f);
    RectExpectPnt(f.k, SCV3(0, 0, -0.4));
}

TEST_P(RectToolViews, TheUvFrameStartsAtTheAnchorCornerWithTheOptionsSizes) {
    st_UV_OPTIONS opt;
    opt.SizeU = 0.5;
    opt.SizeV = 2.0;
    // Corner mode after a drag that set anchor corner 3.
    auto t = NewTool(RT::e_ModeCorn);
    Start(*t);
    Drag(*t, W(4, -2));
    Release(*t);
    ASSERT_EQ(t->m_anchorCorn, 3);
    PlanarUVCS<double> uv;
    ASSERT_TRUE(t->CalcUvCSys(uv, opt, nullptr));
    EXPECT_NEAR(uv.m_u.Dist(uv.m_origin), 0.5, 1e-12);
    EXPECT_NEAR(uv.m_v.Dist(uv.m_origin), 2.0, 1e-12);
    EXPECT_NEAR((uv.m_u - uv.m_origin).Dot(uv.m_v - uv.m_origin), 0.0, 1e-12);
    // The tiles are laid from the anchor: it lies on the grid, whole tiles from the origin.
    SCV3 const fromOrigin = Pos(*t, RT::e_Corn3) - uv.m_origin;
    double const au = fromOrigin.Dot(uv.m_u - uv.m_origin) / 0.25;
    double const av = fromOrigin.Dot(uv.m_v - uv.m_origin) / 4.0;
    EXPECT_NEAR(au, std::round(au), 1e-9);
    EXPECT_NEAR(av, std::round(av), 1e-9);
    // Given a target frame, the UV frame is expressed in it.
    CSys<double> target(SCV3(0, 1, 0), SCV3(-1, 0, 0), SCV3(0, 0, 1), SCV3(1, 1, 1));
    PlanarUVCS<double> local;
    ASSERT_TRUE(t->CalcUvCSys(local, opt, &target));
    SCV3 back;
    target.CalcPntCsToWorld(back, local.m_origin);
    RectExpectPnt(back, uv.m_origin);
    target.CalcPntCsToWorld(back, local.m_u);
    RectExpectPnt(back, uv.m_u);

    // Centre mode: corner 0, or corner 1 when the shape is turned.
    auto u = NewTool(RT::e_ModeCent);
    Start(*u);
    Drag(*u, W(2, 1));
    Release(*u);
    ASSERT_TRUE(u->CalcUvCSys(uv, opt, nullptr));
    RectExpectPnt(uv.m_origin, Pos(*u, RT::e_Corn0));
    *u->TagM(RT::e_OrientHV).IntDirt() = 1;
    ASSERT_TRUE(u->CalcUvCSys(uv, opt, nullptr));
    RectExpectPnt(uv.m_origin, Pos(*u, RT::e_Corn1));
}

TEST_P(RectToolViews, TheRectangleCoversTheUvTilesFromZeroWhereverTheAnchorIs) {
    // A rectangle drawn from any corner towards any other: its corners take the UVs 0 and its
    // side over the tile's size in U and V, never the tiles behind the anchor.
    st_UV_OPTIONS opt;
    struct Case {
        int mode;
        double x, y; // the drag from the press at the origin
        double sizeU, sizeV;
    } const cases[] = {{RT::e_ModeCorn, 4, -2, 4, 2},   {RT::e_ModeCorn, -4, -2, 4, 2},
                       {RT::e_ModeCorn, -4, 2, 4, 2},   {RT::e_ModeCorn, 4, 2, 4, 2},
                       {RT::e_ModeCorn, 3, -2, 1, 0.5}, {RT::e_ModeCent, 2, 1, 4, 2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.x << " " << c.y);
        opt.SizeU = c.sizeU;
        opt.SizeV = c.sizeV;
        auto t = NewTool(c.mode);
        Start(*t);
        Drag(*t, W(c.x, c.y));
        Release(*t);
        PlanarUVCS<double> uv;
        ASSERT_TRUE(t->CalcUvCSys(uv, opt, nullptr));
        VectorArray<Vec3<double>, double> corners;
        ASSERT_TRUE(t->CalcRectangle(corners));
        SCV3 const du = (uv.m_u - uv.m_origin) * (1.0 / (c.sizeU * c.sizeU));
        SCV3 const dv = (uv.m_v - uv.m_origin) * (1.0 / (c.sizeV * c.sizeV));
        std::set<std::pair<long, long>> seen;
        double const w = t->SizeX() / c.sizeU, h = t->SizeY() / c.sizeV;
        for (int k = 0; k < corners.Length(); ++k) {
            double const u = (corners[k] - uv.m_origin).Dot(du);
            double const v = (corners[k] - uv.m_origin).Dot(dv);
            // Each corner at 0 or at the far side, in tiles.
            EXPECT_TRUE(std::abs(u) < 1e-9 || std::abs(u - w) < 1e-9) << u;
            EXPECT_TRUE(std::abs(v) < 1e-9 || std::abs(v - h) < 1e-9) << v;
            seen.insert({std::lround(u / w), std::lround(v / h)});
        }
        EXPECT_EQ(seen, (std::set<std::pair<long, long>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    }
}

// ---- Drawing
// -------------------------------------------------------------------------------------

TEST_P(RectToolViews, TheOutlineIsClosedSolidOrDashed) {
    auto t = NewTool(RT::e_ModeCorn);
    Start(*t);
    Drag(*t, W(3, 2));
    Release(*t);
    VectorArray<Vec3<double>, double> pts;
    ASSERT_TRUE(t->CalcRectangle(pts));
    RecordingViewport<double> vp;
    vp.m_pixSize = 0.01; // sides of 200 and 300 pixels
    t->DrawRect(vp, e_ColHelper, false);
    auto const lines = vp.CallsOf(RecordingViewport<double>::Line);
    ASSERT_EQ(lines.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        RectExpectPnt(lines[k].a, pts[k]);
        RectExpectPnt(lines[k].b, pts[(k + 1) % 4]);
        EXPECT_EQ(lines[k].col, e_ColHelper);
    }
    vp.Clear();
    t->DrawRect(vp, e_ColHelper, true);
    EXPECT_EQ(vp.Count(RecordingViewport<double>::Line), 0);
    EXPECT_GT(vp.Count(RecordingViewport<double>::LinePix, e_ColHelper), 4);
}

TEST_P(RectToolViews, TheHelpersMarkTheAnchorWriteTheSidesAndShowTheStepCount) {
    HCell opts;
    Tag& step = opts.AddTag("Step", new IntCell(1));
    Tag& dist = opts.AddTag("StepDist", new DistCell(0.25));
    auto t = NewTool(RT::e_ModeCorn);
    t->SetStep(step);
    t->SetStepDist(dist);
    *t->TagM(RT::e_OrientHV).IntDirt() = 0;
    Start(*t);
    Drag(*t, W(1.1, -2));
    Release(*t);
    ASSERT_EQ(t->m_anchorCorn, 3);
    // Two shown orientation buttons were made.
    ASSERT_NE(t->m_butHorz.GetObj(), nullptr);
    EXPECT_TRUE(t->m_butHorz.GetObj()->m_shown);
    EXPECT_TRUE(t->m_butVert.GetObj()->m_shown);

    RecordingViewport<double, Viewport> vp;
    vp.m_axis = m_ev.PAxis();
    vp.m_pixSize = 0.01;
    vp.m_frame = m_ev.m_vp.m_frame;
    t->DrawHelpers(vp, true);
    // The anchor mark: a triangle of colour 6 at corner 3 whose legs point into the rectangle.
    auto const marks = vp.CallsOf(RecordingViewport<double, Viewport>::Line);
    std::vector<RecordingViewport<double, Viewport>::Call> tri;
    for (auto const& c : marks)
        if (c.col == e_ColPressed) tri.push_back(c);
    ASSERT_EQ(tri.size(), 3u);
    SCV3 const a = Pos(*t, RT::e_Corn3);
    RectExpectPnt(tri[0].a, a);
    SCV3 const centre = Pos(*t, RT::e_Pivot);
    EXPECT_GT((tri[0].b - a).Dot(centre - a), 0.0);
    EXPECT_GT((tri[1].b - a).Dot(centre - a), 0.0);
    // The two side lengths are written (only where the view does not look along the plane),
    // and the step count "s 4" (1.1 / 0.25 = 4.4) beside both arrows.
    std::vector<std::string> const texts = vp.Texts();
    int counts = 0;
    for (std::string const& s : texts) counts += s == "s 4" ? 1 : 0;
    EXPECT_EQ(counts, 2);
    EXPECT_EQ(int(texts.size()), 4);
    // Arrows in colour 3, pointing away from the rectangle along the X side.
    int arrowLines = 0;
    for (auto const& c : marks) arrowLines += c.col == e_ColLabel ? 1 : 0;
    EXPECT_GE(arrowLines, 8);
}

TEST_F(RectToolFixture, WithoutOrientationThereAreNoOrientationButtonsOrArrows) {
    auto t = NewTool(RT::e_ModeCorn);
    Start(*t);
    Drag(*t, W(2, 1));
    Release(*t);
    EXPECT_EQ(t->m_butHorz.GetObj(), nullptr);
    EXPECT_EQ(t->m_butVert.GetObj(), nullptr);
    RecordingViewport<double> vp;
    vp.m_axis = m_ev.PAxis();
    t->DrawHelpers(vp, false);
    EXPECT_EQ(vp.Count(RecordingViewport<double>::Line, e_ColLabel), 0);
}

TEST_F(RectToolFixture, ModeButtonsChooseTheModeThroughTheOptions) {
    HCell opts;
    Tag& mode = opts.AddTag("Mode", new ec_TRectMode(2));
    RectTool t;
    t.IniModeSize(mode, true);
    // The option's value came over; the three choices sit in a screen group.
    EXPECT_EQ(t.Mode(), 2);
    int found = 0;
    for (int g = 0; g < t.m_scrButs.GroupCount(); ++g) {
        ButGroup<double>& grp = t.m_scrButs.GroupM(g);
        for (int b = 0; b < grp.Length(); ++b) {
            char const* n = grp[b]->Name();
            if (n != nullptr &&
                (std::string(n) == "Cent" || std::string(n) == "Corn" || std::string(n) == "Rot"))
                ++found;
        }
    }
    EXPECT_EQ(found, 3);
}

// ---- Library shape
// -------------------------------------------------------------------------------

class RectToolShape : public RectToolFixture {
protected:
    S3dFixtureLibrary m_files{"rect"};
    st_LIB_OPTIONS m_desc{};
    BShapeLibrary m_lib;
    Shape3D* m_shape = nullptr;

    void SetUp() override {
        RectToolFixture::SetUp();
        // A solids library with one cube file; the test sets the loaded shape's dimensions.
        m_files.Write("ShapeLib3D/Boxes/cube.s3d", S3dFixtureText(S3dFixtureCube()));
        m_desc.libType = 2;
        m_desc.previewRows = 2;
        m_lib.IniElemRootPathNotify(&m_mem, m_files.Root().c_str(), SSlave<Cell>());
        m_lib.libraries.Add(&m_desc, 4);
        m_lib.ChangeLibIndex_LOCK(0, true);
        RectTool probe;
        probe.m_shapeLib = &m_lib;
        m_shape = probe.ShapeMP();
        ASSERT_NE(m_shape, nullptr);
    }
};

TEST_F(RectToolShape, DefTakesTheShapesSizeTurnedByTheOrientation) {
    m_shape->m_dim = SCV3(3, 2, 1);
    struct {
        int orient;
        double x, y;
    } const cases[] = {{-1, 2, 3}, {0, 3, 2}, {1, 2, 3}};
    for (auto const& c : cases) {
        auto t = NewTool(RT::e_ModeCent);
        t->m_shapeLib = &m_lib;
        *t->TagM(RT::e_OrientHV).IntDirt() = c.orient;
        Start(*t);
        ASSERT_NE(t->ShapeMP(), nullptr);
        *t->TagM(RT::e_Def).IntDirt() = 1;
        t->Refresh();
        EXPECT_EQ(t->TagC(RT::e_Def).Int(), 0) << "the request is consumed";
        EXPECT_DOUBLE_EQ(t->SizeX(), c.x) << c.orient;
        EXPECT_DOUBLE_EQ(t->SizeY(), c.y) << c.orient;
        // The centre stays and the handles show the new size.
        VectorArray<Vec3<double>, double> pts;
        ASSERT_TRUE(t->CalcRectangle(pts));
        RectExpectRectangle(pts, c.x, c.y, m_plane.origin, m_plane.k);
        RectExpectPnt((pts[0] + pts[2]) * 0.5, W(0, 0));
    }
}

TEST_F(RectToolShape, TheShapesHeightScalesWithTheDiagonalAndAFlatShapeScalesNothing) {
    struct {
        SCV3 dim;
        double scale;
    } const cases[] = {
        {SCV3(2, 1, 1), 2.0}, // 1 / sqrt 5 times sqrt 20
        {SCV3(0, 0, 1), 1.0}, // no plan extent: no proportion, no NaN
        {SCV3(2, 1, 0), 1.0}, // no height
    };
    for (auto const& c : cases) {
        m_shape->m_dim = c.dim;
        auto t = NewTool(RT::e_ModeCorn);
        t->m_shapeLib = &m_lib;
        Start(*t);
        Type(*t, RectToolSize::e_X, 4.0);
        Type(*t, RectToolSize::e_Y, 2.0);
        CSys<double> f;
        ASSERT_TRUE(t->CalcTransfCS(f, false));
        RectExpectPnt(f.k, m_plane.k * c.scale);
        EXPECT_FALSE(f.IsNaN());
    }
}

// ---- Corner options
// ------------------------------------------------------------------------------

class RectCornTest : public RectToolFixture {
protected:
    HCell m_window;
    Tag* m_out = nullptr;
    Tag* m_side[4] = {};

    void SetUp() override {
        RectToolFixture::SetUp();
        m_out = &m_window.AddTag("OutFrame", new IntCell(1));
        char const* names[4] = {"OutFrameLeft", "OutFrameRight", "OutFrameDown", "OutFrameUp"};
        for (int k = 0; k < 4; ++k) m_side[k] = &m_window.AddTag(names[k], new IntCell(0));
    }
    // The window server's binding: enabled, the four sides and the master switch.
    void BindWindow(RectCorn& c) {
        *c.TagM(RectCorn::e_Enabled).IntDirt() = 1;
        c.SetLeftEdg(*m_side[0]);
        c.SetRightEdg(*m_side[1]);
        c.SetDownEdg(*m_side[2]);
        c.SetUpEdg(*m_side[3]);
        c.SetEdg(*m_out);
    }
    std::unique_ptr<RectTool> Drawn() {
        auto t = NewTool(RT::e_ModeCorn);
        Start(*t);
        Drag(*t, W(2, 1));
        Release(*t);
        return t;
    }
    static int ButCount(RectTool const& t) { return t.m_toolButs.m_buts.Length(); }
};

TEST_F(RectCornTest, ADisabledCellMakesNoButtonsAndAnswersNoCorner) {
    auto t = Drawn();
    RectCorn& c = *t->CornM();
    int const before = ButCount(*t);
    *c.TagM(RectCorn::e_LeftCorn).IntDirt() = 1;
    *c.TagM(RectCorn::e_RightCorn).IntDirt() = 1;
    c.m_leftCornFound = true;
    t->Refresh();
    EXPECT_EQ(ButCount(*t), before);
    EXPECT_FALSE(c.IsLeftCorn());
    EXPECT_FALSE(c.IsRightCorn());
    *c.TagM(RectCorn::e_Enabled).IntDirt() = 1;
    EXPECT_TRUE(c.IsLeftCorn());
    EXPECT_TRUE(c.IsRightCorn());
}

TEST_F(RectCornTest, WindowButtonsStandAtTheEdgeHandlesAndMoveOutBesideACorner) {
    auto t = Drawn();
    RectCorn& c = *t->CornM();
    BindWindow(c);
    t->Refresh();
    ASSERT_NE(c.m_leftCornButton.GetObj(), nullptr);
    ASSERT_NE(c.m_rightCornButton.GetObj(), nullptr);
    // No wall corner found: the corner buttons hidden, the four edge buttons shown, the left
    // and right ones two cells from their handles.
    EXPECT_FALSE(c.m_leftCornButton.GetObj()->m_shown);
    EXPECT_FALSE(c.m_rightCornButton.GetObj()->m_shown);
    for (int s = 0; s < 4; ++s) {
        ASSERT_NE(c.m_edgButtons[s].GetObj(), nullptr) << s;
        EXPECT_TRUE(c.m_edgButtons[s].GetObj()->m_shown) << s;
    }
    UcsBut const& left = *c.m_edgButtons[RectCorn::e_SideLeft].GetObj();
    UcsBut const& right = *c.m_edgButtons[RectCorn::e_SideRight].GetObj();
    UcsBut const& up = *c.m_edgButtons[RectCorn::e_SideUp].GetObj();
    UcsBut const& down = *c.m_edgButtons[RectCorn::e_SideDown].GetObj();
    EXPECT_EQ(left.m_col, -2);
    EXPECT_EQ(right.m_col, 2);
    EXPECT_EQ(up.m_row, 2);
    EXPECT_EQ(down.m_row, -2);
    // Each stands on its edge handle: the left one on the tool's -X side.
    EXPECT_EQ(left.m_hnd.GetObj(), t->LeftEdgHndSL().GetObj());
    EXPECT_EQ(right.m_hnd.GetObj(), t->RightEdgHndSL().GetObj());
    EXPECT_EQ(up.m_hnd.GetObj(), t->UpEdgHndSL().GetObj());
    EXPECT_EQ(down.m_hnd.GetObj(), t->DownEdgHndSL().GetObj());
    EXPECT_LT(InPlane(left.m_hnd.GetObj()->m_pos).x, InPlane(right.m_hnd.GetObj()->m_pos).x);
    // Each edge button toggles its side's outer frame.
    EXPECT_EQ(left.m_tag.GetObj(), static_cast<Cell*>(m_side[0]));
    EXPECT_EQ(up.m_tag.GetObj(), static_cast<Cell*>(m_side[3]));

    // A wall corner on the left: its button shows, the left edge button moves out to three.
    c.m_leftCornFound = true;
    c.Dirty();
    t->Refresh();
    EXPECT_TRUE(c.m_leftCornButton.GetObj()->m_shown);
    EXPECT_FALSE(c.m_rightCornButton.GetObj()->m_shown);
    EXPECT_EQ(left.m_col, -3);
    EXPECT_EQ(right.m_col, 2);
    EXPECT_EQ(c.m_leftCornButton.GetObj()->m_col, -2);
    EXPECT_EQ(c.m_leftCornButton.GetObj()->m_hnd.GetObj(), t->LeftEdgHndSL().GetObj());

    // The outer frame off: the edge buttons hide, the corner buttons stay as they were.
    *m_out->IntDirt() = 0;
    c.Dirty();
    t->Refresh();
    for (int s = 0; s < 4; ++s) EXPECT_FALSE(c.m_edgButtons[s].GetObj()->m_shown) << s;
    EXPECT_TRUE(c.m_leftCornButton.GetObj()->m_shown);
    // A refresh makes no second set of buttons.
    int const n = ButCount(*t);
    c.Dirty();
    t->Refresh();
    EXPECT_EQ(ButCount(*t), n);
}

TEST_F(RectCornTest, ButtonsFollowTheEdgeHandlesWhenTheRectangleIsMirrored) {
    auto t = Drawn();
    RectCorn& c = *t->CornM();
    BindWindow(c);
    t->Refresh();
    // Drag the right edge across the left one: the sides swap slots.
    SCV3 const right = t->RightEdgHndSL().GetObj()->m_pos;
    Press(*t, right);
    Drag(*t, right - m_plane.i * 5.0);
    Release(*t);
    c.Dirty();
    t->Refresh();
    Hnd const* l = t->LeftEdgHndSL().GetObj();
    Hnd const* r = t->RightEdgHndSL().GetObj();
    EXPECT_LT(InPlane(l->m_pos).x, InPlane(r->m_pos).x);
    EXPECT_EQ(c.m_leftCornButton.GetObj()->m_hnd.GetObj(), l);
    EXPECT_EQ(c.m_edgButtons[RectCorn::e_SideRight].GetObj()->m_hnd.GetObj(), r);
}

TEST_F(RectCornTest, WindowDoorsGetCornerButtonsOnly) {
    auto t = Drawn();
    RectCorn& c = *t->CornM();
    *c.TagM(RectCorn::e_Enabled).IntDirt() = 1;
    c.m_rightCornFound = true;
    t->Refresh();
    EXPECT_NE(c.m_leftCornButton.GetObj(), nullptr);
    EXPECT_TRUE(c.m_rightCornButton.GetObj()->m_shown);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(c.m_edgButtons[s].GetObj(), nullptr);
    // A corner button toggles its corner tag.
    EXPECT_EQ(c.m_rightCornButton.GetObj()->m_tag.GetObj(),
              static_cast<Cell*>(&c.TagM(RectCorn::e_RightCorn)));
    // Defaults clear the switches, not the bindings.
    *c.TagM(RectCorn::e_RightCorn).IntDirt() = 1;
    c.DefaultTags();
    EXPECT_EQ(c.TagC(RectCorn::e_RightCorn).Int(), 0);
    EXPECT_EQ(c.TagC(RectCorn::e_Enabled).Int(), 0);
}

TEST_F(RectCornTest, OlderLayoutsMapLeftAndRightOntoTheCornerTags) {
    RectCorn c;
    struct {
        double version;
        char const* name;
        unsigned long long key;
        double limit;
        int expected;
    } const cases[] = {
        {5.5, "Left", IntCell::c_skey, 1.0, 0},   {2018.0, "Left", IntCell::c_skey, 1.0, -1},
        {5.5, "Left", DblCell::c_skey, 1.0, -1},  {5.5103, "Right", IntCell::c_skey, 1.0, 1},
        {5.5, "Other", IntCell::c_skey, 1.0, -1}, {4.0, "Left", IntCell::c_skey, 1.0, -1},
    };
    for (auto const& k : cases) {
        EXPECT_EQ(c.LegacyTagFindByVerNameKey(k.version, k.name, k.key, k.limit), k.expected)
            << k.version << " " << k.name;
        if (k.key == IntCell::c_skey) {
            EXPECT_EQ(c.LegacyTagFindByVerName(k.version, k.name, k.limit), k.expected);
        }
    }
    SObject<LegacyTag> lt;
    c.AllocLegacyTag(0, lt);
    ASSERT_NE(lt.m_obj, nullptr);
    EXPECT_EQ(lt.m_obj->Get()->CellSKey(), IntCell::c_skey);
    SObject<LegacyTag> none;
    c.AllocLegacyTag(2, none);
    EXPECT_EQ(none.m_obj, nullptr);
}

TEST_F(RectToolStep, RotatedModeRoundingMovesTheDraggedSideOutwardsWhateverTheSigns) {
    // A rounded side of a mirrored rectangle must still stand where the pointer took it: the
    // opposite side stays, the dragged one moves out by the rounded length.
    struct Case {
        int orient, edge,
            fixed;   // the stepped side, the dragged edge, the corner or edge that stays
        double x, y; // sizes after dragging 0.3 outwards from 2 x 1
    };
    Case const cases[] = {
        {0, RT::e_Edg3, RT::e_Corn1, 2.5, 1.0},
        {0, RT::e_Edg1, RT::e_Corn0, 2.5, 1.0},
        {1, RT::e_Edg0, RT::e_Edg2, 2.0, 1.5},
    };
    for (double sx : {1.0, -1.0})
        for (double sy : {1.0, -1.0})
            for (Case const& c : cases) {
                SCOPED_TRACE(testing::Message()
                             << "signs " << sx << " " << sy << " edge " << c.edge);
                auto t = StepTool(RT::e_ModeRot, c.orient, 0.5);
                Start(*t);
                Drag(*t, W(2, 0));
                Release(*t);
                Press(*t, W(2, 0)); // the upper side takes the pointer
                Drag(*t, W(1, 1));
                Release(*t);
                Type(*t, RectToolSize::e_SignX, sx);
                Type(*t, RectToolSize::e_SignY, sy);
                Type(*t, RectToolSize::e_X, 2.0);
                Type(*t, RectToolSize::e_Y, 1.0);
                SCV3 const start = Pos(*t, c.edge);
                SCV3 const out = (start - Pos(*t, RT::e_Pivot)).Unit();
                SCV3 const stays = Pos(*t, c.fixed);
                Press(*t, start);
                ASSERT_EQ(t->m_hnd.GetObj(), t->SlotHnd(c.edge));
                Drag(*t, start + out * 0.3);
                Release(*t);
                EXPECT_NEAR(t->SizeX(), c.x, 1e-9);
                EXPECT_NEAR(t->SizeY(), c.y, 1e-9);
                ExpectToolRectangle(*t, c.x, c.y);
                RectExpectPnt(Pos(*t, c.fixed), stays);
                // The dragged side went out, away from the one that stayed.
                EXPECT_GT((Pos(*t, c.edge) - stays).Dot(out), 0.0);
            }
}

TEST_P(RectToolViews, AViewAlongThePlaneWritesNoSideLengths) {
    auto t = NewTool(RT::e_ModeCorn);
    Start(*t);
    Drag(*t, W(2, 1));
    Release(*t);
    RecordingViewport<double, Viewport> vp;
    vp.m_pixSize = 0.01;
    // Looking along the plane's i axis: a side view of the drawing.
    int const axis = std::fabs(m_plane.i.x) > 0.5 ? 0 : 2;
    vp.m_axis = static_cast<e_PAxis>(axis);
    vp.m_frame.AllocRCSysInLeft(axis);
    ASSERT_TRUE(vp.IsUcsSide(t->WorkUcsC()->m_cs));
    t->DrawHelpers(vp, true);
    EXPECT_TRUE(vp.Texts().empty());
    // The same drawing from above the plane writes both.
    RecordingViewport<double, Viewport> top;
    top.m_pixSize = 0.01;
    top.m_axis = m_ev.PAxis();
    top.m_frame = m_ev.m_vp.m_frame;
    t->DrawHelpers(top, true);
    EXPECT_EQ(top.Texts().size(), 2u);
}

TEST_P(RectToolViews, TheDepthDeepensThePlacementFrameUnlessIgnored) {
    auto t = NewTool(RT::e_ModeCorn);
    *t->TagM(RT::e_DepthType).IntDirt() = 1;
    static_cast<DistCell*>(t->TagM(RT::e_Depth).GetDirt())->ValM() = 0.5;
    StartTyped(*t, 2.0, 1.0);
    ASSERT_NE(t->m_depthHnd.m_obj, nullptr);
    CSys<double> f;
    ASSERT_TRUE(t->CalcTransfCS(f, false));
    RectExpectPnt(f.k, m_plane.k * 0.5);
    ASSERT_TRUE(t->CalcTransfCS(f, true));
    RectExpectPnt(f.k, m_plane.k);
    // The UV frame ignores the depth: its normal stays the plane's.
    PlanarUVCS<double> uv;
    ASSERT_TRUE(t->CalcUvCSys(uv, st_UV_OPTIONS(), nullptr));
    EXPECT_NEAR((uv.m_u - uv.m_origin).Dot(m_plane.k), 0.0, 1e-12);
    // The depth is written beside the two sides, where the view shows it: a top view looks
    // along the depth and has no length to write.
    RecordingViewport<double, Viewport> vp;
    vp.m_pixSize = 0.01;
    vp.m_axis = m_ev.PAxis();
    vp.m_frame = m_ev.m_vp.m_frame;
    t->DrawHelpers(vp, true);
    EXPECT_EQ(vp.Texts().size(), m_persp ? 3u : 2u);
}
