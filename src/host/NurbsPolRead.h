#pragma once

// Reading the NURBS polygons "CUR2" and "WSUR" as the host hands them, in single precision
// (held in float, or widened to double for a display that evaluates in double and rounds only
// its results), through the polygon-type access that the host hands a polygon handler's callbacks:
// the segments of a curve or of the loops of a flat trimmed surface, the control grid of a grid
// surface, the "CHCK" vertex count and the change check (a fold over the control points and weights
// that reads no knots). The record format and its field order are those of the tag codec (LwPol.h);
// the two polygon types (NurbCurveType.h, NurbSurfaceType.h) and their fuzz target share these
// readers.
//
// The records come from the scene and are never trusted: every count is checked against the
// polygon's vertices before anything is sized by it, and a record that could not be evaluated
// (a degree not below its control count, knots that are not finite and non-decreasing, repeat
// a knot more than degree + 1 times or leave an empty domain, a weight that is not finite and
// positive) reads as a failure. Knots closer than the single precision of the display can tell
// apart are merged first. A failed read
// answers false or null; the caller then shows nothing for the polygon.
//
// Host user-interface thread only (the access calls the host); allocates only the elements it
// answers.

#include "base/Vec3.h"
#include "geom/knot/BKnot.h"
#include "host/LwPol.h"

#include <cmath>

template <class T>
class NurbsCurve;
template <class T>
class NurbsSegment;
template <class T>
class NurbsSurface;

// ---- Display division -------------------------------------------------------------------------

// Steps per iso interval when NURBS curves and surfaces are drawn: the NURBS division of the
// legacy option block, a value below 1 taken as 1; the default while no options are loaded.
inline constexpr int c_nurbsDisplayDivDefault = 16;
int NurbsDisplayDiv();

// ---- Polygon access ---------------------------------------------------------------------------

// The vertices of one polygon as the handler sees them.
class NurbsPolVerts {
public:
    NurbsPolVerts(st_LWPolygonTypeAccess* access, st_GCorePolygon* pol);
    int Count() const { return m_count; }
    // The position of vertex i; false for an index outside the polygon.
    bool Position(int i, Vec3<float>& out) const;

private:
    st_LWPolygonTypeAccess* m_access;
    st_GCorePolygon* m_pol;
    int m_count = 0;
};

// The three texts of a NURBS polygon ("NURB", "NKNT", "NWGT", single tags or chains).
struct NurbsPolTexts {
    LWChunkString nurb;
    LWChunkString knots;
    LWChunkString weights;

    // False when any of the three is missing.
    bool Read(LwPolRead const& reader, st_GCorePolygon* pol);
    // "NURB" and "NWGT" only, for the change check.
    bool ReadCheckTexts(LwPolRead const& reader, st_GCorePolygon* pol);
};

// What the "CHCK" tag of a surface polygon says about its vertex count.
enum class e_ChckState : int {
    c_missing = 0,  // no "CHCK" tag
    c_agrees = 1,   // decodes to the polygon's vertex count
    c_disagrees = 2 // does not decode, or to another count
};
e_ChckState ReadChck(LwPolRead const& reader, st_GCorePolygon* pol, int vertexCount);

// ---- Degrees ----------------------------------------------------------------------------------

// How a stored degree code becomes the degree of n control points.
enum class e_NurbsDegRule : int {
    // Curve polygons: the code itself, 1 to 3 and below n.
    c_curve = 0,
    // Loops of flat trimmed surfaces: (code + 4) remainder 4, below n.
    c_loop = 1,
    // Grid surfaces: (code + 4) remainder 4, lowered to n - 1 where it is not below n.
    c_grid = 2
};
// The degree, or -1 where the rule refuses it (n below 1 included).
int NurbsPolDegree(int code, int n, e_NurbsDegRule rule);

// ---- Knot vectors -----------------------------------------------------------------------------

// A knot vector whose numbers can be walked: a degree, at least 2p + 2 knots, all finite and
// non-decreasing.
template <class T>
bool IsOrderedKnot(BKnot<T> const& k) {
    int const p = k.Degree();
    if (p < 0 || k.Count() < 2 * p + 2) return false;
    for (int i = 0; i < k.Count(); ++i) {
        if (!std::isfinite(k[i])) return false;
        if (i > 0 && k[i] < k[i - 1]) return false;
    }
    return true;
}

// An ordered knot vector every basis function of which has a span to live on (no knot repeated
// more than p + 1 times: a control point without influence has no iso parameter), and a domain
// of some length.
template <class T>
bool HasKnotSpans(BKnot<T> const& k) {
    int const p = k.Degree();
    for (int i = 0; i + p + 1 < k.Count(); ++i)
        if (!(k[i] < k[i + p + 1])) return false;
    return k.StartT() < k.EndT();
}

// A knot vector the evaluators can walk.
template <class T>
bool IsEvaluableKnot(BKnot<T> const& k) {
    return IsOrderedKnot(k) && HasKnotSpans(k);
}

// ---- Elements ---------------------------------------------------------------------------------

// One segment at the texts' cursors: its control-point count from "NURB", degree code and
// knots from "NKNT", a weight per control point from "NWGT", the positions of the polygon
// vertices from next on, stored as (x·w, y·w, z·w, w) with the vertex index as point index;
// next moves past them. Null on any failure.
// Read at the width T: the positions and numbers the host hands in single precision, widened
// to double for a display that evaluates in double and rounds only its results.
template <class T>
NurbsSegment<T>* ReadNurbsPolSegment(NurbsPolTexts& t, NurbsPolVerts const& verts, int& next,
                                     e_NurbsDegRule rule);
// count segments into curve (appended in order, count as the reserve hint); on a failure the
// curve is reset and false answered.
template <class T>
bool ReadNurbsPolSegments(NurbsCurve<T>& curve, NurbsPolTexts& t, NurbsPolVerts const& verts,
                          int& next, int count, e_NurbsDegRule rule);
// The grid of a grid surface after its kind: nu and nv from "NURB", the U and V degrees and
// knots from "NKNT", nu × nv weights from "NWGT" row by row with the vertices in order. The
// surface is closed in a direction whose first knot differs from knot p. False (the grid left
// empty) on any failure.
template <class T>
bool ReadNurbsPolGrid(NurbsSurface<T>& s, NurbsPolTexts& t, NurbsPolVerts const& verts);

// ---- Change check -----------------------------------------------------------------------------

// Fold (x·w, y·w, z·w, w) of control points into sum with Vec4<float>::WangSumF32, in the
// order the element readers store them, reading only counts from "NURB" and weights from
// "NWGT" (no knots). False on a count or weight that does not read or a vertex index past the
// polygon.
// count segments at the cursors, their points from vertex next on (next moves past them).
bool FoldNurbsPolSegments(unsigned& sum, NurbsPolTexts& t, NurbsPolVerts const& verts, int& next,
                          int count);
// A grid after its kind: nu and nv, then the nu × nv points row by row.
bool FoldNurbsPolGrid(unsigned& sum, NurbsPolTexts& t, NurbsPolVerts const& verts);
