#pragma once

// PopupRectToolSize: the rectangle size with a preset list (folder "RectSize"). The options tree
// holds one under its tag "RectSize"; the window, window/door, rectangular roof, box,
// rectangular stair objects and the rectangle cut hold one as their tag "Size". It has the tags
// of RectToolSize; its manager is never copied, stored or compared.

#include "options/RectToolSize.h"
#include "sys/PresetPopupCellManager.h"

class PopupRectToolSize : public RectToolSize {
    CELL_IDENTITY(RectToolSize, "PopupRectToolSize")
    static PopupRectToolSize* Create() { return new PopupRectToolSize(); }

    PresetPopupCellManager m_preset{*this, "RectSize"};

    PopupRectToolSize() = default;
    ~PopupRectToolSize() override;

    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_preset; }
    PopupCellManager* PopupManagerM() override { return &m_preset; }
};
