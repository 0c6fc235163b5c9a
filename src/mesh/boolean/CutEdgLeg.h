#pragma once

// CutEdgLeg: the working object of the polygon cut and boolean engine. A copy of one polygon
// set to which cutting adds its results: the cut points (new points where two surfaces cross),
// the cut edges (straight segments joining them across the polygons) and, per polygon, the cut
// points on its edges and inside it. Cutting fills the tables, splitting rebuilds the touched
// polygons from them.
//
// Cut numbering: indices 0 .. n-1 are the set's own points (n = the store's point count at the
// last reset), n and above the cut points in order of creation; edgPntPos holds the positions
// of all of them. A cut point lives only in the tables until splitting copies the numbering
// into a point store.
//
// Two objects cut against each other get their cut edges in lockstep: each crossing is
// recorded in both by one step under the same index, so cut edge k of the one and cut edge k
// of the other are one segment in space. A cut with free segments records in the cut object
// only.
//
// Invariants after every bookkeeping operation:
// - edgStartPnt and edgEndPnt have equal length; edge k is (k, 0) in the edgpnti row of its
//   start and (k, 1) in the row of its end;
// - a cut point inside polygon p is listed once in row p of polInsidePnts with the place
//   (p, -1, -1); one on edges of p once in row p of polEdgPnts with one place per edge;
// - positions below n equal the set's point positions at the last reset.
//
// Rows of the 2-D tables at or beyond their row capacity read as empty. Double only; not
// re-entrant on one object (the operations modify the tables of both objects of a cut).

#include "base/DynamicArray.h"
#include "base/DynamicArray2D.h"
#include "base/Sort.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "mesh/polys/PNTEDGPARAMPARAM.h"
#include "mesh/polys/Polys.h"

template <class P>
class BBtree;

// A place of a cut point: the polygon, its edge (-1 inside) and the parameter along the edge
// (-1 inside).
struct st_POLEDGPARAM {
    int polI = -1;
    int edgI = -1;
    double t = -1.0;
};

// One cut edge at a point: the edge and which of its ends the point is (0 start, 1 end).
struct EDGPNTI {
    int edgI = -1;
    int end = 0;
};

// A candidate point with a direction and a value (a distance); sorted by the value.
template <class T>
struct PntPosT {
    int pntI = -1;
    Vec3<T> pos{T(0), T(0), T(0)};
    T t = T(0);
};

// A point with a parameter; sorted by the parameter.
template <class T>
struct PntT {
    int pntI = -1;
    T t = T(0);
};

template <class T>
struct SortOrder<PntPosT<T>> {
    static bool Less(PntPosT<T> const& a, PntPosT<T> const& b) { return a.t < b.t; }
    static bool LessEq(PntPosT<T> const& a, PntPosT<T> const& b) { return a.t <= b.t; }
};

template <class T>
struct SortOrder<PntT<T>> {
    static bool Less(PntT<T> const& a, PntT<T> const& b) { return a.t < b.t; }
    static bool LessEq(PntT<T> const& a, PntT<T> const& b) { return a.t <= b.t; }
};

class CutEdgLeg : public Polys {
public:
    VectorArray<Vec3<double>, double> edgPntPos;     // position of every point of the numbering
    DynamicArray2D<st_POLEDGPARAM, 1, 4> pntpoledgt; // per point: its places (cut points only)
    DynamicArray2D<EDGPNTI, 1, 4> edgpnti;           // per point: the cut edges at it
    DynamicArray<int> edgStartPnt;                   // start point of each cut edge
    DynamicArray<int> edgEndPnt;                     // end point of each cut edge
    DynamicArray2D<int, 1, 16> polEdgPnts;           // per polygon: cut points on its edges
    DynamicArray2D<int, 1, 16> polInsidePnts;        // per polygon: cut points inside it
    DynamicArray<bool> polCut;                       // per polygon: a cut touched it
    int ownPntN = 0; // n: the store's point count at the last reset (first cut point index)

