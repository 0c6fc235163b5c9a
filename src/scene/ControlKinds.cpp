/*
 * Binds panel controls to tags of an edited cell tree, reads the tags as plain values and writes
 * edits back through dirty accessors. IniTags and IniExTag bind a control, the value and index
 * methods then work on the tag, and ReleaseTags lets go of it. Reading is not always passive: an
 * out-of-range number is corrected in the tag on the way. Most kinds reach their tag through the
 * shared connector, while some hold tag references of their own and enter themselves in the tag's
 * link list, which they must leave again. Copy carries over settings between controls of the same
 * kind, and CopyTagsLinks hands over the bindings.
 */
#include "scene/ControlKinds.h"

#include "cell/ContainerCells.h"
#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"
#include "sys/PopupCellManager.h"

#include <cmath>
#include <cstring>

// ---- Links shared by the kinds -----------------------------------------------------------------

// Appends a link to control to tag's links, after dropping the links whose cell is gone.
static void ControlLinkTo(BTag& tag, NumPanelControl& control) {
    Synapser& links = tag.LinksM();
    links.DropDead();
    links.Add(*control.ThisSL());
}

// Removes one link to control from the links of tag (the last link takes its place).
static void ControlUnlinkFrom(BTag* tag, NumPanelControl& control) {
    // Callers pass the result of GetObj() unchecked, so the null tag of a control that was never
    // bound has to end here.
    if (tag == nullptr || tag->LinkCount() == 0) return;
    Synapser& links = tag->LinksM();
    int const i = links.FindCell(control);
    // Order is not kept: removing A from A, B, C leaves C, B. Only one entry goes, so a control
    // must not be linked twice to a tag it unlinks once.
    if (i >= 0) links.m_links.DeleteFast(i);
}

// Only the pointers are taken over, not the characters, so the label texts must outlive every
// control that holds them.
static void ControlCopyLabels(DynamicArray<char const*>& dst,
                              DynamicArray<char const*> const& src) {
    dst = src;
}

// Gives dst its own clones. A null entry stays in place as null, so that value i still belongs to
// label i. The two containers must differ, because dst is emptied first; the caller's self test
// sees to that.
static void ControlCopyValues(Container<Cell>& dst, Container<Cell> const& src) {
    dst.Reset();
    for (int i = 0; i < src.m_count; ++i) {
        Cell* const copy = src[i] != nullptr ? src[i]->Clone() : nullptr;
        // The call returns the item array to use from now on, so its result has to be stored back.
        dst.m_items = MoveItemToCont(dst.m_items, dst.m_count, dst.m_capacity, copy, 4);
    }
}

// ---- Connector kinds ---------------------------------------------------------------------------

PanConnControl::~PanConnControl() {
    // The connector-based kinds rely on this release; their own destructors do nothing about the
    // edited tag.
    m_conn.Release();
}

void PanConnControl::IniExTag(HCell& /*root*/, BTag& tag) {
    m_conn.Set(tag);
}

void PanConnControl::ReleaseTags() {
    m_conn.Release();
}

void PanConnControl::CopyTagsLinks(NumPanelControl& other) {
    if (&other == this) return;
    // CellSKey() gives the key of the concrete kind, so an integer control takes the tag of
    // another integer control but not that of a text control. This test is also what makes the
    // cast valid.
    if (other.IsInherited(CellSKey()) || CellSKey() == other.CellSKey())
        m_conn.m_tag = static_cast<PanConnControl&>(other).m_conn.m_tag;
    // Reached for a control of another kind too, when no tag was taken over.
    Dirty();
    NumPanelControl::CopyTagsLinks(other);
}

// ---- Integer -----------------------------------------------------------------------------------

PanIntControl::PanIntControl(int /*id*/, TagPath const& path, IntParamCell const& param,
                             char const* /*label*/, ConditionWrapper const& cond)
    : PanConnControl(path, cond) {
    // The entries between the first and the last are ignored: a list of 1, 5, 20 gives the range 1
    // to 20. An empty list leaves the default 0 to 1000.
    int const n = param.m_range.Length();
    if (n > 0) {
        m_min = param.m_range[0];
        m_max = param.m_range[n - 1];
    }
    // A parameter value of 0 or -3 becomes 1, so the ratio is never zero or negative after this
    // constructor.
    m_ratio = param.Val() < 1 ? 1 : param.Val();
}

PanIntControl::~PanIntControl() = default;

