#include "mesh/polys/Pol.h"

#include "base/Container.h"
#include "base/DynamicGrid.h"
#include "base/ItemObj.h"
#include "base/Line.h"
#include "base/PlanarPolygon.h"
#include "base/WrapIndex.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/IhToLwPolFnc.h"
#include "geom/elem/Points.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/TripleLwPolygon.h"
#include "geom/segment/LineSegment.h"
#include "mesh/polys/BTopo.h"
#include "mesh/polys/PolNormal.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// The angle tolerance of polygon normals (radians).
constexpr double c_normTol = 0.001;

// The normal of a chain from its first, second and last points; false when there is none.
bool ChainNormal(Points<double> const& pts, DynamicArray<int> const& c, Vec3<double>& n) {
    return CalcSurfNormFnc(pts, c, n, c_normTol);
}

// Whether every entry of the list names a point of the store.
bool IndexesInStore(Points<double> const& pts, int const* idx, int n) {
    int const len = pts.Length();
    for (int k = 0; k < n; ++k)
        if (idx[k] < 0 || idx[k] >= len) return false;
    return true;
}

// Whether a projection can be read alongside the chain: built, one 2-D point per entry.
bool ProjectionMatches(Pol::Pol2D const* p, int n) {
    return p != nullptr && p->points.Length() == n && n > 0;
}

// Whether a projected loop is complete: attached to its index list, one 2-D point per index.
bool LoopUsable(Pol::Pol2D const* p) {
    return p != nullptr && p->indexes != nullptr && p->indexes->Length() == p->points.Length() &&
           p->points.Length() >= 2 && p->edgeBoxes.Length() == p->points.Length();
}

// Rotates a list right by r places (the last entry becomes the first for r = 1).
void RotateRight(DynamicArray<int>& a, int r) {
    int const n = a.Length();
    if (n < 2) return;
    r = WrapIndex(r, n);
    if (r == 0) return;
    DynamicArray<int> old(a);
    for (int k = 0; k < n; ++k) a[(k + r) % n] = old[k];
}

// An outline vertex with its distance to a hole's centre; ordered by the distance.
struct NearPnt {
    double dist = 0;
    int vertex = -1;
    bool operator<(NearPnt const& o) const { return dist < o.dist; }
    bool operator>(NearPnt const& o) const { return dist > o.dist; }
    bool operator<=(NearPnt const& o) const { return dist <= o.dist; }
    bool operator>=(NearPnt const& o) const { return dist >= o.dist; }
};

// The vertex of pts nearest to p (the first of equal distances).
int NearestVertex(VectorArray<Vec2<double>, double> const& pts, Vec2<double> const& p) {
    int best = -1;
    double bestD = std::numeric_limits<double>::max();
    for (int k = 0; k < pts.Length(); ++k) {
        double const d = (pts[k] - p).LengthSq();
        if (d < bestD) {
            bestD = d;
            best = k;
        }
    }
    return best;
}

// The state of the bridge search: the loops, their marks and the bridges chosen so far.
struct JumperSearch {
    Pol::Pol2D const& outline;
    Container<Pol::Pol2D> const& holes;
    DynamicArray<int>& outMarks;
    DynamicArray<DynamicArray<int>*>& holeMarks;
    DynamicArray<Vec2<int>>& records;
    double tol;
    DynamicArray<Vec2<double>> segA; // the bridges chosen so far, for the crossing test
    DynamicArray<Vec2<double>> segB;

    bool CrossesOutline(Vec2<double> const& p, Vec2<double> const& q) const {
        return IntersectPolygonOpenEdge2D(outline.points, outline.edgeBoxes, p, q, tol) > 0;
    }
    bool CrossesHoles(Vec2<double> const& p, Vec2<double> const& q) const {
        for (int h = 0; h < holes.Length(); ++h) {
            Pol::Pol2D const* hp = holes[h];
            if (!LoopUsable(hp)) continue;
            if (IntersectPolygonOpenEdge2D(hp->points, hp->edgeBoxes, p, q, tol) > 0) return true;
        }
        return false;
    }
    bool CrossesBridges(Vec2<double> const& p, Vec2<double> const& q) const {
        for (int b = 0; b < segA.Length(); ++b)
            if (Pol::IntersectOpenEdges(p, q, segA[b], segB[b])) return true;
        return false;
    }
    void Take(int* markA, int* markB, int from, int to, Vec2<double> const& p,
              Vec2<double> const& q) {
        int const j = records.Length();
        *markA = j;
        *markB = j;
        records.Add(Vec2<int>(from, to), 8);
        segA.Add(p, 8);
        segB.Add(q, 8);
    }
};

