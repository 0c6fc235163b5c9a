// RCorn<T>: segments, cuts, limits, round segments and drawing of a corner record.

#include "geom/offset/RCorn.h"

#include "base/BRay.h"
#include "cell/EnumICell.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/offset/RoundOpt.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/IterPnt.h"
#include "geom/segment/IterPntExt.h"
#include "geom/segment/NurbsSegment.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The chamfer chord over a ray: at ray parameter x the plane through origin + x·direction with
// normal direction crosses both legs; the value is the distance between the two crossings,
// undefined when either is missing. Both crossing records are kept (and copied with a result).
template <class T>
class IterChamValF : public IterVal<T> {
public:
    BRay<T> ray;
    BaseSegment<T> const* s1 = nullptr;
    BaseSegment<T> const* s2 = nullptr;
    SegCut<T, Vec3<T>> x1;
    SegCut<T, Vec3<T>> x2;

    // Only the base state and the two crossings move over. ray, s1 and s2 are left out because
    // CalcChamferCuts gives all three work items the same ones. The unchecked downcast requires
    // that the other item is an IterChamValF too.
    void Copy(IterVal<T> const& other) override {
        IterVal<T>::Copy(other);
        auto const& o = static_cast<IterChamValF const&>(other);
        x1 = o.x1;
        x2 = o.x2;
    }
    // x1 and x2 are passed back in with the crossings of the preceding evaluation (at first the
    // estimated cuts) still in them, so the member state is part of the calculation and the two
    // legs must not swap records.
    std::pair<bool, T> CalcVal(T x) override {
        if (s1 == nullptr || s2 == nullptr) return {false, T(0)};
        BRay<T> const plane(ray.origin + ray.direction * x, ray.direction);
        T const tol = RCorn<T>::Tol();
        if (!s1->IteratePlane(x1, plane, tol, tol)) return {false, T(0)};
        if (!s2->IteratePlane(x2, plane, tol, tol)) return {false, T(0)};
        T const d = (x1.pos - x2.pos).Length();
        if (!std::isfinite(static_cast<double>(d))) return {false, T(0)};
        return {true, d};
    }
};

template <class T>
bool IsFinite(Vec3<T> const& p) {
    return std::isfinite(static_cast<double>(p.x)) && std::isfinite(static_cast<double>(p.y)) &&
           std::isfinite(static_cast<double>(p.z));
}

// A control-point reference of no stored point at p.
template <class T>
PntPos<T> FreeRef(Vec3<T> const& p) {
    PntPos<T> r;
    r.AllocCp(p);
    return r;
}

} // namespace

// ---- Segments
// ------------------------------------------------------------------------------------

