#pragma once

// OCurOpt: the option set of the offset-curve tool: ground viewport, one side or both, and per side
// mode whether open ends are connected and base curves removed; display switches. The options tree
// holds one under its tag "OffsetCur".

#include "cell/HCell.h"
#include "options/OptSetTags.h"

class OCurOpt : public HCell {
    CELL_IDENTITY(HCell, "OCurOpt")
    static OCurOpt* Create() { return new OCurOpt(); }

    enum e_Tag : int {
        e_Axis = 0,
        e_Side,
        e_OffsetVal,
        e_ConnectSingle,
        e_ConnectDouble,
        e_DeleteSingle,
        e_DeleteDouble,
        e_FixTan,
        e_ShowHnd,
        e_ShowDim,
        e_ShowIso,
        c_tagCount
    };

    OCurOpt();
    ~OCurOpt() override;

    double DataVer() const override { return 2020.0; }
    // Appends the tags that the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets the tags from the last to the first.
    void DefaultTags() override;

    // One reset per tag.
    void AxisDefault();
    void SideDefault();
    void OffsetValDefault();
    void ConnectSingleDefault();
    void ConnectDoubleDefault();
    void DeleteSingleDefault();
    void DeleteDoubleDefault();
    void FixTanDefault();
    void ShowHndDefault();
    void ShowDimDefault();
    void ShowIsoDefault();

    // The index of the tag of exactly that name; -1 for any other name.
    static int FindTagName(char const* name);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }
    // The tag table: names, value classes and initial values in stored order.
    static OptTagTable const& Table();

    // Whether open ends are connected: "ConnectDouble" when "Side" is not 0, else
    // "ConnectSingle".
    bool IsConnect() const;
    // Whether the base curves are removed: "DeleteDouble" when "Side" is not 0, else
    // "DeleteSingle".
    bool IsDelete() const;

    // The ground viewport (0 to 5: "Right", "Top", "Front", "Left", "Bottom", "Back") as an
    // index safe to look up with; "Top" for a stored value outside that range.
    int GroundAxis() const { return OptSetIndex(*this, e_Axis, 6, 1); }
};
