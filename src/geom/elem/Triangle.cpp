#include "geom/elem/Triangle.h"

#include "base/Container.h"
#include "base/Line.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "base/PlanarPolygon.h"
#include "base/Range.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Event.h"
#include "geom/elem/Points.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Remap.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/elem/TriQuadPntFnc.h"
#include "geom/elem/TriRemapUv.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/LineSegment.h"

namespace {

template <class T>
void Append(Container<Element<T>>& out, Element<T>* e, int step) {
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, e, step);
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------

template <class T>
Triangle<T>::Triangle(Points<T> const& store) : LinearSurface<T>(store) {
    this->ClearLSurPos(Corners(), 3);
}

template <class T>
Triangle<T>::Triangle(Points<T> const& store, st_GCorePolygon* host, Vec3<int> const& idx)
    : LinearSurface<T>(store) {
    this->m_host_pol = host;
    this->ClearLSurPos(Corners(), 3);
    int const ids[3] = {idx.x, idx.y, idx.z};
    // An index the store does not hold leaves the corner free.
    this->AllocLSurPos(store, ids, Corners(), 3);
    RefreshBox();
    this->RefreshBubble(static_cast<e_PAxis>(6));
}

template <class T>
Triangle<T>::Triangle(Points<T> const& store, st_GCorePolygon* host, PRef<T> const& a,
                      PRef<T> const& b, PRef<T> const& c)
    : LinearSurface<T>(store) {
    this->m_host_pol = host;
    SetCorners(a, b, c);
    RefreshBox();
}

template <class T>
Triangle<T>::Triangle(Points<T> const& store, Element<T> const& header, PRef<T> const& a,
                      PRef<T> const& b, PRef<T> const& c)
    : LinearSurface<T>(store) {
    this->CopyElem(header, false);
    SetCorners(a, b, c);
    RefreshBox();
}

template <class T>
Triangle<T>::~Triangle() = default;

template <class T>
void Triangle<T>::SetCorners(PRef<T> const& a, PRef<T> const& b, PRef<T> const& c) {
    m_corners[0].Copy(a);
    m_corners[1].Copy(b);
    m_corners[2].Copy(c);
}

// ---- Cloning and refresh ---------------------------------------------------------------------

template <class T>
Element<T>* Triangle<T>::Clone(Points<T> const& store) const {
    Triangle* t = new Triangle(store);
    t->Copy(*this);
    return t;
}

template <class T>
Element<T>* Triangle<T>::CloneCsToWorld(Points<T> const&, CSys<T> const& cs, e_CloneP mode) const {
    Triangle* t = new Triangle(*this->m_points);
    for (int k = 0; k < 3; ++k) t->m_corners[k].AllocCsToWorld(m_corners[k], cs, mode);
    t->CopyElem(*this, false);
    t->RefreshBox();
    return t;
}

template <class T>
void Triangle<T>::Copy(Element<T> const& src) {
    this->CopyElem(src, true);
    // Only a triangle has corners to take; another kind gives its header alone.
    if (src.Type() != e_ElemTriangle) return;
    Triangle const& o = static_cast<Triangle const&>(src);
    for (int k = 0; k < 3; ++k) m_corners[k] = o.m_corners[k];
}

template <class T>
void Triangle<T>::RefreshBox() {
    Vec3<T> const p[3] = {m_corners[0].m_cp, m_corners[1].m_cp, m_corners[2].m_cp};
    this->m_box.Set(p, 3);
}

template <class T>
void Triangle<T>::RemapPntLegacy(Remap<T>& remap) {
    for (PntPos<T>& c : m_corners.m_items) remap.RemapP_Leg(c, 3);
}

// ---- Walks -----------------------------------------------------------------------------------

// The edge walks step the edge index and wrap to edge 0 (edge 2 backwards) with false.
template <class T>
bool Triangle<T>::IterElemEdgFwd(EdgTopo& e) const {
    return this->StepLSurEdgFwd(e, 3);
}

template <class T>
bool Triangle<T>::IterElemEdgRev(EdgTopo& e) const {
    return this->StepLSurEdgRev(e, 3);
}

// ---- Geometry queries ------------------------------------------------------------------------

template <class T>
BaseSegment<T>* Triangle<T>::CalcEtpSeg(GeomPick<T> const& pick) const {
    Points<T> const& store = *this->m_points;
    // A pick that names no edge (a face or element pick) has no segment, rather than
    // standing for the last edge.
    if (pick.EdgI() < 0) return nullptr;
    int const k = Wrap3(pick.EdgI());
    int const a = m_corners[k].m_pnt;
    int const b = m_corners[Wrap3(k + 1)].m_pnt;
    // Both ends come from the store; a corner without a point there gives no segment.
    if (a < 0 || a >= store.Length() || b < 0 || b >= store.Length()) return nullptr;
    PntPos<T> pa;
    PntPos<T> pb;
    pa.AllocCpPnt(store.m_pnts[a].m_pos, a);
    pb.AllocCpPnt(store.m_pnts[b].m_pos, b);
    return new LineSegment<T>(pa, pb);
}

template <class T>
bool Triangle<T>::CalcElemEdgErr(DynamicArray<bool>& flags) const {
    for (int e = 0; e < 3; ++e) {
        if (!IsEdgDegenerate(e)) continue;
        // An array shorter than three flags is completed with false ones, so that no flag is
        // written past its end.
        while (flags.Length() < 3) flags.Add(false, 3);
        flags[e] = true;
    }
    return flags.Length() > 0;
}

template <class T>
void Triangle<T>::CalcMid(Vec3<T>& out) const {
    CalcSurfCentFnc(out, m_corners);
}

template <class T>
ElemRemapUv<T>* Triangle<T>::CalcElemRemapUv(int) const {
    return new TriRemapUv<T>(*this);
}

// ---- Picks and snapping ----------------------------------------------------------------------

// Distances are compared squared in viewport units; a candidate at exactly the radius counts.
template <class T>
void Triangle<T>::CalcSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask,
                           int item, T radius) const {
    // The surface pick needs the event inside the viewport triangle of the corners, tested
    // in that triangle's own winding.
    auto inFace = [](LinearSurface<T> const&, Vec2<T> const* s, Vec2<T> const& p, void const*) {
        Vec3<Vec2<T>> const vt(s[0], s[1], s[2]);
        return IsPntInTriangleFnc(p, s[0], s[1], s[2], CalcAcwOrient2dFnc<T>(vt));
    };
    Vec2<T> s[3];
    // 7: the most candidates one call adds.
    this->CalcLSurSnap(picks, ev, mask, item, radius, s, 7, inFace);
}

