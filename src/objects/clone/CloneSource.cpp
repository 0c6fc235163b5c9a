/*
 * Carries world points from a source frame to a clone copy: the constructor moves the source
 * origin to the pivot, then Map takes a point into that frame, scales it about the pivot and
 * places it in the copy's frame.
 */
#include "objects/clone/CloneSource.h"

Vec3<double> CloneBoundPivot(Vec3<double> const& pivot, bool boundX, bool boundY, bool boundZ) {
    return Vec3<double>(boundX ? 0.0 : pivot.x, boundY ? 0.0 : pivot.y, boundZ ? 0.0 : pivot.z);
}

CloneSceneMap::CloneSceneMap(CSys<double> const& src, Vec3<double> const& boxMin,
                             Vec3<double> const& boxMax, Vec3<double> const& pivot,
                             Vec3<double> const& scale, CSys<double> const* copy)
    : m_src(src), m_scale(scale), m_scaled(scale != Vec3<double>(1.0, 1.0, 1.0)),
      m_hasCopy(copy != nullptr) {
    // The pivot is a fraction of the box, measured along src's axes: 2 to 6 with 0.5 gives 4.
    Vec3<double> const q(boxMin.x + (boxMax.x - boxMin.x) * pivot.x,
                         boxMin.y + (boxMax.y - boxMin.y) * pivot.y,
                         boxMin.z + (boxMax.z - boxMin.z) * pivot.z);
    m_src.origin = src.origin + src.i * q.x + src.j * q.y + src.k * q.z;
    if (copy != nullptr) m_copy = *copy;
}

Vec3<double> CloneSceneMap::Map(Vec3<double> const& p) const {
    Vec3<double> local;
    m_src.CalcPntWorldToCs(local, p);
    if (m_scaled)
        local = Vec3<double>(local.x * m_scale.x, local.y * m_scale.y, local.z * m_scale.z);
    // Without a copy frame the result stays in pivot coordinates, not world ones.
    if (!m_hasCopy) return local;
    Vec3<double> out;
    m_copy.CalcPntCsToWorld(out, local);
    return out;
}
