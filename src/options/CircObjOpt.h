#pragma once

// CircObjOpt: the option set of the circle drawing tool: its construction mode (0 radius, 1
// diameter, 2 three points, 3 elliptic) and a stored radius switch that no tool reads. The options
// tree holds one under its tag "Circ".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class CircObjOpt : public HCell {
    CELL_IDENTITY(HCell, "CircObjOpt")
    static CircObjOpt* Create() { return new CircObjOpt(); }

    enum e_Tag : int { e_Mode = 0, e_ShowRad, c_tagCount };

    CircObjOpt();
    ~CircObjOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void ShowRadDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
