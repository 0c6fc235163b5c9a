// The surface topology: incidence and shared edges of grids, a cube, a strip closed around a
// hole and a non-manifold edge; boundary walks around groups (also over damaged records) and
// the offset direction where several surfaces meet.

#include "NSurfKitLite.h"

#include "base/BRay.h"
#include "base/HashContainer.h"
#include "base/SObject.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/SurfTopo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace {

using Topo = SurfTopo<double, Surf, BaseSegment<double>>;
using Seg = BaseSegment<double>;

std::vector<int> LoopStarts(Surf const& s) {
    std::vector<int> r;
    for (int e = 0; e < s.EdgCount(0); ++e) r.push_back(s[0][e]->Pnt(0));
    return r;
}

bool SurfTopoSameCycle(std::vector<int> const& a, std::vector<int> const& b) {
    if (a.size() != b.size()) return false;
    for (size_t r = 0; r < a.size(); ++r) {
        bool ok = true;
        for (size_t k = 0; k < a.size() && ok; ++k) ok = a[(k + r) % a.size()] == b[k];
        if (ok) return true;
    }
    return a.empty();
}

struct SurfTopoSet {
    Points<double> pnts;
    Container<Surf> surfs;
    Topo topo{&surfs, &pnts};

    int Pnt(double x, double y, double z) {
        pnts.AddPoint(Vec3<double>(x, y, z), 16);
        return pnts.Length() - 1;
    }
    // A bilinear quad whose boundary loop runs p0, p1, p2, p3.
    int Quad(int p0, int p1, int p2, int p3) {
        NSurf* s = nsk::MakeNSurfRows(pnts, {{p0, p3}, {p1, p2}});
        if (!SurfTopoSameCycle(LoopStarts(*s), {p0, p1, p2, p3})) {
            delete s;
            s = nsk::MakeNSurfRows(pnts, {{p0, p1}, {p3, p2}});
        }
        EXPECT_TRUE(SurfTopoSameCycle(LoopStarts(*s), {p0, p1, p2, p3}));
        surfs.m_items = MoveItemToCont<Surf>(surfs.m_items, surfs.m_count, surfs.m_capacity, s, 8);
        return surfs.Length() - 1;
    }
    void Build() {
        topo.Reset();
        topo.AllocPntSurfI();
        topo.AllocEdges();
    }
    // The edge of surface s that starts at point a.
    int EdgFrom(int s, int a) const {
        for (int e = 0; e < surfs[s]->EdgCount(0); ++e)
            if ((*surfs[s])[0][e]->Pnt(0) == a) return e;
        return -1;
    }
    Seg const& Edge(int s, int e) const { return *(*surfs[s])[0][e]; }
    int OpenEdges() const {
        int open = 0;
        for (int i = 0; i < topo.m_edges.Length(); ++i) open += topo.IsOpenEdg(*topo.m_edges[i]);
        return open;
    }
};

// An n x n grid of quads over (n + 1)^2 points, all anticlockwise; returns the first point.
int SurfTopoAddGrid(SurfTopoSet& s, int n, double x0) {
    int const first = s.pnts.Length();
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) s.Pnt(x0 + i, j, 0);
    int const w = n + 1;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            int const p = first + j * w + i;
            s.Quad(p, p + 1, p + w + 1, p + w);
        }
    return first;
}

// The six faces of the unit cube, outward.
void SurfTopoAddCube(SurfTopoSet& s) {
    for (int z = 0; z < 2; ++z) {
        s.Pnt(0, 0, z);
        s.Pnt(1, 0, z);
        s.Pnt(1, 1, z);
        s.Pnt(0, 1, z);
    }
    s.Quad(0, 3, 2, 1);
    s.Quad(4, 5, 6, 7);
    s.Quad(0, 1, 5, 4);
    s.Quad(1, 2, 6, 5);
    s.Quad(2, 3, 7, 6);
    s.Quad(3, 0, 4, 7);
}

