#pragma once

// AutoBool_pol: the on-screen boolean buttons of the polygon primitive tools (box, arc section,
// cylinder, sphere, pipe) and the "BoolOpt" set's "BoolMode" they show and set. It manages only
// the buttons and the mode; each server's Build hands (mode + 5) mod 5 to its writer.
//
// The boolean mode ("BoolMode", the panel's "Polygon Boolean") has five values: 0 off, 1 add
// (a flat new shape: slice), 2 subtract, 3 intersect, and 4, which no button or panel entry
// offers and which the writers take like 2 and 3 (the curve tools' "cut" has no meaning for a
// solid). The panel names the first four, "off", "add", "sub", "int".
//
// Host user-interface thread only.

#include "base/SMaster.h"

class BTool;
class Cell;
class GObj;
class Tag;
class UcsBut;

class AutoBool_pol {
public:
    enum e_Button : int { e_ButOff, e_ButAdd, e_ButSlc, e_ButSub, e_ButInt, e_ButCount };

    SSlave<Cell> m_boolMode;
    SSlave<Cell> m_flat; // a value 0 means the new shape is flat; may be empty
    SSlave<UcsBut> m_buttons[e_ButCount];

    // Takes the mode tag and the flatness tag and adds the five buttons (row 1, size 0, value
    // buttons bound to the mode), shown at first.
    void _Initialize(BTool& tool, Tag& boolMode, SSlave<Cell> const& flat);
    // With nothing to combine with in the working object (no curve, no polygon in its closed
    // volumes) the mode becomes 0 and every button hides; with polygon output "OFF", "SUB",
    // "INT" and "SLC" (flat) or "ADD" (solid) show; with NURBS output every button hides and
    // the mode stays.
    void RefreshButtons(GObj& work, bool polygons);
    // Whether the working object holds something to combine a new shape with: a curve, or a
    // polygon of its closed volumes. Without, a boolean would leave the new shape nowhere.
    static bool HasTarget(GObj const& work);
    // The mode the writers take: (mode + 5) mod 5; 0 without the tag.
    int Mode() const;
    // Whether the flatness tag holds exactly 0.
    bool IsFlat() const;

private:
    void Show(e_Button b, bool shown);
};
