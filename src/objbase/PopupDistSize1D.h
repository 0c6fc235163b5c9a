#pragma once

// PopupDistSize1D: one distance with a preset list (folder "Size1D"); the wall option set holds
// one as its tag "Width". It has the one tag "Dist" of DistSize1D and proposes the distance in
// the global units as the name of a new preset; its manager is never copied, stored or compared.

#include "objbase/ObjCells.h"
#include "sys/PresetPopupCellManager.h"

class PopupDistSize1D : public DistSize1D {
    CELL_IDENTITY(DistSize1D, "PopupDistSize1D")
    static PopupDistSize1D* Create() { return new PopupDistSize1D(); }

    PresetPopupCellManager m_preset{*this, "Size1D"};

    PopupDistSize1D() = default;
    ~PopupDistSize1D() override;

    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_preset; }
    PopupCellManager* PopupManagerM() override { return &m_preset; }
};