// The key test keeps the cast below valid; a source of another kind changes nothing. The connected
// tag is not among the fields copied here, since CopyTagsLinks hands that over.
void PanIntControl::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    NumPanelControl::Copy(other);
    PanIntControl const& src = static_cast<PanIntControl const&>(other);
    m_min = src.m_min;
    m_max = src.m_max;
    m_ratio = src.m_ratio;
}

// With the range 0 to 1000 a stored 1200 is rewritten as 1000 and 1000 is returned. Should the
// minimum lie above the maximum, the second test decides and the maximum is the result.
int PanIntControl::ValueFromData() {
    if (!m_conn.IsInherited<IntCell>()) return m_min;
    int value = static_cast<IntCell const*>(m_conn.Value())->Val();
    if (value < m_min) {
        // GetDirt is called only when a correction is needed, so reading a value that is in range
        // does not mark the tag as changed.
        m_conn.GetDirt<IntCell>()->ValM() = m_min;
        value = m_min;
    }
    if (value > m_max) {
        m_conn.GetDirt<IntCell>()->ValM() = m_max;
        value = m_max;
    }
    return value;
}

void PanIntControl::ValueToDataDirt(int value) {
    if (!m_conn.IsInherited<IntCell>()) return;
    // The value is stored without a range test. With a maximum of 1000, a written 1500 stays in
    // the tag until the next ValueFromData cuts it down.
    m_conn.GetDirt<IntCell>()->ValM() = value;
    Dirty();
}

// ---- Double ------------------------------------------------------------------------------------

PanDblControl::PanDblControl(int /*id*/, TagPath const& path, e_UnitType unit,
                             DblParamCell const& param, char const* /*label*/,
                             ConditionWrapper const& cond)
    : PanConnControl(path, cond), m_unit(unit) {
    // The range is taken as for the integer kind; an empty list leaves 0 up to the largest finite
    // double.
    int const n = param.m_range.Length();
    if (n > 0) {
        m_min = param.m_range[0];
        m_max = param.m_range[n - 1];
    }
    // Also a NaN parameter value gives the unit step.
    m_ratio = param.Val() > 0.0 ? param.Val() : 1.0;
}

PanDblControl::~PanDblControl() = default;

void PanDblControl::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    NumPanelControl::Copy(other);
    PanDblControl const& src = static_cast<PanDblControl const&>(other);
    m_min = src.m_min;
    m_max = src.m_max;
    m_ratio = src.m_ratio;
    m_unit = src.m_unit;
}

double PanDblControl::ValueFromData() {
    if (!m_conn.IsInherited<DblCell>()) return m_min;
    double value = static_cast<DblCell const*>(m_conn.Value())->Val();
    // A NaN passes every range test; it would reach the host field and every rebuild.
    if (value < m_min || std::isnan(value)) {
        m_conn.GetDirt<DblCell>()->ValM() = m_min;
        value = m_min;
    }
    // Positive infinity exceeds even the default maximum, so it too is replaced by a finite number
    // here.
    if (value > m_max) {
        m_conn.GetDirt<DblCell>()->ValM() = m_max;
        value = m_max;
    }
    return value;
}

void PanDblControl::ValueToDataDirt(double value) {
    // For a NaN or a tag of another kind the stored value stays as it was, yet the control is
    // still marked dirty. The integer kind differs: it returns before Dirty() when the tag does
    // not fit.
    if (m_conn.IsInherited<DblCell>() && !std::isnan(value))
        m_conn.GetDirt<DblCell>()->ValM() = value;
    Dirty();
}

// ---- Bool, string, library view ----------------------------------------------------------------

PanBoolControl::PanBoolControl(int /*id*/, TagPath const& path, char const* /*label*/,
                               ConditionWrapper const& cond)
    : PanConnControl(path, cond) {}
PanBoolControl::~PanBoolControl() = default;
// This kind adds no fields, so the base copy is enough once the kinds are known to match. The
// string, library view and static text kinds below work the same way.
void PanBoolControl::Copy(Cell const& other) {
    if (&other != this && other.CellSKey() == CellSKey()) NumPanelControl::Copy(other);
}

PanStringControl::PanStringControl(int /*id*/, TagPath const& path, char const* /*label*/,
                                   ConditionWrapper const& cond)
    : PanConnControl(path, cond) {}
PanStringControl::~PanStringControl() = default;
void PanStringControl::Copy(Cell const& other) {
    if (&other != this && other.CellSKey() == CellSKey()) NumPanelControl::Copy(other);
}

