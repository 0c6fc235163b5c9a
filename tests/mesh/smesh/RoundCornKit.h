#pragma once

// Corners of rounded edges over small smart meshes: a cube (three edges at each vertex), a flat
// 2 x 2 grid (four edges at the middle vertex) and a double-sided quad (two edges at each
// vertex), and hand-made roundings for them: the strips a RoundEdg would hold (straight
// chamfer faces or curved end patches) laid along the edges, pulled back from the other
// rounded edges at each vertex, over the output point store.

#include "OPolKit.h"
#include "cell/EnumICell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Remap.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/NSurf.h"
#include "mesh/smesh/OFlat.h"
#include "mesh/smesh/ONurb.h"
#include "mesh/smesh/RoundCorn.h"
#include "mesh/smesh/RoundEdg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace rcornkit {

using opolkit::Faces;
using opolkit::V3;

// A cube of side 1 at the origin, faces anticlockwise seen from outside. Point (x, y, z), each
// 0 or 1, is x + 2y + 4z.
struct RCornCube : Faces {
    enum { Bottom, Top, Front, Back, Left, Right };
    RCornCube() {
        for (int z = 0; z < 2; ++z)
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x) Pnt(V3(x, y, z));
        Face({0, 2, 3, 1}); // bottom, z = 0
        Face({4, 5, 7, 6}); // top, z = 1
        Face({0, 1, 5, 4}); // front, y = 0
        Face({2, 6, 7, 3}); // back, y = 1
        Face({0, 4, 6, 2}); // left, x = 0
        Face({1, 3, 7, 5}); // right, x = 1
        Topo();
    }
    static int P(int x, int y, int z) { return x + 2 * y + 4 * z; }
};

// One quad seen from both sides: two faces over the same four points, so that every vertex
// has exactly two edges, each shared by both faces.
struct Lens : Faces {
    Lens() {
        Pnt(V3(0, 0, 0));
        Pnt(V3(1, 0, 0));
        Pnt(V3(1, 1, 0));
        Pnt(V3(0, 1, 0));
        Face({0, 1, 2, 3});
        Face({0, 3, 2, 1});
        Topo();
    }
};

using opolkit::PickEdge;

// The stored point of the output store at p, added when there is none yet.
inline int OutPnt(Points<double>& store, V3 const& p) {
    for (int k = 0; k < store.Length(); ++k)
        if (store.m_pnts[k].m_pos.Dist(p) < 1e-12) return k;
    return store.AddPoint(p, 64);
}

inline V3 Pos(Points<double> const& store, int i) {
    return store.m_pnts[i].m_pos;
}

// Stored point i exists and lies at p.
inline ::testing::AssertionResult IsPosAt(Points<double> const& store, int i, V3 const& p) {
    if (i < 0 || i >= store.Length()) return ::testing::AssertionFailure() << "no point " << i;
    double const d = Pos(store, i).Dist(p);
    if (d > 1e-9) return ::testing::AssertionFailure() << "point " << i << " is " << d << " off";
    return ::testing::AssertionSuccess();
}
#define ExpectPos(store, i, p) EXPECT_TRUE(rcornkit::IsPosAt(store, i, p))

inline int FirstPnt(BaseSegment<double> const& s) {
    return s.Pnt(0);
}
inline int LastPnt(BaseSegment<double> const& s) {
    return s.Pnt(s.Count() - 1);
}

// The stored points a loop passes through: the first point of every segment.
inline std::vector<int> LoopPnts(NurbsCurve<double> const& c) {
    std::vector<int> v;
    for (int k = 0; k < c.SegCount(); ++k) v.push_back(c.Seg()[k]->Pnt(0));
    return v;
}

