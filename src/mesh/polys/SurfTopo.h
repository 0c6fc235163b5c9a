#pragma once

// SurfTopo<T, S, G>: the topology of the surface polygons of a polygon set over its point
// store: per stored point the (surface, loop, edge, position along the edge) incidences of the
// usable surface edges, per stored point the topology edges that start or end there, and the
// topology edges themselves: one per distinct boundary edge, pointing at the edge segment of
// the first surface that contributed it (valid while the surfaces' edge segments stay).
// Two segments are the same edge when they name the same stored points in the same or in the
// reversed order; geometry is never compared.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/elem/Points.h"
#include "mesh/polys/BTopo.h"

template <class T>
class SObject;
template <class T>
class BRay;
template <class K, class V>
struct Pair;

template <class T, class S, class G>
class SurfTopo {
public:
    Container<S>* m_surfs = nullptr;          // the set's surface polygons; not owned
    Points<T>* m_pnts = nullptr;              // the set's point store; not owned
    Container<DynamicArray<SIEP>> m_pntSurfI; // per stored point: the edge incidences
    Container<DynamicArray<int>> m_pntEdg;    // per stored point: topology edges at it
    DynamicArray<G const*> m_edges;           // the topology edges; not owned

    SurfTopo() = default;
    SurfTopo(Container<S>* surfs, Points<T>* pnts) : m_surfs(surfs), m_pnts(pnts) {}
    SurfTopo(SurfTopo const&) = delete;
    SurfTopo& operator=(SurfTopo const&) = delete;
    ~SurfTopo() = default;

    // Empties the incidence lists, the edge lists and the topology edges.
    void Reset() {
        m_pntSurfI.Reset();
        m_pntEdg.Reset();
        m_edges.Reset();
    }
    // When the store has points: one incidence list per point, then every non-null surface.
    void AllocPntSurfI();
    // Appends the incidences of every loop, usable edge and edge control point of surface s
    // (all but the edge's last point; for a closed edge all but its last degree points).
    void AddSurfPntSurfI(int s);
    // When the store has points: one edge list per point, then every non-null surface's edges.
    void AllocEdges();
    // Adds the usable, non-collapsed edges of surface s that the topology does not know yet.
    void AddSurfEdges(int s);
    // The topology edge equal to seg: direction 0 forward, 1 reversed; {-1, -1} when none.
    IdxItem<e_FwdRev> FindEdg(G const& seg) const;

    // ---- Queries ----

    // The surface edges equal to seg: {surface, ih, edge, 0} for those running it forward,
    // then (unless seg is closed) {.., 1} for those running it reversed. Only when the
    // incidence matches the store's point count and out is empty on entry; else out untouched.
    void EdgPntIncidNurbs(DynamicArray<SIEO>& out, G const& seg) const;
    // Fewer than two surface edges equal seg.
    bool IsOpenEdg(G const& seg) const;
    // Appends the other surfaces' edges sharing edge (ih, e) of surface s. With consistent
    // set, only those whose loop runs the edge consistently with s's loop (by CalcOrient).
    void SurfEdgIncidNurbs(DynamicArray<SIEO>& out, int s, int ih, int e, bool consistent) const;
    // a = b: every incidence of a, direction 0 when a starts the edge, else 1. a != b: the
    // surface edges from a to b (direction 0) and from b to a (direction 1).
    void TwoPntIncidNurbs(int a, int b, DynamicArray<SIEO>& out) const;
    // out = the topology edges at p except skip, direction 0 when the edge starts at p and 1
    // when it ends there; true when out is not empty.
    bool PntIncidEdg(DynamicArray<IdxItem<e_FwdRev>>& out, int p, int skip) const;
    // Appends copies of the edge segments meeting at p (each incidence's edge as it runs, its
    // loop's previous edge reversed), each (same points, same order) once.
    void PntIncidEdgSeg(int p, Container<G>& out) const;
    // Appends the incidences of p whose surface is not yet in out.
    void PntIncidUniqueNurbs(int p, DynamicArray<SIEP>& out) const;
    // Some point of a usable edge of surface s (but each edge's last) is used by another one.
    bool IsTopoSurf(int s) const;
    // Flood fill over shared stored points from the seed surfaces: appends every surface
    // connected to them (the seeds first) that out does not hold yet.
    void SurfConnectNurbs(DynamicArray<int>& out, DynamicArray<int> const& seeds) const;
    // out = one flag per topology edge, set for the usable edges of the listed surfaces.
    void ExportEdgSel(DynamicArray<bool>& out, DynamicArray<int> const& surfs) const;
    // out = a copy of the first surface edge equal to the topology edge, running from its
    // first point (direction 0) or its last point (direction 1); out untouched when none.
    void ExportEdgNSeg(SObject<G>& out, IdxItem<e_FwdRev> const& edge) const;
    // The neighbouring edge, in the loop of the surface at names, of the edge at: the next
    // one when prev runs the way at does, else the previous one. cur becomes the topology
    // edge of that neighbour, directed as the walk goes on; the result's direction is the
    // neighbour's against its topology edge (-1, cur unchanged, when it is not usable).
    SIEO CalcNextSurfEdgI(IdxItem<e_FwdRev>& cur, IdxItem<e_FwdRev> prev, SIEO const& at) const;
    // Walks the boundary of a group of surfaces from the boundary edge start to the next
    // boundary edge, crossing inner edges (records all -1) to the consistent neighbour of the
    // same group. recs: one record per topology edge; groups: one group per surface. The walk
    // is bounded by the data; {-1, -1} when it cannot go on or does not reach a boundary edge.
    IdxItem<e_FwdRev> CalcNextGrEdg(IdxItem<e_FwdRev> const& start, Container<SIEO> const& recs,
                                    DynamicArray<int> const& groups) const;
    // The offset direction at a point where several surfaces meet, from the (position,
    // normal) pairs gathered for it: a unit offset along it moves every face (up to three
    // distinct normals exactly, more approximately) by one unit. ray unchanged when none.
    void CalcPntObjNorm(BRay<T>& ray, Container<Pair<SIEP, BRay<T>>> const& at, int unused) const;

private:
    // The edge segment (ih, e) of surface s when it takes part in topology; else null.
    G const* Usable(int s, int ih, int e) const;
    // The edge segment (ih, e) of surface s when it exists; else null.
    G const* EdgSeg(int s, int ih, int e) const;
};

class Surf;
template <class T>
class BaseSegment;
extern template class SurfTopo<double, Surf, BaseSegment<double>>;
