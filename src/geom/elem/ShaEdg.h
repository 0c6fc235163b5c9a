#pragma once

// ShaEdg<T>: one shared edge of an operation that works across neighbouring elements: the
// element edge on each side of it, their running edge numbers and the shared-edge tables
// (SrcShaElem<T>) of both sides. A side without a table has no element there: an open border.
// The anticlockwise side of a pair is the left side.
//
// Rows of grid surfaces: a grid surface has four edges 0 to 3, edge e opposite (e + 2) mod 4.
// A row is a chain of grid surfaces joined edge to edge, crossed from each surface's shared
// edge to its opposite edge; the walks below follow it through the tables.
//
// The records only point at elements, containers and each other. The edit operations derive
// their own records (offset, freeze, minimize) from this one and draw it.
//
// Instanced for double and float (compiled once in ShaEdg.cpp).

#include "base/Interval.h"
#include "cell/PntTopo.h"
#include "geom/elem/SrcShaElem.h"

template <class T>
class BaseSegment;

template <class T>
class ShaEdg {
public:
    int m_i = -1;                         // index of this shared edge in its container
    int m_aux0 = -1;                      // carried by the derived records
    int m_aux1 = -1;                      // carried by the derived records
    SurfEtp m_left;                       // the left side's edge (element -1: none)
    SurfEtp m_right;                      // the right side's edge
    int m_left_i = -1;                    // running edge number of the left edge in its element
    int m_right_i = -1;                   // running edge number of the right edge in its element
    SrcShaElem<T>* m_left_src = nullptr;  // the left side's table; not owned
    SrcShaElem<T>* m_right_src = nullptr; // the right side's table; not owned

    ShaEdg() = default;
    ShaEdg(ShaEdg const&) = delete;
    ShaEdg& operator=(ShaEdg const&) = delete;
    virtual ~ShaEdg();

    virtual void Draw(BaseViewport<T>&, CSys<T> const*) const {}

    // Fills this shared edge, index i, from one edge of elements[edge's element]: that element
    // is the left side when it runs anticlockwise, else the right; the other side is the one
    // coincident edge of another element (none when there is not exactly one). The tables of
    // both sides (sources[element index], when there) get entry i.
    void AllocSrcShaSur(Container<SrcShaElem<T>>& sources, Container<Element<T>> const& elements,
                        EdgTopo const& edge, int i);
    // Fills this shared edge, index i, from given sides; both tables must exist.
    void AllocSrcShaSur(SurfEtp const& left, SurfEtp const& right, SrcShaElem<T>& leftSrc,
                        SrcShaElem<T>& rightSrc, int i);

    // One step along a row of grid surfaces from the shared edge that current names (this
    // one): to the shared edge opposite on the side the walk leaves by. False, with current
    // unchanged, at a side that is no grid surface, has no table, or whose opposite edge is
    // not shared.
    bool CalcOpositeEdgLeft(FwdEdgI& current) const;
    bool CalcOpositeEdgRight(FwdEdgI& current) const;

    // The row of shared edges through this one, each once with the direction in which the walk
    // met it; closed tells whether the row runs around. Without a table on either side nothing
    // is touched.
    void CalcShaEdgGridRow(bool& closed, DynamicArray<FwdEdgI>& row) const;
    // The row through the shared edge that start names.
    static void CalcShaEdgGridRow(bool& closed, DynamicArray<FwdEdgI>& row,
                                  Container<ShaEdg<T>> const& edges, FwdEdgI const& start);

    // A side's edge as seen from its element (its orientation negated when the element runs
    // against the shared edge), and that side's table as the caller's derived record type X.
    // The side's table and running edge number must be set.
    template <class X>
    X* CalcLeftShaSurShaEdgSetp(SurfEtp& out) {
        return static_cast<X*>(SideEtp(out, m_left, m_left_src, m_left_i));
    }
    template <class X>
    X* CalcRightShaSurShaEdgSetp(SurfEtp& out) {
        return static_cast<X*>(SideEtp(out, m_right, m_right_src, m_right_i));
    }

    // ---- [offset runs] ----
    // What the offset engine reads of an offset-edge record, so that it can offset the loops
    // of a surface without knowing the record type (the offset-edge record overrides these; a
    // plain shared edge has none of them): the edge as one segment in the direction of the
    // shared edge, the operation's shared array of offset values, and this edge's run in it
    // made from positive values and the one made from negative values ({-1, 0}: none).
    virtual BaseSegment<T> const* OffsetEdgeSeg() const { return nullptr; }
    virtual DynamicArray<T> const* OffsetValues() const { return nullptr; }
    virtual Interval OffsetRunPos() const { return Interval{-1, 0}; }
    virtual Interval OffsetRunNeg() const { return Interval{-1, 0}; }
    // ---- end [offset runs] ----

private:
    static SrcShaElem<T>* SideEtp(SurfEtp& out, SurfEtp const& side, SrcShaElem<T>* src, int run);
    // One step of a row walk across the given side's opposite edge; flip negates the flag.
    static bool StepOpposite(FwdEdgI& current, SurfEtp const& side, SrcShaElem<T> const* src,
                             bool flip);
};

extern template class ShaEdg<double>;
extern template class ShaEdg<float>;