// A 3 x 3 grid of quads without its centre: a strip closed around a square hole.
void AddRing(SurfTopoSet& s) {
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) s.Pnt(i, j, 0);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            if (i != 1 || j != 1) {
                int const p = j * 4 + i;
                s.Quad(p, p + 1, p + 5, p + 4);
            }
}

// One boundary record per topology edge: the one surface edge on an open edge, all -1 on a
// shared one.
void BoundaryRecords(SurfTopoSet const& s, Container<SIEO>& recs) {
    recs.Reset();
    for (int i = 0; i < s.topo.m_edges.Length(); ++i) {
        DynamicArray<SIEO> on;
        s.topo.EdgPntIncidNurbs(on, *s.topo.m_edges[i]);
        SIEO* r = new SIEO;
        if (on.Length() == 1) *r = on[0];
        recs.m_items = MoveItemToCont(recs.m_items, recs.m_count, recs.m_capacity, r, 8);
    }
}

// Start and end point of topology edge idx walked in direction dir.
int WalkStart(Topo const& t, IdxItem<e_FwdRev> const& w) {
    Seg const& e = *t.m_edges[w.m_idx];
    return w.m_t == e_Fwd ? e.Pnt(0) : e.Pnt(e.Count() - 1);
}
int WalkEnd(Topo const& t, IdxItem<e_FwdRev> const& w) {
    Seg const& e = *t.m_edges[w.m_idx];
    return w.m_t == e_Fwd ? e.Pnt(e.Count() - 1) : e.Pnt(0);
}

// Walks from start until it comes back; the visited edges, or fewer when the walk fails.
std::vector<IdxItem<e_FwdRev>> Walk(SurfTopoSet const& s, IdxItem<e_FwdRev> start,
                                    Container<SIEO> const& recs, DynamicArray<int> const& groups) {
    std::vector<IdxItem<e_FwdRev>> r{start};
    IdxItem<e_FwdRev> cur = start;
    for (int guard = 0; guard < 200; ++guard) {
        IdxItem<e_FwdRev> const next = s.topo.CalcNextGrEdg(cur, recs, groups);
        if (next.m_idx < 0 || next == start) break;
        EXPECT_EQ(WalkEnd(s.topo, cur), WalkStart(s.topo, next));
        r.push_back(next);
        cur = next;
    }
    return r;
}

DynamicArray<int> Ints(std::vector<int> const& v) {
    DynamicArray<int> a;
    for (int x : v) a.Add(x, 8);
    return a;
}

} // namespace

