#pragma once

// What the work-plane servers share (the UCS face tool, the work-plane commands and the two
// magnets): the work-plane mode of the snap options, the scene focus's work plane, the settings
// these servers keep in the legacy option block, the host's message lines, and the redraw of
// the snap panel after the mode changed.
//
// The mode is the "Mode" of the options tree's "SnapData" set: 0 off, 1 automatic, 2 fixed
// (Ucs::e_Mode). A server that changes it saves the options, so that the next activation, which
// reads the options files again, finds the mode in force.
//
// Host user-interface thread only.

#include "base/CSys.h"
#include "servers/frame/PrimServerKit.h"
#include "servers/frame/ToolServer.h"

#include <cstddef>

class Ucs;

// Legacy option block fields of these servers (doubles).
inline constexpr std::size_t c_off_ucs_magnet_dist = 304;  // UCS magnet "Threshold"
inline constexpr std::size_t c_off_line_magnet_dist = 312; // line magnet "Threshold"
inline constexpr std::size_t c_off_ucs_rot_angle = 320;    // UCS face "Angle" (radians)

// The work-plane mode; 0 without an options tree.
int UcsModeGet();
// Sets the mode (marked dirty); nothing without an options tree or outside 0 .. 2.
void UcsModeSet(int mode);

// The scene focus's work plane; null before start-up.
Ucs* UcsFocusPlane();
// Puts the frame into the scene focus's work plane as a plane placed from a free frame (view
// axis 6, no picked geometry), so that the fixed mode takes it as it stands.
void UcsFocusPlaneSet(CSys<double> const& cs);
// Puts the frame into the scene focus's work plane and keeps the view it was placed for (a plane
// not placed yet becomes one placed from a free frame). Only for a frame with the plane's normal:
// a plane placed for an orthographic view has that view's normal.
void UcsFocusFrameSet(CSys<double> const& cs);

// The classic snap panel shows the new mode: an open panel is closed and opened again, a closed
// one stays closed.
void UcsRedrawSnapPanel();
