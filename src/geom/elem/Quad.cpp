/*
 * Implements the surface element with four corners, held as position references in m_corners; edge
 * k runs from corner k to corner (k + 1) mod 4. Walks, comparison, records and ray tests pass the
 * corner array and the count 4 to shared routines of LinearSurface<T>. The box, normals and UV
 * interpolation work from the corners' cached positions m_cp. Division lays a grid over the quad,
 * welds its border to the neighbours, numbers the points still without an index and builds one
 * piece per cell, while CloneDelEdg can reduce the quad to a triangle.
 */
#include "geom/elem/Quad.h"

#include "base/Container.h"
#include "base/Line.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "base/PlanarPolygon.h"
#include "base/Range.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Event.h"
#include "geom/elem/MergePnts.h"
#include "geom/elem/Points.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/QuadRemapUv.h"
#include "geom/elem/Remap.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/elem/TriQuadPntFnc.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/LineSegment.h"

namespace {

// Angle tolerance of the corner normals, in radians (the face normal's is the same).
template <class T>
constexpr T c_quad_norm_tol = T(0.001);

} // namespace

// ---- Construction ----------------------------------------------------------------------------

template <class T>
Quad<T>::Quad(Points<T> const& store) : LinearSurface<T>(store) {
    // No box is built here, since there are no corner positions yet; Copy or Import supplies the
    // corners afterwards.
    this->ClearLSurPos(Corners(), 4);
}

template <class T>
Quad<T>::Quad(Points<T> const& store, st_GCorePolygon* host, Vec4<int> const& idx)
    : LinearSurface<T>(store) {
    this->m_host_pol = host;
    this->ClearLSurPos(Corners(), 4);
    int const ids[4] = {idx.x, idx.y, idx.z, idx.w};
    this->AllocLSurPos(store, ids, Corners(), 4);
    RefreshBox();
    this->RefreshBubble(static_cast<e_PAxis>(6));
}

template <class T>
Quad<T>::Quad(Points<T> const& store, st_GCorePolygon* host, PRef<T> const& a, PRef<T> const& b,
              PRef<T> const& c, PRef<T> const& d)
    : LinearSurface<T>(store) {
    this->m_host_pol = host;
    SetCorners(a, b, c, d);
    // RefreshBox reads the corners' cached positions, so it has to follow SetCorners.
    RefreshBox();
}

template <class T>
Quad<T>::Quad(Points<T> const& store, PRef<T> const& a, PRef<T> const& b, PRef<T> const& c,
              PRef<T> const& d)
    : LinearSurface<T>(store) {
    SetCorners(a, b, c, d);
    RefreshBox();
}

template <class T>
Quad<T>::Quad(Points<T> const& store, Element<T> const& header, PRef<T> const& a, PRef<T> const& b,
              PRef<T> const& c, PRef<T> const& d)
    : LinearSurface<T>(store) {
    // The header is copied before the corners are set and the box computed, so the box that
    // remains is that of a, b, c and d.
    this->CopyElem(header, false);
    SetCorners(a, b, c, d);
    RefreshBox();
}

template <class T>
Quad<T>::~Quad() = default;

// The argument order fixes the edges: a to b is edge 0, b to c edge 1, c to d edge 2 and d to a
// edge 3. The box is left as it was; the constructors refresh it themselves.
template <class T>
void Quad<T>::SetCorners(PRef<T> const& a, PRef<T> const& b, PRef<T> const& c, PRef<T> const& d) {
    m_corners[0].Copy(a);
    m_corners[1].Copy(b);
    m_corners[2].Copy(c);
    m_corners[3].Copy(d);
}

// ---- Cloning and refresh ---------------------------------------------------------------------

template <class T>
Element<T>* Quad<T>::Clone(Points<T> const& store) const {
    Quad* q = new Quad(store);
    q->Copy(*this);
    return q;
}

