#include "geom/surface/Surface.h"

#include "geom/elem/Points.h"
#include "geom/elem/Quad.h"
#include "geom/segment/BaseSegment.h"

#include <cmath>
#include <numbers>

namespace {

// The logical negation of a direction value: 1 for 0, 0 for anything else.
e_CwAcw NegateCwAcw(e_CwAcw const& d) {
    return e_CwAcw(d.m_value == 0 ? 1 : 0);
}

// Whether the element is a surface of any kind (triangle to NURBS surface).
template <class T>
bool IsSurfaceElem(Element<T> const* e) {
    if (e == nullptr) return false;
    unsigned const surfMask = f_ElemTriangle | f_ElemQuad | f_ElemPolIsland | f_ElemFlatSurface |
                              f_ElemBezierSurface | f_ElemNurbsSurface;
    return (static_cast<unsigned>(e->Flag()) & surfMask) != 0;
}

// Whether the element is a Bezier or NURBS surface.
template <class T>
bool IsGridSurfElem(Element<T> const* e) {
    if (e == nullptr) return false;
    int const t = e->Type();
    return t == e_ElemBezierSurface || t == e_ElemNurbsSurface;
}

} // namespace

// ---- Element operations ---------------------------------------------------------------------

template <class T>
bool Surface<T>::CalcEdgMidPerpIn(BRay<T>& out, EdgTopo const& e) const {
    Vec3<T> n;
    if (!CalcSurfNorm(n)) return false;
    BRay<T> tan;
    this->CalcEdgTan(tan, e, e_TanMid);
    Vec3<T> d = this->Orient() == e_CwAcw::c_acw ? tan.direction.Cross(n) : n.Cross(tan.direction);
    if (!d.Normalize()) return false;
    out.origin = tan.origin;
    out.direction = d;
    return true;
}

template <class T>
bool Surface<T>::CalcEdgIsoPerpOut(BRay<T>& out, PntTopo const& t) const {
    BRay<T> a;
    if (!CalcEdgIsoNorm(a, t)) return false;
    BRay<T> b;
    if (!this->CalcEdgIsoTan(b, t)) return false;
    Vec3<T> d = this->Orient() == e_CwAcw::c_acw ? a.direction.Cross(b.direction)
                                                 : b.direction.Cross(a.direction);
    if (!d.Normalize()) return false;
    out.origin = b.origin;
    out.direction = d;
    return true;
}

template <class T>
void Surface<T>::CalcMid(Vec3<T>& out) const {
    CSys<T> frame;
    if (!CalcSurfRCSys(frame)) return;
    Vec3<T> const c = (this->m_box.min + this->m_box.max) * T(0.5);
    T const h = (c - frame.origin).Dot(frame.k);
    out = c - frame.k * h;
}

template <class T>
bool Surface<T>::IsValid() const {
    if (!Element<T>::IsValid()) return false;
    if (this->IhCount() < 1) return false;
    // Every edge once; the walk is bounded by the edge count in case a kind's walk misbehaves.
    // It starts at edge 0 of island 0, which an island without edges does not have.
    int const total = this->CalcElemEdgCount();
    if (this->EdgCount(0) < 1) return false;
    EdgTopo e{-1, 0, 0};
    for (int k = 0; k <= total; ++k) {
        if (this->IsEdgNone(e)) return false;
        if (!this->IterElemEdgFwd(e)) break;
    }
    return IsValidIhLoops();
}

// ---- Shared edges and rows --------------------------------------------------------------------

