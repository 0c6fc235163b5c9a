// The add-to-library tool: the buttons of each library type, exclusive pick flags, the reset
// that keeps the base's buttons, the picks that fill the settings record (hole rectangle and
// polyline, tool rectangle, merged intervals, wall levels, pivots and connection points,
// start-end, ground, pattern), the box around the layer's geometry and the guides.

#include "CsToolKit.h"

#include "SysTestKit.h"
#include "library/BShapeLibrary.h"
#include "mesh/polys/ShpInst.h"
#include "objbase/GObj.h"
#include "tool/construct/AddLibTool.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Drives an AddLibTool by simulated clicks and checks the settings record, buttons and guide lines
// that result. The fixture registers eleven library descriptions, one per type number, and links
// the library to the tool. A test first places the tool with Start, then switches on a pick flag
// with Flag and feeds points with Pick, in that order. Points are mostly given through At in the
// tool's own frame, so the expected values are plain frame coordinates. Refresh is what turns
// changed tags into button visibility and exclusive flags, so the helpers end with it.
class AddLibToolTest : public CsToolFixture {
protected:
    // Members are destroyed in reverse order: the tool goes first, then the library it points to,
    // then the descriptions, and the folder last. Keep this order when adding members.
    SysTempFolder m_root;
    std::vector<st_LIB_OPTIONS> m_descs;
    BShapeLibrary m_lib;
    AddLibTool m_tool;

    void SetUp() override {
        CsToolFixture::SetUp();
        // The vector gets its full size before any address is taken. Growing it later could move
        // the elements and leave the library with dangling pointers.
        m_descs.resize(11);
        for (int t = 0; t < 11; ++t) {
            m_descs[t] = st_LIB_OPTIONS{};
            m_descs[t].libType = t;
            m_descs[t].primitive = -1;
            m_descs[t].previewRows = 2;
        }
        m_lib.IniElemRootPathNotify(&m_mem, m_root.Path().c_str(), SSlave<Cell>());
        // The loop variable must be a reference, since the address of the vector's element is
        // registered and not that of a copy.
        for (st_LIB_OPTIONS& d : m_descs) m_lib.libraries.Add(&d, 16);
        m_tool.m_shapeLib = &m_lib;
    }
    void TearDown() override {
        // The tool is reset while the scene of the base fixture still stands, so this comes before
        // the base's TearDown.
        m_tool.Reset();
        CsToolFixture::TearDown();
    }

    // The tool of a library type, placed by a first click far from the test geometry.
    void Start(int libType, int subtype = 0) {
        // The subtype is written after the mode change and before the first press, so the placing
        // click already sees both. The closing Refresh brings the buttons up to date with the
        // placed tool.
        m_tool.ChangeMode(libType);
        m_tool.m_subtype = subtype;
        PressOrtho(m_tool, 2, SCV3(10, 10, 0));
        m_tool.MouseUp(m_ev, *m_scene);
        m_tool.Refresh();
    }
    // Goes through the tag as a button press would and returns after the refresh, so a caller can
    // read at once what the tool made of the flag, such as a command flag already back at 0.
    void Flag(int tag, int v = 1) {
        *m_tool.TagM(tag).IntDirt() = v;
        m_tool.Refresh();
    }
    // One pick point: press, drag to p, release.
    void Pick(SCV3 const& p) {
        PressOrtho(m_tool, 2, p);
        DragOrtho(m_tool, 2, p);
        m_tool.MouseUp(m_ev, *m_scene);
        m_tool.Refresh();
    }
    // Walks the button ids in ascending order and skips those the current type lacks. The expected
    // label lists therefore depend on the order of the ids, not on rows or columns.
    std::vector<std::string> Labels() const {
        std::vector<std::string> out;
        for (int b = 0; b < AddLibTool::e_ButCount; ++b)
            if (UcsBut const* u = m_tool.ButM(b)) out.push_back(u->m_label.Str());
        return out;
    }
    // False both for a button that doesn't exist and for one that exists but is hidden. A test
    // that must tell them apart has to ask ButM itself.
    bool Shown(int b) const { return m_tool.ButM(b) != nullptr && m_tool.ButM(b)->m_shown; }
    CSys<double> Frame() {
        CSys<double> cs;
        // EXPECT is used because an ASSERT can't stand in a function that returns a value. If the
        // tool has no frame, the test is marked failed but runs on with the frame as it is.
        EXPECT_TRUE(m_tool.CalcToolRCSys(cs));
        return cs;
    }
    // A plane point at (x, y) of the tool frame.
    SCV3 At(double x, double y) {
        CSys<double> const cs = Frame();
        return cs.origin + cs.i * x + cs.j * y;
    }
    Shape3dSettings const& Settings() const { return m_tool.m_settings; }
};

} // namespace