// The copy is made on this quad's own store, and the store argument is ignored. The box has to be
// computed again after the corners are carried over, because they no longer lie where this quad's
// corners do. The caller owns the result.
template <class T>
Element<T>* Quad<T>::CloneCsToWorld(Points<T> const&, CSys<T> const& cs, e_CloneP mode) const {
    Quad* q = new Quad(*this->m_points);
    for (int k = 0; k < 4; ++k) q->m_corners[k].AllocCsToWorld(m_corners[k], cs, mode);
    q->CopyElem(*this, false);
    q->RefreshBox();
    return q;
}

// A source that is not a quad gives only its element data; the corners then stay as they were.
template <class T>
void Quad<T>::Copy(Element<T> const& src) {
    this->CopyElem(src, true);
    Quad const* o = dynamic_cast<Quad const*>(&src);
    if (o == nullptr) return;
    for (int k = 0; k < 4; ++k) m_corners[k] = o->m_corners[k];
}

template <class T>
void Quad<T>::RefreshBox() {
    Vec3<T> const p[4] = {m_corners[0].m_cp, m_corners[1].m_cp, m_corners[2].m_cp,
                          m_corners[3].m_cp};
    this->m_box.Set(p, 4);
}

template <class T>
void Quad<T>::RemapPntLegacy(Remap<T>& remap) {
    for (PntPos<T>& c : m_corners.m_items) remap.RemapP_Leg(c, 4);
}

// ---- Walks -----------------------------------------------------------------------------------

// The edge walks step the edge index and wrap to edge 0 (edge 3 backwards) with false.
template <class T>
bool Quad<T>::IterElemEdgFwd(EdgTopo& e) const {
    return this->StepLSurEdgFwd(e, 4);
}

template <class T>
bool Quad<T>::IterElemEdgRev(EdgTopo& e) const {
    return this->StepLSurEdgRev(e, 4);
}

// ---- Geometry queries ------------------------------------------------------------------------

template <class T>
void Quad<T>::CalcMid(Vec3<T>& out) const {
    CalcSurfCentFnc(out, m_corners);
}

// The count argument has no effect, and the caller owns the returned object.
template <class T>
ElemRemapUv<T>* Quad<T>::CalcElemRemapUv(int) const {
    return new QuadRemapUv<T>(*this);
}

// ---- Picks and snapping ----------------------------------------------------------------------

template <class T>
void Quad<T>::CalcSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask,
                       int item, T thresh) const {
    // The surface pick needs the event strictly inside the quad of the corners' viewport
    // positions (on the outline is out), whatever their winding.
    auto inFace = [](LinearSurface<T> const&, Vec2<T> const* s, Vec2<T> const& p, void const*) {
        Vec4<Vec2<T>> const vq(s[0], s[1], s[2], s[3]);
        return IsPntInPolygonFnc(p, vq, T(0)) == e_InOutEdgeIn;
    };
    Vec2<T> s[4];
    // 9: the most candidates one call adds.
    this->CalcLSurSnap(picks, ev, mask, item, thresh, s, 9, inFace);
}

// ---- Predicates and records ------------------------------------------------------------------

template <class T>
bool Quad<T>::IsEqual(Element<T> const& o) const {
    // The type is tested first because the static_cast below does no check of its own.
    if (o.Type() != e_ElemQuad || !Element<T>::IsEqual(o)) return false;
    return this->IsEqualLSurPos(Corners(), static_cast<Quad const&>(o).Corners(), 4);
}

template <class T>
bool Quad<T>::Import(MemBlockR& reader, double version) {
    // The element header comes before the corners, the order in which Export writes them. The box
    // is not part of what is read here explicitly; it is rebuilt once the corners are in. After a
    // false return the quad may be partly filled.
    if (!Element<T>::Import(reader, version)) return false;
    if (!this->ImportLSurPos(reader, version, *this->m_points, Corners(), 4)) return false;
    RefreshBox();
    return true;
}

