/*
 * Checks how panel controls read, correct and write the tags they are bound to, and when they
 * count as enabled. A control is built from a path, its parameters and a condition; IniExTag then
 * binds it to a given tag, while IniTags resolves a stored path from a root cell. Reading is not
 * passive, because a number out of range is corrected in the tag as well. ReleaseTags ends the
 * binding and takes the control off the tag's link list. Many expected values rest on the start
 * values of PanTestObj: count 5, width 1.0 and pair (3, 4).
 */
#include "PanelTestCells.h"
#include "sys/PopupCellManager.h"
#include <string>
#include <vector>

#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using ControlTest = PanelRegistry;

TagPath CountPath() {
    return PanObjPath(PanTestObj::c_count, "Count", IntCell::c_skey);
}

// A condition that answers what its flag says.
class PanFlagCondition : public PanelCondition {
public:
    // Borrowed, not owned: clones share this pointer, so changing the test's bool changes the
    // answer of the clone inside a control too. The bool must outlive them all.
    bool* flag;
    explicit PanFlagCondition(bool* f) : flag(f) {}
    PanelCondition* Clone() const override { return new PanFlagCondition(flag); }
    bool Condition(NumPanel& /*panel*/) override { return *flag; }
};

TEST_F(ControlTest, ControlsAreNeverMadeByKeyAndReportTheirBase) {
    unsigned long long const kinds[] = {
        PanIntControl::c_skey,        PanDblControl::c_skey,      PanBoolControl::c_skey,
        PanStringControl::c_skey,     PanLibViewControl::c_skey,  PanEnumControl::c_skey,
        PanComboControl::c_skey,      PanIntVec2Control::c_skey,  PanBtnControl::c_skey,
        PanHiddenDataControl::c_skey, PanGroupControl::c_skey,    PanHGroupControl::c_skey,
        PanStaticTextControl::c_skey, PanSeparatorControl::c_skey};
    for (unsigned long long key : kinds) {
        // The two checks belong together: a kind has an entry in the cell table, yet making it by
        // key gives null. Finding an entry therefore does not mean that the class can be created.
        ASSERT_NE(Cell::FindCellDesc(key), nullptr) << std::hex << key;
        EXPECT_EQ(Cell::CreateBySKey(key), nullptr) << std::hex << key;
        EXPECT_EQ(Cell::FindCellDesc(key)->base_skey(), NumPanelControl::c_skey);
        EXPECT_TRUE(Cell::IsSKeyInherited(key, HCell::c_skey));
    }
    // The host form the kinds share has a key but no entry: it is-a only itself.
    EXPECT_EQ(Cell::FindCellDesc(LwControl::c_skey), nullptr);
    EXPECT_EQ(Cell::CreateBySKey(LwControl::c_skey), nullptr);
    EXPECT_TRUE(Cell::IsSKeyInherited(LwControl::c_skey, LwControl::c_skey));
    // The answer follows the registered chain of bases, not the C++ one. Without an entry there is
    // no chain to walk, so just the comparison with its own key succeeds.
    EXPECT_FALSE(Cell::IsSKeyInherited(LwControl::c_skey, NumPanelControl::c_skey));
    EXPECT_EQ(Cell::CreateBySKey(NumPanelControl::c_skey), nullptr);
    EXPECT_EQ(Cell::FindCellDesc(NumPanelControl::c_skey)->base_skey(), HCell::c_skey);
    PanBoolControl control(-1, TagPath(), "b", ConditionWrapper());
    EXPECT_EQ(control.BaseCellSKey(), NumPanelControl::c_skey);
    EXPECT_EQ(control.WindowIdCount(), 1);
    EXPECT_EQ(control.m_first_id, -1);
    // Clone gives null for a control; its content is passed on with Copy instead, as
    // CopyTakesParametersPathAndCondition shows.
    EXPECT_EQ(control.Clone(), nullptr);
}

TEST_F(ControlTest, KindConstructorsKeepThePathAndTheCondition) {
    bool allow = true;
    ConditionWrapper cond(new PanFlagCondition(&allow));
    TagPath const path = CountPath();
    PanIntControl control(7, path, IntParamCell(1, 0, 9), "n", cond);
    ASSERT_EQ(control.m_path.m_count, 1);
    EXPECT_TRUE(control.m_path == path);
    EXPECT_STREQ(control.m_path.m_text.Str(), path.m_text.Str());
    ASSERT_NE(control.m_cond.m_obj, nullptr);
    // A clone: the wrapper keeps its own.
    EXPECT_NE(control.m_cond.m_obj, cond.m_cond.m_obj);

    PanTestObj obj;
    // The condition is asked with a panel as its argument, so the panel has to be set before
    // IsEnabled can answer true.
    control.SetPanel(obj.Pan());
    EXPECT_TRUE(control.IsEnabled());
    allow = false;
    EXPECT_FALSE(control.IsEnabled());

    // Without a panel a condition cannot be asked: disabled; without a condition: enabled.
    PanIntControl loose(7, path, IntParamCell(1, 0, 9), "n", cond);
    EXPECT_FALSE(loose.IsEnabled());
    PanIntControl free(7, path, IntParamCell(1, 0, 9), "n", ConditionWrapper());
    EXPECT_TRUE(free.IsEnabled());

    PanStaticTextControl text(1, "t", cond);
    text.SetPanel(obj.Pan());
    EXPECT_FALSE(text.IsEnabled());
    allow = true;
    EXPECT_TRUE(text.IsEnabled());
}

