#pragma once

// UniCut<T>: one unique cut, a parameter with the distinct sources that produced it. Its
// owner (a shared-edge record, a cut surface) holds it; everyone else refers to it through
// SSlave references, which read null once the cut is gone.
//
// Instanced for double and float in UniCut.cpp.

#include "base/Container.h"
#include "base/SMaster.h"
#include "mesh/smesh/SrcObj.h"

template <class T>
class UniCut {
public:
    SMaster<UniCut> master{this}; // first: built before and gone after the other fields
    T t = T(0);                   // the parameter; its meaning is the holder's
    Container<SrcObj> srcs;       // the distinct sources, owned

    // Takes ownership of src as the only source; a null src gives no source.
    UniCut(T param, SrcObj* src);
    // Stores a clone of every source of list (null slots skipped).
    UniCut(T param, Container<SrcObj> const& list);
    UniCut(UniCut const&) = delete;
    UniCut& operator=(UniCut const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<UniCut> const* ThisSMC() const { return &master; }
    virtual SSlave<UniCut> const* ThisSLC() const { return &master; }
    virtual SMaster<UniCut>* ThisSM() { return &master; }
    virtual SSlave<UniCut>* ThisSL() { return &master; }
    virtual ~UniCut() = default;

    // Whether one of the sources names the same producer as src.
    bool HasSrc(SrcObj const& src) const;
    // Appends src (owned from now on).
    void AddSrc(SrcObj* src);

    // The sort order of cuts: by parameter.
    bool operator<(UniCut const& o) const { return t < o.t; }
    bool operator<=(UniCut const& o) const { return t <= o.t; }
};

extern template class UniCut<double>;
extern template class UniCut<float>;
