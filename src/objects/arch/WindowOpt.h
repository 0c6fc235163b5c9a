#pragma once

// The window option sets and the window's enumerations.
//
// WindowShapeOpt: rows, columns, top type and top slope of a window. WindowOpt: the window
// itself (output kind, materials, frames, sill, glass) with the small calculations the window
// builder asks of it (drifts of the rectangle edges, thickness, outer-frame sides). WindowObjOpt:
// the options of one window object (drill mode and depth, offset, size, the preset).
// PopupWindowOpt keeps its presets in the folder "Window", PopupWindowSizeOpt (a rectangle size)
// in "Window Size".
//
// Every set creates its tags in a fixed order with their initial values and resets them from
// the last to the first; the material and name tags keep their values on reset. The sets store
// whatever they are given; the builders bound what they use. User-interface thread only.

#include "base/DynamicArray.h"
#include "base/Vec4.h"
#include "cell/EnumICell.h"
#include "cell/HCell.h"
#include "options/OptSetTags.h"
#include "options/RectToolSize.h"
#include "sys/PresetPopupCellManager.h"

// Top of a window: 0 "Flat", 1 "Triangle", 2 "Arch", 3 "Triangle Right", 4 "Triangle Left",
// 5 "Arch Right", 6 "Arch Left".
ENUM_CELL_CLASS(ec_WindowTopType, 7)
// Output of a window: 0 "Curves", 1 "Polygons", 2 "Nurbs".
ENUM_CELL_CLASS(ec_WinGeom, 3)
// Depth alignment of the outer frame and the sill: 0 "Window", 1 "Wall".
ENUM_CELL_CLASS(ec_WinAlign, 2)
// Opening depth of windows and library windows and doors: 0 off, 1 the measured wall depth,
// 2 a user depth.
ENUM_CELL_CLASS(ec_DrillMode, 3)

class WindowShapeOpt : public HCell {
    CELL_IDENTITY(HCell, "WindowShapeOpt")

    enum e_Tag : int { e_HCount = 0, e_VCount, e_TopType, e_TopSlope, c_tagCount };

    WindowShapeOpt();
    ~WindowShapeOpt() override;

    static WindowShapeOpt* Create() { return new WindowShapeOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);

    int HCount() const { return OptSetInt(*this, e_HCount, 1); }
    int VCount() const { return OptSetInt(*this, e_VCount, 1); }
    int TopType() const { return OptSetInt(*this, e_TopType, 0); }
    double TopSlope() const;
    // Whether the column count has any effect: a flat top, or more than one row.
    bool IsVCount() const { return TopType() == 0 || HCount() > 1; }
};

class WindowOpt : public HCell {
    CELL_IDENTITY(HCell, "WindowOpt")

    enum e_Tag : int {
        e_GeomType = 0,
        e_Sides,
        e_Materials,
        e_GlassMat,
        e_FrameMat,
        e_WindowShape,
        e_InFrame,
        e_InFrameSize,
        e_InFrameDepth,
        e_OutFrame,
        e_OutFrameLeft,
        e_OutFrameRight,
        e_OutFrameDown,
        e_OutFrameUp,
        e_OutFrameSize,
        e_OutFrameDepth,
        e_OutFrameDepthFrom,
        e_Sill,
        e_SillWall,
        e_SillHeight,
        e_SillDepth,
        e_SillExtend,
        e_SillDepthFrom,
        e_Glass,
        e_GlassThick,
        c_tagCount
    };

    WindowOpt();
    ~WindowOpt() override;

    static WindowOpt* Create() { return new WindowOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    bool PopupIniName(DynamicString<char>& name) const override;
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);

    // Typed reads by position; 0 when the tag is missing or of another class.
    int Int(e_Tag tag) const { return OptSetInt(*this, tag, 0); }
    double Dbl(e_Tag tag) const { return OptSetDbl(*this, tag, 0.0); }
    bool IsOn(e_Tag tag) const { return Int(tag) != 0; }
    // The shape options; null only for a damaged set.
    WindowShapeOpt const* Shape() const;

    // The outer frame is on and framed on at least one side.
    bool IsOutFrame() const;
    // Whether the side of a side code carries an outer frame: 1 and 5 left, 2 and 6 bottom,
    // 3 and 7 right, 4 and 8 top (a code whose own side switch is off falls back to the top
    // switch for 4 and 8 only), anything else never.
    bool IsOutSegFrame(int code) const;
    // For each side code its position when IsOutSegFrame, else -1.
    void CalcOutFrameSegI(DynamicArray<int>& out, DynamicArray<int> const& codes) const;
    // How far the four rectangle edges (left, bottom, right, top) move inwards for the outer
    // frame, the bottom also up by the sill height.
    Vec4<double> CalcDrifts() const;
    // The window's thickness: the largest of glass, inner frame and (aligned to the window)
    // outer frame thickness.
    double CalcMaxThick() const;
    // Where the outer frame starts along the window's depth for a window offset.
    double CalcOutFrameDrift(double offset) const;
};

class PopupWindowOpt : public WindowOpt {
    CELL_IDENTITY(WindowOpt, "PopupWindowOpt")

    PresetPopupCellManager m_preset{*this, "Window"};

    PopupWindowOpt() = default;
    ~PopupWindowOpt() override;

    static PopupWindowOpt* Create() { return new PopupWindowOpt(); }

    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_preset; }
    PopupCellManager* PopupManagerM() override { return &m_preset; }
};

// The options of one window object; the options tree's "Window" tag holds one.
class WindowObjOpt : public HCell {
    CELL_IDENTITY(HCell, "WindowObjOpt")

    enum e_Tag : int {
        e_Name = 0,
        e_DrillMode,
        e_DrillDepth,
        e_Offset,
        e_Size,
        e_ShowDim,
        e_Preset,
        c_tagCount
    };

    WindowObjOpt();
    ~WindowObjOpt() override;

    static WindowObjOpt* Create() { return new WindowObjOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    void AllocTags() override;
    void DefaultTags() override;
    static int FindTagName(char const* name);

    int DrillMode() const { return OptSetInt(*this, e_DrillMode, 1); }
    double DrillDepth() const { return OptSetDbl(*this, e_DrillDepth, 0.0); }
    double Offset() const { return OptSetDbl(*this, e_Offset, 0.0); }
    // The window size and preset; null only for a damaged set.
    RectToolSize const* Size() const;
    WindowOpt const* Preset() const;
};

// The size of a window opening with its own preset list.
class PopupWindowSizeOpt : public RectToolSize {
    CELL_IDENTITY(RectToolSize, "PopupWindowSizeOpt")

    PresetPopupCellManager m_preset{*this, "Window Size"};

    PopupWindowSizeOpt() = default;
    ~PopupWindowSizeOpt() override;

    static PopupWindowSizeOpt* Create() { return new PopupWindowSizeOpt(); }

    double DataVer() const override { return c_cell_data_version; }
    bool IsPopupCell() const override { return true; }
    PopupCellManager const* PopupManager() const override { return &m_preset; }
    PopupCellManager* PopupManagerM() override { return &m_preset; }
};

// Registers the four enumerations and WindowShapeOpt, WindowOpt, PopupWindowOpt, WindowObjOpt
// and PopupWindowSizeOpt.
void RegisterWindowOptCells();
