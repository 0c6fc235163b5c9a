// Triangulation, conversion into pieces, orientation, flipping, hole bridging and open-edge
// tests of the polygon set. Every operation here keeps the UV maps in step with the polygons:
// pieces receive the UVs of the corners they came from, rotations and reversals of a chain are
// applied to its UV polygons alike, and a deleted polygon takes its UV polygons with it.

#include "mesh/polys/Polys.h"

#include "base/BBox.h"
#include "base/BoxCandidates.h"
#include "base/CSys.h"
#include "base/Line.h"
#include "base/PlanarPolygon.h"
#include "geom/curve/CutCurve.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/ConvertPolygon2.h"
#include "geom/elem/Polygon2D.h"
#include "geom/segment/LineSegment.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/Surf.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

using Pol2D = Pol::Pol2D;

// The polygon topology counts as built when its point incidence holds one list per point.
bool TopoBuilt(Polys const& s) {
    return s.m_polTopo.m_pntPolI.Length() == s.m_pnts.Length();
}

Pol* TriPolAt(Polys const& s, int i) {
    return i >= 0 && i < s.m_pols.Length() ? s.m_pols[i] : nullptr;
}

// Re-enters polygon i in a built topology after its chain changed.
void RefreshTopo(Polys& s, int i) {
    if (!TopoBuilt(s)) return;
    s.m_polTopo.RemovePol(i);
    s.m_polTopo.AddPolPntPolI(i);
}

// Deletes polygon i with its UV polygons, leaving empty slots. A built topology forgets it
// first, so that no incidence record names an empty slot.
void DeletePolUV(Polys& s, int i) {
    if (TriPolAt(s, i) == nullptr) return;
    if (TopoBuilt(s)) s.m_polTopo.RemovePol(i);
    s.m_maps.SetPolNull(i);
    s.m_pols.Replace(nullptr, i);
}

bool IndexesInStore(Points<double> const& pts, DynamicArray<int> const& idx) {
    for (int k = 0; k < idx.Length(); ++k)
        if (idx[k] < 0 || idx[k] >= pts.Length()) return false;
    return true;
}

// The first-corner normal; when that corner is degenerate, the normal of the first corner that
// is not (the direction the pieces are aligned to), else the zero vector (no alignment flips).
// A reflex corner of a concave polygon turns against it: the normal is then turned to the side
// the whole outline faces, so that the pieces face like the polygon.
Vec3<double> PieceNormal(Pol const& p) {
    Vec3<double> n(0, 0, 0);
    if (PolFacingNormal(*p.m_points, p.m_polPnt, n, 0.001)) return n;
    if (!IndexesInStore(*p.m_points, p.m_polPnt)) return Vec3<double>(0, 0, 0);
    Vec3<double> alt(0, 0, 0);
    if (!CalcPolNormShiftFnc<double>(*p.m_points, p.m_polPnt, alt)) return Vec3<double>(0, 0, 0);
    Vec3<double> whole;
    if (PolNormal(*p.m_points, p.m_polPnt, whole) && alt.Dot(whole) < 0.0) alt = -alt;
    return alt;
}

bool Overlap2D(BBox2D<double> const& a, BBox2D<double> const& b, double tol) {
    return a.min.x - tol <= b.max.x && b.min.x - tol <= a.max.x && a.min.y - tol <= b.max.y &&
           b.min.y - tol <= a.max.y;
}

bool SameBox2D(BBox2D<double> const& a, BBox2D<double> const& b) {
    return a.min.x == b.min.x && a.min.y == b.min.y && a.max.x == b.max.x && a.max.y == b.max.y;
}

// A projected box as a box of the plane z = 0.
BBox<double> HoleBox(BBox2D<double> const& b) {
    BBox<double> out;
    out.min = Vec3<double>(b.min.x, b.min.y, 0.0);
    out.max = Vec3<double>(b.max.x, b.max.y, 0.0);
    out.valid = b.valid;
    return out;
}

template <class T>
void SwapSlots(Container<T>& c, int a, int b) {
    T* t = c.m_items[a];
    c.m_items[a] = c.m_items[b];
    c.m_items[b] = t;
}

