#pragma once

// The panel section of the auto-parent switch set (AutoParentOpt): a group "Auto Parent" with
// one boolean control "Automatically LINK to parent" on the set's tag "Link", in a horizontal
// group. The option set sits below the panels, so its section is added from here; the objects
// that hold such a set call it while generating their panels.

class NumPanel;
struct s_PanGenHelper;

void AutoParentOptAddPanel(NumPanel& panel, s_PanGenHelper& gen);