PanLibViewControl::PanLibViewControl(int /*id*/, TagPath const& path, char const* /*label*/,
                                     ConditionWrapper const& cond)
    : PanConnControl(path, cond) {}
PanLibViewControl::~PanLibViewControl() = default;
void PanLibViewControl::Copy(Cell const& other) {
    if (&other != this && other.CellSKey() == CellSKey()) NumPanelControl::Copy(other);
}

// ---- Enumeration -------------------------------------------------------------------------------

PanEnumControl::PanEnumControl(int /*id*/, TagPath const& path, e_EnumControlType type,
                               PanStrItems const& items, char const* /*label*/,
                               ConditionWrapper const& cond)
    : PanConnControl(path, cond), m_type(type) {
    ControlCopyLabels(m_labels, items.m_labels);
    // A zero key means items without values. m_values then stays empty, and outside the text type
    // no index can be found by value.
    if (items.ValueShortKey() == 0) return;
    // The values are cloned in label order, so the position in m_values is the index that is read
    // and written, and the control no longer needs items afterwards.
    for (int i = 0; i < items.Count(); ++i)
        m_values.m_items = MoveItemToCont(m_values.m_items, m_values.m_count, m_values.m_capacity,
                                          items.CloneValue(i), 4);
}

PanEnumControl::~PanEnumControl() = default;

void PanEnumControl::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    NumPanelControl::Copy(other);
    PanEnumControl const& src = static_cast<PanEnumControl const&>(other);
    m_type = src.m_type;
    ControlCopyLabels(m_labels, src.m_labels);
    ControlCopyValues(m_values, src.m_values);
}

// The text type stores the index itself in the tag. The other types store a value, and the index
// is found by searching m_values for it; if two items match, the first one wins.
int PanEnumControl::ReadIdxValue() const {
    Cell const* const value = m_conn.Value();
    if (value == nullptr) return -1;
    if (m_type == ENUM_CONTROL_TEXT) {
        // The number is returned as stored, without comparing it with the label count, so a caller
        // must be ready for an index beyond the last label.
        if (value->IsInherited(EnumICell::c_skey))
            return static_cast<EnumICell const*>(value)->Int();
        if (value->IsInherited(IntCell::c_skey)) return static_cast<IntCell const*>(value)->Val();
        return -1;
    }
    // Angles are matched with a tolerance, because a computed angle rarely equals the item's
    // exactly. With items 0 and 1.5708, a stored 1.5710 is 0.0002 away from the second, within the
    // limit of about 0.0017, and gives index 1.
    if (value->CellSKey() == AngleCell::c_skey) {
        double const angle = static_cast<AngleCell const*>(value)->Val();
        for (int i = 0; i < m_values.m_count; ++i) {
            Cell const* const item = m_values[i];
            if (item == nullptr || !item->IsInherited(DblCell::c_skey)) continue;
            if (std::fabs(static_cast<DblCell const*>(item)->Val() - angle) <= c_angle_match)
                return i;
        }
        return -1;
    }
    for (int i = 0; i < m_values.m_count; ++i)
        if (m_values[i] != nullptr && value->IsEqual(*m_values[i])) return i;
    return -1;
}

void PanEnumControl::WriteIdxValueDirt(int index) {
    if (!m_conn.IsData()) return;
    if (m_type == ENUM_CONTROL_TEXT) {
        // The same order of kinds as in ReadIdxValue, so an index is read back from the cell kind
        // it was written to. A tag of neither kind leaves the control unmarked as well.
        if (m_conn.IsInherited<EnumICell>())
            m_conn.GetDirt<EnumICell>()->IntM() = index;
        else if (m_conn.IsInherited<IntCell>())
            m_conn.GetDirt<IntCell>()->ValM() = index;
        else
            return;
        Dirty();
        return;
    }
    // An index of -1, one past the end or one with a null item writes nothing, but the control is
    // still marked dirty below.
    if (index >= 0 && index < m_values.m_count && m_values[index] != nullptr) {
        Cell const& item = *m_values[index];
        // A value's Copy trusts the class of its source.
        if (m_conn.Value()->CellSKey() == item.CellSKey()) m_conn.GetDirt<Cell>()->Copy(item);
    }
    Dirty();
}

// ---- Combo -------------------------------------------------------------------------------------

PanComboControl::PanComboControl(int /*id*/, TagPath const& path, char const* /*label*/,
                                 ConditionWrapper const& cond)
    : PanConnControl(path, cond), m_mode(0) {}

