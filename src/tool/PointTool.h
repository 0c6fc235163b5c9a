#pragma once

// PointTool: places one point. The first click creates a handle at the snapped point, later
// clicks move it there, and dragging moves it with the snapped pointer; the point server reads
// the handle's position in its build step. Like every tool it offers presses to its on-screen
// buttons first and releases them on the mouse-up.
//
// The tools of this file report the top-view frame as their tool frame (i = +X, j = +Z,
// k = +Y at the origin), answering false: they have no frame of their own.
//
// Host user-interface thread only.

#include "base/SObject.h"
#include "scene/BTool.h"
#include "scene/Hnd.h"

class PointTool : public BTool {
    CELL_IDENTITY(BTool, "PointTool")
    static PointTool* Create() { return new PointTool(); }

    SObject<Hnd> m_own; // the point's handle; empty until the first click

    PointTool() = default;
    ~PointTool() override;

    // Deletes the handle, then the base reset drops its reference.
    void Reset() override;
    bool CalcToolRCSys(CSys<double>& out) override;
    bool IsPhased() const override { return m_own.m_obj != nullptr; }
    // Buttons first; then the handle moves to the snapped point (7) or is created there (6).
    int MouseDown(BEvent& event, Scene& scene) override;
    // 3 while a button is held; else the scene's snapping engine snaps the event for the
    // handle and the handle follows it; 0.
    int MouseMove(BEvent& event, Scene& scene) override;
    // A pressed button is let go (2); otherwise the placement is done (9).
    int MouseUp(BEvent& event, Scene& scene) override;
};

// The frame the point and drag tools report: i = +X, j = +Z, k = +Y at the origin.
CSys<double> ToolTopCSys();

// Registers the point and drag tools with the cell registry.
void RegisterToolCells();
