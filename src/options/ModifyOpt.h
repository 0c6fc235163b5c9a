#pragma once

// ModifyOpt: the option set of the drag, move, rotate, scale and mirror tools.
// The options tree holds one under its tag "Modify".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class ModifyOpt : public HCell {
    CELL_IDENTITY(HCell, "ModifyOpt")
    static ModifyOpt* Create() { return new ModifyOpt(); }

    enum e_Tag : int {
        e_DragMode = 0,
        e_DragRefine,
        e_DragCtrl,
        e_DragShowDim,
        e_MoveShowDist,
        e_RotShowAng,
        e_ScaleType,
        e_ScaleShowRatio,
        e_ScaleShowDist,
        e_MirrorClone,
        c_tagCount
    };

    ModifyOpt();
    ~ModifyOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void DragModeDefault();
    void DragRefineDefault();
    void DragCtrlDefault();
    void DragShowDimDefault();
    void MoveShowDistDefault();
    void RotShowAngDefault();
    void ScaleTypeDefault();
    void ScaleShowRatioDefault();
    void ScaleShowDistDefault();
    void MirrorCloneDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