// ---- Predicates and records ------------------------------------------------------------------

template <class T>
bool Triangle<T>::IsEqual(Element<T> const& o) const {
    if (o.Type() != e_ElemTriangle || !Element<T>::IsEqual(o)) return false;
    return this->IsEqualLSurPos(Corners(), static_cast<Triangle const&>(o).Corners(), 3);
}

template <class T>
bool Triangle<T>::Import(MemBlockR& reader, double version) {
    if (!Element<T>::Import(reader, version)) return false;
    if (!this->ImportLSurPos(reader, version, *this->m_points, Corners(), 3)) return false;
    RefreshBox();
    return true;
}

template <class T>
bool Triangle<T>::Export(MemBlockW& writer) const {
    return Element<T>::Export(writer) && this->ExportLSurPos(writer, Corners(), 3);
}

// ---- Surface operations ----------------------------------------------------------------------

template <class T>
Element<T>* Triangle<T>::CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                                     MergePnts<T> const*) const {
    for (int k = 0; k < delEdg.Length(); ++k)
        if (delEdg[k]) return nullptr;
    return Clone(store);
}

template <class T>
Container<Element<T>>* Triangle<T>::CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                                     Container<Container<BaseSegment<T>>>& shaSegs,
                                                     DynamicArray<ShaEtpI> const& shaEtp,
                                                     DynamicArray<unsigned int> const& divs) const {
    // Counts the caller did not give leave their edges whole.
    unsigned c[3];
    for (int e = 0; e < 3; ++e) c[e] = e < divs.Length() ? divs[e] : 1u;

    // The references along edge e cut into n pieces: the corner copies at the ends, free
    // points between them, welded to the edge's shared chain; the interior points left
    // without a stored point are numbered as new points.
    auto chain = [&](ObjectArray<PntPos<T>>& refs, int e, int n) {
        Vec3<T> const& a = m_corners[e].m_cp;
        Vec3<T> const& b = m_corners[Wrap3(e + 1)].m_cp;
        refs.ReAllocMem(n + 1);
        refs.AddEmptyM(n + 1) = this->DirtyLSurPos(m_corners[e]);
        for (int i = 1; i < n; ++i) refs.AddEmptyM(n + 1).AllocCp(a + (b - a) * (T(i) / T(n)));
        refs.AddEmptyM(n + 1) = this->DirtyLSurPos(m_corners[Wrap3(e + 1)]);
        CloneDivDirtyPnt_WeldEdge(refs, cnt, shaSegs, shaEtp, divs, e);
        for (int i = 1; i < n; ++i) {
            PntPos<T>& p = refs[i];
            if (p.m_pnt >= 0) continue;
            p.m_pnt = cnt.Next();
            p.m_refresh = 3;
        }
    };
    auto finish = [this](Container<Element<T>>* out) {
        for (int j = 0; j < out->Length(); ++j)
            if ((*out)[j] != nullptr) (*out)[j]->m_elem_i = this->m_elem_i;
        return out;
    };
    st_GCorePolygon* const host = this->m_host_pol;

    for (int e = 0; e < 3; ++e) {
        int const n = static_cast<int>(c[e]);
        if (c[e] <= 1u) continue;
        int const e1 = Wrap3(e + 1);
        int const e2 = Wrap3(e + 2);
        if (c[e1] == 1u && c[e2] == 1u) {
            // Fan: n triangles from the divided edge to the opposite corner.
            ObjectArray<PntPos<T>> a;
            chain(a, e, n);
            PntPos<T> const apex = this->DirtyLSurPos(m_corners[e2]);
            auto* out = new Container<Element<T>>();
            out->ReAllocMem(n);
            for (int i = 0; i < n; ++i)
                Append(*out,
                       static_cast<Element<T>*>(new Triangle(store, host, a[i], a[i + 1], apex)),
                       n);
            return finish(out);
        }
        if (c[e1] == c[e] && c[e2] == 1u) {
            // Strip: bands parallel to the whole edge, a triangle at the shared corner e + 1.
            ObjectArray<PntPos<T>> a;
            ObjectArray<PntPos<T>> b;
            chain(a, e, n);
            chain(b, e1, n);
            auto* out = new Container<Element<T>>();
            out->ReAllocMem(n);
            Append(*out, static_cast<Element<T>*>(new Triangle(store, host, a[n - 1], a[n], b[1])),
                   n);
            for (int i = 0; i + 1 < n; ++i)
                Append(*out,
                       static_cast<Element<T>*>(
                           new Quad<T>(store, host, a[i], a[i + 1], b[n - 1 - i], b[n - i])),
                       n);
            return finish(out);
        }
    }
    // Nothing, all three, or two edges in a way no fan or strip covers: one polygon island.
    auto* out = new Container<Element<T>>();
    Append(*out,
           static_cast<Element<T>*>(
               PolygonIsland<T>::CloneDivEdg(store, cnt, shaSegs, shaEtp, *this, divs)),
           1);
    return finish(out);
}

