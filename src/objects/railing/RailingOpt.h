#pragma once

// The railing option set with a preset popup. Least form: the set carries its preset popup and
// its preset-name proposal; the railing parameters come with the railing objects.
//
// RailingOpt proposes "Railing" as the name of a new preset; PopupRailingObjOpt keeps its
// presets in the folder "Railing" and hands its manager out through PopupManager(M).

#include "cell/HCell.h"
#include "scene/sys/PresetPopupCellManager.h"

class RailingOpt : public HCell {
    CELL_IDENTITY(HCell, "RailingOpt")

    RailingOpt() = default;
    ~RailingOpt() override;

    static RailingOpt* Create() { return new RailingOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    bool PopupIniName(DynamicString<char>& name) const override;
};

class PopupRailingObjOpt : public RailingOpt {
    CELL_IDENTITY(RailingOpt, "PopupRailingObjOpt")

    PresetPopupCellManager m_preset{*this, "Railing"};

    PopupRailingObjOpt() = default;
    ~PopupRailingObjOpt() override;

    static PopupRailingObjOpt* Create() { return new PopupRailingObjOpt(); }

    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_preset; }
    PopupCellManager* PopupManagerM() override { return &m_preset; }
};

// Registers RailingOpt and PopupRailingObjOpt.
void RegisterRailingOptCells();
