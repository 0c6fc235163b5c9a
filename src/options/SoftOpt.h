#pragma once

// SoftOpt: the option set of the edge soft/hard tool: weight reset and display switches.
// The options tree holds one under its tag "SoftEdg".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class SoftOpt : public HCell {
    CELL_IDENTITY(HCell, "SoftOpt")
    static SoftOpt* Create() { return new SoftOpt(); }

    enum e_Tag : int { e_ResetWght = 0, e_ShowNorm, e_ShowTan, e_ShowWght, c_tagCount };

    SoftOpt();
    ~SoftOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ResetWghtDefault();
    void ShowNormDefault();
    void ShowTanDefault();
    void ShowWghtDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
