// The model's curve-making operations: curves along element edges (AddEdgCurs and the
// edge-list constructor) and the single-curve builders (AddLine, AddCircle, AddArc, AddRect).
// Members of Nurbs<T> declared in its [curve builders] block; they live here, with the curves,
// because they make curves, so that the element files never include the curve code.

#include <climits>
#include <cmath>
#include <memory>
#include <type_traits>

#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "cell/EnumICell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/NewPntCnt.h"

namespace {

// Division steps per iso span beyond this are not asked of a frozen circle: the lines would
// outnumber anything a model can hold for no visible gain.
constexpr unsigned int c_max_freeze_steps = 65536;

// Whether the curve has segments and every control point of them is a number: a size near the
// largest double (a typed radius) gives a circle of no pieces or of points at infinity, which
// no later step can handle.
bool PlacedCurveSound(NurbsCurve<double> const& curve) {
    if (curve.SegCount() == 0) return false;
    for (int s = 0; s < curve.SegCount(); ++s) {
        BaseSegment<double> const* seg = curve.Seg()[s];
        if (seg == nullptr) return false;
        for (int i = 0; i < seg->Count(); ++i) {
            Vec3<double> p;
            seg->CalcCp(p, i);
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        }
    }
    return true;
}

// The common tail of the single-curve builders: carries the curve from srcCs to world and
// from world into dstCs (each when given); with storePnts, sets the closed flag, welds the
// joints and numbers the control points without a stored point; appends the curve and, when
// numbered, creates the new stored points. The new element's index; -1 (nothing appended)
// for no curve, or one without segments or with a control point that is no number. The box is
// left not valid either way.
int PlaceCurve(Nurbs<double>& model, NurbsCurve<double>* made, bool storePnts, bool closed,
               CSys<double> const* srcCs, CSys<double> const* dstCs) {
    model.m_box.valid = false;
    std::unique_ptr<NurbsCurve<double>> curve(made);
    if (curve == nullptr) return -1;
    if (srcCs != nullptr) curve->TransfCsToWorld(*srcCs);
    if (dstCs != nullptr) curve->TransfWorldToCs(*dstCs);
    if (!PlacedCurveSound(*curve)) return -1;
    if (storePnts) {
        curve->m_closed = closed;
        NewPntCnt cnt;
        BaseSegment<double>::AllocNewPntCur(cnt, curve->SegM(), closed);
    }
    Container<Element<double>>& elems = model.m_elems;
    elems.m_items = MoveItemToCont(elems.m_items, elems.m_count, elems.m_capacity,
                                   static_cast<Element<double>*>(curve.release()), 1);
    int const index = elems.Length() - 1;
    if (storePnts) {
        // No source model: the numbered points become new stored points at their positions.
        Remap<double> remap(model.m_points, nullptr, e_RemapFast, nullptr);
        remap.AllocRemapFast(elems, index, nullptr, 0u, f_RemapNone);
    }
    return index;
}

// Whether the edge names a loop and an edge that the element has.
template <class T>
bool IsElemEdg(Element<T> const& elem, EdgTopo const& e) {
    return e.m_ih >= 0 && e.m_ih < elem.IhCount() && e.m_edg >= 0 &&
           e.m_edg < elem.EdgCount(e.m_ih);
}

} // namespace

// ---- Curves along element edges ----------------------------------------------------------------

template <class T>
Nurbs<T>::Nurbs(Nurbs const& src, DynamicArray<SurfEtp> const& edges) : Nurbs() {
    AddEdgCurs(src, edges);
}

template <class T>
void Nurbs<T>::AddEdgCurs(Nurbs const& src, DynamicArray<SurfEtp> const& edges) {
    if (&src == this) {
        // The source is read while this model grows: read a copy instead.
        Nurbs const copy(src);
        AddEdgCurs(copy, edges);
        return;
    }
    int const first = m_elems.Length();
    int const n = edges.Length();
    for (int j = 0; j < n; ++j) {
        SurfEtp const& e = edges[j];
        // An edge naming no element or edge of the source gives no curve.
        if (e.m_elem < 0 || e.m_elem >= src.m_elems.Length()) continue;
        Element<T> const* elem = src.m_elems[e.m_elem];
        if (elem == nullptr || !IsElemEdg(*elem, e)) continue;
        BaseSegment<T>* seg = elem->CalcEtpSeg(static_cast<EdgTopo const&>(e));
        if (seg == nullptr) continue;
        seg->DirtyPnt();
        bool const closed = seg->IsLocked() || seg->m_closed;
        auto* curve = new NurbsCurve<T>(m_points, seg, closed);
        curve->m_sketch_col = elem->SketchColor();
        AppendElem(curve, n);
    }
    m_box.valid = false;
    RemapAppended(first, &src.m_points, nullptr, 0);
    if (m_uv_names.Length() == 0) {
        m_uv_names.m_items =
            AddContToCont(m_uv_names.m_items, m_uv_names.m_count, m_uv_names.m_capacity,
                          src.m_uv_names.m_items, src.m_uv_names.m_count);
    }
}

