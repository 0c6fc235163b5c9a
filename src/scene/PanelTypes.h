#pragma once

// The small records that numeric panels, their controls and the panel functions of objects and
// tools pass around: the unit and enumeration kinds of controls, the root modes, the host panel
// event, the generation context and the enable conditions.

#include "base/SObject.h"

class NumPanel;

// The unit a double control shows its value in.
enum e_UnitType : int {
    UNIT_NONE = 0,
    UNIT_DIST = 1,
    UNIT_ANGLE = 2,
};

// How an enumeration control presents its items: 0 the tag holds the index of the chosen
// label; any other kind the tag holds the value of the chosen item (1: angle items).
enum e_EnumControlType : int {
    ENUM_CONTROL_TEXT = 0,
    ENUM_CONTROL_ANGLE = 1,
};

// What a root of a panel is used for.
enum e_RootPathMode : int {
    // Path resolution, hidden data scan and control initialisation.
    ROOT_PATH_FULL = 0,
    // Path resolution only.
    ROOT_PATH_RESOLVE = 1,
    // Any other value: path resolution and hidden data scan, no control initialisation.
    ROOT_PATH_NO_INIT = 2,
};

// An event from the host panel.
struct NumPanelEvent {
    // Begin of an edit; kinds 1 and 2 are events of one control; end of an edit.
    static constexpr int c_begin = 0;
    static constexpr int c_control = 1;
    static constexpr int c_control2 = 2;
    static constexpr int c_end = 3;

    int kind = 0;
    // The host item that the event concerns (kinds 1 and 2).
    int item_id = -1;
};

// The generation context a panel function hands unchanged to every add operation; the model
// keeps nothing in it.
struct s_PanGenHelper {};

// An enable condition: the panel functions define small classes named EnableIf that test the
// cells their tag paths resolve to.
class PanelCondition {
public:
    virtual ~PanelCondition() = default;
    // ---- Virtual operations, in slot order -----------------------------------------------------
    // A new, owned copy.
    virtual PanelCondition* Clone() const = 0;
    // True when the control is to be enabled.
    virtual bool Condition(NumPanel& panel) = 0;
};

// At most one condition, owned.
class ConditionWrapper {
public:
    SObject<PanelCondition> m_cond;

    ConditionWrapper() = default;
    // Takes cond (which may be null) into its ownership.
    explicit ConditionWrapper(PanelCondition* cond) { m_cond.m_obj = cond; }
    ConditionWrapper(ConditionWrapper const&) = delete;
    ConditionWrapper& operator=(ConditionWrapper const&) = delete;
    virtual ~ConditionWrapper() = default;

    bool IsEmpty() const { return m_cond.m_obj == nullptr; }
    // A new copy of the condition, or null when there is none; the caller owns it.
    PanelCondition* CloneCondition() const {
        return m_cond.m_obj != nullptr ? m_cond.m_obj->Clone() : nullptr;
    }
};
