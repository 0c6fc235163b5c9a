#pragma once

// LineRailingObj: a railing along a chain that the user draws with the chain tool it owns
// ("NetT"). Whenever it is dirty and placed in a node it rebuilds: the chain becomes one path
// (a poly-line, a weighted curve or a B-spline by "Mode" of its "Data" set), and the railing
// builder of RailingObj runs with the object's own "Railing" set in the chain tool's frame,
// up along the tool plane's normal. The surfaces are also frozen into polygons; Write writes
// both. Its "Railing" set stays its own (it is never bound to the global railing options).
//
// Made by the class registry only. User-interface thread only.

#include "base/VectorArray.h"
#include "objbase/ObjOwnElems.h"
#include "objects/railing/RailingObj.h"

class NetTool;
class NumPanel;

class LineRailingObj : private ObjOwnElems, public RailingObj {
    CELL_IDENTITY(RailingObj, "LineRailingObj")
    static LineRailingObj* Create();

    enum e_Tag : int { e_TagNetT = 3, e_TagData = 4, e_TagPan = 5 };

    explicit LineRailingObj(Elements& elems);
    ~LineRailingObj() override;

    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override;
    bool IsTool() const override { return true; }
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    char const* ChoiceName() const override { return "Railing"; }
    BTool const* ToolC() const override;
    BTool* ToolM() override;
    NumPanel* PanelM() override;
    void IniObj() override {}
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return false; }
    void ResetGeom() override;
    // The chain tool's frame.
    bool CalcObjRCSys(CSys<double>& cs) override;
    int CSysOwner() const override { return 0; }

    // Builds the railing along the chain (no node needed); false when the chain has fewer than
    // two points or "Mode" names no path kind, and, nothing kept, when its polygons frozen at
    // "Sides per Seg" would be more than one build writes (base/BuildBudget.h).
    bool AllocLineRailing();

    NetTool* NetM();
    NetTool const* NetC() const;
    HCell* DataM();

    // The path of the last build, in the chain tool's frame.
    Container<BaseSegment<double>> m_path;

private:
    // Over elems, or over a sink of its own when elems is null (an object made by Create).
    explicit LineRailingObj(Elements* elems);
};

// The rail path of a chain, appended to path: a poly-line through the points (mode 0), a NURBS
// curve of degree 3 with the points as control points and their weights (1; a point without a
// weight has weight 1) or a B-spline of degree 3 through them as control points (2), closed when
// asked. False, nothing added, for another mode or fewer than two points.
bool LineRailingPath(Container<BaseSegment<double>>& path,
                     VectorArray<Vec3<double>, double> const& pts,
                     DynamicArray<double> const& weights, int mode, bool closed);

// Registers LineRailingObj.
void RegisterLineRailingObjCells();
