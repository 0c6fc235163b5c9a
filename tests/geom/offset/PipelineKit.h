#pragma once

// One flat offset-edge run over a kit model, driven as the offset-edge operation drives the
// pipeline: records from the selected edges, edge records, offset values on the selected
// edges (distance d into both faces of each), then offsetting, cutting and rebuilding.

#include "OSurKit.h"
#include "geom/curve/BaseCurve.h"
#include "geom/loop/Loops.h"
#include "geom/offset/FOSur.h"
#include "geom/offset/OSur.h"
#include "geom/segment/GrpNewPntCnt.h"

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

template <class T>
struct FlatRun {
    Container<SrcShaElem<T>> srcs;
    Container<ShaEdg<T>> edges;
    Container<Element<T>> out;
    DynamicArray<int> surfIdx;
    std::unique_ptr<Loops<T>> loops;
    KitOp<T> op;
    std::unique_ptr<GrpNewPntCnt> cnt;

    static T Tol() { return T(9.999999747378752e-6); }

    // Offsets every selected edge by d into the faces on both of its sides.
    void Run(Nurbs<T>& model, std::vector<EdgTopo> const& sel, T d, bool withBaseEdgSurf = true,
             e_OSegExtend extend = e_OSegExtendMoveLSeg) {
        loops = std::make_unique<Loops<T>>(model.m_elems);
        DynamicArray<EdgTopo> list;
        for (EdgTopo const& e : sel) list.Add(e, 4);
        loops->AllocBranchBP(list);
        OSur<T>::CreateOSurFromLoops(srcs, edges, surfIdx, model, *loops);
        OEdge<T>::CreateOEdgFromLoops(op, edges, srcs, *loops);
        for (int b = 0; b < static_cast<int>(sel.size()) && b < edges.Length(); ++b) {
            auto* e = dynamic_cast<OEdge<T>*>(edges[b]);
            if (e == nullptr || e->EdgeSeg.m_obj == nullptr) continue;
            int const n = e->EdgeSeg.m_obj->TpCount();
            e->OffsetIntrPos = Interval{op.values.Length(), n};
            for (int k = 0; k < n; ++k) op.values.Add(d, 16);
            e->OffsetIntrNeg = Interval{op.values.Length(), n};
            for (int k = 0; k < n; ++k) op.values.Add(-d, 16);
        }
        cnt = std::make_unique<GrpNewPntCnt>(model.m_points.Length());
        OSur<T>::CreateSurfOutFromOSurOEdg(*cnt, model.m_points, out, srcs, edges, extend,
                                           withBaseEdgSurf, true, Tol());
        for (int i = 0; i < srcs.Length(); ++i)
            if (auto* r = dynamic_cast<OSur<T>*>(srcs[i])) r->AlignSurfOut(out);
    }
};

// A position rounded to a grid of 1e-3, as a key.
using PKey = std::tuple<long, long, long>;
template <class T>
PKey KeyOf(Vec3<T> const& p) {
    return PKey{std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)};
}

// The boundary of the output: every segment of every loop of every flat output surface, by
// its end positions; and the points of each joint.
template <class T>
struct OutEdges {
    std::map<std::pair<PKey, PKey>, int> count; // unordered end pair -> uses
    std::vector<std::pair<PKey, PKey>> order;
    int segs = 0;
    int faces = 0;
    bool allFlat = true;
    bool allClosed = true;

    explicit OutEdges(Container<Element<T>> const& out) {
        for (int i = 0; i < out.Length(); ++i) {
            auto const* f = dynamic_cast<FlatSurface<T> const*>(out[i]);
            if (f == nullptr) {
                allFlat = false;
                continue;
            }
            ++faces;
            for (int l = 0; l < f->m_loops.Length(); ++l) {
                BaseCurve<T> const* c = f->m_loops[l];
                if (c == nullptr) continue;
                Container<BaseSegment<T>> const& ss = c->Seg();
                if (ss.Length() == 0) allClosed = false;
                for (int s = 0; s < ss.Length(); ++s) {
                    BaseSegment<T> const* g = ss[s];
                    if (g == nullptr || g->Count() < 2) continue;
                    Vec3<T> a, b;
                    g->CalcCp(a, 0);
                    g->CalcCp(b, g->Count() - 1);
                    PKey ka = KeyOf(a), kb = KeyOf(b);
                    if (kb < ka) std::swap(ka, kb);
                    ++count[{ka, kb}];
                    ++segs;
                }
                // The loop closes on itself.
                BaseSegment<T> const* first = ss.Length() > 0 ? ss[0] : nullptr;
                BaseSegment<T> const* last = ss.Length() > 0 ? ss[ss.Length() - 1] : nullptr;
                if (first != nullptr && last != nullptr) {
                    Vec3<T> a, b;
                    first->CalcCp(a, 0);
                    last->CalcCp(b, last->Count() - 1);
                    if (KeyOf(a) != KeyOf(b)) allClosed = false;
                }
            }
        }
    }
    // Every output edge is used by exactly two output faces.
    bool IsClosedShell() const {
        for (auto const& [k, n] : count)
            if (n != 2) return false;
        return !count.empty();
    }
};

// The area of a closed planar polygon loop (by its control points; straight edges).
template <class T>
T LoopArea(BaseCurve<T> const& c) {
    Vec3<T> acc(0, 0, 0);
    Container<BaseSegment<T>> const& ss = c.Seg();
    std::vector<Vec3<T>> pts;
    for (int s = 0; s < ss.Length(); ++s) {
        Vec3<T> p;
        ss[s]->CalcCp(p, 0);
        pts.push_back(p);
    }
    for (size_t k = 0; k < pts.size(); ++k) acc += pts[k].Cross(pts[(k + 1) % pts.size()]);
    return acc.Length() / 2;
}
