#pragma once

// PrimOpt: the option set of the boolean and depth settings that the drawing and primitive tools
// share: the boolean geometry (0 curves, 1 polygons), the boolean mode (0 off, 1 add, 2 sub, 3 int,
// 4 cut), the switch handed with them to the tools' automatic boolean, and flat or with depth. The
// options tree holds one under its tag "Prim".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class PrimOpt : public HCell {
    CELL_IDENTITY(HCell, "PrimOpt")
    static PrimOpt* Create() { return new PrimOpt(); }

    enum e_Tag : int {
        e_CurPolBoolean = 0,
        e_CurBoolean,
        e_CurUcsPol,
        e_DepthType,
        e_Depth,
        c_tagCount
    };

    PrimOpt();
    ~PrimOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void CurPolBooleanDefault();
    void CurBooleanDefault();
    void CurUcsPolDefault();
    void DepthTypeDefault();
    void DepthDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
