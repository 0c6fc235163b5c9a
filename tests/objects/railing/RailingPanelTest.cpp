// The railing object's panel declaration driven through the scene's numeric panel: a panel whose
// add operations make the real control kinds, bound to the railing object as the panel's root.
// The controls' order, kinds and ranges, the tags they read and write, their enable conditions
// against the current options, the rescan button, and the host panel, which builds nothing.

#include "RailingTestKit.h"

#include "NumPanelBuilder.h"

#include "../../scene/SceneKit.h"

#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "objbase/ObjCells.h"
#include "scene/ControlKinds.h"
#include "scene/ItemList.h"
#include "scene/Materials.h"
#include "scene/NumPanel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using RailPanelBuilder = NumPanelBuilder;

// The largest double stands for "no limit" on a distance. The bounds are compared with exact
// equality, which works because the same constant value is expected back unchanged.
constexpr double c_railPanelHuge = std::numeric_limits<double>::max();

// One declared entry: kind, label, the option tag the control edits ("" for none), the range
// (int and distance controls) or the item count (enumerations and lists).
struct RailPanelRow {
    char const* kind;
    char const* label;
    // Must be "" and not null when there is no tag: the tests read tag[0] and build a std::string
    // from it. The empty string is also what makes the path and binding checks skip a row.
    char const* tag;
    // Compared for "int" and "dist" rows only. The zeros in the other rows are fillers and say
    // nothing about their controls.
    double min, max;
    // Compared on every row, so a kind without items has to report 0.
    int items;
};

// The declaration, entry by entry.
// clang-format off
RailPanelRow const c_railPanelRows[] = {
    {"group", "Railing", "", 0, 0, 0},
    {"popup", "Preset", "", 0, 0, 0},
    {"row", "", "", 0, 0, 0},
    {"bool", "Materials", "CustMat", 0, 0, 0},
    {"combo-path", "Railing", "RailMat", 0, 0, 0},
    {"combo-path", "Filling", "FillMat", 0, 0, 0},
    {"button", "Rescan Materials", "", 0, 0, 0},
    {"end", "", "", 0, 0, 0},
    {"separator", "", "", 0, 0, 0},
    {"int", "Sides per Seg", "SidesPerSeg", 2, INT_MAX, 0},
    {"dist", "High", "High", -c_railPanelHuge, c_railPanelHuge, 0},
    {"dist", "Low", "Low", -c_railPanelHuge, c_railPanelHuge, 0},
    {"dist", "Offset", "Offset", -c_railPanelHuge, c_railPanelHuge, 0},
    {"separator", "", "", 0, 0, 0},
    {"enum", "Railing", "RailProfile", 0, 0, 4},
    {"dist", "Size", "RailSize", 0, c_railPanelHuge, 0},
    {"dist", "Extend", "RailExtend", -c_railPanelHuge, c_railPanelHuge, 0},
    {"separator", "", "", 0, 0, 0},
    {"enum", "Sub-Rail", "SubRailProfile", 0, 0, 4},
    {"dist", "Size", "SubRailSize", 0, c_railPanelHuge, 0},
    {"dist", "Extend", "SubRailExtend", -c_railPanelHuge, c_railPanelHuge, 0},
    {"dist", "High Drift", "SubRailHighDrift", -c_railPanelHuge, c_railPanelHuge, 0},
    {"dist", "Low Drift", "SubRailLowDrift", -c_railPanelHuge, c_railPanelHuge, 0},
    {"int", "Count", "SubRailCount", 1, RailingObj::c_maxSubRails, 0},
    {"separator", "", "", 0, 0, 0},
    {"enum", "Posts", "Post", 0, 0, 4},
    {"row", "", "", 0, 0, 0},
    {"bool", "L-Shape", "PostLShape", 0, 0, 0},
    {"bool", "Segment Step", "PostStep", 0, 0, 0},
    {"end", "", "", 0, 0, 0},
    {"dist", "Size", "PostSize", 0, c_railPanelHuge, 0},
    {"combo", "Placement", "PostPlace", 0, 0, 3},
    {"separator", "", "", 0, 0, 0},
    {"enum", "Sub-Posts", "SubPost", 0, 0, 4},
    {"row", "", "", 0, 0, 0},
    {"bool", "L-Shape", "SubPostLShape", 0, 0, 0},
    {"bool", "Segment Step", "SubPostStep", 0, 0, 0},
    {"end", "", "", 0, 0, 0},
    {"dist", "Size", "SubPostSize", 0, c_railPanelHuge, 0},
    {"combo", "Placement", "SubPostPlace", 0, 0, 6},
    {"dist", "High Drift", "SubPostHighDrift", -c_railPanelHuge, c_railPanelHuge, 0},
    {"dist", "Low Drift", "SubPostLowDrift", -c_railPanelHuge, c_railPanelHuge, 0},
    {"dist", "Start-End Drift", "SubPostStartEndDrift", -c_railPanelHuge, c_railPanelHuge, 0},
    {"enum", "Divide", "SubPostDivide", 0, 0, 2},
    {"dist", "Distance", "SubPostDistance", 0, c_railPanelHuge, 0},
    {"int", "Count", "SubPostCount", 1, RailingObj::c_maxSubPostsPerRange, 0},
    {"separator", "", "", 0, 0, 0},
    {"bool", "Filling", "Fill", 0, 0, 0},
    {"dist", "Thickness", "FillThickness", 0, c_railPanelHuge, 0},
    {"combo", "Filling H", "FillH", 0, 0, 5},
    {"combo", "Filling V", "FillV", 0, 0, 2},
    {"dist", "High Drift", "FillHighDrift", -c_railPanelHuge, c_railPanelHuge, 0},
    {"dist", "Low Drift", "FillLowDrift", -c_railPanelHuge, c_railPanelHuge, 0},
    {"dist", "Start-End Drift", "FillStartEndDrift", 0, c_railPanelHuge, 0},
};
// clang-format on
constexpr size_t c_railPanelRowCount = sizeof(c_railPanelRows) / sizeof(c_railPanelRows[0]);

