#include "mesh/smesh/RoundCorn.h"

#include "base/ArrayCompare.h"
#include "base/BRay.h"
#include "base/ContainerAlgo.h"
#include "base/DynamicArray.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Remap.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"
#include "mesh/smesh/OPol.h"
#include "mesh/smesh/RoundEdg.h"
#include "mesh/smesh/SMesh.h"

#include <memory>
#include <vector>

namespace {

using Seg = BaseSegment<double>;
using SegPtr = std::unique_ptr<Seg>;
using NSegPtr = std::unique_ptr<NurbsSegment<double>>;

// A copy of s, reversed when asked; null when s is missing or cannot be copied.
SegPtr CopySeg(Seg const* s, bool reversed) {
    if (s == nullptr) return nullptr;
    SegPtr c(s->Clone());
    if (c != nullptr && reversed) c->Reverse();
    return c;
}

bool IsStored(Points<double> const& store, int i) {
    return i >= 0 && i < store.Length();
}

// The closed loop of straight lines through the stored points, in order; null when a point is
// not in the store or two of them coincide.
NurbsCurve<double>* FlatLoop(Points<double> const& store, DynamicArray<int> const& pnts) {
    for (int k = 0; k < pnts.Length(); ++k) {
        if (!IsStored(store, pnts[k])) return nullptr;
        for (int j = 0; j < k; ++j)
            if (pnts[j] == pnts[k]) return nullptr;
    }
    return new NurbsCurve<double>(store, pnts, true);
}

// The four-sided patch over the store bounded by NURBS copies of a, b, c, d (a and b opposite,
// c joining their starts, d their ends); null when a side cannot be copied or the patch fails.
NurbsSurface<double>* Patch4(Points<double>& store, Seg const& a, Seg const& b, Seg const& c,
                             Seg const& d) {
    NSegPtr na(NurbsSegment<double>::CloneNSeg(a));
    NSegPtr nb(NurbsSegment<double>::CloneNSeg(b));
    NSegPtr nc(NurbsSegment<double>::CloneNSeg(c));
    NSegPtr nd(NurbsSegment<double>::CloneNSeg(d));
    if (!na || !nb || !nc || !nd) return nullptr;
    std::unique_ptr<NurbsSurface<double>> s(new NurbsSurface<double>(store));
    if (!s->PatchLegacy(*na, *nb, *nc, *nd)) return nullptr;
    s->RefreshNoPnt(store);
    return s.release();
}

// The side the solid faces at p's vertex: the sum of the unit normals of the faces around it.
// A corner piece where three or four roundings meet faces that way, whether the corner is
// convex (the roundings take the vertex away) or concave (they fill it in); the order in which
// its sides are handed to the patch does not say which way it turns. False when the faces give
// no direction.
bool RoundCornOutward(SPnt const& p, Vec3<double>& out) {
    out = Vec3<double>(0, 0, 0);
    SPnt const* q = &p;
    // A ring of the vertex is as long as its faces; the guard only stops a broken link.
    for (int guard = 0; q != nullptr && guard < 1024; ++guard) {
        SPol const* pol = q->pol.GetObj();
        Vec3<double> n;
        if (pol != nullptr && pol->surf != nullptr && pol->surf->CalcNorm(n) && n.Length() > 0)
            out += n / n.Length();
        q = q->nextAcw.GetObj();
        if (q == &p) break;
    }
    return out.Length() > 0;
}

// The patch's normal from its control net: the Newell sum of the net's boundary, turned as
// the patch's own normal (Sv x Su) turns. Zero for a net that encloses no area.
Vec3<double> RoundCornPatchNormal(NurbsSurface<double> const& s) {
    int const nu = s.CountU(), nv = s.CountV();
    std::vector<Vec3<double>> ring;
    if (nu < 2 || nv < 2) return Vec3<double>(0, 0, 0);
    for (int u = 0; u < nu; ++u) ring.push_back(s.m_cp_grid[u][0].CalcCp());
    for (int v = 1; v < nv; ++v) ring.push_back(s.m_cp_grid[nu - 1][v].CalcCp());
    for (int u = nu - 2; u >= 0; --u) ring.push_back(s.m_cp_grid[u][nv - 1].CalcCp());
    for (int v = nv - 2; v > 0; --v) ring.push_back(s.m_cp_grid[0][v].CalcCp());
    Vec3<double> n(0, 0, 0);
    for (std::size_t k = 0; k < ring.size(); ++k) n += ring[k].Cross(ring[(k + 1) % ring.size()]);
    return n * -1.0;
}

template <class T>
void Append(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step);
}

} // namespace