TEST_F(ControlTest, ConditionsResolveTheirPathsThroughThePanel) {
    PanTestObj obj;
    NumPanel& panel = obj.Pan();
    // The condition looks up the count by a path of its own, and the panel can resolve that path
    // once the object is added as a root. The control's path, which leads to the mode, plays no
    // part in the answer.
    panel.AddTagsRootPath(obj, ROOT_PATH_FULL);
    PanBoolControl control(1, PanObjPath(PanTestObj::c_mode, "Mode", ec_2D3D::c_skey), "b",
                           ConditionWrapper(new PanCountPositive()));
    control.SetPanel(panel);
    EXPECT_TRUE(control.IsEnabled());
    obj.Val<IntCell>(PanTestObj::c_count).Ini(0);
    EXPECT_FALSE(control.IsEnabled());
    // Once the root is gone the path resolves to the empty cell, which the condition refuses.
    obj.Val<IntCell>(PanTestObj::c_count).Ini(3);
    // The count is back at a positive 3, so the false answer below can come just from the lost
    // root.
    panel.Reset();
    EXPECT_FALSE(control.IsEnabled());
}

TEST_F(ControlTest, IntegerControlClampsOnReadAndWritesThroughTheTag) {
    PanTestObj obj;
    // The arguments run ratio, minimum, maximum, as the three fields checked below show.
    IntParamCell param(2, 2, INT_MAX);
    PanIntControl control(-1, CountPath(), param, "n", ConditionWrapper());
    EXPECT_EQ(control.m_min, 2);
    EXPECT_EQ(control.m_max, INT_MAX);
    EXPECT_EQ(control.m_ratio, 2);
    // Unbound: the minimum.
    EXPECT_EQ(control.ValueFromData(), 2);

    control.IniExTag(obj, obj.TagM(PanTestObj::c_count));
    obj.Val<IntCell>(PanTestObj::c_count).Ini(0);
    // Clears the dirt left by the setup, so that a dirty tag below proves that the read itself
    // wrote to it.
    obj.Refresh();
    EXPECT_EQ(control.ValueFromData(), 2);
    EXPECT_EQ(obj.Val<IntCell>(PanTestObj::c_count).Val(), 2);
    EXPECT_TRUE(obj.TagAt(PanTestObj::c_count).IsDirty());

    // A ratio of 0 is replaced by 1, while the limits -5 and 5 are kept as given.
    PanIntControl small(-1, CountPath(), IntParamCell(0, -5, 5), "n", ConditionWrapper());
    EXPECT_EQ(small.m_ratio, 1);
    small.IniExTag(obj, obj.TagM(PanTestObj::c_count));
    obj.Val<IntCell>(PanTestObj::c_count).Ini(99);
    EXPECT_EQ(small.ValueFromData(), 5);
    EXPECT_EQ(obj.Val<IntCell>(PanTestObj::c_count).Val(), 5);
    obj.Refresh();
    // The stored 5 is already in range, so this read returns it and leaves the tag clean; a tag is
    // marked just when the read had to correct it.
    EXPECT_EQ(small.ValueFromData(), -1 + 6);
    EXPECT_FALSE(obj.TagAt(PanTestObj::c_count).IsDirty());

    // The limits belong to the control and not to the tag: -3 fits this control's range of -5 to
    // 5, although the other control on the same tag has a minimum of 2.
    small.ValueToDataDirt(-3);
    EXPECT_EQ(obj.Val<IntCell>(PanTestObj::c_count).Val(), -3);
    EXPECT_TRUE(obj.TagAt(PanTestObj::c_count).IsDirty());
    EXPECT_TRUE(small.IsDirty());
    // Writing tells the other control bound to the tag.
    EXPECT_TRUE(control.IsDirty());

    // A tag of another kind reads as the minimum and is never written.
    PanIntControl wrong(-1, CountPath(), IntParamCell(4, 3, 8), "n", ConditionWrapper());
    // Binding accepts a tag of the wrong class; the mismatch shows up later, when the value is
    // read or written.
    wrong.IniExTag(obj, obj.TagM(PanTestObj::c_name));
    EXPECT_EQ(wrong.ValueFromData(), 3);
    wrong.ValueToDataDirt(5);
    EXPECT_TRUE(obj.Val<StringCell>(PanTestObj::c_name).Val().IsEmpty());

    // Releasing unregisters the control.
    int const links = obj.TagAt(PanTestObj::c_count).LinkCount();
    control.ReleaseTags();
    EXPECT_EQ(obj.TagAt(PanTestObj::c_count).LinkCount(), links - 1);
    // After the release the control falls back to its minimum of 2 and no longer sees the -3 that
    // the tag still holds.
    EXPECT_EQ(control.ValueFromData(), 2);
}

