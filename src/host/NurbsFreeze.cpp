#include "host/NurbsFreeze.h"

#include "base/CSys.h"
#include "base/CwAcw.h"
#include "base/Line.h"
#include "base/Vec2.h"
#include "base/Vec4.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/IhToLwPolFnc.h"
#include "geom/elem/Polygon2D.h"
#include "geom/elem/TripleLwPolygon.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/SegN.h"
#include "geom/segment/SegSample.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/PolNormal.h"

#include <cmath>

namespace {

// Bridging tolerance of the flat surfaces: in the units of the surface, far below a display
// division, so a bridge never snaps onto a loop it does not touch. It is a length, yet it
// decides nothing at the sizes the module takes: a square with a hole and a disc with two,
// drawn from 2e-6 to 500 times their size and 1e5 m out, give the same triangles with it.
constexpr double kBridgeTol = 1e-5;

// Control entries per point when control weights are made.
constexpr int kCtrl = 4;

template <class T>
using PosArray = VectorArray<Vec3<T>, T>;
template <class T>
using Pol2 = Polygon2D<PosArray<T>, T>;

void AppendOwned(Container<DynamicArray<int>>& c, DynamicArray<int>* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 4);
}

// Sets the control entries of point k (indices and weights, the rest 0).
template <class T>
void PutCtrl(DynamicArray<int>& idx, DynamicArray<T>& w, int k, int const (&i)[kCtrl],
             T const (&v)[kCtrl]) {
    for (int j = 0; j < kCtrl; ++j) {
        idx[k * kCtrl + j] = i[j];
        w[k * kCtrl + j] = v[j];
    }
}

// Control entries of a loop point from its foot (segment, parameter): a two-point segment
// binds the point wholly to its nearer end; any other segment gives the rational basis values
// of the span that holds t and the stored indices of that span's control points.
template <class T>
void LoopPointCtrl(int (&i)[kCtrl], T (&v)[kCtrl], BaseSegment<T> const& seg, T t) {
    for (int j = 0; j < kCtrl; ++j) {
        i[j] = 0;
        v[j] = T(0);
    }
    if (seg.Count() == 2) {
        i[0] = seg.Pnt(0);
        i[1] = seg.Pnt(1);
        v[t < T(0.5) ? 0 : 1] = T(1);
        return;
    }
    BKnot<T> const* knot = seg.Knot();
    if (knot == nullptr) return;
    SegN<T> sn;
    sn.Alloc(*knot, t, seg.m_closed);
    int const first = sn.m_span - sn.m_p;
    // A knot vector that does not fit the control points binds nothing rather than reading
    // past them.
    if (sn.m_p < 0 || first < 0 || first + sn.m_p >= seg.Count()) return;
    Vec4<T> R;
    sn.CalcRk(R, seg);
    T const r[kCtrl] = {R.x, R.y, R.z, R.w};
    for (int j = 0; j <= sn.m_p; ++j) {
        i[j] = seg.Pnt(first + j);
        v[j] = r[j];
    }
}

// The frame of the outer loop's 2-D polygon: the polygon's own (through its first, second and
// last point) when those three span a plane, else one across the loop's plane normal, so that
// a loop that starts with three points on one straight edge is still tessellated.
template <class T>
bool OuterFrame(CSys<T>& fr, PosArray<T> const& pos, DynamicArray<int> const& idx,
                Vec3<T> const& nrm) {
    int const n = idx.Length();
    if (fr.AllocPol(pos[idx[0]], pos[idx[1]], pos[idx[n - 1]])) return true;
    // Any reference direction not along the normal gives the frame's first axis.
    Vec3<T> const ax(T(1), T(0), T(0));
    Vec3<T> const ay(T(0), T(1), T(0));
    Vec3<T> const& ref = std::abs(nrm.x) < std::abs(nrm.y) ? ax : ay;
    return fr.AllocK(pos[idx[0]], nrm, ref);
}

bool IsClosedKnot(auto const& knot) {
    int const p = knot.m_p;
    return p >= 0 && knot.Count() > p && knot[0] != knot[p];
}

// One direction of the grid: its point count, whether it wraps, its quad count and its
// blocks of control weights.
struct GridDir {
    int pts = 0;        // grid points along the direction
    bool wraps = false; // closed: the last quad joins the last point to the first
    int cells = 0;      // quads along the direction
    int perBlock = 1;   // cells per block of control weights
    int blocks = 0;