// After polygon i's chain grew from old to its bridged form, every non-empty UV polygon is
// rebuilt over the new chain: a corner keeps the UV of the same point's first corner in the
// old chain, a hole corner (a point the old chain did not have) gets none.
void RemapUvToChain(Polys::Maps& maps, int i, DynamicArray<int> const& old,
                    DynamicArray<int> const& chain) {
    for (int j = 0; j < maps.Length(); ++j) {
        auto* m = maps[j];
        if (m == nullptr || i < 0 || i >= m->m_uvPol.Length()) continue;
        DynamicArray<int>* uv = m->m_uvPol[i];
        if (uv == nullptr || uv->Length() == 0) continue;
        auto* d = new DynamicArray<int>(chain.Length());
        for (int k = 0; k < chain.Length(); ++k) {
            int v = -1;
            for (int o = 0; o < old.Length() && o < uv->Length(); ++o)
                if (old[o] == chain[k]) {
                    v = (*uv)[o];
                    break;
                }
            (*d)[k] = v;
        }
        m->m_uvPol.Replace(d, i);
    }
}

} // namespace

// ---- Pieces ------------------------------------------------------------------------------------

namespace {

// The growth step of the polygon list (and of the UV polygon lists beside it) for one piece: a
// fixed step would copy the whole list every few pieces when many polygons are split one after
// another (quadratic in their count); a step of half the list keeps the copying linear.
int PieceStep(Polys const& s) {
    return std::max(16, s.m_pols.Length() / 2);
}

// Appends a piece of polygon src: point indexes idx, source corner positions pos (n of each).
// Returns the new polygon's index, or -1 when the piece collapses (duplicate consecutive points)
// and is not added; the UV maps are extended only together with the polygon.
int AppendPiece(Polys& s, int src, int const* idx, int const* pos, int n, Vec3<double> const& dir) {
    int const step = PieceStep(s);
    if (!s.AddPol(idx, n, step)) return -1;
    int const at = s.m_pols.Length() - 1;
    Pol* p = s.m_pols[at];
    if (p->Length() != n) {
        s.m_pols.DeleteLast();
        return -1;
    }
    // Entered here, not left to the alignment: a piece without a normal is not aligned.
    if (TopoBuilt(s)) s.m_polTopo.AddPolPntPolI(at);
    if (s.m_maps.Length() > 0) s.m_maps.AddUVPol_oldpolpnt(src, pos, n, step);
    p->SetElemSketchMat(*s.m_pols[src]);
    s.AlignPolygonUV(at, dir);
    return at;
}

} // namespace

void Polys::TriplePolygonUV(int pol, double) {
    Pol* p = TriPolAt(*this, pol);
    if (p == nullptr || p->Length() <= 3 || p->m_points == nullptr) return;
    Vec3<double> const dir = PieceNormal(*p);
    DynamicArray<Vec3<int>> tri;
    DynamicArray<Vec3<int>> pos;
    // A polygon that cannot be cut up whole stays as it is rather than losing a part.
    if (!p->CalcTriple(tri, &pos) || tri.Length() == 0 || pos.Length() != tri.Length()) return;
    int added = 0;
    for (int t = 0; t < tri.Length(); ++t) {
        int const idx[3] = {tri[t].x, tri[t].y, tri[t].z};
        int const cor[3] = {pos[t].x, pos[t].y, pos[t].z};
        if (AppendPiece(*this, pol, idx, cor, 3, dir) >= 0) ++added;
    }
    if (added > 0) DeletePolUV(*this, pol);
}

