#pragma once

// The flat offset pipeline for tests: the smart mesh around picked edges of a polygon set, the
// offset parameters of chosen edges given by the smart points themselves, a flat offset
// polygon for every flat smart polygon (a do-nothing one for the others), the cuts, the chunks
// of every shared edge moved into an output set, then Divide.

#include "OPolKit.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Remap.h"
#include "mesh/smesh/OFlat.h"

#include <cmath>
#include <memory>
#include <vector>

namespace oflatkit {

using namespace opolkit;
using Seg = BaseSegment<double>;

// A face with holes over src's store: loops of stored points, the first the outline.
inline void HoledFace(Faces& src, std::vector<std::vector<int>> const& loops) {
    auto* f = new FSurf(src.polys.m_pnts);
    for (std::size_t k = 0; k < loops.size(); ++k) {
        DynamicArray<int> a;
        for (int i : loops[k]) a.Add(i, 8);
        if (k == 0) {
            f->AllocPolygon(a);
        } else {
            auto* c = new NurbsCurve<double>(src.polys.m_pnts, a, true);
            f->loops.m_items =
                MoveItemToCont(f->loops.m_items, f->loops.m_count, f->loops.m_capacity, c, 4);
        }
    }
    f->RefreshBoxRecur();
    src.Add(f);
}

struct FlatRun {
    Faces& src;
    Mesh mesh;
    Faces out;
    std::unique_ptr<Remap<double>> remap;
    std::vector<OFlat*> flats; // owned by their smart polygons
    double tol = 1e-6;

    FlatRun(Faces& s, std::vector<ESurPick<double>> const& picks) : src(s), mesh(s.polys, picks) {}

    // The smart point whose segment runs from stored point a to b (either polygon).
    SPnt* P(int a, int b) { return mesh.PntOf(a, b); }
    // The offset parameter of edge a -> b, as the smart mesh gives it.
    bool Offset(int a, int b, double d) {
        SPnt* p = P(a, b);
        if (p == nullptr) return false;
        p->InitializeOffsetParam(d, nullptr, 0.0);
        return true;
    }
    // Offset polygons, cuts and chunks; Divide when asked.
    void Build(bool divide = true) {
        for (int k = 0; k < mesh.mesh.spols.Length(); ++k) {
            SPol& pol = *mesh.mesh.spols[k];
            if (pol.surf != nullptr && pol.surf->IsFSurf() && pol.opol.m_obj == nullptr) {
                auto* f = new OFlat(pol, false, tol);
                pol.opol.m_obj = f;
                flats.push_back(f);
            }
        }
        mesh.MakeOPols();
        for (OFlat* f : flats) f->CutSharedEdges(tol);
        remap = std::make_unique<Remap<double>>(out.polys.m_pnts, src.polys.m_pnts, e_RemapCopyAll);
        for (int e = 0; e < mesh.mesh.sedgs.Length(); ++e)
            if (ShaEdgLeg* leg = mesh.mesh.sedgs[e]->shaEdgLeg.m_obj)
                leg->SplitToChunkAndRemapPnts(*remap, tol);
        if (divide)
            for (OFlat* f : flats) f->Divide(*remap, tol);
    }
    // The flat offset polygon of source surface s.
    OFlat* Flat(int s) {
        for (OFlat* f : flats)
            if (f->spol.surf == src.polys.m_surfs[s]) return f;
        return nullptr;
    }
    // Output position of a stored output point.
    V3 Out(int i) const { return out.polys.m_pnts.m_pnts[i].m_pos; }
    // The output index of source point i.
    int Target(int i) const { return remap->m_map[i]; }
};

inline int First(Seg const& s) {
    return s.Pnt(0);
}
inline int Last(Seg const& s) {
    return s.Pnt(s.Count() - 1);
}
// Position at fraction r of s.
inline V3 SegAt(Seg const& s, double r) {
    V3 p;
    s.CalcPnt(p, s.StartT() + r * (s.EndT() - s.StartT()));
    return p;
}
// Distance of p from the line through a and b.
inline double LineDist(V3 const& p, V3 const& a, V3 const& b) {
    V3 const u = b - a;
    return (p - a).Cross(u).Length() / u.Length();
}
// Every joint of the closed chain (the closing one too) is one stored output point.
inline bool SharesJoints(NurbsCurve<double> const& c) {
    Container<Seg> const& s = c.Seg();
    int const n = s.Length();
    if (n == 0) return false;
    for (int j = 0; j < n; ++j) {
        Seg const* a = s[j];
        Seg const* b = s[(j + 1) % n];
        if (a == nullptr || b == nullptr || Last(*a) < 0 || Last(*a) != First(*b)) return false;
    }
    return true;
}
// Every control point's stored position equals its cached one.
inline bool OnStore(NurbsCurve<double> const& c, Points<double> const& store, double tol) {
    Container<Seg> const& s = c.Seg();
    for (int j = 0; j < s.Length(); ++j)
        for (int i = 0; i < s[j]->Count(); ++i) {
            int const p = s[j]->Pnt(i);
            if (p < 0 || p >= store.Length()) return false;
            V3 const d = store.m_pnts[p].m_pos - s[j]->PC(i).CalcCp();
            if (d.Length() > tol) return false;
        }
    return true;
}
// The signed area of a closed chain seen from +z (the chain's segment end points).
inline double AreaZ(NurbsCurve<double> const& c) {
    double a = 0.0;
    Container<Seg> const& s = c.Seg();
    for (int j = 0; j < s.Length(); ++j) {
        V3 const p = s[j]->PC(0).CalcCp();
        V3 const q = s[j]->PC(s[j]->Count() - 1).CalcCp();
        a += p.x * q.y - q.x * p.y;
    }
    return a / 2.0;
}
// The set of stored points of a chain.
inline std::vector<int> PntsOf(NurbsCurve<double> const& c) {
    std::vector<int> out;
    for (int j = 0; j < c.Seg().Length(); ++j) out.push_back(First(*c.Seg()[j]));
    return out;
}

} // namespace oflatkit
