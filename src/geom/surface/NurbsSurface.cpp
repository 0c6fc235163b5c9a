#include "geom/surface/NurbsSurface.h"

#include "base/DynamicGrid.h"
#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/NetworkPatch.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/BezierSurface.h" // IsGridKnotForCount, shared by both grid kinds
#include "geom/surface/SurfN.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <type_traits>

namespace {

// Bytes one grid entry takes in the record: index, weight, UV range first and
// count.
template <class T>
constexpr unsigned long long c_entry_bytes = 3 * sizeof(int) + sizeof(T);

template <class T>
void SizeGrid(ObjectGrid<PntPw<T>>& g, int nU, int nV) {
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
}

// An attached entry at stored point i of the store with weight w: refresh state
// -1, no UV entries, cached position (w·x, w·y, w·z, w).
template <class T>
void SetAttached(PntPw<T>& r, Points<T> const& store, int i, T w) {
    Vec3<T> const& p = store.m_pnts[i].m_pos;
    r.m_refresh = -1;
    r.m_pnt = i;
    r.m_uv = Interval{};
    r.m_pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w);
}

} // namespace

template <class T>
NurbsSurface<T>* NewNurbsSurface(Points<T> const& store, st_GCorePolygon* host) {
    if constexpr (std::is_abstract_v<NurbsSurface<T>>) {
        (void)store;
        (void)host;
        return nullptr;
    } else {
        return new NurbsSurface<T>(store, host);
    }
}

// ---- Lifetime
// -------------------------------------------------------------------------------------

template <class T>
NurbsSurface<T>::NurbsSurface(Points<T> const& store, st_GCorePolygon* host)
    : GridSurface<T>(store, host) {}

template <class T>
NurbsSurface<T>::NurbsSurface(Points<T> const& store) : GridSurface<T>(store) {}

template <class T>
NurbsSurface<T>::~NurbsSurface() = default;

template <class T>
Element<T>* NurbsSurface<T>::Clone(Points<T> const& store) const {
    NurbsSurface<T>* c = NewNurbsSurface(store, nullptr);
    if (c == nullptr) return nullptr;
    c->CopyElem(*this, true);
    c->CopyGSur(*this);
    c->m_cp_grid = m_cp_grid;
    return c;
}

template <class T>
Element<T>* NurbsSurface<T>::CloneCsToWorld(Points<T> const& /*store*/, CSys<T> const& cs,
                                            e_CloneP mode) const {
    NurbsSurface<T>* c = NewNurbsSurface(*this->m_points, nullptr);
    if (c == nullptr) return nullptr;
    int const nU = CountU();
    int const nV = CountV();
    SizeGrid(c->m_cp_grid, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) c->m_cp_grid[u][v].AllocCsToWorld(m_cp_grid[u][v], cs, mode);
    c->CopyGSur(*this);
    c->CopyElem(*this, false);
    c->RefreshBox();
    return c;
}

template <class T>
void NurbsSurface<T>::Copy(Element<T> const& src) {
    GridSurface<T>::Copy(src);
    auto const* o = dynamic_cast<NurbsSurface<T> const*>(&src);
    if (o != nullptr)
        m_cp_grid = o->m_cp_grid;
    else
        SizeGrid(m_cp_grid, 0, 0);
}

template <class T>
void NurbsSurface<T>::RefreshBox() {
    this->m_box.SetEmpty();
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v) this->m_box.AddPnt(m_cp_grid[u][v].CalcCp());
}

template <class T>
void NurbsSurface<T>::RemapPntLegacy(Remap<T>& remap) {
    int const growth = CountU() * CountV();
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v) remap.RemapP_Leg(m_cp_grid[u][v], growth);
}

template <class T>
bool NurbsSurface<T>::IsEqual(Element<T> const& o) const {
    auto const* s = dynamic_cast<NurbsSurface<T> const*>(&o);
    if (s == nullptr || !GridSurface<T>::IsEqual(o)) return false;
    if (s->CountU() != CountU() || s->CountV() != CountV()) return false;
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v)
            if (!m_cp_grid[u][v].IsEqual(s->m_cp_grid[u][v])) return false;
    return true;
}