TEST_F(AddLibToolTest, EachLibraryTypeGetsItsButtons) {
    // One row per library type with its labels in button id order. Type 8 lists "clr" twice: the
    // first clears intervals, the second pivots. Type 6 is type 5 without "Pattern".
    struct Case {
        int type;
        std::vector<std::string> labels;
    };
    std::vector<Case> const cases = {
        {3,
         {"Tool Rect", "Hole", "Rectangle", "Poly-Line", "Set Wall", "Intervals", "X", "Y", "Z",
          "clr"}},
        {4,
         {"Tool Rect", "Hole", "Rectangle", "Poly-Line", "Set Wall", "Intervals", "X", "Y", "Z",
          "clr"}},
        {5,
         {"Fence Axis", "Intervals", "X", "Y", "Z", "clr", "Set Ground", "Pattern", "Start-End"}},
        {6, {"Fence Axis", "Intervals", "X", "Y", "Z", "clr", "Set Ground", "Start-End"}},
        {7, {"Set Base", "Set Pivot", "%u", "%s", "%d", "clr"}},
        {8, {"Set Base", "Intervals", "X", "Y", "Z", "clr", "Set Pivot", "Set Pivot2", "clr"}},
        {9, {"Set Base", "Intervals", "X", "Y", "Z", "clr"}},
        {0, {}},
        {2, {}},
        {10, {}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.type);
        m_tool.ChangeMode(c.type);
        EXPECT_EQ(m_lib.CurLibType(), c.type);
        EXPECT_EQ(Labels(), c.labels);
        // The total count is checked besides the labels: buttons left over from the previous type
        // in the loop would make it too large.
        EXPECT_EQ(m_tool.m_toolButs.m_buts.Length(), int(c.labels.size()));
    }
    // The axis buttons stand on the "Intervals" row.
    m_tool.ChangeMode(3);
    EXPECT_EQ(m_tool.ButM(AddLibTool::e_ButIntervals)->m_row, -4);
    EXPECT_EQ(m_tool.ButM(AddLibTool::e_ButAxisZ)->m_row, -4);
    EXPECT_EQ(m_tool.ButM(AddLibTool::e_ButAxisZ)->m_col, 5);
    // The button's value is the axis index that the tool writes its intervals under: 1 is Y, as in
    // intervals[1].
    EXPECT_EQ(m_tool.ButM(AddLibTool::e_ButAxisY)->m_value, 1);
}

TEST_F(AddLibToolTest, PickFlagsAreExclusive) {
    Start(3);
    Flag(AddLibTool::e_BaseBool);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_BaseBool), 1);
    Flag(AddLibTool::e_HoleBool);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_BaseBool), 0);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_HoleBool), 1);
    EXPECT_TRUE(Shown(AddLibTool::e_ButHoleRect));
    EXPECT_TRUE(Shown(AddLibTool::e_ButHoleLine));
    Flag(AddLibTool::e_HoleBool, 0);
    EXPECT_FALSE(m_tool.IsHndProcess());
    EXPECT_FALSE(Shown(AddLibTool::e_ButHoleRect));
    // Several switched on at once: the last in the refresh's order stays.
    *m_tool.TagM(AddLibTool::e_IntBool).IntDirt() = 1;
    *m_tool.TagM(AddLibTool::e_ToolRectBool).IntDirt() = 1;
    *m_tool.TagM(AddLibTool::e_BaseBool).IntDirt() = 1;
    // The base flag was written last and still loses to the tool rectangle, so the outcome doesn't
    // depend on the order in which the flags were set.
    m_tool.Refresh();
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_ToolRectBool), 1);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_IntBool), 0);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_BaseBool), 0);
}

