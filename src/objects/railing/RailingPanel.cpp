// The railing object's numeric panel: the preset popup, the materials, the top rail, the
// sub-rails, the posts, the sub-posts and the filling, each control bound by a tag path to the
// railing set the object holds in "Railing" (RailingObj -> "Railing" -> tag), with the enable
// conditions that follow the profile, placement and filling choices.
//
// Tag indexes are looked up by name every time a path is built, so a path follows the set's
// layout. A condition whose path resolves to nothing in the panel's roots reads the empty cell
// and disables its control; the conditions that read a tag of the set itself first make sure
// they got a railing set (the empty cell has no tags to read).

#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "objbase/ObjCells.h"
#include "objects/railing/RailingObj.h"
#include "scene/ItemList.h"
#include "scene/Materials.h"
#include "scene/NumPanel.h"

#include <limits>

namespace {

constexpr double c_railPanelMax = std::numeric_limits<double>::max();
constexpr int c_railPanelIntMax = std::numeric_limits<int>::max();

// RailingObj -> "Railing": the object's option set.
void RailPanelSetSteps(TagPath& path) {
    int number = 0;
    int const set = RailingObj::StatTagFind1234("Railing", number);
    path.AddStep(RailingObj::c_skey, set, PopupRailingObjOpt::c_skey, "Railing");
}

void RailPanelSetPath(TagPath& path) {
    RailPanelSetSteps(path);
    path.m_name = "Railing";
    path.SetStringPath("RailingObj", RailingObj::c_skey, "Railing", PopupRailingObjOpt::c_skey);
}

// RailingObj -> "Railing" -> the option tag at table position Tag, found by its name.
template <int Tag>
void RailPanelTagPath(TagPath& path) {
    OptTagDesc const& row = RailingOpt::Table().tags[Tag];
    int number = 0;
    int const set = RailingObj::StatTagFind1234("Railing", number);
    AddObjSetTagPath(path, "RailingObj", RailingObj::c_skey, set, PopupRailingObjOpt::c_skey,
                     "Railing", RailingOpt::StatTagFind723(row.name, number), OptTagValueKey(row),
                     row.name);
}

// The int value of an integer or enumeration cell; 0 for any other cell (the empty one).
int RailPanelInt(Cell const& c) {
    if (c.CellSKey() == IntCell::c_skey) return static_cast<IntCell const&>(c).Val();
    if (c.IsInherited(EnumICell::c_skey)) return static_cast<EnumICell const&>(c).Int();
    return 0;
}

// The tests of the conditions.
enum class RailPanelTest { NotZero, RectOrCirc };

// Enabled when the option tag at position Tag passes Test.
template <int Tag, RailPanelTest Test>
class RailPanelEnableIf : public PanelCondition {
public:
    PanelCondition* Clone() const override { return new RailPanelEnableIf(); }
    bool Condition(NumPanel& panel) override {
        int const v = RailPanelInt(panel.TagPathToCell(&RailPanelTagPath<Tag>));
        return Test == RailPanelTest::NotZero ? v != 0 : (v & ~1) == 2;
    }
};

// Enabled when sub-posts are on and "SubPostDivide" is Divide; the divide is not read when the
// sub-posts are off.
template <int Divide>
class RailPanelEnableIfDivide : public PanelCondition {
public:
    PanelCondition* Clone() const override { return new RailPanelEnableIfDivide(); }
    bool Condition(NumPanel& panel) override {
        if (RailPanelInt(panel.TagPathToCell(&RailPanelTagPath<RailingOpt::e_SubPost>)) == 0)
            return false;
        return RailPanelInt(panel.TagPathToCell(&RailPanelTagPath<RailingOpt::e_SubPostDivide>)) ==
               Divide;
    }
};

// Enabled by a tag read from the option set itself: "Fill" not 0 (F), "Offset" not 0.0 (O).
// A path that resolves to no railing set (the empty cell) disables.
template <int Tag>
class RailPanelEnableIfSet : public PanelCondition {
public:
    PanelCondition* Clone() const override { return new RailPanelEnableIfSet(); }
    bool Condition(NumPanel& panel) override {
        Cell& c = panel.TagPathToCell(&RailPanelSetPath);
        if (!c.IsInherited(RailingOpt::c_skey)) return false;
        RailingOpt const& set = static_cast<RailingOpt const&>(c);
        if (set.TagCount() <= Tag) return false;
        if (Tag == RailingOpt::e_Offset) return OptSetDbl(set, Tag, 0.0) != 0.0;
        return OptSetInt(set, Tag, 0) != 0;
    }
};

using RailPanelIfFill = RailPanelEnableIfSet<RailingOpt::e_Fill>;
using RailPanelIfOffset = RailPanelEnableIfSet<RailingOpt::e_Offset>;
template <int Tag>
using RailPanelIfOn = RailPanelEnableIf<Tag, RailPanelTest::NotZero>;
template <int Tag>
using RailPanelIfSized = RailPanelEnableIf<Tag, RailPanelTest::RectOrCirc>;

// The adds of the declaration: each makes the path, range, items and condition its entry
// needs, calls the panel and lets them go.
class RailPanelAdder {
public:
    RailPanelAdder(NumPanel& panel, s_PanGenHelper& gen) : m_panel(panel), m_gen(gen) {}