TEST(SurfTopo, GridIncidenceAgreesWithEuler) {
    int const n = 10; // 1e2 quad surfaces
    SurfTopoSet s;
    SurfTopoAddGrid(s, n, 0);
    s.Build();
    int const w = n + 1;
    int const vertices = s.pnts.Length();
    int const edges = s.topo.m_edges.Length();
    int const faces = s.surfs.Length();
    EXPECT_EQ(vertices - edges + faces, 1);
    EXPECT_EQ(edges, 2 * n * (n + 1));
    EXPECT_EQ(s.OpenEdges(), 4 * n);
    int useSum = 0;
    int edgSum = 0;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            int const p = j * w + i;
            bool const bi = i == 0 || i == n;
            bool const bj = j == 0 || j == n;
            int const uses = bi && bj ? 1 : (bi || bj ? 2 : 4);
            int const degree = bi && bj ? 2 : (bi || bj ? 3 : 4);
            ASSERT_NE(s.topo.m_pntSurfI[p], nullptr);
            EXPECT_EQ(s.topo.m_pntSurfI[p]->Length(), uses) << p;
            EXPECT_EQ(s.topo.m_pntEdg[p]->Length(), degree) << p;
            useSum += s.topo.m_pntSurfI[p]->Length();
            edgSum += s.topo.m_pntEdg[p]->Length();
            DynamicArray<SIEP> unique;
            s.topo.PntIncidUniqueNurbs(p, unique);
            EXPECT_EQ(unique.Length(), uses);
        }
    EXPECT_EQ(useSum, 4 * faces);
    EXPECT_EQ(edgSum, 2 * edges);

    // At an inner point: four edges, directed as they run from or to it.
    int const mid = 5 * w + 5;
    DynamicArray<IdxItem<e_FwdRev>> at;
    ASSERT_TRUE(s.topo.PntIncidEdg(at, mid, -1));
    ASSERT_EQ(at.Length(), 4);
    for (int k = 0; k < 4; ++k) {
        Seg const& e = *s.topo.m_edges[at[k].m_idx];
        EXPECT_EQ(e.Pnt(at[k].m_t == e_Fwd ? 0 : e.Count() - 1), mid);
    }
    int const skip = at[2].m_idx;
    ASSERT_TRUE(s.topo.PntIncidEdg(at, mid, skip));
    EXPECT_EQ(at.Length(), 3);
    for (int k = 0; k < 3; ++k) EXPECT_NE(at[k].m_idx, skip);
    EXPECT_FALSE(s.topo.PntIncidEdg(at, -1, -1));
    EXPECT_EQ(at.Length(), 0);

    // The edge segments at the point, each once, all running away from it.
    Container<Seg> segs;
    s.topo.PntIncidEdgSeg(mid, segs);
    ASSERT_EQ(segs.Length(), 4);
    std::set<int> far;
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(segs[k]->Pnt(0), mid);
        far.insert(segs[k]->Pnt(segs[k]->Count() - 1));
    }
    EXPECT_EQ(far, (std::set<int>{mid - 1, mid + 1, mid - w, mid + w}));

    // Everything is connected; every quad touches another one.
    DynamicArray<int> conn;
    s.topo.SurfConnectNurbs(conn, Ints({37}));
    EXPECT_EQ(conn.Length(), faces);
    EXPECT_EQ(conn[0], 37);
    EXPECT_EQ(std::set<int>(conn.m_buffer, conn.m_buffer + conn.Length()).size(),
              static_cast<size_t>(faces));
    for (int f = 0; f < faces; f += 9) EXPECT_TRUE(s.topo.IsTopoSurf(f)) << f;
}

TEST(SurfTopo, CubeIsClosedAndConsistent) {
    SurfTopoSet s;
    SurfTopoAddCube(s);
    s.Build();
    EXPECT_EQ(s.topo.m_edges.Length(), 12);
    EXPECT_EQ(s.OpenEdges(), 0);
    EXPECT_EQ(s.pnts.Length() - s.topo.m_edges.Length() + s.surfs.Length(), 2);
    // Every face edge has exactly one consistent neighbour, also with the flag set.
    for (int f = 0; f < 6; ++f)
        for (int e = 0; e < 4; ++e) {
            DynamicArray<SIEO> all;
            s.topo.SurfEdgIncidNurbs(all, f, 0, e, false);
            ASSERT_EQ(all.Length(), 1);
            EXPECT_NE(all[0].m_surf, f);
            DynamicArray<SIEO> ok;
            s.topo.SurfEdgIncidNurbs(ok, f, 0, e, true);
            ASSERT_EQ(ok.Length(), 1);
            EXPECT_EQ(ok[0], all[0]);
        }
    // Three faces and three edges at every corner.
    for (int p = 0; p < 8; ++p) {
        DynamicArray<SIEP> uniq;
        s.topo.PntIncidUniqueNurbs(p, uniq);
        EXPECT_EQ(uniq.Length(), 3);
        DynamicArray<IdxItem<e_FwdRev>> at;
        s.topo.PntIncidEdg(at, p, -1);
        EXPECT_EQ(at.Length(), 3);
    }
    // A group without a boundary: the walk from any edge (whose record is made up) ends.
    Container<SIEO> recs;
    BoundaryRecords(s, recs);
    *recs[0] = SIEO{2, 0, s.EdgFrom(2, 0), 0};
    DynamicArray<int> const groups = Ints({0, 0, 0, 0, 0, 0});
    IdxItem<e_FwdRev> const r = s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{0, e_Fwd}, recs, groups);
    EXPECT_TRUE(r.m_idx == -1 || r.m_idx == 0);
}