TEST_F(AddLibToolTest, IntervalButtonsFollowIntervalsAndClrEmptiesAllLists) {
    Start(5);
    EXPECT_FALSE(Shown(AddLibTool::e_ButAxisX));
    EXPECT_FALSE(Shown(AddLibTool::e_ButIntervalsClr));
    Flag(AddLibTool::e_IntBool);
    // The loop relies on the ids from X to the clear button being consecutive. A new id placed
    // between them would be tested here too.
    for (int b = AddLibTool::e_ButAxisX; b <= AddLibTool::e_ButIntervalsClr; ++b)
        EXPECT_TRUE(Shown(b));
    m_tool.m_settings.intervals[0].Add(Range<double>(0, 1), 4);
    m_tool.m_settings.intervals[2].Add(Range<double>(2, 3), 4);
    // The clear flag acts as a command: the refresh empties the lists of every axis, not just the
    // current one, and sets the flag back to 0. Interval picking stays on.
    Flag(AddLibTool::e_IntClr);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_IntClr), 0);
    for (auto const& list : Settings().intervals) EXPECT_EQ(list.Length(), 0);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_IntBool), 1);
}

TEST_F(AddLibToolTest, PivotButtonsOfShinglesAndElements) {
    Start(7, 0);
    for (int b : {AddLibTool::e_ButPivot, AddLibTool::e_ButDirUp, AddLibTool::e_ButDirStraight,
                  AddLibTool::e_ButDirDown, AddLibTool::e_ButPivotClr})
        EXPECT_FALSE(Shown(b)) << b;
    m_tool.m_subtype = AddLibTool::c_sub_connect;
    // Subtype and pivots are plain members here, written without going through a tag, so the tool
    // is marked dirty by hand before the refresh.
    m_tool.Dirty();
    m_tool.Refresh();
    EXPECT_TRUE(Shown(AddLibTool::e_ButPivot));
    EXPECT_FALSE(Shown(AddLibTool::e_ButDirUp));
    m_tool.m_settings.pivots.Add(SCV3(0, 0, 0), 4);
    m_tool.Dirty();
    m_tool.Refresh();
    // The first pivot is the reference for the connection points, so its button gives way to the
    // three direction buttons as soon as one pivot exists, and returns after clearing.
    EXPECT_FALSE(Shown(AddLibTool::e_ButPivot));
    EXPECT_TRUE(Shown(AddLibTool::e_ButDirUp));
    EXPECT_TRUE(Shown(AddLibTool::e_ButPivotClr));
    Flag(AddLibTool::e_PivotClr);
    EXPECT_EQ(Settings().pivots.Length(), 0);
    EXPECT_TRUE(Shown(AddLibTool::e_ButPivot));

    Start(8);
    EXPECT_TRUE(Shown(AddLibTool::e_ButPivot));
    EXPECT_FALSE(Shown(AddLibTool::e_ButPivot2));
    // Pivots picked through the buttons, projected onto the work plane.
    Flag(AddLibTool::e_Pivot);
    Pick(SCV3(5.5, 7.5, 0));
    ASSERT_EQ(Settings().pivots.Length(), 1);
    EXPECT_TRUE(CsNear(Settings().pivots[0], SCV3(5.5, 7.5, 0), 1e-9));
    EXPECT_FALSE(Shown(AddLibTool::e_ButPivot));
    EXPECT_TRUE(Shown(AddLibTool::e_ButPivot2));
    // A pivot flag is good for one pick and then switches itself off. The second pivot therefore
    // needs a flag of its own.
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_Pivot), 0);
    Flag(AddLibTool::e_Pivot2);
    Pick(SCV3(6.5, 7.5, 0));
    EXPECT_EQ(Settings().pivots.Length(), 2);
    EXPECT_FALSE(Shown(AddLibTool::e_ButPivot2));
    EXPECT_TRUE(Shown(AddLibTool::e_ButPivotClr));
}

