#pragma once

// ArcObjOpt: the option set of the arc drawing tool: its construction mode (0 three points, 1
// tangent, 2 angle), flat or with depth, the depth distance and the dimension and angle switches.
// The options tree holds one under its tag "Arc".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class ArcObjOpt : public HCell {
    CELL_IDENTITY(HCell, "ArcObjOpt")
    static ArcObjOpt* Create() { return new ArcObjOpt(); }

    enum e_Tag : int { e_Mode = 0, e_DepthType, e_Depth, e_ShowDim, e_ShowAng, c_tagCount };

    ArcObjOpt();
    ~ArcObjOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void DepthTypeDefault();
    void DepthDefault();
    void ShowDimDefault();
    void ShowAngDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