void Polys::_ConvertPolygonUV(DynamicArray<int>& newPols, int pol, int maxCorners, double,
                              int ratioMode) {
    Pol* p = TriPolAt(*this, pol);
    if (p == nullptr || p->Length() <= 3 || p->m_points == nullptr) return;
    int const n = p->Length();
    Vec3<double> const dir = PieceNormal(*p);
    Pol2D* pr = p->m_pol2d.m_obj;
    if (pr == nullptr || pr->points.Length() != n) {
        p->Alloc2d();
        pr = p->m_pol2d.m_obj;
    }
    if (pr == nullptr || pr->points.Length() != n) return;
    if (!pr->orientRecorded) {
        pr->acw = CalcAcwOrient2dFnc<double, VectorArray<Vec2<double>, double>>(pr->points);
        pr->orientRecorded = true;
    }
    Container<DynamicArray<int>> pieceIds;
    Container<DynamicArray<int>> pieceVerts;
    _ConvertPolygon2<double, VectorArray<Vec2<double>, double>>(
        pieceIds, pieceVerts, pr->points, p->m_polPnt, maxCorners, ratioMode, pr->acw);
    int added = 0;
    for (int q = 0; q < pieceIds.Length() && q < pieceVerts.Length(); ++q) {
        DynamicArray<int> const* ids = pieceIds[q];
        DynamicArray<int> const* vs = pieceVerts[q];
        if (ids == nullptr || vs == nullptr || ids->Length() != vs->Length() || ids->Length() < 3)
            continue;
        int const at = AppendPiece(*this, pol, ids->m_buffer, vs->m_buffer, ids->Length(), dir);
        if (at < 0) continue;
        newPols.Add(at, 16);
        ++added;
    }
    if (added > 0) DeletePolUV(*this, pol);
}

// ---- Orientation and flips
// -----------------------------------------------------------------------

namespace {

// Turns and flips a chain of point indexes so that it faces dir, as AlignPolygonUV aligns a
// polygon: shift is the right turn made and flipped whether it was reversed. False when
// nothing gives it a side to face, the chain then unchanged.
bool AlignChain(Points<double> const& pts, DynamicArray<int>& chain, Vec3<double> const& dir,
                int& shift, bool& flipped) {
    shift = -1;
    flipped = _AlignPolNorm(shift, pts, chain, dir);
    if (shift < 0) {
        // No corner gives a normal, yet a finely divided circle still faces a side: the whole
        // outline decides, and the chain keeps its start. Without area nothing changes.
        if (!AlignByOutline(pts, chain, dir)) return false;
        shift = 0;
        flipped = true;
    } else if (AlignReflexStart(pts, chain, dir)) {
        // _AlignPolNorm turns the chain by its (new) first corner. When that corner is reflex
        // (a concave polygon listed from an inner corner) its normal points against the
        // polygon, and the side the whole outline faces decides instead.
        flipped = !flipped;
    }
    return true;
}

// A quad's triangles straight from its corners (Polys::IsClearQuad) over the set's point store.
bool ClearQuadTriangles(Points<double> const& pts, int const* c, Vec3<int>& t0, Vec3<int>& t1) {
    if (!Polys::IsClearQuad(c, pts.m_pnts[c[0]].m_pos, pts.m_pnts[c[1]].m_pos,
                            pts.m_pnts[c[2]].m_pos, pts.m_pnts[c[3]].m_pos))
        return false;
    Polys::ClearQuadCut(c, t0, t1);
    return true;
}

} // namespace

// The quads that ear clipping cuts without a doubt, straight from their corners: a flat quad of
// four points, convex, whose every corner turns with it by a sine of 1/100 or
// more and whose edges are not small beside its distance from the origin. Its own plane then
// shows it as it is, within rounding far below those margins, so the clipping cuts the ear at
// its first corner, then the last, as every such quad gives: (3, 0, 1) and (2, 3, 1)
// (ClearQuadCut), each facing like the quad. False for any other quad, which is cut the long way.
bool Polys::IsClearQuad(int const* c, Vec3<double> const& p0, Vec3<double> const& p1,
                        Vec3<double> const& p2, Vec3<double> const& p3) {
    if (c[0] == c[1] || c[0] == c[2] || c[0] == c[3] || c[1] == c[2] || c[1] == c[3] ||
        c[2] == c[3])
        return false;
    Vec3<double> const e[4] = {p1 - p0, p2 - p1, p3 - p2, p0 - p3};
    Vec3<double> const n = (e[0] + e[1]).Cross(e[1] + e[2]); // diagonal 0-2 across 1-3
    double const nn = n.LengthSq();
    double len[4];
    double least = 0;
    for (int k = 0; k < 4; ++k) {
        len[k] = e[k].LengthSq();
        least = k == 0 ? len[k] : std::min(least, len[k]);
    }
    if (!(nn > 0) || !(least >= 1e-12 * (1 + p0.LengthSq()))) return false;
    for (int k = 0; k < 4; ++k) {
        double const turn = e[(k + 3) % 4].Cross(e[k]).Dot(n);
        if (!(turn > 0) || !(turn * turn >= 1e-4 * len[(k + 3) % 4] * len[k] * nn)) return false;
    }
    // Flat: its warp (the volume its corners span over its area) within 1e-9 of its least edge.
    double const off = n.Dot(e[3]);
    return off * off <= 1e-18 * least * nn;
}