TEST_F(AddLibToolTest, ResetClearsTheRecordButKeepsTheBaseButtonsAndTheRectangles) {
    HCell opt;
    Tag& fix = opt.AddTag("Fix", new IntCell(0));
    m_tool.IniFix(fix);
    m_tool.IniDefBut();
    Start(5);
    ASSERT_NE(m_tool.m_butFix.GetObj(), nullptr);
    // The record is filled with values that must outlive the reset (extent, pattern range) and
    // with ones that must not (the two set flags, the intervals).
    m_tool.m_settings.extent.Add(SCV3(1, 2, 3), 4);
    m_tool.m_settings.pattern = Range<double>(1, 4);
    m_tool.m_settings.patternSet = true;
    m_tool.m_settings.baseSet = true;
    m_tool.m_settings.intervals[1].Add(Range<double>(0, 1), 4);
    m_tool.Reset();
    EXPECT_EQ(Labels().size(), 0u);
    EXPECT_FALSE(m_tool.IsPhased());
    // The base's buttons survive, the tool's own are gone.
    EXPECT_NE(m_tool.m_butFix.GetObj(), nullptr);
    EXPECT_NE(m_tool.m_butDef.GetObj(), nullptr);
    EXPECT_EQ(m_tool.m_toolButs.m_buts.Length(), 2);
    EXPECT_EQ(Settings().extent.Length(), 1);
    EXPECT_EQ(Settings().pattern.max, 4.0);
    // The pattern range keeps its numbers but is no longer marked as set, so patternSet has to be
    // asked before the range is used.
    EXPECT_FALSE(Settings().patternSet);
    EXPECT_FALSE(Settings().baseSet);
    EXPECT_EQ(Settings().intervals[1].Length(), 0);
    // Made again by the next mode change, beside the kept ones.
    m_tool.ChangeMode(5);
    // Two kept base buttons plus the nine of type 5. A higher count would mean that the mode
    // change had added the kept ones again.
    EXPECT_EQ(m_tool.m_toolButs.m_buts.Length(), 2 + 9);
}

TEST_F(AddLibToolTest, HoleRectangleAndPolyline) {
    Start(3);
    Flag(AddLibTool::e_HoleBool);
    Pick(At(1, 1));
    EXPECT_EQ(m_tool.Phase(), 2);
    Pick(At(3, 2));
    EXPECT_EQ(m_tool.Phase(), 1);
    // A reference into the record, so the later checks see each new outline without fetching it
    // again.
    auto const& hole = Settings().opening;
    ASSERT_EQ(hole.Length(), 5);
    // A closed rectangle with the two points as opposite corners.
    EXPECT_TRUE(CsNear(hole[0], At(1, 1), 1e-9));
    EXPECT_TRUE(CsNear(hole[1], At(1, 2), 1e-9));
    EXPECT_TRUE(CsNear(hole[2], At(3, 2), 1e-9));
    EXPECT_TRUE(CsNear(hole[3], At(3, 1), 1e-9));
    // Zero tolerance: the fifth point must repeat the first exactly, which is how a closed outline
    // is told from one that merely ends nearby.
    EXPECT_TRUE(CsNear(hole[4], hole[0], 0.0));
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_HoleBool), 1);
    // Coinciding corners: the old outline goes, nothing new.
    Pick(At(2, 2));
    Pick(At(2, 2));
    EXPECT_EQ(hole.Length(), 0);
    // Polyline A, B, C, A closes; the next point starts a new outline.
    Flag(AddLibTool::e_HoleRectLine, 1);
    SCV3 const a = At(1, 1), b = At(4, 1), c = At(4, 3);
    for (SCV3 const& p : {a, b, c, a}) Pick(p);
    // The closing pick is stored as well, so a triangle has four points, the last equal to the
    // first.
    ASSERT_EQ(hole.Length(), 4);
    EXPECT_TRUE(CsNear(hole[3], hole[0], 0.0));
    Pick(At(6, 6));
    ASSERT_EQ(hole.Length(), 1);
    EXPECT_TRUE(CsNear(hole[0], At(6, 6), 1e-9));
}