// The projection of a chain in its own plane, with its orientation recorded: the frame of
// the first, second and last points. When that corner lies on a straight run (or on a
// repeated point) its frame would be the fallback frame of no plane, which flattens the
// polygon to a line; the plane is then taken at the first corner that has one.
Pol::Pol2D* ProjectOwnPlane(Points<double> const& pts, DynamicArray<int>& c) {
    int const n = c.Length();
    Vec3<double> nrm;
    if (n >= 3 && !ChainNormal(pts, c, nrm)) {
        for (int j = 1; j < n; ++j) {
            int const a = c[j], b = c[(j + 1) % n], z = c[j - 1];
            if (!PolCornerNorm(pts, a, b, z, nrm)) continue;
            CSys<double> frame;
            frame.AllocPol(pts.m_pnts[a].m_pos, pts.m_pnts[b].m_pos, pts.m_pnts[z].m_pos);
            return new Pol::Pol2D(pts, c, true, true, false, &frame, false);
        }
    }
    return new Pol::Pol2D(pts, c, true, true, false, nullptr, false);
}

} // namespace

// ---- Construction
// ---------------------------------------------------------------------------------

Pol::Pol(Points<double>& pts, int const* idx, int n) : m_points(&pts) {
    AllocPol(idx, n);
}

Pol::Pol(Points<double>& pts, DynamicArray<int> const& idx) : m_points(&pts) {
    AllocPol(idx);
}

Pol::Pol(Points<double>& pts, VectorArray<Vec3<double>, double> const& pos) : m_points(&pts) {
    AllocPol(pos);
}

Pol::Pol(Points<double>& pts, Container<DynamicArray<int>>& loops, double tol) : m_points(&pts) {
    AllocPol(loops, tol);
}

Pol::Pol(Points<double>& pts, Pol const& src) : m_points(&pts) {
    if (src.m_polPnt.Length() == 0) return;
    SetElemSketchMat(src);
    m_polPnt = src.m_polPnt;
    if (src.m_pol2d.m_obj != nullptr) {
        m_pol2d.m_obj = src.m_pol2d.m_obj->Clone();
        // The clone is the projection of this chain, which equals src's.
        m_pol2d.m_obj->indexes = &m_polPnt;
    }
    m_box = src.m_box;
    m_bubble = src.m_bubble;
}

// ---- Building
// -------------------------------------------------------------------------------------

bool Pol::AllocPol(int const* idx, int n) {
    if (n < 2 || idx == nullptr || m_points == nullptr) return false;
    // An index outside the store would be read by every later operation.
    if (!IndexesInStore(*m_points, idx, n)) return false;
    DynamicArray<int> chain(n, ReserveMem{});
    for (int k = 0; k < n; ++k)
        if (chain.Length() == 0 || chain[chain.Length() - 1] != idx[k]) chain.Add(idx[k], n);
    // (5, 5, 5) collapses to one point: no polygon.
    if (chain.Length() < 2) return false;
    if (m_polPnt.Length() > 0) {
        m_polPnt.Reset();
        m_pol2d.ResetObj();
        SetElemSketchMat(-1, -1, -1, -1);
    }
    m_pol2d.ResetObj();
    // The built chain is taken over rather than copied.
    m_polPnt.SwapStorage(chain);
    SetBox(m_box, *m_points, m_polPnt);
    m_box.valid = true;
    m_bubble.SetBoxPersp(m_box);
    return true;
}

bool Pol::AllocPol(VectorArray<Vec3<double>, double> const& pos) {
    if (m_points == nullptr) return false;
    int const n = pos.Length();
    int const first = m_points->Length();
    m_points->AddPntPos(pos);
    DynamicArray<int> idx(n, ReserveMem{});
    for (int k = 0; k < n; ++k) idx.Add(first + k, n);
    return AllocPol(idx);
}

void Pol::AllocPol(Container<DynamicArray<int>>& loops, double tol) {
    if (loops.Length() == 0 || loops[0] == nullptr) return;
    if (!AllocPol(*loops[0])) return;
    Alloc2d();
    Pol2D const* outline = m_pol2d.m_obj;
    if (!ProjectionMatches(outline, m_polPnt.Length())) return;

    Container<Pol2D> holes;
    for (int l = 1; l < loops.Length(); ++l) {
        DynamicArray<int>* loop = loops[l];
        if (loop == nullptr || !IndexesInStore(*m_points, loop->m_buffer, loop->Length())) continue;
        // Projected in the outline's frame; turned to run opposite to the outline.
        Pol2D* h = new Pol2D(*m_points, *loop, false, true, false, &outline->frame, outline->acw);
        if (h->points.Length() < 2) {
            delete h;
            continue;
        }
        holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity, h, 4);
    }
    if (holes.Length() > 0) AddPolHoles(holes, tol);
}

void Pol::Alloc2d() {
    m_pol2d.ResetObj();
    if (m_points == nullptr) return;
    m_pol2d.m_obj = ProjectOwnPlane(*m_points, m_polPnt);
}

void Pol::Alloc2d(CSys<double> const& frame) {
    m_pol2d.ResetObj();
    if (m_points == nullptr) return;
    m_pol2d.m_obj = new Pol2D(*m_points, m_polPnt, true, true, true, &frame, false);
}

