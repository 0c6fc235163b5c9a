/*
 * Keeps the tool's corner and edge buttons in step with this cell's flags and bindings. The work
 * is done in Refresh: it climbs from this cell to the owning tool, makes whichever buttons are
 * missing, then sets handle, column and visibility on those that exist. Each button is made on a
 * tag, either one of this cell's own or the outer tag that BindEdg attached, so the edge tags must
 * be bound before their buttons can appear. A cell that is disabled or has no rectangle tool above
 * it changes no button.
 */
#include "tool/construct/RectCorn.h"

#include "tool/construct/RectTool.h"

RectCorn::RectCorn() {
    RectCorn::AllocTags();
}

RectCorn::~RectCorn() {
    for (SSlave<UcsBut>& b : m_edgButtons) b = nullptr;
    m_leftCornButton = nullptr;
    m_rightCornButton = nullptr;
}

// The enumeration order is the creation order: each test passes only when the count has reached
// that tag's index, so an added tag lets the next test pass. With three tags present, creation
// resumes at "Edg".
void RectCorn::AllocTags() {
    // Only the missing tags: a second call must not append a second set.
    if (TagCount() == e_Enabled) AddTag("Enabled", new IntCell(0));
    if (TagCount() == e_LeftCorn) AddTag("LeftCorn", new IntCell(0));
    if (TagCount() == e_RightCorn) AddTag("RightCorn", new IntCell(0));
    if (TagCount() == e_Edg) AddExTag("Edg");
    if (TagCount() == e_LeftEdg) AddExTag("LeftEdg");
    if (TagCount() == e_RightEdg) AddExTag("RightEdg");
    if (TagCount() == e_DownEdg) AddExTag("DownEdg");
    if (TagCount() == e_UpEdg) AddExTag("UpEdg");
}

void RectCorn::DefaultTags() {
    for (int t : {int(e_RightCorn), int(e_LeftCorn), int(e_Enabled)})
        if (int* v = TagM(t).IntDirt()) *v = 0;
}

// A set "LeftCorn" counts only while "Enabled" is set too, so disabling the cell hides the choice
// without erasing it.
bool RectCorn::IsLeftCorn() const {
    return TagC(e_Enabled).Int() != 0 && TagC(e_LeftCorn).Int() != 0;
}

bool RectCorn::IsRightCorn() const {
    return TagC(e_Enabled).Int() != 0 && TagC(e_RightCorn).Int() != 0;
}

void RectCorn::BindEdg(int index, Tag& tag) {
    ExTag& ex = static_cast<ExTag&>(TagM(index));
    if (ex.IsData()) ex.ReleaseTag();
    ex.SetTag(tag);
}

Tag* RectCorn::EdgTarget(int index) const {
    return static_cast<ExTag const&>(TagC(index)).m_target.GetObj();
}

// Two steps up: the cell's parent is the tag holding it, and that tag's parent is the tool. The
// inheritance test comes before the cast, since another kind of cell may hold this one.
RectTool* RectCorn::OwnerTool() {
    Cell* const tag = ParentM();
    if (tag == nullptr || !tag->IsParent()) return nullptr;
    Cell* const owner = tag->ParentM();
    if (owner == nullptr || !owner->IsInherited(RectTool::c_skey)) return nullptr;
    return static_cast<RectTool*>(owner);
}

SSlave<UcsBut> RectCorn::AddCornBut(RectTool& tool, int row, int col, char const* label,
                                    BTag& tag) {
    auto* b = new UcsBut(row, col, e_ButSize25, e_ButToggle, 0, label, tag, tool.WorkUcsTagSL(),
                         tool.ButAnchorBox());
    return tool.m_toolButs.Add(b);
}

void RectCorn::Refresh() {
    RectTool* const tool = TagC(e_Enabled).Int() != 0 ? OwnerTool() : nullptr;
    if (tool != nullptr) {
        // Corner buttons, made once and again when the tool has discarded them.
        if (m_leftCornButton.GetObj() == nullptr)
            m_leftCornButton = AddCornBut(*tool, 0, -c_corn_col, "corn", TagM(e_LeftCorn));
        if (m_rightCornButton.GetObj() == nullptr)
            m_rightCornButton = AddCornBut(*tool, 0, c_corn_col, "corn", TagM(e_RightCorn));
        bool const edg = TagC(e_Edg).IsData();
        if (edg) {
            // Each edge button toggles the outer tag of its side; a side left unbound gets no
            // button rather than one bound to nothing.
            struct {
                int side, tag, row, col;
            } const edges[] = {
                {e_SideLeft, e_LeftEdg, 0, -c_edg_col_near},
                {e_SideRight, e_RightEdg, 0, c_edg_col_near},
                {e_SideUp, e_UpEdg, c_edg_row, 0},
                {e_SideDown, e_DownEdg, -c_edg_row, 0},
            };
            for (auto const& e : edges) {
                Tag* const target = EdgTarget(e.tag);
                if (m_edgButtons[e.side].GetObj() == nullptr && target != nullptr)
                    m_edgButtons[e.side] = AddCornBut(*tool, e.row, e.col, "edge", *target);
            }
        }
        // The edge handles are fetched again each time: a sign flip swaps left and right.
        SSlave<Hnd> const left = tool->LeftEdgHndSL();
        // Both edge handles are fetched once and used twice, for the corner button and for the
        // edge button of the same side.
        SSlave<Hnd> const right = tool->RightEdgHndSL();
        if (UcsBut* b = m_leftCornButton.GetObj()) {
            b->SetHnd(left);
            b->m_shown = m_leftCornFound;
        }
        if (UcsBut* b = m_rightCornButton.GetObj()) {
            b->SetHnd(right);
            b->m_shown = m_rightCornFound;
        }
        if (edg) {
            bool const on = TagC(e_Edg).Int() != 0;
            SSlave<Hnd> const hnds[c_side_count] = {tool->DownEdgHndSL(), right, tool->UpEdgHndSL(),
                                                    left};
            // The handle array follows e_Side (down, right, up, left), so s indexes buttons and
            // handles alike; a reordered enumeration needs a reordered array.
            for (int s = 0; s < c_side_count; ++s) {
                UcsBut* const b = m_edgButtons[s].GetObj();
                if (b == nullptr) continue;
                b->SetHnd(hnds[s]);
                // A found corner shows its button in column 2, so the edge button on that side
                // moves out to column 3 and the two do not overlap.
                if (s == e_SideLeft) b->m_col = m_leftCornFound ? -c_edg_col_far : -c_edg_col_near;
                if (s == e_SideRight) b->m_col = m_rightCornFound ? c_edg_col_far : c_edg_col_near;
                b->m_shown = on;
            }
        }
    }
    HCell::Refresh();
}