template <class T>
bool Surface<T>::CalcShaSEtp(DynamicArray<SurfEtp>& out, Container<Element<T>> const& elems,
                             SurfEtp const& e) const {
    out.Reset();
    if (this->IsEdgNone(e)) return false;
    int const n = this->EdgPntCount(e);
    if (n < 1) return false;
    int const last = n - 1;
    bool const rev = !(e.m_orient == e_CwAcw::c_undecided) && this->IsOrient() &&
                     !(e.m_orient == this->Orient());
    PntTopo start;
    this->CalcPT(start, e.m_elem, e.m_ih, e.m_edg, rev ? last : 0);
    int const p = this->Pnt(start);
    Points<T> const& store = *this->m_points;
    if (p < 0 || p >= store.Length()) return false;
    // The records of stored point p: the point store's topology list; a store whose lists
    // have not been built at all gets the same records from the elements' own edge walks (as
    // the model's topology build makes them), so that callers holding a bare element container
    // see the same answer.
    DynamicArray<PntTopo> walked;
    PntTopo const* recs = nullptr;
    int recCount = 0;
    if (store.m_topo.Length() == 0) {
        for (int j = 0; j < elems.Length(); ++j) {
            Element<T> const* el = elems[j];
            if (el == nullptr) continue;
            PntTopo t;
            t.m_elem = j;
            int const bound = 4 * (el->CalcPRefCount() + el->CalcElemEdgPntTpCount()) + 16;
            int steps = 0;
            do {
                if (el->Pnt(t) == p) {
                    PntTopo rec = t;
                    rec.m_elem = j;
                    rec.m_pnt = p;
                    walked.Add(rec, 8);
                }
            } while (el->IterElemEdgPnt(t) && ++steps < bound);
        }
        recs = walked.Length() > 0 ? &walked[0] : nullptr;
        recCount = walked.Length();
    } else {
        Interval const range = store.m_pnts[p].m_topo;
        if (range.start < 0 || range.count <= 0 ||
            range.start + range.count > store.m_topo.Length())
            return false;
        recs = &store.m_topo[range.start];
        recCount = range.count;
    }
    e_FwdRev const dirA = rev ? e_Rev : e_Fwd;
    for (int k = 0; k < recCount; ++k) {
        PntTopo const& r = recs[k];
        if (r.m_elem == e.m_elem) continue;
        if (r.m_elem < 0 || r.m_elem >= elems.Length()) continue;
        Element<T> const* other = elems[r.m_elem];
        if (!IsSurfaceElem(other)) continue;
        if (other->EdgPntCount(r) != n) continue;
        bool otherFwd;
        if (r.m_pt == 0)
            otherFwd = true;
        else if (r.m_pt == last)
            otherFwd = false;
        else
            continue;
        PntTopo a = start;
        PntTopo b = r;
        other->CalcPT(b, r.m_elem, r.m_ih, r.m_edg, r.m_pt);
        e_FwdRev const dirB = otherFwd ? e_Fwd : e_Rev;
        bool shared = false;
        for (int step = 0; step < n; ++step) {
            bool const endA = !this->IterEdgPntOrder(a, dirA);
            bool const endB = !other->IterEdgPntOrder(b, dirB);
            if (endA || endB) {
                shared = endA && endB;
                break;
            }
            if (this->Pnt(a) != other->Pnt(b)) break;
        }
        if (!shared) continue;
        SurfEtp s;
        s.m_elem = r.m_elem;
        s.m_ih = r.m_ih;
        s.m_edg = r.m_edg;
        s.m_orient = otherFwd ? other->Orient() : NegateCwAcw(other->Orient());
        out.Add(s, 4);
    }
    return out.Length() > 0;
}

template <class T>
bool Surface<T>::CalcIncidSEtp(SurfEtp& out, Container<Element<T>> const& elems,
                               SurfEtp const& e) const {
    DynamicArray<SurfEtp>& buff = SEtpBuffM_Reset();
    if (CalcShaSEtp(buff, elems, e) && buff.Length() == 1) {
        out = buff[0];
        return true;
    }
    out = SurfEtp{};
    out.m_elem = -1;
    out.m_ih = 0;
    out.m_edg = 0;
    out.m_orient = e_CwAcw(e_CwAcw::c_undecided);
    return false;
}

template <class T>
bool Surface<T>::CalcOpositeSEtp(SurfEtp& out, SurfEtp const& in) const {
    if (this->IhCount() > 1 || this->EdgCount(0) != 4) return false;
    out = in;
    this->IterElemEdgFwd(out);
    this->IterElemEdgFwd(out);
    out.m_orient = NegateCwAcw(in.m_orient);
    return true;
}

