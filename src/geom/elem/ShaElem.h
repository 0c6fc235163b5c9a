#pragma once

// ShaElem<T>: the shared-edge table of one element in an operation that works across
// neighbouring elements: for every running edge number of the element (loop after loop, edges
// in order) the shared edge it lies on and the direction in which it runs along it. The record
// points at the operation's container of shared edges and owns only the table. The edit
// operations derive their per-surface records from it and answer the kind queries and the
// drawing themselves.
//
// Instanced for double and float (compiled once in ShaElem.cpp).

#include "base/DynamicArray.h"
#include "geom/elem/FwdEdgI.h"

template <class T>
class BaseViewport;
template <class T>
class Container;
template <class T>
class CSys;
template <class T>
class ShaEdg;

template <class T>
class ShaElem {
public:
    Container<ShaEdg<T>>* m_sha_edgs; // the operation's shared edges; not owned
    DynamicArray<FwdEdgI> m_edgs;     // by running edge number; owned

    // Keeps the container; a count other than 0 builds the table (AllocShaEdgNull).
    ShaElem(Container<ShaEdg<T>>& edges, int count);
    ShaElem(ShaElem const&) = delete;
    ShaElem& operator=(ShaElem const&) = delete;
    virtual ~ShaElem();

    virtual bool IsFlatSur() const { return false; }
    virtual bool IsGridSur() const { return false; }
    virtual void Draw(BaseViewport<T>&, CSys<T> const*) const {}

    // The table becomes count entries without a shared edge; empty for a count of 0 or less.
    void AllocShaEdgNull(int count);
};

extern template class ShaElem<double>;
extern template class ShaElem<float>;