template <class T>
bool Quad<T>::Export(MemBlockW& writer) const {
    return Element<T>::Export(writer) && this->ExportLSurPos(writer, Corners(), 4);
}

// ---- Surface operations ----------------------------------------------------------------------

template <class T>
Element<T>* Quad<T>::CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                                 MergePnts<T> const* merge) const {
    // Only the number of flags counts: none gives a plain copy, one gives a triangle if some edge
    // has collapsed, and more than one gives null, as too few corners would remain for a surface.
    // Callers must therefore handle null.
    int flags = 0;
    for (int k = 0; k < delEdg.Length(); ++k)
        if (delEdg[k]) ++flags;
    if (flags == 0) return Clone(store);
    if (flags > 1) return nullptr;
    // Which edge is flagged does not matter: the first collapsed edge is the one taken out.
    for (int k = 0; k < 4; ++k) {
        // Edge k is collapsed when its two ends count as merged. Its start corner is dropped and
        // the other three keep their cyclic order, so the winding is kept: with k = 1 the triangle
        // takes corners 2, 3 and 0.
        if (!this->IsLSurPosMerged(m_corners[k], m_corners[Wrap4(k + 1)], merge)) continue;
        return new Triangle<T>(store, this->m_host_pol, m_corners[Wrap4(k + 1)],
                               m_corners[Wrap4(k + 2)], m_corners[Wrap4(k + 3)]);
    }
    return nullptr;
}

