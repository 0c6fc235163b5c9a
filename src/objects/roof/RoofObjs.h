#pragma once

// The parametric line, rectangle and n-gon roof objects. Each is a registered cell whose tags
// hold its construction tool (chain, rectangle or circle tool at tag 3), its per-kind options
// ("Data"), the shared roof options ("Roof") and a numeric panel ("Pan"). On Refresh, when
// dirty, it empties its geometry and rebuilds it from the tool's result with the roof
// algorithms of Roof.h in their object form, then gives it the roof material. With a boolean
// mode it is a parent modifier (BoolObj).
//
// Frames: every roof is built in the tool's own frame, the tool's drawing plane being the
// local XY plane and the roof rising along local +Z; the chain of the line roof is the chain
// tool's export in that frame.
//
// User-interface thread only. A tool with no result (fewer than 2 chain points, a rectangle
// not larger than the tool's threshold, an unphased tool) leaves the object empty and its
// builder answers false.

#include "objbase/BoolObj.h"
#include "objects/prim/PrimObjs.h"

class CircTool;
class NetTool;
class RectTool;
class RoofOpt;
class CMaterial;

// The roof material rule shared by every roof object: the sink's material list is emptied;
// with custMat 0 nothing is assigned and mat's name is emptied; otherwise every polygon and
// surface gets mat when it has a name, else the built-in "roof" material. Nothing without a
// sink.
void RoofAssignMaterial(Elements* sink, Polys& ps, int custMat, CMaterial* mat);

// The view axis of a stored working axis for CSys::AllocRCSysInLeft: the remainder of axis by 8
// taken into 0 to 7 even for values below -8, and axis 1 (looking along Y, Y up) for the two
// remainders that name no principal direction (6 and 7), so that the frame's axes are set.
int RoofAxisIndex(int axis);

// What the three roof objects share: the roof options at tag 5 and the material.
class RoofToolObj : public PrimToolObj {
    CELL_IDENTITY(BoolObj, "RoofToolObj")
    static RoofToolObj* Create() { return nullptr; }

    static constexpr int c_tagData = 4;
    static constexpr int c_tagRoof = 5;

    char const* ChoiceName() const override { return "Roof"; }
    RoofOpt* RoofM();
    RoofOpt const* RoofC() const;
    // The roof material of "Roof" on the built polygons.
    void AssignRoofMaterial();

protected:
    using PrimToolObj::PrimToolObj;
};

class LineRoofObj : public RoofToolObj {
    CELL_IDENTITY(BoolObj, "LineRoofObj")
    static LineRoofObj* Create() { return new LineRoofObj(); }

    enum e_Tag : int { e_TagNetT = 3, e_TagData, e_TagRoof, e_TagPan };

    LineRoofObj();
    explicit LineRoofObj(Elements& elems);

    // With a scene: the chain tool's helpers (lengths and angles by the roof options).
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    bool BuildObj() override { return AllocLineRoof(); }
    // The roof along the chain tool's chain (closed when the tool is locked); false when the
    // chain has fewer than 2 points.
    bool AllocLineRoof();
    // The roof along chain in the object's frame; false for fewer than 2 points.
    bool AllocLineRoof(VectorArray<Vec3<double>, double> const& chain, int side, double width,
                       int sketch, double tol, char const* uvName, st_UV_OPTIONS& uv);
    static int FindTagName(char const* name);
    // The frame of the line roof: the local XY plane, rising along +Z.
    static CSys<double> LineRoofCSys();

    NetTool* NetM();

private:
    // The tool's side and width follow "Data"'s "Side" and "Width".
    void BindTool();
};

class RectRoofObj : public RoofToolObj {
    CELL_IDENTITY(BoolObj, "RectRoofObj")
    static RectRoofObj* Create() { return new RectRoofObj(); }

    enum e_Tag : int { e_TagRecT = 3, e_TagData, e_TagRoof, e_TagPan };

    RectRoofObj();
    explicit RectRoofObj(Elements& elems);

    // The tool's helpers (dimensions with "RectShowDim"), then its outline in colour 7.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    bool BuildObj() override { return AllocRectRoof(); }
    // The roof over the tool's rectangle; false unless the tool is phased and both sides
    // exceed its threshold.
    bool AllocRectRoof();
    // The roof over a sizeX by sizeY rectangle; mode is taken modulo 3 (never negative), and
    // mode 2 or the tool's "OrientHV" turns the ridge onto Y.
    bool AllocRectRoof(int mode, double sizeX, double sizeY, int sketch, char const* uvName,
                       st_UV_OPTIONS& uv);
    static int FindTagName(char const* name);

    RectTool* RectM();

private:
    // The tool's size follows "Data"'s "Size".
    void BindTool();
};

class NGonRoofObj : public RoofToolObj {
    CELL_IDENTITY(BoolObj, "NGonRoofObj")
    static NGonRoofObj* Create() { return new NGonRoofObj(); }

    enum e_Tag : int { e_TagCirT = 3, e_TagData, e_TagRoof, e_TagPan };

    NGonRoofObj();
    explicit NGonRoofObj(Elements& elems);

    // The tool's helpers (dimensions with "NGonShowDim"), then its circle in colour 7.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    bool BuildObj() override { return AllocNGonRoof(); }
    // The roof over the circle tool's polygon or ellipse; false unless the tool is phased.
    bool AllocNGonRoof();
    bool AllocNGonRoof(int mode, int tipEdge, double radius, double const* radius2, int sides,
                       int sketch, char const* uvName, st_UV_OPTIONS& uv);
    static int FindTagName(char const* name);

    CircTool* CircM();
};

// Registers the line, rectangle, n-gon and extend roof objects (and the tools they hold).
void RegisterRoofObjCells();
