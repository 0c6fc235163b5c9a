#pragma once

// HndParam: a picked element with the value of its handle (a signed offset distance or a round
// radius), as the edit tools hand their picks to the geometry that acts on them.
//
// Header-only: the mesh engines below the tool framework receive these records.

#include "base/SPointer.h"
#include "geom/elem/GeomPick.h"

struct HndParam {
    SPointer<GeomPick<double>> pick; // co-owned pick
    double value = 0.0;              // offset distance (signed) or round radius

    HndParam() = default;
    HndParam(GeomPick<double>* p, double v) : value(v) {
        if (p) pick.MoveObj(p);
    }
    virtual ~HndParam() = default;
};