    GridDir(int n, bool closed, int cpCount, int div) : pts(n) {
        wraps = closed && n >= 3;
        cells = wraps ? n : n - 1;
        perBlock = cpCount < 3 ? 1 : div;
        blocks = cells / perBlock;
        if (blocks < 1) blocks = 1;
    }
    // Grid point of cell boundary c (0 .. cells); the wrap boundary is point 0.
    int At(int c) const { return c % pts; }
    // First and last cell boundary of block b; the last block takes any remainder.
    int First(int b) const { return b * perBlock; }
    int Last(int b) const { return b == blocks - 1 ? cells : (b + 1) * perBlock; }
    // Lattice corner z as a control row or column: the wrap corner is the first one.
    int Corner(int z) const { return wraps && z == blocks ? 0 : z; }
};

// Fractions of the cumulative chord length from boundary c0 to each boundary up to c1 along
// one grid line (pnt(c) the point at boundary c), into out[0 .. c1 - c0]. A line of no length
// takes the index fraction instead.
template <class T, class F>
void ChordFractions(T* out, int c0, int c1, F const& pnt) {
    int const m = c1 - c0;
    out[0] = T(0);
    for (int k = 1; k <= m; ++k) out[k] = out[k - 1] + pnt(c0 + k).Dist(pnt(c0 + k - 1));
    T const len = out[m];
    for (int k = 1; k <= m; ++k) out[k] = len > T(0) ? out[k] / len : T(k) / T(m);
}

} // namespace

template <class T>
void NurbsFreeze<T>::Reset() {
    m_pos.Reset();
    m_norm.Reset();
    m_ctrlCount = 0;
    m_ctrlIdx.Reset();
    m_ctrlW.Reset();
    m_polVerts = 0;
    m_cellsU = 0;
    m_cellsV = 0;
    m_idx.Reset();
    m_outlines.Reset();
}

template <class T>
void NurbsFreeze<T>::AllocFSurf(Container<NurbsCurve<T>> const& loops, int n, bool withNormals,
                                bool withControl) {
    int const nLoops = loops.Length();
    if (nLoops == 0) return;
    if (n < 1) n = 1;

    // Division points of every loop, each point of a closed loop once, with their feet.
    DynamicArray<SegIsoDivFootPos<T>> feet;
    DynamicArray<int> loopOf;
    for (int l = 0; l < nLoops; ++l) {
        auto* outline = new DynamicArray<int>();
        AppendOwned(m_outlines, outline);
        if (loops[l] == nullptr) continue;
        int const first = feet.Length();
        BaseSegment<T>::Calc5IsoDivPoints(feet, loops[l]->Seg(), n, true, true);
        int const count = feet.Length() - first;
        for (int k = first; k < feet.Length(); ++k) {
            m_pos.Add(feet[k].m_pos, count);
            loopOf.Add(l, count);
            outline->Add(k, count);
        }
    }

    // The plane normal of the outer loop. The curve reads it at its first corner only, and
    // finds none where the loop starts with three points on one straight edge; the loop's
    // area-weighted normal (its winding's right hand) stands in then, so that such a surface
    // is still filled.
    Vec3<T> nrm(T(0), T(0), T(0));
    bool const hasNorm = loops[0] != nullptr &&
                         (loops[0]->CalcSurfNorm(nrm) || PolNormal(m_pos, *m_outlines[0], nrm));

    // The outer polygon and its holes in 2-D, over their own copies of the loop indices (the
    // 2-D polygons keep and may reverse them; the outlines keep the loops' order).
    DynamicArray<int> outerIdx(*m_outlines[0]);
    Container<DynamicArray<int>> holeIdx;
    Container<Pol2<T>> holes;
    Pol2<T>* outer = nullptr;
    CSys<T> fr;
    if (hasNorm && outerIdx.Length() >= 3 && OuterFrame(fr, m_pos, outerIdx, nrm)) {
        outer = new Pol2<T>(m_pos, outerIdx, true, true, false, &fr, false);
        for (int l = 1; l < nLoops; ++l) {
            if (m_outlines[l]->Length() < 3) continue; // a hole without area cuts nothing
            auto* idx = new DynamicArray<int>(*m_outlines[l]);
            AppendOwned(holeIdx, idx);
            // Turned to run against the outer loop, as the bridging walks them.
            auto* h = new Pol2<T>(m_pos, *idx, false, true, false, &outer->frame, outer->acw);
            holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity, h, 4);
        }
    }
    for (int l = 0; l < nLoops; ++l) {
        DynamicArray<int>& o = *m_outlines[l];
        if (o.Length() == 0) continue;
        int const first = o[0]; // Add must not be given an element of the array it grows
        o.Add(first, 1);
    }

    if (outer != nullptr) {
        Pol2DIHWrap<T, PosArray<T>> wrap;
        wrap.pnts = &m_pos;
        wrap.outline = outer;
        wrap.holes = holes.Length() > 0 ? &holes : nullptr;
        wrap.normal = nrm;
        DynamicArray<int> chain;
        // A hole that no bridge reaches would leave a partial walk that cuts across the
        // surface: nothing is drawn filled then, only the outlines.
        if (IhToLwPolFnc<T, int, Pol2DIHWrap<T, PosArray<T>>>(chain, wrap, false, T(kBridgeTol))) {
            int const m = chain.Length();
            DynamicArray<Vec2<T>> flat(m);
            for (int k = 0; k < m; ++k) outer->frame.CalcPntWorldToCs(flat[k], m_pos[chain[k]]);
            DynamicArray<Vec3<int>> tris;
            TripleLwPolygon<T, int>(tris, nullptr, flat, chain,
                                    e_CwAcw(outer->acw ? e_CwAcw::c_acw : e_CwAcw::c_cw));
            int facing = 0; // 1 as cut, -1 flipped, 0 no triangle with a normal
            for (int k = 0; k < tris.Length() && facing == 0; ++k) {
                Vec3<T> tn;
                if (CalcSurfNormFnc(tn, m_pos[tris[k].x], m_pos[tris[k].y], m_pos[tris[k].z], T(0)))
                    facing = nrm.Dot(tn) < T(0) ? -1 : 1;
            }
            if (facing != 0) {
                m_polVerts = 3;
                m_idx.ReAllocMem(tris.Length() * 3);
                for (int k = 0; k < tris.Length(); ++k) {
                    Vec3<int> const& t = tris[k];
                    m_idx.AddFast(facing > 0 ? t.x : t.z);
                    m_idx.AddFast(t.y);
                    m_idx.AddFast(facing > 0 ? t.z : t.x);
                }
            }
        }
    }
    delete outer;

    int const np = m_pos.Length();
    if (withNormals) {
        m_norm.ReAlloc(np);
        for (int k = 0; k < np; ++k) m_norm[k] = nrm;
    }
    if (withControl) {
        m_ctrlCount = kCtrl;
        m_ctrlIdx.ReAlloc(np * kCtrl);
        m_ctrlW.ReAlloc(np * kCtrl);
        for (int k = 0; k < np; ++k) {
            int i[kCtrl];
            T v[kCtrl];
            LoopPointCtrl(i, v, *loops[loopOf[k]]->Seg()[feet[k].m_seg], feet[k].m_t);
            PutCtrl(m_ctrlIdx, m_ctrlW, k, i, v);
        }
    }
}