RoundCorn::RoundCorn(Remap<double>& remap, SPnt& p, double /*tol*/, int /*srcPntCount*/) {
    point = p;
    p.corner = *this;

    DynamicArray<SEdg*> edges;
    p.ExportInnerEdgsAcw(edges);
    int const n = edges.Length();
    int const sp = p.StoredPnt();

    DynamicArray<bool> rounded;
    DynamicArray<double> radius;
    DynamicArray<RoundEdg*> round;
    for (int k = 0; k < n; ++k) {
        SEdg& e = *edges[k];
        // The other points of this vertex find the corner through their links; a live corner
        // of another vertex ring is left alone.
        SPnt* q = e.SPntM(sp);
        if (q != nullptr && q->corner.GetObj() == nullptr) q->corner = *this;
        double const r = e.RoundRadius();
        rounded.Add(r > 0.0, n);
        radius.Add(r, n);
        round.Add(r > 0.0 ? e.roundEdg.m_obj : nullptr, n);
    }
    // The new geometry goes into the remap's target store.
    if (remap.m_target == nullptr) return;
    Points<double>& store = *remap.m_target;
    // A rounding without its RoundEdg has no usable boundary either.
    auto usable = [&](int k) { return round[k] != nullptr && round[k]->IsNSeg(p); };
    int count = 0;
    for (int k = 0; k < n; ++k)
        if (rounded[k]) ++count;

    if (n == 2) {
        if (count != 1) return;
        int const k = rounded[0] ? 0 : 1;
        if (usable(k)) PatchEdgEnd(remap, *round[k], p);
    } else if (n == 3 && count == 3) {
        int b = 0;
        for (int k = 1; k < 3; ++k)
            if (radius[k] < radius[b]) b = k;
        int const c = (b + 1) % 3;
        int const d = (b + 2) % 3;
        if (!usable(b) || !usable(c) || !usable(d)) return;
        filled = true;
        SegPtr W = CopySeg(round[b]->Seg(p), true);
        SegPtr V = CopySeg(round[c]->Seg(p), true);
        SegPtr Y = CopySeg(round[d]->Seg(p), false);
        if (!W || !V || !Y || W->Count() < 1 || V->Count() < 1 || Y->Count() < 1) return;
        if (W->Count() == 2 && V->Count() == 2 && Y->Count() == 2) {
            int const w0 = W->Pnt(0);
            int const w1 = W->Pnt(1);
            // The triangle's third corner is the end of V that W does not reach: V's first
            // point for boundaries that chain the way chamfer faces give them, V's last where V
            // starts at W's end (the way patch boundaries run).
            int v = V->Pnt(0);
            if (v == w0 || v == w1) v = V->Pnt(1);
            DynamicArray<int> tri;
            tri.Add(w0, 3);
            tri.Add(w1, 3);
            tri.Add(v, 3);
            if (NurbsCurve<double>* f = FlatLoop(store, tri)) {
                filledFace = faces.Length();
                Append(faces, f, 4);
            }
            return;
        }
        int const last = V->Count() - 1;
        SegPtr X(W->CloneSingular(V->PC(last).CalcCp(), V->Pnt(last)));
        if (!X) return;
        if (NurbsSurface<double>* s = Patch4(store, *W, *X, *Y, *V)) Append(patches, s, 4);
    } else if (n == 3) {
        int const o = ArrayFindItemsSequenceLoop(rounded, true, 2);
        if (o >= 0) {
            int const o1 = (o + 1) % 3;
            if (usable(o) && usable(o1)) RoundEdg::Join(store, *round[o], *round[o1], p);
            return;
        }
        int const k = ArrayFindItemsSequenceLoop(rounded, true, 1);
        if (k < 0 || !usable(k)) return;
        Seg const* rail = round[k]->Seg(p);
        if (rail == nullptr) return;
        // The polygon that follows the rounded edge anticlockwise around the vertex may close
        // the corner itself; otherwise a flat triangle does.
        SPnt* q = edges[k]->SPntM(sp);
        SPnt* next = q != nullptr ? q->nextAcw.GetObj() : nullptr;
        SPol* pol = next != nullptr ? next->pol.GetObj() : nullptr;
        OPol* opol = pol != nullptr ? pol->opol.m_obj : nullptr;
        if (opol == nullptr || !opol->RoundCorner(remap, faces, sp, *rail))
            PatchEdgEnd(remap, *round[k], p);
    } else if (n == 4 && count == 4) {
        if (!usable(0) || !usable(2) || !usable(1) || !usable(3)) return;
        filled = true;
        SegPtr A = CopySeg(round[0]->Seg(p), true);
        SegPtr B = CopySeg(round[2]->Seg(p), false);
        SegPtr C = CopySeg(round[1]->Seg(p), true);
        SegPtr D = CopySeg(round[3]->Seg(p), false);
        if (!A || !B || !C || !D || A->Count() < 1 || B->Count() < 1) return;
        if (A->Count() == 2 && B->Count() == 2 && C->Count() == 2 && D->Count() == 2) {
            DynamicArray<int> quad;
            quad.Add(A->Pnt(0), 4);
            quad.Add(A->Pnt(1), 4);
            quad.Add(B->Pnt(1), 4);
            quad.Add(B->Pnt(0), 4);
            if (NurbsCurve<double>* f = FlatLoop(store, quad)) {
                filledFace = faces.Length();
                Append(faces, f, 4);
            }
            return;
        }
        if (NurbsSurface<double>* s = Patch4(store, *A, *B, *D, *C)) Append(patches, s, 4);
    } else if (n == 4) {
        DynamicArray<int> idx;
        rounded.Find(idx, true);
        if (idx.Length() != 2) return;
        if (usable(idx[0]) && usable(idx[1]))
            RoundEdg::Join(store, *round[idx[0]], *round[idx[1]], p);
    }
}

