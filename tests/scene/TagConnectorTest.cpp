/*
 * Checks the two-way binding between a panel control and a tag, then the item lists that panels
 * offer for choice. Set stores a reference to the tag in the control's connector and adds a link
 * to the control on the tag; Release undoes both, so the tests look at both sides after a change.
 * The value queries (IsEmpty, IsData, IsInherited, GetDirt) go through the connector to the tag,
 * and through an external tag to the one it refers to. The item list tests need no registry
 * fixture and run on their own.
 */
#include "PanelTestCells.h"

#include <cmath>
#include <numbers>

namespace {

using TagConnectorTest = PanelRegistry;

// A control of the simplest kind, to own connectors in these tests.
PanBoolControl* NewBoolControl() {
    // The caller owns the control and must delete it; the tests use this where the moment of
    // destruction matters.
    return new PanBoolControl(-1, TagPath(), "b", ConditionWrapper());
}

// The cells that tag's links refer to, in order (null for a dead link).
std::vector<Cell*> LinkedCells(BTag& tag) {
    std::vector<Cell*> cells;
    // A tag without links gives an empty list before LinksM is called.
    if (tag.LinkCount() == 0) return cells;
    Synapser& links = tag.LinksM();
    for (int i = 0; i < links.Count(); ++i) cells.push_back(links.m_links[i]->GetObj());
    return cells;
}

TEST_F(TagConnectorTest, SetRegistersTheOwnerAndPurgesDeadLinksFirst) {
    PanTestObj obj;
    Tag& tag = obj.TagAt(PanTestObj::c_count);
    {
        PanBoolControl* gone1 = NewBoolControl();
        PanBoolControl* gone2 = NewBoolControl();
        gone1->m_conn.Set(tag);
        gone2->m_conn.Set(tag);
        // Drop the references without unregistering: the links go dead.
        gone1->m_conn.m_tag = SSlave<BTag>();
        // With its reference cleared, the connector can no longer find the tag, so deleting the
        // control leaves its link behind.
        gone2->m_conn.m_tag = SSlave<BTag>();
        delete gone1;
        delete gone2;
    }
    // Dead links still count; it is the next Set that drops them, taking the count from 2 to 1
    // with the new link included.
    ASSERT_EQ(tag.LinkCount(), 2);
    PanBoolControl control(-1, TagPath(), "b", ConditionWrapper());
    control.m_conn.Set(tag);
    EXPECT_EQ(LinkedCells(tag), std::vector<Cell*>{&control});
    EXPECT_EQ(control.m_conn.m_tag.GetObj(), &tag);

    // A second Set with the same tag adds a second link; Release removes one.
    control.m_conn.Set(tag);
    // Links are not merged per control, so each Set needs its own Release.
    EXPECT_EQ(tag.LinkCount(), 2);
    control.m_conn.Release();
    EXPECT_EQ(tag.LinkCount(), 1);
    EXPECT_EQ(control.m_conn.m_tag.GetObj(), nullptr);
    // Release on an unbound connector does nothing.
    control.m_conn.Release();
    EXPECT_EQ(tag.LinkCount(), 1);
}

TEST_F(TagConnectorTest, ReleaseMovesTheLastLinkIntoTheGap) {
    PanTestObj obj;
    Tag& tag = obj.TagAt(PanTestObj::c_count);
    PanBoolControl a(-1, TagPath(), "a", ConditionWrapper());
    PanBoolControl b(-1, TagPath(), "b", ConditionWrapper());
    PanBoolControl c(-1, TagPath(), "c", ConditionWrapper());
    a.m_conn.Set(tag);
    b.m_conn.Set(tag);
    c.m_conn.Set(tag);
    a.m_conn.Release();
    // The links were a, b, c. Removing a at index 0 puts c there and shortens the list to c, b, so
    // link order is not stable across a Release.
    EXPECT_EQ(LinkedCells(tag), (std::vector<Cell*>{&c, &b}));
}

TEST_F(TagConnectorTest, DestroyingTheControlUnregistersIt) {
    PanTestObj obj;
    Tag& tag = obj.TagAt(PanTestObj::c_width);
    PanBoolControl* control = NewBoolControl();
    control->m_conn.Set(tag);
    ASSERT_EQ(tag.LinkCount(), 1);
    delete control;
    EXPECT_EQ(tag.LinkCount(), 0);
}

TEST_F(TagConnectorTest, ATagThatGoesAwayReadsAsUnbound) {
    // Declared outside the inner block so that the control outlives the object owning the tag.
    PanBoolControl control(-1, TagPath(), "b", ConditionWrapper());
    {
        PanTestObj obj;
        control.m_conn.Set(obj.TagAt(PanTestObj::c_width));
        EXPECT_TRUE(control.m_conn.IsData());
    }
    EXPECT_FALSE(control.m_conn.IsData());
    EXPECT_TRUE(control.m_conn.IsEmpty());
    EXPECT_FALSE(control.m_conn.IsInherited<DblCell>());
    EXPECT_EQ(control.m_conn.GetDirt<DblCell>(), nullptr);
    control.m_conn.Release();
}

TEST_F(TagConnectorTest, EmptinessOfExternalAndRealTags) {
    PanTestObj obj;
    PanTestObj other;
    PanBoolControl control(-1, TagPath(), "b", ConditionWrapper());
    EXPECT_TRUE(control.m_conn.IsEmpty());
    EXPECT_FALSE(control.m_conn.IsData());

    ExTag& ext = static_cast<ExTag&>(obj.TagM(PanTestObj::c_ext));
    control.m_conn.Set(ext);
    // Being bound is not enough: an external tag that refers to nothing still reads as empty.
    EXPECT_TRUE(control.m_conn.IsEmpty());
    EXPECT_FALSE(control.m_conn.IsData());
    ext.SetTag(other.TagAt(PanTestObj::c_width));
    // The connector was not set again after SetTag, so the answer is worked out at the time of the
    // query.
    EXPECT_FALSE(control.m_conn.IsEmpty());
    EXPECT_TRUE(control.m_conn.IsData());
    control.m_conn.Release();

    // A real tag without a value is not empty, but has no data.
    HCell holder;
    Tag& bare = holder.AddTag("Bare", nullptr);
    control.m_conn.Set(bare);
    EXPECT_FALSE(control.m_conn.IsEmpty());
    EXPECT_FALSE(control.m_conn.IsData());
    control.m_conn.Release();
}

TEST_F(TagConnectorTest, KindTests) {
    PanTestObj obj;
    PanBoolControl control(-1, TagPath(), "b", ConditionWrapper());
    struct Case {
        int tag;
        bool dbl, integer, enumi, string, angle;
    };
    // The angle row is true in two columns, because IsInherited accepts derived cells: an
    // AngleCell also passes as a DblCell.
    Case const cases[] = {
        {PanTestObj::c_width, true, false, false, false, false},
        {PanTestObj::c_angle, true, false, false, false, true},
        {PanTestObj::c_count, false, true, false, false, false},
        {PanTestObj::c_mode, false, false, true, false, false},
        {PanTestObj::c_name, false, false, false, true, false},
    };
    for (Case const& c : cases) {
        control.m_conn.Set(obj.TagM(c.tag));
        EXPECT_EQ(control.m_conn.IsInherited<DblCell>(), c.dbl) << c.tag;
        EXPECT_EQ(control.m_conn.IsInherited<IntCell>(), c.integer) << c.tag;
        EXPECT_EQ(control.m_conn.IsInherited<EnumICell>(), c.enumi) << c.tag;
        EXPECT_EQ(control.m_conn.IsInherited<StringCell>(), c.string) << c.tag;
        EXPECT_EQ(control.m_conn.IsType<AngleCell>(), c.angle) << c.tag;
        control.m_conn.Release();
    }
    // A plain double is no angle.
    HCell holder;
    control.m_conn.Set(holder.AddTag("D", new DblCell(1.0)));
    // IsType asks for the angle kind itself, so a plain DblCell fails it while still passing
    // IsInherited<DblCell>.
    EXPECT_FALSE(control.m_conn.IsType<AngleCell>());
    EXPECT_TRUE(control.m_conn.IsInherited<DblCell>());
    control.m_conn.Release();
}

TEST_F(TagConnectorTest, GetDirtMarksTheTagThatOwnsTheValue) {
    PanTestObj obj;
    PanTestObj other;
    // Clears the dirty state first, so that the marks seen below can only come from GetDirt.
    obj.Refresh();
    other.Refresh();
    PanBoolControl control(-1, TagPath(), "b", ConditionWrapper());
    control.m_conn.Set(obj.TagM(PanTestObj::c_count));
    ASSERT_FALSE(obj.TagAt(PanTestObj::c_count).IsDirty());
    IntCell* value = control.m_conn.GetDirt<IntCell>();
    // The pointer is the tag's own cell and not a copy, so writing through it changes the object.
    ASSERT_EQ(value, &obj.Val<IntCell>(PanTestObj::c_count));
    EXPECT_TRUE(obj.TagAt(PanTestObj::c_count).IsDirty());
    // The mark also reaches the object that holds the tag.
    EXPECT_TRUE(obj.IsDirty());
    control.m_conn.Release();

    // Through an external tag the referred tag is marked and its value handed out.
    ExTag& ext = static_cast<ExTag&>(obj.TagM(PanTestObj::c_ext));
    ext.SetTag(other.TagAt(PanTestObj::c_width));
    control.m_conn.Set(ext);
    DistCell* width = control.m_conn.GetDirt<DistCell>();
    ASSERT_EQ(width, &other.Val<DistCell>(PanTestObj::c_width));
    EXPECT_TRUE(other.TagAt(PanTestObj::c_width).IsDirty());
    EXPECT_TRUE(other.IsDirty());
    control.m_conn.Release();
}

TEST(PanelItemLists, LabelListKeepsThePointers) {
    // Kept in a named pointer so that the address itself can be compared below, not just the text.
    static char const* const off = "Off";
    PanStrItems items(3, off, "Auto<A>", "Fix<F>");
    ASSERT_EQ(items.Count(), 3);
    EXPECT_EQ(items.m_labels[0], off);
    EXPECT_STREQ(items.m_labels[1], "Auto<A>");
    EXPECT_STREQ(items.m_labels[2], "Fix<F>");
    // A list of labels alone has no value cells, hence key 0 and a null clone.
    EXPECT_EQ(items.ValueShortKey(), 0u);
    EXPECT_EQ(items.CloneValue(0), nullptr);

    PanStrItems none(0);
    EXPECT_EQ(none.Count(), 0);
    // A negative count is taken as an empty list.
    PanStrItems negative(-4);
    EXPECT_EQ(negative.Count(), 0);
    PanStrItems listed{"a", "b"};
    EXPECT_EQ(listed.Count(), 2);
}

TEST(PanelItemLists, AngleListPairsLabelsWithAngles) {
    using std::numbers::pi;
    // The leading number counts labels and angles together: 8 arguments make 4 pairs.
    PanAngleItems items(8, "90", pi / 2, "45", pi / 4, "30", pi / 6, "10", pi / 18);
    ASSERT_EQ(items.Count(), 4);
    ASSERT_EQ(items.m_values.m_count, 4);
    EXPECT_EQ(items.ValueShortKey(), AngleCell::c_skey);
    double const expected[] = {pi / 2, pi / 4, pi / 6, pi / 18};
    char const* const labels[] = {"90", "45", "30", "10"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(items.m_labels[i], labels[i]);
        Cell* clone = items.CloneValue(i);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->CellSKey(), AngleCell::c_skey);
        // Compared exactly, since the angle must come through the list and the clone without any
        // conversion.
        EXPECT_EQ(static_cast<AngleCell*>(clone)->Val(), expected[i]);
        // Each clone is a separate cell that the caller owns; deleting it leaves the list's value
        // intact.
        EXPECT_NE(clone, items.m_values[i]);
        delete clone;
    }
    // Valid indices run from 0 to 3; one past the end and a negative index both give null.
    EXPECT_EQ(items.CloneValue(4), nullptr);
    EXPECT_EQ(items.CloneValue(-1), nullptr);

    PanAngleItems odd(1, "x");
    EXPECT_EQ(odd.Count(), 0);
    // A trailing label without an angle is dropped: 3 arguments give 3 / 2 = 1 pair, just as the
    // single argument above gives none.
    PanAngleItems three(3, "a", 1.0, "b");
    EXPECT_EQ(three.Count(), 1);
    PanAngleItems listed{{"a", 0.5}, {"b", 1.5}};
    ASSERT_EQ(listed.Count(), 2);
    EXPECT_EQ(static_cast<AngleCell*>(listed.m_values[1])->Val(), 1.5);
}

} // namespace