// Divides the quad by the edge counts in divs and returns the pieces in a new container that the
// caller owns. The order of the steps matters: positions first, then the corners, then the weld
// with the neighbours, then new indexes, and only then the cells, which copy the finished
// references.
template <class T>
Container<Element<T>>* Quad<T>::CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                                 Container<Container<BaseSegment<T>>>& shaSegs,
                                                 DynamicArray<ShaEtpI> const& shaEtp,
                                                 DynamicArray<unsigned int> const& divs) const {
    // Counts the caller did not give leave their edges whole.
    unsigned c[4];
    for (int e = 0; e < 4; ++e) c[e] = e < divs.Length() ? divs[e] : 1u;
    // A direction is gridded only when both opposite edges ask for the same count above 1. With
    // counts 3, 2, 3, 1, edges 0 and 2 give nU = 3, while edges 1 and 3 disagree and nV stays 1.
    // The result is two quads and, at edge 1, one island whose border is cut in two.
    bool const divU = c[0] == c[2] && c[0] > 1;
    bool const divV = c[1] == c[3] && c[1] > 1;
    int const nU = divU ? static_cast<int>(c[0]) : 1;
    int const nV = divV ? static_cast<int>(c[1]) : 1;

    // Grid: row r from edge 0 (r = 0) to edge 2 (r = nV), column k from edge 3 to edge 1.
    ObjectGrid<PntPos<T>> grid;
    // A grid of nV by nU cells needs one more point each way: 2 by 3 cells take 3 rows of 4
    // points.
    AllocObjGridFnc(grid.m_rows, grid.m_count_u, grid.m_count_v, grid.m_capacity_u,
                    grid.m_capacity_v, nV + 1, nU + 1);
    // CalcPnt's first parameter runs across the rows and its second along edge 0, so the row
    // fraction goes first. The divisors are at least 1 even in a direction that is not divided.
    for (int r = 0; r <= nV; ++r)
        for (int k = 0; k <= nU; ++k) grid[r][k].AllocCp(CalcPnt(T(r) / T(nV), T(k) / T(nU)));
    // The corners take this quad's own references in place of the interpolated points, so that the
    // pieces stay attached to the existing points.
    grid[0][0] = this->DirtyLSurPos(m_corners[0]);
    grid[0][nU] = this->DirtyLSurPos(m_corners[1]);
    grid[nV][nU] = this->DirtyLSurPos(m_corners[2]);
    grid[nV][0] = this->DirtyLSurPos(m_corners[3]);

    // The grid's boundary along edge e, in the edge's own direction.
    auto boundary = [&](int e, int i) -> PntPos<T>& {
        // Edges 2 and 3 run against the grid's column and row order, hence the reversed index.
        // With nU = 3, step 0 of edge 2 is column 3, which is corner 2, and step 3 is column 0,
        // corner 3.
        switch (e) {
        case 0:
            return grid[0][i];
        case 1:
            return grid[i][nU];
        case 2:
            return grid[nV][nU - i];
        default:
            return grid[nV - i][0];
        }
    };
    for (int e = 0; e < 4; ++e) {
        bool const divided = (e % 2 == 0) ? divU : divV;
        // An edge whose count did not fit the grid is left out here; the island made for its
        // border cell welds it later.
        if (!divided || e >= shaEtp.Length()) continue;
        int const s = shaEtp[e].m_sha;
        if (s < 0 || s >= shaSegs.Length() || shaSegs[s] == nullptr) continue;
        int const n = (e % 2 == 0) ? nU : nV;
        // The border points are gathered into one run because edges 1 and 3 are grid columns, not
        // contiguous in memory. After the weld they are written back, end corners included, so the
        // next edge starts from the corner as this one left it.
        ObjectArray<PntPos<T>> refs;
        refs.ReAllocMem(n + 1);
        for (int i = 0; i <= n; ++i) refs.AddEmptyM(n + 1) = boundary(e, i);
        CloneDivDirtyPnt_WeldEdge(refs, cnt, shaSegs, shaEtp, divs, e);
        for (int i = 0; i <= n; ++i) boundary(e, i) = refs[i];
    }
    // New indexes are drawn only after the weld. Numbering earlier would give a border point its
    // own index although a neighbour already has one for the same place.
    for (int r = 0; r <= nV; ++r) {
        for (int k = 0; k <= nU; ++k) {
            PntPos<T>& p = grid[r][k];
            if (p.m_pnt >= 0) continue;
            p.m_pnt = cnt.Next();
            p.m_refresh = 3;
        }
    }

    auto* out = new Container<Element<T>>();
    int const cells = nU * nV;
    out->ReAllocMem(cells);
    for (int r = 0; r < nV; ++r) {
        for (int k = 0; k < nU; ++k) {
            // The cell's corners follow the same cyclic order as this quad's, so the winding
            // carries over and cell edge e faces the same way as edge e of the quad.
            auto* cell = new Quad(store, this->m_host_pol, grid[r][k], grid[r][k + 1],
                                  grid[r + 1][k + 1], grid[r + 1][k]);
            DynamicArray<unsigned int> cd;
            for (int e = 0; e < 4; ++e) cd.Add(1u, 4);
            // Counts already used by the grid must not be applied again. If this direction was not
            // gridded there is a single column, so edge 0 belongs whole to the cell in the first
            // row and edge 2 to the cell in the last. Counts 2, 1, 4, 1 give one cell that carries
            // all four counts unchanged.
            if (!divU) {
                if (r == 0 && c[0] > 1) cd[0] = c[0];
                if (r == nV - 1 && c[2] > 1) cd[2] = c[2];
            }
            if (!divV) {
                if (k == nU - 1 && c[1] > 1) cd[1] = c[1];
                if (k == 0 && c[3] > 1) cd[3] = c[3];
            }
            Element<T>* piece = cell;
            if (cd[0] > 1 || cd[1] > 1 || cd[2] > 1 || cd[3] > 1) {
                // The island divides the border edges the cell shares with this quad, and
                // welds them through this quad's shared-edge records (a cell's edge e lies on
                // this quad's edge e wherever it takes a count above 1).
                piece = PolygonIsland<T>::CloneDivEdg(store, cnt, shaSegs, shaEtp, *cell, cd);
                // The cell served only as the source of the island, which takes its place in the
                // output.
                delete cell;
            }
            // Each piece carries the element index of the quad it came from.
            piece->m_elem_i = this->m_elem_i;
            out->m_items =
                MoveItemToCont(out->m_items, out->m_count, out->m_capacity, piece, cells);
        }
    }
    return out;
}