TEST_F(ControlTest, DoubleControlClampsAndRefusesNaN) {
    PanTestObj obj;
    // A ratio of zero, like the NaN further down, is replaced by 1.0.
    PanDblControl zero(-1, TagPath(), UNIT_DIST, DblParamCell(0.0, 0.0, 10.0), "w",
                       ConditionWrapper());
    EXPECT_EQ(zero.m_ratio, 1.0);
    EXPECT_EQ(zero.m_unit, UNIT_DIST);
    PanDblControl nanParam(-1, TagPath(), UNIT_DIST,
                           DblParamCell(std::numeric_limits<double>::quiet_NaN(), 0.0, 10.0), "w",
                           ConditionWrapper());
    EXPECT_EQ(nanParam.m_ratio, 1.0);

    // The path may stay empty because IniExTag gets the tag directly. The ratio of 0.25 lies below
    // the minimum of 0.5 and comes out as 0.5.
    PanDblControl control(-1, TagPath(), UNIT_DIST, DblParamCell(0.25, 0.5, 10.0), "w",
                          ConditionWrapper());
    EXPECT_EQ(control.m_min, 0.5);
    EXPECT_EQ(control.m_max, 10.0);
    EXPECT_EQ(control.m_ratio, 0.5);
    control.IniExTag(obj, obj.TagM(PanTestObj::c_width));
    struct Case {
        double stored, read;
    };
    // Each row is checked twice, as the value returned and as the value now in the tag. NaN needs
    // its own row, since it fails every comparison and would slip through a plain test against the
    // two limits.
    Case const cases[] = {{1.0, 1.0},
                          {0.1, 0.5},
                          {20.0, 10.0},
                          {-std::numeric_limits<double>::infinity(), 0.5},
                          {std::numeric_limits<double>::infinity(), 10.0},
                          {std::numeric_limits<double>::quiet_NaN(), 0.5}};
    for (Case const& c : cases) {
        obj.Val<DistCell>(PanTestObj::c_width).Ini(c.stored);
        EXPECT_EQ(control.ValueFromData(), c.read) << c.stored;
        EXPECT_EQ(obj.Val<DistCell>(PanTestObj::c_width).Val(), c.read) << c.stored;
    }
    control.ValueToDataDirt(3.5);
    EXPECT_EQ(obj.Val<DistCell>(PanTestObj::c_width).Val(), 3.5);
    // A NaN is treated differently on the way in: the write is dropped and 3.5 stays, whereas a
    // NaN found in the tag is read as the minimum.
    control.ValueToDataDirt(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(obj.Val<DistCell>(PanTestObj::c_width).Val(), 3.5);
    // An angle is a double too.
    PanDblControl angle(-1, TagPath(), UNIT_ANGLE, DblParamCell(1.0, 0.0, 7.0), "a",
                        ConditionWrapper());
    angle.IniExTag(obj, obj.TagM(PanTestObj::c_angle));
    angle.ValueToDataDirt(1.25);
    EXPECT_EQ(obj.Val<AngleCell>(PanTestObj::c_angle).Val(), 1.25);
    // Another kind reads as the minimum.
    angle.ReleaseTags();
    angle.IniExTag(obj, obj.TagM(PanTestObj::c_count));
    EXPECT_EQ(angle.ValueFromData(), 0.0);
    // The foreign tag keeps its 5; the minimum is just the answer and is not written back.
    EXPECT_EQ(obj.Val<IntCell>(PanTestObj::c_count).Val(), 5);
}

TEST_F(ControlTest, AngleEnumerationMatchesWithinATenthOfADegree) {
    using std::numbers::pi;
    PanTestObj obj;
    // The leading count is the number of arguments that follow, not of items: 8 arguments make 4
    // pairs of label and angle.
    PanAngleItems items(8, "90", pi / 2, "45", pi / 4, "30", pi / 6, "10", pi / 18);
    PanEnumControl control(-1, TagPath(), ENUM_CONTROL_ANGLE, items, "a", ConditionWrapper());
    ASSERT_EQ(control.m_values.m_count, 4);
    EXPECT_EQ(control.ReadIdxValue(), -1);
    control.IniExTag(obj, obj.TagM(PanTestObj::c_angle));
    AngleCell& angle = obj.Val<AngleCell>(PanTestObj::c_angle);
    struct Case {
        double stored;
        int index;
    };
    // A tenth of a degree is about 0.001745 radians. 0.7855 is 0.0001 away from pi / 4 and matches
    // item 1, while 0.79 is 0.0046 away and matches nothing. The offsets 0.00174 and 0.00175 lie
    // just inside and just outside the limit.
    Case const cases[] = {{0.7855, 1},
                          {0.79, -1},
                          {pi / 18 + 0.00174, 3},
                          {pi / 18 + 0.00175, -1},
                          {pi / 2 - 0.0017, 0},
                          {std::numeric_limits<double>::quiet_NaN(), -1}};
    for (Case const& c : cases) {
        angle.Ini(c.stored);
        EXPECT_EQ(control.ReadIdxValue(), c.index) << c.stored;
    }
    control.WriteIdxValueDirt(2);
    // The write stores the item's exact angle, not an index, so reading it back finds the same
    // item.
    EXPECT_EQ(angle.Val(), pi / 6);
    EXPECT_EQ(control.ReadIdxValue(), 2);
    // An index naming no item writes nothing.
    for (int bad : {-1, 4, INT_MAX, INT_MIN}) {
        control.WriteIdxValueDirt(bad);
        EXPECT_EQ(angle.Val(), pi / 6) << bad;
    }
}

TEST_F(ControlTest, TextEnumerationReadsAndWritesTheIndex) {
    PanTestObj obj;
    PanStrItems items(2, "2D", "3D");
    PanEnumControl control(-1, TagPath(), ENUM_CONTROL_TEXT, items, "m", ConditionWrapper());
    EXPECT_EQ(control.m_labels.Length(), 2);
    // A text enumeration keeps no values, because the index itself is what the tag stores.
    EXPECT_EQ(control.m_values.m_count, 0);
    control.IniExTag(obj, obj.TagM(PanTestObj::c_mode));
    EXPECT_EQ(control.ReadIdxValue(), 0);
    control.WriteIdxValueDirt(1);
    EXPECT_EQ(obj.Val<ec_2D3D>(PanTestObj::c_mode).Int(), 1);
    EXPECT_EQ(control.ReadIdxValue(), 1);
    control.ReleaseTags();
    control.IniExTag(obj, obj.TagM(PanTestObj::c_count));
    // The index is not limited to the labels: with two of them, a stored 5 is returned as 5. A
    // caller must check the range before using it to pick a label.
    EXPECT_EQ(control.ReadIdxValue(), 5);
    control.WriteIdxValueDirt(0);
    EXPECT_EQ(obj.Val<IntCell>(PanTestObj::c_count).Val(), 0);
    control.ReleaseTags();
    control.IniExTag(obj, obj.TagM(PanTestObj::c_width));
    // A tag holding a double has no index: it reads as -1, and the write below leaves its 1.0
    // alone.
    EXPECT_EQ(control.ReadIdxValue(), -1);
    control.WriteIdxValueDirt(1);
    EXPECT_EQ(obj.Val<DistCell>(PanTestObj::c_width).Val(), 1.0);
}

TEST_F(ControlTest, ComboOverAnIntegerCorrectsTheStoredIndex) {
    PanTestObj obj;
    PanStrItems items(3, "a", "b", "c");
    PanComboControl control(-1, CountPath(), items, "c", ConditionWrapper());
    // The constructor chosen sets the mode: 1 for fixed labels as here, 0 when no labels are
    // given, 2 when a path to an item list is given.
    EXPECT_EQ(control.m_mode, 1);
    EXPECT_EQ(control.CalcPopupI(), 0); // nothing bound
    control.IniExTag(obj, obj.TagM(PanTestObj::c_count));
    IntCell& count = obj.Val<IntCell>(PanTestObj::c_count);
    count.Ini(7);
    // With three labels the valid range is -1 to 2. A stored 7 becomes 2, while -5 becomes -1 and
    // not 0, so a negative value never turns into a choice of the first item.
    EXPECT_EQ(control.CalcPopupI(), 2);
    EXPECT_EQ(count.Val(), 2);
    count.Ini(-5);
    EXPECT_EQ(control.CalcPopupI(), -1);
    EXPECT_EQ(count.Val(), -1);
    count.Ini(1);
    EXPECT_EQ(control.CalcPopupI(), 1);
    control.ChangePopupI(0);
    EXPECT_EQ(count.Val(), 0);

    Container<DynamicString<char>> names;
    control.CalcPopupNames(names);
    ASSERT_EQ(names.m_count, 3);
    EXPECT_STREQ(names[2]->Str(), "c");

    // An enumeration tag is corrected the same way.
    control.ReleaseTags();
    control.IniExTag(obj, obj.TagM(PanTestObj::c_mode));
    // The upper limit comes from the combo's three labels, so 40 becomes 2.
    obj.Val<ec_2D3D>(PanTestObj::c_mode).IntM() = 40;
    EXPECT_EQ(control.CalcPopupI(), 2);
    EXPECT_EQ(obj.Val<ec_2D3D>(PanTestObj::c_mode).Int(), 2);
    control.ChangePopupI(1);
    EXPECT_EQ(obj.Val<ec_2D3D>(PanTestObj::c_mode).Int(), 1);
    // Another kind answers 0 and takes nothing.
    control.ReleaseTags();
    control.IniExTag(obj, obj.TagM(PanTestObj::c_width));
    // This 0 is also the answer when nothing is bound, so it does not prove that the first item is
    // chosen.
    EXPECT_EQ(control.CalcPopupI(), 0);
    control.ChangePopupI(2);
    EXPECT_EQ(obj.Val<DistCell>(PanTestObj::c_width).Val(), 1.0);
}

namespace {

// A preset list whose names appear only when refreshed, and which remembers the chosen preset.
class ComboTestPresets : public PopupCellManager {
public:
    std::vector<std::string> m_names;
    int m_refreshes = 0;
    int m_chosen = -1;
    void PopupRefreshName() override {
        // Counting the calls lets the test tell whether a filled list is refreshed again.
        ++m_refreshes;
        m_names = {"Small", "Medium", "Large"};
    }
    void ChangePopupI(int item) override { m_chosen = item; }
    int PopupCount() const override { return static_cast<int>(m_names.size()); }
    // The pointer refers to a string inside m_names, so it must not be kept across a refresh,
    // which replaces the strings. An index out of range gives null.
    const char* PopupName(int item) const override {
        return item >= 0 && item < PopupCount() ? m_names[item].c_str() : nullptr;
    }
};

// A cell that offers its own member as the popup manager, so the manager lives exactly as long as
// the cell.
class ComboTestPopupSet : public HCell {
public:
    ComboTestPresets m_presets;
    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_presets; }
    PopupCellManager* PopupManagerM() override { return &m_presets; }
};

class ComboTestOwner : public HCell {
public:
    ComboTestOwner() { AddTag("Size", new ComboTestPopupSet()); }
    // The cast relies on the constructor, which put a ComboTestPopupSet into tag 0.
    ComboTestPopupSet& Set() { return static_cast<ComboTestPopupSet&>(*TagM(0).GetM()); }
};

} // namespace