// ---- Record
// ---------------------------------------------------------------------------------------

template <class T>
bool NurbsSurface<T>::Import(MemBlockR& reader, double version) {
    if (!Element<T>::Import(reader, version)) return false;
    int nU = 0;
    int nV = 0;
    if (!reader.ReadNext(nU) || !reader.ReadNext(nV)) return false;
    if (nU < 0 || nV < 0) return false;
    // The counts must not reserve more than the record can hold.
    unsigned long long const entries =
        static_cast<unsigned long long>(nU) * static_cast<unsigned long long>(nV);
    if (entries > reader.BytesLeft() / c_entry_bytes<T>) return false;
    Points<T> const& store = *this->m_points;
    int const nPnts = store.Length();
    SizeGrid(m_cp_grid, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            int i = -1;
            T w = T(0);
            Interval uv;
            if (!reader.ReadNext(i) || !reader.ReadNext(w) || !reader.ReadNext(uv.start) ||
                !reader.ReadNext(uv.count))
                return false;
            // The cached position comes from the store; a weight that is not a finite
            // positive value would give no position at all.
            if (i < 0 || i >= nPnts || !std::isfinite(w) || !(w > T(0))) return false;
            PntPw<T>& r = m_cp_grid[u][v];
            SetAttached(r, store, i, w);
            r.m_uv = uv;
        }
    if (!this->m_knot_u.Import(reader, version) || !this->m_knot_v.Import(reader, version))
        return false;
    if (!IsGridKnotForCount(this->m_knot_u, nU) || !IsGridKnotForCount(this->m_knot_v, nV))
        return false;
    this->m_closed_u = this->m_knot_u[0] != this->m_knot_u[this->DegU()];
    this->m_closed_v = this->m_knot_v[0] != this->m_knot_v[this->DegV()];
    RefreshBox();
    this->RefreshBubble(e_PAxisNone);
    this->AllocEdg();
    this->AllocIso(1);
    return true;
}

template <class T>
bool NurbsSurface<T>::Export(MemBlockW& writer) const {
    if (!Element<T>::Export(writer)) return false;
    int const nU = CountU();
    int const nV = CountV();
    if (!writer.WriteNextRaw(&nU, sizeof(nU)) || !writer.WriteNextRaw(&nV, sizeof(nV)))
        return false;
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            PntPw<T> const& r = m_cp_grid[u][v];
            T const w = r.Weight();
            if (!writer.WriteNextRaw(&r.m_pnt, sizeof(int)) ||
                !writer.WriteNextRaw(&w, sizeof(T)) ||
                !writer.WriteNextRaw(&r.m_uv.start, sizeof(int)) ||
                !writer.WriteNextRaw(&r.m_uv.count, sizeof(int)))
                return false;
        }
    return this->m_knot_u.Export(writer) && this->m_knot_v.Export(writer);
}

template <class T>
void NurbsSurface<T>::Log(char const* caption, int /*n*/) const {
    std::string line;
    char buf[64];
    for (int v = CountV() - 1; v >= 0; --v) {
        line.clear();
        for (int u = 0; u < CountU(); ++u) {
            PntPw<T> const& r = m_cp_grid[u][v];
            std::snprintf(buf, sizeof(buf), "  %d", r.m_pnt);
            line += buf;
            if (r.Weight() != T(1)) {
                std::snprintf(buf, sizeof(buf), "<%.2f>", static_cast<double>(r.Weight()));
                line += buf;
            }
            if (r.m_uv.start >= 0 && r.m_uv.count > 0) {
                std::snprintf(buf, sizeof(buf), "-%d(%d) ", r.m_uv.start, r.m_uv.count);
                line += buf;
            }
        }
    }
    this->m_knot_u.Log(caption, "U");
    this->m_knot_v.Log(caption, "V");
}

// ---- Grid access
// ----------------------------------------------------------------------------------

