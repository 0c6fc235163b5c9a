#pragma once

// FlatPatchOpt: the option set of the flat-patch tool: holes, the ground viewport and the used
// curves. The options tree holds one under its tag "FlatPatch".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class FlatPatchOpt : public HCell {
    CELL_IDENTITY(HCell, "FlatPatchOpt")
    static FlatPatchOpt* Create() { return new FlatPatchOpt(); }

    enum e_Tag : int { e_Holes = 0, e_Axis, e_ShowIndex, e_RemCur, c_tagCount };

    FlatPatchOpt();
    ~FlatPatchOpt() override;

    double DataVer() const override { return 2018.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void HolesDefault();
    void AxisDefault();
    void ShowIndexDefault();
    void RemCurDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    // The ground viewport (0 to 5: "Right", "Top", "Front", "Left", "Bottom", "Back") as an
    // index safe to look up with; "Top" for a stored value outside that range.
    int GroundAxis() const { return OptSetIndex(*this, e_Axis, 6, 1); }
};