TEST_F(ControlTest, ComboOverAPresetPopupListsAndChoosesItsPresets) {
    ComboTestOwner owner;
    PanComboControl control(-1, TagPath(), "c", ConditionWrapper());
    EXPECT_EQ(control.m_mode, 0);
    Container<DynamicString<char>> none;
    control.CalcPopupNames(none); // nothing connected: no names
    EXPECT_EQ(none.m_count, 0);

    control.IniExTag(owner, owner.TagM(0));
    ComboTestPresets& presets = owner.Set().m_presets;
    Container<DynamicString<char>> names;
    control.CalcPopupNames(names);
    EXPECT_EQ(presets.m_refreshes, 1); // an empty popup is refreshed before it is listed
    ASSERT_EQ(names.m_count, 3);
    EXPECT_STREQ(names[0]->Str(), "Small");
    EXPECT_STREQ(names[2]->Str(), "Large");
    Container<DynamicString<char>> again;
    control.CalcPopupNames(again);
    // The names are there by now, so the second listing does not refresh them and the count stays
    // at 1.
    EXPECT_EQ(presets.m_refreshes, 1);
    EXPECT_EQ(again.m_count, 3);

    // A popup has no current choice; a choice goes to the popup, not into the tag.
    EXPECT_EQ(control.CalcPopupI(), -1);
    control.ChangePopupI(1);
    EXPECT_EQ(presets.m_chosen, 1);
    // The tag is marked even though its cell was not replaced.
    EXPECT_TRUE(owner.TagC(0).IsDirty());
}

