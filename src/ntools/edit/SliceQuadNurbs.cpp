/*
 * Splits the upright planar faces of the input model into triangles, quads and polygons along
 * upright lines through their corners, and in grid mode along level lines too. Alloc sorts faces
 * by the angle of their normal to the Y axis, cuts the edges of all upright faces, and then has
 * each face rebuild itself from a table of its corner and cut points. Uncut upright faces, and
 * flat faces when asked for, are copied or split under new material names. A source face is taken
 * out of the host only once its replacement exists. One point counter runs through all the cuts
 * and grid points, so the order of the passes decides the numbers.
 */
#include "ntools/edit/SliceQuadNurbs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/DynamicString.h"
#include "base/ObjectArray.h"
#include "base/ObjectGrid.h"
#include "base/Range.h"
#include "geom/curve/LineCutEdg.h"
#include "geom/elem/LinearSurface.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/surface/Surface.h"
#include "ntools/edit/VaultObj.h"

namespace {

// The kinds the slicer cuts: the planar faces of straight edges.
bool IsSliceKind(e_Elem t) {
    // The casts to LinearSurface and Surface, and the use of LineCutEdg for every edge, rest on
    // this test; a new kind must be a planar face with straight edges.
    return t == e_ElemTriangle || t == e_ElemQuad || t == e_ElemPolIsland;
}

template <class T>
Vec3<T> Up() {
    return Vec3<T>(T(0), T(1), T(0));
}

} // namespace

// ---- Material names --------------------------------------------------------------------------

SliceNames::SliceNames(Container<DynamicString<char>>& names) : m_names(names) {
    // emplace keeps the first entry, so of two equal names the lower index is found. Null slots
    // are skipped but still count, which keeps k equal to the position in the container.
    for (int k = 0; k < names.Length(); ++k)
        if (names[k]) m_index.emplace(names[k]->Str(), k);
}

// Returns the index of the formatted name, appending the name if it is new. Formats with a single
// number simply ignore b.
int SliceNames::Index(char const* format, int a, int b) {
    // The longest format used here, "$horiz_pol%d_quad%d", needs at most 37 characters with two
    // 32-bit numbers, so nothing is cut short.
    char buf[64];
    std::snprintf(buf, sizeof buf, format, a, b);
    // The length is read before the append, so it is the slot the new name will take: with 3 names
    // stored, a new one gets index 3, and asking again returns 3 without adding.
    auto const [it, added] = m_index.emplace(buf, m_names.Length());
    if (added)
        m_names.m_items = MoveItemToCont(m_names.m_items, m_names.m_count, m_names.m_capacity,
                                         new DynamicString<char>(buf), 64);
    return it->second;
}

namespace {

// The level of value v among ranges: the first range it joins within tol, or -1.
template <class T>
int LevelOf(DynamicArray<Range<T>> const& levels, T v, T tol) {
    for (int k = 0; k < levels.Length(); ++k)
        if (v + tol >= levels[k].min && v - tol <= levels[k].max) return k;
    return -1;
}

// Puts v into the ranges: it widens the first range it joins within tol, or starts its own.
template <class T>
void AddLevel(DynamicArray<Range<T>>& levels, T v, T tol) {
    // Joining chains: with tol 0.1 the values 1.0, 1.08 and 1.16 end up in one level from 1.0 to
    // 1.16, although the outer two are further apart than tol.
    int const k = LevelOf(levels, v, tol);
    if (k < 0) {
        levels.Add(Range<T>(v, v), 16);
        return;
    }
    levels[k].min = std::min(levels[k].min, v);
    levels[k].max = std::max(levels[k].max, v);
}

// The slicer's scratch, reused from face to face on each thread.
template <class T>
struct SliceScratch {
    DynamicArray<Vec2<T>> outline; // the face's points in its frame
    DynamicArray<Range<T>> us;     // the u levels
    DynamicArray<Range<T>> vs;     // the v levels

    // Each call empties the one object of the thread, so a caller must be done with the arrays
    // before anything on the same thread calls this again.
    static SliceScratch& Get() {
        thread_local SliceScratch s;
        s.outline.Reset();
        s.us.Reset();
        s.vs.Reset();
        return s;
    }
};

// One piece of a column: rows firstL to lastL of the left column, firstR to lastR of the
// right one.
struct SlicePiece {
    // Both ends are inclusive. Pieces are built by position from four ints, so reordering these
    // members would compile and silently mix up the rows.
    int firstL, firstR, lastR, lastL;
};

} // namespace

// ---- Faces to cut ----------------------------------------------------------------------------

