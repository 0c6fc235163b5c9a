#pragma once

// QuadTool: the construction tool that marks a rectangular patch of four-sided polygons on a
// mesh for texture mapping. The first click on a polygon makes it the first cell of a grid of
// quad cells; two work-plane buttons at each side of that cell grow the grid across the side,
// by one row of neighbouring polygons or by as many rows as can be added; two more choose the
// mapping orientation ("OrientHV"). The owning server reads the grid in its build step and
// maps texture coordinates with the quad-grid helpers (QuadUVUtil.h). The tool writes no
// geometry.
//
// The grid is U rows of V cells (QuadPolygon): corner 0 of cell [u][v] lies at grid point
// (u, v), corner 1 at (u + 1, v), corner 2 at (u + 1, v + 1), corner 3 at (u, v + 1); side e of
// a cell runs from corner e to corner e + 1, and the same numbers name the grid's sides.
//
// Host user-interface thread only.

#include "base/Container2D.h"
#include "cell/CSYSD_SM.h"
#include "mesh/polys/QuadPolygon.h"
#include "tool/construct/CsTool.h"

class Pol;
class Polys;

// Grows grid by rows of neighbouring polygons of polys across side (0 to 3): with apply, adds
// one row (run 0) or as many as can be added (run not 0) and answers how many were added;
// without apply, answers whether one row could be added (1) or not (0), the grid unchanged. A
// row is refused when a boundary cell has no single neighbour across the side that the grid
// does not hold yet, or when two new cells would share a polygon. mode chooses the corners of
// a polygon of more than four points (Polys::CalcQPol). Rebuilds the polygons' point
// incidence when it is stale. Each neighbour is checked against the grid through an index by
// polygon, so a row costs time in proportion to its length, not to the grid's size.
int QuadGridExpand(Container2D<QuadPolygon<double>>& grid, Polys& polys, int side, int run,
                   bool apply, int mode);

class QuadTool : public CsTool {
    CELL_IDENTITY(CsTool, "QuadTool")
    static QuadTool* Create() { return new QuadTool(); }

    enum e_Tag : int {
        e_Mode = CsTool::e_TagCount,
        e_ButtS0, // "butt_s_val0" .. "butt_s_val3": the single-step buttons of sides 0 to 3
        e_ButtD0 = e_ButtS0 + 4, // "butt_d_val0" .. "butt_d_val3": the run buttons
        e_TagCount = e_ButtD0 + 4
    };
    static constexpr int c_side_count = 4;

    Container2D<QuadPolygon<double>> m_grid; // U x V owned cells; empty until the first click
    CSYSD_SM m_edgFrames[c_side_count];      // side e's two buttons stand in frame e
    SSlave<UcsBut> m_sButtons[c_side_count]; // single-step buttons
    SSlave<UcsBut> m_dButtons[c_side_count]; // run buttons
    SSlave<UcsBut> m_orientHButton;          // "%-"; null until needed
    SSlave<UcsBut> m_orientVButton;          // "%|"

    QuadTool();
    ~QuadTool() override;

    // ---- Cell operations -----------------------------------------------------------------------
    // The base's tags, then "Mode" and the eight button states, each only when missing.
    void AllocTags() override;
    // The eight button states and "Mode" to 0, then the base's defaults.
    void DefaultTags() override;
    // Applies pressed side buttons, shows the side buttons whose side can grow, keeps the
    // orientation buttons and the button box; nothing at all while the grid is empty.
    void Refresh() override;

    // ---- Tool operations -----------------------------------------------------------------------
    // No cells, side buttons hidden, then the base's reset.
    void Reset() override;
    // Only the tool drawing of BTool (buttons and handles); the work plane is not drawn.
    void Draw(BaseViewport<double>& vp, bool handles, bool helpers, bool buttons) override;
    bool IsPivotHnd() const override { return false; }
    // The handle the base's current-handle reference points to.
    Hnd* PivotHnd() const override { return m_hnd.GetObj(); }
    // The base's first click; on a polygon pick the 1 x 1 grid of the picked polygon and the
    // four side frames.
    void FirstMouseClick(BEvent& event, Scene& scene) override;

    // ---- Own operations ------------------------------------------------------------------------
    // Makes the eight side buttons (hidden) in their side frames.
    void AllocButtons();
    // QuadGridExpand on the picked object's polygons; 0 without a polygon pick or grid.
    int _expandGrid(int side, int run, bool apply);
    // The polygon set of the object the work plane was picked on; null when there is none.
    Polys* PickPolysM();
    // The picked polygon; null when there is none.
    Pol* PickPol();
    // The picked polygon in colour 2 and the grid's polygons in colour 1 (scene viewports).
    void DrawHelpers(BaseViewport<double>& vp);

    int CountU() const { return m_grid.m_count_u; }
    int CountV() const { return m_grid.m_count_v; }
    QuadPolygon<double> const* CellAt(int u, int v) const {
        return u >= 0 && u < m_grid.m_count_u && v >= 0 && v < m_grid.m_count_v
                   ? m_grid.m_items[u][v]
                   : nullptr;
    }

private:
    void FreeGrid();
    // The picked polygon's index in its set; -1 without a polygon pick.
    int PickItem() const;
    // The frame of the pick's coordinates; null when the picked geometry is in world space.
    CSys<double> const* PickCSys() const;
};

// Registers the quad-grid tool with the cell registry.
void RegisterQuadToolCells();
