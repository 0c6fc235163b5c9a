// The chain tool's part of a generated numeric panel: locking, the automatic lock option, the
// close and delete buttons, the typed length and angle of the last segment and the hidden chain
// points. Every path starts at the chain tool's class, so the panel finds the tool by class key
// wherever it sits among its roots.

#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "scene/NumPanel.h"
#include "tool/construct/NetTool.h"

#include <limits>
#include <numbers>

namespace {

// NetTool -> the chain tag i.
void NetToolPanelTagPath(TagPath& path, int tag, unsigned long long valueKey, char const* name) {
    path.AddStep(NetTool::c_skey, tag, valueKey, name);
    path.m_name = name;
    path.SetStringPath("NetTool", NetTool::c_skey, name, valueKey);
}

// The chain tool itself.
void NetToolPanelToolPath(TagPath& path) {
    path.AddStep(NetTool::c_skey, -1, 0, nullptr);
    path.SetStringPath("NetTool", NetTool::c_skey);
}

void NetToolPanelTool(TagPath& path) {
    NetToolPanelToolPath(path);
}

// What an enable condition asks of the chain tool the panel shows.
enum NetToolPanelNeed : int { e_NeedLockable, e_NeedTwoPnts, e_NeedThreePnts };

class NetToolPanelEnableIf : public PanelCondition {
public:
    explicit NetToolPanelEnableIf(NetToolPanelNeed need) : m_need(need) {}
    PanelCondition* Clone() const override { return new NetToolPanelEnableIf(*this); }
    bool Condition(NumPanel& panel) override {
        Cell& c = panel.TagPathToCell(&NetToolPanelTool);
        if (!c.IsInherited(NetTool::c_skey)) return false;
        NetTool const& tool = static_cast<NetTool const&>(c);
        switch (m_need) {
        case e_NeedLockable:
            return tool.IsLockable() || tool.IsLocked();
        case e_NeedTwoPnts:
            return tool.IsPhased() && tool.PntCount() >= 2;
        case e_NeedThreePnts:
            return tool.IsPhased() && tool.PntCount() >= 3;
        }
        return false;
    }

private:
    NetToolPanelNeed m_need;
};

} // namespace

void NetTool::AddChainPanel(NumPanel& panel, s_PanGenHelper& help) {
    TagPath locked;
    NetToolPanelTagPath(locked, e_Locked, IntCell::c_skey, "Locked");
    ConditionWrapper whenLockable(new NetToolPanelEnableIf(e_NeedLockable));
    panel.AddBoolControl(help, locked, "Locked", whenLockable);

    TagPath autoLock;
    autoLock.AddStep(Opt::c_skey, Opt::e_AutoLock, IntCell::c_skey, "AutoLock");
    autoLock.m_name = "AutoLock";
    autoLock.SetStringPath("Opt", Opt::c_skey, "AutoLock", IntCell::c_skey);
    panel.AddBoolControl(help, autoLock, "Auto Lock", ConditionWrapper());

    TagPath tool;
    NetToolPanelToolPath(tool);
    SObject<Cell> close;
    close.m_obj = new NetTool_Close();
    panel.AddBtnControl(help, tool, close, "Close", ConditionWrapper());
    SObject<Cell> del;
    del.m_obj = new NetTool_DeleteLast();
    panel.AddBtnControl(help, tool, del, "Delete", ConditionWrapper());

    panel.AddSeparator(help);

    TagPath dist;
    NetToolPanelTagPath(dist, e_Dist, DistCell::c_skey, "Dist");
    DblParamCell distParam(0.0, 0.0, std::numeric_limits<double>::max());
    ConditionWrapper whenTwo(new NetToolPanelEnableIf(e_NeedTwoPnts));
    panel.AddDblControl(help, dist, UNIT_DIST, distParam, "Distance", whenTwo);

    TagPath angle;
    NetToolPanelTagPath(angle, e_Angle, DblCell::c_skey, "Angle");
    DblParamCell angleParam(0.0, -std::numbers::pi, std::numbers::pi);
    ConditionWrapper whenThree(new NetToolPanelEnableIf(e_NeedThreePnts));
    panel.AddDblControl(help, angle, UNIT_ANGLE, angleParam, "Angle", whenThree);

    TagPath points;
    NetToolPanelTagPath(points, e_Points, ContNetPnt::c_skey, "Points");
    panel.AddHiddenDataControl(help, points);
}