TEST(SurfTopo, SharedAndOpenEdges) {
    SurfTopoSet s;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 3; ++i) s.Pnt(i, j, 0);
    int const a = s.Quad(0, 1, 4, 3);
    int const b = s.Quad(1, 2, 5, 4);
    s.Build();
    EXPECT_EQ(s.topo.m_edges.Length(), 7);
    int const ea = s.EdgFrom(a, 1); // 1 -> 4
    int const eb = s.EdgFrom(b, 4); // 4 -> 1
    EXPECT_FALSE(s.topo.IsOpenEdg(s.Edge(a, ea)));
    EXPECT_TRUE(s.topo.IsOpenEdg(s.Edge(a, s.EdgFrom(a, 0))));
    DynamicArray<SIEO> on;
    s.topo.EdgPntIncidNurbs(on, s.Edge(a, ea));
    ASSERT_EQ(on.Length(), 2);
    EXPECT_EQ(on[0], (SIEO{a, 0, ea, 0}));
    EXPECT_EQ(on[1], (SIEO{b, 0, eb, 1}));
    // Nothing when out is not empty, or when the incidence no longer matches the store.
    s.topo.EdgPntIncidNurbs(on, s.Edge(a, ea));
    EXPECT_EQ(on.Length(), 2);
    DynamicArray<SIEO> other;
    s.topo.SurfEdgIncidNurbs(other, a, 0, ea, true);
    ASSERT_EQ(other.Length(), 1);
    EXPECT_EQ(other[0], (SIEO{b, 0, eb, 1}));
    other.Reset();
    s.topo.SurfEdgIncidNurbs(other, a, 0, 9, true);
    s.topo.SurfEdgIncidNurbs(other, 7, 0, 0, true);
    s.topo.SurfEdgIncidNurbs(other, a, 3, 0, true);
    EXPECT_EQ(other.Length(), 0);

    // Two points: the edge between them, from either end.
    DynamicArray<SIEO> two;
    s.topo.TwoPntIncidNurbs(1, 4, two);
    ASSERT_EQ(two.Length(), 2);
    EXPECT_EQ(std::set<std::vector<int>>({{two[0].m_surf, two[0].m_edg, two[0].m_dir},
                                          {two[1].m_surf, two[1].m_edg, two[1].m_dir}}),
              (std::set<std::vector<int>>{{a, ea, 0}, {b, eb, 1}}));
    two.Reset();
    s.topo.TwoPntIncidNurbs(1, 1, two);
    ASSERT_EQ(two.Length(), 2);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(two[k].m_dir, 0);
    two.Reset();
    s.topo.TwoPntIncidNurbs(0, 5, two); // no edge between them
    s.topo.TwoPntIncidNurbs(0, 50, two);
    EXPECT_EQ(two.Length(), 0);

    // Edge selection of one surface; the shared edge's segment from either end.
    DynamicArray<bool> sel;
    s.topo.ExportEdgSel(sel, Ints({a, 12}));
    ASSERT_EQ(sel.Length(), 7);
    int flagged = 0;
    for (int k = 0; k < 7; ++k) flagged += sel[k];
    EXPECT_EQ(flagged, 4);
    IdxItem<e_FwdRev> const te = s.topo.FindEdg(s.Edge(b, eb));
    ASSERT_GE(te.m_idx, 0);
    EXPECT_TRUE(sel[te.m_idx]);
    SObject<Seg> seg;
    s.topo.ExportEdgNSeg(seg, IdxItem<e_FwdRev>{te.m_idx, e_Fwd});
    ASSERT_NE(seg.m_obj, nullptr);
    EXPECT_EQ(seg.m_obj->Pnt(0), s.topo.m_edges[te.m_idx]->Pnt(0));
    s.topo.ExportEdgNSeg(seg, IdxItem<e_FwdRev>{te.m_idx, e_Rev});
    ASSERT_NE(seg.m_obj, nullptr);
    EXPECT_EQ(seg.m_obj->Pnt(0), s.topo.m_edges[te.m_idx]->Pnt(1));
    EXPECT_EQ(seg.m_obj->Pnt(1), s.topo.m_edges[te.m_idx]->Pnt(0));
    Seg const* kept = seg.m_obj;
    s.topo.ExportEdgNSeg(seg, IdxItem<e_FwdRev>{99, e_Fwd});
    EXPECT_EQ(seg.m_obj, kept);

    // The next and the previous edge within a loop.
    SIEO const at{a, 0, ea, 0};
    IdxItem<e_FwdRev> cur;
    SIEO const next = s.topo.CalcNextSurfEdgI(cur, IdxItem<e_FwdRev>{te.m_idx, e_Fwd}, at);
    EXPECT_EQ(next.m_edg, (ea + 1) % 4);
    IdxItem<e_FwdRev> const fn = s.topo.FindEdg(s.Edge(a, next.m_edg));
    EXPECT_EQ(cur, fn);
    EXPECT_EQ(next.m_dir, static_cast<int>(fn.m_t));
    SIEO const prev = s.topo.CalcNextSurfEdgI(cur, IdxItem<e_FwdRev>{te.m_idx, e_Rev}, at);
    EXPECT_EQ(prev.m_edg, (ea + 3) % 4);
    IdxItem<e_FwdRev> const fp = s.topo.FindEdg(s.Edge(a, prev.m_edg));
    EXPECT_EQ(prev.m_dir, static_cast<int>(fp.m_t));
    EXPECT_EQ(cur.m_idx, fp.m_idx);
    EXPECT_NE(cur.m_t, fp.m_t);
    IdxItem<e_FwdRev> untouched{3, e_Rev};
    SIEO const bad = s.topo.CalcNextSurfEdgI(untouched, cur, SIEO{42, 0, 0, 0});
    EXPECT_EQ(bad.m_dir, -1);
    EXPECT_EQ(untouched, (IdxItem<e_FwdRev>{3, e_Rev}));

    // The incidence goes stale when the store grows.
    s.Pnt(7, 7, 7);
    DynamicArray<SIEO> stale;
    s.topo.EdgPntIncidNurbs(stale, s.Edge(a, ea));
    EXPECT_EQ(stale.Length(), 0);
    EXPECT_TRUE(s.topo.IsOpenEdg(s.Edge(a, ea)));
}