template <class T>
void Surface<T>::CalcIncidGridSurfRow(DynamicArray<int>& out, Container<Element<T>> const& elems,
                                      int start, unsigned edge) {
    out.Reset();
    if (start < 0 || start >= elems.Length()) return;
    if (!IsGridSurfElem(elems[start])) return;
    out.ReAllocMem(elems.Length());
    auto contains = [&out](int elem) {
        for (int j = 0; j < out.Length(); ++j)
            if (out[j] == elem) return true;
        return false;
    };
    // One direction of the walk; returns true when the row closed into a ring at start.
    auto walk = [&](unsigned edg) {
        SurfEtp cur;
        cur.m_elem = start;
        cur.m_ih = 0;
        cur.m_edg = static_cast<int>(edg);
        cur.m_orient = e_CwAcw(e_CwAcw::c_undecided);
        // Each step appends an element not met before, so the container's count bounds it.
        for (int guard = 0; guard <= elems.Length(); ++guard) {
            auto const* surf = dynamic_cast<Surface<T> const*>(elems[cur.m_elem]);
            if (surf == nullptr) return false;
            SurfEtp inc;
            if (!surf->CalcIncidSEtp(inc, elems, cur)) return false;
            if (inc.m_elem == start) return true;
            Element<T> const* o = elems[inc.m_elem];
            if (contains(inc.m_elem) || out.Length() >= elems.Length()) return false;
            if (!IsGridSurfElem(o)) {
                if (IsSurfaceElem(o)) out.Add(inc.m_elem, 1);
                return false;
            }
            out.Add(inc.m_elem, 1);
            auto const* os = dynamic_cast<Surface<T> const*>(o);
            SurfEtp opp;
            if (os == nullptr || !os->CalcOpositeSEtp(opp, inc)) return false;
            cur = opp;
        }
        return false;
    };
    if (walk(edge & 3u)) return;
    out.Reverse();
    out.Add(start, 1);
    walk((edge + 2u) & 3u);
}

template <class T>
Container<Surface<T>>* Surface<T>::CreateLoftElem(Points<T> const& store,
                                                  DynamicArray<Element<T> const*> const& list,
                                                  EdgTopo const& edge, bool closed) {
    auto* result = new Container<Surface<T>>();
    int const count = list.Length();
    if (count < 1 || list[0] == nullptr) return result;
    bool b = list[0]->Orient().m_value != 0;
    if (edge.m_ih != 0) b = !b;
    int const end = closed ? count : count - 1;
    for (int j = 0; j < end; ++j) {
        Element<T> const* ej = list[j];
        Element<T> const* ek = list[(j + 1) % count];
        if (ej == nullptr || ek == nullptr) continue;
        BaseSegment<T> const* s = ej->EdgSeg(EdgTopo{ej->m_elem_i, edge.m_ih, edge.m_edg});
        BaseSegment<T> const* t = ek->EdgSeg(EdgTopo{ek->m_elem_i, edge.m_ih, edge.m_edg});
        if (s == nullptr || t == nullptr || s->Count() != 2 || t->Count() < 1) continue;
        PRef<T> const& s0 = s->PC(0);
        PRef<T> const& s1 = s->PC(s->Count() - 1);
        PRef<T> const& t0 = t->PC(0);
        PRef<T> const& t1 = t->PC(t->Count() - 1);
        Surface<T>* q = b ? new Quad<T>(store, t1, t0, s0, s1) : new Quad<T>(store, t0, t1, s1, s0);
        result->m_items =
            MoveItemToCont(result->m_items, result->m_count, result->m_capacity, q, end);
    }
    return result;
}

// ---- Normals and frames ------------------------------------------------------------------------

