#pragma once

// RectObjOpt: the option set of the rectangle drawing tool: its construction mode (0 centre, 1
// corner, 2 rotate), orientation, primitive (0 rectangle, 1 and 2 library shapes) and dimension
// switch. The options tree holds one under its tag "Rect".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RectObjOpt : public HCell {
    CELL_IDENTITY(HCell, "RectObjOpt")
    static RectObjOpt* Create() { return new RectObjOpt(); }

    enum e_Tag : int { e_Mode = 0, e_OrientHV, e_Prim, e_ShowDim, c_tagCount };

    RectObjOpt();
    ~RectObjOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void OrientHVDefault();
    void PrimDefault();
    void ShowDimDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
