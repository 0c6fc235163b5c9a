#pragma once

// ShpInst: a shape of the shape library placed into a mesh model by reference. Instead of the
// shape's polygons the model keeps the placement frame, the size, the library folder and shape
// name, and a collision shape; the host stores the instance as an instance polygon whose points
// are o, o + size.x·i, o + size.y·j, o + size.z·k followed by the pivots.
//
// The shape occupies the local box [0, size] of the frame `cs` (unit axes i, j, k, origin o),
// its base being the face at k = 0. From it derive (s = size, f = collScale):
//  - base centre: o + (s.x/2)·i + (s.y/2)·j; box centre: base centre + (s.z/2)·k;
//  - collision sphere: the box centre, radius |s|/2 · f;
//  - collision cylinder: from the base centre along k by s.z, radius sqrt(s.x² + s.y²)/2 · f;
//  - collision box: in the frame, (1/2 - f/2)·s to (1/2 + f/2)·s (the local box scaled by f
//    about its centre).
//
// A plain record without virtual operations; a polygon set owns its instances by value.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "base/VectorArray.h"
#include "cell/EnumICell.h"
#include "mesh/polys/LibType.h"

class ShpInst {
public:
    using Pts3 = VectorArray<Vec3<double>, double>;

    int elemI = -1;                              // host element read from; -1 none
    CSys<double> cs;                             // placement frame (unit axes, origin)
    Vec3<double> size{0.0, 0.0, 0.0};            // extents along i, j and k
    Pts3 pivots;                                 // extra placement points, world coordinates
    Vec4<double> cornAngles{0.0, 0.0, 0.0, 0.0}; // corner values of windows and doors
    e_LibType libType = e_LibTypeNone;           // library type of the shape
    DynamicString<char> dir;                     // library folder
    DynamicString<char> part;                    // shape (file) name within the folder
    BBox<double> box;                            // world box, valid after AllocBox/TransfCStoWorld
    ec_CollType collType{0};                     // 0 none, 1 sphere, 2 box, 3 cylinder
    double collScale = 1.0;                      // scale of the collision shape about its centre

    // Placement by a library or clone object. The pivots are appended when given; cornAngles
    // is kept only when given and the type is a window (3) or door (4). Builds the box.
    ShpInst(CSys<double> const& frame, Vec3<double> const& sz, Pts3 const* piv,
            Vec4<double> const* corn, e_LibType type, char const* folder, char const* name);
    // From the points of a host instance polygon: idx[0] the origin, idx[1..3] the ends of
    // the axes i, j and k (their lengths give the size), further indexes the pivots. Fewer
    // than four indexes (or an index outside pts) leave the record at its defaults: type -1,
    // empty names, invalid box.
    ShpInst(Pts3 const& pts, DynamicArray<int> const& idx, int elem, Vec4<double> const* corn,
            e_LibType type, char const* folder, char const* name);
    ShpInst(ShpInst const&) = default;
    ShpInst& operator=(ShpInst const&) = default;

    // Same library type, folder and shape name; the placement is not compared.
    bool IsEqual(ShpInst const& o) const;

    // box = the box of the eight corners of the local box [0, size] in the world.
    void AllocBox();
    // The instance was expressed in frame's coordinates: moves it into the world (frame, pivots
    // and the box of the old box's eight corners).
    void TransfCStoWorld(CSys<double> const& frame);

    // Appends the snap points of the library type (see the source for the table).
    void CalcSnapPnt(Pts3& out) const;
    // Appends the pivots, or the origin when there are none.
    void CalcPivots(Pts3& out) const;
    // Whether the collision shapes of the two instances meet; false when either has none.
    bool CalcCollision(ShpInst const& o) const;
    // The base centre.
    void CalcCylCentDown(Vec3<double>& out) const;
    // The box centre.
    void CalcBubCent(Vec3<double>& out) const;

    // ---- Derived collision shapes ------------------------------------------------------------
    double CalcBubRadius() const;
    double CalcCylRadius() const;
    // The collision box in the instance's frame.
    void CalcCollBox(Vec3<double>& min, Vec3<double>& max) const;
};
