// Chain points and the chain tool's data model: a point made at a world position lies there in
// the tool's work plane and drives its handle; the point container's stored form reads back
// equal and refuses broken counts; the tool's tags, defaults, bindings, modes and messages.

#include "NetToolKit.h"

#include "base/MemBlock.h"
#include "cell/ParamCells.h"
#include "scene/HVal.h"
#include "scene/Ucs.h"
#include "scene/UcsBut.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// A work plane turned 30 degrees about Z and lifted to z = 2, origin at (1, 2, 2).
CSys<double> NetPntTurnedPlane() {
    // The two in-plane axes come out as about (0.866, 0.5, 0) and (-0.5, 0.866, 0). The angle and
    // the shifted origin make plane coordinates differ from world ones, so a mixed-up conversion
    // cannot pass by luck.
    double const a = std::numbers::pi / 6.0;
    return CSys<double>(NV3(std::cos(a), std::sin(a), 0), NV3(-std::sin(a), std::cos(a), 0),
                        NV3(0, 0, 1), NV3(1, 2, 2));
}

// Places the plane directly, without a click. Call it before making a NetPnt for the tool, because
// the point converts its world position with the plane that is set at that moment.
void NetPntSetPlane(NetTool& tool, CSys<double> const& cs) {
    tool.WorkUcsM()->Set(Ucs::c_axisFree, cs);
}

// Deriving an empty class gives these tests their own suite name while they keep the set-up and
// helpers of NetToolFixture.
class NetPntTest : public NetToolFixture {};

} // namespace

TEST_F(NetPntTest, APointMadeAtAWorldPositionLiesThereInTheTurnedPlaneAndItsHandleWithIt) {
    NetTool tool;
    tool.IniMode(NetTool::e_ModeFree);
    NetPntSetPlane(tool, NetPntTurnedPlane());
    // The height 2 equals the plane's own, so the point lies in the plane. Relative to the origin
    // (1, 2, 2) it is (2.5, -3.25, 0), which gives plane coordinates of about (0.540, -4.065, 0).
    NV3 const p(3.5, -1.25, 2.0);
    NetPnt pnt(tool, p);
    NV3 expect;
    NetPntTurnedPlane().CalcPntWorldToCs(expect, p);
    EXPECT_TRUE(NetNear(pnt.Pos(), expect));
    // The plane coordinates of a point in the plane have no height.
    EXPECT_NEAR(pnt.Pos().z, 0.0, 1e-12);
    ASSERT_NE(pnt.HndP(), nullptr);
    EXPECT_TRUE(NetNear(pnt.HndP()->m_pos, p, 1e-12));
    NV3 w;
    pnt.CalcPosWorld(w);
    EXPECT_TRUE(NetNear(w, p, 1e-12));
    // The handle is listed with the tool and edits through the tool's value type.
    bool listed = false;
    // The tool's list holds references to handles, so the search compares the handle each one
    // points at, not the list entries themselves.
    for (int i = 0; i < tool.m_hnds.Length(); ++i)
        listed = listed || tool.m_hnds[i]->GetObj() == pnt.HndP();
    EXPECT_TRUE(listed);
    // The addresses are compared, not the values: the handle must refer to the tool's own tag, so
    // that it follows the tag's current content.
    EXPECT_EQ(pnt.HndP()->m_val.m_type.GetObj(), &tool.ToolValTypeTag());
}

// The -1 row shows that a negative radius is passed on like a positive one; there is no clamping.
// With a tool radius of 0 the point ends at 0, which is also its default. The weight stays 1 in
// each row.
TEST_F(NetPntTest, ANewPointTakesTheToolRadiusUnlessItIsZero) {
    struct Case {
        double toolRadius;
        double pntRadius;
    } const cases[] = {{0.0, 0.0}, {2.5, 2.5}, {-1.0, -1.0}};
    for (Case const& c : cases) {
        NetTool tool;
        tool.IniMode(NetTool::e_ModeFree);
        NetPntSetPlane(tool, NetPntTurnedPlane());
        // The radius has to be in place before the next line, because the constructor reads it.
        // Points that already exist get a changed tool radius at the tool's refresh instead.
        tool.RadiusDirtSynap()->ValM() = c.toolRadius;
        NetPnt pnt(tool, NV3(1, 1, 2));
        EXPECT_EQ(pnt.Radius(), c.pntRadius) << c.toolRadius;
        EXPECT_EQ(pnt.Weight(), 1.0);
    }
}