template <class T, class E>
CutElem<T, E>::CutElem(E const& elem) : m_elem(&elem) {
    // Builds one cut edge per element edge, starting at the default EdgTopo. The element is held
    // by pointer and must outlive this object.
    m_edgs.ReAllocMem(elem.CalcElemEdgCount());
    EdgTopo e;
    do {
        SurfEtp s;
        static_cast<EdgTopo&>(s) = e;
        s.m_orient = e_CwAcw(e_CwAcw::c_undecided);
        // The faces cut here have straight edges only.
        auto* c = new LineCutEdg<T>(&elem.SEtpStartP(s), &elem.SEtpEndP(s));
        c->edge = e;
        m_edgs.m_items = MoveItemToCont(m_edgs.m_items, m_edgs.m_count, m_edgs.m_capacity,
                                        static_cast<CutEdg<T>*>(c), 4);
    } while (elem.IterElemEdgFwd(e));
}

template <class T, class E>
CutElem<T, E>::~CutElem() = default;

template <class T, class E>
void CutElem<T, E>::AllocCSys(CSys<T> const& cs) {
    // Stores a copy of the frame, so the caller may pass a local one, and a second call replaces
    // the first.
    m_cs.ResetObj();
    m_cs.m_obj = new CSys<T>(cs);
}

template <class T, class E>
int CutElem<T, E>::CutCount() const {
    int n = 0;
    for (int k = 0; k < m_edgs.Length(); ++k)
        if (m_edgs[k]) n += m_edgs[k]->cuts.Length();
    return n;
}

