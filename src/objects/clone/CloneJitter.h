#pragma once

// The random jitter of one copy: a shift along each axis of the copy frame, a turn about its
// k axis and a change of size, each uniform over the range the jitter options ask for. The
// draws come from the module generator (BRand) in a fixed order per copy: three position
// draws (x, y, z) always, one rotation draw only when Rot is not 0, then one scale draw.

#include "base/CSys.h"
#include "objects/clone/CloneOpt.h"

// Whether rand asks for jitter (Enabled non-zero).
bool CloneJitterOn(CloneRandOpt const* rand);

// Shifts and turns the copy frame f: three draws ux, uy, uz move f's origin by
// (2u - 1) * Pos along f's i, j and k axes in turn; with Rot not 0 one more draw turns i and j
// anticlockwise about k by (2u - 1) * Rot radians.
void CloneJitterFrame(CloneRandOpt const& rand, CSys<double>& f);

// The size factor of one copy, uniform in [1 - S, 1 + S] for S = rand's Scale: one draw.
double CloneJitterScale(CloneRandOpt const& rand);