PanComboControl::PanComboControl(int /*id*/, TagPath const& path, PanStrItems const& items,
                                 char const* /*label*/, ConditionWrapper const& cond)
    : PanConnControl(path, cond), m_mode(1) {
    ControlCopyLabels(m_labels, items.m_labels);
}

PanComboControl::PanComboControl(int /*id*/, TagPath const& path, TagPath const& itemsPath,
                                 char const* /*label*/, ConditionWrapper const& cond)
    : PanConnControl(path, cond), m_mode(2) {
    // Only the path is kept at this point. The list has no tag until IniTags follows the path from
    // a root cell.
    m_items_path.Copy(itemsPath);
}

PanComboControl::~PanComboControl() {
    // The link refers to this control, so it has to leave the tag's list before the control is
    // gone.
    ControlUnlinkFrom(m_items_tag.GetObj(), *this);
}

void PanComboControl::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    NumPanelControl::Copy(other);
    PanComboControl const& src = static_cast<PanComboControl const&>(other);
    m_mode = src.m_mode;
    ControlCopyLabels(m_labels, src.m_labels);
    if (src.m_items_path.m_count > 0) m_items_path.Copy(src.m_items_path);
}

// Binds the item list only; the edited tag arrives through IniExTag. Without an items path there
// is nothing to find, and when the path fails an earlier binding stays as it was.
void PanComboControl::IniTags(HCell& root) {
    if (m_items_path.m_count == 0) return;
    SSlave<HCell> reached;
    Index index;
    if (!NumPanel::EvalPath(reached, index, m_items_path, root)) return;
    HCell* const cell = reached.GetObj();
    // A path that ends on a cell, or names no tag of it, binds nothing.
    if (cell == nullptr || index.m_val < 0 || index.m_val >= cell->TagCount()) return;
    BTag& tag = cell->TagM(index.m_val);
    // Unlinking comes before the new link, so binding again to the same tag leaves one entry, and
    // binding to another tag leaves none behind in the old one.
    ControlUnlinkFrom(m_items_tag.GetObj(), *this);
    m_items_tag = &tag;
    ControlLinkTo(tag, *this);
}

void PanComboControl::ReleaseTags() {
    // This has to come before the reference is cleared, which is the only way back to the tag
    // holding the link.
    ControlUnlinkFrom(m_items_tag.GetObj(), *this);
    m_items_tag = SSlave<BTag>();
    PanConnControl::ReleaseTags();
}

void PanComboControl::CopyTagsLinks(NumPanelControl& other) {
    if (&other == this) return;
    if (other.CellSKey() == CellSKey())
        m_items_tag = static_cast<PanComboControl&>(other).m_items_tag;
    PanConnControl::CopyTagsLinks(other);
}

bool PanComboControl::IsEnabled() {
    // A true enable condition is not enough: without data in the edited tag the combo stays
    // disabled.
    return BaseEnabled() && m_conn.IsData();
}

// The list is looked up on every call instead of being kept, so a value replaced in the tag is
// seen at once. Null covers an unbound tag, an empty one and a value of another class.
ClassContCell const* PanComboControl::Items() const {
    BTag const* const tag = m_items_tag.GetObj();
    Cell const* const value = tag != nullptr && tag->IsData() ? tag->Get() : nullptr;
    if (value == nullptr || !value->IsInherited(ClassContCell::c_skey)) return nullptr;
    return static_cast<ClassContCell const*>(value);
}

int PanComboControl::ItemCount() const {
    switch (m_mode) {
    case 2: {
        ClassContCell const* const items = Items();
        return items != nullptr ? items->Count() : 0;
    }
    case 1:
        return m_labels.Length();
    // Mode 0, and any other number, counts the presets of the edited cell.
    default: {
        PopupCellManager const* const popup = Popup();
        return popup != nullptr ? popup->PopupCount() : 0;
    }
    }
}

PopupCellManager const* PanComboControl::Popup() const {
    Cell const* const value = m_conn.Value();
    return value != nullptr && value->IsPopupCell() ? value->PopupManager() : nullptr;
}

