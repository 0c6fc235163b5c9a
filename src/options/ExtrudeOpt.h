#pragma once

// ExtrudeOpt: the option set of the extrude tool: grouping, thickness (0 auto, 1 yes, 2 no), a
// stored surface switch and display switches. The options tree holds one under its tag "Extrude".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class ExtrudeOpt : public HCell {
    CELL_IDENTITY(HCell, "ExtrudeOpt")
    static ExtrudeOpt* Create() { return new ExtrudeOpt(); }

    enum e_Tag : int { e_Grouping = 0, e_Thickness, e_AutoSurf, e_ShowHnd, e_ShowDim, c_tagCount };

    ExtrudeOpt();
    ~ExtrudeOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void GroupingDefault();
    void ThicknessDefault();
    void AutoSurfDefault();
    void ShowHndDefault();
    void ShowDimDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    // The thickness choice (0 "auto", 1 "yes", 2 "no") as an index safe to look up with; "yes"
    // for a stored value outside that range.
    int ThicknessChoice() const { return OptSetIndex(*this, e_Thickness, 3, 1); }
};
