#pragma once

// UVUtilOpt: the option set of the settings that the UV tools share: the UV map written, the
// surface applied, the tile size with its presets and the dimension switch. The options tree holds
// one under its tag "UtilUV".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class UVUtilOpt : public HCell {
    CELL_IDENTITY(HCell, "UVUtilOpt")
    static UVUtilOpt* Create() { return new UVUtilOpt(); }

    enum e_Tag : int {
        e_UvMapPointer = 0,
        e_Apply,
        e_Only,
        e_ApplyMat,
        e_OnlyMat,
        e_UvSize,
        e_ShowDim,
        c_tagCount
    };

    UVUtilOpt();
    ~UVUtilOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void UvMapPointerDefault();
    void ApplyDefault();
    void OnlyDefault();
    void ApplyMatDefault();
    void OnlyMatDefault();
    void UvSizeDefault();
    void ShowDimDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
