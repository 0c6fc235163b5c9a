#pragma once

// OEdgOpt: the option set of the offset-edge tool: one side or both, NURBS topology and display
// switches. The options tree holds one under its tag "OffsetEdg".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class OEdgOpt : public HCell {
    CELL_IDENTITY(HCell, "OEdgOpt")
    static OEdgOpt* Create() { return new OEdgOpt(); }

    enum e_Tag : int { e_Side = 0, e_NurbTopo, e_ShowHnd, e_ShowDim, e_ShowIso, c_tagCount };

    OEdgOpt();
    ~OEdgOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void SideDefault();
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
};