// Either condition is enough for a CsHnd: the work plane mode, or a user work plane that is not
// off. Just the row with free mode and plane off yields the plain handle with priority 0; the
// others get priority 1.
TEST_F(NetPntTest, TheHandleKindFollowsTheModeAndTheUserWorkPlane) {
    struct Case {
        int mode;
        int ucsMode;
        bool csHnd;
        int priority;
    } const cases[] = {
        {NetTool::e_ModeFree, Ucs::e_ModeOff, false, 0},
        {NetTool::e_ModeFree, Ucs::e_ModeAuto, true, 1},
        {NetTool::e_ModeWorkPlane, Ucs::e_ModeOff, true, 1},
        {NetTool::e_ModeWorkPlane, Ucs::e_ModeFix, true, 1},
    };
    for (Case const& c : cases) {
        SetUcsMode(c.ucsMode);
        NetTool tool;
        tool.IniMode(c.mode);
        NetPntSetPlane(tool, NetPntTurnedPlane());
        NetPnt pnt(tool, NV3(1, 2, 2));
        ASSERT_NE(pnt.HndP(), nullptr);
        EXPECT_EQ(pnt.HndP()->IsCsHnd(), c.csHnd) << c.mode << " " << c.ucsMode;
        EXPECT_EQ(pnt.HndP()->m_priority, c.priority);
        // The static_cast below has no runtime check, so it is made just for the rows that expect
        // a CsHnd.
        if (c.csHnd) {
            // Grip-only: never taken as the nearest handle, only when hit on its grip.
            EXPECT_EQ(static_cast<CsHnd*>(pnt.HndP())->Flags(), CsHnd::f_GripOnly);
            EXPECT_EQ(static_cast<CsHnd*>(pnt.HndP())->Owner(), &tool);
        }
    }
}

TEST_F(NetPntTest, TheContainerStreamReadsBackEqualPointsWithoutOwner) {
    NetTool tool;
    tool.IniMode(NetTool::e_ModeFree);
    NetPntSetPlane(tool, NetPntTurnedPlane());
    ContNetPnt& pts = tool.PointsM();
    pts.InsertDirt(new NetPnt(tool, NV3(1, 2, 2)), 0, 16);
    pts.InsertDirt(new NetPnt(tool, NV3(4, -2, 2)), 1, 16);
    // This overwrites the transfer position and leaves Pos alone. The first point sits on the
    // plane's origin, so its Pos is (0, 0, 0), and a 7, 8, 9 in the stream can only come from
    // m_point.
    pts.PntM(0).m_point = NV3(7, 8, 9);
    // A weight other than the default 1 proves that the tag stream is really read back, and not
    // just refilled with defaults.
    static_cast<DblCell*>(pts.PntM(1).TagM(NetPnt::e_Weight).GetM())->ValM() = 0.25;
    MemBlock stream;
    MemBlockW out(stream);
    ASSERT_TRUE(pts.Export(out));
    // count 2, then per point the presence byte 1, three doubles and the tag stream.
    MemBlockR head(stream);
    int count = 0;
    ASSERT_TRUE(head.ReadNext(count));
    EXPECT_EQ(count, 2);
    unsigned char present = 0;
    ASSERT_TRUE(head.ReadNext(present));
    EXPECT_EQ(present, 1);
    double xyz[3] = {};
    ASSERT_TRUE(head.ReadNextRaw(xyz, sizeof(xyz)));
    EXPECT_EQ(xyz[0], 7.0);
    EXPECT_EQ(xyz[1], 8.0);
    EXPECT_EQ(xyz[2], 9.0);

    // A second reader is needed because the first has already moved past the count and the start
    // of point 0.
    MemBlockR in(stream);
    ContNetPnt back;
    ASSERT_TRUE(back.Import(in, c_cell_data_version));
    ASSERT_EQ(back.Count(), 2);
    // The points in pts have an owner and a handle and those read back have neither, yet they
    // count as equal: the comparison covers stored data, not the ties to a tool.
    EXPECT_TRUE(back.IsEqual(pts));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(back.PntC(i).m_ownerTool.GetObj(), nullptr);
        EXPECT_EQ(back.PntC(i).HndP(), nullptr);
        // A tolerance of 0 demands the exact doubles, since the stream stores them in binary and
        // nothing should be rounded.
        EXPECT_TRUE(NetNear(back.PntC(i).Pos(), pts.PntC(i).Pos(), 0.0));
    }
    EXPECT_EQ(back.PntC(1).Weight(), 0.25);
    EXPECT_EQ(back.PntC(0).m_point, NV3(7, 8, 9));
}