    template <int Tag>
    void Int(char const* label, int min, int max, PanelCondition* cond) {
        TagPath path;
        RailPanelTagPath<Tag>(path);
        ConditionWrapper const wrap(cond);
        m_panel.AddIntControl(m_gen, path, IntParamCell(0, min, max), label, wrap);
    }
    template <int Tag>
    void Dist(char const* label, double min, PanelCondition* cond) {
        TagPath path;
        RailPanelTagPath<Tag>(path);
        ConditionWrapper const wrap(cond);
        m_panel.AddDblControl(m_gen, path, UNIT_DIST, DblParamCell(0.0, min, c_railPanelMax), label,
                              wrap);
    }
    template <int Tag>
    void Bool(char const* label, PanelCondition* cond) {
        TagPath path;
        RailPanelTagPath<Tag>(path);
        ConditionWrapper const wrap(cond);
        m_panel.AddBoolControl(m_gen, path, label, wrap);
    }
    template <int Tag>
    void Enum(char const* label, PanStrItems const& items, PanelCondition* cond) {
        TagPath path;
        RailPanelTagPath<Tag>(path);
        ConditionWrapper const wrap(cond);
        m_panel.AddEnumControl(m_gen, path, ENUM_CONTROL_TEXT, items, label, wrap);
    }
    template <int Tag>
    void Combo(char const* label, PanStrItems const& items, PanelCondition* cond) {
        TagPath path;
        RailPanelTagPath<Tag>(path);
        ConditionWrapper const wrap(cond);
        m_panel.AddComboControl(m_gen, path, items, label, wrap);
    }
    template <int Tag>
    void Material(char const* label, PanelCondition* cond) {
        TagPath path;
        RailPanelTagPath<Tag>(path);
        TagPath items;
        AddChoiceMaterialsPath(items);
        ConditionWrapper const wrap(cond);
        m_panel.AddComboControl(m_gen, path, items, label, wrap);
    }
    void Separator() { m_panel.AddSeparator(m_gen); }
    void BeginRow() { m_panel.BeginHGroup(m_gen); }
    void EndRow() { m_panel.EndHGroup(m_gen); }

    NumPanel& m_panel;
    s_PanGenHelper& m_gen;
};

} // namespace

