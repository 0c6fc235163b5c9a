#include "geom/surface/BezierSurface.h"

#include "base/DynamicGrid.h"
#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Points.h"
#include "geom/elem/Remap.h"
#include "geom/knot/NetworkPatch.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurfN.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

namespace {

// Bytes one grid entry takes in the record: index, UV range first and count.
constexpr unsigned long long c_entry_bytes = 3 * sizeof(int);

template <class T>
void SizeGrid(ObjectGrid<PntPos<T>>& g, int nU, int nV) {
    AllocObjGridFnc(g.m_rows, g.m_count_u, g.m_count_v, g.m_capacity_u, g.m_capacity_v, nU, nV);
}

// An attached entry at stored point i whose position is p: refresh state -1, no UV entries.
template <class T>
void SetAttached(PntPos<T>& r, int i, Vec3<T> const& p) {
    r.m_refresh = -1;
    r.m_pnt = i;
    r.m_uv = Interval{};
    r.m_cp = p;
}

// The index-grid row (column) that grid row u (column v) reads: a closed direction wraps onto
// its distinct rows; an open one reads its own row (the last one should the grid be longer).
int SourceLine(int k, int lines, bool closed) {
    if (closed) return k % (lines - 1);
    return k < lines ? k : lines - 1;
}

} // namespace

template <class T>
bool IsGridKnotForCount(BKnot<T> const& k, int n) {
    int const p = k.Degree();
    if (p < 0 || p > 3 || n < p + 1 || k.Count() != n + p + 1) return false;
    for (int i = 0; i < k.Count(); ++i) {
        if (!std::isfinite(k[i])) return false;
        if (i > 0 && k[i] < k[i - 1]) return false;
    }
    return k[p] < k[k.Count() - 1 - p];
}

template <class T>
BezierSurface<T>* NewBezierSurface(Points<T> const& store, st_GCorePolygon* host) {
    if constexpr (std::is_abstract_v<BezierSurface<T>>) {
        (void)store;
        (void)host;
        return nullptr;
    } else {
        return new BezierSurface<T>(store, host);
    }
}

// ---- Lifetime -----------------------------------------------------------------------------

template <class T>
BezierSurface<T>::BezierSurface(Points<T> const& store, st_GCorePolygon* host)
    : GridSurface<T>(store, host) {}

template <class T>
BezierSurface<T>::BezierSurface(Points<T> const& store) : GridSurface<T>(store) {}

template <class T>
BezierSurface<T>::~BezierSurface() = default;

template <class T>
Element<T>* BezierSurface<T>::Clone(Points<T> const& store) const {
    BezierSurface<T>* c = NewBezierSurface(store, nullptr);
    if (c == nullptr) return nullptr;
    c->CopyElem(*this, true);
    c->CopyGSur(*this);
    c->m_cp_grid = m_cp_grid;
    return c;
}

template <class T>
Element<T>* BezierSurface<T>::CloneCsToWorld(Points<T> const& /*store*/, CSys<T> const& cs,
                                             e_CloneP mode) const {
    BezierSurface<T>* c = NewBezierSurface(*this->m_points, nullptr);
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
void BezierSurface<T>::Copy(Element<T> const& src) {
    GridSurface<T>::Copy(src);
    auto const* o = dynamic_cast<BezierSurface<T> const*>(&src);
    if (o != nullptr)
        m_cp_grid = o->m_cp_grid;
    else
        SizeGrid(m_cp_grid, 0, 0);
}

template <class T>
void BezierSurface<T>::RefreshBox() {
    this->m_box.SetEmpty();
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v) this->m_box.AddPnt(m_cp_grid[u][v].m_cp);
}

template <class T>
void BezierSurface<T>::RemapPntLegacy(Remap<T>& remap) {
    int const growth = CountU() * CountV();
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v) remap.RemapP_Leg(m_cp_grid[u][v], growth);
}

template <class T>
bool BezierSurface<T>::IsEqual(Element<T> const& o) const {
    auto const* s = dynamic_cast<BezierSurface<T> const*>(&o);
    if (s == nullptr || !GridSurface<T>::IsEqual(o)) return false;
    if (s->CountU() != CountU() || s->CountV() != CountV()) return false;
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v)
            if (!m_cp_grid[u][v].IsEqual(s->m_cp_grid[u][v])) return false;
    return true;
}

// ---- Record -------------------------------------------------------------------------------