void Pol::AddPolHoles(Container<Pol2D>& holes, double tol) {
    Pol2D const* outline = m_pol2d.m_obj;
    if (m_points == nullptr || !ProjectionMatches(outline, m_polPnt.Length()) ||
        outline->indexes != &m_polPnt)
        return;
    Vec3<double> normal;
    ChainNormal(*m_points, m_polPnt, normal);
    Pol2DIHWrap<double, Points<double>> wrap;
    wrap.pnts = m_points;
    wrap.outline = outline;
    wrap.holes = &holes;
    wrap.normal = normal;
    DynamicArray<int> chain;
    bool const ok =
        IhToLwPolFnc<double, int, Pol2DIHWrap<double, Points<double>>>(chain, wrap, true, tol);
    if (!ok) {
        // The bridging leaves a partial walk when some hole cannot be reached; the own bridge
        // search keeps the outline whole and leaves out only the holes it cannot reach.
        AddPolHolesLegacy(holes, tol);
        return;
    }
    m_pol2d.ResetObj();
    m_polPnt = chain;
}

void Pol::AddPolHolesLegacy(Container<Pol2D>& holes, double tol) {
    Pol2D const* outline = m_pol2d.m_obj;
    if (!ProjectionMatches(outline, m_polPnt.Length()) || outline->indexes == nullptr) return;
    DynamicArray<int> chain;
    AddPolHolesTemplate(chain, *outline, holes, tol);
    m_pol2d.ResetObj();
    if (chain.Length() >= 2) m_polPnt = chain;
}

int Pol::AddPolHolesTemplate(DynamicArray<int>& chain, Pol2D const& outline,
                             Container<Pol2D> const& holes, double tol) {
    chain.Reset();
    if (outline.indexes == nullptr) return 0;
    DynamicArray<int> const& oIdx = *outline.indexes;
    int const n0 = oIdx.Length();
    if (n0 != outline.points.Length() || outline.edgeBoxes.Length() != n0) {
        chain = oIdx;
        return 0;
    }
    int const nh = holes.Length();
    if (nh == 0) {
        chain = oIdx;
        return 0;
    }

    DynamicArray<int> outMarks(n0);
    for (int k = 0; k < n0; ++k) outMarks[k] = -1;
    DynamicArray<DynamicArray<int>*> holeMarks(nh);
    for (int h = 0; h < nh; ++h) {
        Pol2D const* hp = holes[h];
        int const m = LoopUsable(hp) ? hp->points.Length() : 0;
        holeMarks[h] = new DynamicArray<int>(m);
        for (int k = 0; k < m; ++k) (*holeMarks[h])[k] = -1;
    }
    DynamicArray<Vec2<int>> records;
    int const J = CreateJumpers(outline, holes, outMarks, holeMarks, records, tol);

    // Only the holes that some bridge reaches are part of the chain; a hole that no bridge
    // reaches can never be walked, so it takes no room either.
    int budget = n0 + 2 * J;
    DynamicArray<bool> reached(nh);
    for (int h = 0; h < nh; ++h) reached[h] = false;
    // A bridge reaches a hole from the outline (-1, h) or from a hole already reached (d, e):
    // every hole named by a record is walked once.
    for (int j = 0; j < J; ++j) {
        int const ends[2] = {records[j].x, records[j].y};
        for (int h : ends) {
            if (h < 0 || h >= nh || reached[h]) continue;
            reached[h] = true;
            budget += holes[h]->points.Length();
        }
    }

    // The vertex of loop l (-1 the outline) that carries mark m.
    auto const markedVertex = [&](int l, int m) {
        DynamicArray<int> const& marks = l < 0 ? outMarks : *holeMarks[l];
        for (int k = 0; k < marks.Length(); ++k)
            if (marks[k] == m) return k;
        return -1;
    };

    chain.ReAllocMem(budget);
    int loop = -1;
    int v = 0;
    bool arrived = false;
    // Every step emits one entry, so the walk ends with the budget; the cap only guards
    // against marks that do not pair up.
    long long const cap = 4LL * budget + 16;
    for (long long step = 0; chain.Length() < budget && step < cap; ++step) {
        if (loop < 0) {
            chain.Add(oIdx[v], budget);
            int const m = outMarks[v];
            if (m >= 0 && !arrived) {
                int const to = records[m].y;
                int const w = to >= 0 && to < nh ? markedVertex(to, m) : -1;
                if (w >= 0) {
                    loop = to;
                    v = w;
                    arrived = true;
                    continue;
                }
            }
            v = (v + 1) % n0;
            arrived = false;
        } else {
            DynamicArray<int> const& hIdx = *holes[loop]->indexes;
            chain.Add(hIdx[v], budget);
            int const m = (*holeMarks[loop])[v];
            if (m >= 0 && !arrived) {
                int const other = records[m].y == loop ? records[m].x : records[m].y;
                int const w = markedVertex(other, m);
                if (w >= 0) {
                    loop = other;
                    v = w;
                    arrived = true;
                    continue;
                }
            }
            v = (v + 1) % hIdx.Length();
            arrived = false;
        }
    }
    for (int h = 0; h < nh; ++h) delete holeMarks[h];
    return J;
}

