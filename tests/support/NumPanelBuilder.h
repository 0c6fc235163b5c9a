#pragma once

// A numeric panel for tests of panel declarations: its add operations make the scene's real
// control kinds in declaration order (rows included) and record kind, label, range and item
// count; Bind ties each control to its tag under a root, as a host panel does.

#include "cell/TagPath.h"
#include "scene/ControlKinds.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A numeric panel whose add operations make the control kinds of the scene, rows included, in
// declaration order; Bind then ties each control to its tag under a root, as a host panel does.
class NumPanelBuilder : public LwNumPanel {
public:
    struct Entry {
        std::string kind;
        std::string label;
        NumPanelControl* control = nullptr; // owned by the panel (or its row); null: no control
        int items = 0;
        double min = 0, max = 0;
    };
    std::vector<Entry> entries;

    void AddGroup(s_PanGenHelper&, TagPath const& path, bool first, char const* title,
                  bool second) override {
        Put(new PanGroupControl(-1, path, first, title, second), "group", title);
    }
    void AddSeparator(s_PanGenHelper&) override { entries.push_back({"separator", ""}); }
    void AddIntControl(s_PanGenHelper&, TagPath const& path, IntParamCell const& param,
                       char const* label, ConditionWrapper const& cond) override {
        auto* c = new PanIntControl(-1, path, param, label, cond);
        Entry& e = Put(c, "int", label);
        e.min = c->m_min;
        e.max = c->m_max;
    }
    void AddDblControl(s_PanGenHelper&, TagPath const& path, e_UnitType unit,
                       DblParamCell const& param, char const* label,
                       ConditionWrapper const& cond) override {
        auto* c = new PanDblControl(-1, path, unit, param, label, cond);
        Entry& e = Put(c, unit == UNIT_DIST ? "dist" : "dbl", label);
        e.min = c->m_min;
        e.max = c->m_max;
    }
    void AddBoolControl(s_PanGenHelper&, TagPath const& path, char const* label,
                        ConditionWrapper const& cond) override {
        Put(new PanBoolControl(-1, path, label, cond), "bool", label);
    }
    void AddEnumControl(s_PanGenHelper&, TagPath const& path, e_EnumControlType type,
                        PanStrItems const& items, char const* label,
                        ConditionWrapper const& cond) override {
        EXPECT_EQ(type, ENUM_CONTROL_TEXT);
        Put(new PanEnumControl(-1, path, type, items, label, cond), "enum", label).items =
            items.Count();
    }
    void AddComboControl(s_PanGenHelper&, TagPath const& path, PanStrItems const& items,
                         char const* label, ConditionWrapper const& cond) override {
        Put(new PanComboControl(-1, path, items, label, cond), "combo", label).items =
            items.Count();
    }
    void AddComboControl(s_PanGenHelper&, TagPath const& path, TagPath const& itemsPath,
                         char const* label, ConditionWrapper const& cond) override {
        Put(new PanComboControl(-1, path, itemsPath, label, cond), "combo-path", label);
    }
    void AddPopupCellControl(s_PanGenHelper&, TagPath const& path, char const* label,
                             ConditionWrapper const& cond) override {
        Put(new PanComboControl(-1, path, label, cond), "popup", label);
    }
    void AddBtnControl(s_PanGenHelper&, TagPath const& path, SObject<Cell>& action,
                       char const* label, ConditionWrapper const& cond) override {
        Put(new PanBtnControl(-1, path, action, label, cond), "button", label);
    }
    void BeginHGroup(s_PanGenHelper&) override {
        m_row = new PanHGroupControl(-1);
        ConnectAdd(m_row);
        m_row->SetPanel(*this);
        entries.push_back({"row", ""});
    }
    void EndHGroup(s_PanGenHelper&) override {
        m_row = nullptr;
        entries.push_back({"end", ""});
    }

    // Every control bound under root: its edited tag (when its path ends on one) and its
    // secondary references (item lists, the button's target).
    void Bind(HCell& root) {
        AddTagsRootPath(root, ROOT_PATH_FULL);
        for (Entry const& e : entries) {
            if (e.control == nullptr) continue;
            SSlave<HCell> reached;
            Index index;
            if (EvalPath(reached, index, e.control->m_path, root) && reached.GetObj() != nullptr &&
                index.m_val >= 0 && index.m_val < reached.GetObj()->TagCount())
                e.control->IniExTag(root, reached.GetObj()->TagM(index.m_val));
            e.control->IniTags(root);
        }
    }
    // The entries that are controls, in order.
    std::vector<Entry const*> Controls() const {
        std::vector<Entry const*> out;
        for (Entry const& e : entries)
            if (e.control != nullptr) out.push_back(&e);
        return out;
    }
    template <class C>
    C& At(size_t i) {
        return *static_cast<C*>(entries.at(i).control);
    }

private:
    PanHGroupControl* m_row = nullptr;

    Entry& Put(NumPanelControl* c, char const* kind, char const* label) {
        HCell& parent = m_row != nullptr ? static_cast<HCell&>(*m_row) : *this;
        parent.ConnectAdd(c);
        c->SetPanel(*this);
        entries.push_back({kind, label != nullptr ? label : "", c});
        return entries.back();
    }
};
