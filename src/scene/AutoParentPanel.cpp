/*
 * Opens the group with an empty tag path, then adds the one control bound to "Link" between
 * BeginHGroup and EndHGroup, which have to stay paired.
 */
#include "scene/AutoParentPanel.h"

#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "options/OptStatSets.h"
#include "scene/NumPanel.h"

void AutoParentOptAddPanel(NumPanel& panel, s_PanGenHelper& gen) {
    TagPath group;
    panel.AddGroup(gen, group, false, "Auto Parent", true);
    panel.BeginHGroup(gen);
    TagPath link;
    link.AddStep(AutoParentOpt::c_skey, AutoParentOpt::e_Link, BoolCell::c_skey, "Link");
    panel.AddBoolControl(gen, link, "Automatically LINK to parent", ConditionWrapper());
    panel.EndHGroup(gen);
}
