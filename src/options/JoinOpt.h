#pragma once

// JoinOpt: the option set of the join and edge-join tools: merging points, the merge threshold, and
// joining and merging curves and surfaces. The options tree holds one under its tag "Join".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class JoinOpt : public HCell {
    CELL_IDENTITY(HCell, "JoinOpt")
    static JoinOpt* Create() { return new JoinOpt(); }

    enum e_Tag : int {
        e_MergePnt = 0,
        e_ThreshType,
        e_ThreshVal,
        e_JoinCur,
        e_MergeCurSeg,
        e_IntCur,
        e_JoinSur,
        e_MergeSur,
        c_tagCount
    };

    JoinOpt();
    ~JoinOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void MergePntDefault();
    void ThreshTypeDefault();
    void ThreshValDefault();
    void JoinCurDefault();
    void MergeCurSegDefault();
    void IntCurDefault();
    void JoinSurDefault();
    void MergeSurDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    // The merge threshold when none is chosen: 1e-5 in single precision, widened.
    static constexpr double c_thresh_default = 9.999999747378752e-06;
    // The merge distance of the join operation and panels: "ThreshVal" when "ThreshType" is not
    // 0 and "ThreshVal" is greater than 0, else the default (also for a value that is not a
    // number).
    double CalcThresh() const;
};
