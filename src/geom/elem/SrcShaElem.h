#pragma once

// SrcShaElem<T>: a shared-edge table (ShaElem<T>) that also knows the element whose edges it
// describes, so that it can turn an element edge or point record into its running edge number
// and enter or look up the shared edge there.
//
// Neither call range-tests: the table must have been sized to the element's edge count
// (Element<T>::CalcElemEdgCount) and the records must name edges of the source element.
//
// Instanced for double and float (compiled once in SrcShaElem.cpp).

#include "geom/elem/ShaElem.h"

struct EdgTopo;
struct PntTopo;
struct SurfEtp;
template <class T>
class Element;

template <class T>
class SrcShaElem : public ShaElem<T> {
public:
    Element<T> const* m_src; // the element the table describes; not owned

    // Keeps the container and the element; a count other than 0 builds the table.
    SrcShaElem(Container<ShaEdg<T>>& edges, Element<T> const* src, int count = 0)
        : ShaElem<T>(edges, count), m_src(src) {}

    // The running edge number of an edge of the source element.
    int CalcRunEdgI(EdgTopo const& e) const;
    // Enters shared edge i for an edge of the source element; the entry is reversed when the
    // edge is used against the element's own orientation. Returns the running edge number.
    int AllocSurShaEdgI(SurfEtp const& e, int i);
    // The shared edge of a point's edge, with 0 when the point lies at the shared edge's start
    // and 1 when it lies at its end.
    FwdEdgI CalcShaEdgI(PntTopo const& t) const;
};

extern template class SrcShaElem<double>;
extern template class SrcShaElem<float>;
