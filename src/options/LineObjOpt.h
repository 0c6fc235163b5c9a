#pragma once

// LineObjOpt: the option set of the line (chain) drawing tool: the kind of chain drawn (0 line, 1
// curve, 2 spline), the smooth ends of a spline, the largest curve degree and the drawing switches.
// The options tree holds one under its tag "Line".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class LineObjOpt : public HCell {
    CELL_IDENTITY(HCell, "LineObjOpt")
    static LineObjOpt* Create() { return new LineObjOpt(); }

    enum e_Tag : int {
        e_LineType = 0,
        e_SmoothEnds,
        e_Degree,
        e_ShowDist,
        e_ShowAng,
        e_ShowWi,
        e_ShowId,
        c_tagCount
    };

    LineObjOpt();
    ~LineObjOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void LineTypeDefault();
    void SmoothEndsDefault();
    void DegreeDefault();
    void ShowDistDefault();
    void ShowAngDefault();
    void ShowWiDefault();
    void ShowIdDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
