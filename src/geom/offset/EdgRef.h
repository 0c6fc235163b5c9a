#pragma once

// Edge references: how a round patch builder sees one side of a corner or edge patch. A
// reference names a boundary curve (a segment, run forward or backward) and knows the direction
// in which the neighbouring surface leaves that curve:
// - SegRef<T>: a plain curve; it has no neighbouring surface;
// - ElemEdgRef<T, Element<T>>: an edge of a surface element; the segment is the element's own
//   edge segment and the neighbouring surface is the element itself;
// - FlatSurEdgRef<T>: a curve lying in a flat face of a given normal.
//
// Plain polymorphic value objects created with new and owned by whoever asked for them. They
// point into elements and segments that must outlive them.
//
// Instanced for double and float (EdgRef.cpp).

#include "base/BRay.h"
#include "base/GridBorder.h"
#include "base/Vec3.h"
#include "cell/PntTopo.h"

template <class T>
class BaseSegment;
template <class T>
class Element;

template <class T>
class SegRef {
public:
    BaseSegment<T> const* Seg = nullptr; // the boundary curve; not owned
    e_FwdRev Dir = e_Fwd;                // 0 forward, 1 reverse

    SegRef() = default;
    SegRef(BaseSegment<T> const* seg, e_FwdRev dir) : Seg(seg), Dir(dir) {}
    SegRef(SegRef const&) = default;
    SegRef& operator=(SegRef const&) = default;
    virtual ~SegRef() = default;

    // A new reference with the same segment and direction; the caller owns it.
    virtual SegRef* Clone() const;
    // The same with the direction flipped (0 becomes 1, anything else 0).
    virtual SegRef* CloneRev() const;
    // The ray at point i of the run leaving the curve into its neighbouring surface. A plain
    // curve has none: zero origin and zero direction.
    virtual BRay<T> CalcPerpOut(int i) const;
    // Whether the curve is the edge of a surface.
    virtual bool IsSurfEdg() const { return false; }

    // The position of the first control point of the run (the segment's last one when
    // reversed); zero without a segment.
    Vec3<T> StartPnt() const;
    // The unit direction in which the run leaves its start; zero for a zero tangent.
    Vec3<T> StartInNorm() const;
    // The unit direction pointing back into the run at its end; zero for a zero tangent.
    Vec3<T> EndInNorm() const;

    // The direction flipped as CloneRev does it.
    static e_FwdRev FlipDir(e_FwdRev d) { return d == e_Fwd ? e_Rev : e_Fwd; }
};

template <class T, class E>
class ElemEdgRef;

// An edge of a surface element.
template <class T>
class ElemEdgRef<T, Element<T>> : public SegRef<T> {
public:
    Element<T> const* Elem = nullptr; // not owned
    SurfEtp Etp;                      // the element edge and the direction of use

    // Seg = the element's own edge segment (not a copy; null when the element keeps none);
    // Dir = 1 when etp's orientation flag is not -1, the element has an orientation and the
    // flag differs from it, else 0.
    ElemEdgRef(Element<T> const& elem, SurfEtp const& etp);

    SegRef<T>* Clone() const override;
    // A reference whose orientation flag is the logical negation of this one's (0 becomes 1,
    // 1 and -1 become 0); Dir is recomputed from it.
    SegRef<T>* CloneRev() const override;
    // The element's outward perpendicular ray at point i along the run (counted from the
    // run's start); zero origin and direction when the element gives none or i is outside
    // the edge.
    BRay<T> CalcPerpOut(int i) const override;
    bool IsSurfEdg() const override { return true; }
};

// A curve lying in a flat face.
template <class T>
class FlatSurEdgRef : public SegRef<T> {
public:
    Vec3<T> Norm{T(0), T(0), T(0)}; // the face's normal
    int NormFirst = 0; // 0: the outward direction is tangent x Norm; else Norm x tangent

    FlatSurEdgRef() = default;
    FlatSurEdgRef(BaseSegment<T> const* seg, e_FwdRev dir, Vec3<T> const& norm, int normFirst)
        : SegRef<T>(seg, dir), Norm(norm), NormFirst(normFirst) {}

    SegRef<T>* Clone() const override;
    SegRef<T>* CloneRev() const override;
    // At the i-th iso division parameter of the run (counted from the run's start): origin the
    // curve's point, direction normalise(tangent x Norm) (NormFirst 0) or normalise(Norm x
    // tangent), the tangent taken along the run. Zero origin and direction without a segment.
    BRay<T> CalcPerpOut(int i) const override;
    bool IsSurfEdg() const override { return true; }
};

extern template class SegRef<double>;
extern template class SegRef<float>;
extern template class ElemEdgRef<double, Element<double>>;
extern template class ElemEdgRef<float, Element<float>>;
extern template class FlatSurEdgRef<double>;
extern template class FlatSurEdgRef<float>;