TEST_F(AddLibToolTest, ToolRectangleNeedsTwoDifferentPoints) {
    Start(4);
    Flag(AddLibTool::e_ToolRectBool);
    Pick(At(1, 1));
    Pick(At(2, 3));
    ASSERT_EQ(Settings().extent.Length(), 2);
    EXPECT_TRUE(CsNear(Settings().extent[1], At(2, 3), 1e-9));
    Pick(At(2, 2));
    Pick(At(2, 2));
    // Equal corners span no rectangle. The earlier extent is dropped instead of kept, while the
    // flag stays on for another try.
    EXPECT_EQ(Settings().extent.Length(), 0);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_ToolRectBool), 1);
}

TEST_F(AddLibToolTest, IntervalsAreSortedDisjointAndWideEnough) {
    Start(5);
    Flag(AddLibTool::e_IntBool);
    // The two picks differ in y (0.5 and 0.7) on purpose: only the coordinate along the chosen
    // axis may enter the interval.
    auto interval = [&](double a, double b) {
        Pick(At(a, 0.5));
        Pick(At(b, 0.7));
    };
    interval(0, 2);
    interval(6, 5); // right to left: stored with start below end
    auto const& x = Settings().intervals[0];
    ASSERT_EQ(x.Length(), 2);
    EXPECT_NEAR(x[1].min, 5.0, 1e-9);
    EXPECT_NEAR(x[1].max, 6.0, 1e-9);
    // With 0 to 2 and 5 to 6 stored, 1 to 5 overlaps the first and meets the second exactly at 5.
    // Shared end points count as contact, so 0 to 6 remains.
    interval(1, 5); // touches both: one range
    ASSERT_EQ(x.Length(), 1);
    EXPECT_NEAR(x[0].min, 0.0, 1e-9);
    EXPECT_NEAR(x[0].max, 6.0, 1e-9);
    interval(-3, -2);
    ASSERT_EQ(x.Length(), 2);
    // The new range was picked last but stands at index 0, because the list is kept sorted by
    // position.
    EXPECT_NEAR(x[0].min, -3.0, 1e-9);
    // Closer than the view threshold along the axis: nothing.
    interval(8, 8 + m_ev.ViewThresh() / 2);
    EXPECT_EQ(x.Length(), 2);
    // On Y.
    Flag(AddLibTool::e_IntAxis, 1);
    Pick(At(0.5, 1));
    Pick(At(0.7, 3));
    ASSERT_EQ(Settings().intervals[1].Length(), 1);
    EXPECT_NEAR(Settings().intervals[1][0].max, 3.0, 1e-9);
}

TEST_F(AddLibToolTest, WallBaseLevelsBySubtype) {
    // In the front view the tool's Z axis lies in the screen: points differ along it.
    for (int sub : {0, 1}) {
        SCOPED_TRACE(sub);
        m_tool.ChangeMode(3);
        m_tool.m_subtype = sub;
        PressOrtho(m_tool, 2, SCV3(10, 10, 0));
        m_tool.MouseUp(m_ev, *m_scene);
        m_tool.Refresh();
        Flag(AddLibTool::e_BaseBool);
        // Points off the plane along its normal: picked in the top view they keep their height.
        CSys<double> cs = Frame();
        SCV3 const p1 = cs.origin + cs.i + cs.k * 0.0;
        Pick(p1);
        if (sub == 0) {
            EXPECT_TRUE(Settings().baseSet);
            EXPECT_EQ(Settings().baseLevel, Settings().lowerLevel);
            EXPECT_EQ(m_tool.TagInt(AddLibTool::e_BaseBool), 0);
            continue;
        }
        // The front-back wall waits for its second point.
        EXPECT_FALSE(Settings().baseSet);
        EXPECT_EQ(m_tool.Phase(), 2);
        // Put the two points at different heights along the tool's Z axis.
        m_tool.m_point1 = cs.origin + cs.k * 0.5;
        PressOrtho(m_tool, 2, cs.origin + cs.i * 2.0);
        m_tool.m_point2 = cs.origin + cs.k * 2.0;
        m_tool.MouseUp(m_ev, *m_scene);
        EXPECT_TRUE(Settings().baseSet);
        EXPECT_NEAR(Settings().baseLevel, 2.0, 1e-9);
        EXPECT_NEAR(Settings().lowerLevel, 0.5, 1e-9);
    }
}