bool Polys::TriplePolygonPieces(int pol, DynamicArray<Vec3<int>>& out) const {
    Pol const* p = TriPolAt(*this, pol);
    if (p == nullptr || p->Length() <= 3 || p->m_points == nullptr) return false;
    if (!IndexesInStore(*p->m_points, p->m_polPnt)) return false;
    Vec3<int> t0, t1;
    // A cached projection is the one the cut reads; only a polygon without one is seen in its
    // own plane here.
    if (p->Length() == 4 && p->m_pol2d.m_obj == nullptr &&
        ClearQuadTriangles(*p->m_points, p->m_polPnt.m_buffer, t0, t1)) {
        out.Add(t0, 1024);
        out.Add(t1, 1024);
        return true;
    }
    Vec3<double> const dir = PieceNormal(*p);
    DynamicArray<Vec3<int>> tri;
    DynamicArray<Vec3<int>> pos;
    if (!p->CalcTripleKept(tri, &pos) || tri.Length() == 0 || pos.Length() != tri.Length())
        return false;
    int const first = out.Length();
    DynamicArray<int> chain(3);
    for (int t = 0; t < tri.Length(); ++t) {
        // A piece naming a point twice in a row collapses and is not added.
        if (tri[t].x == tri[t].y || tri[t].y == tri[t].z) continue;
        chain[0] = tri[t].x;
        chain[1] = tri[t].y;
        chain[2] = tri[t].z;
        int shift = 0;
        bool flipped = false;
        AlignChain(*p->m_points, chain, dir, shift, flipped);
        out.Add(Vec3<int>(chain[0], chain[1], chain[2]), std::max(1024, first));
    }
    return out.Length() > first;
}

void Polys::AlignPolygonUV(int pol, Vec3<double> const& dir) {
    Pol* p = TriPolAt(*this, pol);
    if (p == nullptr) return;
    int shift = -1;
    bool flipped = false;
    if (!AlignChain(m_pnts, p->m_polPnt, dir, shift, flipped)) return;
    RefreshTopo(*this, pol);
    if (shift > 0) m_maps.ShiftPolygonUV(pol, shift);
    if (flipped) m_maps.FlipPolygonUV(pol);
    if (shift > 0 || flipped) p->m_pol2d.ResetObj();
}

void Polys::AlignPolysUV(DynamicArray<int>& seeds) {
    int const np = m_pols.Length();
    if (np == 0) return;
    DynamicArray<bool> done(np);
    for (int i = 0; i < np; ++i) done[i] = false;
    DynamicArray<int> queue(np, ReserveMem{});
    for (int s = 0; s < seeds.Length(); ++s) {
        int const i = seeds[s];
        if (i < 0 || i >= np || done[i]) continue;
        done[i] = true;
        queue.Add(i, np);
    }
    // Every polygon enters the queue at most once, so the walk ends.
    for (int q = 0; q < queue.Length(); ++q) {
        int const c = queue[q];
        Pol* cp = m_pols[c];
        if (cp == nullptr || cp->Length() <= 2) continue;
        if (cp->m_pol2d.m_obj == nullptr) cp->Alloc2d();
        int const n = cp->Length();
        for (int k = 0; k < n; ++k) {
            DynamicArray<SIEP> on;
            m_polTopo.TwoPntIncidPolys(cp->m_polPnt[k], cp->m_polPnt[(k + 1) % n], on, true);
            for (int r = 0; r < on.Length(); ++r) {
                int const o = on[r].m_elem;
                if (o == c || o < 0 || o >= np || done[o]) continue;
                Pol* op = m_pols[o];
                if (op == nullptr) continue;
                if (op->m_pol2d.m_obj == nullptr) op->Alloc2d();
                if (op->AlignPolToPol(*cp, on[r].m_border, k)) {
                    op->Alloc2d();
                    m_maps.FlipPolygonUV(o);
                }
                queue.Add(o, np);
                done[o] = true;
            }
        }
    }
}

