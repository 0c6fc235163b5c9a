#pragma once

// Tag access shared by the wall, window, floor and window-and-door objects.

#include "cell/HCell.h"

// The cell of tag i of owner as class C; null when the tag is missing or holds another class.
template <class C>
C* ArchTagCell(HCell const& owner, int i) {
    if (i < 0 || i >= owner.TagCount()) return nullptr;
    return dynamic_cast<C*>(const_cast<Cell*>(owner.TagC(i).Get()));
}

// Resets the tagged cell of tag i to its own defaults and marks the tag; nothing when the tag
// holds no tagged cell.
inline void ArchResetTagSet(HCell& owner, int i) {
    if (HCell* c = ArchTagCell<HCell>(owner, i)) {
        c->DefaultTags();
        owner.TagM(i).Dirty();
    }
}