// Rebuilds the face from a table of u and v levels: corners and cuts are sorted into cells, then
// each column between neighbouring u levels is walked upwards and closed into pieces. Returns the
// number of elements added to out; 0 tells Alloc to leave the source face in place. AllocCSys and
// the cutting must come first, since without a frame or cuts nothing is made.
template <class T, class E>
int CutElem<T, E>::CalcQuadTriElem(Points<T> const& points, NewPntCnt& cnt,
                                   Container<Element<T>>& out, SliceNames& names, int elemI,
                                   bool grid, T tol) const {
    CSys<T> const* cs = m_cs.m_obj;
    if (!cs || CutCount() == 0 || !IsSliceKind(m_elem->Type())) return 0;
    auto const& face = static_cast<LinearSurface<T> const&>(*m_elem);
    SliceScratch<T>& s = SliceScratch<T>::Get();

    // The outline and the levels: the face's points, then its cuts, which lie on the levels
    // of the corners they were cut through in one direction but may add a level in the other.
    PntTopo t;
    do {
        Vec2<T> q;
        cs->CalcPntWorldToCs(q, m_elem->PC(t).CalcCp());
        s.outline.Add(q, 16);
    } while (m_elem->IterElemShaP(t));
    for (int k = 0; k < s.outline.Length(); ++k) {
        AddLevel(s.us, s.outline[k].x, tol);
        AddLevel(s.vs, s.outline[k].y, tol);
    }
    for (int k = 0; k < m_edgs.Length(); ++k)
        for (int c = 0; c < m_edgs[k]->cuts.Length(); ++c) {
            Vec2<T> q;
            cs->CalcPntWorldToCs(q, m_edgs[k]->cuts[c]->pos);
            AddLevel(s.us, q.x, tol);
            AddLevel(s.vs, q.y, tol);
        }
    // Levels were added in outline order, but columns pair neighbouring levels and rows are walked
    // upwards, so both lists must ascend. Sorting changes the indices and therefore has to come
    // before any cell is filled.
    if (s.us.Length() > 1) SortArray(&s.us[0], 0, s.us.Length() - 1);
    if (s.vs.Length() > 1) SortArray(&s.vs[0], 0, s.vs.Length() - 1);
    int const nU = s.us.Length();
    int const nV = s.vs.Length();

    // The cells: (u level, v level), empty (no stored point) until a point falls in.
    ObjectGrid<PntPos<T>> cells;
    AllocObjGridFnc(cells.m_rows, cells.m_count_u, cells.m_count_v, cells.m_capacity_u,
                    cells.m_capacity_v, nU, nV);
    auto place = [&](Vec2<T> const& q) -> PntPos<T>* {
        int const u = LevelOf(s.us, q.x, tol);
        int const v = LevelOf(s.vs, q.y, tol);
        return u < 0 || v < 0 ? nullptr : &cells[u][v];
    };
    t = PntTopo();
    // Walks the outline in step with the topology; both loops start at the default PntTopo and
    // advance alike, so outline[i] is the frame position of corner t.
    int i = 0;
    do {
        PRef<T> const& ref = m_elem->PC(t);
        if (PntPos<T>* cell = place(s.outline[i])) {
            cell->Copy(ref);
            if (ref.m_pnt >= 0) cell->m_refresh = 0;
        }
        ++i;
    } while (m_elem->IterElemShaP(t) && i < s.outline.Length());
    for (int k = 0; k < m_edgs.Length(); ++k)
        for (int c = 0; c < m_edgs[k]->cuts.Length(); ++c) {
            auto const& cut = *m_edgs[k]->cuts[c];
            Vec2<T> q;
            cs->CalcPntWorldToCs(q, cut.pos);
            if (PntPos<T>* cell = place(q)) {
                cell->AllocCpPnt(cut.pos, cut.newPnt);
                if (cut.newPnt >= 0) cell->m_refresh = 3;
            }
        }
    // Grid mode also fills the crossings inside the face. For an L with corners (0,0), (2,0),
    // (2,1), (1,1), (1,2), (0,2) there are 3 by 3 cells; corners and cuts fill eight, and (2,2)
    // stays empty because it lies outside. Numbers are drawn after the inside test, so rejected
    // crossings use none up.
    if (grid)
        for (int u = 0; u < nU; ++u)
            for (int v = 0; v < nV; ++v) {
                if (cells[u][v].m_pnt >= 0) continue;
                Vec2<T> const corner(s.us[u].min, s.vs[v].min);
                if (!face.IsPntInSurface(s.outline, corner, tol)) continue;
                Vec3<T> p;
                cs->CalcPntCsToWorld(p, corner.x, corner.y, T(0));
                cells[u][v].AllocCpPnt(p, cnt.Next());
                cells[u][v].m_refresh = 3;
            }

    auto filled = [&](int u, int v) { return cells[u][v].m_pnt >= 0; };
    int made = 0;
    DynamicArray<SlicePiece> pieces;
    ObjectArray<PntPos<T>> refs;
    // In the L without grid, column 0 has rows 0 and 2 filled on the left and 0, 1 and 2 on the
    // right. Row 1 closes the triangle (0,0), (1,1), (1,0); row 2 closes the rest, which is merged
    // into it, giving one polygon of five points. Column 1 gives a quad up to row 1, and the span
    // above it is dropped.
    for (int c = 0; c + 1 < nU; ++c) {
        pieces.Reset();
        int firstL = -1, lastL = -1, firstR = -1, lastR = -1;
        for (int r = 0; r < nV;) {
            if (filled(c + 1, r)) {
                if (firstR < 0) firstR = r;
                lastR = std::max(lastR, r);
            }
            if (filled(c, r)) {
                if (firstL < 0) firstL = r;
                lastL = std::max(lastL, r);
            }
            // A span needs a start on both sides and progress on at least one. If only one side
            // has moved on, the other contributes a single point and the span is a triangle.
            if (firstL < 0 || firstR < 0 || !(firstL < lastL || firstR < lastR)) {
                ++r;
                continue;
            }
            // In a triangle one corner counts twice here, which still leaves the mean inside it.
            // The test on this point drops spans that lie over a notch: in the L, column 1 above
            // row 1 gives (1.5, 1.25), outside the face.
            Vec3<T> const mid = (cells[c][firstL].CalcCp() + cells[c][lastL].CalcCp() +
                                 cells[c + 1][firstR].CalcCp() + cells[c + 1][lastR].CalcCp()) *
                                T(0.25);
            Vec2<T> centre;
            cs->CalcPntWorldToCs(centre, mid);
            if (face.IsPntInSurface(s.outline, centre, tol)) {
                SlicePiece* prev = pieces.Length() > 0 ? &pieces[pieces.Length() - 1] : nullptr;
                // Outside grid mode, spans that share their whole dividing line become one piece.
                // A dropped span moves at least one start row on, so pieces on either side of a
                // gap never match here.
                if (!grid && prev && prev->lastL == firstL && prev->lastR == firstR) {
                    prev->lastL = lastL;
                    prev->lastR = lastR;
                } else {
                    pieces.Add(SlicePiece{firstL, firstR, lastR, lastL}, 8);
                }
            }
            // The next span starts where this one ended. The row may be visited again when one
            // side lags behind, but with the starts moved up the span test fails until a further
            // row is filled, so the loop still ends.
            r = std::min(lastL, lastR) + 1;
            firstL = lastL;
            firstR = lastR;
        }
        for (int p = 0; p < pieces.Length(); ++p) {
            SlicePiece const& pc = pieces[p];
            // Left side upwards, then right side downwards, gives one closed ring. Empty rows are
            // skipped, while filled rows between the ends stay as points on the side, so a
            // straight-sided piece can still have more than four points.
            refs.Reset();
            for (int r = pc.firstL; r <= pc.lastL; ++r)
                if (filled(c, r)) refs.AddEmptyM(8).Copy(cells[c][r]);
            for (int r = pc.lastR; r >= pc.firstR; --r)
                if (filled(c + 1, r)) refs.AddEmptyM(8).Copy(cells[c + 1][r]);
            Element<T>* e = nullptr;
            if (refs.Length() == 4)
                e = new Quad<T>(points, refs[0], refs[1], refs[2], refs[3]);
            else if (refs.Length() == 3)
                e = new Triangle<T>(points, nullptr, refs[0], refs[1], refs[2]);
            else if (refs.Length() > 4)
                e = new PolygonIsland<T>(points, refs);
            if (!e) continue;
            // The name carries the column and not the piece, so all pieces stacked in one column
            // share a material.
            e->m_mat = names.Index("$vert_pol%d_slc%d", elemI, c);
            out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, e, 16);
            ++made;
        }
    }
    return made;
}