// Names are appended in index order, so a position in the list can be passed to ChangePopupI. The
// container is not emptied first, so a caller that wants only these names must pass an empty one.
void PanComboControl::CalcPopupNames(Container<DynamicString<char>>& names) {
    auto append = [&names](DynamicString<char> const& name) {
        names.m_items = MoveItemToCont(names.m_items, names.m_count, names.m_capacity,
                                       new DynamicString<char>(name), 4);
    };
    if (m_mode == 2) {
        ClassContCell const* const items = Items();
        if (items == nullptr) return;
        for (int i = 0; i < items->Count(); ++i) append(items->Name(i));
    } else if (m_mode == 1) {
        // A null label still adds an empty name. Labels A, null, C give three names, and C keeps
        // index 2.
        for (int i = 0; i < m_labels.Length(); ++i)
            append(DynamicString<char>(m_labels[i] != nullptr ? m_labels[i] : ""));
    } else if (Popup() != nullptr) {
        // Refreshing the names reads the preset files and changes no option, so the tag is
        // reached without marking it dirty.
        PopupCellManager* const popup = const_cast<Cell*>(m_conn.Value())->PopupManagerM();
        if (popup == nullptr) return;
        // Only a popup without entries reads its names; one that is already filled is used as it
        // stands.
        if (popup->PopupCount() == 0) popup->PopupRefreshName();
        for (int i = 0; i < popup->PopupCount(); ++i) {
            char const* const name = popup->PopupName(i);
            append(DynamicString<char>(name != nullptr ? name : ""));
        }
    }
}

// True when the string holds its terminating zero as its last character.
static bool ComboIsTerminated(DynamicString<char> const& text) {
    // The length here includes the terminator, so "abc" counts 4. The comparisons with strcmp
    // depend on this test, since they would run past the end of an unterminated text.
    int const n = text.Length();
    return n > 0 && text[n - 1] == '\0';
}

// How the index is found depends on the class of the stored value: numbers are the index, texts
// are looked up among the names, and any other class gives 0.
int PanComboControl::CalcPopupI() {
    if (m_conn.IsEmpty()) return 0;
    Cell const* const value = m_conn.Value();
    if (value == nullptr) return 0;
    // No index is read back from a cell with presets, even though ChangePopupI can set one.
    if (value->IsPopupCell()) return -1;
    int const n = ItemCount();
    bool const isInt = value->IsInherited(IntCell::c_skey);
    if (isInt || value->IsInherited(EnumICell::c_skey)) {
        int current = isInt ? static_cast<IntCell const*>(value)->Val()
                            : static_cast<EnumICell const*>(value)->Int();
        int corrected = current;
        // With three items a stored 7 becomes 2 and a stored -5 becomes -1. With no items n - 1 is
        // -1, so a stored 2 is overwritten by -1; the item list should be bound before this is
        // called.
        if (corrected < -1) corrected = -1;
        if (corrected >= n) corrected = n - 1;
        if (corrected != current) {
            if (isInt)
                m_conn.GetDirt<IntCell>()->ValM() = corrected;
            else
                m_conn.GetDirt<EnumICell>()->IntM() = corrected;
        }
        return corrected;
    }
    if (value->IsInherited(StringCell::c_skey)) {
        DynamicString<char> const& text = static_cast<StringCell const*>(value)->Val();
        if (text.IsEmpty() || !ComboIsTerminated(text)) return -1;
        // Fixed labels take precedence over the item list, and a text missing from them gives -1
        // without a look at the list. The comparison is exact, including case.
        if (m_labels.Length() > 0) {
            for (int i = 0; i < m_labels.Length(); ++i)
                if (m_labels[i] != nullptr && std::strcmp(m_labels[i], text.Str()) == 0) return i;
            return -1;
        }
        if (m_mode == 2) {
            ClassContCell const* const items = Items();
            for (int i = 0; items != nullptr && i < items->Count(); ++i)
                if (std::strcmp(items->Name(i).Str(), text.Str()) == 0) return i;
        }
        return -1;
    }
    return 0;
}

// Stores the choice in the form that the edited cell uses: a preset switch, a number or the item's
// text.
void PanComboControl::ChangePopupI(int index) {
    Cell const* const value = m_conn.Value();
    if (value == nullptr) return;
    if (value->IsPopupCell()) {
        // The popup is reached through GetDirt because choosing a preset changes the cell, unlike
        // listing the names.
        if (PopupCellManager* const popup = m_conn.GetDirt<Cell>()->PopupManagerM())
            popup->ChangePopupI(index);
        return;
    }
    if (value->IsInherited(IntCell::c_skey)) {
        // Stored without a range test; CalcPopupI corrects a bad number at the next read.
        m_conn.GetDirt<IntCell>()->ValM() = index;
    } else if (value->IsInherited(EnumICell::c_skey)) {
        m_conn.GetDirt<EnumICell>()->IntM() = index;
    } else if (value->IsInherited(StringCell::c_skey)) {
        StringCell* const text = m_conn.GetDirt<StringCell>();
        ClassContCell const* const items = Items();
        // Labels come before the item list, the same order as in CalcPopupI, so that the text
        // written is searched for in the same place. An index outside the list in use, such as -1,
        // empties the text.
        if (m_labels.Length() > 0) {
            if (index >= 0 && index < m_labels.Length() && m_labels[index] != nullptr)
                text->ValM().SetString(m_labels[index]);
            else
                text->Reset();
        } else if (items != nullptr && index >= 0 && index < items->Count()) {
            text->ValM().SetString(items->Name(index));
        } else {
            text->Reset();
        }
    }
}

