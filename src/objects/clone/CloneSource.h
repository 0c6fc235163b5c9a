#pragma once

// Where the points of a scene source go for one copy: the pivot point of the source's box (in
// the source frame of its view axis) is put on the copy frame's origin, the source is scaled
// per axis of its source frame, and the result is mapped by the copy frame. Without a copy
// frame the points stay in the source's local coordinates, the pivot at the origin.

#include "base/CSys.h"
#include "base/Vec3.h"

// The pivot fractions with the components of the axes that a kind lays out by the source's
// bounds set to 0 (the copies are then placed by their box's minimum on those axes).
Vec3<double> CloneBoundPivot(Vec3<double> const& pivot, bool boundX, bool boundY, bool boundZ);

class CloneSceneMap {
public:
    // src: the source frame; boxMin, boxMax: the source's box in it; pivot: fractions of the
    // box per axis; scale: per-axis factors; copy: the copy frame or null.
    CloneSceneMap(CSys<double> const& src, Vec3<double> const& boxMin, Vec3<double> const& boxMax,
                  Vec3<double> const& pivot, Vec3<double> const& scale, CSys<double> const* copy);

    // The copy's position of the source point p (world coordinates).
    Vec3<double> Map(Vec3<double> const& p) const;
    // The source's pivot point in world coordinates.
    Vec3<double> const& PivotWorld() const { return m_src.origin; }

private:
    CSys<double> m_src; // the source frame with its origin on the pivot point
    Vec3<double> m_scale;
    bool m_scaled;
    bool m_hasCopy;
    CSys<double> m_copy;
};