void Polys::FlipPolysUV() {
    if (TopoBuilt(*this)) m_polTopo.Reset();
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol* p = m_pols[i];
        if (p == nullptr) continue;
        FlipPolNorm(p->m_polPnt);
        p->m_pol2d.ResetObj();
    }
    for (int j = 0; j < m_maps.Length(); ++j)
        if (m_maps[j] != nullptr) m_maps[j]->FlipPolygons();
}

void Polys::FlipPolysUV(DynamicArray<int> const& pols) {
    for (int l = 0; l < pols.Length(); ++l) FlipPolygonUV(pols[l]);
}

void Polys::FlipPolygonUV(int pol) {
    Pol* p = TriPolAt(*this, pol);
    if (p == nullptr) return;
    FlipPolNorm(p->m_polPnt);
    p->m_pol2d.ResetObj();
    RefreshTopo(*this, pol);
    m_maps.FlipPolygonUV(pol);
}

// ---- Holes -------------------------------------------------------------------------------------

void Polys::AddPolysHoles(DynamicArray<int>& pols, Container<DynamicArray<int>>& holeLoops,
                          bool removeFilled, CSys<double> const& cs, double tol) {
    // 1. Projections in the frame cs. The chain is turned to face cs.k through AlignPolygonUV,
    // which keeps the UVs and the topology with it and judges a concave polygon by its whole
    // outline. The projection is then built without turning the chain again: its own
    // alignment reads the first corner alone and would reverse a chain that starts at a reflex
    // corner (and its UVs would not follow).
    for (int l = 0; l < pols.Length(); ++l) {
        Pol* p = TriPolAt(*this, pols[l]);
        if (p == nullptr || p->Length() < 3 || !IndexesInStore(m_pnts, p->m_polPnt)) continue;
        AlignPolygonUV(pols[l], cs.k);
        p->m_pol2d.ResetObj();
        if (p->m_points != nullptr)
            p->m_pol2d.m_obj = new Pol2D(*p->m_points, p->m_polPnt, true, true, false, &cs, false);
    }
    int const nh = holeLoops.Length();
    Container<Pol2D> hole2d;
    hole2d.ReAllocNull(nh);
    for (int h = 0; h < nh; ++h) {
        DynamicArray<int>* loop = holeLoops[h];
        if (loop == nullptr || loop->Length() < 3 || !IndexesInStore(m_pnts, *loop)) continue;
        auto* g = new Pol2D(m_pnts, *loop, false, false, false, &cs, false);
        if (g->points.Length() < 3) {
            delete g;
            continue;
        }
        hole2d.Replace(g, h);
    }

    // The loops near a box come from their boxes: a loop keeps its box while step 2 moves it
    // from slot to slot. at[k] is the loop in slot k (by its slot on entry), slotOf its inverse.
    std::vector<BBox<double>> loopBoxes(static_cast<std::size_t>(nh));
    std::vector<char> hasLoop(std::size_t(nh), 0);
    for (int h = 0; h < nh; ++h)
        if (hole2d[h] != nullptr) {
            loopBoxes[std::size_t(h)] = HoleBox(hole2d[h]->box);
            hasLoop[std::size_t(h)] = 1;
        }
    BoxCandidates const loopsNear(loopBoxes, hasLoop);
    std::vector<int> at(static_cast<std::size_t>(nh)), slotOf(static_cast<std::size_t>(nh));
    for (int h = 0; h < nh; ++h) at[std::size_t(h)] = slotOf[std::size_t(h)] = h;
    std::vector<int> near;
    // The slots from `from` on whose loops' boxes may meet b within tol, ascending.
    auto slotsNear = [&](BBox2D<double> const& b, int from, std::vector<int>& out) {
        loopsNear.Near2D(near, HoleBox(b), 0, 1, tol);
        out.clear();
        for (int id : near)
            if (slotOf[std::size_t(id)] >= from) out.push_back(slotOf[std::size_t(id)]);
        std::sort(out.begin(), out.end());
    };

    // 2. Outer loops first, in one pass: every pair of slots k < l in order, a swap putting
    // loop l in slot k before the pass goes on with l + 1.
    std::vector<int> slots;
    for (int k = 0; k < nh; ++k) {
        int from = k + 1;
        for (bool swapped = hole2d[k] != nullptr; swapped;) {
            swapped = false;
            Pol2D const* gk = hole2d[k];
            slotsNear(gk->box, from, slots);
            for (int l : slots) {
                Pol2D const* gl = hole2d[l];
                if (!Overlap2D(gl->box, gk->box, tol) ||
                    !gl->IsPntInsidePolygon2D(gk->points[0], tol))
                    continue;
                SwapSlots(hole2d, k, l);
                SwapSlots(holeLoops, k, l);
                std::swap(at[std::size_t(k)], at[std::size_t(l)]);
                slotOf[std::size_t(at[std::size_t(k)])] = k;
                slotOf[std::size_t(at[std::size_t(l)])] = l;
                from = l + 1;
                swapped = true;
                break;
            }
        }
    }

    auto usable = [&](int i) -> Pol2D const* {
        Pol const* p = TriPolAt(*this, i);
        if (p == nullptr) return nullptr;
        Pol2D const* pr = p->m_pol2d.m_obj;
        return pr != nullptr && pr->points.Length() == p->Length() && pr->points.Length() >= 3
                   ? pr
                   : nullptr;
    };

    // 3. Polygons inside an odd number of hole loops lie in a hole.
    if (removeFilled)
        for (int l = 0; l < pols.Length(); ++l) {
            Pol2D const* pr = usable(pols[l]);
            if (pr == nullptr) continue;
            int count = 0;
            slotsNear(pr->box, 0, slots);
            for (int h : slots) {
                Pol2D const* g = hole2d[h];
                if (g == nullptr || !Overlap2D(g->box, pr->box, tol) || SameBox2D(g->box, pr->box))
                    continue;
                if (g->IsPntInsidePolygon2D(pr->points[0], tol)) ++count;
            }
            if (count % 2 == 1) DeletePolUV(*this, pols[l]);
        }

    // 4. Bridge the outermost free loops inside each remaining polygon.
    DynamicArray<bool> taken(nh > 0 ? nh : 1);
    for (int h = 0; h < nh; ++h) taken[h] = false;
    for (int l = 0; l < pols.Length(); ++l) {
        int const i = pols[l];
        Pol2D const* pr = usable(i);
        if (pr == nullptr) continue;
        DynamicArray<int> got;
        slotsNear(pr->box, 0, slots);
        for (int h : slots) {
            Pol2D const* g = hole2d[h];
            if (taken[h] || g == nullptr || !Overlap2D(g->box, pr->box, tol) ||
                SameBox2D(g->box, pr->box) || !pr->IsPntInsidePolygon2D(g->points[0], tol))
                continue;
            bool nested = false;
            for (int q = 0; q < got.Length() && !nested; ++q)
                nested = hole2d[got[q]]->IsPntInsidePolygon2D(g->points[0], tol);
            if (!nested) got.Add(h, 4);
        }
        if (got.Length() == 0) continue;
        Container<Pol2D> holes;
        for (int q = 0; q < got.Length(); ++q) {
            int const h = got[q];
            // In the polygon's frame, turned to run opposite to it, attached to its loop.
            auto* g = new Pol2D(m_pnts, *holeLoops[h], false, true, false, &pr->frame, pr->acw);
            holes.m_items =
                MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity, g, got.Length());
            taken[h] = true;
        }
        Pol* p = m_pols[i];
        DynamicArray<int> const old = p->m_polPnt;
        if (TopoBuilt(*this)) m_polTopo.RemovePol(i);
        p->AddPolHolesLegacy(holes, tol);
        if (TopoBuilt(*this)) m_polTopo.AddPolPntPolI(i);
        bool same = p->m_polPnt.Length() == old.Length();
        for (int k = 0; same && k < old.Length(); ++k) same = p->m_polPnt[k] == old[k];
        if (!same) RemapUvToChain(m_maps, i, old, p->m_polPnt);
    }
}

