#pragma once

// FreezeOpt: the option set of the freeze tool and operation: fixed divisions per iso segment or an
// adaptive pass by angle and ratio, and the iso point display. The options tree holds one under its
// tag "Freeze".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class FreezeOpt : public HCell {
    CELL_IDENTITY(HCell, "FreezeOpt")
    static FreezeOpt* Create() { return new FreezeOpt(); }

    enum e_Tag : int { e_Mode = 0, e_Div, e_Angle, e_Ratio, e_ShowIso, c_tagCount };

    FreezeOpt();
    ~FreezeOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void DivDefault();
    void AngleDefault();
    void RatioDefault();
    void ShowIsoDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    // The presets of the freeze panel. In adaptive mode ("Mode" not 0) they set "Angle" to 45,
    // 15 and 10 degrees, in fixed mode "Div" to 4, 8 and 16; the tag written is marked dirty.
    void SetLow();
    void SetMedium();
    void SetHigh();
};
