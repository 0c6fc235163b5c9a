#pragma once

// REdgOpt: the option set of the round-edge tool: the angle threshold, the rounding (a nested round
// set), NURBS topology and display switches. The options tree holds one under its tag "RoundEdg".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RoundOptCell;

class REdgOpt : public HCell {
    CELL_IDENTITY(HCell, "REdgOpt")
    static REdgOpt* Create() { return new REdgOpt(); }

    enum e_Tag : int {
        e_AngleThresh = 0,
        e_Round,
        e_NurbTopo,
        e_ShowHnd,
        e_ShowDim,
        e_ShowIso,
        c_tagCount
    };

    REdgOpt();
    ~REdgOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void AngleThreshDefault();
    void RoundDefault();
    void NurbTopoDefault();
    void ShowHndDefault();
    void ShowDimDefault();
    void ShowIsoDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    // The nested rounding settings; null when the tag is missing or holds another class.
    RoundOptCell* RoundM();
    RoundOptCell const* RoundC() const;
};
