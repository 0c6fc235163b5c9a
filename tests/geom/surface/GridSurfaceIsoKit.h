#pragma once

// A NURBS surface for the iso-line and refinement tests. Everything the grid surface answers
// (iso points, edge tangents, iso curves) and everything NurbsSurface<T> answers (evaluation,
// knot insertion, refinement) is the real thing; only the element operations that neither of
// them answers yet get neutral values. Clone makes another test surface, so that the kinked
// copies behind the iso curves can be made before the NURBS surface kind can be created on
// its own.

#include "NurbsSurfaceKit.h"
#include "SurfNRef.h"
#include "base/DynamicGrid.h"
#include "geom/elem/Points.h"
#include "geom/surface/NurbsSurface.h"

template <class T>
class IsoNurbs : public NurbsSurface<T> {
public:
    explicit IsoNurbs(Points<T> const& store) : NurbsSurface<T>(store) {}

    Element<T>* Clone(Points<T> const& store) const override {
        auto* c = new IsoNurbs(store);
        c->Copy(*this);
        return c;
    }
    using Element<T>::Clone;

    using Element<T>::CalcEdgTan;
    void CalcEdgTan(BRay<T>&, EdgTopo const&, e_TanPos) const override {}
    GeomPick<T>* CalcElemPick(int) const override { return nullptr; }
    GeomPick<T>* CalcElemEdgPick(EdgTopo const&) const override { return nullptr; }
    void DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,
                 CSys<T> const*) const override {}
    void DrawKnot(BaseViewport<T>&, KnotTopo<T> const&, e_KnotDraw const&, unsigned int, e_Col,
                  CSys<T> const*) const override {}
    Element<T>* CloneDelEdg(Points<T> const&, DynamicArray<bool> const&,
                            MergePnts<T> const*) const override {
        return nullptr;
    }
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const&, NewPntCnt&,
                                            Container<Container<BaseSegment<T>>>&,
                                            DynamicArray<ShaEtpI> const&,
                                            DynamicArray<unsigned int> const&) const override {
        return nullptr;
    }
    bool CalcSurfNorm(Vec3<T>&) const override { return false; }
    bool CalcSurfRayI(BRay<T>&) const override { return false; }
};

namespace isokit {

using namespace sref;

// Test surfaces: clamped or periodic knot vectors with non-uniform spacing and a smooth
// non-planar rational grid (closed directions repeat their first p rows).
struct Case {
    char const* name;
    int nu, p;
    bool closedU;
    int nv, q;
    bool closedV;
};

inline Case const c_cases[] = {
    {"bicubic_clamped", 6, 3, false, 5, 2, false},
    {"cubic_closedU", 9, 3, true, 5, 2, false},
    {"quad_closedV", 4, 1, false, 7, 2, true},
    {"bezier_patch", 4, 3, false, 3, 2, false},
};

inline Surf MakeRef(Case const& c) {
    Surf s;
    s.p = c.p;
    s.q = c.q;
    s.U = c.closedU ? Periodic(c.nu - c.p, c.p) : Clamped(c.nu, c.p);
    s.V = c.closedV ? Periodic(c.nv - c.q, c.q) : Clamped(c.nv, c.q);
    s.P = Grid(c.nu, c.nv, c.closedU, c.p, c.closedV, c.q, true);
    return s;
}

// Knots, grid (detached references) and closed flags of a reference surface: the kit's own.
using kit::Fill;

// Distance of two points relative to max(1, |b|).
template <class T>
T RelDist(Vec3<T> const& a, Vec3<T> const& b) {
    return (a - b).Length() / std::max(T(1), b.Length());
}

// The test tolerance of a comparison of two evaluations of one surface.
template <class T>
constexpr T EvalTol() {
    return sizeof(T) == 8 ? T(1e-12) : T(2e-4);
}

} // namespace isokit
