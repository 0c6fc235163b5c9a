// Writing the faces of a finished roof skeleton as flat faces, and the roof build over the
// flat footprint faces of a polygon set.

#include "objects/roof/AutoRoofModules.h"
#include "objects/roof/AutoRoofWavefront.h"

#include "geom/curve/NurbsCurve.h"
#include "geom/segment/LineSegment.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Polys.h"

#include <algorithm>
#include <cmath>

namespace {

// Appends the straight segment between two skeleton points; false when either is missing or
// has no stored point.
bool AppendRoofLine(NurbsCurve<double>& loop, Points<double> const& store, RoofPnt const* a,
                    RoofPnt const* b) {
    if (a == nullptr || b == nullptr) return false;
    if (a->pntI < 0 || b->pntI < 0 || a->pntI >= store.Length() || b->pntI >= store.Length())
        return false;
    loop.MoveSegBB(new LineSegment<double>(store, a->pntI, b->pntI), 8);
    return true;
}

// The live slopes of one side chain in the order they run from the edge upwards: from the
// point where no other slope of the chain ends, each next slope starts where the last one
// ended. A chain is normally built in that order; a late event repaired by a cut can append a
// slope before the one below it, and the face boundary must still run through the points in
// order. False when a live slope lacks a point (the face is then not written).
bool OrderRoofChain(std::vector<RoofSlope const*>& out,
                    std::vector<SSlave<RoofSlope>> const& chain) {
    out.clear();
    std::vector<RoofSlope const*> live;
    for (auto const& r : chain)
        if (RoofSlope const* s = r.GetObj(); s != nullptr) {
            if (s->Start() == nullptr || s->End() == nullptr) return false;
            live.push_back(s);
        }
    if (live.empty()) return true;
    RoofPnt const* at = live.front()->Start();
    for (RoofSlope const* s : live) {
        bool endsHere = false;
        for (RoofSlope const* o : live) endsHere = endsHere || o->End() == s->Start();
        if (!endsHere) {
            at = s->Start();
            break;
        }
    }
    std::vector<bool> used(live.size(), false);
    for (size_t n = 0; n < live.size(); ++n) {
        size_t k = 0;
        while (k < live.size() && (used[k] || live[k]->Start() != at)) ++k;
        if (k == live.size()) break;
        used[k] = true;
        out.push_back(live[k]);
        at = live[k]->End();
    }
    // Slopes the walk did not reach keep their place after it, as the chain holds them.
    for (size_t k = 0; k < live.size(); ++k)
        if (!used[k]) out.push_back(live[k]);
    return true;
}

} // namespace

void RoofSurf::ExportSurface(Polys& polys, Vec3<double> const& up) {
    if (exported) return;
    // The first face of the merged group (each face visited once, so a ring of links ends). A
    // link counts only when both faces hold it: a face whose link was replaced by a later one
    // (the older connection's point still alive) is not part of the group any more.
    RoofSurf* first = this;
    std::vector<RoofSurf const*> seen{this};
    for (RoofSurf* b = BackSurf(); b != nullptr && b->FwdSurf() == first; b = b->BackSurf()) {
        if (std::find(seen.begin(), seen.end(), b) != seen.end()) break;
        seen.push_back(b);
        first = b;
    }
    auto* face = new FSurf(polys.m_pnts);
    NurbsCurve<double>* loop = face->AddEmptyCurM(1);
    Points<double> const& store = polys.m_pnts;
    // Down the left side to the edge's start, along the edge, up the right side; a linked
    // face continues where the previous one's right side ended. Setting the exported flag
    // before moving on ends the walk at a face already written.
    std::vector<RoofSlope const*> side;
    auto next = [](RoofSurf const* f) {
        RoofSurf* n = f->FwdSurf();
        return n != nullptr && n->BackSurf() == f ? n : nullptr;
    };
    for (RoofSurf* f = first; f != nullptr && !f->exported; f = next(f)) {
        bool ok = OrderRoofChain(side, f->left);
        for (size_t k = side.size(); ok && k-- > 0;)
            ok = AppendRoofLine(*loop, store, side[k]->End(), side[k]->Start());
        if (ok && f->edge.m_obj != nullptr)
            if (BaseSegment<double>* copy = f->edge.m_obj->Clone(); copy != nullptr)
                loop->MoveSegBB(copy, 8);
        ok = ok && OrderRoofChain(side, f->right);
        for (size_t k = 0; ok && k < side.size(); ++k)
            ok = AppendRoofLine(*loop, store, side[k]->Start(), side[k]->End());
        if (!ok) {
            delete face;
            return;
        }
        f->exported = true;
    }
    if (loop->SegCount() == 0) {
        delete face;
        return;
    }
    loop->RefreshClosed();
    face->AlignSurf(up);
    polys.m_surfs.m_items = MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count,
                                           polys.m_surfs.m_capacity, static_cast<Surf*>(face), 8);
}

