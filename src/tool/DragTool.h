#pragma once

// DragTool: drags existing geometry. A press picks the curves, polygons and NURBS surfaces
// under the pointer through the snapping engine, takes the drag start point and an optional
// direction of motion from the picks and the option "DragCtrl" (perpendicular, tangent, or a
// world axis), and creates a handle there, held to that direction by a ray constraint; moves
// then drag the handle to the snapped pointer. For a picked NURBS control point, Shift held at
// the press makes the drag change its weight instead. Every drag is one cycle: the release
// resets the tool (no handle, empty pick lists). The drag server reads the pick lists, the
// handle and the value tags while a drag is in progress.
//
// Tags: 0 "Fix" (the base's), 1 "DragVal" (the adjusted value, not reset), 2 "DragValType"
// (a ValType).
//
// Host user-interface thread only.

#include "base/BRay.h"
#include "base/Container.h"
#include "base/SObject.h"
#include "geom/elem/GeomPick.h"
#include "scene/BTool.h"
#include "scene/Hnd.h"

class Snap;

// The "DragCtrl" values: the direction of motion.
enum e_DragCtrl : int {
    e_DragPerp = 0, // perpendicular to the picked element
    e_DragTan = 1,  // tangent to it
    e_DragX = 2,    // world X
    e_DragY = 3,    // world Y
    e_DragZ = 4,    // world Z
};

class DragTool : public BTool {
    CELL_IDENTITY(BTool, "DragTool")
    static DragTool* Create() { return nullptr; }

    enum e_Tag : int { e_DragVal = 1, e_DragValType, e_TagCount };

    // Pick masks of the three pick kinds.
    static constexpr unsigned c_mask_cur = 0x9000;  // curve points, whole curves
    static constexpr unsigned c_mask_pol = 0x0D00;  // polygon vertices, edges, faces
    static constexpr unsigned c_mask_nurb = 0x00C8; // surface corners, edges, faces

    SSlave<Cell> m_snap; // the engine; nothing is picked once it is gone
    SObject<Hnd> m_own;  // the drag handle; empty when idle
    Container<Container<GeomPick<double>>> m_curPicks; // one list per press
    Container<Container<GeomPick<double>>> m_polPicks;
    Container<Container<GeomPick<double>>> m_nurbPicks;

    explicit DragTool(Snap& snap);
    ~DragTool() override;

    // ---- Tool operations -----------------------------------------------------------------------
    // Empties the pick lists, deletes the handle, then the base reset.
    void Reset() override;
    bool CalcToolRCSys(CSys<double>& out) override;
    bool IsPhased() const override { return m_own.m_obj != nullptr; }
    // Buttons first; then the drag ray, the picks, the handle (constrained to the ray's
    // direction when there is one) and the drag's start: 6.
    int MouseDown(BEvent& event, Scene& scene) override;
    // 3 while a button is held; 0 without a handle; else the event is snapped for the handle
    // and the handle either adjusts its value (Shift at the press on a weight) or follows the
    // event under its constraint: 0.
    int MouseMove(BEvent& event, Scene& scene) override;
    // Lets a pressed button go (2, else 0), then resets the tool.
    int MouseUp(BEvent& event, Scene& scene) override;

    // ---- Cell operations -----------------------------------------------------------------------
    void AllocTags() override;
    // "DragValType" by its own reset, "DragVal" kept, "Fix" to 0.
    void DefaultTags() override;

    // ---- Picks ---------------------------------------------------------------------------------
    // Each appends a new pick list, fills it from the engine and lets every pick overwrite the
    // drag ray (origin: the start point; direction: the motion, zero for free motion) and the
    // value tags.
    void AllocCurPicks(Snap& snap, BRay<double>& ray, BEvent& event);
    void AllocPolPicks(Snap& snap, BRay<double>& ray, BEvent& event);
    void AllocNurbPicks(Snap& snap, BRay<double>& ray, BEvent& event);

    // The handle's value label while its value is being adjusted (shift: the Shift key state).
    void DrawHelpers(BaseViewport<double>& vp, bool shift, int selMode);

    // The options' "DragCtrl" (0 without an options tree or for a value outside 0 to 4).
    static int DragCtrl();

private:
    // Sets "DragValType" to (type, adjust, range), "DragVal" to val when given.
    void SetValType(int type, int adjust, int range);
    void SetDragVal(double v);
    // The weight pair of a picked NURBS control point: (0, 1, 1) and its weight.
    void SetWeight(double w);
    // Whether Shift was held at the press.
    bool m_shiftDown = false;
};