// The stored points of a rounding patch's end boundary at p, in the boundary's own direction:
// edge 3 (row u = 0, v falling) at the edge's start, edge 1 (the last row, v rising) at its end.
inline std::vector<int> EndRow(RoundEdg const& r, NurbsSurface<double> const& s, SPnt const& p) {
    std::vector<int> v;
    if (r.IsAtStart(p)) {
        for (int j = s.CountV() - 1; j >= 0; --j) v.push_back(s.m_cp_grid[0][j].m_pnt);
    } else {
        for (int j = 0; j < s.CountV(); ++j) v.push_back(s.m_cp_grid[s.CountU() - 1][j].m_pnt);
    }
    return v;
}

// Whether the two lists hold the same points in the same cyclic order (either direction).
inline bool SameCycle(std::vector<int> const& a, std::vector<int> const& b) {
    if (a.size() != b.size() || a.empty()) return false;
    int const n = static_cast<int>(a.size());
    for (int dir = -1; dir <= 1; dir += 2)
        for (int s = 0; s < n; ++s) {
            bool same = true;
            for (int k = 0; k < n && same; ++k) same = a[k] == b[((s + dir * k) % n + n) % n];
            if (same) return true;
        }
    return false;
}

// A smart mesh over a source set, an output set and the remap between their stores, with the
// roundings made by hand.
struct World {
    Faces& src;
    Polys out;
    opolkit::Mesh mesh;
    Remap<double> remap;
    V3 lift{0, 0, 0}; // added to the middle control point of every hand-made cross-section

    World(Faces& f, std::vector<ESurPick<double>> const& picks, double r)
        : src(f), out(f.elems), mesh(f.polys, picks, r),
          remap(out.m_pnts, f.polys.m_pnts, e_RemapCopyAll) {}

    SEdg* Edge(int a, int b) { return mesh.EdgeOf(a, b); }
    double Radius(SEdg const& e) const { return e.hnd.m_obj != nullptr ? e.hnd.m_obj->value : 0; }

    // The unit direction across e into its forward (reverse) face.
    V3 Inward(SEdg const& e, bool fwd) const {
        SPol const* pol = (fwd ? e.fwdPol : e.revPol).GetObj();
        V3 n;
        pol->surf->CalcNorm(n);
        BaseSegment<double> const& s = *e.seg.m_obj;
        V3 const a = s.PC(0).CalcCp();
        V3 const b = s.PC(s.Count() - 1).CalcCp();
        V3 const d = fwd ? b - a : a - b;
        return n.Cross(d).Unit();
    }
    // The end of e's rail in its forward (reverse) face at stored point v: v moved away from
    // every rounded edge at v that borders that face, by that edge's radius.
    V3 RailPnt(SEdg const& e, bool fwd, int v, std::vector<SEdg*> const& rounded) const {
        SPol const* face = (fwd ? e.fwdPol : e.revPol).GetObj();
        V3 p = src.polys.m_pnts.m_pnts[v].m_pos;
        for (SEdg const* g : rounded) {
            if (!g->IsSPnt(v)) continue;
            if (g->fwdPol.GetObj() == face)
                p += Inward(*g, true) * Radius(*g);
            else if (g->revPol.GetObj() == face)
                p += Inward(*g, false) * Radius(*g);
        }
        return p;
    }

