// The NURBS surface's edges in terms of its parameters: edge and surface parameters, iso
// curves across an edge, iso parameters along an edge, frames at surface and edge points,
// control-leg tangents at edge ends, the spots of the legacy edge rounding and the iso grid of
// points and normals that the host's tessellation reads.

#include "base/VectorArray.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/KnotRefine.h"
#include "geom/segment/EdgSpot.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurfN.h"

namespace {

// Whether a knot vector has a degree and at least one span (what the evaluators need).
template <class T>
bool SurfIsEvaluable(BKnot<T> const& k) {
    int const p = k.Degree();
    // Degree p needs p + 1 control points for one span, hence 2p + 2 knots: 8 for a cubic, 2 for
    // degree 0.
    return p >= 0 && p <= 3 && k.Count() >= 2 * p + 2;
}

// StartOf and EndOf give zero for an unusable knot vector, so the parameter conversions below can
// be called on an empty surface without reading knots that do not exist.
template <class T>
T StartOf(BKnot<T> const& k) {
    return SurfIsEvaluable(k) ? k.StartT() : T(0);
}
template <class T>
T EndOf(BKnot<T> const& k) {
    return SurfIsEvaluable(k) ? k.EndT() : T(0);
}

// The unit of v, or false with the zero vector.
template <class T>
bool Unit(Vec3<T>& v) {
    T const len = v.Length();
    // The negated test also catches a NaN length, which would pass a plain len <= 0 check and end
    // up in the division.
    if (!(len > T(0))) {
        v = Vec3<T>(T(0), T(0), T(0));
        return false;
    }
    v = v / len;
    return true;
}

} // namespace

// ---- Edge and surface parameters ------------------------------------------------------------

template <class T>
T NurbsSurface<T>::CalcEdgT_tU(int e, T t) const {
    // The four edges form one loop around the parameter rectangle: edge 0 runs with rising u at
    // the lowest v, edge 1 with rising v at the highest u, edge 2 with falling u at the highest v,
    // edge 3 with falling v at the lowest u. The u of an edge point is therefore t, fixed, or
    // mirrored. With u from 0 to 2, t = 0.5 on edge 2 gives u = 0 + 2 - 0.5 = 1.5. An unknown edge
    // gives -1.
    T const a = StartOf(this->m_knot_u);
    T const b = EndOf(this->m_knot_u);
    switch (e) {
    case 0:
        return t;
    case 1:
        return b;
    case 2:
        return a + b - t;
    case 3:
        return a;
    default:
        return T(-1);
    }
}

// The v half of the same loop. It must stay in step with CalcEdgT_tU, since callers combine the
// two results into one surface point.
template <class T>
T NurbsSurface<T>::CalcEdgT_tV(int e, T t) const {
    T const a = StartOf(this->m_knot_v);
    T const b = EndOf(this->m_knot_v);
    switch (e) {
    case 0:
        return a;
    case 1:
        return t;
    case 2:
        return b;
    case 3:
        return a + b - t;
    default:
        return T(-1);
    }
}

// Opposite edges run in opposite directions, so the same u or v has a mirrored parameter on the
// other side. With u from 0 to 2, t = 0.5 on edge 0 lies at u = 0.5; the result 1.5 on edge 2
// mirrors back to u = 0.5. Applying the method twice, the second time with the opposite edge,
// returns the first t.
template <class T>
T NurbsSurface<T>::CalcOpposEdgT(int e, T t) const {
    if (e == 0 || e == 2) return StartOf(this->m_knot_u) + EndOf(this->m_knot_u) - t;
    if (e == 1 || e == 3) return StartOf(this->m_knot_v) + EndOf(this->m_knot_v) - t;
    return T(-1);
}

// The inverse of CalcEdgT_tU and CalcEdgT_tV for a point on edge e. Only the coordinate along the
// edge is read, so a point off the edge is projected onto it in parameter space. An unknown edge
// gives 0 here, not -1.
template <class T>
T NurbsSurface<T>::CalcSurCutUV_EdgT(int e, Vec2<T> const& uv) const {
    switch (e) {
    case 0:
        return uv.x;
    case 1:
        return uv.y;
    case 2:
        return StartOf(this->m_knot_u) + EndOf(this->m_knot_u) - uv.x;
    case 3:
        return StartOf(this->m_knot_v) + EndOf(this->m_knot_v) - uv.y;
    default:
        return T(0);
    }
}

