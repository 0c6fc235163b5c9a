#pragma once

// OptimizeOpt: the option set of the minimize and minimize-edge tools: point reduction by angle,
// knot reduction by distance, and the marks of what was reduced. The options tree holds one under
// its tag "ReduceEdg".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class OptimizeOpt : public HCell {
    CELL_IDENTITY(HCell, "OptimizeOpt")
    static OptimizeOpt* Create() { return new OptimizeOpt(); }

    enum e_Tag : int {
        e_Corn = 0,
        e_CornAngle,
        e_Knot,
        e_KnotThresh,
        e_ShowRedCorn,
        e_ShowRedKnot,
        c_tagCount
    };

    OptimizeOpt();
    ~OptimizeOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void CornDefault();
    void CornAngleDefault();
    void KnotDefault();
    void KnotThreshDefault();
    void ShowRedCornDefault();
    void ShowRedKnotDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
