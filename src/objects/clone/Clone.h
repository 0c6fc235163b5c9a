#pragma once

// Clone: the older clone engine. A working object over the host's elements that writes copies
// of the selected scene geometry, or of the current shape of a shape library, straight into
// the host's mesh-edit operation; its parameters are plain arguments. The host mirror tool
// uses Mirror: it reads the selection into the object (points and elements through its
// elements, NURBS surfaces into its model) and calls Mirror with its two handle points and its
// work plane. The vector, array, radial, spray and rail layouts write copies the same way.
//
// Writers make new points, then new elements over them (an element of fewer than two points
// is not written), then copy the old points' and elements' vertex-map values onto the new ones.
//
// Host user-interface thread only.

#include "base/CSys.h"
#include "base/SObject.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "objbase/GObj.h"

template <class T>
class BaseViewport;
class BShapeLibrary;
class Cur;
class Hnd;
class Shape;
class Ucs;

// The spray areas: a disc around a centre, the picked polygon, or every polygon connected to
// it; other values place nothing.
enum e_CloneArea : int { e_CloneAreaDisc = 0, e_CloneAreaPol = 1, e_CloneAreaConnected = 2 };

class Clone : public GObj {
public:
    BShapeLibrary* m_lib = nullptr; // the library source; not owned; may be null
    // The cached spray area: its mode (-1 none), the object and polygon it was built from,
    // its triangles (over that object's points) and their running area sums.
    int m_areaMode = -1;
    GObj const* m_areaObj = nullptr;
    int m_areaPol = -1;
    int m_areaPnts = 0;
    DynamicArray<Vec3<int>> m_areaTris;
    DynamicArray<double> m_areaSums;

    explicit Clone(Elements& elems);
    ~Clone() override;

    void ResetGeom() override;

    // ---- Mirror --------------------------------------------------------------------------------
    // Writes the input geometry mirrored about the plane through a that contains the line a-b
    // and the work plane's normal k: its normal is n = (b - a) x k. Faces and patches keep
    // their first vertex and reverse the others, so that they face the mirrored way; curves
    // keep their order; NURBS surfaces of the object's model are mirrored and flipped. False,
    // writing nothing, when the plane is undefined (b - a along k, or a and b the same).
    bool Mirror(Vec3<double> const& a, Vec3<double> const& b, Ucs const& ucs);
    // The same with the work plane's normal given.
    bool Mirror(Vec3<double> const& a, Vec3<double> const& b, Vec3<double> const& k);
    // Where Mirror takes a point p, for the plane's normal n = (b - a) x k and l = n . n > 0.
    static Vec3<double> MirroredPnt(Vec3<double> const& p, Vec3<double> const& a,
                                    Vec3<double> const& n, double l) {
        return (p + n * ((a - p).Dot(n) / l)) * 2.0 - p;
    }

    // ---- Writers of copies ---------------------------------------------------------------------
    // A copy of the input moved by offset (x, y, z).
    void CloneSceneObj(double const* offset);
    // A copy in which each input point p becomes to.CsToWorld(from.WorldToCs(p)).
    void CloneSceneObj(CSys<double> const& to, CSys<double> const& from);
    // The library's current shape placed into frame with its axes scaled by the shape's size
    // (turned first when turn is set: origin along i by the size y, i := j, j := j x k), its
    // points moved by (-pivot.x, -pivot.y, 0). False when there is no valid current shape.
    bool _CloneLibObj(CSys<double> const& frame, int turn, Vec2<double> const& pivot);

