#pragma once

// NurbsCache<T>: a node's cache of a NURBS object as a platform reads it: the model, the
// current selection (points, edges, elements) and a stamp, a change counter of the cached data
// that whoever fills the cache sets (the NURBS snap buffer compares it with its own copy's).
// The first and last values are the filler's own; copies carry them over.

#include "base/SObject.h"
#include "cell/ContainerCells.h"
#include "geom/elem/Nurbs.h"

template <class T>
class NurbsCache {
public:
    int m_first = 0;
    SObject<Nurbs<T>> m_model;
    int m_stamp = 0;
    DArPntICell m_selPnts;
    DArSEtpCell m_selEdgs;
    DArElemICell m_selElems;
    int m_last = 0;

    NurbsCache() = default;
    // A deep copy: a new model, new lists with the same items.
    NurbsCache(NurbsCache const& src);
    NurbsCache& operator=(NurbsCache const&) = delete;
    virtual ~NurbsCache() = default;

    NurbsCache* Clone() const { return new NurbsCache(*this); }
    Nurbs<T> const* ModelC() const { return m_model.m_obj; }
};

extern template class NurbsCache<double>;