// ---- Iso curves -----------------------------------------------------------------------------

template <class T>
int NurbsSurface<T>::CalcIsoSeg(NurbsSegment<T>& out, int e, T t) const {
    // The result tells which parameter is fixed: 0 for u, 1 for v, -1 for an unknown edge, which
    // leaves out untouched. The t of edges 2 and 3 is mirrored into a surface parameter first. The
    // curve keeps the surface's own rising direction whatever the edge, so it begins at edge e for
    // edges 0 and 3 but arrives there for edges 1 and 2.
    switch (e) {
    case 0:
        CalcIsoSeg_tUfix(out, t);
        return 0;
    case 1:
        CalcIsoSeg_tVfix(out, t);
        return 1;
    case 2:
        CalcIsoSeg_tUfix(out, CalcEdgT_tU(2, t));
        return 0;
    case 3:
        CalcIsoSeg_tVfix(out, CalcEdgT_tV(3, t));
        return 1;
    default:
        return -1;
    }
}

namespace {

// The control polygon of the iso curve at a fixed parameter x of one direction (alongU: x is
// a u and the curve runs along V): x inserted p times into a copy of the grid, then the line
// at x's span. At and beyond the ends of an open direction the boundary line is the curve's
// control polygon as it stands.
template <class T>
void IsoLine(ObjectArray<PntPw<T>>& out, ObjectGrid<PntPw<T>> const& grid, BKnot<T> const& knot,
             bool closed, T x, bool alongU) {
    int const p = knot.Degree();
    int const lines = alongU ? grid.CountU() : grid.CountV();
    int const across = alongU ? grid.CountV() : grid.CountU();
    out.ReAlloc(across);
    auto take = [&](ObjectGrid<PntPw<T>> const& g, int line) {
        for (int k = 0; k < across; ++k) out[k] = alongU ? g[line][k] : g[k][line];
    };
    // These two shortcuts also clamp x for an open direction. A closed direction goes through knot
    // insertion even at its ends.
    if (!closed && x <= knot.StartT()) {
        take(grid, 0);
        return;
    }
    if (!closed && x >= knot.EndT()) {
        take(grid, lines - 1);
        return;
    }
    int const r = knot.FindSpan(x);
    DynamicArray<T> list;
    for (int k = 0; k < p; ++k) list.Add(x, p);
    ObjectGrid<PntPw<T>> refined;
    BKnot<T> kRefined;
    // Degree 0 needs no insertion: the surface is constant across a span, so line r of the
    // unrefined grid is already the result.
    bool ok = p == 0;
    if (!ok) {
        if (alongU)
            ok = RefineSurKnotU_Legacy<T, Vec4<T>, PntPw<T>>(refined, kRefined, grid, knot, list);
        else
            ok = RefineSurKnotV_Legacy<T, Vec4<T>, PntPw<T>>(refined, kRefined, grid, knot, list);
    }
    ObjectGrid<PntPw<T>> const& src = p == 0 ? grid : refined;
    int const have = alongU ? src.CountU() : src.CountV();
    // A failed refinement or a span outside the lines gives an empty polygon, so callers can
    // recognise the failure by the missing control points.
    if (!ok || r < 0 || r >= have) {
        out.ReAlloc(0);
        return;
    }
    take(src, r);
}

} // namespace

template <class T>
void NurbsSurface<T>::CalcIsoSeg_tUfix(NurbsSegment<T>& out, T u) const {
    // An unusable surface leaves out exactly as it was passed in, so a reused segment keeps its
    // earlier curve.
    if (!SurfIsEvaluable(this->m_knot_u) || !SurfIsEvaluable(this->m_knot_v) || CountU() < 1 ||
        CountV() < 1)
        return;
    IsoLine(out.m_cp, m_cp_grid, this->m_knot_u, this->m_closed_u, u, true);
    // The curve runs along V and so takes the V knots unchanged; refinement touched only the U
    // direction. They are set even if IsoLine returned no control points.
    out.m_knot = this->m_knot_v;
}

template <class T>
void NurbsSurface<T>::CalcIsoSeg_tVfix(NurbsSegment<T>& out, T v) const {
    if (!SurfIsEvaluable(this->m_knot_u) || !SurfIsEvaluable(this->m_knot_v) || CountU() < 1 ||
        CountV() < 1)
        return;
    IsoLine(out.m_cp, m_cp_grid, this->m_knot_v, this->m_closed_v, v, false);
    out.m_knot = this->m_knot_u;
}