template <class T>
int NurbsSurface<T>::Pnt(PntTopo const& t) const {
    return m_cp_grid[t.m_u][t.m_v].m_pnt;
}

template <class T>
PRef<T> const& NurbsSurface<T>::PC(PntTopo const& t) const {
    return m_cp_grid[t.m_u][t.m_v];
}

template <class T>
PRef<T>& NurbsSurface<T>::PM(PntTopo const& t) {
    return m_cp_grid[t.m_u][t.m_v];
}

template <class T>
PRef<T> const& NurbsSurface<T>::EdgUvPC(e_AcwEdg4 const& e, int i, int j) const {
    int const nU = CountU();
    int const nV = CountV();
    switch (e) {
    case e_AcwEdgBottom:
        return m_cp_grid[i][j];
    case e_AcwEdgRight:
        return m_cp_grid[nU - 1 - j][i];
    case e_AcwEdgTop:
        return m_cp_grid[nU - 1 - i][nV - 1 - j];
    case e_AcwEdgLeft:
        return m_cp_grid[j][nV - 1 - i];
    default:
        break;
    }
    return m_cp_grid[0][0];
}

template <class T>
void NurbsSurface<T>::Cp(Vec3<T>& out, GP const& gp) const {
    PntPw<T> const& r = m_cp_grid[gp.m_u][gp.m_v];
    Points<T> const& store = *this->m_points;
    if (r.m_pnt >= 0 && r.m_pnt < store.Length())
        out = store.m_pnts[r.m_pnt].m_pos;
    else
        out = r.CalcCp();
}

template <class T>
void NurbsSurface<T>::RefreshNoPnt(Points<T>& store) {
    store.RefreshNoPnt(m_cp_grid, this->m_closed_u ? this->DegU() : 0,
                       this->m_closed_v ? this->DegV() : 0);
}

// ---- Builders
// -------------------------------------------------------------------------------------

template <class T>
void NurbsSurface<T>::AllocGrid(DynamicGrid<int> const& ids, DynamicGrid<T> const* weights) {
    this->AllocKnots(ids);
    int const rows = ids.m_count_u;
    int const cols = ids.m_count_v;
    int const nU = this->m_knot_u.Count() - this->DegU() - 1;
    int const nV = this->m_knot_v.Count() - this->DegV() - 1;
    Points<T> const& store = *this->m_points;
    bool ok = rows > 0 && cols > 0 && nU > 0 && nV > 0;
    if (ok && weights != nullptr) ok = weights->m_count_u == rows && weights->m_count_v == cols;
    for (int r = 0; ok && r < rows; ++r)
        for (int c = 0; ok && c < cols; ++c)
            ok = ids.m_rows[r][c] >= 0 && ids.m_rows[r][c] < store.Length();
    // A closed direction reads its overlap rows from the repeated first ones: the
    // index grid must hold at least one distinct row (column) besides the
    // repeated one.
    if (ok && this->m_closed_u) ok = rows > 1;
    if (ok && this->m_closed_v) ok = cols > 1;
    if (!ok) {
        SizeGrid(m_cp_grid, 0, 0);
        RefreshBox();
        return;
    }
    SizeGrid(m_cp_grid, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            int const r = this->m_closed_u ? u % (rows - 1) : (u < rows ? u : rows - 1);
            int const c = this->m_closed_v ? v % (cols - 1) : (v < cols ? v : cols - 1);
            T const w = weights != nullptr ? weights->m_rows[r][c] : T(1);
            SetAttached(m_cp_grid[u][v], store, ids.m_rows[r][c], w);
        }
    RefreshBox();
}

template <class T>
void NurbsSurface<T>::Alloc2SegU(BaseSegment<T> const& a, BaseSegment<T> const& b) {
    int const n = a.Count();
    if (n < 1 || b.Count() < n) {
        SizeGrid(m_cp_grid, 0, 0);
        RefreshBox();
        return;
    }
    SizeGrid(m_cp_grid, n, 2);
    for (int j = 0; j < n; ++j) {
        m_cp_grid[j][0].ChangeP(a.PC(j));
        m_cp_grid[j][1].ChangeP(b.PC(j));
    }
    a.CalcKnot(this->m_knot_u);
    this->m_knot_v.AllocDefKnot(e_p1, false, 2);
    RefreshBox();
}

