#pragma once

// FloorObjOpt and FloorObj: floor and ceiling slabs under or over a parent geometry.
//
// The outline comes from the faces and curves of the parent that lie in its lowest plane
// ("Floor") or its highest plane ("Ceiling") across a principal axis of the floor frame: they
// are cut at their crossings and their outer boundary loops are kept. The loops are offset
// when asked, filled as polygons or NURBS surfaces, extruded to slabs of a thickness (the
// "Floor" slabs reach below their planes, the "Ceiling" slabs above), and repeated a number of
// times at equal steps through the parent's height.
//
// FloorObjOpt is the floor option set: the options tree holds one under "Floor" for the floor
// tool, and every floor object holds its own under "Floor". User-interface thread only.

#include "base/BBox.h"
#include "base/CSys.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "objbase/GObj.h"
#include "objbase/ObjOwnElems.h"

struct st_UV_OPTIONS;

// Which plane of the parent the outline comes from: 0 "Floor", 1 "Ceiling".
ENUM_CELL_CLASS(ec_FloorMode, 2)

class FloorObjOpt : public HCell {
    CELL_IDENTITY(HCell, "FloorObjOpt")
    static FloorObjOpt* Create() { return new FloorObjOpt(); }

    enum e_Tag : int {
        e_CustMat = 0,
        e_FloorMat,
        e_Mode,
        e_ParentGeom,
        e_Reduce,
        e_Offset,
        e_Count,
        e_Mode2D3D,
        e_Thickness,
        e_ShowDim,
        c_tagCount
    };

    FloorObjOpt();
    ~FloorObjOpt() override;

    double DataVer() const override { return c_cell_data_version; }
    // Creates the missing tags when fewer than ten exist.
    void AllocTags() override;
    // From "ShowDim" down to "CustMat"; "FloorMat" keeps its value.
    void DefaultTags() override;
    static int FindTagName(char const* name);

    int Int(e_Tag tag) const;
    double Dbl(e_Tag tag) const;
};

class FloorObj : private ObjOwnElems, public GObj {
    CELL_IDENTITY(GObj, "FloorObj")
    static FloorObj* Create() { return new FloorObj(); }

    enum e_Tag : int {
        e_TagPortAxis = 2,
        e_TagFloor,
        e_TagParentGeom,
        e_TagFreezeErr,
        e_TagPan,
        c_tagCount
    };

    // The fallback material of the slabs.
    static Vec3<double> const c_floorColor;

    // Over a sink of its own that keeps nothing.
    FloorObj();
    explicit FloorObj(Elements& elems);
    ~FloorObj() override;

    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
    char const* ChoiceName() const override { return "Floor"; }
    NumPanel* PanelM() override;
    void IniObj() override {}
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return false; }
    // The frame of the object's parent.
    bool CalcObjRCSys(CSys<double>& cs) override;
    // The polygons with their UV maps, then the surfaces.
    void Write() override;
    int CSysOwner() const override { return 1; }

    FloorObjOpt* FloorM();
    FloorObjOpt const* FloorC() const;

    // Builds the slabs of parent into the object's polygon set (see the header). type: 0
    // polygons, 1 NURBS surfaces; mode: 0 floor, 1 ceiling; freezeTol: the deviation allowed
    // when curved outlines become polygon edges; offsetTol goes to the curve offset.
    void AllocFloor(GObj& parent, int type, int mode, int reduce, int count, double offset,
                    int mode3d, double thickness, double freezeTol, double offsetTol, double tol,
                    CSys<double> const& frame, char const* uvName, st_UV_OPTIONS& uv);

    // Replaces target's curves by the closed outline loops of source at its bottom (mode 0) or
    // top (mode 1) plane across frame's k, empties target's polygons, and returns the source's
    // box; an invalid box, nothing changed, when k is no principal axis or source is empty.
    static BBox<double> CalcFloorCurs(GObj& target, GObj& source, int mode,
                                      CSys<double> const& frame, double tol);
};

// Registers ec_FloorMode, FloorObjOpt and FloorObj.
void RegisterFloorObjCells();