template <class T>
void NurbsSurface<T>::CalcEdgIsoT(DynamicArray<T>& out, int e) const {
    if (e < 0 || e > 3) return;
    // Odd edges run along V, even ones along U.
    bool const inV = (e & 1) != 0;
    BKnot<T> const& k = inV ? this->m_knot_v : this->m_knot_u;
    // An unknown edge has already returned with out untouched, while an unusable knot vector
    // leaves it empty. The values are used as edge parameters by CalcEdgSpots, which leaves the
    // mirroring for edges 2 and 3 to CalcEdgCSys.
    out.Reset();
    if (!SurfIsEvaluable(k)) return;
    k.Calc5IsoT(out, 1, inV ? this->m_closed_v : this->m_closed_u, e_IsoRangeOpenEnd);
}

// ---- Frames and tangents --------------------------------------------------------------------

template <class T>
bool NurbsSurface<T>::CalcPntCSys(CSys<T>& out, T u, T v) const {
    Vec3<T> const zero(T(0), T(0), T(0));
    // Axes are cleared first so that an early return leaves zero vectors; the origin is set even
    // when the result is false.
    out.i = out.j = out.k = zero;
    CalcPnt(out.origin, u, v);
    SurfN<T> s;
    s.Alloc(this->m_knot_u, u, this->m_closed_u, this->m_knot_v, v, this->m_closed_v);
    // The derivative evaluation reads the control points around (u, v) directly, so their indices
    // must be known to lie in the grid first.
    if (!s.IsSupportIn(CountU(), CountV())) return false;
    // First order uses indices 0 and 1 in each direction, so 2 by 2 entries suffice; a higher
    // order needs larger arrays. A and W hold the derivatives of the weighted points and of the
    // weights, from which RatSurfaceDerivs forms the true derivatives S.
    Vec3<T> a0[2], a1[2];
    T w0[2], w1[2];
    Vec3<T> s0[2], s1[2];
    Vec3<T>* A[2] = {a0, a1};
    T* W[2] = {w0, w1};
    Vec3<T>* S[2] = {s0, s1};
    SurfaceDerivsAlg1(this->m_knot_u, this->m_knot_v, m_cp_grid, u, v, 1, A, W);
    RatSurfaceDerivs<T>(A, W, 1, S);
    Vec3<T> i = S[1][0];
    Vec3<T> j = S[0][1];
    bool const hasI = Unit(i);
    bool const hasJ = Unit(j);
    out.i = i;
    out.j = j;
    if (hasI && hasJ) {
        // The order is j cross i, not i cross j: with i along x and j along y, k points along -z.
        // The tangents i and j keep their true directions and need not be perpendicular.
        Vec3<T> k = j.Cross(i);
        Unit(k);
        out.k = k;
        return true;
    }
    // With one tangent missing, as where an edge collapses to a point, the normal comes from
    // CalcRayNorm and the missing axis is built perpendicular to the other two. Both cross
    // products below keep the k = j cross i orientation.
    if (!hasI && !hasJ) return false;
    BRay<T> n;
    if (!CalcRayNorm(n, u, v)) return false;
    out.k = n.direction;
    if (hasJ)
        out.i = out.k.Cross(j);
    else
        out.j = i.Cross(out.k);
    return true;
}

template <class T>
void NurbsSurface<T>::CalcEdgCSys(CSys<T>& out, int e, T t) const {
    CalcPntCSys(out, CalcEdgT_tU(e, t), CalcEdgT_tV(e, t));
    // Copies are needed because the cases overwrite both axes. Each case turns the frame by
    // quarter turns about k, so that i follows the edge's direction of travel and j points into
    // the surface. On edge 1, at the highest u, i becomes the v tangent and j the reversed u
    // tangent. k stays valid since the turn keeps the orientation.
    Vec3<T> const i = out.i;
    Vec3<T> const j = out.j;
    switch (e) {
    case 1:
        out.i = j;
        out.j = i * T(-1);
        break;
    case 2:
        out.i = i * T(-1);
        out.j = j * T(-1);
        break;
    case 3:
        out.i = j * T(-1);
        out.j = i;
        break;
    default:
        break;
    }
}