template <class T>
bool Surface<T>::AlignNorm(Vec3<T> const& ref) {
    if (this->IhCount() < 1 || this->EdgCount(0) < 1) return false;
    T const halfPi = std::numbers::pi_v<T> / T(2);
    int const tries = this->EdgCount(0);
    for (int k = 0; k < tries; ++k) {
        Vec3<T> n;
        if (CalcSurfNorm(n)) {
            if (std::acos(Vec3<T>::AngleCos(n, ref)) <= halfPi) return true;
            FlipNorm();
            if (CalcSurfNorm(n) && std::acos(Vec3<T>::AngleCos(n, ref)) < halfPi) return true;
        }
        ShiftEdg(0);
    }
    return false;
}

template <class T>
bool Surface<T>::CalcSurfRCSys(CSys<T>& frame) const {
    Vec3<T> n;
    BRay<T> r;
    if (CalcSurfNorm(n) && CalcSurfRayI(r)) {
        Vec3<T> j = r.direction.Cross(n);
        j.Normalize();
        frame = CSys<T>(r.direction, j, n, r.origin);
        return true;
    }
    if (this->IhCount() < 1 || this->CalcPRefCount() < 1) return false;
    PntTopo t;
    Vec3<T> const p0 = this->PC(t).CalcCp();
    // The boundary walk ends by itself; the count of references bounds it as well.
    int const bound = this->CalcPRefCount() + this->CalcElemEdgPntTpCount() + 1;
    Vec3<T> p1 = p0;
    T best = T(-1);
    int steps = 0;
    while (steps < bound && this->IterElemLpEdgPnt(t)) {
        ++steps;
        Vec3<T> const p = this->PC(t).CalcCp();
        T const d = p.DistSq(p0);
        if (d > best) {
            best = d;
            p1 = p;
        }
    }
    if (steps == 0 || !(best > T(0))) return false;
    t = PntTopo{};
    Vec3<T> p2 = p0;
    best = T(-1);
    steps = 0;
    while (steps < bound && this->IterElemLpEdgPnt(t)) {
        ++steps;
        Vec3<T> const p = this->PC(t).CalcCp();
        T const d = p.DistEdgSq(p0, p1);
        if (d > best) {
            best = d;
            p2 = p;
        }
    }
    if (!(best > T(0))) return false;
    Vec3<T> const i = (p1 - p0).Unit();
    Vec3<T> const jp = (p2 - p0).Unit();
    Vec3<T> const k = jp.Cross(i).Unit();
    Vec3<T> const j = i.Cross(k).Unit();
    frame = CSys<T>(i, j, k, p0);
    return true;
}

template <class T>
bool Surface<T>::CalcProjCSys(CSys<T>& frame, BRay<T> const& ray) const {
    BRay<T> s;
    if (!CalcSurfRayI(s)) return false;
    ray.ProjPntToRayNorm(frame.origin, this->m_bubble.centre);
    // The axes of a frame are unit vectors whatever the length of the ray's direction.
    frame.k = (ray.direction * T(-1)).Unit();
    Vec3<T> j = ray.direction.Cross(s.direction);
    if (!j.Normalize()) return false;
    frame.j = j;
    // i = j x k: the triangles', quads' and polygon islands' ray traces read their corners in
    // this frame and are built on this hand.
    frame.i = j.Cross(frame.k).Unit();
    return true;
}

template <class T>
bool Surface<T>::IsValidIhLoops() const {
    int const islands = this->IhCount();
    if (islands <= 0) return false;
    for (int ih = 0; ih < islands; ++ih) {
        int const edges = this->EdgCount(ih);
        if (edges <= 0) return false;
        if (edges == 1) {
            if (!this->IsEdgClosedLocked(EdgTopo{-1, ih, 0})) return false;
        } else if (edges == 2) {
            if (this->EdgDegree(EdgTopo{-1, ih, 0}) == 1 &&
                this->EdgDegree(EdgTopo{-1, ih, 1}) == 1)
                return false;
        }
    }
    return true;
}

// ---- Scratch arrays ----------------------------------------------------------------------------

template <class T>
DynamicArray<SurfEtp>& Surface<T>::SEtpBuffM_Reset() {
    thread_local DynamicArray<SurfEtp> s_buff;
    s_buff.Reset();
    return s_buff;
}

template class Surface<double>;
template class Surface<float>;