// The stream holds just the count and one presence byte. A count of -1 is impossible, and 1000
// points would need at least 1000 presence bytes, so both must fail and leave the container empty.
TEST_F(NetPntTest, ABrokenCountIsRefusedBeforeAnyPointIsMade) {
    for (int count : {-1, 1000}) {
        MemBlock stream;
        MemBlockW out(stream);
        out.WriteNextRaw(&count, sizeof(count));
        unsigned char const one = 1;
        out.WriteNextRaw(&one, 1);
        MemBlockR in(stream);
        ContNetPnt c;
        EXPECT_FALSE(c.Import(in, c_cell_data_version)) << count;
        EXPECT_EQ(c.Count(), 0);
    }
}

// Value 0 is the weight and value 1 the radius. Pos and Norm are tags too but have no value index,
// so index 2 reads as 0 and is not dirty.
TEST_F(NetPntTest, ValuesOfAPointAreItsWeightAndItsRadiusOnly) {
    NetPnt p;
    static_cast<DblCell*>(p.TagM(NetPnt::e_Weight).GetM())->ValM() = 0.5;
    static_cast<DblCell*>(p.TagM(NetPnt::e_Radius).GetM())->ValM() = 3.0;
    // A point without owner does nothing on its own refresh; the tagged-cell refresh clears it.
    p.Refresh();
    EXPECT_TRUE(p.IsDirty());
    // The qualified name bypasses the point's own override and runs the base refresh. Without it
    // the point would still be dirty from its creation, and the check below that index 0 stays
    // clean would mean nothing.
    p.Vec3DIoCell::Refresh();
    EXPECT_EQ(p.GetVal(0), 0.5);
    EXPECT_EQ(p.GetVal(1), 3.0);
    EXPECT_EQ(p.GetVal(2), 0.0);
    EXPECT_FALSE(p.IsValDirty(2));
    p.TagM(NetPnt::e_Radius).Dirty();
    EXPECT_TRUE(p.IsValDirty(1));
    EXPECT_FALSE(p.IsValDirty(0));
    for (char const* name : {"Pos", "Norm", "Weight", "Radius"})
        EXPECT_EQ(std::strcmp(p.TagC(NetPnt::StatTagFind(name)).m_name.Str(), name), 0);
    EXPECT_EQ(NetPnt::StatTagFind("Width"), -1);
    // A part-filled point gets only the tags it misses.
    p.AllocTags();
    EXPECT_EQ(p.TagCount(), NetPnt::e_TagCount);
    p.DefaultTags();
    EXPECT_EQ(p.Weight(), 1.0);
    EXPECT_EQ(p.Radius(), 0.0);
}