int Pol::CreateJumpers(Pol2D const& outline, Container<Pol2D> const& holes,
                       DynamicArray<int>& outMarks, DynamicArray<DynamicArray<int>*>& holeMarks,
                       DynamicArray<Vec2<int>>& records, double tol) {
    records.Reset();
    if (outline.indexes == nullptr) return 0;
    DynamicArray<int> const& oIdx = *outline.indexes;
    int const n0 = outline.points.Length();
    int const nh = holes.Length();
    if (n0 < 2 || oIdx.Length() != n0 || outMarks.Length() != n0 || holeMarks.Length() != nh)
        return 0;
    for (int h = 0; h < nh; ++h)
        if (holeMarks[h] == nullptr ||
            holeMarks[h]->Length() != (LoopUsable(holes[h]) ? holes[h]->points.Length() : 0))
            return 0;

    JumperSearch s{outline, holes, outMarks, holeMarks, records, tol, {}, {}};
    DynamicArray<bool> connected(nh);
    for (int h = 0; h < nh; ++h) connected[h] = false;

    // A candidate bridge p-q that crosses no loop edge and no earlier bridge.
    auto const valid = [&](Vec2<double> const& p, Vec2<double> const& q) {
        return !s.CrossesOutline(p, q) && !s.CrossesBridges(p, q) && !s.CrossesHoles(p, q);
    };
    // Whether point index p occurs more than once in the outline (a bridge end already).
    auto const repeated = [&](int p) {
        int c = 0;
        for (int k = 0; k < n0; ++k)
            if (oIdx[k] == p && ++c > 1) return true;
        return false;
    };

    // First pass: from the outline, nearest outline vertices first.
    DynamicArray<NearPnt> order(n0);
    for (int h = 0; h < nh; ++h) {
        Pol2D const* hp = holes[h];
        if (!LoopUsable(hp)) continue;
        DynamicArray<int>& hm = *holeMarks[h];
        int const m = hp->points.Length();
        Vec2<double> const centre = (hp->box.min + hp->box.max) * 0.5;
        for (int k = 0; k < n0; ++k) {
            order[k].vertex = k;
            order[k].dist = outline.points[k].Dist(centre);
        }
        SortArray<NearPnt>(order.m_buffer, 0, n0 - 1);
        for (int o = 0; o < n0 && !connected[h]; ++o) {
            int const ov = order[o].vertex;
            if (outMarks[ov] >= 0 || repeated(oIdx[ov])) continue;
            Vec2<double> const p = outline.points[ov];
            int const h0 = NearestVertex(hp->points, p);
            for (int t = 0; t < m; ++t) {
                int const hv = (h0 + t) % m;
                if (hm[hv] >= 0) continue;
                Vec2<double> const q = hp->points[hv];
                if (!valid(p, q)) continue;
                s.Take(&outMarks[ov], &hm[hv], -1, h, p, q);
                connected[h] = true;
                break;
            }
        }
    }

    // Second pass: holes hidden from the outline are bridged to holes already connected.
    long long const rounds = static_cast<long long>(nh) * nh;
    for (long long r = 0; r < rounds && records.Length() < nh; ++r) {
        bool progress = false;
        for (int d = 0; d < nh; ++d) {
            if (connected[d] || !LoopUsable(holes[d])) continue;
            Pol2D const& dp = *holes[d];
            DynamicArray<int>& dm = *holeMarks[d];
            for (int e = 0; e < nh && !connected[d]; ++e) {
                if (e == d || !connected[e]) continue;
                Pol2D const& ep = *holes[e];
                DynamicArray<int>& em = *holeMarks[e];
                int const me = ep.points.Length();
                for (int f = 0; f < dp.points.Length() && !connected[d]; ++f) {
                    if (dm[f] >= 0) continue;
                    Vec2<double> const p = dp.points[f];
                    int const g = NearestVertex(ep.points, p);
                    for (int t = 0; t < me; ++t) {
                        int const ev = (g + t) % me;
                        if (em[ev] >= 0) continue;
                        Vec2<double> const q = ep.points[ev];
                        if (s.CrossesOutline(p, q)) continue;
                        if (s.CrossesBridges(p, q) || s.CrossesHoles(p, q)) continue;
                        s.Take(&dm[f], &em[ev], d, e, p, q);
                        connected[d] = true;
                        progress = true;
                        break;
                    }
                }
            }
        }
        if (!progress) break;
    }
    return records.Length();
}