template <class T>
bool BezierSurface<T>::Import(MemBlockR& reader, double version) {
    if (!Element<T>::Import(reader, version)) return false;
    int nU = 0;
    int nV = 0;
    if (!reader.ReadNext(nU) || !reader.ReadNext(nV)) return false;
    if (nU < 0 || nV < 0) return false;
    // The counts must not reserve more than the record can hold.
    unsigned long long const entries =
        static_cast<unsigned long long>(nU) * static_cast<unsigned long long>(nV);
    if (entries > reader.BytesLeft() / c_entry_bytes) return false;
    Points<T> const& store = *this->m_points;
    int const nPnts = store.Length();
    SizeGrid(m_cp_grid, nU, nV);
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            int i = -1;
            Interval uv;
            if (!reader.ReadNext(i) || !reader.ReadNext(uv.start) || !reader.ReadNext(uv.count))
                return false;
            // The cached position is the stored point's own.
            if (i < 0 || i >= nPnts) return false;
            PntPos<T>& r = m_cp_grid[u][v];
            SetAttached(r, i, store.m_pnts[i].m_pos);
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
bool BezierSurface<T>::Export(MemBlockW& writer) const {
    if (!Element<T>::Export(writer)) return false;
    int const nU = CountU();
    int const nV = CountV();
    if (!writer.WriteNextRaw(&nU, sizeof(nU)) || !writer.WriteNextRaw(&nV, sizeof(nV)))
        return false;
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            PntPos<T> const& r = m_cp_grid[u][v];
            if (!writer.WriteNextRaw(&r.m_pnt, sizeof(int)) ||
                !writer.WriteNextRaw(&r.m_uv.start, sizeof(int)) ||
                !writer.WriteNextRaw(&r.m_uv.count, sizeof(int)))
                return false;
        }
    return this->m_knot_u.Export(writer) && this->m_knot_v.Export(writer);
}

template <class T>
void BezierSurface<T>::Log(char const* caption, int /*n*/) const {
    std::string line;
    char buf[64];
    for (int v = CountV() - 1; v >= 0; --v) {
        line.clear();
        for (int u = 0; u < CountU(); ++u) {
            PntPos<T> const& r = m_cp_grid[u][v];
            std::snprintf(buf, sizeof(buf), "  %d", r.m_pnt);
            line += buf;
            if (r.m_uv.start >= 0 && r.m_uv.count > 0) {
                std::snprintf(buf, sizeof(buf), "-%d(%d) ", r.m_uv.start, r.m_uv.count);
                line += buf;
            }
        }
    }
    this->m_knot_u.Log(caption, "U");
    this->m_knot_v.Log(caption, "V");
}

// ---- Grid access --------------------------------------------------------------------------

template <class T>
int BezierSurface<T>::Pnt(PntTopo const& t) const {
    return m_cp_grid[t.m_u][t.m_v].m_pnt;
}

template <class T>
PRef<T> const& BezierSurface<T>::PC(PntTopo const& t) const {
    return m_cp_grid[t.m_u][t.m_v];
}

template <class T>
PRef<T>& BezierSurface<T>::PM(PntTopo const& t) {
    return m_cp_grid[t.m_u][t.m_v];
}

template <class T>
PRef<T> const& BezierSurface<T>::EdgUvPC(e_AcwEdg4 const& e, int i, int j) const {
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
void BezierSurface<T>::RefreshNoPnt(Points<T>& store) {
    store.RefreshNoPnt(m_cp_grid, this->m_closed_u ? this->DegU() : 0,
                       this->m_closed_v ? this->DegV() : 0);
}

// ---- Builders -----------------------------------------------------------------------------

template <class T>
void BezierSurface<T>::AllocGrid(DynamicGrid<int> const& ids) {
    this->AllocKnots(ids);
    int const rows = ids.m_count_u;
    int const cols = ids.m_count_v;
    int const nU = this->m_knot_u.Count() - this->DegU() - 1;
    int const nV = this->m_knot_v.Count() - this->DegV() - 1;
    Points<T> const& store = *this->m_points;
    bool ok = rows > 0 && cols > 0 && nU > 0 && nV > 0;
    for (int r = 0; ok && r < rows; ++r)
        for (int c = 0; ok && c < cols; ++c)
            ok = ids.m_rows[r][c] >= 0 && ids.m_rows[r][c] < store.Length();
    // A closed direction reads its overlap rows from the repeated first ones: the index grid
    // must hold at least one distinct row (column) besides the repeated one.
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
            int const i = ids.m_rows[SourceLine(u, rows, this->m_closed_u)]
                                    [SourceLine(v, cols, this->m_closed_v)];
            SetAttached(m_cp_grid[u][v], i, store.m_pnts[i].m_pos);
        }
    RefreshBox();
}