// ---- Open edges --------------------------------------------------------------------------------

bool Polys::IsPolEdgOpen(int pol, int edge, bool withSurfaces) const {
    Pol const* p = TriPolAt(*this, pol);
    if (p == nullptr) return false;
    int const n = p->Length();
    if (n < 2 || edge < 0 || edge >= n) return false;
    int const a = p->m_polPnt[edge];
    int const b = p->m_polPnt[(edge + 1) % n];
    if (a < 0 || b < 0 || a >= m_pnts.Length() || b >= m_pnts.Length()) return false;
    DynamicArray<SIEP> on;
    m_polTopo.TwoPntIncidPolys(a, b, on, true);
    if (!withSurfaces) return on.Length() == 1;
    DynamicArray<SIEO> se;
    LineSegment<double> const seg(m_pnts.m_pnts[a].m_pos, m_pnts.m_pnts[b].m_pos, a, b, -1);
    m_surfTopo.EdgPntIncidNurbs(se, seg);
    return se.Length() == 0 && on.Length() == 1;
}

bool Polys::IsSurfEdgOpen(int surf, int ih, int edge, bool withPolygons) const {
    Surf const* sf = surf >= 0 && surf < m_surfs.Length() ? m_surfs[surf] : nullptr;
    if (sf == nullptr || ih < 0 || ih >= sf->IhCount() || edge < 0 || edge >= sf->EdgCount(ih))
        return false;
    Container<BaseSegment<double>> const& loop = (*sf)[ih];
    BaseSegment<double> const* seg = edge < loop.Length() ? loop[edge] : nullptr;
    if (seg == nullptr || !sf->IsEdgOuterNotSing(ih, edge)) return false;
    int const cnt = seg->Count();
    if (cnt < 1) return false;
    bool collapsed = true;
    for (int k = 1; k < cnt && collapsed; ++k) collapsed = seg->Pnt(k) == seg->Pnt(0);
    if (collapsed) return false;
    DynamicArray<SIEO> se;
    m_surfTopo.EdgPntIncidNurbs(se, *seg);
    DynamicArray<SIEP> on;
    if (withPolygons && cnt == 2) m_polTopo.TwoPntIncidPolys(seg->Pnt(0), seg->Pnt(1), on, true);
    return se.Length() == 1 && on.Length() == 0;
}

