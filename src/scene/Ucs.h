#pragma once

// Ucs: the work plane (user coordinate system) on which the construction tools place their
// points and lay out their handles, buttons, grid and ruler. A tagged cell with the view axis
// it was made for, its frame and an optional pick of the polygon or NURBS surface it was
// aligned to. The plane is the frame's i-j plane through the origin, its normal k; plane
// coordinates are (x along i, y along j).
//
// View axis: -1 not placed yet; 0 to 5 the frame of the orthographic view along +X, +Y, +Z,
// -X, -Y, -Z (exactly that view's axes, which lets the projection skip the intersection); 6 or
// 7 made in a perspective view or taken from an arbitrary frame.
//
// Tags: 0 "UcsPol" (IntCell, 0: non-zero highlights the picked polygon), 1 "Corner" (ec_Corn4,
// 0: the corner of the picked polygon that anchors the origin).
//
// The automatic placement asks the snapping engine, which sits above the scene, to align the
// plane to the geometry under the cursor; the tool framework installs that call (s_pickUcs).
// Host user-interface thread only.

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/CSys.h"
#include "base/SObject.h"
#include "cell/HCell.h"
#include "geom/elem/BaseViewport.h"

class BEvent;
class UcsTool;
class NumPanel;
class Scene;
class Viewport;
class WrapPick;
class Pol;
struct s_PanGenHelper;
template <class T>
class EventPick;

class Ucs : public HCell {
    CELL_IDENTITY(HCell, "Ucs")

    enum e_Tag : int { e_UcsPol = 0, e_Corner, e_TagCount };

    // The work-plane modes of the snap options' "Mode".
    enum e_Mode : int { e_ModeOff = 0, e_ModeAuto = 1, e_ModeFix = 2 };

    // View axis of a plane not placed yet, and the one Alloc stores.
    static constexpr int c_axisNone = -1;
    static constexpr int c_axisFree = 6;

    int m_pAxis = c_axisNone;
    CSys<double> m_cs;
    // The geometry the plane was aligned to; owned, may be empty. Copies copy it; it is not
    // stored or compared.
    SObject<WrapPick> m_pick;

    // Aligns ucs to the polygon or surface under the event through the scene's snapping engine:
    // true with the pick and frame set, false when nothing usable lies there. Installed by the
    // tool framework; without it a perspective automatic placement finds nothing.
    static inline bool (*s_pickUcs)(Ucs& ucs, BEvent const& event, Scene& scene) = nullptr;

    Ucs();
    ~Ucs() override;
    static Ucs* Create() { return new Ucs(); }

    // ---- Tags ----------------------------------------------------------------------------------
    // Creates the tags that are missing (from the current count on).
    void AllocTags() override;
    // "UcsPol" and "Corner" back to 0, each marked dirty.
    void DefaultTags() override;
    static int CornerDefault() { return 0; }
    static int UcsPolDefault() { return 0; }
    // 0 for "UcsPol", 1 for "Corner", -1 for any other name.
    static int StatTagFind882(char const* name);
    static int StatTagFind(char const* name) { return StatTagFind882(name); }
    int UcsPol() const;
    // The "Corner" value, taken into 0 to 3.
    int Corner() const;
    void SetCorner(int corner);

    // ---- Copies and storage --------------------------------------------------------------------
    // Tag values by index, a copy of the other's pick (none when it has none), view axis, frame.
    void Copy(Cell const& other) override;
    void Copy(Ucs const& other) { Copy(static_cast<Cell const&>(other)); }
    // Tag data by index, then Copy.
    void CopyData(Cell const& other) override;
    // Tags, view axis and frame (the pick is the snapping engine's and is not compared).
    bool IsEqual(Cell const& other) const override;
    // The tags' stream, then the view axis and the twelve frame values.
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;

    // Takes the frame unchanged, view axis 6; the pick and the tags stay.
    void Alloc(CSys<double> const& cs);
    void Set(int axis, CSys<double> const& cs) {
        m_pAxis = axis;
        m_cs = cs;
        Dirty();
    }

    // ---- The pick ------------------------------------------------------------------------------
    // A pick that is still valid and lies on a polygon, respectively a NURBS-surface element.
    bool IsPickPol() const;
    bool IsPickSurf() const;
    // The picked polygon; null without a valid polygon pick.
    Pol const* PickPolC() const;
    // The plane's pick and the event pick's lie on the same node and name the same element.
    bool IsEqualPick(EventPick<double> const& pick) const;