template <class T>
void Triangle<T>::RefreshNoPnt(NewPntCnt& cnt) {
    this->RefreshNoPntLSur(cnt, Corners(), 3);
}

template <class T>
void Triangle<T>::RefreshNoPnt(Points<T>& store) {
    for (int k = 0; k < 3; ++k)
        if (m_corners[k].m_pnt == -1) store.RefreshNoPnt(m_corners[k], 3);
}

template <class T>
void Triangle<T>::FlipNorm() {
    this->FlipLSurPos(Corners(), 3, true);
}

template <class T>
void Triangle<T>::ShiftEdg(int) {
    this->ShiftLSurPos(Corners(), 3);
}

template <class T>
bool Triangle<T>::IterateRay(SurFoot<T, Vec3<T>>& foot, BRay<T> const& ray, T tol) const {
    // Edges first: the first edge whose projection passes within tol of the trace; else the
    // inside of the projected triangle (clockwise test).
    auto trace = [](Vec2<T> const* q, T t) {
        Vec2<T> const o(T(0), T(0));
        for (int e = 0; e < 3; ++e) {
            Vec2<T> f;
            o.ProjEdge(f, q[e], q[Wrap3(e + 1)]);
            if (f.Dist(o) < t) return e;
        }
        return IsPntInTriangleFncCw(o, q[0], q[1], q[2]) ? -1 : -2;
    };
    Vec2<T> q[3];
    return this->IterateLSurRay(foot, ray, tol, q, 3, trace);
}

template <class T>
bool Triangle<T>::IsPntInSurface(DynamicArray<Vec2<T>> const& corners, Vec2<T> const& p,
                                 T tol) const {
    if (corners.Length() < 3) return false;
    return IsPntInTriangleFncCw(p, corners[0], corners[1], corners[2]) &&
           !IsPntOnTriangleEdgFnc(p, corners[0], corners[1], corners[2], tol);
}

// ---- Triangle operations ---------------------------------------------------------------------

template <class T>
PntUv<T> Triangle<T>::CalcInterpPntUv(Vec3<T> const& p, int map) const {
    Points<T> const& store = *this->m_points;
    PntUv<T> uv[3];
    for (int k = 0; k < 3; ++k)
        if (!uv[k].Alloc(store, m_corners[k], map)) return uv[k];
    Vec2<T> w;
    CalcTriangleBarycentric_Pos3dToParam(w, m_corners[0].m_cp, m_corners[1].m_cp, m_corners[2].m_cp,
                                         p);
    PntUv<T> out;
    out.m_map = uv[0].m_map;
    out.m_uv = uv[0].m_uv * w.x + uv[1].m_uv * w.y + uv[2].m_uv * (T(1) - w.x - w.y);
    return out;
}

template class Triangle<double>;
template class Triangle<float>;