TEST_F(AddLibToolTest, ConnectionPointsRiseAndFallFromTheFirstPivot) {
    Start(7, AddLibTool::c_sub_connect);
    Ucs const& w = *m_tool.WorkUcsC();
    SCV3 const n = w.m_cs.k;
    // The offsets below are written as n * 2.0, which is a height of 2 only if the normal has unit
    // length.
    ASSERT_NEAR(n.Length(), 1.0, 1e-12);
    // No pivot yet: "%u" stores nothing and stays on.
    Flag(AddLibTool::e_DirUp);
    Pick(SCV3(2, 0, 0));
    EXPECT_EQ(Settings().pivots.Length(), 0);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_DirUp), 1);
    Flag(AddLibTool::e_Pivot);
    Pick(w.m_cs.origin);
    ASSERT_EQ(Settings().pivots.Length(), 1);
    Flag(AddLibTool::e_DirUp);
    Pick(SCV3(2, 0, 0));
    ASSERT_EQ(Settings().pivots.Length(), 2);
    EXPECT_TRUE(CsNear(Settings().pivots[1], SCV3(2, 0, 0) + n * 2.0, 1e-9));
    Flag(AddLibTool::e_DirDown);
    Pick(SCV3(0, 2, 0));
    // The drop is again 2, although the previous pick (2, 0, 0) is about 2.83 away from (0, 2, 0),
    // so it isn't measured from that one.
    EXPECT_TRUE(CsNear(Settings().pivots[2], SCV3(0, 2, 0) - n * 2.0, 1e-9));
    Flag(AddLibTool::e_DirStraight);
    Pick(SCV3(0, 2, 0));
    EXPECT_TRUE(CsNear(Settings().pivots[3], SCV3(0, 2, 0), 1e-9));
    EXPECT_FALSE(m_tool.IsHndProcess());
}

TEST_F(AddLibToolTest, StartEndGroundAndPatternAreMeasuredAlongTheToolAxes) {
    Start(5);
    Flag(AddLibTool::e_StartEndBool);
    Pick(At(4, 1));
    Pick(At(1, 2));
    EXPECT_TRUE(Settings().xRangeSet);
    // Picked from 4 down to 1, stored as start 1 and end 4. The y values 1 and 2 play no part.
    EXPECT_NEAR(Settings().xStart, 1.0, 1e-9);
    EXPECT_NEAR(Settings().xEnd, 4.0, 1e-9);
    EXPECT_EQ(m_tool.TagInt(AddLibTool::e_StartEndBool), 0);
    Flag(AddLibTool::e_BottomBool);
    Pick(At(3, -1.5));
    EXPECT_TRUE(Settings().yStartSet);
    EXPECT_NEAR(Settings().yStart, -1.5, 1e-9);
    Flag(AddLibTool::e_PatternBool);
    Pick(At(2.5, 0));
    Pick(At(0.5, 0));
    EXPECT_TRUE(Settings().patternSet);
    EXPECT_NEAR(Settings().pattern.min, 0.5, 1e-9);
    EXPECT_NEAR(Settings().pattern.max, 2.5, 1e-9);
    EXPECT_FALSE(m_tool.IsHndProcess());
}

