// The step and railing controls of a stair object's numeric panel, each bound by a tag path to
// the step options the object holds in "Steps" (StairObj -> "Steps" -> tag), the step snap to
// the options tree's stair settings, and the enable conditions that follow the step type and
// the railing kind.
//
// A condition whose path resolves to nothing in the panel's roots reads the empty cell and
// disables its control; the conditions that ask the step options themselves first make sure
// they got a step set.

#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "objbase/ObjCells.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/StairObj.h"
#include "objects/stair/StepsOpt.h"
#include "options/Opt.h"
#include "scene/ItemList.h"
#include "scene/Materials.h"
#include "scene/NumPanel.h"

#include <limits>

namespace {

constexpr double c_stepsPanelMax = std::numeric_limits<double>::max();

// StairObj -> "Steps": the object's step options.
void StepsPanelSetPath(TagPath& path) {
    path.AddStep(StairObj::c_skey, StairObj::e_TagSteps, StepsOpt::c_skey, "Steps");
    path.m_name = "Steps";
    path.SetStringPath("StairObj", StairObj::c_skey, "Steps", StepsOpt::c_skey);
}

// StairObj -> "Steps" -> the step option at Tag.
template <int Tag>
void StepsPanelTagPath(TagPath& path) {
    OptTagDesc const& row = StepsOpt::Table().tags[Tag];
    AddObjSetTagPath(path, "StairObj", StairObj::c_skey, StairObj::e_TagSteps, StepsOpt::c_skey,
                     "Steps", Tag, OptTagValueKey(row), row.name);
}

// StairObj -> "Steps" -> "RailPreset" -> the railing option at Tag.
template <int Tag>
void StepsPanelRailPath(TagPath& path) {
    char const* name = RailingOpt::Table().tags[Tag].name;
    path.AddStep(StairObj::c_skey, StairObj::e_TagSteps, StepsOpt::c_skey, "Steps");
    path.AddStep(StepsOpt::c_skey, StepsOpt::e_RailPreset, PopupRailingObjOpt::c_skey,
                 "RailPreset");
    path.AddStep(PopupRailingObjOpt::c_skey, Tag, DistCell::c_skey, name);
    path.m_name = name;
    path.SetStringPath("StairObj", StairObj::c_skey, "Steps", StepsOpt::c_skey, "RailPreset",
                       PopupRailingObjOpt::c_skey, name, DistCell::c_skey);
}

// Opt -> "Stairs" -> "Snap": the stair tool settings' step snap.
void StepsPanelSnapPath(TagPath& path) {
    path.AddStep(Opt::c_skey, Opt::e_Stairs, StairsOpt::c_skey, "Stairs");
    path.AddStep(StairsOpt::c_skey, StairsOpt::e_Snap, IntCell::c_skey, "Snap");
    path.m_name = "Snap";
    path.SetStringPath("Opt", Opt::c_skey, "Stairs", StairsOpt::c_skey, "Snap", IntCell::c_skey);
}

// The int value of an integer or enumeration cell; -1 for any other cell (the empty one).
int StepsPanelInt(Cell const& c) {
    if (c.CellSKey() == IntCell::c_skey) return static_cast<IntCell const&>(c).Val();
    if (c.IsInherited(EnumICell::c_skey)) return static_cast<EnumICell const&>(c).Int();
    return -1;
}

// Enabled when the step option at Tag equals Value (Equal) or differs from it.
template <int Tag, int Value, bool Equal>
class StepsPanelIf : public PanelCondition {
public:
    PanelCondition* Clone() const override { return new StepsPanelIf(); }
    bool Condition(NumPanel& panel) override {
        int const v = StepsPanelInt(panel.TagPathToCell(&StepsPanelTagPath<Tag>));
        if (v < 0) return false;
        return Equal ? v == Value : v != Value;
    }
};

// Enabled by a test of the step options themselves.
template <bool (StepsOpt::*Test)() const>
class StepsPanelIfSet : public PanelCondition {
public:
    PanelCondition* Clone() const override { return new StepsPanelIfSet(); }
    bool Condition(NumPanel& panel) override {
        Cell& c = panel.TagPathToCell(&StepsPanelSetPath);
        if (!c.IsInherited(StepsOpt::c_skey)) return false;
        return (static_cast<StepsOpt const&>(c).*Test)();
    }
};

using StepsPanelIfSteps = StepsPanelIf<StepsOpt::e_Type, e_StepsSteps, true>;
using StepsPanelIfRail = StepsPanelIf<StepsOpt::e_Rail, e_StairRailNone, false>;
using StepsPanelIfPreset = StepsPanelIf<StepsOpt::e_Rail, e_StairRailPreset, true>;

void StepsPanelDist(NumPanel& panel, s_PanGenHelper& gen, TagPath const& path, char const* label,
                    double min, PanelCondition* cond) {
    ConditionWrapper const wrap(cond);
    panel.AddDblControl(gen, path, UNIT_DIST, DblParamCell(0.0, min, c_stepsPanelMax), label, wrap);
}

template <int Tag>
void StepsPanelDistTag(NumPanel& panel, s_PanGenHelper& gen, char const* label, double min,
                       PanelCondition* cond) {
    TagPath path;
    StepsPanelTagPath<Tag>(path);
    StepsPanelDist(panel, gen, path, label, min, cond);
}

template <int Tag>
void StepsPanelBool(NumPanel& panel, s_PanGenHelper& gen, char const* label, PanelCondition* cond) {
    TagPath path;
    StepsPanelTagPath<Tag>(path);
    ConditionWrapper const wrap(cond);
    panel.AddBoolControl(gen, path, label, wrap);
}

template <int Tag>
void StepsPanelEnum(NumPanel& panel, s_PanGenHelper& gen, char const* label,
                    PanStrItems const& items) {
    TagPath path;
    StepsPanelTagPath<Tag>(path);
    panel.AddEnumControl(gen, path, ENUM_CONTROL_TEXT, items, label, ConditionWrapper());
}

} // namespace