template <class T>
void Quad<T>::RefreshNoPnt(NewPntCnt& cnt) {
    this->RefreshNoPntLSur(cnt, Corners(), 4);
}

template <class T>
void Quad<T>::RefreshNoPnt(Points<T>& store) {
    // Corners that already have a stored point index are left alone, so a second call does not add
    // them again.
    for (int k = 0; k < 4; ++k)
        if (m_corners[k].m_pnt == -1) store.RefreshNoPnt(m_corners[k], 4);
}

template <class T>
void Quad<T>::FlipNorm() {
    this->FlipLSurPos(Corners(), 4, true);
}

// A quad has a single loop, so the loop number is ignored.
template <class T>
void Quad<T>::ShiftEdg(int) {
    this->ShiftLSurPos(Corners(), 4);
}

// Steps to the next edge in the anticlockwise sense. A clockwise quad is walked backwards, 0, 3,
// 2, 1, as adding 3 modulo 4 is a step back; any other orientation, undecided included, steps
// forward. The result is true even on wrapping round, so a caller must bound its own loop.
template <class T>
bool Quad<T>::IterEdgAcw(EdgTopo& e) const {
    e.m_edg = Orient() == e_CwAcw::c_cw ? Wrap4(e.m_edg + 3) : Wrap4(e.m_edg + 1);
    return true;
}

// Maps a 2 by 2 grid position, seen from the record's edge, to a corner. For edge 3, (0, 0) is
// corner 0, (1, 0) corner 3, (0, 1) corner 1 and (1, 1) corner 2. Values of i and j other than 0
// count as 1.
template <class T>
PntTopo Quad<T>::CalcGridPT(EdgTopo const& e, int i, int j) const {
    // The rotation to the record's edge follows IterEdgAcw: a full cycle from edge 0, then the
    // steps that reach the record's edge (bounded, so an edge index outside 0 to 3 cannot
    // keep the walk going).
    EdgTopo scratch;
    scratch.m_edg = 0;
    for (int s = 0; s < 4; ++s) IterEdgAcw(scratch);
    int const target = Wrap4(e.m_edg);
    for (int s = 0; s < 4 && scratch.m_edg != target; ++s) IterEdgAcw(scratch);
    int const rot = scratch.m_edg;
    // (0, 0) the edge's end corner, (1, 0) its start, row 1 the opposite edge.
    int const offs = j == 0 ? (i == 0 ? 1 : 0) : (i == 0 ? 2 : 3);
    PntTopo t;
    t.m_elem = e.m_elem;
    t.m_ih = 0;
    // A corner is named as the start point of the edge with the same number, hence point 0.
    t.m_edg = Wrap4(rot + offs);
    t.m_pt = 0;
    return t;
}

// Gives the normal at the corner the record names, from that corner and its two neighbours; for
// corner 0 these are corners 1 and 3. Where they yield none, for instance because they lie on one
// line, the face normal stands in. False means that the face itself has no normal, even if this
// corner might have one.
template <class T>
bool Quad<T>::CalcIsoNorm(Vec3<T>& n, PntTopo const& t) const {
    Vec3<T> face;
    if (!this->CalcSurfNorm(face)) return false;
    int const c = CornerI(t);
    if (CalcSurfNormFnc(n, m_corners[c].m_cp, m_corners[Wrap4(c + 1)].m_cp,
                        m_corners[Wrap4(c - 1)].m_cp, c_quad_norm_tol<T>))
        return true;
    n = face;
    return true;
}

