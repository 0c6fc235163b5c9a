#pragma once

// EngrLoftSeg<T>: one loft segment of the engraver, built from an engraver quad. It owns the
// curve segment made from the quad's edge and keeps that segment's own arc length and a scale
// factor; along a chain of loft segments its length counts as length times scale.
//
// Besides the segment it keeps the two quads beside the edge (the second may be absent), the
// edge seen from each, and the displacement rays at the edge's ends: along the mean of the two
// quads' normals, lengthened so that its projection on either normal is 1.

#include "base/BRay.h"
#include "base/SObject.h"
#include "cell/PntTopo.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/SegSample.h"

template <class T>
class Element;

template <class T>
class EngrLoftSeg {
public:
    Element<T> const* m_elemA = nullptr; // the quad whose edge this is
    Element<T> const* m_elemB = nullptr; // the quad across the edge, or null
    SurfEtp m_etpA;                      // the edge in A
    SurfEtp m_etpB;                      // the same edge in B, the other way round
    SObject<BaseSegment<T>> m_seg;       // the edge's curve segment; may be empty
    T m_len = T(0);                      // the segment's own arc length
    T m_scale = T(1); // factor from the segment's length to its length in a chain
    BRay<T> m_start;  // the edge's start and its displacement direction
    BRay<T> m_end;    // the edge's end and its displacement direction

    EngrLoftSeg() = default;
    EngrLoftSeg(EngrLoftSeg const&) = delete;
    EngrLoftSeg& operator=(EngrLoftSeg const&) = delete;
    virtual ~EngrLoftSeg() = default;
};

// How a chain walk reads a loft segment: its length along the chain, and the parameter of its
// segment at a length along the chain measured from its start (the segment's own length is
// that divided by the scale; a scale of 0 maps every length to the segment's start).
template <class T>
struct SegChainItem<EngrLoftSeg<T>> {
    static BaseSegment<T> const* Seg(EngrLoftSeg<T> const& e) { return e.m_seg.m_obj; }
    static T Length(EngrLoftSeg<T> const& e) { return e.m_len * e.m_scale; }
    static T LengthT(EngrLoftSeg<T> const& e, T s) {
        BaseSegment<T> const* seg = e.m_seg.m_obj;
        if (seg == nullptr) return T(0);
        return seg->CalcLengthT(e.m_scale != T(0) ? s / e.m_scale : T(0));
    }
};
