/*
 * Gives a patch builder one view of a boundary curve, whichever way it is run and whatever surface
 * lies beside it. Start point and end directions are worked out once in the base class from the
 * segment and its direction, while the derived classes supply their own outward rays and copies.
 * An element edge derives its direction from orientation flags when it is constructed; the other
 * kinds store the direction they are given. Missing data yields zero vectors or zero rays rather
 * than an error, so callers have to check for a zero direction.
 */
#include "geom/offset/EdgRef.h"

#include "geom/elem/Element.h"
#include "geom/segment/BaseSegment.h"

namespace {

template <class T>
Vec3<T> ZeroVec() {
    return Vec3<T>(T(0), T(0), T(0));
}

template <class T>
BRay<T> ZeroRay() {
    return BRay<T>(ZeroVec<T>(), ZeroVec<T>());
}

// The unit tangent at t; a zero derivative gives the zero vector.
template <class T>
Vec3<T> UnitTan(BaseSegment<T> const& s, T t) {
    Vec3<T> v = ZeroVec<T>();
    s.CalcTan(v, t);
    if (!v.Normalize()) return ZeroVec<T>();
    return v;
}

// Dir of an element edge reference: reversed only when the flag is set, the element has an
// orientation and the flag differs from it.
template <class T>
e_FwdRev ElemDir(Element<T> const& elem, SurfEtp const& etp) {
    // An undecided flag has to be caught first, since it would differ from whatever orientation
    // the element has and come out as reversed.
    if (etp.m_orient == e_CwAcw::c_undecided) return e_Fwd;
    if (!elem.IsOrient()) return e_Fwd;
    return etp.m_orient != elem.Orient() ? e_Rev : e_Fwd;
}

// Point i counted along the run, as an index of the segment's own points.
template <class T>
int RunIndex(BaseSegment<T> const& s, e_FwdRev dir, int i) {
    // With 4 points, run index 0 is point 0 going forward and point 3 in reverse.
    return dir == e_Rev ? s.Count() - 1 - i : i;
}

} // namespace

// ---- SegRef -------------------------------------------------------------------------------------

template <class T>
SegRef<T>* SegRef<T>::Clone() const {
    return new SegRef(Seg, Dir);
}

template <class T>
SegRef<T>* SegRef<T>::CloneRev() const {
    return new SegRef(Seg, FlipDir(Dir));
}

template <class T>
BRay<T> SegRef<T>::CalcPerpOut(int) const {
    return ZeroRay<T>();
}

template <class T>
Vec3<T> SegRef<T>::StartPnt() const {
    Vec3<T> p = ZeroVec<T>();
    if (Seg == nullptr || Seg->Count() <= 0) return p;
    Seg->CalcCp(p, Dir == e_Rev ? Seg->Count() - 1 : 0);
    return p;
}

template <class T>
Vec3<T> SegRef<T>::StartInNorm() const {
    if (Seg == nullptr) return ZeroVec<T>();
    // A reversed run starts at the segment's end parameter and heads against the tangent there,
    // hence the minus sign.
    if (Dir == e_Rev) return -UnitTan(*Seg, Seg->EndT());
    return UnitTan(*Seg, Seg->StartT());
}

template <class T>
Vec3<T> SegRef<T>::EndInNorm() const {
    if (Seg == nullptr) return ZeroVec<T>();
    // A reversed run finishes at the segment's start, where the unflipped tangent already points
    // back into the run. A forward run needs the negated end tangent instead.
    if (Dir == e_Rev) return UnitTan(*Seg, Seg->StartT());
    return -UnitTan(*Seg, Seg->EndT());
}

// ---- ElemEdgRef
// -----------------------------------------------------------------------------------

template <class T>
ElemEdgRef<T, Element<T>>::ElemEdgRef(Element<T> const& elem, SurfEtp const& etp)
    : SegRef<T>(elem.EdgSeg(static_cast<EdgTopo const&>(etp)), ElemDir(elem, etp)), Elem(&elem),
      Etp(etp) {}

template <class T>
SegRef<T>* ElemEdgRef<T, Element<T>>::Clone() const {
    return new ElemEdgRef(*Elem, Etp);
}

// Flips the orientation flag instead of Dir and lets the constructor derive Dir again, so the two
// stay consistent. On an anticlockwise element, an anticlockwise flag runs forward and its
// clockwise reverse runs backward.
template <class T>
SegRef<T>* ElemEdgRef<T, Element<T>>::CloneRev() const {
    SurfEtp e = Etp;
    e.m_orient = Etp.m_orient == e_CwAcw::c_cw ? e_CwAcw::c_acw : e_CwAcw::c_cw;
    return new ElemEdgRef(*Elem, e);
}

template <class T>
BRay<T> ElemEdgRef<T, Element<T>>::CalcPerpOut(int i) const {
    if (this->Seg == nullptr || Elem == nullptr) return ZeroRay<T>();
    // The element numbers an edge's points in the segment's own order, so the run index is
    // converted before the point's topology record is looked up.
    int const k = RunIndex(*this->Seg, this->Dir, i);
    if (k < 0 || k >= this->Seg->Count()) return ZeroRay<T>();
    PntTopo t;
    Elem->CalcPT(t, Etp.m_elem, Etp.m_ih, Etp.m_edg, k);
    BRay<T> out = ZeroRay<T>();
    if (!Elem->CalcEdgIsoPerpOut(out, t)) return ZeroRay<T>();
    return out;
}

// ---- FlatSurEdgRef
// --------------------------------------------------------------------------------

template <class T>
SegRef<T>* FlatSurEdgRef<T>::Clone() const {
    return new FlatSurEdgRef(this->Seg, this->Dir, Norm, NormFirst);
}

template <class T>
SegRef<T>* FlatSurEdgRef<T>::CloneRev() const {
    return new FlatSurEdgRef(this->Seg, SegRef<T>::FlipDir(this->Dir), Norm, NormFirst);
}

template <class T>
BRay<T> FlatSurEdgRef<T>::CalcPerpOut(int i) const {
    BaseSegment<T> const* const s = this->Seg;
    if (s == nullptr) return ZeroRay<T>();
    int const k = RunIndex(*s, this->Dir, i);
    T const t = s->Calc5IsoT(k);
    BRay<T> ray = ZeroRay<T>();
    s->CalcTan(ray, t);
    Vec3<T> tan = ray.direction;
    // The tangent must follow the run before the cross product is taken, otherwise a reversed
    // curve would point to the opposite side.
    if (this->Dir == e_Rev) tan = -tan;
    // For a tangent (1, 0, 0) and Norm (0, 0, 1), NormFirst 0 gives (0, -1, 0), the right of the
    // run seen from the normal's side; any other value gives (0, 1, 0).
    Vec3<T> d = NormFirst == 0 ? tan.Cross(Norm) : Norm.Cross(tan);
    // A zero tangent or one parallel to Norm has no outward direction; the ray then keeps its
    // origin on the curve but has a zero direction.
    if (!d.Normalize()) d = ZeroVec<T>();
    return BRay<T>(ray.origin, d);
}

template class SegRef<double>;
template class SegRef<float>;
template class ElemEdgRef<double, Element<double>>;
template class ElemEdgRef<float, Element<float>>;
template class FlatSurEdgRef<double>;
template class FlatSurEdgRef<float>;