    // Gives each rounded edge its (empty) rounding, then every polygon its offset polygon,
    // which gives every edge its shared-edge record.
    void Start(std::vector<SEdg*> const& rounded) {
        for (SEdg* e : rounded) Rounding(*e);
        mesh.MakeOPols();
    }
    RoundEdg& Rounding(SEdg& e) {
        if (e.roundEdg.m_obj == nullptr)
            e.roundEdg.m_obj = new RoundEdg(e, out.m_pnts, ec_RoundMode(1), 1e-6, 0);
        return *e.roundEdg.m_obj;
    }
    // A chamfer loop from explicit positions: at the edge's start on the reverse and forward
    // faces, then at its end.
    void ChamferAt(SEdg& e, V3 const& revA, V3 const& fwdA, V3 const& fwdB, V3 const& revB) {
        DynamicArray<int> loop;
        for (V3 const& q : {revA, fwdA, fwdB, revB}) loop.Add(OutPnt(out.m_pnts, q), 4);
        RoundEdg& r = Rounding(e);
        auto* c = new NurbsCurve<double>(out.m_pnts, loop, true);
        r.chamFaces.m_items =
            MoveItemToCont(r.chamFaces.m_items, r.chamFaces.m_count, r.chamFaces.m_capacity, c, 4);
    }
    // A straight chamfer strip along e: the closed loop reverse rail start, forward rail start,
    // forward rail end, reverse rail end.
    void Chamfer(SEdg& e, std::vector<SEdg*> const& rounded) {
        BaseSegment<double> const& s = *e.seg.m_obj;
        int const a = s.Pnt(0);
        int const b = s.Pnt(s.Count() - 1);
        ChamferAt(e, RailPnt(e, false, a, rounded), RailPnt(e, true, a, rounded),
                  RailPnt(e, true, b, rounded), RailPnt(e, false, b, rounded));
    }
    // The quadratic cross-section at stored point v from the reverse rail to the forward rail,
    // bulging towards the edge.
    // With straight set, the straight line between the two rail ends instead (as a ruled
    // chamfer patch has it).
    NurbsSegment<double>* Arc(SEdg const& e, int v, std::vector<SEdg*> const& rounded,
                              bool straight = false) {
        V3 const pr = RailPnt(e, false, v, rounded);
        V3 const pf = RailPnt(e, true, v, rounded);
        if (straight)
            return new NurbsSegment<double>(out.m_pnts, OutPnt(out.m_pnts, pr),
                                            OutPnt(out.m_pnts, pf));
        double const r = Radius(e);
        V3 const mid = ((pr - Inward(e, false) * r) + (pf - Inward(e, true) * r)) * 0.5 + lift;
        DynamicArray<int> ids;
        ids.Add(OutPnt(out.m_pnts, pr), 3);
        ids.Add(OutPnt(out.m_pnts, mid), 3);
        ids.Add(OutPnt(out.m_pnts, pf), 3);
        DynamicArray<double> w;
        w.Add(1.0, 3);
        w.Add(std::sqrt(0.5), 3);
        w.Add(1.0, 3);
        return new NurbsSegment<double>(out.m_pnts, ids, &w, e_p2, false);
    }
    // A curved strip along e: one patch whose edge 3 is the cross-section at the edge's start
    // (running from the forward to the reverse face) and edge 1 the one at its end (reverse to
    // forward), as a lofted rounding has them.
    NurbsSurface<double>* Fillet(SEdg& e, std::vector<SEdg*> const& rounded,
                                 bool straight = false) {
        BaseSegment<double> const& s = *e.seg.m_obj;
        std::unique_ptr<NurbsSegment<double>> a(Arc(e, s.Pnt(0), rounded, straight));
        std::unique_ptr<NurbsSegment<double>> b(Arc(e, s.Pnt(s.Count() - 1), rounded, straight));
        auto* patch = new NurbsSurface<double>(out.m_pnts);
        patch->Alloc2SegV(*a, *b);
        patch->RefreshClosed();
        patch->AllocEdg();
        RoundEdg& r = Rounding(e);
        r.patches.m_items =
            MoveItemToCont(r.patches.m_items, r.patches.m_count, r.patches.m_capacity, patch, 4);
        return patch;
    }
};

} // namespace rcornkit

namespace rcornkit {

// The rounding stages run by hand, as the round driver runs them: offset parameters of the
// selected edges, offset polygons (flat or NURBS) made directly, cuts on the shared edges,
// chunks, division, a rounding for every rounded edge, the side polygons of flat faces dropped,
// then a corner at the start and the end point of every rounded edge that has none yet.
struct Pipe {
    Faces& src;
    Polys out;
    opolkit::Mesh mesh;
    Remap<double> remap;
    int mode;
    double tol = 1e-6;
    std::vector<std::unique_ptr<RoundCorn>> corners;