// The ray starts at the corner's cached position and points along its normal; out is left
// untouched on false.
template <class T>
bool Quad<T>::CalcEdgIsoNorm(BRay<T>& out, PntTopo const& t) const {
    Vec3<T> n;
    if (!CalcIsoNorm(n, t)) return false;
    out.origin = m_corners[CornerI(t)].m_cp;
    out.direction = n;
    return true;
}

template <class T>
bool Quad<T>::IterateRay(SurFoot<T, Vec3<T>>& foot, BRay<T> const& ray, T tol) const {
    // The trace must lie inside the quad or within tol of its outline (at corner k or on edge
    // k, both hitting edge k).
    auto trace = [](Vec2<T> const* q, T t) {
        // The test takes the tolerance squared, so 0.01 goes in as 0.0001. The result is -2 for a
        // miss, -1 for a hit with no edge involved, and otherwise the edge number.
        Vec4<Vec2<T>> const quad(q[0], q[1], q[2], q[3]);
        int index = -1;
        int flag = -1;
        if (!IsZeroPntInPol2dFnc(index, flag, quad, t * t)) return -2;
        return index >= 0 ? index : -1;
    };
    Vec2<T> q[4];
    return this->IterateLSurRay(foot, ray, tol, q, 4, trace);
}

// Expects one 2-D point per corner, in corner order. A point the test places on the outline within
// tol does not count as inside.
template <class T>
bool Quad<T>::IsPntInSurface(DynamicArray<Vec2<T>> const& corners, Vec2<T> const& p, T tol) const {
    return IsPntInPolygonFnc(p, corners, tol) == e_InOutEdgeIn;
}

// ---- Quad operations -------------------------------------------------------------------------

template <class T>
PntUv<T> Quad<T>::CalcInterpPntUv(Vec3<T> const& p, int map) const {
    // UVs are needed at all four corners; the first corner that cannot supply one for this map is
    // returned as it is, so the caller sees the failed lookup.
    Points<T> const& store = *this->m_points;
    PntUv<T> uv[4];
    for (int k = 0; k < 4; ++k)
        if (!uv[k].Alloc(store, m_corners[k], map)) return uv[k];
    PntUv<T> out;
    if (out.AllocInTriangle(uv[0], uv[1], uv[2], m_corners[0].m_cp, m_corners[1].m_cp,
                            m_corners[2].m_cp, p, true))
        return out;
    // The quad is split along the diagonal from corner 0 to corner 2. When triangle 0, 1, 2 gives
    // no result, p is taken in triangle 2, 3, 0.
    Vec2<T> w;
    CalcTriangleBarycentric_Pos3dToParam(w, m_corners[2].m_cp, m_corners[3].m_cp, m_corners[0].m_cp,
                                         p);
    // The weights follow the order in which the corners were passed: w.x for corner 2, w.y for
    // corner 3, the rest for corner 0. With w = (0.25, 0.25), corner 0 counts half. The weights
    // are not clamped, so a point beyond the triangle is extrapolated.
    out.m_map = uv[2].m_map;
    out.m_uv = uv[2].m_uv * w.x + uv[3].m_uv * w.y + uv[0].m_uv * (T(1) - w.x - w.y);
    return out;
}

// Bilinear blend of the corners whose four weights add up to 1: (0, 0) is corner 0, (0, 1) corner
// 1, (1, 1) corner 2 and (1, 0) corner 3. So v runs along edge 0 and u from edge 0 to edge 2; (0,
// 0.5) is the middle of edge 0. CloneDivDirtyPnt relies on this layout.
template <class T>
Vec3<T> Quad<T>::CalcPnt(T u, T v) const {
    return m_corners[0].m_cp * ((T(1) - u) * (T(1) - v)) + m_corners[1].m_cp * ((T(1) - u) * v) +
           m_corners[2].m_cp * (u * v) + m_corners[3].m_cp * (u * (T(1) - v));
}

// The member definitions are in this source file, so a further scalar type needs its own
// instantiation here to link.
template class Quad<double>;
template class Quad<float>;