template <class T>
void NurbsSurface<T>::Alloc2SegV(BaseSegment<T> const& a, BaseSegment<T> const& b) {
    int const n = a.Count();
    if (n < 1 || b.Count() < n) {
        SizeGrid(m_cp_grid, 0, 0);
        RefreshBox();
        return;
    }
    SizeGrid(m_cp_grid, 2, n);
    for (int j = 0; j < n; ++j) {
        m_cp_grid[0][j].ChangeP(a.PC(j));
        m_cp_grid[1][j].ChangeP(b.PC(j));
    }
    a.CalcKnot(this->m_knot_v);
    this->m_knot_u.AllocDefKnot(e_p1, false, 2);
    RefreshBox();
}

template <class T>
void NurbsSurface<T>::AllocPIntr(GridSurface<T> const& src, Interval const& iu,
                                 Interval const& iv) {
    auto const* s = dynamic_cast<NurbsSurface<T> const*>(&src);
    bool const ok = s != nullptr && iu.start >= 0 && iv.start >= 0 && iu.count >= 0 &&
                    iv.count >= 0 && iu.start + iu.count <= s->CountU() &&
                    iv.start + iv.count <= s->CountV();
    if (!ok) {
        SizeGrid(m_cp_grid, 0, 0);
        return;
    }
    if (s == this) {
        // Copying a sub-grid of this very grid: take it from a copy.
        ObjectGrid<PntPw<T>> const whole(m_cp_grid);
        SizeGrid(m_cp_grid, iu.count, iv.count);
        for (int j = 0; j < iu.count; ++j)
            for (int k = 0; k < iv.count; ++k) m_cp_grid[j][k] = whole[iu.start + j][iv.start + k];
        return;
    }
    SizeGrid(m_cp_grid, iu.count, iv.count);
    for (int j = 0; j < iu.count; ++j)
        for (int k = 0; k < iv.count; ++k)
            m_cp_grid[j][k] = s->m_cp_grid[iu.start + j][iv.start + k];
}

template <class T>
bool NurbsSurface<T>::AllocPatchIso(Container<BaseSegment<T>> const& segU,
                                    Container<BaseSegment<T>> const& segV,
                                    DynamicGrid<Vec3<T>> const& pnts) {
    if (!Patch_SegU_SegV_isoQ<T, Vec4<T>>(m_cp_grid, this->m_knot_u, this->m_knot_v, segU, segV,
                                          pnts))
        return false;
    this->RefreshClosed();
    RefreshBox();
    return true;
}

template <class T>
bool NurbsSurface<T>::AllocPatchRefine(Container<BaseSegment<T>> const& segU,
                                       Container<BaseSegment<T>> const& segV,
                                       DynamicGrid<Vec3<T>> const& pnts, T tol, bool refine) {
    if (!Patch_SegU_SegV<T, Vec4<T>>(m_cp_grid, this->m_knot_u, this->m_knot_v, segU, segV, pnts,
                                     tol, refine))
        return false;
    this->RefreshClosed();
    RefreshBox();
    return true;
}

template <class T>
GridSurface<T>* NurbsSurface<T>::CloneEmptyGSur() const {
    return NewNurbsSurface(*this->m_points, nullptr);
}

// ---- Evaluation
// -----------------------------------------------------------------------------------

template <class T>
void NurbsSurface<T>::CalcPnt(Vec3<T>& out, T u, T v) const {
    SurfN<T> e;
    e.Alloc(this->m_knot_u, u, this->m_closed_u, this->m_knot_v, v, this->m_closed_v);
    e.CalcPnt(out, m_cp_grid);
}

