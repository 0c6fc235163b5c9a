// The UV group of an object panel: whether a UV map is made, whether its sizes are real-world
// sizes, and the two sizes, each enabled by the switches before it.

#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "objbase/GObj.h"
#include "objbase/ObjCells.h"
#include "objbase/UVOpt.h"
#include "scene/NumPanel.h"

#include <limits>

namespace {

// The path GObj / UV / <tag of UVOpt>.
void GObjPanelUvPath(TagPath& path, int tag, unsigned long long valueKey, char const* name) {
    AddObjSetTagPath(path, "GObj", GObj::c_skey, GObj::e_TagUV, UVOpt::c_skey, "UV", tag, valueKey,
                     name);
}

void GObjPanelActive(TagPath& p) {
    GObjPanelUvPath(p, UVOpt::e_Active, IntCell::c_skey, "Active");
}
void GObjPanelRealWorld(TagPath& p) {
    GObjPanelUvPath(p, UVOpt::e_RealWorld, IntCell::c_skey, "RealWorld");
}

// The integer at a switch's path is not 0.
bool GObjPanelOn(NumPanel& panel, void (*build)(TagPath&)) {
    Cell& c = panel.TagPathToCell(build);
    return c.CellSKey() == IntCell::c_skey && static_cast<IntCell&>(c).Val() != 0;
}

// Enabled while Active is on (and, with both set, RealWorld too).
class GObjPanelEnableIf : public PanelCondition {
public:
    explicit GObjPanelEnableIf(bool realWorld) : m_realWorld(realWorld) {}
    PanelCondition* Clone() const override { return new GObjPanelEnableIf(*this); }
    bool Condition(NumPanel& panel) override {
        if (!GObjPanelOn(panel, &GObjPanelActive)) return false;
        return !m_realWorld || GObjPanelOn(panel, &GObjPanelRealWorld);
    }

private:
    bool m_realWorld;
};

} // namespace

void GObj::AddUvPanel(NumPanel& pan, s_PanGenHelper& gen) {
    TagPath group;
    pan.AddGroup(gen, group, false, "UV Maps", true);
    TagPath active;
    GObjPanelActive(active);
    pan.AddBoolControl(gen, active, "Make UV Map", ConditionWrapper());
    TagPath realWorld;
    GObjPanelRealWorld(realWorld);
    ConditionWrapper whenActive(new GObjPanelEnableIf(false));
    pan.AddBoolControl(gen, realWorld, "Real-World Size", whenActive);
    DblParamCell unbounded(1.0, -std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::max());
    TagPath sizeU;
    GObjPanelUvPath(sizeU, UVOpt::e_SizeU, DistCell::c_skey, "SizeU");
    ConditionWrapper whenRealU(new GObjPanelEnableIf(true));
    pan.AddDblControl(gen, sizeU, UNIT_DIST, unbounded, "U Size", whenRealU);
    TagPath sizeV;
    GObjPanelUvPath(sizeV, UVOpt::e_SizeV, DistCell::c_skey, "SizeV");
    ConditionWrapper whenRealV(new GObjPanelEnableIf(true));
    pan.AddDblControl(gen, sizeV, UNIT_DIST, unbounded, "V Size", whenRealV);
}