// ---- Integer pair ------------------------------------------------------------------------------

PanIntVec2Control::PanIntVec2Control(int /*id*/, TagPath const& path, unsigned long long actionKey,
                                     char const* /*label*/, ConditionWrapper const& cond)
    : LwControl(path, cond), m_action_key(actionKey) {}

PanIntVec2Control::~PanIntVec2Control() {
    ControlUnlinkFrom(m_tag.GetObj(), *this);
}

void PanIntVec2Control::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    NumPanelControl::Copy(other);
    PanIntVec2Control const& src = static_cast<PanIntVec2Control const&>(other);
    m_min = src.m_min;
    m_max = src.m_max;
    m_spare = src.m_spare;
    m_action_key = src.m_action_key;
}

void PanIntVec2Control::IniExTag(HCell& root, BTag& tag) {
    // Leaving the old tag first keeps a repeated binding from adding a second link.
    ControlUnlinkFrom(m_tag.GetObj(), *this);
    // The root is kept beside the tag because an action cell is exchanged with the whole owner,
    // not with one tag.
    m_owner_cell = &root;
    m_tag = &tag;
    ControlLinkTo(tag, *this);
}

void PanIntVec2Control::ReleaseTags() {
    // The link is removed while m_tag still leads to the tag. Clearing both references afterwards
    // makes IsValid() false, which disables the control.
    ControlUnlinkFrom(m_tag.GetObj(), *this);
    m_tag = SSlave<BTag>();
    m_owner_cell = SSlave<HCell>();
}

void PanIntVec2Control::CopyTagsLinks(NumPanelControl& other) {
    if (&other == this) return;
    if (other.CellSKey() == CellSKey()) {
        PanIntVec2Control& src = static_cast<PanIntVec2Control&>(other);
        m_tag = src.m_tag;
        m_owner_cell = src.m_owner_cell;
    }
    Dirty();
    NumPanelControl::CopyTagsLinks(other);
}

bool PanIntVec2Control::IsValid() const {
    // Either reference is enough: the direct way needs the tag, the action way only the owner.
    return m_tag.GetObj() != nullptr || m_owner_cell.GetObj() != nullptr;
}

bool PanIntVec2Control::IsEnabled() {
    return BaseEnabled() && IsValid();
}

// There are two ways to the pair: straight from the tag when the key is that of the plain Cell,
// otherwise through a temporary action cell that is run on the owner and then holds the result.
Vec2<int> PanIntVec2Control::ValueFromData() const {
    // The fallback looks the same as a stored (0, 0), so a caller cannot tell a failed read from
    // that value.
    Vec2<int> const none(0, 0);
    if (m_action_key == Cell::c_skey) {
        BTag const* const tag = m_tag.GetObj();
        Cell const* const value = tag != nullptr && tag->IsData() ? tag->Get() : nullptr;
        if (value == nullptr || !value->IsInherited(Vec2ICell::c_skey)) return none;
        return static_cast<Vec2ICell const*>(value)->Val();
    }
    HCell* const owner = m_owner_cell.GetObj();
    if (owner == nullptr) return none;
    SObject<Cell> action;
    action.m_obj = Cell::CreateBySKey(m_action_key);
    if (action.m_obj == nullptr) return none;
    action.m_obj->Processing(*owner);
    if (!action.m_obj->IsInherited(Vec2ICell::c_skey)) return none;
    return static_cast<Vec2ICell*>(action.m_obj)->Val();
}