// The source decides what is read: its m_point if its owner has no plane, otherwise its world
// position. Here (5, 6, 2) is (4, 4, 0) from the plane's origin, so dst gets a Pos of about
// (5.464, 1.464, 0), and sending dst on to the ownerless point returns (5, 6, 2).
TEST_F(NetPntTest, APositionTransferGoesThroughWorldCoordinates) {
    NetTool plain; // no work plane set
    plain.IniMode(NetTool::e_ModeFree);
    NetTool placed;
    placed.IniMode(NetTool::e_ModeFree);
    NetPntSetPlane(placed, NetPntTurnedPlane());
    // From an owner without a plane: the source's input/output position, in this plane.
    NetPnt src;
    src.m_ownerTool = SSlave<NetTool>(plain);
    src.m_point = NV3(5, 6, 2);
    // It starts on the plane's origin, with Pos (0, 0, 0), so the transfer visibly changes it.
    NetPnt dst(placed, NV3(1, 2, 2));
    dst.Processing(src);
    NV3 expect;
    NetPntTurnedPlane().CalcPntWorldToCs(expect, NV3(5, 6, 2));
    EXPECT_TRUE(NetNear(dst.Pos(), expect));
    EXPECT_TRUE(dst.TagC(NetPnt::e_Pos).IsDirty());
    // From an owner with a plane: the source's world position into the input/output position.
    NetPnt out;
    out.Processing(dst);
    EXPECT_TRUE(NetNear(out.m_point, NV3(5, 6, 2)));
    // Anything else is ignored.
    NetTool_Close msg;
    out.Processing(msg);
    EXPECT_TRUE(NetNear(out.m_point, NV3(5, 6, 2)));
}

// ---- The tool's data model ---------------------------------------------------------------------

TEST_F(NetPntTest, ANewToolHasItsThirtyTagsInOrderWithTheirDefaults) {
    NetTool tool;
    ASSERT_EQ(tool.TagCount(), NetTool::e_TagCount);
    char const* const names[] = {"Mode",   "LineType", "SmoothEnds",  "Side",    "Width",
                                 "Locked", "Start",    "End",         "Tangent", "Dist",
                                 "Angle",  "Points",   "ToolValType", "Radius",  "Platform"};
    // The tool's own tags follow those inherited from CsTool, so the index is shifted by e_Mode to
    // start at names[0]. A tag added to the enum needs its name at the same place in the array, or
    // the loop reads past its end.
    for (int i = NetTool::e_Mode; i < NetTool::e_TagCount; ++i) {
        EXPECT_STREQ(tool.TagC(i).m_name.Str(), names[i - NetTool::e_Mode]);
        EXPECT_EQ(NetTool::StatTagFind(names[i - NetTool::e_Mode]), i);
    }
    // The lookup also covers inherited tags and returns the base tool's index for them.
    EXPECT_EQ(NetTool::StatTagFind("Phase"), CsTool::e_Phase);
    EXPECT_EQ(NetTool::StatTagFind("Nothing"), -1);
    EXPECT_EQ(tool.TagC(NetTool::e_Start).Int(), 1);
    EXPECT_EQ(tool.TagC(NetTool::e_End).Int(), 1);
    for (int i : {NetTool::e_Mode, NetTool::e_Locked, NetTool::e_Tangent})
        EXPECT_EQ(tool.TagC(i).Int(), 0);
    // These tags hold no data in a new tool; they are meant to be bound to outside tags, as
    // SetLineType does for the line type.
    for (int i : {NetTool::e_LineType, NetTool::e_SmoothEnds, NetTool::e_Side, NetTool::e_Width,
                  NetTool::e_Platform})
        EXPECT_FALSE(tool.TagC(i).IsData());
    EXPECT_EQ(tool.PntCount(), 0);
    EXPECT_FALSE(tool.IsPhased());
    // A second allocation appends nothing.
    tool.AllocTags();
    EXPECT_EQ(tool.TagCount(), NetTool::e_TagCount);
}

TEST_F(NetPntTest, DefaultsLeaveThePointsAndIniModeEndsWithAReset) {
    NetTool tool;
    tool.IniMode(NetTool::e_ModeFree);
    ChainTop(tool, {NV3(2, 2, 0), NV3(5, 2, 0)});
    ASSERT_EQ(tool.PntCount(), 2);
    *tool.TagM(NetTool::e_Tangent).IntM() = 1;
    // The third point makes a last segment of length 5, from (5, 2, 0) to (5, 7, 0). Resetting the
    // length and angle tags must not pull that end point back.
    ClickOrtho(tool, 2, NV3(5, 7, 0));
    tool.DefaultTags();
    EXPECT_EQ(tool.PntCount(), 3);
    // The restored length and angle do not fold the chain at the next refresh.
    tool.Refresh();
    EXPECT_TRUE(NetNear(tool.HndPos(2), NV3(5, 7, 0), 1e-9));
    EXPECT_TRUE(NetNear(tool.HndPos(1), NV3(5, 2, 0), 1e-9));
    EXPECT_EQ(tool.TagC(NetTool::e_Tangent).Int(), 0);
    // Changing the mode throws the chain away, so it has to be chosen before any points are
    // placed.
    tool.IniMode(NetTool::e_ModeWorkPlane);
    EXPECT_EQ(tool.PntCount(), 0);
    EXPECT_FALSE(tool.IsPhased());
    EXPECT_EQ(tool.Mode(), NetTool::e_ModeWorkPlane);
}