namespace {

// The orientation of a loop seen in the work plane's local (x, y) coordinates, from the
// signed area of points sampled along its segments (curved edges included): 1 anticlockwise,
// 0 clockwise, -1 undecided. The roof's inward normals are defined in this frame.
e_CwAcw RoofLoopOrient(Container<BaseSegment<double>> const& edges, CSys<double> const& cs) {
    constexpr int kSamples = 4; // per segment: enough to see a curved edge's bulge
    std::vector<Vec2<double>> pts;
    for (int e = 0; e < edges.Length(); ++e) {
        BaseSegment<double> const* s = edges[e];
        if (s == nullptr) return e_CwAcw(-1);
        double const t0 = s->StartT();
        double const t1 = s->EndT();
        for (int k = 0; k < kSamples; ++k) {
            Vec3<double> p;
            s->CalcPnt(p, t0 + (t1 - t0) * k / kSamples);
            Vec2<double> l;
            cs.CalcPntWorldToCs(l, p);
            pts.push_back(l);
        }
    }
    double area2 = 0.0;
    for (size_t k = 0; k < pts.size(); ++k) area2 += pts[k].Cross(pts[(k + 1) % pts.size()]);
    if (area2 > 0.0) return e_CwAcw(1);
    if (area2 < 0.0) return e_CwAcw(0);
    return e_CwAcw(-1);
}

// Clones the edges of loop ih of foot so that they run with the footprint's inside on their left
// in the work plane (the outline anticlockwise, a hole clockwise), appending them to eaves and
// their start corners to corners and cornerPnt; false when the loop's orientation is undecided
// or an edge is missing. base is set from the first corner of the outline.
bool RoofEaves(Container<BaseSegment<double>>& eaves, std::vector<Vec2<double>>& corners,
               std::vector<int>& cornerPnt, double& base, FSurf const& foot, int ih,
               CSys<double> const& cs) {
    if (foot.loops[ih] == nullptr) return false;
    Container<BaseSegment<double>> const& edges = foot[ih];
    int const n = edges.Length();
    e_CwAcw const o = RoofLoopOrient(edges, cs);
    if (n < 3 || o.m_value == e_CwAcw::c_undecided) return false;
    int const want = ih == 0 ? e_CwAcw::c_acw : e_CwAcw::c_cw;
    for (int c = 0; c < n; ++c) {
        int const j = o.m_value == want ? c : n - 1 - c;
        BaseSegment<double>* e = edges[j] != nullptr ? edges[j]->Clone() : nullptr;
        if (e == nullptr || e->Count() == 0) {
            delete e;
            return false;
        }
        if (o.m_value != want) e->Reverse();
        Vec3<double> l;
        cs.CalcPntWorldToCs(l, e->PC(0).CalcCp());
        if (corners.empty()) base = l.z;
        corners.push_back(Vec2<double>(l.x, l.y));
        cornerPnt.push_back(e->Pnt(0));
        eaves.m_items = MoveItemToCont(eaves.m_items, eaves.m_count, eaves.m_capacity, e, n);
    }
    return true;
}

// The roof over one footprint face, from the skeleton of its wavefront; returns the events
// taken. A face with holes (courtyards) is roofed round them, every edge of every loop rising
// into the footprint; when one of its faces does not close, none is written and closed is set
// false, so that the caller can leave the footprint out rather than keep an open shell.
int RoofOverFootprint(Polys& polys, FSurf& foot, double angle, int maxIter, double tol,
                      CSys<double> const& cs, bool& closed) {
    closed = true;
    Vec3<double> const up = cs.k;
    foot.AlignSurf(up);
    if (foot.loops.Length() == 0 || foot.loops[0] == nullptr) return 0;
    int const holes = foot.loops.Length() - 1;
    // The edges with the inside on their left, each from its start corner to the next.
    Container<BaseSegment<double>> eaves;
    std::vector<Vec2<double>> corners;
    std::vector<int> cornerPnt;
    std::vector<int> loopEnds;
    double base = 0.0; // the footprint's height above the work plane
    for (int ih = 0; ih <= holes; ++ih) {
        if (!RoofEaves(eaves, corners, cornerPnt, base, foot, ih, cs)) {
            eaves.Reset();
            corners.clear();
            break;
        }
        loopEnds.push_back(static_cast<int>(corners.size()));
    }
    int const n = static_cast<int>(corners.size());
    // Faces down: the footprint stays as the roof's bottom.
    foot.AlignSurf(-up);
    if (n < 3) {
        closed = holes == 0;
        return 0;
    }
    RoofWaveSkeleton skel;
    RoofWavefront(corners, loopEnds, maxIter, tol, skel);
    std::vector<int> chain;
    // Round a courtyard every face must close before any is written.
    for (int c = 0; c < n && holes > 0; ++c)
        if (!skel.FaceChain(c, chain)) {
            closed = false;
            return skel.steps;
        }

    // Stored points of the nodes that the closed faces use, made on first use.
    double const rise = std::tan(angle);
    std::vector<int> nodePnt(skel.nodes.size(), -1);
    for (int c = 0; c < n; ++c) nodePnt[c] = cornerPnt[c];
    auto pointOf = [&](int k) {
        if (nodePnt[k] < 0) {
            RoofWaveNode const& q = skel.nodes[k];
            Vec3<double> w;
            cs.CalcPntCsToWorld(w, q.pos.x, q.pos.y, base + q.time * rise);
            // Doubling room: a footprint of n corners makes about n such points.
            nodePnt[k] = polys.m_pnts.AddPoint(w, std::max(64, polys.m_pnts.Length()));
        }
        return nodePnt[k];
    };
    for (int c = 0; c < n; ++c) {
        if (!skel.FaceChain(c, chain)) {
            closed = false;
            continue;
        }
        auto* face = new FSurf(polys.m_pnts);
        NurbsCurve<double>* loop = face->AddEmptyCurM(1);
        // Each eave is its own face's, once: handed over, not copied.
        loop->MoveSegBB(eaves[c], 8);
        eaves.m_items[c] = nullptr;
        for (size_t k = 0; k + 1 < chain.size(); ++k)
            loop->MoveSegBB(
                new LineSegment<double>(polys.m_pnts, pointOf(chain[k]), pointOf(chain[k + 1])), 8);
        loop->RefreshClosed();
        face->AlignSurf(up);
        // Room for every face at once: one face per corner.
        polys.m_surfs.m_items =
            MoveItemToCont(polys.m_surfs.m_items, polys.m_surfs.m_count, polys.m_surfs.m_capacity,
                           static_cast<Surf*>(face), std::max(8, n));
    }
    return skel.steps;
}

} // namespace

int AllocAutoRoofPolys(Polys& polys, double angle, int maxIter, double tol, CSys<double> const& cs,
                       int* refused, int* cut) {
    int steps = 0;
    int left = 0;
    int stopped = 0;
    int const before = polys.m_surfs.Length();
    for (int k = 0; k < before; ++k) {
        Surf* s = polys.m_surfs[k];
        if (s == nullptr || !s->IsFSurf()) continue;
        bool closed = true;
        int const taken =
            RoofOverFootprint(polys, *static_cast<FSurf*>(s), angle, maxIter, tol, cs, closed);
        steps += taken;
        // A courtyard footprint whose roof does not close is left out whole, bottom included.
        if (!closed && static_cast<FSurf*>(s)->loops.Length() > 1) {
            polys.m_surfs.Replace(nullptr, k);
            ++left;
        } else if (!closed && taken >= maxIter) {
            // Kept open with every event the limit allows taken: the limit left it so.
            ++stopped;
        }
    }
    if (left > 0) polys.ShrinkNull();
    if (refused != nullptr) *refused = left;
    if (cut != nullptr) *cut = stopped;
    return steps;
}
