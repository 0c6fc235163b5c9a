#pragma once

// Pol: one polygon of a polygon set. Only what the box tree relies on is here so far: the
// polygon's cached bounding box, which the polygon keeps current.

#include "base/BBox.h"

class Pol {
public:
    BBox<double> m_box; // the box of the polygon's corners
};
