/*
 * Places a library part as a box-shaped instance: a frame, a size along its three axes, pivots and
 * a world box enclosing its eight corners. Both constructors end by building that box from frame
 * and size, so these must be set first. Snap points and collision shapes are derived on demand
 * from the same frame and size. The collision test picks a sphere, box or cylinder for each
 * instance and reduces the pair to one shape test, working in the frame of a box when one is
 * involved.
 */
#include "mesh/polys/ShpInst.h"

#include "base/BBubble.h"
#include "mesh/polys/BCyl.h"

#include <cmath>

namespace {

// Corner angles passed for a type other than these two are dropped by both constructors, leaving
// the member at its default.
bool KeepsCornAngles(e_LibType type) {
    return type == e_LibTypeWindow || type == e_LibTypeDoor;
}

// The corner c (bit 0 x, bit 1 y, bit 2 z) of the box [mn, mx].
Vec3<double> BoxCorner(Vec3<double> const& mn, Vec3<double> const& mx, int c) {
    return Vec3<double>((c & 1) != 0 ? mx.x : mn.x, (c & 2) != 0 ? mx.y : mn.y,
                        (c & 4) != 0 ? mx.z : mn.z);
}

} // namespace

ShpInst::ShpInst(CSys<double> const& frame, Vec3<double> const& sz, Pts3 const* piv,
                 Vec4<double> const* corn, e_LibType type, char const* folder, char const* name)
    : cs(frame), size(sz), libType(type) {
    if (piv != nullptr) pivots.AddArray(*piv);
    if (corn != nullptr && KeepsCornAngles(type)) cornAngles = *corn;
    if (folder != nullptr) dir.SetString(folder);
    if (name != nullptr) part.SetString(name);
    AllocBox();
}

// The polygon's point order carries the placement: idx[0] is the origin, idx[1] to idx[3] are the
// ends of the three axes, and any further points are pivots.
ShpInst::ShpInst(Pts3 const& pts, DynamicArray<int> const& idx, int elem, Vec4<double> const* corn,
                 e_LibType type, char const* folder, char const* name)
    : elemI(elem) {
    // A damaged instance polygon (too few points, an index outside the point array) gives an
    // instance without placement rather than reading outside the points.
    if (idx.Length() < 4) return;
    for (int m = 0; m < idx.Length(); ++m)
        if (idx[m] < 0 || idx[m] >= pts.Length()) return;

    Vec3<double> const o = pts[idx[0]];
    Vec3<double> axes[3];
    for (int a = 0; a < 3; ++a) {
        axes[a] = pts[idx[a + 1]] - o;
        // The length must be read before Normalize discards it. An origin at (1, 0, 0) and an axis
        // end at (4, 0, 0) give size.x = 3 and the unit axis (1, 0, 0).
        size[a] = axes[a].Length();
        // A zero axis stays zero (Normalize leaves it so): a zero size component, no error.
        axes[a].Normalize();
    }
    cs = CSys<double>(axes[0], axes[1], axes[2], o);
    for (int m = 4; m < idx.Length(); ++m) pivots.Add(pts[idx[m]], 4);
    libType = type;
    if (corn != nullptr && KeepsCornAngles(type)) cornAngles = *corn;
    if (folder != nullptr) dir.SetString(folder);
    if (name != nullptr) part.SetString(name);
    AllocBox();
}

// Compares which library part is used, not where or how large it is: two instances with different
// frames or sizes can be equal.
bool ShpInst::IsEqual(ShpInst const& o) const {
    return libType == o.libType && dir.IsEqual(o.dir) && part.IsEqual(o.part);
}

void ShpInst::AllocBox() {
    Vec3<double> const zero(0.0, 0.0, 0.0);
    Vec3<double> w;
    cs.CalcPntCsToWorld(w, zero);
    // The box starts as the single point of corner 0 and grows by the other seven. All eight are
    // needed because in a turned frame any corner may be the extreme one.
    box.Set2Pnt(w, w);
    for (int c = 1; c < 8; ++c) {
        cs.CalcPntCsToWorld(w, BoxCorner(zero, size, c));
        box.AddPnt(w);
    }
}

void ShpInst::TransfCStoWorld(CSys<double> const& frame) {
    frame.CalcCSysCsToWorld(cs);
    for (int m = 0; m < pivots.Length(); ++m) frame.CalcPntCsToWorld(pivots[m], pivots[m]);
    // An instance that never had a box keeps none: its empty extent has no corners to move.
    if (!box.valid) return;
    // Copied because Set2Pnt overwrites the box while its old corners are still needed. The
    // corners moved are those of the old world box, so the result encloses the instance but may be
    // looser than AllocBox would give: a unit square turned by 45 degrees and back ends up 2 wide.
    Vec3<double> const mn = box.min;
    Vec3<double> const mx = box.max;
    Vec3<double> w;
    frame.CalcPntCsToWorld(w, mn);
    box.Set2Pnt(w, w);
    for (int c = 1; c < 8; ++c) {
        frame.CalcPntCsToWorld(w, BoxCorner(mn, mx, c));
        box.AddPnt(w);
    }
}

// Appends to out, and the points depend on the type: the four base corners, the two ends of the i
// edge, the middle of that edge, or the pivots. Other types add nothing.
void ShpInst::CalcSnapPnt(Pts3& out) const {
    Vec3<double> const& o = cs.origin;
    Vec3<double> const si = cs.i * size.x;
    Vec3<double> const sj = cs.j * size.y;
    switch (libType) {
    case e_LibTypeWindow:
    case e_LibTypeDoor:
    case e_LibTypeShingle:
    case e_LibTypeFurniture:
        out.Add(o, 4);
        out.Add(o + sj, 4);
        out.Add(o + si, 4);
        out.Add(o + si + sj, 4);
        break;
    case e_LibTypeFence:
        out.Add(o, 2);
        out.Add(o + si, 2);
        break;
    case e_LibTypeColumn:
        out.Add(o + si * 0.5, 1);
        break;
    case e_LibTypeElement:
        CalcPivots(out);
        break;
    default:
        break;
    }
}