namespace {

// Grid positions (A, B) of the first (start) or last (end) control leg of edge e.
bool EdgLeg(int e, bool start, int nU, int nV, int& au, int& av, int& bu, int& bv) {
    // A to B follows the edge's direction of travel at both ends. With nU = 4, edge 0 has the legs
    // 0 to 1 and 2 to 3, while edge 2 has 3 to 2 and 1 to 0. With a single line, indices such as
    // -1 or 1 come out, which LegTan rejects.
    switch (e) {
    case 0:
        av = bv = 0;
        au = start ? 0 : nU - 2;
        bu = start ? 1 : nU - 1;
        return true;
    case 1:
        au = bu = nU - 1;
        av = start ? 0 : nV - 2;
        bv = start ? 1 : nV - 1;
        return true;
    case 2:
        av = bv = nV - 1;
        au = start ? nU - 1 : 1;
        bu = start ? nU - 2 : 0;
        return true;
    case 3:
        au = bu = 0;
        av = start ? nV - 1 : 1;
        bv = start ? nV - 2 : 0;
        return true;
    default:
        return false;
    }
}

template <class T>
bool LegTan(Vec3<T>& out, ObjectGrid<PntPw<T>> const& g, int e, bool start) {
    out = Vec3<T>(T(0), T(0), T(0));
    int const nU = g.CountU();
    int const nV = g.CountV();
    int au = 0, av = 0, bu = 0, bv = 0;
    if (!EdgLeg(e, start, nU, nV, au, av, bu, bv)) return false;
    // The edge needs two points along it.
    if (au < 0 || bu < 0 || av < 0 || bv < 0 || au >= nU || bu >= nU || av >= nV || bv >= nV)
        return false;
    out = g[bu][bv].CalcCp() - g[au][av].CalcCp();
    // Coinciding control points give false and the zero vector, as on an edge collapsed to a
    // point.
    return Unit(out);
}

} // namespace

template <class T>
bool NurbsSurface<T>::CalcEdgStartTan(Vec3<T>& out, int e) const {
    return LegTan(out, m_cp_grid, e, true);
}

template <class T>
bool NurbsSurface<T>::CalcEdgEndTan(Vec3<T>& out, int e) const {
    return LegTan(out, m_cp_grid, e, false);
}

template <class T>
void NurbsSurface<T>::CalcEdgSpots(Container<EdgSpot<T>>& out, int e,
                                   NurbsSurface<T> const* neighbour) const {
    if (e < 0 || e > 3) return;
    DynamicArray<T> ts;
    CalcEdgIsoT(ts, e);
    out.ReAllocMem(out.Length() + ts.Length());
    // Spots are appended, so entries already in out stay; first marks where this edge's own begin.
    int const first = out.Length();
    for (int k = 0; k < ts.Length(); ++k) {
        CSys<T> f;
        CalcEdgCSys(f, e, ts[k]);
        EdgSpot<T>& s = out.AddEmptyM(ts.Length());
        s.t = ts[k];
        s.origin = f.origin;
        s.i = f.i;
        s.j = f.j;
        s.k = f.k;
        s.hasEndTan = false;
    }
    if (neighbour == nullptr || out.Length() == first) return;
    // Edge prev ends at the corner where e starts, and next starts where e ends, so their tangents
    // there belong to the first and last spot. For e = 0 these are edges 3 and 1.
    int const prev = (e + 3) % 4;
    int const next = (e + 1) % 4;
    EdgSpot<T>& a = *out[first];
    a.hasEndTan = true;
    // A collapsed side edge has no leg to take a direction from, so the neighbour's edge is read
    // instead. It is addressed by the same edge number, so the neighbour must be laid out with
    // matching edge numbering.
    NurbsSurface<T> const& pa =
        IsGridEdgSingularFnc(m_cp_grid, static_cast<e_AcwEdg4>(prev)) ? *neighbour : *this;
    pa.CalcEdgEndTan(a.endTan, prev);
    EdgSpot<T>& b = *out[out.Length() - 1];
    b.hasEndTan = true;
    NurbsSurface<T> const& pb =
        IsGridEdgSingularFnc(m_cp_grid, static_cast<e_AcwEdg4>(next)) ? *neighbour : *this;
    pb.CalcEdgStartTan(b.endTan, next);
}

// ---- The iso grid -----------------------------------------------------------------------------

