#pragma once

// Cells shared by the panel tests: an object with tags of every kind a control edits, a nested
// option set, and a host panel that really adds hidden data controls (the system's own host
// panel adds nothing).
//
//   PanTestSet  "Ratio" DblCell 0.5, "Flag" IntCell 1
//   PanTestObj  "Width" DistCell 1, "Count" IntCell 5, "Angle" AngleCell 0, "Mode" ec_2D3D 0,
//               "Name" StringCell "", "Set" PanTestSet, "Pan" NumPanel, "Ext" ExTag,
//               "Pair" Vec2ICell (3, 4), "Names" StringContCell

#include <gtest/gtest.h>

#include "cell/ContainerCells.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "scene/Control.h"
#include "scene/ControlKinds.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"

#include <vector>

class PanTestSet : public HCell {
    CELL_IDENTITY(HCell, "PanTestSet")
    PanTestSet() {
        AddTag("Ratio", new DblCell(0.5));
        AddTag("Flag", new IntCell(1));
    }
    static PanTestSet* Create() { return new PanTestSet(); }
};

class PanTestObj : public HCell {
    CELL_IDENTITY(HCell, "PanTestObj")
    enum { c_width, c_count, c_angle, c_mode, c_name, c_set, c_pan, c_ext, c_pair, c_names };

    PanTestObj() {
        AddTag("Width", new DistCell(1.0));
        AddTag("Count", new IntCell(5));
        AddTag("Angle", new AngleCell(0.0));
        AddTag("Mode", new ec_2D3D(0));
        AddTag("Name", new StringCell());
        AddTag("Set", new PanTestSet());
        AddTag("Pan", NumPanel::Create());
        AddExTag("Ext");
        AddTag("Pair", new Vec2ICell(Vec2<int>(3, 4)));
        AddTag("Names", new StringContCell());
    }
    static PanTestObj* Create() { return new PanTestObj(); }

    Tag& TagAt(int i) { return static_cast<Tag&>(TagM(i)); }
    template <class T>
    T& Val(int i) {
        return *static_cast<T*>(TagM(i).GetM());
    }
    NumPanel& Pan() { return Val<NumPanel>(c_pan); }
};

// A path of one step from a PanTestObj to its tag i.
inline TagPath PanObjPath(int i, char const* name, unsigned long long valueKey) {
    TagPath path;
    path.AddStep(PanTestObj::c_skey, i, valueKey, name);
    path.m_name = name;
    path.SetStringPath("PanTestObj", PanTestObj::c_skey, name, valueKey);
    return path;
}

// A host panel that makes hidden data controls and records the paths it was given.
class PanRecordingPanel : public LwNumPanel {
public:
    std::vector<std::string> hidden_texts;
    int platf_calls = 0;

    void AddHiddenDataControl(s_PanGenHelper&, TagPath const& path) override {
        hidden_texts.push_back(path.m_text.Str());
        ConnectAdd(new PanHiddenDataControl(-1, path));
    }
    void IniHiddenTagsPlatf() override { ++platf_calls; }
    // Makes the dynamic set-up of the model run, which the system's host panel skips.
    void Ini_DynNumPan_from_StatNumPan(NumPanel& stat) override {
        NumPanel::Ini_DynNumPan_from_StatNumPan(stat);
    }
};

// A condition that reads the "Count" tag through the panel and enables while it is positive.
class PanCountPositive : public PanelCondition {
public:
    static inline int s_asked = 0;
    PanelCondition* Clone() const override { return new PanCountPositive(); }
    bool Condition(NumPanel& panel) override {
        ++s_asked;
        Cell& cell = panel.TagPathToCell(PanObjPath(PanTestObj::c_count, "Count", IntCell::c_skey));
        return cell.CellSKey() == IntCell::c_skey && static_cast<IntCell&>(cell).Val() > 0;
    }
};

class PanelRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterPanelCells();
        RegisterCellClass<PanTestSet>();
        RegisterCellClass<PanTestObj>();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};
