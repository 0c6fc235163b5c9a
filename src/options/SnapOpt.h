#pragma once

// SnapOpt: the snap option set of the newer tool framework, tag "SnapData" of the options tree
// (directly after the global option set), stored with the tree. Its 27 tags, in this order:
//
//   0 "SnapPix" 8, 1 "GripPix" 10, 2 "SelPix" 5, 3 "DeltaSens" 1, 4 "DeltaWeightPrec" 2,
//   5 "DeltaAnglePrec" 0, 6 "Hover" 1, 7 "Mode" ec_UcsMode 1, 8 "Corner" ec_Corn4 0,
//   9 "UcsRul" 0, 10 "Grid" 0, 11 "GridUnit" DistCell 0.2, 12 "ShowGrid" 0, 13 "AngleCtrl" 0,
//   14 "AngleVal" AngleCell pi/4, 15 "AngleMode" ec_SnapAngle 1, 16 "Surf" 1, 17 "Edg" 1,
//   18 "Pnt" 1, 19 "Perp" 0, 20 "Tan" 0, 21 "Int" 0, 22 "Pivot" 0, 23 "Cent" 0, 24 "Rul" 0,
//   25 "RulDiv" 2, 26 "OGLButt" 1 (IntCell unless named).
//
// Besides its tags it links four on-screen buttons (perpendicular, intersection, centre and a
// fourth one that follows "Edg"); the tool framework connects them, any may stay empty. A
// refresh tells each linked button whether it is enabled by sending it a SnapOpt_ButtonEnable
// message, so this low layer needs nothing of the buttons' own classes.

#include "cell/HCell.h"

class SnapOpt : public HCell {
    CELL_IDENTITY(HCell, "SnapOpt")
    static SnapOpt* Create() { return new SnapOpt(); }

    enum e_Tag : int {
        e_SnapPix = 0,
        e_GripPix,
        e_SelPix,
        e_DeltaSens,
        e_DeltaWeightPrec,
        e_DeltaAnglePrec,
        e_Hover,
        e_Mode,
        e_Corner,
        e_UcsRul,
        e_Grid,
        e_GridUnit,
        e_ShowGrid,
        e_AngleCtrl,
        e_AngleVal,
        e_AngleMode,
        e_Surf,
        e_Edg,
        e_Pnt,
        e_Perp,
        e_Tan,
        e_Int,
        e_Pivot,
        e_Cent,
        e_Rul,
        e_RulDiv,
        e_OGLButt,
        e_TagCount
    };

    // The value names of the three enumerations, spaces included.
    static char const* const s_ucs_mode[3];
    static char const* const s_ucs_corner[4];
    static char const* const s_snap_angle_mode[5];

    // The button links, in this order.
    enum e_Button : int { e_PerpBut = 0, e_IntBut, e_CentBut, e_EdgBut, e_ButCount };
    SSlave<Cell> m_buttons[e_ButCount];

    SnapOpt();
    ~SnapOpt() override;

    void Refresh() override;
    // Creates the 27 tags when the cell holds 26 or fewer (from the first one missing).
    void AllocTags() override;
    // Every tag back to its default, each marked dirty.
    void DefaultTags() override;

    // The index of the tag of that name; -1 for none.
    static int FindTagName(char const* name);
    // The name of tag i; null outside 0 .. e_TagCount - 1.
    static char const* TagName(int i);
    // The same lookup under the name the panels use for their static tag paths.
    static int StatTagFind(char const* name) { return FindTagName(name); }

    // "AngleMode" dirty sets "AngleVal" from the preset (90, 45, 30, 10 degrees; "user" leaves
    // it); otherwise a dirty "AngleVal" turns "AngleMode" into "user". Both tags are refreshed.
    void RefreshAngle();

    bool IsUcs() const;
    bool IsPerpBut() const;
    bool IsIntBut() const;
    bool IsCentBut() const;

    // The integer of tag i (enumerations included); 0 for a missing tag.
    int IntAt(int i) const;
    // The number of an AngleCell or DistCell tag; 0 for a missing tag.
    double DblAt(int i) const;

private:
    bool m_refreshed_once = false;
};

// The message a snap option set sends to a linked on-screen button: whether it is enabled.
class SnapOpt_ButtonEnable : public Cell {
    CELL_IDENTITY(Cell, "SnapOpt_ButtonEnable")
    static SnapOpt_ButtonEnable* Create() { return new SnapOpt_ButtonEnable(); }
    bool m_enabled = false;
};