template <class T>
bool NurbsSurface<T>::CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const {
    SurfDerN<T, 2> const e(this->m_knot_u, this->m_knot_v, u, v);
    StaticGrid<Vec3<T>, 2, 2> D;
    e.CalcDerivPw(D, m_cp_grid);
    du.origin = D[0][0];
    du.direction = D[1][0];
    dv.origin = D[0][0];
    dv.direction = D[0][1];
    return true;
}

template <class T>
bool NurbsSurface<T>::CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const {
    SurfDerN<T, 3> const e(this->m_knot_u, this->m_knot_v, u, v);
    StaticGrid<Vec3<T>, 3, 3> D;
    e.CalcDerivPw(D, m_cp_grid);
    duu.origin = D[0][0];
    duu.direction = D[2][0];
    dvv.origin = D[0][0];
    dvv.direction = D[0][2];
    return false;
}

template <class T>
bool NurbsSurface<T>::CalcRayNorm(BRay<T>& out, T u, T v) const {
    // Exactly on a collapsed edge the derivative normal vanishes: the grid surface answers
    // there from the control legs leaving the pole.
    if (GridSurface<T>::CalcRayNorm(out, u, v)) return true;
    // The derivatives of order at most 1 of the rational surface; the grid must hold the
    // support of (u, v).
    SurfN<T> s;
    s.Alloc(this->m_knot_u, u, this->m_closed_u, this->m_knot_v, v, this->m_closed_v);
    if (!s.IsSupportIn(CountU(), CountV())) {
        out.origin = Vec3<T>(T(0), T(0), T(0));
        out.direction = Vec3<T>(T(0), T(0), T(0));
        return false;
    }
    Vec3<T> a0[2], a1[2];
    T w0[2], w1[2];
    Vec3<T> s0[2], s1[2];
    Vec3<T>* A[2] = {a0, a1};
    T* W[2] = {w0, w1};
    Vec3<T>* S[2] = {s0, s1};
    SurfaceDerivsAlg1(this->m_knot_u, this->m_knot_v, m_cp_grid, u, v, 1, A, W);
    RatSurfaceDerivs<T>(A, W, 1, S);
    out.origin = S[0][0];
    Vec3<T> n = S[0][1].Cross(S[1][0]);
    out.direction = n;
    if (!(n.Length() > T(1e-10))) return false;
    n.Normalize();
    out.direction = n;
    return true;
}

template <class T>
T NurbsSurface<T>::ReposFP(SurFoot<T, Vec3<T>>& foot) {
    SurfN<T> e;
    e.Alloc(this->m_knot_u, foot.m_u, this->m_closed_u, this->m_knot_v, foot.m_v, this->m_closed_v);
    return e.CalcReposFP(m_cp_grid, foot.m_pnt);
}

template <class T>
T NurbsSurface<T>::ReposIsoPnt(ReposSurfN<T> const& rec) {
    return rec.CalcReposIsoPnt(m_cp_grid, rec.m_target, rec.m_gp);
}

template <class T>
void NurbsSurface<T>::WangSumF32(unsigned& acc) const {
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v) m_cp_grid[u][v].m_pw.WangSumF32(acc);
}

// ---- Model reader
// ---------------------------------------------------------------------------------

namespace {

template <class T>
Element<T>* NewSurfElem(Points<T> const& store) {
    return NewNurbsSurface(store, nullptr);
}

} // namespace

bool RegisterNurbsSurfaceElem() {
    auto const d = Nurbs<double>::SetElemCreate(e_ElemNurbsSurface, &NewSurfElem<double>);
    auto const f = Nurbs<float>::SetElemCreate(e_ElemNurbsSurface, &NewSurfElem<float>);
    return (d == nullptr || d == &NewSurfElem<double>)&&(f == nullptr || f == &NewSurfElem<float>);
}

template class NurbsSurface<double>;
template class NurbsSurface<float>;
template NurbsSurface<double>* NewNurbsSurface(Points<double> const&, st_GCorePolygon*);
template NurbsSurface<float>* NewNurbsSurface(Points<float> const&, st_GCorePolygon*);
