#pragma once

// The parametric primitive objects: box, cylinder, sphere, arc section and pipe. Each is a
// registered cell whose tags hold its construction tool (rectangle, circle, arc or chain), its
// sizes and options and a numeric panel. On Refresh, when dirty, it rebuilds its geometry from
// scratch through the object forms of the builders (PrimObjForms.h: built below the base plane,
// faces pointing out), in the frame of its tool (the object owns no frame of its own). Draw shows
// the tool; Write writes the polygons with their UV maps and the NURBS surfaces to the object's
// sink; with a boolean mode the object is a parent modifier (BoolObj::WriteModifier).
//
// Made through the class registry, an object works over a sink of its own that keeps nothing;
// a caller that wants the geometry written constructs it over its sink.
//
// User-interface thread only. Sizes the builders refuse leave the object empty; a build that
// cannot run (a library box, a sphere without a circle) reports false and builds nothing.

#include "objbase/BoolObj.h"
#include "objbase/ObjOwnElems.h"
#include "objects/prim/PrimOpt.h"

class ArcTool;
class CircTool;
class NetTool;
class RectTool;
class RectToolSize;

// What the primitive objects share: the tag table after the boolean tags, the tool at tag 3,
// the panel tag, and writing.
class PrimToolObj : private ObjOwnElems, public BoolObj {
    CELL_IDENTITY(BoolObj, "PrimToolObj")
    static PrimToolObj* Create() { return nullptr; }

    static constexpr int c_tagTool = 3;

    ~PrimToolObj() override;

    void AllocTags() override;
    // Own tags from the last to the first, then the boolean set, "UV" and the materials.
    void DefaultTags() override;
    bool IsTool() const override { return true; }
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override;
    void IniObj() override {}
    int CSysOwner() const override { return 0; }
    // The plain polygons with their UV maps, then the NURBS surfaces, then the base's write.
    void Write() override;
    // When dirty: the base refresh (tool and tags), the geometry emptied, then BuildObj.
    void Refresh() override;
    // Builds the object's geometry from its tags; false when nothing could be built.
    virtual bool BuildObj() = 0;

protected:
    // Over the caller's sink, or (null) over a sink of its own.
    PrimToolObj(Elements* elems, PrimOptTag const* tags, int count, int panelTag);

    int IntTag(int i) const;
    double DblTag(int i) const;

private:
    PrimOptTag const* m_table;
    int m_count;
    int m_panelTag;
};

class BoxObj : public PrimToolObj {
    CELL_IDENTITY(BoolObj, "BoxObj")
    static BoxObj* Create() { return new BoxObj(); }

    enum e_Tag : int { e_TagRecT = 3, e_TagSize, e_TagData, e_TagPan };

    BoxObj();
    explicit BoxObj(Elements& elems);

    char const* ChoiceName() const override { return "Box"; }
    // The tool's helpers (dimensions with "Data"'s "ShowDim"), then its outline in colour 7.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    bool BuildObj() override { return AllocBox(); }
    // False, nothing built, for a library primitive; else the box, pyramid or flat rectangle
    // of the "Size" tag's sides and the tool's depth (3D only).
    bool AllocBox();
    // "RecT" 3 .. "Pan" 6, else the base's lookup.
    static int FindTagName(char const* name);

    RectTool* RectM();
    RectTool const* RectC() const;
    RectToolSize* SizeM();
    BoxObjOpt* DataM();
    BoxObjOpt const* DataC() const;

private:
    // The tool's size follows "Size" and its mode "Data"'s "Mode".
    void BindTool();
};

// The cylinder and the sphere: a circle tool at tag 3 and a show flag for its dimensions.
class PrimCircObj : public PrimToolObj {
    CELL_IDENTITY(BoolObj, "PrimCircObj")
    static PrimCircObj* Create() { return nullptr; }

    static constexpr int c_tagCirT = 3;

    // The tool's helpers (dimensions with the show flag), then its circle in colour 7.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;

    CircTool* CircM();
    CircTool const* CircC() const;

protected:
    PrimCircObj(Elements* elems, PrimOptTag const* tags, int count, int panelTag, int showTag);

private:
    int m_showTag;
};

class CylObj : public PrimCircObj {
    CELL_IDENTITY(BoolObj, "CylObj")
    static CylObj* Create() { return new CylObj(); }

