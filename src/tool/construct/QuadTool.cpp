/*
 * Grows a grid of quad cells from one picked mesh polygon, a row at a time across any of its four
 * sides. The first click builds the 1 x 1 grid and the frames of the side buttons. Pressing a
 * button sets a tag, and Refresh turns the set tags into calls of QuadGridExpand, clears them,
 * then runs trial expansions to decide which buttons stay visible. The grid owns its cells, and
 * the temporary tables used during a search only borrow them.
 */
#include "tool/construct/QuadTool.h"

#include "cell/EnumICell.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/WrapPick.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"
#include "scene/Wrap.h"
#include "scene/WrapSnapBuff.h"

#include <algorithm>
#include <vector>

namespace {

using QuadCell = QuadPolygon<double>;

// Indexed by tag number minus e_ButtS0, so the order must follow the tag enum.
char const* const c_quad_tag_names[QuadTool::e_TagCount - QuadTool::e_ButtS0] = {
    "butt_s_val0", "butt_s_val1", "butt_s_val2", "butt_s_val3",
    "butt_d_val0", "butt_d_val1", "butt_d_val2", "butt_d_val3"};

// The side buttons: label and cage position (row, column) of the single-step and run buttons.
struct QuadButDesc {
    char const* label;
    int row, col;
};
constexpr QuadButDesc c_quad_s_buts[QuadTool::c_side_count] = {
    {"%qs0", -1, 0}, {"%qs1", 0, 1}, {"%qs2", 1, 0}, {"%qs3", 0, -1}};
constexpr QuadButDesc c_quad_d_buts[QuadTool::c_side_count] = {
    {"%qd0", -2, 0}, {"%qd1", 0, 2}, {"%qd2", 2, 0}, {"%qd3", 0, -2}};

// The boundary cell j of a side: side 0 cells [j][0], side 1 [U-1][j], side 2 [j][V-1],
// side 3 [0][j].
QuadCell* QuadBoundary(Container2D<QuadCell> const& g, int side, int j) {
    int const U = g.m_count_u, V = g.m_count_v;
    switch (side) {
    case 0:
        return g.m_items[j][0];
    case 1:
        return g.m_items[U - 1][j];
    case 2:
        return g.m_items[j][V - 1];
    default:
        return g.m_items[0][j];
    }
}

// The neighbour of cell across side b that the grid does not hold. Only grid cells whose
// polygon shares the side's first point can be candidates, so only they are handed to the
// search as the table of taken cells (a table that does not own them).
bool QuadAdjacent(Polys& polys, QuadCell& out, QuadCell const& cell, int b, int mode,
                  std::vector<QuadCell*> const& byPol) {
    // An invalid cell has no usable corners, so this test must come before its corner indices are
    // read.
    if (!cell.IsValid()) return false;
    int const p0 = cell.pntI[cell.cornI[b]];
    std::vector<QuadCell*> near;
    auto const& uses = polys.m_polTopo.m_pntPolI;
    if (p0 >= 0 && p0 < uses.Length() && uses[p0] != nullptr) {
        DynamicArray<PPI> const& list = *uses[p0];
        for (int k = 0; k < list.Length(); ++k) {
            int const pol = list[k].m_pol;
            // A polygon can be reached through several entries, and the find keeps each cell in
            // the list once.
            if (pol >= 0 && pol < int(byPol.size()) && byPol[pol] != nullptr &&
                std::find(near.begin(), near.end(), byPol[pol]) == near.end())
                near.push_back(byPol[pol]);
        }
    }
    Container2D<QuadCell> taken;
    taken.m_items =
        AllocNULLContainer2D<QuadCell>(taken.m_count_u, taken.m_count_v, 1, int(near.size()));
    // The table only borrows these cells. They are set back to null before it goes out of scope,
    // otherwise its cleanup could delete cells the grid still uses.
    for (int k = 0; k < int(near.size()); ++k) taken.m_items[0][k] = near[k];
    bool const ok = polys.CalculateAdjacentQPol(out, cell, taken, b, mode);
    // The cells stay the grid's.
    for (int k = 0; k < int(near.size()); ++k) taken.m_items[0][k] = nullptr;
    return ok;
}

// Cells without a polygon index in range are skipped, so byPol holds only cells that can be looked
// up by polygon.
void QuadIndexCell(std::vector<QuadCell*>& byPol, QuadCell* c) {
    if (c != nullptr && c->polI >= 0 && c->polI < int(byPol.size())) byPol[c->polI] = c;
}

} // namespace