TEST_F(ControlTest, ComboOverAStringMatchesLabels) {
    PanTestObj obj;
    PanStrItems items(3, "Off", "Auto<A>", "Fix<F>");
    PanComboControl control(-1, TagPath(), items, "c", ConditionWrapper());
    control.IniExTag(obj, obj.TagM(PanTestObj::c_name));
    StringCell& name = obj.Val<StringCell>(PanTestObj::c_name);
    EXPECT_EQ(control.CalcPopupI(), -1); // empty
    name.ValM().SetString("Fix<F>");
    EXPECT_EQ(control.CalcPopupI(), 2);
    // The whole label is compared, including the part in angle brackets, and case matters.
    name.ValM().SetString("fix<f>");
    EXPECT_EQ(control.CalcPopupI(), -1);
    control.ChangePopupI(1);
    EXPECT_STREQ(name.Val().Str(), "Auto<A>");
    // An index outside 0 to 2 clears the string instead of keeping the old "Auto<A>", so no
    // earlier choice stays behind.
    control.ChangePopupI(5);
    EXPECT_TRUE(name.Val().IsEmpty());
    control.ChangePopupI(-1);
    EXPECT_TRUE(name.Val().IsEmpty());
    // A string without its terminator matches nothing.
    name.ValM().SetString("Off");
    // m_length includes the terminator, so the last element is the zero after "Off". With it
    // overwritten, a plain string comparison could run past the end of the buffer.
    name.ValM().m_chars.m_buffer[name.ValM().m_chars.m_length - 1] = 'x';
    EXPECT_EQ(control.CalcPopupI(), -1);
}

