#pragma once

// The automatic hip roof as a shrinking wavefront over a closed footprint outline, in the
// manner of a straight skeleton. Every outline edge carries one sloped face (RoofSurf), every
// outline vertex sends a slope line (RoofSlope, a hip or valley in plan) into the footprint,
// and where slope lines meet, a skeleton node (RoofPnt) arises with the slope that leaves it,
// until the faces are closed. Coplanar faces that meet at a node are linked (RoofConnect) and
// written as one face.
//
// Who calls it: the model's own tests. The elimination takes its events in the scan order of
// the slope container and repairs late ones by cutting; on small footprints it reaches the
// straight skeleton, on large irregular ones (random right-angled outlines of a hundred
// corners and more) it ends with nodes at wrong heights. The roof build (AllocAutoRoofPolys
// below) therefore takes its skeleton from the height-ordered wavefront of AutoRoofWavefront.h
// and writes the faces from it.
// The model lives for one roof build: one build owns three containers (faces, slopes, points);
// the items refer to each other only through shared references, so deleting an item (nulling
// its container slot) turns every reference to it into null ("dead"), and dead references are
// skipped everywhere. Slots are never compacted during a build: indexes stay stable.
//
// Geometry: one work-plane frame (axes X, Y, Z, origin O) per build. Z is up; the frame is
// left-handed (X x Y = -Z), so that t x Z, t an edge tangent of an outline running
// anticlockwise in the local (x, y) coordinates, points into the footprint. Lengths are model
// units, angles radians, tol the build tolerance.
//
// Termination: the elimination is a repeated single step that the caller bounds by an
// iteration limit. Every walk through links (face links, forward branches, cut paths) keeps a
// visited mark, so a ring or a rho-shaped chain of links ends after one visit of each item.
//
// Single-threaded: the walks' visited marks are per-thread counters.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/CwAcw.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/Vec2.h"
#include "base/Vec3.h"

#include <vector>

template <class T>
class BaseSegment;
class Polys;
class RoofSurf;
class RoofSlope;
class RoofPnt;

// A link that merges two coplanar faces into one written face: the second face continues the
// first. The first face's forward link and the second face's back link point here.
class RoofConnect {
public:
    SMaster<RoofConnect> master{this};
    SSlave<RoofSurf> first;
    SSlave<RoofSurf> second;

    RoofConnect(SSlave<RoofSurf> const& a, SSlave<RoofSurf> const& b);
    RoofConnect(RoofConnect const&) = delete;
    RoofConnect& operator=(RoofConnect const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<RoofConnect> const* ThisSMC() const { return &master; }
    virtual SSlave<RoofConnect> const* ThisSLC() const { return &master; }
    virtual SMaster<RoofConnect>* ThisSM() { return &master; }
    virtual SSlave<RoofConnect>* ThisSL() { return &master; }
    virtual ~RoofConnect() = default;
};

// One roof face: the plane through one outline edge rising into the footprint at the slope.
class RoofSurf {
public:
    SMaster<RoofSurf> master{this};
    bool exported = false;                // written once (ExportSurface)
    int index = -1;                       // the edge's position in the outline loop
    SObject<BaseSegment<double>> edge;    // copy of the outline edge (anticlockwise)
    BRay<double> plane;                   // origin: edge's first control point; unit normal
    Vec3<double> n{0.0, 0.0, 0.0};        // horizontal inward normal of the edge
    std::vector<SSlave<RoofSlope>> left;  // slopes at the edge's start side, from the edge up
    std::vector<SSlave<RoofSlope>> right; // slopes at the edge's end side, from the edge up
    SSlave<RoofConnect> back;             // link to the coplanar face before this one
    SSlave<RoofConnect> fwd;              // link to the coplanar face after this one
    mutable unsigned mark = 0;            // visited mark of the link walks

