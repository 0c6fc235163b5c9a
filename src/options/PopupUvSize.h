#pragma once

// PopupUvSize: the U and V size of one texture tile with a preset list (folder "UvSize", so
// that rectangle presets do not appear among UV sizes). The rectangle UV set holds one as its tag
// "Size", the shared UV set as its tag "UvSize". It has the tags of RectToolSize ("X" is the U
// size, "Y" the V size); its manager is never copied, stored or compared.

#include "options/RectToolSize.h"
#include "sys/PresetPopupCellManager.h"

class PopupUvSize : public RectToolSize {
    CELL_IDENTITY(RectToolSize, "PopupUvSize")
    static PopupUvSize* Create() { return new PopupUvSize(); }

    PresetPopupCellManager m_preset{*this, "UvSize"};

    PopupUvSize() = default;
    ~PopupUvSize() override;

    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_preset; }
    PopupCellManager* PopupManagerM() override { return &m_preset; }
};