TEST_F(NetPntTest, TheGlobalLineTypeChoosesWhatThePointHandlesEdit) {
    struct Case {
        int lineType;
        int valueType;
    } const cases[] = {{0, -1}, {1, ValType::e_KindWeight}, {2, -1}};
    for (Case const& c : cases) {
        // The line type is set before the tool exists, so the tool and its handles are built with
        // it from the start.
        SetGlobalLineType(c.lineType);
        NetTool tool;
        tool.IniMode(NetTool::e_ModeFree);
        ChainTop(tool, {NV3(2, 2, 0), NV3(5, 2, 0)});
        ValType const* vt = static_cast<ValType const*>(tool.ToolValTypeTag().Get());
        // Type -1 means that the handles edit no value; just line type 1 makes them edit weights.
        EXPECT_EQ(vt->Type(), c.valueType) << c.lineType;
        Hnd const* h = tool.PntHnd(0);
        ASSERT_NE(h, nullptr);
        // A weight-editing handle is bound to its point's weight.
        EXPECT_EQ(h->m_val.IsVal(), c.lineType == 1);
        if (c.lineType == 1) {
            EXPECT_EQ(h->m_val.Val(), 1.0);
        }
    }
}

TEST_F(NetPntTest, ABinderCalledTwiceKeepsOnlyTheSecondTag) {
    NetTool tool;
    tool.IniMode(NetTool::e_ModeFree);
    HCell a;
    Tag& ta = a.AddTag("A", new IntCell(1));
    Tag& tb = a.AddTag("B", new IntCell(2));
    tool.SetLineType(ta);
    EXPECT_EQ(tool.LineTypeVal(), 1);
    tool.SetLineType(tb);
    EXPECT_EQ(tool.LineTypeVal(), 2);
    // The second call must unlink the first tag. If that link stayed, later changes to A could
    // still reach the tool.
    EXPECT_EQ(ta.LinkCount(), 0);
    EXPECT_EQ(tb.LinkCount(), 1);
}

TEST_F(NetPntTest, MessagesCloseOrDeleteAndOthersAreIgnored) {
    NetTool tool;
    tool.IniMode(NetTool::e_ModeFree);
    NetTool_Close close;
    NetTool_DeleteLast del;
    // Unphased: nothing.
    tool.Processing(close);
    EXPECT_EQ(tool.TagC(NetTool::e_Locked).Int(), 0);
    ChainTop(tool, {NV3(2, 2, 0), NV3(5, 2, 0)});
    // Two points cannot enclose an area, so the close message leaves Locked at 0. After the third
    // click the same message sets it to 1.
    tool.Processing(close);
    tool.Refresh();
    EXPECT_EQ(tool.TagC(NetTool::e_Locked).Int(), 0);
    ClickOrtho(tool, 2, NV3(5, 6, 0));
    tool.Processing(close);
    tool.Refresh();
    EXPECT_EQ(tool.TagC(NetTool::e_Locked).Int(), 1);
    tool.Processing(del);
    tool.Refresh();
    EXPECT_EQ(tool.PntCount(), 2);
    NetPnt other;
    tool.Processing(other);
    EXPECT_EQ(tool.PntCount(), 2);
}

TEST_F(NetPntTest, OnlyAFreeChainWithoutAUserWorkPlaneIsOnObjects) {
    struct Case {
        int mode;
        int ucsMode;
        bool onObject;
    } const cases[] = {{0, Ucs::e_ModeOff, true},
                       {0, Ucs::e_ModeAuto, false},
                       {1, Ucs::e_ModeOff, false},
                       {1, Ucs::e_ModeFix, false}};
    for (Case const& c : cases) {
        SetUcsMode(c.ucsMode);
        NetTool tool;
        tool.IniMode(c.mode);
        EXPECT_EQ(tool.IsOnObject(), c.onObject) << c.mode << " " << c.ucsMode;
    }
}