    // ---- Layouts -------------------------------------------------------------------------------
    // The source's extent: the library shape's size, else the box of the input points in
    // frame, else zero.
    Vec3<double> GetObjDimensions(CSys<double> const& frame) const;
    // Copies from one handle towards the other: mode 0 the step is the handles' vector, mode 1
    // the copies span it (count copies with equal gaps, the source's x extent, or y with useY,
    // included). A scene source's copy 0 lies on the source.
    void CloneVector(Vec3<double> const& from, Vec3<double> const& to, int useY, int count,
                     int mode, Vec2<double> const& pivot, CSys<double> const& frame);
    // The gap between neighbouring copies of CloneVector, and the handle vector that gives a
    // gap (mode 1: count copies span the vector; mode 0: one step).
    double GetVectorGap(Vec3<double> const& from, Vec3<double> const& to, int useY, int count,
                        int mode, CSys<double> const& frame) const;
    Vec3<double> SetVectorGap(Vec3<double> const& from, Vec3<double> const& to, int useY, int count,
                              int mode, double gap, CSys<double> const& frame) const;
    // A grid of nx x ny x nz copies over extent: mode 0 the steps are the extent, mode 1 the
    // copies span it. Rows shift by shift (x per row along y, y per column along x). A scene
    // source skips the copy at (0, 0, 0), which is the source.
    void Array(Vec3<double> const& extent, Vec2<double> const& shift, int nx, int ny, int nz,
               int mode, CSys<double> const& frame);
    // The gaps of Array per axis, and the extent that gives a gap.
    Vec3<double> GetArrayGap(Vec3<double> const& extent, Vec3<int> const& counts, int mode,
                             CSys<double> const& frame) const;
    Vec3<double> SetArrayGap(Vec3<double> const& gap, Vec3<int> const& counts, int mode,
                             CSys<double> const& frame) const;
    // Copies turned about frame's k axis: mode 0 by angle each, mode 1 angle divided into
    // count steps; with spiral the radius goes to endRadius and the size to endScale; height
    // rises over the count. A scene source makes copies 1 to count (0 is the source), a library
    // source 0 to count.
    void RadialClone(double radius, double angle, double height, bool spiral, double endRadius,
                     double endScale, int count, int mode, Vec2<double> const& pivot,
                     CSys<double> const& frame);

    // count copies along the rail (at least one), spaced evenly by arc length: count steps on a
    // closed rail, count - 1 on an open one. Each copy's frame stands at the rail point moved by
    // (start - the rail's first point) with k the view frame's k axis; with alignToView its i
    // axis follows the rail's tangent (in an orthographic view the tangent's part along the
    // view axis is dropped) and j = Unit(i x k), else i and j are the view frame's. The view
    // frame is the viewport's in an orthographic view, else (perspective, or no viewport) the
    // default frame i (1, 0, 0), j (0, 0, 1), k (0, 1, 0). A scene source is taken in the view
    // frame with its origin at src; the source elements are removed from the host before each copy,
    // so the source moves onto the rail. A library shape is placed with pivot and no turn. A copy
    // whose frame has no j axis (a tangent along k) is skipped.
    void Rail(Cur* rail, Vec3<double> const& src, Vec2<double> const& pivot,
              Vec3<double> const& start, bool alignToView, int count,
              BaseViewport<double> const* vpt);
    // The points a rail copy of the scene source would have: without follow, every input point
    // moved by (to - from), appended to out. With follow the points are appended where they
    // are: following the rail point by point has no defined form.
    void RailObjPnts(VectorArray<Vec3<double>, double>& out, Vec3<double> const& from,
                     Vec3<double> const& to, bool follow) const;

    // count copies scattered over the area (uniform per unit of area): a disc of radius about
    // centre in the work plane, or the triangles of the picked polygon (or of all polygons
    // connected to it) of picked. With perArea the count is per unit of area. rotate turns each
    // copy by a random angle about its normal, scale sizes it between minScale and maxScale.
    // The draws come from the module generator: the point, then the turn, then the size.
    void Spray(Vec3<double> const& centre, double radius, int perArea, int count, int rotate,
               int scale, double minScale, double maxScale, int area, GObj const* picked,
               Ucs const& ucs);
    // Builds the spray area's triangles from the work plane's polygon pick, unless the cache
    // already holds this pick in this mode.
    void UpdateCloneSurf(int area, GObj const* picked, Ucs const& ucs);

private:
    Shape* LibShape() const;
    // Writes points (new), then elements over them, then the maps.
    void WriteCopy(VectorArray<Vec3<double>, double> const& pos, bool flip);
};
