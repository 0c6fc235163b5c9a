#pragma once

// RoundObjOpt: the option set of the older round tool: the rounding shape, the angle threshold and
// display switches. The options tree holds one under its tag "Round".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RoundObjOpt : public HCell {
    CELL_IDENTITY(HCell, "RoundObjOpt")
    static RoundObjOpt* Create() { return new RoundObjOpt(); }

    enum e_Tag : int { e_Mode = 0, e_AngleThresh, e_ShowHnd, e_ShowRadius, c_tagCount };

    RoundObjOpt();
    ~RoundObjOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void AngleThreshDefault();
    void ShowHndDefault();
    void ShowRadiusDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
