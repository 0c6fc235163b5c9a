#pragma once

// Why a layout by the copies' bounds laid out no copy although the source and the room are
// there: the copies do not fit the room, every copy would start where the one before starts, or
// the copies scaled to fill the room would have no size. The tool names its controls from it.

struct CloneUnfit {
    enum e_Why : int {
        e_Fits = 0,
        e_TooLong, // a copy (copy long) is too long for the room (room long) with the gap
        e_NoStep,  // the gap takes back the whole copy: each copy starts on the one before
        e_NoSize,  // the copies scaled to fill the room with the gap would have no size
    };
    e_Why why = e_Fits;
    int axis = 0;      // the array's axis (0 to 2); 0 on a rail
    double copy = 0.0; // a copy's length along the axis (on a rail, the copies' mean)
    double room = 0.0; // the array's size on the axis, or the rail's length
    double gap = 0.0;  // the gap between neighbouring copies

    bool Fits() const { return why == e_Fits; }
};

// The least share of its own size a copy is scaled to when the copies fill the room: below it a
// copy's faces have no area.
inline constexpr double c_cloneLeastFill = 1e-5;