void RailingObj::AddRailingPanel(NumPanel& panel, s_PanGenHelper& gen) {
    using O = RailingOpt;
    RailPanelAdder add(panel, gen);
    // The cross-sections of rails, sub-rails, posts and sub-posts.
    PanStrItems const profiles{"None", "Curve", "Rect", "Circ"};

    {
        TagPath none;
        panel.AddGroup(gen, none, false, "Railing", true);
        TagPath set;
        RailPanelSetPath(set);
        panel.AddPopupCellControl(gen, set, "Preset", ConditionWrapper());
    }

    add.BeginRow();
    add.Bool<O::e_CustMat>("Materials", nullptr);
    add.Material<O::e_RailMat>("Railing", nullptr);
    add.Material<O::e_FillMat>("Filling", new RailPanelIfFill());
    {
        TagPath self;
        AddChoiceSelfPath(self);
        SObject<Cell> action;
        action.m_obj = new Choice_RescanMaterials();
        panel.AddBtnControl(gen, self, action, "Rescan Materials", ConditionWrapper());
    }
    add.EndRow();
    add.Separator();

    add.Int<O::e_SidesPerSeg>("Sides per Seg", 2, c_railPanelIntMax, nullptr);
    add.Dist<O::e_High>("High", -c_railPanelMax, nullptr);
    add.Dist<O::e_Low>("Low", -c_railPanelMax, nullptr);
    add.Dist<O::e_Offset>("Offset", -c_railPanelMax, nullptr);
    add.Separator();

    add.Enum<O::e_RailProfile>("Railing", profiles, nullptr);
    add.Dist<O::e_RailSize>("Size", 0.0, new RailPanelIfSized<O::e_RailProfile>());
    add.Dist<O::e_RailExtend>("Extend", -c_railPanelMax, new RailPanelIfOn<O::e_RailProfile>());
    add.Separator();

    add.Enum<O::e_SubRailProfile>("Sub-Rail", profiles, nullptr);
    add.Dist<O::e_SubRailSize>("Size", 0.0, new RailPanelIfSized<O::e_SubRailProfile>());
    add.Dist<O::e_SubRailExtend>("Extend", -c_railPanelMax,
                                 new RailPanelIfOn<O::e_SubRailProfile>());
    add.Dist<O::e_SubRailHighDrift>("High Drift", -c_railPanelMax,
                                    new RailPanelIfOn<O::e_SubRailProfile>());
    add.Dist<O::e_SubRailLowDrift>("Low Drift", -c_railPanelMax,
                                   new RailPanelIfOn<O::e_SubRailProfile>());
    add.Int<O::e_SubRailCount>("Count", 1, c_maxSubRails, new RailPanelIfOn<O::e_SubRailProfile>());
    add.Separator();

    add.Enum<O::e_Post>("Posts", profiles, nullptr);
    add.BeginRow();
    add.Bool<O::e_PostLShape>("L-Shape", new RailPanelIfOffset());
    add.Bool<O::e_PostStep>("Segment Step", new RailPanelIfOn<O::e_Post>());
    add.EndRow();
    add.Dist<O::e_PostSize>("Size", 0.0, new RailPanelIfSized<O::e_Post>());
    add.Combo<O::e_PostPlace>("Placement", PanStrItems{"Segment Ends", "Corner Ends", "Rail Ends"},
                              new RailPanelIfOn<O::e_Post>());
    add.Separator();

    add.Enum<O::e_SubPost>("Sub-Posts", profiles, nullptr);
    add.BeginRow();
    add.Bool<O::e_SubPostLShape>("L-Shape", new RailPanelIfOffset());
    add.Bool<O::e_SubPostStep>("Segment Step", new RailPanelIfOn<O::e_SubPost>());
    add.EndRow();
    add.Dist<O::e_SubPostSize>("Size", 0.0, new RailPanelIfSized<O::e_SubPost>());
    add.Combo<O::e_SubPostPlace>("Placement",
                                 PanStrItems{"Inside Segments", "Inside Corners", "Inside Rail",
                                             "Along Segments", "Along Corners", "Along Rail"},
                                 new RailPanelIfOn<O::e_SubPost>());
    add.Dist<O::e_SubPostHighDrift>("High Drift", -c_railPanelMax,
                                    new RailPanelIfOn<O::e_SubPost>());
    add.Dist<O::e_SubPostLowDrift>("Low Drift", -c_railPanelMax, new RailPanelIfOn<O::e_SubPost>());
    add.Dist<O::e_SubPostStartEndDrift>("Start-End Drift", -c_railPanelMax,
                                        new RailPanelIfOn<O::e_SubPost>());
    add.Enum<O::e_SubPostDivide>("Divide", PanStrItems{"Absolute", "Relative"},
                                 new RailPanelIfOn<O::e_SubPost>());
    add.Dist<O::e_SubPostDistance>("Distance", 0.0, new RailPanelEnableIfDivide<0>());
    add.Int<O::e_SubPostCount>("Count", 1, c_maxSubPostsPerRange, new RailPanelEnableIfDivide<1>());
    add.Separator();

    add.Bool<O::e_Fill>("Filling", nullptr);
    add.Dist<O::e_FillThickness>("Thickness", 0.0, new RailPanelIfFill());
    add.Combo<O::e_FillH>("Filling H",
                          PanStrItems{"Along Segment", "Along Rail", "Between Posts",
                                      "Between Sub-Posts", "Between Posts & Sub-Posts"},
                          new RailPanelIfFill());
    add.Combo<O::e_FillV>("Filling V", PanStrItems{"Low To High", "Between Sub-Rail"},
                          new RailPanelIfFill());
    add.Dist<O::e_FillHighDrift>("High Drift", -c_railPanelMax, new RailPanelIfFill());
    add.Dist<O::e_FillLowDrift>("Low Drift", -c_railPanelMax, new RailPanelIfFill());
    add.Dist<O::e_FillStartEndDrift>("Start-End Drift", 0.0, new RailPanelIfFill());
}
