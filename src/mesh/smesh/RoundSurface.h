#pragma once

// RoundSurface<T>: the cross-sections of a fillet or chamfer between the two faces that meet
// at a smart-mesh edge, taken across the edge at its middle. They tell how far the rounding
// reaches into each face (its setback), for three pairings: two flat faces, a NURBS face
// against a flat face, and two NURBS faces.
//
// The NURBS cases solve for the parameter across the NURBS face (along the iso line through
// the middle of the edge) by bisection over the intervals between the Greville parameters of
// that direction, starting next to the edge, on one of the four functors below. A flat face
// is given as a plane in a BRay (origin on the plane, direction its unit normal).
//
// NURBS edge numbering: edge 0 lies at the start of V and runs along U, edge 1 at the end of
// U, edge 2 at the end of V, edge 3 at the start of U. The across direction of an edge is V
// for edges 0 and 2 and U for edges 1 and 3.
//
// Only the double instances exist.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/segment/IterVal.h"

template <class T>
class BaseSegment;
template <class T>
class BRay;
template <class T>
class NurbsSurface;

// What every functor below shares: the NURBS face, the edge, and the surface point of a cross
// parameter.
template <class T>
class IterCrossF : public IterVal<T> {
public:
    NurbsSurface<T> const& surface;
    int edge;
    Vec2<T> lastUV{T(0), T(0)}; // (u, v) of the last evaluation

    IterCrossF(NurbsSurface<T> const& s, int e) : surface(s), edge(e) {}
    // (u, v) of cross parameter t: (t, middle of V) for edges 1 and 3, else (middle of U, t).
    Vec2<T> CrossUV(T t) const;
    void Copy(IterVal<T> const& other) override;
};

// The NURBS face against a flat face: the plane's normal is taken on the same side of the
// faces as the NURBS face's normal (both out of the fold between the faces, or both into it).
// Where the NURBS face lies in front of the plane, both face into the fold: the chord and the
// ball then lie on the front side of the NURBS face instead of behind it.
//
// Chamfer, NURBS face against a flat face: the length of the chord from the surface point
// along D (the difference of the two normals) to the plane.
template <class T>
class IterChamFlatF : public IterCrossF<T> {
public:
    BRay<T> const& plane;
    T dist;
    Vec3<T> D;

    IterChamFlatF(NurbsSurface<T> const& s, int e, BRay<T> const& p, T d);
    std::pair<bool, T> CalcVal(T t) override;
};

// Fillet, NURBS face against a flat face: the distance from the plane of the ball centre that
// lies the radius behind the surface point (in front of it on a fold the normals face into).
template <class T>
class IterFilletFlatF : public IterCrossF<T> {
public:
    BRay<T> const& plane;
    T radius;
    T side; // -1: the centre lies behind the surface point (against the normal), +1 in front
    Vec3<T> C{T(0), T(0), T(0)};

    IterFilletFlatF(NurbsSurface<T> const& s, int e, BRay<T> const& p, T r);
    void Copy(IterVal<T> const& other) override;
    std::pair<bool, T> CalcVal(T t) override;
};

// Fillet, NURBS face against a NURBS face: the distance from the ball centre behind the
// surface point (or in front of it, side +1) to its foot on the other surface, searched cell
// by cell of the other's spans.
template <class T>
class IterFilletUVF : public IterCrossF<T> {
public:
    NurbsSurface<T> const& other;
    T radius;
    T tol;
    T side; // -1: the centre lies the radius behind the surface point (against the normal), +1
            // in front of it
    DynamicArray<T> isoU;
    DynamicArray<T> isoV;
    Vec3<T> C{T(0), T(0), T(0)};
    Vec2<T> footUV{T(0), T(0)};

    IterFilletUVF(NurbsSurface<T> const& s, NurbsSurface<T> const& o, int e, T r, T tol_,
                  T side_ = T(-1));
    void Copy(IterVal<T> const& other) override;
    std::pair<bool, T> CalcVal(T t) override;
};

// Chamfer, NURBS face against a NURBS face: the length from the surface point along D (the
// difference of the two edge frames' across axes) to where that ray meets the other surface.
template <class T>
class IterChamUVF : public IterCrossF<T> {
public:
    NurbsSurface<T> const& other;
    T dist;
    T tol;
    Vec3<T> D;
    DynamicArray<T> isoU;
    DynamicArray<T> isoV;
    Vec2<T> footUV{T(0), T(0)};

    IterChamUVF(NurbsSurface<T> const& s, NurbsSurface<T> const& o, int e, int otherE, T d, T tol_);
    void Copy(IterVal<T> const& other) override;
    std::pair<bool, T> CalcVal(T t) override;
};

template <class T>
class RoundSurface {
public:
    // Setback of a fillet of radius r between two flat faces: r / tan(pi/2 - a/2), a the angle
    // between the normals; 0 for (nearly) parallel normals or a zero normal.
    static T CalculateFilletFlat(Vec3<T> const& n1, Vec3<T> const& n2, T r);
    // Chamfer of chord length d from the NURBS face to the flat face: the UV on the NURBS face
    // and the setback on the flat face. Here and in CalculateFilletIsoFlat the plane's normal
    // must lie on the same side of the faces as the NURBS face's normal (see IterChamFlatF);
    // with the normals on opposite sides the chord and the ball are sought on the wrong side.
    static bool CalculateChamferIsoFlat(Vec2<T>& uv, T& setback, NurbsSurface<T> const& s, int e,
                                        BRay<T> const& plane, BaseSegment<T> const& edgeCur, T d,
                                        T tol);
    // Fillet of radius r: the ball centre, the UV where it touches the NURBS face and the
    // setback where it touches the flat face.
    static bool CalculateFilletIsoFlat(Vec3<T>& centre, Vec2<T>& uv, T& setback,
                                       NurbsSurface<T> const& s, int e, BRay<T> const& plane,
                                       BaseSegment<T> const& edgeCur, T r, T tol);
    // Fillet of radius r between two NURBS faces: the UV on s where the ball touches it (pnt is
    // part of the call and left alone). The ball lies behind s (against its normal), or, on a
    // fold concave for that normal where no such ball touches the other face, in front of it.
    static bool CalculateFilletIsoNurbs(Vec3<T>& pnt, Vec2<T>& uv, NurbsSurface<T> const& s, int e,
                                        NurbsSurface<T> const& other, T r, T tol);
    // Chamfer of chord length d between two NURBS faces: the UV on each.
    static bool CalculateChamferIsoNurbs(Vec2<T>& uv, Vec2<T>& otherUv, NurbsSurface<T> const& s,
                                         NurbsSurface<T> const& other, int e, int otherE, T d,
                                         T tol);
    // The cross parameter at arc length d from edge e along the iso line through the middle of
    // the edge; 0 for an edge index outside 0 to 3.
    static T CalculateBlend(NurbsSurface<T> const& s, int e, T d);
};

extern template class IterCrossF<double>;
extern template class IterChamFlatF<double>;
extern template class IterFilletFlatF<double>;
extern template class IterFilletUVF<double>;
extern template class IterChamUVF<double>;
extern template class RoundSurface<double>;
