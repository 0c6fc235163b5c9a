#include "host/NurbsPolRead.h"

#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "base/Vec4.h"
#include "base/WrapIndex.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "options/OptLeg.h"

#include <cmath>

int NurbsDisplayDiv() {
    if (options.m_obj == nullptr) return c_nurbsDisplayDivDefault;
    return options.m_obj->NurbsDiv();
}

// ---- Polygon access ---------------------------------------------------------------------------

NurbsPolVerts::NurbsPolVerts(st_LWPolygonTypeAccess* access, st_GCorePolygon* pol)
    : m_access(access), m_pol(pol) {
    if (m_access && m_access->vertexCount) m_count = m_access->vertexCount(m_access->hostData, pol);
    if (m_count < 0 || !m_access || !m_access->vertexPoint || !m_access->pointPosition) m_count = 0;
}

bool NurbsPolVerts::Position(int i, Vec3<float>& out) const {
    if (i < 0 || i >= m_count) return false;
    float p[3] = {0.0f, 0.0f, 0.0f};
    m_access->pointPosition(m_access->hostData, m_access->vertexPoint(m_access->hostData, m_pol, i),
                            p);
    out = Vec3<float>(p[0], p[1], p[2]);
    return true;
}

bool NurbsPolTexts::Read(LwPolRead const& reader, st_GCorePolygon* pol) {
    return LwPol::ReadPolTag(nurb, reader, pol, 0, 0, VH_TAG_NURB, VH_TAG_NURB_CHAIN) &&
           LwPol::ReadPolTag(knots, reader, pol, 0, 0, VH_TAG_NKNT, VH_TAG_NKNT_CHAIN) &&
           LwPol::ReadPolTag(weights, reader, pol, 0, 0, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN);
}

bool NurbsPolTexts::ReadCheckTexts(LwPolRead const& reader, st_GCorePolygon* pol) {
    return LwPol::ReadPolTag(nurb, reader, pol, 0, 0, VH_TAG_NURB, VH_TAG_NURB_CHAIN) &&
           LwPol::ReadPolTag(weights, reader, pol, 0, 0, VH_TAG_NWGT, VH_TAG_NWGT_CHAIN);
}

e_ChckState ReadChck(LwPolRead const& reader, st_GCorePolygon* pol, int vertexCount) {
    char const* text = reader.GetPolTag(pol, VH_TAG_CHCK);
    if (!text) return e_ChckState::c_missing;
    LWChunkString c(text);
    int n = 0;
    return c.ChunkReadInt(n) && n == vertexCount ? e_ChckState::c_agrees : e_ChckState::c_disagrees;
}

// ---- Degrees ----------------------------------------------------------------------------------

int NurbsPolDegree(int code, int n, e_NurbsDegRule rule) {
    if (n < 1) return -1;
    if (rule == e_NurbsDegRule::c_curve) return code >= 1 && code <= 3 && code < n ? code : -1;
    int p = WrapIndex(code, 4);
    if (p < n) return p;
    return rule == e_NurbsDegRule::c_grid ? n - 1 : -1;
}

// ---- Elements ---------------------------------------------------------------------------------

namespace {

// Knots closer than this fraction of the vector's extent are one knot at the single
// precision the display reads them in; kept apart, so small a span only gives basis ratios
// that overflow.
constexpr float c_knotMergeRel = 1e-6f;

// Makes the knot vector one the evaluators can walk, or answers false: finite and
// non-decreasing, knots closer than c_knotMergeRel of the extent merged, no knot repeated more
// than p + 1 times, a domain of some length.
template <class T>
bool MakeEvaluableKnot(BKnot<T>& k) {
    if (!IsOrderedKnot(k)) return false;
    T const extent = k[k.Count() - 1] - k[0];
    if (!std::isfinite(extent)) return false;
    for (int i = 1; i < k.Count(); ++i)
        if (k[i] - k[i - 1] < extent * T(c_knotMergeRel)) k[i] = k[i - 1];
    // Merging keeps the vector ordered; it may leave a knot repeated past p + 1.
    return HasKnotSpans(k);
}

// A weight that gives the control point a position.
bool IsUsableWeight(float w) {
    return std::isfinite(w) && w > 0.0f;
}

// Degree code and the knots of n control points from "NKNT" into knot, each knot as the
// single precision the texts hold.
template <class T>
bool ReadKnot(BKnot<T>& knot, LWChunkString& text, int n, e_NurbsDegRule rule) {
    int code = 0;
    if (!text.ChunkReadInt(code)) return false;
    int const p = NurbsPolDegree(code, n, rule);
    if (p < 0) return false;
    if (int(knot.AllocEmpty(e_p(p), false, n)) != p) return false;
    for (int i = 0; i < knot.Length(); ++i) {
        float value = 0.0f;
        if (!text.ChunkReadFloat(value)) return false;
        knot[i] = T(value);
    }
    return MakeEvaluableKnot(knot);
}

// The homogeneous control point of a weight and a vertex position. The product of two floats
// is exact in double, so a double point rounds back to the float one the change check folds.
template <class T>
Vec4<T> Weighted(Vec3<T> const& p, T w) {
    return Vec4<T>(p.x * w, p.y * w, p.z * w, w);
}

// The position of vertex i at the width T (the host hands it in single precision).
template <class T>
bool VertexAt(NurbsPolVerts const& verts, int i, Vec3<T>& out) {
    Vec3<float> pos;
    if (!verts.Position(i, pos)) return false;
    out = Vec3<T>(T(pos.x), T(pos.y), T(pos.z));
    return true;
}

} // namespace