void StepsOpt::AddStepsPanel(NumPanel& panel, s_PanGenHelper& gen, bool platform,
                             bool sidesPerSeg) {
    {
        TagPath none;
        panel.AddGroup(gen, none, false, "Steps", true);
    }
    panel.BeginHGroup(gen);
    StepsPanelBool<e_CustMat>(panel, gen, "Material", nullptr);
    {
        TagPath path;
        StepsPanelTagPath<e_StairMat>(path);
        TagPath items;
        AddChoiceMaterialsPath(items);
        panel.AddComboControl(gen, path, items, "", ConditionWrapper());
    }
    {
        TagPath self;
        AddChoiceSelfPath(self);
        SObject<Cell> action;
        action.m_obj = new Choice_RescanMaterials();
        panel.AddBtnControl(gen, self, action, "Rescan Materials", ConditionWrapper());
    }
    panel.EndHGroup(gen);
    panel.AddSeparator(gen);

    StepsPanelEnum<e_Type>(panel, gen, "", PanStrItems{"Box", "Slab", "Steps"});
    StepsPanelBool<e_Reduce>(panel, gen, "Reduce", nullptr);
    if (sidesPerSeg) {
        TagPath path;
        StepsPanelTagPath<e_SidesPerSeg>(path);
        panel.AddIntControl(gen, path, IntParamCell(0, 2, std::numeric_limits<int>::max()),
                            "Sides per Seg", ConditionWrapper());
    }
    if (platform)
        StepsPanelEnum<e_Platf>(panel, gen, "Platform",
                                PanStrItems{"None", "Corner", "Even", "Odd"});
    StepsPanelDistTag<e_StepDepth>(panel, gen, "Step Depth", 0.0, nullptr);
    {
        TagPath path;
        StepsPanelSnapPath(path);
        panel.AddBoolControl(gen, path, "Step Snap", ConditionWrapper());
    }
    StepsPanelDistTag<e_StepHeight>(panel, gen, "Step Height", -c_stepsPanelMax, nullptr);
    StepsPanelDistTag<e_Thickness>(panel, gen, "Thickness", -c_stepsPanelMax,
                                   new StepsPanelIfSteps());
    StepsPanelDistTag<e_StepOffset>(panel, gen, "Step Offset", -c_stepsPanelMax,
                                    new StepsPanelIfSteps());

    {
        TagPath none;
        panel.AddGroup(gen, none, false, "Railing", true);
    }
    StepsPanelEnum<e_Rail>(panel, gen, "Railing",
                           PanStrItems{"None", "Curve", "Surface", "Preset", "Children"});
    panel.BeginHGroup(gen);
    StepsPanelBool<e_LeftRail>(panel, gen, "Left", new StepsPanelIfRail());
    StepsPanelBool<e_RightRail>(panel, gen, "Right", new StepsPanelIfRail());
    panel.EndHGroup(gen);
    {
        TagPath path;
        StepsPanelTagPath<e_RailPreset>(path);
        ConditionWrapper const wrap(new StepsPanelIfPreset());
        panel.AddPopupCellControl(gen, path, "", wrap);
    }
    {
        TagPath path;
        StepsPanelRailPath<RailingOpt::e_High>(path);
        StepsPanelDist(panel, gen, path, "High", -c_stepsPanelMax,
                       new StepsPanelIfSet<&StepsOpt::IsRailHigh>());
    }
    {
        TagPath path;
        StepsPanelRailPath<RailingOpt::e_Low>(path);
        StepsPanelDist(panel, gen, path, "Low", -c_stepsPanelMax,
                       new StepsPanelIfSet<&StepsOpt::IsRailLow>());
    }
    {
        TagPath path;
        StepsPanelRailPath<RailingOpt::e_Offset>(path);
        StepsPanelDist(panel, gen, path, "Offset", -c_stepsPanelMax,
                       new StepsPanelIfSet<&StepsOpt::IsRailOffset>());
    }
}
