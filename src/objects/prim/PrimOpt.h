#pragma once

// The option sets of the primitive objects and tools, with their enumerations. Each set is
// held by the options tree under the tool's name ("Box", "Cyl", "Sph", "Arcsec", "Pipe"),
// where the primitive tool servers read it at every build, and by the matching object. Tags
// are created in a fixed order, each with its default, and reset last tag first.

#include "cell/EnumICell.h"
#include "cell/HCell.h"

ENUM_CELL_CLASS(ec_BoxPrim, 4)    // 0 "Box", 1 "Pyr", 2 "LIB2D", 3 "LIB3D"
ENUM_CELL_CLASS(ec_CylPrim, 3)    // 0 "Cylinder", 1 "Cone", 2 "Tube"
ENUM_CELL_CLASS(ec_PipeShape, 2)  // 0 "Square", 1 "Circle"
ENUM_CELL_CLASS(ec_PipePrim, 3)   // 0 "Line", 1 "Curve" (values: weights), 2 "Round" (radii)
ENUM_CELL_CLASS(ec_PipeOffset, 3) // 0 "off", 1 "Offset", 2 "Handle"

// One tag of an option set: its name, how its cell is made, its default and whether it is an
// option tag (one that the tool owning the set follows).
struct PrimOptTag {
    char const* name;
    Cell* (*make)();
    double def;
    bool opt = false;
};

// Creates the tags of a table that set is still missing, the table starting at tag first: each
// with its cell, the option flag and the default of a value cell (a tagged cell keeps the
// defaults its constructor gives it).
void PrimTagsAlloc(HCell& set, int first, PrimOptTag const* tags, int count);
// Resets the tags of a table, last first: a value cell to its default, marked dirty; a tagged
// cell through its own DefaultTags.
void PrimTagsDefault(HCell& set, int first, PrimOptTag const* tags, int count);

// The common body: tags from a table, created in order (only those still missing) and reset
// last first, each default marking its tag dirty. It declares no class of its own, so the sets
// stand directly below HCell in the class tree.
class PrimOptSet : public HCell {
public:
    void AllocTags() override;
    void DefaultTags() override;
    // The integer (or enumeration) value of tag i; 0 for a missing tag.
    int IntOf(int i) const;
    // The double value of tag i; 0 for a missing tag or one of another kind.
    double DblOf(int i) const;

protected:
    PrimOptSet(PrimOptTag const* tags, int count);
    // The position of name in a table; -1 for none.
    static int FindIn(PrimOptTag const* tags, int count, char const* name);

private:
    PrimOptTag const* m_table;
    int m_count;
};

class BoxObjOpt : public PrimOptSet {
    CELL_IDENTITY(HCell, "BoxObjOpt")
    static BoxObjOpt* Create() { return new BoxObjOpt(); }
    enum e_Tag : int { e_Mode = 0, e_OrientHV, e_Prim, e_ShowDim };
    BoxObjOpt();
    static int FindTagName(char const* name);
};

class CylObjOpt : public PrimOptSet {
    CELL_IDENTITY(HCell, "CylObjOpt")
    static CylObjOpt* Create() { return new CylObjOpt(); }
    enum e_Tag : int { e_Mode = 0, e_Prim, e_Sides, e_Offset, e_ShowDim };
    CylObjOpt();
    static int FindTagName(char const* name);
};

class SphObjOpt : public PrimOptSet {
    CELL_IDENTITY(HCell, "SphObjOpt")
    static SphObjOpt* Create() { return new SphObjOpt(); }
    enum e_Tag : int { e_Mode = 0, e_Sides, e_ShowRad };
    SphObjOpt();
    static int FindTagName(char const* name);
};

class ArcsecObjOpt : public PrimOptSet {
    CELL_IDENTITY(HCell, "ArcsecObjOpt")
    static ArcsecObjOpt* Create() { return new ArcsecObjOpt(); }
    enum e_Tag : int { e_Mode = 0, e_Sides, e_Invert, e_InvRad, e_ShowDim, e_ShowAng };
    // "Mode" carries the option flag: the arc tool's mode follows it.
    ArcsecObjOpt();
    static int FindTagName(char const* name);
};

class PipeObjOpt : public PrimOptSet {
    CELL_IDENTITY(HCell, "PipeObjOpt")
    static PipeObjOpt* Create() { return new PipeObjOpt(); }
    enum e_Tag : int {
        e_Mode = 0,
        e_RailDiv,
        e_ShapeType,
        e_Sides,
        e_Width,
        e_OfsMode,
        e_Offset,
        e_ShowId,
        e_ShowDist,
        e_ShowAng,
        e_ShowWght,
        e_ShowRad,
    };
    PipeObjOpt();
    static int FindTagName(char const* name);
};

// Registers the option sets and enumerations above with the class registry.
void RegisterPrimCells();