    // ---- Projection of an event ray ------------------------------------------------------------
    // The world point where the ray meets the plane; axis is the view axis of the event's
    // viewport. An orthographic event in the view the plane was made for only replaces the
    // ray origin's depth coordinate.
    void ProjectEventToCSys(Vec3<double>& out, BRay<double> const& ray, e_PAxis axis) const;
    // The same point in plane coordinates.
    void ProjectEventToCSysCS(Vec2<double>& out, BRay<double> const& ray, e_PAxis axis) const;
    // The plane point stepped to the grid of the snap options' "GridUnit", in plane
    // coordinates; the grid indices. A step of 0 (or below, or not finite) steps nothing and
    // gives (0, 0). The point is always the nearest lattice point the double can hold; an index
    // beyond the 32-bit range is held at that range's limit.
    Vec2<int> ProjectEventToGridCS(Vec2<double>& out, BRay<double> const& ray, e_PAxis axis) const;
    // The same in world coordinates.
    Vec2<int> ProjectEventToGrid(Vec3<double>& out, BRay<double> const& ray, e_PAxis axis) const;
    // The same with a given grid step.
    Vec2<int> ProjectEventToGridCS(Vec2<double>& out, BRay<double> const& ray, e_PAxis axis,
                                   double step) const;
    Vec2<int> ProjectEventToGrid(Vec3<double>& out, BRay<double> const& ray, e_PAxis axis,
                                 double step) const;
    // Steps one plane coordinate to a grid of that step (half away from zero); the index.
    static int GridRound(double& v, double step);
    // The snap options' grid step; 0 without an options tree.
    static double GridUnit();

    // ---- Placement -----------------------------------------------------------------------------
    // The snap options' work-plane mode (0 without an options tree).
    static int Mode();
    // Places the plane for the event by the snap options' mode (off: the view plane or, in
    // perspective, the ground frame; automatic: the picked polygon or surface in perspective,
    // else the view plane or the focus plane of the same view, copied back into the focus;
    // fixed: the focus plane).
    void AllocAuto(BEvent& event, Scene& scene, int corner);
    // The ground frame: i = +X, j = +Z, k = +Y at the world origin.
    static CSys<double> GroundCSys();
    // The point of the picked polygon nearest to the corner (0 left down, 1 right down, 2
    // right up, 3 left up; other values modulo 4) of its box seen in the frame's X and Y.
    // False, out unchanged, without a valid polygon pick.
    bool CalcPolPickCorner(Vec3<double>& out, int corner, CSys<double> const& view) const;
    // Applies a changed "Corner": moves the origin to that corner of the picked polygon and
    // reports the plane-coordinate move to the tool once.
    void RefreshCorn(UcsTool& tool);
    // The box in plane coordinates of the picked polygon's or surface's points; invalid
    // without such a pick.
    BBox2D<double> CalcAreaBoxCS() const;
    // Adds the work-plane and snapping controls to a numeric panel; group is handed to both
    // groups, ownCorner binds the corner control to this plane's "Corner" (path "Ucs",
    // "Corner") instead of the snap options'.
    static void AddSnapPanel(NumPanel& panel, s_PanGenHelper& help, bool group, bool ownCorner);
    // The most ruler divisions the panel offers and the snap searches measure: each division is
    // measured on every near edge at every mouse move.
    static constexpr int c_rulDivMax = 1000;
    // The snap options' "RulDiv", held to 1 to c_rulDivMax (2 without an options tree).
    static int RulDiv();
    // The hover update: for a hover event, with the snap options' "Hover" on, the automatic
    // mode and a construction tool focused or about to be made, places a temporary plane with
    // the snap options' corner, which copies itself into the focus plane. True when it did.
    static bool HoverPlace(BEvent& event, Scene& scene);

    // ---- Drawing (UcsDraw.cpp) -----------------------------------------------------------------
    // The work plane in colour c for the event: the highlighted polygon it was aligned to (with
    // "UcsPol"), its axes (labelled screen-box axes, or the frame's axes 50 pixels long; edge-on
    // two plain axis lines), the snapping grid ("Grid" and "ShowGrid") around the event's grid
    // indexes, and the ruler ("UcsRul") measuring the snapped point from the origin along both
    // axes. A plane without view axis draws nothing.
    void Draw(Viewport& vp, BEvent const& event, e_Col c) const;
    // The grid indexes (column, row) the grid marks: the event's, (0, 0) without a grid
    // candidate.
    static Vec2<int> GridMark(BEvent const& event);
    // The angle band (radians) in which an orthographic view looks along a plane made for
    // another view: no grid is drawn there.
    static constexpr double c_grid_side_lo = 1.5697963267948967;
    static constexpr double c_grid_side_hi = 1.5717963267948964;
    // Ruler: the crosses' size and the labels' distance from the axes, in pixels.
    static constexpr int c_rul_cross_pix = 10;
    static constexpr double c_rul_label_pix = 40.0;
    // A point closer to the plane than this (relative to |k|^2) lies in it.
    static constexpr double c_rul_plane_tol = 1e-10;
};
