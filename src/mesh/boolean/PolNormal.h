#pragma once

// The cut and boolean engine takes a polygon's facing from the mesh model's whole-outline
// (area-weighted) normal, PolNormal, shared by both libraries.

#include "mesh/polys/PolNormal.h"
