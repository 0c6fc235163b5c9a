#pragma once

// RectTool: the construction tool that draws a rectangle on the work plane. It is the
// interactive core of the servers for rectangles, boxes, windows, windows and doors, rectangle
// roofs and stairs, furniture and rectangle UV mapping: a server creates one, binds "Mode" and
// "Size" to its options, forwards mouse and draw calls, and reads the rectangle back when it
// builds (CalcRectangle, CalcTransfCS, CalcTransfCSysXY, CalcUvCSys). The tool never writes
// geometry.
//
// The rectangle lies in the tool frame of CsTool: its centre is the tool origin, its sides run
// along the tool X and Y axes. It is held as nine handles (corners 0 to 3 anticlockwise from
// the lower left, edge midpoints 0 to 3 of the lower, right, upper and left sides, and the
// centre pivot; corners 2 and 3 do not exist in the rotated mode) and by the size cell bound to
// "Size" (RectToolSize: side lengths X, Y and side signs SignX, SignY). A drag across the
// opposite side flips a sign instead of making a length negative.
//
// Modes ("Mode"): 0 "Cent" the centre stays and every drag resizes symmetrically; 1 "Corn" the
// corner or side opposite the dragged one stays; 2 "Rot" the first click sets corner 0, the
// pointer drags corner 1 (the tool X axis turns with the base), the second click hands the
// pointer to the upper side, which sets the height.
//
// Host user-interface thread only. Failures are silent: without a bound size cell, a tool
// frame or the handles of the mode every operation that needs them does nothing and the
// outputs report no rectangle.

#include "base/CSys.h"
#include "base/SObject.h"
#include "base/VectorArray.h"
#include "mesh/polys/PlanarUVCS.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "tool/construct/CsTool.h"
#include "tool/construct/RectToolGeom.h"

class RectCorn;
class RectToolSize;

class RectTool : public CsTool {
    CELL_IDENTITY(CsTool, "RectTool")
    static RectTool* Create() { return new RectTool(); }

    enum e_Tag : int { e_Mode = CsTool::e_TagCount, e_Corn, e_Size, e_TagCount };
    enum e_Mode : int { e_ModeCent = 0, e_ModeCorn = 1, e_ModeRot = 2, c_mode_count = 3 };
    // The nine handle slots, in this order; the anchor corner index counts from corner 0.
    enum e_Slot : int {
        e_Corn0 = 0,
        e_Corn1,
        e_Corn2,
        e_Corn3,
        e_Edg0,
        e_Edg1,
        e_Edg2,
        e_Edg3,
        e_Pivot,
        c_slot_count
    };

    // Pick priorities of the handles (the largest wins among handles under the pointer).
    static constexpr int c_id_corner = 5;
    static constexpr int c_id_edge_y = 2; // edges 0 and 2 of modes 0 and 1
    static constexpr int c_id_edge_x = 3; // edges 1 and 3 of modes 0 and 1
    // The rotated mode's moving base corner wins every pick.
    static constexpr int c_id_rot_corner1 = 2147483647;
    // Handle flags (CsHnd::f_Flag): plain point, double bars along i and j, pivot cross.
    static constexpr int c_flags_pivot = CsHnd::f_Pivot | CsHnd::f_Cross;

    SSlave<UcsBut> m_butHorz;          // "%-": null until first made
    SSlave<UcsBut> m_butVert;          // "%|"
    int m_anchorCorn = -1;             // the corner a typed size keeps in place: 0 to 3, -1 none
    SObject<Hnd> m_hnd9[c_slot_count]; // corners 0 to 3, edges 0 to 3, pivot; owned
    bool m_startedAnew = false;        // the last press began a new rectangle (TakeStartedAnew)

    RectTool();
    ~RectTool() override;

