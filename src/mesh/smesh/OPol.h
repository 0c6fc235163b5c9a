#pragma once

// OPol: the offset polygon of one smart polygon, which computes the faces that replace it.
// The smart polygon owns it (and destroys it through the virtual destructor); the flat and
// NURBS kinds implement the four stages. Creating one gives every edge of the polygon its
// shared-edge record, unless the neighbour made it already.

#include "base/Container.h"
#include "base/SMaster.h"

template <class T>
class BaseSegment;
template <class T>
class NurbsCurve;
template <class T>
class Remap;
template <class T>
class UniCut;
class Polys;
class SPnt;
class SPol;
class SrcObj;

class OPol {
public:
    SPol& spol; // the polygon replaced; it owns this

    // Stores spol and creates the missing shared-edge records of its edges.
    explicit OPol(SPol& polygon);
    OPol(OPol const&) = delete;
    OPol& operator=(OPol const&) = delete;

    virtual ~OPol() = default;
    // Reports the cuts that this polygon's offsets make on its own edges.
    virtual void CutSharedEdges(double tol) = 0;
    // Builds the new boundaries and surfaces from the edges' chunks.
    virtual void Divide(Remap<double>& remap, double tol) = 0;
    // The corner patch at pointIndex along rail; false when none was made.
    virtual bool RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves,
                             int pointIndex, BaseSegment<double> const& rail) = 0;
    // Moves the results into polys.
    virtual void DrawExclude(Polys& polys) = 0;

    // The flat kind for a flat surface, otherwise the NURBS kind; the flag does not take part
    // in the choice.
    static OPol* Create(SPol& polygon, bool flag, double tol);

    // Records a cut at parameter t of pnt's segment on pnt's edge and carries it across the
    // band of NURBS quads beyond, up to a border edge, a flat polygon or back at pnt. The
    // first cut recorded or extended on the way, or empty.
    SSlave<UniCut<double>> AddShaEdgUCut(double t, SrcObj const& src, SPnt* pnt, double tol);
};