TEST_F(ControlTest, ComboOverAnItemListFollowsTheList) {
    PanTestObj obj;
    StringContCell& list = obj.Val<StringContCell>(PanTestObj::c_names);
    // MoveItemToCont returns the array to use from now on, so its result has to go back into
    // m_items on every turn.
    for (char const* s : {"red", "green", "blue"})
        list.ValM().m_items = MoveItemToCont(list.ValM().m_items, list.ValM().m_count,
                                             list.ValM().m_capacity, new DynamicString<char>(s), 4);
    TagPath const itemsPath = PanObjPath(PanTestObj::c_names, "Names", StringContCell::c_skey);
    PanComboControl control(-1, TagPath(), itemsPath, "c", ConditionWrapper());
    EXPECT_EQ(control.m_mode, 2);
    Container<DynamicString<char>> none;
    control.CalcPopupNames(none);
    EXPECT_EQ(none.m_count, 0);

    // This binds just the item list, from the second path. The tag that holds the chosen text is
    // bound separately by IniExTag further down.
    control.IniTags(obj);
    EXPECT_EQ(control.m_items_tag.GetObj(), &obj.TagM(PanTestObj::c_names));
    // The control is entered in the list tag's links as well, at index 0 as the first one there.
    EXPECT_EQ(obj.TagAt(PanTestObj::c_names).LinksM().FindCell(control), 0);
    Container<DynamicString<char>> names;
    control.CalcPopupNames(names);
    ASSERT_EQ(names.m_count, 3);
    EXPECT_STREQ(names[1]->Str(), "green");

    control.IniExTag(obj, obj.TagM(PanTestObj::c_name));
    obj.Val<StringCell>(PanTestObj::c_name).ValM().SetString("blue");
    EXPECT_EQ(control.CalcPopupI(), 2);
    control.ChangePopupI(0);
    EXPECT_STREQ(obj.Val<StringCell>(PanTestObj::c_name).Val().Str(), "red");
    // The list has three items, so index 3 is one past the end and clears the text.
    control.ChangePopupI(3);
    EXPECT_TRUE(obj.Val<StringCell>(PanTestObj::c_name).Val().IsEmpty());
    // One release ends both bindings, the one to the text and the one to the list; -1 means that
    // the control is no longer found among the links.
    control.ReleaseTags();
    EXPECT_EQ(obj.TagAt(PanTestObj::c_names).LinksM().FindCell(control), -1);

    // A path that ends on a cell, or names a tag beyond the cell's list, binds nothing.
    PanComboControl onCell(-1, TagPath(), PanObjPath(-1, "", 0), "c", ConditionWrapper());
    onCell.IniTags(obj);
    EXPECT_EQ(onCell.m_items_tag.GetObj(), nullptr);
    PanComboControl beyond(-1, TagPath(), PanObjPath(500, "X", 0), "c", ConditionWrapper());
    beyond.IniTags(obj);
    EXPECT_EQ(beyond.m_items_tag.GetObj(), nullptr);
}

TEST_F(ControlTest, ComboIsEnabledOnlyWithData) {
    PanTestObj obj;
    PanComboControl control(-1, TagPath(), "c", ConditionWrapper());
    EXPECT_EQ(control.m_mode, 0);
    control.SetPanel(obj.Pan());
    // There is a panel and no condition to refuse, yet the combo stays disabled until a tag is
    // bound.
    EXPECT_FALSE(control.IsEnabled());
    control.IniExTag(obj, obj.TagM(PanTestObj::c_count));
    EXPECT_TRUE(control.IsEnabled());
    Container<DynamicString<char>> names;
    control.CalcPopupNames(names);
    // Enabled does not mean that there is something to list: a combo without labels on an integer
    // tag has no names.
    EXPECT_EQ(names.m_count, 0);
}

TEST_F(ControlTest, GroupHeadersGovernWhileThePanelIsDisabled) {
    PanTestObj obj;
    NumPanel& panel = obj.Pan();
    bool allow = true;
    auto* open = new PanGroupControl(-1, TagPath(), true, "Open", false);
    auto* first = new PanBoolControl(-1, TagPath(), "a", ConditionWrapper());
    // The flag before the label ends up in m_first, which says whether the header's controls stay
    // enabled while the panel is disabled.
    auto* closed = new PanGroupControl(-1, TagPath(), false, "Closed", true);
    auto* second =
        new PanBoolControl(-1, TagPath(), "b", ConditionWrapper(new PanFlagCondition(&allow)));
    auto* row = new PanHGroupControl(-1);
    auto* inRow = new PanBoolControl(-1, TagPath(), "r", ConditionWrapper());
    row->ConnectAdd(inRow);
    // The order matters: a header governs the controls after it, up to the next header. So "Open"
    // governs "a", and "Closed" governs "b" and the row.
    for (HCell* c : std::initializer_list<HCell*>{open, first, closed, second, row})
        panel.ConnectAdd(c);
    for (NumPanelControl* c : std::initializer_list<NumPanelControl*>{open, first, closed, second})
        c->SetPanel(panel);
    // The row passes the panel on to its member, which never gets a SetPanel call of its own here.
    row->SetPanel(panel);
    EXPECT_EQ(inRow->Panel(), &panel);

    // Enabled panel: each control follows its own condition.
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_TRUE(second->IsEnabled());
    EXPECT_TRUE(inRow->IsEnabled());
    // A closed header has no effect while the panel is enabled.
    EXPECT_TRUE(closed->IsEnabled());
    allow = false;
    EXPECT_FALSE(second->IsEnabled());
    allow = true;

    panel.Enable(false);
    EXPECT_TRUE(open->IsEnabled());
    EXPECT_TRUE(first->IsEnabled());
    EXPECT_FALSE(closed->IsEnabled());
    EXPECT_FALSE(second->IsEnabled());
    // The member of a row looks before the row.
    EXPECT_FALSE(inRow->IsEnabled());
    closed->m_first = true;
    EXPECT_TRUE(inRow->IsEnabled());
    // An open header does not overrule a condition: in a disabled panel both have to agree before
    // "b" is enabled.
    allow = false;
    EXPECT_FALSE(second->IsEnabled());
}