    // The face of one outline edge: the copy is reversed when orient is 0 (clockwise); the
    // plane contains the edge and rises towards t x up at angle from the work plane.
    RoofSurf(int index, BaseSegment<double> const& edgeSrc, double angle, e_CwAcw orient,
             Vec3<double> const& up);
    RoofSurf(RoofSurf const&) = delete;
    RoofSurf& operator=(RoofSurf const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<RoofSurf> const* ThisSMC() const { return &master; }
    virtual SSlave<RoofSurf> const* ThisSLC() const { return &master; }
    virtual SMaster<RoofSurf>* ThisSM() { return &master; }
    virtual SSlave<RoofSurf>* ThisSL() { return &master; }
    virtual ~RoofSurf();

    void AddLeftSlope(RoofSlope& s);
    void AddRightSlope(RoofSlope& s);
    // Drops dead references from both chains, keeping the order.
    void ShrinkSlopes();

    // The face before / after this one in its merged group, or null.
    RoofSurf* BackSurf() const;
    RoofSurf* FwdSurf() const;
    // Whether a and b are the same merged face (equal, or reached through back or forward
    // links); false when either is null.
    static bool RoofSurfIsEqual(RoofSurf const* a, RoofSurf const* b);
    // The open slope that still bounds the merged face on its left (through back links) or
    // right side (through forward links), or null.
    RoofSlope* CalcLeftOpenSlope() const;
    RoofSlope* CalcRightOpenSlope() const;

    // Writes this face, with the faces linked to it, as one flat face of polys (once).
    void ExportSurface(Polys& polys, Vec3<double> const& up);
};

// One straight skeleton segment between two faces.
class RoofSlope {
public:
    SMaster<RoofSlope> master{this};
    int id = -1;                // slot in the slope container
    int sense = -1;             // 0 rising, 1 falling, 2 level, -1 not computed
    SSlave<RoofSurf> leftFace;  // this slope is in its right chain
    SSlave<RoofSurf> rightFace; // this slope is in its left chain
    Vec2<double> origin{0.0, 0.0};
    Vec2<double> direction{0.0, 0.0}; // unit, or (0, 0) when degenerate
    SSlave<RoofPnt> start;
    SSlave<RoofPnt> end;       // null or dead: the slope is open
    mutable unsigned mark = 0; // visited mark of the forward walks

    // The outline slope at the vertex where leftFace's edge ends and rightFace's begins; makes
    // that vertex's point and appends it to pnts.
    RoofSlope(int id, Container<RoofPnt>& pnts, RoofSurf& leftFace, RoofSurf& rightFace,
              CSys<double> const& cs);
    // The slope that starts at the existing point p between leftFace (a's left face) and
    // rightFace (b's right face), a and b the incoming slopes that border the gap of p's fan.
    RoofSlope(int id, RoofPnt& p, RoofSlope const& a, RoofSlope const& b, RoofSurf& leftFace,
              RoofSurf& rightFace, CSys<double> const& cs, double tol);
    RoofSlope(RoofSlope const&) = delete;
    RoofSlope& operator=(RoofSlope const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<RoofSlope> const* ThisSMC() const { return &master; }
    virtual SSlave<RoofSlope> const* ThisSLC() const { return &master; }
    virtual SMaster<RoofSlope>* ThisSM() { return &master; }
    virtual SSlave<RoofSlope>* ThisSL() { return &master; }
    virtual ~RoofSlope() = default;

    RoofPnt* Start() const { return start.GetObj(); }
    RoofPnt* End() const { return end.GetObj(); }
    RoofSurf* LeftFace() const { return leftFace.GetObj(); }
    RoofSurf* RightFace() const { return rightFace.GetObj(); }
    bool IsClosed() const { return End() != nullptr; }

    // The parameter (distance along the slope) of a local point; 0 for a zero direction.
    double CalcT(Vec2<double> const& q) const;
    // Distance of a local point from the slope's line (from its origin for a zero direction).
    double CalcLineDist(Vec2<double> const& q) const;

    // The face met turning anticlockwise (clockwise) from this slope at p; null when p is
    // neither its start nor its end.
    RoofSurf* CalcPntSurfAcw(RoofPnt const* p) const;
    RoofSurf* CalcPntSurfCw(RoofPnt const* p) const;
    // The front of this slope's forward branch (first forward slope of each end point).
    RoofSlope* FindLastSlopeFwd();
    // Whether s is this slope or on its forward branch.
    bool IsInBranchFwd(RoofSlope const* s);

    // p lies inside this closed slope's segment.
    bool IsPntTouchingInside(RoofPnt const* p, double tol) const;
    // p lies on this slope's line between its start and the local point v.
    bool IsPntTouchingInside(RoofPnt const* p, Vec2<double> const& v, double tol) const;
    // This slope's ray, up to parameter length, crosses the closed slope other inside it.
    bool IsRayIntersectingInside(double length, RoofSlope const& other, double tol) const;
    // Where a (the left) and b (the right slope of one face) meet.
    static bool CalcIntersectPnt(Vec3<double>& world, Vec2<double>& local, RoofSlope const& a,
                                 RoofSlope const& b, CSys<double> const& cs, double tol);

    // One elimination step; true when the skeleton changed and the caller should call again.
    static bool Eliminate(Container<RoofSlope>& slopes, Container<RoofPnt>& pnts,
                          CSys<double> const& cs, double tol);
    // Tries the meeting of l (on the left side of a face) and r (on its right side); on success
    // both end at p and true is returned; on failure nothing has changed.
    static bool EliminateLeftRight(SSlave<RoofPnt>& p, RoofSlope& l, RoofSlope& r,
                                   Container<RoofSlope>& slopes, Container<RoofPnt>& pnts,
                                   CSys<double> const& cs, double tol);
};

// A skeleton node: an outline vertex or a meeting point.
class RoofPnt {
public:
    SMaster<RoofPnt> master{this};
    Vec3<double> pos{0.0, 0.0, 0.0};
    Vec2<double> local{0.0, 0.0};
    int pntI = -1;                      // index in the polygon set's point store; -1 none yet
    int slot = -1;                      // slot in the point container
    std::vector<SSlave<RoofSlope>> fan; // slopes starting or ending here, anticlockwise
    Container<RoofConnect> connections; // face links made here (owned)
    mutable unsigned mark = 0;          // visited mark of the path cuts