void PanIntVec2Control::ValueToDataDirt(Vec2<int> const& value) {
    // Marked before any test, so the control counts as changed even when no value can be written.
    Dirty();
    if (m_action_key == Cell::c_skey) {
        BTag* const tag = m_tag.GetObj();
        // The kind is tested on the read-only value first, so a tag that holds something else is
        // not marked dirty.
        Cell const* const current = tag != nullptr && tag->IsData() ? tag->Get() : nullptr;
        if (current == nullptr || !current->IsInherited(Vec2ICell::c_skey)) return;
        static_cast<Vec2ICell*>(tag->GetDirt())->ValM() = value;
        return;
    }
    HCell* const owner = m_owner_cell.GetObj();
    if (owner == nullptr) return;
    SObject<Cell> action;
    action.m_obj = Cell::CreateBySKey(m_action_key);
    if (action.m_obj == nullptr) return;
    if (action.m_obj->IsInherited(Vec2ICell::c_skey))
        static_cast<Vec2ICell*>(action.m_obj)->ValM() = value;
    // The direction is the reverse of reading: there the action processes the owner to fetch the
    // pair, here the owner processes the action that carries it. An action that is not an integer
    // pair is still sent, without the value.
    owner->Processing(*action.m_obj);
}

// For a row holding an integer control and then this one, the position is 1 and the result is the
// value of child 0. A first child, a missing parent or a neighbour of another kind gives -1.
int PanIntVec2Control::Index() {
    Cell* const up = IsParent() ? ParentM() : nullptr;
    HCell* const parent =
        up != nullptr && up->IsInherited(HCell::c_skey) ? static_cast<HCell*>(up) : nullptr;
    if (parent == nullptr) return -1;
    int position = -1;
    for (int i = 0; i < parent->ChildCount(); ++i)
        if (&parent->ChildC(i) == this) position = i;
    if (position <= 0) return -1;
    HCell& previous = parent->ChildM(position - 1);
    if (previous.CellSKey() != PanIntControl::c_skey) return -1;
    // This read can correct the neighbour's tag if its number is out of range.
    return static_cast<PanIntControl&>(previous).ValueFromData();
}

// ---- Button ------------------------------------------------------------------------------------

PanBtnControl::PanBtnControl(int /*id*/, TagPath const& path, SObject<Cell>& action,
                             char const* /*label*/, ConditionWrapper const& cond)
    : LwControl(path, cond) {
    m_action.m_obj = action.m_obj;
    // Emptying the source leaves the action cell with a single owner.
    action.m_obj = nullptr;
}

PanBtnControl::~PanBtnControl() = default;

void PanBtnControl::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    NumPanelControl::Copy(other);
    PanBtnControl const& src = static_cast<PanBtnControl const&>(other);
    if (src.m_action.m_obj == nullptr) return;
    // The old action is dropped first, because assigning m_obj directly would lose it. The clone
    // gives each button an action of its own.
    m_action.ResetObj();
    m_action.m_obj = src.m_action.m_obj->Clone();
}

void PanBtnControl::IniTags(HCell& root) {
    SSlave<HCell> reached;
    Index index;
    if (!NumPanel::EvalPath(reached, index, m_path, root)) return;
    HCell* const cell = reached.GetObj();
    // Only a cell of exactly the root's class becomes the target; otherwise the target stays what
    // it was, and a button without one is disabled.
    if (cell != nullptr && cell->CellSKey() == root.CellSKey()) m_target = cell;
}

void PanBtnControl::ReleaseTags() {
    m_target = SSlave<HCell>();
}

void PanBtnControl::CopyTagsLinks(NumPanelControl& other) {
    if (&other == this) return;
    if (other.CellSKey() == CellSKey()) m_target = static_cast<PanBtnControl&>(other).m_target;
    Dirty();
    NumPanelControl::CopyTagsLinks(other);
}

bool PanBtnControl::IsEnabled() {
    return m_target.GetObj() != nullptr && BaseEnabled();
}

// ---- Hidden data -------------------------------------------------------------------------------

PanHiddenDataControl::PanHiddenDataControl(int /*id*/, TagPath const& path)
    : LwControl(path, ConditionWrapper()) {
    int const n = path.m_count;
    // The key comes from the path's last step. An empty path, or a null last step, leaves it 0.
    if (n > 0 && path[n - 1] != nullptr) m_value_key = path[n - 1]->value_skey;
}

PanHiddenDataControl::~PanHiddenDataControl() {
    ControlUnlinkFrom(m_tag.GetObj(), *this);
}

void PanHiddenDataControl::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    NumPanelControl::Copy(other);
    m_value_key = static_cast<PanHiddenDataControl const&>(other).m_value_key;
}