template <class T>
void BezierSurface<T>::AllocGrid(Remap<T>& remap, DynamicGrid<int> const& ids,
                                 DynamicGrid<Interval> const* uvs) {
    this->AllocKnots(ids);
    int const rows = ids.m_count_u;
    int const cols = ids.m_count_v;
    int const nU = this->m_knot_u.Count() - this->DegU() - 1;
    int const nV = this->m_knot_v.Count() - this->DegV() - 1;
    // Everything is checked before the first point is copied, so that a refused grid leaves
    // the target store as it was. The cached positions are read from the map's target, which
    // must be the store this surface's indices name.
    bool ok = rows > 0 && cols > 0 && nU > 0 && nV > 0 && uvs != nullptr &&
              uvs->m_count_u == rows && uvs->m_count_v == cols && remap.m_source != nullptr &&
              remap.m_target == this->m_points;
    if (ok) {
        int const nSrc = remap.m_source->Length() < remap.m_map.Length() ? remap.m_source->Length()
                                                                         : remap.m_map.Length();
        for (int r = 0; ok && r < rows; ++r)
            for (int c = 0; ok && c < cols; ++c)
                ok = ids.m_rows[r][c] >= 0 && ids.m_rows[r][c] < nSrc;
    }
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
            int const r = SourceLine(u, rows, this->m_closed_u);
            int const c = SourceLine(v, cols, this->m_closed_v);
            int const i = remap.RemapOldPntFast(ids.m_rows[r][c], nullptr);
            PntPos<T>& e = m_cp_grid[u][v];
            if (i < 0) {
                // Cannot happen after the checks above; keep the entry detached all the same.
                e = PntPos<T>{};
                continue;
            }
            // Each entry takes its own copy of the UV range, overlap entries included.
            Interval const uv = remap.RemapUvFast(uvs->m_rows[r][c]);
            SetAttached(e, i, remap.m_target->m_pnts[i].m_pos);
            e.m_uv = uv;
        }
    RefreshBox();
}

template <class T>
void BezierSurface<T>::AllocFromQuad(StaticArray<PntPos<T>, 4, 4> const& q) {
    // A 2 x 2 grid cannot hold a closed direction (no distinct row besides the repeated one):
    // the bilinear patch is always open both ways.
    this->m_knot_u.AllocDefKnot(e_p1, false, 2);
    this->m_knot_v.AllocDefKnot(e_p1, false, 2);
    this->RefreshClosed();
    SizeGrid(m_cp_grid, 2, 2);
    m_cp_grid[0][0].Copy(q[0]);
    m_cp_grid[0][1].Copy(q[1]);
    m_cp_grid[1][1].Copy(q[2]);
    m_cp_grid[1][0].Copy(q[3]);
    RefreshBox();
}

template <class T>
void BezierSurface<T>::AllocFromCur(Container<BaseSegment<T>> const& segs) {
    bool ok = segs.Length() >= 4;
    for (int k = 0; ok && k < 4; ++k) ok = segs[k] != nullptr && segs[k]->Count() > 0;
    if (!ok) {
        SizeGrid(m_cp_grid, 0, 0);
        RefreshBox();
        return;
    }
    StaticArray<PntPos<T>, 4, 4> q;
    for (int k = 0; k < 4; ++k) q[k].Copy(segs[k]->PC(0));
    AllocFromQuad(q);
}

template <class T>
void BezierSurface<T>::Alloc2SegU(BaseSegment<T> const& a, BaseSegment<T> const& b) {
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
    this->RefreshClosed();
    RefreshBox();
}

template <class T>
void BezierSurface<T>::Alloc2SegV(BaseSegment<T> const& a, BaseSegment<T> const& b) {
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
    this->RefreshClosed();
    RefreshBox();
}

template <class T>
void BezierSurface<T>::AllocPIntr(GridSurface<T> const& src, Interval const& iu,
                                  Interval const& iv) {
    auto const* s = dynamic_cast<BezierSurface<T> const*>(&src);
    bool const ok = s != nullptr && iu.start >= 0 && iv.start >= 0 && iu.count >= 0 &&
                    iv.count >= 0 && iu.start + iu.count <= s->CountU() &&
                    iv.start + iv.count <= s->CountV();
    if (!ok) {
        SizeGrid(m_cp_grid, 0, 0);
        return;
    }
    // Copying a sub-grid of this very grid: take it from a copy.
    ObjectGrid<PntPos<T>> const whole(s == this ? m_cp_grid : ObjectGrid<PntPos<T>>());
    ObjectGrid<PntPos<T>> const& from = s == this ? whole : s->m_cp_grid;
    SizeGrid(m_cp_grid, iu.count, iv.count);
    for (int j = 0; j < iu.count; ++j)
        for (int k = 0; k < iv.count; ++k) m_cp_grid[j][k] = from[iu.start + j][iv.start + k];
}