bool Pol::IntersectOpenEdges(Vec2<double> const& a, Vec2<double> const& b, Vec2<double> const& c,
                             Vec2<double> const& d) {
    Vec2<double> const r = b - a;
    Vec2<double> const s = d - c;
    double const den = r.Cross(s);
    // Parallel by the sine of their angle: the cross product itself is an area, which for
    // edges a few 1e-5 m long is below any fixed bound.
    if (!(std::abs(den) > 1e-10 * r.Length() * s.Length())) return false;
    Vec2<double> const ac = c - a;
    double const t = ac.Cross(s) / den; // along a-b
    double const u = ac.Cross(r) / den; // along c-d
    constexpr double e = 1e-4;
    if (std::abs(t) < e || std::abs(t - 1) < e || std::abs(u) < e || std::abs(u - 1) < e)
        return false;
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

// ---- Islands, holes and edges -------------------------------------------------------------------

void Pol::SeparateIh(Container<DynamicArray<int>>& out, bool close, bool positions) const {
    int const n = m_polPnt.Length();
    if (n == 0) return;
    int maxIdx = -1;
    for (int k = 0; k < n; ++k) {
        if (m_polPnt[k] < 0) return; // not a chain of stored points
        if (m_polPnt[k] > maxIdx) maxIdx = m_polPnt[k];
    }

    // How often each point occurs in the chain (scratch kept between calls).
    // It grows geometrically: a run over many polygons meets ever larger point indices, and an
    // exact fit would copy the whole scratch again for each of them.
    static DynamicArray<int> repeat_pnt;
    if (repeat_pnt.Length() < maxIdx + 1)
        repeat_pnt.ReAlloc(std::max(maxIdx + 1, 2 * repeat_pnt.Length()));
    for (int k = 0; k < n; ++k) repeat_pnt[m_polPnt[k]] = 0;
    bool anyRepeat = false;
    for (int k = 0; k < n; ++k)
        if (++repeat_pnt[m_polPnt[k]] > 1) anyRepeat = true;

    auto const emit = [&](DynamicArray<int> const& loopPos) {
        DynamicArray<int>& dst = out.AddEmptyM(4);
        int const m = loopPos.Length();
        dst.ReAllocMem(m + (close ? 1 : 0));
        for (int k = 0; k < m; ++k) dst.Add(positions ? loopPos[k] : m_polPnt[loopPos[k]], m + 1);
        if (close && m > 0) dst.Add(dst[0], m + 1);
    };

    if (!anyRepeat) {
        DynamicArray<int> all(n);
        for (int k = 0; k < n; ++k) all[k] = k;
        emit(all);
        return;
    }

    // The loops are classified by their turning against the projection's; without a
    // projection of this chain one is made here.
    Pol2D const* proj = m_pol2d.m_obj;
    SObject<Pol2D> local;
    DynamicArray<int> localIdx;
    if (!ProjectionMatches(proj, n) || !proj->orientRecorded) {
        if (m_points == nullptr || maxIdx >= m_points->Length()) return;
        localIdx = m_polPnt;
        local.m_obj = ProjectOwnPlane(*m_points, localIdx);
        proj = local.m_obj;
        if (!ProjectionMatches(proj, n)) return;
    }

    // The chain as a circular linked list of chain positions.
    DynamicArray<int> next(n), prev(n);
    for (int k = 0; k < n; ++k) {
        next[k] = (k + 1) % n;
        prev[k] = (k + n - 1) % n;
    }
    int alive = n;
    int head = 0;
    auto const pnt = [&](int node) { return m_polPnt[node]; };
    auto const unlink = [&](int node) {
        next[prev[node]] = next[node];
        prev[next[node]] = prev[node];
        if (head == node) head = next[node];
        --repeat_pnt[pnt(node)];
        --alive;
    };

    Container<DynamicArray<int>> islands, holes;
    DynamicArray<int> seen; // chain position of the last visit of each point, this walk
    VectorArray<Vec2<double>, double> loop2d;
    auto const classify = [&](DynamicArray<int> const& loopPos) {
        loop2d.Reset();
        for (int k = 0; k < loopPos.Length(); ++k) loop2d.Add(proj->points[loopPos[k]], 8);
        bool const acw = CalcAcwOrient2dFnc<double, VectorArray<Vec2<double>, double>>(loop2d);
        DynamicArray<int>& dst = (acw != proj->acw ? holes : islands).AddEmptyM(4);
        dst = loopPos;
    };

    // Every pass removes at least one node, so there are at most n passes.
    for (int pass = 0; pass <= n && alive > 0; ++pass) {
        // Consecutive duplicates merge and spikes X, A, X shrink to one X.
        bool changed = true;
        for (int guard = 0; changed && alive > 2 && guard <= n; ++guard) {
            changed = false;
            int node = head;
            for (int k = 0; k < alive && alive > 2; ++k) {
                int const nx = next[node];
                if (pnt(nx) == pnt(node)) {
                    unlink(nx);
                    changed = true;
                    continue;
                }
                if (pnt(next[nx]) == pnt(node) && alive > 3) {
                    unlink(nx);
                    unlink(next[node]);
                    changed = true;
                    continue;
                }
                node = next[node];
            }
        }
        if (alive < 3) break;

        // The first point met twice closes a loop without other repeats: cut it out; the
        // second visit stays in the list.
        if (seen.Length() < maxIdx + 1) seen.ReAlloc(maxIdx + 1);
        int node = head;
        for (int k = 0; k < alive; ++k, node = next[node]) seen[pnt(node)] = -1;
        int cutFrom = -1, cutTo = -1;
        node = head;
        for (int k = 0; k < alive; ++k, node = next[node]) {
            int const p = pnt(node);
            if (seen[p] >= 0) {
                cutFrom = seen[p];
                cutTo = node;
                break;
            }
            seen[p] = node;
        }
        if (cutFrom < 0) break; // the rest is one simple loop

        DynamicArray<int> loopPos;
        for (int x = cutFrom; x != cutTo; x = next[x]) loopPos.Add(x, 8);
        if (loopPos.Length() >= 3) classify(loopPos);
        for (int k = 0; k < loopPos.Length(); ++k) unlink(loopPos[k]);
        head = cutTo;
    }
    if (alive >= 3) {
        DynamicArray<int> loopPos;
        int node = head;
        for (int k = 0; k < alive; ++k, node = next[node]) loopPos.Add(node, alive);
        classify(loopPos);
    }

    if (islands.Length() == 0) return;
    emit(*islands[0]);
    for (int h = 0; h < holes.Length(); ++h) emit(*holes[h]);
}

bool Pol::IsJumperEdg(int k, int m) const {
    int const n = m_polPnt.Length();
    if (k < 0 || m < 0 || k >= n || m >= n) return false;
    int const a0 = m_polPnt[k], a1 = m_polPnt[(k + 1) % n];
    int const b0 = m_polPnt[m], b1 = m_polPnt[(m + 1) % n];
    return (a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0);
}

bool Pol::IsJumperEdg(int k) const {
    int const n = m_polPnt.Length();
    if (k < 0 || k >= n) return false;
    for (int m = 0; m < n; ++m)
        if (m != k && IsJumperEdg(k, m)) return true;
    return false;
}

void Pol::CalcJumperEdgs(DynamicArray<bool>& out) const {
    int const n = m_polPnt.Length();
    out.ReAlloc(n);
    // Each edge as its two points, the lower first, with its place in the chain.
    std::vector<std::pair<std::pair<int, int>, int>> keys;
    keys.reserve(n);
    for (int e = 0; e < n; ++e) {
        out[e] = false;
        int const a = m_polPnt[e], b = m_polPnt[(e + 1) % n];
        keys.push_back({{std::min(a, b), std::max(a, b)}, e});
    }
    std::sort(keys.begin(), keys.end());
    for (std::size_t k = 0; k < keys.size();) {
        std::size_t end = k + 1;
        while (end < keys.size() && keys[end].first == keys[k].first) ++end;
        if (end - k > 1)
            for (std::size_t m = k; m < end; ++m) out[keys[m].second] = true;
        k = end;
    }
}

bool Pol::checkEdgeDirection(int a, int b, int k) const {
    int const n = m_polPnt.Length();
    if (k < 0 || k >= n) return false;
    return m_polPnt[k] == a && m_polPnt[(k + 1) % n] == b;
}

bool Pol::checkEdgeDirection(int k, int m) const {
    int const n = m_polPnt.Length();
    if (k < 0 || k >= n || m < 0 || m >= n) return false;
    return m_polPnt[(k + 1) % n] == m_polPnt[m];
}

// ---- Orientation and small edits
// ------------------------------------------------------------------

bool Pol::AlignPol(Vec3<double> const& dir) {
    int const n = m_polPnt.Length();
    if (n < 3 || m_points == nullptr) return false;
    m_pol2d.ResetObj();
    double const halfPi = std::numbers::pi / 2;
    int bestR = -1;
    double bestA = std::numeric_limits<double>::max();
    Vec3<double> bestNrm; // the normal at the chosen corner, and its angle to dir
    double bestAngle = 0.0;
    for (int r = 0; r < n; ++r) {
        // Rotated right by r: entry j is old entry (j - r) mod n.
        int const first = m_polPnt[(n - r) % n];
        int const second = m_polPnt[(n - r + 1) % n];
        int const last = m_polPnt[(2 * n - r - 1) % n];
        Vec3<double> nrm;
        if (!PolCornerNorm(*m_points, first, second, last, nrm)) continue;
        double const angle = nrm.Angle(dir);
        if (!(angle >= 0)) continue; // a zero direction has no angle
        // pi - angle is exact past a right angle and at least 0 (the arc cosine stays within
        // pi): no later corner can come closer than 0.
        double const a = angle > halfPi ? std::numbers::pi - angle : angle;
        if (a < bestA) {
            bestA = a;
            bestR = r;
            bestNrm = nrm;
            bestAngle = angle;
            if (a == 0.0) break;
        }
    }
    if (bestR > 0) RotateRight(m_polPnt, bestR);
    // The side the polygon faces: a reflex first corner turns against a concave polygon. The
    // first corner's normal is the chosen one's; without a chosen corner the first gives none
    // or dir has no angle, and nothing is flipped.
    bool turned = false;
    if (bestR >= 0 && PolFacingNormalAt(*m_points, m_polPnt, bestNrm, turned) &&
        (turned ? bestNrm.Angle(dir) : bestAngle) > halfPi)
        FlipPolNorm(m_polPnt);
    return true;
}

bool Pol::AlignPolToPol(Pol const& other, int k, int m) {
    int const n = m_polPnt.Length();
    int const no = other.m_polPnt.Length();
    if (k < 0 || k >= n || m < 0 || m >= no) return false;
    Pol2D const* a = m_pol2d.m_obj;
    Pol2D const* b = other.m_pol2d.m_obj;
    if (a == nullptr || b == nullptr) return false;
    bool const sameWay =
        other.m_polPnt[m] == m_polPnt[k] && other.m_polPnt[(m + 1) % no] == m_polPnt[(k + 1) % n];
    bool const sameAcw = a->acw == b->acw;
    if (sameWay != sameAcw) return false;
    m_pol2d.ResetObj();
    FlipPolNorm(m_polPnt);
    return true;
}

void Pol::FlattenPolygon() {
    Pol2D const* p = m_pol2d.m_obj;
    if (p == nullptr || m_points == nullptr) return;
    Vec3<double> const k = p->frame.k;
    Vec3<double> const o = p->frame.origin;
    double const kk = k.Dot(k);
    if (kk > 0) {
        int const len = m_points->Length();
        for (int e = 0; e < m_polPnt.Length(); ++e) {
            int const i = m_polPnt[e];
            if (i < 0 || i >= len) continue;
            Pnt<double>& rec = m_points->m_pnts[i];
            rec.m_pos = rec.m_pos - k * ((rec.m_pos - o).Dot(k) / kk);
            if (rec.m_status != Pnt<double>::c_new) rec.m_status = Pnt<double>::c_moved;
        }
    }
    m_pol2d.ResetObj();
}

bool Pol::MergePolPointsBB(BBox<double> const& region, DynamicArray<int> const& cand, double tol) {
    if (m_points == nullptr || !m_box.valid || !m_box.IsBoxOverlap(region, tol)) return false;
    if (!m_points->Merge(cand, m_polPnt, tol)) return false;
    m_pol2d.ResetObj();
    return true;
}

bool Pol::MergePolPointsBB(BBox<double> const& region, DynamicGrid<int> const& cand, double tol) {
    if (m_points == nullptr || !m_box.valid || !m_box.IsBoxOverlap(region, tol)) return false;
    if (!m_points->Merge(cand, m_polPnt, tol)) return false;
    m_pol2d.ResetObj();
    return true;
}

void Pol::IncludePicks(PickList const& picks) {
    int const n = m_polPnt.Length();
    if (n == 0) return;
    int const store = m_points != nullptr ? m_points->Length() : 0;
    double const big = std::numeric_limits<double>::max();
    DynamicArray<int> chain(n + picks.Length(), ReserveMem{});
    DynamicArray<double> ts;
    DynamicArray<int> ps;
    for (int k = 0; k < n; ++k) {
        chain.Add(m_polPnt[k], n);
        ts.Reset();
        ps.Reset();
        for (int q = 0; q < picks.Length(); ++q) {
            auto const* outer = picks[q];
            if (outer == nullptr || outer->m_key != k || outer->m_obj == nullptr) continue;
            auto const* inner = outer->m_obj;
            if (inner->m_obj == nullptr) continue;
            int const p = inner->m_key;
            double const t = inner->m_obj->EdgT();
            if (t == 0 || t == 1 || t == -1 || t == big) continue;
            if (p < 0 || p >= store) continue; // no such point
            // Insertion in ascending parameter; equal parameters keep their list order.
            int at = ts.Length();
            while (at > 0 && ts[at - 1] > t) --at;
            ts.Add(t, 4);
            ps.Add(p, 4);
            for (int j = ts.Length() - 1; j > at; --j) {
                ts[j] = ts[j - 1];
                ps[j] = ps[j - 1];
            }
            ts[at] = t;
            ps[at] = p;
        }
        for (int j = 0; j < ps.Length(); ++j) chain.Add(ps[j], n);
    }
    m_polPnt = chain;
    m_pol2d.ResetObj();
}

// ---- Export -------------------------------------------------------------------------------------

void Pol::ExportEdges(Container<BaseSegment<double>>& out, bool copy) const {
    if (m_points == nullptr) return;
    Container<DynamicArray<int>> loops;
    SeparateIh(loops, false, false);
    int const len = m_points->Length();
    for (int l = 0; l < loops.Length(); ++l) {
        DynamicArray<int> const& lp = *loops[l];
        int const m = lp.Length();
        for (int k = 0; k < m; ++k) {
            int const a = lp[k], b = lp[(k + 1) % m];
            if (a >= len || b >= len) continue;
            BaseSegment<double>* seg =
                copy ? new LineSegment<double>(m_points->m_pnts[a].m_pos, m_points->m_pnts[b].m_pos)
                     : new LineSegment<double>(*m_points, a, b);
            out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg, m);
        }
    }
}