// The railing object, its panel built and bound to it.
class RailingPanelTest : public RailingRegistry {
protected:
    // Handed to the object's constructor, and declared ahead of the object so that member
    // destruction could not remove it first.
    MemElements m_sink;
    std::unique_ptr<RailingObj> m_obj;
    std::unique_ptr<RailPanelBuilder> m_pan;

    // The base SetUp has to come first: it allocates the cell table and registers the classes
    // before the object and its option cells are made. Binding comes last, once the declaration
    // has added the controls that are to find their tags.
    void SetUp() override {
        RailingRegistry::SetUp();
        m_obj = std::make_unique<RailingObj>(m_sink);
        m_pan = std::make_unique<RailPanelBuilder>();
        s_PanGenHelper gen;
        RailingObj::AddRailingPanel(*m_pan, gen);
        m_pan->Bind(*m_obj);
    }
    // Takes down in the reverse order of SetUp: the panel before the object it is bound to, and
    // both before the base class frees the cell table. Leaving this to the member destructors
    // would be too late, as they run after TearDown.
    void TearDown() override {
        m_pan.reset();
        m_obj.reset();
        RailingRegistry::TearDown();
    }

    // Gives the very set whose tags the controls are bound to, so an option written through it is
    // what a control reads next.
    RailingOpt& Set() { return *m_obj->RailingM(); }
    // The entry of the control that edits the option tag.
    size_t Row(char const* tag) const {
        // Looks up by tag because labels repeat ("Size" and "Railing" occur several times) while
        // each option tag occurs once. The result doubles as an index into the panel's entries,
        // for example 4 for "RailMat", so the table and the declaration must stay in step.
        for (size_t i = 0; i < c_railPanelRowCount; ++i)
            if (std::string(c_railPanelRows[i].tag) == tag) return i;
        // An unknown tag is recorded as a non-fatal failure and the caller carries on with index
        // 0, the group entry. Failures reported after this one may be mere consequences of it.
        ADD_FAILURE() << tag;
        return 0;
    }
    // The control is asked afresh on each call, so a test can change an option and check the
    // effect without refreshing the panel in between.
    bool Enabled(char const* tag) { return m_pan->entries.at(Row(tag)).control->IsEnabled(); }
    // Serves integers, check boxes and enumerations alike. A failed ASSERT returns from this
    // helper only, so the failure is recorded but the calling test runs on.
    void SetInt(int tag, int v) { ASSERT_TRUE(OptSetSetInt(Set(), tag, v)); }
    void SetDbl(int tag, double v) { ASSERT_TRUE(OptSetSetDbl(Set(), tag, v)); }
};

} // namespace