template <class T>
bool BezierSurface<T>::AllocPatchIso(Container<BaseSegment<T>> const& segU,
                                     Container<BaseSegment<T>> const& segV,
                                     DynamicGrid<Vec3<T>> const& pnts) {
    if (!Patch_SegU_SegV_isoQ<T, Vec3<T>>(m_cp_grid, this->m_knot_u, this->m_knot_v, segU, segV,
                                          pnts))
        return false;
    this->RefreshClosed();
    RefreshBox();
    return true;
}

template <class T>
bool BezierSurface<T>::AllocPatchRefine(Container<BaseSegment<T>> const& segU,
                                        Container<BaseSegment<T>> const& segV,
                                        DynamicGrid<Vec3<T>> const& pnts, T tol, bool refine) {
    if (!Patch_SegU_SegV<T, Vec3<T>>(m_cp_grid, this->m_knot_u, this->m_knot_v, segU, segV, pnts,
                                     tol, refine))
        return false;
    this->RefreshClosed();
    RefreshBox();
    return true;
}

template <class T>
GridSurface<T>* BezierSurface<T>::CloneEmptyGSur() const {
    return NewBezierSurface(*this->m_points, nullptr);
}

// ---- Representation changes (positions blended directly) -----------------------------------

template <class T>
void BezierSurface<T>::RefineU(BKnot<T> const& k) {
    GridSurface<T>::RefineGridU(m_cp_grid, this->m_knot_u, k);
}

template <class T>
void BezierSurface<T>::RefineV(BKnot<T> const& k) {
    GridSurface<T>::RefineGridV(m_cp_grid, this->m_knot_v, k);
}

template <class T>
GridSurface<T>* BezierSurface<T>::CloneInsertKnot(DynamicArray<T> const* u,
                                                  DynamicArray<T> const* v) const {
    auto* c = static_cast<BezierSurface<T>*>(this->Clone(*this->m_points));
    if (c == nullptr) return nullptr;
    if (u != nullptr)
        GridSurface<T>::InsertKnotGridU(c->m_cp_grid, c->m_knot_u, this->m_closed_u, *u);
    if (v != nullptr)
        GridSurface<T>::InsertKnotGridV(c->m_cp_grid, c->m_knot_v, this->m_closed_v, *v);
    return c;
}

template <class T>
GridSurface<T>* BezierSurface<T>::CloneRemoveKnots(e_UV const& dir,
                                                   DynamicArray<int> const& knots) const {
    auto* c = static_cast<BezierSurface<T>*>(this->Clone(*this->m_points));
    if (c == nullptr) return nullptr;
    BKnot<T>& kv = dir == e_U ? c->m_knot_u : c->m_knot_v;
    GridSurface<T>::RemoveKnotsGrid(c->m_cp_grid, kv, dir, knots);
    return c;
}

template <class T>
GridSurface<T>* BezierSurface<T>::CloneDegElevateU(int n) const {
    if (this->DegU() < 0 || n <= this->DegU() || n > 3 || CountV() < 1) return nullptr;
    BezierSurface<T>* c = NewBezierSurface(*this->m_points, this->m_host_pol);
    if (c == nullptr) return nullptr;
    c->m_knot_v = this->m_knot_v;
    if (!GridSurface<T>::DegElevateGridU(c->m_cp_grid, c->m_knot_u, m_cp_grid, this->m_knot_u, n)) {
        delete c;
        return nullptr;
    }
    c->RefreshClosed();
    c->RefreshBox();
    return c;
}

template <class T>
GridSurface<T>* BezierSurface<T>::CloneDegElevateV(int n) const {
    if (this->DegV() < 0 || n <= this->DegV() || n > 3 || CountU() < 1) return nullptr;
    BezierSurface<T>* c = NewBezierSurface(*this->m_points, this->m_host_pol);
    if (c == nullptr) return nullptr;
    c->m_knot_u = this->m_knot_u;
    if (!GridSurface<T>::DegElevateGridV(c->m_cp_grid, c->m_knot_v, m_cp_grid, this->m_knot_v, n)) {
        delete c;
        return nullptr;
    }
    c->RefreshClosed();
    c->RefreshBox();
    return c;
}

template <class T>
void BezierSurface<T>::ShiftClosedU(int a) {
    if (!this->m_closed_u || a <= 0) return;
    this->m_knot_u.ShiftClosed(a);
    GridSurface<T>::ShiftClosedGridU(m_cp_grid, this->DegU(), a);
}