// Returns the number of rows added, or 1 from a trial that found room for a row; 0 means nothing
// fits. A row is taken whole or not at all: on a 3 x 2 grid, side 0 needs three new cells and
// gives 3 x 3, while side 1 needs two and gives 4 x 2.
int QuadGridExpand(Container2D<QuadCell>& grid, Polys& polys, int side, int run, bool apply,
                   int mode) {
    if (grid.m_count_u <= 0 || grid.m_count_v <= 0 || side < 0 || side > 3) return 0;
    // QuadAdjacent looks up polygons by point index, so this table needs one entry per mesh point.
    if (polys.m_polTopo.m_pntPolI.Length() != polys.m_pnts.Length()) polys.m_polTopo.AllocPntPolI();
    int const b = (side + 4) % 4;
    // Finds the grid cell on a polygon without scanning the grid. The pointers are borrowed.
    std::vector<QuadCell*> byPol(std::max(polys.m_pols.Length(), 0), nullptr);
    for (int u = 0; u < grid.m_count_u; ++u)
        for (int v = 0; v < grid.m_count_v; ++v) QuadIndexCell(byPol, grid.m_items[u][v]);
    // Accepted rows wait here, nearest first, and enter the table together at the end: one
    // table rebuild per call instead of one per row.
    std::vector<std::vector<QuadCell*>> rows;
    int const n = (b == 0 || b == 2) ? grid.m_count_u : grid.m_count_v;
    bool ok = true;
    do {
        std::vector<QuadCell*> fresh(n);
        for (int j = 0; j < n; ++j) fresh[j] = new QuadCell();
        for (int j = 0; j < n; ++j) {
            // The first row grows from the grid's boundary, each later one from the row accepted
            // just before it, since the grid itself is not yet changed.
            QuadCell const* bc = rows.empty() ? QuadBoundary(grid, b, j) : rows.back()[j];
            if (bc == nullptr || !QuadAdjacent(polys, *fresh[j], *bc, b, mode, byPol)) ok = false;
        }
        if (ok) {
            // Two new cells on one polygon would fold the row onto itself.
            std::vector<int> pols(n);
            // Sorting brings equal indices together: 7, 4, 7 becomes 4, 7, 7 and the row is
            // refused.
            for (int j = 0; j < n; ++j) pols[j] = fresh[j]->polI;
            std::sort(pols.begin(), pols.end());
            ok = std::adjacent_find(pols.begin(), pols.end()) == pols.end();
        }
        if (ok && apply) {
            // Accepted cells must be indexed before the next pass, or a run could take the same
            // polygons again.
            for (QuadCell* c : fresh) QuadIndexCell(byPol, c);
            rows.push_back(std::move(fresh));
        } else {
            // A refused or trial row is still owned here and must be deleted; accepted rows have
            // moved into rows.
            for (QuadCell* c : fresh) delete c;
            if (ok) return 1; // a trial: one row could be added
        }
        // A trial never changes the grid, so only an applied run may go on.
    } while (run != 0 && apply && ok);
    // A refused row only ends the run; the rows accepted before it are still added.
    int const k = int(rows.size());
    if (k == 0) return 0;
    // The table with the k rows: across side 0 and 3 they come first, the farthest at index 0.
    int const U = grid.m_count_u, V = grid.m_count_v;
    bool const alongV = b == 0 || b == 2;
    int nU = 0, nV = 0;
    QuadCell*** t = AllocRAWContainer2D<QuadCell>(nU, nV, alongV ? U : U + k, alongV ? V + k : V);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            int const w = alongV ? v : u; // the index across the grown side
            int const old = alongV ? V : U;
            QuadCell* c = nullptr;
            // Growing at the low end shifts the old cells up by k. With V = 2 and k = 2 on side 0,
            // columns 0 and 1 take rows[1] and rows[0], and columns 2 and 3 take the old columns 0
            // and 1.
            if (b == 0 || b == 3)
                c = w < k ? rows[k - 1 - w][alongV ? u : v]
                          : grid.m_items[alongV ? u : u - k][alongV ? v - k : v];
            else
                c = w < old ? grid.m_items[u][v] : rows[w - old][alongV ? u : v];
            t[u][v] = c;
        }
    // Only the old pointer table goes; its cells now belong to the new one. It needs the old U, so
    // it runs before the counts change.
    FreeRAWContainer2D(grid.m_items, U);
    grid.m_items = t;
    grid.m_count_u = nU;
    grid.m_count_v = nV;
    return k;
}

// ---- QuadTool
// ------------------------------------------------------------------------------------

QuadTool::QuadTool() {
    // Tags come first, because AllocButtons binds each button to one of them.
    QuadTool::AllocTags();
    AllocButtons();
}

QuadTool::~QuadTool() {
    FreeGrid();
}

void QuadTool::FreeGrid() {
    FreeContainer2D(m_grid.m_items, m_grid.m_count_u, m_grid.m_count_v);
    m_grid.m_items = nullptr;
}

