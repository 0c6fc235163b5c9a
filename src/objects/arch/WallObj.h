#pragma once

// WallObjOpt and WallObj: the parametric wall.
//
// WallObjOpt is the wall option set: the options tree holds one under "Wall" for the wall tool,
// and every wall object holds its own copy under "Data". WallObj owns a chain tool ("NetT") and
// rebuilds, whenever it is dirty, a wall of mitred quads along the chain in the tool's own
// frame (the tool plane is z = 0, +Z up), extruded to the tool's depth when the tool is in 3D.
// With its boolean mode off it is primary geometry; with a mode it cuts itself into its parent.
//
// The chain tool's "Side" and "Width" are tied to the object's own "Data" set, so that a new
// wall object has a usable width; a tool whose owner binds them elsewhere keeps that binding.
//
// A chain that turns exactly back on itself has no mitre at that point (the two offset lines
// are parallel), and one that turns back nearly so far has a mitre point far out (more than 100
// times the offset): the wall is built there as separate runs with square ends, each a closed
// solid, as the legacy wall builder does. User-interface thread only.

#include "base/VectorArray.h"
#include "cell/HCell.h"
#include "objbase/BoolObj.h"
#include "objbase/ObjOwnElems.h"

class NetTool;
class NumPanel;

class WallObjOpt : public HCell {
    CELL_IDENTITY(HCell, "WallObjOpt")
    static WallObjOpt* Create() { return new WallObjOpt(); }

    enum e_Tag : int {
        e_CustSurf = 0,
        e_RightSurf,
        e_LeftSurf,
        e_WallMat,
        e_Side,
        e_Width,
        e_HeightType,
        e_Height,
        e_ShowId,
        e_ShowDist,
        e_ShowAng,
        c_tagCount
    };

    WallObjOpt();
    ~WallObjOpt() override;

    // Creates the missing tags (only when the set has at most 10).
    void AllocTags() override;
    // Resets from "ShowAng" down to "CustSurf"; the surface names and "WallMat" keep their values.
    void DefaultTags() override;
    static int FindTagName(char const* name);

    int CustSurf() const;
    int Side() const;
    // The distance of the "Width" popup; 0.2 when it is missing.
    double Width() const;
    double Height() const;
    int ShowDist() const;
    int ShowAng() const;
};

class WallObj : private ObjOwnElems, public BoolObj {
    CELL_IDENTITY(BoolObj, "WallObj")
    static WallObj* Create();

    enum e_Tag : int { e_TagNetT = 3, e_TagData = 4, e_TagPan = 5 };

    // The colour of the wall's own material "wall".
    static Vec3<double> const c_wallColor;

    explicit WallObj(Elements& elems);
    ~WallObj() override;

    void Refresh() override;
    SSlave<Cell> Processing(Cell const& message) override { return Choice::Processing(message); }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);
    bool IsTool() const override { return true; }
    // Draws the chain tool's helpers (the wall itself is drawn by the host from its geometry).
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Wall"; }
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override;
    void IniObj() override {}
    // The polygons with their UV maps, then the surfaces.
    void Write() override;
    // Cuts the wall into the parent's volumes by the boolean mode.
    void WriteModifier(Wrap& parent, double tol) override;
    int CSysOwner() const override { return 0; }

    // Builds the wall from the chain tool and the options; false (and no geometry) when the
    // chain cannot be exported, has fewer than 2 points (3 when closed), or the width is 0.
    bool AllocWall();

    NetTool* NetM();
    NetTool const* NetC() const;
    WallObjOpt* DataM();
    WallObjOpt const* DataC() const;

    // The mitre vectors of a poly-line (x and y used): for every point the vector whose
    // multiple by w reaches the corner of the two lines parallel to the adjacent segments at
    // distance w on the left. Open runs take ends from ends (two directions: the cut lines at
    // the start and end) or square ends. The points of a reversal or near one (see the header)
    // are never passed here: the caller splits the chain there.
    static void CalcCornerVectors(VectorArray<Vec3<double>, double>& out,
                                  VectorArray<Vec3<double>, double> const& path, bool closed,
                                  VectorArray<Vec3<double>, double> const* ends);

private:
    // Over elems, or over a sink of its own when elems is null (an object made by Create).
    explicit WallObj(Elements* elems);
    // Ties the chain tool's "Side" and "Width" to the "Data" set when they are unbound.
    void BindChainToData();
    // Appends the floor quads of one run of the chain.
    void AddRunQuads(VectorArray<Vec3<double>, double> const& path, bool closed,
                     VectorArray<Vec3<double>, double> const* ends, int side, double w);
    // The wall's material by "CustSurf" and "WallMat" on every polygon.
    void AllocWallMaterial();
};

// Registers WallObjOpt and WallObj.
void RegisterWallObjCells();
