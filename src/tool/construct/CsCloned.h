#pragma once

// CsCloned: the clone module of a construction tool, the value of its tag "Clone": cloning
// while constructing. The owning server enables it; a click with Shift held turns cloning on
// (CsTool); while cloning is on, the buttons " + " and " - " change the number of copies, which
// the server asks for when it builds (CalcCloneCount; 0 moves or turns the selection itself).
//
// Its buttons are made lazily, hidden, straight into the tool's work-plane button list; only a
// change of "Cloned" shows or hides them. The module finds its tool through its parent tag.
//
// Host user-interface thread only.

#include "base/SMaster.h"
#include "cell/HCell.h"
#include "scene/UcsBut.h"

class CsTool;

class CsCloned : public HCell {
    CELL_IDENTITY(HCell, "CsCloned")
    static CsCloned* Create() { return new CsCloned(); }

    enum e_Tag : int { e_Enabled = 0, e_Cloned, e_Count, e_TagCount };

    // Layout of the two buttons beside the tool's box (row, columns; 25 x 25).
    static constexpr int c_but_row = 1;
    static constexpr int c_but_col_minus = 0;
    static constexpr int c_but_col_plus = 1;

    SSlave<UcsBut> m_butPlus;  // " + "; empty until made
    SSlave<UcsBut> m_butMinus; // " - "

    CsCloned();
    ~CsCloned() override;

    void AllocTags() override;
    // "Count" 1, "Cloned" 0, "Enabled" 0, each marked dirty.
    void DefaultTags() override;
    // While enabled: keeps "Count" at least 1 and, when "Cloned" changed, makes the missing
    // buttons and shows them exactly while cloning is on; then the tag refresh.
    void Refresh() override;
    // Nothing: cloning and the count survive a reset of the tool.
    void Reset() {}

    bool IsEnabled() const { return TagC(e_Enabled).Int() != 0; }
    bool IsCloning() const { return IsEnabled() && TagC(e_Cloned).Int() != 0; }
    // "Count" while cloning, else 0.
    int CalcCloneCount() const { return IsCloning() ? TagC(e_Count).Int() : 0; }

    // The owning tool; null when the module is not held by a construction tool's tag.
    CsTool* ToolM() const;
};