TEST_F(RailingPanelTest, TheDeclarationAddsItsEntriesInOrderWithTheirRanges) {
    auto const& entries = m_pan->entries;
    // Fatal on purpose: the loop below indexes the entries by table row and would run past the end
    // of a shorter panel.
    ASSERT_EQ(entries.size(), c_railPanelRowCount);
    for (size_t i = 0; i < c_railPanelRowCount; ++i) {
        RailPanelRow const& r = c_railPanelRows[i];
        // Index, label and tag together identify the row in a failure message, since a label alone
        // can be ambiguous.
        SCOPED_TRACE(std::to_string(i) + " " + r.label + " " + r.tag);
        EXPECT_EQ(entries[i].kind, r.kind);
        EXPECT_EQ(entries[i].label, r.label);
        if (r.kind == std::string("int") || r.kind == std::string("dist")) {
            // Exact equality also holds for the integer controls, because a double represents
            // INT_MAX without rounding.
            EXPECT_EQ(entries[i].min, r.min);
            EXPECT_EQ(entries[i].max, r.max);
        }
        EXPECT_EQ(entries[i].items, r.items);
        if (r.tag[0] == '\0') continue;
        // Option tags: RailingObj -> "Railing" -> the tag, with the tag's value class.
        TagPath const& path = entries[i].control->m_path;
        // Both steps of the path are read below, so a path of another length has to stop the test
        // here.
        ASSERT_EQ(path.m_count, 2);
        EXPECT_EQ(path[0]->skey, RailingObj::c_skey);
        EXPECT_EQ(path[0]->index.m_val, RailingObj::e_TagRailing);
        // The value class of the first step is the owner class of the second, which is how the two
        // steps chain from the object through its option set to the single tag.
        EXPECT_EQ(path[0]->value_skey, PopupRailingObjOpt::c_skey);
        EXPECT_EQ(path[1]->skey, PopupRailingObjOpt::c_skey);
        int const tag = Set().FindTag(r.tag);
        // A negative result means the set has no such tag, and it must be ruled out before the
        // number is used to index the set.
        ASSERT_GE(tag, 0);
        EXPECT_EQ(path[1]->index.m_val, tag);
        // A tag whose cell derives from BMaterial is expected under the BMaterial key, so any kind
        // of material fits the path. Every other tag is expected under the exact class of its
        // current cell.
        EXPECT_EQ(path[1]->value_skey, Set().TagC(tag).Get()->IsInherited(BMaterial::c_skey)
                                           ? BMaterial::c_skey
                                           : Set().TagC(tag).Get()->CellSKey());
        EXPECT_STREQ(path.m_name, r.tag);
        // The path's text must show the step as arrow, name and opening bracket, for example
        // "->High(". The bracket keeps a longer name that merely starts with the tag from
        // matching.
        EXPECT_NE(std::string(path.m_text.Str()).find(std::string("->") + r.tag + "("),
                  std::string::npos);
    }
    // The same entries on every call.
    RailPanelBuilder again;
    s_PanGenHelper gen;
    RailingObj::AddRailingPanel(again, gen);
    ASSERT_EQ(again.entries.size(), c_railPanelRowCount);
    for (size_t i = 0; i < c_railPanelRowCount; ++i) {
        EXPECT_EQ(again.entries[i].label, entries[i].label);
        if (entries[i].control == nullptr) continue;
        // The two panels hold different control objects, so the paths are compared and not the
        // controls' addresses.
        EXPECT_TRUE(again.entries[i].control->m_path == entries[i].control->m_path) << i;
    }
}