// ---- The operation ---------------------------------------------------------------------------

template <class T>
SliceQuadNurbs<T>::~SliceQuadNurbs() = default;

template <class T>
SSlave<Cell> SliceQuadNurbs<T>::Processing(Cell const& message) {
    (void)EditNurbs<T>::Processing(message);
    // The base class's answer is dropped on purpose of this override's fixed result: callers get
    // an empty slave whatever it returned.
    return SSlave<Cell>();
}

template <class T>
void SliceQuadNurbs<T>::Alloc() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    T const tol = SliceTol();
    T const a = m_angle_tol;
    T const pi = T(3.14159265358979323846);
    int const n = in->m_elems.Length();
    // Both tables map an input element to its place in the list of upright or flat faces; -1 means
    // it is not in that list, and an element in neither is left alone by the later passes.
    m_vert_i.ReAlloc(n);
    m_horiz_i.ReAlloc(n);
    for (int j = 0; j < n; ++j) m_vert_i[j] = m_horiz_i[j] = -1;

    DynamicArray<Vec3<T>> normals(n);
    for (int j = 0; j < n; ++j) {
        Element<T> const* e = in->m_elems[j];
        if (!e || !IsSliceKind(e->Type())) continue;
        Vec3<T> nrm;
        if (!static_cast<Surface<T> const*>(e)->CalcSurfNorm(nrm)) continue;
        T const cosA = Vec3<T>::AngleCos(nrm, Up<T>());
        // Written as a negated range so that a NaN, which fails every comparison, is skipped along
        // with values acos cannot take.
        if (!(cosA >= T(-1) && cosA <= T(1))) continue;
        T const angle = std::acos(cosA);
        normals[j] = nrm;
        Container<CutElem<T, Element<T>>>* list = nullptr;
        DynamicArray<int>* index = nullptr;
        // The angle lies between 0 and pi: a sideways normal gives pi/2 and an upright face, while
        // straight up or down gives 0 or pi and a flat one. The bounds are strict, so with an
        // angle tolerance of 0 no face is taken.
        if (pi / 2 - a < angle && angle < pi / 2 + a) {
            list = &m_vert_faces;
            index = &m_vert_i;
        } else if ((pi - a < angle && angle < pi + a) || (-a < angle && angle < a)) {
            list = &m_horiz_faces;
            index = &m_horiz_i;
        } else {
            continue;
        }
        (*index)[j] = list->Length();
        list->m_items = MoveItemToCont(list->m_items, list->m_count, list->m_capacity,
                                       new CutElem<T, Element<T>>(*e), 16);
    }

    NewPntCnt cnt;
    Vec3<T> const up = Up<T>();
    DynamicArray<Vec3<T>> corners;
    for (int j = 0; j < n; ++j) {
        if (m_vert_i[j] < 0) continue;
        CutElem<T, Element<T>>& face = *m_vert_faces[m_vert_i[j]];
        Element<T> const& e = *face.m_elem;
        Vec3<T> N = normals[j];
        N.Normalize();
        CSys<T> cs;
        cs.Alloc2VecJK(e.PC(PntTopo()).CalcCp(), up, N);
        face.AllocCSys(cs);
        corners.Reset();
        PntTopo t;
        do corners.Add(e.PC(t).CalcCp(), 16);
        while (e.IterElemShaP(t));
        // This is the horizontal direction within the face: N = (0,0,1) gives (-1,0,0). A plane
        // through a corner with this normal meets the face in an upright line, so a corner at x =
        // 2 cuts the other edges at x = 2.
        Vec3<T> across = N.Cross(up);
        if (!across.Normalize()) across = Vec3<T>(T(0), T(0), T(0));
        for (int k = 0; k < corners.Length(); ++k) {
            BRay<T> const vertical(corners[k], across);
            for (int c = 0; c < face.m_edgs.Length(); ++c)
                face.m_edgs[c]->CutWithPlane(cnt, vertical, tol);
            if (!m_grid) continue;
            // With up as the plane's normal the cut is a level line through the corner, which
            // gives the grid its rows.
            BRay<T> const level(corners[k], up);
            for (int c = 0; c < face.m_edgs.Length(); ++c)
                face.m_edgs[c]->CutWithPlane(cnt, level, tol);
        }
    }

    Points<T> const& store = this->m_points;
    // The lookup is filled once from the names present now, so while it is in use new names should
    // be added through it alone.
    SliceNames names(this->m_mat_names);
    int const reserve = m_vert_faces.Length();
    for (int j = 0; j < n; ++j) {
        if (m_vert_i[j] < 0) continue;
        CutElem<T, Element<T>> const& face = *m_vert_faces[m_vert_i[j]];
        if (face.CutCount() > 0) {
            // A face whose cuts make no piece stays in the host rather than vanish.
            if (face.CalcQuadTriElem(store, cnt, this->m_elems, names, j, m_grid, tol) == 0)
                continue;
        } else {
            Element<T>* copy = face.m_elem->CloneDirtyPnt(store);
            if (!copy) continue;
            copy->m_host_pol = nullptr;
            copy->m_mat = names.Index("$vert_pol%d", j);
            this->AddOutElem(copy, reserve);
        }
        this->MoveElemDelete(nullptr, j, n);
    }

    // Flat faces are never cut by the planes above; without this option they stay as they are.
    if (m_horiz)
        for (int j = 0; j < n; ++j) {
            if (m_horiz_i[j] < 0) continue;
            Element<T> const& e = *m_horiz_faces[m_horiz_i[j]]->m_elem;
            Container<Element<T>> pieces;
            bool const split = e.Type() == e_ElemPolIsland &&
                               static_cast<PolygonIsland<T> const&>(e).CalcQuad(store, pieces, tol);
            if (!split) {
                // A failed split may have left pieces behind; they are cleared so that the single
                // whole copy takes the same path as split pieces do.
                pieces.Reset();
                Element<T>* copy = e.CloneDirtyPnt(store);
                if (!copy) continue;
                pieces.m_items =
                    MoveItemToCont(pieces.m_items, pieces.m_count, pieces.m_capacity, copy, 1);
            }
            // Counts the pieces handed on rather than the slots, so a null slot leaves no gap in
            // the names: "$horiz_pol5_quad0" is followed by "$horiz_pol5_quad1".
            int k = 0;
            for (int p = 0; p < pieces.Length(); ++p) {
                Element<T>* piece = pieces[p];
                if (!piece) continue;
                // The piece passes to the output, so its slot is cleared first and the local
                // container no longer holds it when it goes out of scope.
                pieces.m_items[p] = nullptr;
                piece->m_host_pol = nullptr;
                piece->m_mat = split ? names.Index("$horiz_pol%d_quad%d", j, k++)
                                     : names.Index("$horiz_pol%d", j);
                this->AddOutElem(piece, 16);
            }
            this->MoveElemDelete(nullptr, j, n);
        }

    this->RemapPntUv(f_RemapUvMaps);
}

template <class T>
VaultObj* SliceQuadNurbs<T>::Vault() const {
    Nurbs<T> const* in = this->InNurbs();
    // The qualified Clone bypasses virtual dispatch and copies the result as a plain model, not as
    // another slicing operation. Without an input the source copy is null.
    return new VaultObj(this->m_tolerance, this->CellSKey(), nullptr, nullptr, nullptr,
                        in ? in->Clone() : nullptr, this->Nurbs<T>::Clone());
}

void RegisterSliceQuadNurbsCells() {
    RegisterCellClass<SliceQuadNurbs<double>>();
    RegisterCellClass<SliceQuadNurbs<float>>();
}

// CutElem is defined in this file and instanced only for the general Element type; using it
// elsewhere with a concrete face type would need a further line here.
template class CutElem<double, Element<double>>;
template class CutElem<float, Element<float>>;
template class SliceQuadNurbs<double>;
template class SliceQuadNurbs<float>;