void PanHiddenDataControl::IniExTag(HCell& /*root*/, BTag& tag) {
    ControlLinkTo(tag, *this);
    Cell const* const value = tag.Get();
    unsigned long long const key = value != nullptr ? value->CellSKey() : 0;
    // The keys are compared exactly, so a value whose class merely derives from one of these two
    // still has its tag stored.
    if (key == Cell::c_skey || key == Crc64("PFileContCell")) return;
    m_tag = &tag;
}

void PanHiddenDataControl::ReleaseTags() {
    ControlUnlinkFrom(m_tag.GetObj(), *this);
    m_tag = SSlave<BTag>();
}

void PanHiddenDataControl::CopyTagsLinks(NumPanelControl& other) {
    if (&other == this) return;
    if (other.CellSKey() == CellSKey()) m_tag = static_cast<PanHiddenDataControl&>(other).m_tag;
    Dirty();
    NumPanelControl::CopyTagsLinks(other);
}

// ---- Groups and static text --------------------------------------------------------------------

PanGroupControl::PanGroupControl(int /*id*/, TagPath const& path, bool first, char const* /*title*/,
                                 bool second)
    : PanConnControl(path, ConditionWrapper()), m_first(first), m_second(second) {}

PanGroupControl::~PanGroupControl() = default;

void PanGroupControl::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != CellSKey()) return;
    NumPanelControl::Copy(other);
    PanGroupControl const& src = static_cast<PanGroupControl const&>(other);
    m_first = src.m_first;
    m_second = src.m_second;
}

PanHGroupControl::PanHGroupControl(int /*id*/) {}
PanHGroupControl::~PanHGroupControl() = default;

// Calls op for each child that is a control. Children are plain HCells to the container, so the
// class test is needed before the cast; others are passed over.
template <class Op>
void PanHGroupControl::ForMembers(Op op) {
    for (int i = 0; i < ChildCount(); ++i) {
        HCell& member = ChildM(i);
        if (member.IsInherited(NumPanelControl::c_skey)) op(static_cast<NumPanelControl&>(member));
    }
}

void PanHGroupControl::Refresh() {
    // Goes to every child directly, since Refresh is called on the HCell itself and needs no
    // control.
    for (int i = 0; i < ChildCount(); ++i) ChildM(i).Refresh();
}

void PanHGroupControl::IniTags(HCell& root) {
    ForMembers([&root](NumPanelControl& c) { c.IniTags(root); });
}

void PanHGroupControl::IniExTag(HCell& root, BTag& tag) {
    // All members receive the same tag, so each one has to cope with a value that is not of its
    // kind.
    ForMembers([&](NumPanelControl& c) { c.IniExTag(root, tag); });
}

void PanHGroupControl::ReleaseTags() {
    ForMembers([](NumPanelControl& c) { c.ReleaseTags(); });
}

void PanHGroupControl::RefreshControlsEnable() {
    ForMembers([](NumPanelControl& c) { c.RefreshControlsEnable(); });
}

void PanHGroupControl::SetPanel(NumPanel& panel) {
    // The members are told as well as the row, because a control inside a row gets its panel
    // through this call.
    ForMembers([&panel](NumPanelControl& c) { c.SetPanel(panel); });
    NumPanelControl::SetPanel(panel);
}

PanStaticTextControl::PanStaticTextControl(int /*id*/, char const* /*text*/,
                                           ConditionWrapper const& cond)
    : LwControl(TagPath(), cond) {}
PanStaticTextControl::~PanStaticTextControl() = default;
void PanStaticTextControl::Copy(Cell const& other) {
    if (&other != this && other.CellSKey() == CellSKey()) NumPanelControl::Copy(other);
}

// A new kind needs its own line here, or its class stays unregistered.
void RegisterControlCells() {
    RegisterCellClass<NumPanelControl>();
    RegisterCellClass<PanIntControl>();
    RegisterCellClass<PanDblControl>();
    RegisterCellClass<PanBoolControl>();
    RegisterCellClass<PanStringControl>();
    RegisterCellClass<PanLibViewControl>();
    RegisterCellClass<PanEnumControl>();
    RegisterCellClass<PanComboControl>();
    RegisterCellClass<PanIntVec2Control>();
    RegisterCellClass<PanBtnControl>();
    RegisterCellClass<PanHiddenDataControl>();
    RegisterCellClass<PanGroupControl>();
    RegisterCellClass<PanHGroupControl>();
    RegisterCellClass<PanStaticTextControl>();
    RegisterCellClass<PanSeparatorControl>();
}