template <class T>
void NurbsFreeze<T>::RepairPoleNormals() {
    // The evaluator gives no unit normal where both derivatives do not span a plane: along a
    // collapsed edge (the pole of a dome or a cone). Such a point takes the area-weighted
    // normal of the quads around it, Sv x Su like the others, which is the limit of the
    // normals next to it.
    int const np = m_pos.Length();
    int bad = 0;
    for (int k = 0; k < np; ++k)
        if (!(m_norm[k].Length() > T(0.5))) ++bad;
    if (bad == 0) return;
    VectorArray<Vec3<T>, T> sum(np);
    for (int k = 0; k < np; ++k) sum[k] = Vec3<T>(T(0), T(0), T(0));
    for (int q = 0; q + 4 <= m_idx.Length(); q += 4) {
        // Corners (a, l), (a + 1, l), (a + 1, l + 1), (a, l + 1): the diagonals run along
        // Su + Sv and Sv - Su, whose cross product is twice Sv x Su.
        Vec3<T> const& p00 = m_pos[m_idx[q]];
        Vec3<T> const& p10 = m_pos[m_idx[q + 1]];
        Vec3<T> const& p11 = m_pos[m_idx[q + 2]];
        Vec3<T> const& p01 = m_pos[m_idx[q + 3]];
        Vec3<T> const n = (p10 - p01).Cross(p11 - p00);
        for (int j = 0; j < 4; ++j) sum[m_idx[q + j]] += n;
    }
    for (int k = 0; k < np; ++k)
        if (!(m_norm[k].Length() > T(0.5)) && sum[k].Normalize()) m_norm[k] = sum[k];
}

