#pragma once

// PolObjOpt: the option set of the polygon drawing tool: join, align to the view and the drawing
// switches. The options tree holds one under its tag "Pol".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class PolObjOpt : public HCell {
    CELL_IDENTITY(HCell, "PolObjOpt")
    static PolObjOpt* Create() { return new PolObjOpt(); }

    enum e_Tag : int { e_Join = 0, e_Align, e_ShowDist, e_ShowAng, e_ShowId, c_tagCount };

    PolObjOpt();
    ~PolObjOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void JoinDefault();
    void AlignDefault();
    void ShowDistDefault();
    void ShowAngDefault();
    void ShowIdDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
