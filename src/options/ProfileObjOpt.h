#pragma once

// ProfileObjOpt: the option set of the profile tool: where profiles are placed (0 segment ends, 1
// corner ends, 2 rail ends), which ends (0 start, 1 end, 2 both) and the pivot as fractions of the
// profile's width and height. The options tree holds one under its tag "Profile".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class ProfileObjOpt : public HCell {
    CELL_IDENTITY(HCell, "ProfileObjOpt")
    static ProfileObjOpt* Create() { return new ProfileObjOpt(); }

    enum e_Tag : int { e_Placement = 0, e_EndMode, e_Pivot, c_tagCount };

    ProfileObjOpt();
    ~ProfileObjOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void PlacementDefault();
    void EndModeDefault();
    void PivotDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
