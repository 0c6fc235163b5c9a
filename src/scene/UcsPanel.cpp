// The work-plane and snapping section of a numeric panel: the "Ucs" group (mode, hover,
// corner, ruler) and the "Snapping" group (grid, angle steps, snap kinds, ruler divisions),
// each control bound to the snap options of the options tree and enabled by their values.

#include "cell/EnumICell.h"
#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/SnapOpt.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"
#include "scene/Ucs.h"

#include <limits>
#include <numbers>

namespace {

// The value class of each snap option tag as the panel binds it.
unsigned long long UcsPanelValueKey(int tag) {
    switch (tag) {
    case SnapOpt::e_Mode:
        return ec_UcsMode::c_skey;
    case SnapOpt::e_Corner:
        return ec_Corn4::c_skey;
    case SnapOpt::e_GridUnit:
        return DistCell::c_skey;
    case SnapOpt::e_AngleVal:
        return AngleCell::c_skey;
    case SnapOpt::e_AngleMode:
        return ec_SnapAngle::c_skey;
    default:
        return IntCell::c_skey;
    }
}

// The path Opt / SnapData / <tag>, named by the tag's own name.
void UcsPanelSnapPath(TagPath& path, int tag) {
    char const* const name = SnapOpt::TagName(tag);
    unsigned long long const key = UcsPanelValueKey(tag);
    path.AddStep(Opt::c_skey, Opt::e_SnapData, SnapOpt::c_skey, "SnapData");
    path.AddStep(SnapOpt::c_skey, tag, key, name);
    path.m_name = name;
    path.SetStringPath("Opt", Opt::c_skey, "SnapData", SnapOpt::c_skey, name, key);
}

// The path Ucs / Corner of the work plane cell.
void UcsPanelOwnCornerPath(TagPath& path) {
    path.AddStep(Ucs::c_skey, Ucs::e_Corner, ec_Corn4::c_skey, "Corner");
    path.m_name = "Corner";
    path.SetStringPath("Ucs", Ucs::c_skey, "Corner", ec_Corn4::c_skey);
}

// The integer of a snap option as the panel reaches it; 0 when it cannot be reached.
int UcsPanelInt(NumPanel& panel, int tag) {
    TagPath path;
    UcsPanelSnapPath(path, tag);
    Cell& c = panel.TagPathToCell(path);
    if (c.CellSKey() == IntCell::c_skey) return static_cast<IntCell&>(c).Val();
    if (c.IsInherited(EnumICell::c_skey)) return static_cast<EnumICell&>(c).Int();
    return 0;
}

// When a control is enabled, by the current snap options.
enum e_UcsPanelWhen : int {
    e_WhenModeAuto,  // "Mode" is 1
    e_WhenModeOn,    // "Mode" is not 0
    e_WhenGrid,      // "Mode" is not 0 and "Grid" is not 0
    e_WhenEdgOrSurf, // "Edg" or "Surf" is not 0
    e_WhenEdg,       // "Edg" is not 0
    e_WhenRul,       // "Edg" and "Rul" are not 0
    e_WhenNever,
};

class UcsPanelEnableIf : public PanelCondition {
public:
    explicit UcsPanelEnableIf(e_UcsPanelWhen when) : m_when(when) {}
    PanelCondition* Clone() const override { return new UcsPanelEnableIf(*this); }
    bool Condition(NumPanel& panel) override {
        switch (m_when) {
        case e_WhenModeAuto:
            return UcsPanelInt(panel, SnapOpt::e_Mode) == 1;
        case e_WhenModeOn:
            return UcsPanelInt(panel, SnapOpt::e_Mode) != 0;
        case e_WhenGrid:
            return UcsPanelInt(panel, SnapOpt::e_Mode) != 0 &&
                   UcsPanelInt(panel, SnapOpt::e_Grid) != 0;
        case e_WhenEdgOrSurf:
            return UcsPanelInt(panel, SnapOpt::e_Edg) != 0 ||
                   UcsPanelInt(panel, SnapOpt::e_Surf) != 0;
        case e_WhenEdg:
            return UcsPanelInt(panel, SnapOpt::e_Edg) != 0;
        case e_WhenRul:
            return UcsPanelInt(panel, SnapOpt::e_Edg) != 0 &&
                   UcsPanelInt(panel, SnapOpt::e_Rul) != 0;
        case e_WhenNever:
            return false;
        }
        return false;
    }

private:
    e_UcsPanelWhen m_when;
};

// A check box for a snap option, enabled as when says (always without it).
void UcsPanelBool(NumPanel& pan, s_PanGenHelper& gen, int tag, char const* label,
                  UcsPanelEnableIf* when) {
    TagPath path;
    UcsPanelSnapPath(path, tag);
    ConditionWrapper cond(when);
    pan.AddBoolControl(gen, path, label, cond);
}

} // namespace

int Ucs::RulDiv() {
    SnapOpt const* so =
        g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData) : nullptr;
    int const n = so != nullptr ? so->IntAt(SnapOpt::e_RulDiv) : 2;
    return n < 1 ? 1 : (n > c_rulDivMax ? c_rulDivMax : n);
}