template <class T>
void BezierSurface<T>::ShiftClosedV(int a) {
    if (!this->m_closed_v || a <= 0) return;
    this->m_knot_v.ShiftClosed(a);
    GridSurface<T>::ShiftClosedGridV(m_cp_grid, this->DegV(), a);
}

// ---- Evaluation ---------------------------------------------------------------------------

template <class T>
void BezierSurface<T>::CalcPnt(Vec3<T>& out, T u, T v) const {
    SurfN<T> e;
    e.Alloc(this->m_knot_u, u, this->m_closed_u, this->m_knot_v, v, this->m_closed_v);
    e.CalcPnt(out, m_cp_grid);
}

template <class T>
bool BezierSurface<T>::CalcDer(BRay<T>& du, BRay<T>& dv, T u, T v) const {
    SurfDerN<T, 2> const e(this->m_knot_u, this->m_knot_v, u, v);
    StaticGrid<Vec3<T>, 2, 2> D;
    e.CalcDerivP(D, m_cp_grid);
    du.origin = D[0][0];
    du.direction = D[1][0];
    dv.origin = D[0][0];
    dv.direction = D[0][1];
    return true;
}

template <class T>
bool BezierSurface<T>::CalcAcc(BRay<T>& duu, BRay<T>& dvv, T u, T v) const {
    SurfDerN<T, 3> const e(this->m_knot_u, this->m_knot_v, u, v);
    StaticGrid<Vec3<T>, 3, 3> D;
    e.CalcDerivP(D, m_cp_grid);
    duu.origin = D[0][0];
    duu.direction = D[2][0];
    dvv.origin = D[0][0];
    dvv.direction = D[0][2];
    return false;
}

template <class T>
bool BezierSurface<T>::CalcRayNorm(BRay<T>& out, T u, T v) const {
    // Exactly on a collapsed edge the derivative normal vanishes: the grid surface answers
    // there from the control legs leaving the pole.
    if (GridSurface<T>::CalcRayNorm(out, u, v)) return true;
    // The threshold applies to the product of the unit tangents, so that a surface with very
    // short but non-zero tangents still gets its normal.
    BRay<T> du;
    BRay<T> dv;
    CalcDer(du, dv, u, v);
    Vec3<T> a = du.direction;
    Vec3<T> b = dv.direction;
    T const la = a.Length();
    T const lb = b.Length();
    a = la > T(0) ? a / la : Vec3<T>(T(0), T(0), T(0));
    b = lb > T(0) ? b / lb : Vec3<T>(T(0), T(0), T(0));
    Vec3<T> n = b.Cross(a);
    out.origin = du.origin;
    out.direction = n;
    if (!(n.Length() > T(1e-10))) return false;
    n.Normalize();
    out.direction = n;
    return true;
}

template <class T>
T BezierSurface<T>::ReposFP(SurFoot<T, Vec3<T>>& foot) {
    SurfN<T> e;
    e.Alloc(this->m_knot_u, foot.m_u, this->m_closed_u, this->m_knot_v, foot.m_v, this->m_closed_v);
    return e.CalcReposFP(m_cp_grid, foot.m_pnt);
}

template <class T>
T BezierSurface<T>::ReposIsoPnt(ReposSurfN<T> const& rec) {
    return rec.CalcReposIsoPnt(m_cp_grid, rec.m_target, rec.m_gp);
}

template <class T>
void BezierSurface<T>::WangSumF32(unsigned& acc) const {
    for (int u = 0; u < CountU(); ++u)
        for (int v = 0; v < CountV(); ++v) m_cp_grid[u][v].m_cp.WangSumF32(acc);
}

// ---- Model reader -------------------------------------------------------------------------

namespace {

template <class T>
Element<T>* NewBezierElem(Points<T> const& store) {
    return NewBezierSurface(store, nullptr);
}

} // namespace

bool RegisterBezierSurfaceElem() {
    auto const d = Nurbs<double>::SetElemCreate(e_ElemBezierSurface, &NewBezierElem<double>);
    auto const f = Nurbs<float>::SetElemCreate(e_ElemBezierSurface, &NewBezierElem<float>);
    return (d == nullptr || d == &NewBezierElem<double>)&&(f == nullptr ||
                                                           f == &NewBezierElem<float>);
}

template class BezierSurface<double>;
template class BezierSurface<float>;
template bool IsGridKnotForCount(BKnot<double> const&, int);
template bool IsGridKnotForCount(BKnot<float> const&, int);
template BezierSurface<double>* NewBezierSurface(Points<double> const&, st_GCorePolygon*);
template BezierSurface<float>* NewBezierSurface(Points<float> const&, st_GCorePolygon*);
