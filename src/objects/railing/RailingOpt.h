#pragma once

// The railing option sets.
//
// RailingOpt is the parameter set of one railing: 39 tags describing the top rail, the
// sub-rails, the posts, the sub-posts, the filling and the two materials. The railing builder
// and the post placement read its tags by position (e_Tag); the panels address them by name
// through StatTagFind723. The set stores whatever it is given: bounds on the counts and sizes
// are applied where the values are used (the railing builder), so that a stored file with a
// count of two thousand million cannot make a build run away.
//
// PopupRailingObjOpt is the form held everywhere (railing objects, stair steps, the options
// tree): the same tags plus a preset popup over the folder "Railing". LineRailingOpt holds the
// chain settings of the line railing; StairRailingOpt has no tags.
//
// Host user-interface thread only, like every option set.

#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "options/OptSetTags.h"
#include "sys/PresetPopupCellManager.h"

// Cross-section of a rail, sub-rail, post or sub-post: 0 "None", 1 "Curve", 2 "Rect", 3 "Circ".
ENUM_CELL_CLASS(ec_RailProfile, 4)
// Where posts stand: 0 "Segment Ends", 1 "Corner Ends", 2 "Rail Ends".
ENUM_CELL_CLASS(ec_RailPostPlace, 3)
// Where sub-posts stand: 0 "Inside Segments", 1 "Inside Corners", 2 "Inside Rail",
// 3 "Along Segments", 4 "Along Corners", 5 "Along Rail".
ENUM_CELL_CLASS(ec_RailSubPostPlace, 6)
// How sub-posts divide a run: 0 "Absolute" (by distance), 1 "Relative" (by count).
ENUM_CELL_CLASS(ec_RailSubPostDiv, 2)
// Horizontal extent of the filling: 0 "Along Segment", 1 "Along Rail", 2 "Between Posts",
// 3 "Between Sub-Posts", 4 "Between Posts & Sub-Posts".
ENUM_CELL_CLASS(ec_RailFillingH, 5)
// Vertical extent of the filling: 0 "Low To High", 1 "Between Sub-Rail".
ENUM_CELL_CLASS(ec_RailFillingV, 2)

class RailingOpt : public HCell {
    CELL_IDENTITY(HCell, "RailingOpt")

    enum e_Tag : int {
        e_CustMat = 0,
        e_RailMat,
        e_FillMat,
        e_SidesPerSeg,
        e_High,
        e_Low,
        e_Offset,
        e_RailProfile,
        e_RailSize,
        e_RailExtend,
        e_SubRailProfile,
        e_SubRailSize,
        e_SubRailExtend,
        e_SubRailHighDrift,
        e_SubRailLowDrift,
        e_SubRailCount,
        e_Post,
        e_PostLShape,
        e_PostStep,
        e_PostSize,
        e_PostPlace,
        e_SubPost,
        e_SubPostLShape,
        e_SubPostStep,
        e_SubPostSize,
        e_SubPostPlace,
        e_SubPostHighDrift,
        e_SubPostLowDrift,
        e_SubPostStartEndDrift,
        e_SubPostDivide,
        e_SubPostDistance,
        e_SubPostCount,
        e_Fill,
        e_FillThickness,
        e_FillH,
        e_FillV,
        e_FillHighDrift,
        e_FillLowDrift,
        e_FillStartEndDrift,
        c_tagCount
    };
    // The serial number of the first tag in the system's tag numbering.
    static constexpr int c_firstTagNumber = 685;

    RailingOpt();
    ~RailingOpt() override;

    static RailingOpt* Create() { return new RailingOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    bool PopupIniName(DynamicString<char>& name) const override;
    // Creates the tags the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets every tag from the last to the first; the two materials keep what they hold.
    void DefaultTags() override;

    // The position (0 to 38) of the tag called exactly name, or -1. number receives the tag's
    // serial number (685 + position; 685 for an unknown name).
    static int StatTagFind723(char const* name, int& number);
    static OptTagTable const& Table();

    // Typed reads by position; the fallback when the tag is missing or of another class.
    int Int(e_Tag tag) const { return OptSetInt(*this, tag, 0); }
    double Dbl(e_Tag tag) const { return OptSetDbl(*this, tag, 0.0); }
    bool IsOn(e_Tag tag) const { return Int(tag) != 0; }
};

class PopupRailingObjOpt : public RailingOpt {
    CELL_IDENTITY(RailingOpt, "PopupRailingObjOpt")

    PresetPopupCellManager m_preset{*this, "Railing"};

    PopupRailingObjOpt() = default;
    ~PopupRailingObjOpt() override;

    static PopupRailingObjOpt* Create() { return new PopupRailingObjOpt(); }

    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_preset; }
    PopupCellManager* PopupManagerM() override { return &m_preset; }
};

// The chain settings of the line railing: "Mode" (ec_LineType), "ShowDist", "ShowAng",
// "ShowWght" (switches passed to the chain tool's guide drawing), all 0.
class LineRailingOpt : public HCell {
    CELL_IDENTITY(HCell, "LineRailingOpt")

    enum e_Tag : int { e_Mode = 0, e_ShowDist, e_ShowAng, e_ShowWght, c_tagCount };

    LineRailingOpt();
    ~LineRailingOpt() override;

    static LineRailingOpt* Create() { return new LineRailingOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

// The settings of the stair railing object: no tags.
class StairRailingOpt : public HCell {
    CELL_IDENTITY(HCell, "StairRailingOpt")

    StairRailingOpt() = default;
    ~StairRailingOpt() override;

    static StairRailingOpt* Create() { return new StairRailingOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override {}
    void DefaultTags() override {}
};

// Registers the six enumerations, RailingOpt, PopupRailingObjOpt, LineRailingOpt and
// StairRailingOpt.
void RegisterRailingOptCells();
