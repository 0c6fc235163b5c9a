#pragma once

// The kinds of panel controls. Each kind reports NumPanelControl as its base class. A kind
// constructor keeps the tag path and the enable condition it is given (the host item id, the
// label and texts are not kept: the host panel shows them); the values in brackets in the field
// comments are those before the constructor applies its arguments.
//
// A tag of the wrong kind reads as the control's minimum (integer, double), -1 (enumeration,
// combo) or (0, 0) (integer pair), and writes to it are ignored; stored values outside the range
// are corrected in the tag on reading.

#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "scene/Control.h"
#include "scene/TagConnector.h"

class DblParamCell;
class IntParamCell;
class PanStrItems;

// Mixes the tag connector into a kind: binding, release and reference hand-over.
class PanConnControl : public LwControl {
public:
    ControlBTagConnector m_conn{this};

    PanConnControl() = default;
    PanConnControl(TagPath const& path, ConditionWrapper const& cond) : LwControl(path, cond) {}
    ~PanConnControl() override;

    void IniExTag(HCell& root, BTag& tag) override;
    void ReleaseTags() override;
    void CopyTagsLinks(NumPanelControl& other) override;
};

class PanIntControl : public PanConnControl {
    CELL_IDENTITY(NumPanelControl, "PanIntControl")

    int m_min = 0;
    int m_max = 1000;
    int m_ratio = 0;

    PanIntControl() = default;
    // Range from the first and last entry of the parameter's range list, ratio from its value
    // (at least 1).
    PanIntControl(int id, TagPath const& path, IntParamCell const& param, char const* label,
                  ConditionWrapper const& cond);
    ~PanIntControl() override;
    static PanIntControl* Create() { return nullptr; }

    void Copy(Cell const& other) override;

    // The tag's integer, corrected into [min, max] in the tag; the minimum for a tag of
    // another kind.
    int ValueFromData();
    void ValueToDataDirt(int value);
};

class PanDblControl : public PanConnControl {
    CELL_IDENTITY(NumPanelControl, "PanDblControl")

    double m_min = 0.0;
    double m_max = 1.7976931348623157e308;
    double m_ratio = 0.0;
    e_UnitType m_unit = UNIT_NONE;

    PanDblControl() = default;
    PanDblControl(int id, TagPath const& path, e_UnitType unit, DblParamCell const& param,
                  char const* label, ConditionWrapper const& cond);
    ~PanDblControl() override;
    static PanDblControl* Create() { return nullptr; }

    void Copy(Cell const& other) override;

    // The tag's number, corrected into [min, max] in the tag; a stored NaN is replaced by the
    // minimum. The minimum for a tag of another kind.
    double ValueFromData();
    // A NaN is not written.
    void ValueToDataDirt(double value);
};

class PanBoolControl : public PanConnControl {
    CELL_IDENTITY(NumPanelControl, "PanBoolControl")
    PanBoolControl() = default;
    PanBoolControl(int id, TagPath const& path, char const* label, ConditionWrapper const& cond);
    ~PanBoolControl() override;
    static PanBoolControl* Create() { return nullptr; }
    void Copy(Cell const& other) override;
};

class PanStringControl : public PanConnControl {
    CELL_IDENTITY(NumPanelControl, "PanStringControl")
    PanStringControl() = default;
    PanStringControl(int id, TagPath const& path, char const* label, ConditionWrapper const& cond);
    ~PanStringControl() override;
    static PanStringControl* Create() { return nullptr; }
    void Copy(Cell const& other) override;
};

class PanLibViewControl : public PanConnControl {
    CELL_IDENTITY(NumPanelControl, "PanLibViewControl")
    PanLibViewControl() = default;
    PanLibViewControl(int id, TagPath const& path, char const* label, ConditionWrapper const& cond);
    ~PanLibViewControl() override;
    static PanLibViewControl* Create() { return nullptr; }
    void Copy(Cell const& other) override;
};

class PanEnumControl : public PanConnControl {
    CELL_IDENTITY(NumPanelControl, "PanEnumControl")

    // Within this of an item's angle (a tenth of a degree, bounds included) an angle tag
    // selects the item.
    static constexpr double c_angle_match = 0.0017453292519943296;

    e_EnumControlType m_type = ENUM_CONTROL_TEXT;
    // Not owned: the program's literals.
    DynamicArray<char const*> m_labels;
    // One per item when the items have values.
    Container<Cell> m_values;

    PanEnumControl() = default;
    PanEnumControl(int id, TagPath const& path, e_EnumControlType type, PanStrItems const& items,
                   char const* label, ConditionWrapper const& cond);
    ~PanEnumControl() override;
    static PanEnumControl* Create() { return nullptr; }

    void Copy(Cell const& other) override;

    // The chosen index, -1 for none.
    int ReadIdxValue() const;
    void WriteIdxValueDirt(int index);
};

class PanComboControl : public PanConnControl {
    CELL_IDENTITY(NumPanelControl, "PanComboControl")

    // 0 the preset popup of the edited cell, 1 the fixed labels, 2 the list at the items path.
    int m_mode = 0;
    DynamicArray<char const*> m_labels;
    TagPath m_items_path;
    // The tag holding the item list (mode 2).
    SSlave<BTag> m_items_tag;

