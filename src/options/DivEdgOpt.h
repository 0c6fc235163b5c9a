#pragma once

// DivEdgOpt: the option set of the divide and divide-edge tools: division by count or by
// approximate length. The options tree holds one under its tag "DivEdg".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class DivEdgOpt : public HCell {
    CELL_IDENTITY(HCell, "DivEdgOpt")
    static DivEdgOpt* Create() { return new DivEdgOpt(); }

    enum e_Tag : int { e_Mode = 0, e_Count, e_Distance, e_ShowCount, e_ShowDist, c_tagCount };

    DivEdgOpt();
    ~DivEdgOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void CountDefault();
    void DistanceDefault();
    void ShowCountDefault();
    void ShowDistDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
