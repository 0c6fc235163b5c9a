/*
 * Holds a construction tool's cloning state in three tags and keeps the two count buttons in step
 * with it. AllocTags appends the tags in index order. Refresh then goes from "Enabled" to "Count"
 * to "Cloned" and handles the last two only while the module is enabled. The tool is looked up
 * through CsTool::ModuleOwner at each refresh, because the module stores no pointer to it.
 */
#include "tool/construct/CsCloned.h"

#include "cell/ValueCells.h"
#include "tool/construct/CsTool.h"

CsCloned::CsCloned() {
    CsCloned::AllocTags();
}

CsCloned::~CsCloned() = default;

void CsCloned::AllocTags() {
    if (TagCount() == e_Enabled) AddTag("Enabled", new IntCell(0));
    if (TagCount() == e_Cloned) AddTag("Cloned", new IntCell(0));
    if (TagCount() == e_Count) AddTag("Count", new IntCell(1));
}

void CsCloned::DefaultTags() {
    if (int* v = TagM(e_Count).IntDirt()) *v = 1;
    if (int* v = TagM(e_Cloned).IntDirt()) *v = 0;
    if (int* v = TagM(e_Enabled).IntDirt()) *v = 0;
}

CsTool* CsCloned::ToolM() const {
    return CsTool::ModuleOwner(*this);
}

void CsCloned::Refresh() {
    CsTool* tool = ToolM();
    if (IsDirty()) {
        BTag& enabled = TagM(e_Enabled);
        if (enabled.IsDirty()) enabled.Refresh();
        if (IsEnabled()) {
            BTag& count = TagM(e_Count);
            if (count.IsDirty()) {
                count.Refresh();
                // A count of 0 or -3 becomes 1 here, so CalcCloneCount gives 0 only while cloning
                // is off.
                if (count.Int() < 1)
                    if (int* v = count.IntDirt()) *v = 1;
            }
            BTag& cloned = TagM(e_Cloned);
            if (cloned.IsDirty()) {
                cloned.Refresh();
                // Without an owning tool there is no list to add to, so no button is made. A
                // reference that has gone empty gets a new button.
                if (tool != nullptr) {
                    // Made hidden, straight into the tool's list: only "Cloned" shows them.
                    if (m_butMinus.GetObj() == nullptr)
                        m_butMinus = tool->m_toolButs.Add(
                            new UcsBut(c_but_row, c_but_col_minus, e_ButSize25, e_ButDec, 1, " - ",
                                       count, tool->WorkUcsTagSL(), tool->ButAnchorBox()));
                    if (m_butPlus.GetObj() == nullptr)
                        m_butPlus = tool->m_toolButs.Add(
                            new UcsBut(c_but_row, c_but_col_plus, e_ButSize25, e_ButInc, 0, " + ",
                                       count, tool->WorkUcsTagSL(), tool->ButAnchorBox()));
                }
                bool const shown = TagC(e_Cloned).Int() != 0;
                if (UcsBut* b = m_butMinus.GetObj()) b->m_shown = shown;
                if (UcsBut* b = m_butPlus.GetObj()) b->m_shown = shown;
            }
        }
    }
    HCell::Refresh();
}