TEST_F(AddLibToolTest, TheButtonBoxFramesTheLayerInTheWorkPlane) {
    CurveMemElements mem;
    GObj obj(mem);
    // Not phased: nothing changes.
    EXPECT_EQ(m_tool.RefreshToolBoxFromScene(obj), 0);
    EXPECT_FALSE(m_tool.ButAnchorBox().valid);
    Start(9);
    for (SCV3 const& p : {SCV3(1, 2, 0), SCV3(-3, 5, 4), SCV3(2, -1, -2)}) {
        Pnt<double> pnt;
        pnt.m_pos = p;
        obj.m_polys.m_pnts.m_pnts.Add(pnt, 4);
    }
    // An instance placed at (7, 7, 7) with size (1, 2, 3): its box is (7, 7, 7) to (8, 9, 10).
    ShpInst const inst(CSys<double>(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(7, 7, 7)),
                       SCV3(1, 2, 3), nullptr, nullptr, e_LibType(9), "", "");
    Container<ShpInst>& insts = obj.m_polys.m_shpInsts;
    // The call may move the array to a larger block, so its result has to be stored back as the
    // container's items.
    insts.m_items =
        MoveItemToCont(insts.m_items, insts.m_count, insts.m_capacity, new ShpInst(inst), 4);
    m_tool.RefreshToolBoxFromScene(obj);
    BBox2D<double> const& box = m_tool.ButAnchorBox();
    ASSERT_TRUE(box.valid);
    // The plane's coordinates of every point and both instance corners, enclosed exactly.
    CSys<double> const& w = m_tool.WorkUcsC()->m_cs;
    BBox2D<double> want;
    bool first = true;
    for (SCV3 const& p :
         {SCV3(1, 2, 0), SCV3(-3, 5, 4), SCV3(2, -1, -2), SCV3(7, 7, 7), SCV3(8, 9, 10)}) {
        Vec2<double> q;
        w.CalcPntWorldToCs(q, p);
        if (first) {
            // The first point seeds both corners. Starting from the default box could pull in a
            // corner that belongs to no point.
            want.min = want.max = q;
            first = false;
        }
        want.AddPnt(q);
    }
    EXPECT_EQ(box.min, want.min);
    EXPECT_EQ(box.max, want.max);
}

TEST_F(AddLibToolTest, GuidesFollowThePickInProgress) {
    using Rec = RecordingViewport<double, Viewport>;
    // Each call gives a fresh recording view, so the counts of one drawing don't add to those of
    // the next.
    auto view = [] { return CsAxisView(); };
    {
        auto vp = view();
        // The type is chosen but no click has placed the tool yet, so neither drawing call may
        // record anything.
        m_tool.ChangeMode(3);
        m_tool.Draw(*vp, true, true, true);
        m_tool.DrawHelpers(*vp);
        EXPECT_TRUE(vp->m_calls.empty());
    }
    Start(5);
    Flag(AddLibTool::e_IntBool);
    Flag(AddLibTool::e_IntAxis, 2);
    PressOrtho(m_tool, 2, At(1, 1));
    // The button isn't released between the presses, so the interval is still in progress and both
    // of its points are there to draw.
    PressOrtho(m_tool, 2, At(3, 1));
    auto vp = view();
    m_tool.DrawHelpers(*vp);
    // Two marks, two guide lines at each point.
    EXPECT_EQ(vp->Count(Rec::Pnt), 2);
    EXPECT_EQ(vp->Count(Rec::Line), 4);
    m_tool.MouseUp(m_ev, *m_scene);

    // A closed hole polyline shows only the mark at its first point.
    m_tool.ChangeMode(3);
    PressOrtho(m_tool, 2, SCV3(10, 10, 0));
    m_tool.MouseUp(m_ev, *m_scene);
    m_tool.Refresh();
    Flag(AddLibTool::e_HoleBool);
    Flag(AddLibTool::e_HoleRectLine, 1);
    for (SCV3 const& p : {At(1, 1), At(3, 1), At(3, 3), At(1, 1)}) Pick(p);
    PressOrtho(m_tool, 2, At(5, 5));
    // The outline is written by hand while the button is down. That way the drawing meets a closed
    // outline during a pick, whatever the press did to the picked one.
    m_tool.m_settings.opening.Reset();
    for (SCV3 const& p : {At(1, 1), At(3, 1), At(1, 1)}) m_tool.m_settings.opening.Add(p, 4);
    auto closed = view();
    m_tool.DrawHelpers(*closed);
    EXPECT_EQ(closed->Count(Rec::Pnt), 1);
    EXPECT_EQ(closed->Count(Rec::Line), 0);
    // An open one draws the rubber band to both ends.
    m_tool.m_settings.opening.Reset();
    for (SCV3 const& p : {At(1, 1), At(3, 1)}) m_tool.m_settings.opening.Add(p, 4);
    auto open = view();
    m_tool.DrawHelpers(*open);
    // Without the repeated first point the outline is open, and the point in progress is joined to
    // its first and last points, one line each.
    EXPECT_EQ(open->Count(Rec::Line), 2);
    m_tool.MouseUp(m_ev, *m_scene);
}
