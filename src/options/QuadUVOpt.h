#pragma once

// QuadUVOpt: the option set of the quad UV tool: the quad-grid mode, UV alignment, flips and
// stretches; its tile size is that of the rectangle UV set. The options tree holds one under its
// tag "QuadUV".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class QuadUVOpt : public HCell {
    CELL_IDENTITY(HCell, "QuadUVOpt")
    static QuadUVOpt* Create() { return new QuadUVOpt(); }

    enum e_Tag : int {
        e_Mode = 0,
        e_QuadTri,
        e_OrientHV,
        e_FlipU,
        e_FlipV,
        e_StretchU,
        e_StretchV,
        c_tagCount
    };

    QuadUVOpt();
    ~QuadUVOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void QuadTriDefault();
    void OrientHVDefault();
    void FlipUDefault();
    void FlipVDefault();
    void StretchUDefault();
    void StretchVDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