TEST(SurfTopo, NonManifoldEdgeOfThreeFaces) {
    SurfTopoSet s;
    for (int k = 0; k < 8; ++k) s.Pnt(k % 2, k / 2, k % 3);
    int const a = s.Quad(0, 1, 2, 3);
    int const b = s.Quad(1, 0, 4, 5); // consistent with a
    int const c = s.Quad(0, 1, 6, 7); // runs the edge as a does
    s.Build();
    EXPECT_EQ(s.topo.m_edges.Length(), 10);
    int const ea = s.EdgFrom(a, 0);
    DynamicArray<SIEO> on;
    s.topo.EdgPntIncidNurbs(on, s.Edge(a, ea));
    ASSERT_EQ(on.Length(), 3);
    EXPECT_FALSE(s.topo.IsOpenEdg(s.Edge(a, ea)));
    DynamicArray<SIEO> all;
    s.topo.SurfEdgIncidNurbs(all, a, 0, ea, false);
    ASSERT_EQ(all.Length(), 2);
    EXPECT_EQ(std::set<int>({all[0].m_surf, all[1].m_surf}), (std::set<int>{b, c}));
    DynamicArray<SIEO> ok;
    s.topo.SurfEdgIncidNurbs(ok, a, 0, ea, true);
    ASSERT_EQ(ok.Length(), 1);
    EXPECT_EQ(ok[0].m_surf, b);
    DynamicArray<SIEO> fromC;
    s.topo.SurfEdgIncidNurbs(fromC, c, 0, s.EdgFrom(c, 0), true);
    ASSERT_EQ(fromC.Length(), 1);
    EXPECT_EQ(fromC[0].m_surf, b);
    DynamicArray<SIEO> two;
    s.topo.TwoPntIncidNurbs(0, 1, two);
    EXPECT_EQ(two.Length(), 3);
}