    enum e_Tag : int { e_TagCirT = 3, e_TagPrim, e_TagSides, e_TagOffset, e_TagShowDim, e_TagPan };

    CylObj();
    explicit CylObj(Elements& elems);

    char const* ChoiceName() const override { return "Cylinder"; }
    bool BuildObj() override { return AllocCylinder(); }
    // The cylinder, cone or tube of the circle tool's circle, its depth (3D only) as the
    // height, "Offset" and "Sides"; false when nothing was built.
    bool AllocCylinder();
    static int FindTagName(char const* name);
};

class SphObj : public PrimCircObj {
    CELL_IDENTITY(BoolObj, "SphObj")
    static SphObj* Create() { return new SphObj(); }

    enum e_Tag : int { e_TagCirT = 3, e_TagSides, e_TagShowRad, e_TagPan };

    SphObj();
    explicit SphObj(Elements& elems);

    char const* ChoiceName() const override { return "Sphere"; }
    bool Is2d() const override { return false; }
    bool BuildObj() override { return AllocSph(); }
    // False, nothing built, before a circle is drawn; else the sphere (or ellipsoid) of the
    // circle with the tool's depth (3D only) as the Z radius.
    bool AllocSph();
    static int FindTagName(char const* name);
};

class ArcsecObj : public PrimToolObj {
    CELL_IDENTITY(BoolObj, "ArcsecObj")
    static ArcsecObj* Create() { return new ArcsecObj(); }

    enum e_Tag : int { e_TagArcT = 3, e_TagData, e_TagPan };

    ArcsecObj();
    explicit ArcsecObj(Elements& elems);

    char const* ChoiceName() const override { return "Arc"; }
    // The arc tool's helpers ("ShowDim", "ShowAng"), then its arc in colour 7.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    // Writes only while the arc tool holds a valid arc.
    void Write() override;
    bool BuildObj() override { return AllocArcsec(); }
    // False, nothing built, unless the arc tool holds a valid arc (phased, radius and |angle|
    // above 1e-5); else the pie (or, with "Invert", the band of width "InvRad") of the arc,
    // always as polygons, extruded below the base by the tool's depth in 3D.
    bool AllocArcsec();
    static int FindTagName(char const* name);

    ArcTool* ArcM();
    ArcTool const* ArcC() const;
    ArcsecObjOpt* DataM();
    ArcsecObjOpt const* DataC() const;

private:
    // The arc tool's mode follows "Data"'s "Mode".
    void BindTool();
};

// The pipe's actions: close the chain, delete the hovered (else the last) point.
class PipeObj_Close : public Cell {
    CELL_IDENTITY(Cell, "PipeObj_Close")
    static PipeObj_Close* Create() { return new PipeObj_Close(); }
};
class PipeObj_DeleteLast : public Cell {
    CELL_IDENTITY(Cell, "PipeObj_DeleteLast")
    static PipeObj_DeleteLast* Create() { return new PipeObj_DeleteLast(); }
};

class PipeObj : public PrimToolObj {
    CELL_IDENTITY(BoolObj, "PipeObj")
    static PipeObj* Create() { return new PipeObj(); }

    enum e_Tag : int { e_TagNetT = 3, e_TagPipe, e_TagPan };

    PipeObj();
    explicit PipeObj(Elements& elems);

    char const* ChoiceName() const override { return "Pipe"; }
    // The two pipe actions; any other cell is ignored. Always an empty reference.
    SSlave<Cell> Processing(Cell const& cell) override;
    // A changed rail mode first tells the chain tool how its point values are entered, then
    // the rebuild.
    void Refresh() override;
    // With a scene: the chain tool's helpers (distances, angles, weights or radii by the rail
    // mode, indices).
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    bool BuildObj() override { return AllocPipe(); }
    // False, nothing built, when the chain cannot be exported (not phased, fewer than 2
    // points); else the pipe along the chain in the tool's frame, offset by "OfsMode".
    bool AllocPipe();
    static int FindTagName(char const* name);

    NetTool* NetM();
    NetTool const* NetC() const;
    PipeObjOpt* PipeM();
    PipeObjOpt const* PipeC() const;
};

// Registers the primitive objects with the class registry.
void RegisterPrimObjCells();
