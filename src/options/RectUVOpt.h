#pragma once

// RectUVOpt: the option set of the rectangle UV tool: mapping mode, plane threshold, projection
// angle, back projection, alignment, the tile size with its presets and the tool rectangle's
// settings. The options tree holds one under its tag "RectUV".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RectUVOpt : public HCell {
    CELL_IDENTITY(HCell, "RectUVOpt")
    static RectUVOpt* Create() { return new RectUVOpt(); }

    enum e_Tag : int {
        e_UvMode = 0,
        e_DistPerc,
        e_Angle,
        e_Back,
        e_Align,
        e_Linked,
        e_Size,
        e_RectMode,
        e_OrientHV,
        e_Fix,
        e_ShowDim,
        c_tagCount
    };

    RectUVOpt();
    ~RectUVOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void UvModeDefault();
    void DistPercDefault();
    void AngleDefault();
    void BackDefault();
    void AlignDefault();
    void LinkedDefault();
    void SizeDefault();
    void RectModeDefault();
    void OrientHVDefault();
    void FixDefault();
    void ShowDimDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