void Ucs::AddSnapPanel(NumPanel& pan, s_PanGenHelper& gen, bool group, bool ownCorner) {
    double const big = std::numeric_limits<double>::max();
    double const pi = std::numbers::pi;

    TagPath ucsGroup;
    pan.AddGroup(gen, ucsGroup, group, "Ucs", true);
    pan.BeginHGroup(gen);
    {
        TagPath mode;
        UcsPanelSnapPath(mode, SnapOpt::e_Mode);
        PanStrItems items({"Off", "Auto<A>", "Fix<F>"});
        pan.AddEnumControl(gen, mode, ENUM_CONTROL_TEXT, items, "", ConditionWrapper());
    }
    UcsPanelBool(pan, gen, SnapOpt::e_Hover, "Hover Ucs", new UcsPanelEnableIf(e_WhenModeAuto));
    {
        TagPath corner;
        if (ownCorner)
            UcsPanelOwnCornerPath(corner);
        else
            UcsPanelSnapPath(corner, SnapOpt::e_Corner);
        PanStrItems items({"left down", "right down", "right up", "left up"});
        ConditionWrapper cond(new UcsPanelEnableIf(e_WhenModeAuto));
        pan.AddEnumControl(gen, corner, ENUM_CONTROL_TEXT, items, "Auto Corner", cond);
    }
    UcsPanelBool(pan, gen, SnapOpt::e_UcsRul, "Show Ruler", new UcsPanelEnableIf(e_WhenModeOn));
    pan.EndHGroup(gen);

    TagPath snapGroup;
    pan.AddGroup(gen, snapGroup, group, "Snapping", true);
    pan.BeginHGroup(gen);
    UcsPanelBool(pan, gen, SnapOpt::e_Grid, "Grid", new UcsPanelEnableIf(e_WhenModeOn));
    {
        TagPath unit;
        UcsPanelSnapPath(unit, SnapOpt::e_GridUnit);
        DblParamCell range(0.2, 0.0, big);
        ConditionWrapper cond(new UcsPanelEnableIf(e_WhenGrid));
        pan.AddDblControl(gen, unit, UNIT_DIST, range, "", cond);
    }
    UcsPanelBool(pan, gen, SnapOpt::e_ShowGrid, "Show Grid", new UcsPanelEnableIf(e_WhenModeOn));
    pan.EndHGroup(gen);

    pan.BeginHGroup(gen);
    UcsPanelBool(pan, gen, SnapOpt::e_AngleCtrl, "Angle <ctrl>", nullptr);
    {
        TagPath angle;
        UcsPanelSnapPath(angle, SnapOpt::e_AngleVal);
        DblParamCell range(pi / 4.0, 0.0, pi);
        pan.AddDblControl(gen, angle, UNIT_ANGLE, range, "", ConditionWrapper());
    }
    pan.EndHGroup(gen);
    {
        TagPath angle;
        UcsPanelSnapPath(angle, SnapOpt::e_AngleVal);
        PanStrItems items({"90", "45", "30", "10"});
        pan.AddEnumControl(gen, angle, ENUM_CONTROL_ANGLE, items, "", ConditionWrapper());
    }

    pan.BeginHGroup(gen);
    UcsPanelBool(pan, gen, SnapOpt::e_Surf, "Surf", nullptr);
    UcsPanelBool(pan, gen, SnapOpt::e_Edg, "Edg", nullptr);
    UcsPanelBool(pan, gen, SnapOpt::e_Pnt, "Pnt", nullptr);
    pan.EndHGroup(gen);

    pan.BeginHGroup(gen);
    UcsPanelBool(pan, gen, SnapOpt::e_Perp, "Perp", new UcsPanelEnableIf(e_WhenEdgOrSurf));
    UcsPanelBool(pan, gen, SnapOpt::e_Tan, "Tan", new UcsPanelEnableIf(e_WhenNever));
    UcsPanelBool(pan, gen, SnapOpt::e_Int, "Int", new UcsPanelEnableIf(e_WhenEdgOrSurf));
    pan.EndHGroup(gen);

    pan.BeginHGroup(gen);
    UcsPanelBool(pan, gen, SnapOpt::e_Pivot, "Pivot", nullptr);
    UcsPanelBool(pan, gen, SnapOpt::e_Cent, "Cent", new UcsPanelEnableIf(e_WhenEdgOrSurf));
    UcsPanelBool(pan, gen, SnapOpt::e_Rul, "Rul", new UcsPanelEnableIf(e_WhenEdg));
    pan.EndHGroup(gen);

    {
        TagPath div;
        UcsPanelSnapPath(div, SnapOpt::e_RulDiv);
        // Each division is measured on every near edge at every move: the count is bounded.
        IntParamCell range(2, 1, c_rulDivMax);
        ConditionWrapper cond(new UcsPanelEnableIf(e_WhenRul));
        pan.AddIntControl(gen, div, range, "Rul Count", cond);
    }
}
