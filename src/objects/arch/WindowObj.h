#pragma once

// WindowObj: the parametric window set into a wall. It holds the rectangle tool that places the
// window ("RecT"), the window object options ("Data": drill mode and depth, offset, size, the
// window preset) and a numeric panel ("Pan").
//
// The window is built in its own frame: X along the width, Y up, the origin at the centre of
// the rectangle on the wall's front face and +Z into the wall. It yields outline curves, or
// glass panes, an inner frame with its bars, an outer frame on chosen sides and a sill as
// extruded solids; and the opening body, a closed prism from a tenth of the wall depth in front
// of the wall to a tenth behind it, which is subtracted from the wall.
//
// As a scene object the window rebuilds itself on Refresh when its node has a parent (the
// wall): it measures the wall behind the rectangle, builds, shears its sides along wall ends
// and corners, and keeps the opening body in world coordinates; WriteModifier cuts that body
// out of the parent. Its own geometry lies in its tool's frame (the tool owns the object's
// frame). The rebuild never changes the option set it reads.
//
// User-interface thread only.

#include "base/CSys.h"
#include "base/Container.h"
#include "geom/segment/BaseSegment.h"
#include "objects/arch/ArchRectObj.h"

#include <memory>

class PopupWindowOpt;
class RectTool;
class RectToolSize;
class WallDepthEdge;
class WindowObjOpt;
class WindowOpt;

class WindowObj : public ArchRectObj {
    CELL_IDENTITY(GObj, "WindowObj")
    static WindowObj* Create() { return new WindowObj(); }

    using Chain = Container<BaseSegment<double>>;

    // Fallback materials when the preset names none.
    static Vec3<double> const c_glassColor;
    static Vec3<double> const c_frameColor;

    // Over a sink of its own that keeps nothing.
    WindowObj();
    explicit WindowObj(Elements& elems);
    ~WindowObj() override;

    // ---- Object protocol ----------------------------------------------------------------------
    void Refresh() override;
    char const* ChoiceName() const override { return "Window"; }
    // Subtracts the opening body from the parent's volumes.
    void WriteModifier(Wrap& parent, double tol) override;

    // ---- Building ----------------------------------------------------------------------------
    // Builds the window of preset and size in the window frame (curves, or solids and
    // materials) and sets the opening outline. offset: from the front face to the start of the
    // window's thickness along +Z.
    void AllocWindow(PopupWindowOpt const& preset, RectToolSize const& size, double offset,
                     WallDepthEdge const& measure, double tol);
    // Replaces the opening body: the opening outline extruded through the wall, sheared at the
    // sides the tool's corner options ask for, moved from frame (window frame to world) to world
    // and frozen at resolution. False, no body, without an outline or wall depth, or when the
    // frozen body would be more than one build writes (base/BuildBudget.h).
    bool AllocDrillPolys(WallDepthEdge const& measure, RectTool const& tool, int resolution,
                         CSys<double> const& frame);

    // The last rebuild in a wall built nothing, no opening either: frozen at the preset's
    // "Sides per Seg", its panes and frames would be more than one build writes.
    bool m_overBudget = false;

    Chain const& Opening() const { return m_opening; }
    Polys const* DrillPolys() const { return m_drill.get(); }

    WindowObjOpt* DataM();
    WindowObjOpt const* DataC() const;

private:
    Chain m_opening;                // closed, window frame
    std::unique_ptr<Polys> m_drill; // world coordinates

    // Refresh steps under a node with a parent.
    void RebuildInWall(Wrap& node);
    void AllocCurves(WindowOpt const& opt, class WindowShape const& shape, Chain const& outer,
                     Container<Chain> const& inner, WallDepthEdge const& measure, double tol);
    void AllocSolids(WindowOpt const& opt, class WindowShape const& shape, Chain const& outer,
                     Container<Chain> const& inner, WallDepthEdge const& measure, double offset,
                     double tol);
    void AllocOpening(WindowOpt const& opt, class WindowShape const& shape, Chain const& outer);
    void AllocMaterials(WindowOpt const& opt, int& glass, int& frame);
};

// The parent's volumes in world coordinates with their faces pointing out; false without a
// parent.
bool WindowObjParentVolumes(Wrap& node, GObj& into);

// Turns the polygons of every closed piece of ps the same way round, facing out (frozen
// surfaces do not all keep the turn of the solid they came from).
void WindowObjOrientOut(Polys& ps);

// Turns the surfaces of ps into polygons at resolution (brought into 1 .. OptLeg::c_nurbs_div_max)
// over a rebuilt topology, drops the NURBS data and turns every closed piece facing out
// (WindowObjOrientOut). False, nothing frozen and the surfaces kept, when the polygons would be
// more than one build writes (base/BuildBudget.h).
bool WindowObjFreeze(Polys& ps, int resolution);

// Subtracts body (world coordinates) from the parent's volumes, in the frame of the tool's
// work plane; false, nothing cut, for a parent that is no object, an empty body or a rectangle
// no larger than tol.
bool ArchCutParent(Wrap& parent, Polys const* body, RectTool& tool, double tol);

// Registers WindowObj.
void RegisterWindowObjCells();