// ---- Single-curve builders ---------------------------------------------------------------------

template <class T>
int Nurbs<T>::AddLine(ec_LineType const& type, DynamicArray<Vec3<double>> const& pnts,
                      DynamicArray<double> const& weights, bool closed, bool endTan, e_p degree,
                      CSys<double> const* srcCs,
                      CSys<double> const* dstCs) requires std::is_same_v<T, double> {
    NurbsCurve<double>* made = nullptr;
    switch (type.Int()) {
    case 0:
        made = NurbsCurve<double>::CreateLine(m_points, pnts, closed);
        break;
    case 1:
        made = NurbsCurve<double>::CreateCurve(m_points, pnts, &weights, degree, closed);
        break;
    case 2:
        made = NurbsCurve<double>::CreateSpl(m_points, pnts, closed, endTan);
        break;
    default:
        break;
    }
    return PlaceCurve(*this, made, true, closed, srcCs, dstCs);
}

template <class T>
int Nurbs<T>::AddCircle(ec_TCirMode const& mode, double r1, double r2, unsigned int freeze,
                        bool storePnts, CSys<double> const* srcCs,
                        CSys<double> const* dstCs) requires std::is_same_v<T, double> {
    std::unique_ptr<NurbsCurve<double>> made;
    if (mode.Int() == 3) {
        if (r2 > 0) made.reset(NurbsCurve<double>::CreateEllipse(m_points, r1, r2));
    } else {
        made.reset(NurbsCurve<double>::CreateCircle(m_points, r1));
    }
    if (made != nullptr && freeze != 0) {
        // Straight segments instead of the curved form.
        unsigned int const steps = freeze < c_max_freeze_steps ? freeze : c_max_freeze_steps;
        made.reset(
            NurbsCurve<double>::CreateFreezeCur(m_points, nullptr, *made, static_cast<int>(steps)));
    }
    return PlaceCurve(*this, made.release(), storePnts, true, srcCs, dstCs);
}

template <class T>
int Nurbs<T>::AddArc(bool spiral, double r, double endFactor, double sweep, double height,
                     CSys<double> const* srcCs,
                     CSys<double> const* dstCs) requires std::is_same_v<T, double> {
    NurbsCurve<double>* made = nullptr;
    if (spiral)
        made = NurbsCurve<double>::CreateSpiral(m_points, r, r * endFactor, sweep, height);
    else if (!(height == 0)) // a height that is no number counts as not 0
        made = NurbsCurve<double>::CreateSpiral(m_points, r, r, sweep, height);
    else
        made = NurbsCurve<double>::CreateArc(m_points, r, sweep);
    return PlaceCurve(*this, made, true, false, srcCs, dstCs);
}

template <class T>
int Nurbs<T>::AddRect(double w, double h, bool storePnts, CSys<double> const* srcCs,
                      CSys<double> const* dstCs) requires std::is_same_v<T, double> {
    return PlaceCurve(*this, NurbsCurve<double>::CreateRect(m_points, w, h), storePnts, true, srcCs,
                      dstCs);
}

template Nurbs<double>::Nurbs(Nurbs<double> const&, DynamicArray<SurfEtp> const&);
template Nurbs<float>::Nurbs(Nurbs<float> const&, DynamicArray<SurfEtp> const&);
template void Nurbs<double>::AddEdgCurs(Nurbs<double> const&, DynamicArray<SurfEtp> const&);
template void Nurbs<float>::AddEdgCurs(Nurbs<float> const&, DynamicArray<SurfEtp> const&);
template int Nurbs<double>::AddLine(ec_LineType const&, DynamicArray<Vec3<double>> const&,
                                    DynamicArray<double> const&, bool, bool, e_p,
                                    CSys<double> const*, CSys<double> const*);
template int Nurbs<double>::AddCircle(ec_TCirMode const&, double, double, unsigned int, bool,
                                      CSys<double> const*, CSys<double> const*);
template int Nurbs<double>::AddArc(bool, double, double, double, double, CSys<double> const*,
                                   CSys<double> const*);
template int Nurbs<double>::AddRect(double, double, bool, CSys<double> const*, CSys<double> const*);