// ---- Free helpers ------------------------------------------------------------------------------

template <class P, class L, class V, class T>
int Polys::FindShortestEdgFnc(P& points, L const& list, bool closed) {
    if (points.Length() < 2) return -1;
    int const n = list.Length();
    int const edges = closed ? n : n - 1;
    if (edges < 2) return 0;
    int best = 0;
    T bestLen = std::numeric_limits<T>::max();
    for (int i = 0; i < edges; ++i) {
        int const a = list[i];
        int const b = list[(i + 1) % n];
        // An entry outside the store gives no length; such an edge is never the shortest.
        if (a < 0 || b < 0 || a >= points.Length() || b >= points.Length()) continue;
        V const d = PolNormPos(points, b) - PolNormPos(points, a);
        T const len = d.Length();
        if (len < bestLen) {
            bestLen = len;
            best = i;
        }
    }
    return best;
}

template <class T>
int Polys::CalculateNearestPnt2D(VectorArray<Vec2<T>, T> const& pts, Vec2<T> const& p) {
    int best = -1;
    T bestSq = std::numeric_limits<T>::max();
    for (int i = 0; i < pts.Length(); ++i) {
        T const dx = pts[i].x - p.x;
        T const dy = pts[i].y - p.y;
        T const sq = dx * dx + dy * dy;
        if (best < 0 || sq < bestSq) {
            best = i;
            bestSq = sq;
        }
    }
    return best;
}

template int Polys::FindShortestEdgFnc<Points<double>, DynamicArray<int>, Vec3<double>, double>(
    Points<double>&, DynamicArray<int> const&, bool);
template int Polys::CalculateNearestPnt2D<double>(VectorArray<Vec2<double>, double> const&,
                                                  Vec2<double> const&);