TEST(SurfTopo, RingAroundAHoleWalksBothBoundaries) {
    SurfTopoSet s;
    AddRing(s);
    s.Build();
    EXPECT_EQ(s.topo.m_edges.Length(), 24);
    EXPECT_EQ(s.OpenEdges(), 16);
    EXPECT_EQ(s.pnts.Length() - s.topo.m_edges.Length() + s.surfs.Length(), 0);
    Container<SIEO> recs;
    BoundaryRecords(s, recs);
    DynamicArray<int> const groups = Ints({0, 0, 0, 0, 0, 0, 0, 0});
    // From an outer and from an inner boundary edge, walking each the way its surface runs it.
    std::set<int> outer;
    std::set<int> inner;
    for (int i = 0; i < s.topo.m_edges.Length(); ++i) {
        if (recs[i]->m_surf == -1) continue;
        Seg const& e = *s.topo.m_edges[i];
        bool const onHole = e.Pnt(0) % 4 != 0 && e.Pnt(0) % 4 != 3 && e.Pnt(0) / 4 != 0 &&
                            e.Pnt(0) / 4 != 3 && e.Pnt(1) % 4 != 0 && e.Pnt(1) % 4 != 3 &&
                            e.Pnt(1) / 4 != 0 && e.Pnt(1) / 4 != 3;
        (onHole ? inner : outer).insert(i);
    }
    ASSERT_EQ(outer.size(), 12u);
    ASSERT_EQ(inner.size(), 4u);
    for (std::set<int> const* ring : {&outer, &inner}) {
        int const first = *ring->begin();
        IdxItem<e_FwdRev> const start{first, static_cast<e_FwdRev>(recs[first]->m_dir)};
        std::vector<IdxItem<e_FwdRev>> const w = Walk(s, start, recs, groups);
        std::set<int> seen;
        for (auto const& x : w) seen.insert(x.m_idx);
        EXPECT_EQ(seen, *ring);
        EXPECT_EQ(w.size(), ring->size());
        // The walk closes: the last edge ends where the first starts.
        EXPECT_EQ(WalkEnd(s.topo, w.back()), WalkStart(s.topo, start));
    }
    // Surfaces of another group are not crossed: with each surface its own group the walk
    // stops at the first inner edge.
    DynamicArray<int> const apart = Ints({0, 1, 2, 3, 4, 5, 6, 7});
    int const first = *outer.begin();
    IdxItem<e_FwdRev> const start{first, static_cast<e_FwdRev>(recs[first]->m_dir)};
    std::vector<IdxItem<e_FwdRev>> const cut = Walk(s, start, recs, apart);
    EXPECT_LT(cut.size(), 12u);
}

