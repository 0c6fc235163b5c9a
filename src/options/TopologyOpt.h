#pragma once

// TopologyOpt: the option set of the topology tool: what is shown and five display switches that a
// reset keeps. The options tree holds one under its tag "Topology".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class TopologyOpt : public HCell {
    CELL_IDENTITY(HCell, "TopologyOpt")
    static TopologyOpt* Create() { return new TopologyOpt(); }

    enum e_Tag : int {
        e_Mode = 0,
        e_ShowElemI,
        e_ShowEdgI,
        e_ShowPntI,
        e_ShowDuv,
        e_ShowCuv,
        c_tagCount
    };

    TopologyOpt();
    ~TopologyOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void ShowElemIDefault();
    void ShowEdgIDefault();
    void ShowPntIDefault();
    void ShowDuvDefault();
    void ShowCuvDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
