#pragma once

// FenceObjOpt and FenceObj: a fence made of library shapes along a chain.
//
// A column shape (library type 6) stands at the chain's points and a fence shape (library
// type 5) fills every segment between two columns, laid out by the shape's own repeat rule
// (a fixed head, a whole number of modules, a fixed tail, scaled to the free length).
//
// FenceObjOpt is the fence option set: the options tree holds one under "Fence" for the fence
// tool (its first three tags drive the chain tool's step snapping), and every fence object holds
// its own under "Data". FenceObj owns a chain tool ("NetT") and, whenever it is dirty, places
// the chosen shapes along the chain in the tool's own frame (the tool plane is z = 0, +Z up).
// A fence is always primary geometry; it never cuts its parent.
//
// The placement routine AllocFence(step, offset, path, ...) is also what the fence tool server
// calls with the global options and its own chain. It writes the step values that make a
// segment hold a whole number of modules without scaling:
//     step   = Fs * (r1 - r0)
//     offset = Cs + Fs * r0 + Fs * (1 - r1)
// (Fs, Cs the x sizes of the fence and column shapes, [r0, r1] the fence's repeat interval).
//
// The shapes are placed through a frame whose axes are (along, up, up x along): a mirroring
// map, so the placed polygons face inwards until flipped. The placement routine leaves that to
// its caller (the tool server flips after moving the result to world); the object's own build
// flips them, so that what it writes faces outwards like the shape files.
//
// User-interface thread only.

#include "base/SObject.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "base/VectorArray.h"
#include "cell/HCell.h"
#include "objbase/GObj.h"
#include "objbase/ObjOwnElems.h"

#include <utility>

class LibTypeView;
class NetTool;
class NumPanel;
class Shape3D;
class Tag;

class FenceObjOpt : public HCell {
    CELL_IDENTITY(HCell, "FenceObjOpt")
    static FenceObjOpt* Create() { return new FenceObjOpt(); }

    enum e_Tag : int {
        e_FenceStep = 0,
        e_FenceStepDist,
        e_FenceStepOffset,
        e_EnabledFen,
        e_HeightFen,
        e_FenView,
        e_EnabledCol,
        e_HeightCol,
        e_ColView,
        e_ShowId,
        e_ShowDist,
        e_ShowAng,
        c_tagCount
    };
    // The library types of the two views.
    static constexpr int c_fenceLibType = 5;
    static constexpr int c_columnLibType = 6;

    FenceObjOpt();
    ~FenceObjOpt() override;

    double DataVer() const override { return c_cell_data_version; }
    // Creates the missing tags (only when the set has at most 11); the views get their types.
    void AllocTags() override;
    // Resets from "ShowAng" down to "FenceStep"; each view gets its type back, subtypes -1, and
    // is then reset by its own DefaultTags.
    void DefaultTags() override;
    static int FindTagName(char const* name);

    // A switch tag (BoolCell or integer) is on; false when missing.
    bool IsOn(e_Tag tag) const;
    // A distance tag; 0 when missing.
    double Dist(e_Tag tag) const;
    // "FenView" or "ColView"; null when missing or of another class.
    LibTypeView* ViewM(e_Tag tag);
};

class FenceObj : private ObjOwnElems, public GObj {
    CELL_IDENTITY(GObj, "FenceObj")
    static FenceObj* Create();

    enum e_Tag : int { e_TagNetT = 2, e_TagData, e_TagLastSeg, e_TagTerrain, e_TagPan };
    // The placement modes of the shapes: their polygons, or one instance record per shape.
    enum e_PlaceMode : int { e_PlacePolys = 0, e_PlaceInstances = 1 };

    using Pts3 = VectorArray<Vec3<double>, double>;
    using Pts4 = VectorArray<Vec4<double>, double>;

    // Segments shorter than this are skipped; fence pieces not longer are not placed.
    static constexpr double c_minLength = 1e-10;

    explicit FenceObj(Elements& elems);
    ~FenceObj() override;

    // When dirty: a changed column switch sets the chain's "Start" and "End" to it, then the
    // base refresh, the geometry emptied and the object's own build.
    void Refresh() override;
    // A fence processes no message.
    SSlave<Cell> Processing(Cell const& /*message*/) override { return SSlave<Cell>(); }
    void AllocTags() override;
    // "Pan", "Terrain", "LastSeg", "Data", "NetT", then "UV" and "Materials".
    void DefaultTags() override;
    static int FindTagName(char const* name);
    bool IsTool() const override { return true; }
    // The base drawing, then the chain tool's helpers when the object is in a scene.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Fence"; }
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override;
    void IniObj() override {}
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return false; }
    // The polygons with their UV maps and the surfaces, then the base's.
    void Write() override;
    int CSysOwner() const override { return 0; }

    // The object's own build: the chain of "NetT" (closed by its first point when locked), the
    // shapes of the two views when switched on, the heights, "Start", "End" and "LastSeg" of the
    // object, placed as polygons and flipped to face outwards. False (nothing placed, the step
    // values unchanged) when the chain cannot be exported.
    bool AllocFence();

    // The placement routine (see the header). path: the chain points (w = 1), a closed chain
    // repeating its first point at the end; ends: null or the start and end cut directions; a
    // shape that is null or not loaded is skipped; a height of 0 (or not a finite number) keeps
    // the shape's own; start
    // and end place the columns at the chain's ends; lastSeg places only the last segment; mode
    // as e_PlaceMode. Nothing at all happens for fewer than 2 points.
    void AllocFence(Tag& step, Tag& offset, Pts4 const& path, SObject<Pts3> const& ends,
                    Shape3D* column, Shape3D* fence, double columnHeight, double fenceHeight,
                    bool start, bool end, bool lastSeg, int mode);

    NetTool* NetM();
    NetTool const* NetC() const;
    FenceObjOpt* DataM();
    FenceObjOpt const* DataC() const;

    // A shape that the placement uses: not null, its file read.
    static bool IsShapeLoaded(Shape3D const* shape);

private:
    // Over elems, or over a sink of its own when elems is null (an object made by Create).
    explicit FenceObj(Elements* elems);
    // Ties the chain tool's step snapping to the "Data" set's step tags when it is unbound.
    void BindChainToData();
    // Places one column centred on at, facing along dir (unit or zero: nothing is placed).
    void PlaceColumn(Shape3D& column, Vec3<double> const& at, Vec3<double> const& dir,
                     Vec3<double> size, int mode);
    // Renumbers the materials of the polygons a placement added to the shape's list registered
    // with the object's sink.
    void RemapPlaced(Shape3D const& shape, std::pair<int, int> placed);
};

// Registers FenceObjOpt and FenceObj.
void RegisterFenceObjCells();