    // ---- Construction, reset ------------------------------------------------------------------

    // A copy of src (points added as new when asNew, taken from cs to world when given), reset
    // and with its projections and topology built: ready to be cut.
    CutEdgLeg(Polys const& src, bool asNew, CSys<double>* cs);
    // An empty set bound to e; nothing is read and the tables are not reset. Its owner adds
    // the polygons, builds the topology and calls ReAllocEdgesMem before the first cut.
    explicit CutEdgLeg(Elements& e);
    CutEdgLeg(CutEdgLeg const&) = delete;
    CutEdgLeg& operator=(CutEdgLeg const&) = delete;
    ~CutEdgLeg() override;

    // Starts a new cut: the numbering becomes the current points, every table empty, every
    // polygon untouched. Call before every cut and after any change of points or polygons.
    void ReAllocEdgesMem();

    // ---- Bookkeeping --------------------------------------------------------------------------

    // Registers cut point pnt at a place of polygon pol: inside (edge -1) or on edge `edge` at
    // parameter t, then on every polygon running that edge (parameter 1 - t where it runs the
    // edge the other way).
    void add_pntpoledgt(int pol, int pnt, int edge, double t);
    // Removes every registration of pnt from the polygon rows and empties its place row.
    void remove_pntpoledgt(int pnt);
    // Changes a cut point (own points are left alone): newPnt != -1 merges pnt into newPnt
    // (its cut edges move); newPnt == -1 with a place re-registers pnt at that place.
    void modifyExistingEdgPnt(int pnt, int newPnt, st_POLEDGPARAM* place);
    // The point of this object paired with point pnt of other through the cut edges; -1 when
    // there is none.
    int findEquivalentEdgePnt(CutEdgLeg& other, int pnt);
    // A cut edge joins a and b, either direction (the polygon is not consulted).
    bool edgeAlreadyExist(int pol, int a, int b);
    // Records the cut edge a -> b on polygon pol, creating cut points for records without a
    // point (their pnt fields receive the ids); returns the edge's index, -1 for a bad polygon.
    // The tolerance is not consulted.
    int addEdge(int pol, PNTEDGPARAMPARAM& a, PNTEDGPARAMPARAM& b, double tol);

    // ---- Small reads ----------------------------------------------------------------------------

    int CutEdgCount() const { return edgStartPnt.Length(); }
    int CutPntCount() const { return edgPntPos.Length(); }
    // Row r of a table and its length; an unreached row is empty (null, 0).
    template <class T, int S, int R>
    static int RowLen(DynamicArray2D<T, S, R> const& tab, int r) {
        return r >= 0 && r < tab.m_row_capacity ? tab.m_row_lengths[r] : 0;
    }
    template <class T, int S, int R>
    static T const* Row(DynamicArray2D<T, S, R> const& tab, int r) {
        return RowLen(tab, r) > 0 ? tab.m_rows[r] : nullptr;
    }
    // The first place of point pnt on polygon pol; false when it has none there.
    bool FindPlace(int pnt, int pol, st_POLEDGPARAM& out) const;

    // ---- Cutting polygons against polygons ------------------------------------------------------

