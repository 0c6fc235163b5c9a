#pragma once

// One point reference at a stored point, as the surface-mode point walks of the loop code see
// it: the reference's topology record and its links to the references before and after it
// around the point. The loop code builds and reads these lists; the element model only keeps
// the per-thread scratch list (Pnt<T>::SurfPtM).

#include "geom/elem/PntTopo.h"

struct SurfPntTopo {
    PntTopo m_pt;     // the reference's record, copied from the model's topology list
    int m_self = -1;  // position in the list
    int m_cw = -1;    // the reference before this one anticlockwise; -1: none
    int m_acw = -1;   // the reference after this one anticlockwise; -1: none
    int m_ref_i = -1; // position of the reference in the model's topology list
};
