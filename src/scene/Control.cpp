#include "scene/Control.h"

#include "scene/ControlKinds.h"
#include "scene/NumPanel.h"

NumPanelControl::NumPanelControl(TagPath const& path, ConditionWrapper const& cond) : m_path(path) {
    m_cond.m_obj = cond.CloneCondition();
}

NumPanelControl::~NumPanelControl() = default;
LwControl::~LwControl() = default;

void NumPanelControl::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    NumPanelControl const& src = static_cast<NumPanelControl const&>(other);
    m_path.Copy(src.m_path);
    m_cond.ResetObj();
    m_cond.m_obj = src.m_cond.m_obj != nullptr ? src.m_cond.m_obj->Clone() : nullptr;
    HCell::Copy(other);
}

void NumPanelControl::CopyTagsLinks(NumPanelControl& other) {
    if (&other == this) return;
    m_cond.ResetObj();
    m_cond.m_obj = other.m_cond.m_obj != nullptr ? other.m_cond.m_obj->Clone() : nullptr;
}

void NumPanelControl::SetPanel(NumPanel& panel) {
    m_panel = &panel;
}

NumPanel* NumPanelControl::Panel() const {
    return m_panel.GetObj();
}

bool NumPanelControl::OwnsItemId(int id) const {
    if (m_first_id < 0) return false;
    long long const first = m_first_id;
    return first <= id && id < first + WindowIdCount();
}

// The position of cell among the children of parent, or -1.
static int ControlChildIndex(HCell const& parent, Cell const& cell) {
    for (int i = 0; i < parent.ChildCount(); ++i)
        if (&parent.ChildC(i) == &cell) return i;
    return -1;
}

// The tagged cell above cell, or null.
static HCell* ControlParentHCell(Cell& cell) {
    Cell* const parent = cell.IsParent() ? cell.ParentM() : nullptr;
    return parent != nullptr && parent->IsInherited(HCell::c_skey) ? static_cast<HCell*>(parent)
                                                                   : nullptr;
}

// While the panel is disabled as a whole, the nearest group header at or before the control
// (before its horizontal group, for a member of one) decides.
static bool ControlGroupAllows(NumPanelControl& control) {
    if (control.IsInherited(PanGroupControl::c_skey))
        return static_cast<PanGroupControl&>(control).m_first;
    Cell* item = &control;
    HCell* parent = ControlParentHCell(control);
    if (parent != nullptr && parent->IsInherited(PanHGroupControl::c_skey)) {
        item = parent;
        parent = ControlParentHCell(*parent);
    }
    if (parent == nullptr) return true;
    for (int i = ControlChildIndex(*parent, *item); i >= 0; --i) {
        HCell& sibling = parent->ChildM(i);
        if (sibling.IsInherited(PanGroupControl::c_skey))
            return static_cast<PanGroupControl&>(sibling).m_first;
    }
    return true;
}

bool NumPanelControl::BaseEnabled() {
    NumPanel* const panel = Panel();
    if (panel != nullptr && !panel->m_enable && !ControlGroupAllows(*this)) return false;
    if (m_cond.m_obj == nullptr) return true;
    // A condition resolves its paths through the panel; without one it cannot be asked.
    if (panel == nullptr) return false;
    return m_cond.m_obj->Condition(*panel);
}

bool NumPanelControl::IsEnabled() {
    return BaseEnabled();
}
