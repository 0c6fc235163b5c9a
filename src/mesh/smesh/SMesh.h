#pragma once

// The smart mesh: a temporary edge-adjacency structure that the legacy Offset and Fillet tools
// build, once per build, around the picked edges of a polygon set. Every surface along a picked
// edge (and, across NURBS patches, their neighbourhood) becomes a smart polygon `SPol`; every
// loop of it a ring of smart points `SPnt` beside a ring of segment clones; every segment
// becomes or joins a smart edge `SEdg` linking the at most two polygons that share it. Around a
// mesh vertex the points of the polygons are chained anticlockwise across the shared edges.
//
// Terms: loop k of a polygon is a ring of positions 0..n-1; position i holds the point
// pnts[k][i] and the segment segs[k][i], which runs from that point to the point of position
// i+1 (mod n). The stored point of a smart point is the first stored point of its segment.
//
// Polygons, points and edges are managed objects: each embeds its own master and every link
// between them is an SSlave, which never keeps its target alive and reads null once the target
// is gone. The source polygon set must outlive the smart mesh (plain pointers into it).
//
// Single-threaded, like everything inside a tool's build.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/SPointer.h"
#include "cell/Index.h"
#include "cell/PntTopo.h"
#include "geom/elem/InOut.h"
#include "geom/elem/PntIhPntI.h"
#include "geom/loop/NOffsetParam.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/smesh/HndParam.h"
#include "mesh/smesh/OPol.h"
#include "mesh/smesh/RoundEdg.h"
#include "mesh/smesh/ShaEdgLeg.h"

template <class T>
class BaseSegment;
template <class T>
class BRay;
template <class T>
class NurbsSegment;
class Curs;
class ec_RoundMode;
class Polys;
class RoundCorn;
class Surf;
struct SIEO;
class SPol;
class SPnt;

// A smart edge: one segment shared by at most two smart polygons.
class SEdg {
public:
    SMaster<SEdg> master{this};
    bool selected = false;            // built from a picked edge
    SObject<BaseSegment<double>> seg; // owned clone; its direction orders start and end
    SSlave<SPol> fwdPol;              // the polygon whose loop runs along seg
    SSlave<SPol> revPol;              // the polygon whose loop runs against seg
    SSlave<SPnt> startPnt;            // fwdPol's point at the edge's start
    SSlave<SPnt> endPnt;              // revPol's point at the edge's end
    SObject<HndParam> hnd;            // the pick and its value; null for added edges
    SObject<ShaEdgLeg> shaEdgLeg;     // shared-edge cut record, once an offset makes it
    SObject<RoundEdg> roundEdg;       // the rounded edge, once rounding makes it

