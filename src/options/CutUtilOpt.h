#pragma once

// CutUtilOpt: the option set of the knife and the line, rectangle, circle and arc cuts.
// The options tree holds one under its tag "Cut".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class CutUtilOpt : public HCell {
    CELL_IDENTITY(HCell, "CutUtilOpt")
    static CutUtilOpt* Create() { return new CutUtilOpt(); }

    enum e_Tag : int {
        e_KnifeBlades = 0,
        e_KnifeBladeCount,
        e_KnifeBladeDist,
        e_LineMode,
        e_RectMode,
        e_CircMode,
        e_ArcMode,
        e_RectShowDim,
        e_LineShowDist,
        e_LineShowAng,
        e_LineShowWght,
        e_CircShowDim,
        e_ArcShowDim,
        e_ArcShowAng,
        c_tagCount
    };

    CutUtilOpt();
    ~CutUtilOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void KnifeBladesDefault();
    void KnifeBladeCountDefault();
    void KnifeBladeDistDefault();
    void LineModeDefault();
    void RectModeDefault();
    void CircModeDefault();
    void ArcModeDefault();
    void RectShowDimDefault();
    void LineShowDistDefault();
    void LineShowAngDefault();
    void LineShowWghtDefault();
    void CircShowDimDefault();
    void ArcShowDimDefault();
    void ArcShowAngDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
