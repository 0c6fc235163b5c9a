#pragma once

// The roof option sets.
//
// RoofOpt holds what every roof kind shares (roof type, the three slopes, material, display
// flags, the boolean mode of the host tools); LineRoofObjOpt, RectRoofObjOpt, NGonRoofObjOpt and
// ExtendRoofObjOpt hold what only one kind needs. The same classes are the persistent tool
// settings of the options tree ("Roof", "LineRoof", "RectRoof", "NGonRoof", "ExtendRoof") and
// the `Roof` and `Data` tags of the roof objects. Slopes are radians; lengths model units.
//
// The sets store whatever they are given: consumers bound the enumeration values where they
// use them (a mode outside its range builds nothing or the default geometry).
//
// Host user-interface thread only, like every option set.

#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "options/OptSetTags.h"

// Roof type: 0 gabled ("gab"), 1 hipped ("hip"), 2 one slope over the whole span ("side").
ENUM_CELL_CLASS(ec_RoofType, 3)
// N-gon roof: 0 the corners lie on the circle or ellipse, 1 the edges touch it.
ENUM_CELL_CLASS(ec_RoofTipEdge, 2)

class RoofOpt : public HCell {
    CELL_IDENTITY(HCell, "RoofOpt")

    enum e_Tag : int {
        e_CustMat = 0,
        e_RoofMat,
        e_Type,
        e_SideSlope,
        e_CustFrontBack,
        e_FrontSlope,
        e_BackSlope,
        e_RectShowDim,
        e_NGonShowDim,
        e_LineShowId,
        e_LineShowDist,
        e_LineShowAng,
        e_Unify,
        c_tagCount
    };

    RoofOpt();
    ~RoofOpt() override;
    static RoofOpt* Create() { return new RoofOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    // Creates the tags the set does not hold yet, in table order.
    void AllocTags() override;
    // Resets every tag from the last to the first; RoofMat keeps what it holds.
    void DefaultTags() override;
    static int FindTagName(char const* name);

    int Int(e_Tag tag) const { return OptSetInt(*this, tag, 0); }
    double Dbl(e_Tag tag) const { return OptSetDbl(*this, tag, 0.0); }
};

class LineRoofObjOpt : public HCell {
    CELL_IDENTITY(HCell, "LineRoofObjOpt")

    enum e_Tag : int { e_Side = 0, e_Width, c_tagCount };

    LineRoofObjOpt();
    ~LineRoofObjOpt() override;
    static LineRoofObjOpt* Create() { return new LineRoofObjOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

class RectRoofObjOpt : public HCell {
    CELL_IDENTITY(HCell, "RectRoofObjOpt")

    enum e_Tag : int { e_Mode = 0, e_Size, e_OrientHV, c_tagCount };

    RectRoofObjOpt();
    ~RectRoofObjOpt() override;
    static RectRoofObjOpt* Create() { return new RectRoofObjOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

class NGonRoofObjOpt : public HCell {
    CELL_IDENTITY(HCell, "NGonRoofObjOpt")

    enum e_Tag : int { e_Mode = 0, e_TipEdge, e_Sides, c_tagCount };

    NGonRoofObjOpt();
    ~NGonRoofObjOpt() override;
    static NGonRoofObjOpt* Create() { return new NGonRoofObjOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

class ExtendRoofObjOpt : public HCell {
    CELL_IDENTITY(HCell, "ExtendRoofObjOpt")

    enum e_Tag : int {
        e_CustMat = 0,
        e_RoofMat,
        e_ObjPortAxis,
        e_Extend,
        e_Thickness,
        e_Reduce,
        c_tagCount
    };

    ExtendRoofObjOpt();
    ~ExtendRoofObjOpt() override;
    static ExtendRoofObjOpt* Create() { return new ExtendRoofObjOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
};

// Registers the two enumerations and the five option sets.
void RegisterRoofOptCells();