TEST_F(RailingPanelTest, EveryControlIsBoundToTheTagItEdits) {
    for (size_t i = 0; i < c_railPanelRowCount; ++i) {
        RailPanelRow const& r = c_railPanelRows[i];
        if (r.tag[0] == '\0') continue;
        SCOPED_TRACE(r.tag);
        // The cast is unchecked: each row with a tag must belong to a control derived from
        // PanConnControl. A row of another kind that is given a tag would break this.
        auto* c = static_cast<PanConnControl*>(m_pan->entries[i].control);
        // Compares addresses, not values: the control has to hold the object's own tag, since an
        // equal copy would not receive its edits.
        EXPECT_EQ(c->m_conn.m_tag.GetObj(), &Set().TagM(Set().FindTag(r.tag)));
    }
    // The preset popup edits the set itself; the material lists come from the object.
    auto& popup = m_pan->At<PanComboControl>(1);
    EXPECT_EQ(popup.m_conn.m_tag.GetObj(), &m_obj->TagM(RailingObj::e_TagRailing));
    EXPECT_EQ(popup.m_mode, 0);
    for (char const* mat : {"RailMat", "FillMat"}) {
        auto& combo = m_pan->At<PanComboControl>(Row(mat));
        EXPECT_EQ(combo.m_mode, 2);
        // A material combo works with two tags: the loop above checked the one in the option set
        // that holds the choice, and this is the object's list that supplies the names.
        EXPECT_EQ(combo.m_items_tag.GetObj(), &m_obj->TagM(GObj::e_TagMaterials));
    }
    // The button addresses the object and carries the rescan message.
    auto& button = m_pan->At<PanBtnControl>(6);
    EXPECT_EQ(button.m_target.GetObj(), m_obj.get());
    // Fatal, because the next line dereferences the action cell.
    ASSERT_NE(button.m_action.m_obj, nullptr);
    EXPECT_EQ(button.m_action.m_obj->CellSKey(), Choice_RescanMaterials::c_skey);
    EXPECT_STREQ(button.m_path.m_text.Str(), ("Choice(" +
                                              [] {
                                                  // The expected text is the class key in lower-case
                                                  // hexadecimal between brackets. A 64-bit key takes
                                                  // at most 16 digits and the terminator, so 32
                                                  // characters are enough.
                                                  char buf[32];
                                                  std::snprintf(buf, sizeof buf, "%llx",
                                                                Choice::c_skey);
                                                  return std::string(buf);
                                              }() +
                                              ")")
                                                 .c_str());
}