TEST(SurfTopo, BoundaryWalkEndsOnDamagedRecords) {
    SurfTopoSet s;
    SurfTopoAddCube(s);
    s.Build();
    DynamicArray<int> const groups = Ints({0, 0, 0, 0, 0, 0});
    Container<SIEO> recs;
    BoundaryRecords(s, recs); // all inner: a closed group
    // The start edge's record names an edge far from it: the walk circles a point whose
    // edges all are inner and never meets a complete record. It must end.
    int const farEdg = s.EdgFrom(1, 6); // top face, 6 -> 7: no point in common with edge 0
    Seg const& e0 = *s.topo.m_edges[0];
    for (int k = 0; k < e0.Count(); ++k) EXPECT_LT(e0.Pnt(k), 4);
    *recs[0] = SIEO{1, 0, farEdg, 0};
    EXPECT_EQ(s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{0, e_Fwd}, recs, groups).m_idx, -1);
    EXPECT_EQ(s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{0, e_Rev}, recs, groups).m_idx, -1);
    // Bad starts, a start without record, too few records, a partly filled record, groups
    // missing.
    EXPECT_EQ(s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{-1, e_Fwd}, recs, groups).m_idx, -1);
    EXPECT_EQ(s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{99, e_Fwd}, recs, groups).m_idx, -1);
    EXPECT_EQ(s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{1, e_Fwd}, recs, groups).m_idx, -1);
    EXPECT_EQ(
        s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{0, static_cast<e_FwdRev>(7)}, recs, groups).m_idx,
        -1);
    Container<SIEO> few;
    EXPECT_EQ(s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{0, e_Fwd}, few, groups).m_idx, -1);
    *recs[0] = SIEO{0, 0, s.EdgFrom(0, 0), 0};
    for (int i = 1; i < recs.Length(); ++i) *recs[i] = SIEO{-1, -1, 5, -1};
    EXPECT_EQ(s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{0, e_Fwd}, recs, groups).m_idx, -1);
    DynamicArray<int> const noGroups;
    BoundaryRecords(s, recs);
    *recs[0] = SIEO{0, 0, s.EdgFrom(0, 0), 0};
    EXPECT_EQ(s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{0, e_Fwd}, recs, noGroups).m_idx, -1);
    // With sound groups the walk around the first point comes back to the start edge.
    IdxItem<e_FwdRev> const back = s.topo.CalcNextGrEdg(IdxItem<e_FwdRev>{0, e_Fwd}, recs, groups);
    EXPECT_TRUE(back.m_idx == -1 || back.m_idx == 0);
}

TEST(SurfTopo, ConnectivityThroughPoints) {
    SurfTopoSet s;
    // Two quads touching in one corner only, and a quad apart.
    int const p = s.Pnt(0, 0, 0);
    int const a = s.Quad(p, s.Pnt(1, 0, 0), s.Pnt(1, 1, 0), s.Pnt(0, 1, 0));
    int const b = s.Quad(s.Pnt(-1, -1, 0), s.Pnt(0, -1, 0), p, s.Pnt(-1, 0, 0));
    int const c = s.Quad(s.Pnt(5, 5, 0), s.Pnt(6, 5, 0), s.Pnt(6, 6, 0), s.Pnt(5, 6, 0));
    s.Build();
    EXPECT_EQ(s.topo.m_edges.Length(), 12);
    EXPECT_EQ(s.OpenEdges(), 12);
    DynamicArray<int> conn;
    s.topo.SurfConnectNurbs(conn, Ints({b}));
    EXPECT_EQ(std::vector<int>(conn.m_buffer, conn.m_buffer + conn.Length()),
              (std::vector<int>{b, a}));
    conn.Reset();
    s.topo.SurfConnectNurbs(conn, Ints({c, c, 44}));
    EXPECT_EQ(std::vector<int>(conn.m_buffer, conn.m_buffer + conn.Length()),
              (std::vector<int>{c}));
    // What out holds on entry is walked too and not appended again.
    conn = Ints({a});
    s.topo.SurfConnectNurbs(conn, Ints({c}));
    EXPECT_EQ(std::vector<int>(conn.m_buffer, conn.m_buffer + conn.Length()),
              (std::vector<int>{a, c, b}));
    EXPECT_TRUE(s.topo.IsTopoSurf(a));
    EXPECT_TRUE(s.topo.IsTopoSurf(b));
    EXPECT_FALSE(s.topo.IsTopoSurf(c));
    EXPECT_FALSE(s.topo.IsTopoSurf(9));
    DynamicArray<SIEP> uniq;
    s.topo.PntIncidUniqueNurbs(p, uniq);
    EXPECT_EQ(uniq.Length(), 2);
    s.topo.PntIncidUniqueNurbs(p, uniq);
    EXPECT_EQ(uniq.Length(), 2);
}

