#pragma once

// Panel controls: each item of a numeric panel (scene/NumPanel.h) is a control cell, a child of
// the panel or of a horizontal group inside it, standing for one tag of the edited cells. A
// control reads its tag for display (clamped to its range), writes the user's value back
// (marking the tag dirty so that the owning object rebuilds), decides whether it is enabled,
// and owns one or more host item ids.
//
// A control keeps the tag path it was made with and its enable condition; the condition is
// asked with the panel, after the group rules while the panel is disabled as a whole.
//
// Every control class is registered without a factory: the host panel makes controls, never
// the class registry. The host form they share has a class key but no entry. Used on the
// host's user-interface thread only.

#include "base/DynamicString.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "cell/TagPath.h"
#include "scene/PanelTypes.h"

class BTag;
class NumPanel;

class NumPanelControl : public HCell {
    CELL_IDENTITY(HCell, "NumPanelControl")

    // The panel the control belongs to (SetPanel).
    SSlave<NumPanel> m_panel;
    // Empty; the model never fills it.
    DynamicString<char> m_text;
    // From a root of the panel to the edited tag; empty for a control made without one.
    TagPath m_path;
    // Owned; null for a control that is always enabled.
    SObject<PanelCondition> m_cond;
    // -1 until the host panel assigns it.
    int m_first_id = -1;

    NumPanelControl() = default;
    // Keeps a copy of path and a clone of the condition.
    NumPanelControl(TagPath const& path, ConditionWrapper const& cond);
    ~NumPanelControl() override;

    static NumPanelControl* Create() { return nullptr; }

    // Copies the tag path, a clone of the other's condition and the tags pairwise (other is a
    // control of the same class).
    void Copy(Cell const& other) override;

    // ---- Virtual operations of controls, in slot order -----------------------------------------
    // Binds secondary references from a root of the panel.
    virtual void IniTags(HCell& root) = 0;
    // Binds the control to its edited tag; root is the root cell the tag was found under.
    virtual void IniExTag(HCell& /*root*/, BTag& /*tag*/) {}
    // Undoes IniExTag and IniTags.
    virtual void ReleaseTags() {}
    // Takes other's tag and cell references in place of its own (in the kinds that hold some),
    // then drops its condition and clones other's.
    virtual void CopyTagsLinks(NumPanelControl& other);
    virtual void RefreshControlsEnable() {}
    virtual void SetPanel(NumPanel& panel);
    virtual void ProcessPanelEvent(NumPanelEvent& event) = 0;
    virtual bool IsEnabled();
    // The control owns the item ids m_first_id to m_first_id + WindowIdCount() - 1.
    virtual int WindowIdCount() const { return 1; }

    NumPanel* Panel() const;
    // True when id is one of the control's item ids (never while the first id is unassigned).
    bool OwnsItemId(int id) const;

protected:
    // The enable rule shared by every kind: the group headers before the control while the
    // panel is disabled as a whole, then the control's own condition.
    bool BaseEnabled();
};

// The host form every control kind derives from: no refresh, no copy, nothing to bind, no
// events. The kinds report NumPanelControl as their base, so this class never appears in an
// is-a chain.
class LwControl : public NumPanelControl {
    CELL_IDENTITY(NumPanelControl, "LwControl")

    LwControl() = default;
    LwControl(TagPath const& path, ConditionWrapper const& cond) : NumPanelControl(path, cond) {}
    ~LwControl() override;

    static LwControl* Create() { return nullptr; }

    void Refresh() override {}
    void Copy(Cell const& /*other*/) override {}
    void IniTags(HCell& /*root*/) override {}
    void ProcessPanelEvent(NumPanelEvent& /*event*/) override {}
};
