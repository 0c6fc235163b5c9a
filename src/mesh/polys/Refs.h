#pragma once

// Refs: copies of the elements of a mesh source written without going through model polygons.
// It keeps positions and, per copied element, the source element's index with the positions
// of its points; writing makes every position a new vertex and every reference a new element
// made after its source element, then copies the per-point maps of the sources.
//
// AddRefs given a source's own input positions (possibly moved) and its whole element point
// list appends one full copy, so written vertex k copies input point (k mod point count) and
// written element m input element (m mod element count): the layout WriteOldPntMaps expects.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"

class Elements;
template <class T>
class CSys;

// One element reference: the source element and the positions (in the owner's list) of its
// points, in element order.
class Ref {
public:
    VectorArray<Vec3<double>, double>* m_owner = nullptr; // the holding set's positions
    int m_elem = -1;                                      // source element index
    DynamicArray<int> m_pnts;                             // indexes into owner

    Ref() = default;
    Ref(VectorArray<Vec3<double>, double>* o, int e) : m_owner(o), m_elem(e) {}
    Ref* Clone() const { return new Ref(*this); }
};

class Refs;

// The references of a set laid out in three arrays, made once for writing many copies of the
// set: each reference's point list is a heap block of its own, and between two copies the
// host's writes leave none of them in the cache, so that reading them again for every copy
// costs more than the copy's own writing. Only valid while the set's references stay as they
// were when it was made.
class FlatRefs {
public:
    DynamicArray<int> m_elems;  // per reference: its source element
    DynamicArray<bool> m_null;  // per reference: there is none (a null entry)
    DynamicArray<int> m_starts; // per reference and one more: where its points begin in m_pnts
    DynamicArray<int> m_pnts;   // every reference's points, one list after the other

    explicit FlatRefs(Refs const& refs);
};

class Refs {
public:
    Elements* m_elems = nullptr;                 // the sink; not owned
    VectorArray<Vec3<double>, double> m_refPnts; // positions to write, in writing order
    Container<Ref> m_refs;                       // element references, in writing order

    // An empty set over e, then AddRefs(pos, elemLists).
    Refs(Elements& e, VectorArray<Vec3<double>, double> const& pos,
         Container<DynamicArray<int>> const& elemLists);
    Refs(Refs const&) = delete;
    Refs& operator=(Refs const&) = delete;
    virtual ~Refs() = default;

    // Appends one copy: all positions, then one reference per list j (element j) whose points
    // are list j's entries shifted past the positions held before. Returns {first new
    // reference, number added}.
    Interval AddRefs(VectorArray<Vec3<double>, double> const& pos,
                     Container<DynamicArray<int>> const& elemLists);
    // Takes every position from cs to world.
    void TransfCStoWORLD(CSys<double> const& cs);
    // Writes every position as a vertex and every reference as an element, then copies the
    // point maps when there is a reference. The set stays as it is.
    void Write();
    // The same through flat, made over this set's references as they are now.
    void Write(FlatRefs const& flat);
};
