#pragma once

// The five NURBS creation tools on the creation-tool base, each over its core construction
// tool: the line tool (chain tool: polylines, control-point curves, interpolating splines), the
// arc tool (arcs, helices, spirals), the circle tool (circles and ellipses), the rectangle tool
// and the point tool (free points, or points inserted into picked curves or curves split there,
// by the options' "PntBoolMode"). Each build turns the construction into one new element in the
// object's frame and combines it by the base's boolean (the point tool by its point boolean).
// While the object is still empty, every build sets its frame from the work plane at the
// construction's origin. Key 1 (delete) shortens or restarts a construction under way.
//
// Registered by class key; no host server creates one. Host user-interface thread only.

#include "base/SObject.h"
#include "ntools/CreateNTool.h"
#include "tool/construct/ArcTool.h"
#include "tool/construct/CircTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/PointCsTool.h"
#include "tool/construct/RectTool.h"

// A creation tool that owns its core tool.
template <class Core>
class CoreCreateNTool : public CreateNTool {
public:
    SObject<Core> m_tool;

    CoreCreateNTool() { m_tool.m_obj = new Core(); }
    ~CoreCreateNTool() override { m_tool.ResetObj(); }

    bool IsTool() const override { return true; }
    BTool const* ToolC() const override { return m_tool.m_obj; }
    BTool* ToolM() override { return m_tool.m_obj; }
    Core& Tool() { return *m_tool.m_obj; }
    // The core tool's option tags, then the base.
    void BeginFocus() override {
        m_tool.m_obj->FocusOptTags();
        CreateNTool::BeginFocus();
    }
    // Key 1 restarts a construction under way.
    bool KeyCallback(e_KeyCode key) override {
        if (static_cast<int>(key) != 1 || m_tool.m_obj->Phase() <= 0) return false;
        m_tool.m_obj->Reset();
        return true;
    }

protected:
    // The core tool's frame and the object's frame (set for an empty object); false when the
    // tool has no frame.
    bool CalcFrames(Nurbs<double> const* down, CSys<double>& tool, CSys<double>& obj) {
        if (!m_tool.m_obj->CalcToolRCSys(tool)) return false;
        obj = ObjFrameForBuild(down, tool.origin);
        return true;
    }
};

class LineNTool : public CoreCreateNTool<NetTool> {
    CELL_IDENTITY(CreateNTool, "LineNTool")
    static LineNTool* Create() { return new LineNTool(); }
    // The tool's group 3000 of the panel.
    ControlRows ToolRows() const override;

    LineNTool();
    ~LineNTool() override;

    char const* ChoiceName() const override { return "Line"; }
    Nurbs<double>* BuildNurbs(Nurbs<double> const* down) override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    // Key 1 deletes a chain point (the hovered one, or the last) and rebuilds.
    bool KeyCallback(e_KeyCode key) override;
    // 3007 closes the chain, 3008 deletes a chain point; neither builds.
    bool ButtonCallback(int id) override;
};

class ArcNTool : public CoreCreateNTool<ArcTool> {
    CELL_IDENTITY(CreateNTool, "ArcNTool")
    static ArcNTool* Create() { return new ArcNTool(); }
    // The tool's group 3000 of the panel.
    ControlRows ToolRows() const override;

    ArcNTool();
    ~ArcNTool() override;

    char const* ChoiceName() const override { return "Arc"; }
    Nurbs<double>* BuildNurbs(Nurbs<double> const* down) override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
};

class CircleNTool : public CoreCreateNTool<CircTool> {
    CELL_IDENTITY(CreateNTool, "CircleNTool")
    static CircleNTool* Create() { return new CircleNTool(); }
    // The tool's group 3000 of the panel.
    ControlRows ToolRows() const override;

    CircleNTool();
    ~CircleNTool() override;

    char const* ChoiceName() const override { return "Circle"; }
    Nurbs<double>* BuildNurbs(Nurbs<double> const* down) override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
};

class RectNTool : public CoreCreateNTool<RectTool> {
    CELL_IDENTITY(CreateNTool, "RectNTool")
    static RectNTool* Create() { return new RectNTool(); }
    // The tool's group 3000 of the panel.
    ControlRows ToolRows() const override;

    RectNTool();
    ~RectNTool() override;

    char const* ChoiceName() const override { return "Rectangle"; }
    Nurbs<double>* BuildNurbs(Nurbs<double> const* down) override;
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
};

// The point tool keeps its core tool as its tag "PointT".
class PointNTool : public CreateNTool {
    CELL_IDENTITY(CreateNTool, "PointNTool")
    static PointNTool* Create() { return new PointNTool(); }
    // The point boolean's mode in place of the boolean mode.
    ControlRows ObjectRows() const override;

    static constexpr int c_tag_point = 1;

    PointNTool();
    ~PointNTool() override;

    // "Materials", then "PointT", whichever is missing.
    void AllocTags() override;
    // The point tool's defaults, then the materials.
    void DefaultTags() override;
    void BeginFocus() override;
    bool KeyCallback(e_KeyCode) override { return false; }
    bool IsTool() const override { return ToolC() != nullptr; }
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    char const* ChoiceName() const override { return "Point"; }
    // The picked curves cut by the point boolean, or a free point at the tool's pivot; with
    // every other element and point of the object.
    Nurbs<double>* BuildNurbs(Nurbs<double> const* down) override;
};
