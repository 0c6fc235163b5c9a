#pragma once

// OptLeg: the legacy option block, the plain record of the older tools' settings, and the
// module global `options` that holds it from start-up to shutdown (null before start-up).
//
// Least form: only the fields that the code built so far reads, as plain fields in a plain
// record. The full block is a fixed-layout stored record (its memory image is the first options
// file); its other fields join this record when their readers are built.
//
// Host user-interface thread only: the tools read and write its fields directly.

#include "base/SObject.h"

struct OptLeg {
    // Steps per iso interval when NURBS curves and surfaces are drawn for display.
    int nurbsDiv = 16;
};

// The legacy option block; null before start-up and after shutdown.
extern SObject<OptLeg> options;
