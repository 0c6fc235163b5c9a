#pragma once

// CutUtilShaOpt: the option set of the shape cut: cut mode (0 slice, 1 sub, 2 int), flat or solid
// slice and the curve division. The options tree holds one under its tag "CutSha".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class CutUtilShaOpt : public HCell {
    CELL_IDENTITY(HCell, "CutUtilShaOpt")
    static CutUtilShaOpt* Create() { return new CutUtilShaOpt(); }

    enum e_Tag : int { e_CutMode = 0, e_SlcType, e_CurDiv, c_tagCount };

    CutUtilShaOpt();
    ~CutUtilShaOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void CutModeDefault();
    void SlcTypeDefault();
    void CurDivDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
