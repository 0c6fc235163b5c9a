#pragma once

// PolTopo<T, P>: the topology of the plain polygons of a polygon set over its point store:
// per stored point, the (polygon, corner) uses of the point, in the order the polygons were
// added. It holds indexes only; the polygons and the store belong to the set.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/elem/Points.h"
#include "mesh/polys/BTopo.h"

template <class T, class P>
class PolTopo : public BTopo<int> {
public:
    Container<P>* m_pols = nullptr;         // the set's polygons; not owned
    Points<T>* m_pnts = nullptr;            // the set's point store; not owned
    Container<DynamicArray<PPI>> m_pntPolI; // per stored point: its uses

    PolTopo() = default;
    PolTopo(Container<P>* pols, Points<T>* pnts) : m_pols(pols), m_pnts(pnts) {}
    PolTopo(PolTopo const&) = delete;
    PolTopo& operator=(PolTopo const&) = delete;
    ~PolTopo() override;

    int PolCount() const override;
    int PolPntCount(int pol) const override;
    int const* PolPntArray(int pol) const override;
    void TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool unique) const override;

    // Empties the incidence lists.
    void Reset() { m_pntPolI.Reset(); }
    // When the store has points: one list per point (lists kept, missing ones added, surplus
    // ones deleted), then every non-null polygon added.
    void AllocPntPolI();
    // Appends {pol, k} to the list of the point of every corner k of polygon pol.
    void AddPolPntPolI(int pol);
    // As AllocPntPolI, adding only the listed polygons (null or unknown entries skipped).
    void AllocPntPolI(DynamicArray<int> const& pols);
    // Removes every use by polygon pol from the lists of its points (the list's last entry
    // moves into each hole).
    void RemovePol(int pol);
    // Called before the set drops its empty polygon slots: when the lists are built (one per
    // stored point), every use is renumbered to the index its polygon keeps once the empty
    // slots are gone, and uses naming an empty or unknown slot are dropped; otherwise nothing.
    void ShrinkNullPols();

    // ---- Queries ----

    // The polygons on edge e (TwoPntIncidPolys of its two points, unique); when there is at
    // least one, out is replaced by their indices, otherwise left as it was.
    void PolEdgIncidPolys(PE const& e, DynamicArray<int>& out) const;
    // When exactly two polygons run the edge: the one that is not e's polygon; else -1.
    int PolEdgIncidPol(PE const& e) const;
    // out = the points joined to p by a polygon edge, ascending, each once.
    void PntIncidPnts(int p, DynamicArray<int>& out) const;
    // Appends the uses of p whose polygon is not yet in out (the first corner per polygon).
    void PntIncidPolys(int p, DynamicArray<PPI>& out) const;
    // Appends the polygons using p that are not yet in out.
    void PntIncidPolys(int p, DynamicArray<int>& out) const;
    // Appends every corner at which polygon pol uses point p; returns out's new length.
    int PntInPolIncid(DynamicArray<int>& out, int p, int pol) const;
    // A polygon using every listed point; -1 when none or the list is empty.
    int FindNPntSharedPol(DynamicArray<int> const& pnts) const;
    // Some point of polygon pol is used by another polygon.
    bool IsTopoPol(int pol) const;
    // Some point of polygon i is used by polygon j.
    bool IsPolConnectedPol(int i, int j) const;
    // Appends the polygons other than pol that use a point of pol, ascending without repeats
    // (out is sorted and cleaned as a whole).
    void PolIncidPolys(int pol, DynamicArray<int>& out) const;

private:
    // The use list of point p; null when p is outside the lists or has none.
    DynamicArray<PPI> const* Uses(int p) const;
    // Polygon pol's point indices; null for an unknown or empty slot.
    DynamicArray<int> const* PolPnts(int pol) const;
};

class Pol;
extern template class PolTopo<double, Pol>;