    // A point with s as its first fan member (s starts here); s may be null (empty fan).
    RoofPnt(Vec3<double> const& p, Vec2<double> const& l, int pntIndex, RoofSlope* s);
    RoofPnt(RoofPnt const&) = delete;
    RoofPnt& operator=(RoofPnt const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<RoofPnt> const* ThisSMC() const { return &master; }
    virtual SSlave<RoofPnt> const* ThisSLC() const { return &master; }
    virtual SMaster<RoofPnt>* ThisSM() { return &master; }
    virtual SSlave<RoofPnt>* ThisSL() { return &master; }
    virtual ~RoofPnt() = default;

    void ConnectStartPntSlope(RoofSlope& s);
    void ConnectEndPntSlope(RoofSlope& s);
    // s ends here, inserted right after (before) ref; nothing when ref is not in the fan.
    void ConnectEndPntSlopeAcw(RoofSlope const& ref, RoofSlope& s);
    void ConnectEndPntSlopeCw(RoofSlope const& ref, RoofSlope& s);
    // Inserts the outgoing slope s between the fan member bordering rightFace and the one
    // bordering leftFace; nothing (s keeps no start) when they are not neighbours.
    void ConnectStartPntSlopefAcw(RoofSurf const* rightFace, RoofSurf const* leftFace,
                                  RoofSlope& s);
    // Drops dead references from the fan, keeping the order.
    void ShrinkSlopes();

    int CalcFwdSlopeCount() const;
    RoofSlope* FindSlopeFwd() const;
    // The first open gap of the fan: a the member after it, b the one before it.
    bool CalcOpenEdges(RoofSlope*& a, RoofSlope*& b) const;
    // Links coplanar faces that meet at this point.
    void RefreshParallel(double tol);

    // Moves every slope of a to b; a stays in the container with an empty fan.
    static void MergeTwoPntAcw(RoofPnt& a, RoofPnt& b, RoofSurf const* s);
    // Deletes every slope and point that grows forward from p (p too when removePoint).
    static void DestroyPathFwd(RoofPnt& p, bool removePoint, Container<RoofSlope>& slopes,
                               Container<RoofPnt>& pnts);
};

// The height of a world point above the work plane: ((p - O)·Z) / (Z·Z), 0 when Z·Z is 0.
double RoofHeight(CSys<double> const& cs, Vec3<double> const& p);

// The roof over every flat face of polys that exists on entry: faces of the edges of its
// outline and of its holes (courtyards, roofed round) rising at angle from the skeleton of the
// footprint's wavefront (AutoRoofWavefront.h), at most maxIter wavefront events per footprint,
// the new points appended to the point store, the closed faces written as flat faces; each
// footprint face is turned to face down and stays as the roof's bottom, its holes kept. A face
// of a footprint without holes that did not close within the limit is left out, the rest
// stay; a footprint with holes whose faces do not all close is left out whole, its bottom
// deleted too (a roof round a courtyard is closed or not built), and counted in *refused
// (when given). A footprint kept with faces left out because the limit stopped its wavefront
// first is counted in *cut (when given). Returns the number of events taken.
int AllocAutoRoofPolys(Polys& polys, double angle, int maxIter, double tol, CSys<double> const& cs,
                       int* refused = nullptr, int* cut = nullptr);