bool Pol::ExportPolPntChain(VectorArray<Vec3<double>, double>& out) const {
    int const n = m_polPnt.Length();
    if (n < 3 || m_points == nullptr) return false;
    int const len = m_points->Length();
    for (int k = 0; k < n; ++k)
        if (m_polPnt[k] < 0 || m_polPnt[k] >= len) return false;
    for (int k = 0; k < n; ++k) out.Add(m_points->m_pnts[m_polPnt[k]].m_pos, n);
    return true;
}

bool Pol::IsEqual(Pol const& other, PPI const& a, PPI const& b) const {
    int const n = m_polPnt.Length();
    if (n == 0 || other.m_polPnt.Length() != n) return false;
    if (a.m_corn < 0 || a.m_corn >= n || b.m_corn < 0 || b.m_corn >= n) return false;
    bool fwd = true, bwd = true;
    for (int j = 0; j < n && (fwd || bwd); ++j) {
        int const mine = m_polPnt[(b.m_corn + j) % n];
        if (other.m_polPnt[(a.m_corn + j) % n] != mine) fwd = false;
        if (other.m_polPnt[(a.m_corn - j + n) % n] != mine) bwd = false;
    }
    if (!fwd && !bwd) return false;
    if (m_points == nullptr || other.m_points == nullptr) return false;
    Vec3<double> n0, n1;
    if (!ChainNormal(*m_points, m_polPnt, n0) || !ChainNormal(*other.m_points, other.m_polPnt, n1))
        return false;
    double const ang = n0.Angle(n1);
    return ang >= 0 && ang <= std::numbers::pi / 4;
}

