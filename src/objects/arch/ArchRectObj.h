#pragma once

// ArchRectObj: what the objects that open a wall through a drawn rectangle share (the window
// and the library window-and-door): the rectangle tool "RecT", an option set "Data" whose
// "Size" the tool's size follows and whose "ShowDim" shows the tool's dimensions, a numeric
// panel "Pan", the tool's frame as the object's own, drawing the tool, writing the geometry,
// and being a modifier of an object parent. User-interface thread only.

#include "objbase/GObj.h"
#include "objbase/ObjOwnElems.h"

class RectTool;

// The base declares no class of its own: the window and the window-and-door objects stand
// directly below GObj in the class tree.
class ArchRectObj : private ObjOwnElems, public GObj {
public:
    enum e_Tag : int { e_TagRecT = 2, e_TagData = 3, e_TagPan = 4, c_tagCount = 5 };
    // The tags of the option set the base reads: the rectangle size and the dimension switch.
    static constexpr int c_dataSize = 4;
    static constexpr int c_dataShowDim = 5;

    ~ArchRectObj() override;

    // The base tags, then "RecT", "Data" and "Pan" when missing.
    void AllocTags() override;
    // "Pan", "Data" and "RecT" to their own defaults, then the base's.
    void DefaultTags() override;
    static int FindTagName(char const* name);
    bool IsTool() const override { return true; }
    // A node of an object (kinds 5 and 6).
    bool IsLinkMe(SSlave<Wrap> const& node) const override;
    // The options tree's "WindowAutoParent".
    SSlave<HCell> AutoParentOptSL() const override;
    // The base drawing, then the tool.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override;
    void IniObj() override {}
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return true; }
    // The tool's frame.
    bool CalcObjRCSys(CSys<double>& cs) override;
    // Curves with their points, polygons with their UV maps, then the surfaces.
    void Write() override;
    int CSysOwner() const override { return 0; }

    RectTool* RectM();
    RectTool const* RectC() const;

protected:
    // Over the given sink, or (null) over a sink of its own; makeData makes the option set.
    ArchRectObj(Elements* elems, Cell* (*makeData)());
    // The tool's helpers, with dimensions when "ShowDim" is on, and its rectangle in colour 7.
    void DrawTool(BaseViewport<double>& vp);

private:
    Cell* (*m_makeData)();
};