TEST_F(RailingPanelTest, ControlsWriteTheirTagsAndReadThemWithinTheirRanges) {
    // Integers: written through, read back clamped into the range (and mended in the tag).
    auto& sides = m_pan->At<PanIntControl>(Row("SidesPerSeg"));
    Set().Refresh();
    sides.ValueToDataDirt(7);
    EXPECT_EQ(OptSetInt(Set(), RailingOpt::e_SidesPerSeg, 0), 7);
    EXPECT_TRUE(Set().TagC(RailingOpt::e_SidesPerSeg).IsDirty());
    // Written straight into the tag, past the control, to get a value below the minimum of 2.
    // Reading through the control then returns 2 and also stores 2, so a read here can change the
    // data.
    SetInt(RailingOpt::e_SidesPerSeg, 1);
    EXPECT_EQ(sides.ValueFromData(), 2);
    EXPECT_EQ(OptSetInt(Set(), RailingOpt::e_SidesPerSeg, 0), 2);
    auto& count = m_pan->At<PanIntControl>(Row("SubPostCount"));
    SetInt(RailingOpt::e_SubPostCount, -4);
    EXPECT_EQ(count.ValueFromData(), 1);
    // Writing does not clamp: INT_MAX reaches the tag as it is. The tag must therefore be checked
    // before the control is read, because that read brings it down to the ceiling.
    count.ValueToDataDirt(INT_MAX);
    EXPECT_EQ(OptSetInt(Set(), RailingOpt::e_SubPostCount, 0), INT_MAX);
    // A count beyond what one range builds is read back at that ceiling.
    EXPECT_EQ(count.ValueFromData(), RailingObj::c_maxSubPostsPerRange);
    EXPECT_EQ(OptSetInt(Set(), RailingOpt::e_SubPostCount, 0), RailingObj::c_maxSubPostsPerRange);

    // Distances: negative where the range allows, else the minimum 0.
    struct DistCase {
        char const* tag;
        int index;
        // The value given to the control and the value expected back. They are equal where
        // negatives are allowed and differ where the minimum is 0, as with RailSize: -1.0 goes in
        // and 0.0 comes out.
        double write, read;
    } const dists[] = {
        {"High", RailingOpt::e_High, -0.5, -0.5},
        {"Offset", RailingOpt::e_Offset, -0.1, -0.1},
        {"SubPostStartEndDrift", RailingOpt::e_SubPostStartEndDrift, -0.2, -0.2},
        {"RailSize", RailingOpt::e_RailSize, -1.0, 0.0},
        {"SubPostDistance", RailingOpt::e_SubPostDistance, -1.0, 0.0},
        {"FillThickness", RailingOpt::e_FillThickness, -0.01, 0.0},
        {"FillStartEndDrift", RailingOpt::e_FillStartEndDrift, -0.3, 0.0},
    };
    for (auto const& d : dists) {
        SCOPED_TRACE(d.tag);
        auto& c = m_pan->At<PanDblControl>(Row(d.tag));
        c.ValueToDataDirt(d.write);
        EXPECT_EQ(c.ValueFromData(), d.read);
        // Checked after the control was read, so the tag must hold the mended value too. The 99.0
        // matches no expected result, so it could not pass for a stored value.
        EXPECT_EQ(OptSetDbl(Set(), d.index, 99.0), d.read);
        // 0.25 lies inside every range of the table, so it must arrive in the tag unchanged; this
        // also shows that an earlier clamped value does not stick.
        c.ValueToDataDirt(0.25);
        EXPECT_EQ(OptSetDbl(Set(), d.index, 99.0), 0.25);
    }

    // Enumerations and lists: the index is the enumeration value.
    struct EnumCase {
        char const* tag;
        int index;
        int value;
    } const enums[] = {{"RailProfile", RailingOpt::e_RailProfile, 2},
                       {"Post", RailingOpt::e_Post, 3},
                       {"SubPostDivide", RailingOpt::e_SubPostDivide, 0}};
    for (auto const& e : enums) {
        auto& c = m_pan->At<PanEnumControl>(Row(e.tag));
        c.WriteIdxValueDirt(e.value);
        // The -1 is no valid index, which matters for SubPostDivide: its expected value is 0, and
        // a fallback of 0 would hide a write that never happened.
        EXPECT_EQ(OptSetInt(Set(), e.index, -1), e.value) << e.tag;
        EXPECT_EQ(c.ReadIdxValue(), e.value) << e.tag;
    }
    // Each value is the last index of its list, for example 5 for the six placements of sub-posts,
    // so a list that is cut short or shifted by one shows up.
    EnumCase const lists[] = {{"PostPlace", RailingOpt::e_PostPlace, 2},
                              {"SubPostPlace", RailingOpt::e_SubPostPlace, 5},
                              {"FillH", RailingOpt::e_FillH, 4},
                              {"FillV", RailingOpt::e_FillV, 1}};
    for (auto const& e : lists) {
        auto& c = m_pan->At<PanComboControl>(Row(e.tag));
        c.ChangePopupI(e.value);
        EXPECT_EQ(OptSetInt(Set(), e.index, -1), e.value) << e.tag;
        EXPECT_EQ(c.CalcPopupI(), e.value) << e.tag;
    }

    // The material combos list the object's materials.
    MaterialsCell& mats = *m_obj->MaterialsM();
    mats.Add(CMaterial("Brass", Vec3<double>(1, 1, 0)));
    mats.Add(CMaterial("Glass", Vec3<double>(0, 0, 1)));
    Container<DynamicString<char>> names;
    m_pan->At<PanComboControl>(Row("FillMat")).CalcPopupNames(names);
    // Exactly two names also means that the object started without materials of its own. The check
    // is fatal because the second name is read next.
    ASSERT_EQ(names.Length(), 2);
    EXPECT_STREQ(names[1]->Str(), "Glass");
}

