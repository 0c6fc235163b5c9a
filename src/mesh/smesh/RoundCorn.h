#pragma once

// RoundCorn: the corner patch that closes a vertex where rounded edges meet. The smart mesh's
// points refer to it without owning it, so it manages its own lifetime through the master it
// embeds; the rounding stage fills it in.
//
// One corner is built per mesh vertex, after every rounded edge has its RoundEdg and before
// anything is drawn. Depending on how many edges meet at the vertex and how many of them are
// rounded, it closes a rounding's open end with a flat triangle against the corner point,
// welds the end patches of two roundings together, or fills the hole between three or four
// roundings with one flat face or one NURBS patch. Its patches and flat faces refer to the
// output point store (the remap's target); Draw hands them to the output polygon set.
//
// Double only: the smart mesh works in double precision.

#include "base/Container.h"
#include "base/SMaster.h"

template <class T>
class NurbsCurve;
template <class T>
class NurbsSurface;
template <class T>
class Remap;
class Polys;
class RoundEdg;
class SPnt;

class RoundCorn {
public:
    SMaster<RoundCorn> master{this};
    SSlave<SPnt> point;                      // the smart point the corner was built for
    Container<NurbsSurface<double>> patches; // owned; slots emptied by Draw
    Container<NurbsCurve<double>> faces;     // owned closed loops of the flat faces
    // Where three or four roundings meet, the one piece that fills the corner: its patch, or
    // its flat face's index in faces (-1 for none).
    bool filled = false;
    int filledFace = -1;

    // Builds the corner at p's mesh vertex: links itself to the points of the vertex that
    // have no live corner, then closes, welds or fills the roundings that end there. remap
    // maps source point indices into its target store, which receives the new geometry. tol
    // and srcPntCount take no part.
    RoundCorn(Remap<double>& remap, SPnt& p, double tol, int srcPntCount);
    RoundCorn(RoundCorn const&) = delete;
    RoundCorn& operator=(RoundCorn const&) = delete;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<RoundCorn> const* ThisSMC() const { return &master; }
    virtual SSlave<RoundCorn> const* ThisSLC() const { return &master; }
    virtual SMaster<RoundCorn>* ThisSM() { return &master; }
    virtual SSlave<RoundCorn>* ThisSL() { return &master; }
    // Deletes the flat faces, the remaining patches, then releases the master.
    virtual ~RoundCorn();

    // Closes the end of rounding e at p with a flat triangle: e's boundary at p and two lines
    // to the corner point (copied into the remap's target on first use). The triangle's normal
    // makes at most 90 degrees with e's tangent pointing away from p, when both exist. The new
    // face's index, or -1 when e has no boundary at p or the corner point cannot be mapped.
    int PatchEdgEnd(Remap<double>& remap, RoundEdg const& e, SPnt const& p);

    // Moves the patches (their slots emptied) and copies of the flat faces into out's
    // surfaces, each with the host element and sketch colour of the corner point's polygon
    // surface and no material.
    void Draw(Polys& out);
};