    // Takes ownership of both.
    SEdg(BaseSegment<double>* s, HndParam* h, bool sel);
    // An added (unselected) edge without handle parameter; takes ownership of s.
    explicit SEdg(BaseSegment<double>* s);
    SEdg(SEdg const&) = delete;
    SEdg& operator=(SEdg const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<SEdg> const* ThisSMC() const { return &master; }
    virtual SSlave<SEdg> const* ThisSLC() const { return &master; }
    virtual SMaster<SEdg>* ThisSM() { return &master; }
    virtual SSlave<SEdg>* ThisSL() { return &master; }
    virtual ~SEdg();

    // Creates the polygons around a picked edge: the surfaces along s and every surface that
    // shares a boundary segment with them, repeatedly across NURBS patches.
    void CreateIncidSPolys(Container<SPol>& spols, DynamicArray<int>& surfToSPol, Polys& polys,
                           BaseSegment<double> const& s);
    // Links this edge with the existing polygons that hold s as one of their segments.
    void IniSPol(Container<SPol>& spols, DynamicArray<int>& surfToSPol, Polys& polys,
                 SSlave<SEdg>& self, BaseSegment<double> const& s);
    // Whether seg and s run through the same stored points, in either order.
    bool IsEdgPnt(BaseSegment<double> const& s) const;
    // The pull-back of the rounding on both faces, as offset parameters of both end points;
    // nothing when the round value is below tol or not finite, or an end point is missing.
    void InitializeOffsetParams(ec_RoundMode const& mode, double tol);
    // The round radius when the edge is rounded (selected, with its shared-edge record and a
    // finite handle value above 1e-10); otherwise 0.
    double RoundRadius() const;

    // ---- End-point queries (p is a stored point index) ----
    bool IsStartSPnt(int p) const;
    bool IsEndSPnt(int p) const;
    bool IsSPnt(int p) const { return IsStartSPnt(p) || IsEndSPnt(p); }
    bool IsSPnt(e_StartEnd e) const;
    bool IsSpnt(SPnt const* s) const;
    SPnt const* SPntP(e_StartEnd e) const;
    SPnt* SPntMP(e_StartEnd e);
    SPnt const* SPntP(SPnt const* s) const;
    SPnt* SPntMP(SPnt const* s);
    SPnt const* SPntC(int p) const;
    SPnt* SPntM(int p);
};

// A smart polygon: one source surface with its loops as rings of points and segment clones.
// Loop 0 runs anticlockwise and the others clockwise by the surface's own orientation test.
class SPol {
public:
    SMaster<SPol> master{this};
    Surf* surf = nullptr;                           // the source surface; not owned
    Container<DynamicArray<int>> segMap;            // per loop: surface segment -> position
    Container<Container<SPnt>> pnts;                // per loop: the points, owned
    Container<Container<BaseSegment<double>>> segs; // per loop: owned clones, null where
                                                    // a NURBS boundary edge is missing
    SObject<OPol> opol;                             // the offset polygon, once made

    explicit SPol(Surf* s) : surf(s) {}
    SPol(SPol const&) = delete;
    SPol& operator=(SPol const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<SPol> const* ThisSMC() const { return &master; }
    virtual SSlave<SPol> const* ThisSLC() const { return &master; }
    virtual SMaster<SPol>* ThisSM() { return &master; }
    virtual SSlave<SPol>* ThisSL() { return &master; }
    virtual ~SPol();

    // Builds loops, points and segment clones from surf, then the corner angles.
    void AllocSPolSPnt(SSlave<SPol>& self);
    // Fills every point's corner angle from the stored positions and the surface normal.
    void AllocAcwAngles();
    // Links edge with the segment of this polygon named by incidence when that segment runs
    // through the stored points of seg (forwards: forward slots, backwards: reverse slots).
    bool AllocSpolSEdg(SSlave<SPol>& self, SSlave<SEdg>& edge, SIEO& incidence,
                       BaseSegment<double> const& seg);
    // The next (previous) point in the same loop; with skipSingular, steps over positions whose
    // segment has collapsed and stops (null) at a missing segment.
    SPnt* NextSPnt(IhPntI const& i, bool skipSingular) const;
    SPnt* PrevSPnt(IhPntI const& i, bool skipSingular) const;
    // The plane of a flat polygon: the surface normal through its first control point.
    bool CalculatePlane(BRay<double>& plane) const;

private:
    // The point found by stepping dir (+1 or -1) from i as NextSPnt/PrevSPnt define it.
    SPnt* StepSPnt(IhPntI const& i, bool skipSingular, int dir) const;
};

// A smart point: one corner of a polygon's loop.
class SPnt {
public:
    SMaster<SPnt> master{this};
    SSlave<SPol> pol;                     // its polygon
    IhPntI index;                         // loop and position
    SSlave<SEdg> edg;                     // the edge of this point's segment
    int end = -1;                         // which end of edg: 0 start, 1 end, -1 no edge
    SSlave<SPnt> nextAcw;                 // same vertex, next polygon anticlockwise
    SSlave<SPnt> prevAcw;                 // the inverse link
    double angle = 0.0;                   // corner angle of the loop here, radians
    Index loopIndex;                      // loop of selected edges holding it; -1 none
    SPointer<NOffsetParam<double>> param; // offset parameter, created on demand
    SSlave<RoundCorn> corner;             // corner patch at this vertex

