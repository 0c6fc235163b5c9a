#pragma once

// A small concrete grid surface for the grid model and topology tests: a control grid of
// weighted references (ObjectGrid<PntPw<T>>) behind the grid accessors, knot vectors and closed
// flags from GridSurface<T>::AllocKnots. Evaluation is not what these tests look at: CalcPnt
// answers (u, v, 0) and records its arguments, and the normal and direction ray are values the
// test sets. Every other kind operation answers a neutral value.

#include "base/DynamicGrid.h"
#include "base/ObjectGrid.h"
#include "geom/elem/Points.h"
#include "geom/surface/GridSurface.h"

template <class T>
class GridSurfaceDouble : public GridSurface<T> {
public:
    ObjectGrid<PntPw<T>> m_grid;
    e_Elem m_type = e_ElemNurbsSurface;
    // Answers of the surface normal and direction ray (none while unset).
    bool m_has_norm = false;
    Vec3<T> m_norm;
    bool m_has_ray = false;
    BRay<T> m_ray;
    // Arguments of the last CalcPnt.
    mutable T m_last_u = T(-1);
    mutable T m_last_v = T(-1);
    mutable int m_pnt_calls = 0;

    explicit GridSurfaceDouble(Points<T> const& store) : GridSurface<T>(store) {}
    GridSurfaceDouble(Points<T> const& store, st_GCorePolygon* host)
        : GridSurface<T>(store, host) {}

