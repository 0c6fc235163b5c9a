#pragma once

// The parametric window-and-door object: a rectangle (its "RecT" tool) placed on a parent,
// normally a wall, holding up to three layers of library window or door shapes. It rebuilds
// through the WinDoor builder and cuts its opening out of its parent as a modifier.
//
// WinDoorObjOpt is its option set ("Data", and the options tree's "WinDoor"); WinDoorView a
// library browser bound to the window or the door library, one per layer; WinDoorObj_Rot90
// the action that turns one layer's shape by a quarter turn.
//
// WinDoorView holds two tags named "OptI" (the library view's own index at position 0, the
// window-or-door switch at position 4): the code reads both by position.
//
// The opening body is kept in world coordinates and dropped whenever a rebuild cannot run,
// so that no drawing or cut follows an opening that is no longer there. The placed shapes lie
// in the tool's frame. User-interface thread only.

#include "base/SObject.h"
#include "cell/HCell.h"
#include "cell/Index.h"
#include "library/LibView.h"
#include "objects/arch/ArchRectObj.h"

class LibOpt;
class RectTool;
class Shape3D;

class WinDoorView : public LibView {
    CELL_IDENTITY(LibView, "WinDoorView")
    static WinDoorView* Create() { return new WinDoorView(); }

    enum e_OwnTag : int { e_Kind = 4, e_WinOpt = 5, e_DoorOpt = 6, c_tagCount = 7 };
    static constexpr int c_windowType = 3;
    static constexpr int c_doorType = 4;

    WinDoorView();
    ~WinDoorView() override;

    void AllocTags() override;
    void DefaultTags() override;
    // A changed window-or-door switch rebinds "Pointer"; then the library view's refresh.
    void Refresh() override;

    // 0 window, 1 door.
    int Kind() const;
    LibOpt* WinOpt() const;
    LibOpt* DoorOpt() const;
    // The chosen file's name without its extension; empty when none is chosen.
    void FileName(DynamicString<char>& out) const;
};

class WinDoorObjOpt : public HCell {
    CELL_IDENTITY(HCell, "WinDoorObjOpt")
    static WinDoorObjOpt* Create() { return new WinDoorObjOpt(); }

    enum e_Tag : int {
        e_Mode = 0,
        e_OrientHV,
        e_DrillMode,
        e_DrillDepth,
        e_Size,
        e_ShowDim,
        e_Enabled0,
        e_View0,
        e_Offset0,
        e_Rot0,
        c_tagCount = 18
    };
    // The four tags of layer l start at e_Enabled0 + 4 l.
    static constexpr int c_layerCount = 3;
    static constexpr int c_layerTags = 4;

    WinDoorObjOpt();
    ~WinDoorObjOpt() override;

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);

    bool Enabled(int layer) const;
    WinDoorView* View(int layer) const;
    double Offset(int layer) const;
    int Rot(int layer) const;
};

// Turns the shape of layer m_index by a quarter turn.
class WinDoorObj_Rot90 : public Cell {
    CELL_IDENTITY(Cell, "WinDoorObj_Rot90")
    static WinDoorObj_Rot90* Create() { return new WinDoorObj_Rot90(); }

    Index m_index;

    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;
};

class WinDoorObj : public ArchRectObj {
    CELL_IDENTITY(GObj, "WinDoorObj")
    static WinDoorObj* Create() { return new WinDoorObj(); }

    // Over a sink of its own that keeps nothing.
    WinDoorObj();
    explicit WinDoorObj(Elements& elems);
    ~WinDoorObj() override;

    void Dirty() override { Obj::Dirty(); }
    void Refresh() override;
    SSlave<Cell> Processing(Cell const& cell) override;
    // The base drawing, the opening body (with a drill mode), then the tool.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "WinDoor"; }
    void WriteModifier(Wrap& parent, double tol) override;

    // Layers 0 to 2: the turn count goes round by one; any other index does nothing.
    void Rotate90(Index const& index);
    // Rebuilds from the tags and the parent of node; false when the rectangle is unfinished or
    // no larger than the tool's threshold (the opening body is then dropped).
    bool AllocWindoor(Wrap& node);

    Polys const* DrillPolys() const { return m_drill.m_obj; }
    WinDoorObjOpt* DataM();
    WinDoorObjOpt const* DataC() const;

private:
    SObject<Polys> m_drill; // world coordinates
};

// Registers the window-and-door object, its option set, view and action.
void RegisterWinDoorObjCells();