// Members go in reverse order: the flat faces, the patches, the point link, the master.
RoundCorn::~RoundCorn() = default;

int RoundCorn::PatchEdgEnd(Remap<double>& remap, RoundEdg const& e, SPnt const& p) {
    if (remap.m_target == nullptr || remap.m_source == nullptr) return -1;
    Points<double>& store = *remap.m_target;
    Seg const* s = e.Seg(p);
    if (s == nullptr || s->Count() < 2) return -1;
    int const first = s->Pnt(0);
    int const last = s->Pnt(s->Count() - 1);
    if (!IsStored(store, first) || !IsStored(store, last)) return -1;
    // The corner point is copied into the output on first use, so that the triangle always
    // closes on a real point (and on the same copy as every other piece that uses it).
    int c = p.StoredPnt();
    if (c < 0) return -1;
    store.RemapPntLegacy(c, remap.m_map, *remap.m_source, 16);
    if (!IsStored(store, c) || c == first || c == last) return -1;
    SegPtr copy(s->Clone());
    if (!copy) return -1;

    auto* loop = new NurbsCurve<double>(store);
    loop->MoveSegBB(copy.release(), 3);
    loop->MoveSegBB(new LineSegment<double>(store, last, c), 3);
    loop->MoveSegBB(new LineSegment<double>(store, c, first), 3);
    // Welds the last line to the rounding's boundary; when the two share their reference
    // already nothing changes and the loop is marked closed here.
    if (!loop->LockCurve()) loop->RefreshClosed();

    // The face looks away from the corner, along the edge.
    BRay<double> ray;
    Vec3<double> norm;
    if (e.CalcAlignTan(ray, p) && loop->CalcSurfNorm(norm) && norm.Dot(ray.direction) < 0.0)
        loop->Reverse();
    Append(faces, loop, 4);
    return faces.Length() - 1;
}

void RoundCorn::Draw(Polys& out) {
    int elem = -1;
    int sketch = -1;
    SPnt const* p = point.GetObj();
    SPol const* pol = p != nullptr ? p->pol.GetObj() : nullptr;
    if (pol != nullptr && pol->surf != nullptr) {
        elem = pol->surf->elemI;
        sketch = pol->surf->sketchColor;
    }
    int const total = patches.Length() + faces.Length();
    // The pieces are built with their sides in the order the roundings' boundaries give, which
    // turns them inwards at some corners; they leave facing the way the solid faces there.
    Vec3<double> outward(0, 0, 0);
    bool const facing = filled && p != nullptr && RoundCornOutward(*p, outward);
    for (int k = 0; k < patches.Length(); ++k) {
        NurbsSurface<double>* s = patches[k];
        if (s == nullptr) continue;
        patches[k] = nullptr;
        if (facing && RoundCornPatchNormal(*s).Dot(outward) < 0.0) s->FlipNormal();
        auto* ns = new NSurf(out.m_pnts);
        ns->surface.ResetObj();
        ns->surface.m_obj = s;
        ns->ReAllocEdgSeg();
        ns->SetElemSketchMat(elem, sketch, -1);
        Append(out.m_surfs, static_cast<Surf*>(ns), total);
    }
    for (int k = 0; k < faces.Length(); ++k) {
        NurbsCurve<double>* f = faces[k];
        if (f == nullptr || f->SegCount() < 1) continue;
        // The end triangle of a lone rounding is turned along its edge as it is made; only the
        // piece where three or four roundings meet is turned here.
        Vec3<double> norm;
        if (facing && k == filledFace && f->CalcSurfNorm(norm) && norm.Dot(outward) < 0.0)
            f->Reverse();
        auto* fs = new FSurf(out.m_pnts, f->Seg());
        fs->SetElemSketchMat(elem, sketch, -1);
        Append(out.m_surfs, static_cast<Surf*>(fs), total);
    }
}