    // ---- Cell operations -----------------------------------------------------------------------
    // The base's tags, then "Mode", "Corn" and "Size", each only when missing.
    void AllocTags() override;
    // "Corn" to its defaults, "Mode" to 1 (marked), then the base's defaults.
    void DefaultTags() override;
    // The mode's handle set, the orientation buttons, "DEF", typed sizes and a moved tool
    // origin when dirty and phased; then the base's refresh.
    void Refresh() override;

    // ---- Tool operations -----------------------------------------------------------------------
    void Reset() override;
    bool IsPivotHnd() const override { return PivotHnd() != nullptr; }
    Hnd* PivotHnd() const override { return m_hnd9[e_Pivot].m_obj; }
    // The click that starts a rectangle: a fixed tool with a stored size carries the whole
    // rectangle on its pivot, otherwise corner 1 follows the pointer from a size of 0.
    void FirstMouseClick(BEvent& event, Scene& scene) override;
    // Picks the handle under the pointer (in the rotated mode the base corner or the upper side
    // while the base or the height is still empty), then follows the pointer at once. A press
    // on no handle of a rectangle that has both sides begins the next rectangle there, as the
    // first click does: the one before is done.
    void NextMouseClick(BEvent& event, Scene& scene) override;
    // Whether the last press began a new rectangle over a finished one (the owning server then
    // keeps what it built and builds the new one into a new edit); clears the flag.
    bool TakeStartedAnew();
    // The base's move, then the new rectangle from the dragged handle. Always 8.
    int MouseMove(BEvent& event, Scene& scene) override;

    // ---- Configuration by the owning server ----------------------------------------------------
    // Links "Mode" with the option tag both ways; with buttons also the "Cent", "Corn" and
    // "Rot" screen choices.
    void IniModeSize(Tag& option, bool buttons);
    // Binds "Size" to an option tag holding a RectToolSize (releasing an old binding first).
    void SetSize(Tag& option);
    // Leaves "Size" unbound; nothing when it is unbound.
    void ReleaseSize();
    // After a panel typed a size: marks every live listener of the bound size tag changed
    // (dropping the dead ones) and answers the size cell for writing; null when unbound.
    RectToolSize* SizeDirtSynap();
    // The mode (0 to 2) becomes (m + 3) mod 3 when it differs; the tool is refreshed always.
    void ChangeMode(int m);
    int Mode() const;

    // ---- Size cell ------------------------------------------------------------------------------
    // The bound size cell; null while "Size" is unbound.
    RectToolSize* SizeM();
    RectToolSize const* SizeC() const;
    // X, Y, SignX, SignY of the size cell (X 1, Y 1, signs +1 when unbound).
    double SizeX() const;
    double SizeY() const;
    double SignX() const;
    double SignY() const;
    // X times SignX, Y times SignY.
    double SizeOrientX() const { return SizeX() * SignX(); }
    double SizeOrientY() const { return SizeY() * SignY(); }
    // The corner-option cell of "Corn".
    RectCorn* CornM();
    RectCorn const* CornC() const;

    // ---- Handles --------------------------------------------------------------------------------
    // Deletes the nine handles (anchor corner -1) and drops their entries from the handle list.
    void ResetRectHnd();
    // The handle of a slot; null when that slot is empty.
    Hnd* SlotHnd(int slot) const {
        return slot >= 0 && slot < c_slot_count ? m_hnd9[slot].m_obj : nullptr;
    }
    // A new reference to the handle of a slot; empty when that slot is empty.
    SSlave<Hnd> SlotHndSL(int slot) const;
    // The edge on the tool's -X, +X, +Y and -Y side of the centre whatever the signs; an empty
    // reference when that slot is empty.
    SSlave<Hnd> LeftEdgHndSL() const;
    SSlave<Hnd> RightEdgHndSL() const;
    SSlave<Hnd> UpEdgHndSL() const;
    SSlave<Hnd> DownEdgHndSL() const;

