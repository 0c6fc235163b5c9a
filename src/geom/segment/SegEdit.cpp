// Editing of one segment, or of two side by side, without dividing them at cuts: cropping a
// chain to a stretch of arc length, straight tangent extensions, reversed, sheared and extruded
// copies, moving control points, carrying a segment between coordinate frames, orienting and
// joining two segments, making end tangents follow rays, and merging control points onto
// stored points. Written once for every kind on top of the virtual interface.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/Container.h"
#include "base/ContainerAlgo.h"
#include "base/DynamicArray.h"
#include "base/Line.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/SegSample.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

// Below this an amount of CloneMove counts as no move, and an angle as no angle.
constexpr double c_zeroTol = 1e-10;
// Most passes of foot-point dragging in CloneExtrude.
constexpr int c_extrudePasses = 64;

template <class T>
bool MatchTol(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    Vec3<T> const d = a - b;
    return std::abs(d.x) < tol && std::abs(d.y) < tol && std::abs(d.z) < tol;
}

// Whether i names a stored point of the store.
template <class T>
bool SegIsStored(Points<T> const& points, int i) {
    return i >= 0 && i < points.Length();
}

template <class T>
void Append(Container<BaseSegment<T>>& out, BaseSegment<T>* seg) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg, 1);
}

template <class T>
void Insert(Container<BaseSegment<T>>& out, BaseSegment<T>* seg, int i) {
    out.m_items = InsertItemToCont(out.m_items, out.m_count, out.m_capacity, seg, i, 1);
}

} // namespace

// ---- Cropping a chain ---------------------------------------------------------------------------

template <class T>
bool BaseSegment<T>::CloneCropCur(Container<BaseSegment>& out, Container<BaseSegment> const& chain,
                                  T length0, T length1, T minimum) {
    int const n = chain.Length();
    T total = T(0);
    for (int k = 0; k < n; ++k)
        if (chain[k] != nullptr) total += chain[k]->CalcLength();
    if (!(length1 > minimum) || !(length1 - minimum > length0) || total == T(0) ||
        !(total - minimum > length0))
        return false;

    int i0 = -1;
    int i1 = -1;
    T t0 = T(0);
    T t1 = T(0);
    CalcLengthSegISegT(chain, i0, t0, length0, nullptr);
    CalcLengthSegISegT(chain, i1, t1, length1, nullptr);
    if (i0 < 0 || i1 < 0 || i0 >= n || i1 >= n || i1 < i0 || chain[i0] == nullptr ||
        chain[i1] == nullptr)
        return false;

    // The pieces are collected first, so that a piece that cannot be made leaves out as it was
    // instead of holding part of the stretch.
    Container<BaseSegment> pieces;
    bool ok = true;
    auto add = [&](BaseSegment* s) {
        if (s == nullptr) ok = false;
        Append(pieces, s);
    };
    if (i0 == i1) {
        add(chain[i0]->CloneCrop(t0, t1, -1, -1));
    } else {
        add(chain[i0]->CloneCrop(t0, chain[i0]->EndT(), -1, -1));
        for (int k = i0 + 1; k < i1; ++k)
            if (chain[k] != nullptr) add(chain[k]->CloneNoPnt());
        add(chain[i1]->CloneCrop(chain[i1]->StartT(), t1, -1, -1));
    }
    if (!ok) return false;
    for (int k = 0; k < pieces.Length(); ++k) {
        Append(out, pieces[k]);
        pieces[k] = nullptr;
    }
    return true;
}

// ---- Straight extension -------------------------------------------------------------------------

namespace {

// The tangent extension point beyond the end (side 0) or before the start (side 1); false for
// any other side.
template <class T>
bool ExtendPnt(Vec3<T>& E, BaseSegment<T> const& seg, T length, e_FwdRev side) {
    BRay<T> ray;
    if (side == 1) {
        seg.CalcTan(ray, seg.StartT());
        E = ray.origin - ray.direction * length;
        return true;
    }
    if (side == 0) {
        seg.CalcTan(ray, seg.EndT());
        E = ray.origin + ray.direction * length;
        return true;
    }
    return false;
}

} // namespace

