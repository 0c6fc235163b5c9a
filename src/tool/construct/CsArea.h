#pragma once

// CsArea: the area module of a construction tool, the value of its tag "Area". When the tool's
// work plane was taken from a picked polygon, it shows two on/off buttons, "pol" and "obj",
// at the upper right corner of the box around that polygon and the tool's handles. Each button
// switches a tag of the owning server (bound through the external tags "Pol" and "Obj"); the
// server asks IsPolVal and IsObjVal whether the picked polygon's area takes part in its build.
// The two are exclusive: when both are on after a change, "obj" stays on.
//
// The buttons belong to the tool's work-plane button list; the module only observes them. The
// module finds its tool through its parent: the tag holding it, whose owner is the tool.
//
// Host user-interface thread only; all area modules share one anchor handle.

#include "base/SMaster.h"
#include "cell/HCell.h"
#include "scene/UcsBut.h"

class CsTool;
class Hnd;

class CsArea : public HCell {
    CELL_IDENTITY(HCell, "CsArea")
    static CsArea* Create() { return new CsArea(); }

    enum e_Tag : int { e_Enabled = 0, e_Pol, e_Obj, e_TagCount };

    // Layout of the two buttons beside the anchor handle (row, column; size 55 x 55).
    static constexpr int c_but_row = 1;
    static constexpr int c_but_col_pol = 1;
    static constexpr int c_but_col_obj = 3;

    SSlave<UcsBut> m_butPol; // "pol"; empty until made
    SSlave<UcsBut> m_butObj; // "obj"

    CsArea();
    ~CsArea() override;

    void AllocTags() override;
    // "Enabled" back to 0; the external tags keep their bindings.
    void DefaultTags() override;
    // Shows, makes and anchors the buttons while enabled on a picked polygon, hides them
    // otherwise, keeps the two exclusive; then the tag refresh.
    void Refresh() override;

    // Binds "Pol" (or "Obj") to tag, releasing an earlier binding first.
    void SetPol(Tag& tag);
    void SetObj(Tag& tag);
    // The tool's work plane is placed and lies on a picked polygon.
    bool IsPick() const;
    // Enabled, picked and the tag behind "Pol" (or "Obj") holds a non-zero integer.
    bool IsPolVal() const;
    bool IsObjVal() const;
    bool IsEnabled() const { return TagC(e_Enabled).Int() != 0; }

    // The owning tool; null when the module is not held by a construction tool's tag.
    CsTool* ToolM() const;
    // The anchor handle shared by all area modules; null before the first area refresh that
    // showed buttons.
    static Hnd* AnchorHnd();

private:
    // The tag an external tag of the module refers to; null when unbound.
    Tag* Target(int index) const;
    bool IsTargetOn(int index) const;
    // Makes (when missing), shows and anchors the button of the external tag index.
    void ShowBut(SSlave<UcsBut>& but, int index, int col, char const* label, CsTool& tool);
};
