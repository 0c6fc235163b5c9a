#pragma once

// RCornOpt: the option set of the round-corner tool: the angle threshold, the rounding (a nested
// round set) and display switches. The options tree holds one under its tag "RoundCorn".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RoundOptCell;

class RCornOpt : public HCell {
    CELL_IDENTITY(HCell, "RCornOpt")
    static RCornOpt* Create() { return new RCornOpt(); }

    enum e_Tag : int { e_AngleThresh = 0, e_Round, e_ShowHnd, e_ShowDim, c_tagCount };

    RCornOpt();
    ~RCornOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void AngleThreshDefault();
    void RoundDefault();
    void ShowHndDefault();
    void ShowDimDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    // The nested rounding settings; null when the tag is missing or holds another class.
    RoundOptCell* RoundM();
    RoundOptCell const* RoundC() const;
};