namespace {

// Whether curve inner starts inside the closed curve outer, seen along axis.
bool CurveInside(NurbsCurve<double> const& outer, NurbsCurve<double> const& inner, e_PAxis axis,
                 double tol) {
    if (outer.SegCount() == 0 || inner.SegCount() == 0) return false;
    CutCurveLeg<double> cut(outer);
    return cut.IsCurveInsideBB(inner, axis, tol);
}

// The flat face at slot i with an outline, or null.
FSurf* FaceAt(Container<Surf>& surfs, int i) {
    if (i < 0 || i >= surfs.Length()) return nullptr;
    auto* f = dynamic_cast<FSurf*>(surfs[i]);
    if (f == nullptr || f->loops.Length() == 0 || f->loops[0] == nullptr) return nullptr;
    return f;
}

} // namespace

void Polys::AddFSurfsHoles(DynamicArray<int>& surfs, Container<NurbsCurve<double>>& holeCurves,
                           bool removeFilled, e_PAxis axis, double tol) {
    int const nh = holeCurves.Length();
    // The boxes are read below: bring them up to date (a cached value only).
    for (int h = 0; h < nh; ++h)
        if (holeCurves[h] != nullptr) holeCurves[h]->RefreshBox();

    // 1. Outer curves first, in one pass.
    for (int k = 0; k < nh; ++k)
        for (int l = k + 1; l < nh; ++l) {
            NurbsCurve<double>* ck = holeCurves[k];
            NurbsCurve<double>* cl = holeCurves[l];
            if (ck == nullptr || cl == nullptr) continue;
            if (CurveInside(*cl, *ck, axis, tol)) SwapSlots(holeCurves, k, l);
        }

    auto outline = [&](int i) -> NurbsCurve<double>* {
        FSurf* f = FaceAt(m_surfs, i);
        if (f == nullptr) return nullptr;
        f->loops[0]->RefreshBox();
        return f->loops[0];
    };
    auto near = [tol](NurbsCurve<double> const& a, NurbsCurve<double> const& b) {
        return a.m_box.valid && b.m_box.valid && a.m_box.IsBoxOverlap(b.m_box, tol) &&
               !a.m_box.IsBoxEqual(b.m_box);
    };

    // 2. Faces inside an odd number of hole curves lie in a hole.
    if (removeFilled)
        for (int l = 0; l < surfs.Length(); ++l) {
            NurbsCurve<double> const* out = outline(surfs[l]);
            if (out == nullptr) continue;
            int count = 0;
            for (int h = 0; h < nh; ++h) {
                NurbsCurve<double> const* c = holeCurves[h];
                if (c != nullptr && near(*c, *out) && CurveInside(*c, *out, axis, tol)) ++count;
            }
            if (count % 2 == 1) m_surfs.Replace(nullptr, surfs[l]);
        }

    // 3. Every remaining face takes the outermost free curves inside its outline.
    for (int l = 0; l < surfs.Length(); ++l) {
        int const i = surfs[l];
        NurbsCurve<double> const* out = outline(i);
        if (out == nullptr) continue;
        FSurf& f = *static_cast<FSurf*>(m_surfs[i]);
        int const before = f.loops.Length();
        for (int h = 0; h < nh; ++h) {
            NurbsCurve<double>* c = holeCurves[h];
            if (c == nullptr || !near(*c, *out) || !CurveInside(*out, *c, axis, tol)) continue;
            bool nested = false;
            for (int q = before; q < f.loops.Length() && !nested; ++q)
                nested = CurveInside(*f.loops[q], *c, axis, tol);
            if (nested) continue;
            holeCurves.m_items[h] = nullptr;
            f.loops.m_items =
                MoveItemToCont(f.loops.m_items, f.loops.m_count, f.loops.m_capacity, c, 4);
        }
    }

    // 4. Close the gaps of the deleted faces.
    if (removeFilled) {
        int kept = 0;
        for (int s = 0; s < m_surfs.Length(); ++s)
            if (m_surfs[s] != nullptr) m_surfs.m_items[kept++] = m_surfs[s];
        m_surfs.m_count = kept;
    }
}
