#pragma once

// CRail: coordinate frames along a poly-line rail and the sweep of a 2-D profile along them.
// One frame per rail point: k follows the rail (at a corner the mean of the incoming and
// outgoing directions), i and j span the profile plane and are carried from point to point so
// that the profile does not twist needlessly; frames are right-handed (i x j = k). At a corner
// a mitre vector stretches the profile so that the swept body keeps its width.
//
// Used by the pipe builder (reference axis +Y, planar flag off, one size for every point) and
// by the profile tool (axis and planar flag from its options, sizes and angles from handles).
// A short-lived local: AllocCoordSys, then SetDimAll or SetDimAngleFromHnd, then
// ExtrudeShapePnts. No allocation beyond its arrays; not shared between threads.

#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "mesh/polys/PlanarUVCS.h"

class Cur;
class Polys;

class CRail {
public:
    int closed = 0;                    // 1 when the rail curve is closed
    DynamicArray<CSys<double>> frames; // one per rail point; origin = the rail point
    DynamicArray<Vec3<double>> mitres; // zero at open ends and on straight runs
    DynamicArray<Vec2<double>> dims;   // profile scale along i and j per rail point
    DynamicArray<double> angles;       // profile rotation about k per rail point, radians

    // Frames and mitres from the rail's segments (N points: segments + 1 open, segments
    // closed). axis picks the up and cross references (0 to 5; others leave i and j zero);
    // planar flattens the tangents across the up axis and keeps every profile upright.
    void AllocCoordSys(Cur const& rail, e_PAxis axis, bool planar);
    // Every rail point gets size and angle 0.
    void SetDimAll(Vec2<double> const& size);
    // Sizes and angles from handles lying on the rail (within 1e-10): mode 0 all listed
    // handles, mode 1 the first and, on an open rail, the last; linear by point count between
    // matched points. Points no span covers keep the first handle's values.
    void SetDimAngleFromHnd(int mode, VectorArray<Vec3<double>, double> const& pos,
                            VectorArray<Vec2<double>, double> const& sizes,
                            DynamicArray<double> const& handleAngles, int const* idx, int count);
    // Sweeps the profile (scaled by dims about pivot, turned by angles) along the frames into
    // ps: grid receives the point indexes (rows rail points, a closed rail's first row
    // repeated; columns profile points, the first repeated when closeProfile). Side quads face
    // away from the rail (fourth attribute 8 with smooth, else 1). With caps, an open rail and
    // a closed profile get two caps facing along -k and +k, and capFrames their planar UV
    // frames. Nothing without one size per frame.
    void ExtrudeShapePnts(Polys& ps, DynamicGrid<int>& grid,
                          DynamicArray<PlanarUVCS<double>>& capFrames,
                          VectorArray<Vec2<double>, double> const& profile, bool closeProfile,
                          Vec2<double> const& pivot, bool caps, bool smooth) const;
};
