#pragma once

// TerrainPatchNurbs<T>: the operation of the Terrain Patch tool: one Bezier surface draped over
// the layer as seen from one of the six fixed views. A flat grid of "CountU" by "CountV"
// control points is laid on the far face of the layer's box (the face the view looks at last)
// and fitted, pass by pass, onto targets: in Points mode every stored point of the layer, at the
// surface parameters where the view ray through the point meets the flat start surface; in
// Objects mode the layer's surfaces, hit by one view ray per iso point of the start surface
// (the iso point kept where a ray hits nothing). A pass moves the control points acting at each
// record's parameters so that the surface point there reaches the target; the fit stops after
// a pass whose mean move is below the tolerance, or after 64 passes.
//
// The projection of the layer runs on the parallel-for workers (base/TrEval.h), each writing
// only the records of its own interval. In Objects mode the records are fitted in a shuffled
// order (so that the fit does not sweep the grid row by row), shuffled by a generator seeded
// afresh for each build: two builds from the same layer fit the same way and give the same
// surface.
//
// A layer whose box is flat on an axis builds nothing. Only the double form is built; it keeps
// the class key and name of the edit operation and is not registered.

#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "geom/surface/SurFoot.h"
#include "ntools/edit/EditNurbs.h"

class TerPatchOpt;

template <class T>
class TerrainPatchNurbs : public EditNurbs<T> {
public:
    static constexpr int c_max_passes = 64;
    // The most control points a direction: a Bezier patch of degree 31 each way already bends
    // over any terrain a patch covers, and its fit grows with the square of the points (a grid
    // of 50 by 50 took half a minute and a gigabyte over 25 points). Counts are brought into
    // 2 .. c_max_count.
    static constexpr int c_max_count = 32;
    // Fewer items than this are projected on the calling thread.
    static constexpr int c_tr_threshold = 16;

    // view: 0 Right, 1 Top, 2 Front, 3 Left, 4 Bottom, 5 Back. workers: -1 chooses (one per
    // hardware thread from 16 items on); a positive count is used as given.
    TerrainPatchNurbs(Nurbs<T> const& in, int view, TerPatchOpt const& opt, T tol,
                      int workers = -1);
    ~TerrainPatchNurbs() override;

    // The fitting targets ("ShowPnt") and the iso curves of the surface ("ShowIso").
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;

    // The passes the fit ran and its last mean move.
    int m_passes = 0;
    T m_mean = T(0);

    SSlave<TerPatchOpt const> m_opt;
    DynamicArray<SurFoot<T, Vec3<T>>> m_feet;
};

extern template class TerrainPatchNurbs<double>;
