#pragma once

// RandUVOpt: the option set of the random UV tool: the random ranges of the position (fractions),
// the rotation (an angle) and the scale (a fraction). The options tree holds one under its tag
// "RandUV".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RandUVOpt : public HCell {
    CELL_IDENTITY(HCell, "RandUVOpt")
    static RandUVOpt* Create() { return new RandUVOpt(); }

    enum e_Tag : int { e_PosU = 0, e_PosV, e_Rotate, e_Scale, c_tagCount };

    RandUVOpt();
    ~RandUVOpt() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void PosUDefault();
    void PosVDefault();
    void RotateDefault();
    void ScaleDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();
};