template <class T>
LineSegment<T>* BaseSegment<T>::CloneExtendDirtyPnt(T length, e_FwdRev side) const {
    Vec3<T> E;
    if (Count() < 1 || !ExtendPnt(E, *this, length, side)) return nullptr;
    PntPos<T> free;
    free.AllocCp(E);
    PntPos<T> kept;
    kept.Copy(PC(side == 1 ? 0 : Count() - 1));
    if (kept.m_pnt >= 0) kept.m_refresh = 0;
    return side == 1 ? new LineSegment<T>(free, kept, f_SegTanExt)
                     : new LineSegment<T>(kept, free, f_SegTanExt);
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneExtendNoPnt(T length, e_FwdRev side) const {
    Vec3<T> E;
    if (!ExtendPnt(E, *this, length, side)) return nullptr;
    BaseSegment* s = CloneEmpty();
    if (s == nullptr) return nullptr;
    Vec3<T> P;
    if (side == 1) {
        CalcPnt(P, StartT());
        s->AllocLine(E, P);
    } else {
        CalcPnt(P, EndT());
        s->AllocLine(P, E);
    }
    return s;
}

template <class T>
void BaseSegment<T>::Extend(T length, e_FwdRev side) {
    Vec3<T> E;
    if (Count() < 1 || !ExtendPnt(E, *this, length, side)) return;
    PM(side == 1 ? 0 : Count() - 1).ChangeCp(E);
    m_box.AddPnt(E);
}

template <class T>
bool BaseSegment<T>::Extend(Container<BaseSegment>& out, Container<BaseSegment> const& chain,
                            T lengthStart, T lengthEnd) {
    // Null slots are skipped: the ends are the first and last segments the chain holds.
    int first = -1;
    int last = -1;
    for (int k = 0; k < chain.Length(); ++k) {
        if (chain[k] == nullptr) continue;
        if (first < 0) first = k;
        last = k;
    }
    if (first < 0) return false;

    int const base = out.Length();
    for (int k = first; k <= last; ++k) {
        if (chain[k] == nullptr) continue;
        BaseSegment* c = chain[k]->CloneNoPnt();
        if (c != nullptr) Append(out, c);
    }
    if (out.Length() == base) return false;

    BaseSegment* head = out[base];
    if (head->Count() == 2)
        head->Extend(lengthStart, static_cast<e_FwdRev>(1));
    else if (BaseSegment* e = chain[first]->CloneExtendNoPnt(lengthStart, static_cast<e_FwdRev>(1)))
        Insert(out, e, base);

    BaseSegment* tail = out[out.Length() - 1];
    if (tail->Count() == 2)
        tail->Extend(lengthEnd, static_cast<e_FwdRev>(0));
    else if (BaseSegment* e = chain[last]->CloneExtendNoPnt(lengthEnd, static_cast<e_FwdRev>(0)))
        Append(out, e);
    return true;
}

// ---- Copies -------------------------------------------------------------------------------------

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneDirtyPnt(e_FwdRev side) const {
    if (side != 0 && side != 1) return nullptr;
    BaseSegment* s = Clone();
    if (s == nullptr) return nullptr;
    if (side == 1) s->Reverse();
    s->DirtyPnt();
    return s;
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneMove(Vec3<T> const& v, T a, T b) const {
    T const tol = static_cast<T>(c_zeroTol);
    if (std::abs(a) < tol || std::abs(b) < tol || Count() < 1) return Clone();
    Vec3<T> P0;
    Vec3<T> Pn;
    CalcCp(P0, 0);
    CalcCp(Pn, Count() - 1);
    Vec3<T> const A = P0 + v * a;
    Vec3<T> const B = Pn + v * b;
    Vec3<T> const w = B - A;
    // Angle answers -1 for a zero vector: a chord of no length falls back as well.
    if (!(w.Angle(v) > tol)) return Clone();
    CSys<T> frame;
    frame.AllocI(A, w, v);
    if (frame.IsNaN() || !frame.IsActive()) return Clone();
    if (BaseSegment* s = CloneProjectNoPnt(v, frame)) return s;
    // A kind without a projecting copy of its own (the B-spline kind) gets the same
    // projection of each control point on a detached copy, so that the shear still happens.
    BaseSegment* s = Clone();
    if (s == nullptr) return nullptr;
    s->ClearPnt();
    for (int j = 0; j < s->Count(); ++j) {
        Vec3<T> P;
        s->CalcCp(P, j);
        Vec3<T> Q = P;
        frame.IntersectEventCSys(Q, BRay<T>(P, v));
        s->PM(j).ChangeCp(Q);
    }
    s->RefreshBox();
    return s;
}

template <class T>
BaseSegment<T>* BaseSegment<T>::CloneExtrude(DynamicArray<BRay<T>> const& rays, T distance) const {
    int const n = Count();
    if (n < 2) return nullptr;
    // The target of control point j along the ray of its stored point; false when that point
    // has no ray.
    auto target = [&](Vec3<T>& Q, int j) {
        int const p = Pnt(j);
        if (p < 0 || p >= rays.Length()) return false;
        BRay<T> const& r = rays[p];
        Q = r.origin + r.direction * distance;
        return true;
    };

    if (n == 2) {
        Vec3<T> Q0;
        Vec3<T> Q1;
        if (!target(Q0, 0) || !target(Q1, 1)) return nullptr;
        return new LineSegment<T>(Q0, Q1);
    }

    BKnot<T> const* knot = Knot();
    if (knot == nullptr) return nullptr;
    DynamicArray<T> iso;
    knot->Calc5IsoT(iso, 1, m_closed, e_IsoRangeOpenEnd);
    int const m = iso.Length() < TpCount() ? iso.Length() : TpCount();
    if (m < 1) return nullptr;
    DynamicArray<Vec3<T>> Q;
    Q.ReAllocMem(m);
    for (int k = 0; k < m; ++k) {
        Vec3<T> q;
        if (!target(q, k)) return nullptr;
        Q.Add(q, 1);
    }

    std::unique_ptr<BaseSegment> s(CloneNoPnt());
    if (s == nullptr) return nullptr;
    int k0 = 0;
    int k1 = m;
    if (!m_closed) {
        s->PM(0).ChangeCp(Q[0]);
        s->PM(s->Count() - 1).ChangeCp(Q[m - 1]);
        k0 = 1;
        k1 = m - 1;
    }
    // The error of a pass is measured once the pass is over, at every iso point it pulls: a
    // distance taken right after each single pull is nil by construction (the pull puts that
    // foot on its target) and would end the passes while the later pulls of the pass have
    // moved the earlier feet away again.
    T prev = std::numeric_limits<T>::max();
    for (int pass = 0; pass < c_extrudePasses; ++pass) {
        for (int k = k0; k < k1; ++k) s->DragFootPnt(Q[k], iso[k], e_PAxisNone, false);
        T err = T(0);
        for (int k = k0; k < k1; ++k) {
            Vec3<T> P;
            s->CalcPnt(P, iso[k]);
            err += (Q[k] - P).Length();
        }
        if (!(err < prev)) break;
        prev = err;
    }
    s->RefreshClosed();
    s->RefreshBox();
    return s.release();
}

// ---- Moving control points ----------------------------------------------------------------------

template <class T>
void BaseSegment<T>::MoveCp(Vec3<T> const& v) {
    for (int j = 0; j < Count(); ++j) PM(j).MoveCp(v);
}

template <class T>
void BaseSegment<T>::MoveCpBB(Vec3<T> const& v) {
    MoveCp(v);
    RefreshBox();
}

template <class T>
void BaseSegment<T>::MoveK(Vec3<T> const& v, T a, T b) {
    int const n = Count();
    if (n < 2) return;
    Vec3<T> P0;
    Vec3<T> Pn;
    CalcCp(P0, 0);
    CalcCp(Pn, n - 1);
    Vec3<T> const d = Pn - P0;
    T const L = d.Dot(d);
    for (int j = 1; j < n - 1; ++j) {
        Vec3<T> Pj;
        CalcCp(Pj, j);
        T const s = L == T(0) ? T(0) : (Pj - P0).Dot(d) / L;
        PM(j).ChangeCp(Pj + v * (a + s * (b - a)));
    }
    PM(0).ChangeCp(P0 + v * a);
    PM(n - 1).ChangeCp(Pn + v * b);
}

// ---- Frames -------------------------------------------------------------------------------------

template <class T>
BaseSegment<T>& BaseSegment<T>::Teleport(CSys<T> const& target, CSys<T> const& source, T divisor) {
    // A divisor of 0 (or not a number) has no scale to carry by: the segment stays as it was.
    if (divisor == T(0) || std::isnan(divisor)) return *this;
    ClearPnt();
    BBox<T> box;
    for (int j = 0; j < Count(); ++j) {
        Vec3<T> P;
        CalcCp(P, j);
        Vec3<T> local;
        source.CalcPntWorldToCs(local, P);
        local /= divisor;
        Vec3<T> Q;
        target.CalcPntCsToWorld(Q, local);
        PM(j).ChangeCp(Q);
        if (j == 0)
            box.min = box.max = Q;
        else
            box.AddPnt(Q);
    }
    box.valid = true;
    m_box = box;
    return *this;
}

template <class T>
BaseSegment<T>& BaseSegment<T>::Teleport2Pnt(Vec3<T> const& newStart, Vec3<T> const& newEnd,
                                             Vec3<T> const& targetK, Vec3<T> const& sourceK) {
    int const n = Count();
    if (n < 2) return *this;
    Vec3<T> P0;
    Vec3<T> Pn;
    CalcCp(P0, 0);
    CalcCp(Pn, n - 1);
    T const chord = (P0 - Pn).Length();
    // A chord of no length gives no source frame; the segment stays as it was.
    if (!(chord > T(0))) return *this;
    CSys<T> source;
    source.Alloc2PntIK(P0, Pn, sourceK);
    CSys<T> target;
    target.Alloc2PntIK(newStart, newEnd, targetK);
    T const scale = (newStart - newEnd).Length();
    target.i *= scale;
    target.j *= scale;
    target.k *= scale;
    Teleport(target, source, chord);
    PM(0).ChangeCp(newStart);
    PM(n - 1).ChangeCp(newEnd);
    return *this;
}

template <class T>
BaseSegment<T>& BaseSegment<T>::TransfWorldToCs(CSys<T> const& cs, bool flatten) {
    for (int j = 0; j < Count(); ++j) {
        Vec3<T> P;
        CalcCp(P, j);
        Vec3<T> local;
        cs.CalcPntWorldToCs(local, P);
        if (flatten) local.z = T(0);
        PM(j).ChangeCp(local);
    }
    RefreshBox();
    return *this;
}

template <class T>
BaseSegment<T>& BaseSegment<T>::TransfCsToWorld(CSys<T> const& cs) {
    for (int j = 0; j < Count(); ++j) {
        Vec3<T> P;
        CalcCp(P, j);
        Vec3<T> W;
        cs.CalcPntCsToWorld(W, P);
        PM(j).ChangeCp(W);
    }
    RefreshBox();
    return *this;
}

// ---- Two segments -------------------------------------------------------------------------------

template <class T>
bool BaseSegment<T>::Align(BaseSegment& a, BaseSegment& b) {
    if (a.Count() < 1 || b.Count() < 1) return false;
    int const a0 = a.Pnt(0);
    int const a1 = a.Pnt(a.Count() - 1);
    int const b0 = b.Pnt(0);
    int const b1 = b.Pnt(b.Count() - 1);
    if (a1 != -1 && a1 == b0) return true;
    if (a1 != -1 && a1 == b1) {
        b.Reverse();
        return true;
    }
    if (a0 != -1 && a0 == b0) {
        a.Reverse();
        return true;
    }
    if (a0 != -1 && a0 == b1) {
        a.Reverse();
        b.Reverse();
        return true;
    }
    return false;
}

template <class T>
bool BaseSegment<T>::Align(BaseSegment& a, BaseSegment& b, T tol) {
    Vec3<T> a0;
    Vec3<T> a1;
    Vec3<T> b0;
    Vec3<T> b1;
    a.CalcPnt(a0, a.StartT());
    a.CalcPnt(a1, a.EndT());
    b.CalcPnt(b0, b.StartT());
    b.CalcPnt(b1, b.EndT());
    if (MatchTol(a1, b0, tol)) return true;
    if (MatchTol(a1, b1, tol)) {
        b.Reverse();
        return true;
    }
    if (MatchTol(a0, b0, tol)) {
        a.Reverse();
        return true;
    }
    if (MatchTol(a0, b1, tol)) {
        a.Reverse();
        b.Reverse();
        return true;
    }
    return false;
}

template <class T>
bool BaseSegment<T>::AverageCP(BaseSegment& a, BaseSegment const& b, T wa, T wb) {
    a.ClearPnt();
    if (a.Count() != b.Count()) return false;
    for (int j = 0; j < a.Count(); ++j) {
        Vec3<T> pa;
        Vec3<T> pb;
        a.CalcCp(pa, j);
        b.CalcCp(pb, j);
        a.PM(j).ChangeCp(pa * wa + pb * wb);
    }
    a.RefreshBox();
    return true;
}

template <class T>
bool BaseSegment<T>::ConnectPosTan(BaseSegment& a, BaseSegment& b) {
    int const na = a.Count();
    if (na < 4 || b.Count() < 4) return false;
    BRay<T> ra;
    BRay<T> rb;
    a.CalcTan(ra, a.EndT());
    b.CalcTan(rb, b.StartT());
    Vec3<T> const M = (ra.origin + rb.origin) * T(0.5);
    Vec3<T> D = ra.direction + rb.direction;
    T const len = D.Length();
    D = len == T(0) ? Vec3<T>(T(0), T(0), T(0)) : D / len;
    auto onLine = [&](Vec3<T> const& P) { return M + D * ProjPntToLineNorm(P, M, D); };
    Vec3<T> pa;
    Vec3<T> pb;
    a.CalcCp(pa, na - 2);
    b.CalcCp(pb, 1);
    a.PM(na - 1).ChangeCp(M);
    b.PM(0).ChangeCp(M);
    a.PM(na - 2).ChangeCp(onLine(pa));
    b.PM(1).ChangeCp(onLine(pb));
    return true;
}

template <class T>
void BaseSegment<T>::FixEndNormals(BRay<T> const& startRay, BRay<T> const& endRay) {
    int const n = Count();
    if (n < 3) return;
    if (n == 3) {
        T const t = startRay.ProjectRayToRay(endRay);
        // Parallel rays have no nearest point: the middle point stays.
        if (t == std::numeric_limits<T>::max()) return;
        PM(1).ChangeCp(startRay.origin + startRay.direction * t);
        return;
    }
    Vec3<T> p1;
    Vec3<T> p2;
    CalcCp(p1, 1);
    CalcCp(p2, n - 2);
    T const s = ProjPntToLineNorm(p1, startRay.origin, startRay.direction);
    T const e = ProjPntToLineNorm(p2, endRay.origin, endRay.direction);
    PM(1).ChangeCp(startRay.origin + startRay.direction * s);
    PM(n - 2).ChangeCp(endRay.origin + endRay.direction * e);
}

// ---- Merging onto stored points -----------------------------------------------------------------
// A control point without a stored point of the store (index -1 or beyond the store) never
// matches: callers pass segments whose points are all stored, and any other is left alone.

template <class T>
int BaseSegment<T>::Merge(Points<T> const& points, BaseSegment& seg,
                          DynamicArray<int> const& indices, T tol) {
    int count = 0;
    for (int m = 0; m < indices.Length(); ++m) {
        int const i = indices[m];
        if (!SegIsStored(points, i)) continue;
        Vec3<T> const& Pi = points.m_pnts[i].m_pos;
        for (int k = 0; k < seg.Count(); ++k) {
            int const pk = seg.Pnt(k);
            if (pk == i || !SegIsStored(points, pk)) continue;
            if (!MatchTol(points.m_pnts[pk].m_pos, Pi, tol)) continue;
            seg.PM(k).ChangeCpPnt(Pi, i);
            ++count;
        }
    }
    return count;
}

template <class T>
int BaseSegment<T>::Merge(Points<T> const& points, BaseSegment& seg, BaseSegment const& other,
                          T tol) {
    int count = 0;
    // Taking over a reference changes no count: read once (both are virtual calls, made for
    // every pair of segments that come near in a join).
    int const na = other.Count();
    int const nj = seg.Count();
    for (int a = 0; a < na; ++a) {
        int const pa = other.Pnt(a);
        if (!SegIsStored(points, pa)) continue;
        for (int j = 0; j < nj; ++j) {
            int const pj = seg.Pnt(j);
            if (pj == pa || !SegIsStored(points, pj)) continue;
            if (!MatchTol(points.m_pnts[pj].m_pos, points.m_pnts[pa].m_pos, tol)) continue;
            seg.ChangeP(j, other.PC(a));
            ++count;
        }
    }
    return count;
}

template <class T>
bool BaseSegment<T>::MergeP(Points<T> const& /*points*/, BaseSegment const& other) {
    if (Count() != other.Count()) return false;
    for (int j = 0; j < Count(); ++j) ChangeP(j, other.PC(j));
    return true;
}

template <class T>
int BaseSegment<T>::MergeSelfP(Points<T> const& points, T tol) {
    int const n = Count();
    if (n < 2) return 0;
    int count = 0;
    for (int j = 0; j < n - 1; ++j) {
        for (int l = j + 1; l < n; ++l) {
            int const pj = Pnt(j);
            int const pl = Pnt(l);
            if (pj == pl || !SegIsStored(points, pj) || !SegIsStored(points, pl)) continue;
            if (!MatchTol(points.m_pnts[pj].m_pos, points.m_pnts[pl].m_pos, tol)) continue;
            ChangeP(l, PC(j));
            ++count;
        }
    }
    if (count > 0 && m_box.valid) RefreshBox();
    return count;
}

#define VEMRO_SEG_EDIT_INST(T)                                                                     \
    template bool BaseSegment<T>::CloneCropCur(Container<BaseSegment<T>>&,                         \
                                               Container<BaseSegment<T>> const&, T, T, T);         \
    template LineSegment<T>* BaseSegment<T>::CloneExtendDirtyPnt(T, e_FwdRev) const;               \
    template BaseSegment<T>* BaseSegment<T>::CloneExtendNoPnt(T, e_FwdRev) const;                  \
    template void BaseSegment<T>::Extend(T, e_FwdRev);                                             \
    template bool BaseSegment<T>::Extend(Container<BaseSegment<T>>&,                               \
                                         Container<BaseSegment<T>> const&, T, T);                  \
    template BaseSegment<T>* BaseSegment<T>::CloneDirtyPnt(e_FwdRev) const;                        \
    template BaseSegment<T>* BaseSegment<T>::CloneMove(Vec3<T> const&, T, T) const;                \
    template BaseSegment<T>* BaseSegment<T>::CloneExtrude(DynamicArray<BRay<T>> const&, T) const;  \
    template void BaseSegment<T>::MoveCp(Vec3<T> const&);                                          \
    template void BaseSegment<T>::MoveCpBB(Vec3<T> const&);                                        \
    template void BaseSegment<T>::MoveK(Vec3<T> const&, T, T);                                     \
    template BaseSegment<T>& BaseSegment<T>::Teleport(CSys<T> const&, CSys<T> const&, T);          \
    template BaseSegment<T>& BaseSegment<T>::Teleport2Pnt(Vec3<T> const&, Vec3<T> const&,          \
                                                          Vec3<T> const&, Vec3<T> const&);         \
    template BaseSegment<T>& BaseSegment<T>::TransfWorldToCs(CSys<T> const&, bool);                \
    template BaseSegment<T>& BaseSegment<T>::TransfCsToWorld(CSys<T> const&);                      \
    template bool BaseSegment<T>::Align(BaseSegment<T>&, BaseSegment<T>&);                         \
    template bool BaseSegment<T>::Align(BaseSegment<T>&, BaseSegment<T>&, T);                      \
    template bool BaseSegment<T>::AverageCP(BaseSegment<T>&, BaseSegment<T> const&, T, T);         \
    template bool BaseSegment<T>::ConnectPosTan(BaseSegment<T>&, BaseSegment<T>&);                 \
    template void BaseSegment<T>::FixEndNormals(BRay<T> const&, BRay<T> const&);                   \
    template int BaseSegment<T>::Merge(Points<T> const&, BaseSegment<T>&,                          \
                                       DynamicArray<int> const&, T);                               \
    template int BaseSegment<T>::Merge(Points<T> const&, BaseSegment<T>&, BaseSegment<T> const&,   \
                                       T);                                                         \
    template bool BaseSegment<T>::MergeP(Points<T> const&, BaseSegment<T> const&);                 \
    template int BaseSegment<T>::MergeSelfP(Points<T> const&, T);

VEMRO_SEG_EDIT_INST(double)
VEMRO_SEG_EDIT_INST(float)

#undef VEMRO_SEG_EDIT_INST