    Pipe(Faces& f, std::vector<ESurPick<double>> const& picks, double r, int m)
        : src(f), out(f.elems), mesh(f.polys, picks, r),
          remap(out.m_pnts, f.polys.m_pnts, e_RemapCopyAll), mode(m) {}

    static bool IsRounded(SEdg const& e) {
        return e.selected && e.shaEdgLeg.m_obj != nullptr && e.hnd.m_obj != nullptr &&
               e.hnd.m_obj->value > 1e-10;
    }
    SEdg* Edge(int a, int b) { return mesh.EdgeOf(a, b); }

    // Everything up to the roundings.
    void Prepare() {
        SMesh& m = mesh.mesh;
        ec_RoundMode const rm(mode);
        for (int e = 0; e < m.sedgs.Length(); ++e)
            if (m.sedgs[e]->selected) m.sedgs[e]->InitializeOffsetParams(rm, tol);
        for (int k = 0; k < m.spols.Length(); ++k) {
            SPol& pol = *m.spols[k];
            if (pol.surf->IsFSurf())
                pol.opol.m_obj = new OFlat(pol, false, tol);
            else
                pol.opol.m_obj = new ONurb(pol, tol);
        }
        for (int k = 0; k < m.spols.Length(); ++k) m.spols[k]->opol.m_obj->CutSharedEdges(tol);
        for (int e = 0; e < m.sedgs.Length(); ++e)
            if (m.sedgs[e]->shaEdgLeg.m_obj != nullptr)
                m.sedgs[e]->shaEdgLeg.m_obj->SplitToChunkAndRemapPnts(remap, tol);
        for (int k = 0; k < m.spols.Length(); ++k) m.spols[k]->opol.m_obj->Divide(remap, tol);
        ec_RoundMode const rmode(mode);
        for (int e = 0; e < m.sedgs.Length(); ++e) {
            SEdg& s = *m.sedgs[e];
            if (IsRounded(s))
                s.roundEdg.m_obj =
                    new RoundEdg(s, out.m_pnts, rmode, tol, src.polys.m_pnts.Length());
        }
        for (int k = 0; k < m.spols.Length(); ++k)
            if (auto* f = dynamic_cast<OFlat*>(m.spols[k]->opol.m_obj)) f->sideCurs.Reset();
    }
    // The corners, in the driver's order.
    void Corners() {
        SMesh& m = mesh.mesh;
        for (int e = 0; e < m.sedgs.Length(); ++e) {
            SEdg& s = *m.sedgs[e];
            if (!IsRounded(s)) continue;
            for (SPnt* p : {s.startPnt.GetObj(), s.endPnt.GetObj()})
                if (p != nullptr && p->corner.GetObj() == nullptr)
                    corners.push_back(
                        std::make_unique<RoundCorn>(remap, *p, tol, src.polys.m_pnts.Length()));
        }
    }
    void Run() {
        Prepare();
        Corners();
    }
    // The corner built for the vertex at source point v, or null.
    RoundCorn* CornerAt(int v) {
        for (auto& c : corners)
            if (c->point.GetObj() != nullptr && c->point.GetObj()->StoredPnt() == v) return c.get();
        return nullptr;
    }
    // Any smart point at source point v.
    SPnt* PntAt(int v) {
        SMesh& m = mesh.mesh;
        for (int k = 0; k < m.spols.Length(); ++k)
            for (int l = 0; l < m.spols[k]->pnts.Length(); ++l)
                for (int i = 0; i < m.spols[k]->pnts[l]->Length(); ++i) {
                    SPnt* p = (*m.spols[k]->pnts[l])[i];
                    if (p->StoredPnt() == v) return p;
                }
        return nullptr;
    }
};

} // namespace rcornkit
