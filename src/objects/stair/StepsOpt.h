#pragma once

// The option sets of the stairs.
//
// StepsOpt is the parameter set of a stair's steps: the step kind and size, platforms, the
// railing and the beams under the treads, the material and the polygon output switches. The
// options tree holds one under "Steps"; every stair object holds its own, linked tag by tag to
// the global one. Besides its tags it carries the tool link: a weak reference to the
// construction tool that drives the stair, which the platform, construction-tool and 2-D tests
// read. The link is never stored or copied.
//
// StairsOpt holds the settings of the host stair tools that are not step parameters (step
// snap, height kind and height, rectangle and arc modes, chain width and side, display flags,
// the edge-to-stair height switches).
//
// The sets store whatever they are given; the builder bounds the values where it uses them.
// Host user-interface thread only, like every option set.

#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "options/OptSetTags.h"

class NumPanel;
struct s_PanGenHelper;

class CsTool;
class DistCell;

// Step kind: 0 box-shaped steps, 1 a slab, 2 separate treads ("steps").
ENUM_CELL_CLASS(ec_StepsType, 3)
// Platforms of a chain stair: 0 none, 1 at every corner, 2 and 3 every second flight a landing.
ENUM_CELL_CLASS(ec_StairPlatf, 4)
// Railing: 0 none, 1 curves, 2 surfaces, 3 a preset railing object, 4 only the rail paths.
ENUM_CELL_CLASS(ec_StairRail, 5)
// Beams under the treads: 0 none, 1 polylines, 2 polygons.
ENUM_CELL_CLASS(ec_StairBeam, 3)

enum e_StepsType : int { e_StepsBox = 0, e_StepsSlab = 1, e_StepsSteps = 2 };
enum e_StairPlatf : int { e_PlatfNone = 0, e_PlatfCorner = 1, e_PlatfEven = 2, e_PlatfOdd = 3 };
enum e_StairRail : int {
    e_StairRailNone = 0,
    e_StairRailCurve = 1,
    e_StairRailSurface = 2,
    e_StairRailPreset = 3,
    e_StairRailChildren = 4
};
enum e_StairBeam : int { e_BeamNone = 0, e_BeamCurve = 1, e_BeamSurface = 2 };

class StepsOpt : public HCell {
    CELL_IDENTITY(HCell, "StepsOpt")

    enum e_Tag : int {
        e_CustMat = 0,
        e_StairMat,
        e_Geometry,
        e_Reduce,
        e_SidesPerSeg,
        e_Type,
        e_Platf,
        e_StepDepth,
        e_StepOffset,
        e_StepHeight,
        e_Thickness,
        e_Rail,
        e_LeftRail,
        e_RightRail,
        e_RailPreset,
        e_Beam,
        e_BeamCount,
        e_BeamOffset,
        c_tagCount
    };

    // The construction tool that drives the stair; empty when none does.
    SSlave<Cell> m_tool;

    StepsOpt();
    ~StepsOpt() override;
    static StepsOpt* Create() { return new StepsOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    // Creates the tags the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets every tag from the last to the first; StairMat keeps what it holds, the railing
    // preset runs its own resets.
    void DefaultTags() override;
    // The index of the tag called exactly name, or -1.
    static int FindTagName(char const* name);
    // The set's tag table: names, kinds and value classes in tag order.
    static OptTagTable const& Table();

    int Int(e_Tag tag) const { return OptSetInt(*this, tag, 0); }
    double Dbl(e_Tag tag) const { return OptSetDbl(*this, tag, 0.0); }

    // Curve, surface and preset railings have a height and an offset; surface and preset ones
    // also a lower edge.
    bool IsRailHigh() const;
    bool IsRailOffset() const { return IsRailHigh(); }
    bool IsRailLow() const;
    // Beams are built only under separate treads.
    bool IsBeam() const;
    // Platforms are built only under the chain tool (its exact class) with a platform kind.
    bool IsPlatform() const;
    // The tool link holds a construction tool (or a class derived from one).
    bool IsCsTool() const;
    // The linked construction tool; only after IsCsTool() said true.
    CsTool& ToolCastM();
    // The linked tool, or null.
    Cell* Tool() const { return m_tool.GetObj(); }
    // Marks every live cell linked to StepHeight dirty (dropping dead links), then gives the
    // StepHeight value for writing; null when the tag is missing or of another class.
    DistCell* StepHeightDirtSynap();
    // The railing preset held by the set; null for a damaged set.
    HCell const* RailPresetC() const;
    HCell* RailPresetM();

    // Adds the step and railing controls of a stair object's panel (its step options in the
    // tag "Steps"): platform adds the platform choice, sidesPerSeg the sides-per-segment field.
    static void AddStepsPanel(NumPanel& panel, s_PanGenHelper& gen, bool platform,
                              bool sidesPerSeg);
};

class StairsOpt : public HCell {
    CELL_IDENTITY(HCell, "StairsOpt")

    enum e_Tag : int {
        e_Snap = 0,
        e_OrientHV,
        e_HeightType,
        e_Height,
        e_CustMat,
        e_StairMat,
        e_RectMode,
        e_RectShowDim,
        e_ChainWidth,
        e_ChainSide,
        e_ChainShowDist,
        e_ChainShowAng,
        e_ChainShowId,
        e_SpiralShowDim,
        e_SpiralShowAng,
        e_ArcMode,
        e_ArcShowDim,
        e_ArcShowAng,
        e_AutoHeight,
        e_ShowHeight,
        e_ForceHeight,
        c_tagCount
    };

    StairsOpt();
    ~StairsOpt() override;
    static StairsOpt* Create() { return new StairsOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    // Resets every tag from the last to the first; StairMat keeps what it holds.
    void DefaultTags() override;
    static int FindTagName(char const* name);

    int Int(e_Tag tag) const { return OptSetInt(*this, tag, 0); }
    double Dbl(e_Tag tag) const { return OptSetDbl(*this, tag, 0.0); }
};

// Registers the four stair enumerations, StepsOpt and StairsOpt.
void RegisterStairOptCells();