template <class T>
void NurbsFreeze<T>::AllocNSurf(NurbsSurface<T> const& s, int n, bool /*withNormals*/,
                                bool withControl) {
    if (n < 1) n = 1;
    // The display always shades, so normals are made whatever the switch says.
    Vec2<int> const cnt = s.EvalIsoPntsNorms(m_pos, &m_norm, n, e_IsoRangeOpenEnd);
    int const nu = cnt.x;
    int const nv = cnt.y;
    if (nu < 2 || nv < 2) return;
    GridDir const du(nu, IsClosedKnot(s.m_knot_u), s.CountU(), n);
    GridDir const dv(nv, IsClosedKnot(s.m_knot_v), s.CountV(), n);

    m_polVerts = 4;
    m_cellsU = du.cells;
    m_cellsV = dv.cells;
    m_idx.ReAllocMem(du.cells * dv.cells * 4);
    for (int a = 0; a < dv.cells; ++a)
        for (int l = 0; l < du.cells; ++l) {
            int const r0 = dv.At(a) * nu;
            int const r1 = dv.At(a + 1) * nu;
            m_idx.AddFast(r0 + du.At(l));
            m_idx.AddFast(r1 + du.At(l));
            m_idx.AddFast(r1 + du.At(l + 1));
            m_idx.AddFast(r0 + du.At(l + 1));
        }

    RepairPoleNormals();

    // Outlines: the borders along the open directions.
    auto line = [&](int start, int step, int count, bool closed) {
        auto* o = new DynamicArray<int>(0, ReserveMem{});
        o->ReAllocMem(count + 1);
        for (int k = 0; k < count; ++k) o->AddFast(start + k * step);
        if (closed) o->Add(start, 1);
        AppendOwned(m_outlines, o);
    };
    if (dv.wraps && !du.wraps) {
        line(nu - 1, nu, nv, true);
        line((nv - 1) * nu, -nu, nv, true);
    } else if (!dv.wraps) {
        line(0, 1, nu, du.wraps);
        line(nv * nu - 1, -1, nu, du.wraps);
        if (!du.wraps) {
            line(nu - 1, nu, nv, false);
            line((nv - 1) * nu, -nu, nv, false);
        }
    }

    if (!withControl) return;
    m_ctrlCount = kCtrl;
    m_ctrlIdx.ReAlloc(nu * nv * kCtrl);
    m_ctrlW.ReAlloc(nu * nv * kCtrl);
    int const stride = s.CountV();    // polygon vertex of control point (u, v): u * CountV() + v
    DynamicArray<T> fs(du.cells + 1); // chord fractions along one grid row
    DynamicArray<T> ft((du.cells + 1) * (dv.cells + 1)); // along each column of a block
    for (int bz = 0; bz < du.blocks; ++bz)
        for (int bo = 0; bo < dv.blocks; ++bo) {
            int const c0 = du.First(bz), c1 = du.Last(bz);
            int const r0 = dv.First(bo), r1 = dv.Last(bo);
            int const z0 = du.Corner(bz), z1 = du.Corner(bz + 1);
            int const o0 = dv.Corner(bo), o1 = dv.Corner(bo + 1);
            int const corner[kCtrl] = {z0 * stride + o0, z1 * stride + o0, z0 * stride + o1,
                                       z1 * stride + o1};
            int const rows = r1 - r0 + 1;
            for (int c = c0; c <= c1; ++c) {
                int const col = du.At(c);
                ChordFractions(&ft[(c - c0) * rows], r0, r1,
                               [&](int k) -> Vec3<T> const& { return m_pos[dv.At(k) * nu + col]; });
            }
            for (int r = r0; r <= r1; ++r) {
                int const row = dv.At(r);
                ChordFractions(&fs[0], c0, c1,
                               [&](int k) -> Vec3<T> const& { return m_pos[row * nu + du.At(k)]; });
                for (int c = c0; c <= c1; ++c) {
                    T const sv = fs[c - c0];
                    T const tv = ft[(c - c0) * rows + (r - r0)];
                    T const w[kCtrl] = {(T(1) - sv) * (T(1) - tv), sv * (T(1) - tv),
                                        (T(1) - sv) * tv, sv * tv};
                    PutCtrl(m_ctrlIdx, m_ctrlW, row * nu + du.At(c), corner, w);
                }
            }
        }
}

template class NurbsFreeze<float>;
template class NurbsFreeze<double>;

void NurbsFreezeNarrow(NurbsFreeze<float>& out, NurbsFreeze<double> const& in) {
    out.Reset();
    auto narrow = [](Vec3<double> const& v) {
        return Vec3<float>(float(v.x), float(v.y), float(v.z));
    };
    out.m_pos.ReAlloc(in.m_pos.Length());
    for (int k = 0; k < in.m_pos.Length(); ++k) out.m_pos[k] = narrow(in.m_pos[k]);
    out.m_norm.ReAlloc(in.m_norm.Length());
    for (int k = 0; k < in.m_norm.Length(); ++k) out.m_norm[k] = narrow(in.m_norm[k]);
    out.m_ctrlCount = in.m_ctrlCount;
    out.m_ctrlIdx = in.m_ctrlIdx;
    out.m_ctrlW.ReAlloc(in.m_ctrlW.Length());
    for (int k = 0; k < in.m_ctrlW.Length(); ++k) out.m_ctrlW[k] = float(in.m_ctrlW[k]);
    out.m_polVerts = in.m_polVerts;
    out.m_cellsU = in.m_cellsU;
    out.m_cellsV = in.m_cellsV;
    out.m_idx = in.m_idx;
    for (int l = 0; l < in.m_outlines.Length(); ++l)
        AppendOwned(out.m_outlines, new DynamicArray<int>(*in.m_outlines[l]));
}