TEST_F(ControlTest, HorizontalGroupForwardsToItsMembers) {
    PanTestObj obj;
    auto* row = new PanHGroupControl(-1);
    auto* a = new PanIntControl(-1, CountPath(), IntParamCell(1, 0, 10), "a", ConditionWrapper());
    auto* b = new PanIntControl(-1, CountPath(), IntParamCell(1, 0, 10), "b", ConditionWrapper());
    row->ConnectAdd(a);
    row->ConnectAdd(b);
    obj.Pan().ConnectAdd(row);
    row->IniExTag(obj, obj.TagM(PanTestObj::c_count));
    // The two links are those of the members; the row passes the binding on and does not register
    // itself.
    EXPECT_EQ(obj.TagAt(PanTestObj::c_count).LinkCount(), 2);
    EXPECT_EQ(a->ValueFromData(), 5);
    row->ReleaseTags();
    EXPECT_EQ(obj.TagAt(PanTestObj::c_count).LinkCount(), 0);
}

TEST_F(ControlTest, IntegerPairReadsTheTagOrAsksTheOwner) {
    PanTestObj obj;
    // Added to the panel ahead of the pair, because the pair takes its index from an integer
    // control that comes before it.
    auto* before =
        new PanIntControl(-1, CountPath(), IntParamCell(1, 0, 10), "n", ConditionWrapper());
    // With the plain Cell key as action class, the pair reads and writes its tag directly.
    auto* pair = new PanIntVec2Control(-1, TagPath(), Cell::c_skey, "p", ConditionWrapper());
    obj.Pan().ConnectAdd(before);
    obj.Pan().ConnectAdd(pair);
    pair->SetPanel(obj.Pan());
    // An unbound pair is disabled even without a condition, and it reads as (0, 0).
    EXPECT_FALSE(pair->IsValid());
    EXPECT_FALSE(pair->IsEnabled());
    EXPECT_EQ(pair->ValueFromData(), Vec2<int>(0, 0));

    pair->IniExTag(obj, obj.TagM(PanTestObj::c_pair));
    EXPECT_TRUE(pair->IsValid());
    EXPECT_TRUE(pair->IsEnabled());
    EXPECT_EQ(pair->ValueFromData(), Vec2<int>(3, 4));
    pair->ValueToDataDirt(Vec2<int>(-7, 8));
    EXPECT_EQ(obj.Val<Vec2ICell>(PanTestObj::c_pair).Val(), Vec2<int>(-7, 8));
    EXPECT_TRUE(obj.TagAt(PanTestObj::c_pair).IsDirty());

    // The previous integer control gives the index.
    EXPECT_EQ(pair->Index(), 0); // unbound: its minimum
    before->IniExTag(obj, obj.TagM(PanTestObj::c_count));
    EXPECT_EQ(pair->Index(), 5);

    // An action class that cannot be made reads (0, 0) and writes nothing.
    PanIntVec2Control action(-1, TagPath(), Crc64("NoSuchAction"), "p", ConditionWrapper());
    // The tag is bound and holds (-7, 8), so the (0, 0) below comes from the action that could not
    // be made, not from a missing tag.
    action.IniExTag(obj, obj.TagM(PanTestObj::c_pair));
    EXPECT_EQ(action.ValueFromData(), Vec2<int>(0, 0));
    action.ValueToDataDirt(Vec2<int>(1, 1));
    EXPECT_EQ(obj.Val<Vec2ICell>(PanTestObj::c_pair).Val(), Vec2<int>(-7, 8));

    int const links = obj.TagAt(PanTestObj::c_pair).LinkCount();
    pair->ReleaseTags();
    EXPECT_EQ(obj.TagAt(PanTestObj::c_pair).LinkCount(), links - 1);
    EXPECT_FALSE(pair->IsValid());
    before->ReleaseTags();
}

TEST_F(ControlTest, ButtonTakesItsActionAndTargetsTheRoot) {
    PanTestObj obj;
    SObject<Cell> action;
    action.m_obj = new IntCell(4);
    // Kept for comparison, since the button takes over the object and leaves the caller's holder
    // empty.
    Cell* const given = action.m_obj;
    PanBtnControl button(-1, PanObjPath(-1, "", 0), action, "go", ConditionWrapper());
    EXPECT_EQ(action.m_obj, nullptr);
    EXPECT_EQ(button.m_action.m_obj, given);
    button.SetPanel(obj.Pan());
    EXPECT_FALSE(button.IsEnabled());
    button.IniTags(obj);
    // The index -1 makes the path end on the cell itself, so the target is the root object and not
    // one of its tags.
    EXPECT_EQ(button.m_target.GetObj(), &obj);
    EXPECT_TRUE(button.IsEnabled());
    button.ReleaseTags();
    // The button still has its action here; losing the target alone disables it.
    EXPECT_FALSE(button.IsEnabled());

    // A path of another class targets nothing.
    PanTestSet set;
    button.IniTags(set);
    EXPECT_EQ(button.m_target.GetObj(), nullptr);

    // A copy clones the action.
    SObject<Cell> none;
    PanBtnControl copy(-1, TagPath(), none, "c", ConditionWrapper());
    copy.Copy(button);
    ASSERT_NE(copy.m_action.m_obj, nullptr);
    // Each button owns its action, so the copy needs an object of its own with the same value, 4.
    EXPECT_NE(copy.m_action.m_obj, given);
    EXPECT_EQ(static_cast<IntCell*>(copy.m_action.m_obj)->Val(), 4);
    EXPECT_TRUE(copy.m_path == button.m_path);
}