void QuadTool::AllocTags() {
    CsTool::AllocTags();
    // Each tag is added only when the count equals its own number, so tag numbers match the enum
    // and a repeated call adds nothing.
    if (TagCount() == e_Mode) AddTag("Mode", new ec_TQuadMode(0));
    for (int t = e_ButtS0; t < e_TagCount; ++t)
        if (TagCount() == t) AddTag(c_quad_tag_names[t - e_ButtS0], new IntCell(0));
}

void QuadTool::DefaultTags() {
    for (int t = e_ButtS0; t < e_TagCount; ++t)
        if (int* v = TagM(t).IntDirt()) *v = 0;
    if (int* v = TagM(e_Mode).IntDirt()) *v = 0;
    CsTool::DefaultTags();
}

void QuadTool::AllocButtons() {
    for (int e = 0; e < c_side_count; ++e) {
        for (bool run : {false, true}) {
            QuadButDesc const& d = run ? c_quad_d_buts[e] : c_quad_s_buts[e];
            auto* b =
                new UcsBut(d.row, d.col, e_ButSize25, e_ButToggle, 0, d.label,
                           TagM((run ? e_ButtD0 : e_ButtS0) + e), WorkUcsTagSL(), ButAnchorBox());
            // Both buttons of a side get the address of the same frame, the entry that
            // FirstMouseClick fills for that side.
            b->SetOwnCSys(&m_edgFrames[e]);
            (run ? m_dButtons : m_sButtons)[e] = m_toolButs.Add(b);
        }
    }
}

void QuadTool::Reset() {
    FreeGrid();
    for (int e = 0; e < c_side_count; ++e) {
        if (UcsBut* b = m_sButtons[e].GetObj()) b->m_shown = false;
        if (UcsBut* b = m_dButtons[e].GetObj()) b->m_shown = false;
    }
    CsTool::Reset();
}

void QuadTool::Draw(BaseViewport<double>& vp, bool handles, bool helpers, bool buttons) {
    BTool::Draw(vp, handles, helpers, buttons);
}

int QuadTool::PickItem() const {
    Ucs const* w = WorkUcsC();
    if (w == nullptr || !w->IsPickPol()) return -1;
    GeomPick<double> const* g = w->m_pick.m_obj->GPick();
    // -1 stands for no polygon, and PickPol and DrawHelpers both reject it through their range
    // tests.
    return g != nullptr ? g->ItemI() : -1;
}

CSys<double> const* QuadTool::PickCSys() const {
    Ucs const* w = WorkUcsC();
    return w != nullptr && w->m_pick.m_obj != nullptr ? w->m_pick.m_obj->m_cs.m_obj : nullptr;
}

Polys* QuadTool::PickPolysM() {
    Ucs* w = WorkUcsM();
    if (w == nullptr || w->m_pick.m_obj == nullptr) return nullptr;
    Wrap* wrap = w->m_pick.m_obj->m_wrap.GetObj();
    // Only a working-object node's snap buffer holds the object whose polygons were picked.
    auto* buff = dynamic_cast<GObjSnapBuff*>(wrap != nullptr ? wrap->SnapBuffDefer() : nullptr);
    WrapObj* obj = buff != nullptr ? buff->GObjDefer() : nullptr;
    return obj != nullptr ? obj->WrapPolysM() : nullptr;
}

Pol* QuadTool::PickPol() {
    Polys* polys = PickPolysM();
    int const i = PickItem();
    // The index comes from the pick and the list from the object, so the range is checked before
    // the two are combined.
    if (polys == nullptr || i < 0 || i >= polys->m_pols.Length()) return nullptr;
    return polys->m_pols[i];
}

void QuadTool::FirstMouseClick(BEvent& event, Scene& scene) {
    CsTool::FirstMouseClick(event, scene);
    Ucs* w = WorkUcsM();
    if (w == nullptr || !w->IsPickPol()) return;
    if (int* p = TagM(e_Phase).IntM()) *p = 1;
    FreeGrid();
    m_grid.m_items = AllocContainer2D<QuadCell>(m_grid.m_count_u, m_grid.m_count_v, 1, 1);
    CSys<double> frame = w->m_cs;
    Polys* polys = PickPolysM();
    int const i = PickItem();
    QuadCell& cell = *m_grid.m_items[0][0];
    if (polys == nullptr ||
        !polys->CalcQPol(cell, frame, i, TagC(e_Mode).Int(), nullptr, nullptr)) {
        // A polygon that gives no quad leaves no grid behind, so a half-filled cell is never
        // expanded.
        FreeGrid();
        return;
    }
    for (int e = 0; e < c_side_count; ++e)
        cell.CalculateEdgButtonCSYS(m_edgFrames[e], polys->m_pnts, frame.k, e);
    // The frames were computed from the mesh's own points. When the pick carries a coordinate
    // system they are converted to world; without one they stay as computed.
    if (CSys<double> const* cs = PickCSys())
        for (int e = 0; e < c_side_count; ++e) cs->CalcCSysCsToWorld(m_edgFrames[e]);
}

