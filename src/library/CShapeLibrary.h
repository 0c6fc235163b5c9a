#pragma once

// The thumbnail panel of the older library tools, without the host. CShapeLibrary is the shape
// library store in its panel form: it lays the current folder's presets out in pages of
// thumbnail rows, draws them through a draw area and turns clicks into a page change or a new
// current file. CThumbDraw lets each shape draw its own thumbnail into one cell.
//
// The panel callbacks connect host panel controls to up to three stores, found in the global
// record `glv` that each tool's panel-building function fills: thumbLib and thumbLib2
// (thumbnails, folder and file popups) and presetLib (preset popups and buttons). The host side
// reaches them through LibDrawArea (the draw functions of a draw control) and LibPanelHost
// (setting control values, refreshing the panel).
//
// Host user-interface thread only.

#include "base/DynamicArray.h"
#include "library/BShapeLibrary.h"
#include "library/BThumbDraw.h"

class ParamPreset;

// The draw functions of a host draw control; positions in pixels, y down.
class LibDrawArea {
public:
    virtual ~LibDrawArea() = default;
    virtual void FillRect(int r, int g, int b, int x, int y, int w, int h) = 0;
    virtual void Border(int indent, int x, int y, int w, int h) = 0;
    virtual void Line(int color, int x1, int y1, int x2, int y2) = 0;
    virtual void Text(char const* text, int color, int x, int y) = 0;
};

// What the callbacks ask of the host panel.
class LibPanelHost {
public:
    virtual ~LibPanelHost() = default;
    // Sets a control's value: a pointer to the value, or null for none.
    virtual void SetValue(int controlId, void const* value) = 0;
    virtual void RefreshView() = 0;
    // Creates, opens, closes and destroys an empty classic panel (title "", flags 0): the host
    // then redraws the thumbnails after a click.
    virtual void FlashEmptyPanel() = 0;
};

// The object whose current preset the preset "Save" button stores.
class LibPresetOwner {
public:
    virtual ~LibPresetOwner() = default;
    virtual ParamPreset* CurrentPreset() = 0;
};

class CShapeLibrary : public BShapeLibrary {
public:
    int panelWidth = 0;
    int panelHeight = 0;
    int thumbSize = 0;
    int page = -1; // the shown page; -1 until a layout meets the current file
    DynamicArray<int> pageStarts;
    int lastMouseX = 0x7FFFFFFF;
    int lastMouseY = 0x7FFFFFFF;

    CShapeLibrary() = default;
    ~CShapeLibrary() override;

    static CShapeLibrary* Create() { return new CShapeLibrary(); }

    // A changed "DirIndex" selects that folder, a changed "FileIndex" (within the files) that
    // file; then the store's refresh.
    void Refresh() override;
    // The first file index of every page and, while page is -1, the page of the current file.
    void refreshStages();
    void drawLib(LibDrawArea& area, int width, int height);
    // True when the click fell on the scroll bar or selected a thumbnail.
    bool mouseEvent(int x, int y);

    // Thumbnail i takes a cell: it exists and its object holds usable content.
    bool IsThumbCounting(int i);
    int PageCount() const { return pageStarts.Length(); }
    int Rows() const;

private:
    // Lays out the shown page; calls visit(index, x, y) for each cell until it returns true.
    template <class F>
    bool LayoutPage(F&& visit);
    int ShownPage() const;
};

// Draws one thumbnail cell through a draw area.
class CThumbDraw : public BThumbDraw {
public:
    LibDrawArea& area;
    int cellSize;
    int cellX;
    int cellY;

    CThumbDraw(LibDrawArea& a, int size, int x, int y)
        : area(a), cellSize(size), cellX(x), cellY(y) {}

    void DRAW_LINE_SEG(Vec3<double>& a, Vec3<double>& b, int color) override;
    void DRAW_TEXT(char* text, Vec3<double>& p, int color) override;
    // The pixel of a point of the thumbnail square.
    void Pixel(Vec3<double> const& p, int& x, int& y) const;
};

// The libraries the panel callbacks act on; filled by each panel-building function.
struct LibPanelGlobals {
    CShapeLibrary* thumbLib = nullptr;
    CShapeLibrary* thumbLib2 = nullptr;
    BShapeLibrary* presetLib = nullptr;
    LibPresetOwner* presetOwner = nullptr;
};
extern LibPanelGlobals glv;

// The control ids of the preset and library popups the buttons update.
inline constexpr int c_libPresetPopupId = 0x8630;
inline constexpr int c_libFolderPopupId = 0x8633;

void DrawFunc_libthumb_F(LibPanelHost& panel, int controlId, LibDrawArea& area, int w, int h);
void DrawFunc_libthumb_F2(LibPanelHost& panel, int controlId, LibDrawArea& area, int w, int h);
void ZoomFunc_libthumb_F(LibPanelHost& panel, int controlId, int x, int y, int clicks);
void ZoomFunc_libthumb_F2(LibPanelHost& panel, int controlId, int x, int y, int clicks);
int PopCnt_dir_F();
int PopCnt_dir_F2();
int PopCnt_dir_P();
char const* PopFnc_dir_F(int i);
char const* PopFnc_dir_F2(int i);
char const* PopFnc_dir_P(int i);
int PopCnt_preset_F();
int PopCnt_preset_F2();
int PopCnt_preset_P();
char const* PopFnc_preset_F(int i);
char const* PopFnc_preset_F2(int i);
char const* PopFnc_preset_P(int i);
void Btn_savePreset_P(LibPanelHost& panel, int controlId);
void Btn_delPreset_P(LibPanelHost& panel, int controlId);
void Btn_newlib_P(LibPanelHost& panel, int controlId);
void Btn_dellib_P(LibPanelHost& panel, int controlId);
