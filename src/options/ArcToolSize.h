#pragma once

// ArcToolSize: the option set of the last arc size: radius, angle, the spiral switch and a spiral's
// end radius as a fraction. The options tree holds one under its tag "ArcSize".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class ArcToolSize : public HCell {
    CELL_IDENTITY(HCell, "ArcToolSize")
    static ArcToolSize* Create() { return new ArcToolSize(); }

    enum e_Tag : int { e_Radius = 0, e_Angle, e_Spiral, e_RadiusEnd, c_tagCount };

    ArcToolSize();
    ~ArcToolSize() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void RadiusDefault();
    void AngleDefault();
    void SpiralDefault();
    void RadiusEndDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
