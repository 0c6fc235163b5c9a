#pragma once

// PopupCellManager: what a tool panel's popup asks of the cell that fills it: the number and
// names of its items, a refresh before the host shows it, and the reaction to the item the
// user picked. An option set hands its manager out through Cell::PopupManager(M).

class PopupCellManager {
public:
    virtual void PopupRefreshName() = 0;
    virtual void ChangePopupI(int item) = 0;
    virtual int PopupCount() const = 0;
    // The item's text; null for an item outside the popup.
    virtual const char* PopupName(int item) const = 0;
    virtual ~PopupCellManager() = default;
};
