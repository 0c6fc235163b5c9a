#pragma once

// RectToolSize: the last rectangle size that the construction tools and several objects worked
// with: width and height and their direction factors (the oriented width is X times SignX, the
// oriented height Y times SignY). Only its popup forms are held (PopupRectToolSize,
// PopupUvSize); its preset name is the size in the global distance units.

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RectToolSize : public HCell {
    CELL_IDENTITY(HCell, "RectToolSize")
    static RectToolSize* Create() { return new RectToolSize(); }

    enum e_Tag : int { e_X = 0, e_Y, e_SignX, e_SignY, c_tagCount };

    RectToolSize();
    ~RectToolSize() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void XDefault();
    void YDefault();
    void SignXDefault();
    void SignYDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    // Appends the width, " x " and the height, each in the global distance units and digits of
    // the options; true.
    bool PopupIniName(DynamicString<char>& name) const override;
    double X() const;
    double Y() const;
};