template <class T>
bool RCorn<T>::AllocSeg(Container<RCorn<T>>& corners, Nurbs<T> const& model, PntTopo const& pt) {
    if (SegCont == nullptr) return false;
    Container<Element<T>> const& elems = model.m_elems;
    if (pt.m_elem < 0 || pt.m_elem >= elems.Length() || elems[pt.m_elem] == nullptr) return false;
    Element<T> const& elem = *elems[pt.m_elem];
    // A record that names no point of the element is refused before anything reads it.
    if (pt.m_ih < 0 || pt.m_ih >= elem.IhCount()) return false;
    if (pt.m_edg < 0 || pt.m_edg >= elem.EdgCount(pt.m_ih)) return false;
    EdgTopo in;
    in.m_elem = pt.m_elem;
    in.m_ih = pt.m_ih;
    in.m_edg = pt.m_edg;
    // out has to be copied before IterIhEdgRev changes in: out keeps the edge that pt names, which
    // starts at the corner, while in steps back to the edge that ends there. The point range check
    // needs the unstepped edge as well.
    EdgTopo const out = in;
    if (pt.m_pt < 0 || pt.m_pt >= elem.EdgPntCount(in)) return false;
    elem.IterIhEdgRev(in);

    auto neighbour = [&](int i) -> RCorn<T> const* {
        if (i < 0 || i >= corners.Length()) return nullptr;
        return corners[i];
    };
    // A neighbour's segment is shared only when it lies in the same store and is allocated.
    auto shared = [&](RCorn<T> const* n, EdgTopo const& mine, EdgTopo const& theirs,
                      int seg) -> int {
        // Returning -1 makes the caller append a segment of its own. A neighbour that has not been
        // given its segments yet still has index -1 and ends up here too; it can then take the
        // segment from this record when its own turn comes. Example: corner A appends its edges at
        // 0 and 1, and the next corner B finds A's outgoing edge equal to its incoming one, takes
        // 1 and appends only its outgoing edge at 2.
        if (n == nullptr || n == this || n->SegCont != SegCont) return -1;
        if (!theirs.IsEqualEdg(mine) || seg < 0 || seg >= SegCont->Length()) return -1;
        return (*SegCont)[seg] != nullptr ? seg : -1;
    };
    // A new segment of an element edge, marked dirty and appended. The owner reserves room; a
    // store without room grows rather than being written past its end.
    auto append = [&](EdgTopo const& e) -> int {
        BaseSegment<T>* s = elem.CalcEtpSeg(e);
        if (s == nullptr) return -1;
        s->DirtyPnt();
        // The returned array must be assigned back, since growing the store can move it. Corners
        // therefore refer to segments by index, which stays valid.
        SegCont->m_items =
            MoveItemToCont(SegCont->m_items, SegCont->m_count, SegCont->m_capacity, s, 2);
        return SegCont->Length() - 1;
    };

    RCorn<T> const* prev = neighbour(PrevI);
    RCorn<T> const* next = neighbour(NextI);
    int segIn = prev != nullptr ? shared(prev, in, prev->EtpOut, prev->SegOut) : -1;
    if (segIn < 0) segIn = append(in);
    if (segIn < 0) return false;
    int segOut = next != nullptr ? shared(next, out, next->EtpIn, next->SegIn) : -1;
    if (segOut < 0) segOut = append(out);
    if (segOut < 0) return false;

    // The record's own fields are written only now, when both segments exist, so a failed call
    // leaves its edges, indexes and corner point as they were.
    CornP = elem.PC(pt).CalcCp();
    EtpIn = in;
    EtpOut = out;
    SegIn = segIn;
    SegOut = segOut;
    return true;
}

template <class T>
void RCorn<T>::AllocSeg(int in, int out) {
    SegIn = in;
    SegOut = out;
    BaseSegment<T> const* s1 = SegInC();
    BaseSegment<T> const* s2 = SegOutC();
    if (s1 == nullptr || s2 == nullptr || s1->Count() < 1 || s2->Count() < 1) return;
    Vec3<T> a;
    Vec3<T> b;
    s1->CalcCp(a, s1->Count() - 1);
    s2->CalcCp(b, 0);
    // The two ends need not coincide exactly: with ends at x = 0 and x = 0.002 the corner is put
    // at x = 0.001.
    CornP = (a + b) * T(0.5);
}

template <class T>
void RCorn<T>::AllocSeg(BaseSegment<T>* in, BaseSegment<T>* out) {
    if (SegCont == nullptr) {
        delete in;
        delete out;
        return;
    }
    Container<BaseSegment<T>>& c = *SegCont;
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, in, 2);
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, out, 2);
    // The two appends above fix the order, so the incoming segment is second to last and the
    // outgoing one last: a store that held four segments gives indexes 4 and 5.
    AllocSeg(c.Length() - 2, c.Length() - 1);
}

// ---- Cuts
// ------------------------------------------------------------------------------------------

template <class T>
void RCorn<T>::AllocCuts() {
    BaseSegment<T> const* s1 = SegInC();
    BaseSegment<T> const* s2 = SegOutC();
    if (s1 == nullptr || s2 == nullptr || s1->Count() < 1 || s2->Count() < 1) return;
    // The end control points are paired with the end parameters without evaluating the curve,
    // which relies on each segment starting at its first control point and ending at its last.
    CutIn.t = s1->StartT();
    s1->CalcCp(CutIn.pos, 0);
    CutOut.t = s2->EndT();
    s2->CalcCp(CutOut.pos, s2->Count() - 1);
}

template <class T>
void RCorn<T>::AllocCuts(ec_RoundMode const& mode, T value, T tol) {
    AllocCutsMode(mode.Int(), value, tol);
}