TEST_F(ControlTest, HiddenDataListensToItsTag) {
    PanTestObj obj;
    PanHiddenDataControl hidden(-1, PanObjPath(PanTestObj::c_width, "Width", DistCell::c_skey));
    // The value class is taken from the path when the control is built, before any tag is bound.
    EXPECT_EQ(hidden.m_value_key, DistCell::c_skey);
    hidden.IniExTag(obj, obj.TagM(PanTestObj::c_width));
    EXPECT_EQ(hidden.m_tag.GetObj(), &obj.TagM(PanTestObj::c_width));
    EXPECT_EQ(obj.TagAt(PanTestObj::c_width).LinkCount(), 1);
    // Clears the earlier dirt, so that a dirty control after GetDirt shows that the tag passed its
    // change on through the link.
    obj.Refresh();
    static_cast<Tag&>(obj.TagM(PanTestObj::c_width)).GetDirt();
    EXPECT_TRUE(hidden.IsDirty());
    hidden.ReleaseTags();
    EXPECT_EQ(obj.TagAt(PanTestObj::c_width).LinkCount(), 0);

    // An empty path gives no value class.
    PanHiddenDataControl bare(-1, TagPath());
    EXPECT_EQ(bare.m_value_key, 0u);
}

TEST_F(ControlTest, CopyTakesParametersPathAndCondition) {
    bool allow = false;
    PanIntControl src(-1, CountPath(), IntParamCell(3, 1, 9), "n",
                      ConditionWrapper(new PanFlagCondition(&allow)));
    PanIntControl dst(-1, TagPath(), IntParamCell(0, 0, 1), "m", ConditionWrapper());
    dst.Copy(src);
    EXPECT_EQ(dst.m_min, 1);
    EXPECT_EQ(dst.m_max, 9);
    EXPECT_EQ(dst.m_ratio, 3);
    EXPECT_TRUE(dst.m_path == src.m_path);
    PanTestObj obj;
    dst.SetPanel(obj.Pan());
    // The target was built without a condition, so being disabled proves that the source's
    // condition came along with the copy.
    EXPECT_FALSE(dst.IsEnabled());

    PanGroupControl g1(-1, TagPath(), true, "a", true);
    PanGroupControl g2(-1, TagPath(), false, "b", false);
    g2.Copy(g1);
    EXPECT_TRUE(g2.m_first);
    EXPECT_TRUE(g2.m_second);

    PanAngleItems items{{"a", 0.5}};
    PanEnumControl e1(-1, TagPath(), ENUM_CONTROL_ANGLE, items, "e", ConditionWrapper());
    PanEnumControl e2;
    e2.Copy(e1);
    EXPECT_EQ(e2.m_type, ENUM_CONTROL_ANGLE);
    ASSERT_EQ(e2.m_values.m_count, 1);
    // The values are held by pointer, and the copy must have its own so that the two controls do
    // not share one object.
    EXPECT_NE(e2.m_values[0], e1.m_values[0]);

    // Another class is not copied.
    PanDblControl other(-1, TagPath(), UNIT_DIST, DblParamCell(1.0, 0.0, 2.0), "d",
                        ConditionWrapper());
    PanIntControl kept(-1, TagPath(), IntParamCell(0, 0, 1), "m", ConditionWrapper());
    kept.Copy(other);
    // The maximum stays 1 instead of becoming 2: nothing is taken over from a control of another
    // class.
    EXPECT_EQ(kept.m_max, 1);

    // Handing over references also hands over the condition.
    PanTestObj data;
    src.IniExTag(data, data.TagM(PanTestObj::c_count));
    PanIntControl taker(-1, TagPath(), IntParamCell(0, 0, 100), "t", ConditionWrapper());
    // Unlike Copy, this hands over the live binding: the taker points at the same tag without an
    // IniExTag call of its own.
    taker.CopyTagsLinks(src);
    EXPECT_EQ(taker.m_conn.m_tag.GetObj(), &data.TagM(PanTestObj::c_count));
    ASSERT_NE(taker.m_cond.m_obj, nullptr);
    taker.SetPanel(obj.Pan());
    EXPECT_FALSE(taker.IsEnabled());
    // src was declared before data and so is destroyed after it; releasing here ends the binding
    // while the tag still exists.
    src.ReleaseTags();
}

} // namespace
