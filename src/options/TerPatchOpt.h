#pragma once

// TerPatchOpt: the option set of the terrain-patch tool: what the patch is fitted to, the point
// counts and the display switches. The options tree holds one under its tag "TerPatch".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class TerPatchOpt : public HCell {
    CELL_IDENTITY(HCell, "TerPatchOpt")
    static TerPatchOpt* Create() { return new TerPatchOpt(); }

    enum e_Tag : int { e_Mode = 0, e_CountU, e_CountV, e_ShowPnt, e_ShowIso, c_tagCount };

    TerPatchOpt();
    ~TerPatchOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void CountUDefault();
    void CountVDefault();
    void ShowPntDefault();
    void ShowIsoDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