int QuadTool::_expandGrid(int side, int run, bool apply) {
    Ucs const* w = WorkUcsC();
    if (w == nullptr || !w->IsPickPol() || m_grid.m_count_u <= 0) return 0;
    Polys* polys = PickPolysM();
    if (polys == nullptr) return 0;
    return QuadGridExpand(m_grid, *polys, side, run, apply, TagC(e_Mode).Int());
}

// Order matters: pressed buttons are applied first, then the trials run on the grown grid, so
// visibility matches what can still be added.
void QuadTool::Refresh() {
    if (m_grid.m_count_u <= 0) return;
    for (int j = 0; j < c_side_count; ++j) {
        BTag& s = TagM(e_ButtS0 + j);
        BTag& d = TagM(e_ButtD0 + j);
        // If both tags of a side are set, the single step wins and the run is dropped, since both
        // are cleared below.
        if (s.Int() != 0)
            _expandGrid(j, 0, true);
        else if (d.Int() != 0)
            _expandGrid(j, 1, true);
        // The side buttons act as push buttons.
        if (int* v = s.IntM()) *v = 0;
        if (int* v = d.IntM()) *v = 0;
    }
    for (int k = 0; k < c_side_count; ++k) {
        // One free row is enough for either button, so a single trial decides both. With apply
        // false the grid stays unchanged.
        bool const shown = _expandGrid(k, 0, false) != 0;
        if (UcsBut* b = m_sButtons[k].GetObj()) b->m_shown = shown;
        if (UcsBut* b = m_dButtons[k].GetObj()) b->m_shown = shown;
    }
    if (TagC(e_OrientHV).Int() != -1) {
        BTag& o = TagM(e_OrientHV);
        // The two buttons are made once and reused on later refreshes. Both write the same tag,
        // one with value 0 and the other with 1.
        if (m_orientHButton.GetObj() == nullptr)
            m_orientHButton = AddBToolButton(2, 2, e_ButSize25, e_ButValue, 0, "%-", o);
        if (m_orientVButton.GetObj() == nullptr)
            m_orientVButton = AddBToolButton(2, 3, e_ButSize25, e_ButValue, 1, "%|", o);
        m_orientHButton.GetObj()->m_shown = true;
        m_orientVButton.GetObj()->m_shown = true;
    }
    Ucs const* w = WorkUcsC();
    Pol const* pol = PickPol();
    Polys const* polys = PickPolysM();
    if (w != nullptr && pol != nullptr && polys != nullptr && pol->m_polPnt.Length() > 0) {
        for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
            Vec2<double> p;
            w->m_cs.CalcPntWorldToCs(p, polys->m_pnts.m_pnts[pol->m_polPnt[k]].m_pos);
            if (k == 0) {
                // The first corner restarts the box, so nothing from an earlier polygon remains.
                // Corners (0, 0), (2, 0) and (2, 1) give a box from (0, 0) to (2, 1).
                m_butBox.min = m_butBox.max = p;
                m_butBox.valid = true;
            } else {
                m_butBox.AddPnt(p);
            }
        }
    }
    CsTool::Refresh();
}

void QuadTool::DrawHelpers(BaseViewport<double>& vp) {
    Ucs const* w = WorkUcsC();
    if (!IsPhased() || w == nullptr || !w->IsPickPol()) return;
    // The polygon drawing calls are made on Viewport, so any other kind of viewport gets no
    // helpers.
    Viewport* sv = dynamic_cast<Viewport*>(&vp);
    Polys* polys = PickPolysM();
    if (sv == nullptr || polys == nullptr) return;
    CSys<double> const* cs = PickCSys();
    auto draw = [&](int i, e_Col c) {
        // Indices outside the polygon list and empty entries are skipped, including the -1 of a
        // missing pick.
        if (i < 0 || i >= polys->m_pols.Length() || polys->m_pols[i] == nullptr) return;
        if (cs != nullptr)
            sv->DRAW_POLYGON(*polys->m_pols[i], *cs, c);
        else
            sv->DRAW_POLYGON(*polys->m_pols[i], c);
    };
    draw(PickItem(), e_ColTool);
    for (int u = 0; u < m_grid.m_count_u; ++u)
        for (int v = 0; v < m_grid.m_count_v; ++v)
            if (QuadCell const* c = m_grid.m_items[u][v]; c != nullptr && c->polI != -1)
                draw(c->polI, e_ColHelper);
}

void RegisterQuadToolCells() {
    RegisterCellClass<QuadTool>();
}
