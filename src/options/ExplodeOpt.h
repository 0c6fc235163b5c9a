#pragma once

// ExplodeOpt: the option set of the explode and edge-explode tools: what is exploded and into what.
// The options tree holds one under its tag "Explode".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class ExplodeOpt : public HCell {
    CELL_IDENTITY(HCell, "ExplodeOpt")
    static ExplodeOpt* Create() { return new ExplodeOpt(); }

    enum e_Tag : int { e_ExplFrom = 0, e_ExplCur, e_ExplCurTo, e_ExplSur, c_tagCount };

    ExplodeOpt();
    ~ExplodeOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ExplFromDefault();
    void ExplCurDefault();
    void ExplCurToDefault();
    void ExplSurDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