TEST_F(NetPntTest, TheToolRadiusAndThePointRadiiFollowEachOther) {
    NetTool tool;
    tool.IniMode(NetTool::e_ModeFree);
    ChainTop(tool, {NV3(2, 2, 0), NV3(5, 2, 0), NV3(5, 6, 0)});
    // A changed tool radius is written into every point at the next refresh.
    static_cast<DblCell*>(tool.RadiusTag().GetDirt())->ValM() = 0.75;
    tool.Refresh();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tool.PntP(i)->Radius(), 0.75) << i;
    // The radius edited last on a point becomes the tool's, and new points take it.
    static_cast<DblCell*>(tool.PntP(1)->TagM(NetPnt::e_Radius).GetDirt())->ValM() = 1.5;
    tool.Refresh();
    EXPECT_EQ(tool.RadiusVal(), 1.5);
    // Taking over the radius of point 1 must not count as an edit of the tool's radius, or the
    // refresh would write 1.5 into point 0 as well.
    EXPECT_EQ(tool.PntP(0)->Radius(), 0.75);
    ClickOrtho(tool, 2, NV3(8, 6, 0));
    EXPECT_EQ(tool.PntP(3)->Radius(), 1.5);
}

TEST_F(NetPntTest, AMovedWorkPlaneOriginShiftsTheTransferPositionsOnly) {
    NetTool tool;
    tool.IniMode(NetTool::e_ModeFree);
    ChainTop(tool, {NV3(2, 2, 0), NV3(5, 2, 0)});
    tool.PntP(0)->m_point = NV3(1, 1, 1);
    tool.PntP(1)->m_point = NV3(4, 1, 1);
    NV3 const pos0 = tool.PntP(0)->Pos();
    // The shift is subtracted from each transfer position: (1, 1, 1) becomes (1 - 0.5, 1 + 2, 1) =
    // (0.5, 3, 1). The offset has two components, so z stays. Pos is relative to the plane and
    // remains exactly the same, but the point is still marked dirty.
    tool.WorkUcsOriginModif(Vec2<double>(0.5, -2.0));
    EXPECT_TRUE(NetNear(tool.PntP(0)->m_point, NV3(0.5, 3, 1)));
    EXPECT_TRUE(NetNear(tool.PntP(1)->m_point, NV3(3.5, 3, 1)));
    EXPECT_TRUE(NetNear(tool.PntP(0)->Pos(), pos0, 0.0));
    EXPECT_TRUE(tool.PntP(0)->IsDirty());
}

TEST_F(NetPntTest, TheSideButtonsSetTheBoundSide) {
    NetTool tool;
    tool.IniMode(NetTool::e_ModeFree);
    HCell owner;
    Tag& side = owner.AddTag("Side", new IntCell(0));
    // The tool may already have buttons, so the new ones are found relative to this count.
    int const before = tool.m_toolButs.m_buts.Length();
    tool.IniLeftCentRight(side);
    // This must be a fatal check, because the loop below indexes three entries from the old count
    // on.
    ASSERT_EQ(tool.m_toolButs.m_buts.Length(), before + 3);
    struct Case {
        char const* label;
        // The values do not follow the order of the row: the middle button writes 2 and the right
        // one 1.
        int value;
    } const cases[] = {{"left", 0}, {"cent", 2}, {"right", 1}};
    for (int k = 0; k < 3; ++k) {
        UcsBut const* b = tool.m_toolButs.m_buts[before + k];
        EXPECT_STREQ(b->m_label.Str(), cases[k].label);
        EXPECT_EQ(b->m_type, e_ButValue);
        EXPECT_EQ(b->m_value, cases[k].value);
        // Each button refers to the caller's tag itself, so a press changes the option and not a
        // copy held by the tool.
        EXPECT_EQ(b->m_tag.GetObj(), &side);
    }
}