// Two straight legs are solved in closed form. Otherwise a blend measures arc length along the
// legs, and fillet and chamfer search for a crossing of the offset legs in the corner plane. Each
// refusal returns with the cuts as they were, and limits are never touched here, so a limit set
// earlier stays the effective cut.
template <class T>
void RCorn<T>::AllocCutsMode(int mode, T value, T tol) {
    // Also refuses a value that is not a number.
    if (!(value >= tol)) return;
    if (mode < 0 || mode > 2) return;
    if (SegCont == nullptr) return;
    // The store is read directly instead of through SegInC, because AllocLength below changes the
    // segments and needs non-const pointers.
    BaseSegment<T>* s1 = (SegIn >= 0 && SegIn < SegCont->Length()) ? (*SegCont)[SegIn] : nullptr;
    BaseSegment<T>* s2 = (SegOut >= 0 && SegOut < SegCont->Length()) ? (*SegCont)[SegOut] : nullptr;
    if (s1 == nullptr || s2 == nullptr || s1->Count() < 2 || s2->Count() < 2) return;

    if (s1->Count() == 2 && s2->Count() == 2) {
        Vec3<T> u1(T(0), T(0), T(0));
        Vec3<T> u2(T(0), T(0), T(0));
        s1->CalcTan(u1, s1->EndT());
        s2->CalcTan(u2, s2->StartT());
        // Negating u1 makes both directions point away from the corner, so theta is the angle
        // between the legs and not the turning angle. With value 2 and a right angle, the distance
        // g from the corner is 2 for a fillet (2 / tan 45°), about 1.41 for a chamfer (2 / (2 ·
        // sin 45°)) and 2 for a blend.
        T const theta = std::acos(Vec3<T>::AngleCos(-u1, u2));
        T g = T(0);
        if (mode == 2)
            g = value;
        else if (mode == 1)
            g = value / (T(2) * std::sin(theta / T(2)));
        else
            g = value / std::tan(theta / T(2));
        // Legs that fold back onto each other give no finite leg length: no round.
        if (!(g > T(0)) || !std::isfinite(static_cast<double>(g))) return;
        T const L1 = s1->CalcLength();
        T const L2 = s2->CalcLength();
        if (!(L1 > T(0)) || !(L2 > T(0))) return;
        // The incoming leg is measured from its far end, the outgoing one from the corner. With g
        // = 2, an incoming leg of length 10 is cut at fraction 0.8; an outgoing leg of length 1
        // would give 2 and is clamped to 1, its far end. The fraction maps directly to the
        // parameter because the legs are straight.
        T const f1 = std::clamp((L1 - g) / L1, T(0), T(1));
        T const f2 = std::clamp(g / L2, T(0), T(1));
        CutIn.t = s1->StartT() + (s1->EndT() - s1->StartT()) * f1;
        s1->CalcPnt(CutIn.pos, CutIn.t);
        CutOut.t = s2->StartT() + (s2->EndT() - s2->StartT()) * f2;
        s2->CalcPnt(CutOut.pos, CutOut.t);
        return;
    }

    T const lenTol = tol > Tol() ? tol : Tol();
    // The length data is stored in the segment, which a neighbouring corner may share, so it is
    // built only when absent.
    if (!s1->IsLength()) s1->AllocLength(lenTol);
    if (!s2->IsLength()) s2->AllocLength(lenTol);
    if (mode == 2) {
        T const L1 = s1->CalcLength();
        T const L2 = s2->CalcLength();
        if (!(L1 > T(0)) || !(L2 > T(0))) return;
        // On a curved leg the parameter is not proportional to length, so the length is converted
        // by CalcLengthT: an incoming leg of length 10 with value 3 is cut 7 along from its start.
        CutIn.t = s1->CalcLengthT(std::clamp(L1 - value, T(0), L1));
        s1->CalcPnt(CutIn.pos, CutIn.t);
        CutOut.t = s2->CalcLengthT(std::clamp(value, T(0), L2));
        s2->CalcPnt(CutOut.pos, CutOut.t);
        return;
    }
    Vec3<T> p0;
    Vec3<T> p1;
    Vec3<T> p2;
    // The plane is spanned by the control points next to the corner on either side, with the
    // incoming leg's last point as the middle one. Both legs need at least two control points for
    // this, which was checked above.
    s1->CalcCp(p0, s1->Count() - 2);
    s1->CalcCp(p1, s1->Count() - 1);
    s2->CalcCp(p2, 1);
    CSys<T> frame;
    if (!frame.AllocPol(p0, p1, p2)) return;
    if (mode == 1)
        CalcChamferCuts(CutIn, CutOut, frame, *s1, *s2, value);
    else
        CalcFilletCuts(CutIn, CutOut, frame, *s1, *s2, value);
}