    // Cuts this object (A) against B, whose box tree is given: every polygon of A against the
    // polygons of B whose boxes overlap it within tol; the crossings go to both in lockstep.
    void CUT_A_B(CutEdgLeg& B, BBtree<Pol>& treeB, double tol);
    // On B: cuts the listed polygons of B with polygon j of A; coplanar ones are skipped.
    void cutPolysWithPolygon(DynamicArray<int>& list, CutEdgLeg& A, int j, double tol);
    // Polygon k of B against the plane of polygon j of A: the chords of k running inside it
    // are cut with polygon j.
    static void cutBwithAPolygon3D(int k, int j, CutEdgLeg& B, CutEdgLeg& A, double tol);
    // On A: cuts polygon i with the segment a -> b, which lies on polygon j of B (records in
    // B's terms), or is a free segment (j == -1, B not read; records holding positions only).
    void cutPolygonWithEdge(int i, CutEdgLeg& B, int j, PNTEDGPARAMPARAM& a, PNTEDGPARAMPARAM& b,
                            double tol);
    // On A: rA (A's terms, polygon i) and rB (B's terms, on the boundary of polygon j) describe
    // one place; rA takes a point of A already paired with a point of B near it, then rB the
    // point of B paired with rA's. segT is never changed.
    void solveCutEdgBasePol_FindExisting(int i, CutEdgLeg& B, int j, PNTEDGPARAMPARAM& rA,
                                         PNTEDGPARAMPARAM& rB);
    // Swaps coincident cuts of a sorted cut list at a place where the boundary passes twice so
    // that the chords run inside the polygon.
    static void fixEdgeCuts(Pol* pol, DynamicArray<PNTEDGPARAMPARAM>& list, double tol);
    // The cut point registered inside / on the edges of polygon i within tol of pos (per
    // axis); -1 when none. The edge argument is not consulted.
    int findPntInsidePol_threshold(int i, Vec3<double>& pos, double tol);
    int findConnectionPntOnPolygonEdges(int i, int edge, Vec3<double>& pos, double tol);

    // ---- Splitting cut polygons -----------------------------------------------------------------

    // Rebuilds every touched polygon (polCut set, 3 points or more) as the faces its cut edges
    // divide it into, in out (which must be empty): out's points are the object's points then
    // one new point per cut point (its numbering is the cut numbering), its UV maps include
    // every map of the object, its polygons carry their source's attributes and UVs. split
    // receives the processed polygons ascending. tidy: cracks removed and faces turned like
    // their source. tol: hole bridging and crack cleaning.
    void splitPolysUV(DynamicArray<int>& split, Polys& out, bool tidy, double tol);

    // ---- Separating pieces and boolean assembly ---------------------------------------------

    // Separates the polygons of S (this object's split set, its point incidence built) into
    // pieces connected over edges that are not cut edges. Appends per piece: a polygon set
    // (all of S's points, the piece's polygons with their UVs), its cut edges, and a row of
    // the seed table with its points off the cut. The ends of cut edges met get status new and
    // no tag in S.
    void explodeSplitPolys(Container<Polys>& pieces, DynamicArray2D<int, 1, 1>& seeds,
                           Container<DynamicArray<int>>& pieceEdges, Polys& S);
    // False when some piece's listed cut edge (edges: one per piece, -1 none) has both ends in
    // a later piece; true otherwise and for fewer than 2 pieces.
    bool isExplodedPolys_SinglePiece(Container<Polys>& pieces, DynamicArray<int>& edges);
    // Classifies piece P of X against O, the split set of Y, at the first of P's cut edges E
    // that O's polygons run: 2 inside, 3 coplanar with agreeing normals, 4 outside, 5 coplanar
    // opposed; 4 when no cut edge is usable. X and Y were cut against each other.
    static int booleanAB(Polys& P, Polys& O, DynamicArray<int>& E, CutEdgLeg& X, CutEdgLeg& Y);
    // Appends the polygons whose polCut flag is clear and that are connected to the seed points
    // through shared points without passing a flagged polygon; sets their flags.
    void ExportConnectedPolys_cumulative(DynamicArray<int>& out, int* seeds, int count);
    // Renumbers the polygons of S (in Y's cut numbering) into this object's points: the ends of
    // the paired cut edges become this object's, every other point of S is appended once.
    void UnifyPointsAobj_withBobj(CutEdgLeg& Y, Polys& S);
    // a[A's end of k] = b[B's end of k] for both ends of every paired cut edge; nothing when
    // the cut-edge counts differ or are 0.
    static void copySharedPntID(CutEdgLeg& A, int* a, CutEdgLeg& B, int* b);

private:
    // Polygon i when it exists; null otherwise.
    Pol* PolAtI(int i) const;
};
