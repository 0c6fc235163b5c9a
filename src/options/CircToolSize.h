#pragma once

// CircToolSize: the option set of the last circle or ellipse size: the first and the second radius.
// The options tree holds one under its tag "CircSize".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class CircToolSize : public HCell {
    CELL_IDENTITY(HCell, "CircToolSize")
    static CircToolSize* Create() { return new CircToolSize(); }

    enum e_Tag : int { e_RadiusA = 0, e_RadiusB, c_tagCount };

    CircToolSize();
    ~CircToolSize() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void RadiusADefault();
    void RadiusBDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
