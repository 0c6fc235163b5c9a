#pragma once

// A NURBS surface the tests can create: the element operations that other parts of the grid
// surface answer (iso points, edge tangents, picks, edge drawing, edge division, the surface
// normal and ray) get neutral answers here, everything else is NurbsSurface<T>'s own. Also a
// point store and surfaces built on it from the reference grids of SurfNRef.h.

#include "SurfNRef.h"
#include "base/DynamicGrid.h"
#include "geom/elem/Points.h"
#include "geom/surface/NurbsSurface.h"

template <class T>
class KitNurbs : public NurbsSurface<T> {
public:
    explicit KitNurbs(Points<T> const& store) : NurbsSurface<T>(store) {}

    static Element<T>* Create(Points<T> const& store) { return new KitNurbs(store); }

    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override {
        out = this->m_cp_grid[t.m_u][t.m_v].CalcCp();
    }
    using Element<T>::CalcEdgTan;
    void CalcEdgTan(BRay<T>&, EdgTopo const&, e_TanPos) const override {}
    bool CalcEdgIsoTan(BRay<T>&, PntTopo const&) const override { return false; }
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

namespace kit {

using namespace sref;

// A store holding one point per distinct control point of the reference grid P (Cartesian
// positions), and the index grid that names them (closed directions repeat their first row
// or column once, as AllocGrid reads it) with the weights of the same shape.
template <class T>
struct Net {
    Points<T> store;
    DynamicGrid<int> ids;
    DynamicGrid<T> weights;
};

template <class T>
void MakeNet(Net<T>& net, std::vector<std::vector<H>> const& P, int du, int dv, bool closedU,
             bool closedV) {
    int const rows = closedU ? du + 1 : du;
    int const cols = closedV ? dv + 1 : dv;
    AllocGridFnc(net.ids.m_rows, net.ids.m_count_u, net.ids.m_count_v, net.ids.m_capacity_u,
                 net.ids.m_capacity_v, rows, cols);
    AllocGridFnc(net.weights.m_rows, net.weights.m_count_u, net.weights.m_count_v,
                 net.weights.m_capacity_u, net.weights.m_capacity_v, rows, cols);
    std::vector<std::vector<int>> idx(du, std::vector<int>(dv));
    for (int i = 0; i < du; ++i)
        for (int j = 0; j < dv; ++j) {
            H const& h = P[i][j];
            idx[i][j] =
                net.store.AddPoint(Vec3<T>(static_cast<T>(h.x / h.w), static_cast<T>(h.y / h.w),
                                           static_cast<T>(h.z / h.w)),
                                   16);
        }
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            net.ids.m_rows[r][c] = idx[r % du][c % dv];
            net.weights.m_rows[r][c] = static_cast<T>(P[r % du][c % dv].w);
        }
}

// Puts knots and grid of a reference surface into s directly (stored point indices from the
// net when one is given, else detached).
template <class T>
void Fill(NurbsSurface<T>& s, Surf const& ref, bool closedU, bool closedV) {
    s.m_knot_u = ToKnot<T>(ref.U, ref.p);
    s.m_knot_v = ToKnot<T>(ref.V, ref.q);
    ToPwGrid(s.m_cp_grid, ref.P);
    s.m_closed_u = closedU;
    s.m_closed_v = closedV;
    s.RefreshBox();
}

} // namespace kit
