#pragma once

// UVOpt: the UV mapping switches of an object or an option set: whether a UV map is made,
// whether its sizes are real-world sizes, the stretch mode, the U and V sizes and the ratio.
// The "UV" tag of every working geometry object holds one.

#include "cell/EnumICell.h"
#include "cell/HCell.h"

struct st_UV_OPTIONS;

class UVOpt : public HCell {
    CELL_IDENTITY(HCell, "UVOpt")
    static UVOpt* Create() { return new UVOpt(); }

    enum e_Tag : int { e_Active = 0, e_RealWorld, e_StretchMode, e_SizeU, e_SizeV, e_Ratio };

    UVOpt();

    // The six tags, created only while the cell has at most five.
    void AllocTags() override;
    // Resets Ratio, SizeV, SizeU, StretchMode, RealWorld and Active, in that order.
    void DefaultTags() override;

    void RatioDefault();
    void SizeVDefault();
    void SizeUDefault();
    void StretchModeDefault();
    void RealWorldDefault();
    void ActiveDefault();

    // The index of the tag of that name; -1 for none.
    static int FindTagName(char const* name);

    int Active() const;
    int RealWorld() const;
    int StretchMode() const;
    double SizeU() const;
    double SizeV() const;
    double Ratio() const;

    // The plain record the extrusions take.
    using HCell::Export;
    void Export(st_UV_OPTIONS& out) const;
};