    SPnt(SSlave<SPol>& p, IhPntI const& i);
    SPnt(SPnt const&) = delete;
    SPnt& operator=(SPnt const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<SPnt> const* ThisSMC() const { return &master; }
    virtual SSlave<SPnt> const* ThisSLC() const { return &master; }
    virtual SMaster<SPnt>* ThisSM() { return &master; }
    virtual SSlave<SPnt>* ThisSL() { return &master; }
    virtual ~SPnt();

    // The stored point of this point's segment; -1 when the segment is missing.
    int StoredPnt() const;
    // This point's segment in its polygon, or null.
    BaseSegment<double> const* Seg() const;

    void SetSEdg(SSlave<SEdg>& e, e_StartEnd which);
    // Links the ring of this point's vertex, backwards and forwards across shared edges.
    void AllocSEdgACW();
    // Sets a.nextAcw = b and b.prevAcw = a unless either link is taken (false then).
    static bool Connect(SPnt& a, SPnt& b);
    // One step along a loop of selected edges, forwards or backwards.
    SPnt* NextLoopSPntMP();
    SPnt* PrevLoopSPntMP();
    // Pi minus the corner angles from this point anticlockwise up to the point whose edge is
    // from's edge; 0 after a full turn.
    double AngleAcwLoop(SPnt* from);
    // Whether following prevAcw comes back here.
    bool IsSPntInner() const;
    // For an inner point: the edges of the ring from here anticlockwise.
    void ExportInnerEdgsAcw(DynamicArray<SEdg*>& out);
    // The offset parameter, created (distance 0, undecided side) when absent.
    NOffsetParam<double>& GetParamDEFER();
    // Replaces the offset parameter: a distance on a flat face; on a NURBS face the parameter
    // along the next boundary edge, *t when given, else measured d along the iso line across
    // this point's edge.
    void InitializeOffsetParam(double d, double const* t, double tol);
};

class SMesh {
public:
    Curs* curs = nullptr;   // the edited object's curves; held for the caller
    Polys* polys = nullptr; // the source polygon set; not owned
    Container<SPol> spols;  // owned, in creation order
    Container<SEdg> sedgs;  // owned: the picked edges in pick order, then the added ones

    // Builds polygons, points and edges from the picked edges; takes over the handle
    // parameters it uses (their slots become null) and appends, ascending, the indices of the
    // surfaces that became smart polygons.
    void AllocFromEdges(DynamicArray<int>& replaced, Container<HndParam>& params);
    // Chains the points that start selected edges into loops along the selected edges, splits
    // loops that run out and back along one chain, and decides each loop's side. Appends to
    // both (which start empty); numbers every traced point with its loop. Which side is called
    // in and which out is a convention the offset driver applies to the sign of the handles.
    void CalculateLoops(Container<DynamicArray<SPnt*>>& loops, DynamicArray<e_InOut>& inOut);

    // ---- [drivers] ----
    // 0: one side of the selected edges (the sign of each handle value chooses it); any other
    // value: both sides.
    using OffsetMode = int;
    // Pulls the faces around the selected edges back from them by the handle values and draws
    // the results into out, polygon by polygon: what remains of its face and the strips between
    // its old edges and the pulled-back boundary. approxTol is the tolerance of the approximate
    // flat offsets and of the arc-length tables on NURBS faces, tol the geometric tolerance.
    // Called once, after AllocFromEdges; the offset polygons stay with the smart mesh.
    void Offset(Polys& out, OffsetMode mode, double approxTol, double tol);
    // Rounds the selected edges whose handle value (radius or chamfer distance) is above zero
    // by mode (0 fillet, 1 chamfer, 2 blend): the faces are pulled back by the setbacks of the
    // cross-sections, and out receives the faces, then the rounded strips, then the corner
    // pieces where the strips end. rails is emptied and receives nothing. Called once, after
    // AllocFromEdges.
    void Round(Polys& out, ec_RoundMode const& mode, Container<NurbsSegment<double>>& rails,
               double tol);
    // ---- end [drivers] ----
};