template <class T>
void RCorn<T>::CalcChamferCuts(Cut& c1, Cut& c2, CSys<T> const& frame, BaseSegment<T> const& s1,
                               BaseSegment<T> const& s2, T w) const {
    if (!(w > T(0))) return;
    Cut f1;
    Cut f2;
    Vec3<T> C;
    // A true crossing lies w/2 from both legs, so only feet between 0.4w and 0.6w away are
    // accepted: for w = 10 the legs are offset by 5 and the window is 4 to 6.
    if (!FindOffsetCrossing(f1, f2, C, frame, s1, s2, w / T(2), T(0.6) * w, T(0.4) * w)) return;
    // The estimate is stored before refining, so every later exit leaves usable cuts. On straight
    // legs it is too short: at a right angle with w = 10 the feet are only about 7.07 apart.
    c1.t = f1.t;
    c1.pos = f1.pos;
    c2.t = f2.t;
    c2.pos = f2.pos;

    // Refinement: the chamfer line keeps its direction and moves along its normal in the
    // corner plane until it is w long.
    Vec3<T> const d = (c1.pos - c2.pos).Unit();
    Vec3<T> const q = d.Cross(frame.k).Unit();
    T const qq = q.Dot(q);
    // x1 is the position of the estimated chord along q, measured from the crossing C. The wanted
    // chord lies between it and C: in the right-angle example the chord is 7.07 long at x1 and
    // 14.14 through C, which brackets 10. x1 may have either sign, hence the min and max in the
    // search range.
    T const x1 = qq > T(0) ? (c1.pos - C).Dot(q) / qq : T(0);
    if (!(qq > T(0))) return;

    Container<IterChamValF<T>> work(3);
    for (int k = 0; k < 3; ++k) {
        work[k]->ray = BRay<T>(C, q);
        work[k]->s1 = &s1;
        work[k]->s2 = &s2;
        work[k]->x1 = c1;
        work[k]->x2 = c2;
    }
    IterChamValF<T> const& res =
        IterPnt<T>::Iterate3Value(work, std::min(x1, T(0)), std::max(x1, T(0)), w, Tol(), T(0));
    // For w = 10 a result strictly between 9.5 and 10.5 is taken. Its crossings belong to the
    // accepted value because Copy carries them along with it.
    if (res.valid && std::abs(res.value - w) < T(0.05) * w) {
        c1 = res.x1;
        c2 = res.x2;
    }
}

template <class T>
void RCorn<T>::AllocLimits(ec_RoundLimit const& lim, RCorn& a, RCorn& b) {
    AllocLimitsMode(lim.Int(), a, b);
}

template <class T>
void RCorn<T>::AllocLimitsMode(int lim, RCorn& a, RCorn& b) {
    BaseSegment<T> const* S = a.SegOutC();
    if (S == nullptr) return;
    // Each side is limited on its own, whether or not the cuts overlap, and a limit already set is
    // kept. On a segment running from 0 to 1, a.CutOut at 0.7 is pulled back to 0.5, while b.CutIn
    // at 0.8 already lies beyond the middle and gets no limit.
    if (lim == 0) {
        T const m = S->MidT();
        Vec3<T> P;
        S->CalcPnt(P, m);
        if (IsSet(a.CutOut) && !IsSet(a.LimOut) && a.CutOut.t > m) {
            a.LimOut.t = m;
            a.LimOut.pos = P;
        }
        if (IsSet(b.CutIn) && !IsSet(b.LimIn) && m > b.CutIn.t) {
            b.LimIn.t = m;
            b.LimIn.pos = P;
        }
    } else if (lim == 1) {
        // Limits are set only when the two rounds overlap, and then replace earlier ones: cuts at
        // 0.7 and 0.4 both move to 0.55. The parameters can be compared because both belong to the
        // same shared segment.
        if (!IsSet(a.CutOut) || !IsSet(b.CutIn) || !(a.CutOut.t > b.CutIn.t)) return;
        T const m = (a.CutOut.t + b.CutIn.t) * T(0.5);
        Vec3<T> P;
        S->CalcPnt(P, m);
        a.LimOut.t = m;
        a.LimOut.pos = P;
        b.LimIn.t = m;
        b.LimIn.pos = P;
    }
}

// ---- Round segment
// ---------------------------------------------------------------------------------

template <class T>
BaseSegment<T>* RCorn<T>::CalcRoundSeg(RoundOpt const& opt, e_SegType const& type) const {
    return CalcRoundSegMode(opt.Mode(), T(opt.BlendScale()), type);
}