    // Knots and grid from a grid of stored point indices (rows along U; a closed direction
    // repeats its first row or column at the end). Index -1 gives a free reference at the
    // origin. The overlap rows repeat the distinct rows they stand for.
    void Build(std::initializer_list<std::initializer_list<int>> rows) {
        DynamicGrid<int> ids;
        int const cU = static_cast<int>(rows.size());
        int const cV = cU > 0 ? static_cast<int>(rows.begin()->size()) : 0;
        AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v,
                     cU, cV);
        int u = 0;
        for (auto const& r : rows) {
            int v = 0;
            for (int id : r) ids.m_rows[u][v++] = id;
            ++u;
        }
        BuildIds(ids);
    }

    void BuildIds(DynamicGrid<int> const& ids) {
        this->AllocKnots(ids);
        int const cU = ids.m_count_u;
        int const cV = ids.m_count_v;
        int const nU = this->m_knot_u.CpCount();
        int const nV = this->m_knot_v.CpCount();
        int const dU = this->m_closed_u ? cU - 1 : cU;
        int const dV = this->m_closed_v ? cV - 1 : cV;
        Resize(nU, nV);
        for (int u = 0; u < nU; ++u)
            for (int v = 0; v < nV; ++v) SetRef(m_grid[u][v], ids.m_rows[u % dU][v % dV]);
        this->RefreshBox();
    }

    // A grid of nU x nV references to the given stored points (row-major ids), with knot
    // vectors given by the test.
    void Resize(int nU, int nV) {
        ReAllocObjGridU(m_grid.m_rows, m_grid.m_count_u, m_grid.m_count_v, m_grid.m_capacity_u,
                        m_grid.m_capacity_v, nU);
        ReAllocObjGridV(m_grid.m_rows, m_grid.m_count_u, m_grid.m_count_v, m_grid.m_capacity_u,
                        m_grid.m_capacity_v, nV);
    }

    void SetRef(PntPw<T>& r, int id) {
        if (id >= 0 && id < this->m_points->Length())
            r.AllocCpPnt(this->m_points->m_pnts[id].m_pos, id);
        else
            r.AllocCpPnt(Vec3<T>(T(0), T(0), T(0)), -1);
    }

    // ---- Grid accessors --------------------------------------------------------------------

    int CountU() const override { return m_grid.m_count_u; }
    int CountV() const override { return m_grid.m_count_v; }
    int operator[](GP const& gp) const override { return m_grid[gp.m_u][gp.m_v].m_pnt; }
    int PntLegacy(int u, int v) const override { return m_grid[u][v].m_pnt; }
    PRef<T> const& GridPC(int u, int v) const override { return m_grid[u][v]; }
    PRef<T>& GridPM(int u, int v) override { return m_grid[u][v]; }
    PRef<T> const* CornPC(e_AcwCorn4 const& c) const override {
        if (c < 0 || c > 3) return nullptr;
        Vec2<int> const uv = GridAcwEdgUV(CountU(), CountV(), static_cast<e_AcwEdg4>(c), 0, 0);
        return &m_grid[uv.x][uv.y];
    }
    PRef<T>* CornPM(e_AcwCorn4 const& c) override {
        if (c < 0 || c > 3) return nullptr;
        Vec2<int> const uv = GridAcwEdgUV(CountU(), CountV(), static_cast<e_AcwEdg4>(c), 0, 0);
        return &m_grid[uv.x][uv.y];
    }
    PRef<T> const& EdgUvPC(e_AcwEdg4 const& e, int i, int j) const override {
        Vec2<int> const uv = GridAcwEdgUV(CountU(), CountV(), e, i, j);
        return m_grid[uv.x][uv.y];
    }
    void Cp(Vec3<T>& out, GP const& gp) const override {
        out = this->m_points->m_pnts[m_grid[gp.m_u][gp.m_v].m_pnt].m_pos;
    }
    void Pw(PntPw<T>& out, GP const& gp) const override { out.Copy(m_grid[gp.m_u][gp.m_v]); }
    T Weight(GP const& gp) const override { return m_grid[gp.m_u][gp.m_v].Weight(); }

    int Pnt(PntTopo const& t) const override { return m_grid[t.m_u][t.m_v].m_pnt; }
    PRef<T> const& PC(PntTopo const& t) const override { return m_grid[t.m_u][t.m_v]; }
    PRef<T>& PM(PntTopo const& t) override { return m_grid[t.m_u][t.m_v]; }

    // ---- Evaluation (recording) ------------------------------------------------------------

    void CalcPnt(Vec3<T>& out, T u, T v) const override {
        m_last_u = u;
        m_last_v = v;
        ++m_pnt_calls;
        out = Vec3<T>(u, v, T(0));
    }
    bool CalcDer(BRay<T>&, BRay<T>&, T, T) const override { return false; }
    bool CalcAcc(BRay<T>&, BRay<T>&, T, T) const override { return false; }
    bool CalcRayNorm(BRay<T>&, T, T) const override { return false; }
    void WangSumF32(unsigned&) const override {}
    bool CalcSurfNorm(Vec3<T>& n) const override {
        if (!m_has_norm) return false;
        n = m_norm;
        return true;
    }
    bool CalcSurfRayI(BRay<T>& r) const override {
        if (!m_has_ray) return false;
        r = m_ray;
        return true;
    }

    // ---- Neutral answers -------------------------------------------------------------------

    void Alloc2SegU(BaseSegment<T> const&, BaseSegment<T> const&) override {}
    void Alloc2SegV(BaseSegment<T> const&, BaseSegment<T> const&) override {}
    bool AllocPatchIso(Container<BaseSegment<T>> const&, Container<BaseSegment<T>> const&,
                       DynamicGrid<Vec3<T>> const&) override {
        return false;
    }
    bool AllocPatchRefine(Container<BaseSegment<T>> const&, Container<BaseSegment<T>> const&,
                          DynamicGrid<Vec3<T>> const&, T, bool) override {
        return false;
    }
    GridSurface<T>* CloneEmptyGSur() const override {
        return new GridSurfaceDouble(*this->m_points);
    }
    GridSurface<T>* CloneDegElevateU(int) const override { return nullptr; }
    GridSurface<T>* CloneDegElevateV(int) const override { return nullptr; }
    GridSurface<T>* CloneInsertKnot(DynamicArray<T> const*, DynamicArray<T> const*) const override {
        return nullptr;
    }
    GridSurface<T>* CloneRemoveKnots(e_UV const&, DynamicArray<int> const&) const override {
        return nullptr;
    }
    void RefineU(BKnot<T> const&) override {}
    void RefineV(BKnot<T> const&) override {}
    T ReposFP(SurFoot<T, Vec3<T>>&) override { return T(0); }
    T ReposIsoPnt(ReposSurfN<T> const&) override { return T(0); }

    Element<T>* Clone(Points<T> const& store) const override {
        auto* c = new GridSurfaceDouble(store);
        c->Copy(*this);
        c->m_grid = m_grid;
        c->m_type = m_type;
        return c;
    }
    using Element<T>::Clone;
    Element<T>* CloneCsToWorld(Points<T> const&, CSys<T> const&, e_CloneP) const override {
        return nullptr;
    }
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
    void RefreshNoPnt(Points<T>&) override {}
    using GridSurface<T>::RefreshNoPnt;
    void RefreshBox() override {
        this->m_box = BBox<T>();
        for (int u = 0; u < CountU(); ++u)
            for (int v = 0; v < CountV(); ++v) {
                Vec3<T> const p = m_grid[u][v].CalcCp();
                this->m_box.min =
                    Vec3<T>(std::min(this->m_box.min.x, p.x), std::min(this->m_box.min.y, p.y),
                            std::min(this->m_box.min.z, p.z));
                this->m_box.max =
                    Vec3<T>(std::max(this->m_box.max.x, p.x), std::max(this->m_box.max.y, p.y),
                            std::max(this->m_box.max.z, p.z));
            }
    }
    void RemapPntLegacy(Remap<T>&) override {}
    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override {
        out = m_grid[t.m_u][t.m_v].CalcCp();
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
    void Log(char const*, int) const override {}
    e_Elem Type() const override { return m_type; }
    f_Elem Flag() const override { return ElemFlag(m_type); }
    f_SnapMask ElemSNapMask() const override { return f_SnapNone; }
};
