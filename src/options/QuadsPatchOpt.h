#pragma once

// QuadsPatchOpt: the option set of the quads-to-patch tool: whether the patch is shown.
// The options tree holds one under its tag "QuadPatch".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class QuadsPatchOpt : public HCell {
    CELL_IDENTITY(HCell, "QuadsPatchOpt")
    static QuadsPatchOpt* Create() { return new QuadsPatchOpt(); }

    enum e_Tag : int { e_ShowQuadGSur = 0, c_tagCount };

    QuadsPatchOpt();
    ~QuadsPatchOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ShowQuadGSurDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