TEST_F(RailingPanelTest, EnableConditionsFollowTheOptions) {
    // Posts: "Segment Step" and "Placement" with any post, "Size" only with a sized one.
    for (int post = 0; post < 4; ++post) {
        SetInt(RailingOpt::e_Post, post);
        EXPECT_EQ(Enabled("PostStep"), post != 0) << post;
        EXPECT_EQ(Enabled("PostPlace"), post != 0) << post;
        // Value 0 is no post and value 1 is a post without a size, so the size control starts at
        // 2, while the step and the placement already start at 1.
        EXPECT_EQ(Enabled("PostSize"), post >= 2) << post;
    }
    for (int profile = 0; profile < 4; ++profile) {
        SetInt(RailingOpt::e_RailProfile, profile);
        SetInt(RailingOpt::e_SubRailProfile, profile);
        // The rail profiles follow the same thresholds as the posts: extend needs any profile,
        // size needs one from 2 upwards.
        EXPECT_EQ(Enabled("RailSize"), profile >= 2);
        EXPECT_EQ(Enabled("RailExtend"), profile != 0);
        EXPECT_EQ(Enabled("SubRailSize"), profile >= 2);
        for (char const* t :
             {"SubRailExtend", "SubRailHighDrift", "SubRailLowDrift", "SubRailCount"})
            EXPECT_EQ(Enabled(t), profile != 0) << t;
    }

    // The L-shapes follow the offset alone, negative offsets included.
    for (double offset : {0.0, -0.1, 0.2}) {
        // No post and a sized post must give the same answer, which shows that the L-shape does
        // not depend on posts. The offset -0.1 tells a test for "not zero" from one for "greater
        // than zero".
        for (int post : {0, 3}) {
            SetDbl(RailingOpt::e_Offset, offset);
            SetInt(RailingOpt::e_Post, post);
            SetInt(RailingOpt::e_SubPost, post);
            EXPECT_EQ(Enabled("PostLShape"), offset != 0.0) << offset << " " << post;
            EXPECT_EQ(Enabled("SubPostLShape"), offset != 0.0) << offset << " " << post;
        }
    }

    // Sub-posts off: every sub-post control but the L-shape is off, whatever the divide.
    char const* const subPost[] = {"SubPostStep",      "SubPostSize",     "SubPostPlace",
                                   "SubPostHighDrift", "SubPostLowDrift", "SubPostStartEndDrift",
                                   "SubPostDivide",    "SubPostDistance", "SubPostCount"};
    // Both divide values are tried because each of them would enable one of distance and count if
    // sub-posts were on. With sub-posts off, neither may come through.
    for (int divide : {0, 1}) {
        SetInt(RailingOpt::e_SubPost, 0);
        SetInt(RailingOpt::e_SubPostDivide, divide);
        for (char const* t : subPost) EXPECT_FALSE(Enabled(t)) << t << " " << divide;
    }
    // Sub-posts on: the divide picks distance or count.
    SetInt(RailingOpt::e_SubPost, 1);
    SetInt(RailingOpt::e_SubPostDivide, 0);
    EXPECT_TRUE(Enabled("SubPostDistance"));
    EXPECT_FALSE(Enabled("SubPostCount"));
    EXPECT_FALSE(Enabled("SubPostSize")) << "a curve has no size";
    SetInt(RailingOpt::e_SubPostDivide, 1);
    EXPECT_FALSE(Enabled("SubPostDistance"));
    EXPECT_TRUE(Enabled("SubPostCount"));

    // Filling off: its material, thickness, lists and drifts; its own check box stays.
    char const* const filling[] = {
        "FillMat",      "FillThickness",    "FillH", "FillV", "FillHighDrift",
        "FillLowDrift", "FillStartEndDrift"};
    for (int fill : {0, 1}) {
        SetInt(RailingOpt::e_Fill, fill);
        for (char const* t : filling) EXPECT_EQ(Enabled(t), fill != 0) << t;
        // The check box must stay usable when filling is off, or it could not be switched on
        // again.
        EXPECT_TRUE(Enabled("Fill"));
    }
    // No control follows "CustMat".
    SetInt(RailingOpt::e_CustMat, 0);
    EXPECT_TRUE(Enabled("RailMat"));
    EXPECT_TRUE(Enabled("CustMat"));
}

