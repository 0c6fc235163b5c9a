#pragma once

// RoundOptCell: the rounding settings of the round-edge and round-corner tools, held as the tag
// "Round" of their option sets (REdgOpt, RCornOpt): the shape (0 fillet, 1 chamfer, 2 blend), a
// stored value, the blend scale (a fraction) and the limits (0 centre, 1 weighted).
//
// The rounding geometry reads the same four values from its plain record RoundOpt
// (geom/offset), which the layers above fill from this cell; the options, below the
// geometry, keep them as a tagged cell so that they are stored and reset with their owner.
// The cell's stored identity is "RoundOpt" (the class key in the options files); only the C++
// name differs, since the plain record already has that name.

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class RoundOptCell : public HCell {
    CELL_IDENTITY(HCell, "RoundOpt")
    static RoundOptCell* Create() { return new RoundOptCell(); }

    enum e_Tag : int { e_Mode = 0, e_Val, e_BlendScale, e_Limits, c_tagCount };

    RoundOptCell();
    ~RoundOptCell() override;

    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void ModeDefault();
    void ValDefault();
    void BlendScaleDefault();
    void LimitsDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    int Mode() const;
    double Val() const;
    double BlendScale() const;
    int Limits() const;
};