    // ---- Handle placement and refresh -----------------------------------------------------------
    // Rebuilds the handle set when "Mode" has changed.
    void RefreshMode();
    // React to a typed X or Y (a changed tag of the size cell).
    void RefreshX();
    void RefreshY();
    // Places the corners from the pivot, leaving ref where it is (the rotated mode places
    // corners 0 and 1 always). Nothing without a tool frame.
    void RefreshCornerHndsFromCenterXY(SSlave<Hnd> const& ref);
    // Places the edges from the corners, leaving ref where it is. Nothing without a frame.
    void RefreshEdgeHnds(SSlave<Hnd> const& ref);
    // Derives the rectangle from the active handle's position after a drag.
    void ChangeActiveHnd();

    // ---- Outputs ------------------------------------------------------------------------------
    // The four corner points in world coordinates (modes 0 and 1: corners 0, 1, 2, 3; mode 2:
    // the base and the base moved by the height); false, out untouched, without a rectangle.
    bool CalcRectangle(VectorArray<Vec3<double>, double>& out);
    // The frame that maps the unit square onto the rectangle (turned by 90 degrees when
    // "OrientHV" is 1); k scaled by the depth, or by the library shape's height; out untouched
    // without a rectangle. noDepth ignores the depth handle.
    bool CalcTransfCS(CSys<double>& out, bool noDepth);
    // The same frame in the tool frame's own coordinates, centred; needs no phase.
    void CalcTransfCSysXY(CSys<double>& out) const;
    // The planar UV frame of the rectangle: its tiles laid from the anchor corner where there
    // is one, its origin the grid corner whole tiles back from the anchor where the rectangle
    // starts, so that the rectangle covers U from 0 to its width over the U size and V
    // likewise; in world coordinates or, with a target frame, in that frame's coordinates;
    // false, uv untouched, without a rectangle.
    bool CalcUvCSys(PlanarUVCS<double>& uv, st_UV_OPTIONS const& opt, CSys<double> const* target);

    // ---- Drawing ------------------------------------------------------------------------------
    // The closed outline, dashed (5 on, 5 off) or solid, in colour c; nothing without a
    // rectangle.
    void DrawRect(BaseViewport<double>& vp, e_Col c, bool dashed);
    // The anchor marker, the dimensions (when dims), the orientation arrows and the step count.
    void DrawHelpers(BaseViewport<double>& vp, bool dims);

    // Whether step rounding applies to the X side (orient 0) or the Y side (orient 1): the step
    // is on, "OrientHV" selects that side and the step distance is usable (positive, finite).
    bool IsStepRound(int orient) const;

private:
    // The tool frame's unit axes and the pivot position; false without a frame or pivot.
    bool RectFrame(CSys<double>& frame) const;
    // Writes a value of the size cell: marked (the panel and RefreshX/RefreshY see it) or plain.
    void SetSizeVal(int index, double v, bool mark);
    // Creates one handle of the current set in slot s.
    void AddRectHnd(int slot, Vec3<double> const& pos, int id, int flags);
    // Builds the handle set of the current mode at the tool origin.
    void AllocRectHnds(CSys<double> const& frame);
    // The corner points of CalcRectangle; false without a rectangle.
    bool RectPoints(Vec3<double> (&p)[4]);
    // RefreshX or RefreshY by the size cell's tag index.
    void RefreshSizeTag(int index);
    // The common part of RefreshX and RefreshY: keeps the anchor corner (modes 1 and 2) or the
    // centre in place and re-places the handles.
    void RefreshTypedSide(Hnd& piv, CSys<double> const& f);
    // Marks the tool's "Mode" tag changed.
    void DirtyMode();
    // The slot of the active handle; -1 for none or a handle that is not the rectangle's.
    int ActiveSlot() const;
    // Parts of ChangeActiveHnd.
    void ChangeActiveRot(int h, CSys<double> const& f);
    void ChangeActiveCentCorn(int h, CSys<double> const& f);
};

// Registers the rectangle tool and its corner options with the cell registry.
void RegisterRectToolCells();