template <class T>
Vec2<int> NurbsSurface<T>::EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& pnts,
                                            VectorArray<Vec3<T>, T>* norms, int n,
                                            e_IsoRange const& range) const {
    // Clearing before the checks makes the arrays agree with the returned (0, 0) for an unusable
    // surface.
    pnts.Reset();
    if (norms != nullptr) norms->Reset();
    if (!SurfIsEvaluable(this->m_knot_u) || !SurfIsEvaluable(this->m_knot_v))
        return Vec2<int>(0, 0);
    if (n < 1) n = 1;
    DynamicArray<T> us;
    DynamicArray<T> vs;
    // Fewer than three control points allow at most degree 1, so the surface is straight in that
    // direction and n is replaced by 1.
    this->m_knot_u.Calc5IsoT(us, CountU() < 3 ? 1 : n, this->m_closed_u, range);
    this->m_knot_v.Calc5IsoT(vs, CountV() < 3 ? 1 : n, this->m_closed_v, range);
    int const cu = us.Length();
    int const cv = vs.Length();
    pnts.ReAlloc(cu * cv);
    if (norms != nullptr) norms->ReAlloc(cu * cv);
    for (int b = 0; b < cv; ++b)
        for (int a = 0; a < cu; ++a) {
            // u runs fastest: with cu = 3, the point at a = 2, b = 1 is stored at index 5. Callers
            // need the returned counts to index the arrays, and norms uses the same positions as
            // pnts.
            int const at = b * cu + a;
            CalcPnt(pnts[at], us[a], vs[b]);
            if (norms != nullptr) {
                BRay<T> r;
                CalcRayNorm(r, us[a], vs[b]);
                (*norms)[at] = r.direction;
            }
        }
    return Vec2<int>(cu, cv);
}

// Uses the same checks, the same lower limit for n and the same replacement by 1 as
// EvalIsoPntsNorms. A change to one must be made in the other, or the count no longer predicts the
// size of the grid.
template <class T>
long double NurbsSurface<T>::CalcIsoPntCount(int n, e_IsoRange const& range) const {
    if (!SurfIsEvaluable(this->m_knot_u) || !SurfIsEvaluable(this->m_knot_v)) return 0;
    if (n < 1) n = 1;
    return this->m_knot_u.CalcIsoCount(CountU() < 3 ? 1 : n, this->m_closed_u, range) *
           this->m_knot_v.CalcIsoCount(CountV() < 3 ? 1 : n, this->m_closed_v, range);
}

// The template bodies live in this source file, so other source files can link only the
// instantiations listed here. A new member defined above needs its own line if it is used
// elsewhere, and another scalar type needs its own use of the macro.
#define VEMRO_NURBS_SURFACE_EDGE(T)                                                                \
    template T NurbsSurface<T>::CalcEdgT_tU(int, T) const;                                         \
    template T NurbsSurface<T>::CalcEdgT_tV(int, T) const;                                         \
    template T NurbsSurface<T>::CalcOpposEdgT(int, T) const;                                       \
    template T NurbsSurface<T>::CalcSurCutUV_EdgT(int, Vec2<T> const&) const;                      \
    template int NurbsSurface<T>::CalcIsoSeg(NurbsSegment<T>&, int, T) const;                      \
    template void NurbsSurface<T>::CalcIsoSeg_tUfix(NurbsSegment<T>&, T) const;                    \
    template void NurbsSurface<T>::CalcIsoSeg_tVfix(NurbsSegment<T>&, T) const;                    \
    template void NurbsSurface<T>::CalcEdgIsoT(DynamicArray<T>&, int) const;                       \
    template bool NurbsSurface<T>::CalcPntCSys(CSys<T>&, T, T) const;                              \
    template void NurbsSurface<T>::CalcEdgCSys(CSys<T>&, int, T) const;                            \
    template bool NurbsSurface<T>::CalcEdgStartTan(Vec3<T>&, int) const;                           \
    template bool NurbsSurface<T>::CalcEdgEndTan(Vec3<T>&, int) const;                             \
    template void NurbsSurface<T>::CalcEdgSpots(Container<EdgSpot<T>>&, int,                       \
                                                NurbsSurface<T> const*) const;                     \
    template Vec2<int> NurbsSurface<T>::EvalIsoPntsNorms(                                          \
        VectorArray<Vec3<T>, T>&, VectorArray<Vec3<T>, T>*, int, e_IsoRange const&) const;         \
    template long double NurbsSurface<T>::CalcIsoPntCount(int, e_IsoRange const&) const;
VEMRO_NURBS_SURFACE_EDGE(double)
VEMRO_NURBS_SURFACE_EDGE(float)
#undef VEMRO_NURBS_SURFACE_EDGE