bool Pol::CalcTriple(DynamicArray<Vec3<int>>& tri, DynamicArray<Vec3<int>>* pos) {
    int const n = m_polPnt.Length();
    if (n < 3 || m_points == nullptr) return false;
    if (!ProjectionMatches(m_pol2d.m_obj, n)) Alloc2d();
    Pol2D* p = m_pol2d.m_obj;
    if (!ProjectionMatches(p, n)) return false;
    if (!p->orientRecorded) {
        p->acw = CalcAcwOrient2dFnc<double, VectorArray<Vec2<double>, double>>(p->points);
        p->orientRecorded = true;
    }
    return TripleLwPolygon<double, int>(tri, pos, p->points, m_polPnt,
                                        e_CwAcw(p->acw ? e_CwAcw::c_acw : e_CwAcw::c_cw));
}

bool Pol::CalcTripleKept(DynamicArray<Vec3<int>>& tri, DynamicArray<Vec3<int>>* pos) const {
    int const n = m_polPnt.Length();
    if (n < 3 || m_points == nullptr) return false;
    Pol2D const* p = m_pol2d.m_obj;
    std::unique_ptr<Pol2D> own;
    DynamicArray<int> chain; // the list the projection of its own is taken from
    if (!ProjectionMatches(p, n)) {
        chain = m_polPnt;
        own.reset(ProjectOwnPlane(*m_points, chain));
        p = own.get();
    }
    if (!ProjectionMatches(p, n)) return false;
    bool const acw = p->orientRecorded
                         ? p->acw
                         : CalcAcwOrient2dFnc<double, VectorArray<Vec2<double>, double>>(p->points);
    return TripleLwPolygon<double, int>(tri, pos, p->points, m_polPnt,
                                        e_CwAcw(acw ? e_CwAcw::c_acw : e_CwAcw::c_cw));
}

bool Pol::GetEdgPnt0_PolPnt_next_previous(DynamicArray<int>& pos, int, int p, int& next,
                                          int& prev) const {
    int const n = m_polPnt.Length();
    int const m = pos.Length();
    if (m < 2 || n == 0) return false;
    for (int j = 0; j < m; ++j) {
        int const a = pos[j], b = pos[(j + 1) % m];
        if (a == b || a < 0 || b < 0 || a >= n || b >= n) continue;
        int const run = (b - a + n) % n;
        if (run < 2) continue;
        int const second = m_polPnt[(a + 1) % n];
        int const last = m_polPnt[(b - 1 + n) % n];
        if (p == second || p == last) {
            next = second;
            prev = last;
            return true;
        }
    }
    return false;
}

Vec3<double> const& Pol::Pos(int k) const {
    return m_points->m_pnts[m_polPnt[k]].m_pos;
}