namespace {

using NormPair = Pair<SIEP, BRay<double>>;

void AddNorm(Container<NormPair>& at, Vec3<double> const& pos, Vec3<double> const& n) {
    at.m_items = MoveItemToCont(at.m_items, at.m_count, at.m_capacity,
                                new NormPair{SIEP{}, BRay<double>(pos, n)}, 4);
}

Vec3<double> Unit(double x, double y, double z) {
    double const l = std::sqrt(x * x + y * y + z * z);
    return Vec3<double>(x / l, y / l, z / l);
}

} // namespace

TEST(SurfTopo, PointOffsetDirection) {
    Topo t;
    Vec3<double> const pos(1, 2, 3);
    struct Case {
        std::vector<Vec3<double>> normals;
        Vec3<double> want;
    };
    double const h = std::sqrt(0.5);
    std::vector<Case> const cases = {
        {{Unit(0, 0, 1)}, Vec3<double>(0, 0, 1)},
        {{Unit(1, 0, 0), Unit(0, 1, 0)}, Vec3<double>(1, 1, 0)},
        {{Unit(1, 0, 0), Unit(1, 0, 0), Unit(0, 1, 0)}, Vec3<double>(1, 1, 0)}, // repeats
        {{Unit(1, 0, 0), Unit(0, 1, 0), Unit(0, 0, 1)}, Vec3<double>(1, 1, 1)},
        // Four faces of a pyramid: along the axis.
        {{Unit(1, 0, 1), Unit(-1, 0, 1), Unit(0, 1, 1), Unit(0, -1, 1)}, Vec3<double>(0, 0, 1)},
        // Three normals in one plane: the planes through their tips have no common point.
        {{Unit(1, 0, 0), Unit(h, h, 0), Unit(0, 1, 0)}, Vec3<double>(0, 0, 0)},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        Container<NormPair> at;
        for (size_t k = 0; k < cases[c].normals.size(); ++k)
            AddNorm(at, k == 0 ? pos : Vec3<double>(9, 9, 9), cases[c].normals[k]);
        BRay<double> ray(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0));
        t.CalcPntObjNorm(ray, at, 0);
        EXPECT_EQ(ray.origin.x, 1);
        EXPECT_EQ(ray.origin.z, 3);
        Vec3<double> want = cases[c].want;
        if (c == cases.size() - 1) {
            // The rule for many normals by hand: the mean m = (1 + h, 1 + h, 0) / 3 makes
            // angles of 45, 0 and 45 degrees with the three normals, so it is scaled by
            // 1 / cos((pi / 2) / 3).
            Vec3<double> const m((1 + h) / 3, (1 + h) / 3, 0);
            want = m * (1.0 / std::cos(std::acos(-1.0) / 6.0));
        }
        EXPECT_NEAR(ray.direction.x, want.x, 1e-12) << c;
        EXPECT_NEAR(ray.direction.y, want.y, 1e-12) << c;
        EXPECT_NEAR(ray.direction.z, want.z, 1e-12) << c;
        // Up to three distinct normals every face moves by exactly one unit.
        if (c < 4) {
            for (auto const& n : cases[c].normals) EXPECT_NEAR(ray.direction.Dot(n), 1.0, 1e-12);
        }
    }
    // Two normals at 90 degrees: 1 / cos(45 degrees) long.
    Container<NormPair> two;
    AddNorm(two, pos, Unit(1, 0, 0));
    AddNorm(two, pos, Unit(0, 1, 0));
    BRay<double> ray(pos, Vec3<double>(0, 0, 0));
    t.CalcPntObjNorm(ray, two, 5);
    EXPECT_NEAR(ray.direction.Length(), std::sqrt(2.0), 1e-12);
    // No normals: the ray stays.
    Container<NormPair> none;
    BRay<double> keep(Vec3<double>(4, 5, 6), Vec3<double>(7, 8, 9));
    t.CalcPntObjNorm(keep, none, 0);
    EXPECT_EQ(keep.origin.x, 4);
    EXPECT_EQ(keep.direction.z, 9);
}
