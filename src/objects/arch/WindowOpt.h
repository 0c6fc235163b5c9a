#pragma once

// The window option sets with a preset popup. Least form: the sets carry their preset popup
// and their preset-name proposal; their window and size parameters come with the window tools.
//
// WindowOpt proposes "Window1" as the name of a new preset. PopupWindowOpt keeps its presets in
// the folder "Window", PopupWindowSizeOpt (the opening's size) in "Window Size"; each hands its
// manager out through PopupManager(M).

#include "cell/HCell.h"
#include "scene/sys/PresetPopupCellManager.h"

class WindowOpt : public HCell {
    CELL_IDENTITY(HCell, "WindowOpt")

    WindowOpt() = default;
    ~WindowOpt() override;

    static WindowOpt* Create() { return new WindowOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    bool PopupIniName(DynamicString<char>& name) const override;
};

class PopupWindowOpt : public WindowOpt {
    CELL_IDENTITY(WindowOpt, "PopupWindowOpt")

    PresetPopupCellManager m_preset{*this, "Window"};

    PopupWindowOpt() = default;
    ~PopupWindowOpt() override;

    static PopupWindowOpt* Create() { return new PopupWindowOpt(); }

    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_preset; }
    PopupCellManager* PopupManagerM() override { return &m_preset; }
};

// The size of a window opening. Without its size parameters it proposes no preset name: the
// user types one.
class PopupWindowSizeOpt : public HCell {
    CELL_IDENTITY(HCell, "PopupWindowSizeOpt")

    PresetPopupCellManager m_preset{*this, "Window Size"};

    PopupWindowSizeOpt() = default;
    ~PopupWindowSizeOpt() override;

    static PopupWindowSizeOpt* Create() { return new PopupWindowSizeOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_preset; }
    PopupCellManager* PopupManagerM() override { return &m_preset; }
};

// Registers WindowOpt, PopupWindowOpt and PopupWindowSizeOpt.
void RegisterWindowOptCells();
