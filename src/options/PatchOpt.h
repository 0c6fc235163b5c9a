#pragma once

// PatchOpt: the option set of the patch tool: closing in U, the UV selection mode, which edges are
// used, and the display switches. The options tree holds one under its tag "Patch".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class PatchOpt : public HCell {
    CELL_IDENTITY(HCell, "PatchOpt")
    static PatchOpt* Create() { return new PatchOpt(); }

    enum e_Tag : int {
        e_Closed = 0,
        e_Mode,
        e_CurSeg,
        e_SurfEdg,
        e_OpenEdg,
        e_RemCur,
        e_ShowIndex,
        e_ShowOrient,
        c_tagCount
    };

    PatchOpt();
    ~PatchOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ClosedDefault();
    void ModeDefault();
    void CurSegDefault();
    void SurfEdgDefault();
    void OpenEdgDefault();
    void RemCurDefault();
    void ShowIndexDefault();
    void ShowOrientDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