TEST_F(RailingPanelTest, ConditionsOnAPanelThatResolvesNothingDisableWithoutReadingAnything) {
    // Options that would enable everything, then a panel without roots: every condition reads
    // the empty cell, those that read a tag of the set itself included.
    SetInt(RailingOpt::e_Fill, 1);
    // These values go into the fixture's object, to which the loose panel is never bound. A
    // condition that reached this object anyway would come out true and be caught.
    SetDbl(RailingOpt::e_Offset, 0.5);
    SetInt(RailingOpt::e_Post, 3);
    SetInt(RailingOpt::e_SubPost, 3);
    RailPanelBuilder loose;
    s_PanGenHelper gen;
    RailingObj::AddRailingPanel(loose, gen);
    for (size_t i = 0; i < loose.entries.size(); ++i) {
        NumPanelControl* c = loose.entries[i].control;
        // Layout entries may have no control and some controls have no condition; neither has
        // anything to evaluate here.
        if (c == nullptr || c->m_cond.m_obj == nullptr) continue;
        // The condition is called directly with the loose panel as its argument, since that
        // panel's roots decide what the path resolves to.
        EXPECT_FALSE(c->m_cond.m_obj->Condition(loose)) << i << " " << loose.entries[i].label;
    }
    // A root of another class resolves no path either.
    HCell stranger;
    // The tag has the right name and a value that would enable the filling, but its owner is not a
    // RailingObj. A matching name alone must not satisfy the path.
    stranger.AddTag("Fill", new IntCell(1));
    loose.AddTagsRootPath(stranger, ROOT_PATH_FULL);
    for (char const* t : {"FillThickness", "PostLShape"}) {
        // A row index found in the table is valid for this panel too, because the declaration adds
        // the same entries on every call.
        size_t const i = Row(t);
        EXPECT_FALSE(loose.entries[i].control->m_cond.m_obj->Condition(loose)) << t;
    }
    // The same conditions under the object enable.
    for (char const* t : {"FillThickness", "PostLShape", "PostSize", "SubPostCount"})
        EXPECT_TRUE(Enabled(t)) << t;
}

TEST_F(RailingPanelTest, TheRescanButtonReloadsTheObjectsMaterialsFromItsScene) {
    KitScene scene;
    scene.m_mats.push_back(CMaterial("Zinc", Vec3<double>(0.5, 0.5, 0.5)));
    scene.m_mats.push_back(CMaterial("Oak", Vec3<double>(0.6, 0.4, 0.2)));
    // Points the object at a scene local to this test, while the object lives on until TearDown.
    // That is why the link is cleared again at the end.
    m_obj->m_scene = scene;
    m_obj->MaterialsM()->Add(CMaterial("Stale", Vec3<double>(1, 0, 0)));
    auto& button = m_pan->At<PanBtnControl>(6);
    ASSERT_TRUE(button.IsEnabled());
    // Pressing sends the action cell to the object the button addresses.
    HCell* target = button.m_target.GetObj();
    ASSERT_NE(target, nullptr);
    // The downcast holds because the button's target is the railing object, which is a Choice.
    // Processing reloads at once, so the list can be checked directly afterwards.
    static_cast<Choice*>(target)->Processing(*button.m_action.m_obj);
    MaterialsCell const& mats = *m_obj->MaterialsC();
    // Two and not three: the reload replaces the list, so "Stale" is gone. The scene lists Zinc
    // before Oak, yet the object ends up with Oak first, in name order.
    ASSERT_EQ(mats.Count(), 2);
    EXPECT_STREQ(mats.Name(0).Str(), "Oak");
    EXPECT_STREQ(mats.Name(1).Str(), "Zinc");
    Container<DynamicString<char>> names;
    // The combo was bound before the reload and still shows the new list, so no rebinding is
    // needed after a rescan.
    m_pan->At<PanComboControl>(Row("RailMat")).CalcPopupNames(names);
    EXPECT_EQ(names.Length(), 2);
    m_obj->m_scene = SSlave<Scene>();
}

TEST_F(RailingPanelTest, TheHostPanelBuildsNothingFromTheDeclaration) {
    std::unique_ptr<NumPanel> host(NumPanel::Create());
    s_PanGenHelper gen;
    RailingObj::AddRailingPanel(*host, gen);
    EXPECT_EQ(host->ChildCount(), 0);
    // Roots and an enable pass are supplied after the declaration to show that the controls are
    // not merely created later: the child count has to stay 0.
    host->AddTagsRootPath(*m_obj, ROOT_PATH_FULL);
    host->RefreshControlsEnable();
    EXPECT_EQ(host->ChildCount(), 0);
}
