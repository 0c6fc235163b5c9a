#pragma once

// RefineOpt: the option set of the refine and edge-refine tools: manual or adaptive refinement, its
// largest angle (radians) and uniform ratio, and the knot display. The options tree holds one under
// its tag "Refine".

#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RefineOpt : public HCell {
    CELL_IDENTITY(HCell, "RefineOpt")
    static RefineOpt* Create() { return new RefineOpt(); }

    enum e_Tag : int { e_Mode = 0, e_Angle, e_Ratio, e_ShowKnots, e_ShowKnotsVal, c_tagCount };

    RefineOpt();
    // The full tag list, then "Mode", "Angle" and "Ratio" from the arguments (the freeze
    // operation's adaptive pass).
    RefineOpt(ec_RefMode const& mode, double angle, double ratio);
    ~RefineOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void AngleDefault();
    void RatioDefault();
    void ShowKnotsDefault();
    void ShowKnotsValDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