template <class T>
NurbsSegment<T>* ReadNurbsPolSegment(NurbsPolTexts& t, NurbsPolVerts const& verts, int& next,
                                     e_NurbsDegRule rule) {
    int n = 0;
    if (!t.nurb.ChunkReadInt(n)) return nullptr;
    // Checked before anything is sized by the count.
    if (n < 1 || n > verts.Count() - next) return nullptr;
    BKnot<T> knot;
    if (!ReadKnot(knot, t.knots, n, rule)) return nullptr;
    ObjectArray<PntPw<T>> cps;
    for (int i = 0; i < n; ++i) {
        float w = 0.0f;
        Vec3<T> pos;
        if (!t.weights.ChunkReadFloat(w) || !IsUsableWeight(w) || !VertexAt(verts, next, pos))
            return nullptr;
        PntPw<T>& cp = cps.AddEmptyM(n);
        cp.AllocCpPnt(pos, next);
        cp.m_pw = Weighted(pos, T(w));
        ++next;
    }
    // The constructor refreshes the closed state and the box.
    return new NurbsSegment<T>(cps, knot, -1, e_SegIdTag);
}

template <class T>
bool ReadNurbsPolSegments(NurbsCurve<T>& curve, NurbsPolTexts& t, NurbsPolVerts const& verts,
                          int& next, int count, e_NurbsDegRule rule) {
    // Every segment takes a vertex at least, so a larger count cannot be read; it must not
    // size the curve either.
    if (count < 0 || count > verts.Count() - next) {
        curve.Reset();
        return false;
    }
    for (int s = 0; s < count; ++s) {
        NurbsSegment<T>* seg = ReadNurbsPolSegment<T>(t, verts, next, rule);
        if (!seg) {
            curve.Reset();
            return false;
        }
        curve.MoveSegBB(seg, count);
    }
    return true;
}

template <class T>
bool ReadNurbsPolGrid(NurbsSurface<T>& s, NurbsPolTexts& t, NurbsPolVerts const& verts) {
    ObjectGrid<PntPw<T>>& g = s.m_cp_grid;
    auto size = [&](int nu, int nv) {
        AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nu, nv);
    };
    auto fail = [&] {
        size(0, 0);
        s.RefreshBox();
        return false;
    };
    int nu = 0, nv = 0;
    if (!t.nurb.ChunkReadInt(nu) || !t.nurb.ChunkReadInt(nv)) return fail();
    if (nu < 1 || nv < 1 || (long long)nu * nv > verts.Count()) return fail();
    if (!ReadKnot(s.m_knot_u, t.knots, nu, e_NurbsDegRule::c_grid) ||
        !ReadKnot(s.m_knot_v, t.knots, nv, e_NurbsDegRule::c_grid))
        return fail();
    size(nu, nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            float w = 0.0f;
            Vec3<T> pos;
            int const v = i * nv + j;
            if (!t.weights.ChunkReadFloat(w) || !IsUsableWeight(w) || !VertexAt(verts, v, pos))
                return fail();
            PntPw<T>& cp = g[i][j];
            cp.AllocCpPnt(pos, v);
            cp.m_pw = Weighted(pos, T(w));
        }
    s.RefreshClosed();
    s.RefreshBox();
    return true;
}

template NurbsSegment<float>* ReadNurbsPolSegment<float>(NurbsPolTexts&, NurbsPolVerts const&, int&,
                                                         e_NurbsDegRule);
template NurbsSegment<double>* ReadNurbsPolSegment<double>(NurbsPolTexts&, NurbsPolVerts const&,
                                                           int&, e_NurbsDegRule);
template bool ReadNurbsPolSegments<float>(NurbsCurve<float>&, NurbsPolTexts&, NurbsPolVerts const&,
                                          int&, int, e_NurbsDegRule);
template bool ReadNurbsPolSegments<double>(NurbsCurve<double>&, NurbsPolTexts&,
                                           NurbsPolVerts const&, int&, int, e_NurbsDegRule);
template bool ReadNurbsPolGrid<float>(NurbsSurface<float>&, NurbsPolTexts&, NurbsPolVerts const&);
template bool ReadNurbsPolGrid<double>(NurbsSurface<double>&, NurbsPolTexts&, NurbsPolVerts const&);

// ---- Change check -----------------------------------------------------------------------------

bool FoldNurbsPolSegments(unsigned& sum, NurbsPolTexts& t, NurbsPolVerts const& verts, int& next,
                          int count) {
    for (int s = 0; s < count; ++s) {
        int n = 0;
        if (!t.nurb.ChunkReadInt(n) || n < 0) return false;
        for (int i = 0; i < n; ++i) {
            float w = 0.0f;
            Vec3<float> pos;
            if (!t.weights.ChunkReadFloat(w) || !verts.Position(next, pos)) return false;
            Weighted(pos, w).WangSumF32(sum);
            ++next;
        }
    }
    return true;
}

bool FoldNurbsPolGrid(unsigned& sum, NurbsPolTexts& t, NurbsPolVerts const& verts) {
    int nu = 0, nv = 0;
    if (!t.nurb.ChunkReadInt(nu) || !t.nurb.ChunkReadInt(nv)) return false;
    if (nu < 0 || nv < 0 || (long long)nu * nv > verts.Count()) return false;
    for (int v = 0; v < nu * nv; ++v) {
        float w = 0.0f;
        Vec3<float> pos;
        if (!t.weights.ChunkReadFloat(w) || !verts.Position(v, pos)) return false;
        Weighted(pos, w).WangSumF32(sum);
    }
    return true;
}