template <class T>
BaseSegment<T>* RCorn<T>::CalcRoundSegMode(int mode, T blendScale, e_SegType const& type) const {
    BaseSegment<T> const* s1 = SegInC();
    BaseSegment<T> const* s2 = SegOutC();
    if (s1 == nullptr || s2 == nullptr) return nullptr;
    Cut const& E1 = EffIn();
    Cut const& E2 = EffOut();
    if (!IsSet(E1) || !IsSet(E2)) return nullptr;
    if (mode == 0) {
        BRay<T> r1;
        BRay<T> r2;
        s1->CalcTan(r1, E1.t);
        s2->CalcTan(r2, E2.t);
        // The arc needs the point X where the tangents at the two cuts meet. The largest T stands
        // for no such point, and then there is no fillet.
        if (r1.ProjectRayToRay(r2) == std::numeric_limits<T>::max()) return nullptr;
        Vec3<T> X;
        if (!r1.ProjectRayToRay(X, r2, std::numeric_limits<T>::max()) || !IsFinite(X))
            return nullptr;
        std::unique_ptr<BaseSegment<T>> seg(BaseSegment<T>::CreateEmptySeg(type));
        if (seg == nullptr) return nullptr;
        // A rational segment can be the circular arc itself; the other kinds get the arc's
        // cubic stand-in (and so does an arc of half a turn or more, which one rational
        // quadratic piece cannot hold).
        bool done = false;
        if (type == e_SegNurbs) {
            auto* n = dynamic_cast<NurbsSegment<T>*>(seg.get());
            done = n != nullptr && n->AllocArc(E1.pos, X, E2.pos, -1, -1, -1);
        }
        if (!done) seg->AllocArcBezier(E1.pos, X, E2.pos);
        return seg.release();
    }
    if (mode == 1) {
        BaseSegment<T>* seg = BaseSegment<T>::CreateEmptySeg(type);
        if (seg != nullptr) seg->AllocLine(E1.pos, E2.pos);
        return seg;
    }
    if (mode != 2) return nullptr;
    BSplineSegment<T> tmp;
    // With straight legs and scale 1 both inner points would fall on the corner, so a single
    // middle point and a curve of degree 2 are used. Four points would give a different curve, so
    // the branches are not interchangeable.
    if (s1->Count() == 2 && s2->Count() == 2 && blendScale == T(1)) {
        tmp.AllocBezier(FreeRef(E1.pos), FreeRef(CornP), FreeRef(E2.pos));
    } else {
        BRay<T> r1;
        BRay<T> r2;
        s1->CalcTan(r1, E1.t);
        s2->CalcTan(r2, E2.t);
        auto inner = [&](BRay<T> const& r) {
            T const dd = r.direction.Dot(r.direction);
            // The corner is projected onto the tangent and blendScale sets how far the inner point
            // goes towards it. Dividing by dd cancels the tangent's length: from origin 0 with
            // direction 2 and the corner at 4, scale 0.5 gives f = 1 and the point 2. On the
            // outgoing leg f is normally negative, since its tangent leads away from the corner. A
            // zero tangent leaves the inner point on the cut.
            T const f = dd > T(0) ? blendScale * (CornP - r.origin).Dot(r.direction) / dd : T(0);
            return r.origin + r.direction * f;
        };
        tmp.AllocBezier(FreeRef(E1.pos), FreeRef(inner(r1)), FreeRef(inner(r2)), FreeRef(E2.pos));
    }
    // tmp is a local B-spline, so the caller gets a separate segment converted to the requested
    // type.
    return BaseSegment<T>::Clone(tmp, type, e_Fwd);
}

template <class T>
bool RCorn<T>::IsValid() const {
    return SegInC() != nullptr && SegOutC() != nullptr && IsSet(CutIn) && IsSet(CutOut);
}

template <class T>
void RCorn<T>::Draw(BaseViewport<T>& view, ec_RoundMode const& /*mode*/, CSys<T> const* cs) const {
    auto one = [&](Cut const& cut, Cut const& lim) {
        if (!IsSet(cut)) return;
        bool const limited = IsSet(lim);
        Vec3<T> p = limited ? lim.pos : cut.pos;
        // The input is a temporary copy because p is also the output, and the conversion must not
        // read coordinates it has already overwritten.
        if (cs != nullptr) cs->CalcPntCsToWorld(p, Vec3<T>(p));
        view.DRAW_PNT(p, limited ? e_BrushMedium : e_BrushSmall, e_ColTool);
    };
    one(CutIn, LimIn);
    one(CutOut, LimOut);
}

template class RCorn<double>;
template class RCorn<float>;