    PanComboControl() = default;
    PanComboControl(int id, TagPath const& path, char const* label, ConditionWrapper const& cond);
    PanComboControl(int id, TagPath const& path, PanStrItems const& items, char const* label,
                    ConditionWrapper const& cond);
    PanComboControl(int id, TagPath const& path, TagPath const& itemsPath, char const* label,
                    ConditionWrapper const& cond);
    ~PanComboControl() override;
    static PanComboControl* Create() { return nullptr; }

    void Copy(Cell const& other) override;
    void IniTags(HCell& root) override;
    void ReleaseTags() override;
    void CopyTagsLinks(NumPanelControl& other) override;
    bool IsEnabled() override;

    // Appends one name per item.
    void CalcPopupNames(Container<DynamicString<char>>& names);
    // The chosen index, -1 for none; an integer out of [-1, n - 1] is corrected in the tag.
    int CalcPopupI();
    void ChangePopupI(int index);

private:
    int ItemCount() const;
    // The item list of mode 2, or null.
    class ClassContCell const* Items() const;
    // The preset popup of the connected cell, or null when it has none.
    class PopupCellManager const* Popup() const;
};

class PanIntVec2Control : public LwControl {
    CELL_IDENTITY(NumPanelControl, "PanIntVec2Control")

    int m_min = -2147483647 - 1;
    int m_max = 2147483647;
    int m_spare = 0;
    // The plain Cell key: the tag holds the pair; else the class of the action cell exchanged
    // with the owner.
    unsigned long long m_action_key = 0;
    SSlave<HCell> m_owner_cell;
    SSlave<BTag> m_tag;

    PanIntVec2Control() = default;
    PanIntVec2Control(int id, TagPath const& path, unsigned long long actionKey, char const* label,
                      ConditionWrapper const& cond);
    ~PanIntVec2Control() override;
    static PanIntVec2Control* Create() { return nullptr; }

    void Copy(Cell const& other) override;
    void IniExTag(HCell& root, BTag& tag) override;
    void ReleaseTags() override;
    void CopyTagsLinks(NumPanelControl& other) override;
    bool IsEnabled() override;

    Vec2<int> ValueFromData() const;
    void ValueToDataDirt(Vec2<int> const& value);
    // The value of the integer control just before this one, or -1.
    int Index();
    bool IsValid() const;
};

class PanBtnControl : public LwControl {
    CELL_IDENTITY(NumPanelControl, "PanBtnControl")

    SObject<Cell> m_action;
    SSlave<HCell> m_target;

    PanBtnControl() = default;
    // Takes the action cell out of action, which is left empty.
    PanBtnControl(int id, TagPath const& path, SObject<Cell>& action, char const* label,
                  ConditionWrapper const& cond);
    ~PanBtnControl() override;
    static PanBtnControl* Create() { return nullptr; }

    void Copy(Cell const& other) override;
    void IniTags(HCell& root) override;
    void ReleaseTags() override;
    void CopyTagsLinks(NumPanelControl& other) override;
    bool IsEnabled() override;
};

class PanHiddenDataControl : public LwControl {
    CELL_IDENTITY(NumPanelControl, "PanHiddenDataControl")

    SSlave<BTag> m_tag;
    // The value class of the path's last step.
    unsigned long long m_value_key = 0;

    PanHiddenDataControl() = default;
    PanHiddenDataControl(int id, TagPath const& path);
    ~PanHiddenDataControl() override;
    static PanHiddenDataControl* Create() { return nullptr; }

    void Copy(Cell const& other) override;
    void IniExTag(HCell& root, BTag& tag) override;
    void ReleaseTags() override;
    void CopyTagsLinks(NumPanelControl& other) override;
};

class PanGroupControl : public PanConnControl {
    CELL_IDENTITY(NumPanelControl, "PanGroupControl")

    // Read by the enable rules: false disables the controls after the header while the panel
    // is disabled as a whole.
    bool m_first = false;
    bool m_second = false;

    PanGroupControl() = default;
    PanGroupControl(int id, TagPath const& path, bool first, char const* title, bool second);
    ~PanGroupControl() override;
    static PanGroupControl* Create() { return nullptr; }

    void Copy(Cell const& other) override;
};

// One row of controls: its members are its children.
class PanHGroupControl : public LwControl {
    CELL_IDENTITY(NumPanelControl, "PanHGroupControl")

    PanHGroupControl() = default;
    explicit PanHGroupControl(int id);
    ~PanHGroupControl() override;
    static PanHGroupControl* Create() { return nullptr; }

    void Refresh() override;
    void IniTags(HCell& root) override;
    void IniExTag(HCell& root, BTag& tag) override;
    void ReleaseTags() override;
    void RefreshControlsEnable() override;
    void SetPanel(NumPanel& panel) override;

private:
    template <class Op>
    void ForMembers(Op op);
};

class PanStaticTextControl : public LwControl {
    CELL_IDENTITY(NumPanelControl, "PanStaticTextControl")
    PanStaticTextControl() = default;
    PanStaticTextControl(int id, char const* text, ConditionWrapper const& cond);
    ~PanStaticTextControl() override;
    static PanStaticTextControl* Create() { return nullptr; }
    void Copy(Cell const& other) override;
};

// Registered only; the host panel draws separators without a control.
class PanSeparatorControl : public LwControl {
    CELL_IDENTITY(NumPanelControl, "PanSeparatorControl")
    static PanSeparatorControl* Create() { return nullptr; }
};

// Registers NumPanelControl, LwControl and every kind, none with a factory.
void RegisterControlCells();