void ShpInst::CalcPivots(Pts3& out) const {
    // Without pivots the origin stands in, so a caller receives at least one point.
    if (pivots.Length() == 0) {
        out.Add(cs.origin, 1);
        return;
    }
    out.AddArray(pivots);
}

// The centre of the base rectangle, with no k part; CalcBubCent lifts it by half the height.
void ShpInst::CalcCylCentDown(Vec3<double>& out) const {
    out = cs.origin + cs.i * (size.x * 0.5) + cs.j * (size.y * 0.5);
}

void ShpInst::CalcBubCent(Vec3<double>& out) const {
    CalcCylCentDown(out);
    out += cs.k * (size.z * 0.5);
}

// Half the box diagonal, so at collScale 1 the sphere passes through all eight corners: size (2,
// 3, 6) has length 7 and gives 3.5.
double ShpInst::CalcBubRadius() const {
    return size.Length() * 0.5 * collScale;
}

// Half the base diagonal: a 3 by 4 base gives 2.5 at collScale 1. Only the radius is scaled; the
// cylinder tests below pass size.z unscaled.
double ShpInst::CalcCylRadius() const {
    return std::sqrt(size.x * size.x + size.y * size.y) * 0.5 * collScale;
}

// The box is in the instance's own frame and is scaled about its centre. A collScale of 0.8 spans
// 0.1 to 0.9 of each size, and 1 gives the full 0 to size.
void ShpInst::CalcCollBox(Vec3<double>& min, Vec3<double>& max) const {
    min = size * (0.5 - collScale * 0.5);
    max = size * (0.5 + collScale * 0.5);
}

bool ShpInst::CalcCollision(ShpInst const& o) const {
    int const a = collType.Int();
    int const b = o.collType.Int();
    // From here on 1 means sphere, 2 box and 3 cylinder; an instance with any other value collides
    // with nothing.
    if (a < 1 || a > 3 || b < 1 || b > 3) return false;

    if (a == 1 && b == 1) {
        Vec3<double> c0;
        Vec3<double> c1;
        CalcBubCent(c0);
        o.CalcBubCent(c1);
        // Touching counts as a collision: radii 2 and 3 at distance 5 give true.
        return CalcBubRadius() + o.CalcBubRadius() >= c0.Dist(c1);
    }
    // Sphere against box and cylinder against sphere or box are each written once, with this
    // instance in the first role; the exchanged pairs swap the roles.
    if ((a == 2 && b == 1) || (a == 3 && b == 2)) return o.CalcCollision(*this);

    if (a == 1 && b == 2) {
        Vec3<double> c;
        CalcBubCent(c);
        Vec3<double> local;
        // In the box's own frame its sides are parallel to the axes, so two corners describe it.
        // The radius is passed unchanged, which requires a frame that preserves lengths.
        o.cs.CalcPntWorldToCs(local, c);
        Vec3<double> mn;
        Vec3<double> mx;
        o.CalcCollBox(mn, mx);
        return BBubble<double>::IsBoxColl(local, CalcBubRadius(), mn, mx);
    }
    if (a == 1 && b == 3) {
        Vec3<double> c;
        CalcBubCent(c);
        Vec3<double> base;
        o.CalcCylCentDown(base);
        return BCyl<double>::IsBubColl(base, o.cs.k, o.size.z, o.CalcCylRadius(), c,
                                       CalcBubRadius());
    }
    // The mirror of the case above: the cylinder now comes from this instance and the sphere from
    // the other.
    if (a == 3 && b == 1) {
        Vec3<double> c;
        o.CalcBubCent(c);
        Vec3<double> base;
        CalcCylCentDown(base);
        return BCyl<double>::IsBubColl(base, cs.k, size.z, CalcCylRadius(), c, o.CalcBubRadius());
    }
    if (a == 2 && b == 2) {
        CSys<double> rel;
        // Expresses the other frame in this one, so that this box is axis-aligned and only the
        // other one is turned.
        cs.CalcCSysWorldToCs(rel, o.cs);
        Vec3<double> mn0;
        Vec3<double> mx0;
        CalcCollBox(mn0, mx0);
        Vec3<double> mn1;
        Vec3<double> mx1;
        o.CalcCollBox(mn1, mx1);
        return BBox<double>::IsBoxColl(mn0, mx0, rel.origin, rel.i, rel.j, rel.k, mn1, mx1);
    }
    if (a == 2 && b == 3) {
        Vec3<double> base;
        o.CalcCylCentDown(base);
        Vec3<double> lb;
        Vec3<double> la;
        cs.CalcPntWorldToCs(lb, base);
        // The axis is a direction, so it is converted as a vector, without the shift by the origin
        // that the base point needs.
        cs.CalcVectorWorldToCs(la, o.cs.k);
        Vec3<double> mn;
        Vec3<double> mx;
        CalcCollBox(mn, mx);
        return BCyl<double>::IsBoxColl(lb, la, o.size.z, o.CalcCylRadius(), mn, mx);
    }
    // a == 3 && b == 3
    Vec3<double> b0;
    Vec3<double> b1;
    // The only pair left is two cylinders, and both are given in world coordinates, so no change
    // of frame is needed.
    CalcCylCentDown(b0);
    o.CalcCylCentDown(b1);
    return BCyl<double>::IsCylColl(b0, cs.k, size.z, CalcCylRadius(), b1, o.cs.k, o.size.z,
                                   o.CalcCylRadius());
}
